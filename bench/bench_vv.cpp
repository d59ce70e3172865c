// Direct volume rendering on Mesa's llvmpipe in an off-screen GLX pbuffer of 800 x 600 (needs
// X: xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_vv): a 256^3 byte volume (a
// noisy plane wave) seen through a table of opacity at most 0.02, 20 frames turning about it,
// in the texture-brick renderer's interactive mode (what a drag shows) and quality mode. The
// renderer's construction and the building of its textures (setVolume, then the table) are
// timed once, and the bricks a frame draws are counted. When python3 imports vtk (Debian's
// python3-vtk9), VTK's vtkGPUVolumeRayCastMapper draws the same volume, window size, table and
// turn in a process of its own that stays up, and the two take turns: three rounds of our
// interactive turn, VTK's, our quality turn, VTK's, so that both meet the same load; the ratio
// of each round and their medians are printed with the load average. Every rate is over
// wall-clock time. Goals: interactive at least 2 x VTK, quality at least 1.5 x VTK, textures
// built in under 0.3 s.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "ContextoPbuffer.h"
#include "Lut1D.h"
#include "VVNVidia.h"
#include "VolumeUChar.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int LARGURA = 800, ALTURA = 600, N = 256, QUADROS = 20;
const double ANGULO_VISAO = 30.0, DISTANCIA = 2.4 * N;

std::map<std::string, double>& medidas()
{
  static std::map<std::string, double> m;
  return m;
}

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point t0)
{
  return std::chrono::duration<double>(Relogio::now() - t0).count();
}

struct Cena {
  Cena()
  {
    if (!criaContextoPbuffer(LARGURA, ALTURA, &dpy))
      return;

    // A plane wave across the volume with noise on it, as seismic amplitudes around 127.
    volume = std::make_unique<VolumeUChar>(N, N, N);
    unsigned char* a = volume->getAmostras();
    unsigned semente = 12345;
    for (int z = 0; z < N; ++z)
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
          semente = semente * 1103515245u + 12345u;
          const double ruido = ((semente >> 16) & 0xFF) / 255.0 - 0.5;
          const double v = 127 + 90 * std::sin(2 * M_PI * (0.05 * x + 0.013 * y + 0.021 * z)) + 40 * ruido;
          a[x + N * (y + N * static_cast<size_t>(z))] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, v)));
        }
    lut = std::make_unique<Lut1D>(256);
    for (int i = 0; i < 256; ++i)
      lut->setCorOpacidade(i, i / 255.0f, 0.5f, 1.0f - i / 255.0f, 0.02f * std::fabs(i - 127.5f) / 127.5f);

    auto t0 = Relogio::now();
    renderizador = std::make_unique<VVNVidia>();
    medidas()["construcao"] = segundosDesde(t0);
    t0 = Relogio::now();
    renderizador->setVolume(volume.get(), 1);
    renderizador->setLut1D(lut.get());
    glFinish();
    medidas()["setVolume"] = segundosDesde(t0);
    pronto = true;
  }

  // Frame k of the turn: the eye on a circle about the volume's middle.
  void quadro(int k)
  {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(ANGULO_VISAO, static_cast<double>(LARGURA) / ALTURA, DISTANCIA / 4, DISTANCIA * 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -DISTANCIA);
    glRotated(20, 1, 0, 0);
    glRotated(360.0 * k / QUADROS, 0, 1, 0);
    glTranslated(-(N - 1) / 2.0, -(N - 1) / 2.0, -(N - 1) / 2.0);
    renderizador->desenha();
    glFinish();
  }

  Display* dpy = nullptr;
  bool pronto = false;
  std::unique_ptr<VolumeUChar> volume;
  std::unique_ptr<Lut1D> lut;
  std::unique_ptr<VVNVidia> renderizador;
};

Cena& cena()
{
  static Cena c;
  return c;
}

