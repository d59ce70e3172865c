// The map corners of surveys that segyio wrote holding dead traces (identification code 2, X and
// Y at -2147483648, as many surveys leave the traces they did not shoot) and live traces with a
// null coordinate: the corners of one file, whatever its corner traces, and of several files
// equal numpy's least-squares plane over the traces that carry a position; a survey where no
// position fixes the plane has unknown corners (0), and the scan's note, the summary of the parts
// and the reading dialog's "Arquivo" frame, before "Ok", say so.
#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "ApoioRequisitos.h"
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"

#include "AjusteCantos.h"
#include "ArquivoSegY.h"
#include "ContagemNosSegY.h"
#include "GridVolumetrico.h"
#include "JanelaArquivoSegY.h"
#include "LevantamentoEmPartes.h"
#include "SegY.h"
#include "SegY3D.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each argument a survey: name, inlines, crosslines, order (0 inline-sorted, 1 crossline-sorted),
// the inline ranges of its parts (one file when none) and which traces carry no position:
//   cantos: the four corner traces and the last inline's last three crosslines dead with null X
//           and Y, every seventh trace dead at X = Y = 0, and the first inline's second trace
//           live with a null X;
//   todos:  every trace dead; nulos: every trace live with null X and Y;
//   linha:  only the first inline's traces live.
// Coordinates lie on a rotated plane with up to half a metre of noise, in hundredths (scalar
// -100), keys at 189 and 193, X and Y at 181 and 185. "<name>.cantos" holds numpy's
// least-squares corners over the traces that carry a position (P1..P4 of the survey's grid), or
// "nenhum" when fewer than three of them are off a line.
const char* const SCRIPT = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF
warnings.simplefilter("ignore")
NULO = -2147483648
pasta = sys.argv[1]
for descricao in sys.argv[2:]:
    nome, il0, il1, xl0, xl1, ordem, partes, modo = descricao.split(',')
    il0, il1, xl0, xl1, ordem = map(int, (il0, il1, xl0, xl1, ordem))
    faixas = [tuple(map(int, p.split('-'))) for p in partes.split('/')] if partes else [(il0, il1)]
    rng = np.random.default_rng(il1 * 1000 + xl1)
    def coordenadas(il, xl):
        x = 600000.0 + 12.5 * xl - 3.0 * il + rng.uniform(-0.5, 0.5)
        y = 7500000.0 + 2.0 * xl + 25.0 * il + rng.uniform(-0.5, 0.5)
        return int(round(x * 100)), int(round(y * 100))
    todos = [(il, xl) for il in range(il0, il1 + 1) for xl in range(xl0, xl1 + 1)]
    cantos = {(il0, xl0), (il0, xl1), (il1, xl0), (il1, xl1)}
    vivos = []
    cabecalhos = {}
    for k, (il, xl) in enumerate(todos):
        cx, cy = coordenadas(il, xl)
        codigo = 1
        if modo == 'cantos':
            if (il, xl) in cantos or (il == il1 and xl > xl1 - 3):
                codigo, cx, cy = 2, NULO, NULO
            elif k % 7 == 3:
                codigo, cx, cy = 2, 0, 0
            elif il == il0 and xl == xl0 + 1:
                cx = NULO
        elif modo == 'todos':
            codigo, cx, cy = 2, NULO, NULO
        elif modo == 'nulos':
            cx, cy = NULO, NULO
        elif modo == 'linha' and il != il0:
            codigo, cx, cy = 2, NULO, NULO
        cabecalhos[(il, xl)] = (codigo, cx, cy)
        if codigo != 2 and cx != NULO and cy != NULO:
            vivos.append((il, xl, cx / 100.0, cy / 100.0))
    with open('%s/%s.cantos' % (pasta, nome), 'w') as s:
        a = np.array([[1.0, il, xl] for il, xl, _, _ in vivos]).reshape(-1, 3)
        if len(vivos) < 3 or np.linalg.matrix_rank(a) < 3:
            s.write('nenhum\n')
        else:
            cx = np.linalg.lstsq(a, np.array([v[2] for v in vivos]), rcond=None)[0]
            cy = np.linalg.lstsq(a, np.array([v[3] for v in vivos]), rcond=None)[0]
            for il, xl in ((il0, xl0), (il0, xl1), (il1, xl0), (il1, xl1)):
                s.write('%.6f %.6f\n' % (cx[0] + cx[1] * il + cx[2] * xl, cy[0] + cy[1] * il + cy[2] * xl))
    for n, (a0, a1) in enumerate(faixas):
        if ordem == 0:
            pares = [(il, xl) for il in range(a0, a1 + 1) for xl in range(xl0, xl1 + 1)]
        else:
            pares = [(il, xl) for xl in range(xl0, xl1 + 1) for il in range(a0, a1 + 1)]
        caminho = '%s/%s%s.sgy' % (pasta, nome, '_%d' % (n + 1) if len(faixas) > 1 else '')
        layout = SimpleNamespace(format=5, endian='big', iline=189, xline=193, samples=list(range(50)),
                                 tracecount=len(pares))
        with segyio.create(caminho, layout) as f:
            f.bin.update(hdt=4000, hns=50, format=5)
            for i, (il, xl) in enumerate(pares):
                codigo, cx, cy = cabecalhos[(il, xl)]
                f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl, TF.TraceIdentificationCode: codigo,
                               TF.SourceGroupScalar: -100, TF.CDP_X: cx, TF.CDP_Y: cy,
                               TF.TRACE_SAMPLE_COUNT: 50, TF.TRACE_SAMPLE_INTERVAL: 4000}
                f.trace[i] = (il * 100 + xl + np.arange(50) / 100.0).astype(np.float32)
)PY";

