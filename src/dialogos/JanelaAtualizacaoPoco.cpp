/*
 * Shows a small dialog that controls a process which updates the data of one well, and displays
 * when that process last queried and last found a change. The constructor registers the window as
 * an observer of the process, builds the dialog and then fills it from the process's
 * configuration. From there control runs two ways: the buttons pass through free callbacks to
 * methods that configure, trigger or end the process, and the process's notices reach atualiza,
 * which refreshes the two times and may tell the owner window. The window does not own the
 * process: it is never deleted here, and without one the actions leave it alone.
 */
#include "JanelaAtualizacaoPoco.h"

#include "AtualizacaoPoco.h"
#include "Poco.h"
#include "kel.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The pointer is stored on the dialog alone, so a call with a button depends on the lookup
// reaching the dialog's attributes. The callbacks treat a null result as nothing to do.
JanelaAtualizacaoPoco* janelaDeAtualizacaoPoco(KelElement* e)
{
  return reinterpret_cast<JanelaAtualizacaoPoco*>(KelGetAttribute(e, "THIS"));
}

// Switching the toggle changes nothing by itself; aplicar reads its state later.
int automatica_act(KelElement*, int)
{
  return KEL_RESULT_DEFAULT;
}

// An edit that aceitaIntervalo refuses is answered with the ignore code instead of the default
// one.
int intervalo_act(KelElement*, int, char* depois)
{
  return JanelaAtualizacaoPoco::aceitaIntervalo(depois) ? KEL_RESULT_DEFAULT : KEL_RESULT_IGNORE;
}

int aplicar_act(KelElement* e)
{
  JanelaAtualizacaoPoco* j = janelaDeAtualizacaoPoco(e);
  return j ? j->aplicar() : KEL_RESULT_DEFAULT;
}

int consultar_act(KelElement* e)
{
  JanelaAtualizacaoPoco* j = janelaDeAtualizacaoPoco(e);
  return j ? j->consultar() : KEL_RESULT_DEFAULT;
}

int cancelar_act(KelElement* e)
{
  JanelaAtualizacaoPoco* j = janelaDeAtualizacaoPoco(e);
  return j ? j->cancelar() : KEL_RESULT_DEFAULT;
}

int close_cb(KelElement* e)
{
  JanelaAtualizacaoPoco* j = janelaDeAtualizacaoPoco(e);
  return j ? j->fechar() : KEL_RESULT_DEFAULT;
}

// The runtime's standard date text of a time (24 characters and a line break), local time.
void escreveHora(char* destino, size_t tamanho, int64_t segundos)
{
  const std::time_t t = static_cast<std::time_t>(segundos);
  char texto[64];
  // ctime_r needs at least 26 bytes and returns null for a time it cannot convert, which then
  // gives an empty text.
  if (ctime_r(&t, texto) == nullptr)
    texto[0] = '\0';
  std::snprintf(destino, tamanho, "%s", texto);
}

} // namespace

JanelaAtualizacaoPoco::JanelaAtualizacaoPoco() : JanelaAtualizacaoPoco(nullptr, nullptr) {}

JanelaAtualizacaoPoco::JanelaAtualizacaoPoco(Janela* d, AtualizacaoPoco* p)
    : Janela(d), processo(p), rotuloPoco(nullptr), rotuloConsulta(nullptr), rotuloModificacao(nullptr),
      toggle(nullptr), campo(nullptr), botoes{}, textoPoco{}, textoConsulta{}, textoModificacao{}, textoIntervalo{}
{
  if (processo)
    processo->adicionaObservador(this);
  criaDialogo();
  preenche();
}

// The observer is removed so that the process keeps no pointer to a deleted window. After
// cancelar, dialogo is null and is not destroyed a second time.
JanelaAtualizacaoPoco::~JanelaAtualizacaoPoco()
{
  if (AtualizacaoPoco* p = processo)
    p->removeObservador(this);
  if (dialogo)
    KelDestroy(dialogo);
}

