#include "JanelaSubGrid.h"

#include "CabecalhoRaios.h"
#include "GridVolumetrico.h"
#include "LocalidadeC.h"
#include "kel.h"
#include "kelcore.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "keltabs.h"
#include "kelvaluator.h"
#include "tornaCorrenteGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const char VAZIO43[] = "                                           ";

JanelaSubGrid* janelaDe(KelElement* e)
{
  return reinterpret_cast<JanelaSubGrid*>(KelGetAttribute(e, "THIS"));
}

void poeJanela(KelElement* e, JanelaSubGrid* j)
{
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(j));
}

char tipoDe(KelElement* e, const char* atributo)
{
  const char* t = KelGetAttribute(e, atributo);
  return t != nullptr ? t[0] : '\0';
}

int ok_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->confirma(1);
  return KEL_RESULT_CLOSE;
}

int cancel_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->confirma(0);
  return KEL_RESULT_CLOSE;
}

int edit_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->editaIX();
  return KEL_RESULT_DEFAULT;
}

int editTempo_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->editaTempo();
  return KEL_RESULT_DEFAULT;
}

int okIX_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->fechaEdicaoIX();
  return KEL_RESULT_CLOSE;
}

int okTempo_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->fechaEdicaoTempo();
  return KEL_RESULT_CLOSE;
}

int inc_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->incrementa(tipoDe(e, "TIPO_INC"));
  return KEL_RESULT_DEFAULT;
}

int tab_change_act(KelElement*, KelElement*, KelElement*)
{
  return KEL_RESULT_DEFAULT;
}

int repaint_area_act(KelElement* e, double, double)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->desenhaArea();
  return KEL_RESULT_DEFAULT;
}

int repaint_tempo_act(KelElement* e, double, double)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->desenhaTempo();
  return KEL_RESULT_DEFAULT;
}

int pressmouse_act(KelElement* e, int botao, int pressionado, int x, int y, char* estado)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->botaoArea(botao, pressionado, x, y, estado);
  return KEL_RESULT_DEFAULT;
}

int movemouse_act(KelElement* e, int x, int y, char* estado)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->movimentoArea(x, y, estado);
  return KEL_RESULT_DEFAULT;
}

int mouseMove(KelElement* e, double v)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->valorTempo(e, v, true);
  return KEL_RESULT_DEFAULT;
}

int mousebutton(KelElement* e, double v)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->valorTempo(e, v, false);
  return KEL_RESULT_DEFAULT;
}

int textarea_act(KelElement* e, int, char* depois)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->textoArea(tipoDe(e, "TIPO_TEXTO_AREA"), depois);
  return KEL_RESULT_DEFAULT;
}

int texttempo_act(KelElement* e, int, char* depois)
{
  if (JanelaSubGrid* j = janelaDe(e))
    j->textoTempo(tipoDe(e, "TIPO_TEXTO_TEMPO"), depois);
  return KEL_RESULT_DEFAULT;
}

std::string formata(const char* formato, double a, double b = 0.0)
{
  char t[128];
  LocalidadeC localidade;
  std::snprintf(t, sizeof t, formato, a, b);
  return t;
}

std::string inteiro(int v)
{
  return std::to_string(v);
}

std::string real(float v)
{
  return formata("%5.3f", v);
}

// A label that keeps its own copy of the text.
KelElement* etiqueta(const char* texto)
{
  KelElement* l = KelLabel(nullptr);
  KelStoreAttribute(l, "TITLE", texto);
  return l;
}

// A read-only (or editable) field of the given text and size.
KelElement* campo(const std::string& valor, const char* tamanho, const char* acao, bool soLeitura)
{
  KelElement* c = KelText(acao);
  KelSetAttribute(c, "SIZE", tamanho);
  if (soLeitura)
    KelSetAttribute(c, "READONLY", "YES");
  KelStoreAttribute(c, "VALUE", valor.c_str());
  return c;
}

// The size drawn into: the canvas's inside, without its border (its whole size when the inside
// is not known yet).
bool tamanhoDesenho(KelElement* canvas, int* w, int* h)
{
  for (const char* atributo : {"DRAWSIZE", "RASTERSIZE"}) {
    const char* t = KelGetAttribute(canvas, atributo);
    if (t != nullptr && std::sscanf(t, "%dx%d", w, h) == 2 && *w > 0 && *h > 0)
      return true;
  }
  return false;
}

// The first number of a text, as an integer or a real: false when it does not begin with one.
bool inteiroDe(const char* texto, int* v)
{
  if (texto == nullptr)
    return false;
  char* fim = nullptr;
  const long l = std::strtol(texto, &fim, 10);
  if (fim == texto)
    return false;
  *v = static_cast<int>(l);
  return true;
}

bool realDe(const char* texto, float* v)
{
  if (texto == nullptr)
    return false;
  LocalidadeC localidade;
  char* fim = nullptr;
  const double d = std::strtod(texto, &fim);
  if (fim == texto)
    return false;
  *v = static_cast<float>(d);
  return true;
}

} // namespace

JanelaSubGrid::JanelaSubGrid(const GridVolumetrico& grid, const char* texto, int m) : Janela()
{
  inicia(grid, texto, m, nullptr);
}

JanelaSubGrid::JanelaSubGrid(int m) : Janela()
{
  GridVolumetrico grid(0, 1000, 1, 0, 1000, 1, 0.0f, 1.0f, 1.0f);
  inicia(grid, "None", m, "0 Mb");
}

JanelaSubGrid::~JanelaSubGrid()
{
  KelDestroy(dialogo);
  KelDestroy(dialogoIX);
  KelDestroy(dialogoTempo);
}

