// The Projeto page of the project window: the summary of the open project, the "Conectar" and
// "Desconectar" buttons against the loopback repository (the connection dialog and the alarm
// answered by real clicks and keys), and the page emptied without a project.
#include "ApoioDialogoZep.h"
#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/AbaProjeto.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "janelaprojeto/AbaArquivos.h"
#include "Projeto.h"
#include "kelctrl.h"
#include "processos.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include "../src/ApoioArquivos.h"
#include "../src/ApoioPassos.h"
#include "../src/ApoioTexto.h"
#include "ExcecaoBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class JanelaProjetoDeTeste : public JanelaProjeto {
public:
  using JanelaProjeto::mensagem;
  using JanelaProjeto::projeto;
};

class JanelaProjetoConexao : public ZepGuiFixture {
protected:
  const char* nomeArvore() const override { return "zep_janela_projeto"; }
  void SetUp() override
  {
    ZepGuiFixture::SetUp();
    KelControlsOpen();
    // "Abrir" reads the project as a process, which the loop's idle runs.
    processos_inicia();
    pasta = pastaDeTeste("janela_projeto_conexao");
    janela = std::make_unique<JanelaProjetoDeTeste>();
  }
  void TearDown() override
  {
    janela.reset();
    // The loop's wake-up timer, armed while a dialog waited, goes before the toolkit closes.
    processos_finaliza();
    ZepGuiFixture::TearDown();
    KelControlsClose();
  }

  // A project of the grid below, put in the window as the flows put it.
  void abre(const char* eixo)
  {
    GridVolumetrico g(100, 300, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
    g.setCantos(1000.5, 2000.25, 1100, 2000, 1100, 2100, 1000, 2100.126);
    janela->projeto = new Projeto("norte", pasta.c_str(), eixo, g);
    janela->atualizaAbaProjeto();
  }

  std::string resumo() const { return textoDe(janela->aba<AbaProjeto>()->getResumo(), "TITLE"); }
  bool ativo(KelElement* b) const { return textoDe(b, "ACTIVE") != "NO"; }

  // Answers the connection dialog: checks what it offers, types user and password, then "ok"
  // or "cancela".
  void respondeConexao(const std::string& usuario, const std::string& senha, const std::string& saida,
                       std::string* oferecido, const std::string& porta = "")
  {
    roteiro("conexao", {[=]() {
              KelElement* d = keltest::shownPopup();
              if (d == nullptr || textoDe(d, "TITLE") != "Conexão com o Galmora")
                return false;
              KelElement* campos[4];
              for (int i = 0; i < 4; ++i)
                campos[i] = keltest::findOfClass(d, KEL_CLASS_TEXT, i);
              *oferecido = textoDe(campos[0]) + "|" + textoDe(campos[1]) + "|" + textoDe(campos[2]) + "|" +
                           textoDe(campos[3]);
              KelSetAttribute(campos[0], "VALUE", "127.0.0.1");
              KelStoreAttribute(campos[1], "VALUE", porta.empty() ? servidor->getPortaTexto().c_str() : porta.c_str());
              KelStoreAttribute(campos[2], "VALUE", usuario.c_str());
              KelSetFocus(campos[3]);
              keltest::type(kelgtkWidget(d), senha.c_str());
              clicaBotao(keltest::findOfClass(d, KEL_CLASS_BUTTON, saida == "ok" ? 0 : 1));
              return true;
            }});
  }

  // Answers the next message box or alarm (a dialog of the given title) with its first button
  // or, for "ultimo", its last one.
  void respondeCaixa(const std::string& titulo, const std::string& botao, std::string* visto)
  {
    roteiro("caixa " + titulo, {[=]() {
              GtkWidget* m = keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
              if (m != nullptr) {
                *visto = gtk_window_get_title(GTK_WINDOW(m));
                gchar* t = nullptr;
                g_object_get(m, "text", &t, nullptr);
                *visto += std::string("|") + (t ? t : "");
                g_free(t);
                keltest::key(m, GDK_KEY_Return);
                return true;
              }
              KelElement* d = keltest::shownPopup();
              if (d == nullptr || textoDe(d, "TITLE") != titulo)
                return false;
              *visto = titulo;
              clicaBotao(KelGetHandle(botao == "ultimo" ? "KelAlarmButton2" : "KelAlarmButton1"));
              return true;
            }});
  }

  std::string pasta;
  std::unique_ptr<JanelaProjetoDeTeste> janela;
};

} // namespace