struct Levantamento {
  std::string nome;
  int il0, il1, xl0, xl1;
  int ordem;
  std::string partes; // "1-4/5-8/9-12", or empty for one file
  std::string modo;
};

const std::vector<Levantamento> LEVANTAMENTOS = {
    {"inlines", 101, 130, 201, 240, 0, "", "cantos"},
    {"crosslines", 101, 130, 201, 240, 1, "", "cantos"},
    {"partes", 111, 133, 875, 892, 0, "111-118/119-126/127-133", "cantos"},
    {"mortos", 1, 6, 1, 8, 0, "", "todos"},
    {"nulos", 1, 6, 1, 8, 0, "", "nulos"},
    {"linha", 1, 6, 1, 8, 0, "", "linha"},
    {"partes_mortas", 1, 6, 1, 8, 0, "1-3/4-6", "todos"},
};

// The surveys, written once in a folder of the running test's own (the tests run side by side).
const std::string& pasta()
{
  static std::string p;
  static bool feito = false;
  if (!feito && temSegyio()) {
    feito = true;
    p = pastaDeTeste(std::string("cantos_tracos_mortos_") +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string argumentos = p;
    for (const Levantamento& l : LEVANTAMENTOS) {
      char d[256];
      std::snprintf(d, sizeof d, " %s,%d,%d,%d,%d,%d,%s,%s", l.nome.c_str(), l.il0, l.il1, l.xl0, l.xl1, l.ordem,
                    l.partes.c_str(), l.modo.c_str());
      argumentos += d;
    }
    std::string saida;
    if (!executaPython(p + "/levantamentos.py", SCRIPT, argumentos, &saida)) {
      ADD_FAILURE() << saida;
      p.clear();
    }
  }
  return p;
}

// numpy's corners of a survey (empty when it found none).
std::vector<double> cantosNumpy(const std::string& nome)
{
  std::ifstream f(pasta() + "/" + nome + ".cantos");
  std::vector<double> c;
  double v;
  while (f >> v)
    c.push_back(v);
  return c;
}

// A reader on the file with the survey's positions.
std::unique_ptr<SegY> leitor(const std::string& caminho)
{
  std::unique_ptr<SegY> s(new SegY(caminho.c_str()));
  s->setParametrosLeitura(189, 193, 181, 185, true);
  return s;
}

std::vector<double> cantosDe(const GridVolumetrico& g)
{
  std::vector<double> c(8);
  g.getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  return c;
}

void comparaCantos(const std::vector<double>& obtidos, const std::vector<double>& esperados, const std::string& caso)
{
  ASSERT_EQ(esperados.size(), 8u) << caso;
  for (int k = 0; k < 8; ++k)
    EXPECT_NEAR(obtidos[static_cast<size_t>(k)], esperados[static_cast<size_t>(k)], 1e-3)
        << caso << ": P" << k / 2 + 1 << (k % 2 == 0 ? " x" : " y");
}

std::vector<std::string> partesDe(const std::string& nome, int n)
{
  std::vector<std::string> r;
  for (int k = 1; k <= n; ++k)
    r.push_back(pasta() + "/" + nome + "_" + std::to_string(k) + ".sgy");
  return r;
}

class CantosTracosMortosTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    REQUER(temSegyio(), "python3-segyio");
    ASSERT_FALSE(pasta().empty());
  }
  void TearDown() override { SegY3D::setThreads(0); }
};

} // namespace

