// The eigenstructure ratios of whole window columns at once, several time samples side by side
// in vector lanes, giving exactly the ratios of the per-sample form (the same float operations
// per lane). One function per lane count, each built for its own instruction set.
#ifndef RAZOESEIGENSTRUCTURE_H
#define RAZOESEIGENSTRUCTURE_H

// The lane count the vector allowance (LarguraVetorial) takes: 16 with AVX-512, 8 with AVX2, 4
// with SSE2; 1 when it takes none (then only the per-sample form remains).
int razoesEigenstructureLargura();
// Padding each trace needs after its last sample for the given lane count.
int razoesEigenstructureFolga(int largura);

// The ratios of the nTempos samples of one window column (see razoesEigenstructureFaixas.inc
// for the layout of tracos), with the given lane count (4, 8 or 16), which the processor must run.
void razoesEigenstructure(int largura, const float* const tracos[9], int nTempos, float* saida);

#endif
