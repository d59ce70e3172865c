// Keeps one brick of a volume: its origin and size in samples, the box drawn from it, and the GL
// textures of its codes and normals. blocoCodigos provides a block for each of two channels,
// montaCodigos packs codes in the layout such a block has room for, and carregaTextura or
// carregaSecundario puts the block behind a buffer texture. carregaTextura also records the
// texture size that carregaNormais uses, so it must come first. The texture units chosen here (0
// codes, 1 normals, 4 secondary codes) are those the shader's samplers are set to.
#define GL_GLEXT_PROTOTYPES 1
#include "Tijolo.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

Tijolo::Tijolo()
    : tamanho{0, 0, 0}, origem{0, 0, 0}, cantos{}, tamanhoTextura{0, 0, 0}, texturaDados(0), bufferDados(0),
      texturaSecundario(0), bufferSecundario(0), blocos{nullptr, nullptr}, bytesBloco{0, 0},
      fixados{nullptr, nullptr},
      normais(nullptr), texturaNormais(0), usaNormais(false), faixa{0, 255, 0, 255}
{
}

Tijolo::~Tijolo()
{
  if (texturaDados != 0)
    glDeleteTextures(1, &texturaDados);
  if (texturaSecundario != 0)
    glDeleteTextures(1, &texturaSecundario);
  // The buffers go before the blocks are freed, since a pinned buffer lies on the block's own
  // memory.
  for (GLuint b : {bufferDados, bufferSecundario})
    if (b != 0)
      glDeleteBuffers(1, &b);
  for (unsigned char* b : blocos)
    std::free(b);
  if (texturaNormais != 0)
    glDeleteTextures(1, &texturaNormais);
}

void Tijolo::setOrigem(double x0, double y0, double z0)
{
  origem[0] = x0;
  origem[1] = y0;
  origem[2] = z0;
}

void Tijolo::getOrigem(double* x0, double* y0, double* z0) const
{
  *x0 = origem[0];
  *y0 = origem[1];
  *z0 = origem[2];
}

void Tijolo::setTamanho(int sx, int sy, int sz)
{
  tamanho[0] = sx;
  tamanho[1] = sy;
  tamanho[2] = sz;
  recalculaCantos();
}

void Tijolo::getTamanho(int* sx, int* sy, int* sz) const
{
  *sx = tamanho[0];
  *sy = tamanho[1];
  *sz = tamanho[2];
}

void Tijolo::recalculaCantos()
{
  for (int k = 0; k < 8; ++k)
    for (int e = 0; e < 3; ++e)
      cantos[e][k] = (k & (4 >> e)) ? tamanho[e] - 1.5 : 0.5;
}

// Each texel holds the codes at (x, y), (x+1, y), (x, y+1) and (x+1, y+1) of its plane, so two
// texels, one from each of two planes, give the eight neighbours of a trilinear mix. The last
// column and row repeat themselves: a row 5 7 9 gives the pairs (5,7), (7,9), (9,9). largura must
// be at least 1, because the last column is written outside the loop. faixa receives the smallest
// and largest code.
void Tijolo::montaCodigos(const unsigned char* primeiro, size_t passoX, size_t passoY, size_t passoZ, int largura,
                          int altura, int profundidade, unsigned char* bloco, int faixa[2])
{
  unsigned char menor = 255, maior = 0;
  for (int z = 0; z < profundidade; ++z)
    for (int y = 0; y < altura; ++y) {
      const unsigned char* a = primeiro + passoY * y + passoZ * z;
      const unsigned char* b = a + (y + 1 < altura ? passoY : 0);
      unsigned char* o = bloco + 4 * static_cast<size_t>(largura) * (y + static_cast<size_t>(altura) * z);
      for (int x = 0; x + 1 < largura; ++x, a += passoX, b += passoX, o += 4) {
        o[0] = a[0];
        o[1] = a[passoX];
        o[2] = b[0];
        o[3] = b[passoX];
        menor = std::min(menor, a[0]);
        maior = std::max(maior, a[0]);
      }
      o[0] = o[1] = a[0];
      o[2] = o[3] = b[0];
      menor = std::min(menor, a[0]);
      maior = std::max(maior, a[0]);
    }
  faixa[0] = menor;
  faixa[1] = maior;
}

