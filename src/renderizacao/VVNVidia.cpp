// VVNVidia: construction, the bricks (their layout, the packed volume, the code textures and
// the normals), the modes and the table's texture. The drawing is in VVNVidiaDesenho.cpp, the
// shader in SombreadorVVNVidia.
#define GL_GLEXT_PROTOTYPES 1
#include "VVNVidia.h"

#include "ExcecaoBase.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Tijolo.h"
#include "VolumeUChar.h"
#include "cabeNaMemoria.h"
#include "programaGL.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const char* const MENSAGEM_EXTENSOES = "<<VVNVidia>> Extensoes nao disponiveis.";

// Calls trabalho(i) for every i of 0 .. n - 1 on this thread and up to partes - 1 others (at
// most one per core), each taking the next i not yet taken. The work touches no OpenGL state.
template <typename F>
void emParalelo(int n, int partes, F trabalho)
{
  const unsigned nucleos = std::thread::hardware_concurrency();
  partes = std::min({partes, n, static_cast<int>(std::max(1u, nucleos))});
  std::atomic<int> proximo(0);
  auto todos = [&]() {
    for (int i = proximo++; i < n; i = proximo++)
      trabalho(i);
  };
  std::vector<std::thread> outras;
  for (int t = 1; t < partes; ++t) {
    try {
      outras.emplace_back(todos);
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its share to the others.
      break;
    }
  }
  todos();
  for (std::thread& t : outras)
    t.join();
}

// The smallest and largest code of one channel (1 primary, 2 secondary) of the brick.
void mudaFaixa(Tijolo& t, int canal, int menor, int maior)
{
  int f[4];
  std::copy(t.getFaixa(), t.getFaixa() + 4, f);
  f[2 * canal - 2] = menor;
  f[2 * canal - 1] = maior;
  t.setFaixa(f);
}

// Threads for a job of so many bytes: one per megabyte, so that small volumes are not spent
// starting threads.
int partesPara(size_t bytes)
{
  return static_cast<int>(std::min<size_t>(64, bytes / (1u << 20) + 1));
}

} // namespace

VVNVidia::VVNVidia()
    : limites{}, cantos{}, numFatias(128), nx(0), ny(0), nz(0), px(0), py(0), pz(0),
      numTijolos(0), cx(0), cy(0), cz(0),
      texturaTF(0), larguraTF(256), alturaTF(256), palavrasTF(), iluminacao(false),
      temSecundario(false),
      tabelaDupla(false), texturaProfundidade(0), desenhados(0),
      memoriaFixada(false)
{
  if (!SombreadorVVNVidia::contextoServe(TAMANHO_TIJOLO * TAMANHO_TIJOLO * TAMANHO_TIJOLO) ||
      sombreador.programa(0) == 0)
    throw ExcecaoBase(MENSAGEM_EXTENSOES);
  memoriaFixada = temExtensaoGL("GL_AMD_pinned_memory");
  texelsTF.reset(new unsigned char[static_cast<size_t>(larguraTF) * alturaTF * 4]());
  opacosTF.reset(new int[257 * 257]());
}

VVNVidia::~VVNVidia()
{
  // The bricks' memory may still be read by pictures that the driver has not finished.
  glFinish();
  tijolos.reset();
  if (texturaTF != 0)
    glDeleteTextures(1, &texturaTF);
  if (texturaProfundidade != 0)
    glDeleteTextures(1, &texturaProfundidade);
  // The shader's programs go with the member, after these.
}

void VVNVidia::parametros2D(GLint filtro, GLint borda)
{
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtro);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtro);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, borda);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, borda);
}

void VVNVidia::divide(int n, int* numero, int* preenchido)
{
  const int B = TAMANHO_TIJOLO, passo = TAMANHO_TIJOLO - SOBREPOSICAO;
  if (n < B) {
    *numero = 1;
    *preenchido = B;
    return;
  }
  *numero = (n - B) / passo + 1;
  *preenchido = (*numero - 1) * passo + B;
  if ((n - B) % passo > 0) {
    *preenchido += passo;
    *numero += 1;
  }
}

void VVNVidia::tijoloNoEixo(int n, int i, int* inicio, int* extensao)
{
  int numero, preenchido;
  divide(n, &numero, &preenchido);
  *inicio = i * (TAMANHO_TIJOLO - SOBREPOSICAO);
  *extensao = i == numero - 1 ? n - *inicio : TAMANHO_TIJOLO;
}

