// The remote file chooser over the loopback service: a project from the list dialog, a file from
// the remote file dialog, by real clicks under Xvfb.
#include "ApoioDialogoZep.h"
#include "ArquivoGM.h"
#include "ConexaoGM.h"
#include "JanelaArquivoGM.h"

#include <gmock/gmock.h>

namespace {

// Drives the remote file chooser as a user would, with steps that answer its two dialogs in turn:
// the project list, then the remote file dialog. The steps are queued with roteiro before
// escolheArquivoRemoto is called, and each gives false while the dialog it expects is not the one
// shown. The outcome is read afterwards from getArquivo, which is null when a dialog was cancelled
// or no project could be listed. The chooser is a single shared instance, so a result must not
// carry over from one choice to the next.
class JanelaArquivoGMZep : public ZepGuiFixture {
protected:
  const char* nomeArvore() const override { return "zep_janela"; }
  // A user whose second project has a 40-character name.
  void preparaArvore() override
  {
    ::mkdir((raiz + "/carla").c_str(), 0777);
    ::mkdir((raiz + "/carla/p").c_str(), 0777);
    ::mkdir((raiz + "/carla/" + std::string(40, 'n')).c_str(), 0777);
    // The password that the connection of "carla" below logs in with.
    escreveArquivo(raiz + "/carla/.senha", "s3\n");
  }
};

KelElement* popup() { return keltest::shownPopup(); }
// The title tells the remote file dialog from the project list, which a step could otherwise take
// for it.
bool ehDialogoRemoto(KelElement* d) { return d != nullptr && textoDe(d, "TITLE") == "ZEP - File Dialog"; }

TEST_F(JanelaArquivoGMZep, EscolheProjetoEArquivoComCliques)
{
  ConexaoGM conexao("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "s1");
  std::string tamanho, titulo;
  std::vector<std::string> projetos;
  roteiro("projeto e arquivo",
          {[&] {
             KelElement* d = popup();
             if (d == nullptr || ehDialogoRemoto(d))
               return false;
             KelElement* l = keltest::findOfClass(d, KEL_CLASS_LIST);
             if (!clicaLinha(l, 0))
               return false;
             // Copied while the list is on screen; the checks run after escolheArquivoRemoto
             // returns, when the dialog has been answered.
             titulo = textoDe(d, "TITLE");
             tamanho = textoDe(l, "SIZE");
             projetos = itensDe(l);
             GdkPixbuf* p = keltest::grabWidget(kelgtkWidget(d));
             keltest::savePng(p, "zep_janela_arquivo_gm_projetos.png");
             g_object_unref(p);
             clicaBotao(KelGetHandle("KelListOkButton"));
             return true;
           },
           [&] {
             KelElement* d = popup();
             // The first list holds directories: a double click enters "dir", and the next step
             // picks a file from the second list.
             return ehDialogoRemoto(d) && duploClique(keltest::findOfClass(d, KEL_CLASS_LIST, 0), 0);
           },
           [&] { return clicaLinha(keltest::findOfClass(popup(), KEL_CLASS_LIST, 1), 0); },
           [&] {
             GdkPixbuf* p = keltest::grabWidget(kelgtkWidget(popup()));
             keltest::savePng(p, "zep_janela_arquivo_gm.png");
             g_object_unref(p);
             clicaBotao(KelGetHandle("Open"));
             return true;
           }});
  JanelaArquivoGM* j = JanelaArquivoGM::instancia();
  EXPECT_EQ(JanelaArquivoGM::instancia(), j);
  // The steps must be queued by now, since the dialogs they answer are opened inside this call.
  j->escolheArquivoRemoto(&conexao);
  EXPECT_EQ(titulo, "Projetos");
  EXPECT_THAT(projetos, testing::ElementsAre("alfa", "beta"));
  EXPECT_EQ(tamanho, "160x76"); // 32 characters
  // The file is handed over to the caller, who deletes it. It comes not yet open, hence the abre
  // below.
  std::unique_ptr<ArquivoGM> a(j->getArquivo());
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->getNome(), "dir/b.txt");
  ASSERT_TRUE(a->abre(0));
  char linha[64];
  ASSERT_NE(a->leLinha(linha, sizeof linha), nullptr);
  EXPECT_STREQ(linha, "b\n");
  EXPECT_TRUE(a->fecha());
}

TEST_F(JanelaArquivoGMZep, CancelarNaoAbreNada)
{
  ConexaoGM carla("127.0.0.1", servidor->getPortaTexto().c_str(), "carla", "s3");
  std::string tamanho;
  // The projects list cancelled: its width follows the 40-character name.
  roteiro("cancela a lista", {[&] {
                                KelElement* d = popup();
                                if (d == nullptr)
                                  return false;
                                // Read before Escape, which closes the dialog.
                                tamanho = textoDe(keltest::findOfClass(d, KEL_CLASS_LIST), "SIZE");
                                keltest::key(kelgtkWidget(d), GDK_KEY_Escape);
                                return true;
                              }});
  JanelaArquivoGM::instancia()->escolheArquivoRemoto(&carla);
  EXPECT_EQ(JanelaArquivoGM::instancia()->getArquivo(), nullptr);
  // 40 characters at 5 units each make 200. The short names "alfa" and "beta" gave 160, which is
  // 32 characters, so the width has a floor and grows with a longer name.
  EXPECT_EQ(tamanho, "200x76");

  // The file dialog cancelled: nothing is opened.
  ConexaoGM ana("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "s1");
  roteiro("cancela o arquivo", {[&] {
                                  KelElement* d = popup();
                                  // The project list has to be accepted first; only then does the
                                  // file dialog appear for the second step to cancel.
                                  if (d == nullptr || ehDialogoRemoto(d))
                                    return false;
                                  clicaBotao(KelGetHandle("KelListOkButton"));
                                  return true;
                                },
                                [&] {
                                  if (!ehDialogoRemoto(popup()))
                                    return false;
                                  clicaBotao(KelGetHandle("Cancel"));
                                  return true;
                                }});
  // Emptied here so that the loop below sees only the requests made during this choice.
  servidor->log();
  JanelaArquivoGM::instancia()->escolheArquivoRemoto(&ana);
  EXPECT_EQ(JanelaArquivoGM::instancia()->getArquivo(), nullptr);
  // Browsing may ask the service for other things, so the log need not be empty; only an open is
  // ruled out.
  for (const std::string& l : servidor->log())
    EXPECT_THAT(l, testing::Not(testing::StartsWith("ZEPFile::open")));

  // A user without projects: nothing is shown.
  ConexaoGM errada("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "errada");
  // The password is refused, so there is no project list to offer. No steps are queued, as no
  // dialog should wait for an answer, and the message of the failure is kept out of the test's
  // output.
  testing::internal::CaptureStderr();
  JanelaArquivoGM::instancia()->escolheArquivoRemoto(&errada);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(JanelaArquivoGM::instancia()->getArquivo(), nullptr);
}

} // namespace
