// The complex-trace attributes and the converter against real peers: float traces (DVP, and
// SEG-Y written by segyio) of 999 and 1000 samples (DVP ones of lengths up to 8193 too), chirps
// and band-limited noise, checked by scipy.signal.hilbert of the same traces; the SEG-Y output
// opened by segyio with every trace header kept; the converter's DVP read with numpy beside
// segyio's samples. Integer SEG-Y files (formats 2 and 3) give IEEE float outputs equal to those
// of the same samples stored as floats.
#include "ApoioArquivos.h"
#include "ApoioProcesso.h"
#include "ApoioPython.h"
#include "ArquivoDVP.h"
#include "ArquivoSegY.h"
#include "AtributoProcesso.h"
#include "CoerenciaDirecional.h"
#include "ConversorDVP.h"
#include "Envelope.h"
#include "FaseAjustada.h"
#include "FaseInstantanea.h"
#include "FrequenciaInstantanea.h"
#include "Gradiente1D.h"
#include "GridVolumetrico.h"
#include "SegY.h"
#include "TransformadaHilbert.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

// Compares the attribute files of one input with scipy. Arguments: the base of the files, the
// number of samples, the time increment, and the input's form ("dvp" or "sgy").
const char* const SCRIPT_CONFERE = R"PY(
import sys
import numpy as np
import scipy.signal

base, n, dt, forma = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
if forma == 'dvp':
    x = np.fromfile(base + '.dat', '<f4').reshape(-1, n)
    def le(nome):
        return np.fromfile(base + '_' + nome + '.dat', '<f4').reshape(-1, n)
else:
    import segyio
    with segyio.open(base + '.sgy', ignore_geometry=True) as f:
        x = np.array(f.trace.raw[:])
        cabecalhos = [dict(h) for h in f.header]
    def le(nome):
        with segyio.open(base + '_' + nome + '.sgy') as g:
            assert [dict(h) for h in g.header] == cabecalhos, 'headers differ'
            return np.array(g.trace.raw[:])

a = scipy.signal.hilbert(x.astype(np.float64), axis=-1)
h = a.imag
m = np.abs(x).max(axis=-1, keepdims=True)
falhas = []
def confere(nome, obtido, esperado, tol, onde=None):
    d = np.abs(obtido - esperado)
    if onde is not None:
        d = np.where(onde, d, 0)
    pior = d.max()
    print('%s: %g' % (nome, pior))
    if not pior <= tol:
        falhas.append(nome)

if forma == 'dvp':
    hc = np.fromfile(base + '_hilbert.f64', '<f8').reshape(-1, n)
    confere('hilbert', hc / m, h / m, 1e-5)
confere('envelope', le('envelope') / m, np.abs(a) / m, 1e-5)
forte = np.abs(a) > 1e-3 * m
confere('fase', le('fase'), np.angle(a), 1e-5, forte)

fi = np.arctan2(h, x.astype(np.float64)).astype(np.float32)
aj = np.where(fi > 1.5707963268, (3.1415926536 - fi.astype(np.float64)).astype(np.float32),
              np.where(fi < -1.5707963268, (-3.1415926536 - fi.astype(np.float64)).astype(np.float32), fi))
confere('ajustada', le('ajustada'), aj, 1e-5, forte)

k = np.float32(2 * dt)
xf = x.astype(np.float32)
xa = np.concatenate([xf[:, :1], xf[:, :-1]], axis=1)
xb = np.concatenate([xf[:, 1:], xf[:, -1:]], axis=1)
ha = np.concatenate([h[:, :1], h[:, :-1]], axis=1)
hb = np.concatenate([h[:, 1:], h[:, -1:]], axis=1)
P = (xf.astype(np.float64) * (hb - ha)).astype(np.float32)
Q = ((xb - xa).astype(np.float64) * h).astype(np.float32)
R = (np.float64(k) * ((xf * xf).astype(np.float64) + h * h)).astype(np.float32)
F = np.where(R != 0, (P - Q) / np.where(R != 0, R, 1), 0).astype(np.float32)
fq = le('frequencia')
# Relative to the scale of the frequencies, where the analytic trace is not faint.
escala = np.abs(F).max()
confere('frequencia', fq / escala, F / escala, 1e-4, forte)
sys.exit(1 if falhas else 0)
)PY";

