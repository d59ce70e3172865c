/*
 * Swaps the volume of a polygonal slice or horizon through one template, trocaVolume, which
 * compares the grids and hands back the former volume. That volume is what desfaz feeds into
 * executa, so an undo passes the same check and is announced the same way. Objects of other kinds
 * are left unchanged, yet their observers are still told.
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

namespace {
// Gives the object the volume when the volume's grid contains the object's, remembering the
// former one; otherwise says so under titulo and answers false.
template <class T>
bool trocaVolume(T* objeto, VolumeUChar* novo, const char* titulo, const char* formato, Volume** anterior)
{
  const GridVolumetrico grid(*novo->getGrid());
  if (!grid.contemSubGrid(*objeto->getGrid())) {
    mostraMensagem(titulo, textoFormatado(formato, novo->getNome(), objeto->getNome()).c_str());
    return false;
  }
  *anterior = objeto->getVolume();
  objeto->setVolume(novo);
  return true;
}
} // namespace

void CmdVolumeObj::executa()
{
  if (objeto == nullptr)
    return;
  auto* novo = dynamic_cast<VolumeUChar*>(volume);
  const int tipo = objeto->getTipo();
  if (tipo == Item::FATIA_POLIGONAL || tipo == Item::HORIZONTE) {
    // A volume that is not a VolumeUChar, or none, changes nothing and tells nobody.
    if (novo == nullptr)
      return;
    const bool trocou =
        tipo == Item::FATIA_POLIGONAL
            ? trocaVolume(static_cast<Poligonal*>(objeto), novo, "Poligonal", "O volume %s não contem a poligonal %s",
                          &volumeAnterior)
            : trocaVolume(static_cast<Horizonte*>(objeto), novo, "Horizonte", "O volume %s não contem o horizonte %s",
                          &volumeAnterior);
    if (!trocou)
      return;
  }
  objeto->notificaObservadores(nullptr);
}

void CmdVolumeObj::desfaz()
{
  // The swap records the volume being left, so a second desfaz brings the newer one back.
  volume = volumeAnterior;
  executa();
}
