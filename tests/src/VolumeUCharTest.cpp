// The byte volume: allocation limits, sample layout, loading from a volume file, project text,
// real values and their cache, histogram, event search and linear combination.
#include "ApoioExcecao.h"
#include "ApoioTexto.h"
#include "ArquivoMemoria.h"
#include "ExcecaoBase.h"
#include "ExcecaoIterador.h"
#include "ExcecaoLerArquivo.h"
#include "IteradorSequencia.h"
#include "Quantizador.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A byte file of 3 inlines x 4 crosslines x 5 times; sample (i, j, k) holds 50 k + 10 j + i.
ArquivoMemoria arquivoDeBytes()
{
  ArquivoMemoria a(GridVolumetrico(100, 104, 2, 20, 23, 1, 0.0f, 16.0f, 4.0f), 6);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 5; ++i)
        a.valor(i, j, k) = static_cast<float>(50 * k + 10 * j + i);
  return a;
}

// A volume whose one trace holds the codes given.
std::unique_ptr<VolumeUChar> traco(const std::vector<int>& codigos)
{
  auto v = std::make_unique<VolumeUChar>(static_cast<int>(codigos.size()), 1, 1);
  for (size_t i = 0; i < codigos.size(); ++i)
    v->getAmostras()[i] = static_cast<unsigned char>(codigos[i]);
  return v;
}

} // namespace

TEST(VolumeUChar, LimiteDeDoisGigabytes)
{
  const std::string limite = "Tentativa de carregar volume maior que 2 Gbytes.";
  VolumeUChar v;
  EXPECT_EQ(mensagemDe([&] { v.aloca(2048, 1024, 1024); }), limite);
  // Two factors whose product passes 32 bits are checked in 64 bits.
  EXPECT_EQ(mensagemDe([&] { v.aloca(46341, 46341, 1); }), limite);
  EXPECT_EQ(mensagemDe([&] { v.redimensiona(1, 65536, 65536); }), limite);
  EXPECT_EQ(mensagemDe([&] { VolumeUChar w(65536, 65536, 2); }), limite);
  // Codes left unzeroed for an output its maker fills have the same limit and counts.
  EXPECT_EQ(mensagemDe([&] { v.alocaSemZerar(46341, 46341, 1); }), limite);
  EXPECT_EQ(mensagemDe([&] { v.alocaSemZerar(10, 20, 30); }), "(nada lancado)");
  EXPECT_EQ(v.getTamanho(), 6000);
  EXPECT_NE(v.getAmostras(), nullptr);
  // Any product up to the limit is allowed, whatever its factors; zero samples hold no codes.
  EXPECT_EQ(mensagemDe([&] { v.aloca(100000, 100000, 0); }), "(nada lancado)");
  EXPECT_EQ(v.getTamanho(), 0);
  EXPECT_EQ(v.getAmostras(), nullptr);
  int classes[256] = {7};
  EXPECT_EQ(v.calculaHistograma(classes), 0);
  EXPECT_EQ(classes[0], 7);
  EXPECT_NE(mensagemDe([&] { v.aloca(-1, 2, 2); }), "(nada lancado)");
}

