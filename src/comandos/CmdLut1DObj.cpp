#include "CmdLut1DObj.h"

#include "Fatia.h"
#include "Horizonte.h"
#include "Item.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Raios.h"

namespace {

template <class T>
void troca(Objeto* objeto, Lut1D* lut, Lut1D** anterior)
{
  T* o = static_cast<T*>(objeto);
  *anterior = o->getLut1D();
  o->setLut1D(lut);
}

} // namespace

CmdLut1DObj::CmdLut1DObj(Objeto* objeto, Lut1D* lut) : objeto(objeto), lut(lut), lutAnterior(nullptr) {}

void CmdLut1DObj::executa()
{
  if (objeto == nullptr)
    return;
  switch (objeto->getTipo()) {
  case Item::PROBE:
    troca<Probe>(objeto, lut, &lutAnterior);
    break;
  case Item::RAIO:
    troca<Raios>(objeto, lut, &lutAnterior);
    break;
  case Item::FATIA:
    troca<Fatia>(objeto, lut, &lutAnterior);
    break;
  case Item::FATIA_POLIGONAL:
    troca<Poligonal>(objeto, lut, &lutAnterior);
    break;
  case Item::HORIZONTE:
    troca<Horizonte>(objeto, lut, &lutAnterior);
    break;
  default:
    break;
  }
  objeto->notificaObservadores(nullptr);
}

void CmdLut1DObj::desfaz()
{
  lut = lutAnterior;
  executa();
}
