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

// Each fragment walks the slice depths of the brick that its line of sight crosses inside the
// brick's drawn box and in front of the scene's depth, front to back, and composites the
// premultiplied table colours; the blend puts the result over what lies behind. The sample
// point at window depth z is inversa * (ndc, 2z - 1, 1), linear in z before the division, so
// each face of the box bounds z by one linear inequality.
//
// A sample's code is the trilinear mix of its eight neighbours, read as two texels of four
// codes each (Tijolo), and the table is read linearly between codes: when the secondary code
// does not matter, as two neighbouring entries of its first row from a uniform array (one
// entry a word, red in the low byte); a filtered read otherwise. That is the arithmetic of
// filtered reads at a fraction of their cost on a software rasteriser, which also runs both
// sides of every branch under a mask: the shading (SOMBREAMENTO), the opacity correction for a
// slice spacing other than the quality mode's (CORRECAO) and the secondary code (DUPLA) are
// therefore chosen when the shader is built, not tested at every sample.
//
// What a software rasteriser spends most of a sample on is waiting for its reads; so the code
// textures are normalised bytes, which such a rasteriser reads in line, the table is read from
// uniforms, which it reads without gathering, and each turn of the walk places four samples,
// then reads all their codes, then their tables, so that the reads of one sample wait while the
// others' go on.
const char* const FONTE_FRAGMENTOS =
    "uniform samplerBuffer dados;\n"
    "uniform samplerBuffer secundario;\n"
    "uniform sampler3D normais;\n"
    "uniform sampler2D tf;\n"
    "uniform uint tabela[257];\n"
    "uniform sampler2D profundidade;\n"
    "uniform mat4 inversa;\n"
    "uniform vec4 viewport;\n"
    "uniform vec3 origem;\n"
    "uniform ivec3 extensao;\n"
    "uniform vec3 minimo;\n"
    "uniform vec3 maximo;\n"
    "uniform ivec2 fatias;\n"
    "uniform float zFar;\n"
    "uniform float delta;\n"
    "uniform float expoente;\n"
    "uniform vec3 luz;\n"
    "void limita(float a, float b, inout float lo, inout float hi)\n"
    "{\n"
    "  if (b > 0.0) lo = max(lo, -a / b);\n"
    "  else if (b < 0.0) hi = min(hi, -a / b);\n"
    "  else if (a < 0.0) { lo = 1.0; hi = 0.0; }\n"
    "}\n"
    // The texel of p's cell in a brick whose rows and planes hold linha and plano texels, and
    // p's place in the cell. p lies in the drawn box, from 0.5 on: truncation is the floor.
    "void celula(vec3 p, int linha, int plano, out int n, out vec3 f)\n"
    "{\n"
    "  ivec3 i = ivec3(p);\n"
    "  f = p - vec3(i);\n"
    "  n = i.x + linha * i.y + plano * i.z;\n"
    "}\n"
    // The code at f in a cell from its texels in planes z (a) and z + 1 (b), codes / 255.
    "float codigo(vec4 a, vec4 b, vec3 f)\n"
    "{\n"
    "  vec4 q = mix(a, b, f.z);\n"
    "  vec2 l = mix(q.xz, q.yw, f.x);\n"
    "  return mix(l.x, l.y, f.y) * 255.0;\n"
    "}\n"
    "vec4 entrada(int i)\n"
    "{\n"
    "  return vec4((uvec4(tabela[i]) >> uvec4(0u, 8u, 16u, 24u)) & 255u);\n"
    "}\n"
    // The premultiplied colour of primary code c1 at p (in the brick's sample coordinates,
    // sample i at i), whose cell is texel n with p at f in it.
    "vec4 cor(float c1, int n, int plano, vec3 f, vec3 p)\n"
    "{\n"
    "#ifdef DUPLA\n"
    "  float c2 = codigo(texelFetch(secundario, n), texelFetch(secundario, n + plano), f);\n"
    "  vec4 c = texture2D(tf, (vec2(c1, c2) + 0.5) / 256.0);\n"
    "#else\n"
    "  float j = floor(c1);\n"
    "  int i = int(j);\n"
    "  vec4 c = mix(entrada(i), entrada(i + 1), c1 - j) * (1.0 / 255.0);\n"
    "#endif\n"
    "#ifdef CORRECAO\n"
    "  float a = 1.0 - pow(1.0 - c.a, expoente);\n"
    "  c.rgb *= c.a > 0.0 ? a / c.a : 0.0;\n"
    "  c.a = a;\n"
    "#endif\n"
    "#ifdef SOMBREAMENTO\n"
    "  vec3 normal = texture3D(normais, (p + 0.5) / vec3(textureSize(normais, 0))).rgb * 2.0 - 1.0;\n"
    "  c.rgb *= clamp(abs(dot(normal, luz)), 0.0, 1.0);\n"
    "#endif\n"
    "  return c;\n"
    "}\n"
    "void main()\n"
    "{\n"
    "  vec2 janela = (gl_FragCoord.xy - viewport.xy) / viewport.zw;\n"
    "  vec4 A = inversa * vec4(2.0 * janela - 1.0, -1.0, 1.0);\n"
    "  vec4 B = inversa * vec4(0.0, 0.0, 2.0, 0.0);\n"
    "  float lo = 0.0, hi = 1.0;\n"
    "  for (int e = 0; e < 3; ++e) {\n"
    "    limita(A[e] - minimo[e] * A.w, B[e] - minimo[e] * B.w, lo, hi);\n"
    "    limita(maximo[e] * A.w - A[e], maximo[e] * B.w - B[e], lo, hi);\n"
    "  }\n"
    "  float cena = texture2D(profundidade, janela).r;\n"
    "  int kIni = max(fatias.x, int(ceil((zFar - hi) / delta)));\n"
    "  kIni = max(kIni, int(floor((zFar - cena) / delta)) + 1);\n"
    "  int kFim = min(fatias.y, int(floor((zFar - lo) / delta)));\n"
    "  vec3 C = vec3(0.0);\n"
    "  float T = 1.0;\n"
    "  vec4 Ab = vec4(A.xyz - origem * A.w, A.w);\n"
    "  vec4 Bb = vec4(B.xyz - origem * B.w, B.w);\n"
    "  vec4 h = Ab + (zFar - float(kFim) * delta) * Bb;\n"
    "  vec4 passo = delta * Bb;\n"
    // The brick's strides once, before the loop: read inside it, the uniform is fetched again at
    // every sample.
    "  int linha = extensao.x, plano = extensao.x * extensao.y;\n"
    "  int k = kFim;\n"
    "  for (; k > kIni + 2; k -= 4) {\n"
    "    vec3 p1 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    vec3 p2 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    vec3 p3 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    vec3 p4 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    int n1, n2, n3, n4;\n"
    "    vec3 f1, f2, f3, f4;\n"
    "    celula(p1, linha, plano, n1, f1);\n"
    "    celula(p2, linha, plano, n2, f2);\n"
    "    celula(p3, linha, plano, n3, f3);\n"
    "    celula(p4, linha, plano, n4, f4);\n"
    "    vec4 a1 = texelFetch(dados, n1), b1 = texelFetch(dados, n1 + plano);\n"
    "    vec4 a2 = texelFetch(dados, n2), b2 = texelFetch(dados, n2 + plano);\n"
    "    vec4 a3 = texelFetch(dados, n3), b3 = texelFetch(dados, n3 + plano);\n"
    "    vec4 a4 = texelFetch(dados, n4), b4 = texelFetch(dados, n4 + plano);\n"
    "    vec4 c1 = cor(codigo(a1, b1, f1), n1, plano, f1, p1);\n"
    "    vec4 c2 = cor(codigo(a2, b2, f2), n2, plano, f2, p2);\n"
    "    vec4 c3 = cor(codigo(a3, b3, f3), n3, plano, f3, p3);\n"
    "    vec4 c4 = cor(codigo(a4, b4, f4), n4, plano, f4, p4);\n"
    "    C += T * c1.rgb;\n"
    "    T *= 1.0 - c1.a;\n"
    "    if (T < 0.002) break;\n"
    "    C += T * c2.rgb;\n"
    "    T *= 1.0 - c2.a;\n"
    "    if (T < 0.002) break;\n"
    "    C += T * c3.rgb;\n"
    "    T *= 1.0 - c3.a;\n"
    "    if (T < 0.002) break;\n"
    "    C += T * c4.rgb;\n"
    "    T *= 1.0 - c4.a;\n"
    "    if (T < 0.002) break;\n"
    "  }\n"
    // The last samples (fewer than four), one a turn.
    "  for (; k >= kIni && T >= 0.002; --k) {\n"
    "    vec3 p = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    int n;\n"
    "    vec3 f;\n"
    "    celula(p, linha, plano, n, f);\n"
    "    vec4 c = cor(codigo(texelFetch(dados, n), texelFetch(dados, n + plano), f), n, plano, f, p);\n"
    "    C += T * c.rgb;\n"
    "    T *= 1.0 - c.a;\n"
    "  }\n"
    "  gl_FragColor = vec4(C, 1.0 - T);\n"
    "}\n";

