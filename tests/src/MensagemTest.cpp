// mostraMensagem: the toolkit's message box while the toolkit is open, standard output
// otherwise, and a handler in place of both.
#include <gtest/gtest.h>

#include "../kel/KelModalHelpers.h"
#include "kel.h"
#include "mensagem.h"

#include <string>
#include <vector>

namespace {

// At file scope because the handler is a plain function pointer and can carry no state of its own;
// whoever installs registra clears the list first.
std::vector<std::string> recebidas;

// Both pointers must be non-null, as they go straight into std::string; the null title below has
// to arrive here as an empty string.
void registra(const char* titulo, const char* texto)
{
  recebidas.push_back(std::string(titulo) + "|" + texto);
}

} // namespace

TEST(Mensagem, SemToolkitVaiParaASaidaPadrao)
{
  testing::internal::CaptureStdout();
  mostraMensagem("Erro na execucao de Processo.", "falhou");
  // Null title and null text each print as empty, leaving just the separator: ": " and the line
  // end.
  mostraMensagem(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Erro na execucao de Processo.: falhou\n: \n");
}

TEST(Mensagem, TratadorRecebeEmLugarDaCaixa)
{
  recebidas.clear();
  EXPECT_EQ(defineTratadorMensagem(registra), nullptr);
  mostraMensagem("Título", "texto");
  mostraMensagem(nullptr, "só texto");
  // Setting a handler returns the previous one; passing null also uninstalls registra, which would
  // otherwise take the message box test's messages.
  EXPECT_EQ(defineTratadorMensagem(nullptr), registra);
  EXPECT_EQ(recebidas, (std::vector<std::string>{"Título|texto", "|só texto"}));
}

TEST(Mensagem, ComToolkitAbertoMostraACaixaDeMensagem)
{
  ASSERT_EQ(KelOpen(), 0) << "no X display (run under Xvfb)";
  std::string titulo, texto;
  // Queued before mostraMensagem, since titulo and texto are checked right after that call; false
  // means the box is not up yet.
  keltest::answerLater("caixa de mensagem", [&]() {
    GtkWidget* caixa = keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
    if (!caixa)
      return false;
    titulo = gtk_window_get_title(GTK_WINDOW(caixa));
    gchar* t = nullptr;
    // g_object_get hands over a copy of the string, hence the g_free; the window keeps ownership
    // of its title.
    g_object_get(caixa, "text", &t, nullptr);
    texto = t ? t : "";
    g_free(t);
    keltest::key(caixa, GDK_KEY_Return);
    return true;
  });
  testing::internal::CaptureStdout();
  mostraMensagem("Erro na carga de _volume", "Arquivo não encontrado.");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(titulo, "Erro na carga de _volume");
  EXPECT_EQ(texto, "Arquivo não encontrado.");
  keltest::endPendingSteps();
  KelClose();

  // Closed again: back to standard output.
  testing::internal::CaptureStdout();
  mostraMensagem("a", "b");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a: b\n");
}
