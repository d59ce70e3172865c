// The main 3D view, "Janela de Visualizacao": an OpenGL canvas bound to the 3D view library,
// a bar of interaction-mode buttons, a bar of view buttons, a bar of project buttons, a menu
// and an information label. It shows the project's survey grid as an outline with labels and
// the project's objects that are in its scene, follows the project and the objects through
// their notifications, redraws in idle time (any number of requests between two idle passes
// give one redraw) and steps the background processes from its idle task.
//
// The window keeps the dialog, the canvas and camera, the scene and the project it shows, and
// ties its parts (visualizacao/), made from its list of them (partesPadrao): the buttons and menu
// with the dispatch of their ids, the interaction modes, the camera commands, the stereo dialog,
// the drawing, the drawing options and the browser panel. Each part declares its own buttons and
// menu items with their commands, so a new part with its buttons is its class and one line in
// the list. The parts reach one another only through the window's operations.
#ifndef JANELA_VISUALIZACAO_H
#define JANELA_VISUALIZACAO_H

#include "Janela.h"
#include "Observador.h"
#include "manipulacao/ServicosVisualizacao.h"

#include <memory>
#include <vector>

class BarrasDaVisualizacao;
class ComandosDaCamera;
class DesenhoDaCena;
class EdicaoPoligonalHandler;
class GridVolumetrico;
class InsereFatiaHandler;
class Item;
class JanelaLuz;
class JanelaProjeto;
class OpcoesDesenho;
class JanelaVV;
class ModosDeInteracao;
class Objeto;
class OpcoesDaVista;
class PainelDeObjetos;
class ParteDaVisualizacao;
class ScnAABBHandleManipulator;
class ScnKelCanvas;
class ScnManipulatable;
class ObjectBrowser;
class ObjectSelectionHandler;
class ObjectValuePicking;
class TarnCamera;
class VisaoEstereo;
struct KelElement;

class JanelaVisualizacao : public Janela, public Observador, public ServicosVisualizacao {
public:
  // How the window's list of parts makes one part (fazParte<P>).
  using FabricaDeParte = std::unique_ptr<ParteDaVisualizacao> (*)(JanelaVisualizacao& janela);
  template <typename P>
  static std::unique_ptr<ParteDaVisualizacao> fazParte(JanelaVisualizacao& janela)
  {
    return std::unique_ptr<ParteDaVisualizacao>(new P(janela));
  }
  // The window's own parts, in the order their buttons and menu items come: the bars and the
  // project's commands, the modes, the options, the camera, the stereo dialog, the drawing, the
  // panel. A list the window is made from holds these and any others after them.
  static std::vector<FabricaDeParte> partesPadrao();
  // Builds the window hidden (mapped), with a black background and the project grid shown, from
  // the parts of the list.
  explicit JanelaVisualizacao(JanelaProjeto* janelaProjeto,
                              const std::vector<FabricaDeParte>& listaDePartes = partesPadrao());
  JanelaVisualizacao();
  // Releases what the window made: handlers, 3D canvas, camera, scene, elements; stops
  // observing the project and the objects of its scene.
  ~JanelaVisualizacao() override;

  // Centred on the screen; -2.
  int mostra();
  KelElement* getDialogo() const { return dialogoVisualizacao; }
  KelElement* getCanvas() const { return canvasGL; }
  ScnKelCanvas* getCanvas3D() const { return canvas; }
  TarnCamera* getCamera() const { return camera; }
  JanelaProjeto* getJanelaProjeto() const { return janelaProjeto; }
  // The volume-rendering window, a sibling set by the project window.
  JanelaVV* getJanelaVV() const { return janelaVV; }
  void setJanelaVV(JanelaVV* janela) { janelaVV = janela; }
  KelElement* getBotao(int id) const;
  KelElement* getItemMenu(int id) const;

  // The scene. An object enters the scene, is observed once however often it is added, and
  // leaves the same way; neither redraws.
  void adicionaObjeto(Objeto* objeto);
  // The same for each object, in order; the browser's tree filled at once and drawn once.
  void adicionaObjetos(const std::vector<Objeto*>& objetos);
  void removeObjeto(Objeto* objeto);
  // Empties the scene (the objects are not told).
  void limpaObjetos();
  // The data tab of the object browser; atualizaDados makes it show the project's volume files
  // and transfer functions as they are now (none without a project).
  void adicionaDado(Item* item);
  void adicionaDados(const std::vector<Item*>& itens);
  void limpaDados();
  void atualizaDados();
  // The browser's "Projeto" page: the project's summary, or none without a project.
  void setResumoProjeto(const char* resumo);
  // The project's survey grid: the outline drawn and the camera's box (x time, y crossline,
  // z inline). No redraw.
  void setGrid(GridVolumetrico grid);
  const GridVolumetrico& getGrid() const;
  // Keeps the project (none after a close) and observes it; no redraw. What the value query
  // showed of the project before goes with it.
  void setProjeto(Projeto* projeto);
  void tornaCorrente();
  // The information label's text; the object it names (if any) is remembered, so that its
  // removal empties the label.
  void setInformacao(const char* texto, const Objeto* objeto = nullptr);

  // ServicosVisualizacao.
  ScnManipulatableContainer* getManipulaveis() override { return manipulaveis; }
  Projeto* getProjeto() override { return projeto; }
  // A redraw in the next idle pass.
  void redesenha() override;
  Poligonal* criaPoligonal(VolumeUChar* volume, const char* nome) override;
  void removePoligonal(Poligonal* poligonal) override;
  void atualizaListaPoligonais() override;

