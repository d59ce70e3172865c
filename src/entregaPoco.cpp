/*
 * Both notices go out while the well is in the project, since they carry its pointer to the
 * observers.
 */
#include "entregaPoco.h"

#include "AvisoObjeto.h"
#include "Poco.h"
#include "Projeto.h"

void entregaPoco(Projeto* projeto, Poco* poco)
{
  projeto->adicionaPoco(poco);
  AvisoObjeto aviso(1, poco);
  projeto->notificaObservadores(&aviso);
}

void retiraPoco(Projeto* projeto, Poco* poco)
{
  if (projeto == nullptr || poco == nullptr)
    return;
  AvisoObjeto aviso(2, poco);
  projeto->notificaObservadores(&aviso);
  projeto->removePoco(poco);
}
