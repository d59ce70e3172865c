// The remote file dialog over the loopback service, driven by clicks under Xvfb.
#include "ApoioDialogoZep.h"
#include "zepFileDialog.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Drives the remote file dialog against a service on the loopback address and checks the path
// string that comes back. The dialog call blocks until the dialog closes, so a test that needs
// clicks registers its steps with roteiro first and then calls abre, and the steps run inside that
// call. What the steps read goes into locals captured by reference, compared after abre returns.
// The text and path helpers at the end are checked by direct calls, without a dialog.
class DialogoZep : public ZepGuiFixture {
protected:
  const char* nomeArvore() const override { return "zep_dialogo"; }
  // This name sorts ahead of dez.txt, so dez.txt is row 1 of the file list, the row another test
  // clicks.
  void preparaArvore() override { escreveArquivo(raiz + "/ana/alfa/a,\"b\".txt", "x"); }
  // Copies the result and frees it with delete[], as the caller owns the array. A cancel has to
  // arrive as an empty string, since std::string cannot be built from null.
  std::string abre(int salvar = 0)
  {
    char* r = zepFileDialog("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "s1", "alfa", "ana", salvar,
                            nullptr);
    std::string s = r;
    delete[] r;
    return s;
  }
};

// Looked up afresh on each call, so it is null until the dialog is up; steps test for that and
// return false.
KelElement* dialogo() { return keltest::shownPopup(); }
// List 0 holds the directories and list 1 the files.
KelElement* lista(int n) { return keltest::findOfClass(dialogo(), KEL_CLASS_LIST, n); }
// Text 0 shows the current directory and text 1 the selection.
KelElement* texto(int n) { return keltest::findOfClass(dialogo(), KEL_CLASS_TEXT, n); }

TEST_F(DialogoZep, RotulosEmPortuguesECancelar)
{
  std::vector<std::string> quadros;
  std::string titulo, abrir, cancelar;
  std::vector<std::string> diretorios, arquivos;
  roteiro("rotulos", {[&] {
                        KelElement* d = dialogo();
                        // A single click only selects the directory, so the lists read below are
                        // still those of the root.
                        if (d == nullptr || !clicaLinha(lista(0), 0))
                          return false;
                        for (int i = 0; i < 4; ++i)
                          quadros.push_back(textoDe(keltest::findOfClass(d, KEL_CLASS_FRAME, i), "TITLE"));
                        titulo = textoDe(d, "TITLE");
                        // "Open" and "Cancel" are fixed handle names; the label the user sees is
                        // in TITLE.
                        abrir = textoDe(KelGetHandle("Open"), "TITLE");
                        cancelar = textoDe(KelGetHandle("Cancel"), "TITLE");
                        diretorios = itensDe(lista(0));
                        arquivos = itensDe(lista(1));
                        GdkPixbuf* p = keltest::grabWidget(kelgtkWidget(d));
                        keltest::savePng(p, "zep_file_dialog.png");
                        g_object_unref(p);
                        // Comes last because it ends the dialog whose controls were read above.
                        clicaBotao(KelGetHandle("Cancel"));
                        return true;
                      }});
  EXPECT_EQ(abre(), "");
  EXPECT_THAT(quadros, ElementsAre("Diretório corrente", "Diretórios", "Arquivos", "Seleção"));
  EXPECT_EQ(titulo, "ZEP - File Dialog");
  EXPECT_EQ(abrir, "Abrir");
  EXPECT_EQ(cancelar, "Cancelar");
  // The root has no "..", and names keep their quotes and commas.
  EXPECT_THAT(diretorios, ElementsAre("dir", "vazia"));
  EXPECT_THAT(arquivos, ElementsAre("a,\"b\".txt", "dez.txt"));

  // Closing by the window's own button is a cancel too.
  roteiro("fechar", {[&] {
                       KelElement* d = dialogo();
                       if (d == nullptr)
                         return false;
                       GdkEvent* ev = gdk_event_new(GDK_DELETE);
                       // Freeing a GDK event drops a reference to its window, so the event is
                       // given one of its own.
                       ev->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(kelgtkWidget(d))));
                       keltest::deliver(ev);
                       return true;
                     }});
  EXPECT_EQ(abre(), "");
}

