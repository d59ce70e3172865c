#include "CmdLut1DObj.h"

#include "EspecieDeObjeto.h"
#include "Objeto.h"

CmdLut1DObj::CmdLut1DObj(Objeto* objeto, Lut1D* lut) : objeto(objeto), lut(lut), lutAnterior(nullptr) {}

void CmdLut1DObj::executa()
{
  if (objeto == nullptr)
    return;
  // The kinds drawn through a 1D table say so in their entry; the others keep none.
  const EspecieDeObjeto* especie = EspecieDeObjeto::de(objeto);
  if (especie != nullptr && especie->setLut1D != nullptr) {
    lutAnterior = especie->lut1D(objeto);
    especie->setLut1D(objeto, lut);
  }
  objeto->notificaObservadores(nullptr);
}

void CmdLut1DObj::desfaz()
{
  lut = lutAnterior;
  executa();
}