void JanelaSubGrid::inicia(const GridVolumetrico& grid, const char* texto, int m, const char* tamanhoDado)
{
  modo = m == VOLUME ? VOLUME : RAIOS;
  confirmacao = 0;
  largura = 400;
  altura = 280;
  modoSelecao = 0;
  ancoraIl = ancoraXl = 0;
  ultimoX = ultimoY = 0;
  deslocIl = deslocXl = 0;
  raiosPorLinha = amostrasPorRaio = nLinhasRaios = 0;
  canvasArea = canvasTempo = valIni = valFim = nullptr;
  std::fill(camposIX, camposIX + 4, nullptr);
  std::fill(camposEdIX, camposEdIX + 4, nullptr);
  std::fill(camposTempo, camposTempo + 2, nullptr);
  std::fill(camposEdTempo, camposEdTempo + 2, nullptr);
  campoIncIl = campoIncXl = campoIncT = cursorIl = cursorXl = nullptr;
  std::fill(memoria, memoria + 4, nullptr);
  dialogoIX = dialogoTempo = nullptr;

  ilIni = grid.getInlineInicial();
  ilFim = grid.getInlineFinal();
  ilInc = grid.getInlineIncremento();
  xlIni = grid.getCrosslineInicial();
  xlFim = grid.getCrosslineFinal();
  xlInc = grid.getCrosslineIncremento();
  tIni = grid.getTempoInicial();
  tFim = grid.getTempoFinal();
  tInc = grid.getTempoIncremento();
  // A step of 0 would divide by zero everywhere: one line at a time.
  if (ilInc == 0)
    ilInc = 1;
  if (xlInc == 0)
    xlInc = 1;

  sIlIni = ilIni;
  sIlFim = (ilFim - ilIni) / ilInc * ilInc + ilIni;
  sIlInc = ilInc;
  sXlIni = xlIni;
  sXlFim = (xlFim - xlIni) / xlInc * xlInc + xlIni;
  sXlInc = xlInc;
  sTIni = tIni;
  sTFim = tFim;
  sTInc = tInc;
  ajustaTempo();

  if (modo == VOLUME) {
    rotulo = texto != nullptr ? texto : "";
    const double amostras = tInc != 0.0f ? (tFim - tIni) / tInc + 1.0 : 1.0;
    const double n = amostras * ((xlFim - xlIni) / static_cast<double>(xlInc) + 1.0) *
                     ((ilFim - ilIni) / static_cast<double>(ilInc) + 1.0);
    tamanho = tamanhoDado != nullptr ? tamanhoDado : std::to_string(static_cast<long long>(n) / 1024) + " Kbytes";
  } else {
    leCabecalhoRaios(texto != nullptr ? texto : "");
  }
  criaDialogo();
  if (modo == VOLUME) {
    poeValuator(valIni, sTIni);
    poeValuator(valFim, sTFim);
  }
}

void JanelaSubGrid::leCabecalhoRaios(const char* caminho)
{
  arqCabecalho = caminho;
  const CabecalhoRaios cabecalho(caminho);
  arqRaios = cabecalho.getArquivoRaios();
  raiosPorLinha = cabecalho.getRaiosPorLinha();
  amostrasPorRaio = cabecalho.getAmostrasPorRaio();
  nLinhasRaios = cabecalho.getNumLinhas();
}

void JanelaSubGrid::setInlineInicial(int v) { sIlIni = v; }
void JanelaSubGrid::setInlineFinal(int v) { sIlFim = v; }
void JanelaSubGrid::setInlineIncremento(int v) { sIlInc = v; }
void JanelaSubGrid::setCrosslineInicial(int v) { sXlIni = v; }
void JanelaSubGrid::setCrosslineFinal(int v) { sXlFim = v; }
void JanelaSubGrid::setCrosslineIncremento(int v) { sXlInc = v; }
void JanelaSubGrid::setTempoInicial(float v) { sTIni = v; }
void JanelaSubGrid::setTempoFinal(float v) { sTFim = v; }
void JanelaSubGrid::setTempoIncremento(float v) { sTInc = v; }

int JanelaSubGrid::getRaiosPorLinha() const { return raiosPorLinha; }
int JanelaSubGrid::getAmostrasPorRaio() const { return amostrasPorRaio; }
int JanelaSubGrid::getNumLinhasRaios() const { return nLinhasRaios; }
const char* JanelaSubGrid::getArquivoRaios() const { return arqRaios.c_str(); }
KelElement* JanelaSubGrid::getDialogo() const { return dialogo; }
KelElement* JanelaSubGrid::getCanvasArea() const { return canvasArea; }
KelElement* JanelaSubGrid::getCanvasTempo() const { return canvasTempo; }
KelElement* JanelaSubGrid::getValuator(int fim) const { return fim ? valFim : valIni; }
KelElement* JanelaSubGrid::getDialogoIX() const { return dialogoIX; }
KelElement* JanelaSubGrid::getDialogoTempo() const { return dialogoTempo; }
KelElement* JanelaSubGrid::getRotuloMemoria(int i) const { return i >= 0 && i < 4 ? memoria[i] : nullptr; }