// The summary of a local project, whatever its fastest axis is called; the lists filled; then
// without a project the page reads "<Sem Projeto>" and every list is empty.
TEST_F(JanelaProjetoConexao, ResumoDoProjetoESemProjeto)
{
  for (const char* eixo : {"Tempo", "Profundidade"}) {
    abre(eixo);
    EXPECT_EQ(resumo(), "Projeto: norte\nCaminho: " + pasta +
                            "\n[Grid]\n  [Inline]\n    inicial = 100\n    final = 300\n    incremento = 2\n"
                            "  [Crossline]\n    inicial = 10\n    final = 50\n    incremento = 1\n  [" +
                            eixo +
                            "]\n    inicial = 0.000\n    final = 2000.000\n    incremento = 4.000\n"
                            "  [Posicionamento]\n    P1 = (1000.50, 2000.25)\n    P2 = (1100.00, 2000.00)\n"
                            "    P3 = (1100.00, 2100.00)\n    P4 = (1000.00, 2100.13)\n");
    EXPECT_TRUE(ativo(janela->aba<AbaProjeto>()->getBotaoConectar()));
    EXPECT_FALSE(ativo(janela->aba<AbaProjeto>()->getBotaoDesconectar()));
    // The default 1D tables of a new project are listed.
    EXPECT_FALSE(textoDe(janela->aba<AbaLuts1D>()->getLista(), "1").empty());
    delete janela->projeto;
    janela->projeto = nullptr;
    janela->atualizaAbaProjeto();
    EXPECT_EQ(resumo(), "<Sem Projeto>");
    EXPECT_EQ(KelGetAttribute(janela->aba<AbaLuts1D>()->getLista(), "1"), nullptr);
  }
}

