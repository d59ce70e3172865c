/*
 * Builds the time page and turns valuator movements and typed text into changes of the selection
 * in g. The callbacks find the dialog from the element and pass the value on to valorTempo or
 * textoTempo. Those store it in g, call ajustaTempo on most paths, and refresh the memory panel,
 * the time bar and the controls concerned. mostraSelecao and mostraIncremento need cria first,
 * while mostraInicio and mostraFim do nothing until it has made the valuators.
 */
#include "AbaTempo.h"

#include "DesenhoSubGrid.h"
#include "JanelaSubGrid.h"
#include "LocalidadeC.h"
#include "PainelMemoria.h"
#include "chamadasJanela.h"
#include "kel.h"
#include "kelgl.h"
#include "kelvaluator.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

int mouseMove(KelElement* e, double v)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getAbaTempo().valorTempo(e, v, true);
  return KEL_RESULT_DEFAULT;
}

// Serves press and release alike; the false makes valorTempo settle on a value even where a drag
// would be ignored.
int mousebutton(KelElement* e, double v)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getAbaTempo().valorTempo(e, v, false);
  return KEL_RESULT_DEFAULT;
}

int texttempo_act(KelElement* e, int, char* depois)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getAbaTempo().textoTempo(ParteDaJanelaSubGrid::tipoDe(e, "TIPO_TEXTO_TEMPO"), depois);
  return KEL_RESULT_DEFAULT;
}

// The first number of a text, as a real: false when it does not begin with one.
bool realDe(const char* texto, float* v)
{
  if (texto == nullptr)
    return false;
  // strtod follows the decimal separator of the current locale: where that is a comma, "1.5" would
  // stop at 1. The object therefore has to exist before the call and last through it.
  LocalidadeC localidade;
  char* fim = nullptr;
  const double d = std::strtod(texto, &fim);
  if (fim == texto)
    return false;
  *v = static_cast<float>(d);
  return true;
}

} // namespace

AbaTempo::AbaTempo(JanelaSubGrid& janela)
    : ParteDaJanelaSubGrid(janela), canvasTempo(nullptr), valIni(nullptr), valFim(nullptr), campoIncT(nullptr)
{
  std::fill(camposTempo, camposTempo + 2, nullptr);
}

void AbaTempo::registraChamadas()
{
  KelSetFunction("mouseMove", KelToCallback(mouseMove));
  KelSetFunction("mousebutton_press", KelToCallback(mousebutton));
  KelSetFunction("mousebutton_release", KelToCallback(mousebutton));
  KelSetFunction("texttempo_act", KelToCallback(texttempo_act));
}

KelElement* AbaTempo::cria()
{
  const std::string tMin = real(g.tIni), tMax = real(g.tFim);
  auto valuator = [&](const char* tipo, float valor) {
    KelElement* v = KelVal("HORIZONTAL");
    KelSetAttribute(v, "RASTERSIZE", "300");
    // Both valuators span the whole grid range, not the selection; it is valorTempo that holds the
    // two ends apart.
    KelStoreAttribute(v, "MIN", tMin.c_str());
    KelStoreAttribute(v, "MAX", tMax.c_str());
    KelSetAttribute(v, "TIPO", tipo);
    KelSetAttribute(v, "MOUSEMOVE_CB", "mouseMove");
    KelSetAttribute(v, "BUTTON_PRESS_CB", "mousebutton_press");
    KelSetAttribute(v, "BUTTON_RELEASE_CB", "mousebutton_release");
    poeJanela(v);
    poeValuator(v, valor);
    return v;
  };
  valIni = valuator("I", g.sTIni);
  valFim = valuator("F", g.sTFim);

  canvasTempo = KelGLCanvas("repaint_canvas_tempo_act");
  KelSetAttribute(canvasTempo, "BUFFER", "DOUBLE");
  // Only a small starting size: the bar expands sideways, and desenhaTempo asks for the actual
  // size at each drawing.
  KelSetAttribute(canvasTempo, "RASTERSIZE", "20x20");
  KelSetAttribute(canvasTempo, "EXPAND", "HORIZONTAL");
  poeJanela(canvasTempo);
  KelElement* barra = KelHbox(KelVbox(etiqueta(" "), etiqueta("Min"), etiqueta(tMin.c_str()), nullptr), canvasTempo,
                              KelVbox(etiqueta(" "), etiqueta("Max"), etiqueta(tMax.c_str()), nullptr), nullptr);

  for (KelElement*& c : camposTempo) {
    c = campo("", "70", "nenhum_act", true);
    poeJanela(c);
  }
  KelElement* editar = KelButton("Editar...", "JanelaSubGrid_but_editTempo_act");
  poeJanela(editar);
  KelElement* quadroSel = KelFrame(KelVbox(KelHbox(etiqueta("Inicial  "), camposTempo[0], nullptr),
                                           KelHbox(etiqueta("Final  "), camposTempo[1], nullptr), editar, nullptr));
  KelSetAttribute(quadroSel, "TITLE", "Tempo Selecionado");

  campoIncT = campo(real(g.sTInc), "70", "texttempo_act", true);
  KelSetAttribute(campoIncT, "TIPO_TEXTO_TEMPO", "C");
  poeJanela(campoIncT);
  KelElement* menos = KelButton("-", "JanelaSubGrid_but_inc_act");
  KelSetAttribute(menos, "TIPO_INC", "t");
  KelElement* mais = KelButton("+", "JanelaSubGrid_but_inc_act");
  KelSetAttribute(mais, "TIPO_INC", "T");
  poeJanela(menos);
  poeJanela(mais);
  KelElement* quadroInc = KelFrame(KelHbox(campoIncT, menos, mais, nullptr));
  KelSetAttribute(quadroInc, "TITLE", "Incremento");

  KelElement* pagina = KelVbox(etiqueta("Tempo Inicial"), valIni, barra, valFim, etiqueta("Tempo Final"),
                               KelHbox(quadroSel, quadroInc, nullptr), nullptr);
  KelSetAttribute(pagina, "TABTITLE", "Tempo");
  // The two range fields were made empty and get their first text here.
  mostraSelecao();
  return pagina;
}

