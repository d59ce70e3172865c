/*
 * Shows one background process in a small dialog and turns button presses into calls on that
 * process. Notifications come in through atualiza, which records the state and lets atualizaTextos
 * rewrite the three text buffers and their widgets when there is something new to show. A refresh
 * also arms a short timer, and at its tick relatar_act passes this window to its owner, if it has
 * one. The toolkit's callbacks are static and find their window through the pointer stored in the
 * element's "THIS" attribute. Windows enter a shared list on construction and leave it on
 * destruction, and the static queries work on that list.
 */
#include "JanelaProcesso.h"

#include "LocalidadeC.h"
#include "Processo.h"
#include "kel.h"
#include "kelcore.h"
#include "kelgauge.h"
#include "mensagem.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char PREFIXO_NOME[] = "Nome: ";

// Null when the element carries no "THIS"; the callbacks test for it before using the window.
JanelaProcesso* janelaDeProcesso(KelElement* e)
{
  return reinterpret_cast<JanelaProcesso*>(KelGetAttribute(e, "THIS"));
}

KelElement* botao(const char* titulo, const char* acao, JanelaProcesso* janela)
{
  KelElement* b = KelButton(titulo, acao);
  KelSetAttribute(b, "EXPAND", "HORIZONTAL");
  KelSetAttribute(b, "THIS", reinterpret_cast<const char*>(janela));
  return b;
}

// The process windows that exist, oldest first.
std::vector<JanelaProcesso*>& existentes()
{
  static std::vector<JanelaProcesso*> janelas;
  return janelas;
}

// Truncated, not rounded: a progress of 0.4999 gives 49, and 100 is reached only when the progress
// is 1.0.
int percentual(Processo* p)
{
  return static_cast<int>(std::trunc(100.0 * p->getProgresso()));
}

} // namespace

// The window watches the process before its dialog exists, but it shows nothing of it yet: the
// lines keep their bare "Nome:" and "Estado:" until the first refresh. An ultimoProgresso of -1
// equals no percentage, so the first notification of a running process gets through.
JanelaProcesso::JanelaProcesso(Processo* p, Janela* dono)
    : Janela(dono), processo(p), ultimoEstado(Processo::PRONTO), ultimoProgresso(-1), caixa(nullptr),
      rotuloNome(nullptr), rotuloEstado(nullptr), medidor(nullptr), botaoPausa(nullptr), botaoContinua(nullptr),
      paineis(nullptr), relogio(nullptr), linhaNome{}, linhaEstado{}, valorMedidor{}
{
  if (processo != nullptr)
    processo->adicionaObservador(this);
  criaDialogo();
  ultimoProgresso = -1;
  // Appending keeps the list in order of creation, which naTela passes on.
  existentes().push_back(this);
}

JanelaProcesso::JanelaProcesso() : JanelaProcesso(nullptr, nullptr) {}

// The window leaves the list and the process's observers first, so that neither can lead back to
// it. The timer is not part of the dialog's tree and needs its own stop and destroy; left running,
// it would tick with a "THIS" that points to a deleted window.
JanelaProcesso::~JanelaProcesso()
{
  std::vector<JanelaProcesso*>& j = existentes();
  j.erase(std::remove(j.begin(), j.end(), this), j.end());
  if (processo != nullptr)
    processo->removeObservador(this);
  if (relogio != nullptr) {
    KelSetAttribute(relogio, "RUN", "NO");
    KelDestroy(relogio);
  }
  KelDestroy(caixa);
}