TEST(VolumeUChar, OrdemDasAmostrasEHistograma)
{
  VolumeUChar v(10, 20, 30);
  v.setGrid(GridVolumetrico(1, 30, 1, 1, 20, 1, 0.0f, 9.0f, 1.0f));
  int nx, ny, nz;
  v.getDimensoes(&nx, &ny, &nz);
  EXPECT_EQ(nx * 100 + ny * 10 + nz, 10 * 100 + 20 * 10 + 30);
  EXPECT_EQ(v.getTamanho(), 6000);
  // Zeroed at allocation.
  EXPECT_EQ(v.getCodigo(5999), 0);
  v.getAmostras()[3 + 10 * (7 + 20 * 11)] = 99;
  EXPECT_EQ(v.getIndice(12, 8, 3.0f), 3 + 10 * (7 + 20 * 11));
  EXPECT_EQ(v.getCodigo(v.getIndice(12, 8, 3.0f)), 99);
  // A time between two samples truncates toward the earlier one; points outside have none.
  EXPECT_EQ(v.getIndice(12, 8, 3.9f), 3 + 10 * (7 + 20 * 11));
  EXPECT_EQ(v.getIndice(31, 8, 3.0f), -1);
  EXPECT_EQ(v.getIndice(12, 8, 9.5f), -1);
  EXPECT_EQ(v.getIndice(12, 8, -0.5f), -1);
  EXPECT_THROW(v.getCodigo(6000), ExcecaoIterador);
  EXPECT_THROW(v.getCodigo(-1), ExcecaoIterador);

  std::memset(v.getAmostras(), 200, 6000);
  int classes[256];
  EXPECT_EQ(v.calculaHistograma(classes), 6000);
  EXPECT_EQ(classes[200], 6000);
  EXPECT_EQ(classes[199], 0);

  // The iterator walks the same sequence.
  IteradorSequencia it(&v);
  int n = 0;
  for (; !it.fim(); it.avanca())
    n += it.getByte() == 200;
  EXPECT_EQ(n, 6000);
}

TEST(VolumeUChar, CarregaUmSubGridDoArquivo)
{
  ArquivoMemoria a = arquivoDeBytes();
  GridVolumetrico sub(102, 104, 2, 21, 23, 2, 4.0f, 12.0f, 8.0f);
  VolumeUChar v(&a, sub);
  EXPECT_FALSE(v.isVisivel());
  EXPECT_TRUE(v.temGrid());
  EXPECT_EQ(v.getArquivo(), &a);
  EXPECT_EQ(a.leiturasIniciadas, 1);
  EXPECT_EQ(a.leiturasTerminadas, 1);
  int nx, ny, nz;
  v.getDimensoes(&nx, &ny, &nz);
  ASSERT_EQ(nx, 2);
  ASSERT_EQ(ny, 2);
  ASSERT_EQ(nz, 2);
  EXPECT_EQ(v.getGrid()->getCrosslineIncremento(), 2);
  // Sample (i, j, k): time 4 + 8 i, crossline 21 + 2 j, inline 102 + 2 k.
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(v.getCodigo(i + 2 * (j + 2 * k)), 50 * (k + 1) + 10 * (1 + 2 * j) + (1 + 2 * i));
}

TEST(VolumeUChar, CargaQueFalhaNaoDeixaAmostras)
{
  ArquivoMemoria a = arquivoDeBytes();
  // A grid the file refuses.
  GridVolumetrico fora(100, 106, 2, 20, 23, 1, 0.0f, 16.0f, 4.0f);
  std::string m = mensagemDe([&] { VolumeUChar v(&a, fora); });
  EXPECT_EQ(m.rfind("Erro na leitura de arquivo.\nmemoria.vol", 0), 0u) << m;
  // A read that fails half-way passes its exception on and ends the reading.
  a.falhaNoTraco = 5;
  m = mensagemDe([&] { VolumeUChar v(&a, *a.getGrid()); });
  EXPECT_EQ(m.rfind("Erro na leitura de arquivo.\nmemoria.vol", 0), 0u) << m;
  EXPECT_EQ(a.leiturasTerminadas, a.leiturasIniciadas);
  // A file of reals gives no bytes: refused before any reading starts.
  ArquivoMemoria reais(*a.getGrid(), 5);
  EXPECT_THROW(VolumeUChar v(&reais, *a.getGrid()), ExcecaoLerArquivo);
  EXPECT_EQ(reais.leiturasIniciadas, 0);
  // Neither does a byte file of two attributes per sample, whose block would not fit.
  ArquivoMemoria dois = arquivoDeBytes();
  dois.setAtributosPorAmostra(2);
  EXPECT_THROW(VolumeUChar v(&dois, *a.getGrid()), ExcecaoLerArquivo);
  EXPECT_EQ(dois.leiturasIniciadas, 0);
}