// "Conectar": the dialog offers the default host, "7779", no user and no password; a cancel
// changes nothing; a server that does not answer shows the failure and keeps "Conectar" active; the right
// one links the project (the block in the summary, the buttons swapped) and the next dialog
// offers what was typed. "Desconectar" asks with the remote files' names; "Cancelar" keeps the
// link, " Sim " ends it and drops the remote files.
TEST_F(JanelaProjetoConexao, ConectarEDesconectar)
{
  abre("Tempo");
  std::string oferecido, caixa;
  respondeConexao("ana", "s1", "cancela", &oferecido);
  janela->conectar();
  keltest::endPendingSteps();
  EXPECT_EQ(oferecido, "localhost|7779||");
  EXPECT_FALSE(janela->projeto->isRemoto());
  EXPECT_TRUE(ativo(janela->aba<AbaProjeto>()->getBotaoConectar()));

  // Nothing listens on port 1.
  respondeConexao("ana", "s1", "ok", &oferecido, "1");
  respondeCaixa("Falha na conexão com o Galmora", "", &caixa);
  janela->conectar();
  keltest::endPendingSteps();
  EXPECT_EQ(caixa.rfind("Falha na conexão com o Galmora|", 0), 0u) << caixa;
  EXPECT_FALSE(janela->projeto->isRemoto());
  EXPECT_TRUE(ativo(janela->aba<AbaProjeto>()->getBotaoConectar()));
  EXPECT_FALSE(ativo(janela->aba<AbaProjeto>()->getBotaoDesconectar()));

  respondeConexao("ana", "s1", "ok", &oferecido);
  janela->conectar();
  keltest::endPendingSteps();
  EXPECT_EQ(oferecido, "127.0.0.1|1|ana|"); // as typed last
  ASSERT_TRUE(janela->projeto->isRemoto());
  const std::string bloco = "[Conexão com o Galmora]\n  Servidor = 127.0.0.1\n  Porta = " +
                            servidor->getPortaTexto() + "\n  Usuário = ana\n";
  EXPECT_EQ(resumo().substr(resumo().size() - bloco.size()), bloco);
  EXPECT_EQ(resumo().find("s1"), std::string::npos);
  EXPECT_FALSE(ativo(janela->aba<AbaProjeto>()->getBotaoConectar()));
  EXPECT_TRUE(ativo(janela->aba<AbaProjeto>()->getBotaoDesconectar()));

  // A remote volume file.
  GridVolumetrico g(1, 2, 1, 1, 3, 1, 0.0f, 12.0f, 4.0f);
  escreveArquivo(raiz + "/ana/alfa/vol.dvp",
                 "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                     "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = vol.dat\n");
  escreveArquivo(raiz + "/ana/alfa/vol.dat", std::string(24, '\x11'));
  try {
    zepapi::ZEPProject* remoto = janela->projeto->getSistemaArquivos()->openProject("ana", "s1", "alfa");
    ArquivoGDVP* gdvp = new ArquivoGDVP(remoto, remoto->getFile("vol.dvp"));
    gdvp->setNome("[GM][alfa]vol.dvp");
    janela->projeto->adicionaArquivo(gdvp);
  } catch (zepapi::Exception* e) {
    ADD_FAILURE() << e->getServerMessage();
    delete e;
  } catch (ExcecaoBase& e) {
    ADD_FAILURE() << e.getMensagem();
  }
  janela->atualizaAbaProjeto();

  respondeCaixa("Desconectar", "ultimo", &caixa);
  janela->desconectar();
  keltest::endPendingSteps();
  EXPECT_EQ(caixa, "Desconectar");
  EXPECT_EQ(std::string(janela->mensagem),
            std::string("[GM][alfa]vol.dvp\n") + "\nDeseja remover os arquivos acima?\n");
  EXPECT_TRUE(janela->projeto->isRemoto());

  respondeCaixa("Desconectar", "primeiro", &caixa);
  janela->desconectar();
  keltest::endPendingSteps();
  EXPECT_FALSE(janela->projeto->isRemoto());
  EXPECT_TRUE(ativo(janela->aba<AbaProjeto>()->getBotaoConectar()));
  EXPECT_FALSE(ativo(janela->aba<AbaProjeto>()->getBotaoDesconectar()));
  EXPECT_EQ(janela->projeto->getArquivos()->getNumero(), 0);
  EXPECT_EQ(resumo().find("[Conexão com o Galmora]"), std::string::npos);
}

namespace {

// The remote dialogs of "Criar de arquivo GM": the projects list (row of the project chosen, or
// -1 to cancel) and the remote file dialog (the root file of that name opened; "" to open with
// nothing chosen).
passos::Passo listaDeProjetos(int linha)
{
  return [=]() {
    KelElement* d = passos::popupDeTitulo("Projetos");
    if (!d)
      return false;
    if (linha < 0) {
      clicaBotao(KelGetHandle("KelListCancelButton"));
      return true;
    }
    if (!clicaLinha(keltest::findOfClass(d, KEL_CLASS_LIST), linha))
      return false;
    clicaBotao(KelGetHandle("KelListOkButton"));
    return true;
  };
}

passos::Passo arquivoRemoto(const std::string& nome)
{
  return [=]() {
    KelElement* d = passos::popupDeTitulo("ZEP - File Dialog");
    if (!d)
      return false;
    if (!nome.empty()) {
      KelElement* arquivos = keltest::findOfClass(d, KEL_CLASS_LIST, 1);
      const std::vector<std::string> itens = itensDe(arquivos);
      size_t i = 0;
      while (i < itens.size() && itens[i] != nome)
        ++i;
      if (i == itens.size() || !clicaLinha(arquivos, static_cast<int>(i)))
        return false;
    }
    clicaBotao(KelGetHandle("Open"));
    return true;
  };
}

} // namespace

// "Criar de arquivo GM" through to a linked project holding the remote DVP, saved with its
// repository block; then "Abrir" of that file offers its server, port and user with an empty
// password: cancelled, no project; confirmed, the same summary.
TEST_F(JanelaProjetoConexao, CriarDeArquivoRemotoEAbrir)
{
  GridVolumetrico g(1, 2, 1, 1, 3, 1, 0.0f, 12.0f, 4.0f);
  escreveArquivo(raiz + "/ana/alfa/vol.dvp",
                 "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                     "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = vol.dat\n");
  escreveArquivo(raiz + "/ana/alfa/vol.dat", std::string(24, '\x11'));
  std::system(("rm -rf '" + pasta + "/remoto'").c_str());
  std::string oferecido;
  respondeConexao("ana", "s1", "ok", &oferecido);
  passos::roteiro({listaDeProjetos(0), arquivoRemoto("vol.dvp"), passos::novoProjeto("remoto", pasta)});
  janela->criarProjetoDeArquivoRemoto();
  keltest::endPendingSteps();
  EXPECT_EQ(oferecido, "localhost|7779||");
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_TRUE(janela->projeto->isRemoto());
  EXPECT_EQ(textoDe(janela->aba<AbaArquivos>()->getLista(), "1"), "[GM][alfa]vol.dvp");
  EXPECT_FALSE(ativo(janela->aba<AbaProjeto>()->getBotaoConectar()));
  const std::string pcq = pasta + "/remoto/remoto.pcq";
  EXPECT_EQ(leArquivo(pcq).rfind("versao = 8\ngalmora\n127.0.0.1\n" + servidor->getPortaTexto() + "\nana\n", 0),
            0u);
  const std::string antes = resumo();

  // The chooser, the confirmation of closing the open project, then the connection dialog.
  passos::roteiro({passos::arquivo(pcq), passos::alarme("Projeto", 1)});
  respondeConexao("ana", "", "cancela", &oferecido);
  janela->abrirProjeto();
  keltest::endPendingSteps();
  EXPECT_EQ(oferecido, "127.0.0.1|" + servidor->getPortaTexto() + "|ana|");
  EXPECT_EQ(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), "<Sem Projeto>");

  passos::roteiro({passos::arquivo(pcq)});
  respondeConexao("ana", "s1", "ok", &oferecido);
  janela->abrirProjeto();
  // Read as a process, the connection made on its thread: the project comes with its end.
  ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  keltest::endPendingSteps();
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), antes);
}

