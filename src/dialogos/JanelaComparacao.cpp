/*
 * Connects the toolkit's callbacks to the player of a slice comparison and keeps the toggles in
 * step with the commands sent to it. A callback finds its window through the element's THIS
 * attribute and calls a method, which commands the comparison and refreshes what the dialog shows.
 * In the other direction the comparison notifies atualiza, which rewrites the volume's name when
 * it changed and records the state. Two pointers lead to one process: processo runs, pauses and
 * ends it, comparacao handles volumes, direction and period. Both are used only once getProcesso
 * has found a process, so the dialog also works without one.
 */
#include "JanelaComparacao.h"

#include "ComparacaoFatia.h"
#include "Processo.h"
#include "kel.h"
#include "kelcore.h"

#include <cstdio>
#include <vector>

namespace {

const char LIGA[] = "ON";
const char DESLIGA[] = "OFF";

// The pointer comes back through a plain cast, so only elements that had a JanelaComparacao stored
// under THIS may be given here. The callbacks test the result for null before they use it.
JanelaComparacao* janelaDeComparacao(KelElement* e)
{
  return reinterpret_cast<JanelaComparacao*>(KelGetAttribute(e, "THIS"));
}

} // namespace

JanelaComparacao::JanelaComparacao(ComparacaoFatia* c)
    : JanelaPlayer(c), comparacao(c), botaoAnterior(nullptr), botaoProximo(nullptr), campoExposicao(nullptr), lista(nullptr), textoExposicao{}
{
  // The dialog comes first because mostraConfiguracao writes into the exposure field and the list
  // that criaDialogo creates.
  criaDialogo();
  mostraConfiguracao();
}

JanelaComparacao::JanelaComparacao() : JanelaComparacao(nullptr) {}

// Registers the callbacks by name, then builds elements that refer to them by the same strings; a
// name changed in one place has to change in the other.
void JanelaComparacao::criaDialogo()
{
  KelSetFunction("JanelaComparacao_voltar_act", KelToCallback(voltar_act));
  KelSetFunction("JanelaComparacao_pausar_act", KelToCallback(pausar_act));
  KelSetFunction("JanelaComparacao_continuar_act", KelToCallback(continuar_act));
  KelSetFunction("JanelaComparacao_cancelar_act", KelToCallback(cancelar_act));
  // One callback serves both ends and another both single steps; the element passed to it tells
  // which control was used.
  KelSetFunction("JanelaComparacao_inicio_act", KelToCallback(extremo_act));
  KelSetFunction("JanelaComparacao_fim_act", KelToCallback(extremo_act));
  KelSetFunction("JanelaComparacao_anterior_act", KelToCallback(avanca_act));
  KelSetFunction("JanelaComparacao_proximo_act", KelToCallback(avanca_act));
  KelSetFunction("JanelaComparacao_text_act", KelToCallback(text_act));
  KelSetFunction("JanelaComparacao_list_act", KelToCallback(list_act));
  KelSetFunction("JanelaComparacao_close_cb", KelToCallback(close_cb));

  setNome("Comparacao");
  const char* const acoes[6] = {"JanelaComparacao_voltar_act",   "JanelaComparacao_pausar_act",
                                "JanelaComparacao_continuar_act", "JanelaComparacao_cancelar_act",
                                "JanelaComparacao_inicio_act",    "JanelaComparacao_fim_act"};
  // The toggles have to exist before their tips are set and before the boxes below take them in.
  criaToggles("JanelaComparacao", acoes);
  KelSetAttribute(toggleCancela, "TIP", "Cancelar");
  KelSetAttribute(toggleInicio, "TIP", "Primeiro");
  KelSetAttribute(toggleFim, "TIP", "Último");
  defineImagem("JanelaComparacao", "anterior", FIGURA_ANTERIOR);
  defineImagem("JanelaComparacao", "proximo", FIGURA_PROXIMO);

  const char* este = reinterpret_cast<const char*>(this);
  botaoAnterior = KelButton("anterior", "JanelaComparacao_anterior_act");
  botaoProximo = KelButton("proximo", "JanelaComparacao_proximo_act");
  const char* imagens[2] = {"JanelaComparacao_img_anterior", "JanelaComparacao_img_proximo"};
  KelElement* botoes[2] = {botaoAnterior, botaoProximo};
  for (int i = 0; i < 2; ++i) {
    KelSetAttribute(botoes[i], "IMAGE", imagens[i]);
    KelSetAttribute(botoes[i], "IMINACTIVE", imagens[i]);
    KelSetAttribute(botoes[i], "EXPAND", "HORIZONTAL");
    KelSetAttribute(botoes[i], "THIS", este);
  }

  campoExposicao = KelText("JanelaComparacao_text_act");
  KelSetAttribute(campoExposicao, "THIS", este);
  KelSetAttribute(campoExposicao, "SIZE", "60x");
  lista = KelList("JanelaComparacao_list_act");
  KelSetAttribute(lista, "MULTIPLE", "NO");
  KelSetAttribute(lista, "EXPAND", "YES");
  KelSetAttribute(lista, "THIS", este);
  criaRotulos();

  // The left column holds the backward controls and the pause, the right one the forward controls
  // and the stop; the list stands to the right of both.
  KelElement* corpo = KelVbox(
      rotuloNome, rotuloEstado, rotuloPosicao,
      KelHbox(KelVbox(toggleVolta, botaoAnterior, toggleInicio, togglePausa, nullptr),
              KelVbox(toggleContinua, botaoProximo, toggleFim, toggleCancela, nullptr), KelFill(), lista, nullptr),
      KelHbox(KelLabel("Exposição do Quadro:"), campoExposicao, KelLabel("ms"), nullptr), nullptr);
  KelSetAttribute(corpo, "ALIGNMENT", "ACENTER");
  KelSetAttribute(corpo, "GAP", "5");
  criaCaixa(corpo, "JanelaComparacao_close_cb", "Comparação");
}