void JanelaSubGrid::criaDialogo()
{
  KelSetFunction("JanelaSubGrid_but_ok_act", KelToCallback(ok_act));
  KelSetFunction("JanelaSubGrid_but_cancel_act", KelToCallback(cancel_act));
  KelSetFunction("JanelaSubGrid_but_edit_act", KelToCallback(edit_act));
  KelSetFunction("JanelaSubGrid_but_editTempo_act", KelToCallback(editTempo_act));
  KelSetFunction("JanelaSubGrid_but_okIX_act", KelToCallback(okIX_act));
  KelSetFunction("JanelaSubGrid_but_okTempo_act", KelToCallback(okTempo_act));
  KelSetFunction("JanelaSubGrid_but_inc_act", KelToCallback(inc_act));
  KelSetFunction("JanelaSubGrid_tab_change_act", KelToCallback(tab_change_act));
  KelSetFunction("repaint_canvas_area_act", KelToCallback(repaint_area_act));
  KelSetFunction("repaint_canvas_tempo_act", KelToCallback(repaint_tempo_act));
  KelSetFunction("pressmouse_act", KelToCallback(pressmouse_act));
  KelSetFunction("movemouse_act", KelToCallback(movemouse_act));
  KelSetFunction("mouseMove", KelToCallback(mouseMove));
  KelSetFunction("mousebutton_press", KelToCallback(mousebutton));
  KelSetFunction("mousebutton_release", KelToCallback(mousebutton));
  KelSetFunction("textarea_act", KelToCallback(textarea_act));
  KelSetFunction("texttempo_act", KelToCallback(texttempo_act));
  KelGLCanvasOpen();
  KelTabsOpen();
  KelValOpen();

  KelElement* info = criaAbaInfo();
  KelElement* area = criaAbaIX();
  KelElement* abas = modo == VOLUME ? KelTabs(info, area, criaAbaTempo(), nullptr) : KelTabs(info, area, nullptr);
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
  dialogo = KelDialog(KelVbox(abas, botoes, criaMemoria(), nullptr));
  KelSetAttribute(dialogo, "TITLE", modo == VOLUME ? "Definicao do Grid do Volume" : "Definicao do Grid de Raios");
  KelSetAttribute(dialogo, "SIZE", nullptr);
  poeJanela(dialogo, this);
  atualizaMemoria();
  criaEdicoes();
  KelMap(dialogo);
}

KelElement* JanelaSubGrid::criaAbaInfo()
{
  const std::string inlines = std::to_string(ilIni) + " - " + std::to_string(ilFim);
  const std::string xlines = std::to_string(xlIni) + " - " + std::to_string(xlFim);
  const std::string tempos = formata("%5.2f - %5.2f", tIni, tFim);
  const char* rotulos[5];
  std::string valores[5];
  if (modo == VOLUME) {
    const char* r[5] = {"Nome do arquivo       ", "Tamanho do volume ", "Inlines                       ",
                        "Xlines                        ", "Tempo                      "};
    std::copy(r, r + 5, rotulos);
    valores[0] = rotulo;
    valores[1] = tamanho;
  } else {
    const char* r[5] = {"Arquivo de cabecalho    ", "Arquivo binario de raios  ", "Inlines (Linhas Sismicas) ",
                        "Xlines  (Raios)                 ", "Tempo (Amostras)          "};
    std::copy(r, r + 5, rotulos);
    valores[0] = arqCabecalho;
    valores[1] = arqRaios;
  }
  valores[2] = inlines;
  valores[3] = xlines;
  valores[4] = tempos;
  KelElement* linhas[8];
  linhas[0] = KelFill();
  for (int i = 0; i < 5; ++i) {
    KelElement* c = campo(valores[i], "100", "null_act", true);
    KelSetAttribute(c, "EXPAND", "HORIZONTAL");
    linhas[i + 1] = KelHbox(etiqueta(rotulos[i]), c, nullptr);
  }
  linhas[6] = KelFill();
  linhas[7] = nullptr;
  KelElement* pagina = KelVboxFromArray(linhas);
  KelSetAttribute(pagina, "TABTITLE", "Info");
  return pagina;
}

KelElement* JanelaSubGrid::criaAbaIX()
{
  const std::string xlMax = std::to_string(xlFim), xlMin = std::to_string(xlIni);
  const std::string ilMin = std::to_string(ilIni), ilMax = std::to_string(ilFim);
  // Each line and each ray is one cell of the canvas.
  if (modo == RAIOS) {
    ++ilFim;
    ++xlFim;
  }
  canvasArea = KelGLCanvas("repaint_canvas_area_act");
  KelSetAttribute(canvasArea, "BUFFER", "DOUBLE");
  KelSetAttributeFormatted(canvasArea, "RASTERSIZE", "%dx%d", largura, altura);
  KelSetAttribute(canvasArea, "CURSOR", "CROSS");
  KelSetAttribute(canvasArea, "BUTTON_CB", "pressmouse_act");
  KelSetAttribute(canvasArea, "MOTION_CB", "movemouse_act");
  poeJanela(canvasArea, this);

  KelElement* colunaXl = KelVbox(etiqueta("Xline Max "), etiqueta(xlMax.c_str()), KelFill(), etiqueta("Xline  Min "),
                                 etiqueta(xlMin.c_str()), etiqueta(" "), nullptr);
  KelElement* linhaIl = KelHbox(etiqueta("Inline Min: "), etiqueta(ilMin.c_str()), KelFill(), etiqueta("Inline Max:  "),
                                etiqueta(ilMax.c_str()), nullptr);
  KelElement* centro = modo == RAIOS ? KelVbox(etiqueta("Campo de Velocidades"), canvasArea, linhaIl, nullptr)
                                     : KelVbox(canvasArea, linhaIl, nullptr);
  KelSetAttribute(centro, "ALIGNMENT", "ACENTER");
  KelElement* desenho = KelHbox(colunaXl, centro, nullptr);

  for (KelElement*& c : camposIX) {
    c = campo("", "50", "nenhum_act", true);
    poeJanela(c, this);
  }
  KelElement* editar = KelButton("Editar...", "JanelaSubGrid_but_edit_act");
  KelSetAttribute(editar, "SIZE", "40");
  poeJanela(editar, this);
  KelElement* linhasSel = KelVbox(
      KelHbox(etiqueta(" Inline:   "), etiqueta("de:"), camposIX[0], etiqueta(" a:"), camposIX[1], nullptr),
      KelHbox(etiqueta(" Xline:    "), etiqueta("de:"), camposIX[2], etiqueta(" a:"), camposIX[3], nullptr), nullptr);
  KelElement* quadroSel = KelFrame(KelHbox(linhasSel, KelVbox(editar, nullptr), nullptr));
  KelSetAttribute(quadroSel, "TITLE", modo == VOLUME ? "Regiao Selecionada" : "Regiao Selecionada do Campo Vel");

  auto botaoInc = [this](const char* titulo, const char* tipo, const char* tamanho) {
    KelElement* b = KelButton(titulo, "JanelaSubGrid_but_inc_act");
    KelSetAttribute(b, "TIPO_INC", tipo);
    KelSetAttribute(b, "SIZE", tamanho);
    poeJanela(b, this);
    return b;
  };
  campoIncIl = campo(std::to_string(sIlInc), "30", "textarea_act", true);
  KelSetAttribute(campoIncIl, "TIPO_TEXTO_AREA", "c");
  poeJanela(campoIncIl, this);
  campoIncXl = campo(std::to_string(sXlInc), "30", "textarea_act", true);
  KelSetAttribute(campoIncXl, "TIPO_TEXTO_AREA", "C");
  poeJanela(campoIncXl, this);
  KelElement* quadroInc = KelFrame(KelVbox(
      KelHbox(etiqueta(modo == VOLUME ? " Inline :" : " De linhas :  "), campoIncIl, botaoInc("-", "i", "21"),
              botaoInc("+", "I", "20"), nullptr),
      KelHbox(etiqueta(modo == VOLUME ? " Xline  :" : " De raios   :  "), campoIncXl, botaoInc("-", "x", "20"),
              botaoInc("+", "X", "20"), nullptr),
      nullptr));
  KelSetAttribute(quadroInc, "TITLE", modo == VOLUME ? "Incremento" : "Salto");

  cursorIl = etiqueta("0      ");
  cursorXl = etiqueta("0      ");
  KelElement* quadroCursor =
      KelFrame(KelVbox(KelHbox(etiqueta(" Inline :  "), cursorIl, nullptr), KelHbox(etiqueta(" Xline  : "), cursorXl, nullptr), nullptr));
  KelSetAttribute(quadroCursor, "TITLE", "Cursor");

  KelElement* pagina = KelVbox(desenho, quadroSel, KelHbox(quadroInc, quadroCursor, nullptr), nullptr);
  KelSetAttribute(pagina, "TABTITLE", "Area");
  atualizaTextosIX();
  return pagina;
}

