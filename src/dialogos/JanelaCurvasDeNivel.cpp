/*
 * Draws a horizon's height range as a vertical colour scale with a tag for each active contour
 * level, and lets the user create, pick, drag, edit and remove those levels. Callbacks find the
 * window through the THIS attribute and call its methods, which change the tags through criaTag,
 * removeTag and refazTag. The levels live in the Horizonte, in numbered slots; the window
 * remembers the current slot in selecionada, -1 for none, and a drag in arrastando.
 * nivelDoPonteiro and alturaDoNivel convert between canvas rows and levels from minimo, maximo and
 * ch. Creating or removing a tag notifies the owner.
 */
#include "JanelaCurvasDeNivel.h"

#include "Horizonte.h"
#include "Lut1D.h"
#include "gr.h"
#include "kel.h"
#include "kelctrl.h"
#include "kelparamdlg.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The cast adjusts nothing, and the class has two bases, so what is stored under THIS has to be
// the JanelaCurvasDeNivel pointer itself; a Janela or Item pointer could lead to another address
// within the object.
JanelaCurvasDeNivel* janelaDeCurvasDeNivel(KelElement* e)
{
  return reinterpret_cast<JanelaCurvasDeNivel*>(KelGetAttribute(e, "THIS"));
}

// Hands the member's result back to the toolkit; an element without a window gets
// KEL_RESULT_DEFAULT. The lambdas below copy the callback's arguments into the call.
template <typename M>
int chama(KelElement* e, M membro)
{
  JanelaCurvasDeNivel* j = janelaDeCurvasDeNivel(e);
  return j ? membro(j) : KEL_RESULT_DEFAULT;
}

int repaint_act(KelElement* e, double, double)
{
  return chama(e, [](JanelaCurvasDeNivel* j) { return j->redesenha(); });
}
int resize_act_curvasdenivel(KelElement* e, int largura, int altura)
{
  return chama(e, [=](JanelaCurvasDeNivel* j) { return j->redimensiona(largura, altura); });
}
int button_act_curvasdenivel(KelElement* e, int b, int pressionado, int x, int y, char*)
{
  return chama(e, [=](JanelaCurvasDeNivel* j) { return j->botao(b, pressionado, x, y); });
}
int motion_act_curvasdenivel(KelElement* e, int x, int y, char*)
{
  return chama(e, [=](JanelaCurvasDeNivel* j) { return j->movimento(x, y); });
}
int close_act(KelElement* e)
{
  return chama(e, [](JanelaCurvasDeNivel* j) { return j->fecha(); });
}
int criar_act(KelElement* e)
{
  return chama(e, [](JanelaCurvasDeNivel* j) { return j->criar(); });
}
int criarAutomatico_act(KelElement* e)
{
  return chama(e, [](JanelaCurvasDeNivel* j) { return j->criarAutomatico(); });
}
int editar_act(KelElement* e)
{
  return chama(e, [](JanelaCurvasDeNivel* j) { return j->editar(); });
}
int remover_act(KelElement* e)
{
  return chama(e, [](JanelaCurvasDeNivel* j) { return j->remover(); });
}
int removerTodos_act(KelElement* e)
{
  return chama(e, [](JanelaCurvasDeNivel* j) { return j->removerTodos(); });
}
int toggle_act(KelElement* e, int estado)
{
  return chama(e, [=](JanelaCurvasDeNivel* j) { return j->mostraCurvas(estado); });
}

// TITULOS and ACOES run in parallel: entry i gives the text and callback of botoes[i], and
// getBotao relies on the same index. A change of order must be made in both, and in the layout in
// criaDialogo, which picks the buttons by number.
const char* const TITULOS[5] = {"Editar", "Remover Selecionado", "Remover Todos", "Criar Novo", "Criar Automatico"};
const char* const ACOES[5] = {"JanelaCurvasDeNivel_editar_act", "JanelaCurvasDeNivel_remover_act",
                              "JanelaCurvasDeNivel_removerTodos_act", "JanelaCurvasDeNivel_criar_act",
                              "JanelaCurvasDeNivel_criarAutomatico_act"};