  // Observador: the project's and the objects' notifications.
  void atualiza(Observavel* origem, Aviso* aviso) override;

  // Installs the handlers of an interaction mode (a mode button's id) in place of every handler
  // on the canvas: observation (0), navigation (1), zoom window (2), the box manipulator in its
  // modes (5, 6, 9), the slice tools (10 inline, 11 crossline, 12 time, 13 polygonal), polygon
  // editing (14), the probe's face handles (15), value picking (16). Other ids leave none.
  void setModo(int id);
  InsereFatiaHandler* getInsereFatiaHandler() const;
  EdicaoPoligonalHandler* getEdicaoPoligonalHandler() const;
  ScnAABBHandleManipulator* getAABBHandleManipulator() const;

  // Camera. Fit: the project box filling the view. The standard views: the box seen along a
  // fixed direction with a fixed up vector, fitted, the zoom steps dropped. The projections.
  // A zoom step about the window's centre (in by 1/0.7, out by 0.7). Each redraws.
  void enquadra();
  void vistaEsquerda();
  void vistaDireita();
  void vistaSuperior();
  void vistaIsometrica();
  void projecaoPerspectiva();
  void projecaoOrtografica();
  void zoomIn();
  void zoomOut();
  // The browser panel: 50 pixels wider, 50 narrower (never below 1), collapsed or restored by
  // the "x" button (which shows "close_press" while collapsed); the dialog laid out anew.
  void alargaPainel();
  void estreitaPainel();
  void alternaPainel();
  void refazLayout();
  bool isPainelVisivel() const;
  // The project window's operations of the same names, on the view's project window.
  void novoProjeto();
  void abrirProjeto();
  void salvarProjeto();
  void fecharProjeto();
  void criarProjetoDeArquivo();
  void criarProjetoDeArquivoRemoto();
  // The light dialog (made once, owned) from the light's current vector; its reports
  // (notifica) set the light and redraw.
  void mostraDirecaoLuz();
  void notifica(Janela* janela) override;
  void getLuz(float luzVista[4]) const;
  // The form "Fatores de Escala" over the camera's factors (Inline, Crossline, the x axis): the
  // view fitted with the new ones; factors that are not positive finite numbers are refused
  // with a message and change nothing.
  void fatoresDeEscala();
  // The dialog "Visao Estereo" over the stereo values kept for the whole run; confirmed, the
  // view is fitted.
  void estereo();
  // Executes the command of a button's or a menu item's id; other ids do nothing. A menu item
  // answers the callback's result: "Sair" (36) ends the main loop as the project window's own
  // item does.
  void executaBotao(int id);
  int executaMenu(int id);
  // White (true) or black background; the project grid shown or hidden. Both redraw.
  void setFundo(bool branco);
  void setGridVisivel(bool visivel);
  bool isGridVisivel() const;
  // The label of the x axis: the project window's fastest-axis name, "TEMPO" without one.
  const char* getRotuloEixo() const;
  const OpcoesDesenho& getOpcoes() const;

  // The object browser, the pick handlers (installed by the interaction modes) and the
  // transfer-function editors the popups work with (none until the project window gives them).
  ObjectBrowser* getBrowser() const { return browser; }
  ObjectSelectionHandler* getObjectSelectionHandler() const;
  ObjectValuePicking* getObjectValuePicking() const;
  void setJanelasLut(Janela* lut1D, Janela* lut2D);
  Janela* getJanelaLut1D() const { return janelaLut1D; }
  Janela* getJanelaLut2D() const { return janelaLut2D; }
  KelElement* getRotuloInformacao() const { return informacao; }

  // The idle task of the 3D canvas: a step of the background processes.
  static int passoProcessos(void* janela);
  // The manipulators' callbacks (user data: the window): the scene's object of a pick id, and
  // the scene's visible objects drawn for picking.
  static ScnManipulatable* obtemManipulavel(unsigned id, void* janela);
  static void desenhaSelecao(void* janela);

private:
  void constroi();
  void criaInterface();
  static KelElement* criaCanvas(const char* acao);

  JanelaProjeto* janelaProjeto;
  JanelaVV* janelaVV = nullptr;
  KelElement* dialogoVisualizacao;
  KelElement* canvasGL;
  ScnKelCanvas* canvas;
  TarnCamera* camera;
  ScnManipulatableContainer* manipulaveis;
  KelElement* informacao;
  // The object the information label names; only compared, never read.
  const Objeto* informado = nullptr;
  Projeto* projeto;
  ObjectBrowser* browser = nullptr;
  Janela* janelaLut1D = nullptr;
  Janela* janelaLut2D = nullptr;

  // The part of that class in the list (the first one), null when none.
  template <typename P>
  P* parte() const
  {
    for (const auto& p : partes)
      if (P* r = dynamic_cast<P*>(p.get()))
        return r;
    return nullptr;
  }
  // Lets the part go before the others (the canvas and the dialog need some gone first).
  void soltaParte(ParteDaVisualizacao* parte);

  // The window's parts (visualizacao/), made before the interface and let go in the order the
  // canvas and the dialog need; the window's own ones found in the list as it is made.
  std::vector<std::unique_ptr<ParteDaVisualizacao>> partes;
  BarrasDaVisualizacao* barras;
  ModosDeInteracao* modos;
  ComandosDaCamera* comandosCamera;
  VisaoEstereo* visaoEstereo;
  DesenhoDaCena* desenho;
  OpcoesDaVista* opcoesVista;
  PainelDeObjetos* painel;
};

#endif
