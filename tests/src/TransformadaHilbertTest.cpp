// The Hilbert transform and the formulas of the complex-trace attributes on traces whose
// answers are known: a cosine becomes a sine, its envelope, phase, folded phase and frequency;
// a constant trace; even and odd lengths (the Nyquist term); every way and padded length
// against the plain transform; every form of the vector loops against the plain one, bit for
// bit, and the turn of the spectrum against its former form; the folds of the phase; the
// frequency where the trace and its transform both vanish.
#include "ApoioLarguraVetorial.h"
#include "Envelope.h"
#include "FaseAjustada.h"
#include "FaseInstantanea.h"
#include "FrequenciaInstantanea.h"
#include "TransformadaHilbert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

const double PI = 3.14159265358979323846;

struct Hilbert {
  explicit Hilbert(int n) : t(criaTransformadaHilbert(n)) {}
  ~Hilbert() { liberaTransformadaHilbert(t); }
  std::vector<double> aplica(const std::vector<double>& x) const
  {
    std::vector<double> h(x.size());
    aplicaTransformadaHilbert(t, x.data(), h.data());
    return h;
  }
  TransformadaHilbert* t;
};

TEST(TransformadaHilbert, ACosineBecomesASineAndTheAttributesOfItsComplexTrace)
{
  const int n = 64;
  std::vector<double> x(n);
  std::vector<float> xf(n);
  for (int i = 0; i < n; ++i) {
    xf[i] = static_cast<float>(std::cos(2 * PI * i / 8));
    x[i] = xf[i];
  }
  Hilbert hb(n);
  ASSERT_NE(hb.t, nullptr);
  const std::vector<double> h = hb.aplica(x);
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(h[i], std::sin(2 * PI * i / 8), 1e-6) << i;

  std::vector<float> env(n), fase(n), ajustada(n), freq(n);
  Envelope().calculaSaida(xf.data(), h.data(), env.data(), n);
  FaseInstantanea().calculaSaida(xf.data(), h.data(), fase.data(), n);
  FaseAjustada().calculaSaida(xf.data(), h.data(), ajustada.data(), n);
  FrequenciaInstantanea fr;
  fr.setK(2 * 4.0f); // dt 4
  fr.calculaSaida(xf.data(), h.data(), freq.data(), n);
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(env[i], 1.0f, 1e-6f) << i;
  EXPECT_NEAR(fase[1], 0.785398f, 1e-6f);
  EXPECT_NEAR(fase[3], 2.356194f, 1e-6f);
  EXPECT_NEAR(ajustada[1], 0.785398f, 1e-6f);
  EXPECT_NEAR(ajustada[3], 0.785398f, 1e-6f); // 3.1415926536 - 3pi/4
  EXPECT_NEAR(ajustada[5], -0.785398f, 1e-6f);
  // 2.sin(pi/4) / 8 inside; the ends take the one-sided difference over the same 2.dt.
  for (int i = 1; i < n - 1; ++i)
    EXPECT_NEAR(freq[i], 0.176777f, 1e-6f) << i;
  EXPECT_NEAR(freq[0], 0.088388f, 1e-6f);
  EXPECT_NEAR(freq[n - 1], 0.088388f, 1e-6f);
}

