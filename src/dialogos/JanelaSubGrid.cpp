/*
 * Assembles the dialog that selects a sub-grid of a volume or of a set of rays, leaving its tabs,
 * memory panel and two editing dialogs to part objects. The chosen limits live in selecao, which
 * the setters write and getGrid copies into a caller's grid. inicia creates the parts, fills
 * selecao and then builds the elements, each step using what the one before it made. A caller runs
 * executa, asks confirmado and then takes the result with getGrid.
 */
#include "JanelaSubGrid.h"

#include "GridVolumetrico.h"
#include "chamadasJanela.h"
#include "kel.h"
#include "kelgl.h"
#include "keltabs.h"
#include "kelvaluator.h"
#include "subgrid/AbaArea.h"
#include "subgrid/AbaInfo.h"
#include "subgrid/AbaTempo.h"
#include "subgrid/DesenhoSubGrid.h"
#include "subgrid/EdicaoIX.h"
#include "subgrid/EdicaoTempo.h"
#include "subgrid/MouseNaArea.h"
#include "subgrid/PainelMemoria.h"
#include "subgrid/PassosDaSelecao.h"

namespace {

int ok_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->confirma(1);
  return KEL_RESULT_CLOSE;
}

int cancel_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->confirma(0);
  return KEL_RESULT_CLOSE;
}

int tab_change_act(KelElement*, KelElement*, KelElement*)
{
  return KEL_RESULT_DEFAULT;
}

} // namespace

JanelaSubGrid::JanelaSubGrid(const GridVolumetrico& grid, const char* texto, int m) : Janela()
{
  inicia(grid, texto, m, nullptr);
}

JanelaSubGrid::JanelaSubGrid(int m) : Janela()
{
  // With no grid given, the selection starts from fixed limits: 0 to 1000 in steps of 1 for
  // inlines and crosslines, and 0 to 1 in a single step for time.
  GridVolumetrico grid(0, 1000, 1, 0, 1000, 1, 0.0f, 1.0f, 1.0f);
  inicia(grid, "None", m, "0 Mb");
}

// The parts let their elements go with the dialogs; none of them touches the toolkit when it goes.
JanelaSubGrid::~JanelaSubGrid()
{
  // The editing dialogs are separate from the main one and are destroyed on their own. Their parts
  // still exist here, because members go after this body, so getDialogo can be called.
  KelDestroy(dialogo);
  KelDestroy(edicaoIX->getDialogo());
  KelDestroy(edicaoTempo->getDialogo());
}

void JanelaSubGrid::inicia(const GridVolumetrico& grid, const char* texto, int m, const char* tamanhoDado)
{
  confirmacao = 0;
  // The parts must exist before criaDialogo uses them. They receive this window while it is
  // unfinished, with dialogo not yet built.
  abaInfo.reset(new AbaInfo(*this));
  abaArea.reset(new AbaArea(*this));
  abaTempo.reset(new AbaTempo(*this));
  memoria.reset(new PainelMemoria(*this));
  desenho.reset(new DesenhoSubGrid(*this));
  mouse.reset(new MouseNaArea(*this));
  passos.reset(new PassosDaSelecao(*this));
  edicaoIX.reset(new EdicaoIX(*this));
  edicaoTempo.reset(new EdicaoTempo(*this));

  selecao.inicia(grid, m);
  // The volume's description or the rays' header is taken in before criaDialogo builds the tabs.
  // For rays, a null text is passed on as an empty string.
  if (selecao.modo == VOLUME)
    abaInfo->descreveVolume(texto, tamanhoDado);
  else
    selecao.leCabecalhoRaios(texto != nullptr ? texto : "");
  criaDialogo();
  // criaDialogo builds the time tab for a volume but not for rays, so these calls need both the
  // check and this position after it.
  if (selecao.modo == VOLUME) {
    abaTempo->mostraInicio();
    abaTempo->mostraFim();
  }
}

// The setters store the value as given and refresh nothing on screen; the atualiza methods below
// do that.
void JanelaSubGrid::setInlineInicial(int v) { selecao.sIlIni = v; }
void JanelaSubGrid::setInlineFinal(int v) { selecao.sIlFim = v; }
void JanelaSubGrid::setInlineIncremento(int v) { selecao.sIlInc = v; }
void JanelaSubGrid::setCrosslineInicial(int v) { selecao.sXlIni = v; }
void JanelaSubGrid::setCrosslineFinal(int v) { selecao.sXlFim = v; }
void JanelaSubGrid::setCrosslineIncremento(int v) { selecao.sXlInc = v; }
void JanelaSubGrid::setTempoInicial(float v) { selecao.sTIni = v; }
void JanelaSubGrid::setTempoFinal(float v) { selecao.sTFim = v; }
void JanelaSubGrid::setTempoIncremento(float v) { selecao.sTInc = v; }

