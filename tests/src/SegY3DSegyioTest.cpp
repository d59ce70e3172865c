// The geometry scan checked against segyio (python3-segyio): on regular cubes that segyio
// writes, inline- and crossline-sorted in both byte orders, the scan finds the inlines,
// crosslines, sample count, interval and first time that segyio finds; on files segyio does not
// take as a cube (a gap, a duplicated trace) or takes without the checks of the scan (descending
// keys, a rotated grid, a single inline), the scan gives its own results and messages.
#include "ApoioPython.h"
#include "ExcecaoBase.h"
#include "SegY.h"
#include "SegY3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a failed scan adds to its message when it read the keys at rev1's bytes.
const std::string POSICOES_REV1 = "\n\nPosições usadas no cabeçalho do traço: inline no byte 189, crossline no byte "
                                  "193.\nArquivos SEG-Y rev1 guardam inline e crossline nos bytes 189 e 193.";


namespace fs = std::filesystem;

const char* const SCRIPT = R"PY(
import math, sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF

pasta = sys.argv[1]
warnings.simplefilter("ignore")

def cria(caminho, tracos, ns, dt, atraso, fmt, endian, sorting=None, ilines=None, xlines=None):
    """tracos: (il, xl, x, y) in file order; coordinates in hundredths with scalar -100."""
    # segyio takes any object that carries the file's layout: inline and crossline lists for a
    # regular cube, a trace count for anything else
    layout = SimpleNamespace(format=fmt, endian=endian, iline=189, xline=193,
                             samples=list(range(ns)))
    if sorting is not None:
        layout.sorting, layout.ilines, layout.xlines, layout.offsets = sorting, ilines, xlines, [1]
    else:
        layout.tracecount = len(tracos)
    rng = np.random.default_rng(len(tracos) + ns)
    with segyio.create(caminho, layout) as f:
        f.bin.update(hdt=dt, hns=ns, format=fmt)
        for i, (il, xl, x, y) in enumerate(tracos):
            f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl,
                           TF.CDP_X: int(round(x * 100)), TF.CDP_Y: int(round(y * 100)),
                           TF.SourceGroupScalar: -100, TF.DelayRecordingTime: atraso,
                           TF.TRACE_SAMPLE_COUNT: ns, TF.TRACE_SAMPLE_INTERVAL: dt}
            v = rng.standard_normal(ns) * 100
            f.trace[i] = (np.round(v) if fmt == 2 else v).astype(np.float32)

def grade(ilines, xlines, ordem, ox=1000.0, oy=2000.0, rot=0.0):
    c, s = math.cos(rot), math.sin(rot)
    def xy(il, xl):
        u = (xl - xlines[0]) * 12.5
        v = (il - ilines[0]) * 25.0
        return (ox + u * c - v * s, oy + u * s + v * c)
    if ordem == 0:
        pares = [(il, xl) for il in ilines for xl in xlines]
    else:
        pares = [(il, xl) for xl in xlines for il in ilines]
    return [(il, xl) + xy(il, xl) for il, xl in pares]

def relata(nome, caminho, endian):
    try:
        with segyio.open(caminho, endian=endian) as f:
            dt = segyio.tools.dt(f) / 1000.0
            print(nome, "ok", f.sorting, len(f.samples), dt, float(f.samples[0]),
                  ",".join(map(str, f.ilines)), ",".join(map(str, f.xlines)))
    except Exception as e:
        print(nome, "recusado", type(e).__name__)

def cantos(nome, tracos):
    # the coordinates of the four corner nodes as stored (hundredths)
    c = [(round(x * 100) / 100, round(y * 100) / 100) for _, _, x, y in tracos]
    print(nome, "cantos", " ".join("%.2f %.2f" % p for p in c))

# Regular cubes: inline- and crossline-sorted, both byte orders, IBM and IEEE samples.
cubos = [
    ("il_big_ibm", 2, "big", 1, list(range(10, 20, 2)), list(range(100, 124, 3)), 25, 4000, 100),
    ("xl_big_ieee", 1, "big", 5, list(range(10, 20, 2)), list(range(100, 124, 3)), 25, 4000, 100),
    ("il_little_ieee", 2, "little", 5, list(range(1, 8)), list(range(20, 26)), 50, 2000, 0),
    ("xl_little_ibm", 1, "little", 1, list(range(1, 8)), list(range(20, 26)), 50, 2000, 0),
    ("il_big_int32", 2, "big", 2, list(range(301, 306)), list(range(1001, 1011)), 10, 1000, 36),
    ("xl_little_int32", 1, "little", 2, list(range(301, 306)), list(range(1001, 1011)), 10, 1000, 36),
]
for nome, sorting, endian, fmt, ils, xls, ns, dt, atraso in cubos:
    caminho = "%s/%s.sgy" % (pasta, nome)
    ordem = 0 if sorting == 2 else 1
    cria(caminho, grade(ils, xls, ordem), ns, dt, atraso, fmt, endian, sorting, ils, xls)
    relata(nome, caminho, endian)

