// Real values to byte codes and back. What codes values many at a time is checked in every
// vector form the processor runs, not only the widest that a run of the program takes.
#include "ApoioLarguraVetorial.h"
#include "ApoioTexto.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "Quantizador.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<int> codigos(const Quantizador& q, const std::vector<float>& valores)
{
  std::vector<unsigned char> c(valores.size(), 77);
  q.quantiza(valores.data(), c.data(), static_cast<int>(valores.size()));
  return std::vector<int>(c.begin(), c.end());
}

const float NAN_F = std::numeric_limits<float>::quiet_NaN();
const float INF_F = std::numeric_limits<float>::infinity();

} // namespace

TEST(Quantizador, Uniforme)
{
  Quantizador q; // thresholds 0 and 255, uniform
  EXPECT_FALSE(q.isSimetrico());
  EXPECT_EQ(codigos(q, {0.0f, 100.7f, 300.0f, -5.0f, 255.0f, 254.99f}), (std::vector<int>{0, 100, 255, 0, 255, 254}));
  // Code 100 is given to [100, 101): it stands for the middle; 255 only to 255 and above.
  EXPECT_FLOAT_EQ(q.desquantiza(100), 100.5f);
  EXPECT_FLOAT_EQ(q.desquantiza(0), 0.5f);
  EXPECT_FLOAT_EQ(q.desquantiza(255), 255.0f);

  Quantizador r(-1.0f, 1.0f, -3.0f, 3.0f, 0);
  EXPECT_EQ(codigos(r, {-1.0f, 0.0f, 1.0f, -INF_F, INF_F}), (std::vector<int>{0, 127, 255, 0, 255}));
}

TEST(Quantizador, Simetrico)
{
  Quantizador q(0.0f, 127.0f, -200.0f, 200.0f, 1);
  EXPECT_TRUE(q.isSimetrico());
  EXPECT_EQ(codigos(q, {10.0f, -10.0f, 0.0f, 500.0f, -500.0f, 127.0f, -127.0f}),
            (std::vector<int>{137, 117, 127, 254, 0, 254, 0}));
  // Code 137 is given to [10, 11), code 117 to (-11, -10], code 127 to (-1, 1); only the
  // thresholds reach 254 and 0.
  EXPECT_FLOAT_EQ(q.desquantiza(137), 10.5f);
  EXPECT_FLOAT_EQ(q.desquantiza(117), -10.5f);
  EXPECT_FLOAT_EQ(q.desquantiza(127), 0.0f);
  EXPECT_FLOAT_EQ(q.desquantiza(254), 127.0f);
  EXPECT_FLOAT_EQ(q.desquantiza(255), 127.0f);
  EXPECT_FLOAT_EQ(q.desquantiza(0), -127.0f);

  // A dead zone of half-width 1 codes every value strictly inside it as zero.
  Quantizador z(1.0f, 11.0f, -20.0f, 20.0f, 1);
  EXPECT_EQ(codigos(z, {-0.99f, 0.5f, 0.0f, 1.0f, -1.0f, 11.0f}), (std::vector<int>{127, 127, 127, 127, 127, 254}));
  EXPECT_FLOAT_EQ(z.desquantiza(128), static_cast<float>(1.0 + 1.5 * 10.0 / 127));
}