// The action names are registered first because the buttons, the dialog and the later timer refer
// to the callbacks by name. A further window registers the same functions under the same names
// again.
void JanelaProcesso::criaDialogo()
{
  KelSetFunction("JanelaProcesso_pausar_act", KelToCallback(pausar_act));
  KelSetFunction("JanelaProcesso_continuar_act", KelToCallback(continuar_act));
  KelSetFunction("JanelaProcesso_cancelar_act", KelToCallback(cancelar_act));
  KelSetFunction("JanelaProcesso_fechar_act", KelToCallback(fechar_act));
  KelSetFunction("JanelaProcesso_relatar_act", KelToCallback(relatar_act));

  setNome("Processo");
  std::snprintf(linhaNome, sizeof linhaNome, "Nome:");
  std::snprintf(linhaEstado, sizeof linhaEstado, "Estado:");
  std::snprintf(valorMedidor, sizeof valorMedidor, "0");

  botaoPausa = botao("Pausa", "JanelaProcesso_pausar_act", this);
  botaoContinua = botao("Continua", "JanelaProcesso_continuar_act", this);
  KelSetAttribute(botaoContinua, "ACTIVE", "NO");
  KelElement* cancela = botao("Cancela", "JanelaProcesso_cancelar_act", this);
  // A second "Cancela" with the same action, because the two panels below each hold one of their
  // own.
  KelElement* cancela2 = botao("Cancela", "JanelaProcesso_cancelar_act", this);

  KelGaugeOpen();
  medidor = KelGauge();
  KelSetAttribute(medidor, "VALUE", valorMedidor);

  rotuloNome = KelLabel("");
  KelSetAttribute(rotuloNome, "TITLE", linhaNome);
  KelSetAttribute(rotuloNome, "EXPAND", "YES");
  rotuloEstado = KelLabel(linhaEstado);
  KelSetAttribute(rotuloEstado, "TITLE", linhaEstado);
  KelSetAttribute(rotuloEstado, "EXPAND", "YES");

  KelElement* painelSo = KelHbox(KelFill(), cancela2, KelFill(), nullptr);
  KelSetAttribute(painelSo, "ALIGNMENT", "ACENTER");
  KelSetHandleName("hbox2", painelSo);
  KelElement* painel = KelHbox(KelFill(), botaoPausa, botaoContinua, cancela, KelFill(), nullptr);
  KelSetHandleName("hbox", painel);
  // The zbox shows one of the two panels, chosen by handle name: "hbox" with the three buttons at
  // first, "hbox2" once mostraSoCancela has been called.
  paineis = KelZbox(painel, painelSo, nullptr);
  KelSetAttribute(paineis, "VALUE", "hbox");

  caixa = KelDialog(KelVbox(rotuloNome, rotuloEstado, KelFrame(medidor), paineis, nullptr));
  KelSetAttribute(caixa, "RESIZE", "NO");
  KelSetAttribute(caixa, "TITLE", "Processo");
  KelSetAttribute(caixa, "CLOSE_CB", "JanelaProcesso_fechar_act");
  KelSetAttribute(caixa, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(caixa, "MINBOX", "NO");
  KelSetAttribute(caixa, "MAXBOX", "NO");
}

int JanelaProcesso::mostra()
{
  KelShow(caixa);
  return KEL_RESULT_DEFAULT;
}

std::vector<JanelaProcesso*> JanelaProcesso::naTela()
{
  std::vector<JanelaProcesso*> r;
  for (JanelaProcesso* j : existentes())
    if (kelGetBoolean(j->caixa, "VISIBLE") == 1)
      r.push_back(j);
  return r;
}

// Compares addresses and does not dereference the argument, so a caller may ask about a window
// that has already been deleted.
bool JanelaProcesso::existe(const JanelaProcesso* janela)
{
  const std::vector<JanelaProcesso*>& j = existentes();
  return std::find(j.begin(), j.end(), janela) != j.end();
}

void JanelaProcesso::largaDono(const Janela* dono)
{
  for (JanelaProcesso* j : existentes()) {
    if (j->dono != dono)
      continue;
    j->dono = nullptr;
    // A report already armed is stopped too, as it was meant for the owner that is going.
    if (j->relogio != nullptr)
      KelSetAttribute(j->relogio, "RUN", "NO");
  }
}

// A process named "Leitura" gives "Processo - Leitura"; without a process or with an empty name
// the title is plain "Processo".
std::string JanelaProcesso::getTituloComProcesso() const
{
  std::string titulo = "Processo";
  if (processo != nullptr) {
    char nome[Processo::TAMANHO_NOME] = {};
    processo->getNome(nome);
    if (nome[0] != '\0')
      titulo += std::string(" - ") + nome;
  }
  return titulo;
}

void JanelaProcesso::mostraSoCancela()
{
  KelSetAttribute(paineis, "VALUE", "hbox2");
}

// The mode has no field of its own: it is read back from the panel the zbox is showing.
bool JanelaProcesso::soCancela() const
{
  const char* v = KelGetAttribute(paineis, "VALUE");
  return v != nullptr && std::strcmp(v, "hbox2") == 0;
}

// Processo::PRONTO until a first notification arrives. It can lag behind the process, which is why
// fechar_act asks the process itself.
int JanelaProcesso::getEstado() const
{
  return ultimoEstado;
}

Processo* JanelaProcesso::getProcesso() const
{
  return processo;
}

int JanelaProcesso::esconde()
{
  KelHide(caixa);
  return KEL_RESULT_DEFAULT;
}

int JanelaProcesso::fecha()
{
  KelHide(caixa);
  return KEL_RESULT_CLOSE;
}

void JanelaProcesso::atualiza(Observavel* origem, Aviso*)
{
  Processo* p = dynamic_cast<Processo*>(origem);
  if (p == nullptr)
    return;
  // The origin becomes the watched process, so a window built without one takes up the first
  // process that notifies it.
  processo = p;
  ultimoEstado = p->getEstado();
  // The state is recorded above even when nothing is redrawn. With progress 0.421 shown as 42, a
  // notification at 0.428 is still 42 and stops here, while 0.435 gives 43 and goes on.
  if (ultimoEstado == Processo::EXECUTANDO && percentual(p) == ultimoProgresso)
    return;
  // States other than running and ended leave the texts alone; pausa and continua refresh them on
  // their own.
  if (ultimoEstado != Processo::EXECUTANDO && ultimoEstado != Processo::ENCERRADO)
    return;
  ultimoProgresso = percentual(p);
  atualizaTextos();
}

void JanelaProcesso::atualizaTextos()
{
  if (processo != nullptr) {
    char nomeProcesso[Processo::TAMANHO_NOME];
    processo->getNome(nomeProcesso);
    // The name is cut at a whole character where the line is full.
    const int prefixo = std::snprintf(linhaNome, sizeof linhaNome, "%s", PREFIXO_NOME);
    // The prefix takes 6 bytes, which leaves 250 of the 256 for the name.
    kelCopyText(linhaNome + prefixo, TAMANHO_TEXTO - prefixo, nomeProcesso);
    // Uses the state recorded by the last notification and does not ask the process again.
    std::snprintf(linhaEstado, sizeof linhaEstado, "Estado: %s", Processo::getTextoEstado(ultimoEstado));
    LocalidadeC localidade;
    std::snprintf(valorMedidor, sizeof valorMedidor, "%.2f", processo->getProgresso());
  } else {
    std::snprintf(linhaNome, sizeof linhaNome, "Nome:");
    std::snprintf(linhaEstado, sizeof linhaEstado, "Estado:");
    std::snprintf(valorMedidor, sizeof valorMedidor, "0");
  }
  KelSetAttribute(rotuloNome, "TITLE", linhaNome);
  KelSetAttribute(rotuloEstado, "TITLE", linhaEstado);
  KelSetAttribute(medidor, "VALUE", valorMedidor);
  agendaRelato();
}

// The owner hears of the refresh from a toolkit timer, after the notification under way has
// returned. The toolkit's timer does not run at 0 ms; 1 ms is its shortest delay.
void JanelaProcesso::agendaRelato()
{
  if (dono == nullptr)
    return;
  // One timer is made at the first report and rearmed afterwards. It would repeat if left on:
  // relatar_act switches it off at its tick.
  if (relogio == nullptr) {
    relogio = KelTimer();
    KelSetAttribute(relogio, "TIME", "1");
    KelSetAttribute(relogio, "ACTION_CB", "JanelaProcesso_relatar_act");
    KelSetAttribute(relogio, "THIS", reinterpret_cast<const char*>(this));
  }
  KelSetAttribute(relogio, "RUN", "YES");
}

void JanelaProcesso::pausa()
{
  KelSetAttribute(botaoPausa, "ACTIVE", "NO");
  KelSetAttribute(botaoContinua, "ACTIVE", "YES");
  if (processo != nullptr)
    processo->pausa();
  // Called directly, since atualiza returns without a refresh for a state that is neither running
  // nor ended.
  atualizaTextos();
}

void JanelaProcesso::continua()
{
  KelSetAttribute(botaoContinua, "ACTIVE", "NO");
  KelSetAttribute(botaoPausa, "ACTIVE", "YES");
  if (processo != nullptr)
    processo->continua();
  atualizaTextos();
  // Forgets the shown percentage so that the next running notification refreshes the state line.
  // Paused and resumed at 42, the process would otherwise have to reach 43 first.
  ultimoProgresso = -1;
}

// Changes neither buttons nor texts here: the end shows when the ENCERRADO notification reaches
// atualiza.
void JanelaProcesso::cancela()
{
  if (processo != nullptr)
    processo->cancela();
}

int JanelaProcesso::pausar_act(KelElement* e)
{
  JanelaProcesso* j = janelaDeProcesso(e);
  if (j != nullptr)
    j->pausa();
  return KEL_RESULT_DEFAULT;
}

int JanelaProcesso::continuar_act(KelElement* e)
{
  JanelaProcesso* j = janelaDeProcesso(e);
  if (j != nullptr)
    j->continua();
  return KEL_RESULT_DEFAULT;
}

int JanelaProcesso::cancelar_act(KelElement* e)
{
  JanelaProcesso* j = janelaDeProcesso(e);
  if (j != nullptr)
    j->cancela();
  return KEL_RESULT_DEFAULT;
}

// The close box: the window goes, the process runs on unobserved. A window that a caller waits
// on (the single "Cancela") is that caller's to delete: its close box cancels the process. A
// window with an owner stays while its process has not ended, and says why: nothing else would
// show it again, and its buttons are the only way to pause or cancel the run that keeps the
// program from ending; its owner deletes it when it hands the finished run over.
int JanelaProcesso::fechar_act(KelElement* e)
{
  JanelaProcesso* j = janelaDeProcesso(e);
  if (j == nullptr)
    return KEL_RESULT_IGNORE;
  // Tested before the owner, so a window in the single "Cancela" mode cancels whether or not it
  // has one. All paths answer KEL_RESULT_IGNORE: the dialog has been dealt with here, and after
  // the delete it no longer exists.
  if (j->soCancela())
    j->cancela();
  else if (j->dono != nullptr) {
    if (j->processo == nullptr || j->processo->getEstado() == Processo::ENCERRADO)
      j->esconde();
    else {
      char nome[Processo::TAMANHO_NOME];
      j->processo->getNome(nome);
      mostraMensagem("Processo", textoFormatado("O processo \"%s\" está em andamento: esta janela fecha quando ele "
                                                "termina.\nUse Cancela para encerrá-lo, ou Pausa para suspendê-lo.",
                                                nome)
                                     .c_str());
    }
  } else
    delete j;
  return KEL_RESULT_IGNORE;
}

int JanelaProcesso::relatar_act(KelElement* e)
{
  JanelaProcesso* j = janelaDeProcesso(e);
  // Stopped before the report, because the owner may delete the window and the destructor destroys
  // this very timer. The owner is tested again below since largaDono may have cleared it after the
  // timer was armed.
  KelSetAttribute(e, "RUN", "NO");
  // The owner may delete this window: nothing of it is touched after the report.
  if (j != nullptr && j->dono != nullptr)
    j->dono->notifica(j);
  return KEL_RESULT_DEFAULT;
}