TEST(TransformadaHilbert, MeanAndNyquistTermAreRemovedAndNothingElse)
{
  // Twice the transform gives back minus the trace without its mean and, for even lengths, its
  // Nyquist term; a constant trace goes to zero and its envelope is |x|. 1700 goes by its prime
  // factor 17.
  std::mt19937 gerador(7);
  std::normal_distribution<double> normal(0.0, 3.0);
  for (int n : {1, 2, 3, 7, 8, 999, 1000, 1024, 1700}) {
    SCOPED_TRACE(n);
    Hilbert hb(n);
    ASSERT_NE(hb.t, nullptr);
    if (n == 1700) {
      ASSERT_EQ(fatorPrimoHilbert(n), 17);
    }
    std::vector<double> x(n);
    for (double& v : x)
      v = normal(gerador) + 5.0;
    const std::vector<double> original = x;
    const std::vector<double> h = hb.aplica(x);
    EXPECT_EQ(x, original);
    const std::vector<double> hh = hb.aplica(h);
    double media = 0, nyquist = 0;
    for (int i = 0; i < n; ++i) {
      media += x[i] / n;
      nyquist += (i % 2 ? -x[i] : x[i]) / n;
    }
    for (int i = 0; i < n; ++i) {
      double esperado = -(x[i] - media - (n % 2 == 0 ? (i % 2 ? -nyquist : nyquist) : 0.0));
      ASSERT_NEAR(hh[i], esperado, 1e-9) << i;
    }
    // In place, and on arrays of another alignment (taken through the record's own arrays):
    // the same values.
    std::vector<double> y = x;
    aplicaTransformadaHilbert(hb.t, y.data(), y.data());
    std::vector<double> deslocado(static_cast<size_t>(n) + 1), saidaDeslocada(static_cast<size_t>(n) + 1);
    std::copy(x.begin(), x.end(), deslocado.begin() + 1);
    aplicaTransformadaHilbert(hb.t, deslocado.data() + 1, saidaDeslocada.data() + 1);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(y[i], h[i]);
      ASSERT_EQ(saidaDeslocada[static_cast<size_t>(i) + 1], h[i]);
    }

    std::vector<double> constante(n, -2.5);
    const std::vector<double> hc = hb.aplica(constante);
    std::vector<float> xf(n, -2.5f), env(n);
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(hc[i], 0.0, 1e-12);
    Envelope().calculaSaida(xf.data(), hc.data(), env.data(), n);
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(env[i], 2.5f, 1e-6f);
  }
  EXPECT_EQ(criaTransformadaHilbert(0), nullptr);
  EXPECT_EQ(criaTransformadaHilbert(-3), nullptr);
  liberaTransformadaHilbert(nullptr);
}

TEST(TransformadaHilbert, AgreesWithThePlainTransformAtEveryKindOfLength)
{
  // The plain form in long double: the spectrum by the definition, -i on positive and i on
  // negative frequencies, nothing at the mean and the Nyquist term, and back. Even lengths with
  // small factors, odd, prime, even with a large factor and tiny ones, on the way the table takes
  // for each and on every way, through both entries of the record; the way by a prime factor at
  // lengths it takes: the shortest rest (2), an odd rest, even rests (whose last column holds
  // the Nyquist term), several primes.
  const long double pi = 3.141592653589793238462643383279502884L;
  std::mt19937 gerador(11);
  std::normal_distribution<double> normal(0.0, 10.0);
  for (int n : {1, 2, 3, 4, 5, 6, 9, 16, 17, 34, 98, 127, 136, 153, 250, 251, 512, 751, 920, 1001, 1006, 1009, 1500,
                2003, 2300, 2849}) {
    SCOPED_TRACE(n);
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x)
      v = normal(gerador) + 3.0;
    // cos and sin of 2.pi.m / n.
    std::vector<long double> cs(static_cast<size_t>(n)), sn(static_cast<size_t>(n));
    for (int m = 0; m < n; ++m) {
      cs[m] = std::cos(2 * pi * m / n);
      sn[m] = std::sin(2 * pi * m / n);
    }
    std::vector<long double> re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j) {
        const size_t m = static_cast<size_t>((static_cast<long long>(j) * k) % n);
        re[k] += x[j] * cs[m];
        im[k] -= x[j] * sn[m];
      }
    std::vector<double> esperado(static_cast<size_t>(n));
    double maior = 0;
    for (int j = 0; j < n; ++j) {
      long double s = 0;
      for (int k = 1; k < n; ++k) {
        if (2 * k == n)
          continue;
        const long double sinal = 2 * k < n ? 1 : -1; // -i.X for k > 0, i.X for k < 0
        const size_t m = static_cast<size_t>((static_cast<long long>(j) * k) % n);
        // Real part of (sinal.(-i).(re + i.im)).(cos a + i.sin a), a = 2.pi.j.k / n.
        s += sinal * (im[k] * cs[m] + re[k] * sn[m]);
      }
      esperado[j] = static_cast<double>(s / n);
      maior = std::max(maior, std::fabs(x[j]));
    }
    // The way the length takes, each way forced, and padded lengths the table may not hold:
    // the shortest one (odd), and an even one with a factor FFTW handles slowly.
    for (int caminho = 0; caminho < 6; ++caminho) {
      const char* nomes[] = {"chosen way",        "direct way",        "padded way",
                             "padded to 2n - 1", "padded to 2n + 12", "by the prime factor"};
      SCOPED_TRACE(nomes[caminho]);
      const int p = fatorPrimoPossivelHilbert(n);
      if (caminho == 5 && p == 0)
        continue;
      Hilbert hb(n);
      if (caminho > 0) {
        liberaTransformadaHilbert(hb.t);
        if (caminho == 5)
          hb.t = criaTransformadaHilbertPorFator(n, p);
        else
          hb.t = caminho < 3 ? criaTransformadaHilbertPeloCaminho(n, caminho == 1)
                             : criaTransformadaHilbertDeComprimento(n, caminho == 3 ? 2 * n - 1 : 2 * n + 12);
      }
      ASSERT_NE(hb.t, nullptr);
      const std::vector<double> h = hb.aplica(x);
      for (int i = 0; i < n; ++i)
        hb.t->real[i] = x[i];
      const double* noRegistro = aplicaTransformadaHilbertNoRegistro(hb.t);
      for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(h[i], esperado[i], 1e-12 * maior) << i;
        ASSERT_EQ(noRegistro[i], h[i]) << i;
      }
    }
  }
}