KelElement* JanelaSubGrid::criaAbaTempo()
{
  const std::string tMin = real(tIni), tMax = real(tFim);
  auto valuator = [&](const char* tipo, float valor) {
    KelElement* v = KelVal("HORIZONTAL");
    KelSetAttribute(v, "RASTERSIZE", "300");
    KelStoreAttribute(v, "MIN", tMin.c_str());
    KelStoreAttribute(v, "MAX", tMax.c_str());
    KelSetAttribute(v, "TIPO", tipo);
    KelSetAttribute(v, "MOUSEMOVE_CB", "mouseMove");
    KelSetAttribute(v, "BUTTON_PRESS_CB", "mousebutton_press");
    KelSetAttribute(v, "BUTTON_RELEASE_CB", "mousebutton_release");
    poeJanela(v, this);
    poeValuator(v, valor);
    return v;
  };
  valIni = valuator("I", sTIni);
  valFim = valuator("F", sTFim);

  canvasTempo = KelGLCanvas("repaint_canvas_tempo_act");
  KelSetAttribute(canvasTempo, "BUFFER", "DOUBLE");
  KelSetAttribute(canvasTempo, "RASTERSIZE", "20x20");
  KelSetAttribute(canvasTempo, "EXPAND", "HORIZONTAL");
  poeJanela(canvasTempo, this);
  KelElement* barra = KelHbox(KelVbox(etiqueta(" "), etiqueta("Min"), etiqueta(tMin.c_str()), nullptr), canvasTempo,
                              KelVbox(etiqueta(" "), etiqueta("Max"), etiqueta(tMax.c_str()), nullptr), nullptr);

  for (KelElement*& c : camposTempo) {
    c = campo("", "70", "nenhum_act", true);
    poeJanela(c, this);
  }
  KelElement* editar = KelButton("Editar...", "JanelaSubGrid_but_editTempo_act");
  poeJanela(editar, this);
  KelElement* quadroSel = KelFrame(KelVbox(KelHbox(etiqueta("Inicial  "), camposTempo[0], nullptr),
                                           KelHbox(etiqueta("Final  "), camposTempo[1], nullptr), editar, nullptr));
  KelSetAttribute(quadroSel, "TITLE", "Tempo Selecionado");

  campoIncT = campo(real(sTInc), "70", "texttempo_act", true);
  KelSetAttribute(campoIncT, "TIPO_TEXTO_TEMPO", "C");
  poeJanela(campoIncT, this);
  KelElement* menos = KelButton("-", "JanelaSubGrid_but_inc_act");
  KelSetAttribute(menos, "TIPO_INC", "t");
  KelElement* mais = KelButton("+", "JanelaSubGrid_but_inc_act");
  KelSetAttribute(mais, "TIPO_INC", "T");
  poeJanela(menos, this);
  poeJanela(mais, this);
  KelElement* quadroInc = KelFrame(KelHbox(campoIncT, menos, mais, nullptr));
  KelSetAttribute(quadroInc, "TITLE", "Incremento");

  KelElement* pagina = KelVbox(etiqueta("Tempo Inicial"), valIni, barra, valFim, etiqueta("Tempo Final"),
                               KelHbox(quadroSel, quadroInc, nullptr), nullptr);
  KelSetAttribute(pagina, "TABTITLE", "Tempo");
  atualizaTextosTempo();
  return pagina;
}

KelElement* JanelaSubGrid::criaMemoria()
{
  for (KelElement*& m : memoria)
    m = etiqueta(VAZIO43);
  if (modo == VOLUME) {
    return KelHbox(KelVbox(etiqueta("Mem. Disponivel:"), memoria[0], nullptr), KelFill(),
                   KelVbox(etiqueta("Mem. Superficie:"), memoria[1], nullptr), KelFill(),
                   KelVbox(etiqueta("Mem. Volume (s/ ilum):"), memoria[2], nullptr), KelFill(),
                   KelVbox(etiqueta("Mem. Volume (c/ ilum):"), memoria[3], nullptr), nullptr);
  }
  return KelHbox(etiqueta("Mem. Disponivel: "), memoria[0], KelFill(), etiqueta("Mem. Max Necessaria:"), memoria[1],
                 nullptr);
}

