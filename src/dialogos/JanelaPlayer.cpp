/*
 * Supplies the common parts of a player window that watches a Processo: six toggles, three labels
 * and the release of both objects. The constructor registers the window as an observer.
 * registraEstado compares the process's state with ultimoEstado, refreshes the labels on a change
 * and, at ENCERRADO, starts a timer whose callback deletes process and window. criaRotulos has to
 * run before a text is updated, and criaCaixa before mostra.
 */
#include "JanelaPlayer.h"

#include "Processo.h"
#include "kel.h"
#include "kelcore.h"
#include "limitaInt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char ACAO_LIBERAR[] = "JanelaPlayer_liberar_cb";
const char PREFIXO_POSICAO[] = "POSIÇÃO: ";

} // namespace

JanelaPlayer::JanelaPlayer(Processo* p)
    : processo(p), caixa(nullptr), toggleVolta(nullptr), togglePausa(nullptr), toggleContinua(nullptr),
      toggleCancela(nullptr), toggleInicio(nullptr), toggleFim(nullptr), rotuloNome(nullptr), rotuloEstado(nullptr), rotuloPosicao(nullptr),
      linhaNome{}, linhaEstado{}, linhaPosicao{}, ultimoEstado(-1), relogio(nullptr)
{
  if (processo != nullptr)
    processo->adicionaObservador(this);
}

// Leaves the process alive and only stops observing it; deleting it is the task of liberar_cb,
// which clears processo beforehand so that this test skips it. The timer is stopped first, so no
// release stays pending for a window that is gone.
JanelaPlayer::~JanelaPlayer()
{
  if (processo != nullptr)
    processo->removeObservador(this);
  if (relogio != nullptr) {
    KelSetAttribute(relogio, "RUN", "NO");
    KelDestroy(relogio);
  }
  KelDestroy(caixa);
}

int JanelaPlayer::mostra()
{
  KelShow(caixa);
  return KEL_RESULT_DEFAULT;
}

int JanelaPlayer::esconde()
{
  KelHide(caixa);
  return KEL_RESULT_DEFAULT;
}

// Having no process counts as ENCERRADO, so the caller needs no separate test.
int JanelaPlayer::getEstadoProcesso() const
{
  return processo != nullptr ? processo->getEstado() : static_cast<int>(Processo::ENCERRADO);
}

KelElement* JanelaPlayer::getDialogo() const
{
  return caixa;
}

// Reading stops at the first character that is not part of the number: 12abc gives 12, and abc
// gives 0.
int JanelaPlayer::converteInteiro(const char* texto)
{
  if (texto == nullptr)
    return 0;
  // strtoll saturates at its own limits; the int's are narrower.
  return limitaInt(std::strtoll(texto, nullptr, 10));
}

// The name follows the same pattern as in criaToggles, so both reach the same image: X and volta
// give X_img_volta.
void JanelaPlayer::defineImagem(const char* janela, const char* nome, FiguraPlayer figura)
{
  char nomeImagem[128];
  std::snprintf(nomeImagem, sizeof nomeImagem, "%s_img_%s", janela, nome);
  defineImagemPlayer(nomeImagem, figura);
}

// acoes[i] belongs to toggles[i], so the caller has to list its actions in the order Volta, Pausa,
// Continua, Cancela, inicio, fim.
void JanelaPlayer::criaToggles(const char* janela, const char* const acoes[6])
{
  struct Toggle {
    const char* titulo;
    const char* imagem;
    FiguraPlayer figura;
    KelElement** elemento;
  };
  const Toggle toggles[6] = {{"Volta", "volta", FIGURA_VOLTA, &toggleVolta},
                             {"Pausa", "pausa", FIGURA_PAUSA, &togglePausa},
                             {"Continua", "continua", FIGURA_CONTINUA, &toggleContinua},
                             {"Cancela", "cancela", FIGURA_CANCELA, &toggleCancela},
                             {"inicio", "inicio", FIGURA_INICIO, &toggleInicio},
                             {"fim", "fim", FIGURA_FIM, &toggleFim}};
  for (int i = 0; i < 6; ++i) {
    const Toggle& t = toggles[i];
    char nomeImagem[128];
    std::snprintf(nomeImagem, sizeof nomeImagem, "%s_img_%s", janela, t.imagem);
    defineImagemPlayer(nomeImagem, t.figura);
    KelElement* e = KelToggle(t.titulo, acoes[i]);
    // nomeImagem lives for one turn of the loop, so the toolkit must not be left with its address.
    KelStoreAttribute(e, "IMAGE", nomeImagem);
    KelStoreAttribute(e, "IMINACTIVE", nomeImagem);
    KelSetAttribute(e, "EXPAND", "HORIZONTAL");
    // Stored as a JanelaPlayer*; a callback has to read it back as that type before converting it
    // to a derived one.
    KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(this));
    *t.elemento = e;
  }
  KelSetAttribute(toggleVolta, "VALUE", "OFF");
  KelSetAttribute(toggleContinua, "VALUE", "ON");
}

