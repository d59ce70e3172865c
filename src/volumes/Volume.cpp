/*
 * Keeps what volumes share whatever their sample type: grid, counts, scale, file and quantiser,
 * with their project text, their drawing and picking as a box, and the mapping from survey
 * coordinates to a flat index. The samples come from the subclass through virtual methods, on
 * which the point lookup, combina, calculaHistograma and copia are built. A change of file or
 * quantiser ends in amostrasAlteradas, where a subclass can drop what it derived from them.
 */
#include "Volume.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Fonte.h"
#include "GridRenderizavel.h"
#include "LocalidadeC.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "Quantizador.h"
#include "TextoPersistente.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

const char* const CLASSE_VOLUME = "Volume";

// Index of a line number along one axis in whole increments; -1 outside [inicial, final].
int64_t indiceDaLinha(int valor, int inicial, int final, int incremento)
{
  if (valor < inicial || valor > final)
    return -1;
  // Without an increment the axis counts as a single line, and this also keeps the division below
  // from dividing by zero.
  if (incremento == 0)
    return 0;
  return (static_cast<int64_t>(valor) - inicial) / incremento;
}

} // namespace

Volume::Volume()
    : Objeto(Item::VOLUME), arquivo(nullptr), nx(0), ny(0), nz(0), sx(1.0f), sy(1.0f), sz(1.0f)
{
  possuiGrid = true;
}

Volume::Volume(FILE* f)
    : Objeto(f, Item::VOLUME), arquivo(nullptr), nx(0), ny(0), nz(0), sx(1.0f), sy(1.0f), sz(1.0f)
{
  possuiGrid = true;
  // The fields are read in the order imprime writes them; a field added to one must be added at
  // the same place in the other.
  if (!grid.carrega(f))
    throw ExcecaoCargaObjetoPersistente(CLASSE_VOLUME, "grid");
  nx = TextoPersistente::leInteiro(f, CLASSE_VOLUME, "nx");
  ny = TextoPersistente::leInteiro(f, CLASSE_VOLUME, "ny");
  nz = TextoPersistente::leInteiro(f, CLASSE_VOLUME, "nz");
  sx = TextoPersistente::leReal(f, CLASSE_VOLUME, "sx");
  sy = TextoPersistente::leReal(f, CLASSE_VOLUME, "sy");
  sz = TextoPersistente::leReal(f, CLASSE_VOLUME, "sz");
  char valor[TextoPersistente::TAMANHO_PALAVRA];
  // The quantiser's own lines follow only a non-zero flag, so the Quantizador constructor must not
  // run for 0 or an absent line.
  if (TextoPersistente::leOpcional(f, "temQuantizador", valor) && TextoPersistente::inteiroDoTexto(valor) != 0)
    quantizador = std::make_shared<Quantizador>(f);
}

Volume::~Volume() = default;

void Volume::imprime(FILE* f)
{
  LocalidadeC c;
  Objeto::imprime(f);
  grid.imprime(f);
  TextoPersistente::escreveInteiro(f, "nx", nx);
  TextoPersistente::escreveInteiro(f, "ny", ny);
  TextoPersistente::escreveInteiro(f, "nz", nz);
  TextoPersistente::escreveReal(f, "sx", sx);
  TextoPersistente::escreveReal(f, "sy", sy);
  TextoPersistente::escreveReal(f, "sz", sz);
  if (quantizador) {
    std::fprintf(f, "temQuantizador = 1\n");
    quantizador->imprime(f);
  } else {
    std::fprintf(f, "temQuantizador = 0\n");
  }
}

bool Volume::marcaDoTexto(MarcaDoTexto& marca)
{
  // Must cover the same values as imprime: one left out here could change in the text without
  // changing the mark.
  marcaObjeto(marca);
  grid.marca(marca);
  for (int n : {nx, ny, nz})
    marca.valor(n);
  for (float s : {sx, sy, sz})
    marca.valor(s);
  // The flag goes in before the values, so that gaining or losing a quantiser shows in the mark by
  // itself.
  marca.valor(quantizador != nullptr);
  if (quantizador) {
    for (float v : {quantizador->getLimiarInferior(), quantizador->getLimiarSuperior(),
                    quantizador->getMenorValorOriginal(), quantizador->getMaiorValorOriginal()})
      marca.valor(v);
    marca.valor(quantizador->isSimetrico());
  }
  return true;
}

