// The software ray caster in an off-screen GLX pbuffer: every pixel of a 64 x 48 viewport
// against a numpy reference of the same arithmetic (1D and 2D tables, with and without
// shading), the yellow box of interactive mode, rays that miss, opaque first samples, short
// rays, and the channel, table and normal rules.
#include "ApoioPython.h"
#include "ApoioVolumeRender.h"
#include "ContextoGL.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "VVRayCast.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// Reads the inputs that referencia() wrote to the folder given as its argument and handles the
// viewport's rays together in double precision. Each ray runs between points unprojected on the
// near and far planes and is clipped to the box 0..n-1. A clipped length len gives floor(len)
// samples, the first half a step in, so 2.9 gives 2 samples 1.45 apart. Colours add up front to
// back until the transmittance T is 0.001 or less; above that, the background is added weighted by
// T. The output is raw doubles: the clamped colours, then one hit flag per pixel.
const char* const REFERENCIA = R"PY(
import sys
import numpy as np

pasta = sys.argv[1]
p = open(pasta + '/parametros.txt').read().split()
val = [float(v) for v in p]
n = int(val[0]); w = int(val[1]); h = int(val[2])
mv = np.array(val[3:19]).reshape(4, 4).T
pr = np.array(val[19:35]).reshape(4, 4).T
vp = val[35:39]
fundo = np.array(val[39:42])
tf2d = int(val[42]); luz = int(val[43])
v1 = np.fromfile(pasta + '/canal1.bin', np.uint8).astype(np.float64).reshape(n, n, n)  # [z, y, x]
v2 = np.fromfile(pasta + '/canal2.bin', np.uint8).astype(np.float64).reshape(n, n, n)
nent = 65536 if tf2d else 256
tf = np.fromfile(pasta + '/tf.bin', np.float32).astype(np.float64).reshape(4, nent)
nrm = np.fromfile(pasta + '/normais.bin', np.uint8).astype(np.float64).reshape(n, n, n, 3)
planos = [nrm[..., 2], nrm[..., 1], nrm[..., 0]]  # x, y, z

inv = np.linalg.inv(pr @ mv)
def desprojeta(x, y, z):
    c = np.stack([2 * (x - vp[0]) / vp[2] - 1, 2 * (y - vp[1]) / vp[3] - 1, 2 * z - 1, np.ones_like(x)], -1)
    o = c @ inv.T
    return o[..., :3] / o[..., 3:4]

cx = vp[0] + w / 2.0; cy = vp[1] + h / 2.0
um = np.array([1.0])
N0 = desprojeta(cx * um, cy * um, 0 * um)[0]; F0 = desprojeta(cx * um, cy * um, 1 * um)[0]
dNx = (desprojeta((vp[0] + w) * um, cy * um, 0 * um)[0] - N0) / (w / 2.0)
dNy = (desprojeta(cx * um, (vp[1] + h) * um, 0 * um)[0] - N0) / (h / 2.0)
dFx = (desprojeta((vp[0] + w) * um, cy * um, 1 * um)[0] - F0) / (w / 2.0)
dFy = (desprojeta(cx * um, (vp[1] + h) * um, 1 * um)[0] - F0) / (h / 2.0)
V = (N0 - F0) / np.linalg.norm(N0 - F0)

ys, xs = np.mgrid[0:h, 0:w]
u = (xs + 0.5 - w / 2.0).ravel()[:, None]; s = (ys + 0.5 - h / 2.0).ravel()[:, None]
near = N0 + s * dNy + u * dNx
far = F0 + s * dFy + u * dFx
d = far - near
tE = np.zeros(len(u)); tL = np.ones(len(u)); ok = np.any(d != 0, axis=1)
for e in range(3):
    for den, num in ((-d[:, e], near[:, e]), (d[:, e], (n - 1) - near[:, e])):
        zero = den == 0
        ok &= ~(zero & (num < 0))
        with np.errstate(divide='ignore', invalid='ignore'):
            t = np.where(zero, 0, num / np.where(zero, 1, den))
        pos = ~zero & (den > 0); neg = ~zero & (den < 0)
        ok &= ~(pos & (t < tE)); ok &= ~(neg & (t > tL))
        tL = np.where(ok & pos & (t < tL), t, tL)
        tE = np.where(ok & neg & (t > tE), t, tE)