Tijolo* VVNVidia::getTijolo(int i) const
{
  return i >= 0 && i < numTijolos ? &tijolos[i] : nullptr;
}

void VVNVidia::getDimensoes(int* x, int* y, int* z) const
{
  *x = nx;
  *y = ny;
  *z = nz;
}

void VVNVidia::getPreenchido(int* x, int* y, int* z) const
{
  *x = px;
  *y = py;
  *z = pz;
}

void VVNVidia::getDivisao(int* x, int* y, int* z) const
{
  *x = cx;
  *y = cy;
  *z = cz;
}

void VVNVidia::semVolume()
{
  if (tijolos)
    glFinish();
  tijolos.reset();
  numTijolos = 0;
  tMinTijolo.reset();
  tMaxTijolo.reset();
  distanciaTijolo.reset();
  ordem.reset();
  dados.reset();
  nx = ny = nz = 0;
  px = py = pz = 0;
  cx = cy = cz = 0;
}

void VVNVidia::setVolume(VolumeUChar* v, int canal)
{
  VisualizadorVolumetrico::setVolume(v, canal);
  if (v == nullptr) {
    semVolume();
    return;
  }
  int sx, sy, sz;
  v->getDimensoes(&sx, &sy, &sz);
  int partes = 0;
  bool novo = false;
  if (sx != nx || sy != ny || sz != nz) {
    nx = sx;
    ny = sy;
    nz = sz;
    for (int k = 0; k < 8; ++k) {
      cantos[0][k] = (k & 4) ? nx - 1.5 : 0.5;
      cantos[1][k] = (k & 2) ? ny - 1.5 : 0.5;
      cantos[2][k] = (k & 1) ? nz - 1.5 : 0.5;
    }
    divide(nx, &cx, &px);
    divide(ny, &cy, &py);
    divide(nz, &cz, &pz);
    dados.reset();
    const uint64_t texels = static_cast<uint64_t>(px) * py * pz;
    if (cabeNaMemoria(texels, 3))
      dados.reset(new (std::nothrow) unsigned char[texels * 3]);
    // The normals belong to the old sizes.
    normais.reset();
    iluminacao = false;
    temSecundario = false;
    if (!dados) {
      std::printf("Erro na alocacao da textura volumetrica\n");
      semVolume();
      volume = nullptr;
      return;
    }
    // Every texture of the bricks holds the old volume.
    partes = PRIMARIO | SECUNDARIO;
    novo = true;
  }
  unsigned char* d = dados.get();
  const unsigned char* bytes = v->getAmostras();
  if (bytes == nullptr || canal < 0 || canal > 2) {
    if (novo) {
      const size_t plano = 3 * static_cast<size_t>(px) * py;
      emParalelo(pz, partesPara(plano * pz), [=](int z) { std::memset(d + plano * z, 0, plano); });
    }
    return;
  }
  // On several threads, where the pages are first touched, before any texture is loaded: the
  // system maps in new pages faster for one kind of work at a time. A new buffer takes whole
  // triples, so that the other channel reads 0 until it is given; the padding past the volume
  // is never read.
  const int x = nx, y = ny, p = px, q = py;
  emParalelo(nz, partesPara(static_cast<size_t>(nx) * ny * nz), [=](int z) {
    for (int j = 0; j < y; ++j) {
      const unsigned char* origemLinha = bytes + static_cast<size_t>(x) * (j + static_cast<size_t>(y) * z);
      unsigned char* destino = d + 3 * static_cast<size_t>(p) * (j + static_cast<size_t>(q) * z);
      if (novo)
        std::memset(destino, 0, 3 * static_cast<size_t>(x));
      destino += canal;
      for (int i = 0; i < x; ++i)
        destino[3 * i] = origemLinha[i];
    }
  });
  if (canal == 2)
    temSecundario = true;
  reconstroiTijolos(partes | (canal == 1 ? PRIMARIO : canal == 2 ? SECUNDARIO : 0));
}

