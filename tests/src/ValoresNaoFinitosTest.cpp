// Volumes holding a few samples that are not finite (+inf, -inf, NaN), checked against numpy:
// the range the user sees and the default quantisation come from the finite samples, the
// others are counted apart, and the quantisation gives +inf the top code and -inf the bottom
// one. A DVP file (numpy writes its samples), scanned at once and step by step on one thread
// and on several, and quantised on threads; a SEG-Y file of IEEE floats that segyio writes,
// through the geometry scan that opens it.
#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "ArquivoDVP.h"
#include "ArquivoSegY.h"
#include "GridVolumetrico.h"
#include "Processo.h"
#include "Quantizador.h"
#include "SegY.h"
#include "VarreduraValores.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The samples (normal values times 100, a seed per case) with the special values put at the
// given flat indices; numpy's finite range and counts, and the codes of the default quantiser
// (symmetric about 0 up to the largest magnitude when the range crosses 0, else uniform over
// it) by the quantiser's rules, with the specials taking the codes those rules give them.
const char* const PEER = R"PY(
import sys
import numpy as np
modo, saida, nil, nxl, nt, semente = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
v = (np.random.default_rng(semente).standard_normal(nil * nxl * nt) * 100).astype(np.float32)
if semente % 2:
    v = np.abs(v) + np.float32(5)  # a range that does not cross zero: the uniform quantiser
for especial in sys.argv[7:]:
    valor, onde = especial.split('@')
    v[int(onde)] = np.float32(valor)
finitos = v[np.isfinite(v)]
menor, maior = finitos.min(), finitos.max()
if modo == 'dvp':
    v.tofile(saida + '.dat')
else:
    import segyio
    from types import SimpleNamespace
    layout = SimpleNamespace(format=5, endian='big', sorting=2, iline=189, xline=193, samples=list(range(nt)),
                             ilines=list(range(1, nil + 1)), xlines=list(range(1, nxl + 1)), offsets=[1])
    with segyio.create(saida + '.sgy', layout) as f:
        f.bin.update(hdt=4000, hns=nt, format=5)
        cubo = v.reshape(nil * nxl, nt)
        for i in range(nil * nxl):
            f.header[i] = {189: 1 + i // nxl, 193: 1 + i % nxl, 115: nt, 117: 4000}
            f.trace[i] = cubo[i]
x = v.astype(np.float64)
with np.errstate(invalid='ignore'):
    if np.float32(menor) * np.float32(maior) < 0:
        L, U = 0.0, float(max(abs(menor), abs(maior)))
        g = 127.0 / (U - L)
        pos = 127 + np.trunc((np.minimum(x, U) - L) * g)
        neg = 127 + np.trunc((np.maximum(x, -U) + L) * g)
        c = np.where(x > 0, pos, neg)
        c = np.where(x >= U, 254, np.where(x <= -U, 0, c))  # the thresholds and beyond: the end codes
        c = np.where(np.isnan(x) | (np.abs(x) < L), 127, c)
        c = np.clip(c, 0, 254)
    else:
        L, U = float(menor), float(maior)
        g = 255.0 / (U - L)
        c = np.trunc((np.minimum(x, U) - L) * g)
        c = np.where(x >= U, 255, c)  # the threshold and beyond: the top code
        c = np.where(np.isnan(x) | (x < L), 0, c)
        c = np.clip(c, 0, 255)
c.astype(np.uint8).tofile(saida + '.codigos')
print('%.9g %.9g %d %d %d' % (menor, maior, np.isnan(v).sum(), np.isposinf(v).sum(), np.isneginf(v).sum()))
)PY";

struct Peer {
  float menor = 0, maior = 0;
  long long nan = -1, mais = -1, menos = -1;
  std::vector<unsigned char> codigos;
};

const int NIL = 6, NXL = 7, NT = 50;

// numpy's samples file (or SEG-Y file) at base, and its figures.
bool roda(const std::string& modo, const std::string& base, int semente, const std::string& especiais, Peer* p)
{
  std::string saida;
  const std::string args = modo + " " + base + " " + std::to_string(NIL) + " " + std::to_string(NXL) + " " +
                           std::to_string(NT) + " " + std::to_string(semente) + " " + especiais;
  if (!executaPython(base + ".py", PEER, args, &saida)) {
    ADD_FAILURE() << saida;
    return false;
  }
  std::istringstream in(saida);
  in >> p->menor >> p->maior >> p->nan >> p->mais >> p->menos;
  std::ifstream c(base + ".codigos", std::ios::binary);
  p->codigos.assign(std::istreambuf_iterator<char>(c), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) && p->codigos.size() == static_cast<size_t>(NIL) * NXL * NT;
}

// The quantiser the project window proposes for a range.
Quantizador padrao(float menor, float maior)
{
  if (menor * maior < 0.0f)
    return Quantizador(0.0f, std::max(std::fabs(menor), std::fabs(maior)), menor, maior, 1);
  return Quantizador(menor, maior, menor, maior, 0);
}

