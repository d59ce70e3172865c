// The eigenstructure ratios of whole window columns at once, several time samples side by side
// in vector lanes, giving exactly the ratios of the per-sample form (the same float operations
// per lane). One function per lane count, each built for its own instruction set; the lane
// counts the processor cannot run are reported as unavailable.
#ifndef RAZOESEIGENSTRUCTURE_H
#define RAZOESEIGENSTRUCTURE_H

// Whether this processor runs the form of the given lane count (4, 8 or 16).
bool razoesEigenstructureDisponivel(int largura);
// The widest lane count this processor runs; 0 when there is none (then only the per-sample
// form remains).
int razoesEigenstructureLarguraMaxima();
// Padding each trace needs after its last sample for the given lane count.
int razoesEigenstructureFolga(int largura);

// The ratios of the nTempos samples of one window column (see razoesEigenstructureFaixas.inc
// for the layout of tracos), with the given lane count, which must be available.
void razoesEigenstructure(int largura, const float* const tracos[9], int nTempos, float* saida);

#endif
