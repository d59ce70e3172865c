/*
 * Builds a modal dialog once and collects three answers from it. criaDialogo lays out the elements
 * and ties the buttons to their callbacks by name; each callback finds the object through THIS and
 * forwards to confirma, cancela or escolheCaminho. executa waits in KelPopup until the dialog
 * closes and then hands back resultado. The answers stay in the elements themselves, so they have
 * to be read before the object is destroyed.
 */
#include "JanelaNovoProjeto.h"

#include "kel.h"

#include <cstdlib>
#include <initializer_list>

namespace {

JanelaNovoProjeto* janelaDe(KelElement* e)
{
  // The cast has to name the type that criaDialogo stored: the address comes back as it is, with
  // no conversion between base and derived class.
  return reinterpret_cast<JanelaNovoProjeto*>(KelGetAttribute(e, "THIS"));
}

int JanelaNovoProjeto_ok_act(KelElement* e)
{
  JanelaNovoProjeto* j = janelaDe(e);
  return j ? j->confirma() : KEL_RESULT_DEFAULT;
}

int JanelaNovoProjeto_cancel_act(KelElement* e)
{
  JanelaNovoProjeto* j = janelaDe(e);
  return j ? j->cancela() : KEL_RESULT_DEFAULT;
}

int JanelaNovoProjeto_dir_act(KelElement* e)
{
  JanelaNovoProjeto* j = janelaDe(e);
  return j ? j->escolheCaminho() : KEL_RESULT_DEFAULT;
}

} // namespace

JanelaNovoProjeto::JanelaNovoProjeto()
    : Janela(), textoNome(nullptr), textoCaminho(nullptr), radioEixo(nullptr), resultado(2)
{
  criaDialogo();
}

JanelaNovoProjeto::~JanelaNovoProjeto()
{
  KelDestroy(dialogo);
}

void JanelaNovoProjeto::criaDialogo()
{
  // The 2 stands until confirma or cancela replaces it, which is how a window closed by other
  // means is told apart.
  resultado = 2;
  const char* este = reinterpret_cast<const char*>(this);

  KelElement* ok = KelButton("Ok", "JanelaNovoProjeto_ok_act");
  KelSetAttributes(ok, "EXPAND=HORIZONTAL, SIZE=50x");
  KelSetAttribute(ok, "THIS", este);
  KelElement* pasta = KelButton("...", "JanelaNovoProjeto_dir_act");
  KelSetAttribute(pasta, "EXPAND", "HORIZONTAL");
  KelSetAttribute(pasta, "THIS", este);
  KelElement* cancelar = KelButton("Cancelar", "JanelaNovoProjeto_cancel_act");
  KelSetAttributes(cancelar, "EXPAND=HORIZONTAL, SIZE=50x");
  KelSetAttribute(cancelar, "THIS", este);
  // Buttons and functions are tied only by these strings, so a name changed here has to change in
  // the KelButton call too.
  KelSetFunction("JanelaNovoProjeto_ok_act", KelToCallback(JanelaNovoProjeto_ok_act));
  KelSetFunction("JanelaNovoProjeto_dir_act", KelToCallback(JanelaNovoProjeto_dir_act));
  KelSetFunction("JanelaNovoProjeto_cancel_act", KelToCallback(JanelaNovoProjeto_cancel_act));

  // Nothing is registered under the fields' and toggles' action names: typing only edits the
  // text, and the radio only records which toggle is on.
  textoNome = KelText("JanelaNovoProjeto_text_act");
  textoCaminho = KelText("JanelaNovoProjeto_text_act");
  for (KelElement* texto : {textoNome, textoCaminho}) {
    KelSetAttributes(texto, "SIZE=155x, EXPAND=HORIZONTAL");
    KelSetAttribute(texto, "THIS", este);
  }

  KelElement* tempo = KelToggle("Tempo", "JanelaNovoProjeto_eixo_act");
  KelElement* profundidade = KelToggle("Profundidade", "JanelaNovoProjeto_eixo_act");
  KelSetAttribute(tempo, "THIS", este);
  KelSetAttribute(profundidade, "THIS", este);
  // The radio identifies its active toggle by handle name, so these two strings are what getEixo
  // returns and what VALUE below takes; renaming one changes the answer the caller sees.
  KelSetHandleName("Tempo", tempo);
  KelSetHandleName("Profundidade", profundidade);
  KelElement* eixos = KelHbox(KelFill(), tempo, profundidade, KelFill(), nullptr);
  KelSetAttributes(eixos, "ALIGNMENT=ACENTER");
  radioEixo = KelRadio(eixos);
  KelSetAttribute(radioEixo, "VALUE", "Tempo");

  KelElement* rotuloNome = KelLabel("Nome:");
  KelElement* rotuloCaminho = KelLabel("Caminho:");
  KelElement* rotuloEixo = KelLabel("Eixo Mais Rápido:");

  // KelSetAttributes hands back its element, which lets a box be built and configured in one
  // expression.
  KelElement* rotulos = KelSetAttributes(KelVbox(rotuloNome, rotuloCaminho, nullptr), "ALIGNMENT=ALEFT, GAP=5");
  KelElement* linhaCaminho = KelSetAttributes(KelHbox(textoCaminho, pasta, nullptr), "GAP=5");
  KelElement* textos = KelSetAttributes(KelVbox(textoNome, linhaCaminho, nullptr), "ALIGNMENT=ALEFT, GAP=5");
  KelElement* botoes = KelSetAttributes(KelHbox(ok, cancelar, nullptr), "ALIGNMENT=ACENTER, GAP=20");
  KelElement* campos = KelSetAttributes(KelHbox(rotulos, textos, KelFill(), nullptr), "ALIGNMENT=ACENTER, GAP=5");
  KelElement* linhaEixo = KelHbox(rotuloEixo, radioEixo, nullptr);
  KelSetAttribute(linhaEixo, "EXPAND", "HORIZONTAL");
  KelElement* tudo = KelVbox(KelFill(), campos, linhaEixo, botoes, KelFill(), nullptr);
  KelSetAttributes(tudo, "EXPAND=VERTICAL, ALIGNMENT=ACENTER, GAP=10");

  dialogo = KelDialog(tudo);
  KelSetAttributes(dialogo, "RESIZE=NO, MAXBOX=NO");
  KelSetAttribute(dialogo, "TITLE", "Novo Projeto");
  KelMap(dialogo);
}

