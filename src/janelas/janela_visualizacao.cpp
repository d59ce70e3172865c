#include "janela_visualizacao.h"

#include "Aviso.h"
#include "AvisoDados.h"
#include "AvisoObjeto.h"
#include "GeneroDeObjeto.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "Objeto.h"
#include "OpcoesDesenho.h"
#include "Poligonal.h"
#include "Projeto.h"
#include "ScnKelCanvas.h"
#include "ScnManipulatableContainer.h"
#include "TarnCamera.h"
#include "TexturasDeTabelas.h"
#include "kel.h"
#include "kelgl.h"
#include "manipulacao/ObjectValuePicking.h"
#include "objbrowser.h"
#include "processos.h"
#include "tornaCorrenteGL.h"
#include "visualizacao/BarrasDaVisualizacao.h"
#include "visualizacao/ComandosDaCamera.h"
#include "visualizacao/DesenhoDaCena.h"
#include "visualizacao/ModosDeInteracao.h"
#include "visualizacao/OpcoesDaVista.h"
#include "visualizacao/PainelDeObjetos.h"
#include "visualizacao/VisaoEstereo.h"

#include <vector>

std::vector<JanelaVisualizacao::FabricaDeParte> JanelaVisualizacao::partesPadrao()
{
  return {&fazParte<BarrasDaVisualizacao>, &fazParte<ModosDeInteracao>, &fazParte<OpcoesDaVista>,
          &fazParte<ComandosDaCamera>,     &fazParte<VisaoEstereo>,     &fazParte<DesenhoDaCena>,
          &fazParte<PainelDeObjetos>};
}

JanelaVisualizacao::JanelaVisualizacao(JanelaProjeto* janelaProjeto_, const std::vector<FabricaDeParte>& listaDePartes)
    : Janela(janelaProjeto_), Observador(), janelaProjeto(janelaProjeto_), dialogoVisualizacao(nullptr),
      canvasGL(nullptr), canvas(nullptr), camera(nullptr), manipulaveis(new ScnManipulatableContainer(512)),
      informacao(nullptr), projeto(nullptr)
{
  for (FabricaDeParte faz : listaDePartes)
    partes.push_back(faz(*this));
  barras = parte<BarrasDaVisualizacao>();
  modos = parte<ModosDeInteracao>();
  comandosCamera = parte<ComandosDaCamera>();
  visaoEstereo = parte<VisaoEstereo>();
  desenho = parte<DesenhoDaCena>();
  opcoesVista = parte<OpcoesDaVista>();
  painel = parte<PainelDeObjetos>();
  constroi();
}

JanelaVisualizacao::JanelaVisualizacao() : JanelaVisualizacao(nullptr) {}

void JanelaVisualizacao::constroi()
{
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
    modos->termina();
  }
  // The handlers before the canvas they work on.
  soltaParte(modos);
  modos = nullptr;
  delete canvas;
  delete camera;
  delete manipulaveis;
  soltaParte(opcoesVista);
  opcoesVista = nullptr;
  // The buttons of no bar belong to no dialog.
  for (KelElement* b : barras->botoesSemBarra())
    KelDestroy(b);
  KelDestroy(dialogoVisualizacao);
  KelDestroy(barras->getMenu());
  delete browser;
  // The others last to first, as members of the window would go.
  while (!partes.empty())
    partes.pop_back();
}