// The base's processo decides whether comparacao may be used. Nothing here clears comparacao, so
// testing that pointer itself would not show that the process is gone.
ComparacaoFatia* JanelaComparacao::getProcesso() const
{
  return processo != nullptr ? comparacao : nullptr;
}

KelElement* JanelaComparacao::getCampoExposicao() const
{
  return campoExposicao;
}

KelElement* JanelaComparacao::getLista() const
{
  return lista;
}

void JanelaComparacao::mostraConfiguracao()
{
  if (getProcesso() == nullptr)
    return;
  int periodo = 0, n = 0;
  std::vector<const char*> nomes;
  comparacao->getConfiguracao(&periodo, &nomes, &n);
  // The position reads "0" until a notification, a jump or a step writes a volume's name.
  escrevePosicao("0");
  std::snprintf(textoExposicao, sizeof textoExposicao, "%d", periodo);
  KelSetAttribute(campoExposicao, "VALUE", textoExposicao);
  char item[16];
  // List items count from 1 and nomes from 0. With n = 3, items 1 to 3 receive nomes[0] to
  // nomes[2] and item 4 is set to null; with n = 0, item 1 is the null one.
  for (int i = 1; i <= n; ++i) {
    std::snprintf(item, sizeof item, "%d", i);
    KelStoreAttribute(lista, item, nomes[i - 1]);
  }
  std::snprintf(item, sizeof item, "%d", n + 1);
  KelSetAttribute(lista, item, nullptr);
}

void JanelaComparacao::atualizaPosicao()
{
  if (getProcesso() != nullptr)
    escrevePosicao(comparacao->getNomeVolumeExibido());
}

void JanelaComparacao::atualiza(Observavel* origem, Aviso*)
{
  // The cast gives the address of the Observavel part, which is what origem holds; notifications
  // from other objects are ignored.
  if (getProcesso() == nullptr || origem != static_cast<Observavel*>(processo))
    return;
  if (comparacao->mudou())
    atualizaPosicao();
  // Runs even when the volume stayed the same, since the state may have changed instead.
  registraEstado();
}

// Only the toggles change here; the process gets its command from the caller.
void JanelaComparacao::ajustaBotoes(const char* volta, const char* continua, const char* inicio, const char* fim,
                                    const char* pausa, const char* cancela)
{
  KelSetAttribute(toggleVolta, "VALUE", volta);
  KelSetAttribute(toggleContinua, "VALUE", continua);
  KelSetAttribute(toggleInicio, "VALUE", inicio);
  KelSetAttribute(toggleFim, "VALUE", fim);
  KelSetAttribute(togglePausa, "VALUE", pausa);
  KelSetAttribute(toggleCancela, "VALUE", cancela);
}

void JanelaComparacao::pausa(bool ligado)
{
  if (!ligado) {
    // The click has already turned the toggle off. Putting it on again keeps the current action's
    // toggle lit, and the process gets no second command.
    KelSetAttribute(togglePausa, "VALUE", LIGA);
    return;
  }
  ajustaBotoes(DESLIGA, DESLIGA, DESLIGA, DESLIGA, LIGA, DESLIGA);
  if (getProcesso() != nullptr)
    processo->pausa();
  atualizaTextos();
}

void JanelaComparacao::continua(bool ligado)
{
  if (!ligado) {
    KelSetAttribute(toggleContinua, "VALUE", LIGA);
    return;
  }
  ajustaBotoes(DESLIGA, LIGA, DESLIGA, DESLIGA, DESLIGA, DESLIGA);
  if (getProcesso() != nullptr) {
    // The direction is set before the process resumes, so that it already moves forward when it
    // starts; volta does the same with -1.
    comparacao->setDirecao(1);
    processo->continua();
  }
  atualizaTextos();
}

void JanelaComparacao::volta(bool ligado)
{
  if (!ligado) {
    KelSetAttribute(toggleVolta, "VALUE", LIGA);
    return;
  }
  ajustaBotoes(LIGA, DESLIGA, DESLIGA, DESLIGA, DESLIGA, DESLIGA);
  if (getProcesso() != nullptr) {
    comparacao->setDirecao(-1);
    processo->continua();
  }
  atualizaTextos();
}