// GLSL 1.40 with the compatibility profile's built-ins, 3D textures, buffer textures large
// enough for a brick and five texture units, from the version and extension strings.
bool contextoServe()
{
  const char* versao = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (versao == nullptr)
    return false;
  int maior = 0, menor = 0;
  if (std::sscanf(versao, "%d.%d", &maior, &menor) != 2)
    return false;
  const int v = maior * 10 + menor;
  const bool glsl = v >= 20 || (temExtensaoGL("GL_ARB_shading_language_100") &&
                                temExtensaoGL("GL_ARB_fragment_shader") && temExtensaoGL("GL_ARB_shader_objects"));
  const bool textura3D = v >= 12 || temExtensaoGL("GL_EXT_texture3D");
  const bool multitextura = v >= 13 || temExtensaoGL("GL_ARB_multitexture");
  const bool buffers = v >= 31 || temExtensaoGL("GL_ARB_texture_buffer_object");
  if (!glsl || !textura3D || !multitextura || !buffers)
    return false;
  GLint texelsBuffer = 0;
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texelsBuffer);
  if (texelsBuffer < VVNVidia::TAMANHO_TIJOLO * VVNVidia::TAMANHO_TIJOLO * VVNVidia::TAMANHO_TIJOLO)
    return false;
  const char* linguagem = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  int lMaior = 0, lMenor = 0;
  if (linguagem == nullptr || std::sscanf(linguagem, "%d.%d", &lMaior, &lMenor) != 2 || lMaior * 100 + lMenor < 140)
    return false;
  // The shader reads five textures: the brick's two codes, its normals, the 2D table and the
  // scene's depth.
  GLint unidades = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &unidades);
  return unidades >= 5;
}

