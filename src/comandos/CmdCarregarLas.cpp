#include "CmdCarregarLas.h"

#include "ArquivoLocal.h"
#include "LasArquivo.h"
#include "Poco.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"

#include <memory>
#include <string>

CmdCarregarLas::CmdCarregarLas(Projeto* p) : CmdCarregarPoco(p) {}

void CmdCarregarLas::executa()
{
  if (projeto == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Carregar LAS", "*.las", nullptr, &caminho))
    return;
  std::unique_ptr<LasArquivo> las(new LasArquivo(new ArquivoLocal(caminho.c_str())));
  std::unique_ptr<Poco> novo(new Poco(las.get(), *projeto->getGrid()));
  // The well keeps the logs it was made from, hanging below the set's surface location.
  novo->adicionaLas(las.release());
  entrega(novo.release());
}
