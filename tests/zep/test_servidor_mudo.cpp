// A server that accepts the connection and never answers, met with the program's own broker
// settings (as the other remote tests but for their held replies): connecting a
// project fails with a message naming the server instead of freezing the window; a server that
// falls silent, or is killed, after the project connected fails a volume's read with a message
// naming the server and what was being read. Nothing here measures the time it takes; the
// program's call timeout ends the wait.
#include "ArquivoGDVP.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Projeto.h"
#include "ServidorZep.h"
#include "zepOrb.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include "../src/ApoioArquivos.h"
#include "../src/ApoioTexto.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A listening socket on the loopback that the kernel completes connections to and that nobody
// ever reads or answers.
class ServidorMudo {
public:
  ServidorMudo()
  {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd, 16), 0);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    porta = std::to_string(ntohs(a.sin_port));
  }
  ~ServidorMudo() { ::close(fd); }
  int fd = -1;
  std::string porta;
};

// The tree of the service under a folder of the test: user "ana" (password "s1") with project
// "alfa" holding a one-byte volume nome.dvp over g with its samples nome.dat.
std::string arvoreComVolume(const std::string& pasta, const std::string& nome, const GridVolumetrico& g)
{
  const std::string raiz = pastaDeTeste(pasta);
  std::system(("rm -rf '" + raiz + "'/*").c_str());
  for (const char* p : {"/ana", "/ana/alfa"})
    ::mkdir((raiz + p).c_str(), 0777);
  escreveArquivo(raiz + "/ana/.senha", "s1\n");
  escreveArquivo(raiz + "/ana/alfa/" + nome + ".dat",
                 std::string(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos(), '\x21'));
  escreveArquivo(raiz + "/ana/alfa/" + nome + ".dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                                         "header = 0\natributos_por_amostra = 1\n"
                                                         "tipo_do_atributo = char\ndados = " + nome + ".dat\n");
  return raiz;
}

// Stops the server (SIGSTOP) and waits until it has stopped: its connections stay open and
// silent.
void paraServidor(const ServidorZep& servidor)
{
  ::kill(servidor.getPid(), SIGSTOP);
  int estado = 0;
  ASSERT_EQ(::waitpid(servidor.getPid(), &estado, WUNTRACED), servidor.getPid());
  ASSERT_TRUE(WIFSTOPPED(estado));
}

} // namespace