// Filtering and wrapping of the 2D texture bound to the active unit.
void parametros2D(GLint filtro, GLint borda)
{
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtro);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtro);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, borda);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, borda);
}

// Window position of a point under the product M = projection x modelview; false when the
// point lies behind the eye.
bool projeta(const double M[16], const GLint vp[4], const double p[3], double* x, double* y)
{
  double c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = M[i] * p[0] + M[4 + i] * p[1] + M[8 + i] * p[2] + M[12 + i];
  if (!(c[3] > 0.0))
    return false;
  *x = vp[0] + (c[0] / c[3] + 1.0) / 2.0 * vp[2];
  *y = vp[1] + (c[1] / c[3] + 1.0) / 2.0 * vp[3];
  return true;
}

void multiplica(const double a[16], const double b[16], double r[16])
{
  for (int c = 0; c < 4; ++c)
    for (int l = 0; l < 4; ++l) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k)
        s += a[4 * k + l] * b[4 * c + k];
      r[4 * c + l] = s;
    }
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool inverte(const double m[16], double inv[16])
{
  double a[4][8];
  for (int l = 0; l < 4; ++l)
    for (int c = 0; c < 4; ++c) {
      a[l][c] = m[4 * c + l];
      a[l][4 + c] = l == c ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivo = c;
    for (int l = c + 1; l < 4; ++l)
      if (std::fabs(a[l][c]) > std::fabs(a[pivo][c]))
        pivo = l;
    if (a[pivo][c] == 0.0)
      return false;
    std::swap(a[c], a[pivo]);
    const double d = a[c][c];
    for (double& e : a[c])
      e /= d;
    for (int l = 0; l < 4; ++l)
      if (l != c) {
        const double f = a[l][c];
        for (int k = 0; k < 8; ++k)
          a[l][k] -= f * a[c][k];
      }
  }
  for (int l = 0; l < 4; ++l)
    for (int c = 0; c < 4; ++c)
      inv[4 * c + l] = a[l][4 + c];
  return true;
}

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
      tabelaDupla(false), programas{}, entradas{}, texturaProfundidade(0), desenhados(0),
      memoriaFixada(false)
{
  if (!contextoServe() || programa(0) == 0)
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
  for (GLuint p : programas)
    if (p != 0)
      glDeleteProgram(p);
}

