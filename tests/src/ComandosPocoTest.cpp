// The well commands through the file chooser, with real answers on Xvfb: a trajectory or a LAS
// file loaded as a new well (announced once it is in the project, withdrawn by undo), logs
// attached to a well (told to the well only), cancelled choices and unreadable files that leave
// the project as it was, their message shown where commands run.
#include "ApoioArquivos.h"
#include "ApoioComandos.h"
#include "ApoioProcesso.h"
#include "Aviso.h"
#include "AvisoObjeto.h"
#include "CmdAssociarLas.h"
#include "CmdCarregarLas.h"
#include "CmdCarregarTrajetoria.h"
#include "CmdCarregarTrajetoriaGM.h"
#include "CurvaLas.h"
#include "DonoDeProcessos.h"
#include "GridVolumetrico.h"
#include "Janela.h"
#include "JanelaProcesso.h"
#include "Las.h"
#include "LeituraAcompanhada.h"
#include "Lista.h"
#include "Observador.h"
#include "Poco.h"
#include "Projeto.h"
#include "Trajetoria.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char TRAJETORIA[] = "# POCO-9\nMD INC Z X Y\n* 0 0 0 100 200 0 0\n* 100 0 -100 100 200 0 0\n"
                          "* 200 0 -190 110 205 0 0\n";
const char LAS[] = "~V\n WRAP. NO :\n~W\n STRT.M 0 :\n STOP.M 100 :\n STEP.M 50 :\n NULL. -999 :\n"
                   " WELL. POCO-9 :\n~C\n DEPT.M :\n GR.API :\n DT.US/M :\n~A\n0 10 1\n50 20 2\n100 30 3\n";

// Every notification with its code and whether the well was in the project's list then.
struct Observa : Observador {
  Projeto* projeto = nullptr;
  std::vector<int> codigos;
  std::vector<bool> naLista;
  void atualiza(Observavel*, Aviso* aviso) override
  {
    codigos.push_back(aviso ? aviso->getCodigo() : 0);
    auto* ao = dynamic_cast<AvisoObjeto*>(aviso);
    naLista.push_back(ao != nullptr && projeto != nullptr &&
                      projeto->getPocos()->indiceDe(static_cast<Item*>(static_cast<Objeto*>(ao->getObjeto()))) >= 0);
  }
};

// A trajectory and a LAS file of n points or depths, each many times a stream's buffer; without
// the newline of their last line when semFimDeLinha.
std::string trajetoriaLonga(int n, bool semFimDeLinha)
{
  std::string t = "# POCO-L\nMD INC Z X Y\n";
  for (int i = 0; i < n; ++i)
    t += "* " + std::to_string(i) + " 0 -" + std::to_string(i) + " " + std::to_string(100 + i % 10) + " " +
         std::to_string(200 + i % 10) + " 0 0\n";
  if (semFimDeLinha)
    t.pop_back();
  return t;
}

std::string lasLonga(int n, bool semFimDeLinha)
{
  std::string t = "~V\n WRAP. NO :\n~W\n STRT.M 0 :\n STOP.M " + std::to_string(n - 1) +
                  " :\n STEP.M 1 :\n NULL. -999 :\n WELL. POCO-L :\n~C\n DEPT.M :\n GR.API :\n~A\n";
  for (int i = 0; i < n; ++i)
    t += std::to_string(i) + " " + std::to_string(10 + i % 7) + "\n";
  if (semFimDeLinha)
    t.pop_back();
  return t;
}