far2 = np.where((tL < 1)[:, None], near + tL[:, None] * d, far)
near2 = np.where((tE > 0)[:, None], near + tE[:, None] * d, near)
seg = far2 - near2
cont = np.floor(np.linalg.norm(seg, axis=1)).astype(int)
passo = np.where(cont[:, None] > 0, seg / np.maximum(cont, 1)[:, None], 0)
p = near2 + passo / 2 * (cont[:, None] > 0)

def amostra(vol, p):
    c = np.clip(p, 0, n - 1)
    i0 = np.floor(c).astype(int); i1 = np.minimum(i0 + 1, n - 1); f = c - i0
    def g(a, b, cc):
        return vol[cc, b, a]
    x0, y0, z0 = i0.T; x1, y1, z1 = i1.T; fx, fy, fz = f.T
    c00 = g(x0, y0, z0) * (1 - fx) + g(x1, y0, z0) * fx
    c10 = g(x0, y1, z0) * (1 - fx) + g(x1, y1, z0) * fx
    c01 = g(x0, y0, z1) * (1 - fx) + g(x1, y0, z1) * fx
    c11 = g(x0, y1, z1) * (1 - fx) + g(x1, y1, z1) * fx
    return (c00 * (1 - fy) + c10 * fy) * (1 - fz) + (c01 * (1 - fy) + c11 * fy) * fz

T = np.ones(len(u)); acc = np.zeros((len(u), 3))
for k in range(int(cont.max()) if len(cont) else 0):
    ativo = ok & (k < cont) & (T > 0.001)
    if not ativo.any():
        break
    if not tf2d:
        q = amostra(v1, p); i = np.floor(q).astype(int); i1 = np.where(i >= 255, 255, i + 1); f = q - i
        wa = tf[3][i] * (1 - f); wb = tf[3][i1] * f
        alfa = wa + wb
        col = np.stack([tf[c][i] * wa + tf[c][i1] * wb for c in range(3)], -1)
    else:
        q1 = amostra(v1, p); q2 = amostra(v2, p)
        i = np.floor(q1).astype(int); j = np.floor(q2).astype(int); fx = q1 - i; fy = q2 - j
        iss = [i, np.minimum(i + 1, 255)]; jss = [j, np.minimum(j + 1, 255)]
        pesos = [(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy]
        alfa = 0; col = 0
        for c in range(4):
            e = iss[c & 1] + 256 * jss[c >> 1]
            parte = pesos[c] * tf[3][e]
            alfa = alfa + parte
            col = col + parte[:, None] * np.stack([tf[0][e], tf[1][e], tf[2][e]], -1)
    if luz:
        N = np.stack([amostra(pl, p) * 2 / 255 - 1 for pl in planos], -1)
        comp = np.linalg.norm(N, axis=1)
        fator = np.where(comp > 0, np.abs(N @ V) / np.where(comp > 0, comp, 1), 0)
        col = col * fator[:, None]
    a = ativo[:, None]
    acc = np.where(a, acc + T[:, None] * col, acc)
    p = np.where(a, p + passo, p)
    T = np.where(ativo, (1 - alfa) * T, T)
acc = acc + np.where((T > 0.001)[:, None], T[:, None] * fundo, 0)
out = np.clip(acc, 0, 1)
np.concatenate([out.ravel(), ok.astype(np.float64)]).tofile(pasta + '/esperado.bin')
)PY";

// The volume has N samples per side at coordinates 0 to 15, so its centre is at 7.5.
const int N = 16, W = 64, H = 48;

