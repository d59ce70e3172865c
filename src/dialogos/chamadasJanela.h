// The toolkit callbacks of a window, made from its members: each reads the window from the
// element's "THIS" attribute (set with poeJanela), calls the member and answers -2. Register
// them by name: KelSetFunction("X_repaint_act", KelToCallback(chamadaDesenho<X, &X::desenha>)).
#ifndef CHAMADAS_JANELA_H
#define CHAMADAS_JANELA_H

#include "kel.h"

template <class J>
J* janelaDe(KelElement* e)
{
  return reinterpret_cast<J*>(KelGetAttribute(e, "THIS"));
}

template <class J>
void poeJanela(KelElement* e, J* janela)
{
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(janela));
}

// A toggle's "VALUE" is "ON".
inline bool toggleLigado(KelElement* toggle)
{
  const char* v = KelGetAttribute(toggle, "VALUE");
  return v != nullptr && v[0] == 'O' && v[1] == 'N' && v[2] == '\0';
}

// A button's action, or any callback whose further arguments the member does not need.
template <class J, void (J::*M)()>
int chamada(KelElement* e)
{
  if (J* j = janelaDe<J>(e))
    (j->*M)();
  return KEL_RESULT_DEFAULT;
}

// A toggle's action (element, new state).
template <class J, void (J::*M)()>
int chamadaToggle(KelElement* e, int)
{
  return chamada<J, M>(e);
}

// A list's action (element, item text, item number, state).
template <class J, void (J::*M)()>
int chamadaLista(KelElement* e, char*, int, int)
{
  return chamada<J, M>(e);
}

// A toggle's action handing the new state (1 on, 0 off) to the member.
template <class J, void (J::*M)(int)>
int chamadaEstado(KelElement* e, int estado)
{
  if (J* j = janelaDe<J>(e))
    (j->*M)(estado);
  return KEL_RESULT_DEFAULT;
}

// A radio toggle's action: the member runs only for the toggle being switched on.
template <class J, void (J::*M)(KelElement*)>
int chamadaLigado(KelElement* e, int estado)
{
  J* j = janelaDe<J>(e);
  if (j != nullptr && estado == 1)
    (j->*M)(e);
  return KEL_RESULT_DEFAULT;
}

// A canvas's repaint (element, x, y of the scroll position).
template <class J, void (J::*M)()>
int chamadaDesenho(KelElement* e, double, double)
{
  return chamada<J, M>(e);
}

// "RESIZE_CB" (element, width, height).
template <class J, void (J::*M)(int, int)>
int chamadaTamanho(KelElement* e, int largura, int altura)
{
  if (J* j = janelaDe<J>(e))
    (j->*M)(largura, altura);
  return KEL_RESULT_DEFAULT;
}

// "BUTTON_CB" (element, button, pressed, x, y, status).
template <class J, void (J::*M)(int, int, int, int)>
int chamadaBotao(KelElement* e, int botao, int pressionado, int x, int y, char*)
{
  if (J* j = janelaDe<J>(e))
    (j->*M)(botao, pressionado, x, y);
  return KEL_RESULT_DEFAULT;
}

// "MOTION_CB" (element, x, y, status).
template <class J, void (J::*M)(int, int)>
int chamadaMovimento(KelElement* e, int x, int y, char*)
{
  if (J* j = janelaDe<J>(e))
    (j->*M)(x, y);
  return KEL_RESULT_DEFAULT;
}

#endif
