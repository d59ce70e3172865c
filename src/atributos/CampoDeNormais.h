// The unit vector of the instantaneous phase gradient (the phase atan2(h, x) of the complex
// trace, h its Hilbert transform), stored as Gradiente stores the amplitude's. The transform of
// every trace is computed once, when its inline is read into the ring. A sample without a
// phase (x = h = 0, as in dead traces) gives the bytes 0, 0, 0.
#ifndef CAMPODENORMAIS_H
#define CAMPODENORMAIS_H

#include "Gradiente.h"

#include <vector>

struct TransformadaHilbert;

class CampoDeNormais : public Gradiente {
public:
  // Named "Campo de Normais".
  CampoDeNormais();
  ~CampoDeNormais() override;
  Atributo* novaInstancia() override;

  // The gradient of the phase at index i of the centre inline (samples XM, transforms HM), its
  // predecessor (XP, HP) and successor (XS, HS), with the neighbours in time and across
  // crosslines and the three increments: g receives the inline, crossline and time components,
  // unnormalised (not-a-number where x = h = 0).
  static void gradienteFase(const float* XM, const float* HM, const float* XP, const float* HP, const float* XS,
                            const float* HS, int i, int tMenos, int tMais, int jMenos, int jMais, float dx, float dy,
                            float dt, float g[3]);

protected:
  bool alocaBuffers() override;
  void liberaBuffers() override;
  void linhaLida(int s) override;
  void copiaSlot(int destino, int origem) override;
  void calculaGradiente(int m, int p, int s, int i, int tMenos, int tMais, int jMenos, int jMais, float* gi,
                        float* gx, float* gt) override;

private:
  float* slotHilbert(int s) { return anelHilbert.data() + static_cast<size_t>(s) * fatia; }

  TransformadaHilbert* transformada = nullptr;
  std::vector<double> tracoDuplo;
  std::vector<double> hilbertDuplo;
  std::vector<float> anelHilbert;
};

#endif
