// The remote connection dialog driven by real keys: each way out, the texts typed, and the blind
// password field (asterisks shown, the characters kept in the caller's text only).
#include "ApoioDialogos.h"
#include "pedeConexao.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using keltest::answerLater;
using keltest::shownPopup;

class PedeConexaoTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    reinicia();
  }

  void reinicia()
  {
    std::strcpy(servidor, "localhost");
    std::strcpy(porta, "7779");
    std::strcpy(usuario, "");
    std::strcpy(senha, "");
  }

  static KelElement* botao(KelElement* d, const char* titulo)
  {
    for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
      if (std::string(str(KelGetAttribute(b, "TITLE"))) == titulo)
        return b;
    return nullptr;
  }

  // Runs the dialog; acao acts on it (its four fields in order) and names the way out.
  int executa(std::function<std::string(KelElement*, KelElement**)> acao)
  {
    answerLater("conexao", [&]() {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      titulo = str(KelGetAttribute(d, "TITLE"));
      KelElement* campos[4];
      for (int i = 0; i < 4; ++i)
        campos[i] = keltest::findOfClass(d, KEL_CLASS_TEXT, i);
      const std::string saida = acao(d, campos);
      if (saida == "fecha")
        keltest::closeBox(kelgtkWidget(d));
      else
        clicaBotao(botao(d, saida == "ok" ? "   Ok   " : "Cancel"));
      return true;
    });
    const int r = pedeConexao(servidor, porta, usuario, senha);
    keltest::endPendingSteps();
    return r;
  }

  // Keys reach the field that has the focus. Taking the focus selects the field's text, as
  // Tab does.
  static void foca(KelElement* campo) { KelSetFocus(campo); }
  static void digita(KelElement* campo, const char* texto)
  {
    keltest::type(kelgtkWidget(KelGetDialog(campo)), texto);
  }
  static void tecla(KelElement* campo, guint tecla, guint estado = 0)
  {
    keltest::key(kelgtkWidget(KelGetDialog(campo)), tecla, estado);
  }

  char servidor[256], porta[256], usuario[256], senha[256];
  std::string titulo;
};

// Every way out: what it answers and which texts it changes. The dialog starts from the caller's
// texts.
TEST_F(PedeConexaoTest, CadaSaidaDoDialogo)
{
  struct Caso {
    const char* saida;
    int resultado;
    const char* servidor; // after the dialog
    const char* usuario;
  };
  const Caso casos[] = {
      {"ok", 1, "localhost.x", "joao"},
      {"cancela", 0, "localhost", ""},
      {"fecha", -1, "localhost", ""},
  };
  for (const Caso& c : casos) {
    reinicia();
    std::string inicial;
    const int r = executa([&](KelElement* d, KelElement** campos) {
      inicial = str(KelGetAttribute(campos[0], "VALUE"));
      inicial += "|" + std::string(str(KelGetAttribute(campos[1], "VALUE")));
      foca(campos[0]);
      tecla(campos[0], GDK_KEY_End);
      digita(campos[0], ".x");
      foca(campos[2]);
      digita(campos[2], "joao");
      foca(campos[3]);
      digita(campos[3], "pw");
      if (std::string(c.saida) == "ok")
        fotografa(d, "pede_conexao.png");
      return std::string(c.saida);
    });
    EXPECT_EQ(r, c.resultado) << c.saida;
    EXPECT_EQ(titulo, "Conexão com o Galmora");
    EXPECT_EQ(inicial, "localhost|7779");
    EXPECT_STREQ(servidor, c.servidor) << c.saida;
    EXPECT_STREQ(porta, "7779") << c.saida;
    EXPECT_STREQ(usuario, c.usuario) << c.saida;
    // The password is kept whatever the way out.
    EXPECT_STREQ(senha, "pw") << c.saida;
  }
}

// The password field: a, b, Backspace, c keeps "ac" behind two asterisks; Backspace on an empty
// field, space, Tab, arrows, Home, Delete, function keys and Control with a letter change
// nothing; the password stops at 255 characters; a selected field is replaced as a whole.
TEST_F(PedeConexaoTest, SenhaDigitadaAsCegas)
{
  struct Caso {
    const char* nome;
    std::function<void(KelElement*)> teclas;
    std::string senha;
  };
  const Caso casos[] = {
      {"apaga",
       [](KelElement* s) {
         tecla(s, GDK_KEY_BackSpace);
         digita(s, "ab");
         tecla(s, GDK_KEY_BackSpace);
         digita(s, "c");
       },
       "ac"},
      {"ignoradas",
       [](KelElement* s) {
         digita(s, "x");
         for (guint k : {GDK_KEY_space, GDK_KEY_Tab, GDK_KEY_Left, GDK_KEY_Right, GDK_KEY_Up, GDK_KEY_Down,
                         GDK_KEY_Home, GDK_KEY_End, GDK_KEY_Delete, GDK_KEY_Insert, GDK_KEY_F5})
           tecla(s, k);
         tecla(s, GDK_KEY_v, GDK_CONTROL_MASK);
         tecla(s, GDK_KEY_a, GDK_CONTROL_MASK);
         digita(s, "y");
       },
       "xy"},
      {"limite", [](KelElement* s) { digita(s, std::string(300, 'k').c_str()); }, std::string(255, 'k')},
  };
  for (const Caso& c : casos) {
    reinicia();
    std::string campo;
    const int r = executa([&](KelElement*, KelElement** campos) {
      foca(campos[3]);
      c.teclas(campos[3]);
      campo = str(KelGetAttribute(campos[3], "VALUE"));
      return std::string("cancela");
    });
    EXPECT_EQ(r, 0) << c.nome;
    EXPECT_EQ(std::string(senha), c.senha) << c.nome;
    EXPECT_EQ(campo, std::string(c.senha.size(), '*')) << c.nome;
  }
}

} // namespace
