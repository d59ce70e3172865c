/*
 * Builds the player dialog of a slice animation and carries events both ways between them. Each
 * toolkit callback finds its window through the element's "THIS" attribute and calls the matching
 * action, which steers the animation and refreshes the texts. In the other direction the
 * animation's notices arrive in atualiza. Typed parameters wait in textos until aplicaParametros
 * checks them, so a half-typed number does not reach the animation. The actions test getProcesso
 * first, because the window also works without an animation.
 */
#include "JanelaAnimacao.h"

#include "AnimacaoFatia.h"
#include "Processo.h"
#include "kel.h"
#include "kelcore.h"

#include <cstdint>
#include <cstdio>

namespace {

// The attribute holds the window's address itself, cast to a text pointer, so it must not be read
// as a string.
JanelaAnimacao* janelaDeAnimacao(KelElement* e)
{
  return reinterpret_cast<JanelaAnimacao*>(KelGetAttribute(e, "THIS"));
}

// Unused arguments stay null and the first null ends the toolkit's variable list, so caixaV(a, b)
// makes a box of two. A null in the middle would drop the elements after it.
KelElement* caixaV(KelElement* a, KelElement* b = nullptr, KelElement* c = nullptr, KelElement* d = nullptr,
                   KelElement* e = nullptr, KelElement* f = nullptr, KelElement* g = nullptr)
{
  return KelVbox(a, b, c, d, e, f, g, nullptr);
}

} // namespace

// The dialog comes first because mostraConfiguracao writes into the fields that criaDialogo
// creates.
JanelaAnimacao::JanelaAnimacao(AnimacaoFatia* a)
    : JanelaPlayer(a), animacao(a), campos{}, textos{}
{
  criaDialogo();
  mostraConfiguracao();
}

JanelaAnimacao::JanelaAnimacao() : JanelaAnimacao(nullptr) {}

void JanelaAnimacao::criaDialogo()
{
  // The toolkit links elements to functions by these names, so each must match the one given to
  // its element below. Both jump toggles share extremo_act, which tells them apart by the element.
  KelSetFunction("JanelaAnimacao_voltar_act", KelToCallback(voltar_act));
  KelSetFunction("JanelaAnimacao_pausar_act", KelToCallback(pausar_act));
  KelSetFunction("JanelaAnimacao_continuar_act", KelToCallback(continuar_act));
  KelSetFunction("JanelaAnimacao_cancelar_act", KelToCallback(cancelar_act));
  KelSetFunction("JanelaAnimacao_inicior_act", KelToCallback(extremo_act));
  KelSetFunction("JanelaAnimacao_fimr_act", KelToCallback(extremo_act));
  KelSetFunction("JanelaAnimacao_text_act", KelToCallback(text_act));
  KelSetFunction("JanelaAnimacao_Atualizar_btn_act", KelToCallback(atualizar_act));
  KelSetFunction("JanelaAnimacao_close_cb", KelToCallback(close_cb));

  setNome("Animacao");
  const char* const acoes[6] = {"JanelaAnimacao_voltar_act",   "JanelaAnimacao_pausar_act",
                                "JanelaAnimacao_continuar_act", "JanelaAnimacao_cancelar_act",
                                "JanelaAnimacao_inicior_act",   "JanelaAnimacao_fimr_act"};
  criaToggles("JanelaAnimacao", acoes);
  // The radio keeps one of backwards, pause and play lit. The jump toggles stay outside it, so the
  // actions switch them off by hand.
  KelElement* radio = KelRadio(KelHbox(toggleVolta, togglePausa, toggleContinua, nullptr));

  for (int i = 0; i < 4; ++i) {
    campos[i] = KelText("JanelaAnimacao_text_act");
    KelSetAttribute(campos[i], "THIS", reinterpret_cast<const char*>(this));
    KelSetAttribute(campos[i], "SIZE", "60x");
  }

  criaRotulos();
  KelElement* atualizar = KelButton("Atualizar", "JanelaAnimacao_Atualizar_btn_act");
  KelSetAttribute(atualizar, "THIS", reinterpret_cast<const char*>(this));

  // The labels follow the order of campos and textos: exposure, lines per step, first position,
  // last position.
  KelElement* rotulosCampos = caixaV(KelLabel("Exposição do Quadro:"), KelFill(), KelLabel("Incrementos por Passo:"),
                                     KelFill(), KelLabel("Posição Inicial:"), KelFill(), KelLabel("Posição Final:"));
  KelElement* corpo =
      KelVbox(rotuloNome, rotuloEstado, rotuloPosicao, KelHbox(KelFill(), radio, KelFill(), nullptr),
              KelHbox(KelFill(), toggleInicio, toggleFim, toggleCancela, KelFill(), nullptr),
              KelHbox(KelFill(), rotulosCampos, caixaV(campos[0], campos[1], campos[2], campos[3]),
                      caixaV(KelLabel("ms"), KelFill()), nullptr),
              KelHbox(KelFill(), atualizar, KelFill(), nullptr), nullptr);
  KelSetAttribute(corpo, "ALIGNMENT", "ACENTER");
  KelSetAttribute(corpo, "GAP", "5");
  criaCaixa(corpo, "JanelaAnimacao_close_cb", "Animação");
}