TEST_F(DialogoZep, EscolheArquivoNaRaizOuNada)
{
  roteiro("arquivo", {[&] { return dialogo() != nullptr && clicaLinha(lista(1), 1); },
                      [&] {
                        EXPECT_EQ(textoDe(texto(1)), "dez.txt");
                        clicaBotao(KelGetHandle("Open"));
                        return true;
                      }});
  // The result is the current directory followed by the selection: "/" and "dez.txt".
  EXPECT_EQ(abre(), "/dez.txt");
  roteiro("nada", {[&] {
                     if (dialogo() == nullptr)
                       return false;
                     clicaBotao(KelGetHandle("Open"));
                     return true;
                   }});
  // With nothing chosen the directory itself is returned, which keeps this case distinct from a
  // cancel's empty string.
  EXPECT_EQ(abre(), "/");
}

// Two clicks on a directory within 400 ms enter it; ".." goes back to the root.
TEST_F(DialogoZep, EntraESobeDiretorios)
{
  std::vector<std::string> dirSub, arqSub, dirVazia, arqVazia, dirRaiz;
  std::string textoSub, textoRaiz;
  std::shared_ptr<bool> fechado;
  roteiro("navega",
          {[&] { return dialogo() != nullptr && duploClique(lista(0), 0); },
           [&] {
             textoSub = textoDe(texto(0));
             dirSub = itensDe(lista(0));
             arqSub = itensDe(lista(1));
             // "..": back to the root.
             return duploClique(lista(0), 0);
           },
           [&] {
             textoRaiz = textoDe(texto(0));
             dirRaiz = itensDe(lista(0));
             // Two clicks on "vazia", the second after the double-click time: not entered.
             if (!clicaLinha(lista(0), 1))
               return false;
             // The shared flag turns true once the double-click time is over; the next step holds
             // back its click until then.
             fechado = fimDoDuploClique(lista(0));
             return true;
           },
           [&] { return *fechado && clicaLinha(lista(0), 1); },
           [&] {
             EXPECT_EQ(textoDe(texto(0)), "/");
             // A double click on the item already chosen enters it.
             return duploClique(lista(0), 1);
           },
           [&] {
             dirVazia = itensDe(lista(0));
             arqVazia = itensDe(lista(1));
             EXPECT_EQ(textoDe(texto(0)), "/vazia/");
             clicaBotao(KelGetHandle("Open"));
             return true;
           }});
  EXPECT_EQ(abre(), "/vazia/");
  EXPECT_EQ(textoSub, "/dir/");
  EXPECT_THAT(dirSub, ElementsAre("..", "sub"));
  EXPECT_THAT(arqSub, ElementsAre("b.txt", "c.txt"));
  EXPECT_EQ(textoRaiz, "/");
  EXPECT_THAT(dirRaiz, ElementsAre("dir", "vazia"));
  // An empty directory still lists "..", otherwise there would be no way back up.
  EXPECT_THAT(dirVazia, ElementsAre(".."));
  EXPECT_THAT(arqVazia, IsEmpty());
}

// A failure while entering shows the service's message and leaves everything as it was.
TEST_F(DialogoZep, FalhaAoEntrarMostraAMensagemENaoMuda)
{
  std::vector<std::string> antes, depois;
  std::string mensagem;
  testing::internal::CaptureStderr();
  roteiro("falha", {[&] {
                      if (dialogo() == nullptr)
                        return false;
                      antes = itensDe(lista(0));
                      // Set only once the dialog is up, so the fault hits the request made on
                      // entering, not the first listing. The leading "servico" is not part of the
                      // text shown.
                      servidor->falha("ZEPProject::getFile", "servico Pasta proibida.");
                      return duploClique(lista(0), 0);
                    }});
  // The message box runs inside the second click; its own step answers it.
  keltest::answerLater("mensagem", [&] {
    GtkWidget* w = keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
    if (w == nullptr)
      return false;
    g_object_get(w, "text", nullptr, nullptr);
    GValue v = G_VALUE_INIT;
    g_value_init(&v, G_TYPE_STRING);
    // The value owns the string it receives, so the text is copied to mensagem before the unset.
    g_object_get_property(G_OBJECT(w), "text", &v);
    mensagem = g_value_get_string(&v) != nullptr ? g_value_get_string(&v) : "";
    g_value_unset(&v);
    gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_OK);
    // Registered from here because the dialog can be checked only after the message box has gone.
    roteiro("depois", {[&] {
                         if (keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG) != nullptr || dialogo() == nullptr)
                           return false;
                         depois = itensDe(lista(0));
                         EXPECT_EQ(textoDe(texto(0)), "/");
                         clicaBotao(KelGetHandle("Cancel"));
                         return true;
                       }});
    return true;
  });
  EXPECT_EQ(abre(), "");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(mensagem, "Pasta proibida.");
  EXPECT_EQ(antes, depois);
}

