// The SEG-Y preview without a window: its ring and image checked against segyio's reading of
// the same files after a page, one trace, half a page and a page again; traces longer and
// shorter than the sample count, one-byte samples, an empty ring, a file cut short, and the
// colour scale.
#include "ApoioPreviaSegY.h"

#include "ExcecaoBase.h"
#include "PreviaSegY.h"
#include "SegY.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using apoio_previa::Arquivo;

// Every pixel of the image against segyio's samples of the traces its columns show.
void comparaImagem(const PreviaSegY& p, const Arquivo& a, int lidos, const std::string& onde)
{
  // Each ASSERT in here leaves this helper alone, not the test that called it, so the caller goes
  // on to its next checks after a failure.
  const int n = p.getNumAmostras();
  ASSERT_EQ(n, a.amostras) << onde;
  const float maior = apoio_previa::maiorDaJanela(a, lidos);
  for (int c = 0; c < PreviaSegY::TRACOS; ++c) {
    const int traco = apoio_previa::tracoDaColuna(c, lidos);
    for (int j = 0; j < n; ++j) {
      // The image is 256 columns wide and its rows run against the samples: sample 0 is in the
      // last row, sample n - 1 in row 0. With n = 20, column 5 has sample 0 at 5 + 256 * 19 = 4869
      // and sample 19 at 5.
      const size_t px = static_cast<size_t>(c) + 256u * static_cast<size_t>(n - 1 - j);
      const std::array<int, 3> cor = apoio_previa::corEsperada(a.amostra(traco, j), maior);
      ASSERT_EQ((std::array<int, 3>{p.getR()[px], p.getG()[px], p.getB()[px]}), cor)
          << onde << ": column " << c << " (trace " << traco << ") sample " << j;
    }
  }
}

TEST(PreviaSegY, AnelEImagemSeguemAsAmostrasDoSegyio)
{
  const auto& arquivos = apoio_previa::arquivos();
  if (arquivos.empty())
    FALTA_REQUISITO("python3-segyio");
  for (const auto& par : arquivos) {
    const Arquivo& a = par.second;
    SegY s(a.caminho.c_str());
    if (par.first == "f5_little")
      s.setSwap(false);
    if (par.first == "assinado") {
      ASSERT_TRUE(ArquivoSegY::aplicaBlocoPrivado(&s));
    }
    PreviaSegY p(&s);
    ASSERT_TRUE(p.dimensiona(s.getNumAmostras()));
    // The scroll range is what exceeds 128 samples, and stays at 0 for shorter traces instead of
    // going negative.
    EXPECT_EQ(p.getMaximoRolagem(), std::max(a.amostras - 128, 0));
    struct Passo {
      const char* nome;
      int lidos; // traces read since the first, after the step
    };
    // The counts add up over the steps on one preview: 256, then 256 + 1, then 257 + 128 = 385.
    // The second page starts again from the first trace, so the count returns to 256. The ring
    // index is the count modulo 256: 0, 1, 129, 0. The order of the steps therefore matters.
    const Passo passos[] = {{"page", 256}, {">", 257}, {">>", 385}, {"|<", 256}};
    for (const Passo& passo : passos) {
      const std::string nome = passo.nome;
      if (nome == "page" || nome == "|<")
        p.lePagina();
      else if (nome == ">")
        p.leTraco();
      else
        p.leTracos(128);
      // The image is rebuilt after each read, before its pixels are compared with the ring's new
      // contents.
      p.constroiImagem();
      const std::string onde = par.first + " after " + nome;
      EXPECT_EQ(p.getIndiceAnel(), passo.lidos % 256) << onde;
      comparaImagem(p, a, passo.lidos, onde);
      // The header of the last trace the file held.
      const int ultimo = std::min(passo.lidos, a.tracos()) - 1;
      // When the count goes past the end of the file, the header stays that of its last trace,
      // hence the smaller of the two counts above.
      const char* h = p.getHeader();
      EXPECT_EQ(s.getLine(h), a.valor(ultimo, s.getByteLine())) << onde;
      EXPECT_EQ(s.getCrossline(h), a.valor(ultimo, s.getByteCrossline())) << onde;
      EXPECT_DOUBLE_EQ(s.getCoordX(h), a.coordenada(ultimo, s.getByteCoordX())) << onde;
      EXPECT_DOUBLE_EQ(s.getCoordY(h), a.coordenada(ultimo, s.getByteCoordY())) << onde;
    }
  }
}

