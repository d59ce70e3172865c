#include "CmdAssociarLas.h"

#include "ArquivoLocal.h"
#include "AvisoObjeto.h"
#include "LasArquivo.h"
#include "Poco.h"
#include "dialogosHorizonte.h"

#include <memory>
#include <string>

CmdAssociarLas::CmdAssociarLas(Poco* p) : poco(p) {}

void CmdAssociarLas::executa()
{
  if (poco == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Arquivo LAS", "*.las", nullptr, &caminho))
    return;
  std::unique_ptr<LasArquivo> las(new LasArquivo(new ArquivoLocal(caminho.c_str())));
  poco->adicionaLas(las.release());
  AvisoObjeto aviso(4, poco);
  poco->notificaObservadores(&aviso);
}

void CmdAssociarLas::desfaz() {}