TEST_F(DialogoZep, ModoSalvarTomaOTextoDigitado)
{
  std::string botao;
  roteiro("salvar", {[&] {
                       if (dialogo() == nullptr)
                         return false;
                       // Save mode keeps the handle name "Open" and changes only its label.
                       botao = textoDe(KelGetHandle("Open"), "TITLE");
                       KelStoreAttribute(texto(1), "VALUE", "novo.txt");
                       clicaBotao(KelGetHandle("Open"));
                       return true;
                     }});
  EXPECT_EQ(abre(1), "/novo.txt");
  EXPECT_EQ(botao, "Salvar");
}

TEST_F(DialogoZep, ProjetoRecusadoChegaAoChamador)
{
  testing::internal::CaptureStderr();
  TextosExcecao e = excecaoDe([&] {
    // No steps are registered, as the call should throw rather than wait for clicks; delete[]
    // matters only if it returns.
    delete[] zepFileDialog("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "errada", "alfa", "ana", 0, nullptr);
  });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(e.servidor, "Usuario ou senha invalidos.");
}

} // namespace

#include "zepTextoUtf8.h"

namespace {

TEST(TextoUtf8Zep, Latin1ViraUtf8EUtf8Fica)
{
  // Valid UTF-8 passes unchanged; anything else is read as Latin-1, byte by byte. In the last case
  // the lone lead byte C3 is invalid UTF-8, so it becomes the two bytes C3 83.
  const struct {
    const char* entrada;
    const char* saida;
  } casos[] = {
      {"", ""},
      {"simples.txt", "simples.txt"},
      {"Diretório", "Diretório"},
      {"Diret\xf3rio", "Diretório"},
      {"\xc7\xc3O", "ÇÃO"},
      {"meio\xc3", "meio\xc3\x83"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(zepTextoUtf8(c.entrada), c.saida) << c.entrada;
  EXPECT_EQ(zepTextoUtf8(nullptr), "");
}

} // namespace

namespace {

TEST(CaminhoZep, DiretorioAcimaENomeNoCaminho)
{
  // The last component is dropped and the trailing separator kept: "/a/b/" gives "/a/". The root,
  // an empty path and one without a final separator all give the separator alone, which may be
  // longer than one character.
  const struct {
    const char* atual;
    const char* separador;
    const char* acima;
  } casos[] = {
      {"/dir/", "/", "/"},          {"/a/b/", "/", "/a/"},  {"/a/b/c/", "/", "/a/b/"},
      {"/", "/", "/"},              {"", "/", "/"},         {"semfim", "/", "/"},
      {"\\a\\b\\", "\\", "\\a\\"},  {"::a::", "::", "::"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(zepDiretorioAcima(c.atual, c.separador), c.acima) << c.atual;
  EXPECT_EQ(zepNomeNoCaminho("dir/sub/x.txt", '/'), "x.txt");
  EXPECT_EQ(zepNomeNoCaminho("x.txt", '/'), "x.txt");
  EXPECT_EQ(zepNomeNoCaminho("dir/", '/'), "");
  // A zero separator must not match the string's own terminator, which would give an empty name.
  EXPECT_EQ(zepNomeNoCaminho("abc", '\0'), "abc");
}

} // namespace