TEST(VolumeUChar, TextoDoProjeto)
{
  Item::setVersaoCarga(8);
  ArquivoMemoria a = arquivoDeBytes();
  VolumeUChar v(&a, *a.getGrid());
  v.setNome("amplitude");
  v.mostra();
  v.setEscala(1.0f, 2.5f, 3.0f);
  Quantizador q(-1, 1, -2, 2, 1);
  v.setQuantizador(&q);
  std::string texto = textoEscrito([&](FILE* f) { v.imprime(f); });
  EXPECT_NE(texto.find("nx = 5\nny = 4\nnz = 3\nsx = 1.000000\nsy = 2.500000\nsz = 3.000000\ntemQuantizador = 1\n"
                       "Limiar Inferior: -1.000000\n"),
            std::string::npos)
      << texto;
  FILE* f = streamDe(texto + "seguinte = 2\n");
  VolumeUChar lido(f, &a);
  char resto[64];
  EXPECT_STREQ(TextoPersistente::leLinha(f, resto, sizeof resto), "seguinte = 2");
  std::fclose(f);
  EXPECT_STREQ(lido.getNome(), "amplitude");
  EXPECT_TRUE(lido.isVisivel());
  float sx, sy, sz;
  lido.getEscala(&sx, &sy, &sz);
  EXPECT_FLOAT_EQ(sy, 2.5f);
  ASSERT_NE(lido.getQuantizador(), nullptr);
  EXPECT_TRUE(lido.getQuantizador()->isSimetrico());
  ASSERT_EQ(lido.getTamanho(), 60);
  EXPECT_EQ(std::memcmp(lido.getAmostras(), v.getAmostras(), 60), 0);

  // Without the quantiser line the next line stays for the next reader; counts that disagree
  // with the grid follow the grid.
  std::string semQ = texto.substr(0, texto.find("temQuantizador"));
  semQ.replace(semQ.find("nx = 5"), 6, "nx = 9");
  f = streamDe(semQ + "proxima = 1\n");
  VolumeUChar semQuantizador(f, &a);
  EXPECT_STREQ(TextoPersistente::leLinha(f, resto, sizeof resto), "proxima = 1");
  std::fclose(f);
  EXPECT_EQ(semQuantizador.getQuantizador(), nullptr);
  EXPECT_EQ(semQuantizador.getTamanho(), 60);
  Item::setVersaoCarga(0);
}

TEST(VolumeUChar, ValoresReaisEOCacheQueAcompanhaAsAmostras)
{
  ArquivoMemoria a = arquivoDeBytes();
  VolumeUChar v(&a, *a.getGrid());
  EXPECT_EQ(mensagemDe([&] { v.getValoresReais(); }),
            "Nao foi possivel recuperar valores reais para o dado quantizado.");
  EXPECT_THROW(v.getValorReal(0), ExcecaoBase);
  EXPECT_THROW(v.getValorReal(104, 23, 0.0f), ExcecaoBase);

  // The file's quantiser serves until the volume has its own.
  Quantizador doArquivo(0, 256, 0, 256, 0);
  a.setQuantizador(&doArquivo);
  float* r = nullptr;
  EXPECT_EQ(v.getAmostrasReais(&r), r);
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r[7], doArquivo.desquantiza(v.getCodigo(7)));
  EXPECT_FLOAT_EQ(v.getValorReal(102, 21, 8.0f), doArquivo.desquantiza(50 + 10 + 2));
  EXPECT_THROW(v.getValorReal(106, 21, 8.0f), ExcecaoBase);

  Quantizador proprio(0, 512, 0, 512, 0);
  v.setQuantizador(&proprio);
  EXPECT_FLOAT_EQ(v.getValoresReais()[7], proprio.desquantiza(v.getCodigo(7)));
  // New codes of the same size: the cache follows them.
  std::vector<unsigned char> novos(60, 9);
  v.setAmostras(novos.data(), 5, 4, 3);
  EXPECT_FLOAT_EQ(v.getValoresReais()[59], proprio.desquantiza(9));
  // A new size.
  std::vector<unsigned char> poucos = {1, 2};
  v.setAmostras(poucos.data(), 2, 1, 1);
  EXPECT_EQ(v.getTamanho(), 2);
  EXPECT_FLOAT_EQ(v.getValoresReais()[1], proprio.desquantiza(2));
  // redimensiona keeps the codes for the same count and drops them for another.
  v.redimensiona(1, 2, 1);
  EXPECT_EQ(v.getCodigo(1), 2);
  v.redimensiona(3, 1, 1);
  EXPECT_EQ(v.getCodigo(1), 0);
  EXPECT_FLOAT_EQ(v.getValoresReais()[2], proprio.desquantiza(0));

  EXPECT_EQ(mensagemDe([&] { v.setAmostrasReais(nullptr, 1, 1, 1); }),
            "Nao foi possivel atribuir valores de amostra como float: Volume definido como unsigened char.");
}

