#include "CmdCarregarTrajetoria.h"

#include "ArquivoLocal.h"
#include "Poco.h"
#include "Projeto.h"
#include "TrajetoriaArquivo.h"
#include "dialogosHorizonte.h"

#include <string>

CmdCarregarTrajetoria::CmdCarregarTrajetoria(Projeto* p) : CmdCarregarPoco(p) {}

void CmdCarregarTrajetoria::executa()
{
  if (projeto == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Carregar trajetoria", "*.txt", nullptr, &caminho))
    return;
  carrega(new ArquivoLocal(caminho.c_str()));
}

void CmdCarregarTrajetoria::carrega(Arquivo* arquivo)
{
  // The trajectory takes the file and the well the trajectory, each freeing what it took when
  // it throws; the project sees the well only once it is whole.
  entrega(new Poco(new TrajetoriaArquivo(arquivo), *projeto->getGrid()));
}