// The input and result files keep the same names in each call of referencia(), so one case
// overwrites those of the one before.
class VVRayCastGL : public ContextoGL {
protected:
  void SetUp() override
  {
    ContextoGL::SetUp();
    // A skip raised in the base SetUp returns only from that function, so it has to be tested here
    // before going on.
    if (IsSkipped())
      return;
    pasta = std::string(TARN_TEST_OUTPUT) + "/vv_raycast";
    std::system(("mkdir -p " + pasta).c_str());
  }

  // Writes the renderer's inputs and the current matrices, runs the reference and answers its
  // colours (W x H x 3, rows bottom-up) and hit flags.
  bool referencia(VolumeUChar* v1, VolumeUChar* v2, const std::vector<float> tf[4], const std::vector<unsigned char>& normais,
                  const float fundo[3], bool tf2d, bool luz, std::vector<double>* cor, std::vector<double>* acertou)
  {
    // The script loads these files with np.fromfile, which finds no header in them: the element
    // type and count written here must match what the script expects.
    auto grava = [&](const char* nome, const void* dados, size_t n) {
      FILE* f = std::fopen((pasta + "/" + nome).c_str(), "wb");
      std::fwrite(dados, 1, n, f);
      std::fclose(f);
    };
    // Samples go out with x varying fastest, which the script reads back as [z, y, x]. Channel 2
    // is written for 1D tables too, because the script loads it in either case.
    grava("canal1.bin", v1->getAmostras(), N * N * N);
    grava("canal2.bin", v2->getAmostras(), N * N * N);
    // The four channels follow one another whole (red, green, blue, opacity), as the script's
    // reshape(4, nent) needs; interleaved entries would be read as wrong colours.
    std::vector<float> todas;
    for (int c = 0; c < 4; ++c)
      todas.insert(todas.end(), tf[c].begin(), tf[c].end());
    grava("tf.bin", todas.data(), todas.size() * sizeof(float));
    grava("normais.bin", normais.data(), normais.size());
    GLdouble mv[16], pr[16];
    GLint vp[4];
    // The matrices are those current at the time of the call, so the camera must still be the one
    // the image was drawn with. OpenGL returns them column by column, hence the transposes in the
    // script.
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    // The script takes these numbers by position: sizes, modelview, projection, viewport,
    // background, then the two flags. 17 significant digits bring a double back exactly, and 9 do
    // so for a float.
    FILE* f = std::fopen((pasta + "/parametros.txt").c_str(), "w");
    std::fprintf(f, "%d %d %d\n", N, W, H);
    for (double m : mv)
      std::fprintf(f, "%.17g ", m);
    for (double m : pr)
      std::fprintf(f, "%.17g ", m);
    std::fprintf(f, "\n%d %d %d %d\n%.9g %.9g %.9g\n%d %d\n", vp[0], vp[1], vp[2], vp[3], fundo[0], fundo[1], fundo[2],
                 tf2d ? 1 : 0, luz ? 1 : 0);
    std::fclose(f);
    if (!executaPython(pasta + "/referencia.py", REFERENCIA, pasta))
      return false;
    // Three colour values and one hit flag per pixel: 64 * 48 * 4 = 12288 doubles. A shorter file
    // counts as a failure.
    std::vector<double> tudo(W * H * 4);
    FILE* e = std::fopen((pasta + "/esperado.bin").c_str(), "rb");
    if (e == nullptr || std::fread(tudo.data(), sizeof(double), tudo.size(), e) != tudo.size())
      return false;
    std::fclose(e);
    // The colours fill the first 64 * 48 * 3 = 9216 values and the flags the remaining 3072.
    cor->assign(tudo.begin(), tudo.begin() + W * H * 3);
    acertou->assign(tudo.begin() + W * H * 3, tudo.end());
    return true;
  }

  std::string pasta;
};

// Gives a value from 0 to n - 1; n must not be 0.
unsigned aleatorio(std::mt19937& g, unsigned n)
{
  return static_cast<unsigned>(g() % n);
}

} // namespace