void Tijolo::carrega3D(GLuint* nome, int largura, int altura, int profundidade, const unsigned char* bytes)
{
  glActiveTexture(GL_TEXTURE1);
  bool nova = *nome == 0;
  if (nova)
    glGenTextures(1, nome);
  glBindTexture(GL_TEXTURE_3D, *nome);
  if (!nova) {
    GLint l = 0, a = 0, p = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &l);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_HEIGHT, &a);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &p);
    nova = l != largura || a != altura || p != profundidade;
  }
  // Rows of three-byte texels need not fill a multiple of four bytes, which is GL's default
  // alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!nova) {
    // In place: the texture keeps its storage.
    glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, largura, altura, profundidade, GL_RGB, GL_UNSIGNED_BYTE, bytes);
    return;
  }
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB8, largura, altura, profundidade, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes);
}

// Answers the channel's block (canal 1 or 2), still owned by the brick. The same byte count reuses
// it; another count frees it, contents included. On a failed allocation it is null with size 0, a
// case carregaCodigos handles.
unsigned char* Tijolo::blocoCodigos(int canal, int largura, int altura, int profundidade)
{
  const size_t pagina = 4096;
  const size_t bytes = 4 * static_cast<size_t>(largura) * altura * profundidade;
  unsigned char*& bloco = blocos[canal - 1];
  if (bloco == nullptr || bytesBloco[canal - 1] != bytes) {
    std::free(bloco);
    // aligned_alloc is given a whole number of pages: 5000 bytes are rounded up to 8192.
    bloco = static_cast<unsigned char*>(std::aligned_alloc(pagina, (bytes + pagina - 1) / pagina * pagina));
    bytesBloco[canal - 1] = bloco != nullptr ? bytes : 0;
  }
  return bloco;
}

// The caller must select the texture unit first, because the texture is bound to whichever unit is
// active and stays bound there.
void Tijolo::carregaCodigos(int canal, bool fixado)
{
  GLuint& textura = canal == 1 ? texturaDados : texturaSecundario;
  GLuint& buffer = canal == 1 ? bufferDados : bufferSecundario;
  unsigned char* bloco = blocos[canal - 1];
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(bytesBloco[canal - 1]);
  if (bloco == nullptr) {
    // No memory for the block: the texture reads nothing rather than a block that is gone.
    if (buffer != 0)
      glDeleteBuffers(1, &buffer);
    buffer = 0;
    fixados[canal - 1] = nullptr;
    if (textura != 0) {
      glBindTexture(GL_TEXTURE_BUFFER, textura);
      glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA8, 0);
    }
    return;
  }
  GLint anterior = 0;
  glGetIntegerv(GL_TEXTURE_BUFFER_BINDING, &anterior);
  if (fixado) {
    // The buffer lies on the block itself: a new block needs a new buffer, an old one is
    // already what the driver reads.
    if (fixados[canal - 1] != bloco || buffer == 0) {
      if (buffer != 0)
        glDeleteBuffers(1, &buffer);
      glGenBuffers(1, &buffer);
      glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, buffer);
      glBufferData(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, bytes, bloco, GL_STATIC_DRAW);
      glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, 0);
      fixados[canal - 1] = bloco;
    }
  } else {
    // A buffer lying on a block is not reused for copying; a new one gets storage of its own.
    if (buffer == 0 || fixados[canal - 1] != nullptr) {
      if (buffer != 0)
        glDeleteBuffers(1, &buffer);
      glGenBuffers(1, &buffer);
      fixados[canal - 1] = nullptr;
    }
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    GLint tamanhoAtual = -1;
    glGetBufferParameteriv(GL_TEXTURE_BUFFER, GL_BUFFER_SIZE, &tamanhoAtual);
    // An equal size overwrites the storage in place; a buffer just generated has size 0 and gets
    // its storage from glBufferData.
    if (tamanhoAtual == bytes)
      glBufferSubData(GL_TEXTURE_BUFFER, 0, bytes, bloco);
    else
      glBufferData(GL_TEXTURE_BUFFER, bytes, bloco, GL_STATIC_DRAW);
  }
  glBindBuffer(GL_TEXTURE_BUFFER, static_cast<GLuint>(anterior));
  if (textura == 0)
    glGenTextures(1, &textura);
  glBindTexture(GL_TEXTURE_BUFFER, textura);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA8, buffer);
}