TEST(PreviaSegY, EscalaDeCores)
{
  struct Caso {
    int codigo;
    int r, g, b;
  };
  // Up to 126 red and green are twice the code and blue is full; from 129 on, green and blue are
  // twice 255 - code and red is full: 254 gives 2. The two middle codes, 127 and 128, are both
  // pure white, not the 254 that doubling would give.
  const Caso casos[] = {{0, 0, 0, 255}, {1, 2, 2, 255}, {126, 252, 252, 255}, {127, 255, 255, 255},
                        {128, 255, 255, 255}, {129, 255, 252, 252}, {254, 255, 2, 2}, {255, 255, 0, 0}};
  for (const Caso& c : casos) {
    unsigned char r, g, b;
    PreviaSegY::corDoCodigo(c.codigo, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{c.r, c.g, c.b})) << c.codigo;
  }
  struct Valor {
    float v, escala;
    int codigo;
  };
  // The scale is the full width centred on zero, so with 2 the value -1 gives 0 and 1 gives 255.
  // 0.5 lies three quarters of the way: 0.75 * 255 = 191.25, cut to 191; zero is 127.5, cut to
  // 127. A zero scale gives the middle code, even for 5.
  const Valor valores[] = {{0.0f, 2.0f, 127}, {1.0f, 2.0f, 255}, {-1.0f, 2.0f, 0}, {0.0f, 0.0f, 127},
                           {5.0f, 0.0f, 127}, {0.5f, 2.0f, 191}};
  for (const Valor& v : valores)
    EXPECT_EQ(PreviaSegY::codigoDe(v.v, v.escala), v.codigo) << v.v << " / " << v.escala;
}

class PreviaSegYCubo : public ::testing::Test {
protected:
  std::string grava(const apoio_segy::Cubo& c, const char* nome)
  {
    const std::string caminho = pastaDeTeste("previa_segy") + "/" + nome;
    c.grava(caminho);
    return caminho;
  }
};

TEST_F(PreviaSegYCubo, TracosMaisLongosGuardamAsPrimeirasAmostrasEOsCurtosCompletamComZeros)
{
  apoio_segy::Cubo c;
  c.grade(1, 1, 1, 1, 4, 1, 0);
  c.amostras = 10;
  // One trace longer than the preview's 10 samples and one shorter, both followed by another
  // trace. The next one comes out right only if the reader moves on by the real length of each.
  c.amostrasDe = [](int, int xl) { return xl == 2 ? 25 : (xl == 3 ? 4 : 10); };
  SegY s(grava(c, "comprimentos.sgy").c_str());
  s.setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
  PreviaSegY p(&s);
  ASSERT_TRUE(p.dimensiona(10));
  p.lePagina();
  for (int xl = 1; xl <= 4; ++xl) {
    // How many samples come from the file: crossline 3 has just 4, and crossline 2 has its 25 cut
    // to 10.
    const int m = xl == 3 ? 4 : 10;
    for (int j = 0; j < 10; ++j)
      EXPECT_EQ(p.getAmostra(xl - 1, j), j < m ? apoio_segy::valor(1, xl, j) : 0.0f) << xl << " " << j;
  }
  // Past the end of the file: zeros, and the header of the last trace.
  for (int j = 0; j < 10; ++j)
    EXPECT_EQ(p.getAmostra(4, j), 0.0f);
  EXPECT_EQ(s.getCrossline(p.getHeader()), 4);
  // The page fills the 256 places even from 4 traces, so the index has come round to 0.
  EXPECT_EQ(p.getIndiceAnel(), 0);
}

