// The envelope gives the bytes of its former computation, float(sqrt(h.h + x.x)) in double from
// the transform h of each trace (kept here as it was, one sample at a time): at every length of a
// table (short, odd, prime, powers of two and their neighbours, a length that goes by its prime
// factor, a padded one) and in every vector form the processor has, trace after trace as a run
// computes them; and whole runs on threads give, into each kind of output (DVP in either byte
// order, SEG-Y in IEEE and in IBM samples), the file the former computation writes one trace at
// a time, also past the page cache, where a write that fails keeps the old output whole.
#include "ApoioArquivos.h"
#include "ApoioProcesso.h"
#include "ApoioSegY.h"
#include "ArquivoDVP.h"
#include "AtributoComplexo.h"
#include "AtributoProcesso.h"
#include "Envelope.h"
#include "GravacaoDireta.h"
#include "GridVolumetrico.h"
#include "LarguraVetorial.h"
#include "TransformadaHilbert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int COMPRIMENTOS[] = {1, 2, 3, 7, 64, 99, 100, 101, 127, 128, 255, 256, 257, 499, 500, 501, 511, 512, 513,
                            997, 999, 1000, 1001, 1023, 1024, 1025, 1700, 2047, 2048, 3001, 4096, 4099};

// The former envelope of a trace: the transform in double, then each sample's amplitude in double,
// rounded once to float.
void envelopeAnterior(const float* x, const double* h, float* saida, int n)
{
  for (int i = 0; i < n; ++i) {
    const double xi = x[i];
    const double hh = h[i] * h[i];
    const double xx = xi * xi;
    saida[i] = static_cast<float>(std::sqrt(hh + xx));
  }
}

// Trace k of n samples: sines and noise, with the samples that try a root's rounding: zeros (a
// dead stretch, a dead trace), tiny values whose squares fall far below float's range, huge ones,
// subnormal floats, and a cosine whose transform vanishes but for rounding.
float amostra(int k, int i, int n, uint32_t& s)
{
  s = s * 1664525u + 1013904223u;
  const double ruido = (s >> 8) / 16777216.0 - 0.5;
  double v = 80 * std::sin(0.037 * i * (1 + k % 5)) * std::cos(0.011 * i + k) + 7 * ruido;
  switch (k % 8) {
  case 1:
    if (i > n / 4 && i < n / 2)
      v = 0;
    break;
  case 2:
    v *= 1e-30;
    break;
  case 3:
    v *= 1e30;
    break;
  case 4:
    v = 20 * std::cos(6.283185307179586 * i / 8);
    break;
  case 5:
    v = 0;
    break;
  case 6:
    v *= 1e-41; // subnormal floats
    break;
  }
  return static_cast<float>(v);
}

std::vector<float> tracos(int n, int numTracos)
{
  std::vector<float> v(static_cast<size_t>(n) * numTracos);
  uint32_t s = 77u + static_cast<uint32_t>(n);
  for (int k = 0; k < numTracos; ++k)
    for (int i = 0; i < n; ++i)
      v[static_cast<size_t>(k) * n + i] = amostra(k, i, n, s);
  return v;
}

// The envelope as it was computed, as a kind of its own: the runs written with it are the files
// the former computation wrote.
class EnvelopeAnterior : public AtributoComplexo {
public:
  EnvelopeAnterior() : AtributoComplexo("Envelope") {}
  Atributo* novaInstancia() override { return new EnvelopeAnterior(); }
  void calculaSaida(const float* x, const double* h, float* saida, int n) override { envelopeAnterior(x, h, saida, n); }
};

class LarguraRestaurada {
public:
  ~LarguraRestaurada() { LarguraVetorial::limita(LarguraVetorial::doProcessador()); }
};

