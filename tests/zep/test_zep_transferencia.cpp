// The remote client's constructor texts, chunked reads and writes with the service's odd
// replies, and a server that dies, refuses or hangs.
#include "ApoioZep.h"
#include "zepapi/UserProject.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

class TransferenciaZep : public testing::Test {
protected:
  void SetUp() override
  {
    iniciaOrbDeTeste();
    raiz = arvoreZep("zep_transferencia");
    servidor.reset(new ServidorZep(raiz));
  }

  std::string raiz;
  std::unique_ptr<ServidorZep> servidor;
};

TEST_F(TransferenciaZep, TextosDoConstrutor)
{
  const std::string nulo = "IOR:000000000000000100000000000000000000000000000000";
  // A port with nothing listening.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n), 0);
  char* semServidor = zepMakeCorbaloc("127.0.0.1", std::to_string(ntohs(a.sin_port)).c_str());
  std::string enderecoSemServidor = semServidor;
  delete[] semServidor;
  struct {
    std::string endereco;
    bool nulo, recusa;
    const char* cliente;
    bool linhaDoBroker;
  } casos[] = {
      {"", true, false, "IOR nulo!", false},
      {nulo, false, false, "CORBA IOR nulo!", false},
      {enderecoDe(*servidor), false, true, "ZEP/FS nulo.", false},
      {enderecoSemServidor, false, false, "Exceção CORBA detectada!", true},
      {"nada disso", false, false, "Exceção CORBA detectada!", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cliente);
    servidor->comando(c.recusa ? "isa recusa" : "isa aceita");
    testing::internal::CaptureStderr();
    TextosExcecao e = excecaoDe([&] { delete zepOpenFileSystem(c.nulo ? nullptr : c.endereco.c_str()); });
    std::string erro = testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.onde, "ZEPFileSystem::ZEPFileSystem");
    EXPECT_EQ(e.cliente, c.cliente);
    EXPECT_EQ(e.servidor, "Não houve chamada ao servidor.");
    if (c.linhaDoBroker) {
      EXPECT_THAT(erro, testing::MatchesRegex("[A-Z_]+ \\(minor [0-9]+, COMPLETED_[A-Z]+\\)\n"));
    } else {
      EXPECT_EQ(erro, "");
    }
  }
  ::close(s);
  // The refusal came from the server's answer to the interface question, before any operation.
  std::vector<std::string> log = servidor->log();
  EXPECT_THAT(log, testing::Contains("_is_a IDL:brioxa/server/services/zepservice/idl/ZEPFileSystem:1.0"));
  for (const std::string& l : log)
    EXPECT_THAT(l, StartsWith("_is_a"));
}

TEST_F(TransferenciaZep, EnderecoEListas)
{
  char* c = zepMakeCorbaloc("", "7779");
  EXPECT_STREQ(c, "corbaloc:::7779/ZEPMgr/ZEPMgrPOA/ZEPFileSystem");
  delete[] c;
  EXPECT_EQ(zepOrbInit(0, nullptr), zepGetOrb());

  std::unique_ptr<zepapi::ZEPFileSystem> fs(zepOpenFileSystem(enderecoDe(*servidor).c_str()));
  int n = -1;
  char** nomes = fs->getProjects("ana", "s1", &n);
  ASSERT_EQ(n, 2);
  std::vector<std::string> lista(nomes, nomes + n);
  EXPECT_EQ(lista, (std::vector<std::string>{"alfa", "beta"}));
  for (int i = 0; i < n; ++i)
    delete[] nomes[i];
  delete[] nomes;
  // A user without projects: an empty array, not null.
  ::mkdir((raiz + "/vazio").c_str(), 0777);
  escreveArquivo(raiz + "/vazio/.senha", "x\n");
  nomes = fs->getProjects("vazio", "x", &n);
  EXPECT_EQ(n, 0);
  EXPECT_NE(nomes, nullptr);
  delete[] nomes;
  zepapi::UserProject* outros = fs->getProjectsFromOthers("ana", "s1", &n);
  ASSERT_EQ(n, 1);
  fs.reset();
  // The records outlive the file system.
  EXPECT_STREQ(outros[0].owner, "bruno");
  EXPECT_STREQ(outros[0].name, "gama");
  EXPECT_STREQ(outros[0].id, "proj:gama");
  delete[] outros;
}

