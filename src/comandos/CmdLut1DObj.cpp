#include "CmdLut1DObj.h"

#include "GeneroDeObjeto.h"
#include "Objeto.h"

CmdLut1DObj::CmdLut1DObj(Objeto* objeto, Lut1D* lut) : objeto(objeto), lut(lut), lutAnterior(nullptr) {}

void CmdLut1DObj::executa()
{
  if (objeto == nullptr)
    return;
  // The kinds drawn through a 1D table say so in their entry; the others keep none.
  const GeneroDeObjeto* genero = GeneroDeObjeto::de(objeto);
  if (genero != nullptr && genero->setLut1D != nullptr) {
    lutAnterior = genero->lut1D(objeto);
    genero->setLut1D(objeto, lut);
  }
  objeto->notificaObservadores(nullptr);
}

void CmdLut1DObj::desfaz()
{
  lut = lutAnterior;
  executa();
}
