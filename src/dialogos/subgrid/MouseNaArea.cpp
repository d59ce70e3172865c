/*
 * Turns button and motion events on the area view into changes of the selection. A press stores in
 * modoSelecao what was hit, motion then either stretches the selection at once or works out an
 * offset, and the release applies that offset. The offset is measured from the last button event,
 * so botaoArea must see the press before movimentoArea can follow the drag.
 */
#include "MouseNaArea.h"

#include "AbaArea.h"
#include "DesenhoSubGrid.h"
#include "JanelaSubGrid.h"
#include "chamadasJanela.h"
#include "kel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int pressmouse_act(KelElement* e, int botao, int pressionado, int x, int y, char* estado)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getMouse().botaoArea(botao, pressionado, x, y, estado);
  return KEL_RESULT_DEFAULT;
}

int movemouse_act(KelElement* e, int x, int y, char* estado)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getMouse().movimentoArea(x, y, estado);
  return KEL_RESULT_DEFAULT;
}

} // namespace

MouseNaArea::MouseNaArea(JanelaSubGrid& janela)
    : ParteDaJanelaSubGrid(janela), modoSelecao(0), ancoraIl(0), ancoraXl(0), ultimoX(0), ultimoY(0), deslocIl(0),
      deslocXl(0)
{
}

void MouseNaArea::registraChamadas()
{
  KelSetFunction("pressmouse_act", KelToCallback(pressmouse_act));
  KelSetFunction("movemouse_act", KelToCallback(movemouse_act));
}

int MouseNaArea::testaSelecao(float x, float y)
{
  float x1, y1, x2, y2;
  janela.getDesenho().retanguloSelecao(&x1, &y1, &x2, &y2);
  // On the canvas x runs with the inline and y with the crossline: a hit near x1 anchors the
  // inline end, one near y1 the crossline end. Where both sides lie within 5 of the point, x1
  // wins.
  if (std::fabs(x - x1) < 5.0f) {
    if (std::fabs(y - y1) < 5.0f) {
      ancoraIl = g.sIlFim;
      ancoraXl = g.sXlFim;
      return 1;
    }
    if (std::fabs(y - y2) < 5.0f) {
      ancoraIl = g.sIlFim;
      ancoraXl = g.sXlIni;
      return 1;
    }
  } else if (std::fabs(x - x2) < 5.0f) {
    if (std::fabs(y - y1) < 5.0f) {
      ancoraIl = g.sIlIni;
      ancoraXl = g.sXlFim;
      return 1;
    }
    if (std::fabs(y - y2) < 5.0f) {
      ancoraIl = g.sIlIni;
      ancoraXl = g.sXlIni;
      return 1;
    }
  }
  return x1 < x && x < x2 && y1 < y && y < y2 ? 2 : 0;
}

void MouseNaArea::botaoArea(int botao, int pressionado, int x, int y, const char* estado)
{
  DesenhoSubGrid& desenho = janela.getDesenho();
  // The sixth character of estado marks a double click; a shorter or null text counts as a single
  // one.
  const bool duplo = estado != nullptr && std::strlen(estado) > 5 && estado[5] == 'D';
  if (botao == '1') {
    if (pressionado && !duplo) {
      modoSelecao = testaSelecao(static_cast<float>(x), static_cast<float>(desenho.getAltura() - y));
    } else if (pressionado) {
      const int modoAnterior = modoSelecao;
      if (testaSelecao(static_cast<float>(x), static_cast<float>(desenho.getAltura() - y)) == 2) {
        g.sIlIni = g.ilIni;
        g.sIlFim = g.ultimoRaio(g.ilFim);
        g.sXlIni = g.xlIni;
        g.sXlFim = g.ultimoRaio(g.xlFim);
        if (g.modo == VOLUME) {
          g.ajustaInline();
          g.ajustaCrossline();
        }
        janela.atualizaTextosIX();
        janela.atualizaMemoria();
      }
      // The second press of a double click starts no drag of its own.
      modoSelecao = modoAnterior;
    } else if (modoSelecao == 2) {
      // The offset was already held within the grid by movimentoArea, so it is added as it stands.
      // A corner drag needs nothing here, as its ends were written during the motion.
      g.sIlIni += deslocIl;
      g.sIlFim += deslocIl;
      g.sXlIni += deslocXl;
      g.sXlFim += deslocXl;
      if (g.modo == VOLUME) {
        g.ajustaInline();
        g.ajustaCrossline();
      }
      janela.atualizaTextosIX();
      modoSelecao = 0;
    }
    informaContorno();
    desenho.desenhaArea();
  }
  // Motion does not move this origin, so each offset covers the whole drag and is not a sum of
  // small steps that would gather rounding.
  ultimoX = x;
  ultimoY = y;
  deslocIl = deslocXl = 0;
  informaContorno();
}

void MouseNaArea::informaContorno()
{
  if (modoSelecao == 2)
    janela.getDesenho().mostraContorno(deslocIl, deslocXl);
  else
    janela.getDesenho().escondeContorno();
}

void MouseNaArea::movimentoArea(int x, int y, const char* estado)
{
  DesenhoSubGrid& desenho = janela.getDesenho();
  int inl, xl;
  desenho.canvasParaGrid(x, y, &inl, &xl);
  const bool esquerdo = estado != nullptr && std::strlen(estado) > 2 && estado[2] == '1';
  // This also ends a corner drag, whose mode the release leaves at 1.
  if (!esquerdo)
    modoSelecao = 0;
  if (modoSelecao == 1 && x >= 0 && x <= desenho.getLargura() && y >= 0 && y <= desenho.getAltura()) {
    // The pointer may cross the anchor: with the anchor at 150, a pointer at 170 gives 150 to 170
    // and one at 130 gives 130 to 150.
    g.sIlIni = std::min(ancoraIl, inl);
    g.sIlFim = std::max(ancoraIl, inl);
    g.sXlIni = std::min(ancoraXl, xl);
    g.sXlFim = std::max(ancoraXl, xl);
    if (g.modo == VOLUME) {
      g.ajustaInline();
      g.ajustaCrossline();
    }
    janela.atualizaTextosIX();
    janela.atualizaMemoria();
  } else if (modoSelecao == 2) {
    int inlAnterior, xlAnterior;
    desenho.canvasParaGrid(ultimoX, ultimoY, &inlAnterior, &xlAnterior);
    int di = inl - inlAnterior, dx = xl - xlAnterior;
    const int ultimoIl = g.ultimoRaio(g.ilFim), ultimoXl = g.ultimoRaio(g.xlFim);
    // The offset is cut, not the ends, so the selection keeps its size. With a grid from 100 and a
    // selection of 120 to 150, an offset of -30 becomes -20.
    if (g.sIlIni + di < g.ilIni)
      di = g.ilIni - g.sIlIni;
    if (g.sIlFim + di > ultimoIl)
      di = ultimoIl - g.sIlFim;
    if (g.sXlIni + dx < g.xlIni)
      dx = g.xlIni - g.sXlIni;
    if (g.sXlFim + dx > ultimoXl)
      dx = ultimoXl - g.sXlFim;
    deslocIl = di;
    deslocXl = dx;
  }
  janela.getAbaArea().mostraCursor(inl, xl);
  informaContorno();
  desenho.desenhaArea();
}