void Volume::desenha(OpcoesDesenho*)
{
  GridRenderizavel contorno;
  contorno.setGrid(grid);
  contorno.setCores(2);
  contorno.desenha();
  // Set after the outline has drawn, so that the outline's own colours do not reach the name.
  glColor3f(1.0f, 0.4f, 0.4f);
  double x = (static_cast<double>(grid.getTempoInicial()) + grid.getTempoFinal()) / 2.0;
  double y = (grid.getCrosslineInicial() + grid.getCrosslineFinal()) / 2;
  double z = (grid.getInlineInicial() + grid.getInlineFinal()) / 2;
  Fonte::escreve3D(x, y, z, getNome());
}

void Volume::caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
  *xmin = grid.getTempoInicial();
  *xmax = grid.getTempoFinal();
  *ymin = grid.getCrosslineInicial();
  *ymax = grid.getCrosslineFinal();
  *zmin = grid.getInlineInicial();
  *zmax = grid.getInlineFinal();
}

void Volume::desenhaSelecao(OpcoesDesenho*)
{
  double x0, x1, y0, y1, z0, z1;
  caixaEnvolvente(&x0, &x1, &y0, &y1, &z0, &z1);
  // Two names go on the stack, the id below the type, and both are popped at the end; code that
  // reads the hits relies on that order.
  glPushName(static_cast<GLuint>(ScnManipulatable::getId()));
  glPushName(Item::VOLUME);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // OpenGL applies the last transform first: the unit cube is scaled to the box and then moved to
  // its centre. Times 0 to 2000 give a scale of 2000 and a centre of 1000. A grid of one inline
  // has scale 0 along z and draws flat.
  glTranslated((x0 + x1) / 2.0, (y0 + y1) / 2.0, (z0 + z1) / 2.0);
  glScaled(x1 - x0, y1 - y0, z1 - z0);
  glutSolidCube(1.0);
  glPopMatrix();
  glPopName();
  glPopName();
}

int Volume::getTamanho()
{
  int64_t n = static_cast<int64_t>(nx) * ny * nz;
  // The int result is clamped rather than wrapped: 2000 x 2000 x 1000 samples are 4000000000 and
  // answer INT_MAX.
  return n < 0 ? 0 : (n > INT_MAX ? INT_MAX : static_cast<int>(n));
}

void Volume::buscaEvento(int, int*, int*, int*) {}

void Volume::combina(Volume* outro, float a, float b, Volume* resultado)
{
  // Containment is asked both ways, so neither grid may reach beyond the other. The sizes are
  // compared as well because the counts are kept apart from the grid.
  if (!grid.contemSubGrid(*outro->getGrid()) || !outro->getGrid()->contemSubGrid(grid) ||
      outro->getTamanho() != getTamanho())
    throw ExcecaoBase("Os volumes possuem grids incompativeis");
  int n = getTamanho();
  float* valores = new (std::nothrow) float[n > 0 ? n : 1];
  if (valores == nullptr) {
    char texto[96];
    std::snprintf(texto, sizeof texto, "Nao conseguiu alocar memoria para volume (%d floats).", n);
    throw ExcecaoMemoriaInsuficiente(texto);
  }
  try {
    for (int i = 0; i < n; ++i)
      valores[i] = a * getValorReal(i) + b * outro->getValorReal(i);
    // The buffer is deleted below on success too, so the receiver must copy the values and not
    // keep the pointer.
    resultado->setAmostrasReais(valores, nx, ny, nz);
  } catch (...) {
    delete[] valores;
    throw;
  }
  delete[] valores;
}

void Volume::getDimensoes(int* nx_, int* ny_, int* nz_) const
{
  *nx_ = nx;
  *ny_ = ny;
  *nz_ = nz;
}

void Volume::getEscala(float* sx_, float* sy_, float* sz_) const
{
  *sx_ = sx;
  *sy_ = sy;
  *sz_ = sz;
}

void Volume::setEscala(float sx_, float sy_, float sz_)
{
  const MudancasDoTexto::Aviso aviso(this);
  sx = sx_;
  sy = sy_;
  sz = sz_;
}