void JanelaSubGrid::criaEdicoes()
{
  for (KelElement*& c : camposEdIX)
    c = campo("", "50", "nenhum_act", false);
  KelElement* fechar = KelButton("Fechar", "JanelaSubGrid_but_okIX_act");
  poeJanela(fechar, this);
  dialogoIX = KelDialog(KelVbox(
      KelHbox(etiqueta(" Inline:   "), etiqueta("de:"), camposEdIX[0], etiqueta(" a:"), camposEdIX[1], nullptr),
      KelHbox(etiqueta(" Xline:    "), etiqueta("de:"), camposEdIX[2], etiqueta(" a:"), camposEdIX[3], nullptr), fechar,
      nullptr));
  KelSetAttribute(dialogoIX, "TITLE", "Editar Inline e Xline");
  poeJanela(dialogoIX, this);

  for (KelElement*& c : camposEdTempo)
    c = campo("", "50", "nenhum_act", false);
  KelElement* fecharTempo = KelButton("Fechar", "JanelaSubGrid_but_okTempo_act");
  poeJanela(fecharTempo, this);
  dialogoTempo = KelDialog(
      KelVbox(KelHbox(etiqueta("Inicial:"), camposEdTempo[0], etiqueta("  Final:"), camposEdTempo[1], nullptr), fecharTempo,
              nullptr));
  KelSetAttribute(dialogoTempo, "TITLE", "Editar Tempo");
  poeJanela(dialogoTempo, this);
  atualizaTextosIX();
  atualizaTextosTempo();
}

void JanelaSubGrid::atualizaTextosIX()
{
  const int valores[4] = {sIlIni, sIlFim, sXlIni, sXlFim};
  for (int i = 0; i < 4; ++i) {
    const std::string t = inteiro(valores[i]);
    KelStoreAttribute(camposIX[i], "VALUE", t.c_str());
    KelStoreAttribute(camposEdIX[i], "VALUE", t.c_str());
  }
}

void JanelaSubGrid::atualizaTextosTempo()
{
  const float valores[2] = {sTIni, sTFim};
  for (int i = 0; i < 2; ++i) {
    const std::string t = real(valores[i]);
    KelStoreAttribute(camposTempo[i], "VALUE", t.c_str());
    KelStoreAttribute(camposEdTempo[i], "VALUE", t.c_str());
  }
}

void JanelaSubGrid::atualizaTextosIncremento()
{
  KelStoreAttribute(campoIncIl, "VALUE", inteiro(sIlInc).c_str());
  KelStoreAttribute(campoIncXl, "VALUE", inteiro(sXlInc).c_str());
  if (modo == VOLUME)
    KelStoreAttribute(campoIncT, "VALUE", real(sTInc).c_str());
}

void JanelaSubGrid::poeValuator(KelElement* v, float valor)
{
  if (v != nullptr)
    KelStoreAttribute(v, "VALUE", formata("%f", valor).c_str());
}

float JanelaSubGrid::memoriaDisponivel()
{
  std::ifstream meminfo("/proc/meminfo");
  std::string chave;
  long long kb = 0;
  while (meminfo >> chave) {
    if (chave == "MemAvailable:") {
      if (!(meminfo >> kb))
        kb = 0;
      return static_cast<float>(kb);
    }
    meminfo.ignore(1 << 20, '\n');
  }
  return 0.0f;
}

void JanelaSubGrid::mostraDisponivel(float a)
{
  const std::string t = a < 1024.0f ? formata("%5.0f Kb", a) : formata("%5.0f Mb", a / 1024.0f);
  KelStoreAttribute(memoria[0], "TITLE", t.c_str());
}

void JanelaSubGrid::atualizaMemoria()
{
  float a = memoriaDisponivel();
  mostraDisponivel(a);
  float s;
  if (modo == VOLUME) {
    const float amostras = sTInc != 0.0f ? (sTFim - sTIni) / sTInc + 1.0f : 1.0f;
    const float n = ((sIlFim - sIlIni) / static_cast<float>(sIlInc) + 1.0f) *
                    ((sXlFim - sXlIni) / static_cast<float>(sXlInc) + 1.0f) * amostras;
    s = n / 1024.0f;
  } else {
    const int d = (raiosPorLinha - 1) / std::max(sXlInc, 1) + 1;
    const int l = (nLinhasRaios - 1) / std::max(sIlInc, 1) + 1;
    const float fi = ilFim != ilIni ? (sIlFim - sIlIni) / static_cast<float>(ilFim - ilIni) : 1.0f;
    const float fx = xlFim != xlIni ? (sXlFim - sXlIni) / static_cast<float>(xlFim - xlIni) : 1.0f;
    s = (fi * l) * (fx * d) * amostrasPorRaio * 3.0f * 4.0f / 1024.0f;
  }
  const char* unidade = "Kb";
  if (s >= 1024.0f) {
    s /= 1024.0f;
    a /= 1024.0f;
    unidade = "Mb";
  }
  // Without a reading of the available memory, no share of it.
  auto parte = [a](float v) { return a > 0.0f ? v * 100.0f / a : 0.0f; };
  char t[128];
  LocalidadeC localidade;
  if (modo == VOLUME) {
    std::snprintf(t, sizeof t, "%5.0f %s (%5.3f %%)", s, unidade, parte(s));
    KelStoreAttribute(memoria[1], "TITLE", t);
    std::snprintf(t, sizeof t, "%5.0f %s (%5.3f %%)", 4 * s, unidade, parte(4 * s));
    KelStoreAttribute(memoria[2], "TITLE", t);
    std::snprintf(t, sizeof t, "%5.0f%s (%5.3f %%)", 7 * s, unidade, parte(7 * s));
    KelStoreAttribute(memoria[3], "TITLE", t);
  } else {
    std::snprintf(t, sizeof t, "%5.0f %s (%5.3f %%)", s, unidade, parte(s));
    KelStoreAttribute(memoria[1], "TITLE", t);
  }
}