TEST(ServidorMudo, ConectarFalhaComMensagemQueNomeiaOServidor)
{
  limpaVariaveisOrb();
  ServidorMudo mudo;
  GridVolumetrico g(100, 300, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
  Projeto projeto("mudo", pastaDeTeste("servidor_mudo").c_str(), "Tempo", g);
  std::string mensagem;
  try {
    projeto.conecta("127.0.0.1", mudo.porta.c_str(), "ana", "s1");
  } catch (const ExcecaoBase& e) {
    mensagem = e.getMensagem();
  }
  EXPECT_EQ(mensagem, "O servidor 127.0.0.1 (porta " + mudo.porta + ") não respondeu em " +
                          std::to_string(ZEP_TEMPO_CHAMADA_MS / 1000) + " segundos.");
  EXPECT_FALSE(projeto.isRemoto());
  EXPECT_EQ(projeto.getConexao(), nullptr);
}

// A remote volume read as "Carregar" reads it, from a server that first stops answering (it is
// stopped, so its connection stays open and silent) and is then killed: each read fails with an
// error that names the server by host and port, the samples file and the inline.
TEST(ServidorMudo, LeituraInterrompidaNomeiaOServidorEOQueLia)
{
  limpaVariaveisOrb();
  // Traces of 100,000 samples of which the reading takes the first 12: the traces it reads lie
  // too far apart to come in one request, so every inline is read from the server.
  const GridVolumetrico g(0, 6, 1, 1, 9, 1, 0.0f, 399996.0f, 4.0f);
  const GridVolumetrico leitura(0, 6, 1, 1, 9, 1, 0.0f, 44.0f, 4.0f);
  ServidorZep servidor(arvoreComVolume("servidor_mudo_leitura", "bytes", g));
  const std::string porta = servidor.getPortaTexto();
  Projeto projeto("leitura", pastaDeTeste("servidor_mudo_projeto").c_str(), "Tempo", g);
  projeto.conecta("127.0.0.1", porta.c_str(), "ana", "s1");
  ASSERT_NE(projeto.getSistemaArquivos(), nullptr);
  zepapi::ZEPProject* remoto = projeto.getSistemaArquivos()->openProject("ana", "s1", "alfa");
  ArquivoGDVP arquivo(remoto, remoto->getFile("bytes.dvp"), "127.0.0.1", porta.c_str());
  ASSERT_TRUE(arquivo.iniciaLeitura(leitura));
  std::vector<unsigned char> linha(static_cast<size_t>(leitura.getNumCrosslines()) * leitura.getNumTempos());
  ASSERT_TRUE(arquivo.leInline(linha.data()));

  const std::string servidorNomeado = "O servidor 127.0.0.1 (porta " + porta + ")";
  auto falhaDaLeitura = [&]() {
    std::string m;
    testing::internal::CaptureStderr();
    try {
      arquivo.leInline(linha.data());
      ADD_FAILURE() << "read";
    } catch (const ExcecaoBase& e) {
      m = e.getMensagem();
    }
    testing::internal::GetCapturedStderr();
    return m;
  };
  // The signal stops the server some time after kill returns: the read waits until it has.
  ASSERT_NO_FATAL_FAILURE(paraServidor(servidor));
  std::string m = falhaDaLeitura();
  EXPECT_THAT(m, testing::StartsWith("Falha na leitura do arquivo de dados Galmora.\nArquivo: bytes.dat ("));
  EXPECT_THAT(m, testing::HasSubstr("inline 1)\n"));
  EXPECT_THAT(m, testing::HasSubstr(servidorNomeado)) << m;
  ::kill(servidor.getPid(), SIGCONT);

  servidor.mata();
  m = falhaDaLeitura();
  EXPECT_THAT(m, testing::HasSubstr("Arquivo: bytes.dat ("));
  EXPECT_THAT(m, testing::HasSubstr(servidorNomeado)) << m;
  testing::internal::CaptureStderr();
  try {
    arquivo.terminaLeitura();
  } catch (const ExcecaoBase&) {
    // The close fails against a dead server; the file is released all the same.
  }
  testing::internal::GetCapturedStderr();
}

// A remote volume of a project reopened and connected, whose server then stops answering (it is
// stopped, its connection left open and silent): opening the volume's samples file for a reading
// fails with a message that names the samples file and the server by host and port.
TEST(ServidorMudo, AberturaDosDadosNomeiaOServidor)
{
  limpaVariaveisOrb();
  const GridVolumetrico g(0, 6, 1, 1, 9, 1, 0.0f, 396.0f, 4.0f);
  ServidorZep servidor(arvoreComVolume("servidor_mudo_abertura", "v", g));
  const std::string porta = servidor.getPortaTexto();
  const std::string pasta = pastaDeTeste("servidor_mudo_abertura_projeto");
  std::system(("rm -rf '" + pasta + "'/*").c_str());
  {
    Projeto projeto("abertura", pasta.c_str(), "Tempo", g);
    projeto.conecta("127.0.0.1", porta.c_str(), "ana", "s1");
    zepapi::ZEPProject* remoto = projeto.getSistemaArquivos()->openProject("ana", "s1", "alfa");
    projeto.adicionaArquivo(new ArquivoGDVP(remoto, remoto->getFile("v.dvp"), "127.0.0.1", porta.c_str()));
    projeto.salva();
    projeto.desconecta();
  }
  Projeto reaberto((pasta + "/abertura.pcq").c_str(), "s1");
  ASSERT_EQ(reaberto.getArquivos()->getNumero(), 1);
  ArquivoVolumetrico* arquivo = static_cast<ArquivoVolumetrico*>(reaberto.getArquivos()->get(0));
  ASSERT_TRUE(arquivo->ehRemoto());
  ASSERT_NO_FATAL_FAILURE(paraServidor(servidor));
  std::string m;
  testing::internal::CaptureStderr();
  try {
    arquivo->iniciaLeitura(g);
    ADD_FAILURE() << "open";
  } catch (const ExcecaoBase& e) {
    m = e.getMensagem();
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(m, "Falha na abertura do arquivo de dados Galmora.\nArquivo: v.dat\nO servidor 127.0.0.1 (porta " + porta +
                   ") não respondeu em " + std::to_string(ZEP_TEMPO_CHAMADA_MS / 1000) + " segundos.\n");
  ::kill(servidor.getPid(), SIGCONT);
}

namespace {

// A remote volume read ahead (more than one request's worth of samples: 16 inlines of 100
// traces of 6,000 one-byte samples), on servers of its own that share its tree.
const GridVolumetrico GRID_LIDO(0, 15, 1, 1, 100, 1, 0.0f, 23996.0f, 4.0f);

std::string arvoreLida()
{
  static const std::string raiz = arvoreComVolume("servidor_mudo_cada_pedido", "lido", GRID_LIDO);
  return raiz;
}

// One case: a server told to stop (SIGSTOP) as the k-th request of the action arrives, the
// action run on a thread of its own, its time and its failure's message.
struct Caso {
  std::unique_ptr<ServidorZep> servidor;
  std::unique_ptr<zepapi::ZEPFileSystem> sistema;
  std::unique_ptr<ArquivoGDVP> aberto;
  double segundos = 0;
  std::string mensagem;
  bool dadosCertos = false;
};

std::unique_ptr<zepapi::ZEPFileSystem> sistemaDe(const ServidorZep& servidor)
{
  std::unique_ptr<char[]> endereco(zepMakeCorbaloc("127.0.0.1", servidor.getPortaTexto().c_str()));
  return std::unique_ptr<zepapi::ZEPFileSystem>(zepOpenFileSystem(endereco.get()));
}

// The volume's object-file section, as a project keeps it.
std::string secaoDoVolume()
{
  ServidorZep servidor(arvoreLida());
  std::unique_ptr<zepapi::ZEPFileSystem> sistema = sistemaDe(servidor);
  zepapi::ZEPProject* remoto = sistema->openProject("ana", "s1", "alfa");
  ArquivoGDVP arquivo(remoto, remoto->getFile("lido.dvp"));
  return textoEscrito([&](FILE* f) { arquivo.imprime(f); });
}

// The opening of the volume from its section, as a project reopens it.
ArquivoGDVP* abre(const std::string& secao, zepapi::ZEPFileSystem* sistema, const ServidorZep& servidor)
{
  FILE* f = streamDe(secao);
  std::unique_ptr<FILE, int (*)(FILE*)> fecha(f, std::fclose);
  return new ArquivoGDVP(f, sistema, "ana", "s1", "127.0.0.1", servidor.getPortaTexto().c_str());
}

// The whole volume read as a whole-volume run reads it: started, inline after inline, ended; a
// failure ends the reading as the run does. True when every sample came back as written.
bool leTudo(ArquivoGDVP& arquivo, std::string* mensagem)
{
  std::vector<unsigned char> linha(static_cast<size_t>(GRID_LIDO.getNumCrosslines()) * GRID_LIDO.getNumTempos());
  bool certos = true;
  try {
    if (!arquivo.iniciaLeitura(GRID_LIDO))
      return false;
    for (int i = 0; i < GRID_LIDO.getNumInlines(); ++i) {
      std::fill(linha.begin(), linha.end(), 0);
      certos = arquivo.leInline(linha.data()) && certos;
      certos = certos && std::all_of(linha.begin(), linha.end(), [](unsigned char c) { return c == 0x21; });
    }
    arquivo.terminaLeitura();
    return certos;
  } catch (const ExcecaoBase& e) {
    *mensagem = e.getMensagem();
  }
  try {
    arquivo.terminaLeitura();
  } catch (const ExcecaoBase&) {
  }
  return false;
}

// The requests the server was asked since the last look.
size_t pedidosFeitos(ServidorZep& servidor)
{
  return servidor.log().size();
}

// Runs the action on the cases side by side, twenty at a time: most wait out the timeout.
void rodaCasos(std::vector<Caso>& casos, const std::function<void(Caso&)>& acao)
{
  const size_t JUNTOS = 20;
  for (size_t inicio = 0; inicio < casos.size(); inicio += JUNTOS) {
    std::vector<std::thread> threads;
    for (size_t k = inicio; k < std::min(casos.size(), inicio + JUNTOS); ++k)
      threads.emplace_back([&acao, &c = casos[k]] {
        const auto t0 = std::chrono::steady_clock::now();
        acao(c);
        c.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      });
    for (std::thread& t : threads)
      t.join();
  }
}

} // namespace

// The server stops (SIGSTOP, its connections left open and silent) as the k-th request of an
// action arrives, for every request of the action in turn: opening a remote volume as a project
// reopens it, and reading it whole (read ahead on threads of their own) to its end. Each action
// ends within the call timeout, the single wait the program states, and a margin for a busy
// machine: a request that finds the server silent does not make the next ones of the same
// action (closing, ending what it opened) wait the timeout again. A failed action names the
// server; a reading that did not need the stopped request's answer gives every sample.
TEST(ServidorMudo, CadaPedidoDeUmaAcaoEsperaOPrazoUmaVezSo)
{
  limpaVariaveisOrb();
  zepOrbInit(0, nullptr);
  // The object-file section is read as a project of this version reads it.
  Item::setVersaoCarga(5);
  const double limite = ZEP_TEMPO_CHAMADA_MS / 1000.0 + 10.0;
  const std::string secao = secaoDoVolume();

  // The requests of each action, on a server that answers them all.
  size_t pedidosAbertura = 0, pedidosLeitura = 0;
  {
    ServidorZep servidor(arvoreLida());
    std::unique_ptr<zepapi::ZEPFileSystem> sistema = sistemaDe(servidor);
    pedidosFeitos(servidor);
    std::unique_ptr<ArquivoGDVP> arquivo(abre(secao, sistema.get(), servidor));
    pedidosAbertura = pedidosFeitos(servidor);
    std::string m;
    ASSERT_TRUE(leTudo(*arquivo, &m)) << m;
    pedidosLeitura = pedidosFeitos(servidor);
  }
  ASSERT_GE(pedidosAbertura, 6u);
  ASSERT_GE(pedidosLeitura, 10u);

  testing::internal::CaptureStderr();
  std::vector<Caso> aberturas(pedidosAbertura), leituras(pedidosLeitura);
  for (size_t k = 0; k < aberturas.size(); ++k) {
    Caso& c = aberturas[k];
    c.servidor.reset(new ServidorZep(arvoreLida()));
    c.sistema = sistemaDe(*c.servidor);
    c.servidor->comando("para " + std::to_string(k + 1));
  }
  for (size_t k = 0; k < leituras.size(); ++k) {
    Caso& c = leituras[k];
    c.servidor.reset(new ServidorZep(arvoreLida()));
    c.sistema = sistemaDe(*c.servidor);
    c.aberto.reset(abre(secao, c.sistema.get(), *c.servidor));
    c.servidor->comando("para " + std::to_string(k + 1));
  }
  rodaCasos(aberturas, [&](Caso& c) {
    try {
      c.aberto.reset(abre(secao, c.sistema.get(), *c.servidor));
    } catch (const ExcecaoBase& e) {
      c.mensagem = e.getMensagem();
    }
  });
  rodaCasos(leituras, [](Caso& c) { c.dadosCertos = leTudo(*c.aberto, &c.mensagem); });

  for (size_t k = 0; k < aberturas.size(); ++k) {
    const Caso& c = aberturas[k];
    SCOPED_TRACE(testing::Message() << "opening, the server stopped at request " << k + 1);
    EXPECT_LE(c.segundos, limite);
    EXPECT_EQ(c.aberto, nullptr);
    EXPECT_THAT(c.mensagem, testing::HasSubstr("O servidor 127.0.0.1 (porta " + c.servidor->getPortaTexto() + ")"));
  }
  for (size_t k = 0; k < leituras.size(); ++k) {
    const Caso& c = leituras[k];
    SCOPED_TRACE(testing::Message() << "reading, the server stopped at request " << k + 1);
    EXPECT_LE(c.segundos, limite);
    if (!c.dadosCertos) {
      EXPECT_THAT(c.mensagem, testing::HasSubstr("O servidor 127.0.0.1 (porta " + c.servidor->getPortaTexto() + ")"));
    }
  }
  // The volumes' ends on stopped servers: one wait at most each, all at once.
  std::vector<std::thread> fins;
  for (Caso& c : leituras)
    fins.emplace_back([&c] { c.aberto.reset(); });
  for (std::thread& t : fins)
    t.join();
  testing::internal::GetCapturedStderr();
}
