/*
 * Asks for a path, copies the project's grid and gives the base a reader that builds the well with
 * its logs.
 */
#include "CmdCarregarLas.h"

#include "ArquivoLocal.h"
#include "GridVolumetrico.h"
#include "LasArquivo.h"
#include "Poco.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"

#include <memory>
#include <string>

CmdCarregarLas::CmdCarregarLas(Projeto* p, Janela* d) : CmdCarregarPoco(p, d) {}

void CmdCarregarLas::executa()
{
  if (projeto == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Carregar LAS", "*.las", nullptr, &caminho))
    return;
  GridVolumetrico grid;
  // Copied before the process starts and captured by value, so the reader works on its own grid
  // and never touches the project.
  projeto->copiaGrid(&grid);
  carregaComoProcesso(
      [caminho, grid] {
        std::unique_ptr<LasArquivo> las(new LasArquivo(new ArquivoLocal(caminho.c_str())));
        // The well is built from a borrowed pointer; ownership of the logs passes on only
        // afterwards.
        std::unique_ptr<Poco> novo(new Poco(las.get(), grid));
        // The well keeps the logs it was made from, hanging below the set's surface location.
        novo->adicionaLas(las.release());
        return novo;
      },
      "Carregar LAS " + caminho);
}
