// The forms of the vector loops of the Hilbert transform and of the envelope, by the width of
// their vectors: the plain form (the build's own instructions), AVX2 and AVX-512. Every form
// rounds each value as the plain one does (the same conversions, products, sums and square
// roots, none fused), so all give the same bytes; each loop takes the widest form the allowance
// of LarguraVetorial takes (the plain one below AVX2), and the tests run each one it has.
#ifndef LACOSHILBERT_H
#define LACOSHILBERT_H

#include "LarguraVetorial.h"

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