void JanelaAtualizacaoPoco::criaDialogo()
{
  // These names must match the action strings given to the controls below, since the text is the
  // only link between a control and its function.
  KelSetFunction("JanelaAtualizacaoPoco_automatica_act", KelToCallback(automatica_act));
  KelSetFunction("JanelaAtualizacaoPoco_intervalo_act", KelToCallback(intervalo_act));
  KelSetFunction("JanelaAtualizacaoPoco_aplicar_act", KelToCallback(aplicar_act));
  KelSetFunction("JanelaAtualizacaoPoco_consultar_act", KelToCallback(consultar_act));
  KelSetFunction("JanelaAtualizacaoPoco_cancelar_act", KelToCallback(cancelar_act));
  KelSetFunction("JanelaAtualizacaoPoco_close_cb", KelToCallback(close_cb));
  setNome("Atualizacao de dados de Poco");

  std::snprintf(textoPoco, sizeof textoPoco, "Poco: ");
  rotuloPoco = KelLabel(textoPoco);
  rotuloConsulta = KelLabel("");
  KelSetAttribute(rotuloConsulta, "SIZE", "120x15");
  rotuloModificacao = KelLabel("");
  KelSetAttribute(rotuloModificacao, "SIZE", "160x15");
  toggle = KelToggle("  Consultar Automaticamente  ", "JanelaAtualizacaoPoco_automatica_act");
  KelSetAttribute(toggle, "VALUE", "ON");
  campo = KelText("JanelaAtualizacaoPoco_intervalo_act");
  KelSetAttribute(campo, "EXPAND", "NO");
  KelSetAttribute(campo, "SIZE", "60x");
  const char* const titulos[3] = {"  Aplica  ", "  Consulta  ", "Cancela"};
  const char* const acoes[3] = {"JanelaAtualizacaoPoco_aplicar_act", "JanelaAtualizacaoPoco_consultar_act",
                                "JanelaAtualizacaoPoco_cancelar_act"};
  for (int i = 0; i < 3; ++i) {
    botoes[i] = KelButton(titulos[i], acoes[i]);
    KelSetAttribute(botoes[i], "EXPAND", "HORIZONTAL");
  }
  KelElement* dados = KelVbox(KelFill(), KelVbox(rotuloPoco, nullptr), KelFill(),
                              KelHbox(KelLabel("Tempo da última consulta        :"), rotuloConsulta, nullptr), KelFill(),
                              KelHbox(KelLabel("Tempo da última modificação  :"), rotuloModificacao, nullptr), KelFill(),
                              toggle, KelFill(), KelHbox(KelLabel("Intervalo minimo (s): "), campo, KelFill(), nullptr),
                              KelFill(), KelFill(), nullptr);
  KelSetAttribute(dados, "ALIGNMENT", "ALEFT");
  KelElement* linhaBotoes = KelHbox(botoes[0], botoes[1], botoes[2], nullptr);
  KelElement* tudo = KelVbox(dados, linhaBotoes, nullptr);
  KelSetAttributes(tudo, "ALIGNMENT=ACENTER, GAP = 5");
  dialogo = KelDialog(KelFrame(tudo));
  // The functions are shared by name between windows, so this attribute is what tells a callback
  // which object it serves.
  KelSetAttribute(dialogo, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(dialogo, "RESIZE", "NO");
  KelSetAttribute(dialogo, "CLOSE_CB", "JanelaAtualizacaoPoco_close_cb");
  KelSetAttribute(dialogo, "TITLE", "Atualizacao de dados de Poco");
  KelSetAttribute(dialogo, "MAXBOX", "NO");
  KelSetAttribute(dialogo, "MINBOX", "NO");
}

void JanelaAtualizacaoPoco::preenche()
{
  if (!processo)
    return;
  Poco* poco = nullptr;
  bool automatico = false;
  int intervalo = 0;
  processo->getConfiguracao(&poco, &automatico, &intervalo);
  std::snprintf(textoPoco, sizeof textoPoco, "Poco: %s", poco ? poco->getNome() : "");
  KelSetAttribute(rotuloPoco, "TITLE", textoPoco);
  // The interval is written only in automatic mode; otherwise the field stays empty, which aplicar
  // turns into 0.
  if (automatico) {
    KelSetAttribute(toggle, "VALUE", "ON");
    std::snprintf(textoIntervalo, sizeof textoIntervalo, "%d", intervalo);
    KelSetAttribute(campo, "VALUE", textoIntervalo);
  } else {
    KelSetAttribute(toggle, "VALUE", "OFF");
  }
}

int JanelaAtualizacaoPoco::mostra()
{
  KelShow(dialogo);
  return KEL_RESULT_DEFAULT;
}

int JanelaAtualizacaoPoco::esconde()
{
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

// Gives -1 when there is no process.
int JanelaAtualizacaoPoco::getEstadoProcesso() const
{
  return processo ? processo->getEstado() : -1;
}

// The notice's arguments are ignored and both times are read from the process itself. Once
// cancelar has cleared dialogo, a late notice returns before touching the labels.
void JanelaAtualizacaoPoco::atualiza(Observavel*, Aviso*)
{
  if (!processo || !dialogo)
    return;
  int64_t consulta = 0, modificacao = 0;
  processo->getHorarios(&consulta, &modificacao);
  // A time of 0 is "never": no date is made up for it.
  if (consulta != 0)
    escreveHora(textoConsulta, sizeof textoConsulta, consulta);
  else
    textoConsulta[0] = '\0';
  KelSetAttribute(rotuloConsulta, "TITLE", textoConsulta);
  KelSetAttribute(rotuloConsulta, "SIZE", "120x15");
  if (modificacao != 0)
    escreveHora(textoModificacao, sizeof textoModificacao, modificacao);
  else
    std::snprintf(textoModificacao, sizeof textoModificacao, "NAO OCORREU MODIFICACAO");
  KelSetAttribute(rotuloModificacao, "TITLE", textoModificacao);
  KelSetAttribute(rotuloModificacao, "SIZE", "120x15");
  // Equal times mean the latest query is the one that found the change: 1000 and 1000 notify the
  // owner, while a later query at 1060 with the change still at 1000 does not. No member is used
  // after this call.
  if (dono && consulta == modificacao && consulta != 0)
    dono->notifica(this);
}

// atoi reads leading digits and gives 0 for anything else, so an empty text, "abc" or a lone "-"
// pass, and "-5" is refused.
bool JanelaAtualizacaoPoco::aceitaIntervalo(const char* texto)
{
  return texto == nullptr || std::atoi(texto) >= 0;
}

int JanelaAtualizacaoPoco::aplicar()
{
  if (processo) {
    const char* valor = KelGetAttribute(campo, "VALUE");
    processo->configura(KelGetInt(toggle, "VALUE") == 1, valor ? std::atoi(valor) : 0);
  }
  return KEL_RESULT_DEFAULT;
}

int JanelaAtualizacaoPoco::consultar()
{
  if (processo)
    processo->solicitaAtualizacao();
  return KEL_RESULT_DEFAULT;
}

// Ends the process and destroys the dialog, but not this object, which remains registered as an
// observer until its destructor runs.
int JanelaAtualizacaoPoco::cancelar()
{
  if (processo)
    processo->termina();
  KelElement* d = dialogo;
  // Cleared before the destruction, so that a notice arriving meanwhile finds no dialog to write
  // to.
  dialogo = nullptr;
  KelDestroy(d);
  return KEL_RESULT_DEFAULT;
}

// Unlike cancelar, this keeps dialogo, leaving its destruction to the destructor.
int JanelaAtualizacaoPoco::fechar()
{
  if (processo)
    processo->termina();
  return KEL_RESULT_DEFAULT;
}