bool VVNVidia::alocaTijolos(int numero)
{
  if (tijolos)
    glFinish();
  tijolos.reset();
  numTijolos = 0;
  tijolos.reset(new (std::nothrow) Tijolo[numero]);
  tMinTijolo.reset(new (std::nothrow) double[numero]);
  tMaxTijolo.reset(new (std::nothrow) double[numero]);
  distanciaTijolo.reset(new (std::nothrow) double[numero]);
  ordem.reset(new (std::nothrow) int[numero]);
  if (!tijolos || !tMinTijolo || !tMaxTijolo || !distanciaTijolo || !ordem)
    return false;
  numTijolos = numero;
  for (int i = 0; i < numero; ++i)
    ordem[i] = i;
  return true;
}

void VVNVidia::reconstroiTijolos(int partes)
{
  const int numero = cx * cy * cz;
  if (numero != numTijolos) {
    if (!alocaTijolos(numero)) {
      std::printf("Erro na alocacao da textura volumetrica\n");
      semVolume();
      volume = nullptr;
      return;
    }
    partes = PRIMARIO | SECUNDARIO | NORMAIS;
  }
  for (int ix = 0; ix < cx; ++ix)
    for (int iy = 0; iy < cy; ++iy)
      for (int iz = 0; iz < cz; ++iz) {
        int x0, y0, z0, ex, ey, ez;
        tijoloNoEixo(nx, ix, &x0, &ex);
        tijoloNoEixo(ny, iy, &y0, &ey);
        tijoloNoEixo(nz, iz, &z0, &ez);
        Tijolo& t = tijolos[(ix * cy + iy) * cz + iz];
        t.setOrigem(x0, y0, z0);
        t.setTamanho(ex, ey, ez);
      }
  GLint ativa = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &ativa);
  // The unpack state comes back as it was, so that later uploads of other objects are not cut
  // the same way.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  if (partes & PRIMARIO)
    carregaCodigos(1);
  if ((partes & SECUNDARIO) && temSecundario) {
    carregaCodigos(2);
  } else if (partes & SECUNDARIO) {
    // No secondary volume: its channel holds zeros.
    for (int i = 0; i < numTijolos; ++i) {
      mudaFaixa(tijolos[i], 2, 0, 0);
    }
  }
  if ((partes & NORMAIS) && normais && numTijolos > 0) {
    // Read straight out of the padded buffer.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, px);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, py);
    for (int i = 0; i < numTijolos; ++i) {
      double o[3];
      tijolos[i].getOrigem(&o[0], &o[1], &o[2]);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, static_cast<GLint>(o[0]));
      glPixelStorei(GL_UNPACK_SKIP_ROWS, static_cast<GLint>(o[1]));
      glPixelStorei(GL_UNPACK_SKIP_IMAGES, static_cast<GLint>(o[2]));
      tijolos[i].carregaNormais(normais.get());
    }
  }
  glPopClientAttrib();
  glActiveTexture(static_cast<GLenum>(ativa));
}

void VVNVidia::carregaCodigos(int canal)
{
  if (numTijolos == 0)
    return;
  // The blocks may still be read by pictures that the driver has not finished.
  glFinish();
  // Every brick's block is made in the brick's own memory on every core, where its pages are
  // first touched; the driver then reads the blocks where they lie when it can, so that this
  // thread only names them. Each block is the brick's extent: the full block past the volume's
  // end would only be padding.
  const int n = numTijolos;
  std::vector<std::array<int, 2>> faixas(static_cast<size_t>(n));
  std::vector<char> feitos(static_cast<size_t>(n), 0);
  const size_t linha = 3 * static_cast<size_t>(px), plano = linha * py;
  emParalelo(n, n, [&](int b) {
    Tijolo& t = tijolos[b];
    double o[3];
    int e[3];
    t.getOrigem(&o[0], &o[1], &o[2]);
    t.getTamanho(&e[0], &e[1], &e[2]);
    unsigned char* bloco = t.blocoCodigos(canal, e[0], e[1], e[2]);
    if (bloco == nullptr)
      return;
    const unsigned char* primeiro = dados.get() + canal + 3 * static_cast<size_t>(o[0]) +
                                    linha * static_cast<size_t>(o[1]) + plano * static_cast<size_t>(o[2]);
    Tijolo::montaCodigos(primeiro, 3, linha, plano, e[0], e[1], e[2], bloco, faixas[b].data());
    feitos[b] = 1;
  });
  bool faltou = false;
  for (int b = 0; b < n; ++b) {
    Tijolo& t = tijolos[b];
    int e[3];
    t.getTamanho(&e[0], &e[1], &e[2]);
    if (canal == 1)
      t.carregaTextura(e[0], e[1], e[2], memoriaFixada);
    else
      t.carregaSecundario(memoriaFixada);
    if (!feitos[b]) {
      faltou = true;
      continue;
    }
    mudaFaixa(t, canal, faixas[b][0], faixas[b][1]);
  }
  if (faltou)
    std::printf("Erro na alocacao da textura volumetrica\n");
}