// Callers must have checked getProcesso, since processo is used here without a test. The pause
// keeps a running comparison from moving on from the volume just chosen.
void JanelaComparacao::depoisDeSaltar()
{
  processo->pausa();
  atualizaPosicao();
  atualizaTextos();
}

void JanelaComparacao::vaiParaExtremo(KelElement* toggle, bool ligado)
{
  if (!ligado) {
    KelSetAttribute(toggle, "VALUE", LIGA);
    return;
  }
  // A toggle other than toggleFim counts as the first-volume one. For the last volume the six
  // values are OFF, OFF, OFF, ON, ON, OFF: Pausa is lit too because the jump ends in a pause.
  const bool fim = toggle == toggleFim;
  ajustaBotoes(DESLIGA, DESLIGA, fim ? DESLIGA : LIGA, fim ? LIGA : DESLIGA, LIGA, DESLIGA);
  if (getProcesso() == nullptr)
    return;
  if (fim)
    comparacao->vaiParaUltimo();
  else
    comparacao->vaiParaPrimeiro();
  depoisDeSaltar();
}

void JanelaComparacao::cancela()
{
  // The dialog goes off the screen now and is destroyed with the window, which the end of the
  // comparison releases at a later pass.
  esconde();
  if (getProcesso() == nullptr)
    return;
  // The slice's own volume goes back before the process is told to end; fecha keeps the same
  // order.
  comparacao->restauraVolume();
  processo->termina();
}

void JanelaComparacao::avanca(KelElement* botao)
{
  if (getProcesso() == nullptr)
    return;
  // Unlike the jumps, a step pauses first, so it starts from a comparison already at rest.
  processo->pausa();
  ajustaBotoes(DESLIGA, DESLIGA, DESLIGA, DESLIGA, LIGA, DESLIGA);
  comparacao->avanca(botao == botaoProximo ? 1 : -1);
  atualizaPosicao();
  atualizaTextos();
}

void JanelaComparacao::selecionaVolume(int item, int estado)
{
  // A call with estado 0 is not a choice and changes nothing.
  if (estado == 0 || getProcesso() == nullptr)
    return;
  ajustaBotoes(DESLIGA, DESLIGA, DESLIGA, DESLIGA, LIGA, DESLIGA);
  // The list counts from 1 and the comparison from 0: item 3 shows volume 2.
  comparacao->exibeVolume(item - 1);
  depoisDeSaltar();
}

int JanelaComparacao::mudaExposicao(const char* texto)
{
  // The check comes before any change, so a refused text leaves both the period and the kept text
  // as they were. Zero is accepted.
  const int valor = converteInteiro(texto);
  if (valor < 0)
    return KEL_RESULT_IGNORE;
  if (getProcesso() != nullptr)
    comparacao->setPeriodo(valor);
  kelCopyText(textoExposicao, TAMANHO_CAMPO, texto != nullptr ? texto : "");
  return KEL_RESULT_DEFAULT;
}

// Unlike cancela, this does not call esconde itself.
int JanelaComparacao::fecha()
{
  if (getProcesso() != nullptr) {
    comparacao->restauraVolume();
    processo->termina();
  }
  return KEL_RESULT_DEFAULT;
}

int JanelaComparacao::voltar_act(KelElement* e, int estado)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  if (j != nullptr)
    j->volta(estado != 0);
  return KEL_RESULT_DEFAULT;
}

int JanelaComparacao::pausar_act(KelElement* e, int estado)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  if (j != nullptr)
    j->pausa(estado != 0);
  return KEL_RESULT_DEFAULT;
}

int JanelaComparacao::continuar_act(KelElement* e, int estado)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  if (j != nullptr)
    j->continua(estado != 0);
  return KEL_RESULT_DEFAULT;
}

// The toggle's new state is ignored, so a click cancels whether it turned the toggle on or off.
int JanelaComparacao::cancelar_act(KelElement* e, int)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  if (j != nullptr)
    j->cancela();
  return KEL_RESULT_DEFAULT;
}

int JanelaComparacao::extremo_act(KelElement* e, int estado)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  if (j != nullptr)
    j->vaiParaExtremo(e, estado != 0);
  return KEL_RESULT_DEFAULT;
}

int JanelaComparacao::avanca_act(KelElement* e)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  if (j != nullptr)
    j->avanca(e);
  return KEL_RESULT_DEFAULT;
}

// The result of mudaExposicao goes back to the toolkit, which is how a refusal reaches the field.
int JanelaComparacao::text_act(KelElement* e, int, char* texto)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  return j != nullptr ? j->mudaExposicao(texto) : KEL_RESULT_DEFAULT;
}

int JanelaComparacao::list_act(KelElement* e, char*, int item, int estado)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  if (j != nullptr)
    j->selecionaVolume(item, estado);
  return KEL_RESULT_DEFAULT;
}

int JanelaComparacao::close_cb(KelElement* e)
{
  JanelaComparacao* j = janelaDeComparacao(e);
  return j != nullptr ? j->fecha() : KEL_RESULT_DEFAULT;
}
