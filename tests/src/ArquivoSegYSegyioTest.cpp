// SEG-Y volume files checked against segyio (python3-segyio): on regular cubes that segyio
// writes (inline- and crossline-sorted, both byte orders, IBM and IEEE samples) the volume file
// reads the samples segyio reads, whole and as sub-grids; the one-byte copy the program writes
// carries the private block, reopens without a scan, and segyio reads its samples.
#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "ArquivoSegY.h"
#include "Quantizador.h"
#include "SegY.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes the cubes, then reads each back with segyio: "<name>.txt" holds the sorting, sample
// count, interval (ms), first time, inlines and crosslines, then one "il xl" line per trace in
// file order; "<name>.f32" the traces in file order as little-endian reals.
const char* const SCRIPT_CUBOS = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF
warnings.simplefilter("ignore")

pasta = sys.argv[1]
ilines = [10, 12, 14, 16, 18]
xlines = list(range(100, 108))
ns, dt, atraso = 40, 4000, 200
for sorting in (2, 1):
    for endian in ('big', 'little'):
        for fmt in (1, 5):
            nome = '%s/cubo_%d_%s_%d' % (pasta, sorting, endian, fmt)
            # segyio takes any object that carries the file's layout
            layout = SimpleNamespace(format=fmt, endian=endian, sorting=sorting, iline=189, xline=193,
                                     samples=list(range(ns)), ilines=ilines, xlines=xlines, offsets=[1])
            rng = np.random.default_rng(sorting * 10 + fmt + (endian == 'big'))
            if sorting == 2:
                pares = [(il, xl) for il in ilines for xl in xlines]
            else:
                pares = [(il, xl) for xl in xlines for il in ilines]
            with segyio.create(nome + '.sgy', layout) as f:
                f.bin.update(hdt=dt, hns=ns, format=fmt)
                for i, (il, xl) in enumerate(pares):
                    x = 600000.0 + 12.5 * (xl - 100) - 3.0 * (il - 10)
                    y = 7500000.0 + 2.0 * (xl - 100) + 25.0 * (il - 10)
                    f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl, TF.CDP_X: int(round(x * 100)),
                                   TF.CDP_Y: int(round(y * 100)), TF.SourceGroupScalar: -100,
                                   TF.DelayRecordingTime: atraso, TF.TRACE_SAMPLE_COUNT: ns,
                                   TF.TRACE_SAMPLE_INTERVAL: dt}
                    f.trace[i] = (rng.standard_normal(ns) * 1000).astype(np.float32)
            with segyio.open(nome + '.sgy', endian=endian) as f:
                with open(nome + '.txt', 'w') as s:
                    s.write('%d %d %g %g\n' % (f.sorting, len(f.samples), segyio.tools.dt(f) / 1000.0, f.samples[0]))
                    s.write(' '.join(map(str, f.ilines)) + '\n' + ' '.join(map(str, f.xlines)) + '\n')
                    for h in f.header:
                        s.write('%d %d\n' % (h[TF.INLINE_3D], h[TF.CROSSLINE_3D]))
                f.trace.raw[:].astype('<f4').tofile(nome + '.f32')
)PY";

// Reads a one-byte copy with segyio. segyio 1.8.3 has no one-byte unsigned format: the copy's
// bytes are read through a twin whose format code says signed bytes (8, also one byte wide),
// then taken back to 0..255. Writes the same kind of ".txt" and the codes as "<name>.u8".
const char* const SCRIPT_COPIA = R"PY(
import shutil, struct, sys, warnings
import numpy as np
import segyio
from segyio import TraceField as TF
warnings.simplefilter("ignore")

nome = sys.argv[1]
shutil.copyfile(nome, nome + '.formato8')
with open(nome + '.formato8', 'r+b') as f:
    f.seek(3224)
    assert struct.unpack('>h', f.read(2))[0] == 6
    f.seek(3224)
    f.write(struct.pack('>h', 8))
with segyio.open(nome + '.formato8') as f:
    with open(nome + '.txt', 'w') as s:
        s.write('%d %d %g %g\n' % (f.sorting, len(f.samples), segyio.tools.dt(f) / 1000.0, f.samples[0]))
        s.write(' '.join(map(str, f.ilines)) + '\n' + ' '.join(map(str, f.xlines)) + '\n')
        for h in f.header:
            s.write('%d %d\n' % (h[TF.INLINE_3D], h[TF.CROSSLINE_3D]))
    f.trace.raw[:].astype(np.int8).view(np.uint8).tofile(nome + '.u8')
)PY";

std::string pastaTeste()
{
  return pastaDeTeste("segy_segyio_volume");
}