GLuint VVNVidia::programa(int variante)
{
  if (programas[variante] != 0)
    return programas[variante];
  const std::string fonte = std::string("#version 140\n") +
                            ((variante & SOMBREAMENTO) ? "#define SOMBREAMENTO\n" : "") +
                            ((variante & CORRECAO) ? "#define CORRECAO\n" : "") +
                            ((variante & DUPLA) ? "#define DUPLA\n" : "") + FONTE_FRAGMENTOS;
  const GLuint p = criaProgramaFragmentos(fonte.c_str());
  if (p == 0)
    return 0;
  static const char* const NOMES[NUM_ENTRADAS] = {"inversa", "viewport", "origem",   "extensao", "minimo", "maximo",
                                                  "fatias",  "zFar",     "delta",    "expoente", "luz",    "tabela"};
  for (int e = 0; e < NUM_ENTRADAS; ++e)
    entradas[variante][e] = glGetUniformLocation(p, NOMES[e]);
  GLint corrente = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &corrente);
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "dados"), 0);
  glUniform1i(glGetUniformLocation(p, "normais"), 1);
  glUniform1i(glGetUniformLocation(p, "tf"), 2);
  glUniform1i(glGetUniformLocation(p, "profundidade"), 3);
  glUniform1i(glGetUniformLocation(p, "secundario"), 4);
  glUseProgram(static_cast<GLuint>(corrente));
  programas[variante] = p;
  return p;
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

