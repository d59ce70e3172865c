/*
 * Asks for a path and hands a CargaHorizonte, with the function that builds the horizon from the
 * file, to a process; a dismissed dialog starts nothing.
 */
#include "CmdCarregarHorizonte.h"

#include "Carga.h"
#include "CargaProcesso.h"
#include "CargaHorizonte.h"
#include "Horizonte.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"

#include <memory>
#include <string>

CmdCarregarHorizonte::CmdCarregarHorizonte(Projeto* p, Janela* d) : projeto(p), dono(d) {}

void CmdCarregarHorizonte::executa()
{
  if (projeto == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Abrir arquivo de horizonte", "*.hzn", nullptr, &caminho))
    return;
  // A file that cannot be opened or read leaves a horizon without nodes: nothing was loaded.
  std::unique_ptr<Carga> carga(new CargaHorizonte(projeto, caminho, [](const std::string& c) {
    // Captures nothing and takes the path as its argument, so the reading does not depend on this
    // command.
    return std::unique_ptr<Horizonte>(new Horizonte(c.c_str()));
  }));
  processo = CargaProcesso::iniciaComJanela(std::move(carga), "Carregar horizonte " + caminho, dono, "Horizonte");
}

void CmdCarregarHorizonte::desfaz() {}