bool rodaPython(const char* script, const std::string& args)
{
  return executaPython(pastaTeste() + "/script.py", script, args);
}

// What segyio read from a file.
struct Segyio {
  int sorting = 0, amostras = 0;
  double dt = 0, t0 = 0;
  std::vector<int> ilines, xlines;
  std::vector<std::pair<int, int>> nos; // file order
  std::map<std::pair<int, int>, size_t> posicao;

  explicit Segyio(const std::string& nome)
  {
    std::ifstream f(nome + ".txt");
    std::string linha;
    std::getline(f, linha);
    std::istringstream(linha) >> sorting >> amostras >> dt >> t0;
    for (std::vector<int>* v : {&ilines, &xlines}) {
      std::getline(f, linha);
      std::istringstream s(linha);
      int k;
      while (s >> k)
        v->push_back(k);
    }
    int il, xl;
    while (f >> il >> xl) {
      posicao[{il, xl}] = nos.size();
      nos.emplace_back(il, xl);
    }
  }
};

// The nodes of a grid in file order.
std::vector<std::pair<int, int>> nosEmOrdem(const GridVolumetrico& g, int ordem)
{
  std::vector<std::pair<int, int>> r;
  const int ii = std::max(1, g.getInlineIncremento()), xi = std::max(1, g.getCrosslineIncremento());
  if (ordem == 0) {
    for (int il = g.getInlineInicial(); il <= g.getInlineFinal(); il += ii)
      for (int xl = g.getCrosslineInicial(); xl <= g.getCrosslineFinal(); xl += xi)
        r.emplace_back(il, xl);
  } else {
    for (int xl = g.getCrosslineInicial(); xl <= g.getCrosslineFinal(); xl += xi)
      for (int il = g.getInlineInicial(); il <= g.getInlineFinal(); il += ii)
        r.emplace_back(il, xl);
  }
  return r;
}

class ArquivoSegYSegyio : public ::testing::Test {
protected:
  static void SetUpTestSuite() { pronto = rodaPython(SCRIPT_CUBOS, pastaTeste()); }
  static bool pronto;
};

bool ArquivoSegYSegyio::pronto = false;

} // namespace

TEST_F(ArquivoSegYSegyio, LeAsMesmasAmostrasQueOSegyio)
{
  ASSERT_TRUE(pronto);
  const std::string p = pastaTeste();
  for (int sorting : {2, 1})
    for (const char* endian : {"big", "little"})
      for (int fmt : {1, 5}) {
        const std::string nome = p + "/cubo_" + std::to_string(sorting) + "_" + endian + "_" + std::to_string(fmt);
        SCOPED_TRACE(nome);
        const Segyio peer(nome);
        const std::vector<float> tracos = leValores<float>(nome + ".f32");
        ASSERT_EQ(tracos.size(), peer.nos.size() * static_cast<size_t>(peer.amostras));

        // As the factory opens it: a reader set by the user, then a scan of the unsigned file.
        SegY* leitor = new SegY((nome + ".sgy").c_str());
        leitor->setSwap(std::string(endian) == "big");
        leitor->setParametrosLeitura(189, 193, 181, 185, true);
        ASSERT_FALSE(ArquivoSegY::temAssinatura(leitor->getCabecalhoBinario()));
        ArquivoSegY a(leitor);
        const int ordem = sorting == 2 ? 0 : 1;
        EXPECT_EQ(a.getOrdem(), ordem);
        const GridVolumetrico* g = a.getGrid();
        EXPECT_EQ(g->getInlineInicial(), peer.ilines.front());
        EXPECT_EQ(g->getInlineFinal(), peer.ilines.back());
        EXPECT_EQ(g->getNumInlines(), static_cast<int>(peer.ilines.size()));
        EXPECT_EQ(g->getCrosslineInicial(), peer.xlines.front());
        EXPECT_EQ(g->getNumCrosslines(), static_cast<int>(peer.xlines.size()));
        EXPECT_EQ(g->getNumTempos(), peer.amostras);
        EXPECT_EQ(g->getTempoIncremento(), peer.dt);
        EXPECT_EQ(g->getTempoInicial(), peer.t0);

        // Whole, trace by trace in file order.
        ASSERT_TRUE(a.iniciaLeitura());
        std::vector<float> t(static_cast<size_t>(peer.amostras));
        for (size_t k = 0; k < peer.nos.size(); ++k) {
          ASSERT_TRUE(a.leTraco(t.data()));
          for (int i = 0; i < peer.amostras; ++i)
            ASSERT_EQ(t[static_cast<size_t>(i)], tracos[k * peer.amostras + i]) << k << " " << i;
        }
        EXPECT_FALSE(a.leTraco(t.data()));
        a.terminaLeitura();

        // Sub-grids as inline-major blocks, values looked up in segyio's traces by node.
        for (const GridVolumetrico& sub :
             {GridVolumetrico(12, 16, 4, 101, 107, 3, 212.0f, 300.0f, 8.0f),
              GridVolumetrico(18, 18, 2, 100, 107, 1, 200.0f, 356.0f, 4.0f),
              GridVolumetrico(10, 18, 2, 105, 105, 1, 240.0f, 240.0f, 4.0f)}) {
          ASSERT_TRUE(a.iniciaLeitura(sub));
          const int n = sub.getNumTempos();
          std::vector<float> bloco(static_cast<size_t>(sub.getNumTracos()) * n);
          ASSERT_TRUE(a.leBloco(bloco.data()));
          a.terminaLeitura();
          const auto nos = nosEmOrdem(sub, 0);
          for (size_t k = 0; k < nos.size(); ++k) {
            const size_t origem = peer.posicao.at(nos[k]);
            for (int i = 0; i < n; ++i) {
              const int j = static_cast<int>(std::lround((sub.getTempoInicial() + i * sub.getTempoIncremento() - peer.t0) / peer.dt));
              ASSERT_EQ(bloco[k * n + i], tracos[origem * peer.amostras + j]) << nos[k].first << " " << nos[k].second;
            }
          }
        }
      }
}

