#include "janela_visualizacao.h"
#include "luzDoOlho.h"

#include "Aviso.h"
#include "AvisoObjeto.h"
#include "GridVolumetrico.h"
#include "JanelaLuz.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Objeto.h"
#include "Poligonal.h"
#include "Projeto.h"
#include "ScnAABBHandleManipulator.h"
#include "ScnAABBManipulator.h"
#include "ScnKelCanvas.h"
#include "ScnManipHandler.h"
#include "ScnManipulatableContainer.h"
#include "ScnModeHandler.h"
#include "ScnNavigHandler.h"
#include "ScnZoomHandler.h"
#include "TarnCamera.h"
#include "kel.h"
#include "kelgl.h"
#include "kelparamdlg.h"
#include "manipulacao/EdicaoPoligonalHandler.h"
#include "manipulacao/InsereFatiaHandler.h"
#include "manipulacao/ObjectSelectionHandler.h"
#include "manipulacao/ObjectValuePicking.h"
#include "objbrowser.h"
#include "processos.h"
#include "tornaCorrenteGL.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const ATRIBUTO_JANELA = "JANELA_VISUALIZACAO";

JanelaVisualizacao* janelaDe(KelElement* e)
{
  return reinterpret_cast<JanelaVisualizacao*>(KelGetAttribute(e, ATRIBUTO_JANELA));
}

// The buttons' and the menu's dispatchers: the commands behind the ids come with the view's
// interaction modes.
int JV_CANVAS_ACTION(KelElement* e)
{
  if (JanelaVisualizacao* janela = janelaDe(e))
    janela->executaBotao(KelGetInt(e, "ID_BOTAO"));
  return KEL_RESULT_DEFAULT;
}

int JV_MENU_ACTION(KelElement* e)
{
  if (JanelaVisualizacao* janela = janelaDe(e))
    return janela->executaMenu(KelGetInt(e, "ID_MENU"));
  return KEL_RESULT_DEFAULT;
}

// The stereo dialog's values, kept from one opening to the next for the whole run.
struct ValoresEstereo {
  int ativa = 0;
  float paralaxeMinima = -1.5f;
  float paralaxeMaxima = 1.5f;
  float largura = 40.0f;
  float distancia = 60.0f;
  int solicita = 0;
  float zpsSolicitado = 0.0f;
  float zpsCalculado = 0.0f;
};

ValoresEstereo& valoresEstereo()
{
  static ValoresEstereo v;
  return v;
}

KelElement* parametro(KelElement* dialogo, int i)
{
  return reinterpret_cast<KelElement*>(KelGetAttribute(dialogo, ("PARAM" + std::to_string(i)).c_str()));
}

KelElement* parte(KelElement* registro, const char* nome)
{
  return registro ? reinterpret_cast<KelElement*>(KelGetAttribute(registro, nome)) : nullptr;
}

float valorReal(KelElement* dialogo, int i)
{
  const char* v = KelGetAttribute(parametro(dialogo, i), "VALUE");
  return v ? static_cast<float>(std::atof(v)) : 0.0f;
}

// "ACTIVE" of the parameter, of its control and, when it has one, of its second control.
void ativaParametro(KelElement* dialogo, int i, bool ativo, bool auxiliar)
{
  const char* v = ativo ? "YES" : "NO";
  KelElement* r = parametro(dialogo, i);
  KelSetAttribute(r, "ACTIVE", v);
  KelSetAttribute(parte(r, "CONTROL"), "ACTIVE", v);
  if (auxiliar)
    KelSetAttribute(parte(r, "AUXCONTROL"), "ACTIVE", v);
}

void ativaZps(KelElement* dialogo, bool ativo)
{
  ativaParametro(dialogo, 6, ativo, true);
  ativaParametro(dialogo, 7, ativo, false);
}

// The dialog's parallax, width and distance applied to the camera with the zero-parallax
// setting, the view fitted, and the computed distance shown.
void aplicaEstereo(KelElement* dialogo, ScnCamera* camera, float zps)
{
  const float pmin = valorReal(dialogo, 1), pmax = valorReal(dialogo, 2);
  std::printf("pmin: %g    pmax: %g\n", static_cast<double>(pmin), static_cast<double>(pmax));
  std::fflush(stdout);
  camera->setParallax(pmin, pmax);
  camera->setWidthDistance(valorReal(dialogo, 3), valorReal(dialogo, 4));
  camera->setZps(zps);
  camera->fit();
  char texto[64];
  std::snprintf(texto, sizeof texto, "%g", static_cast<double>(camera->getZeroParallaxDistance()));
  KelElement* r = parametro(dialogo, 7);
  KelStoreAttribute(r, "VALUE", texto);
  KelSetAttribute(parte(r, "CONTROL"), "VALUE", texto);
}

int teclaIgnorada(int, int, float, float, void*)
{
  return 0;
}

} // namespace

