// The Hilbert transform of real traces of one length, over FFTW's one-dimensional real
// transforms. The record is made once per computation (criaTransformadaHilbert), applied to
// every trace of that length and released at the end.
//
// aplicaTransformadaHilbert takes the spectrum of the trace, clears its mean (and, for an even
// length, its Nyquist term), multiplies every positive-frequency coefficient by -i and
// transforms back, dividing by n: the imaginary part of the analytic trace.
//
// Plans are measured once per length (FFTW keeps what it learnt for the next plan of the same
// length), which changes only the rounding. Making and releasing records is serialised, so
// records for several threads may be made anywhere; each record serves one thread at a time.
#ifndef TRANSFORMADAHILBERT_H
#define TRANSFORMADAHILBERT_H

#include <fftw3.h>

struct TransformadaHilbert {
  int n;                     // samples per trace
  double* real;              // n doubles: the trace going in, then the transform coming out
  fftw_complex* buffer;      // n / 2 + 1 coefficients: the spectrum of positive frequencies
  fftw_plan planoDireto;     // real to complex, length n
  fftw_plan planoInverso;    // complex to real, length n
};

// A record for traces of n samples; null when n < 1 or memory runs out.
TransformadaHilbert* criaTransformadaHilbert(int n);
// saida[0 .. n-1] receives the Hilbert transform of entrada[0 .. n-1]; entrada is left unchanged
// (the two may be the same array).
void aplicaTransformadaHilbert(TransformadaHilbert* t, const double* entrada, double* saida);
// Releases the record and its plans; null does nothing.
void liberaTransformadaHilbert(TransformadaHilbert* t);

#endif