void BM_Giro(benchmark::State& state)
{
  Cena& c = cena();
  if (!c.pronto) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  const bool qualidade = state.range(0) == 1;
  if (qualidade)
    c.renderizador->modoQualidade();
  else
    c.renderizador->modoInterativo();
  state.SetLabel(std::string(qualidade ? "modoQualidade, " : "modoInterativo, ") +
                 std::to_string(c.renderizador->getNumFatias()) + " slices");
  c.quadro(0);
  const auto t0 = Relogio::now();
  int n = 0;
  for (auto _ : state)
    for (int k = 0; k < QUADROS; ++k) {
      c.quadro(k);
      ++n;
    }
  medidas()[qualidade ? "qualidade" : "interativo"] = segundosDesde(t0) / n;
  medidas()["tijolos"] = c.renderizador->getTijolosDesenhados();
  state.counters["frames/s"] = benchmark::Counter(QUADROS, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Giro)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);

// VTK's GPU ray caster on the same volume, window, table and turn, as a process that answers
// each line "n" on its standard input with the seconds per frame of n more frames of the turn;
// it prints "nada" and ends when vtk does not import.
const char* const PAR_VTK = R"PY(
import sys, time
import numpy as np
try:
    import vtk
    from vtk.util import numpy_support
except Exception:
    print('nada', flush=True)
    sys.exit(0)
n, w, h, quadros, angulo, distancia = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6]), float(sys.argv[7])
dados = np.fromfile(sys.argv[1], np.uint8)
tabela = np.fromfile(sys.argv[8], np.float32).reshape(256, 4)
img = vtk.vtkImageData()
img.SetDimensions(n, n, n)
img.GetPointData().SetScalars(numpy_support.numpy_to_vtk(dados, deep=True, array_type=vtk.VTK_UNSIGNED_CHAR))
mapper = vtk.vtkGPUVolumeRayCastMapper()
mapper.SetInputData(img)
mapper.SetSampleDistance(1.0)
mapper.SetAutoAdjustSampleDistances(0)
cor = vtk.vtkColorTransferFunction()
opac = vtk.vtkPiecewiseFunction()
for i in range(256):
    cor.AddRGBPoint(i, *[float(v) for v in tabela[i, :3]])
    opac.AddPoint(i, float(tabela[i, 3]))
prop = vtk.vtkVolumeProperty()
prop.SetColor(cor)
prop.SetScalarOpacity(opac)
prop.SetInterpolationTypeToLinear()
vol = vtk.vtkVolume()
vol.SetMapper(mapper)
vol.SetProperty(prop)
ren = vtk.vtkRenderer()
ren.AddVolume(vol)
janela = vtk.vtkRenderWindow()
janela.SetOffScreenRendering(1)
janela.SetSize(w, h)
janela.AddRenderer(ren)
cam = ren.GetActiveCamera()
c = (n - 1) / 2.0
cam.SetFocalPoint(c, c, c)
cam.SetPosition(c, c, c + distancia)
cam.SetViewAngle(angulo)
cam.Elevation(20)
cam.OrthogonalizeViewUp()
ren.ResetCameraClippingRange()
janela.Render()
print('pronto', flush=True)
for linha in sys.stdin:
    k = int(linha)
    t0 = time.perf_counter()
    for i in range(k):
        cam.Azimuth(360.0 / quadros)
        ren.ResetCameraClippingRange()
        janela.Render()
    print('vtk', (time.perf_counter() - t0) / k, flush=True)
)PY";

// The VTK process and its two pipes.
struct ParVtk {
  pid_t pid = 0;
  FILE* entrada = nullptr; // its standard input
  FILE* saida = nullptr;   // its standard output
  bool pronto = false;