int JanelaSubGrid::getRaiosPorLinha() const { return selecao.raiosPorLinha; }
int JanelaSubGrid::getAmostrasPorRaio() const { return selecao.amostrasPorRaio; }
int JanelaSubGrid::getNumLinhasRaios() const { return selecao.nLinhasRaios; }
// The pointer belongs to selecao's string and lasts until that string changes or the window is
// destroyed.
const char* JanelaSubGrid::getArquivoRaios() const { return selecao.arqRaios.c_str(); }
KelElement* JanelaSubGrid::getDialogo() const { return dialogo; }
KelElement* JanelaSubGrid::getCanvasArea() const { return abaArea->getCanvas(); }
KelElement* JanelaSubGrid::getCanvasTempo() const { return abaTempo->getCanvas(); }
KelElement* JanelaSubGrid::getValuator(int fim) const { return abaTempo->getValuator(fim); }
KelElement* JanelaSubGrid::getDialogoIX() const { return edicaoIX->getDialogo(); }
KelElement* JanelaSubGrid::getDialogoTempo() const { return edicaoTempo->getDialogo(); }
KelElement* JanelaSubGrid::getRotuloMemoria(int i) const { return memoria->getRotulo(i); }

void JanelaSubGrid::criaDialogo()
{
  KelSetFunction("JanelaSubGrid_but_ok_act", KelToCallback(ok_act));
  KelSetFunction("JanelaSubGrid_but_cancel_act", KelToCallback(cancel_act));
  KelSetFunction("JanelaSubGrid_tab_change_act", KelToCallback(tab_change_act));
  EdicaoIX::registraChamadas();
  EdicaoTempo::registraChamadas();
  PassosDaSelecao::registraChamadas();
  DesenhoSubGrid::registraChamadas();
  MouseNaArea::registraChamadas();
  AbaTempo::registraChamadas();
  AbaArea::registraChamadas();
  KelGLCanvasOpen();
  KelTabsOpen();
  KelValOpen();

  KelElement* info = abaInfo->cria();
  KelElement* area = abaArea->cria();
  KelElement* abas =
      selecao.modo == VOLUME ? KelTabs(info, area, abaTempo->cria(), nullptr) : KelTabs(info, area, nullptr);
  KelSetAttribute(abas, "TABTYPE", "TOP");
  KelSetAttribute(abas, "TABCHANGE_CB", "JanelaSubGrid_tab_change_act");
  poeJanela(abas, this);

  KelElement* confirma = KelButton("Confirma", "JanelaSubGrid_but_ok_act");
  KelElement* cancela = KelButton("Cancela", "JanelaSubGrid_but_cancel_act");
  for (KelElement* b : {confirma, cancela}) {
    KelSetAttribute(b, "EXPAND", "HORIZONTAL");
    poeJanela(b, this);
  }
  KelElement* botoes = KelHbox(KelFill(), confirma, KelFill(), cancela, KelFill(), nullptr);
  dialogo = KelDialog(KelVbox(abas, botoes, memoria->cria(), nullptr));
  KelSetAttribute(dialogo, "TITLE", selecao.modo == VOLUME ? "Definicao do Grid do Volume" : "Definicao do Grid de Raios");
  KelSetAttribute(dialogo, "SIZE", nullptr);
  poeJanela(dialogo, this);
  atualizaMemoria();
  // This also writes the selection into the tabs, so it has to follow their creation above.
  criaEdicoes();
  KelMap(dialogo);
}

void JanelaSubGrid::criaEdicoes()
{
  edicaoIX->cria();
  edicaoTempo->cria();
  // Each of these two updates writes to a tab and to an editing dialog, so both editing dialogs
  // are created first.
  atualizaTextosIX();
  atualizaTextosTempo();
}

void JanelaSubGrid::atualizaTextosIX()
{
  abaArea->mostraSelecao();
  edicaoIX->mostraSelecao();
}

void JanelaSubGrid::atualizaTextosTempo()
{
  abaTempo->mostraSelecao();
  edicaoTempo->mostraSelecao();
}

void JanelaSubGrid::atualizaTextosIncremento()
{
  abaArea->mostraIncrementos();
  if (selecao.modo == VOLUME)
    abaTempo->mostraIncremento();
}

void JanelaSubGrid::atualizaMemoria()
{
  memoria->atualizaMemoria();
}

float JanelaSubGrid::memoriaDisponivel()
{
  return PainelMemoria::memoriaDisponivel();
}

int JanelaSubGrid::executa()
{
  // The return value is the same however the dialog ended; the answer is in confirmado, which
  // gives 0 until a button sets it.
  KelPopup(dialogo, KEL_POS_CENTER, KEL_POS_CENTER);
  return KEL_RESULT_DEFAULT;
}

int JanelaSubGrid::confirmado() const
{
  return confirmacao;
}

void JanelaSubGrid::confirma(int sim)
{
  KelHide(dialogo);
  confirmacao = sim;
}

GridVolumetrico* JanelaSubGrid::getGrid(GridVolumetrico* grid) const
{
  double c[8];
  // The corners are saved before setLimites and put back after it, so they survive whatever it
  // does to them. The caller's own object is changed and returned, and confirmacao is not
  // consulted, so the caller has to check confirmado first.
  grid->getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  grid->setLimites(selecao.sIlIni, selecao.sIlFim, selecao.sIlInc, selecao.sXlIni, selecao.sXlFim, selecao.sXlInc,
                   selecao.sTIni, selecao.sTFim, selecao.sTInc);
  grid->setCantos(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  return grid;
}
