#include "CmdImportarHorizonte.h"

#include "Carga.h"
#include "CargaHorizonte.h"
#include "CargaProcesso.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "PontosDeHorizonte.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"

#include <memory>
#include <string>

CmdImportarHorizonte::CmdImportarHorizonte(Projeto* p, Janela* d) : projeto(p), dono(d) {}

void CmdImportarHorizonte::executa()
{
  if (projeto == nullptr)
    return;
  const int formato = escolheFormatoHorizonte();
  if (formato < 0)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Abrir arquivo de horizonte", "*.xyz", nullptr, &caminho))
    return;
  // The reading places map points on the survey as it is now.
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  std::unique_ptr<Carga> carga(new CargaHorizonte(projeto, caminho, [formato, grid](const std::string& c) {
    return std::unique_ptr<Horizonte>(formato == 0 ? PontosDeHorizonte::importaInlineCrosslineZ(c.c_str())
                                                   : PontosDeHorizonte::importaXYZ(&grid, c.c_str()));
  }));
  // The importers go over the points twice: once for the lattice, once for the nodes.
  processo = CargaProcesso::iniciaComJanela(std::move(carga), "Importar horizonte " + caminho, dono, "Horizonte", 2);
}

void CmdImportarHorizonte::desfaz() {}