TEST_F(VVRayCastGL, CadaPixelIgualAReferenciaNumpy)
{
  // The fixed seed and a single generator for volumes, normals and tables keep the data the same
  // from run to run; an added draw changes everything drawn after it.
  std::mt19937 g(37);
  auto v1 = volumeDe(N, N, N, [&](int x, int y, int z) { return (x * 13 + y * 7 + z * 29 + aleatorio(g, 40)) % 256; });
  auto v2 = volumeDe(N, N, N, [&](int, int, int) { return aleatorio(g, 256); });
  // Three bytes per sample, decoded by the reference as b * 2 / 255 - 1: 0 gives -1 and 255 gives
  // 1. Random bytes do not give unit vectors, so the reference divides by the length of the
  // interpolated normal.
  std::vector<unsigned char> normais(N * N * N * 3);
  for (size_t i = 0; i < normais.size(); ++i)
    normais[i] = static_cast<unsigned char>(aleatorio(g, 256));
  // Some samples have a normal of no length (the three bytes code about 0).
  for (size_t i = 0; i < normais.size(); i += 3 * 7)
    normais[i] = normais[i + 1] = normais[i + 2] = 127;
  Lut1D lut(256);
  // Opacity stays at or below 99 / 400 = 0.2475, so a ray goes through many samples before it
  // fades out and errors in stepping or blending show. C++ leaves the order of these draws open,
  // which does no harm: the reference gets the values read back from the table.
  for (int i = 0; i < 256; ++i)
    lut.setCorOpacidade(i, aleatorio(g, 256) / 255.0f, aleatorio(g, 256) / 255.0f, aleatorio(g, 256) / 255.0f,
                        aleatorio(g, 100) / 400.0f);
  Lut2D lut2(256, 256);
  // i is the code of channel 1 and j that of channel 2, the order the reference uses in its index
  // i + 256 * j.
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i)
      lut2.setCorOpacidadeBytes(i, j, aleatorio(g, 256), aleatorio(g, 256), aleatorio(g, 256), aleatorio(g, 60));

  const float fundo[3] = {0.2f, 0.4f, 0.6f};
  struct Caso {
    bool tf2d, luz;
    const char* png;
  } casos[] = {{false, false, "vv_raycast_1d.png"},
               {false, true, "vv_raycast_1d_luz.png"},
               {true, false, "vv_raycast_2d.png"},
               {true, true, "vv_raycast_2d_luz.png"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.png);
    // A new renderer per case, so that no table, normals or lighting carries over from the one
    // before.
    VVRayCast r;
    r.setVolume(v1.get(), 1);
    r.setVolume(v2.get(), 2);
    r.setNormais(N, N, N, normais.data());
    // Filled by reading the tables back, so the reference works from the values they hold and not
    // from those passed to the setters.
    std::vector<float> tf[4];
    if (caso.tf2d) {
      r.setLut2D(&lut2);
      for (int c = 0; c < 4; ++c)
        tf[c].resize(65536);
      // Undoes the index i + 256 * j: e = 25700 is i = 100, j = 100.
      for (int e = 0; e < 65536; ++e) {
        unsigned char b[4];
        lut2.getCorOpacidadeBytes(e % 256, e / 256, &b[0], &b[1], &b[2], &b[3]);
        for (int c = 0; c < 4; ++c)
          tf[c][e] = b[c] / 255.0f;
      }
    } else {
      r.setLut1D(&lut);
      for (int c = 0; c < 4; ++c)
        tf[c].resize(256);
      for (int i = 0; i < 256; ++i)
        lut.getCorOpacidade(i, &tf[0][i], &tf[1][i], &tf[2][i], &tf[3][i]);
    }
    if (caso.luz)
      r.ligaIluminacao();
    // Checked before drawing: a refused request for lighting would otherwise appear only as
    // thousands of wrong pixels.
    ASSERT_EQ(r.iluminacaoLigada(), caso.luz);
    r.modoQualidade();

    camera(W, H, 7.5, 7.5, 7.5, 40, 35, 25);
    // The pixels of rays that miss keep the colour already there.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Changes the clear colour without clearing. The buffer stays magenta where rays miss, while
    // this colour is what must show through behind the rays that hit.
    glClearColor(fundo[0], fundo[1], fundo[2], 1);
    r.desenha();
    const auto rgb = leRegiao(W, H);

    std::vector<double> cor, acertou;
    // Runs with the matrices and viewport still as desenha() had them. Both images have their rows
    // bottom-up, so pixel p is the same in each.
    ASSERT_TRUE(referencia(v1.get(), v2.get(), tf, normais, fundo, caso.tf2d, caso.luz, &cor, &acertou));
    int acertos = 0, diferentes = 0;
    for (int p = 0; p < W * H; ++p) {
      const bool hit = acertou[p] > 0.5;
      acertos += hit;
      for (int c = 0; c < 3; ++c) {
        // A miss must leave the magenta of the first clear: 255, 0, 255.
        const double esperado = hit ? cor[3 * p + c] * 255 : (c == 1 ? 0 : 255);
        // Two codes of slack cover the rounding to 8 bits and small arithmetic differences: an
        // expected 127.5 accepts 126 to 129.
        if (std::fabs(rgb[3 * p + c] - esperado) > 2.0) {
          // Only the first five differences are printed, but each one is counted for the check
          // after the loop.
          if (++diferentes <= 5)
            ADD_FAILURE() << "pixel " << p % W << "," << p / W << " channel " << c << ": " << int(rgb[3 * p + c])
                          << " expected " << esperado;
        }
      }
    }
    // Repeats the verdict with the total, since the messages above stop at five.
    EXPECT_EQ(diferentes, 0);
    // The volume fills part of the view, and rays miss around it.
    EXPECT_GT(acertos, W * H / 6);
    // With more than 512 hits and fewer than 3072, both the blended colours and the untouched
    // pixels are really compared.
    EXPECT_LT(acertos, W * H);
    le(caso.png);
  }
}

