// The Hilbert transform of real traces of one length, over FFTW's one-dimensional real
// transforms. The record is made once per computation (criaTransformadaHilbert), applied to
// every trace of that length and released at the end.
//
// The transform is the imaginary part of the analytic trace: the spectrum of the trace loses its
// mean (and, for an even length, its Nyquist term), every positive-frequency coefficient is
// multiplied by -i and every negative one by i. Three ways compute it:
// - the direct way takes the spectrum of the trace itself, turns it and transforms back;
// - the way by a prime factor does the same for a length n = p.q whose largest prime factor p
//   (17 and up) has no fast transform in FFTW while q has: FFTW transforms the p sub-traces of
//   q samples and the transforms of p, with the turn, are computed here in double, as two real
//   matrices applied to several columns of the spectrum at once;
// - the padded way takes the same answer as a circular convolution with the transform's kernel
//   (the transform of a unit impulse), done as a linear one over a padded length m of at least
//   2n - 1 samples, whose transforms are fast whatever n is (odd and prime lengths, and lengths
//   with a prime factor such as 17 or 29, whose own transforms FFTW runs several times slower);
//   the padding keeps the circular wrap exact, so any m from 2n - 1 up gives the same values.
// All give the same values up to rounding. Which way a length takes, and the padded length,
// come from a table measured once and kept with the source (caminhos/caminhosHilbert.inc, up
// to 8192 samples: the cost of each even padded length with no prime factor above 13, and the
// direct way against the cheapest padded length that fits, taken unless the padded way is
// markedly cheaper, then the way by a prime factor, where it applies, against the way so taken,
// taken when markedly cheaper; mede_caminhos_hilbert remakes it on request); beyond, the direct
// way for even lengths with no prime factor above 13 and otherwise 2^k or 3.2^k samples. So they
// are the same in every build and every run.
//
// The plans are never measured at run time: the same input gives the same output in every run
// on a machine, however busy it is, and planning takes no noticeable time. The direct and the
// padded ways take the plans measured when the table was made, kept beside it as FFTW's wisdom
// (caminhos/sabedoriaHilbert.inc), where FFTW takes that wisdom (the same build of FFTW, a
// processor with the same instructions); other plans are estimated. The plans of a length
// are made once per process and shared by every record of that length (FFTW runs one plan on
// several threads at once, each on its own arrays). Making records is serialised, so records for
// several threads may be made anywhere; each record serves one thread at a time.
#ifndef TRANSFORMADAHILBERT_H
#define TRANSFORMADAHILBERT_H

#include <fftw3.h>

struct FatorHilbert;

struct TransformadaHilbert {
  int n;                 // samples per trace
  int m;                 // samples of the transforms: n, or the padded length of the convolution
  double* real;          // m doubles: the trace going in (zeros after the first n)
  double* resultado;     // m doubles: the transform coming out in its first n
  fftw_complex* buffer;  // m / 2 + 1 coefficients: the spectrum of positive frequencies
  const double* fator;   // m / 2 + 1 factors of the spectrum (null: -i / n on the direct way)
  fftw_plan planoDireto; // real to complex, length m (shared by the records of the length)
  fftw_plan planoInverso; // complex to real, length m (shared)
  // The way by a prime factor (null on the other ways): its tables, shared by the records of the
  // length, and the record's own workspace.
  const FatorHilbert* porFator;
  double* trabalho;
};

// A record for traces of n samples, on the way chosen for n; null when n < 1 or memory runs out.
TransformadaHilbert* criaTransformadaHilbert(int n);
// The same on the way given (true: direct; false: padded to the length chosen for n when the
// table takes the padded way for it, else to 2^k or 3.2^k); for measuring and for tests.
TransformadaHilbert* criaTransformadaHilbertPeloCaminho(int n, bool direto);
// The same with transforms of m samples: m = n is the direct way, m >= 2n - 1 the padded way
// (null for any other m).
TransformadaHilbert* criaTransformadaHilbertDeComprimento(int n, int m);
// The same on the way by the prime factor p of n (null when p is not an odd prime factor of n
// with n / p >= 2); for measuring and for tests.
TransformadaHilbert* criaTransformadaHilbertPorFator(int n, int p);
// The prime factor of the way criaTransformadaHilbert takes for n when it is the way by a prime
// factor (0 otherwise).
int fatorPrimoHilbert(int n);
// The prime factor the way by a prime factor would take for n: n's largest, when it is 17 or
// more (FFTW has no fast transform of it) and the rest of n is at least 2 and has no prime
// factor above 13 (0 otherwise).
int fatorPrimoPossivelHilbert(int n);
// The entry of the table of ways that stands for the way by a prime factor (no padded length is
// under 3).
const int POR_FATOR = 1;
// The way criaTransformadaHilbert takes for n (true: direct).
bool caminhoDiretoHilbert(int n);
// The length of the transforms criaTransformadaHilbert makes for n (n itself on the direct way).
int comprimentoTransformadaHilbert(int n);
// The padded length by n alone, as for lengths beyond those measured: 2^k or 3.2^k, whichever is
// the first at least 2n - 1 (0 when it does not fit an int).
int comprimentoConvolucaoPorPotenciasHilbert(int n);
// The largest prime factor of n (1 for n < 2).
int maiorFatorPrimo(int n);
// The way chosen by n's factors alone, as for lengths beyond those measured (true: direct).
bool caminhoDiretoPorFatoresHilbert(int n);
// saida[0 .. n-1] receives the Hilbert transform of entrada[0 .. n-1]; entrada is left unchanged
// (the two may be the same array).
void aplicaTransformadaHilbert(TransformadaHilbert* t, const double* entrada, double* saida);
// Puts the n samples of a float trace in t->real, and asks the memory for the samples that follow
// it (the next trace where traces lie side by side) while this one is transformed: a hint, which
// reads nothing past the trace.
void carregaTransformadaHilbert(TransformadaHilbert* t, const float* traco);
// The transform of the n samples the caller put in t->real: its values, in the record, until the
// next call on it (the same values as aplicaTransformadaHilbert gives). The samples of t->real
// after the first n must stay zero.
const double* aplicaTransformadaHilbertNoRegistro(TransformadaHilbert* t);
// Releases the record (the plans stay for the next record of the length); null does nothing.
void liberaTransformadaHilbert(TransformadaHilbert* t);

#endif