KelElement* JanelaVisualizacao::criaCanvas(const char* acao)
{
  KelGLCanvasOpen(); // the class is registered once; later calls change nothing
  // The tables' textures kept in a canvas's context are forgotten as the context ends.
  KelGLSetContextEndHook(TexturasDeTabelas::contextoTermina);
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

void JanelaVisualizacao::soltaParte(ParteDaVisualizacao* p)
{
  for (auto& u : partes)
    if (u.get() == p)
      u.reset();
}

void JanelaVisualizacao::criaInterface()
{
  canvasGL = criaCanvas("repaint");
  std::vector<ParteDaVisualizacao*> todas;
  for (const auto& p : partes)
    todas.push_back(p.get());
  barras->constroi(todas);
  KelElement* barraVista = barras->criaBarra(ComandoDaVisualizacao::BARRA_VISTA);
  KelElement* barraModos = barras->criaBarra(ComandoDaVisualizacao::BARRA_MODOS);
  KelElement* barraProjeto = barras->criaBarra(ComandoDaVisualizacao::BARRA_PROJETO);
  BarrasDaVisualizacao::registraCallbacks();

  KelElement* brantwell = KelLabel("");
  KelSetAttribute(brantwell, "IMAGE", "brantwell");
  KelElement* morvath = KelLabel("");
  KelSetAttribute(morvath, "IMAGE", "morvath");
  informacao = KelLabel("");
  KelSetAttribute(informacao, "SIZE", "200x");
  browser = new ObjectBrowser(200, this);

  KelElement* topo = KelHbox(barraProjeto, KelFill(), barraVista, KelFill(), brantwell,
                             BarrasDaVisualizacao::criaEspacador(3, false), morvath, nullptr);
  KelSetAttribute(topo, "ALIGNMENT", "ACENTER");
  KelElement* meio =
      KelHbox(KelFrame(KelVbox(barraModos, KelFill(), nullptr)), canvasGL, browser->getElemento(), nullptr);
  // The panel's buttons at the end of the information's row, as its own members.
  KelElement* base = barras->acrescenta(KelHbox(KelFrame(informacao), KelFill(), nullptr),
                                        ComandoDaVisualizacao::BARRA_PAINEL);
  dialogoVisualizacao = KelDialog(KelVbox(KelFrame(topo), meio, base, nullptr));
  KelStoreAttribute(dialogoVisualizacao, "TITLE", "Janela de Visualizacao");
  KelSetAttribute(dialogoVisualizacao, "MENU", "JV_MAIN_MENU");
  KelSetAttributeFormatted(dialogoVisualizacao, "SIZE", "%dx%d", 600, 400);
  KelMap(dialogoVisualizacao);

  camera = ComandosDaCamera::criaCamera();
  camera->setParallax(0.0f, 0.0f);
  canvas = new ScnKelCanvas(canvasGL, camera);
  canvas->makeCurrent();
  desenho->inicializaGL();
  modos->criaHandlers();
  canvas->setRedrawCallback(DesenhoDaCena::desenha, desenho);
  canvas->setResizeCallback(DesenhoDaCena::callbackRedimensiona, desenho);
  canvas->setKeyboardCallback(ModosDeInteracao::teclaIgnorada, nullptr);
  canvas->addIdleTask(passoProcessos, this, 3);
}

int JanelaVisualizacao::mostra()
{
  KelShowAt(dialogoVisualizacao, KEL_POS_CENTER, KEL_POS_CENTER);
  return KEL_RESULT_DEFAULT;
}

KelElement* JanelaVisualizacao::getBotao(int id) const
{
  return barras->getBotao(id);
}

KelElement* JanelaVisualizacao::getItemMenu(int id) const
{
  return barras->getItemMenu(id);
}

void JanelaVisualizacao::adicionaObjeto(Objeto* objeto)
{
  if (!objeto)
    return;
  manipulaveis->add(objeto);
  desenho->mudouCena();
  browser->addObject(objeto);
  // Observed once, however often the object is added.
  objeto->removeObservador(this);
  objeto->adicionaObservador(this);
}

void JanelaVisualizacao::adicionaObjetos(const std::vector<Objeto*>& objetos)
{
  std::vector<Item*> itens;
  itens.reserve(objetos.size());
  for (Objeto* objeto : objetos) {
    if (!objeto)
      continue;
    manipulaveis->add(objeto);
    objeto->removeObservador(this);
    objeto->adicionaObservador(this);
    itens.push_back(objeto);
  }
  desenho->mudouCena();
  browser->addObjects(itens);
}

void JanelaVisualizacao::removeObjeto(Objeto* objeto)
{
  if (!objeto)
    return;
  manipulaveis->remove(objeto);
  desenho->mudouCena();
  browser->removeObject(objeto);
  objeto->removeObservador(this);
  if (objeto == informado)
    setInformacao("");
}

void JanelaVisualizacao::limpaObjetos()
{
  manipulaveis->clear();
  desenho->mudouCena();
  browser->clearObjects();
  browser->redraw();
  if (informado)
    setInformacao("");
  // The value read out was of an object the scene no longer shows.
  if (modos->getObjectValuePicking()->isMostrado()) {
    modos->getObjectValuePicking()->esquece();
    redesenha();
  }
}

void JanelaVisualizacao::adicionaDado(Item* item)
{
  painel->adicionaDado(item);
}

void JanelaVisualizacao::adicionaDados(const std::vector<Item*>& itens)
{
  painel->adicionaDados(itens);
}

void JanelaVisualizacao::limpaDados()
{
  painel->limpaDados();
}

void JanelaVisualizacao::atualizaDados()
{
  painel->atualizaDados();
}

void JanelaVisualizacao::setResumoProjeto(const char* resumo)
{
  painel->setResumoProjeto(resumo);
}

void JanelaVisualizacao::setJanelasLut(Janela* lut1D, Janela* lut2D)
{
  janelaLut1D = lut1D;
  janelaLut2D = lut2D;
}

void JanelaVisualizacao::setGrid(GridVolumetrico grid)
{
  desenho->setGrid(grid);
  camera->setBox(grid.getTempoInicial(), grid.getTempoFinal(), static_cast<float>(grid.getCrosslineInicial()),
                 static_cast<float>(grid.getCrosslineFinal()), static_cast<float>(grid.getInlineInicial()),
                 static_cast<float>(grid.getInlineFinal()));
}

const GridVolumetrico& JanelaVisualizacao::getGrid() const
{
  return desenho->getGrid();
}

void JanelaVisualizacao::setProjeto(Projeto* novo)
{
  if (projeto == novo)
    return;
  if (projeto)
    projeto->removeObservador(this);
  if (modos->getObjectValuePicking()->isMostrado()) {
    modos->getObjectValuePicking()->esquece();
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

namespace {

// The kinds whose project window page lists them alone (JanelaProjeto::preencheListaDoTipo) and
// whose objects come and go by object notices: the data (volume files, tables) come and go by
// their own notice (code 7).
bool temPaginaPropria(int tipo)
{
  const GeneroDeObjeto* genero = GeneroDeObjeto::doTipo(tipo);
  return genero != nullptr && genero->temPagina && genero->arvore != GeneroDeObjeto::DADOS;
}

} // namespace

void JanelaVisualizacao::atualiza(Observavel* origem, Aviso* aviso)
{
  const int codigo = aviso ? aviso->getCodigo() : 0;
  AvisoObjeto* avisoObjeto = dynamic_cast<AvisoObjeto*>(aviso);
  if (!aviso) {
    // An object's own notice may be of a new name: its leaf in the browser shows it.
    if (Item* item = dynamic_cast<Item*>(origem); item && browser)
      browser->renameObject(item);
    redesenha();
  } else if (codigo == 1 && avisoObjeto) {
    adicionaObjeto(avisoObjeto->getObjeto());
    redesenha();
  } else if (codigo == 2 && avisoObjeto) {
    removeObjeto(avisoObjeto->getObjeto());
    redesenha();
  } else if (codigo == 7) {
    // A notice that names its entry changes that entry alone: a file or table that came (the
    // last of its kind) gets its leaf and its page's line at the end, one about to leave (still
    // in its list) loses them; the data tab or page that does not show the project's list as it
    // was is brought in line with it whole (a page whose line stays is refilled by the remover
    // once the entry has gone).
    AvisoDados* dado = dynamic_cast<AvisoDados*>(aviso);
    if (dado && dado->getItem() && dado->getMudanca() == AvisoDados::SAI) {
      painel->retiraDado(dado->getItem());
      if (janelaProjeto)
        janelaProjeto->retiraItem(dado->getItem());
      return;
    }
    if (dado && dado->getItem()) {
      painel->acrescentaDado(dado->getItem());
      if (janelaProjeto)
        janelaProjeto->mostraItem(dado->getItem(), true);
      return;
    }
    // The project's data (volume files, tables) came or went, unnamed: only the pages that list
    // them are gone through, not the thousands of objects of a large project.
    atualizaDados();
    if (janelaProjeto)
      for (int tipo : {Item::ARQUIVO_VOLUMETRICO, Item::LUT1D, Item::LUT2D})
        janelaProjeto->preencheListaDoTipo(tipo);
    return;
  }
  // Every page of the project window shows what the project holds, whichever window changed it.
  // An object that came or went changes only its own kind's page (and perhaps the data the main
  // view lists): the other pages, thousands of lines in a large project, are not gone through.
  if (!janelaProjeto)
    return;
  Objeto* objeto = avisoObjeto ? avisoObjeto->getObjeto() : nullptr;
  // A new object at the end of its kind shows as one more line, an object that leaves takes its
  // line with it; an object's own notice (a new name among what it may tell) changes at most its
  // own line. These objects are none of the project's data (volume files, tables), so the data
  // tab stays as it is: the data are announced on their own (code 7).
  Projeto* projeto = getProjeto();
  Objeto* deQuemAvisa = origem != nullptr && origem != static_cast<Observavel*>(projeto) ? dynamic_cast<Objeto*>(origem) : nullptr;
  if (codigo == 1 && objeto && temPaginaPropria(objeto->getTipo())) {
    janelaProjeto->mostraItem(objeto, true);
  } else if (codigo == 2 && objeto && temPaginaPropria(objeto->getTipo())) {
    // Told while the object is still in the project, just before it leaves: its line goes (a
    // remover that took it out already finds nothing to take).
    janelaProjeto->retiraItem(objeto);
  } else if (deQuemAvisa && temPaginaPropria(deQuemAvisa->getTipo())) {
    janelaProjeto->mostraItem(deQuemAvisa, false);
  } else {
    janelaProjeto->atualizaListas();
  }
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

const char* JanelaVisualizacao::getRotuloEixo() const
{
  const char* eixo = janelaProjeto ? janelaProjeto->getEixo() : nullptr;
  return eixo ? eixo : "TEMPO";
}

void JanelaVisualizacao::setModo(int id)
{
  modos->setModo(id);
}

InsereFatiaHandler* JanelaVisualizacao::getInsereFatiaHandler() const
{
  return modos->getInsereFatiaHandler();
}

EdicaoPoligonalHandler* JanelaVisualizacao::getEdicaoPoligonalHandler() const
{
  return modos->getEdicaoPoligonalHandler();
}

ScnAABBHandleManipulator* JanelaVisualizacao::getAABBHandleManipulator() const
{
  return modos->getAABBHandleManipulator();
}

ObjectSelectionHandler* JanelaVisualizacao::getObjectSelectionHandler() const
{
  return modos->getObjectSelectionHandler();
}

ObjectValuePicking* JanelaVisualizacao::getObjectValuePicking() const
{
  return modos->getObjectValuePicking();
}

void JanelaVisualizacao::executaBotao(int id)
{
  barras->executaBotao(id);
}

int JanelaVisualizacao::executaMenu(int id)
{
  return barras->executaMenu(id);
}

void JanelaVisualizacao::enquadra()
{
  comandosCamera->enquadra();
}

void JanelaVisualizacao::vistaEsquerda()
{
  comandosCamera->vistaEsquerda();
}

void JanelaVisualizacao::vistaDireita()
{
  comandosCamera->vistaDireita();
}

void JanelaVisualizacao::vistaSuperior()
{
  comandosCamera->vistaSuperior();
}

void JanelaVisualizacao::vistaIsometrica()
{
  comandosCamera->vistaIsometrica();
}

void JanelaVisualizacao::projecaoPerspectiva()
{
  comandosCamera->projecaoPerspectiva();
}

void JanelaVisualizacao::projecaoOrtografica()
{
  comandosCamera->projecaoOrtografica();
}

void JanelaVisualizacao::zoomIn()
{
  comandosCamera->zoomIn();
}

void JanelaVisualizacao::zoomOut()
{
  comandosCamera->zoomOut();
}

void JanelaVisualizacao::fatoresDeEscala()
{
  comandosCamera->fatoresDeEscala();
}

void JanelaVisualizacao::estereo()
{
  visaoEstereo->estereo();
}

void JanelaVisualizacao::alargaPainel()
{
  painel->alargaPainel();
}

void JanelaVisualizacao::estreitaPainel()
{
  painel->estreitaPainel();
}

void JanelaVisualizacao::alternaPainel()
{
  painel->alternaPainel();
}

void JanelaVisualizacao::refazLayout()
{
  painel->refazLayout();
}

bool JanelaVisualizacao::isPainelVisivel() const
{
  return painel->isPainelVisivel();
}

void JanelaVisualizacao::mostraDirecaoLuz()
{
  opcoesVista->mostraDirecaoLuz();
}

void JanelaVisualizacao::notifica(Janela* janela)
{
  opcoesVista->notifica(janela);
}

void JanelaVisualizacao::getLuz(float luzVista[4]) const
{
  opcoesVista->getLuz(luzVista);
}

void JanelaVisualizacao::setFundo(bool branco)
{
  opcoesVista->setFundo(branco);
}

void JanelaVisualizacao::setGridVisivel(bool visivel)
{
  opcoesVista->setGridVisivel(visivel);
}

bool JanelaVisualizacao::isGridVisivel() const
{
  return opcoesVista->isGridVisivel();
}

const OpcoesDesenho& JanelaVisualizacao::getOpcoes() const
{
  return opcoesVista->getOpcoes();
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
  OpcoesDesenho opcoes = j->getOpcoes();
  for (ScnManipulatable* m = j->manipulaveis->first(); m; m = j->manipulaveis->next()) {
    Objeto* o = static_cast<Objeto*>(m);
    if (o->isVisivel())
      o->desenhaSelecao(&opcoes);
  }
}