// The base's processo decides: once it is null, animacao is not handed out, even if it still holds
// an address.
AnimacaoFatia* JanelaAnimacao::getProcesso() const
{
  return processo != nullptr ? animacao : nullptr;
}

KelElement* JanelaAnimacao::getCampo(int i) const
{
  return i >= 0 && i < 4 ? campos[i] : nullptr;
}

// The textos buffers are both what the fields show and what aplicaParametros parses, so a field
// the user leaves alone is read back as its current value.
void JanelaAnimacao::escreveCampos(int periodo, int linhas, int primeira, int ultima)
{
  const int valores[4] = {periodo, linhas, primeira, ultima};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(textos[i], sizeof textos[i], "%d", valores[i]);
    KelSetAttribute(campos[i], "VALUE", textos[i]);
  }
  char linha[16];
  std::snprintf(linha, sizeof linha, "%d", primeira);
  escrevePosicao(linha);
}

void JanelaAnimacao::mostraConfiguracao()
{
  if (getProcesso() == nullptr)
    return;
  int p, i, f, l, s;
  animacao->getConfiguracao(&p, &i, &f, &l, &s);
  escreveCampos(p, i, f, l);
}

void JanelaAnimacao::atualizaPosicao()
{
  if (getProcesso() == nullptr)
    return;
  int s = 1;
  animacao->getConfiguracao(nullptr, nullptr, nullptr, nullptr, &s);
  char linha[24];
  std::snprintf(linha, sizeof linha, "%lld", static_cast<long long>(animacao->getPosicao()) * s + 1);
  escrevePosicao(linha);
}

// Notices from other sources are ignored. The position is rewritten when the animation has moved,
// while registraEstado runs for every accepted notice.
void JanelaAnimacao::atualiza(Observavel* origem, Aviso*)
{
  if (getProcesso() == nullptr || origem != static_cast<Observavel*>(processo))
    return;
  if (animacao->moveu())
    atualizaPosicao();
  registraEstado();
}

void JanelaAnimacao::pausa()
{
  if (getProcesso() != nullptr)
    processo->pausa();
  atualizaTextos();
}

// The direction is set before the process resumes, so that its next step already goes forwards.
// volta does the same with -1.
void JanelaAnimacao::continua()
{
  KelSetAttribute(toggleInicio, "VALUE", "OFF");
  KelSetAttribute(toggleFim, "VALUE", "OFF");
  if (getProcesso() != nullptr) {
    animacao->setDirecao(1);
    processo->continua();
  }
  atualizaTextos();
}

void JanelaAnimacao::volta()
{
  KelSetAttribute(toggleInicio, "VALUE", "OFF");
  KelSetAttribute(toggleFim, "VALUE", "OFF");
  if (getProcesso() != nullptr) {
    animacao->setDirecao(-1);
    processo->continua();
  }
  atualizaTextos();
}

void JanelaAnimacao::cancela()
{
  // The dialog goes off the screen now and is destroyed with the window, which the end of the
  // animation releases at a later pass.
  esconde();
  if (getProcesso() != nullptr)
    processo->termina();
}