// While it lives, the disk under one file fails part way: before the first read of the file
// that comes after some of it was read, its descriptor is made to refer to a folder, so that
// this read, and every later one, fails in the kernel (EISDIR) as a bad sector would fail it.
class DiscoQueFalha : public LeituraAcompanhada::Observador {
public:
  explicit DiscoQueFalha(const std::string& caminho)
      : alvo(std::filesystem::canonical(caminho).string()), pasta(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
  {
    LeituraAcompanhada::setObservadorPadrao(this);
  }
  ~DiscoQueFalha() override
  {
    LeituraAcompanhada::setObservadorPadrao(nullptr);
    if (pasta >= 0)
      ::close(pasta);
  }
  void antesDeLer(int64_t lidos) override
  {
    if (lidos == 0 || pasta < 0)
      return;
    DIR* d = ::opendir("/proc/self/fd");
    if (d == nullptr)
      return;
    while (dirent* e = ::readdir(d)) {
      char ligado[4096];
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      const ssize_t n = ::readlink(link.c_str(), ligado, sizeof ligado - 1);
      if (n > 0 && std::string(ligado, static_cast<size_t>(n)) == alvo && ::dup2(pasta, std::atoi(e->d_name)) >= 0)
        ++falhas;
    }
    ::closedir(d);
  }

  std::atomic<int> falhas{0};

private:
  const std::string alvo;
  const int pasta;
};

class ComandosPoco : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    processos_inicia();
    projeto.reset(new Projeto("campo", TARN_TEST_OUTPUT, "Tempo",
                              GridVolumetrico(100, 110, 1, 200, 210, 1, 0.0f, 1000.0f, 4.0f)));
    observa.projeto = projeto.get();
    projeto->adicionaObservador(&observa);
    dir = pastaDeTeste("comandos_poco");
  }
  void TearDown() override
  {
    esvaziaProcessos();
    projeto.reset();
    ComandoFixture::TearDown();
  }
  // The loop turned until n loads in all have ended.
  void esperaCargas(int n)
  {
    ASSERT_TRUE(stepUntil([&] { return dono.encerradas == n && processos_numero() == 0; }, 60));
  }

  std::unique_ptr<Projeto> projeto;
  Observa observa;
  std::string dir;
  GravadorMensagens mensagens;
  DonoDeProcessos dono;
};

TEST_F(ComandosPoco, TrajetoriaCarregadaComoPocoEDesfeita)
{
  const std::string caminho = dir + "/poco9.txt";
  escreveArquivo(caminho, TRAJETORIA);
  encadeia({abreArquivo(caminho, "cmd_poco_trajetoria.png")});
  CmdCarregarTrajetoria cmd(projeto.get(), &dono);
  cmd.executa();
  // The well joins the project once the process that reads it has ended.
  EXPECT_EQ(cmd.getPoco(), nullptr);
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  esperaCargas(1);
  ASSERT_EQ(projeto->getPocos()->getNumero(), 1);
  Poco* poco = cmd.getPoco();
  ASSERT_EQ(projeto->getPocos()->get(0), static_cast<Item*>(poco));
  EXPECT_STREQ(poco->getNome(), "POCO-9");
  ASSERT_NE(poco->getTrajetoria(), nullptr);
  EXPECT_EQ(poco->getTrajetoria()->getNumeroPontos(), 3);
  // Announced once it was in the list.
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
  EXPECT_EQ(observa.naLista, std::vector<bool>{true});

  // Undo tells the views while the well is still there, then deletes it.
  cmd.desfaz();
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_EQ(observa.codigos, (std::vector<int>{1, 2}));
  EXPECT_EQ(observa.naLista, (std::vector<bool>{true, true}));
  EXPECT_EQ(cmd.getPoco(), nullptr);
  cmd.desfaz(); // nothing left to undo
  EXPECT_EQ(observa.codigos.size(), 2u);
}

TEST_F(ComandosPoco, EscolhaCanceladaNaoCriaNada)
{
  struct Caso {
    std::function<void()> executa;
    const char* titulo;
  };
  Poco poco;
  Observa doPoco;
  poco.adicionaObservador(&doPoco);
  const std::vector<Caso> casos = {
      {[&] { CmdCarregarTrajetoria(projeto.get()).executa(); }, "Carregar trajetoria"},
      {[&] { CmdCarregarLas(projeto.get()).executa(); }, "Carregar LAS"},
      {[&] { CmdAssociarLas(&poco).executa(); }, "Arquivo LAS"},
  };
  for (const Caso& c : casos) {
    std::string titulo;
    encadeia({cancelaArquivo(&titulo)});
    c.executa();
    EXPECT_EQ(titulo, c.titulo);
  }
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_TRUE(observa.codigos.empty());
  EXPECT_TRUE(doPoco.codigos.empty());
  EXPECT_EQ(poco.getNumLas(), 0);
}

