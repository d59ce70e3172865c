// A server that accepts the connection and never answers, met with the program's own broker
// settings (the other remote tests shorten the timeouts; this program does not): connecting a
// project fails with a message naming the server instead of freezing the window. Nothing here
// measures the time it takes; the program's call timeout ends the wait.
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "ServidorZep.h"
#include "zepOrb.h"

#include "../src/ApoioArquivos.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
