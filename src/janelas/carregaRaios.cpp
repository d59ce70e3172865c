/*
 * Takes the user from a file dialog to rays shown in the project. The choices and checks run one
 * after the other in carregaRaios, and a failure or cancel there ends the load before any process
 * starts. Then a CargaRaios object takes over the rays: le reads the fronts on the process's
 * thread, and entrega hands the result to the project, the view and the caller on the loop.
 */
#include "carregaRaios.h"

#include "Carga.h"
#include "CargaProcesso.h"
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
#include <utility>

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
  // Copied before KelDestroy, since the attribute's text may not outlive the dialog.
  if (escolhido)
    *caminho = valor;
  KelDestroy(seletor);
  return escolhido;
}

// The rays' fronts read on the process's thread; on the loop the rays join the project and the
// view. A failed reading keeps what was read before it, said first.
class CargaRaios : public Carga {
public:
  CargaRaios(std::unique_ptr<Raios> r, const GridVolumetrico& g, Projeto* p, Lut1D* l, JanelaVisualizacao* v,
             std::function<void(Raios*)> e)
      : raios(std::move(r)), subGrid(g), projeto(p), lut(l), vista(v), entregues(std::move(e))
  {
  }
  void le() override
  {
    try {
      raios->carregaFrentes(subGrid);
    } catch (const ExcecaoBase& e) {
      // Kept as a string because the exception ends with this block and no message box is opened
      // from the reading thread; entrega shows the text later.
      falha = e.getMensagem();
    }
  }
  void entrega() override
  {
    if (!falha.empty())
      KelMessage("Erro ao Carregar os Raios", falha.c_str());
    // Ownership passes to the project here. Without release() the rays would be deleted with this
    // object while the project and the view still point to them.
    Raios* novos = raios.release();
    // Set before the rays reach the view, so that the redraw below already finds the table.
    novos->setLut1D(lut);
    projeto->adicionaRaios(novos);
    if (vista) {
      vista->adicionaObjeto(novos);
      vista->redesenha();
    }
    if (entregues)
      entregues(novos);
  }

private:
  std::unique_ptr<Raios> raios;
  // Held by value: the grid passed in is a local of carregaRaios, which may have returned before
  // le runs.
  GridVolumetrico subGrid;
  Projeto* projeto;
  Lut1D* lut;
  JanelaVisualizacao* vista;
  std::function<void(Raios*)> entregues;
  std::string falha;
};

} // namespace

CargaProcesso* carregaRaios(Projeto* projeto, Lut1D* lut, JanelaVisualizacao* vista, Janela* dono,
                            std::function<void(Raios*)> entregues)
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
  // Project inlines 100 to 300 and rays 200 to 400, for example, share 200 to 300; the dialog
  // below starts from this common part.
  if (!gridProjeto.intersecao(gridRaios, &intersecao)) {
    KelMessage(TITULO_ERRO, "Grids do projeto e dos raios nao se intersectam!");
    return nullptr;
  }
  {
    // The inner block destroys the dialog before the process window opens; the chosen grid
    // survives in subGrid, declared outside.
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
  // After this move the local pointer is null, and the rays are deleted with the load object
  // unless entrega releases them.
  std::unique_ptr<Carga> carga(new CargaRaios(std::move(raios), subGrid, projeto, lut, vista, std::move(entregues)));
  return CargaProcesso::iniciaComJanela(std::move(carga), "Carregar raios " + caminho, dono, TITULO_ERRO);
}
