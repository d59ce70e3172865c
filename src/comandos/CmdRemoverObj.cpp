#include "CmdRemoverObj.h"

#include "AvisoObjeto.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "Item.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Projeto.h"
#include "Raios.h"
#include "Semente.h"

CmdRemoverObj::CmdRemoverObj(Objeto* objeto, Projeto* projeto, int tipo)
    : objeto(objeto), projeto(projeto), tipo(tipo)
{
}

CmdRemoverObj::~CmdRemoverObj() = default;

bool CmdRemoverObj::removeTipo(int tipo)
{
  switch (tipo) {
  case Item::PROBE:
  case Item::SEMENTE:
  case Item::RAIO:
  case Item::FATIA:
  case Item::FATIA_POLIGONAL:
  case Item::POCO:
  case Item::HORIZONTE:
    return true;
  default:
    return false;
  }
}

void CmdRemoverObj::executa()
{
  // Announcing a removal that does not happen would leave the views without an object the
  // project still has.
  if (objeto == nullptr || projeto == nullptr || !removeTipo(tipo))
    return;
  AvisoObjeto aviso(2, objeto);
  projeto->notificaObservadores(&aviso);
  switch (tipo) {
  case Item::PROBE:
    projeto->removeProbe(static_cast<Probe*>(objeto));
    break;
  case Item::SEMENTE:
    projeto->removeSemente(static_cast<Semente*>(objeto));
    break;
  case Item::RAIO:
    projeto->removeRaios(static_cast<Raios*>(objeto));
    break;
  case Item::FATIA:
    projeto->removeFatia(static_cast<Fatia*>(objeto));
    break;
  case Item::FATIA_POLIGONAL:
    projeto->removePoligonal(static_cast<Poligonal*>(objeto));
    break;
  case Item::POCO:
    projeto->removePoco(static_cast<Poco*>(objeto));
    break;
  case Item::HORIZONTE:
    projeto->removeHorizonte(static_cast<Horizonte*>(objeto));
    break;
  default:
    break;
  }
  objeto = nullptr;
}
