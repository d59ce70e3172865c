// The remote trajectory command over the loopback service, answered by real clicks under Xvfb:
// the choice made, the well is read as a process under its process window while the window's
// loop goes on (a GLib timeout keeps firing while the service holds a reply, or never answers
// one); read to its end it equals the well read from the same text on disk; a "Cancela" mid-way
// or a cancelled choice leaves the project as it was.
#include "ApoioDialogoZep.h"
#include "ArquivoLocal.h"
#include "Aviso.h"
#include "CmdCarregarTrajetoriaGM.h"
#include "Curva3D.h"
#include "GridVolumetrico.h"
#include "Lista.h"
#include "Observador.h"
#include "Poco.h"
#include "Projeto.h"
#include "Trajetoria.h"
#include "TrajetoriaArquivo.h"
#include "processos.h"

#include "../src/ApoioJanelaProcesso.h"
#include "../src/ApoioLeituraRetida.h"
#include "../src/ApoioProcesso.h"
#include "../src/DonoDeProcessos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A trajectory of many points, many times the client's line buffer, with "\r\n" ends.
std::string trajetoria()
{
  std::string t = "# POCO-R\r\nMD INC Z X Y\r\n";
  for (int i = 0; i < 3000; ++i)
    t += "* " + std::to_string(i) + " 0 " + std::to_string(-i) + ".5 " + std::to_string(100 + i % 50) + ".25 " +
         std::to_string(200 + i % 30) + " 0 0\r\n";
  return t;
}

class CmdTrajetoriaGMZep : public ZepGuiFixture {
protected:
  const char* nomeArvore() const override { return "zep_cmd_trajetoria"; }
  void preparaArvore() override { escreveArquivo(raiz + "/ana/alfa/dir/a_poco.txt", trajetoria()); }

