// A project linked to the remote repository (the loopback service): the remote block of its
// project file, a remote volume file saved and reopened with the password, the head reader,
// and the disconnection that drops the remote files.
#include "../src/ApoioTexto.h"
#include "ApoioZep.h"
#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "ConexaoGM.h"
#include "ExcecaoBase.h"
#include "Projeto.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test gets a service of its own over a fresh tree and an emptied local folder, with the same
// small volume in both. salvaRemoto connects a project, saves it as remoto.pcq and disconnects;
// the tests then reopen that file and look at what came back. The order matters: SetUp writes the
// tree before the service starts on it, and a test must disconnect whatever it reopens, because
// TearDown asks the service for its open projects and files and expects none.
class ProjetoRemoto : public testing::Test {
protected:
  void SetUp() override
  {
    iniciaOrbDeTeste();
    raiz = arvoreZep("zep_projeto");
    pasta = pastaDoTeste("zep_projeto_local");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    const std::string descricao = "DVP2.0\n" + textoEscrito([&](FILE* f) { grid.imprime(f); }) +
                                  "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = vol.dat\n";
    for (const std::string& p : {raiz + "/ana/alfa", pasta}) {
      escreveArquivo(p + "/vol.dvp", descricao);
      // One byte per sample of grid: 2 inlines x 3 crosslines x 4 times (0 to 12 in steps of 4) =
      // 24. A change of grid must change this size too.
      escreveArquivo(p + "/vol.dat", std::string(24, '\x11'));
    }
    servidor.reset(new ServidorZep(raiz));
  }
  void TearDown() override
  {
    ContagemZep c = servidor->contagem();
    EXPECT_EQ(c.projetos, 0);
    EXPECT_EQ(c.arquivos, 0);
  }

  // A remote project with a remote and a local volume file, saved.
  void salvaRemoto(bool comArquivoRemoto)
  {
    Projeto p("remoto", pasta.c_str(), "Tempo", grid);
    p.conecta("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "s1");
    // In a helper an ASSERT leaves only the helper, so the calling test goes on and fails at its
    // own checks.
    ASSERT_TRUE(p.isRemoto());
    if (comArquivoRemoto) {
      try {
        zepapi::ZEPProject* projeto = p.getSistemaArquivos()->openProject("ana", "s1", "alfa");
        p.adicionaArquivo(new ArquivoGDVP(projeto, projeto->getFile("vol.dvp")));
      } catch (zepapi::Exception* e) {
        ADD_FAILURE() << e->getWhere() << " " << e->getClientMessage() << " " << e->getServerMessage();
        // The client's exceptions are thrown as pointers, so the handler that catches one deletes
        // it.
        delete e;
      } catch (ExcecaoBase& e) {
        ADD_FAILURE() << e.getMensagem();
      }
    }
    ArquivoDVP* local = new ArquivoDVP((pasta + "/vol.dvp").c_str());
    local->setNome("local");
    p.adicionaArquivo(local);
    // Saving comes before disconnecting, which drops the remote volume from the project and would
    // leave it out of the file.
    p.salva();
    p.desconecta();
  }

  GridVolumetrico grid{1, 2, 1, 1, 3, 1, 0.0f, 12.0f, 4.0f};
  std::string raiz, pasta;
  std::unique_ptr<ServidorZep> servidor;
};

} // namespace

TEST_F(ProjetoRemoto, BlocoRemotoArquivoRemotoEDesconexao)
{
  salvaRemoto(true);
  const std::string pcq = pasta + "/remoto.pcq";
  const std::string texto = leArquivo(pcq);
  // rfind with position 0 can match only at the start, so 0 means that the text begins with these
  // lines.
  EXPECT_EQ(texto.rfind("versao = 8\ngalmora\n127.0.0.1\n" + servidor->getPortaTexto() + "\nana\neixo_x = Tempo\n"
                        "Numero_de_arquivos = 2\narquivo = ArquivoGDVP\narquivo_001.ocq\narquivo = ArquivoDVP\n",
                        0),
            0u)
      << texto;
  EXPECT_EQ(texto.find("\ns1\n"), std::string::npos) << "the password is never written";
  char s[256], po[256], u[256];
  ASSERT_TRUE(Projeto::leDadosConexao(pcq.c_str(), s, po, u));
  EXPECT_STREQ(s, "127.0.0.1");
  EXPECT_EQ(po, servidor->getPortaTexto());
  EXPECT_STREQ(u, "ana");

  Projeto q(pcq.c_str(), "s1");
  EXPECT_TRUE(q.isRemoto());
  ASSERT_NE(q.getConexao(), nullptr);
  ASSERT_EQ(q.getArquivos()->getNumero(), 2);
  // Files keep the order in which they were added, so the remote volume is at 0 and the local one
  // follows it.
  EXPECT_TRUE(static_cast<ArquivoVolumetrico*>(q.getArquivos()->get(0))->ehRemoto());
  q.desconecta();
  EXPECT_FALSE(q.isRemoto());
  EXPECT_EQ(q.getConexao(), nullptr);
  ASSERT_EQ(q.getArquivos()->getNumero(), 1);
  EXPECT_STREQ(q.getArquivos()->get(0)->getNome(), "local");
}

TEST_F(ProjetoRemoto, SemSenhaConectaComSenhaVazia)
{
  salvaRemoto(false);
  // No password is passed here; the user still comes back as "ana" because it is read from the
  // project file.
  Projeto q((pasta + "/remoto.pcq").c_str());
  EXPECT_TRUE(q.isRemoto());
  char s[256], po[256], u[256], senha[256];
  q.getDadosConexao(s, po, u, senha);
  EXPECT_STREQ(u, "ana");
  EXPECT_STREQ(senha, "");
  q.desconecta();
}