void VVNVidia::ordena(const double olho[4], const double E[3], const double D[3])
{
  if (numTijolos == 0)
    return;
  // Along each axis the eye lies in the slab of one brick (or beyond the first or the last);
  // a ray leaving the eye crosses the slabs of that axis outwards from there, so a brick more
  // slabs away on every axis lies behind. Sorting by the sum of the three counts, largest
  // first, orders every pair of bricks that one ray can meet.
  const int porEixo[3] = {cx, cy, cz};
  int lajeDoOlho[3];
  for (int e = 0; e < 3; ++e) {
    int laje = 0;
    if (olho[3] != 0.0) {
      const double c = olho[e] / olho[3];
      // Brick i draws from i (B - V) + 0.5 on; the eye is in the last slab whose start it passed.
      while (laje + 1 < porEixo[e] && c >= (laje + 1) * (TAMANHO_TIJOLO - SOBREPOSICAO) + 0.5)
        ++laje;
    } else if (olho[e] > 0.0) {
      laje = porEixo[e] - 1;
    }
    // A parallel view along the slabs of an axis crosses none of them: any order there.
    lajeDoOlho[e] = olho[3] == 0.0 && olho[e] == 0.0 ? -1 : laje;
  }
  for (int i = 0; i < numTijolos; ++i) {
    tijolos[i].getIntervalo(E, D, &tMinTijolo[i], &tMaxTijolo[i]);
    const int indice[3] = {i / (cy * cz), (i / cz) % cy, i % cz};
    int passos = 0;
    for (int e = 0; e < 3; ++e)
      if (lajeDoOlho[e] >= 0)
        passos += std::abs(indice[e] - lajeDoOlho[e]);
    distanciaTijolo[i] = passos;
    ordem[i] = i;
  }
  std::stable_sort(ordem.get(), ordem.get() + numTijolos,
                   [&](int a, int b) { return distanciaTijolo[a] > distanciaTijolo[b]; });
}