TEST(VolumeUChar, QuantizadorProprioCompartilhado)
{
  auto v = std::make_unique<VolumeUChar>(2, 2, 2);
  Quantizador q(0, 10, 0, 10, 0);
  v->setQuantizador(&q);
  std::shared_ptr<Quantizador> dono = v->getQuantizadorCompartilhado();
  v.reset();
  // Whoever shares it keeps it alive after the volume is gone.
  EXPECT_FLOAT_EQ(dono->getLimiarSuperior(), 10);
}

TEST(VolumeUChar, CopiaECopiaAmostras)
{
  ArquivoMemoria a = arquivoDeBytes();
  VolumeUChar v(&a, *a.getGrid());
  v.setEscala(2, 3, 4);
  Quantizador q(0, 255, 0, 255, 0);
  a.setQuantizador(&q);
  VolumeUChar c(v);
  EXPECT_EQ(c.getTamanho(), 60);
  EXPECT_EQ(std::memcmp(c.getAmostras(), v.getAmostras(), 60), 0);
  ASSERT_NE(c.getQuantizador(), nullptr);
  EXPECT_NE(c.getQuantizador(), a.getQuantizador());
  VolumeUChar d;
  d.copia(&v);
  float sx, sy, sz;
  d.getEscala(&sx, &sy, &sz);
  EXPECT_FLOAT_EQ(sz, 4);
  EXPECT_EQ(std::memcmp(d.getAmostras(), v.getAmostras(), 60), 0);
  // A smaller source is refused instead of being read past its end.
  VolumeUChar pequeno(2, 2, 2);
  EXPECT_THROW(d.copiaAmostras(&pequeno), ExcecaoBase);
}