// One file whose corner traces are dead (P4's among them), inline- and crossline-sorted, scanned
// on one thread and on every core: the file's grid has numpy's corners, and nothing is said.
TEST_F(CantosTracosMortosTest, CantosDeUmArquivoSaoOAjusteAosTracosVivos)
{
  struct Caso {
    const char* nome;
    int threads;
  };
  for (const Caso& c : {Caso{"inlines", 1}, Caso{"inlines", 0}, Caso{"crosslines", 1}, Caso{"crosslines", 0}}) {
    const std::string caso = std::string(c.nome) + ", threads " + std::to_string(c.threads);
    SegY3D::setThreads(c.threads);
    std::unique_ptr<SegY> s = leitor(pasta() + "/" + c.nome + ".sgy");
    SegY3D varredura(s.get(), nullptr);
    EXPECT_FALSE(varredura.isSemPosicao()) << caso;
    EXPECT_EQ(varredura.getAviso().find(AjusteCantos::SEM_POSICAO), std::string::npos) << caso;
    // The file takes the reader over.
    ArquivoSegY arquivo(s.release(), &varredura);
    const GridVolumetrico& g = *arquivo.getGrid();
    EXPECT_EQ(g.getInlineInicial(), 101) << caso;
    EXPECT_EQ(g.getCrosslineFinal(), 240) << caso;
    comparaCantos(cantosDe(g), cantosNumpy(c.nome), caso);
  }
}

// Several files, dead traces at the survey's corners: the survey's corners, and those the
// description written beside the parts keeps, are numpy's over the live traces of all parts.
TEST_F(CantosTracosMortosTest, CantosDeVariasPartesSaoOAjusteAosTracosVivos)
{
  const std::vector<std::string> arquivos = partesDe("partes", 3);
  std::unique_ptr<SegY> modelo = leitor(arquivos[0]);
  // Chosen out of order: the fit does not depend on it.
  const LevantamentoEmPartes l(*modelo, {arquivos[2], arquivos[0], arquivos[1]});
  EXPECT_FALSE(l.isSemPosicao());
  const std::vector<double> numpy = cantosNumpy("partes");
  comparaCantos(cantosDe(l.getGrid()), numpy, "levantamento");
  EXPECT_EQ(l.resumo(pasta() + "/partes.msy").find(AjusteCantos::SEM_POSICAO), std::string::npos);

  const std::string descricao = pasta() + "/partes.msy";
  std::remove(descricao.c_str());
  l.grava(descricao);
  const std::string texto = leArquivo(descricao);
  double x = 0.0, y = 0.0;
  int il = 0, xl = 0;
  const size_t p4 = texto.find("P4");
  ASSERT_NE(p4, std::string::npos) << texto;
  ASSERT_EQ(std::sscanf(texto.c_str() + p4, "P4 : (%lf, %lf) Inline: %d Xline: %d", &x, &y, &il, &xl), 4) << texto;
  EXPECT_EQ(il, 133);
  EXPECT_EQ(xl, 892);
  EXPECT_NEAR(x, numpy[6], 1e-3);
  EXPECT_NEAR(y, numpy[7], 1e-3);
  std::remove(descricao.c_str());
}