int JanelaSubGrid::executa()
{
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
  grid->getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  grid->setLimites(sIlIni, sIlFim, sIlInc, sXlIni, sXlFim, sXlInc, sTIni, sTFim, sTInc);
  grid->setCantos(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  return grid;
}

void JanelaSubGrid::editaIX()
{
  KelPopup(dialogoIX, KEL_POS_CENTER, KEL_POS_CENTER);
}

void JanelaSubGrid::editaTempo()
{
  KelPopup(dialogoTempo, KEL_POS_CENTER, KEL_POS_CENTER);
}

void JanelaSubGrid::fechaEdicaoIX()
{
  int v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = KelGetInt(camposEdIX[i], "VALUE");
  // In ray mode the canvas's extra cell is no line of the grid.
  const int limites[2][2] = {{ilIni, ultimoRaio(ilFim)}, {xlIni, ultimoRaio(xlFim)}};
  for (int eixo = 0; eixo < 2; ++eixo) {
    int& s = v[2 * eixo];
    int& e = v[2 * eixo + 1];
    const int primeiro = limites[eixo][0], ultimo = limites[eixo][1];
    if (s < primeiro || s >= ultimo)
      s = primeiro;
    if (e > ultimo || e <= primeiro)
      e = ultimo;
    if (s >= e) {
      s = primeiro;
      e = ultimo;
    }
  }
  sIlIni = v[0];
  sIlFim = v[1];
  sXlIni = v[2];
  sXlFim = v[3];
  if (modo == VOLUME) {
    ajustaInline();
    ajustaCrossline();
  }
  atualizaTextosIX();
  atualizaMemoria();
  desenhaArea();
  KelHide(dialogoIX);
}

void JanelaSubGrid::fechaEdicaoTempo()
{
  float s = KelGetFloat(camposEdTempo[0], "VALUE");
  float e = KelGetFloat(camposEdTempo[1], "VALUE");
  if (s < tIni || s >= tFim)
    s = tIni;
  if (e > tFim || e <= tIni)
    e = tFim;
  if (s >= e) {
    s = tIni;
    e = tFim;
  }
  sTIni = s;
  sTFim = e;
  ajustaTempo();
  atualizaTextosTempo();
  poeValuator(valIni, sTIni);
  poeValuator(valFim, sTFim);
  atualizaMemoria();
  KelHide(dialogoTempo);
  desenhaTempo();
}

int JanelaSubGrid::ultimoRaio(int ultimo) const
{
  return modo == RAIOS ? ultimo - 1 : ultimo;
}

void JanelaSubGrid::ajustaEixo(int primeiro, int ultimo, int base, int* inicio, int* fim, int passo) const
{
  if (base == 0)
    base = 1;
  if (passo == 0)
    passo = base;
  int d = *inicio - primeiro;
  int q = d / base, r = d % base;
  *inicio = (r <= base * 0.5 ? q : q + 1) * base + primeiro;
  if (*inicio > ultimo)
    *inicio -= base;
  else if (*inicio < primeiro)
    *inicio += base;
  d = *fim - *inicio;
  q = d / passo;
  r = d % passo;
  *fim = (r <= passo * 0.5 ? q : q + 1) * passo + *inicio;
  if (*fim > ultimo)
    *fim -= passo;
  else if (*fim < *inicio)
    *fim += passo;
}

void JanelaSubGrid::ajustaInline()
{
  ajustaEixo(ilIni, ilFim, ilInc, &sIlIni, &sIlFim, sIlInc);
}

void JanelaSubGrid::ajustaCrossline()
{
  ajustaEixo(xlIni, xlFim, xlInc, &sXlIni, &sXlFim, sXlInc);
}

void JanelaSubGrid::ajustaTempo()
{
  // Without a time step there is nothing to round to: the whole range.
  if (tInc == 0.0f || sTInc == 0.0f) {
    sTIni = tIni;
    sTFim = tFim;
    return;
  }
  float r = std::fmod(sTIni - tIni, tInc);
  if (r >= tInc * 0.5f)
    sTIni += tInc - r;
  else
    sTIni -= r;
  if (sTIni < tIni)
    sTIni += tInc;
  else if (sTIni >= tFim || sTIni >= sTFim)
    sTIni -= tInc;
  r = std::fmod(sTFim - sTIni, sTInc);
  if (r >= sTInc * 0.5f)
    sTFim += sTInc - r;
  else
    sTFim -= r;
  if (sTFim <= sTIni || sTFim <= tIni)
    sTFim += sTInc;
  else if (sTFim > tFim)
    sTFim -= sTInc;
}

void JanelaSubGrid::limitaIncrementos()
{
  sIlInc = std::max(sIlInc, ilInc);
  sXlInc = std::max(sXlInc, xlInc);
  if (sTInc < tInc)
    sTInc = tInc;
  atualizaTextosIncremento();
}

void JanelaSubGrid::incrementa(char tipo)
{
  switch (tipo) {
  case 'I': sIlInc += ilInc; break;
  case 'i': if (sIlInc != ilInc) sIlInc -= ilInc; break;
  case 'X': sXlInc += xlInc; break;
  case 'x': if (sXlInc != xlInc) sXlInc -= xlInc; break;
  case 'T': sTInc += tInc; break;
  case 't': if (sTInc != tInc) sTInc -= tInc; break;
  default: return;
  }
  if (modo == VOLUME) {
    if (tipo == 'I' || tipo == 'i')
      ajustaInline();
    else if (tipo == 'X' || tipo == 'x')
      ajustaCrossline();
  }
  if (tipo == 'T' || tipo == 't')
    ajustaTempo();
  limitaIncrementos();
  atualizaTextosIX();
  if (modo == VOLUME) {
    atualizaTextosTempo();
    poeValuator(valFim, sTFim);
  }
  atualizaMemoria();
  desenhaArea();
  if (modo == VOLUME)
    desenhaTempo();
}

void JanelaSubGrid::gridParaCanvas(int inl, int xl, float* x, float* y) const
{
  *x = ilFim != ilIni ? static_cast<float>(inl - ilIni) / static_cast<float>(ilFim - ilIni) * largura : 0.0f;
  *y = xlFim != xlIni ? static_cast<float>(xl - xlIni) / static_cast<float>(xlFim - xlIni) * altura : 0.0f;
}

void JanelaSubGrid::canvasParaGrid(int x, int y, int* inl, int* xl) const
{
  const float w = static_cast<float>(std::max(largura, 1)), h = static_cast<float>(std::max(altura, 1));
  *inl = static_cast<int>(ilIni + x / w * (ilFim - ilIni));
  *xl = static_cast<int>(xlFim - y / h * (xlFim - xlIni));
}

// The selection's corners on the canvas; an axis of a single line fills the canvas.
void JanelaSubGrid::retanguloSelecao(float* x1, float* y1, float* x2, float* y2) const
{
  const int extra = modo == RAIOS ? 1 : 0;
  gridParaCanvas(sIlIni, sXlIni, x1, y1);
  gridParaCanvas(sIlFim + extra, sXlFim + extra, x2, y2);
  if (ilFim == ilIni) {
    *x1 = 0.0f;
    *x2 = static_cast<float>(largura);
  }
  if (xlFim == xlIni) {
    *y1 = 0.0f;
    *y2 = static_cast<float>(altura);
  }
}

int JanelaSubGrid::testaSelecao(float x, float y)
{
  float x1, y1, x2, y2;
  retanguloSelecao(&x1, &y1, &x2, &y2);
  if (std::fabs(x - x1) < 5.0f) {
    if (std::fabs(y - y1) < 5.0f) {
      ancoraIl = sIlFim;
      ancoraXl = sXlFim;
      return 1;
    }
    if (std::fabs(y - y2) < 5.0f) {
      ancoraIl = sIlFim;
      ancoraXl = sXlIni;
      return 1;
    }
  } else if (std::fabs(x - x2) < 5.0f) {
    if (std::fabs(y - y1) < 5.0f) {
      ancoraIl = sIlIni;
      ancoraXl = sXlFim;
      return 1;
    }
    if (std::fabs(y - y2) < 5.0f) {
      ancoraIl = sIlIni;
      ancoraXl = sXlIni;
      return 1;
    }
  }
  return x1 < x && x < x2 && y1 < y && y < y2 ? 2 : 0;
}

void JanelaSubGrid::botaoArea(int botao, int pressionado, int x, int y, const char* estado)
{
  const bool duplo = estado != nullptr && std::strlen(estado) > 5 && estado[5] == 'D';
  if (botao == '1') {
    if (pressionado && !duplo) {
      modoSelecao = testaSelecao(static_cast<float>(x), static_cast<float>(altura - y));
    } else if (pressionado) {
      const int modoAnterior = modoSelecao;
      if (testaSelecao(static_cast<float>(x), static_cast<float>(altura - y)) == 2) {
        sIlIni = ilIni;
        sIlFim = ultimoRaio(ilFim);
        sXlIni = xlIni;
        sXlFim = ultimoRaio(xlFim);
        if (modo == VOLUME) {
          ajustaInline();
          ajustaCrossline();
        }
        atualizaTextosIX();
        atualizaMemoria();
      }
      modoSelecao = modoAnterior;
    } else if (modoSelecao == 2) {
      sIlIni += deslocIl;
      sIlFim += deslocIl;
      sXlIni += deslocXl;
      sXlFim += deslocXl;
      if (modo == VOLUME) {
        ajustaInline();
        ajustaCrossline();
      }
      atualizaTextosIX();
      modoSelecao = 0;
    }
    desenhaArea();
  }
  ultimoX = x;
  ultimoY = y;
  deslocIl = deslocXl = 0;
}

void JanelaSubGrid::movimentoArea(int x, int y, const char* estado)
{
  int inl, xl;
  canvasParaGrid(x, y, &inl, &xl);
  const bool esquerdo = estado != nullptr && std::strlen(estado) > 2 && estado[2] == '1';
  if (!esquerdo)
    modoSelecao = 0;
  if (modoSelecao == 1 && x >= 0 && x <= largura && y >= 0 && y <= altura) {
    sIlIni = std::min(ancoraIl, inl);
    sIlFim = std::max(ancoraIl, inl);
    sXlIni = std::min(ancoraXl, xl);
    sXlFim = std::max(ancoraXl, xl);
    if (modo == VOLUME) {
      ajustaInline();
      ajustaCrossline();
    }
    atualizaTextosIX();
    atualizaMemoria();
  } else if (modoSelecao == 2) {
    int inlAnterior, xlAnterior;
    canvasParaGrid(ultimoX, ultimoY, &inlAnterior, &xlAnterior);
    int di = inl - inlAnterior, dx = xl - xlAnterior;
    const int ultimoIl = ultimoRaio(ilFim), ultimoXl = ultimoRaio(xlFim);
    if (sIlIni + di < ilIni)
      di = ilIni - sIlIni;
    if (sIlFim + di > ultimoIl)
      di = ultimoIl - sIlFim;
    if (sXlIni + dx < xlIni)
      dx = xlIni - sXlIni;
    if (sXlFim + dx > ultimoXl)
      dx = ultimoXl - sXlFim;
    deslocIl = di;
    deslocXl = dx;
  }
  KelStoreAttribute(cursorIl, "TITLE", inteiro(inl).c_str());
  KelStoreAttribute(cursorXl, "TITLE", inteiro(xl).c_str());
  desenhaArea();
}

void JanelaSubGrid::valorTempo(KelElement* valuator, double valor, bool arrasto)
{
  const float v = static_cast<float>(valor);
  const bool inicio = tipoDe(valuator, "TIPO") == 'I';
  if (arrasto) {
    if (inicio && v <= sTFim - sTInc) {
      sTIni = v;
      ajustaTempo();
      atualizaTextosTempo();
      poeValuator(valFim, sTFim);
    } else if (!inicio && v >= sTIni + sTInc) {
      sTFim = v;
      ajustaTempo();
      atualizaTextosTempo();
    }
  } else {
    if (inicio)
      sTIni = v >= sTFim ? sTFim - sTInc : v;
    else
      sTFim = v <= sTIni ? sTIni + sTInc : v;
    ajustaTempo();
    atualizaTextosTempo();
    poeValuator(valIni, sTIni);
    poeValuator(valFim, sTFim);
  }
  atualizaMemoria();
  desenhaTempo();
}

void JanelaSubGrid::textoArea(char tipo, const char* texto)
{
  int v;
  if (!inteiroDe(texto, &v))
    return;
  switch (tipo) {
  case 'i': sIlIni = v; break;
  case 'I': sIlFim = v; break;
  case 'x': sXlIni = v; break;
  case 'X': sXlFim = v; break;
  case 'c': sIlInc = v; break;
  case 'C': sXlInc = v; break;
  default: return;
  }
  atualizaMemoria();
  desenhaArea();
}

void JanelaSubGrid::textoTempo(char tipo, const char* texto)
{
  float v;
  if (!realDe(texto, &v))
    return;
  if (tipo == 'C') {
    if (v != 0.0f) {
      sTInc = v;
      ajustaTempo();
    }
  } else if (tipo == 'T') {
    sTFim = v;
  } else if (tipo == 't') {
    sTIni = v;
  } else {
    return;
  }
  atualizaMemoria();
  desenhaTempo();
  poeValuator(valIni, sTIni);
  poeValuator(valFim, sTFim);
}

// Both views: white, flat, in pixels from the bottom left, alpha left alone.
void JanelaSubGrid::iniciaDesenho2D(int w, int h)
{
  glViewport(0, 0, w, h);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0.0, w, 0.0, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void JanelaSubGrid::terminaDesenho2D(KelElement* canvas)
{
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  KelGLSwapBuffers(canvas);
  glFlush();
  mostraDisponivel(memoriaDisponivel());
}

void JanelaSubGrid::desenhaArea()
{
  if (!tornaCorrenteGL(canvasArea))
    return;
  int w = 0, h = 0;
  if (tamanhoDesenho(canvasArea, &w, &h)) {
    largura = w;
    altura = h;
  }
  iniciaDesenho2D(largura, altura);

  float x1, y1, x2, y2;
  retanguloSelecao(&x1, &y1, &x2, &y2);
  if (modo == VOLUME)
    glColor3f(0.31f, 0.4f, 0.8f);
  else
    glColor3f(0.8f, 0.8f, 0.8f);
  glRectf(x1, y1, x2, y2);

  glPointSize(9.0f);
  glColor3f(0.8f, 0.2f, 0.2f);
  glBegin(GL_POINTS);
  glVertex2f(x1, y1);
  glVertex2f(x2, y1);
  glVertex2f(x2, y2);
  glVertex2f(x1, y2);
  glEnd();

  if (modoSelecao == 2) {
    float dx, dy;
    gridParaCanvas(ilIni + deslocIl, xlIni + deslocXl, &dx, &dy);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3.0f);
    glColor3f(0.0f, 0.0f, 0.2f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x1 + dx, y1 + dy);
    glVertex2f(x2 + dx, y1 + dy);
    glVertex2f(x2 + dx, y2 + dy);
    glVertex2f(x1 + dx, y2 + dy);
    glEnd();
    glDisable(GL_LINE_SMOOTH);
  }

  if (modo == RAIOS) {
    glLineWidth(2.0f);
    glColor3f(0.0f, 0.0f, 0.8f);
    glBegin(GL_LINES);
    const int nx = xlFim - xlIni, ni = ilFim - ilIni;
    for (int k = 1; k < nx; ++k) {
      const float y = k * static_cast<float>(altura) / nx;
      glVertex2f(0.0f, y);
      glVertex2f(static_cast<float>(largura), y);
    }
    for (int k = 1; k < ni; ++k) {
      const float x = k * static_cast<float>(largura) / ni;
      glVertex2f(x, 0.0f);
      glVertex2f(x, static_cast<float>(altura));
    }
    glEnd();
    glPointSize(2.5f);
    glColor3f(1.0f, 0.5f, 0.5f);
    glBegin(GL_POINTS);
    for (int i = 1; i <= nLinhasRaios; i += std::max(sIlInc, 1))
      for (int j = 1; j <= raiosPorLinha; j += std::max(sXlInc, 1))
        glVertex2f(i * static_cast<float>(largura) / (nLinhasRaios + 1),
                   j * static_cast<float>(altura) / (raiosPorLinha + 1));
    glEnd();
  }
  terminaDesenho2D(canvasArea);
}

void JanelaSubGrid::desenhaTempo()
{
  if (!tornaCorrenteGL(canvasTempo))
    return;
  int w = 20, h = 20;
  if (!tamanhoDesenho(canvasTempo, &w, &h))
    w = h = 20;
  iniciaDesenho2D(w, h);
  const float extensao = tFim - tIni;
  const int x1 = extensao != 0.0f ? static_cast<int>((sTIni - tIni) / extensao * w) : 0;
  const int x2 = extensao != 0.0f ? static_cast<int>((sTFim - tIni) / extensao * w) : w;
  glColor3f(0.9f, 0.2f, 0.25f);
  glRecti(x1, 0, x2, h);
  terminaDesenho2D(canvasTempo);
}