TEST(VolumeUChar, BuscaEvento)
{
  struct Caso {
    const char* nome;
    int tipo;
    std::vector<int> codigos;
    int inicio;
    int esperado;
  } casos[] = {
      // Maxima.
      {"ja e maximo, mesmo abaixo de 127", 0, {100, 110, 105, 90}, 1, 1},
      {"maximo 3 antes e 3 depois: o posterior", 0, {120, 200, 150, 130, 110, 130, 150, 200, 140}, 4, 7},
      {"maximo mais perto atras", 0, {127, 200, 150, 140, 130, 120, 130, 140, 150, 160, 170}, 3, 1},
      {"caminhada so aceita acima de 127", 0, {110, 120, 115, 100, 90, 130, 140, 135}, 4, 6},
      {"t = 1 ve a amostra 0", 0, {150, 140, 130, 120, 110, 100}, 1, 0},
      {"t = nx - 2 ve a ultima", 0, {100, 110, 120, 130, 140, 150}, 4, 5},
      {"t = 0 nao le antes da primeira", 0, {130, 140, 150, 200, 150}, 0, 3},
      {"t = nx - 1 nao le depois da ultima", 0, {150, 200, 150, 140, 130}, 4, 1},
      {"nada achado: fica", 0, {100, 100, 100, 100, 100}, 2, 2},
      // Minima.
      {"minimo nos dois lados", 1, {127, 50, 100, 110, 120, 110, 100, 40, 127}, 4, 7},
      {"minimo so aceita abaixo de 127", 1, {200, 150, 160, 170, 180, 60, 100}, 3, 5},
      {"t = 1 ve a amostra 0 no minimo", 1, {10, 20, 30, 40}, 1, 0},
      // Zero crossings.
      {"de 0 a 1 atravessa", 2, {100, 150, 160, 170}, 0, 1},
      {"ja atravessa", 2, {100, 150, 160, 170}, 1, 1},
      {"127 nao atravessa", 2, {127, 127, 100, 200, 200}, 1, 3},
      {"so 127 e acima: nada", 2, {127, 127, 127, 200, 200}, 1, 1},
      {"cruzamento mais perto atras", 2, {150, 100, 150, 150, 150, 150, 150, 150, 100}, 4, 1},
  };
  for (const Caso& c : casos) {
    auto v = traco(c.codigos);
    int t = c.inicio, il = 0, xl = 0;
    v->buscaEvento(c.tipo, &t, &il, &xl);
    EXPECT_EQ(t, c.esperado) << c.nome;
  }
  // Another trace of a larger volume, and indices outside it.
  VolumeUChar v(6, 2, 3);
  unsigned char codigos[6] = {100, 120, 140, 200, 140, 120};
  std::memcpy(v.getAmostras() + 6 * (1 + 2 * 2), codigos, 6);
  int t = 1, il = 2, xl = 1;
  v.buscaEvento(0, &t, &il, &xl);
  EXPECT_EQ(t, 3);
  for (auto [ti, ili, xli] : {std::tuple{6, 0, 0}, std::tuple{-1, 0, 0}, std::tuple{1, 3, 0}, std::tuple{1, 0, 2}}) {
    int tt = ti, i = ili, x = xli;
    v.buscaEvento(0, &tt, &i, &x);
    EXPECT_EQ(tt, ti);
  }
}

TEST(VolumeUChar, Combina)
{
  ArquivoMemoria a = arquivoDeBytes();
  VolumeUChar v(&a, *a.getGrid());
  v.setNome("v1");
  VolumeUChar outro(&a, *a.getGrid());
  outro.setNome("v2");
  VolumeUChar r;
  EXPECT_EQ(mensagemDe([&] { v.combina(&outro, 0.5f, 0.5f, &r); }), "Volume v1 nao possui quantizador");
  Quantizador q(-50, 250, -50, 250, 0);
  v.setQuantizador(&q);
  EXPECT_EQ(mensagemDe([&] { v.combina(&outro, 0.5f, 0.5f, &r); }), "Volume v2 nao possui quantizador");
  EXPECT_EQ(r.getTamanho(), 0);

  v.combina(&v, 0.5f, 0.5f, &r);
  ASSERT_EQ(r.getTamanho(), 60);
  EXPECT_EQ(r.getGrid()->getInlineIncremento(), 2);
  ASSERT_NE(r.getQuantizador(), nullptr);
  // Half of v plus half of v is v code for code: each code's value codes back to that code.
  const float passo = 300.0f / 255;
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(r.getCodigo(i), v.getCodigo(i)) << i;

  // 2 v - v = v, through a symmetric result quantiser.
  VolumeUChar d;
  v.combina(&v, 2.0f, -1.0f, &d);
  EXPECT_NEAR(d.getValorReal(37), v.getValorReal(37), 4 * passo);

  VolumeUChar pequeno(&a, GridVolumetrico(100, 102, 2, 20, 23, 1, 0.0f, 16.0f, 4.0f));
  pequeno.setQuantizador(&q);
  EXPECT_EQ(mensagemDe([&] { v.combina(&pequeno, 1, 1, &r); }), "Os volumes possuem grids incompativeis");
}