TEST_F(TransferenciaZep, LeituraEEscritaEmPedacos)
{
  std::unique_ptr<zepapi::ZEPFileSystem> fs(zepOpenFileSystem(enderecoDe(*servidor).c_str()));
  std::unique_ptr<zepapi::ZEPProject> p(fs->openProject("ana", "s1", "alfa"));
  std::unique_ptr<zepapi::ZEPFile> f(p->getFile("dez.txt"));
  f->open(zepapi::MODE_READ);
  struct {
    const char* nome;
    int tamanho, pedaco;
    const char* falha; // fault of a read request, or ""
    int esperado;
    std::vector<std::string> pedidos; // "count data-length"
    const char* saida;                // on standard output
  } casos[] = {
      {"pedacos de 4", 10, 4, "", 10, {"4 1", "4 1", "2 1"}, ""},
      {"3 octetos no segundo", 10, 4, "ZEPFile::read@1 resposta 3 3", 7, {"4 1", "4 1"}, ""},
      {"pedaco -1", 10, -1, "", 10, {"10 1"}, ""},
      {"pedaco 0", 10, 0, "", 10, {"10 1"}, ""},
      {"pedaco maior", 10, 50, "", 10, {"10 1"}, ""},
      {"tamanho 0", 0, 4, "", 0, {}, ""},
      {"contagem negativa", 10, -1, "ZEPFile::read resposta -5 0", 0, {"10 1"}, "ZEPFile::read() - Failure #-5!\n"},
      {"contagem acima do pedido", 6, -1, "ZEPFile::read resposta 9 9", 6, {"6 1"}, ""},
      {"contagem acima da sequencia", 6, -1, "ZEPFile::read resposta 6 2", 2, {"6 1"}, ""},
      {"fim do arquivo", 20, 8, "", 10, {"8 1", "8 1"}, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    f->seek(0, zepapi::FROM_START);
    servidor->log();
    if (c.falha[0] != '\0')
      servidor->comando(std::string("falha ") + c.falha);
    std::vector<char> buf(64, '#');
    testing::internal::CaptureStdout();
    int r = f->read(c.tamanho, buf.data(), c.pedaco);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.saida);
    EXPECT_EQ(r, c.esperado);
    // The bytes delivered are the file's; nothing beyond them is touched.
    EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(r)), std::string("0123456789").substr(0, r));
    EXPECT_EQ(buf[static_cast<size_t>(r)], '#');
    EXPECT_THAT(servidor->pedidos("ZEPFile::read"), ElementsAreArray(c.pedidos));
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(f->read(5, nullptr, -1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZEPFile::read() - NULL buffer assigned to function!\n");
  f->close();

  // Writes: in chunks, never more than confirmed nor below 0.
  std::unique_ptr<zepapi::ZEPFile> w(p->createFile("w.bin", "BIN", ""));
  w->open(zepapi::MODE_WRITE);
  struct {
    const char* nome;
    int pedaco;
    const char* falha;
    int esperado;
    std::vector<std::string> pedidos;
  } escritas[] = {
      {"pedacos de 4", 4, "", 10, {"4", "4", "2"}},
      {"um pedido", -1, "", 10, {"10"}},
      {"contagem negativa no segundo", 4, "ZEPFile::write@1 resposta -3", 4, {"4", "4"}},
      {"contagem acima", 4, "ZEPFile::write resposta 9", 4, {"4"}},
  };
  for (const auto& c : escritas) {
    SCOPED_TRACE(c.nome);
    servidor->log();
    if (c.falha[0] != '\0')
      servidor->comando(std::string("falha ") + c.falha);
    EXPECT_EQ(w->write("abcdefghij", 10, c.pedaco), c.esperado);
    EXPECT_THAT(servidor->pedidos("ZEPFile::write"), ElementsAreArray(c.pedidos));
  }
  servidor->log();
  EXPECT_EQ(w->write("abc", 0, 4), 0);
  EXPECT_TRUE(servidor->pedidos("ZEPFile::write").empty());

  // An index at the count is refused without asking for the entry.
  std::unique_ptr<zepapi::ZEPFile> pasta(p->getFile("dir"));
  servidor->log();
  int n = pasta->getNumFiles();
  TextosExcecao e = excecaoDe([&] { delete pasta->getFile(n); });
  EXPECT_EQ(e.onde, "ZEPFile::getFile()");
  EXPECT_EQ(e.cliente, "Índice além do permitido!");
  EXPECT_EQ(e.servidor, "");
  EXPECT_TRUE(servidor->pedidos("ZEPFile::getFile").empty());
}

// The server dies, hangs or is not there: each call fails (a held reply by the call's own
// timeout, never by waiting for the reply), the objects are deleted without an abort, and
// after a restart a new connection works.
TEST_F(TransferenciaZep, ServidorMortoLentoOuAusente)
{
  using relogio = std::chrono::steady_clock;
  std::unique_ptr<zepapi::ZEPFileSystem> fs(zepOpenFileSystem(enderecoDe(*servidor).c_str()));
  std::unique_ptr<zepapi::ZEPProject> p(fs->openProject("ana", "s1", "alfa"));
  std::unique_ptr<zepapi::ZEPFile> f(p->getFile("dez.txt"));
  f->open(zepapi::MODE_READ);

  // A reply held past the timeout: the call ends by its timeout (the reply would be a size).
  std::unique_ptr<TimeoutCurto> curto(new TimeoutCurto());
  servidor->comando("falha ZEPFile::size lento " + std::to_string(RESPOSTA_RETIDA_MS));
  testing::internal::CaptureStderr();
  auto t0 = relogio::now();
  TextosExcecao e = excecaoDe([&] { f->size(); });
  auto gasto = relogio::now() - t0;
  std::string erro = testing::internal::GetCapturedStderr();
  EXPECT_EQ(e.servidor, "O servidor não respondeu a tempo");
  EXPECT_THAT(erro, StartsWith("EXCEÇÃO CORBA\nTIMEOUT"));
  EXPECT_GE(gasto, std::chrono::milliseconds(TIMEOUT_TESTE_MS - 100));
  // A slow read the same way, through its own handlers.
  servidor->comando("falha ZEPFile::read lento " + std::to_string(RESPOSTA_RETIDA_MS));
  char buf[10];
  testing::internal::CaptureStderr();
  e = excecaoDe([&] { f->read(10, buf, -1); });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(e.onde, "ZEPFile::read()");
  EXPECT_EQ(e.servidor, "Exceção CORBA detectada (sem informações do servidor)");
  curto.reset();

  // Killed in the middle of the session.
  servidor->mata();
  const int porta = servidor->getPorta();
  testing::internal::CaptureStderr();
  e = excecaoDe([&] { f->tell(); });
  EXPECT_EQ(e.servidor, "Exceção CORBA detectada (sem informações do servidor)");
  e = excecaoDe([&] { f->read(10, buf, -1); });
  EXPECT_EQ(e.servidor, "Exceção CORBA detectada (sem informações do servidor)");
  e = excecaoDe([&] {
    int n;
    fs->getProjects("ana", "s1", &n);
  });
  EXPECT_EQ(e.servidor, "Exceção CORBA detectada (sem informações do servidor)");
  // Every object goes without an abort: their destroy fails and is only written.
  f.reset();
  p.reset();
  fs.reset();
  testing::internal::GetCapturedStderr();

  // A port without a listener.
  testing::internal::CaptureStderr();
  e = excecaoDe([&] { delete zepOpenFileSystem(enderecoDe(*servidor).c_str()); });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(e.cliente, "Exceção CORBA detectada!");

  // Back on the same port: a new connection works.
  servidor.reset(new ServidorZep(raiz, porta));
  fs.reset(zepOpenFileSystem(enderecoDe(*servidor).c_str()));
  int n = 0;
  char** nomes = fs->getProjects("ana", "s1", &n);
  EXPECT_EQ(n, 2);
  for (int i = 0; i < n; ++i)
    delete[] nomes[i];
  delete[] nomes;
}

} // namespace