int Volume::getIndice(int inlineNum, int crosslineNum, float tempo)
{
  int64_t k = indiceDaLinha(inlineNum, grid.getInlineInicial(), grid.getInlineFinal(), grid.getInlineIncremento());
  int64_t j = indiceDaLinha(crosslineNum, grid.getCrosslineInicial(), grid.getCrosslineFinal(),
                            grid.getCrosslineIncremento());
  if (k < 0 || j < 0)
    return -1;
  // Written as a negation so that a NaN time, for which both comparisons are false, is refused
  // too.
  if (!(tempo >= grid.getTempoInicial() && tempo <= grid.getTempoFinal()))
    return -1;
  int64_t i = 0;
  float dt = grid.getTempoIncremento();
  if (dt != 0.0f) {
    double q = (static_cast<double>(tempo) - grid.getTempoInicial()) / dt;
    if (!(q >= 0.0))
      return -1;
    // Times between samples take the earlier one: from 0 in steps of 4, time 10 gives 2.5 and
    // index 2.
    i = static_cast<int64_t>(std::trunc(q));
  } else if (tempo != grid.getTempoInicial()) {
    return -1;
  }
  int64_t nt = grid.getNumTempos();
  int64_t nxl = grid.getNumCrosslines();
  if (i >= nt)
    return -1;
  // With 500 times and 200 crosslines, i = 2, j = 3, k = 2 give 2 + 1500 + 200000 = 201502. The
  // 64-bit factors keep the product from wrapping in int.
  int64_t indice = i + nt * j + nt * nxl * k;
  // The grid can describe more samples than the counts hold, so an index inside the grid may still
  // lie past the data.
  if (indice >= getTamanho())
    return -1;
  return static_cast<int>(indice);
}

float Volume::getValorReal(int inlineNum, int crosslineNum, float tempo)
{
  int i = getIndice(inlineNum, crosslineNum, tempo);
  if (i < 0)
    throw ExcecaoBase("Ponto fora do grid do volume.");
  return getValorReal(i);
}

void Volume::getLimitesGrid(int* ii, int* if_, int* iinc, int* ci, int* cf, int* cinc, float* ti, float* tf,
                            float* tinc) const
{
  grid.getLimites(ii, if_, iinc, ci, cf, cinc, ti, tf, tinc);
}

GridVolumetrico* Volume::getGrid()
{
  const MudancasDoTexto::Aviso aviso(this);
  // This is the member itself: writes through the pointer change this volume's grid, and it is
  // valid only as long as the volume.
  return &grid;
}

void Volume::setGrid(const GridVolumetrico& g)
{
  const MudancasDoTexto::Aviso aviso(this);
  grid.copia(g);
}

ArquivoVolumetrico* Volume::getArquivo() const
{
  return arquivo;
}

void Volume::setArquivo(ArquivoVolumetrico* a)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  arquivo = a;
  // Without an own quantiser the file's gives the real values.
  amostrasAlteradas();
}

Quantizador* Volume::getQuantizador() const
{
  // The shared pointer is a temporary, so the plain one lasts only while the volume or the file
  // still holds the quantiser. To keep it longer, take getQuantizadorCompartilhado.
  return getQuantizadorCompartilhado().get();
}

std::shared_ptr<Quantizador> Volume::getQuantizadorCompartilhado() const
{
  if (quantizador)
    return quantizador;
  if (arquivo != nullptr)
    return arquivo->getQuantizadorCompartilhado();
  return nullptr;
}

void Volume::setQuantizador(const Quantizador* q)
{
  const MudancasDoTexto::Aviso aviso(this);
  // The copy is made before the old quantiser is released, so q may be the volume's own.
  quantizador = q != nullptr ? std::make_shared<Quantizador>(*q) : nullptr;
  amostrasAlteradas();
}

int Volume::calculaHistograma(int classes[256])
{
  unsigned char* codigos = getAmostras();
  if (codigos == nullptr)
    return 0;
  for (int k = 0; k < 256; ++k)
    classes[k] = 0;
  int64_t n = static_cast<int64_t>(nx) * ny * nz;
  for (int64_t i = 0; i < n; ++i)
    ++classes[codigos[i]];
  int maior = 0;
  for (int k = 0; k < 256; ++k)
    if (classes[k] > maior)
      maior = classes[k];
  // Codes 5, 5 and 9 give classes[5] = 2 and classes[9] = 1, and the answer is 2, the count and
  // not the code.
  return maior;
}

void Volume::copia(Volume* outro)
{
  const MudancasDoTexto::Aviso aviso(this);
  int onx, ony, onz;
  outro->getDimensoes(&onx, &ony, &onz);
  // The resize comes first because copiaAmostras copies as many samples as this volume then holds.
  // Grid, name and quantiser are left as they were.
  redimensiona(onx, ony, onz);
  copiaAmostras(outro);
  outro->getEscala(&sx, &sy, &sz);
}

void Volume::amostrasAlteradas() {}
