// The direct writing of a file in order: the bytes given in pieces of any size, from an offset on
// a block's boundary or not, land where a plain write puts them, the last ones at termina; bytes
// given up are never written; a file the system cannot write directly is refused at the start; a
// write past the size the process may write fails with the system's reason, at the write that met
// it or at termina.
#include "ApoioArquivos.h"
#include "GravacaoDireta.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string bytesDe(int64_t n, unsigned semente)
{
  std::string s(static_cast<size_t>(n), '\0');
  uint32_t x = semente;
  for (char& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

TEST(GravacaoDireta, BytesInPiecesOfAnySizeLandWhereAPlainWritePutsThem)
{
  const std::string pasta = pastaDeTeste("gravacao_direta");
  // Pieces of a whole run's sizes (65 traces of 4000 bytes), a few bytes, and more than a whole
  // direct piece at once; from the file's start, and after leading bytes that end off a block's
  // boundary (written before, as a description or a header would be).
  const std::vector<int64_t> pecas = {260000, 7, 4096, 1, GravacaoDireta::PECA + 12345, 260000, 260000, 3 * 4096, 999};
  for (int64_t comeco : {int64_t{0}, int64_t{100}, int64_t{4096}, int64_t{8191}}) {
    SCOPED_TRACE(comeco);
    const std::string caminho = pasta + "/saida.dat";
    const int fd = ::open(caminho.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string cabeca = bytesDe(comeco, 1);
    ASSERT_EQ(::pwrite(fd, cabeca.data(), cabeca.size(), 0), static_cast<ssize_t>(cabeca.size()));
    GravacaoDireta g;
    ASSERT_TRUE(g.inicia(fd, comeco));
    EXPECT_TRUE(g.ativa());
    std::string esperado = cabeca;
    unsigned semente = 2;
    for (int64_t n : pecas) {
      const std::string b = bytesDe(n, semente++);
      EXPECT_EQ(g.getFim(), static_cast<int64_t>(esperado.size()));
      ASSERT_EQ(g.grava(b.data(), n), 0);
      esperado += b;
    }
    EXPECT_EQ(g.getFim(), static_cast<int64_t>(esperado.size()));
    // The bytes of no whole piece are only gathered until termina.
    EXPECT_LT(tamanhoArquivo(caminho), static_cast<int64_t>(esperado.size()));
    ASSERT_EQ(g.termina(), 0);
    EXPECT_FALSE(g.ativa());
    ASSERT_EQ(::close(fd), 0);
    EXPECT_TRUE(leArquivo(caminho) == esperado);
  }
}

TEST(GravacaoDireta, BytesGivenUpAreNeverWrittenAndANonRegularFileIsRefused)
{
  const std::string pasta = pastaDeTeste("gravacao_direta_abandono");
  const std::string caminho = pasta + "/saida.dat";
  const int fd = ::open(caminho.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  {
    GravacaoDireta g;
    ASSERT_TRUE(g.inicia(fd, 0));
    const std::string b = bytesDe(GravacaoDireta::PECA + 5000, 3);
    ASSERT_EQ(g.grava(b.data(), static_cast<int64_t>(b.size())), 0);
    g.abandona();
    EXPECT_FALSE(g.ativa());
    // The whole piece reached the file when it filled; the 5000 bytes after it never do.
    EXPECT_EQ(tamanhoArquivo(caminho), GravacaoDireta::PECA);
    EXPECT_EQ(g.termina(), 0);
    EXPECT_EQ(tamanhoArquivo(caminho), GravacaoDireta::PECA);
  }
  ::close(fd);
  int canal[2];
  ASSERT_EQ(::pipe(canal), 0);
  GravacaoDireta g;
  EXPECT_FALSE(g.inicia(canal[1], 0));
  EXPECT_FALSE(g.ativa());
  ::close(canal[0]);
  ::close(canal[1]);
}

TEST(GravacaoDireta, AWritePastTheSizeAllowedFailsWithTheReason)
{
  const std::string pasta = pastaDeTeste("gravacao_direta_limite");
  const std::string caminho = pasta + "/saida.dat";
  const std::string b = bytesDe(GravacaoDireta::PECA + 100, 4);
  {
    // Met by a whole piece's direct write (on its way while the next is gathered): answered by a
    // later write or by termina.
    const int fd = ::open(caminho.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    GravacaoDireta g;
    ASSERT_TRUE(g.inicia(fd, 0));
    {
      LimiteDeTamanho limite(GravacaoDireta::PECA / 2);
      int erro = g.grava(b.data(), static_cast<int64_t>(b.size()));
      if (erro == 0)
        erro = g.termina();
      EXPECT_EQ(erro, EFBIG);
    }
    g.abandona();
    ::close(fd);
  }
  {
    // Met by the last bytes, at termina.
    const int fd = ::open(caminho.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    GravacaoDireta g;
    ASSERT_TRUE(g.inicia(fd, 0));
    LimiteDeTamanho limite(GravacaoDireta::PECA + 50);
    ASSERT_EQ(g.grava(b.data(), static_cast<int64_t>(b.size())), 0);
    EXPECT_EQ(g.termina(), EFBIG);
    ::close(fd);
  }
}

} // namespace