// Writes a SEG-Y cube with segyio: 3 inlines x 4 crosslines of n float samples (format 5),
// chirps and band-limited noise, each trace with headers of its own.
const char* const SCRIPT_SEGY = R"PY(
import sys
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF

nome, n = sys.argv[1], int(sys.argv[2])
ilines, xlines = [5, 6, 7], [20, 21, 22, 23]
layout = SimpleNamespace(format=5, endian='big', sorting=2, iline=189, xline=193,
                         samples=list(range(n)), ilines=ilines, xlines=xlines, offsets=[1])
rng = np.random.default_rng(n)
t = np.arange(n) / n
with segyio.create(nome, layout) as f:
    f.bin.update(hdt=4000, hns=n, format=5)
    i = 0
    for il in ilines:
        for xl in xlines:
            f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl, TF.CDP_X: 1000 + 7 * i, TF.CDP_Y: 2000 + 3 * i,
                           TF.TRACE_SAMPLE_COUNT: n, TF.TRACE_SAMPLE_INTERVAL: 4000, TF.offset: 1,
                           TF.SourceX: 31 * i + 5, TF.TRACE_SEQUENCE_FILE: i + 1}
            if i % 2:
                tr = np.sin(2 * np.pi * (5 + 40 * t) * t * n / 50) * (1 + i)
            else:
                tr = np.convolve(rng.standard_normal(n + 30), np.hanning(31), 'valid') * 100
            f.trace[i] = tr.astype(np.float32)
            i += 1
)PY";

// Reads the converter's DVP and segyio's samples of the same file; they must be equal.
const char* const SCRIPT_CONVERSOR = R"PY(
import sys
import numpy as np
import segyio
sgy, dat, tipo = sys.argv[1], sys.argv[2], sys.argv[3]
with segyio.open(sgy, ignore_geometry=True) as f:
    x = np.array(f.trace.raw[:])
y = np.fromfile(dat, tipo).reshape(x.shape)
sys.exit(0 if np.array_equal(x, y) else 1)
)PY";

std::string pasta()
{
  return pastaDeTeste("atributo_scipy");
}

// Chirps and band-limited noise, trace by trace.
std::vector<float> tracosDeTeste(int tracos, int n)
{
  std::mt19937 gerador(static_cast<unsigned>(n));
  std::normal_distribution<float> normal(0.0f, 1.0f);
  std::vector<float> v(static_cast<size_t>(tracos) * n);
  for (int k = 0; k < tracos; ++k) {
    float* t = v.data() + static_cast<size_t>(k) * n;
    if (k % 2 == 0) {
      for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / n;
        t[i] = static_cast<float>(std::cos(2 * PI * (3 + 30 * s + k) * s * 20) * (1 + k));
      }
    } else {
      std::vector<float> ruido(static_cast<size_t>(n) + 24);
      for (float& r : ruido)
        r = normal(gerador);
      for (int i = 0; i < n; ++i) {
        float soma = 0;
        for (int j = 0; j < 25; ++j)
          soma += ruido[static_cast<size_t>(i + j)] * static_cast<float>(std::sin(PI * (j + 1) / 26));
        t[i] = soma * 10;
      }
    }
  }
  return v;
}

// The four attributes of a file into base_<name>.<ext>; each must run to its end.
void calculaOsQuatro(ArquivoVolumetrico& entrada, const GridVolumetrico& grid, const std::string& base,
                     const char* extensao)
{
  struct {
    const char* nome;
    std::unique_ptr<Atributo> atributo;
  } atributos[] = {{"envelope", std::make_unique<Envelope>()},
                   {"fase", std::make_unique<FaseInstantanea>()},
                   {"ajustada", std::make_unique<FaseAjustada>()},
                   {"frequencia", std::make_unique<FrequenciaInstantanea>()}};
  for (auto& a : atributos) {
    GridVolumetrico g(grid);
    std::unique_ptr<ArquivoVolumetrico> saida(
        a.atributo->calcula(&entrada, &g, (base + "_" + a.nome + extensao).c_str()));
    ASSERT_TRUE(saida) << a.nome;
    EXPECT_TRUE(a.atributo->concluido()) << a.nome;
  }
}