  bool inicia(const std::string& comando)
  {
    int para[2], de[2];
    if (pipe(para) != 0 || pipe(de) != 0)
      return false;
    pid = fork();
    if (pid == 0) {
      dup2(para[0], 0);
      dup2(de[1], 1);
      close(para[1]);
      close(de[0]);
      execl("/bin/sh", "sh", "-c", comando.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(para[0]);
    close(de[1]);
    entrada = fdopen(para[1], "w");
    saida = fdopen(de[0], "r");
    char palavra[32] = "";
    pronto = pid > 0 && std::fscanf(saida, "%31s", palavra) == 1 && std::string(palavra) == "pronto";
    return pronto;
  }
  // Seconds per frame of n more frames, 0 when the process does not answer.
  double quadros(int n)
  {
    if (!pronto)
      return 0;
    std::fprintf(entrada, "%d\n", n);
    std::fflush(entrada);
    char nome[16];
    double s = 0;
    if (std::fscanf(saida, "%15s %lf", nome, &s) != 2)
      return 0;
    return s;
  }
  ~ParVtk()
  {
    if (entrada)
      std::fclose(entrada);
    if (saida)
      std::fclose(saida);
    if (pid > 0)
      waitpid(pid, nullptr, 0);
  }
};

// Seconds per frame of our turn in a mode.
double nossoGiro(Cena& c, bool qualidade)
{
  if (qualidade)
    c.renderizador->modoQualidade();
  else
    c.renderizador->modoInterativo();
  c.quadro(0);
  const auto t0 = Relogio::now();
  for (int k = 0; k < QUADROS; ++k)
    c.quadro(k);
  return segundosDesde(t0) / QUADROS;
}

// The rounds beside VTK.
void comparaComVtk()
{
  Cena& c = cena();
  if (!c.pronto)
    return;
  const std::string pasta = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  const std::string bruto = pasta + "/tarn_bench_vv.u8", tabela = pasta + "/tarn_bench_vv_tabela.f32",
                    script = pasta + "/tarn_bench_vv.py";
  FILE* f = std::fopen(bruto.c_str(), "wb");
  std::fwrite(c.volume->getAmostras(), 1, static_cast<size_t>(N) * N * N, f);
  std::fclose(f);
  f = std::fopen(tabela.c_str(), "wb");
  for (int i = 0; i < 256; ++i) {
    float v[4];
    c.lut->getCorOpacidade(i, &v[0], &v[1], &v[2], &v[3]);
    std::fwrite(v, sizeof(float), 4, f);
  }
  std::fclose(f);
  f = std::fopen(script.c_str(), "w");
  std::fputs(PAR_VTK, f);
  std::fclose(f);
  char comando[2048];
  std::snprintf(comando, sizeof comando, "exec /usr/bin/python3 %s %s %d %d %d %d %g %g %s 2>/dev/null", script.c_str(),
                bruto.c_str(), N, LARGURA, ALTURA, QUADROS, ANGULO_VISAO, DISTANCIA, tabela.c_str());
  ParVtk vtk;
  const bool medido = vtk.inicia(comando);
  std::remove(bruto.c_str());
  std::remove(tabela.c_str());
  std::remove(script.c_str());
  if (!medido) {
    std::printf("VTK: python3-vtk9 not installed here, no ratio\n");
    return;
  }
  std::vector<double> razoes[2];
  for (int rodada = 0; rodada < 3; ++rodada)
    for (int modo = 0; modo < 2; ++modo) {
      const double nosso = nossoGiro(c, modo == 1);
      const double deles = vtk.quadros(QUADROS);
      if (deles <= 0) {
        std::printf("VTK stopped answering\n");
        return;
      }
      razoes[modo].push_back(deles / nosso);
      std::printf("round %d %-10s ours %.2f frames/s, VTK %.2f frames/s: %.2fx  (%s)\n", rodada + 1,
                  modo ? "quality" : "interactive", 1 / nosso, 1 / deles, deles / nosso, textoCarga().c_str());
    }
  std::printf("interactive %.2fx VTK (goal: at least 2x), quality %.2fx VTK (goal: at least 1.5x), medians of "
              "3 rounds  (%s)\n",
              mediana(razoes[0]), mediana(razoes[1]), textoCarga().c_str());
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::map<std::string, double>& m = medidas();
  std::printf("\n");
  if (m.count("construcao"))
    std::printf("renderer construction %.3f s; texture build (setVolume of 256^3, then the table) %.3f s "
                "(goal: under 0.3 s)  (%s)\n",
                m["construcao"], m["setVolume"], textoCarga().c_str());
  if (m.count("tijolos"))
    std::printf("bricks drawn a frame: %.0f of %d\n", m["tijolos"], cena().renderizador->getNumTijolos());
  for (const char* modo : {"interativo", "qualidade"})
    if (m.count(modo))
      std::printf("%-10s %.1f frames/s at %d x %d  (%s)\n", modo, 1 / m[modo], LARGURA, ALTURA, textoCarga().c_str());
  comparaComVtk();
  return 0;
}