// The button arrives as a digit character, so these are character codes and not the numbers 1 to
// 3.
const int BOTAO_ESQUERDO = '1';
const int BOTAO_MEIO = '2';
const int BOTAO_DIREITO = '3';

} // namespace

// A null horizon is accepted: the colours and limits stay zero and the title ends without a name.
JanelaCurvasDeNivel::JanelaCurvasDeNivel(Janela* d, Horizonte* h)
    : Janela(), Item(), horizonte(h), R{}, G{}, B{}, minimo(0), maximo(0), selecionada(-1), arrastando(0), cw(160),
      ch(320), canvas(nullptr), rotulo(nullptr), toggle(nullptr), botoes{}, desenhoCanvas(nullptr), desenho(nullptr),
      tamanho{}, titulo{}, textoRotulo{}
{
  montaEscala();
  selecionada = -1;
  leLimites();
  dono = d;
  criaDialogo();
}

// Released in the reverse order of creation: desenho is built over desenhoCanvas, which in turn is
// built over an element of the dialog.
JanelaCurvasDeNivel::~JanelaCurvasDeNivel()
{
  if (desenho)
    grDestroyCanvas(desenho);
  if (desenhoCanvas)
    grDestroyCanvas(desenhoCanvas);
  if (dialogo)
    KelDestroy(dialogo);
}

void JanelaCurvasDeNivel::montaEscala()
{
  Lut1D* lut = horizonte ? horizonte->getLut1D() : nullptr;
  if (lut == nullptr)
    return;
  // Each colour is written twice, giving an image two pixels wide with one row per table entry:
  // entry 3 fills positions 6 and 7.
  for (int e = 0; e < 256; ++e) {
    unsigned char r, g, b, opacidade;
    lut->getCorOpacidadeBytes(e, &r, &g, &b, &opacidade);
    R[2 * e] = R[2 * e + 1] = r;
    G[2 * e] = G[2 * e + 1] = g;
    B[2 * e] = B[2 * e + 1] = b;
  }
}

void JanelaCurvasDeNivel::leLimites()
{
  if (horizonte)
    horizonte->getLimitesAltura(&minimo, &maximo);
}