TEST(EnvelopeBytes, EveryLengthAndVectorFormGivesTheFormerBytes)
{
  LarguraRestaurada restaura;
  const int numTracos = 9;
  for (int largura : LarguraVetorial::disponiveis()) {
    SCOPED_TRACE(largura);
    LarguraVetorial::limita(largura);
    for (int n : COMPRIMENTOS) {
      SCOPED_TRACE(n);
      const std::vector<float> x = tracos(n, numTracos);
      std::vector<float> saida(x.size()), esperado(x.size());
      TransformadaHilbert* t = criaTransformadaHilbert(n);
      TransformadaHilbert* r = criaTransformadaHilbert(n);
      ASSERT_NE(t, nullptr);
      ASSERT_NE(r, nullptr);
      std::vector<double> xd(static_cast<size_t>(n)), h(static_cast<size_t>(n));
      Envelope envelope;
      // Trace after trace from one array, as a piece of a run lies in memory.
      for (int k = 0; k < numTracos; ++k) {
        const float* xk = x.data() + static_cast<size_t>(k) * n;
        carregaTransformadaHilbert(t, xk);
        envelope.calculaSaida(xk, aplicaTransformadaHilbertNoRegistro(t), saida.data() + static_cast<size_t>(k) * n, n);
        for (int i = 0; i < n; ++i)
          xd[static_cast<size_t>(i)] = xk[i];
        aplicaTransformadaHilbert(r, xd.data(), h.data());
        envelopeAnterior(xk, h.data(), esperado.data() + static_cast<size_t>(k) * n, n);
      }
      liberaTransformadaHilbert(t);
      liberaTransformadaHilbert(r);
      EXPECT_EQ(std::memcmp(saida.data(), esperado.data(), saida.size() * sizeof(float)), 0);
    }
  }
}

class RunsDoEnvelope : public ::testing::Test {
protected:
  void TearDown() override { esvaziaProcessos(); }
  GravadorMensagens mensagens;
};

// A whole run of the envelope on four threads and the former computation one trace at a time,
// over the same input (made by cria in the folder), into outputs of the input's kind: the two
// files, which must be the same bytes (and the run must have concluded).
void comparaRuns(const std::string& pasta, const std::string& extensao, const std::string& dados,
                 const std::function<ArquivoVolumetrico*()>& abreEntrada, const GridVolumetrico& g)
{
  const std::string nova = pasta + "/nova" + extensao, anterior = pasta + "/anterior" + extensao;
  {
    std::unique_ptr<ArquivoVolumetrico> entrada(abreEntrada());
    GridVolumetrico leitura(g);
    EnvelopeAnterior umPorVez;
    std::unique_ptr<ArquivoVolumetrico> saida(umPorVez.calcula(entrada.get(), &leitura, anterior.c_str()));
    ASSERT_TRUE(saida);
    ASSERT_TRUE(umPorVez.concluido());
  }
  {
    std::unique_ptr<ArquivoVolumetrico> entrada(abreEntrada());
    GridVolumetrico leitura(g);
    Envelope e;
    e.setThreads(4);
    AtributoProcesso p(&e);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(entrada.get(), &leitura, nova.c_str()));
    ASSERT_TRUE(saida);
    rodaAteOFim(p);
    ASSERT_TRUE(e.concluido());
    ASSERT_FALSE(p.isErro());
  }
  const std::string a = leArquivo(pasta + "/anterior" + dados), b = leArquivo(pasta + "/nova" + dados);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b);
}