TEST(AtributoScipy, DVPTracesAgreeWithScipy)
{
  const std::string dir = pasta();
  // Beside 999 and 1000: lengths whose transforms take the padded way (a factor 17, 37, primes)
  // or the direct way, up to the table's last length and one past it.
  for (int n : {999, 1000, 1700, 3700, 4096, 6007, 8191, 8192, 8193}) {
    SCOPED_TRACE(n);
    const std::string base = dir + "/dvp" + std::to_string(n);
    const GridVolumetrico grid(1, 2, 1, 1, 4, 1, 0.0f, 4.0f * (n - 1), 4.0f);
    const std::vector<float> tracos = tracosDeTeste(grid.getNumTracos(), n);
    {
      ArquivoDVP escrito;
      escrito.setNomeArquivo((base + ".dvp").c_str());
      escrito.setTipoAtributo("float");
      escrito.setGrid(grid);
      ASSERT_TRUE(escrito.iniciaEscrita());
      ASSERT_TRUE(escrito.gravaBloco(const_cast<float*>(tracos.data())));
      ASSERT_TRUE(escrito.terminaEscrita());
    }
    // The bare transform, in double.
    {
      TransformadaHilbert* t = criaTransformadaHilbert(n);
      ASSERT_NE(t, nullptr);
      std::vector<double> x(static_cast<size_t>(n)), h(static_cast<size_t>(n));
      FILE* f = std::fopen((base + "_hilbert.f64").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      for (int k = 0; k < grid.getNumTracos(); ++k) {
        for (int i = 0; i < n; ++i)
          x[i] = tracos[static_cast<size_t>(k) * n + i];
        aplicaTransformadaHilbert(t, x.data(), h.data());
        std::fwrite(h.data(), sizeof(double), h.size(), f);
      }
      std::fclose(f);
      liberaTransformadaHilbert(t);
    }
    ArquivoDVP entrada((base + ".dvp").c_str());
    calculaOsQuatro(entrada, grid, base, ".dvp");
    std::string saida;
    EXPECT_TRUE(executaPython(dir + "/confere.py", SCRIPT_CONFERE, base + " " + std::to_string(n) + " 4 dvp", &saida))
        << saida;
  }
}

TEST(AtributoScipy, SegyioFileGivesSegyOutputsWithTheInputHeadersAndAConvertedDVP)
{
  if (!temSegyio())
    FALTA_REQUISITO("python3-segyio");
  const std::string dir = pasta();
  for (int n : {999, 1000}) {
    SCOPED_TRACE(n);
    const std::string base = dir + "/sgy" + std::to_string(n);
    ASSERT_TRUE(executaPython(dir + "/segy.py", SCRIPT_SEGY, base + ".sgy " + std::to_string(n)));
    SegY* leitor = new SegY((base + ".sgy").c_str());
    leitor->setSwap(true);
    leitor->setParametrosLeitura(189, 193, 181, 185, true);
    ArquivoSegY entrada(leitor);
    const GridVolumetrico grid(*entrada.getGrid());
    ASSERT_EQ(grid.getNumTracos(), 12);
    ASSERT_EQ(grid.getNumTempos(), n);
    calculaOsQuatro(entrada, grid, base, ".sgy");
    std::string saida;
    EXPECT_TRUE(executaPython(dir + "/confere.py", SCRIPT_CONFERE,
                              base + " " + std::to_string(n) + " " + std::to_string(grid.getTempoIncremento()) + " sgy",
                              &saida))
        << saida;

    ConversorDVP c;
    GridVolumetrico g(grid);
    std::unique_ptr<ArquivoVolumetrico> dvp(c.calcula(&entrada, &g, (base + "_conv.dvp").c_str()));
    ASSERT_TRUE(dvp);
    EXPECT_TRUE(c.concluido());
    EXPECT_EQ(dvp->getCodigoTipoAtributo(), entrada.getCodigoTipoAtributo());
    const char* tipo = entrada.getCodigoTipoAtributo() == 8 ? "<f4" : ">f4";
    EXPECT_TRUE(executaPython(dir + "/conversor.py", SCRIPT_CONVERSOR,
                              base + ".sgy " + base + "_conv.dat '" + tipo + "'"));
  }
}

// Writes with segyio one cube of integer samples (3 inlines x 4 crosslines x 200 samples, keys at
// 189 and 193) in formats 2, 3 and 5: base_f2.sgy, base_f3.sgy and base_f5.sgy hold the same
// values.
const char* const SCRIPT_SEGY_INTEIROS = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF
warnings.simplefilter("ignore")
base, n = sys.argv[1], 200
ilines, xlines = [5, 6, 7], [20, 21, 22, 23]
t = np.arange(n) / n
for formato, tipo in ((2, np.int32), (3, np.int16), (5, np.float32)):
    layout = SimpleNamespace(format=formato, endian='big', sorting=2, iline=189, xline=193,
                             samples=list(range(n)), ilines=ilines, xlines=xlines, offsets=[1])
    with segyio.create('%s_f%d.sgy' % (base, formato), layout) as f:
        f.bin.update(hdt=4000, hns=n, format=formato)
        i = 0
        for il in ilines:
            for xl in xlines:
                f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl, TF.CDP_X: 1000 + 7 * i,
                               TF.CDP_Y: 2000 + 3 * i, TF.TRACE_SAMPLE_COUNT: n,
                               TF.TRACE_SAMPLE_INTERVAL: 4000, TF.TRACE_SEQUENCE_FILE: i + 1}
                tr = np.round(np.sin(2 * np.pi * (4 + 20 * t + i) * t * 3) * (3000 + 500 * i) + 7 * il - xl)
                f.trace[i] = tr.astype(tipo)
                i += 1
)PY";

