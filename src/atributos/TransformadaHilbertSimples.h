// The Hilbert transform of real traces of one length in single precision, over FFTW's
// single-precision real transforms, for the envelope: its output is a float, and the transform
// in floats keeps it within a few 1e-7 of the trace's largest magnitude of the same envelope
// computed in double, while FFTW's single-precision transforms run on twice as many values per
// vector instruction. The way and the length of the transforms are those TransformadaHilbert
// takes for n (the table kept in the source), and the padded way's kernel is its own, computed in
// double and rounded to float.
//
// The plans are estimated, never measured, made once per process and length and shared by every
// record of that length, as TransformadaHilbert's are; each record serves one thread at a time.
#ifndef TRANSFORMADAHILBERTSIMPLES_H
#define TRANSFORMADAHILBERTSIMPLES_H

#include <fftw3.h>

struct TransformadaHilbertSimples {
  int n;                   // samples per trace
  int m;                   // samples of the transforms: n, or the padded length of the convolution
  float* real;             // m floats: the trace going in (zeros after the first n)
  float* resultado;        // m floats: the transform coming out in its first n
  fftwf_complex* buffer;   // m / 2 + 1 coefficients: the spectrum of positive frequencies
  const float* fator;      // m / 2 + 1 factors of the spectrum, in pairs (null: -i / n on the direct way)
  fftwf_plan planoDireto;  // real to complex, length m (shared by the records of the length)
  fftwf_plan planoInverso; // complex to real, length m (shared)
};

// A record for traces of n samples, on the way TransformadaHilbert takes for n; null when n < 1
// or memory runs out.
TransformadaHilbertSimples* criaTransformadaHilbertSimples(int n);
// The same with transforms of m samples: m = n is the direct way, m >= 2n - 1 the padded way
// (null for any other m); for measuring and for tests.
TransformadaHilbertSimples* criaTransformadaHilbertSimplesDeComprimento(int n, int m);
// Puts the n samples of a trace in t->real.
void carregaTransformadaHilbertSimples(TransformadaHilbertSimples* t, const float* traco);
// The transform of the n samples the caller put in t->real: its values, in the record, until the
// next call on it. The samples of t->real after the first n must stay zero.
const float* aplicaTransformadaHilbertSimplesNoRegistro(TransformadaHilbertSimples* t);
// Releases the record (the plans stay for the next record of the length); null does nothing.
void liberaTransformadaHilbertSimples(TransformadaHilbertSimples* t);

#endif