JanelaVisualizacao::JanelaVisualizacao(JanelaProjeto* janelaProjeto_)
    : Janela(janelaProjeto_), Observador(), janelaProjeto(janelaProjeto_), dialogoVisualizacao(nullptr),
      canvasGL(nullptr), canvas(nullptr), camera(nullptr), modeHandler(nullptr), manipHandler(nullptr),
      navigHandler(nullptr), zoomHandler(nullptr), aabbManipulator(nullptr), aabbHandleManipulator(nullptr),
      insereFatiaHandler(nullptr), edicaoPoligonalHandler(nullptr), manipulaveis(new ScnManipulatableContainer(512)),
      gridRenderizavel(), opcoes(), gridVisivel(true), largura(500), altura(500), botoes{}, barraModos(nullptr),
      barraVista(nullptr), barraProjeto(nullptr), menu(nullptr), itensMenu{}, informacao(nullptr), projeto(nullptr),
      luz{0.0f, 0.0f, -1.0f, 0.0f}
{
  constroi();
}

JanelaVisualizacao::JanelaVisualizacao() : JanelaVisualizacao(nullptr) {}

void JanelaVisualizacao::constroi()
{
  opcoes.setFundoBranco(0);
  criaInterface();
  setFundo(false);
  setGridVisivel(true);
}

JanelaVisualizacao::~JanelaVisualizacao()
{
  if (projeto)
    projeto->removeObservador(this);
  for (ScnManipulatable* m = manipulaveis->first(); m; m = manipulaveis->next())
    if (Objeto* o = dynamic_cast<Objeto*>(m))
      o->removeObservador(this);
  if (canvas) {
    canvas->removeIdleTask(passoProcessos, this);
    // A polygonal slice still being laid is left as it is: no naming dialog while the window
    // goes away.
    if (insereFatiaHandler)
      insereFatiaHandler->termina();
    canvas->removeAllHandlers();
  }
  delete objectSelectionHandler;
  delete objectValuePicking;
  delete insereFatiaHandler;
  delete edicaoPoligonalHandler;
  delete aabbHandleManipulator;
  delete aabbManipulator;
  delete zoomHandler;
  delete navigHandler;
  delete manipHandler;
  delete modeHandler;
  delete canvas;
  delete camera;
  delete manipulaveis;
  delete janelaLuz;
  // The buttons of no bar belong to no dialog.
  for (int id : {5, 6, 9})
    KelDestroy(botoes[id]);
  KelDestroy(dialogoVisualizacao);
  KelDestroy(menu);
  delete browser;
}

KelElement* JanelaVisualizacao::criaBotao(const char* titulo, int id, const char* dica, const char* imagem,
                                          const char* imagemInativa, const char* imagemPressionada)
{
  KelElement* b = KelButton(titulo, "JV_CANVAS_ACTION");
  KelSetAttribute(b, ATRIBUTO_JANELA, reinterpret_cast<const char*>(this));
  KelSetAttributeFormatted(b, "ID_BOTAO", "%d", id);
  KelSetAttributeFormatted(b, "SIZE", "%dx%d", 80, 20);
  if (dica)
    KelSetAttribute(b, "TIP", dica);
  if (imagem)
    KelSetAttribute(b, "IMAGE", imagem);
  if (imagemInativa)
    KelSetAttribute(b, "IMINACTIVE", imagemInativa);
  if (imagemPressionada)
    KelSetAttribute(b, "IMPRESS", imagemPressionada);
  if (id >= 0 && id < 30)
    botoes[id] = b;
  return b;
}

KelElement* JanelaVisualizacao::criaItemMenu(const char* titulo, int id)
{
  KelElement* i = KelItem(titulo, "JV_MENU_ACTION");
  KelSetAttribute(i, ATRIBUTO_JANELA, reinterpret_cast<const char*>(this));
  KelSetAttributeFormatted(i, "ID_MENU", "%d", id);
  if (id >= 0 && id < 48)
    itensMenu[id] = i;
  return i;
}

KelElement* JanelaVisualizacao::criaEspacador(int n, bool expande)
{
  KelElement* f = KelFill();
  KelSetAttributeFormatted(f, "SIZE", "%dx%d", n, n);
  KelSetAttribute(f, "EXPAND", expande ? "YES" : "NO");
  return f;
}

KelElement* JanelaVisualizacao::criaCanvas(const char* acao, int, int)
{
  KelGLCanvasOpen(); // the class is registered once; later calls change nothing
  KelElement* c = KelGLCanvas(acao);
  KelStoreAttribute(c, "SCROLLBAR", "NO");
  KelStoreAttribute(c, "BGCOLOR", "1 1 1");
  KelStoreAttribute(c, "BUFFER_SIZE", "16");
  KelStoreAttribute(c, "BUFFER", "DOUBLE");
  // Without a stereo format (Mesa) the canvas answers "ERROR" and draws in one back buffer.
  KelStoreAttribute(c, "STEREO", "YES");
  KelStoreAttribute(c, "STENCIL_SIZE", "1");
  KelStoreAttribute(c, "EXPAND", "YES");
  return c;
}