TEST_F(RunsDoEnvelope, EveryKindOfOutputGetsTheFormerBytes)
{
  const std::string pasta = pastaDeTeste("envelope_bytes");
  // Enough traces for several pieces of a run at every length (a piece holds 64 K samples).
  for (int n : {1, 100, 500, 512, 1001, 1024, 1700}) {
    SCOPED_TRACE(n);
    const int inlines = 12, crosslines = 40;
    {
      SCOPED_TRACE("DVP");
      const GridVolumetrico g(1, inlines, 1, 1, crosslines, 1, 0.0f, 4.0f * (n - 1), 4.0f);
      const std::vector<float> v = tracos(n, g.getNumTracos());
      for (const char* tipo : {"float", "float_be"}) {
        SCOPED_TRACE(tipo);
        const std::string base = pasta + "/entrada_" + tipo;
        ArquivoDVP escrito;
        escrito.setNomeArquivo((base + ".dvp").c_str());
        escrito.setTipoAtributo(tipo);
        escrito.setGrid(g);
        ASSERT_TRUE(escrito.iniciaEscrita());
        ASSERT_TRUE(escrito.gravaBloco(const_cast<float*>(v.data())));
        ASSERT_TRUE(escrito.terminaEscrita());
        comparaRuns(pasta, ".dvp", ".dat", [&] { return new ArquivoDVP((base + ".dvp").c_str()); }, g);
      }
    }
    for (int formato : {5, 1}) {
      SCOPED_TRACE(formato == 5 ? "SEG-Y IEEE" : "SEG-Y IBM");
      apoio_segy::Cubo cubo;
      cubo.amostras = n;
      cubo.intervaloUs = 4000;
      cubo.formato = formato;
      cubo.grade(1, inlines, 1, 1, crosslines, 1, 0);
      const std::string entrada = pasta + "/entrada.sgy";
      cubo.grava(entrada);
      const GridVolumetrico g = cubo.grid(1, inlines, 1, 1, crosslines, 1);
      comparaRuns(pasta, ".sgy", ".sgy", [&] { return cubo.arquivo(entrada, g, 0); }, g);
    }
  }
}

TEST_F(RunsDoEnvelope, AVolumeWrittenPastThePageCacheGetsTheFormerBytesAndAFailedWriteKeepsTheOldOutput)
{
  // 2250 traces of 1001 samples: more than a piece of the direct writing, and an end that fills
  // no whole block.
  const std::string pasta = pastaDeTeste("envelope_bytes_direto");
  const int n = 1001;
  const GridVolumetrico g(1, 45, 1, 1, 50, 1, 0.0f, 4.0f * (n - 1), 4.0f);
  ASSERT_GT(int64_t{g.getNumTracos()} * n * 4, GravacaoDireta::PECA);
  const std::vector<float> v = tracos(n, g.getNumTracos());
  const std::string base = pasta + "/entrada";
  ArquivoDVP escrito;
  escrito.setNomeArquivo((base + ".dvp").c_str());
  escrito.setTipoAtributo("float");
  escrito.setGrid(g);
  ASSERT_TRUE(escrito.iniciaEscrita());
  ASSERT_TRUE(escrito.gravaBloco(const_cast<float*>(v.data())));
  ASSERT_TRUE(escrito.terminaEscrita());
  comparaRuns(pasta, ".dvp", ".dat", [&] { return new ArquivoDVP((base + ".dvp").c_str()); }, g);
  // The same run over the output just made, allowed to write less than a piece: it fails, and
  // the old output stays whole, with no temporary left.
  const std::string antigaDvp = leArquivo(pasta + "/nova.dvp"), antigaDat = leArquivo(pasta + "/nova.dat");
  ASSERT_FALSE(antigaDat.empty());
  ArquivoDVP entrada((base + ".dvp").c_str());
  GridVolumetrico leitura(g);
  Envelope e;
  e.setThreads(4);
  AtributoProcesso p(&e);
  std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, (pasta + "/nova.dvp").c_str()));
  ASSERT_TRUE(saida);
  {
    LimiteDeTamanho limite(GravacaoDireta::PECA / 2);
    rodaAteOFim(p);
  }
  // Met by a step's write, or by the last writes at the end: the run fails either way, and says
  // which file.
  EXPECT_TRUE(!e.concluido() || p.isErro());
  ASSERT_FALSE(GravadorMensagens::lista().empty());
  const std::string mensagem = GravadorMensagens::lista().back().first + "|" + GravadorMensagens::lista().back().second;
  EXPECT_NE(mensagem.find("nova.dat"), std::string::npos) << mensagem;
  EXPECT_TRUE(leArquivo(pasta + "/nova.dvp") == antigaDvp);
  EXPECT_TRUE(leArquivo(pasta + "/nova.dat") == antigaDat);
  EXPECT_EQ(temporariosEm(pasta), std::vector<std::string>{});
}

} // namespace