// A code read back is a value that the same quantiser gives that code again, and it stands
// within half a step of every value coded into it: the middle of the code's values, or the
// threshold for a code that only a threshold reaches. Checked with the table's floats, as the
// program reads codes back, on uniform and symmetric quantisers with and without a dead zone,
// over negative, odd, narrow and wide ranges.
TEST(Quantizador, CodigoLidoDeVoltaEOMeioDosSeusValores)
{
  emCadaLargura([&] {
    struct Caso {
      float l, u;
      int simetrico;
    };
    const Caso casos[] = {
        {0.0f, 255.0f, 0},        {-1.0f, 1.0f, 0},          {-3302.1282f, 7018.515f, 0}, {-11748.25f, 8371.5f, 0},
        {-7.3f, -2.1f, 0},        {0.001f, 0.0047f, 0},      {-1e6f, 3e6f, 0},            {0.0f, 127.0f, 1},
        {0.0f, 10827.0f, 1},      {0.0f, 1.7f, 1},           {1.0f, 11.0f, 1},            {0.5f, 10.0f, 1},
        {250.0f, 10827.0f, 1},    {1283.7764f, 14136.319f, 1}, {3e-3f, 7.77f, 1},
    };
    std::mt19937 gerador(76);
    for (const Caso& c : casos) {
      Quantizador q(c.l, c.u, c.l, c.u, c.simetrico);
      SCOPED_TRACE(::testing::Message() << (c.simetrico ? "simetrico " : "uniforme ") << c.l << " a " << c.u);
      const bool sim = c.simetrico != 0;
      // The codes only the thresholds reach.
      if (sim) {
        EXPECT_EQ(q.tabela(254), c.u);
        EXPECT_EQ(q.tabela(0), -c.u);
        EXPECT_EQ(q.tabela(127), 0.0f);
      } else {
        EXPECT_EQ(q.tabela(255), c.u);
      }
      // Every other code comes back from its own value.
      for (int k = sim ? 1 : 0; k < (sim ? 254 : 255); ++k) {
        const float v = q.tabela(k);
        EXPECT_EQ(codigos(q, {v}), std::vector<int>{k}) << "code " << k << " reads back as " << v;
      }
      // Values over the coded range, the thresholds among them: each within half a step of the
      // value its code reads back as (code 127 spans the dead zone and a step on each side).
      const double passo = (static_cast<double>(c.u) - c.l) / (sim ? 127.0 : 255.0);
      const double folga = 1e-6 * std::max(std::fabs(c.l), std::fabs(c.u));
      std::uniform_real_distribution<double> faixa(sim ? -c.u : c.l, c.u);
      std::vector<float> valores = {c.l, c.u, sim ? -c.u : c.l};
      for (int i = 0; i < 2000; ++i)
        valores.push_back(static_cast<float>(faixa(gerador)));
      const std::vector<int> k = codigos(q, valores);
      int longe = 0;
      for (size_t i = 0; i < valores.size() && longe < 5; ++i) {
        const double meio = k[i] == 127 && sim ? c.l + passo : passo / 2;
        if (std::fabs(static_cast<double>(q.tabela(k[i])) - valores[i]) > meio + folga) {
          ++longe;
          ADD_FAILURE() << valores[i] << " coded " << k[i] << " reads back as " << q.tabela(k[i]);
        }
      }
    }
  });
}

// For any pair of thresholds the thresholds themselves and every value beyond them take the end
// codes (U and above 255, L and below 0; symmetric: U and above 254, -U and below 0), even where
// (U - L) x 255 / (U - L) rounds below 255, and every code still comes back from the value it
// reads back as. Each set is coded one by one and as a long block.
TEST(Quantizador, LimiaresDaoOsCodigosDasPontasEmQualquerPar)
{
  emCadaLargura([&] {
    std::mt19937 gerador(2026);
    std::uniform_real_distribution<double> expoente(-4.0, 7.0), fracao(0.0, 1.0);
    auto real = [&] { return static_cast<float>(std::pow(10.0, expoente(gerador))); };
    int pares = 0;
    for (int simetrico = 0; simetrico < 2; ++simetrico) {
      for (int n = 0; n < 3000; ++n) {
        float l, u;
        if (simetrico) {
          u = real();
          l = n % 3 == 0 ? 0.0f : static_cast<float>(u * fracao(gerador) * 0.9);
        } else {
          // Widths from a hundredth of the values' size up: steps far wider than a float's spacing.
          const double tamanho = real();
          l = static_cast<float>((fracao(gerador) - 0.7) * tamanho);
          u = static_cast<float>(l + tamanho * std::pow(10.0, fracao(gerador) * 2.5 - 2.0));
        }
        if (!(u > l))
          continue;
        ++pares;
        Quantizador q(l, u, l, u, simetrico);
        SCOPED_TRACE(::testing::Message() << (simetrico ? "simetrico " : "uniforme ") << std::setprecision(9) << l
                                          << " a " << u);
        const int topo = simetrico ? 254 : 255;
        const float menor = simetrico ? -u : l;
        std::vector<float> valores = {u, std::nextafter(u, INF_F), u + std::fabs(u) + 1.0f, INF_F, menor,
                                      std::nextafter(menor, -INF_F), menor - std::fabs(menor) - 1.0f, -INF_F};
        std::vector<int> esperado = {topo, topo, topo, topo, 0, 0, 0, 0};
        // Every code from the value it reads back as.
        for (int k = 0; k <= topo; ++k) {
          valores.push_back(q.tabela(k));
          esperado.push_back(k);
        }
        // Alone and in a block the same codes.
        std::vector<int> sozinhos;
        for (float v : valores)
          sozinhos.push_back(codigos(q, {v})[0]);
        const std::vector<int> bloco = codigos(q, valores);
        ASSERT_EQ(bloco, esperado);
        ASSERT_EQ(sozinhos, esperado);
      }
    }
    EXPECT_GT(pares, 5000);
  });
}