// Checks the outputs of the integer files against those of the float file: segyio reads each as
// format 5 with the input's headers and the same samples; the converter's DVPs hold big-endian
// IEEE reals equal to segyio's samples of the input. Arguments: base, then the attribute names.
const char* const SCRIPT_CONFERE_INTEIROS = R"PY(
import sys
import numpy as np
import segyio
base, nomes = sys.argv[1], sys.argv[2:]
falhas = []
with segyio.open(base + '_f5.sgy', iline=189, xline=193) as f:
    x = np.array(f.trace.raw[:])
for formato in (2, 3):
    with segyio.open('%s_f%d.sgy' % (base, formato), iline=189, xline=193) as f:
        cabecalhos = [dict(h) for h in f.header]
        if not np.array_equal(np.array(f.trace.raw[:]).astype(np.float32), x):
            falhas.append('input %d' % formato)
    for nome in nomes:
        if nome == 'conversor':
            y = np.fromfile('%s_f%d_conversor.dat' % (base, formato), '>f4').reshape(x.shape)
            if not np.array_equal(y, x):
                falhas.append('conversor %d' % formato)
            continue
        with segyio.open('%s_f%d_%s.sgy' % (base, formato, nome), iline=189, xline=193) as g, \
             segyio.open('%s_f5_%s.sgy' % (base, nome), iline=189, xline=193) as h:
            if g.bin[segyio.BinField.Format] != 5 or g.dtype != np.float32:
                falhas.append('%s %d: format %d' % (nome, formato, g.bin[segyio.BinField.Format]))
            elif [dict(c) for c in g.header] != cabecalhos:
                falhas.append('%s %d: headers' % (nome, formato))
            elif not np.array_equal(np.array(g.trace.raw[:]), np.array(h.trace.raw[:])):
                falhas.append('%s %d: samples' % (nome, formato))
print(falhas)
sys.exit(1 if falhas else 0)
)PY";