# Files segyio does not take as a cube, or takes without looking at what the scan checks.
irregulares = {
    "lacuna": [t for t in grade(list(range(1, 5)), list(range(1, 6)), 0) if t[:2] != (2, 3)],
    "descendente": grade([9, 7, 5, 3], [40, 37, 34, 31, 28], 0),
    "rodado": grade(list(range(1, 5)), list(range(1, 6)), 0, 5000.0, 7000.0, math.radians(30)),
    "duplicado": (lambda g: g[:7] + [g[7]] + g[7:])(grade(list(range(1, 5)), list(range(1, 6)), 0)),
    "uma_inline": grade([7], list(range(1, 6)), 0),
}
for nome, tracos in irregulares.items():
    caminho = "%s/%s.sgy" % (pasta, nome)
    cria(caminho, tracos, 12, 4000, 0, 1, "big")
    relata(nome, caminho, "big")
    if nome in ("rodado", "descendente"):
        n = len(tracos)
        k = 5
        cantos(nome, [tracos[0], tracos[k - 1], tracos[n - k], tracos[n - 1]])
)PY";

// Runs the script on the folder; its output lines by file name and kind ("ok", "recusado",
// "cantos"): the rest of each line.
bool executa(const fs::path& pasta, std::map<std::string, std::string>* linhas, std::string* saida)
{
  const bool ok = executaPython((pasta / "varredura_segyio.py").string(), SCRIPT, pasta.string(), saida);
  std::istringstream todas(*saida);
  std::string linha;
  while (std::getline(todas, linha)) {
    std::istringstream l(linha);
    std::string nome, tipo, resto;
    l >> nome >> tipo;
    std::getline(l, resto);
    (*linhas)[nome + " " + (tipo == "cantos" ? "cantos" : "segyio")] = tipo == "cantos" ? resto : tipo + resto;
  }
  return ok;
}

std::string lista(int primeiro, int incremento, int ultimo)
{
  std::string s;
  if (incremento == 0)
    return s;
  for (long long v = primeiro; incremento > 0 ? v <= ultimo : v >= ultimo; v += incremento)
    s += (s.empty() ? "" : ",") + std::to_string(v);
  return s;
}

class VarreduraSegyio : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (!temSegyio())
      return;
    // One folder per process: ctest runs each test of this program in a process of its own,
    // possibly at the same time.
    pasta = fs::path(TARN_TEST_OUTPUT) / ("segy3d_segyio_" + std::to_string(getpid()));
    fs::create_directories(pasta);
    std::string saida;
    ok = executa(pasta, &linhas, &saida);
    if (!ok)
      std::fprintf(stderr, "%s\n", saida.c_str());
  }
  static void TearDownTestSuite()
  {
    std::error_code e;
    fs::remove_all(pasta, e);
  }
  void SetUp() override
  {
    if (!temSegyio())
      GTEST_SKIP() << "python3-segyio missing";
    ASSERT_TRUE(ok);
  }

  static std::unique_ptr<SegY> abre(const std::string& nome, bool big)
  {
    const std::string c = (pasta / (nome + ".sgy")).string();
    std::unique_ptr<SegY> r(new SegY(c.c_str()));
    if (!big)
      r->setSwap(false);
    // segyio's default key positions
    r->setByteLine(189);
    r->setByteCrossline(193);
    return r;
  }

  static fs::path pasta;
  static bool ok;
  static std::map<std::string, std::string> linhas;
};

fs::path VarreduraSegyio::pasta;
bool VarreduraSegyio::ok = false;
std::map<std::string, std::string> VarreduraSegyio::linhas;

// segyio's answer for a file: sorting, samples, interval, first time, inlines, crosslines.
struct Segyio {
  int sorting = 0;
  int amostras = 0;
  double dt = 0, t0 = 0;
  std::string ilines, xlines;
};

Segyio le(const std::string& linha)
{
  Segyio s;
  std::istringstream l(linha);
  std::string ok;
  l >> ok >> s.sorting >> s.amostras >> s.dt >> s.t0 >> s.ilines >> s.xlines;
  return s;
}

void confereComSegyio(const SegY3D& v, const Segyio& s)
{
  EXPECT_EQ(v.getOrdem(), s.sorting == 2 ? 0 : 1); // segyio: 2 inline sorting, 1 crossline
  EXPECT_EQ(lista(v.getLinhaInicial(), v.getIncrementoLinha(), v.getLinhaFinal()), s.ilines);
  EXPECT_EQ(lista(v.getCdpInicial(), v.getIncrementoCdp(), v.getCdpFinal()), s.xlines);
  EXPECT_DOUBLE_EQ(v.getAmostragem(), s.dt);
  EXPECT_DOUBLE_EQ(v.getTempoInicial(), s.t0);
  EXPECT_EQ(std::lround((v.getTempoFinal() - v.getTempoInicial()) / v.getAmostragem()) + 1, s.amostras);
}

