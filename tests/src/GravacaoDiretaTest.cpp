// The direct writing of a file in order: the bytes given in pieces of any size, from an offset on
// a block's boundary or not, land where a plain write puts them, the last ones at termina; bytes
// given up are never written; a file the system cannot write directly is refused at the start; a
// write past the size the process may write fails with the system's reason, at the write that met
// it or at termina; a DVP whose traces come in order is written so, also when one comes out of
// order.
#include "ApoioArquivos.h"
#include "ArquivoDVP.h"
#include "GravacaoDireta.h"
#include "GridVolumetrico.h"
#include "paginasGrandes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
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
    // Met by a whole piece's direct write (on its way while the next is gathered), with nothing
    // after it: answered by a later write or by termina.
    const int fd = ::open(caminho.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    GravacaoDireta g;
    ASSERT_TRUE(g.inicia(fd, 0));
    {
      LimiteDeTamanho limite(GravacaoDireta::PECA / 2);
      int erro = g.grava(b.data(), GravacaoDireta::PECA);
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

TEST(GravacaoDireta, ADVPWrittenInOrderHoldsEveryTraceAtItsPlaceAlsoWhenATraceComesOutOfOrder)
{
  // 3000 traces of 1000 samples (12 MB): in order from the first in pieces of 65 traces, the
  // direct writing takes them; a piece then given out of order (the last one, before those it
  // follows) ends it, and everything goes at its place as usual from there.
  const std::string pasta = pastaDeTeste("gravacao_direta_dvp");
  const int n = 1000, tracos = 3000, peca = 65;
  const GridVolumetrico g(1, 30, 1, 1, 100, 1, 0.0f, 4.0f * (n - 1), 4.0f);
  ASSERT_EQ(g.getNumTracos(), tracos);
  std::vector<float> v(static_cast<size_t>(tracos) * n);
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<float>(i % 9973) * 0.25f - 7.0f;
  for (bool foraDeOrdem : {false, true}) {
    SCOPED_TRACE(foraDeOrdem);
    ArquivoDVP a;
    a.setNomeArquivo((pasta + "/saida.dvp").c_str());
    a.setTipoAtributo("float");
    a.setGrid(g);
    ASSERT_TRUE(a.iniciaEscrita());
    ASSERT_TRUE(a.escritaPosicional());
    a.gravaEmOrdem();
    std::vector<int> ordem;
    for (int de = 0; de < tracos; de += peca)
      ordem.push_back(de);
    if (foraDeOrdem)
      std::swap(ordem[ordem.size() / 2], ordem.back());
    for (int de : ordem) {
      const int k = std::min(peca, tracos - de);
      std::exception_ptr falha;
      ASSERT_EQ(a.gravaTracosEm(de, k, v.data() + static_cast<size_t>(de) * n, n, &falha), k);
      ASSERT_FALSE(falha);
    }
    ASSERT_TRUE(a.terminaEscrita());
    const std::string dados = leArquivo(pasta + "/saida.dat");
    ASSERT_EQ(dados.size(), v.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(dados.data(), v.data(), dados.size()), 0);
  }
}

} // namespace

// The buffers of the direct writes and of a run's traces: every size gives memory of the
// alignment asked for, all of it usable; a block of several huge pages starts on one; a count
// whose bytes overflow is refused, not wrapped into a small block.
TEST(PaginasGrandes, alinhamentoTamanhoERecusa)
{
  const size_t grande = size_t(2) << 20;
  const struct {
    size_t n, alinhamento;
  } casos[] = {{1, 8}, {4095, 4096}, {grande, 4096}, {2 * grande, 4096}, {5 * grande + 3, 4096},
               {size_t(8) << 20, size_t(GravacaoDireta::ALINHAMENTO)}, {3 * grande, 64}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.n) + " bytes, alinhamento " + std::to_string(c.alinhamento));
    std::unique_ptr<unsigned char[], LiberaPaginasGrandes> p(
        static_cast<unsigned char*>(alocaPaginasGrandes(c.n, c.alinhamento)));
    ASSERT_NE(p, nullptr);
    const uintptr_t endereco = reinterpret_cast<uintptr_t>(p.get());
    EXPECT_EQ(endereco % c.alinhamento, 0u);
    if (c.n >= 2 * grande) {
      EXPECT_EQ(endereco % grande, 0u);
    }
    std::memset(p.get(), 0x5a, c.n);
    EXPECT_EQ(p[0], 0x5a);
    EXPECT_EQ(p[c.n - 1], 0x5a);
  }
  auto tracos = arranjoPaginasGrandes<float>(size_t(3) << 20);
  ASSERT_NE(tracos, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(tracos.get()) % grande, 0u);
  tracos[(size_t(3) << 20) - 1] = 1.0f;
  EXPECT_EQ(arranjoPaginasGrandes<float>(static_cast<size_t>(-1) / 2), nullptr);
  EXPECT_EQ(arranjoPaginasGrandes<double>(static_cast<size_t>(-1) / 4 + 1), nullptr);
}