TEST(Quantizador, EntradasDegeneradasDaoCodigosDefinidos)
{
  // Equal thresholds (a constant volume): by the side of the threshold a value lies on.
  Quantizador u(5.0f, 5.0f, 5.0f, 5.0f, 0);
  EXPECT_EQ(codigos(u, {4.0f, 5.0f, 6.0f, NAN_F}), (std::vector<int>{0, 255, 255, 0}));
  Quantizador s(0.0f, 0.0f, 0.0f, 0.0f, 1);
  EXPECT_EQ(codigos(s, {-1.0f, 0.0f, 1.0f, NAN_F}), (std::vector<int>{0, 127, 254, 127}));
  Quantizador s2(3.0f, 3.0f, -9.0f, 9.0f, 1);
  EXPECT_EQ(codigos(s2, {-2.0f, 2.0f, 3.0f, -3.0f, -8.0f}), (std::vector<int>{127, 127, 254, 0, 0}));

  // NaN samples and NaN or infinite thresholds never reach an undefined conversion.
  Quantizador q;
  EXPECT_EQ(codigos(q, {NAN_F}), (std::vector<int>{0}));
  Quantizador sim(0.0f, 127.0f, 0, 0, 1);
  EXPECT_EQ(codigos(sim, {NAN_F}), (std::vector<int>{127}));
  Quantizador loucos(-INF_F, INF_F, 0, 0, 0);
  for (int c : codigos(loucos, {0.0f, 1e30f, NAN_F}))
    EXPECT_TRUE(c >= 0 && c <= 255);
  Quantizador nanLimiar(NAN_F, 1.0f, 0, 0, 1);
  for (int c : codigos(nanLimiar, {0.0f, 1e30f, -1.0f}))
    EXPECT_TRUE(c >= 0 && c <= 254);
}

TEST(Quantizador, BlocosLongosDaoOsCodigosDeCadaValor)
{
  emCadaLargura([&] {
    // Long arrays are coded many values at a time: each code must be the one the value gets alone.
    std::mt19937 gerador(99);
    std::vector<float> valores;
    for (int k = 0; k < 4000; ++k) {
      uint32_t w = gerador();
      float v;
      if (k % 4 == 0) {
        std::memcpy(&v, &w, 4); // any bit pattern: NaN, infinities, denormals
      } else {
        v = static_cast<float>(static_cast<int32_t>(w)) * 1e-7f;
        if (k % 7 == 0)
          v = std::nextafter(std::round(v), k % 2 ? INF_F : -INF_F);
      }
      valores.push_back(v);
    }
    for (float v : {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 100.0f, -100.0f, 127.0f, -127.0f, NAN_F, INF_F, -INF_F})
      valores.push_back(v);
    valores.resize(4003, 1.5f); // not a multiple of the block
    const Quantizador quantizadores[] = {
        Quantizador(-100.0f, 100.0f, -200.0f, 200.0f, 0), Quantizador(-1.0f, 2.0f, -5.0f, 5.0f, 0),
        Quantizador(1.0f, 1.0f + 1e-6f, 0, 0, 0),        Quantizador(0.0f, 127.0f, -200.0f, 200.0f, 1),
        Quantizador(1.0f, 100.0f, -200.0f, 200.0f, 1),  Quantizador(2.0f, 2.0f, 0, 0, 1),
        Quantizador(NAN_F, 1.0f, 0, 0, 1),              Quantizador(-INF_F, INF_F, 0, 0, 0),
        Quantizador(0.0f, NAN_F, 0, 0, 0),
    };
    for (const Quantizador& q : quantizadores) {
      std::vector<unsigned char> juntos(valores.size());
      q.quantiza(valores.data(), juntos.data(), static_cast<int>(valores.size()));
      int diferentes = 0;
      for (size_t i = 0; i < valores.size() && diferentes < 5; ++i) {
        unsigned char sozinho;
        q.quantiza(&valores[i], &sozinho, 1);
        if (sozinho != juntos[i]) {
          ++diferentes;
          ADD_FAILURE() << "valor " << valores[i] << ": " << int(juntos[i]) << " em bloco, " << int(sozinho)
                        << " sozinho (limiares " << q.getLimiarInferior() << ", " << q.getLimiarSuperior() << ")";
        }
      }
    }
  });
}

