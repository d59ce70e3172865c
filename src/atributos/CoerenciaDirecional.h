// How consistently the instantaneous phase changes in one direction around each sample: the
// structure tensor of the unit phase-gradient vectors (as the normal field computes them) over
// a 3 x 3 x 3 window, and its largest eigenvalue over the sum of its eigenvalues, from 1/3
// (gradients spread over all directions) to 1 (all parallel). One inline per step, one float
// per sample with the input's sample type code.
//
// Five inlines of samples and their transforms are held (inline L in data slot (L + 1) mod 5,
// slot 0 first holding inline 0 as the inline before it) and the gradients of three inlines
// (inline L in gradient slot L mod 3): gradients run two inlines ahead of the coherence and
// samples four. A window leaves out the positions outside the grid and those without a phase
// gradient (x = h = 0, as in dead traces); a window with none left gives 0.
#ifndef COERENCIADIRECIONAL_H
#define COERENCIADIRECIONAL_H

#include "CampoDeNormais.h"

#include <vector>

class CoerenciaDirecional : public CampoDeNormais {
public:
  // Named "Coerência Direcional".
  CoerenciaDirecional();
  Atributo* novaInstancia() override;

  bool inicia() override;
  bool executaPasso() override;

  // The roots of λ³ + a2·λ² + a1·λ + a0 with three real roots. A positive discriminant, which
  // only rounding makes for a symmetric matrix, is taken as the repeated-root case (the first
  // time, "(D > 0)" is printed).
  static void resolveCubica(double a2, double a1, double a0, double* r1, double* r2, double* r3);
  // The largest eigenvalue over the sum of the eigenvalues of the symmetric tensor
  // [[Suu, Suv, Suw], [Suv, Svv, Svw], [Suw, Svw, Sww]].
  static float coerencia(float Suu, float Svv, float Sww, float Suw, float Suv, float Svw);

protected:
  int valoresPorAmostra() override;
  int codigoTipoSaida(ArquivoVolumetrico* entrada) override;
  bool alocaBuffers() override;
  void liberaBuffers() override;

private:
  int slotDados(int linha) const { return (linha + 1) % 5; }
  // Reads the next inline of the reading into its data slot, when one is left.
  void leProxima();
  // The unit phase gradients of the inline into its gradient slot.
  void calculaGradientes(int linha);
  // Computes and writes the coherence of the inline.
  void calculaCoerencia(int linha);

  std::vector<float> gradInline;
  std::vector<float> gradCrossline;
  std::vector<float> gradTempo;
  std::vector<float> tracoCoerencia;
  static const int MEIA_JANELA = 1;
};

#endif
