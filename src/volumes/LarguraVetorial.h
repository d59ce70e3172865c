// The vector instructions every vector loop of the program is allowed (the quantiser's codes, the
// range of a run of samples, the Hilbert transform and the envelope, the eigenstructure's ratios,
// the SEG-Y samples' byte reversal and IBM conversion): the widest the processor runs, or narrower
// where a test asks for it. Each loop takes its widest form within the allowance, so that a test
// can run every form the processor has, not only the one a run of the program would take. This is
// the one place the processor is asked what it runs.
#ifndef LARGURAVETORIAL_H
#define LARGURAVETORIAL_H

#include <vector>

class LarguraVetorial {
public:
  // Widths in bits of the forms the loops are built in.
  static constexpr int NENHUMA = 0; // one value at a time
  static constexpr int SSE2 = 128;  // the plain x86-64 instruction set
  static constexpr int AVX2 = 256;
  static constexpr int AVX512 = 512; // AVX-512 F, VL, DQ and BW (every AVX-512 server processor)

  // The widest the processor runs (NENHUMA off x86).
  static int doProcessador();
  // Every width the processor runs, narrowest first: NENHUMA and up to doProcessador().
  static std::vector<int> disponiveis();
  // The allowance: doProcessador() unless limited.
  static int permitida();
  // Allows at most largura bits (kept within what the processor runs); limita(doProcessador())
  // lifts the limit. Loops already under way finish in the form they started in.
  static void limita(int largura);
};

#endif
