// The new-project dialog driven by real input: what each way out answers, the texts typed, the
// axis radio, and the folder chooser behind "...".
#include "ApoioDialogos.h"
#include "JanelaNovoProjeto.h"

namespace {

using keltest::answerLater;
using keltest::shownPopup;

class JanelaNovoProjetoTest : public DialogoFixture {
protected:
  // The n-th button, text or toggle of the dialog on screen.
  static KelElement* elemento(KelElement* d, const char* classe, int n)
  {
    return keltest::findOfClass(d, classe, n);
  }

  static KelElement* botao(KelElement* d, const char* titulo)
  {
    for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
      if (std::string(str(KelGetAttribute(b, "TITLE"))) == titulo)
        return b;
    return nullptr;
  }

  static void digita(KelElement* texto, const char* valor)
  {
    KelSetFocus(texto);
    keltest::type(kelgtkWidget(KelGetDialog(texto)), valor);
  }
};

TEST_F(JanelaNovoProjetoTest, CadaSaidaDoDialogo)
{
  struct Caso {
    const char* como; // "fecha", "cancela", "ok", "digita"
    int resultado;
    const char* nome;
    const char* caminho;
    const char* eixo;
  };
  const Caso casos[] = {
      {"fecha", 2, "", "", "Tempo"},
      {"cancela", 1, "", "", "Tempo"},
      {"ok", 0, "", "", "Tempo"}, // nothing is validated: empty texts come back as typed
      {"digita", 0, "campo_norte", "/dados/sismica", "Profundidade"},
  };
  for (const Caso& c : casos) {
    JanelaNovoProjeto janela;
    std::string titulo;
    answerLater(c.como, [&]() {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      titulo = str(KelGetAttribute(d, "TITLE"));
      const std::string como = c.como;
      if (como == "fecha") {
        keltest::closeBox(kelgtkWidget(d));
        return true;
      }
      if (como == "digita") {
        digita(elemento(d, KEL_CLASS_TEXT, 0), c.nome);
        digita(elemento(d, KEL_CLASS_TEXT, 1), c.caminho);
        clicaBotao(elemento(d, KEL_CLASS_TOGGLE, 1));
        fotografa(d, "janela_novo_projeto.png");
      }
      clicaBotao(botao(d, como == "cancela" ? "Cancelar" : "Ok"));
      return true;
    });
    EXPECT_EQ(janela.executa(), c.resultado) << c.como;
    keltest::endPendingSteps();
    EXPECT_EQ(titulo, "Novo Projeto");
    EXPECT_EQ(str(janela.getNomeProjeto()), c.nome) << c.como;
    EXPECT_EQ(str(janela.getCaminho()), c.caminho) << c.como;
    EXPECT_EQ(str(janela.getEixo()), c.eixo) << c.como;
  }
}

// "..." opens the folder chooser and leaves the new-project dialog open: a cancel keeps the
// folder text, a chosen folder replaces it.
TEST_F(JanelaNovoProjetoTest, SeletorDePastaCanceladoMantemOTexto)
{
  JanelaNovoProjeto janela;
  std::string depoisDoCancelamento, depoisDaEscolha, tituloDoSeletor, escolhida;
  answerLater("novo projeto", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* caminho = elemento(d, KEL_CLASS_TEXT, 1);
    digita(caminho, "/antes");
    for (int resposta : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_ACCEPT}) {
      answerLater("seletor de pasta", [&, resposta]() {
        GtkWidget* seletor = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
        if (!seletor)
          return false;
        tituloDoSeletor = str(gtk_window_get_title(GTK_WINDOW(seletor)));
        EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(seletor)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
        if (resposta == GTK_RESPONSE_ACCEPT) {
          // The chooser starts in the current folder; once it has loaded, that is the choice.
          gchar* pasta = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(seletor));
          if (!pasta)
            return false;
          escolhida = pasta;
          g_free(pasta);
        }
        gtk_dialog_response(GTK_DIALOG(seletor), resposta);
        return true;
      });
      clicaBotao(botao(d, "..."));
      (resposta == GTK_RESPONSE_CANCEL ? depoisDoCancelamento : depoisDaEscolha) =
          str(KelGetAttribute(caminho, "VALUE"));
    }
    clicaBotao(botao(d, "Ok"));
    return true;
  });
  EXPECT_EQ(janela.executa(), 0);
  keltest::endPendingSteps();
  EXPECT_EQ(tituloDoSeletor, "Selecione um Diretório para a Criação da Pasta do Novo Projeto");
  EXPECT_EQ(depoisDoCancelamento, "/antes");
  EXPECT_FALSE(escolhida.empty());
  EXPECT_EQ(depoisDaEscolha, escolhida);
  EXPECT_EQ(str(janela.getCaminho()), depoisDaEscolha);
}

} // namespace