TEST_F(VarreduraSegyio, RegularCubesGiveWhatSegyioFinds)
{
  const char* cubos[] = {"il_big_ibm", "xl_big_ieee", "il_little_ieee", "xl_little_ibm", "il_big_int32",
                         "xl_little_int32"};
  for (const char* nome : cubos)
    for (bool passo : {true, false}) {
      SCOPED_TRACE(std::string(nome) + (passo ? " passo a passo" : " de uma vez"));
      const std::string linha = linhas[std::string(nome) + " segyio"];
      ASSERT_EQ(linha.compare(0, 2, "ok"), 0) << linha;
      auto r = abre(nome, std::string(nome).find("big") != std::string::npos);
      std::unique_ptr<SegY3D> v;
      if (passo) {
        v.reset(new SegY3D(r.get()));
        v->inicia();
        while (v->getEstado() != Processo::ENCERRADO)
          v->executaPasso();
        EXPECT_TRUE(v->isIdentificado());
      } else {
        v.reset(new SegY3D(r.get(), nullptr));
      }
      confereComSegyio(*v, le(linha));
    }
}

TEST_F(VarreduraSegyio, FilesSegyioRefusesOrDoesNotCheck)
{
  auto cantos = [](const SegY3D& v, const std::string& esperado) {
    std::istringstream l(esperado);
    double c[8];
    for (double& x : c)
      l >> x;
    const double obtido[8] = {v.getX1(), v.getY1(), v.getX2(), v.getY2(), v.getX3(), v.getY3(), v.getX4(), v.getY4()};
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(obtido[i], c[i], 0.011) << "coordenada " << i;
  };
  auto varre = [](const char* nome, std::string* erro) -> std::unique_ptr<SegY3D> {
    auto r = abre(nome, true);
    try {
      return std::unique_ptr<SegY3D>(new SegY3D(r.get(), nullptr));
    } catch (const ExcecaoBase& e) {
      *erro = e.getMensagem();
    }
    return nullptr;
  };
  std::string erro;

  // A missing trace: segyio cannot make a cube of it; the increments ignore the gap.
  EXPECT_EQ(linhas["lacuna segyio"].compare(0, 8, "recusado"), 0) << linhas["lacuna segyio"];
  auto v = varre("lacuna", &erro);
  ASSERT_TRUE(v) << erro;
  EXPECT_EQ(lista(v->getLinhaInicial(), v->getIncrementoLinha(), v->getLinhaFinal()), "1,2,3,4");
  EXPECT_EQ(lista(v->getCdpInicial(), v->getIncrementoCdp(), v->getCdpFinal()), "1,2,3,4,5");

  // A duplicated trace: segyio refuses it, and so does the scan, naming the trace.
  EXPECT_EQ(linhas["duplicado segyio"].compare(0, 8, "recusado"), 0) << linhas["duplicado segyio"];
  EXPECT_FALSE(varre("duplicado", &erro));
  EXPECT_EQ(erro, "Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar as "
                  "dimensoes associadas a inline e crossline.\nEncontrados dois tracos com mesmo valor de inline (2) e "
                  "crossline (3)." + POSICOES_REV1);

  // Descending keys: negative increments, the same lines as segyio's, corners at the ends.
  v = varre("descendente", &erro);
  ASSERT_TRUE(v) << erro;
  EXPECT_EQ(v->getIncrementoLinha(), -2);
  EXPECT_EQ(v->getIncrementoCdp(), -3);
  confereComSegyio(*v, le(linhas["descendente segyio"]));
  cantos(*v, linhas["descendente cantos"]);

  // A grid turned by 30 degrees: the corners are the outer nodes' coordinates.
  v = varre("rodado", &erro);
  ASSERT_TRUE(v) << erro;
  confereComSegyio(*v, le(linhas["rodado segyio"]));
  cantos(*v, linhas["rodado cantos"]);

  // A single inline: segyio makes a one-line cube of it; the scan cannot identify the inline
  // dimension, and says that the file has one inline.
  EXPECT_EQ(linhas["uma_inline segyio"].compare(0, 2, "ok"), 0);
  EXPECT_FALSE(varre("uma_inline", &erro));
  EXPECT_EQ(erro, "Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar a dimensao "
                  "associada a inline.\n\nVerifique se os traços estão ordenados por inline e crossline\n\nTodos os "
                  "tracos estao na inline 7: o arquivo tem uma unica inline." +
                      POSICOES_REV1);
}

} // namespace