TEST_F(PreviaSegYCubo, AmostrasDeUmByteVemCruas)
{
  apoio_segy::Cubo c;
  c.grade(1, 2, 1, 1, 3, 1, 0);
  c.amostras = 20;
  c.formato = 6;
  SegY s(grava(c, "bytes.sgy").c_str());
  PreviaSegY p(&s);
  ASSERT_TRUE(p.dimensiona(20));
  p.lePagina();
  p.constroiImagem();
  float maior = 0;
  for (int k = 0; k < 6; ++k)
    for (int j = 0; j < 20; ++j) {
      // Crosslines vary fastest in the file: k = 5 is inline 1 + 5 / 3 = 2, crossline 1 + 5 % 3 =
      // 3.
      const int il = 1 + k / 3, xl = 1 + k % 3;
      ASSERT_EQ(p.getAmostra(k, j), static_cast<float>(apoio_segy::byteDe(il, xl, j))) << k << " " << j;
      maior = std::max(maior, p.getAmostra(k, j));
    }
  const size_t px = 5u + 256u * 19u; // column 5, sample 0
  const std::array<int, 3> cor = apoio_previa::corEsperada(static_cast<float>(apoio_segy::byteDe(2, 3, 0)), maior);
  EXPECT_EQ((std::array<int, 3>{p.getR()[px], p.getG()[px], p.getB()[px]}), cor);
}

TEST_F(PreviaSegYCubo, AnelVazioEBrancoERolagemDeArquivoCurto)
{
  apoio_segy::Cubo c; // no traces
  c.amostras = 30;
  SegY s(grava(c, "vazio.sgy").c_str());
  PreviaSegY p(&s);
  // Refused sizes leave the sample count at 0.
  EXPECT_FALSE(p.dimensiona(0));
  EXPECT_FALSE(p.dimensiona(-3));
  EXPECT_EQ(p.getNumAmostras(), 0);
  ASSERT_TRUE(p.dimensiona(30));
  EXPECT_EQ(p.getMaximoRolagem(), 0);
  p.lePagina();
  p.constroiImagem();
  // With nothing read the window is all zeros, and white agrees with the middle code that a zero
  // scale gives.
  for (size_t i = 0; i < 256u * 30u; ++i)
    ASSERT_EQ((std::array<int, 3>{p.getR()[i], p.getG()[i], p.getB()[i]}), (std::array<int, 3>{255, 255, 255})) << i;
  // The size asked for counts here, not the file's 30 samples: 300 - 128 = 172.
  ASSERT_TRUE(p.dimensiona(300));
  EXPECT_EQ(p.getMaximoRolagem(), 172);
}

TEST_F(PreviaSegYCubo, FalhaDeLeituraZeraOTracoEDeixaOAnel)
{
  apoio_segy::Cubo c;
  c.grade(1, 1, 1, 1, 4, 1, 0);
  c.amostras = 10;
  const std::string caminho = grava(c, "cortado.sgy");
  // The file ends in the middle of the third trace's samples.
  const std::string bytes = leArquivo(caminho);
  // 3600 bytes come before the first trace, and each trace is a 240-byte header plus 10 samples of
  // 4 bytes, 280 in all. Two whole traces stay, then the third's header and 12 bytes, which are 3
  // of its samples.
  escreveArquivo(caminho, bytes.substr(0, 3600 + 2 * 280 + 240 + 12));
  SegY s(caminho.c_str());
  PreviaSegY p(&s);
  ASSERT_TRUE(p.dimensiona(10));
  EXPECT_THROW(p.lePagina(), ExcecaoBase);
  // The two whole traces were counted and the failed one was not, so the index stays on its place.
  EXPECT_EQ(p.getIndiceAnel(), 2);
  EXPECT_EQ(p.getAmostra(0, 3), apoio_segy::valor(1, 1, 3));
  EXPECT_EQ(p.getAmostra(1, 9), apoio_segy::valor(1, 2, 9));
  // Even the 3 samples that the file still holds must not show: the whole place is zeros.
  for (int j = 0; j < 10; ++j)
    EXPECT_EQ(p.getAmostra(2, j), 0.0f) << j;
}

} // namespace