TEST(TransformadaHilbert, EveryLengthTakesTheDirectWayOrAPaddingThatKeepsTheWrapOut)
{
  // A padded length under 2n - 1 would fold the convolution onto the trace: the lengths chosen
  // for every trace length (those of the table and those beyond) never are, and a record is
  // refused such a length.
  for (int n = 1; n <= 20000; ++n) {
    const int m = comprimentoTransformadaHilbert(n);
    ASSERT_TRUE(m == n || m >= 2 * n - 1) << n << " " << m;
    ASSERT_EQ(caminhoDiretoHilbert(n), m == n) << n;
    // The way by a prime factor transforms n itself, where it applies.
    const int p = fatorPrimoHilbert(n);
    if (p != 0) {
      ASSERT_EQ(p, fatorPrimoPossivelHilbert(n)) << n;
      ASSERT_EQ(m, n) << n;
    }
  }
  // It takes an odd prime factor of n with a rest of at least 2, and nothing else.
  const int recusados[][2] = {{68, 19}, {68, 4}, {60, 15}, {34, 2}, {68, 0}, {68, -17}, {17, 17}, {0, 17}, {-34, 17}};
  for (const auto& r : recusados)
    EXPECT_EQ(criaTransformadaHilbertPorFator(r[0], r[1]), nullptr) << r[0] << " " << r[1];
  EXPECT_EQ(comprimentoTransformadaHilbert(0), 0);
  for (int m : {6, 11, 18, 0, -1}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(criaTransformadaHilbertDeComprimento(10, m), nullptr);
  }
  EXPECT_EQ(criaTransformadaHilbertDeComprimento(0, 0), nullptr);
  TransformadaHilbert* t = criaTransformadaHilbertDeComprimento(10, 19);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m, 19);
  liberaTransformadaHilbert(t);
}