TEST_F(VVRayCastGL, ModoInterativoDesenhaSoACaixaAmarela)
{
  // A solid volume of code 200: if rays were cast through it, its interior would colour pixels
  // that are not yellow.
  auto v = volumeDe(N, N, N, [](int, int, int) { return 200; });
  VVRayCast r;
  r.setVolume(v.get(), 1);
  r.modoInterativo();
  camera(L, A, 7.5, 7.5, 7.5, 40, 35, 25);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  r.desenha();
  const auto rgb = le("vv_raycast_caixa.png");
  int amarelos = 0, outros = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    // Any pixel that is neither clear yellow nor pure black counts as another colour, so blended
    // or dimmed edges would fail the test too.
    if (rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] < 30)
      ++amarelos;
    else if (rgb[i] || rgb[i + 1] || rgb[i + 2])
      ++outros;
  }
  EXPECT_GT(amarelos, 200);
  EXPECT_EQ(outros, 0);
  // A box corner is drawn: corner (0, 0, 0) lands on a yellow pixel.
  int x, y;
  projeta(0, 0, 0, &x, &y);
  bool perto = false;
  // Looks at the 3 x 3 pixels around the projected corner, since rounding and line drawing may
  // land one pixel aside.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const size_t i = 3 * ((x + dx) + static_cast<size_t>(L) * (y + dy));
      perto |= rgb[i] > 200 && rgb[i + 2] < 30;
    }
  EXPECT_TRUE(perto);
}

