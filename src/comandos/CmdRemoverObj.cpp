#include "CmdRemoverObj.h"

#include "AvisoObjeto.h"
#include "GeneroDeObjeto.h"
#include "Objeto.h"
#include "Projeto.h"

CmdRemoverObj::CmdRemoverObj(Objeto* objeto, Projeto* projeto, int tipo)
    : objeto(objeto), projeto(projeto), tipo(tipo)
{
}

CmdRemoverObj::~CmdRemoverObj() = default;

bool CmdRemoverObj::removeTipo(int tipo)
{
  const GeneroDeObjeto* genero = GeneroDeObjeto::doTipo(tipo);
  return genero != nullptr && genero->removivel;
}

void CmdRemoverObj::executa()
{
  // Announcing a removal that does not happen would leave the views without an object the
  // project still has.
  if (objeto == nullptr || projeto == nullptr || !removeTipo(tipo))
    return;
  AvisoObjeto aviso(2, objeto);
  projeto->notificaObservadores(&aviso);
  projeto->remove(objeto);
  objeto = nullptr;
}