KelElement* JanelaVisualizacao::criaBarraModos()
{
  struct Botao {
    int id;
    const char *titulo, *dica, *imagem;
  };
  const Botao visiveis[] = {{0, "Observacao", "Observação", "cursor_arrow"},
                            {16, "Consulta de Valor", "Consulta de Valor", "cursor_arrow_question"},
                            {1, "Navegacao", "Navegação", "tugboat"},
                            {10, "Fatia Inline", "Insere Fatia Inline", "fatia_inline"},
                            {11, "Fatia Crossline", "Insere Fatia Crossline", "fatia_crossline"},
                            {12, "Fatia Tempo", "Insere Fatia Tempo", "fatia_tempo"},
                            {13, "Fatia Poligonal", "Insere Fatia Poligonal", "fatia_poligonal"},
                            {14, "Edita Poligonal", "Edita Fatia Poligonal", "fatia_poligonal"},
                            {15, "Probe", "Manipulação de Probe", "probe"}};
  KelElement* barra = KelVbox(nullptr);
  for (const Botao& b : visiveis)
    KelAppend(barra, criaBotao(b.titulo, b.id, b.dica, b.imagem));
  // Kept for the mode dispatch, placed in no bar.
  criaBotao("Translacao 1d", 5, "Translação 1D", "1d");
  criaBotao("Translacao 2d", 6, "Translação 2D", "2d");
  criaBotao("Resize", 9, "Resize", "resize");
  return barra;
}

KelElement* JanelaVisualizacao::criaBarraVista()
{
  return KelHbox(criaBotao("Proj. Perspectiva", 22, "Projeção Perspectiva", "perspective"),
                 criaBotao("Proj. Ortografica", 23, "Projeção Ortográfica", "orthographic"), criaEspacador(20, false),
                 criaBotao("Vista Isometrica", 21, "Vista Isométrica", "isometric_isometric_green"),
                 criaBotao("Vista Esquerda", 18, "Vista Esquerda", "isometric_left_green"),
                 criaBotao("Vista Superior", 20, "Vista Superior", "isometric_top_green"),
                 criaBotao("Vista Direita", 19, "Vista Direita", "isometric_right_green"), criaEspacador(20, false),
                 criaBotao("Fit", 17, "Fit", "fitview"), criaBotao("Zoom Window", 2, "Zoom Window", "zoomwindow"),
                 criaBotao("Zoom In", 3, "Zoom In", "zoomin"), criaBotao("Zoom Out", 4, "Zoom Out", "zoomout"),
                 nullptr);
}

KelElement* JanelaVisualizacao::criaBarraProjeto()
{
  return KelHbox(criaBotao("Novo Projeto", 28, "Novo Projeto", "new"),
                 criaBotao("Abrir Projeto", 27, "Abrir Projeto", "open"),
                 criaBotao("Salvar Projeto", 29, "Salvar Projeto", "save"), nullptr);
}

KelElement* JanelaVisualizacao::criaMenu()
{
  KelElement* projetoMenu =
      KelMenu(criaItemMenu("Novo", 30), criaItemMenu("Criar de Arquivo...", 33),
              criaItemMenu("Criar de Arquivo Galmora...", 34), criaItemMenu("Abrir...", 32),
              criaItemMenu("Salvar", 31), criaItemMenu("Fechar", 35), KelSeparator(), criaItemMenu("Sair", 36),
              nullptr);
  KelElement* janelas = KelMenu(criaItemMenu("Janela Volume...", 38), nullptr);
  KelElement* fundo = KelMenu(criaItemMenu("Fundo Branco", 41), criaItemMenu("Fundo Preto", 42), nullptr);
  KelElement* grid = KelMenu(criaItemMenu("Grid Visível", 43), criaItemMenu("Grid Invisível", 44), nullptr);
  KelElement* opcoesMenu =
      KelMenu(KelSubmenu("Cor de fundo", fundo), KelSubmenu("Grid do Projeto", grid),
              criaItemMenu("Direção de Iluminação", 45), criaItemMenu("Fatores de Escala...", 46),
              criaItemMenu("Estereo...", 47), nullptr);
  KelElement* conexoes =
      KelMenu(criaItemMenu("Conectar com Galmora...", 39), criaItemMenu("Desconectar com Galmora", 40), nullptr);
  KelElement* ajuda = KelMenu(criaItemMenu("Sobre...", 37), nullptr);
  KelElement* barra = KelMenu(KelSubmenu("Projeto", projetoMenu), KelSubmenu("Janelas", janelas),
                              KelSubmenu("Opções", opcoesMenu), KelSubmenu("Conexões", conexoes),
                              KelSubmenu("Ajuda", ajuda), nullptr);
  KelSetHandleName("JV_MAIN_MENU", barra);
  return barra;
}