bool VVNVidia::transparente(const Tijolo& t) const
{
  if (texturaTF == 0)
    return false;
  // Linear filtering reads the table between codes that the brick holds, so the texels of
  // its ranges are all that it can show.
  const int* f = t.getFaixa();
  const int* S = opacosTF.get();
  const int i0 = f[0], i1 = f[1] + 1, j0 = f[2], j1 = f[3] + 1;
  return S[i1 + 257 * j1] - S[i0 + 257 * j1] - S[i1 + 257 * j0] + S[i0 + 257 * j0] == 0;
}

void VVNVidia::setNormais(int sx, int sy, int sz, const unsigned char* bytes)
{
  if (bytes == nullptr) {
    normais.reset();
    iluminacao = false;
    return;
  }
  if (sx != nx || sy != ny || sz != nz || numTijolos == 0)
    return;
  if (!normais) {
    normais.reset(new (std::nothrow) unsigned char[static_cast<size_t>(px) * py * pz * 3]());
    if (!normais)
      return;
  }
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      std::memcpy(normais.get() + 3 * static_cast<size_t>(px) * (y + static_cast<size_t>(py) * z),
                  bytes + 3 * static_cast<size_t>(sx) * (y + static_cast<size_t>(sy) * z), 3 * static_cast<size_t>(nx));
  reconstroiTijolos(NORMAIS);
}

void VVNVidia::calculaNormais(int k)
{
  if (k < 0 || k > 1 || numTijolos == 0)
    return;
  const size_t n = static_cast<size_t>(px) * py * pz * 3;
  std::unique_ptr<unsigned char[]> novas(new (std::nothrow) unsigned char[n]());
  if (!novas)
    return;
  const unsigned char* d = dados.get();
  auto valor = [&](int x, int y, int z) -> double {
    if (x < 0 || y < 0 || z < 0 || x > nx - 1 || y > ny - 1 || z > nz - 1)
      return 0.0;
    return d[3 * (x + static_cast<size_t>(px) * (y + static_cast<size_t>(py) * z)) + k + 1];
  };
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        double gx = (valor(x + 1, y, z) - valor(x - 1, y, z)) / 2;
        double gy = (valor(x, y + 1, z) - valor(x, y - 1, z)) / 2;
        double gz = (valor(x, y, z + 1) - valor(x, y, z - 1)) / 2;
        const double c = std::sqrt(gx * gx + gy * gy + gz * gz);
        if (c >= 1e-9) {
          gx /= c;
          gy /= c;
          gz /= c;
        } else {
          gx = gy = gz = 0.0;
        }
        unsigned char* s = novas.get() + 3 * (x + static_cast<size_t>(px) * (y + static_cast<size_t>(py) * z));
        s[0] = static_cast<unsigned char>((gz + 1) / 2 * 255);
        s[1] = static_cast<unsigned char>((gy + 1) / 2 * 255);
        s[2] = static_cast<unsigned char>((gx + 1) / 2 * 255);
      }
  normais = std::move(novas);
  reconstroiTijolos(NORMAIS);
}

bool VVNVidia::temNormais()
{
  return normais != nullptr;
}

void VVNVidia::ligaIluminacao()
{
  if (!temNormais())
    return;
  iluminacao = true;
  for (int i = 0; i < numTijolos; ++i)
    tijolos[i].ligaNormais();
}

void VVNVidia::desligaIluminacao()
{
  iluminacao = false;
  for (int i = 0; i < numTijolos; ++i)
    tijolos[i].desligaNormais();
}

bool VVNVidia::iluminacaoLigada()
{
  return iluminacao;
}

int VVNVidia::fatiasPorDiagonal(double fator) const
{
  const int64_t s = static_cast<int64_t>(nx) * nx + static_cast<int64_t>(ny) * ny + static_cast<int64_t>(nz) * nz;
  return std::max(2, static_cast<int>(fator * std::sqrt(static_cast<double>(s))));
}

