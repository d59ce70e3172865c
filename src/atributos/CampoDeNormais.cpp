/*
 * Differentiates the instantaneous phase directly from the samples and their Hilbert transforms,
 * without forming the angle, so its wraps at plus or minus pi cause no jumps. linhaLida fills a
 * second ring, anelHilbert, beside the base's ring of samples, and calculaGradiente takes the same
 * slots from both. A slot must therefore hold the samples and transforms of the same inline.
 */
#include "CampoDeNormais.h"

#include "TransformadaHilbert.h"

#include <algorithm>
#include <new>

CampoDeNormais::CampoDeNormais() : Gradiente("Campo de Normais") {}

CampoDeNormais::~CampoDeNormais()
{
  liberaTransformadaHilbert(transformada);
}

Atributo* CampoDeNormais::novaInstancia()
{
  return new (std::nothrow) CampoDeNormais();
}

bool CampoDeNormais::alocaBuffers()
{
  if (!Gradiente::alocaBuffers())
    return false;
  try {
    tracoDuplo.assign(static_cast<size_t>(std::max(nt, 0)), 0.0);
    hilbertDuplo.assign(static_cast<size_t>(std::max(nt, 0)), 0.0);
    // tamanhoAnel is read here, so a derived class that needs a longer ring sets it earlier, as
    // CoerenciaDirecional does in its constructor.
    anelHilbert.assign(static_cast<size_t>(tamanhoAnel) * std::max(fatia, 0), 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  liberaTransformadaHilbert(transformada);
  transformada = criaTransformadaHilbert(nt);
  return transformada != nullptr;
}

void CampoDeNormais::liberaBuffers()
{
  Gradiente::liberaBuffers();
  liberaTransformadaHilbert(transformada);
  transformada = nullptr;
  std::vector<double>().swap(tracoDuplo);
  std::vector<double>().swap(hilbertDuplo);
  std::vector<float>().swap(anelHilbert);
}

// All traces go through the one pair of double work traces, so two threads must not run this on
// the same object.
void CampoDeNormais::linhaLida(int s)
{
  const float* x = slot(s);
  float* h = slotHilbert(s);
  for (int j = 0; j < nx; ++j) {
    const size_t base = static_cast<size_t>(j) * nt;
    std::copy(x + base, x + base + nt, tracoDuplo.begin());
    aplicaTransformadaHilbert(transformada, tracoDuplo.data(), hilbertDuplo.data());
    std::copy(hilbertDuplo.begin(), hilbertDuplo.end(), h + base);
  }
}

void CampoDeNormais::copiaSlot(int destino, int origem)
{
  Gradiente::copiaSlot(destino, origem);
  // Without this the destination would pair the copied samples with another inline's transforms.
  std::copy(slotHilbert(origem), slotHilbert(origem) + fatia, slotHilbert(destino));
}

void CampoDeNormais::gradienteFase(const float* XM, const float* HM, const float* XP, const float* HP,
                                   const float* XS, const float* HS, int i, int tMenos, int tMais, int jMenos,
                                   int jMais, float dx, float dy, float dt, float g[3])
{
  const float x = XM[i];
  const float h = HM[i];
  // The derivative of atan2(h, x) is (x dh - h dx) / (x² + h²). With x = 3, h = 4, dh = 1, dx = 0
  // and a step of 2 it is 3 / (25 * 2) = 0.06.
  const float a = x * x + h * h;
  // Each product is kept in float before the difference, and each quotient too.
  auto derivada = [x, h, a](float dh, float dxv, float passo) {
    const float p1 = x * dh;
    const float p2 = h * dxv;
    return static_cast<float>((p1 - p2) / (a * passo));
  };
  g[0] = derivada(HS[i] - HP[i], XS[i] - XP[i], dx);
  g[1] = derivada(HM[jMais] - HM[jMenos], XM[jMais] - XM[jMenos], dy);
  g[2] = derivada(HM[tMais] - HM[tMenos], XM[tMais] - XM[tMenos], dt);
}

void CampoDeNormais::calculaGradiente(int m, int p, int s, int i, int tMenos, int tMais, int jMenos, int jMais,
                                      float* gi, float* gx, float* gt)
{
  float g[3];
  gradienteFase(slot(m), slotHilbert(m), slot(p), slotHilbert(p), slot(s), slotHilbert(s), i, tMenos, tMais, jMenos,
                jMais, dx, dy, dt, g);
  *gi = g[0];
  *gx = g[1];
  *gt = g[2];
}