void VVNVidia::desenha()
{
  desenhados = 0;
  if (numTijolos == 0)
    return;
  GLint modo;
  glGetIntegerv(GL_MATRIX_MODE, &modo);
  glMatrixMode(GL_MODELVIEW);
  preparaEstado();

  GLdouble mv[16], pr[16], M[16], inversa[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  multiplica(pr, mv, M);
  if (!inverte(M, inversa) || vp[2] <= 0 || vp[3] <= 0) {
    glMatrixMode(modo);
    return;
  }
  const double X0 = vp[0], Y0 = vp[1], X1 = vp[0] + vp[2], Y1 = vp[1] + vp[3];
  auto desprojeta = [&](double x, double y, double z, double p[3]) {
    gluUnProject(x, y, z, mv, pr, vp, &p[0], &p[1], &p[2]);
  };
  auto profundidade = [&](const double p[3]) {
    double x, y, z;
    gluProject(p[0], p[1], p[2], mv, pr, vp, &x, &y, &z);
    return z;
  };
  double E[3], F[3], D[3];
  desprojeta((X0 + X1) / 2, (Y0 + Y1) / 2, 0, E);
  desprojeta((X0 + X1) / 2, (Y0 + Y1) / 2, 1, F);
  const double dEF = std::sqrt((F[0] - E[0]) * (F[0] - E[0]) + (F[1] - E[1]) * (F[1] - E[1]) +
                               (F[2] - E[2]) * (F[2] - E[2]));
  for (int e = 0; e < 3; ++e)
    D[e] = (F[e] - E[e]) / dEF;
  double tMin = 0.0, tMax = 0.0;
  for (int k = 0; k < 8; ++k) {
    const double t = (cantos[0][k] - E[0]) * D[0] + (cantos[1][k] - E[1]) * D[1] + (cantos[2][k] - E[2]) * D[2];
    if (k == 0 || t < tMin)
      tMin = t;
    if (k == 0 || t > tMax)
      tMax = t;
  }
  tMin = std::max(tMin, 0.0);
  double pNear[3], pFar[3];
  for (int e = 0; e < 3; ++e) {
    pNear[e] = E[e] + tMin * D[e];
    pFar[e] = E[e] + tMax * D[e];
  }
  const double zNear = profundidade(pNear), zFar = profundidade(pFar);
  // The centre of projection: the point that every clip-space ray comes from, clip (0, 0, -1, 0)
  // taken back through the matrices (w = 0 for a parallel projection).
  double olho[4];
  for (int l = 0; l < 4; ++l)
    olho[l] = -inversa[8 + l];
  ordena(olho, E, D);

  float luz[3] = {0, 0, 0};
  if (iluminacao) {
    double L0[3], L1[3];
    desprojeta(vp[0] + vp[2] / 2, vp[1] + vp[3] / 2, 1, L1);
    desprojeta(vp[0] + vp[2] / 2, vp[1] + vp[3] / 2, 0, L0);
    float L[3];
    for (int e = 0; e < 3; ++e)
      L[e] = static_cast<float>(L1[e] - L0[e]);
    const float c = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
    // The light travels as a colour, components in the order of the normal field's bytes
    // (z, y, x), and is expanded back in the shader.
    for (int e = 0; e < 3; ++e) {
      const float cor = (c > 0.0f ? L[2 - e] / c : 0.0f) / 2.0f + 0.5f;
      luz[e] = 2.0f * cor - 1.0f;
    }
  }

  // The table's opacities hold for the quality mode's slice spacing; fewer slices space the
  // samples wider, and each sample then stands for that much more of the ray:
  // 1 - (1 - a)^(d / d0), d / d0 the ratio of the spacings.
  const float expoente = static_cast<float>(fatiasPorDiagonal(2.0) - 1) / static_cast<float>(numFatias - 1);
  const bool dupla = tabelaDupla && temSecundario;
  const int variante = (iluminacao ? SOMBREAMENTO : 0) | (expoente != 1.0f ? CORRECAO : 0) | (dupla ? DUPLA : 0);
  const GLuint p = programa(variante);
  const GLint* u = entradas[variante];
  const double delta = (zFar - zNear) / (numFatias - 1);
  if (delta > 0.0 && p != 0) {
    // The plane of slice k, at window depth zFar - k delta, lies at t[k] along the view.
    std::vector<double> t(numFatias);
    for (int k = 0; k < numFatias; ++k) {
      double P0[3];
      desprojeta(X0, Y0, zFar - k * delta, P0);
      t[k] = (P0[0] - E[0]) * D[0] + (P0[1] - E[1]) * D[1] + (P0[2] - E[2]) * D[2];
    }

    // What the scene drew so far hides the samples behind it, as the depth test would.
    glActiveTexture(GL_TEXTURE3);
    if (texturaProfundidade == 0) {
      glGenTextures(1, &texturaProfundidade);
      glBindTexture(GL_TEXTURE_2D, texturaProfundidade);
      parametros2D(GL_NEAREST, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, texturaProfundidade);
    GLint bitsProfundidade = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bitsProfundidade);
    if (bitsProfundidade > 0) {
      glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, vp[0], vp[1], vp[2], vp[3], 0);
    } else {
      const float longe = 1.0f;
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &longe);
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, texturaTF);

    GLint programaAnterior = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programaAnterior);
    glUseProgram(p);
    float inv[16];
    for (int i = 0; i < 16; ++i)
      inv[i] = static_cast<float>(inversa[i]);
    glUniformMatrix4fv(u[INVERSA], 1, GL_FALSE, inv);
    glUniform4f(u[VIEWPORT], static_cast<float>(vp[0]), static_cast<float>(vp[1]), static_cast<float>(vp[2]),
                static_cast<float>(vp[3]));
    glUniform1f(u[ZFAR], static_cast<float>(zFar));
    glUniform1f(u[DELTA], static_cast<float>(delta));
    glUniform1f(u[EXPOENTE], expoente);
    glUniform3f(u[LUZ], luz[0], luz[1], luz[2]);
    glUniform1uiv(u[TABELA], static_cast<GLsizei>(palavrasTF.size()), palavrasTF.data());

    glColor4d(1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(X0, X1, Y0, Y1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    for (int n = 0; n < numTijolos; ++n) {
      Tijolo& b = tijolos[ordem[n]];
      double o[3];
      b.getOrigem(&o[0], &o[1], &o[2]);
      int tt[3];
      b.getTamanhoTextura(&tt[0], &tt[1], &tt[2]);
      // Wholly outside the viewport: every corner of the texture block beyond one side.
      int fora[4] = {0, 0, 0, 0};
      for (int k = 0; k < 8; ++k) {
        const double q[3] = {o[0] + ((k & 4) ? tt[0] : 0), o[1] + ((k & 2) ? tt[1] : 0), o[2] + ((k & 1) ? tt[2] : 0)};
        double wx, wy;
        if (!projeta(M, vp, q, &wx, &wy))
          continue;
        fora[0] += wy <= Y0;
        fora[1] += wy >= Y1;
        fora[2] += wx <= X0;
        fora[3] += wx >= X1;
      }
      if (fora[0] == 8 || fora[1] == 8 || fora[2] == 8 || fora[3] == 8 || transparente(b))
        continue;
      // The slices whose plane crosses the brick's depth range.
      const double bMin = tMinTijolo[ordem[n]], bMax = tMaxTijolo[ordem[n]];
      int kIni = -1, kFim = -1;
      for (int k = 0; k < numFatias; ++k)
        if (bMin < t[k] && t[k] < bMax) {
          if (kIni < 0)
            kIni = k;
          kFim = k;
        }
      if (kIni < 0)
        continue;
      // The rectangle of the window that the drawn box covers.
      double minimo[3], maximo[3];
      b.getCanto(0, &minimo[0], &minimo[1], &minimo[2]);
      b.getCanto(7, &maximo[0], &maximo[1], &maximo[2]);
      if (minimo[0] > maximo[0] || minimo[1] > maximo[1] || minimo[2] > maximo[2])
        continue;
      double rx0 = X1, ry0 = Y1, rx1 = X0, ry1 = Y0;
      bool inteiro = false;
      for (int k = 0; k < 8 && !inteiro; ++k) {
        double q[3], wx, wy;
        b.getCanto(k, &q[0], &q[1], &q[2]);
        if (!projeta(M, vp, q, &wx, &wy)) {
          inteiro = true;
          break;
        }
        rx0 = std::min(rx0, wx);
        rx1 = std::max(rx1, wx);
        ry0 = std::min(ry0, wy);
        ry1 = std::max(ry1, wy);
      }
      if (inteiro) {
        rx0 = X0;
        ry0 = Y0;
        rx1 = X1;
        ry1 = Y1;
      }
      rx0 = std::max(X0, std::floor(rx0) - 1);
      ry0 = std::max(Y0, std::floor(ry0) - 1);
      rx1 = std::min(X1, std::ceil(rx1) + 1);
      ry1 = std::min(Y1, std::ceil(ry1) + 1);
      if (rx0 >= rx1 || ry0 >= ry1)
        continue;

      // The shader keeps each sample inside the drawn box's six half-spaces itself: no clip
      // planes.
      b.ligaTexturas(dupla);
      glUniform3f(u[ORIGEM], static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2]));
      glUniform3f(u[MINIMO], static_cast<float>(minimo[0]), static_cast<float>(minimo[1]),
                  static_cast<float>(minimo[2]));
      glUniform3f(u[MAXIMO], static_cast<float>(maximo[0]), static_cast<float>(maximo[1]),
                  static_cast<float>(maximo[2]));
      int e[3];
      b.getTamanhoTextura(&e[0], &e[1], &e[2]);
      glUniform3i(u[EXTENSAO], e[0], e[1], e[2]);
      glUniform2i(u[FATIAS], kIni, kFim);
      ++desenhados;
      glBegin(GL_QUADS);
      glVertex2d(rx0, ry0);
      glVertex2d(rx1, ry0);
      glVertex2d(rx1, ry1);
      glVertex2d(rx0, ry1);
      glEnd();
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glUseProgram(static_cast<GLuint>(programaAnterior));
  }

  glMatrixMode(modo);
  for (int i = 0; i < 6; ++i)
    glDisable(GL_CLIP_PLANE0 + i);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_LINE_SMOOTH);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glActiveTexture(GL_TEXTURE4);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_3D);
  glActiveTexture(GL_TEXTURE2);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glDisable(GL_TEXTURE_3D);
}
