// An object added to a project and announced to its observers (code 1), as the commands that
// load or make it do: the windows that follow the project (the views' trees, the project
// window's pages) show it.
#ifndef ANUNCIA_OBJETO_H
#define ANUNCIA_OBJETO_H

#include "AvisoObjeto.h"
#include "Projeto.h"
#include "VolumeUChar.h"

// A volume is added here; other objects are added by the caller (each has its own list).
inline void anunciaObjeto(Projeto* projeto, Objeto* o)
{
  if (VolumeUChar* v = dynamic_cast<VolumeUChar*>(o))
    projeto->adicionaVolume(v);
  AvisoObjeto aviso(1, o);
  projeto->notificaObservadores(&aviso);
}

#endif
