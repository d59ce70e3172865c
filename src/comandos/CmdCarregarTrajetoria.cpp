#include "CmdCarregarTrajetoria.h"

#include "ArquivoLocal.h"
#include "GridVolumetrico.h"
#include "Poco.h"
#include "Projeto.h"
#include "TrajetoriaArquivo.h"
#include "dialogosHorizonte.h"

#include <string>

CmdCarregarTrajetoria::CmdCarregarTrajetoria(Projeto* p, Janela* d) : CmdCarregarPoco(p, d) {}

void CmdCarregarTrajetoria::executa()
{
  if (projeto == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Carregar trajetoria", "*.txt", nullptr, &caminho))
    return;
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  // The trajectory takes the file and the well the trajectory, each freeing what it took when
  // it throws; the project sees the well only once it is whole.
  carregaComoProcesso(
      [caminho, grid] {
        return std::unique_ptr<Poco>(new Poco(new TrajetoriaArquivo(new ArquivoLocal(caminho.c_str())), grid));
      },
      "Carregar trajetoria " + caminho);
}
