/*
 * Builds the area page's tree of elements and keeps its fields in step with the selection in g,
 * which other parts of the dialog share. cria makes the elements, and the mostra methods write
 * from g into them, so they need cria first. In the other direction, textarea_act finds the dialog
 * from the element and hands the typed text to textoArea, which stores the number in g and
 * refreshes the memory panel and the drawing. Elements name their actions by text, and
 * registraChamadas ties the name textarea_act to its function.
 */
#include "AbaArea.h"

#include "JanelaSubGrid.h"
#include "chamadasJanela.h"
#include "kel.h"
#include "kelgl.h"
#include "DesenhoSubGrid.h"
#include "PainelMemoria.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

int textarea_act(KelElement* e, int, char* depois)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getAbaArea().textoArea(ParteDaJanelaSubGrid::tipoDe(e, "TIPO_TEXTO_AREA"), depois);
  return KEL_RESULT_DEFAULT;
}

// The first number of a text: false when it does not begin with one.
bool inteiroDe(const char* texto, int* v)
{
  if (texto == nullptr)
    return false;
  char* fim = nullptr;
  const long l = std::strtol(texto, &fim, 10);
  // strtol leaves fim at the start when it finds no number, so "abc" fails with *v untouched,
  // while "12abc" gives 12.
  if (fim == texto)
    return false;
  *v = static_cast<int>(l);
  return true;
}

} // namespace

AbaArea::AbaArea(JanelaSubGrid& janela)
    : ParteDaJanelaSubGrid(janela), canvasArea(nullptr), campoIncIl(nullptr), campoIncXl(nullptr), cursorIl(nullptr),
      cursorXl(nullptr)
{
  std::fill(camposIX, camposIX + 4, nullptr);
}

void AbaArea::registraChamadas()
{
  KelSetFunction("textarea_act", KelToCallback(textarea_act));
}