TEST_F(VVRayCastGL, RaiosOpacosCurtosEQueErram)
{
  // Code 200 on the first layer along x, 50 behind it.
  auto v = volumeDe(N, N, N, [](int x, int, int) { return x == 0 ? 200 : 50; });
  // Red rises and blue falls with the code, so the resulting colour tells which code was sampled.
  // Each entry is fully opaque.
  Lut1D lut(256);
  for (int i = 0; i < 256; ++i)
    lut.setCorOpacidade(i, i / 255.0f, 0.5f, 1.0f - i / 255.0f, 1.0f);
  VVRayCast r;
  r.setVolume(v.get(), 1);
  r.setLut1D(&lut);
  // V is the unit vector from the volume back towards the viewer, the opposite of a ray travelling
  // along +x.
  const double fundo[3] = {0.1, 0.2, 0.3}, V[3] = {-1, 0, 0};
  double cor[3];

  // An opaque first sample: its own colour, nothing behind it and no background.
  const double near[3] = {0.0, 5, 5}, far[3] = {15, 5, 5};
  ASSERT_TRUE(r.lancaRaio(near, far, fundo, V, cor));
  // The first sample lies half a step in (x = 0.5): code (200 + 50) / 2 = 125.
  float r0, g0, b0, a0;
  lut.getCorOpacidade(125, &r0, &g0, &b0, &a0);
  EXPECT_NEAR(cor[0], r0, 1e-6);
  EXPECT_NEAR(cor[1], 0.5, 1e-6);
  EXPECT_NEAR(cor[2], b0, 1e-6);

  // Clipped shorter than one sample: no sample, the background.
  const double curtoA[3] = {3, 5, 5}, curtoB[3] = {3.6, 5, 5};
  ASSERT_TRUE(r.lancaRaio(curtoA, curtoB, fundo, V, cor));
  EXPECT_EQ(std::vector<double>(cor, cor + 3), std::vector<double>(fundo, fundo + 3));

  // Drawn: seen from x < 0 through an opaque front layer (codes 255 on x = 0 and 1), the
  // half-transparent green behind it and the blue background never show.
  auto frente = volumeDe(N, N, N, [](int x, int, int) { return x <= 1 ? 255 : 0; });
  Lut1D opaca(256);
  for (int i = 0; i < 256; ++i)
    opaca.setCorOpacidade(i, i == 255 ? 1.0f : 0.0f, i == 255 ? 0.0f : 1.0f, 0.0f, i == 255 ? 1.0f : 0.5f);
  VVRayCast d;
  d.setVolume(frente.get(), 1);
  d.setLut1D(&opaca);
  d.modoQualidade();
  camera(L, A, 7.5, 7.5, 7.5, 60, 90, 0);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  d.desenha();
  const auto rgb = le("vv_raycast_opaca.png");
  EXPECT_GT(conta(rgb, 255, 0, 0), 1000);
  // The two counts must add up to the whole view, so a single pixel with some green in it fails.
  EXPECT_EQ(conta(rgb, 255, 0, 0) + conta(rgb, 0, 0, 255), L * A) << "only red and the untouched blue";

  // Outside the box, and of no length: no colour.
  const double foraA[3] = {-5, 20, 5}, foraB[3] = {20, 20, 5};
  EXPECT_FALSE(r.lancaRaio(foraA, foraB, fundo, V, cor));
  EXPECT_FALSE(r.lancaRaio(near, near, fundo, V, cor));
}

