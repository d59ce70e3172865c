#include "CmdCarregarPoco.h"

#include "AvisoObjeto.h"
#include "Poco.h"
#include "Projeto.h"

CmdCarregarPoco::CmdCarregarPoco(Projeto* p) : projeto(p), poco(nullptr) {}

void CmdCarregarPoco::entrega(Poco* novo)
{
  poco = novo;
  projeto->adicionaPoco(poco);
  AvisoObjeto aviso(1, poco);
  projeto->notificaObservadores(&aviso);
}

void CmdCarregarPoco::desfaz()
{
  if (projeto == nullptr || poco == nullptr)
    return;
  AvisoObjeto aviso(2, poco);
  projeto->notificaObservadores(&aviso);
  projeto->removePoco(poco);
  poco = nullptr;
}

Poco* CmdCarregarPoco::getPoco() const
{
  return poco;
}