  void SetUp() override
  {
    ZepGuiFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    processos_inicia();
    projeto.reset(new Projeto("remoto", pastaDoTeste("zep_cmd_trajetoria_projeto").c_str(), "Tempo", grid));
    projeto->conecta("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "s1");
    projeto->adicionaObservador(&observa);
  }
  void TearDown() override
  {
    esvaziaProcessos();
    if (projeto) {
      projeto->removeObservador(&observa);
      projeto->desconecta();
    }
    projeto.reset();
    ZepGuiFixture::TearDown();
  }

  struct Observa : Observador {
    std::vector<int> codigos;
    void atualiza(Observavel*, Aviso* aviso) override { codigos.push_back(aviso ? aviso->getCodigo() : 0); }
  };

  static KelElement* popup() { return keltest::shownPopup(); }
  static bool ehDialogoRemoto(KelElement* d) { return d != nullptr && textoDe(d, "TITLE") == "ZEP - File Dialog"; }

  static bool escolheProjeto()
  {
    KelElement* d = popup();
    if (d == nullptr || ehDialogoRemoto(d) || !clicaLinha(keltest::findOfClass(d, KEL_CLASS_LIST), 0))
      return false;
    clicaBotao(KelGetHandle("KelListOkButton"));
    return true;
  }

  // The command with "dir/a_poco.txt" chosen in project "alfa"; returns once the choice is made
  // and the reading started.
  void carrega(CmdCarregarTrajetoriaGM* cmd)
  {
    roteiro("trajetoria remota",
            {escolheProjeto,
             [&] {
               KelElement* d = popup();
               return ehDialogoRemoto(d) && duploClique(keltest::findOfClass(d, KEL_CLASS_LIST, 0), 0);
             },
             [&] { return clicaLinha(keltest::findOfClass(popup(), KEL_CLASS_LIST, 1), 0); },
             [&] {
               clicaBotao(KelGetHandle("Open"));
               return true;
             }});
    cmd->executa();
    keltest::endPendingSteps();
  }

  // The loop turned until the process window shows the reading under way, with its name; then a
  // GLib timeout is seen to fire while it still runs. porParte: the gauge has moved off 0.
  void esperaEmCurso(bool porParte)
  {
    ASSERT_TRUE(stepUntil([&] {
      KelElement* d = janelaDeProcesso();
      if (!d)
        return false;
      const std::vector<std::string> t = textosDe(d);
      const double v = t.size() == 3 ? std::atof(t[2].c_str()) : -1.0;
      return t.size() == 3 && t[1] == "Estado: EXECUTANDO" && (porParte ? v > 0.0 && v < 1.0 : v == 0.0);
    }));
    const std::string nome = textosDe(janelaDeProcesso())[0];
    EXPECT_EQ(nome.rfind("Nome: Carregar trajetoria ", 0), 0u) << nome;
    EXPECT_NE(nome.find("a_poco.txt"), std::string::npos) << nome;
    Pulso pulso;
    EXPECT_TRUE(stepUntil([&] { return pulso.n >= 5; }));
    EXPECT_EQ(textosDe(janelaDeProcesso())[1], "Estado: EXECUTANDO");
    EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  }

  // The loop turned until the service has been asked for n reads since the last look at its log
  // (the n-th may still be unanswered).
  void esperaLeituras(size_t n)
  {
    size_t lidas = 0;
    ASSERT_TRUE(stepUntil([&] {
      lidas += servidor->pedidos("ZEPFile::read").size();
      return lidas >= n;
    }));
    EXPECT_EQ(lidas, n);
  }

  void esperaFim(int cargas)
  {
    ASSERT_TRUE(stepUntil([&] { return dono.encerradas == cargas && processos_numero() == 0; }, 60));
  }

  // The load of the trajectory with the fault set on the service; after 21 reads the server is
  // killed when derruba. The load fails as the user sees it: no well, no notice, one message under
  // "Erro" naming the project and the file, then the cause.
  void falhaNoMeio(const std::string& falha, bool derruba, const std::string& causa)
  {
    GravadorMensagens mensagens;
    servidor->comando(falha);
    servidor->log();
    CmdCarregarTrajetoriaGM cmd(projeto.get(), &dono);
    carrega(&cmd);
    esperaLeituras(21);
    if (derruba)
      servidor->mata();
    esperaFim(1);
    EXPECT_EQ(cmd.getPoco(), nullptr);
    EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
    EXPECT_TRUE(observa.codigos.empty());
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro");
    EXPECT_EQ(GravadorMensagens::lista()[0].second,
              "Erro na leitura de arquivo.\nProjeto: alfa\nArquivo: /dir/a_poco.txt\n" + causa);
  }

  const GridVolumetrico grid{100, 110, 1, 200, 210, 1, 0.0f, 1000.0f, 4.0f};
  std::unique_ptr<Projeto> projeto;
  Observa observa;
  DonoDeProcessos dono;
};

// Read to the end, the well is what the same text read from disk (as the command read it at
// once, before it ran as a process) makes, announced once; a cancelled choice makes nothing.
TEST_F(CmdTrajetoriaGMZep, PocoRemotoIgualAoLocalECancelarNaoCriaNada)
{
  GravadorMensagens mensagens;
  // A reply held a while mid-way, so that the process is seen under way on any machine.
  servidor->comando("falha ZEPFile::read@20 lento 4000");
  CmdCarregarTrajetoriaGM cmd(projeto.get(), &dono);
  carrega(&cmd);
  esperaEmCurso(true);
  esperaFim(1);
  ASSERT_EQ(projeto->getPocos()->getNumero(), 1);
  Poco* remoto = cmd.getPoco();
  ASSERT_NE(remoto, nullptr);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
  EXPECT_TRUE(GravadorMensagens::lista().empty());

  const std::string local = raiz + "/ana/alfa/dir/a_poco.txt";
  Poco doDisco(new TrajetoriaArquivo(new ArquivoLocal(local.c_str())), grid);
  EXPECT_STREQ(remoto->getNome(), "POCO-R");
  EXPECT_STREQ(remoto->getNome(), doDisco.getNome());
  const Trajetoria* a = remoto->getTrajetoria();
  const Trajetoria* b = doDisco.getTrajetoria();
  ASSERT_EQ(a->getNumeroPontos(), 3000);
  ASSERT_EQ(a->getNumeroPontos(), b->getNumeroPontos());
  for (int i = 0; i < a->getNumeroPontos(); ++i) {
    ASSERT_EQ(a->getColuna1(i), b->getColuna1(i)) << i;
    ASSERT_EQ(a->getColuna2(i), b->getColuna2(i)) << i;
    ASSERT_EQ(a->getZ(i), b->getZ(i)) << i;
    ASSERT_EQ(a->getX(i), b->getX(i)) << i;
    ASSERT_EQ(a->getY(i), b->getY(i)) << i;
  }
  const Curva3D* ca = remoto->getCaminho();
  const Curva3D* cb = doDisco.getCaminho();
  ASSERT_EQ(ca->getTamanho(), cb->getTamanho());
  for (unsigned i = 0; i < ca->getTamanho(); ++i) {
    EXPECT_EQ(ca->x[i], cb->x[i]);
    EXPECT_EQ(ca->y[i], cb->y[i]);
    EXPECT_EQ(ca->z[i], cb->z[i]);
  }

  // The remote file dialog cancelled: nothing is read, nothing announced, no process.
  roteiro("cancela", {escolheProjeto, [&] {
                        if (!ehDialogoRemoto(popup()))
                          return false;
                        clicaBotao(KelGetHandle("Cancel"));
                        return true;
                      }});
  CmdCarregarTrajetoriaGM cancelado(projeto.get(), &dono);
  cancelado.executa();
  keltest::endPendingSteps();
  EXPECT_EQ(cancelado.getProcesso(), nullptr);
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(cancelado.getPoco(), nullptr);
  EXPECT_EQ(projeto->getPocos()->getNumero(), 1);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});

  // The remote file was ended on the service by the reading's thread: deleting the well, on the
  // loop, asks the service nothing.
  EXPECT_EQ(servidor->contagem().arquivos, 0);
  servidor->log();
  cmd.desfaz();
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_TRUE(servidor->log().empty());
}