TEST(TransformadaHilbert, EveryFormOfTheLoopsGivesThePlainFormsBytes)
{
  // The loading of the trace, the turn of the spectrum on the direct and the padded ways, the
  // second stage of the way by a prime factor (1700 = 17.100, 2300 = 23.100) and the envelope's
  // square roots, in every form this processor runs, against the plain form: lengths shorter than
  // a vector, lengths leaving every remainder of one, and long ones; the envelope also of values
  // at the edges of the doubles' range, infinities and not-a-number.
  const int comprimentos[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33, 100, 127, 1000, 1001, 1700, 2003, 2300, 4096};
  std::mt19937 gerador(5);
  std::normal_distribution<float> normal(0.0f, 50.0f);
  std::vector<std::vector<float>> tracos;
  for (int n : comprimentos) {
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
      v = normal(gerador);
    tracos.push_back(x);
  }
  const double infinito = std::numeric_limits<double>::infinity();
  const std::vector<double> extremosH = {0.0, -0.0, 1e-300, 5e-324, 1e154, 1.3e154, 1e200, -1e308, infinito, -infinito,
                                         std::numeric_limits<double>::quiet_NaN(), 3.0, -4.0, 1e-20, 2.5e-23};
  const std::vector<float> extremosX = {0.0f, -0.0f, 1e-38f, 1e-45f, 3e38f, -3e38f, std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::quiet_NaN(), 4.0f, -3.0f, 1e19f, 1e-19f, 7.0f, 0.5f, 2.0f};

  // For each form: the transforms and envelopes of every trace, then the envelope of the edges.
  auto calcula = [&](std::vector<std::vector<double>>* h, std::vector<std::vector<float>>* e) {
    for (size_t k = 0; k < tracos.size(); ++k) {
      const int n = comprimentos[k];
      TransformadaHilbert* t = criaTransformadaHilbert(n);
      ASSERT_NE(t, nullptr) << n;
      carregaTransformadaHilbert(t, tracos[k].data());
      const double* r = aplicaTransformadaHilbertNoRegistro(t);
      h->emplace_back(r, r + n);
      e->emplace_back(static_cast<size_t>(n));
      Envelope().calculaSaida(tracos[k].data(), r, e->back().data(), n);
      liberaTransformadaHilbert(t);
    }
    e->emplace_back(extremosX.size() * extremosH.size());
    std::vector<float> x;
    std::vector<double> hh;
    for (double a : extremosH)
      for (float b : extremosX) {
        hh.push_back(a);
        x.push_back(b);
      }
    Envelope().calculaSaida(x.data(), hh.data(), e->back().data(), static_cast<int>(x.size()));
  };
  std::vector<std::vector<double>> hPlano;
  std::vector<std::vector<float>> ePlano;
  {
    LarguraLimitada plano(LarguraVetorial::NENHUMA);
    calcula(&hPlano, &ePlano);
  }
  int formas = 0;
  emCadaLargura([&] {
    ++formas;
    std::vector<std::vector<double>> h;
    std::vector<std::vector<float>> e;
    calcula(&h, &e);
    for (size_t k = 0; k < hPlano.size(); ++k) {
      ASSERT_EQ(std::memcmp(h[k].data(), hPlano[k].data(), h[k].size() * sizeof(double)), 0) << comprimentos[k];
      ASSERT_EQ(std::memcmp(e[k].data(), ePlano[k].data(), e[k].size() * sizeof(float)), 0) << comprimentos[k];
    }
    ASSERT_EQ(std::memcmp(e.back().data(), ePlano.back().data(), e.back().size() * sizeof(float)), 0);
  });
  // The form in use is the widest this processor runs; a width it does not run is never taken.
  EXPECT_EQ(LarguraVetorial::permitida(), LarguraVetorial::doProcessador());
  for (int largura : {-1, 1024}) {
    LarguraLimitada limite(largura);
    EXPECT_EQ(LarguraVetorial::permitida(), largura < 0 ? LarguraVetorial::NENHUMA : LarguraVetorial::doProcessador());
  }
  std::printf("formas dos lacos comparadas com a simples: %d\n", formas);
}

// The turn of the spectrum as it was first written, one coefficient at a time: on the direct way
// the mean and the Nyquist term go and r + i.m becomes m / n - i.r / n (the sign flipped, then the
// product); on the padded way r + i.m becomes m.g[2k] + i.r.g[2k + 1].
void giraAnterior(const TransformadaHilbert* t, fftw_complex* c)
{
  if (t->fator == nullptr) {
    const int n = t->n;
    const double s = 1.0 / n;
    c[0][0] = 0.0;
    c[0][1] = 0.0;
    for (int i = 1; i < (n + 1) / 2; ++i) {
      const double r = c[i][0];
      c[i][0] = c[i][1] * s;
      c[i][1] = -r * s;
    }
    if (n % 2 == 0) {
      c[n / 2][0] = 0.0;
      c[n / 2][1] = 0.0;
    }
    return;
  }
  for (int i = 0; i <= t->m / 2; ++i) {
    const double r = c[i][0];
    c[i][0] = c[i][1] * t->fator[2 * i];
    c[i][1] = r * t->fator[2 * i + 1];
  }
}