void JanelaCurvasDeNivel::criaDialogo()
{
  KelSetFunction("JanelaCurvasDeNivel_repaint_act", KelToCallback(repaint_act));
  KelSetFunction("JanelaCurvasDeNivel_resize_act", KelToCallback(resize_act_curvasdenivel));
  KelSetFunction("JanelaCurvasDeNivel_button_act", KelToCallback(button_act_curvasdenivel));
  KelSetFunction("JanelaCurvasDeNivel_motion_act", KelToCallback(motion_act_curvasdenivel));
  KelSetFunction("JanelaCurvasDeNivel_close_act", KelToCallback(close_act));
  KelSetFunction("JanelaCurvasDeNivel_criar_act", KelToCallback(criar_act));
  KelSetFunction("JanelaCurvasDeNivel_criarAutomatico_act", KelToCallback(criarAutomatico_act));
  KelSetFunction("JanelaCurvasDeNivel_editar_act", KelToCallback(editar_act));
  KelSetFunction("JanelaCurvasDeNivel_remover_act", KelToCallback(remover_act));
  KelSetFunction("JanelaCurvasDeNivel_removerTodos_act", KelToCallback(removerTodos_act));
  // The space inside this name is part of it; the toggle created below uses the same string, and
  // the two must match exactly.
  KelSetFunction("JanelaCurvasDeNivel_ toggle_act", KelToCallback(toggle_act));

  cw = 160;
  ch = 320;
  std::snprintf(tamanho, sizeof tamanho, "%dx%d", cw, ch);
  canvas = KelCanvas("JanelaCurvasDeNivel_repaint_act");
  KelSetAttribute(canvas, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(canvas, "RASTERSIZE", tamanho);
  KelSetAttribute(canvas, "EXPAND", "YES");
  KelSetAttribute(canvas, "BUTTON_CB", "JanelaCurvasDeNivel_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "JanelaCurvasDeNivel_motion_act");
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaCurvasDeNivel_resize_act");

  for (int i = 0; i < 5; ++i) {
    botoes[i] = KelButton(TITULOS[i], ACOES[i]);
    KelSetAttribute(botoes[i], "THIS", reinterpret_cast<const char*>(this));
    KelSetAttribute(botoes[i], "EXPAND", "HORIZONTAL");
  }
  toggle = KelToggle("Render Ativo", "JanelaCurvasDeNivel_ toggle_act");
  KelSetAttribute(toggle, "VALUE", horizonte && horizonte->getMostraCurvasDeNivel() ? "ON" : "OFF");
  KelElement* operacoes = KelVbox(botoes[0], botoes[1], botoes[3], botoes[4], botoes[2], toggle, nullptr);
  KelSetAttribute(operacoes, "EXPAND", "HORIZONTAL");
  KelSetAttributes(operacoes, "GAP=5, MARGIN=5");
  KelElement* molduraOperacoes = KelFrame(operacoes);
  KelSetAttribute(molduraOperacoes, "TITLE", "Operação");
  KelSetAttribute(molduraOperacoes, "EXPAND", "HORIZONTAL");

  std::snprintf(textoRotulo, sizeof textoRotulo, "Valor Atual\t\t0.0 \nValor Tag Selecionado:\tN/D");
  rotulo = KelLabel(textoRotulo);
  KelSetAttribute(rotulo, "EXPAND", "HORIZONTAL");
  KelElement* esquerda = KelVbox(molduraOperacoes, KelFill(), KelFrame(rotulo), nullptr);
  KelSetAttribute(esquerda, "EXPAND", "YES");
  KelSetAttributes(esquerda, "GAP=5,MARGIN=5");
  KelElement* linha = KelHbox(esquerda, canvas, KelFill(), nullptr);
  KelSetAttribute(linha, "EXPAND", "YES");
  KelSetAttributes(linha, "GAP=5");

  Janela::setNome("CurvasDeNivel");
  dialogo = KelDialog(linha);
  KelSetAttribute(dialogo, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(dialogo, "RESIZE", "YES");
  std::snprintf(titulo, sizeof titulo, " Curvas de nível - %s", horizonte ? horizonte->getNome() : "");
  KelSetAttribute(dialogo, "TITLE", titulo);
  KelSetAttribute(dialogo, "CLOSE_CB", "JanelaCurvasDeNivel_close_act");
  // The dialog is mapped before a drawing canvas is attached to its canvas element. If that
  // drawing canvas cannot be created, desenho stays null and redesenha draws nothing.
  KelMap(dialogo);
  desenhoCanvas = grCreateCanvas(grDriverKelCanvas(), canvas);
  if (desenhoCanvas)
    desenho = grCreateCanvas(grDriverDoubleBuffer(), desenhoCanvas);
}

int JanelaCurvasDeNivel::mostra()
{
  KelShow(dialogo);
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::esconde()
{
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

// Closing only hides the dialog, so the selection and the tags are still there at the next mostra.
int JanelaCurvasDeNivel::fecha()
{
  return esconde();
}

void JanelaCurvasDeNivel::avisaDono()
{
  if (dono)
    dono->notifica(this);
}

// Pointer rows grow downwards and levels upwards, hence ch - y: row 0 gives maximo and row ch
// gives minimo. With ch = 320 and limits 1000 and 2000, row 80 gives 1000 + 240 / 320 * 1000 =
// 1750. A row outside the canvas gives a level outside the limits.
float JanelaCurvasDeNivel::nivelDoPonteiro(int y) const
{
  return minimo + static_cast<float>(ch - y) / static_cast<float>(ch) * (maximo - minimo);
}

// Goes from level to row, but counts rows from the bottom, as the drawing does. With ch = 320 and
// limits 1000 and 2000, level 1750 gives 750 * 320 / 1000 = 240. The fraction is cut off.
int JanelaCurvasDeNivel::alturaDoNivel(float nivel) const
{
  // A flat horizon has every level at its one height: the tags sit at the bottom.
  if (!(maximo > minimo))
    return 0;
  return static_cast<int>((nivel - minimo) * ch / (maximo - minimo));
}

// True only when the horizon has the slot and reports it on; without a horizon it is false. Use
// nivel only after a true result.
bool JanelaCurvasDeNivel::ativa(int slot, float* nivel) const
{
  bool ligada = false;
  int numero = 0;
  const float* segmentos = nullptr;
  return horizonte && horizonte->getCurvaDeNivel(slot, nivel, &ligada, &numero, &segmentos) && ligada;
}

// Gives the lowest slot that is not active, or -1 when all are taken.
int JanelaCurvasDeNivel::slotLivre() const
{
  float nivel;
  for (int k = 0; k < Horizonte::MAXIMO_CURVAS; ++k)
    if (!ativa(k, &nivel))
      return k;
  return -1;
}

// Finds the active tag nearest to v and selects it if the distance, as a fraction of the height
// range, is below TOLERANCIA. A miss clears selecionada, so a caller that needs the old value must
// save it first. The selection marks kept by the horizon are left to the caller.
bool JanelaCurvasDeNivel::procuraTag(float v)
{
  int melhor = -1;
  float menor = 0;
  for (int k = 0; k < Horizonte::MAXIMO_CURVAS; ++k) {
    float nivel;
    if (!ativa(k, &nivel))
      continue;
    const float d = std::fabs(v - nivel);
    // The first active tag is taken whatever its distance. On a tie the higher slot wins: with
    // level 10 in slot 0 and 20 in slot 1, v = 15 picks slot 1.
    if (melhor < 0 || d <= menor) {
      melhor = k;
      menor = d;
    }
  }
  if (melhor < 0) {
    selecionada = -1;
    return false;
  }
  const float faixa = maximo - minimo;
  // In a range of 1000 a distance of 20 gives 0.02. A flat horizon has no range to divide by, so
  // an exact match counts as 0 and anything else as 1.
  const float erro = faixa > 0 ? menor / faixa : (menor > 0 ? 1.0f : 0.0f);
  std::printf("Erro = %f   Menor Dist = %f\n", static_cast<double>(erro), static_cast<double>(menor));
  std::fflush(stdout);
  selecionada = erro < TOLERANCIA ? melhor : -1;
  return selecionada >= 0;
}

// With all slots taken it returns false and changes nothing. Otherwise the old tag loses its mark
// before selecionada, which tells where it was, moves to the new slot.
bool JanelaCurvasDeNivel::criaTag(float nivel)
{
  const int k = slotLivre();
  if (k < 0)
    return false;
  if (selecionada >= 0)
    horizonte->setCurvaDeNivelSelecionada(selecionada, false);
  horizonte->criaCurvaDeNivel(k, nivel);
  selecionada = k;
  avisaDono();
  return true;
}

// The slot is not tested for being active, and removerTodos passes them all. The selection is
// dropped even if it was on another slot.
void JanelaCurvasDeNivel::removeTag(int slot)
{
  if (slot < 0 || slot >= Horizonte::MAXIMO_CURVAS || !horizonte)
    return;
  horizonte->removeCurvaDeNivel(slot);
  selecionada = -1;
  avisaDono();
}

// The old slot is freed first, so there is room even when all were taken. The new tag goes to the
// lowest free slot, perhaps another one: with slots 0 and 2 active, remaking slot 2 puts it in
// slot 1. The slot comes by value because callers pass selecionada, which removeTag resets to -1.
void JanelaCurvasDeNivel::refazTag(int slot, float nivel)
{
  removeTag(slot);
  criaTag(nivel);
}

int JanelaCurvasDeNivel::redimensiona(int largura, int altura)
{
  // Sizes are kept at 1 or more because nivelDoPonteiro divides by ch.
  cw = largura > 0 ? largura : 1;
  ch = altura > 0 ? altura : 1;
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::redesenha()
{
  if (desenho == nullptr)
    return KEL_RESULT_DEFAULT;
  grActivateCanvas(desenho);
  grSetBackground(0xFFFFFF);
  grClear();
  // Entries 0 to 254, row 0 at the bottom, stretched over the canvas from x = 15.
  grPutImageRectRGB(2, 255, R, G, B, 15, 0, cw, ch, 0, 0, 0, 0);
  for (int k = 0; k < Horizonte::MAXIMO_CURVAS; ++k) {
    float nivel;
    if (!ativa(k, &nivel))
      continue;
    const int yv = alturaDoNivel(nivel);
    // The pass with modo 0 is made only for a selected tag; the pass with modo 2 follows for every
    // active one, so it lies on top. Both draw the same triangle, whose tip at x = 10 sits on the
    // level's row and points to the scale.
    for (int modo : {0, 2}) {
      if (modo == 0 && !horizonte->getCurvaDeNivelSelecionada(k))
        continue;
      grSetForeground(modo == 0 ? 255 : 0);
      grBeginPolygon(modo);
      grPolygonVertex(2, yv + 4);
      grPolygonVertex(10, yv);
      grPolygonVertex(2, yv - 4);
      grEndPolygon();
    }
  }
  grFlush();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::botao(int b, int pressionado, int, int y)
{
  if (!horizonte)
    return KEL_RESULT_DEFAULT;
  const float v = nivelDoPonteiro(y);
  if (b == BOTAO_ESQUERDO) {
    // The old mark is taken off before procuraTag overwrites selecionada.
    if (selecionada >= 0)
      horizonte->setCurvaDeNivelSelecionada(selecionada, false);
    if (procuraTag(v)) {
      horizonte->setCurvaDeNivelSelecionada(selecionada, true);
      if (pressionado == 1) {
        arrastando = 1;
      } else if (arrastando) {
        // During the drag movimento has already changed the level; the release reads it back and
        // remakes the tag there, which also notifies the owner.
        arrastando = 0;
        float nivel;
        ativa(selecionada, &nivel);
        refazTag(selecionada, nivel);
      }
    }
    // A release away from the tags does not reach the branch above, so the drag is ended here as
    // well.
    if (pressionado == 0)
      arrastando = 0;
  } else if (b == BOTAO_DIREITO && pressionado == 0) {
    // procuraTag moves the selection, so the earlier one is saved. A right click on another tag
    // only selects it and a second one removes it; a tag just created is already selected and goes
    // at the first.
    const int anterior = selecionada;
    if (procuraTag(v) && selecionada == anterior)
      removeTag(selecionada);
  } else if (b == BOTAO_MEIO && pressionado == 0) {
    criaTag(v);
  }
  avisaDono();
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::movimento(int x, int y)
{
  // Only the strip left of the scale counts, where the tags are drawn. The limits on y keep v
  // between minimo and maximo, so a drag cannot carry a level out of the range.
  if (x < 0 || x > 15 || y < 0 || y > ch)
    return KEL_RESULT_DEFAULT;
  const float v = nivelDoPonteiro(y);
  float nivel = 0;
  if (selecionada >= 0 && ativa(selecionada, &nivel)) {
    if (arrastando) {
      horizonte->setNivelCurvaDeNivel(selecionada, v);
      // nivel still holds the level read before the move, so it is updated for the label. The
      // owner is not notified here but when the button is released.
      nivel = v;
    }
    std::snprintf(textoRotulo, sizeof textoRotulo, "Valor Atual:\t\t%f \nValor Tag Selecionado:\t%f", static_cast<double>(v),
                  static_cast<double>(nivel));
  } else {
    std::snprintf(textoRotulo, sizeof textoRotulo, "Valor Atual:\t\t%f \nValor Tag Selecionado:\tN/D", static_cast<double>(v));
  }
  KelSetAttribute(rotulo, "TITLE", textoRotulo);
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::criar()
{
  float valor = 0;
  if (KelFormattedInput("Entre com o valor\nValor  %20.16%f\n", &valor) < 0)
    return KEL_RESULT_DEFAULT;
  // The limits themselves are accepted; a level beyond them would lie off the drawn scale.
  if (valor < minimo || valor > maximo) {
    KelMessage("Valor inválido", "O valor devera ser um número entre 0 e 255");
    return KEL_RESULT_DEFAULT;
  }
  criaTag(valor);
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::editar()
{
  float valor;
  // This test also loads valor, so the input starts from the tag's current level.
  if (selecionada < 0 || !ativa(selecionada, &valor))
    return KEL_RESULT_DEFAULT;
  if (KelFormattedInput("Valor\nValor  %20.16%f\n", &valor) < 0)
    return KEL_RESULT_DEFAULT;
  if (valor < minimo || valor > maximo) {
    KelMessage("Valor inválido", "O valor devera ser um número entre 0 e 255");
    return KEL_RESULT_DEFAULT;
  }
  // The tag may land in another slot, and selecionada follows it there.
  refazTag(selecionada, valor);
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::remover()
{
  if (selecionada < 0)
    return KEL_RESULT_DEFAULT;
  removeTag(selecionada);
  selecionada = -1;
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::removerTodos()
{
  // An answer other than the first button, "Sim", leaves the curves alone.
  if (KelAlarm("Remover todas as curvas", "Tem certeza de que deseja remover todas as curvas criadas?", "Sim", "Não",
               nullptr) != 1)
    return KEL_RESULT_DEFAULT;
  for (int k = 0; k < Horizonte::MAXIMO_CURVAS; ++k)
    removeTag(k);
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::criarAutomatico()
{
  KelControlsOpen();
  float inicial = minimo, final = maximo;
  int passos = 2, remover = 0;
  if (KelParamDialog("Criação Automática", nullptr, nullptr,
                     "Valor Inicial: %r\nValor Final:   %r\nNumero De Passos: %i\nRemover outros Tags: %b\n", &inicial,
                     &final, &passos, &remover, nullptr) != 1)
    return KEL_RESULT_DEFAULT;
  // The messages are gathered so that the user sees all the mistakes at once, and nothing is
  // changed until every check has passed.
  std::string erros;
  if (inicial > final)
    erros += "\n\t-O valor inicial devera ser menor do que o final";
  if (inicial < minimo)
    erros += "\n\t-Limite inferior menor do que o horizonte permite";
  if (final > maximo)
    erros += "\n\t-Limite superior maior do que o horizonte permite";
  if (passos < 2)
    erros += "\n\t-O número de curvas devera ser maior do que 1";
  if (!erros.empty()) {
    KelMessage("Erro nos parâmetros", ("Foram encontrados os seguintes erros no dados:\n\n" + erros).c_str());
    return KEL_RESULT_DEFAULT;
  }
  // removerTodos asks for its own confirmation; if the user declines, the old curves stay and the
  // new ones are added to them.
  if (remover)
    removerTodos();
  // Both ends get a curve, so there is one gap fewer than curves: from 0 to 100 with 5 curves the
  // gap is 25 and the levels are 0, 25, 50, 75 and 100. The check above keeps passos at 2 or more,
  // so the divisor is not 0.
  const float passo = (final - inicial) / static_cast<float>(passos - 1);
  float v = inicial;
  // Once the 64 slots are taken the rest of the steps have nowhere to go.
  for (int i = 0; i < passos && criaTag(v); ++i)
    v += passo;
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int JanelaCurvasDeNivel::mostraCurvas(int estado)
{
  // The horizon is changed before the owner is notified, so the owner finds the new setting in
  // place.
  if (horizonte)
    horizonte->setMostraCurvasDeNivel(estado);
  redesenha();
  avisaDono();
  return KEL_RESULT_DEFAULT;
}

// The text has to equal a title exactly, capitals included; a null or unknown one gives null.
KelElement* JanelaCurvasDeNivel::getBotao(const char* t) const
{
  for (int i = 0; i < 5; ++i)
    if (t && std::strcmp(t, TITULOS[i]) == 0)
      return botoes[i];
  return nullptr;
}
