/*
 * Gives a polygonal slice or a horizon another byte volume, provided that volume's grid contains
 * the object's grid, and then notifies the object's observers. Objects of other types are only
 * notified. Each assignment keeps the volume it replaces, which is what the undo assigns.
 */
#include "CmdVolumeObj.h"

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "Objeto.h"
#include "Poligonal.h"
#include "VolumeUChar.h"
#include "mensagem.h"
#include "textoFormatado.h"

CmdVolumeObj::CmdVolumeObj(Objeto* o, Volume* v) : objeto(o), volume(v) {}

void CmdVolumeObj::executa()
{
  if (objeto == nullptr)
    return;
  auto* novo = dynamic_cast<VolumeUChar*>(volume);
  const int tipo = objeto->getTipo();
  if ((tipo == Item::FATIA_POLIGONAL || tipo == Item::HORIZONTE) && novo == nullptr)
    return;
  if (tipo == Item::FATIA_POLIGONAL) {
    auto* p = static_cast<Poligonal*>(objeto);
    const GridVolumetrico grid(*novo->getGrid());
    if (!grid.contemSubGrid(*p->getGrid())) {
      mostraMensagem("Poligonal",
                     textoFormatado("O volume %s não contem a poligonal %s", novo->getNome(), p->getNome()).c_str());
      return;
    }
    // Taken before setVolume replaces it; a refused volume returns above and leaves both the
    // object and volumeAnterior untouched.
    volumeAnterior = p->getVolume();
    p->setVolume(novo);
  } else if (tipo == Item::HORIZONTE) {
    auto* h = static_cast<Horizonte*>(objeto);
    const GridVolumetrico grid(*novo->getGrid());
    if (!grid.contemSubGrid(*h->getGrid())) {
      mostraMensagem("Horizonte",
                     textoFormatado("O volume %s não contem o horizonte %s", novo->getNome(), h->getNome()).c_str());
      return;
    }
    volumeAnterior = h->getVolume();
    h->setVolume(novo);
  }
  objeto->notificaObservadores(nullptr);
}

void CmdVolumeObj::desfaz()
{
  // The undo is the same assignment with the replaced volume, so it passes through the same grid
  // check and notification.
  volume = volumeAnterior;
  executa();
}
