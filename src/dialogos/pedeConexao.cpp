#include "pedeConexao.h"

#include "kel.h"

#include <cstring>
#include <string>

namespace {

const size_t TAMANHO_TEXTO = 256;

// Valid while one dialog runs.
char* textoServidor = nullptr;
char* textoPorta = nullptr;
char* textoUsuario = nullptr;
char* textoSenha = nullptr;
int resultadoConexao = -1;
KelElement* campoServidor = nullptr;
KelElement* campoPorta = nullptr;
KelElement* campoUsuario = nullptr;
KelElement* campoSenha = nullptr;
KelElement* dialogoConexao = nullptr;

// Copies at most 255 characters and always ends the text.
void copiaTexto(char* destino, const char* origem)
{
  std::strncpy(destino, origem ? origem : "", TAMANHO_TEXTO - 1);
  destino[TAMANHO_TEXTO - 1] = '\0';
}

int JanelaConexao_ok_act(KelElement*)
{
  resultadoConexao = 1;
  copiaTexto(textoServidor, KelGetAttribute(campoServidor, "VALUE"));
  copiaTexto(textoPorta, KelGetAttribute(campoPorta, "VALUE"));
  copiaTexto(textoUsuario, KelGetAttribute(campoUsuario, "VALUE"));
  return KEL_RESULT_CLOSE;
}

int JanelaConexao_cancel_act(KelElement*)
{
  resultadoConexao = 0;
  return KEL_RESULT_CLOSE;
}

// Keys that would move the caret away from the end of the password, or leave the field with a
// character the password text does not hold, are dropped.
int JanelaConexao_k_any_act(KelElement*, int codigo)
{
  switch (codigo) {
  case 9:
  case 13:
  case 27:
  case 32:
  case 327:
  case 328:
  case 329:
  case 331:
  case 332:
  case 333:
  case 335:
  case 336:
  case 337:
  case 338:
  case 339:
    return KEL_RESULT_IGNORE;
  default:
    return KEL_RESULT_DEFAULT;
  }
}

// The field shows one asterisk per character of the password, so its new text tells what the
// edit kept: the password is cut to the asterisks left (a selection the key replaced, all of the
// field when the focus selected it) and the typed character is appended.
int JanelaConexao_senha_act(KelElement* campo, int codigo, char* depois)
{
  const size_t n = std::strlen(textoSenha);
  const size_t novo = depois ? std::strlen(depois) : n;
  if (codigo == 8) {
    if (n == 0)
      return KEL_RESULT_IGNORE;
    textoSenha[novo < n ? novo : n - 1] = '\0';
    return KEL_RESULT_DEFAULT;
  }
  if (JanelaConexao_k_any_act(campo, codigo) == KEL_RESULT_IGNORE)
    return KEL_RESULT_IGNORE;
  // Only printable characters, one byte each, so that the password and its asterisks keep one
  // length: function keys, Control with a letter, paste (22) and cut (24) are refused, and the
  // text stops at 255 characters.
  const size_t mantidos = novo > 0 && novo - 1 < n ? novo - 1 : n;
  if (codigo <= 32 || codigo >= 127 || mantidos >= TAMANHO_TEXTO - 1)
    return KEL_RESULT_IGNORE;
  textoSenha[mantidos] = static_cast<char>(codigo);
  textoSenha[mantidos + 1] = '\0';
  return '*';
}

KelElement* linha(const char* rotulo, KelElement* campo)
{
  return KelHbox(KelLabel(rotulo), KelFill(), campo, nullptr);
}

KelElement* campoSemAcao(const char* valor)
{
  KelElement* campo = KelText(nullptr);
  KelSetAttribute(campo, "VALUE", valor);
  KelSetAttributes(campo, "ACTIVE = YES, SIZE = 200x");
  return campo;
}

void criaDialogoConexao()
{
  resultadoConexao = -1;
  campoServidor = campoSemAcao(textoServidor);
  campoPorta = campoSemAcao(textoPorta);
  campoUsuario = campoSemAcao(textoUsuario);

  campoSenha = KelText("JanelaConexao_senha_act");
  // One asterisk per character of a password already given: never its clear text.
  KelStoreAttribute(campoSenha, "VALUE", std::string(std::strlen(textoSenha), '*').c_str());
  KelSetAttribute(campoSenha, "K_ANY", "JanelaConexao_k_any_act");
  KelSetAttributes(campoSenha, "ACTIVE = YES, SIZE = 200x");
  KelSetFunction("JanelaConexao_senha_act", KelToCallback(JanelaConexao_senha_act));
  KelSetFunction("JanelaConexao_k_any_act", KelToCallback(JanelaConexao_k_any_act));

  KelElement* ok = KelButton("   Ok   ", "JanelaConexao_ok_act");
  KelSetAttribute(ok, "EXPAND", "NO");
  KelSetFunction("JanelaConexao_ok_act", KelToCallback(JanelaConexao_ok_act));
  KelElement* cancelar = KelButton("Cancel", "JanelaConexao_cancel_act");
  KelSetAttribute(cancelar, "EXPAND", "NO");
  KelSetFunction("JanelaConexao_cancel_act", KelToCallback(JanelaConexao_cancel_act));

  KelElement* campos = KelVbox(KelFill(), linha("Servidor", campoServidor), linha("Porta", campoPorta),
                               linha("Usuário", campoUsuario), linha("Senha", campoSenha), KelFill(), nullptr);
  KelSetAttribute(campos, "GAP", "4");
  KelElement* moldura = KelFrame(campos);
  KelSetAttribute(moldura, "MARGIN", "4");
  KelElement* corpo = KelVbox(moldura, KelHbox(KelFill(), ok, cancelar, KelFill(), nullptr), KelFill(), nullptr);
  KelSetAttributes(corpo, "ALIGNMENT = ALEFT, GAP = 4");

  dialogoConexao = KelDialog(corpo);
  KelSetAttribute(dialogoConexao, "TITLE", "Conexão com o Galmora");
  KelSetAttribute(dialogoConexao, "RESIZE", "NO");
}

} // namespace

int pedeConexao(char* servidor, char* porta, char* usuario, char* senha)
{
  textoServidor = servidor;
  textoPorta = porta;
  textoUsuario = usuario;
  textoSenha = senha;
  criaDialogoConexao();
  KelPopup(dialogoConexao, KEL_POS_MOUSE, KEL_POS_MOUSE);
  KelDestroy(dialogoConexao);
  dialogoConexao = nullptr;
  campoServidor = campoPorta = campoUsuario = campoSenha = nullptr;
  textoServidor = textoPorta = textoUsuario = textoSenha = nullptr;
  return resultadoConexao;
}
