/*
 * Builds one vertical quad of a polygonal slice and the texture of sample codes it shows. constroi
 * runs its steps in a fixed order: the corners, then the texture size, pixel buffer and
 * coordinates, then the rows, then the upload, after which the pixels are dropped. A rebuild takes
 * the same path from the stored corners. The palette lives apart from the pieces, made on demand
 * by getPaleta.
 */
#include "SubPoligonal.h"

#include "EixoDeNos.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Lut1D.h"
#include "PaletaGL.h"
#include "VolumeUChar.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

PaletaGL* paletaCompartilhada = nullptr;

// Smallest power of two not below n, and 1 for n up to 1: 7 gives 8, 8 gives 8. Above 2^62, p
// would overflow before reaching n.
int64_t potenciaDeDois64(int64_t n)
{
  int64_t p = 1;
  while (p < n)
    p *= 2;
  return p;
}

// A map point in index space of the volume's grid.
Ponto emIndices(Ponto p, VolumeUChar* v)
{
  int il0, il1, ilInc, xl0, xl1, xlInc;
  float t0, t1, tInc;
  v->getLimitesGrid(&il0, &il1, &ilInc, &xl0, &xl1, &xlInc, &t0, &t1, &tInc);
  // The result stays fractional: inline 110 on a grid from 100 by 4 gives 2.5. A zero increment
  // divides by 1.
  return Ponto((p.x - il0) / (ilInc != 0 ? ilInc : 1), (p.y - xl0) / (xlInc != 0 ? xlInc : 1), 0.0);
}

} // namespace

SubPoligonal::SubPoligonal() : faixa(0), altura(0), largura(0), tracos(0), textura(0) {}

// Delegating first completes the object, so the destructor still runs if constroi throws.
SubPoligonal::SubPoligonal(int, VolumeUChar* volume, Lut1D*, Ponto a, Ponto b) : SubPoligonal()
{
  constroi(volume, a, b);
}

SubPoligonal::~SubPoligonal()
{
  liberaTextura();
}

void SubPoligonal::liberaTextura()
{
  if (textura != 0)
    glDeleteTextures(1, &textura);
  textura = 0;
}

void SubPoligonal::constroi(VolumeUChar* volume, Ponto a, Ponto b)
{
  calculaGeometria(a, b, volume);
  calculaCoordenadasTextura(a, b, volume);
  preencheTextura(a, b, volume);
  criaTextura();
}

void SubPoligonal::recalcula(VolumeUChar* volume)
{
  // Copied out first, since calculaGeometria overwrites cantos; it also replaces their time with
  // the new volume's.
  Ponto a = cantos[1], b = cantos[0];
  constroi(volume, a, b);
}

void SubPoligonal::calculaGeometria(Ponto a, Ponto b, VolumeUChar* volume)
{
  int il0, il1, ilInc, xl0, xl1, xlInc;
  float t0, t1, tInc;
  volume->getLimitesGrid(&il0, &il1, &ilInc, &xl0, &xl1, &xlInc, &t0, &t1, &tInc);
  // Along time each sample's texel is its cell, centred on the sample's time as on the slices:
  // the quad reaches half a cell above the first sample and below the last.
  int nt, nxl, nil;
  volume->getDimensoes(&nt, &nxl, &nil);
  const EixoDeNos tempos(t0, tInc, nt);
  faixa = tempos.fimDasCelulas() - tempos.inicioDasCelulas();
  a.z = tempos.inicioDasCelulas();
  b.z = a.z;
  cantos[0] = b;
  cantos[1] = a;
  cantos[2] = Ponto::soma(a, Ponto(0, 0, faixa));
  cantos[3] = Ponto::soma(b, Ponto(0, 0, faixa));
}

void SubPoligonal::calculaCoordenadasTextura(Ponto a, Ponto b, VolumeUChar* volume)
{
  const Ponto ai = emIndices(a, volume), bi = emIndices(b, volume);
  const double comprimento = Ponto::norma(Ponto::subtrai(bi, ai));
  int nx, ny, nz;
  volume->getDimensoes(&nx, &ny, &nz);
  GLint maximo = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximo);
  if (maximo <= 0)
    maximo = 1 << 14;
  // A length of 5.3 gives 7 rows, so tracos 5 and altura 8. INT64_MAX / 4 is large enough to be
  // refused below, yet small enough for potenciaDeDois64 not to overflow.
  const int64_t linhas = std::isfinite(comprimento) ? static_cast<int64_t>(comprimento) + 2 : INT64_MAX / 4;
  const int64_t h = potenciaDeDois64(linhas), w = potenciaDeDois64(nx > 0 ? nx : 1);
  if (h > maximo || w > maximo)
    throw ExcecaoMemoriaInsuficiente("Textura de fatia poligonal maior que a permitida.");
  tracos = static_cast<int>(linhas - 2);
  altura = static_cast<int>(h);
  largura = static_cast<int>(w);
  // The trailing () zeroes the buffer: padding and rows whose trace lies outside the grid keep
  // code 0.
  pixels.reset(new (std::nothrow) unsigned char[static_cast<size_t>(h * w)]());
  if (!pixels)
    throw ExcecaoMemoriaInsuficiente("Textura de fatia poligonal maior que a memoria disponivel.");
  const float passo = 1.0f / static_cast<float>(altura);
  // The quad spans rows 1 to tracos, leaving a filled row beyond each end for linear filtering:
  // with 7 rows of 8, t runs from 1/8 to 6/8.
  const float fimT = static_cast<float>(linhas) / static_cast<float>(altura) - passo;
  const float fimS = static_cast<float>(nx) / static_cast<float>(largura);
  coordTextura[0] = Ponto(0, fimT, 0);
  coordTextura[1] = Ponto(0, passo, 0);
  coordTextura[2] = Ponto(fimS, passo, 0);
  coordTextura[3] = Ponto(fimS, fimT, 0);
}