int JanelaNovoProjeto::executa()
{
  KelPopup(dialogo, KEL_POS_MOUSE, KEL_POS_MOUSE);
  return resultado;
}

const char* JanelaNovoProjeto::getNomeProjeto()
{
  return KelGetAttribute(textoNome, "VALUE");
}

const char* JanelaNovoProjeto::getCaminho()
{
  return KelGetAttribute(textoCaminho, "VALUE");
}

const char* JanelaNovoProjeto::getEixo()
{
  return KelGetAttribute(radioEixo, "VALUE");
}

// resultado has to be set before the return, because KEL_RESULT_CLOSE ends the KelPopup in
// executa, which then reads it.
int JanelaNovoProjeto::confirma()
{
  resultado = 0;
  return KEL_RESULT_CLOSE;
}

int JanelaNovoProjeto::cancela()
{
  resultado = 1;
  return KEL_RESULT_CLOSE;
}

// Returns KEL_RESULT_DEFAULT on each path, so the project dialog stays open whatever happens in
// the chooser.
int JanelaNovoProjeto::escolheCaminho()
{
  KelElement* seletor = KelFileDialog();
  if (!seletor)
    return KEL_RESULT_DEFAULT;
  KelSetAttribute(seletor, "DIALOGTYPE", "DIR");
  KelSetAttribute(seletor, "TITLE", "Selecione um Diretório para a Criação da Pasta do Novo Projeto");
  KelPopup(seletor, KEL_POS_MOUSE, KEL_POS_MOUSE);
  const char* estado = KelGetAttribute(seletor, "STATUS");
  // Status 0 means that a folder was chosen; a missing status counts as a cancel. The value is
  // read from seletor, so it has to reach textoCaminho before KelDestroy.
  if (estado && std::atoi(estado) == 0)
    KelStoreAttribute(textoCaminho, "VALUE", KelGetAttribute(seletor, "VALUE"));
  KelDestroy(seletor);
  return KEL_RESULT_DEFAULT;
}