TEST(Quantizador, TabelaAcompanhaOsLimiares)
{
  Quantizador q(0.0f, 127.0f, 0, 0, 1);
  for (int k = 0; k < 256; ++k)
    EXPECT_EQ(q.tabela(k), q.desquantiza(k));
  EXPECT_EQ(q.tabela(300), q.tabela(255));
  EXPECT_EQ(q.tabela(-4), q.tabela(0));

  // After a setter the table is rebuilt from the new values, not left stale.
  q.setLimiarSuperior(254.0f);
  EXPECT_FLOAT_EQ(q.tabela(255), 254.0f);
  q.setSimetrico(0);
  EXPECT_FLOAT_EQ(q.tabela(0), q.desquantiza(0));

  Quantizador copia(q);
  EXPECT_FLOAT_EQ(copia.tabela(10), q.tabela(10));
  Quantizador atribuida;
  atribuida.tabela(0);
  atribuida = q;
  EXPECT_FLOAT_EQ(atribuida.tabela(10), q.tabela(10));
}

TEST(Quantizador, Combina)
{
  Quantizador sim(0.5f, 10.0f, -8.0f, 9.0f, 1);
  Quantizador uni(0.0f, 100.0f, 10.0f, 90.0f, 0);
  Quantizador r;
  sim.combina(&uni, 2.0f, -1.0f, &r);
  EXPECT_FALSE(r.isSimetrico());
  EXPECT_FLOAT_EQ(r.getLimiarInferior(), -120.0f);
  EXPECT_FLOAT_EQ(r.getLimiarSuperior(), 20.0f);
  EXPECT_FLOAT_EQ(r.getMenorValorOriginal(), 2.0f * -8.0f - 90.0f);
  EXPECT_FLOAT_EQ(r.getMaiorValorOriginal(), 2.0f * 9.0f - 10.0f);

  Quantizador s2(1.0f, 4.0f, -4.0f, 3.0f, 1);
  sim.combina(&s2, -1.0f, 3.0f, &r);
  EXPECT_TRUE(r.isSimetrico());
  EXPECT_FLOAT_EQ(r.getLimiarInferior(), 0.5f + 3.0f);
  EXPECT_FLOAT_EQ(r.getLimiarSuperior(), 10.0f + 12.0f);
  EXPECT_FLOAT_EQ(r.getMenorValorOriginal(), -9.0f - 12.0f);
  EXPECT_FLOAT_EQ(r.getMaiorValorOriginal(), 8.0f + 9.0f);
}

TEST(Quantizador, BlocoDeTexto)
{
  Quantizador q(0.5f, 10.25f, -8.125f, 9.0f, 1);
  std::string texto = textoEscrito([&](FILE* f) { q.imprime(f); });
  EXPECT_EQ(texto, "Limiar Inferior: 0.500000\nLimiar Superior: 10.250000\nMenor Valor Original: -8.125000\n"
                   "Maior Valor Original: 9.000000\nSimetrico: 1\n");
  FILE* f = streamDe(texto + "seguinte\n");
  Quantizador lido(f);
  EXPECT_EQ(restoDe(f), "seguinte\n");
  std::fclose(f);
  EXPECT_EQ(textoEscrito([&](FILE* g) { lido.imprime(g); }), texto);

  // "\r\n" line ends read the same.
  std::string crlf = "Limiar Inferior: 1.0\r\nLimiar Superior: 2.0\r\nMenor Valor Original: 3.0\r\n"
                     "Maior Valor Original: 4.0\r\nSimetrico: 0\r\nx";
  f = streamDe(crlf);
  Quantizador w(f);
  EXPECT_EQ(restoDe(f), "x");
  std::fclose(f);
  EXPECT_FLOAT_EQ(w.getMaiorValorOriginal(), 4.0f);

  // Words must match exactly.
  f = streamDe("Limiar Inferior: 1.0\nLimiar superior: 2.0\n");
  try {
    Quantizador ruim(f);
    ADD_FAILURE() << "misspelt line accepted";
  } catch (ExcecaoCargaObjetoPersistente& e) {
    EXPECT_STREQ(e.getMensagem(), ExcecaoCargaObjetoPersistente("Quantizador", "Limiar Superior").getMensagem());
  }
  std::fclose(f);

  char descricao[1024];
  q.getDescricao(descricao);
  EXPECT_STREQ(descricao, "limiar_inferior      = 0.500000\nlimiar_superior      = 10.250000\n"
                          "menor_valor_original = -8.125000\nmaior_valor_original = 9.000000\n"
                          "simetrico            = sim");
}