void Tijolo::carregaTextura(int largura, int altura, int profundidade, bool fixado)
{
  tamanhoTextura[0] = largura;
  tamanhoTextura[1] = altura;
  tamanhoTextura[2] = profundidade;
  recalculaCantos();
  glActiveTexture(GL_TEXTURE0);
  carregaCodigos(1, fixado);
}

void Tijolo::carregaSecundario(bool fixado)
{
  glActiveTexture(GL_TEXTURE4);
  carregaCodigos(2, fixado);
  glActiveTexture(GL_TEXTURE0);
}

// Keeps the caller's pointer without copying or freeing it, and reads three bytes for each texel
// of the size carregaTextura recorded.
void Tijolo::carregaNormais(const unsigned char* n)
{
  normais = n;
  carrega3D(&texturaNormais, tamanhoTextura[0], tamanhoTextura[1], tamanhoTextura[2], normais);
  glActiveTexture(GL_TEXTURE0);
}

void Tijolo::setFaixa(const int f[4])
{
  std::copy(f, f + 4, faixa);
}

void Tijolo::ligaNormais()
{
  usaNormais = true;
}

void Tijolo::desligaNormais()
{
  usaNormais = false;
}

void Tijolo::getCanto(int k, double* x, double* y, double* z) const
{
  *x = origem[0] + cantos[0][k];
  *y = origem[1] + cantos[1][k];
  *z = origem[2] + cantos[2][k];
}

// Projects the eight corners on D, measured from E. A linear function over a box has its extremes
// at corners, so these bound the whole box; t is a distance only when D has length 1.
void Tijolo::getIntervalo(const double E[3], const double D[3], double* tMin, double* tMax) const
{
  for (int k = 0; k < 8; ++k) {
    double q[3];
    getCanto(k, &q[0], &q[1], &q[2]);
    const double t = (q[0] - E[0]) * D[0] + (q[1] - E[1]) * D[1] + (q[2] - E[2]) * D[2];
    if (k == 0 || t < *tMin)
      *tMin = t;
    if (k == 0 || t > *tMax)
      *tMax = t;
  }
}

void Tijolo::getDistancia(const double E[3], double* d) const
{
  double s = 0.0;
  for (int e = 0; e < 3; ++e) {
    // An integer division: 5 samples give 2, the index of the middle one.
    const double c = origem[e] + tamanho[e] / 2 - E[e];
    s += c * c;
  }
  *d = std::sqrt(s);
}

void Tijolo::getTamanhoTextura(int* largura, int* altura, int* profundidade) const
{
  *largura = tamanhoTextura[0];
  *altura = tamanhoTextura[1];
  *profundidade = tamanhoTextura[2];
}

void Tijolo::ligaTexturas(bool secundario)
{
  if (usaNormais) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, texturaNormais);
  }
  if (secundario && texturaSecundario != 0) {
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_BUFFER, texturaSecundario);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_BUFFER, texturaDados);
}

// Besides binding the textures, sets and enables six clip planes, which are still enabled on
// return. glClipPlane transforms them by the modelview matrix current at the call, so that matrix
// must already be in place.
void Tijolo::ativa()
{
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_BUFFER, texturaDados);
  if (usaNormais) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, texturaNormais);
  }
  // GL keeps the points where ax + by + cz + d >= 0. With origin 10 and size 8 in x, the first
  // pair keeps x from 10.5 to 16.5.
  const double planos[6][4] = {
      {1, 0, 0, -origem[0] - 0.5}, {-1, 0, 0, origem[0] + tamanho[0] - 1.5},
      {0, 1, 0, -origem[1] - 0.5}, {0, -1, 0, origem[1] + tamanho[1] - 1.5},
      {0, 0, 1, -origem[2] - 0.5}, {0, 0, -1, origem[2] + tamanho[2] - 1.5},
  };
  for (int i = 0; i < 6; ++i) {
    glClipPlane(GL_CLIP_PLANE0 + i, planos[i]);
    glEnable(GL_CLIP_PLANE0 + i);
  }
}