void JanelaVisualizacao::criaInterface()
{
  largura = 500;
  altura = 500;
  canvasGL = criaCanvas("repaint", largura, altura);
  barraVista = criaBarraVista();
  barraModos = criaBarraModos();
  barraProjeto = criaBarraProjeto();
  menu = criaMenu();
  KelSetFunction("JV_CANVAS_ACTION", KelToCallback(JV_CANVAS_ACTION));
  KelSetFunction("JV_MENU_ACTION", KelToCallback(JV_MENU_ACTION));

  KelElement* alarga = criaBotao("<<", 24, nullptr, "shift_left", "shift_left_ina", "shift_left_press");
  KelElement* estreita = criaBotao(">>", 25, nullptr, "shift_right", "shift_right_ina", "shift_right_press");
  KelElement* fecha = criaBotao("x", 26, nullptr, "close", "close_ina", "close_press");

  KelElement* brantwell = KelLabel("");
  KelSetAttribute(brantwell, "IMAGE", "brantwell");
  KelElement* morvath = KelLabel("");
  KelSetAttribute(morvath, "IMAGE", "morvath");
  informacao = KelLabel("");
  KelSetAttribute(informacao, "SIZE", "200x");
  browser = new ObjectBrowser(200, this);

  KelElement* topo = KelHbox(barraProjeto, KelFill(), barraVista, KelFill(), brantwell, criaEspacador(3, false),
                             morvath, nullptr);
  KelSetAttribute(topo, "ALIGNMENT", "ACENTER");
  KelElement* meio =
      KelHbox(KelFrame(KelVbox(barraModos, KelFill(), nullptr)), canvasGL, browser->getElemento(), nullptr);
  KelElement* base = KelHbox(KelFrame(informacao), KelFill(), alarga, estreita, fecha, nullptr);
  dialogoVisualizacao = KelDialog(KelVbox(KelFrame(topo), meio, base, nullptr));
  KelStoreAttribute(dialogoVisualizacao, "TITLE", "Janela de Visualizacao");
  KelSetAttribute(dialogoVisualizacao, "MENU", "JV_MAIN_MENU");
  KelSetAttributeFormatted(dialogoVisualizacao, "SIZE", "%dx%d", 600, 400);
  KelMap(dialogoVisualizacao);

  criaCamera();
  camera->setParallax(0.0f, 0.0f);
  canvas = new ScnKelCanvas(canvasGL, camera);
  canvas->makeCurrent();
  inicializaGL();
  criaHandlers();
  canvas->addHandler(modeHandler);
  canvas->setRedrawCallback(desenha, this);
  canvas->setResizeCallback(callbackRedimensiona, this);
  canvas->setKeyboardCallback(teclaIgnorada, nullptr);
  canvas->addIdleTask(passoProcessos, this, 3);
}