// "Cancela" while the service holds a reply: the loop turns meanwhile; once the reply comes no
// further request is made, and the project is as it was: no well, no notice, no message; the
// remote file is ended on the service (the fixture counts it).
TEST_F(CmdTrajetoriaGMZep, CancelaComARespostaRetidaDeixaOProjetoComoEstava)
{
  GravadorMensagens mensagens;
  servidor->comando("falha ZEPFile::read@10 lento 6000");
  servidor->log();
  CmdCarregarTrajetoriaGM cmd(projeto.get(), &dono);
  carrega(&cmd);
  esperaLeituras(11);
  esperaEmCurso(true);
  clicaBotao(botaoDoProcesso("Cancela"));
  esperaFim(1);
  // The held read was the last: the reading went no further.
  EXPECT_TRUE(servidor->pedidos("ZEPFile::read").empty());
  EXPECT_EQ(cmd.getPoco(), nullptr);
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_TRUE(observa.codigos.empty());
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

// A service that never answers the first read: the process window shows the reading under way
// and the loop keeps turning; once the client's call timeout has run the reading fails, said as
// a command's failure is, and the project is as it was.
TEST_F(CmdTrajetoriaGMZep, ServidorQueNaoRespondeNaoPrendeAJanela)
{
  GravadorMensagens mensagens;
  servidor->comando("falha ZEPFile::read lento " + std::to_string(RESPOSTA_RETIDA_MS));
  servidor->log();
  CmdCarregarTrajetoriaGM cmd(projeto.get(), &dono);
  carrega(&cmd);
  esperaLeituras(1);
  esperaEmCurso(false);
  esperaFim(1);
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_TRUE(observa.codigos.empty());
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro");
  // The client gave the silent service up: what it opened there is left to it (the objects of a
  // service restarted are none).
  servidor->reinicia();
}

// A read that fails after 20 replies (the service refuses it, the server dies with the reply held,
// the server falls silent) fails the load: no well, no notice, one message under "Erro" naming
// the project, the file and what failed.
TEST_F(CmdTrajetoriaGMZep, RecusaNoMeioDaLeituraNaoCriaPoco)
{
  falhaNoMeio("falha ZEPFile::read@20 servico Disco do servidor ilegivel", false,
              "Servidor: 127.0.0.1 (porta " + servidor->getPortaTexto() + ")\nGalmora: \"Disco do servidor ilegivel\"");
  // The remote file was ended all the same.
  EXPECT_EQ(servidor->contagem().arquivos, 0);
}

TEST_F(CmdTrajetoriaGMZep, ConexaoInterrompidaNoMeioDaLeituraNaoCriaPoco)
{
  falhaNoMeio("falha ZEPFile::read@20 lento 60000", true,
              "O servidor 127.0.0.1 (porta " + servidor->getPortaTexto() +
                  ") deixou de responder ou a conexão com ele foi interrompida.");
  // What the client opened on the dead server is left to it.
  servidor->reinicia();
}

TEST_F(CmdTrajetoriaGMZep, ServidorMudoNoMeioDaLeituraNaoCriaPoco)
{
  falhaNoMeio("falha ZEPFile::read@20 lento " + std::to_string(RESPOSTA_RETIDA_MS), false,
              "O servidor 127.0.0.1 (porta " + servidor->getPortaTexto() + ") não respondeu em " +
                  std::to_string(ZEP_TEMPO_CHAMADA_MS / 1000) + " segundos.");
  servidor->reinicia();
}

} // namespace