TEST(TransformadaHilbert, TheTurnOfTheSpectrumGivesTheFormerBytes)
{
  // The turn between the record's two plans against the former one, bit for bit, on the direct
  // and the padded ways, in every form this processor runs: lengths shorter than a vector, both
  // parities, every remainder of a vector; also traces holding a not-a-number or an infinity,
  // whose transforms are not-a-number throughout, with signs that must stay as they were.
  const int comprimentos[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 100, 101, 1000, 1023, 1024};
  emCadaLargura([&] {
    for (int n : comprimentos)
      for (bool direto : {true, false})
        for (int tipo = 0; tipo < 3; ++tipo) {
          SCOPED_TRACE(testing::Message() << n << (direto ? " direct" : " padded") << " trace " << tipo);
          TransformadaHilbert* t = criaTransformadaHilbertPeloCaminho(n, direto);
          ASSERT_NE(t, nullptr);
          std::vector<float> x(static_cast<size_t>(n));
          for (int i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = static_cast<float>(30 * std::sin(0.3 * i) + 7 * std::cos(1.7 * i * i) + 2);
          if (tipo == 1)
            x[static_cast<size_t>(n / 3)] = -std::numeric_limits<float>::quiet_NaN();
          if (tipo == 2)
            x[static_cast<size_t>(n / 2)] = std::numeric_limits<float>::infinity();
          carregaTransformadaHilbert(t, x.data());
          fftw_execute_dft_r2c(t->planoDireto, t->real, t->buffer);
          giraAnterior(t, t->buffer);
          fftw_execute_dft_c2r(t->planoInverso, t->buffer, t->resultado);
          const std::vector<double> esperado(t->resultado, t->resultado + n);
          carregaTransformadaHilbert(t, x.data());
          const double* h = aplicaTransformadaHilbertNoRegistro(t);
          EXPECT_EQ(std::memcmp(h, esperado.data(), sizeof(double) * n), 0);
          liberaTransformadaHilbert(t);
        }
  });
}

// A trace that ends where its memory ends (the last trace of a volume, of a piece): loading it
// asks the memory for the bytes after it, the next trace wherever traces lie side by side, and
// that request must neither read them nor fault on them, whatever follows. The trace lies just
// before a page that may not be touched, at every offset within a cache line; its transform is
// the one of the same samples elsewhere.
TEST(TransformadaHilbert, LoadingATraceAtTheEndOfItsMemoryTouchesNothingPastIt)
{
  const size_t pagina = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const int n = 1000; // 4000 bytes: the request after it spans a page of lines
  void* m = mmap(nullptr, 3 * pagina, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  char* base = static_cast<char*>(m);
  ASSERT_EQ(mprotect(base + 2 * pagina, pagina, PROT_NONE), 0);
  std::vector<float> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    x[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.1 * i) * 40 + i % 7);
  Hilbert longe(n);
  carregaTransformadaHilbert(longe.t, x.data());
  const double* r = aplicaTransformadaHilbertNoRegistro(longe.t);
  const std::vector<double> esperado(r, r + n);
  Hilbert h(n);
  emCadaLargura([&] {
    for (size_t folga : {size_t(0), size_t(4), size_t(16), size_t(60)}) {
      SCOPED_TRACE(folga);
      float* traco = reinterpret_cast<float*>(base + 2 * pagina - folga - sizeof(float) * n);
      std::memcpy(traco, x.data(), sizeof(float) * n);
      carregaTransformadaHilbert(h.t, traco);
      EXPECT_EQ(std::memcmp(aplicaTransformadaHilbertNoRegistro(h.t), esperado.data(), sizeof(double) * n), 0);
    }
  });
  munmap(m, 3 * pagina);
}

TEST(TransformadaHilbert, PhaseFolds)
{
  const float meiaVoltaFloat = static_cast<float>(PI / 2); // above 1.5707963268 once rounded
  struct Caso {
    float fase, esperado;
  } casos[] = {
      {3.0f, static_cast<float>(3.1415926536 - 3.0f)},
      {-3.0f, static_cast<float>(-3.1415926536 + 3.0f)},
      {1.5f, 1.5f},
      {-1.5f, -1.5f},
      {0.0f, 0.0f},
      {meiaVoltaFloat, static_cast<float>(3.1415926536 - meiaVoltaFloat)},
      {-meiaVoltaFloat, static_cast<float>(-3.1415926536 + meiaVoltaFloat)},
      {std::nextafter(1.5707963268f, 0.0f), std::nextafter(1.5707963268f, 0.0f)},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(FaseAjustada::ajusta(c.fase), c.esperado) << c.fase;
  EXPECT_NE(FaseAjustada::ajusta(meiaVoltaFloat), meiaVoltaFloat);
}

TEST(TransformadaHilbert, FrequencyIsZeroWhereTraceAndTransformVanishAndForOneSample)
{
  const float x[] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
  const double h[] = {0.0, 0.0, 1.0, 0.0, 0.0};
  float saida[5];
  FrequenciaInstantanea fr;
  fr.setK(8.0f);
  fr.calculaSaida(x, h, saida, 5);
  EXPECT_EQ(saida[0], 0.0f);
  EXPECT_EQ(saida[4], 0.0f);
  for (float v : saida)
    EXPECT_FALSE(std::isnan(v));
  // Inside, the formula: x1.(h2 - h0) - (x2 - x0).h1 over k.(x1^2 + h1^2).
  EXPECT_FLOAT_EQ(saida[1], 1.0f / 8.0f);
  const float um[] = {3.0f};
  const double hu[] = {0.0};
  float su[1] = {7.0f};
  fr.calculaSaida(um, hu, su, 1);
  EXPECT_EQ(su[0], 0.0f);
}

} // namespace
