// The forms of the vector loops of the Hilbert transform and of the envelope, by the width of
// their vectors: the plain form (the build's own instructions), AVX2 and AVX-512. Every form
// rounds each value as the plain one does (the same conversions, products, sums and square
// roots, none fused), so all give the same bytes; the widest the processor runs is taken, and
// the tests run each one it has.
#ifndef LACOSHILBERT_H
#define LACOSHILBERT_H

// The widths: 0 for the plain form, 256 for AVX2, 512 for AVX-512.
// Whether this processor runs the form of that width (the plain one always).
bool lacosHilbertDisponiveis(int largura);
// The width of the form in use: the widest available, unless a test chose another.
int larguraLacosHilbert();
// For tests: the form used from now on, when this processor runs it (false, and no change,
// otherwise).
bool usaLarguraLacosHilbert(int largura);

#if defined(__x86_64__) || defined(__i386__)
#define LACOS_HILBERT_X86 1
#define ALVO_AVX2 __attribute__((target("avx2")))
// GCC would otherwise keep to 256-bit vectors in the AVX-512 form; clang takes the widest.
#if defined(__clang__)
#define ALVO_AVX512 __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))
#else
#define ALVO_AVX512 __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw,prefer-vector-width=512")))
#endif
#endif

#endif