int SubPoligonal::indiceTraco(double f)
{
  // Fractions from about 0.6 go up, the others down: 3.7 gives 4, 3.5 gives 3. The 0.001 keeps
  // whole numbers in place: 3.0 gets g = 4, a distance of 1, and stays 3.
  const double g = std::ceil(f + 0.001);
  return g - f <= 0.4 ? static_cast<int>(f) + 1 : static_cast<int>(f);
}

void SubPoligonal::preencheTextura(Ponto a, Ponto b, VolumeUChar* volume)
{
  int nt, nxl, nil;
  volume->getDimensoes(&nt, &nxl, &nil);
  const unsigned char* amostras = volume->getAmostras();
  auto copia = [&](int linha, double fi, double fj, bool arredonda) {
    const double il = arredonda ? indiceTraco(fi) : std::trunc(fi);
    const double xl = arredonda ? indiceTraco(fj) : std::trunc(fj);
    if (amostras == nullptr || !(il >= 0 && il <= nil - 1 && xl >= 0 && xl <= nxl - 1))
      return;
    // Time varies fastest, then crossline, then inline: with nt 1000, nxl 200, il 3 and xl 5 the
    // trace starts at (600 + 5) * 1000 = 605000.
    const int64_t inicio = (static_cast<int64_t>(nxl) * static_cast<int64_t>(il) + static_cast<int64_t>(xl)) * nt;
    unsigned char* destino = pixels.get() + static_cast<int64_t>(linha) * largura;
    std::memcpy(destino, amostras + inicio, static_cast<size_t>(nt));
    // The texel past the last sample repeats it: linear filtering reaches half a texel beyond
    // the last sample at the quad's far time edge, where the padding's code 0 would draw a
    // fringe of the table's first colour.
    if (nt > 0 && nt < largura)
      destino[nt] = destino[nt - 1];
  };
  const Ponto ai = emIndices(a, volume), bi = emIndices(b, volume);
  Ponto u = Ponto::subtrai(bi, ai);
  // Equal end points give no direction to normalise; tracos is then 0 and the loop below does not
  // run.
  if (Ponto::norma(u) != 0.0f)
    u = Ponto::normaliza(u);
  // From tracos 2 up, rows 0 and 1 both hold a's trace, row d + 1 the trace d unit steps from a,
  // and the last two rows b's.
  copia(0, ai.x, ai.y, false);
  Ponto p = ai;
  for (int d = 0; d < tracos - 1; ++d) {
    copia(d + 1, p.x, p.y, d >= 1);
    p = Ponto::soma(p, u);
  }
  copia(tracos, bi.x, bi.y, false);
  std::memcpy(pixels.get() + static_cast<int64_t>(tracos + 1) * largura,
              pixels.get() + static_cast<int64_t>(tracos) * largura, static_cast<size_t>(largura));
}

void SubPoligonal::criaTextura()
{
  // A rebuild releases the texture of the previous build.
  liberaTextura();
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &textura);
  glBindTexture(GL_TEXTURE_2D, textura);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  PaletaGL::carregaCodigos(largura, altura, pixels.get(), true);
  pixels.reset();
}

PaletaGL* SubPoligonal::getPaleta()
{
  if (paletaCompartilhada == nullptr) {
    paletaCompartilhada = new PaletaGL();
    // A palette that cannot be prepared is dropped, so the next call tries again.
    if (!paletaCompartilhada->prepara()) {
      delete paletaCompartilhada;
      paletaCompartilhada = nullptr;
    }
  }
  return paletaCompartilhada;
}

void SubPoligonal::liberaPaleta()
{
  delete paletaCompartilhada;
  paletaCompartilhada = nullptr;
}

void SubPoligonal::carregaPaleta(Lut1D* lut)
{
  PaletaGL* paleta = getPaleta();
  if (lut != nullptr && paleta != nullptr)
    paleta->carregaTabela(lut);
}

void SubPoligonal::setTextura(GLuint t) { textura = t; }
GLuint SubPoligonal::getTextura() const { return textura; }
int SubPoligonal::getLarguraTextura() const { return largura; }
int SubPoligonal::getAlturaTextura() const { return altura; }
int SubPoligonal::getTracos() const { return tracos; }
const Ponto& SubPoligonal::getCanto(int k) const { return cantos[k]; }
const Ponto& SubPoligonal::getCoordenadaTextura(int k) const { return coordTextura[k]; }