void JanelaPlayer::criaRotulos()
{
  std::snprintf(linhaNome, sizeof linhaNome, "Nome:");
  std::snprintf(linhaEstado, sizeof linhaEstado, "Estado:");
  rotuloNome = KelLabel("");
  KelSetAttribute(rotuloNome, "TITLE", linhaNome);
  KelSetAttribute(rotuloNome, "EXPAND", "YES");
  rotuloEstado = KelLabel("");
  KelSetAttribute(rotuloEstado, "TITLE", linhaEstado);
  KelSetAttribute(rotuloEstado, "EXPAND", "YES");
  rotuloPosicao = KelLabel("");
  KelSetAttribute(rotuloPosicao, "EXPAND", "YES");
}

void JanelaPlayer::criaCaixa(KelElement* conteudo, const char* fechar, const char* titulo)
{
  caixa = KelDialog(conteudo);
  KelSetAttribute(caixa, "RESIZE", "NO");
  KelSetAttribute(caixa, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(caixa, "CLOSE_CB", fechar);
  KelSetAttribute(caixa, "TITLE", titulo);
}

void JanelaPlayer::atualizaTextos()
{
  if (processo != nullptr) {
    char nomeProcesso[Processo::TAMANHO_NOME];
    processo->getNome(nomeProcesso);
    const int prefixo = std::snprintf(linhaNome, sizeof linhaNome, "Nome: ");
    // prefixo is 6, the length of "Nome: "; the limit shrinks by the same amount, so it is the
    // room left in linhaNome.
    kelCopyText(linhaNome + prefixo, TAMANHO_LINHA - prefixo, nomeProcesso);
    std::snprintf(linhaEstado, sizeof linhaEstado, "Estado: %s", Processo::getTextoEstado(processo->getEstado()));
  } else {
    std::snprintf(linhaNome, sizeof linhaNome, "Nome:");
    std::snprintf(linhaEstado, sizeof linhaEstado, "Estado:");
  }
  KelSetAttribute(rotuloNome, "TITLE", linhaNome);
  KelSetAttribute(rotuloEstado, "TITLE", linhaEstado);
}

void JanelaPlayer::escrevePosicao(const char* texto)
{
  // snprintf counts bytes and not letters, so the text lands right after the prefix however its
  // accented letters are encoded.
  const int prefixo = std::snprintf(linhaPosicao, sizeof linhaPosicao, "%s", PREFIXO_POSICAO);
  kelCopyText(linhaPosicao + prefixo, TAMANHO_POSICAO - prefixo, texto);
  KelSetAttribute(rotuloPosicao, "TITLE", linhaPosicao);
}

// Needs a process, as processo is used without a test. The ENCERRADO check stands outside the
// comparison, so a repeated report of the end starts the release again even when no text changes.
void JanelaPlayer::registraEstado()
{
  const int estado = processo->getEstado();
  if (estado != ultimoEstado)
    atualizaTextos();
  ultimoEstado = estado;
  if (estado == Processo::ENCERRADO)
    agendaLiberacao();
}

// The toolkit's timer does not run at 0 ms; 1 ms is its shortest delay.
void JanelaPlayer::agendaLiberacao()
{
  // Deleting at once would destroy the window while registraEstado, its own method, is still
  // running, so the work is left to a timer. A second call finds relogio set and just starts it
  // again.
  KelSetFunction(ACAO_LIBERAR, KelToCallback(liberar_cb));
  if (relogio == nullptr) {
    relogio = KelTimer();
    if (relogio == nullptr)
      return;
    KelSetAttribute(relogio, "TIME", "1");
    KelSetAttribute(relogio, "ACTION_CB", ACAO_LIBERAR);
    KelSetAttribute(relogio, "THIS", reinterpret_cast<const char*>(this));
  }
  KelSetAttribute(relogio, "RUN", "YES");
}

int JanelaPlayer::liberar_cb(KelElement* e)
{
  // Stopped before anything else, so that the release is not run twice.
  KelSetAttribute(e, "RUN", "NO");
  JanelaPlayer* j = reinterpret_cast<JanelaPlayer*>(KelGetAttribute(e, "THIS"));
  if (j == nullptr)
    return KEL_RESULT_DEFAULT;
  Processo* p = j->processo;
  // The window leaves the observers while the process still exists, and processo is cleared so
  // that the destructor does not touch a deleted object. The window must have been made with new.
  // Its destructor destroys the timer e as well, so neither j nor e may be used afterwards.
  if (p != nullptr)
    p->removeObservador(j);
  j->processo = nullptr;
  delete p;
  delete j;
  return KEL_RESULT_DEFAULT;
}
