#include "Laplaciano.h"

#include "VolumeUChar.h"

Laplaciano::Laplaciano()
    : tempo(0), crossline(0), progressoFeito(0), progressoTotal(0)
{
  nomeia("Laplaciano");
}

bool Laplaciano::inicia()
{
  inlinesFeitas = 0;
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
  const unsigned char* v = volumeEntrada->getAmostras();
  unsigned char* r = static_cast<VolumeUChar*>(resultados[0])->getAmostras();
  const int i = inlinesFeitas;
  const long passoJ = nTempos;
  const long passoI = static_cast<long>(nTempos) * nCrosslines;
  for (crossline = 0; crossline < nCrosslines; ++crossline) {
    const int j = crossline;
    for (tempo = 0; tempo < nTempos; ++tempo) {
      const int t = tempo;
      const long k = t + (j + static_cast<long>(i) * nCrosslines) * passoJ;
      double l = -6.0 * v[k];
      if (t > 0)
        l += v[k - 1];
      if (t + 1 < nTempos)
        l += v[k + 1];
      if (j > 0)
        l += v[k - passoJ];
      if (j + 1 < nCrosslines)
        l += v[k + passoJ];
      if (i > 0)
        l += v[k - passoI];
      if (i + 1 < nInlines)
        l += v[k + passoI];
      if (l < 0.0)
        l = 0.0;
      else if (l > 255.0)
        l = 255.0;
      r[k] = static_cast<unsigned char>(l);
    }
  }
  ++inlinesFeitas;
  progressoFeito = inlinesFeitas;
  notificaObservadores(nullptr);
}

void Laplaciano::termina() { Processo::termina(); }

void Laplaciano::configura(VolumeUChar* volume) { preparaResultado(volume, "Laplaciano_"); }

FiltroVolumetrico* Laplaciano::novaInstancia() { return new Laplaciano(); }