TEST_F(ArquivoSegYSegyio, CopiaDeUmByteLidaPeloSegyio)
{
  ASSERT_TRUE(pronto);
  const std::string p = pastaTeste();
  for (int sorting : {2, 1})
    for (const char* endian : {"big", "little"}) {
      const std::string nome = p + "/cubo_" + std::to_string(sorting) + "_" + endian + "_1";
      SCOPED_TRACE(nome);
      SegY* leitor = new SegY((nome + ".sgy").c_str());
      leitor->setSwap(std::string(endian) == "big");
      leitor->setParametrosLeitura(189, 193, 181, 185, true);
      ArquivoSegY a(leitor);
      const int ordem = a.getOrdem();
      const GridVolumetrico sub(12, 18, 2, 101, 107, 2, 204.0f, 300.0f, 8.0f);
      ASSERT_TRUE(a.iniciaLeitura(sub));
      Quantizador q(-2500.0f, 2500.0f, a.getMenorValor(), a.getMaiorValor(), 1);
      const std::string copia = p + "/copia_" + std::to_string(sorting) + "_" + endian + ".sgy";
      std::unique_ptr<ArquivoVolumetrico> c(a.quantizaTudo(&q, copia.c_str()));
      a.terminaLeitura();
      ASSERT_NE(c, nullptr);

      // The private block is there: the copy reopens from its headers, without a scan.
      SegY* s = new SegY(copia.c_str());
      ASSERT_EQ(ArquivoSegY::verificaAssinatura(s->getCabecalhoBinario()), 1);
      ArquivoSegY r(s);
      EXPECT_EQ(r.getOrdem(), ordem);
      EXPECT_EQ(r.getCodigoTipoAtributo(), 6);
      ASSERT_NE(r.getQuantizador(), nullptr);
      EXPECT_EQ(r.getQuantizador()->getLimiarSuperior(), 2500.0f);
      EXPECT_EQ(r.getGrid()->getInlineInicial(), 12);
      EXPECT_EQ(r.getGrid()->getCrosslineFinal(), 107);
      EXPECT_EQ(r.getGrid()->getTempoIncremento(), 8.0f);
      EXPECT_EQ(r.getGrid()->getNumTempos(), 13);
      std::vector<unsigned char> nossos(static_cast<size_t>(sub.getNumTracos()) * 13);
      ASSERT_TRUE(r.iniciaLeitura());
      for (size_t k = 0; k < static_cast<size_t>(sub.getNumTracos()); ++k)
        ASSERT_TRUE(r.leTraco(nossos.data() + k * 13));
      r.terminaLeitura();

      // segyio finds the same grid and the same codes in file order.
      ASSERT_TRUE(rodaPython(SCRIPT_COPIA, copia));
      const Segyio peer(copia);
      EXPECT_EQ(peer.sorting, sorting);
      EXPECT_EQ(peer.ilines, (std::vector<int>{12, 14, 16, 18}));
      EXPECT_EQ(peer.xlines, (std::vector<int>{101, 103, 105, 107}));
      EXPECT_EQ(peer.amostras, 13);
      EXPECT_EQ(peer.dt, 8.0);
      EXPECT_EQ(peer.t0, 204.0);
      EXPECT_EQ(peer.nos, nosEmOrdem(sub, ordem));
      EXPECT_EQ(leValores<unsigned char>(copia + ".u8"), nossos);
    }
}
