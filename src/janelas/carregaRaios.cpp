#include "carregaRaios.h"

#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Janela.h"
#include "JanelaSubGrid.h"
#include "Projeto.h"
#include "Raios.h"
#include "janela_visualizacao.h"
#include "kel.h"

#include <memory>
#include <new>
#include <string>

namespace {

const char* const TITULO_ERRO = "Erro ao Carregar Raios";

// The path of the rays' header file; false when cancelled.
bool escolheCabecalho(std::string* caminho)
{
  KelElement* seletor = KelFileDialog();
  if (!seletor)
    return false;
  KelSetAttribute(seletor, "DIALOGTYPE", "OPEN");
  KelSetAttribute(seletor, "TITLE", "Abrir arquivo de raios");
  KelSetAttribute(seletor, "FILTER", "*.raio");
  KelPopup(seletor, KEL_POS_MOUSE, KEL_POS_MOUSE);
  const char* valor = KelGetAttribute(seletor, "VALUE");
  const bool escolhido = KelGetInt(seletor, "STATUS") != -1 && valor;
  if (escolhido)
    *caminho = valor;
  KelDestroy(seletor);
  return escolhido;
}

} // namespace

Raios* carregaRaios(Projeto* projeto, Lut1D* lut, JanelaVisualizacao* vista, Janela* janelaCursor)
{
  if (!projeto)
    return nullptr;
  GridVolumetrico gridProjeto, gridRaios, intersecao, subGrid;
  std::string caminho;
  if (!escolheCabecalho(&caminho))
    return nullptr;

  // Owned here until the project takes it: every early exit deletes it.
  std::unique_ptr<Raios> raios;
  try {
    raios.reset(new Raios(caminho.c_str()));
    raios->calculaGrid(&gridRaios);
  } catch (const std::bad_alloc&) {
    KelMessage(TITULO_ERRO, "Memoria Insuficiente para alocar raios");
    return nullptr;
  } catch (const ExcecaoBase& e) {
    KelMessage(TITULO_ERRO, e.getMensagem());
    return nullptr;
  }
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intersecao(gridRaios, &intersecao)) {
    KelMessage(TITULO_ERRO, "Grids do projeto e dos raios nao se intersectam!");
    return nullptr;
  }
  {
    std::unique_ptr<JanelaSubGrid> dialogo;
    try {
      dialogo.reset(new JanelaSubGrid(intersecao, caminho.c_str(), JanelaSubGrid::RAIOS));
    } catch (const ExcecaoBase& e) {
      KelMessage(TITULO_ERRO, e.getMensagem());
      return nullptr;
    }
    dialogo->executa();
    if (!dialogo->confirmado())
      return nullptr;
    dialogo->getGrid(&subGrid);
  }
  if (janelaCursor)
    janelaCursor->cursorOcupado();
  try {
    raios->carregaFrentes(subGrid);
  } catch (const ExcecaoBase& e) {
    // What was read before the failure is kept and added.
    if (janelaCursor)
      janelaCursor->cursorNormal();
    KelMessage("Erro ao Carregar os Raios", e.getMensagem());
  }
  Raios* novos = raios.release();
  novos->setLut1D(lut);
  projeto->adicionaRaios(novos);
  if (vista) {
    vista->adicionaObjeto(novos);
    vista->redesenha();
  }
  if (janelaCursor)
    janelaCursor->cursorNormal();
  return novos;
}