// An attribute computed as the "Atributo" window does it: a fresh instance of the prototype, a
// copy of the input file to read from, the process configured on the project's grid, and the
// scheduler's passes until it ends. The output file, or null.
std::unique_ptr<ArquivoVolumetrico> calculaComoAJanela(Atributo& prototipo, ArquivoVolumetrico& arquivo,
                                                       const GridVolumetrico& gridProjeto, const std::string& caminho)
{
  std::unique_ptr<Atributo> atributo(prototipo.novaInstancia());
  std::unique_ptr<ArquivoVolumetrico> copia(arquivo.criaCopia());
  if (!atributo || !copia)
    return nullptr;
  GridVolumetrico intersecao;
  if (!gridProjeto.intersecao(*arquivo.getGrid(), &intersecao))
    return nullptr;
  AtributoProcesso processo(atributo.get());
  std::unique_ptr<ArquivoVolumetrico> saida(processo.configura(copia.get(), &intersecao, caminho.c_str()));
  if (!saida || processo.getEstado() != Processo::EXECUTANDO)
    return nullptr;
  rodaAteOFim(processo);
  if (!atributo->concluido())
    return nullptr;
  return saida;
}

TEST(AtributoScipy, IntegerSegyGivesIeeeFloatOutputsEqualToThoseOfTheSameFloats)
{
  if (!temSegyio())
    FALTA_REQUISITO("python3-segyio");
  GravadorMensagens mensagens;
  const std::string dir = pasta();
  const std::string base = dir + "/inteiros";
  ASSERT_TRUE(executaPython(dir + "/inteiros.py", SCRIPT_SEGY_INTEIROS, base));
  struct {
    const char* nome;
    std::unique_ptr<Atributo> prototipo;
  } atributos[] = {{"envelope", std::make_unique<Envelope>()},
                   {"fase", std::make_unique<FaseInstantanea>()},
                   {"ajustada", std::make_unique<FaseAjustada>()},
                   {"frequencia", std::make_unique<FrequenciaInstantanea>()},
                   {"gradiente1d", std::make_unique<Gradiente1D>()},
                   {"coerencia", std::make_unique<CoerenciaDirecional>()},
                   {"conversor", std::make_unique<ConversorDVP>()}};
  std::string nomes;
  for (int formato : {5, 2, 3}) {
    SCOPED_TRACE(formato);
    const std::string entrada = base + "_f" + std::to_string(formato);
    SegY* leitor = new SegY((entrada + ".sgy").c_str());
    leitor->setParametrosLeitura(189, 193, 181, 185, true);
    ArquivoSegY arquivo(leitor);
    ASSERT_EQ(arquivo.getCodigoTipoAtributo(), formato);
    const GridVolumetrico gridProjeto(*arquivo.getGrid());
    ASSERT_EQ(gridProjeto.getNumTracos(), 12);
    for (auto& a : atributos) {
      SCOPED_TRACE(a.nome);
      const bool conversor = std::string(a.nome) == "conversor";
      std::unique_ptr<ArquivoVolumetrico> saida =
          calculaComoAJanela(*a.prototipo, arquivo, gridProjeto, entrada + "_" + a.nome + (conversor ? ".dvp" : ".sgy"));
      ASSERT_TRUE(saida);
      // Integer samples give reals; real samples keep their format.
      EXPECT_EQ(saida->getCodigoTipoAtributo(), 5);
      EXPECT_EQ(saida->getBytesPorAtributo(), 4);
      char descricao[4096];
      saida->getDescricao(descricao, sizeof descricao);
      EXPECT_NE(std::string(descricao).find("Código tipo Atributo: Ponto flutuante padrao IEEE (4 bytes)\n"),
                std::string::npos)
          << descricao;
      if (formato == 5)
        nomes += std::string(" ") + a.nome;
    }
  }
  for (const auto& m : GravadorMensagens::lista())
    ADD_FAILURE() << m.first << ": " << m.second;
  std::string saida;
  EXPECT_TRUE(executaPython(dir + "/confere_inteiros.py", SCRIPT_CONFERE_INTEIROS, base + nomes, &saida)) << saida;
}

} // namespace