// Any toggle other than toggleFim counts as the start. The other toggles are set here by hand to
// show a paused player, and the position is refreshed at once instead of waiting for a notice.
void JanelaAnimacao::vaiParaExtremo(KelElement* toggle)
{
  if (getProcesso() == nullptr)
    return;
  if (toggle == toggleFim) {
    KelSetAttribute(toggleInicio, "VALUE", "OFF");
    animacao->vaiParaFim();
  } else {
    KelSetAttribute(toggleFim, "VALUE", "OFF");
    animacao->vaiParaInicio();
  }
  KelSetAttribute(toggleVolta, "VALUE", "OFF");
  KelSetAttribute(toggleContinua, "VALUE", "OFF");
  KelSetAttribute(togglePausa, "VALUE", "ON");
  processo->pausa();
  atualizaPosicao();
  atualizaTextos();
}

void JanelaAnimacao::guardaTexto(KelElement* campo, const char* texto)
{
  for (int i = 0; i < 4; ++i)
    if (campo == campos[i])
      kelCopyText(textos[i], TAMANHO_CAMPO, texto != nullptr ? texto : "");
}

// Each value is judged alone, and one that fails leaves the current setting in force. The first
// position is tested against the old last one, then the last against the first just accepted. With
// a range of 1 to 10, a step of 1 and a long enough axis, typing 20 and 30 gives 1 to 30: 20
// exceeds 10 and is refused, 30 is taken.
void JanelaAnimacao::aplicaParametros()
{
  if (getProcesso() == nullptr)
    return;
  int p, i, f, l, s;
  animacao->getConfiguracao(&p, &i, &f, &l, &s);
  const int n = animacao->getNumLinhas();
  const int64_t e = converteInteiro(textos[0]);
  const int64_t li = converteInteiro(textos[1]);
  const int64_t fi = converteInteiro(textos[2]);
  const int64_t la = converteInteiro(textos[3]);
  if (e >= 0)
    p = static_cast<int>(e);
  if (li >= 0 && li <= (static_cast<int64_t>(l) - f + 1) / 2)
    i = static_cast<int>(li);
  if (fi > 0 && fi <= l && (fi - 1) % s == 0)
    f = static_cast<int>(fi);
  if (la <= n && la > f && (la - 1) % s == 0)
    l = static_cast<int>(la);
  // Rewriting the fields also replaces the refused texts in textos, so they are not tried again at
  // the next "Atualizar".
  escreveCampos(p, i, f, l);
  animacao->configura(p, i, f, l, s);
}

int JanelaAnimacao::fecha()
{
  if (getProcesso() != nullptr)
    processo->termina();
  return KEL_RESULT_DEFAULT;
}

// Only switching on acts, so the toggle that the radio turns off does not trigger its own action.
int JanelaAnimacao::voltar_act(KelElement* e, int estado)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  if (j != nullptr && estado)
    j->volta();
  return KEL_RESULT_DEFAULT;
}

int JanelaAnimacao::pausar_act(KelElement* e, int estado)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  if (j != nullptr && estado)
    j->pausa();
  return KEL_RESULT_DEFAULT;
}

int JanelaAnimacao::continuar_act(KelElement* e, int estado)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  if (j != nullptr && estado)
    j->continua();
  return KEL_RESULT_DEFAULT;
}

int JanelaAnimacao::cancelar_act(KelElement* e, int estado)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  if (j != nullptr && estado)
    j->cancela();
  return KEL_RESULT_DEFAULT;
}

// The new state is not looked at, so switching a lit jump toggle off jumps there again.
int JanelaAnimacao::extremo_act(KelElement* e, int)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  if (j != nullptr)
    j->vaiParaExtremo(e);
  return KEL_RESULT_DEFAULT;
}

int JanelaAnimacao::text_act(KelElement* e, int, char* texto)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  if (j != nullptr)
    j->guardaTexto(e, texto);
  return KEL_RESULT_DEFAULT;
}

int JanelaAnimacao::atualizar_act(KelElement* e)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  if (j != nullptr)
    j->aplicaParametros();
  return KEL_RESULT_DEFAULT;
}

int JanelaAnimacao::close_cb(KelElement* e)
{
  JanelaAnimacao* j = janelaDeAnimacao(e);
  return j != nullptr ? j->fecha() : KEL_RESULT_DEFAULT;
}