// No position fixes the plane (every trace dead, every coordinate null, live traces on one
// inline only): the corners are 0, never a null value, and the scan, the count of the reading
// dialog and the parts' summary name it.
TEST_F(CantosTracosMortosTest, SemPosicaoOsCantosSaoDesconhecidosEDitos)
{
  for (const char* nome : {"mortos", "nulos", "linha"}) {
    ASSERT_TRUE(cantosNumpy(nome).empty()) << nome;
    std::unique_ptr<SegY> s = leitor(pasta() + "/" + nome + ".sgy");
    SegY3D varredura(s.get(), nullptr);
    EXPECT_TRUE(varredura.isSemPosicao()) << nome;
    EXPECT_NE(varredura.getAviso().find(AjusteCantos::SEM_POSICAO), std::string::npos) << nome;
    ArquivoSegY arquivo(s.release(), &varredura);
    EXPECT_EQ(cantosDe(*arquivo.getGrid()), std::vector<double>(8, 0.0)) << nome;

    ContagemNosSegY contagem(*leitor(pasta() + "/" + nome + ".sgy"));
    while (!contagem.avanca(7)) {
    }
    EXPECT_TRUE(contagem.isSemPosicao()) << nome;
  }
  // A survey that has positions is not named.
  ContagemNosSegY comPosicao(*leitor(pasta() + "/inlines.sgy"));
  while (!comPosicao.avanca(100)) {
  }
  EXPECT_FALSE(comPosicao.isSemPosicao());

  const std::vector<std::string> arquivos = partesDe("partes_mortas", 2);
  std::unique_ptr<SegY> modelo = leitor(arquivos[0]);
  const LevantamentoEmPartes l(*modelo, arquivos);
  EXPECT_TRUE(l.isSemPosicao());
  EXPECT_EQ(cantosDe(l.getGrid()), std::vector<double>(8, 0.0));
  EXPECT_NE(l.resumo(pasta() + "/partes_mortas.msy").find(AjusteCantos::SEM_POSICAO), std::string::npos);
}

namespace {

class JanelaCantosTest : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    REQUER(temSegyio(), "python3-segyio");
    ASSERT_FALSE(pasta().empty());
  }

  // The "Arquivo" frame's text once the count has ended, after typing the survey's key positions
  // and "Aplicar".
  static std::string quadroContado(JanelaArquivoSegY& j, KelElement* caixa)
  {
    const char* valores[2] = {"189", "193"};
    for (int i = 0; i < 2; ++i) {
      KelSetFocus(keltest::findOfClass(caixa, KEL_CLASS_TEXT, i));
      drain();
      keltest::retype(kelgtkWidget(caixa), valores[i]);
      drain();
    }
    keltest::click(kelgtkWidget(keltest::findOfClass(caixa, KEL_CLASS_BUTTON, 1)), 4, 4);
    drain();
    EXPECT_EQ(j.getSegY()->getByteLine(), 189);
    const gint64 limite = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    for (;;) {
      std::string texto;
      for (int i = 0;; ++i) {
        KelElement* l = keltest::findOfClass(caixa, KEL_CLASS_LABEL, i);
        if (l == nullptr)
          break;
        const char* t = KelGetAttribute(l, "TITLE");
        if (t != nullptr && std::string(t).rfind("Formato:", 0) == 0)
          texto = t;
      }
      if (texto.find("contando") == std::string::npos || g_get_monotonic_time() > limite)
        return texto;
      g_usleep(1000);
      drain();
    }
  }
};

class JanelaDeTeste : public JanelaArquivoSegY {
public:
  explicit JanelaDeTeste(const std::vector<std::string>& partes) : JanelaArquivoSegY(partes), leitor(getSegY()) {}
  KelElement* caixa() const { return dialogo; }

private:
  std::unique_ptr<SegY> leitor;
};

} // namespace

// Before "Ok" the frame says that the corners are unknown: of one file whose traces are all
// dead, and of parts none of whose traces has a position; not of a file whose corners are dead.
TEST_F(JanelaCantosTest, QuadroArquivoDizQueOsCantosSaoDesconhecidos)
{
  struct Caso {
    std::vector<std::string> arquivos;
    bool semPosicao;
  };
  const Caso casos[] = {{{pasta() + "/mortos.sgy"}, true},
                        {partesDe("partes_mortas", 2), true},
                        {{pasta() + "/inlines.sgy"}, false}};
  for (const Caso& c : casos) {
    JanelaDeTeste j(c.arquivos);
    showAndWait(j.caixa());
    const std::string texto = quadroContado(j, j.caixa());
    EXPECT_NE(texto.find("Nos do grid sem traco: 0 de "), std::string::npos) << texto;
    EXPECT_EQ(texto.find(AjusteCantos::SEM_POSICAO) != std::string::npos, c.semPosicao) << texto;
  }
}