void AbaTempo::mostraSelecao()
{
  const float valores[2] = {g.sTIni, g.sTFim};
  for (int i = 0; i < 2; ++i)
    KelStoreAttribute(camposTempo[i], "VALUE", real(valores[i]).c_str());
}

void AbaTempo::mostraIncremento()
{
  KelStoreAttribute(campoIncT, "VALUE", real(g.sTInc).c_str());
}

void AbaTempo::mostraInicio()
{
  poeValuator(valIni, g.sTIni);
}

void AbaTempo::mostraFim()
{
  poeValuator(valFim, g.sTFim);
}

void AbaTempo::poeValuator(KelElement* v, float valor)
{
  // The valuators are null until cria has run, so a refresh before that, or in a dialog without
  // this page, is passed over.
  if (v != nullptr)
    KelStoreAttribute(v, "VALUE", formata("%f", valor).c_str());
}

// Dragging tries a value and ignores it if it leaves less than one step of range; press and
// release take a value every time, moving it only when the ends would meet or cross. With an end
// of 4 and a step of 0.5, a start dragged to 3.6 is ignored, one released at 3.6 is stored for
// ajustaTempo to work on, and one released at 4.2 becomes 3.5.
void AbaTempo::valorTempo(KelElement* valuator, double valor, bool arrasto)
{
  const float v = static_cast<float>(valor);
  // Here 'I' marks the start valuator and 'F' the end one; in AbaArea::textoArea the same 'I'
  // means the inline end.
  const bool inicio = tipoDe(valuator, "TIPO") == 'I';
  if (arrasto) {
    if (inicio && v <= g.sTFim - g.sTInc) {
      g.sTIni = v;
      g.ajustaTempo();
      janela.atualizaTextosTempo();
      // Only the other valuator is rewritten during a drag; the one under the mouse is left alone.
      mostraFim();
    } else if (!inicio && v >= g.sTIni + g.sTInc) {
      g.sTFim = v;
      g.ajustaTempo();
      janela.atualizaTextosTempo();
    }
  } else {
    if (inicio)
      g.sTIni = v >= g.sTFim ? g.sTFim - g.sTInc : v;
    else
      g.sTFim = v <= g.sTIni ? g.sTIni + g.sTInc : v;
    g.ajustaTempo();
    janela.atualizaTextosTempo();
    mostraInicio();
    mostraFim();
  }
  // Reached after an ignored drag as well, when it redraws the unchanged range.
  janela.getMemoria().atualizaMemoria();
  janela.getDesenho().desenhaTempo();
}

void AbaTempo::textoTempo(char tipo, const char* texto)
{
  float v;
  if (!realDe(texto, &v))
    return;
  if (tipo == 'C') {
    // A text on its way to "0.5" reads as 0 while it is still "0" or "0.", so a zero leaves the
    // old step in place. The field itself is not rewritten here, which would disturb the typing.
    if (v != 0.0f) {
      g.sTInc = v;
      g.ajustaTempo();
    }
  } else if (tipo == 'T') {
    // The ends are stored as read, without the ajustaTempo call that a new step gets.
    g.sTFim = v;
  } else if (tipo == 't') {
    g.sTIni = v;
  } else {
    return;
  }
  janela.getMemoria().atualizaMemoria();
  janela.getDesenho().desenhaTempo();
  mostraInicio();
  mostraFim();
}