KelElement* AbaArea::cria()
{
  // The end labels are taken before the ray-mode widening below, so they show the last real line
  // and ray.
  const std::string xlMax = std::to_string(g.xlFim), xlMin = std::to_string(g.xlIni);
  const std::string ilMin = std::to_string(g.ilIni), ilMax = std::to_string(g.ilFim);
  // Each line and each ray is one cell of the canvas.
  if (g.modo == RAIOS) {
    // The ends move one past the last line and ray, so that end minus start counts cells: 1 to 10
    // becomes 1 to 11, ten cells. This changes the shared g, and a second call would widen it
    // again.
    ++g.ilFim;
    ++g.xlFim;
  }
  canvasArea = KelGLCanvas("repaint_canvas_area_act");
  KelSetAttribute(canvasArea, "BUFFER", "DOUBLE");
  // The canvas asks for the size DesenhoSubGrid holds at this moment; later drawings read the size
  // back from the canvas.
  KelSetAttributeFormatted(canvasArea, "RASTERSIZE", "%dx%d", janela.getDesenho().getLargura(),
                           janela.getDesenho().getAltura());
  KelSetAttribute(canvasArea, "CURSOR", "CROSS");
  KelSetAttribute(canvasArea, "BUTTON_CB", "pressmouse_act");
  KelSetAttribute(canvasArea, "MOTION_CB", "movemouse_act");
  poeJanela(canvasArea);

  KelElement* colunaXl = KelVbox(etiqueta("Xline Max "), etiqueta(xlMax.c_str()), KelFill(), etiqueta("Xline  Min "),
                                 etiqueta(xlMin.c_str()), etiqueta(" "), nullptr);
  KelElement* linhaIl = KelHbox(etiqueta("Inline Min: "), etiqueta(ilMin.c_str()), KelFill(), etiqueta("Inline Max:  "),
                                etiqueta(ilMax.c_str()), nullptr);
  KelElement* centro = g.modo == RAIOS ? KelVbox(etiqueta("Campo de Velocidades"), canvasArea, linhaIl, nullptr)
                                       : KelVbox(canvasArea, linhaIl, nullptr);
  KelSetAttribute(centro, "ALIGNMENT", "ACENTER");
  KelElement* desenho = KelHbox(colunaXl, centro, nullptr);

  for (KelElement*& c : camposIX) {
    c = campo("", "50", "nenhum_act", true);
    poeJanela(c);
  }
  KelElement* editar = KelButton("Editar...", "JanelaSubGrid_but_edit_act");
  KelSetAttribute(editar, "SIZE", "40");
  poeJanela(editar);
  KelElement* linhasSel = KelVbox(
      KelHbox(etiqueta(" Inline:   "), etiqueta("de:"), camposIX[0], etiqueta(" a:"), camposIX[1], nullptr),
      KelHbox(etiqueta(" Xline:    "), etiqueta("de:"), camposIX[2], etiqueta(" a:"), camposIX[3], nullptr), nullptr);
  KelElement* quadroSel = KelFrame(KelHbox(linhasSel, KelVbox(editar, nullptr), nullptr));
  KelSetAttribute(quadroSel, "TITLE", g.modo == VOLUME ? "Regiao Selecionada" : "Regiao Selecionada do Campo Vel");

  // The four buttons share one action, and TIPO_INC tells them apart: i for inline and x for
  // crossline, lower case for "-" and upper case for "+".
  auto botaoInc = [this](const char* titulo, const char* tipo, const char* tamanho) {
    KelElement* b = KelButton(titulo, "JanelaSubGrid_but_inc_act");
    KelSetAttribute(b, "TIPO_INC", tipo);
    KelSetAttribute(b, "SIZE", tamanho);
    poeJanela(b);
    return b;
  };
  campoIncIl = campo(std::to_string(g.sIlInc), "30", "textarea_act", true);
  KelSetAttribute(campoIncIl, "TIPO_TEXTO_AREA", "c");
  poeJanela(campoIncIl);
  campoIncXl = campo(std::to_string(g.sXlInc), "30", "textarea_act", true);
  KelSetAttribute(campoIncXl, "TIPO_TEXTO_AREA", "C");
  poeJanela(campoIncXl);
  KelElement* quadroInc = KelFrame(KelVbox(
      KelHbox(etiqueta(g.modo == VOLUME ? " Inline :" : " De linhas :  "), campoIncIl, botaoInc("-", "i", "21"),
              botaoInc("+", "I", "20"), nullptr),
      KelHbox(etiqueta(g.modo == VOLUME ? " Xline  :" : " De raios   :  "), campoIncXl, botaoInc("-", "x", "20"),
              botaoInc("+", "X", "20"), nullptr),
      nullptr));
  KelSetAttribute(quadroInc, "TITLE", g.modo == VOLUME ? "Incremento" : "Salto");

  cursorIl = etiqueta("0      ");
  cursorXl = etiqueta("0      ");
  KelElement* quadroCursor =
      KelFrame(KelVbox(KelHbox(etiqueta(" Inline :  "), cursorIl, nullptr), KelHbox(etiqueta(" Xline  : "), cursorXl, nullptr), nullptr));
  KelSetAttribute(quadroCursor, "TITLE", "Cursor");

  KelElement* pagina = KelVbox(desenho, quadroSel, KelHbox(quadroInc, quadroCursor, nullptr), nullptr);
  KelSetAttribute(pagina, "TABTITLE", "Area");
  // The four end fields were made empty, so they are filled before the page is handed over; the
  // step fields got their text when made.
  mostraSelecao();
  return pagina;
}

void AbaArea::mostraSelecao()
{
  // The order must match camposIX as laid out in cria: inline start and end, then crossline start
  // and end.
  const int valores[4] = {g.sIlIni, g.sIlFim, g.sXlIni, g.sXlFim};
  for (int i = 0; i < 4; ++i)
    KelStoreAttribute(camposIX[i], "VALUE", inteiro(valores[i]).c_str());
}

void AbaArea::mostraIncrementos()
{
  KelStoreAttribute(campoIncIl, "VALUE", inteiro(g.sIlInc).c_str());
  KelStoreAttribute(campoIncXl, "VALUE", inteiro(g.sXlInc).c_str());
}

void AbaArea::mostraCursor(int inl, int xl)
{
  KelStoreAttribute(cursorIl, "TITLE", inteiro(inl).c_str());
  KelStoreAttribute(cursorXl, "TITLE", inteiro(xl).c_str());
}

void AbaArea::textoArea(char tipo, const char* texto)
{
  int v;
  if (!inteiroDe(texto, &v))
    return;
  switch (tipo) {
  case 'i': g.sIlIni = v; break;
  case 'I': g.sIlFim = v; break;
  case 'x': g.sXlIni = v; break;
  case 'X': g.sXlFim = v; break;
  case 'c': g.sIlInc = v; break;
  case 'C': g.sXlInc = v; break;
  // An unknown letter leaves at once, so memory and drawing are refreshed only after a value was
  // stored in g.
  default: return;
  }
  janela.getMemoria().atualizaMemoria();
  janela.getDesenho().desenhaArea();
}