TEST_F(VVRayCastGL, CanaisTabelasENormais)
{
  // Channel 1 varies along x from 0 to 240 while channel 2 is 100 throughout, so a 2D lookup stays
  // in row 100 whatever the position.
  auto v1 = volumeDe(N, N, N, [](int x, int, int) { return x * 16; });
  // Only 8 slices deep instead of 16, to be refused as channel 2 and later used as a channel 1 of
  // new sizes.
  auto outro = volumeDe(N, N, 8, [](int, int, int) { return 9; });
  auto v2 = volumeDe(N, N, N, [](int, int, int) { return 100; });
  Lut2D lut2(256, 256);
  for (int i = 0; i < 256; ++i)
    lut2.setCorOpacidadeBytes(i, 100, 255, 0, 0, 255);
  VVRayCast r;
  const double fundo[3] = {0, 0, 0}, V[3] = {-1, 0, 0};
  const double near[3] = {0, 5, 5}, far[3] = {15, 5, 5};
  double cor[3];

  // A 2D table needs channel 2, and channel 2 needs the sizes of channel 1.
  r.setLut2D(&lut2);
  r.setVolume(v1.get(), 1);
  r.setVolume(outro.get(), 2);
  r.setLut2D(&lut2);
  ASSERT_TRUE(r.lancaRaio(near, far, fundo, V, cor));
  // Green tells the tables apart: row 100 of the 2D table has none, a grey has as much green as
  // red.
  EXPECT_GT(cor[1], 0.0) << "still the grey ramp of 1D tables";
  // Now the sizes match, and the table is given again once both channels are in place.
  r.setVolume(v2.get(), 2);
  r.setLut2D(&lut2);
  ASSERT_TRUE(r.lancaRaio(near, far, fundo, V, cor));
  EXPECT_NEAR(cor[0], 1.0, 1e-9) << "row 100 is opaque red";
  EXPECT_EQ(cor[1], 0.0);

  // Normals: taken only at the volume's sizes; a gradient along x gives (x, y, z) = (1, 0, 0).
  std::vector<unsigned char> poucas(N * N * 8 * 3, 200);
  // Normals for 8 slices do not fit the 16 of the volume. With none held, the request for lighting
  // that follows must leave it off.
  r.setNormais(N, N, 8, poucas.data());
  EXPECT_FALSE(r.temNormais());
  r.ligaIluminacao();
  EXPECT_FALSE(r.iluminacaoLigada());
  r.calculaNormais(0);
  EXPECT_TRUE(r.temNormais());
  r.ligaIluminacao();
  EXPECT_TRUE(r.iluminacaoLigada());

  // A normal of no length lights nothing: normal bytes 127 and 128 alternating along x give
  // N = 0 on x = 0.5, so an opaque sample there is black.
  std::vector<unsigned char> alternadas(N * N * N * 3);
  // i / 3 is the sample index, and with 16 samples per row its parity is that of x: 127 at even x,
  // 128 at odd x in each row. Halfway between, 127.5 * 2 / 255 - 1 = 0 exactly.
  for (size_t i = 0; i < alternadas.size(); ++i)
    alternadas[i] = (i / 3) % 2 ? 128 : 127;
  Lut1D opaca(256);
  // White and opaque throughout, so the result depends on the lighting factor alone: black at 0,
  // white without lighting.
  for (int i = 0; i < 256; ++i)
    opaca.setCorOpacidade(i, 1, 1, 1, 1);
  // Giving a 1D table puts it in use in place of the 2D one set earlier.
  r.setLut1D(&opaca);
  r.setNormais(N, N, N, alternadas.data());
  r.ligaIluminacao();
  // Runs along y at x = 0.5, so each of its samples meets the zero normal.
  const double meioA[3] = {0.5, 0, 5}, meioB[3] = {0.5, 15, 5};
  ASSERT_TRUE(r.lancaRaio(meioA, meioB, fundo, V, cor));
  EXPECT_EQ(std::vector<double>(cor, cor + 3), (std::vector<double>{0, 0, 0}));
  r.desligaIluminacao();
  ASSERT_TRUE(r.lancaRaio(meioA, meioB, fundo, V, cor));
  EXPECT_EQ(std::vector<double>(cor, cor + 3), (std::vector<double>{1, 1, 1}));

  // A channel-1 volume of new sizes drops channel 2 and the normals: the 2D table is refused
  // and the 1D one stays in use.
  r.setVolume(outro.get(), 1);
  EXPECT_FALSE(r.temNormais());
  EXPECT_FALSE(r.iluminacaoLigada());
  Lut1D lut(256);
  // Opaque green, against the red of the 2D table, shows which table is in use after the refused
  // call.
  for (int i = 0; i < 256; ++i)
    lut.setCorOpacidade(i, 0, 1, 0, 1);
  r.setLut1D(&lut);
  r.setLut2D(&lut2);
  // z = 5 is still inside the new volume, whose slices go from 0 to 7.
  const double near8[3] = {0, 5, 5}, far8[3] = {15, 5, 5};
  ASSERT_TRUE(r.lancaRaio(near8, far8, fundo, V, cor));
  EXPECT_EQ(std::vector<double>(cor, cor + 3), (std::vector<double>{0, 1, 0}));
  // A null table changes nothing.
  r.setLut1D(nullptr);
  ASSERT_TRUE(r.lancaRaio(near8, far8, fundo, V, cor));
  EXPECT_EQ(cor[1], 1.0);
}
