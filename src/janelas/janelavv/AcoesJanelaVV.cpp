/*
 * Connects the toolkit's callbacks to the methods of a JanelaVV. registra binds each function here
 * to a global name; when the toolkit calls one, janelaDe finds the window from the element and the
 * event is passed on to it. No state is kept here, so the same functions serve any number of
 * windows.
 */
#include "AcoesJanelaVV.h"

#include "JanelaVV.h"
#include "kel.h"

namespace {

// The "THIS" attribute carries the window's address itself, not text, so it is cast back and never
// read as a string. When it is null the callbacks do nothing but return their usual result.
JanelaVV* janelaDe(KelElement* e)
{
  return reinterpret_cast<JanelaVV*>(KelGetAttribute(e, "THIS"));
}

int repaint_act(KelElement* e, double, double)
{
  if (JanelaVV* j = janelaDe(e))
    j->desenha();
  return KEL_RESULT_DEFAULT;
}

int resize_act(KelElement* e, int largura, int altura)
{
  if (JanelaVV* j = janelaDe(e))
    j->redimensiona(largura, altura);
  return KEL_RESULT_DEFAULT;
}

int button_act(KelElement* e, int botao, int pressionado, int x, int y, char*)
{
  if (JanelaVV* j = janelaDe(e))
    j->botao(botao, pressionado, x, y);
  return KEL_RESULT_DEFAULT;
}

int motion_act(KelElement* e, int x, int y, char*)
{
  if (JanelaVV* j = janelaDe(e))
    j->movimento(x, y);
  return KEL_RESULT_DEFAULT;
}

// Answers KEL_RESULT_IGNORE, unlike the other callbacks here, whether or not a window was found.
int teclado_act(KelElement* e, int tecla)
{
  if (JanelaVV* j = janelaDe(e))
    j->teclado(tecla);
  return KEL_RESULT_IGNORE;
}

// The mode comes from the element's "MODE" attribute, so one callback serves all the mode toggles;
// a missing attribute counts as 0.
int toggle_act(KelElement* e, int)
{
  if (JanelaVV* j = janelaDe(e))
    j->setModo(std::atoi(KelGetAttribute(e, "MODE") ? KelGetAttribute(e, "MODE") : "0"));
  return KEL_RESULT_DEFAULT;
}

int escala_act(KelElement* e)
{
  if (JanelaVV* j = janelaDe(e))
    j->fatoresDeEscala();
  return KEL_RESULT_DEFAULT;
}

int volume1_act(KelElement* e)
{
  if (JanelaVV* j = janelaDe(e))
    j->escolheVolume(1);
  return KEL_RESULT_DEFAULT;
}

int volume2_act(KelElement* e)
{
  if (JanelaVV* j = janelaDe(e))
    j->escolheVolume(2);
  return KEL_RESULT_DEFAULT;
}

int lut1d_act(KelElement* e)
{
  if (JanelaVV* j = janelaDe(e))
    j->escolheLut1D();
  return KEL_RESULT_DEFAULT;
}

int lut2d_act(KelElement* e)
{
  if (JanelaVV* j = janelaDe(e))
    j->escolheLut2D();
  return KEL_RESULT_DEFAULT;
}

int normais_act(KelElement* e)
{
  if (JanelaVV* j = janelaDe(e))
    j->calculaNormais();
  return KEL_RESULT_DEFAULT;
}

int iluminacao_toggle_act(KelElement* e, int estado)
{
  if (JanelaVV* j = janelaDe(e))
    j->setIluminacao(estado);
  return KEL_RESULT_DEFAULT;
}

int visibilidade_grid_projeto_act(KelElement* e, int estado)
{
  if (JanelaVV* j = janelaDe(e))
    j->setGridProjetoVisivel(estado);
  return KEL_RESULT_DEFAULT;
}

// Acts only on state 1, so a toggle being switched off does not set the background again.
int fundo_act(KelElement* e, int estado)
{
  JanelaVV* j = janelaDe(e);
  if (j != nullptr && estado == 1)
    j->setFundo();
  return KEL_RESULT_DEFAULT;
}

// The element goes along with the state, since this callback is shared and the window needs it to
// tell which toggle was used; fatias_button_act passes its button likewise.
int fatias_toggle_act(KelElement* e, int estado)
{
  if (JanelaVV* j = janelaDe(e))
    j->alternaFatia(e, estado);
  return KEL_RESULT_DEFAULT;
}

int fatias_button_act(KelElement* e)
{
  if (JanelaVV* j = janelaDe(e))
    j->passoFatia(e);
  return KEL_RESULT_DEFAULT;
}

} // namespace

// The names are the only link between an element and its function: a callback name given to an
// element must match one here to the letter.
void AcoesJanelaVV::registra()
{
  KelSetFunction("JanelaVV_repaint_act", KelToCallback(repaint_act));
  KelSetFunction("JanelaVV_resize_act", KelToCallback(resize_act));
  KelSetFunction("JanelaVV_button_act", KelToCallback(button_act));
  KelSetFunction("JanelaVV_motion_act", KelToCallback(motion_act));
  KelSetFunction("JanelaVV_teclado_act", KelToCallback(teclado_act));
  KelSetFunction("JanelaVV_toggle_act", KelToCallback(toggle_act));
  KelSetFunction("JanelaVV_escala_act", KelToCallback(escala_act));
  KelSetFunction("JanelaVV_volume1_act", KelToCallback(volume1_act));
  KelSetFunction("JanelaVV_volume2_act", KelToCallback(volume2_act));
  KelSetFunction("JanelaVV_lut1d_act", KelToCallback(lut1d_act));
  KelSetFunction("JanelaVV_lut2d_act", KelToCallback(lut2d_act));
  KelSetFunction("JanelaVV_normais_act", KelToCallback(normais_act));
  KelSetFunction("JanelaVV_iluminacao_toggle_act", KelToCallback(iluminacao_toggle_act));
  KelSetFunction("JanelaVV_visibilidade_grid_projeto_act", KelToCallback(visibilidade_grid_projeto_act));
  KelSetFunction("JanelaVV_fundo_act", KelToCallback(fundo_act));
  KelSetFunction("JanelaVV_fatias_toggle_act", KelToCallback(fatias_toggle_act));
  KelSetFunction("JanelaVV_fatias_button_act", KelToCallback(fatias_button_act));
}