void JanelaVisualizacao::criaCamera()
{
  camera = new TarnCamera();
  camera->setBox(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  camera->setAngle(20.0f);
  camera->setOrtho(false);
}

void JanelaVisualizacao::criaHandlers()
{
  modeHandler = new ScnModeHandler(canvas);
  manipHandler = new ScnManipHandler(canvas);
  zoomHandler = new ScnZoomHandler(canvas);
  navigHandler = new ScnNavigHandler(canvas, canvas, 0.2f, 1.0f);
  navigHandler->setMaxSpeed(150.0f)->setAcceleration(1000.0f);
  aabbManipulator = new ScnAABBManipulator(canvas, 512, 5.0, 5.0);
  aabbManipulator->setManipulatableGetter(obtemManipulavel, this);
  aabbManipulator->setPickDrawCallback(desenhaSelecao, this);
  aabbManipulator->setLabelColor(1.0f, 1.0f, 1.0f);
  aabbManipulator->setLabelFont(GLUT_BITMAP_HELVETICA_18);
  aabbManipulator->setAxisLabel(0, "Time");
  aabbManipulator->setAxisLabel(1, "Crossline");
  aabbManipulator->setAxisLabel(2, "Inline");
  aabbManipulator->setMode(0);
  aabbManipulator->setSnap(true);
  aabbManipulator->setSnapStep(1.0, 1.0, 1.0);
  insereFatiaHandler = new InsereFatiaHandler(this, canvas, 512, 5.0, 5.0);
  edicaoPoligonalHandler = new EdicaoPoligonalHandler(this, canvas, 512);
  aabbHandleManipulator = new ScnAABBHandleManipulator(canvas, 512, 5.0, 5.0);
  aabbHandleManipulator->setManipulatableGetter(obtemManipulavel, this);
  aabbHandleManipulator->setPickDrawCallback(desenhaSelecao, this);
  aabbHandleManipulator->setHandleMode(1);
  // The pick handlers of the observation and value-query modes.
  objectSelectionHandler = new ObjectSelectionHandler(this, canvas, 512, 0, 1.0, 1.0);
  objectValuePicking = new ObjectValuePicking(this, canvas, 512, 0, 1.0, 1.0);
}

void JanelaVisualizacao::inicializaGL()
{
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glEnable(GL_LIGHT0);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
}

int JanelaVisualizacao::mostra()
{
  KelShowAt(dialogoVisualizacao, KEL_POS_CENTER, KEL_POS_CENTER);
  return KEL_RESULT_DEFAULT;
}

KelElement* JanelaVisualizacao::getBotao(int id) const
{
  return id >= 0 && id < 30 ? botoes[id] : nullptr;
}

KelElement* JanelaVisualizacao::getItemMenu(int id) const
{
  return id >= 0 && id < 48 ? itensMenu[id] : nullptr;
}

void JanelaVisualizacao::adicionaObjeto(Objeto* objeto)
{
  if (!objeto)
    return;
  manipulaveis->add(objeto);
  browser->addObject(objeto);
  // Observed once, however often the object is added.
  objeto->removeObservador(this);
  objeto->adicionaObservador(this);
}

void JanelaVisualizacao::removeObjeto(Objeto* objeto)
{
  if (!objeto)
    return;
  manipulaveis->remove(objeto);
  browser->removeObject(objeto);
  objeto->removeObservador(this);
  if (objeto == informado)
    setInformacao("");
}

void JanelaVisualizacao::limpaObjetos()
{
  manipulaveis->clear();
  browser->clearObjects();
  browser->redraw();
  if (informado)
    setInformacao("");
  // The value read out was of an object the scene no longer shows.
  if (objectValuePicking->isMostrado()) {
    objectValuePicking->esquece();
    redesenha();
  }
}

void JanelaVisualizacao::adicionaDado(Item* item)
{
  browser->addDataObject(item);
}

void JanelaVisualizacao::limpaDados()
{
  browser->clearData();
  browser->redraw();
}

void JanelaVisualizacao::atualizaDados()
{
  std::vector<Item*> itens;
  if (projeto)
    for (Lista* lista : {projeto->getArquivos(), projeto->getLuts1D(), projeto->getLuts2D()})
      for (int i = 0; i < lista->getNumero(); ++i)
        itens.push_back(lista->get(i));
  browser->syncData(itens);
}

void JanelaVisualizacao::setResumoProjeto(const char* resumo)
{
  browser->setProjectInfo(resumo);
}

void JanelaVisualizacao::setJanelasLut(Janela* lut1D, Janela* lut2D)
{
  janelaLut1D = lut1D;
  janelaLut2D = lut2D;
}

void JanelaVisualizacao::setGrid(GridVolumetrico grid)
{
  gridRenderizavel.setGrid(grid);
  camera->setBox(grid.getTempoInicial(), grid.getTempoFinal(), static_cast<float>(grid.getCrosslineInicial()),
                 static_cast<float>(grid.getCrosslineFinal()), static_cast<float>(grid.getInlineInicial()),
                 static_cast<float>(grid.getInlineFinal()));
}

void JanelaVisualizacao::setProjeto(Projeto* novo)
{
  if (projeto == novo)
    return;
  if (projeto)
    projeto->removeObservador(this);
  if (objectValuePicking->isMostrado()) {
    objectValuePicking->esquece();
    redesenha();
  }
  projeto = novo;
  if (projeto) {
    projeto->removeObservador(this);
    projeto->adicionaObservador(this);
  }
}

void JanelaVisualizacao::tornaCorrente()
{
  tornaCorrenteGL(canvasGL);
}

void JanelaVisualizacao::setInformacao(const char* texto, const Objeto* objeto)
{
  KelStoreAttribute(informacao, "TITLE", texto);
  informado = objeto;
}

void JanelaVisualizacao::redesenha()
{
  canvas->postRedraw();
}

Poligonal* JanelaVisualizacao::criaPoligonal(VolumeUChar* volume, const char* nome)
{
  // The project window makes it in its current table and lists it.
  if (janelaProjeto)
    return janelaProjeto->criaPoligonal(volume, nome);
  if (!projeto || !volume)
    return nullptr;
  Poligonal* p = new Poligonal(volume, projeto->getLut1DPadrao());
  p->setNome(nome);
  projeto->adicionaPoligonal(p);
  adicionaObjeto(p);
  atualizaListaPoligonais();
  redesenha();
  return p;
}

void JanelaVisualizacao::removePoligonal(Poligonal* poligonal)
{
  if (!poligonal)
    return;
  if (janelaProjeto) {
    janelaProjeto->removePoligonal(poligonal);
    return;
  }
  removeObjeto(poligonal);
  if (projeto)
    projeto->removePoligonal(poligonal);
  atualizaListaPoligonais();
  redesenha();
}

void JanelaVisualizacao::atualizaListaPoligonais()
{
  if (janelaProjeto)
    janelaProjeto->atualizaListaPoligonais();
}

void JanelaVisualizacao::atualiza(Observavel*, Aviso* aviso)
{
  const int codigo = aviso ? aviso->getCodigo() : 0;
  AvisoObjeto* avisoObjeto = dynamic_cast<AvisoObjeto*>(aviso);
  if (!aviso) {
    redesenha();
  } else if (codigo == 1 && avisoObjeto) {
    adicionaObjeto(avisoObjeto->getObjeto());
    redesenha();
  } else if (codigo == 2 && avisoObjeto) {
    removeObjeto(avisoObjeto->getObjeto());
    redesenha();
  } else if (codigo == 7) {
    atualizaDados();
  }
  // Every page of the project window shows what the project holds, whichever window changed it.
  if (janelaProjeto)
    janelaProjeto->atualizaListas();
}

void JanelaVisualizacao::setModo(int id)
{
  canvas->removeAllHandlers();
  switch (id) {
  case 0:
    canvas->addHandler(manipHandler);
    canvas->addHandler(objectSelectionHandler);
    break;
  case 1:
    canvas->addHandler(navigHandler);
    break;
  case 2:
    canvas->addHandler(zoomHandler);
    break;
  case 5:
  case 6:
  case 9:
    canvas->addHandler(aabbManipulator);
    aabbManipulator->setMode(id == 5 ? 0 : (id == 6 ? 1 : 2));
    break;
  case 10:
  case 11:
  case 12:
  case 13:
    canvas->addHandler(insereFatiaHandler);
    insereFatiaHandler->setTipoFatia(id - 10);
    break;
  case 14:
    canvas->addHandler(edicaoPoligonalHandler);
    break;
  case 15:
    canvas->addHandler(aabbHandleManipulator);
    break;
  case 16:
    canvas->addHandler(objectValuePicking);
    break;
  default:
    break;
  }
}

void JanelaVisualizacao::executaBotao(int id)
{
  switch (id) {
  case 3: zoomIn(); break;
  case 4: zoomOut(); break;
  case 17: enquadra(); break;
  case 18: vistaEsquerda(); break;
  case 19: vistaDireita(); break;
  case 20: vistaSuperior(); break;
  case 21: vistaIsometrica(); break;
  case 22: projecaoPerspectiva(); break;
  case 23: projecaoOrtografica(); break;
  case 24: alargaPainel(); break;
  case 25: estreitaPainel(); break;
  case 26: alternaPainel(); break;
  case 27: abrirProjeto(); break;
  case 28: novoProjeto(); break;
  case 29: salvarProjeto(); break;
  default:
    if ((id >= 0 && id <= 2) || (id >= 5 && id <= 16))
      setModo(id);
    break;
  }
}

int JanelaVisualizacao::executaMenu(int id)
{
  // "Sair", "Sobre...", "Janela Volume..." and the two connection items are the project
  // window's own: the view has no flow of its own for them.
  if (janelaProjeto && id >= 36 && id <= 40) {
    switch (id) {
    case 36: return janelaProjeto->pedeSaida();
    case 37: janelaProjeto->sobre(); break;
    case 38: janelaProjeto->mostraVV(); break;
    case 39: janelaProjeto->conectar(); break;
    default: janelaProjeto->desconectar(); break;
    }
    return KEL_RESULT_DEFAULT;
  }
  switch (id) {
  case 30: novoProjeto(); break;
  case 31: salvarProjeto(); break;
  case 32: abrirProjeto(); break;
  case 33: criarProjetoDeArquivo(); break;
  case 34: criarProjetoDeArquivoRemoto(); break;
  case 35: fecharProjeto(); break;
  case 41: setFundo(true); break;
  case 42: setFundo(false); break;
  case 43: setGridVisivel(true); break;
  case 44: setGridVisivel(false); break;
  case 45: mostraDirecaoLuz(); break;
  case 46: fatoresDeEscala(); break;
  case 47: estereo(); break;
  default: break;
  }
  return KEL_RESULT_DEFAULT;
}

void JanelaVisualizacao::caixaDoProjeto()
{
  setGrid(gridRenderizavel);
}

void JanelaVisualizacao::enquadra()
{
  caixaDoProjeto();
  camera->fit();
  redesenha();
}

void JanelaVisualizacao::vistaPadrao(float dx, float dy, float dz, float ux, float uy, float uz)
{
  caixaDoProjeto();
  camera->reset();
  camera->setAutofit(true);
  camera->setDop(dx, dy, dz);
  camera->setFitFactor(0.7f);
  camera->setUp(ux, uy, uz);
  camera->fit();
  redesenha();
}

void JanelaVisualizacao::vistaEsquerda()
{
  vistaPadrao(0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f);
}

void JanelaVisualizacao::vistaDireita()
{
  vistaPadrao(0.0f, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f);
}

void JanelaVisualizacao::vistaSuperior()
{
  vistaPadrao(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
}

void JanelaVisualizacao::vistaIsometrica()
{
  vistaPadrao(1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 0.0f);
}

void JanelaVisualizacao::projecaoPerspectiva()
{
  camera->setOrtho(false);
  redesenha();
}

void JanelaVisualizacao::projecaoOrtografica()
{
  camera->setOrtho(true);
  redesenha();
}

void JanelaVisualizacao::zoomIn()
{
  camera->pushZoom(1.0f / 0.7f, 0.5f, 0.5f);
  redesenha();
}

void JanelaVisualizacao::zoomOut()
{
  camera->pushZoom(0.7f, 0.5f, 0.5f);
  redesenha();
}

void JanelaVisualizacao::alargaPainel()
{
  if (browser)
    browser->resize(50);
  refazLayout();
}

void JanelaVisualizacao::estreitaPainel()
{
  if (browser)
    browser->resize(-50);
  refazLayout();
}

void JanelaVisualizacao::alternaPainel()
{
  if (painelVisivel) {
    if (browser)
      browser->collapse();
    KelSetAttribute(botoes[26], "IMAGE", "close_press");
    painelVisivel = false;
  } else {
    if (browser)
      browser->expand();
    KelSetAttribute(botoes[26], "IMAGE", "close");
    painelVisivel = true;
  }
  refazLayout();
}

void JanelaVisualizacao::refazLayout()
{
  const char* tamanho = KelGetAttribute(dialogoVisualizacao, "SIZE");
  const std::string mesmo = tamanho ? tamanho : "";
  KelSetAttribute(dialogoVisualizacao, "SIZE", mesmo.empty() ? nullptr : mesmo.c_str());
}

void JanelaVisualizacao::novoProjeto()
{
  if (janelaProjeto)
    janelaProjeto->novoProjeto();
}

void JanelaVisualizacao::abrirProjeto()
{
  if (janelaProjeto)
    janelaProjeto->abrirProjeto();
}

void JanelaVisualizacao::salvarProjeto()
{
  if (janelaProjeto)
    janelaProjeto->salvarProjeto();
}

void JanelaVisualizacao::fecharProjeto()
{
  if (janelaProjeto)
    janelaProjeto->fecharProjeto();
}

void JanelaVisualizacao::criarProjetoDeArquivo()
{
  if (janelaProjeto)
    janelaProjeto->criarProjetoDeArquivo();
}

void JanelaVisualizacao::criarProjetoDeArquivoRemoto()
{
  if (janelaProjeto)
    janelaProjeto->criarProjetoDeArquivoRemoto();
}

void JanelaVisualizacao::mostraDirecaoLuz()
{
  if (!janelaLuz)
    janelaLuz = new JanelaLuz(this);
  janelaLuz->mostra(luz[0], luz[1], luz[2]);
}

void JanelaVisualizacao::notifica(Janela* janela)
{
  if (!janelaLuz || janela != janelaLuz)
    return;
  double x, y, z;
  janelaLuz->getDirecao(&x, &y, &z);
  luz[0] = static_cast<float>(x);
  luz[1] = static_cast<float>(y);
  luz[2] = static_cast<float>(z);
  luz[3] = 0.0f;
  redesenha();
}

void JanelaVisualizacao::getLuz(float luzVista[4]) const
{
  for (int i = 0; i < 4; ++i)
    luzVista[i] = luz[i];
}

void JanelaVisualizacao::fatoresDeEscala()
{
  // The axis name goes into a format: a '%' in it stands for itself.
  std::string eixo;
  for (const char* c = getRotuloEixo(); c && *c; ++c)
    eixo += *c == '%' ? std::string("%%") : std::string(1, *c);
  const std::string formato =
      "Fatores de Escala\nInline = %20.10%g\nCrossline = %20.10%g\n" + eixo + " = %20.10%g\n";
  float x, y, z;
  camera->getEscalas(&x, &y, &z);
  float novoX = x, novoY = y, novoZ = z;
  const int r = KelFormattedInput(formato.c_str(), &novoZ, &novoY, &novoX);
  if (r == -1)
    return;
  auto valido = [](float f) { return std::isfinite(f) && f > 0.0f; };
  if (r != 3 || !valido(novoX) || !valido(novoY) || !valido(novoZ)) {
    KelMessage("Tarn", "Fator de escala inválido.");
    return;
  }
  camera->setEscalas(novoX, novoY, novoZ);
  enquadra();
}

int JanelaVisualizacao::callbackEstereo(KelElement* dialogo, int indice, void* dados)
{
  ScnCamera* camera = static_cast<ScnCamera*>(dados);
  const bool ativa = valorReal(dialogo, 0) != 0.0f, solicita = valorReal(dialogo, 5) != 0.0f;
  switch (indice) {
  case -2:
  case 0:
    for (int i = 1; i <= 5; ++i)
      ativaParametro(dialogo, i, ativa, i <= 2);
    ativaZps(dialogo, solicita);
    break;
  case 5:
    ativaZps(dialogo, solicita);
    if (!solicita && camera)
      aplicaEstereo(dialogo, camera, -1.0f);
    break;
  case 6:
    if (camera)
      aplicaEstereo(dialogo, camera, valorReal(dialogo, 6));
    break;
  case -1:
    if (!camera)
      break;
    if (!ativa)
      camera->setParallax(0.0f, 0.0f);
    else
      aplicaEstereo(dialogo, camera, solicita ? valorReal(dialogo, 6) : -1.0f);
    break;
  default:
    break;
  }
  return 1;
}

void JanelaVisualizacao::estereo()
{
  ValoresEstereo& v = valoresEstereo();
  const int r = KelParamDialog(
      "Visao Estereo", callbackEstereo, static_cast<ScnCamera*>(camera),
      "Ativa: %b[Nao,Sim]\nParametros %t\nAngulo de paralaxe minima: %r[-2.0f,2.0f]\n"
      "Angulo de paralaxe maxima: %r[-2.0f,2.0f]\nLargura da tela: %r\nDistancia do observador a tela: %r\n"
      "ZPS %t\nSolicita: %b[Nao,Sim]\nZPS solicitado: %r[0.0f,1.0f]\nZPS calculado: %r\n",
      &v.ativa, &v.paralaxeMinima, &v.paralaxeMaxima, &v.largura, &v.distancia, &v.solicita, &v.zpsSolicitado,
      &v.zpsCalculado, nullptr);
  if (r == 1)
    enquadra();
  // The canvas asks for stereo at every start; its refusal is told once, when stereo is asked for.
  static bool avisado = false;
  const char* erro = KelGetAttribute(canvasGL, "ERROR");
  if (r == 1 && v.ativa && !avisado && erro && std::string(erro) == "Stereo not available.") {
    std::fprintf(stderr, "Stereo not available.\n");
    avisado = true;
  }
}

void JanelaVisualizacao::setFundo(bool branco)
{
  KelSetAttribute(itensMenu[41], "VALUE", branco ? "ON" : "OFF");
  KelSetAttribute(itensMenu[42], "VALUE", branco ? "OFF" : "ON");
  opcoes.setFundoBranco(branco ? 1 : 0);
  redesenha();
}

void JanelaVisualizacao::setGridVisivel(bool visivel)
{
  gridVisivel = visivel;
  KelSetAttribute(itensMenu[43], "VALUE", visivel ? "ON" : "OFF");
  KelSetAttribute(itensMenu[44], "VALUE", visivel ? "OFF" : "ON");
  redesenha();
}

void JanelaVisualizacao::desenha(void* janela)
{
  static_cast<JanelaVisualizacao*>(janela)->desenhaCena();
}

void JanelaVisualizacao::desenhaCena()
{
  const int branco = opcoes.getFundoBranco();
  glClearColor(branco ? 1.0f : 0.0f, branco ? 1.0f : 0.0f, branco ? 1.0f : 0.0f, 0.0f);
  gridRenderizavel.setCores(branco ? 1 : 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Light 1 is fixed to the eye.
  glPushMatrix();
  glLoadIdentity();
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  ligaLuzDoOlho(luz);
  glPopMatrix();

  if (gridVisivel) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    gridRenderizavel.setOpcaoRotulos(true);
    gridRenderizavel.desenha();
    glPopAttrib();
  }
  const char* eixo = getRotuloEixo();
  for (ScnManipulatable* m = manipulaveis->first(); m; m = manipulaveis->next()) {
    Objeto* o = static_cast<Objeto*>(m);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (o->isVisivel())
      o->desenha(&opcoes);
    if (o->isGridVisivel())
      o->desenhaGrid(branco, true, false, largura, altura, eixo);
    glPopAttrib();
  }
  // The labels last, over the objects.
  if (gridVisivel) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    gridRenderizavel.desenhaRotulos(largura, altura, eixo);
    glPopAttrib();
  }
}

const char* JanelaVisualizacao::getRotuloEixo() const
{
  const char* eixo = janelaProjeto ? janelaProjeto->getEixo() : nullptr;
  return eixo ? eixo : "TEMPO";
}

int JanelaVisualizacao::callbackRedimensiona(int l, int a, void* janela)
{
  JanelaVisualizacao* j = static_cast<JanelaVisualizacao*>(janela);
  j->setAltura(a);
  j->setLargura(l);
  return 0;
}

void JanelaVisualizacao::setLargura(int l)
{
  largura = l;
  camera->setWidthDistance(static_cast<float>(largura), static_cast<float>(altura));
}

void JanelaVisualizacao::setAltura(int a)
{
  altura = a;
  camera->setWidthDistance(static_cast<float>(largura), static_cast<float>(altura));
}

int JanelaVisualizacao::passoProcessos(void* janela)
{
  // Steps may rebuild the textures of this view's slices (players): its context is made current.
  tornaCorrenteGL(static_cast<JanelaVisualizacao*>(janela)->canvasGL);
  // The scheduler's answer is the task's: with no process running the loop sleeps.
  return processos_idle_cb();
}

ScnManipulatable* JanelaVisualizacao::obtemManipulavel(unsigned id, void* janela)
{
  return static_cast<JanelaVisualizacao*>(janela)->manipulaveis->get(id);
}

void JanelaVisualizacao::desenhaSelecao(void* janela)
{
  JanelaVisualizacao* j = static_cast<JanelaVisualizacao*>(janela);
  for (ScnManipulatable* m = j->manipulaveis->first(); m; m = j->manipulaveis->next()) {
    Objeto* o = static_cast<Objeto*>(m);
    if (o->isVisivel())
      o->desenhaSelecao(&j->opcoes);
  }
}