void VVNVidia::modoInterativo()
{
  VisualizadorVolumetrico::modoInterativo();
  numFatias = fatiasPorDiagonal(0.5);
}

void VVNVidia::modoQualidade()
{
  VisualizadorVolumetrico::modoQualidade();
  numFatias = fatiasPorDiagonal(2.0);
}

void VVNVidia::setLimites(int x0, int x1, int y0, int y1, int z0, int z1)
{
  const int l[6] = {x0, x1, y0, y1, z0, z1};
  std::copy(l, l + 6, limites);
}

void VVNVidia::setLut1D(Lut1D* lut)
{
  if (lut == nullptr)
    return;
  VisualizadorVolumetrico::setLut1D(lut);
  unsigned char* t = texelsTF.get();
  for (int i = 0; i < 256; ++i) {
    float r, g, b, a;
    lut->getCorOpacidade(i, &r, &g, &b, &a);
    const unsigned char texel[4] = {static_cast<unsigned char>(255.0f * a * r),
                                    static_cast<unsigned char>(255.0f * a * g),
                                    static_cast<unsigned char>(255.0f * a * b), static_cast<unsigned char>(255.0f * a)};
    for (int j = 0; j < 256; ++j)
      std::memcpy(t + 4 * (i + 256 * j), texel, 4);
  }
  carregaTF();
}

void VVNVidia::setLut2D(Lut2D* lut)
{
  if (lut == nullptr)
    return;
  VisualizadorVolumetrico::setLut2D(lut);
  unsigned char* t = texelsTF.get();
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i) {
      float r, g, b, a;
      lut->getCorOpacidade(i, j, &r, &g, &b, &a);
      unsigned char* texel = t + 4 * (i + 256 * j);
      texel[0] = static_cast<unsigned char>(255.0f * a * r);
      texel[1] = static_cast<unsigned char>(255.0f * a * g);
      texel[2] = static_cast<unsigned char>(255.0f * a * b);
      texel[3] = static_cast<unsigned char>(255.0f * a);
    }
  carregaTF();
}

void VVNVidia::carregaTF()
{
  // Counts of the texels with some opacity over every rectangle from texel (0, 0), so that
  // whether a brick's ranges of codes show anything is four look-ups.
  int* S = opacosTF.get();
  for (int j = 0; j <= 256; ++j)
    for (int i = 0; i <= 256; ++i)
      S[i + 257 * j] = i == 0 || j == 0 ? 0
                                        : S[i - 1 + 257 * j] + S[i + 257 * (j - 1)] - S[i - 1 + 257 * (j - 1)] +
                                              (texelsTF[4 * (i - 1 + 256 * (j - 1)) + 3] != 0);
  // A table of one row repeated (every 1D table) reads the same whatever the secondary code.
  const size_t linha = 4 * static_cast<size_t>(larguraTF);
  tabelaDupla = false;
  for (int j = 1; j < alturaTF && !tabelaDupla; ++j)
    tabelaDupla = std::memcmp(texelsTF.get(), texelsTF.get() + linha * j, linha) != 0;
  GLint ativa = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &ativa);
  glActiveTexture(GL_TEXTURE2);
  if (texturaTF == 0)
    glGenTextures(1, &texturaTF);
  glBindTexture(GL_TEXTURE_2D, texturaTF);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  parametros2D(GL_LINEAR, GL_CLAMP);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, larguraTF);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, alturaTF);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, larguraTF, alturaTF, 0, GL_RGBA, GL_UNSIGNED_BYTE, texelsTF.get());
  // The first row's entries one a word, red in the low byte, and the last one again after it
  // (what a code of 255 mixes with).
  for (size_t i = 0; i < palavrasTF.size(); ++i) {
    const unsigned char* texel = texelsTF.get() + 4 * std::min(i, static_cast<size_t>(larguraTF) - 1);
    palavrasTF[i] = static_cast<GLuint>(texel[0]) | static_cast<GLuint>(texel[1]) << 8 |
                    static_cast<GLuint>(texel[2]) << 16 | static_cast<GLuint>(texel[3]) << 24;
  }
  glPopClientAttrib();
  glActiveTexture(static_cast<GLenum>(ativa));
}