TEST_F(ComandosPoco, ArquivoIlegivelDeixaOProjetoComoEstavaEAMensagemChegaAoUsuario)
{
  const std::string ruim = dir + "/ruim.txt";
  escreveArquivo(ruim, "# SEM-PONTOS\ncabecalho\n");
  const std::string ruimLas = dir + "/ruim.las";
  escreveArquivo(ruimLas, "~W\n STRT.M 0 :\n STOP.M 10 :\n STEP.M 0 :\n~C\n D.M :\n~A\n");
  Poco poco;
  Observa doPoco;
  poco.adicionaObservador(&doPoco);
  struct Caso {
    std::string caminho;
    std::function<Comando*()> cria;
  };
  const std::vector<Caso> casos = {
      {ruim, [&] { return new CmdCarregarTrajetoria(projeto.get(), &dono); }},
      {ruimLas, [&] { return new CmdCarregarLas(projeto.get(), &dono); }},
      {ruimLas, [&] { return new CmdAssociarLas(&poco, &dono); }},
  };
  int n = 0;
  for (const Caso& c : casos) {
    GravadorMensagens::lista().clear();
    encadeia({abreArquivo(c.caminho, nullptr)});
    // The popup actions' protocol: the failure is shown under "Erro" with the reader's message.
    Comando::executaUmaVez(c.cria);
    esperaCargas(++n);
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u) << c.caminho;
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro");
    EXPECT_NE(GravadorMensagens::lista()[0].second.find("Erro na leitura de arquivo."), std::string::npos)
        << GravadorMensagens::lista()[0].second;
  }
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_TRUE(observa.codigos.empty());
  EXPECT_TRUE(doPoco.codigos.empty());
  EXPECT_EQ(poco.getNumLas(), 0);
}

TEST_F(ComandosPoco, LasAssociadaAvisaSoOPocoELasCarregadaViraPoco)
{
  const std::string caminho = dir + "/poco9.las";
  escreveArquivo(caminho, LAS);
  escreveArquivo(dir + "/poco9.txt", TRAJETORIA);
  encadeia({abreArquivo(dir + "/poco9.txt", nullptr)});
  CmdCarregarTrajetoria carrega(projeto.get(), &dono);
  carrega.executa();
  esperaCargas(1);
  Poco* poco = carrega.getPoco();
  ASSERT_NE(poco, nullptr);
  Observa doPoco;
  poco->adicionaObservador(&doPoco);
  observa.codigos.clear();
  observa.naLista.clear();

  encadeia({abreArquivo(caminho, "cmd_poco_las.png")});
  CmdAssociarLas(poco, &dono).executa();
  esperaCargas(2);
  ASSERT_EQ(poco->getNumLas(), 1);
  EXPECT_EQ(poco->getLas(0)->getNumCurvas(), 3); // depth, GR and DT
  EXPECT_EQ(poco->getNumPerfis(), 3);
  EXPECT_EQ(doPoco.codigos, std::vector<int>{4});
  EXPECT_TRUE(observa.codigos.empty());

  // A well of its own from the LAS file, keeping the logs it was made from.
  encadeia({abreArquivo(caminho, nullptr)});
  CmdCarregarLas cmd(projeto.get(), &dono);
  cmd.executa();
  esperaCargas(3);
  ASSERT_EQ(projeto->getPocos()->getNumero(), 2);
  Poco* doLas = cmd.getPoco();
  EXPECT_EQ(projeto->getPocos()->get(1), static_cast<Item*>(doLas));
  EXPECT_EQ(doLas->getTrajetoria(), nullptr);
  EXPECT_EQ(doLas->getNumLas(), 1);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
  EXPECT_EQ(observa.naLista, std::vector<bool>{true});
  cmd.desfaz();
  EXPECT_EQ(projeto->getPocos()->getNumero(), 1);
  EXPECT_EQ(observa.codigos, (std::vector<int>{1, 2}));
}

