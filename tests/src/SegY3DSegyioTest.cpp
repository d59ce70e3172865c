// The geometry scan checked against segyio (python3-segyio): on regular cubes that segyio
// writes, inline- and crossline-sorted in both byte orders, the scan finds the inlines,
// crosslines, sample count, interval and first time that segyio finds; on files segyio does not
// take as a cube (a gap, a duplicated trace) or takes without the checks of the scan (descending
// keys, a rotated grid, a single inline), the scan gives its own results and messages.
#include "ApoioPython.h"
#include "ArquivoSegY.h"
#include "ExcecaoBase.h"
#include "SegY.h"
#include "SegY3D.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

# Nodes without a trace, as in a survey whose outline is no rectangle: a corner cut off, lines
# that end at different crosslines, a hole. segyio's own reading of the traces is kept: the
# keys, then the samples.
def tem_traco(il, xl):
    return xl + il >= 6 and xl <= 10 + il % 3 and not (il in (4, 5) and xl in (6, 7))
for nome, ordem in (("ausentes", 0), ("ausentes_xl", 1)):
    caminho = "%s/%s.sgy" % (pasta, nome)
    todos = grade(list(range(1, 9)), list(range(1, 13)), ordem)
    tracos = [t for t in todos if tem_traco(t[0], t[1])]
    cria(caminho, tracos, 12, 4000, 0, 1, "big")
    print(nome, "ausentes", len(todos) - len(tracos))
    with segyio.open(caminho, ignore_geometry=True) as f:
        with open(caminho + ".chaves", "w") as s:
            for h in f.header:
                s.write("%d %d\n" % (h[TF.INLINE_3D], h[TF.CROSSLINE_3D]))
        f.trace.raw[:].astype("<f4").tofile(caminho + ".f32")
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
    const bool propria = tipo == "cantos" || tipo == "ausentes";
    (*linhas)[nome + " " + (propria ? tipo : "segyio")] = propria ? resto : tipo + resto;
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
      FALTA_REQUISITO("python3-segyio");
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

// The scan of a reader, stepped to its end (identified) or at once.
std::unique_ptr<SegY3D> varredura(SegY* r, bool passo)
{
  if (!passo)
    return std::unique_ptr<SegY3D>(new SegY3D(r, nullptr));
  std::unique_ptr<SegY3D> v(new SegY3D(r));
  v->inicia();
  while (v->getEstado() != Processo::ENCERRADO)
    v->executaPasso();
  EXPECT_TRUE(v->isIdentificado());
  return v;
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
      std::unique_ptr<SegY3D> v = varredura(r.get(), passo);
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

// Nodes of the grid without a trace (an outline that is no rectangle, a hole inside) are said:
// in both orders and both ways of scanning, the note gives as many as the file segyio wrote
// leaves out, and the file read on the grid gives them zeros and every other node the samples
// segyio reads. A full grid and a single gap are counted too.
TEST_F(VarreduraSegyio, NosSemTracoSaoDitosELidosComoZero)
{
  for (const char* nome : {"ausentes", "ausentes_xl"})
    for (bool passo : {true, false}) {
      SCOPED_TRACE(std::string(nome) + (passo ? " passo a passo" : " de uma vez"));
      const long ausentes = std::stol(linhas[std::string(nome) + " ausentes"]);
      ASSERT_GT(ausentes, 0);
      auto r = abre(nome, true);
      std::unique_ptr<SegY3D> v = varredura(r.get(), passo);
      EXPECT_EQ(lista(v->getLinhaInicial(), v->getIncrementoLinha(), v->getLinhaFinal()), "1,2,3,4,5,6,7,8");
      EXPECT_EQ(lista(v->getCdpInicial(), v->getIncrementoCdp(), v->getCdpFinal()), "1,2,3,4,5,6,7,8,9,10,11,12");
      EXPECT_EQ(v->getNosSemTraco(), ausentes);
      EXPECT_EQ(v->getAviso(), std::to_string(ausentes) +
                                   " dos 96 nos do grid (8 inlines x 12 crosslines) nao tem traco no arquivo: sao "
                                   "lidos com amostras zero.");
      if (!passo)
        continue;

      // The file on its grid: zeros where segyio has no trace, segyio's samples elsewhere.
      ArquivoSegY a(r.release(), v.get());
      const std::string base = (pasta / (std::string(nome) + ".sgy")).string();
      std::ifstream chaves(base + ".chaves");
      std::map<std::pair<int, int>, size_t> traco;
      for (int il, xl; chaves >> il >> xl;) {
        const size_t indice = traco.size();
        traco[{il, xl}] = indice;
      }
      std::ifstream f32(base + ".f32", std::ios::binary);
      std::vector<float> amostras(traco.size() * 12);
      f32.read(reinterpret_cast<char*>(amostras.data()), static_cast<std::streamsize>(amostras.size() * 4));
      ASSERT_TRUE(f32);
      ASSERT_EQ(static_cast<long>(96 - traco.size()), ausentes);
      const GridVolumetrico* g = a.getGrid();
      ASSERT_EQ(g->getNumTempos(), 12);
      std::vector<float> bloco(static_cast<size_t>(g->getNumTracos()) * 12, -1.0f);
      ASSERT_TRUE(a.iniciaLeitura());
      ASSERT_TRUE(a.leBloco(bloco.data()));
      a.terminaLeitura();
      int erradas = 0;
      size_t k = 0;
      for (int il = 1; il <= 8; ++il)
        for (int xl = 1; xl <= 12; ++xl, ++k) {
          const auto t = traco.find({il, xl});
          for (size_t j = 0; j < 12; ++j) {
            const float esperado = t == traco.end() ? 0.0f : amostras[t->second * 12 + j];
            if (bloco[k * 12 + j] != esperado && erradas++ < 3)
              ADD_FAILURE() << "inline " << il << " crossline " << xl << " amostra " << j << ": " << bloco[k * 12 + j];
          }
        }
      EXPECT_EQ(erradas, 0);
    }

  // One trace missing of 20; a full cube has no note.
  auto lacuna = abre("lacuna", true);
  SegY3D l(lacuna.get(), nullptr);
  EXPECT_EQ(l.getNosSemTraco(), 1);
  EXPECT_EQ(l.getAviso(), "1 dos 20 nos do grid (4 inlines x 5 crosslines) nao tem traco no arquivo: sao lidos com "
                          "amostras zero.");
  auto cheio = abre("il_big_ibm", true);
  SegY3D c(cheio.get(), nullptr);
  EXPECT_EQ(c.getNosSemTraco(), 0);
  EXPECT_EQ(c.getAviso(), "");
}

} // namespace