void confereFaixa(ArquivoVolumetrico& a, const Peer& p)
{
  EXPECT_EQ(a.getMenorValor(), p.menor);
  EXPECT_EQ(a.getMaiorValor(), p.maior);
  int64_t nan = -1, mais = -1, menos = -1;
  ASSERT_TRUE(a.getNaoFinitos(&nan, &mais, &menos));
  EXPECT_EQ(nan, p.nan);
  EXPECT_EQ(mais, p.mais);
  EXPECT_EQ(menos, p.menos);
  char descricao[ArquivoVolumetrico::TAMANHO_DESCRICAO_ARQUIVO];
  a.getDescricao(descricao, sizeof descricao);
  const std::string linhas = "Amostras NaN: " + std::to_string(p.nan) + "\nAmostras +inf: " + std::to_string(p.mais) +
                             "\nAmostras -inf: " + std::to_string(p.menos) + "\n";
  EXPECT_NE(std::string(descricao).find(linhas), std::string::npos) << descricao;
}

struct Caso {
  const char* nome;
  int semente;
  const char* especiais;
};
// One +inf, one -inf, both with a NaN, on ranges that cross zero (even seeds) or not (odd).
const Caso CASOS[] = {{"mais_inf", 2, "inf@123"},
                      {"menos_inf", 4, "-inf@2099"},
                      {"todos", 6, "inf@0 -inf@2099 nan@77"},
                      {"mais_inf_positivos", 3, "inf@1000"},
                      {"todos_positivos", 5, "inf@5 nan@6 -inf@2000"}};

TEST(ValoresNaoFinitos, DVPScannedAndQuantisedAsNumpyDoes)
{
  const std::string pasta = pastaDeTeste("nao_finitos_dvp");
  const GridVolumetrico grid(1, NIL, 1, 1, NXL, 1, 0.0f, 4.0f * (NT - 1), 4.0f);
  for (const Caso& c : CASOS) {
    SCOPED_TRACE(c.nome);
    const std::string base = pasta + "/" + c.nome;
    Peer p;
    ASSERT_TRUE(roda("dvp", base, c.semente, c.especiais, &p));
    {
      ArquivoDVP d;
      d.setNomeArquivo((base + ".dvp").c_str());
      d.setTipoAtributo("float");
      d.setGrid(grid);
      ASSERT_TRUE(d.gravaDescricao());
    }
    for (int threads : {1, 4}) {
      for (bool passos : {false, true}) {
        SCOPED_TRACE(std::to_string(threads) + (passos ? " threads, step by step" : " threads, at once"));
        ArquivoDVP a((base + ".dvp").c_str());
        VarreduraValores v(&a);
        v.setThreads(threads);
        if (passos) {
          ASSERT_TRUE(v.inicia());
          while (v.getEstado() != Processo::ENCERRADO)
            v.executaPasso();
          ASSERT_TRUE(v.isConcluida());
        } else {
          ASSERT_TRUE(v.executaTudo());
        }
        confereFaixa(a, p);

        // The default quantisation of the range, on the threads of the steps.
        Quantizador q = padrao(a.getMenorValor(), a.getMaiorValor());
        ASSERT_TRUE(std::isfinite(q.getLimiarSuperior()));
        a.setThreadsQuantizacao(threads);
        ASSERT_TRUE(a.iniciaLeitura());
        ASSERT_TRUE(a.quantiza(&q, (base + "_q.dvp").c_str()));
        std::unique_ptr<ArquivoVolumetrico> copia(a.getCopiaQuantizada());
        while (a.quantizaProximosTracos() > 0) {
        }
        EXPECT_FALSE(a.getErroQuantizacao());
        ASSERT_TRUE(a.terminaQuantizacao());
        a.terminaLeitura();
        std::ifstream f(base + "_q.dat", std::ios::binary);
        const std::vector<unsigned char> codigos{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        ASSERT_EQ(codigos.size(), p.codigos.size());
        for (size_t i = 0; i < codigos.size(); ++i)
          ASSERT_EQ(static_cast<int>(codigos[i]), static_cast<int>(p.codigos[i])) << i;
      }
    }
  }
}

TEST(ValoresNaoFinitos, SegYScanAsNumpyFindsIt)
{
  if (!temSegyio())
    FALTA_REQUISITO("python3-segyio");
  const std::string pasta = pastaDeTeste("nao_finitos_segy");
  for (const Caso& c : CASOS) {
    SCOPED_TRACE(c.nome);
    const std::string base = pasta + "/" + c.nome;
    Peer p;
    ASSERT_TRUE(roda("segy", base, c.semente, c.especiais, &p));
    SegY* leitor = new SegY((base + ".sgy").c_str());
    leitor->setSwap(true);
    leitor->setParametrosLeitura(189, 193, 181, 185, true);
    ArquivoSegY a(leitor);
    confereFaixa(a, p);
    // The codes of the default quantiser on the samples read back.
    const Quantizador q = padrao(a.getMenorValor(), a.getMaiorValor());
    ASSERT_TRUE(a.iniciaLeitura());
    std::vector<float> traco(NT);
    std::vector<unsigned char> codigos(NT);
    for (int k = 0; k < NIL * NXL; ++k) {
      ASSERT_TRUE(a.leTraco(traco.data()));
      q.quantiza(traco.data(), codigos.data(), NT);
      for (int i = 0; i < NT; ++i)
        ASSERT_EQ(static_cast<int>(codigos[i]), static_cast<int>(p.codigos[static_cast<size_t>(k) * NT + i])) << k << " " << i;
    }
  }
}

} // namespace
