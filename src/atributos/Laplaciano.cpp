#include "Laplaciano.h"

#include "VolumeUChar.h"

#include <algorithm>

namespace {

inline unsigned char limita(int l) { return static_cast<unsigned char>(l < 0 ? 0 : l > 255 ? 255 : l); }

} // namespace

Laplaciano::Laplaciano()
    : tempo(0), crossline(0), progressoFeito(0), progressoTotal(0)
{
  nomeia("Laplaciano");
}

Laplaciano::~Laplaciano() { paginas.para(); }

bool Laplaciano::inicia()
{
  // A result of a few huge pages at least: below that its faults cost the steps little.
  if (resultados && resultados[0] != nullptr) {
    VolumeUChar* resultado = static_cast<VolumeUChar*>(resultados[0]);
    const size_t n = static_cast<size_t>(resultado->getTamanho());
    if (n >= 2 * PaginasAoFundo::PECA)
      paginas.inicia(resultado->getAmostras(), n);
  }
  inlinesFeitas = 0;
  crossline = 0;
  progressoFeito = 0;
  progressoTotal = nInlines;
  concluidoFlag = false;
  return Processo::inicia();
}

void Laplaciano::executaPasso()
{
  if (volumeEntrada == nullptr || inlinesFeitas >= nInlines) {
    concluidoFlag = true;
    termina();
    return;
  }
  const int porPasso = static_cast<int>(std::max<int64_t>(1, AMOSTRAS_POR_PASSO / std::max(1, nTempos)));
  const int ate = std::min<int64_t>(nCrosslines, int64_t{crossline} + porPasso);
  calcula(inlinesFeitas, crossline, ate);
  crossline = ate;
  if (crossline < nCrosslines)
    return;
  crossline = 0;
  ++inlinesFeitas;
  progressoFeito = inlinesFeitas;
  notificaObservadores(nullptr);
}

void Laplaciano::calcula(int i, int de, int ate)
{
  // The sums of byte codes are small integers: computed as ints they are exactly what the
  // same sums in double give, and so is the truncation of the clamped value.
  const unsigned char* v = volumeEntrada->getAmostras();
  unsigned char* r = static_cast<VolumeUChar*>(resultados[0])->getAmostras();
  const int64_t nt = nTempos;
  const int64_t passoI = nt * nCrosslines;
  const unsigned char* zero = zeros.data();
  if (nt <= 0)
    return;
  for (int j = de; j < ate; ++j) {
    const int64_t k = (j + static_cast<int64_t>(i) * nCrosslines) * nt;
    const unsigned char* c = v + k;
    const unsigned char* jm = j > 0 ? c - nt : zero;
    const unsigned char* jp = j + 1 < nCrosslines ? c + nt : zero;
    const unsigned char* im = i > 0 ? c - passoI : zero;
    const unsigned char* ip = i + 1 < nInlines ? c + passoI : zero;
    unsigned char* o = r + k;
    auto vizinhos = [&](int64_t t) { return int{jm[t]} + jp[t] + im[t] + ip[t] - 6 * int{c[t]}; };
    if (nt == 1) {
      o[0] = limita(vizinhos(0));
      continue;
    }
    o[0] = limita(vizinhos(0) + c[1]);
    for (int64_t t = 1; t + 1 < nt; ++t)
      o[t] = limita(vizinhos(t) + c[t - 1] + c[t + 1]);
    o[nt - 1] = limita(vizinhos(nt - 1) + c[nt - 2]);
  }
  tempo = nTempos;
}

void Laplaciano::termina()
{
  // Not waited for: it stops after its piece, and is joined before the result can go.
  paginas.interrompe();
  Processo::termina();
}

void Laplaciano::configura(VolumeUChar* volume)
{
  paginas.para();
  preparaResultado(volume, "Laplaciano_");
  zeros.assign(static_cast<size_t>(std::max(1, nTempos)), 0);
  crossline = 0;
}

FiltroVolumetrico* Laplaciano::novaInstancia() { return new Laplaciano(); }