// A file whose reading fails part way is no well and no logs, whatever was read before: one
// message under "Erro" names the file and the system's words for the failure, the project and
// the well are as they were. The same files read to their real end, their last line without its
// newline, are whole.
TEST_F(ComandosPoco, LeituraQueFalhaNoMeioNaoViraPocoNemPerfis)
{
  const int pontos = 3000;
  const std::string trajetoria = dir + "/longa.txt";
  const std::string las = dir + "/longa.las";
  escreveArquivo(trajetoria, trajetoriaLonga(pontos, true));
  escreveArquivo(las, lasLonga(pontos, true));
  Poco poco;
  Observa doPoco;
  poco.adicionaObservador(&doPoco);
  struct Caso {
    std::string caminho;
    std::function<Comando*()> cria;
  };
  const std::vector<Caso> casos = {
      {trajetoria, [&] { return new CmdCarregarTrajetoria(projeto.get(), &dono); }},
      {las, [&] { return new CmdCarregarLas(projeto.get(), &dono); }},
      {las, [&] { return new CmdAssociarLas(&poco, &dono); }},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caminho);
    GravadorMensagens::lista().clear();
    DiscoQueFalha disco(c.caminho);
    encadeia({abreArquivo(c.caminho, nullptr)});
    Comando::executaUmaVez(c.cria);
    esperaCargas(++n);
    EXPECT_EQ(disco.falhas, 1);
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    const std::string& texto = GravadorMensagens::lista()[0].second;
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro");
    EXPECT_EQ(texto, "Erro na leitura de arquivo.\n" + c.caminho + "\n\nMensagem do sistema operacional:\n\"" +
                         std::strerror(EISDIR) + "\"");
  }
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_TRUE(observa.codigos.empty());
  EXPECT_TRUE(doPoco.codigos.empty());
  EXPECT_EQ(poco.getNumLas(), 0);

  // Read to their end, the last line without its newline counts.
  GravadorMensagens::lista().clear();
  encadeia({abreArquivo(trajetoria, nullptr)});
  CmdCarregarTrajetoria comTrajetoria(projeto.get(), &dono);
  comTrajetoria.executa();
  esperaCargas(++n);
  ASSERT_NE(comTrajetoria.getPoco(), nullptr);
  EXPECT_EQ(comTrajetoria.getPoco()->getTrajetoria()->getNumeroPontos(), pontos);
  EXPECT_EQ(comTrajetoria.getPoco()->getTrajetoria()->getColuna1(pontos - 1), pontos - 1);
  encadeia({abreArquivo(las, nullptr)});
  CmdAssociarLas(&poco, &dono).executa();
  esperaCargas(++n);
  ASSERT_EQ(poco.getNumLas(), 1);
  ASSERT_EQ(poco.getLas(0)->getNumAmostras(), pontos);
  EXPECT_EQ(poco.getLas(0)->getCurva(1)->getValor(pontos - 1), 10 + (pontos - 1) % 7);
  EXPECT_EQ(doPoco.codigos, std::vector<int>{4});
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

TEST_F(ComandosPoco, TrajetoriaRemotaSemConexaoDizQueFaltaAConexao)
{
  Comando::executaUmaVez([&] { return new CmdCarregarTrajetoriaGM(projeto.get()); });
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro");
  EXPECT_EQ(GravadorMensagens::lista()[0].second, "O projeto não está conectado ao repositório remoto.");
  EXPECT_EQ(projeto->getPocos()->getNumero(), 0);
  EXPECT_TRUE(observa.codigos.empty());
}

} // namespace