// What each failing step of "Criar de arquivo GM" shows; none leaves a project or a remote
// object behind.
TEST_F(JanelaProjetoConexao, CriarDeArquivoRemotoFalhas)
{
  escreveArquivo(raiz + "/ana/alfa/sismica.cam", "x");
  struct Caso {
    const char* nome;
    const char* porta; // "" the server's
    const char* senha;
    std::vector<passos::Passo> dialogos; // after the connection dialog
    std::string mensagem;                // "" none
  };
  std::string vista;
  const Caso casos[] = {
      {"sem servidor", "1", "s1", {passos::mensagem(&vista)}, "Falha na conexão com o Galmora|"},
      {"senha errada", "", "errada", {passos::mensagem(&vista)}, "Erro na obtenção da lista de projetos|Galmora: \""},
      {"lista cancelada", "", "s1", {listaDeProjetos(-1)}, ""},
      {"nenhum arquivo", "", "s1", {listaDeProjetos(0), arquivoRemoto(""), passos::mensagem(&vista)},
       "Erro na obtenção do nome do arquivo|Nenhum arquivo foi selecionado."},
      {".cam", "", "s1", {listaDeProjetos(0), arquivoRemoto("sismica.cam"), passos::mensagem(&vista)},
       "Erro na criacao de projeto a partir de arquivo do Galmora|Tipo de arquivo invalido."},
  };
  for (const Caso& c : casos) {
    vista.clear();
    std::string oferecido;
    respondeConexao("ana", c.senha, "ok", &oferecido, c.porta);
    passos::roteiro(c.dialogos);
    janela->criarProjetoDeArquivoRemoto();
    keltest::endPendingSteps();
    EXPECT_EQ(vista.substr(0, c.mensagem.size()), c.mensagem) << c.nome << ": " << vista;
    EXPECT_EQ(janela->projeto, nullptr) << c.nome;
    ContagemZep n = servidor->contagem();
    EXPECT_EQ(n.projetos, 0) << c.nome;
    EXPECT_EQ(n.arquivos, 0) << c.nome;
  }
}

// "Galmora" of the Arquivos page: refused while the project is not linked; once linked, a DVP
// description of the repository inside the project's grid is attached as "[GM][project]path",
// and a file of another type is refused.
TEST_F(JanelaProjetoConexao, AssociarArquivoRemoto)
{
  abre("Tempo");
  std::string vista;
  passos::roteiro({passos::mensagem(&vista)});
  janela->aba<AbaArquivos>()->associarArquivoRemoto();
  keltest::endPendingSteps();
  EXPECT_EQ(vista, "Arquivo|Este projeto não está conectado ao Galmora");

  GridVolumetrico g(100, 102, 2, 10, 12, 1, 0.0f, 8.0f, 4.0f);
  escreveArquivo(raiz + "/ana/alfa/vol.dvp",
                 "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                     "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = vol.dat\n");
  escreveArquivo(raiz + "/ana/alfa/vol.dat", std::string(18, '\x11'));
  escreveArquivo(raiz + "/ana/alfa/sismica.cam", "x");
  std::string oferecido;
  respondeConexao("ana", "s1", "ok", &oferecido);
  janela->conectar();
  keltest::endPendingSteps();
  ASSERT_TRUE(janela->projeto->isRemoto());

  passos::roteiro({listaDeProjetos(0), arquivoRemoto("vol.dvp")});
  janela->aba<AbaArquivos>()->associarArquivoRemoto();
  keltest::endPendingSteps();
  EXPECT_EQ(textoDe(janela->aba<AbaArquivos>()->getLista(), "1"), "[GM][alfa]vol.dvp");

  vista.clear();
  passos::roteiro({listaDeProjetos(0), arquivoRemoto("sismica.cam"), passos::mensagem(&vista)});
  janela->aba<AbaArquivos>()->associarArquivoRemoto();
  keltest::endPendingSteps();
  EXPECT_EQ(vista, "Erro na associacao de arquivo do Galmora|Tipo de arquivo invalido.");
  EXPECT_EQ(janela->projeto->getArquivos()->getNumero(), 1);
}
