/*
 * Turns a stretch of traces into three colour planes. Nothing can be stored until dimensiona has
 * succeeded; after that lePagina or leTracos fill the ring, where anel marks both the next slot to
 * write and the oldest trace. Reading does not touch the planes, so constroiImagem has to run
 * after it. The colours are scaled by the largest sample in the ring, so one strong new trace can
 * change the colour of all the others.
 */
#include "PreviaSegY.h"

#include "alocaVetor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

PreviaSegY::PreviaSegY(SegY* s) : segy(s), n(0), anel(0), header{}
{
  for (int i = 0; i < 256; ++i)
    corDoCodigo(i, &escalaR[i], &escalaG[i], &escalaB[i]);
}

void PreviaSegY::corDoCodigo(int i, unsigned char* r, unsigned char* g, unsigned char* b)
{
  // Code 63 gives 63 / 127 x 255 = 126.5, cut to 126 for red and green, with blue full.
  if (i < 127) {
    *r = *g = static_cast<unsigned char>(static_cast<int>(static_cast<double>(i) / 127.0 * 255.0));
    *b = 255;
  } else if (i == 127) {
    *r = *g = *b = 255;
  } else {
    *r = 255;
    *g = *b = static_cast<unsigned char>(static_cast<int>((1.0 - static_cast<double>(i - 128) / 127.0) * 255.0));
  }
}

unsigned char PreviaSegY::codigoDe(float valor, float escala)
{
  if (!(escala > 0.0f))
    return 127;
  // With escala 20 (largest sample 10), -10 gives 0, 0 gives 127.5 cut to 127, and 10 gives 255.
  const double x = (static_cast<double>(valor) / escala + 0.5) * 255.0;
  // Only NaN differs from itself; without this test the clamp below would turn it into 255, full
  // red.
  if (x != x)
    return 127;
  return static_cast<unsigned char>(std::max(0.0, std::min(255.0, std::trunc(x))));
}

bool PreviaSegY::dimensiona(int novo)
{
  if (novo <= 0)
    return false;
  if (novo == n)
    return true;
  const size_t amostras = static_cast<size_t>(TRACOS) * static_cast<size_t>(novo);
  // The old buffers go first, so that two sets never take memory together. With n at 0 until all
  // five exist, a failed allocation leaves the reading and drawing methods idle, and a retry with
  // the same size is not taken for "unchanged".
  tracos.reset();
  bytes.reset();
  planoR.reset();
  planoG.reset();
  planoB.reset();
  n = 0;
  const char* formato = "Alocacao de buffer de visualizacao de tracos SEGY (%lld bytes).";
  tracos = alocaVetor<float>(amostras, formato, static_cast<long long>(amostras * sizeof(float)));
  bytes = alocaVetor<unsigned char>(static_cast<size_t>(novo), formato, novo);
  planoR = alocaVetor<unsigned char>(amostras, formato, static_cast<long long>(amostras));
  planoG = alocaVetor<unsigned char>(amostras, formato, static_cast<long long>(amostras));
  planoB = alocaVetor<unsigned char>(amostras, formato, static_cast<long long>(amostras));
  n = novo;
  return true;
}

int PreviaSegY::getNumAmostras() const
{
  return n;
}

int PreviaSegY::getMaximoRolagem() const
{
  return std::max(n - LINHAS, 0);
}

void PreviaSegY::leTraco()
{
  if (n <= 0 || segy == nullptr)
    return;
  float* slot = tracos.get() + static_cast<size_t>(anel) * static_cast<size_t>(n);
  int m = 0;
  try {
    // At the end of the file the reader leaves the last header read in the buffer.
    if (segy->leHeaderTraco(header) == 0) {
      // Only the first n samples of a longer trace are kept; the reader skips the rest.
      m = std::min(segy->getNumAmostrasTraco(header), n);
      // One-byte samples are read into the byte buffer and widened to floats; being unsigned, they
      // only use the white to red half of the scale.
      if (m > 0 && segy->getBytesPorAmostraLida() == 1) {
        segy->leAmostras(header, reinterpret_cast<float*>(bytes.get()), 0, m);
        for (int j = 0; j < m; ++j)
          slot[j] = static_cast<float>(bytes[static_cast<size_t>(j)]);
      } else if (m > 0) {
        segy->leAmostras(header, slot, 0, m);
      }
      // A negative count from the header becomes 0, so the padding below starts inside the slot.
      m = std::max(m, 0);
    }
  } catch (...) {
    std::fill(slot, slot + n, 0.0f);
    throw;
  }
  std::fill(slot + m, slot + n, 0.0f);
  anel = (anel + 1) % TRACOS;
}

void PreviaSegY::leTracos(int quantidade)
{
  for (int i = 0; i < quantidade; ++i)
    leTraco();
}

void PreviaSegY::lePagina()
{
  if (segy == nullptr)
    return;
  segy->posicionaPrimeiroTraco();
  // The TRACOS reads bring anel round to 0 again, so slot k ends up as column k.
  anel = 0;
  leTracos(TRACOS);
}

void PreviaSegY::constroiImagem()
{
  if (n <= 0)
    return;
  const size_t total = static_cast<size_t>(TRACOS) * static_cast<size_t>(n);
  float maior = 0.0f;
  for (size_t i = 0; i < total; ++i)
    maior = std::max(maior, std::fabs(tracos[i]));
  const float escala = 2.0f * maior;
  for (int k = 0; k < TRACOS; ++k) {
    // With anel at 3, slot 3 is the oldest and goes to column 0, while slot 2, just written, goes
    // to column 255.
    const int coluna = (k + TRACOS - anel) % TRACOS;
    const float* slot = tracos.get() + static_cast<size_t>(k) * static_cast<size_t>(n);
    for (int j = 0; j < n; ++j) {
      const unsigned char c = codigoDe(slot[j], escala);
      const size_t p = static_cast<size_t>(coluna) + static_cast<size_t>(TRACOS) * static_cast<size_t>(n - 1 - j);
      planoR[p] = escalaR[c];
      planoG[p] = escalaG[c];
      planoB[p] = escalaB[c];
    }
  }
}

const char* PreviaSegY::getHeader() const
{
  return header;
}

int PreviaSegY::getIndiceAnel() const
{
  return anel;
}

float PreviaSegY::getAmostra(int k, int j) const
{
  if (k < 0 || k >= TRACOS || j < 0 || j >= n)
    return 0.0f;
  return tracos[static_cast<size_t>(k) * static_cast<size_t>(n) + static_cast<size_t>(j)];
}

const unsigned char* PreviaSegY::getR() const
{
  return planoR.get();
}

const unsigned char* PreviaSegY::getG() const
{
  return planoG.get();
}

const unsigned char* PreviaSegY::getB() const
{
  return planoB.get();
}
