// A server that accepts the connection and never answers, met with the program's own broker
// settings (as the other remote tests but for their held replies): connecting a
// project fails with a message naming the server instead of freezing the window; a server that
// falls silent, or is killed, after the project connected fails a volume's read with a message
// naming the server and what was being read. Nothing here measures the time it takes; the
// program's call timeout ends the wait.
#include "ArquivoGDVP.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "ServidorZep.h"
#include "zepOrb.h"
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

#include <string>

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
