/*
 * Shows a box cut out of a byte volume: six slices on its sides, clipped to each other, plus an
 * outline, with picking, hit testing and moving. The stored limits are sample indices, and the
 * rest is derived from them. Changes go through setLimites or maximizaLimites, which end in
 * atualizaFaces; that decides whether the box overlaps the volume and moves the slices to the
 * clamped limits. Survey units are converted on the way in and out by the volume's axes.
 */
#include "Probe.h"

#include "EixoDeNos.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "OpcoesDesenho.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Used both to write and to read the limits, in the index order of limites. Renaming a key makes
// project texts already saved unreadable.
const char* const CHAVES[6] = {"INLINE_INICIAL",    "INLINE_FINAL",  "CROSSLINE_INICIAL",
                               "CROSSLINE_FINAL",   "TEMPO_INICIAL", "TEMPO_FINAL"};

// The unit cube shared by the outline and the picking draw.
const double VERTICES[8][3] = {{0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5},
                               {0.5, -0.5, 0.5},  {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {-0.5, -0.5, 0.5}};
// Corner numbers count from 1, so 1 is subtracted when indexing VERTICES.
const int ARESTAS[12][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {6, 7}, {7, 8},
                            {5, 8}, {5, 6}, {4, 8}, {1, 5}, {2, 6}, {3, 7}};
// Picking parts 1 to 6: last time, first time, last crossline, first crossline, last inline,
// first inline.
const int FACES[6][4] = {{1, 2, 6, 5}, {4, 3, 7, 8}, {2, 3, 7, 6}, {1, 4, 8, 5}, {5, 6, 7, 8}, {1, 2, 3, 4}};

// The volume's three axes, read without the notice of a change that its grid's own accessor
// gives.
struct Eixos {
  EixoDeNos inlines, crosslines, tempos;
};

Eixos eixosDe(const VolumeUChar* v)
{
  int i0, i1, di, c0, c1, dc;
  float t0, t1, dt;
  v->getLimitesGrid(&i0, &i1, &di, &c0, &c1, &dc, &t0, &t1, &dt);
  const GridVolumetrico g(i0, i1, di, c0, c1, dc, t0, t1, dt);
  return Eixos{EixoDeNos::inlines(g), EixoDeNos::crosslines(g), EixoDeNos::tempos(g)};
}

} // namespace

Probe::Probe(VolumeUChar* volume, Lut1D* lut, int inlineInicial, int inlineFinal, int crosslineInicial,
             int crosslineFinal, int tempoInicial, int tempoFinal)
    : Objeto(PROBE), volume(volume), faces{}, limites{}, dentro(false)
{
  ordenaLimites(&inlineInicial, &inlineFinal);
  ordenaLimites(&crosslineInicial, &crosslineFinal);
  ordenaLimites(&tempoInicial, &tempoFinal);
  const int l[6] = {inlineInicial, inlineFinal, crosslineInicial, crosslineFinal, tempoInicial, tempoFinal};
  std::copy(l, l + 6, limites);
  criaFaces(lut);
}

Probe::Probe(FILE* arquivo, VolumeUChar* volume, Lut1D* lut)
    : Objeto(arquivo, PROBE), volume(volume), faces{}, limites{}, dentro(false)
{
  leLimites(arquivo, limites);
  criaFaces(lut);
}

Probe::~Probe()
{
  for (Fatia*& f : faces) {
    delete f;
    f = nullptr;
  }
}

void Probe::leLimites(FILE* arquivo, int l[6])
{
  LocalidadeC c;
  for (int k = 0; k < 6; ++k) {
    char formato[64];
    // Gives for example " INLINE_INICIAL = %d". The leading blank makes fscanf skip line ends and
    // indentation before the key.
    std::snprintf(formato, sizeof formato, " %s = %%d", CHAVES[k]);
    if (std::fscanf(arquivo, formato, &l[k]) != 1)
      throw ExcecaoCargaObjetoPersistente("Probe", CHAVES[k]);
  }
  int ch;
  // Eats the rest of the last limit line, so that whoever reads the stream next starts on a fresh
  // line.
  while ((ch = std::fgetc(arquivo)) != EOF && ch != '\n') {
  }
}

void Probe::criaFaces(Lut1D* lut)
{
  // Each face is made at its clamped limit, so that none ever reads outside the volume; a
  // failure deletes what was made before it passes on.
  const GridVolumetrico* g = volume->getGrid();
  const int maximo[3] = {g->getNumInlines() - 1, g->getNumCrosslines() - 1, g->getNumTempos() - 1};
  const int tipos[3] = {Fatia::INLINE, Fatia::CROSSLINE, Fatia::TEMPO};
  try {
    for (int k = 0; k < 6; ++k) {
      // Faces come in pairs, first and last, in axis order: k = 0 and 1 are inline, 2 and 3
      // crossline, 4 and 5 time.
      const int eixo = k / 2;
      // On an axis of 200 samples a limit of 250 becomes 199 and one of -5 becomes 0.
      const int p = std::max(0, std::min(limites[k], maximo[eixo]));
      faces[k] = new Fatia(volume, lut, tipos[eixo], p);
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the slices have to be
    // deleted here. Entries not reached are null, and deleting null does nothing.
    for (Fatia*& f : faces) {
      delete f;
      f = nullptr;
    }
    throw;
  }
  atualizaFaces();
}

void Probe::ordenaLimites(int* inicial, int* final)
{
  // A reversed pair is not swapped; it shrinks to its final value, so (50, 20) becomes (20, 20).
  if (*inicial > *final)
    *inicial = *final;
}

void Probe::getLimites(int* inlineInicial, int* inlineFinal, int* crosslineInicial, int* crosslineFinal,
                       int* tempoInicial, int* tempoFinal) const
{
  *inlineInicial = limites[INLINE_INICIAL];
  *inlineFinal = limites[INLINE_FINAL];
  *crosslineInicial = limites[CROSSLINE_INICIAL];
  *crosslineFinal = limites[CROSSLINE_FINAL];
  *tempoInicial = limites[TEMPO_INICIAL];
  *tempoFinal = limites[TEMPO_FINAL];
}

// The limits are ordered but not clamped, so a box moved past the volume's edge keeps its size;
// atualizaFaces clamps when it places the faces.
void Probe::setLimites(int inlineInicial, int inlineFinal, int crosslineInicial, int crosslineFinal,
                       int tempoInicial, int tempoFinal)
{
  const MudancasDoTexto::Aviso aviso(this);
  ordenaLimites(&inlineInicial, &inlineFinal);
  ordenaLimites(&crosslineInicial, &crosslineFinal);
  ordenaLimites(&tempoInicial, &tempoFinal);
  limites[INLINE_INICIAL] = inlineInicial;
  limites[INLINE_FINAL] = inlineFinal;
  limites[CROSSLINE_INICIAL] = crosslineInicial;
  limites[CROSSLINE_FINAL] = crosslineFinal;
  limites[TEMPO_INICIAL] = tempoInicial;
  limites[TEMPO_FINAL] = tempoFinal;
  atualizaFaces();
}

void Probe::getLimitesReais(double* inlineInicial, double* inlineFinal, double* crosslineInicial,
                            double* crosslineFinal, double* tempoInicial, double* tempoFinal) const
{
  const Eixos e = eixosDe(volume);
  *inlineInicial = e.inlines.posicao(limites[INLINE_INICIAL]);
  *inlineFinal = e.inlines.posicao(limites[INLINE_FINAL]);
  *crosslineInicial = e.crosslines.posicao(limites[CROSSLINE_INICIAL]);
  *crosslineFinal = e.crosslines.posicao(limites[CROSSLINE_FINAL]);
  *tempoInicial = e.tempos.posicao(limites[TEMPO_INICIAL]);
  *tempoFinal = e.tempos.posicao(limites[TEMPO_FINAL]);
}

void Probe::setLimitesReais(double inlineInicial, double inlineFinal, double crosslineInicial,
                            double crosslineFinal, double tempoInicial, double tempoFinal)
{
  const MudancasDoTexto::Aviso aviso(this);
  const Eixos e = eixosDe(volume);
  // The pairs are put in order inside setLimites, after the conversion, so it is indices that are
  // compared and not survey values.
  setLimites(e.inlines.indice(inlineInicial), e.inlines.indice(inlineFinal), e.crosslines.indice(crosslineInicial),
             e.crosslines.indice(crosslineFinal), e.tempos.indice(tempoInicial), e.tempos.indice(tempoFinal));
}

void Probe::maximizaLimites()
{
  const MudancasDoTexto::Aviso aviso(this);
  const GridVolumetrico* g = volume->getGrid();
  limites[INLINE_INICIAL] = 0;
  limites[INLINE_FINAL] = g->getNumInlines() - 1;
  limites[CROSSLINE_INICIAL] = 0;
  limites[CROSSLINE_FINAL] = g->getNumCrosslines() - 1;
  limites[TEMPO_INICIAL] = 0;
  limites[TEMPO_FINAL] = g->getNumTempos() - 1;
  atualizaFaces();
}

void Probe::atualizaFaces()
{
  const GridVolumetrico* g = volume->getGrid();
  const int nInline = g->getNumInlines(), nCrossline = g->getNumCrosslines(), nTempo = g->getNumTempos();
  // The box counts as inside when it shares at least one sample with the volume on each axis. With
  // 200 inlines, limits 199 to 300 overlap and 200 to 300 do not.
  dentro = !(limites[INLINE_FINAL] < 0 || limites[INLINE_INICIAL] > nInline - 1 ||
             limites[CROSSLINE_FINAL] < 0 || limites[CROSSLINE_INICIAL] > nCrossline - 1 ||
             limites[TEMPO_FINAL] < 0 || limites[TEMPO_INICIAL] > nTempo - 1);
  if (!dentro)
    return;
  // One clamp per face is enough, because the overlap test has already ruled out a first limit
  // above the last sample and a last limit below 0. On 100 samples, limits -3 and 250 place the
  // faces at 0 and 99.
  faces[FACE_TEMPO_INICIAL]->setPosicao(std::max(limites[TEMPO_INICIAL], 0));
  faces[FACE_TEMPO_FINAL]->setPosicao(std::min(limites[TEMPO_FINAL], nTempo - 1));
  faces[FACE_CROSSLINE_INICIAL]->setPosicao(std::max(limites[CROSSLINE_INICIAL], 0));
  faces[FACE_CROSSLINE_FINAL]->setPosicao(std::min(limites[CROSSLINE_FINAL], nCrossline - 1));
  faces[FACE_INLINE_INICIAL]->setPosicao(std::max(limites[INLINE_INICIAL], 0));
  faces[FACE_INLINE_FINAL]->setPosicao(std::min(limites[INLINE_FINAL], nInline - 1));
}

bool Probe::isDentro() const
{
  return dentro;
}

void Probe::setLut1D(Lut1D* lut)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  for (Fatia* f : faces)
    f->setLut1D(lut);
}

Lut1D* Probe::getLut1D() const
{
  // Any face would do: criaFaces and setLut1D give the same table to the six of them.
  return faces[FACE_INLINE_INICIAL]->getLut1D();
}

VolumeUChar* Probe::getVolume() const
{
  return volume;
}

Fatia* Probe::getFace(int k) const
{
  return k >= 0 && k < 6 ? faces[k] : nullptr;
}

void Probe::imprime(FILE* arquivo)
{
  Objeto::imprime(arquivo);
  for (int k = 0; k < 6; ++k)
    TextoPersistente::escreveInteiro(arquivo, CHAVES[k], limites[k]);
}

bool Probe::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaObjeto(marca);
  for (int limite : limites)
    marca.valor(limite);
  return true;
}

void Probe::getDescricao(char* descricao)
{
  double xmin, xmax, ymin, ymax, zmin, zmax;
  caixaEnvolvente(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
  const Lut1D* lut = faces[FACE_TEMPO_INICIAL]->getLut1D();
  LocalidadeC c;
  // Inline is printed from z and time from x, following the scene axes. The buffer must hold
  // Item::TAMANHO_DESCRICAO bytes; longer text is cut.
  std::snprintf(descricao, Item::TAMANHO_DESCRICAO,
                "Volume: %s\nLut1D: %s\nInline: (%.0f - %.0f)\nCrossline: (%.0f - %.0f)\nTempo: (%.3f - %.3f)",
                volume ? volume->getNome() : "indefinido", lut ? lut->getNome() : "indefinido", zmin, zmax, ymin,
                ymax, xmin, xmax);
}

void Probe::caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
  getLimitesReais(zmin, zmax, ymin, ymax, xmin, xmax);
}

void Probe::centroTamanho(double centro[3], double tamanho[3])
{
  double b[6];
  caixaEnvolvente(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  for (int e = 0; e < 3; ++e) {
    centro[e] = (b[2 * e] + b[2 * e + 1]) / 2;
    tamanho[e] = b[2 * e + 1] - b[2 * e];
  }
}

void Probe::definePlanosDeCorte() const
{
  const Eixos e = eixosDe(volume);
  // The planes follow the clamped slices rather than the stored limits. OpenGL keeps points where
  // ax + by + cz + d >= 0: {1, 0, 0, -t1} keeps x >= t1 and {-1, 0, 0, t2} keeps x <= t2.
  // glClipPlane applies the current modelview matrix, so the scene's has to be in place.
  const double t1 = e.tempos.posicao(faces[FACE_TEMPO_INICIAL]->getPosicao());
  const double t2 = e.tempos.posicao(faces[FACE_TEMPO_FINAL]->getPosicao());
  const double c1 = e.crosslines.posicao(faces[FACE_CROSSLINE_INICIAL]->getPosicao());
  const double c2 = e.crosslines.posicao(faces[FACE_CROSSLINE_FINAL]->getPosicao());
  const double i1 = e.inlines.posicao(faces[FACE_INLINE_INICIAL]->getPosicao());
  const double i2 = e.inlines.posicao(faces[FACE_INLINE_FINAL]->getPosicao());
  const GLdouble planos[6][4] = {{1, 0, 0, -t1}, {-1, 0, 0, t2}, {0, 1, 0, -c1},
                                 {0, -1, 0, c2}, {0, 0, 1, -i1}, {0, 0, -1, i2}};
  for (int k = 0; k < 6; ++k)
    glClipPlane(GL_CLIP_PLANE0 + k, planos[k]);
}

void Probe::desenhaFaces()
{
  glPushAttrib(GL_POLYGON_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
  definePlanosDeCorte();
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the slices slightly back in depth so that the outline on their edges stays visible.
  glPolygonOffset(1.0f, 1.0f);
  // Each pair of faces is cut by the planes of the other two axes.
  for (int eixo = 2; eixo >= 0; --eixo) {
    // Plane pairs are in the order time, crossline, inline, the reverse of the faces. The pair
    // left off lies in the planes of the two faces being drawn, where rounding could cut them
    // away.
    const int semCorte = eixo == 2 ? 0 : eixo == 1 ? 2 : 4;
    for (int k = 0; k < 6; ++k) {
      if (k == semCorte || k == semCorte + 1)
        glDisable(GL_CLIP_PLANE0 + k);
      else
        glEnable(GL_CLIP_PLANE0 + k);
    }
    faces[2 * eixo]->desenha(nullptr);
    faces[2 * eixo + 1]->desenha(nullptr);
  }
  glPopAttrib();
}

void Probe::desenhaCaixa(OpcoesDesenho* opcoes)
{
  double centro[3], tamanho[3];
  centroTamanho(centro, tamanho);
  glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (opcoes != nullptr && opcoes->getFundoBranco())
    glColor3d(0, 0, 0);
  else
    glColor3d(1, 1, 1);
  glTranslated(centro[0], centro[1], centro[2]);
  glScaled(tamanho[0], tamanho[1], tamanho[2]);
  glDisable(GL_LIGHTING);
  glBegin(GL_LINES);
  for (const auto& a : ARESTAS) {
    glVertex3dv(VERTICES[a[0] - 1]);
    glVertex3dv(VERTICES[a[1] - 1]);
  }
  glEnd();
  // Popped before the attributes: glPopAttrib may bring back another matrix mode, and the pop
  // would then hit the wrong stack.
  glPopMatrix();
  glPopAttrib();
}

void Probe::desenha(OpcoesDesenho* opcoes)
{
  // The outline is drawn from the stored limits even when the box is wholly outside the volume.
  if (dentro)
    desenhaFaces();
  desenhaCaixa(opcoes);
}

void Probe::desenhaSelecao(OpcoesDesenho*)
{
  double centro[3], tamanho[3];
  centroTamanho(centro, tamanho);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glPushName(static_cast<GLuint>(ScnManipulatable::getId()));
  glPushName(PROBE);
  // An entry for glLoadName to replace at each face: glLoadName needs something on the stack and
  // is not allowed between glBegin and glEnd.
  glPushName(0);
  glTranslated(centro[0], centro[1], centro[2]);
  glScaled(tamanho[0], tamanho[1], tamanho[2]);
  for (int k = 0; k < 6; ++k) {
    glLoadName(static_cast<GLuint>(k + 1));
    glBegin(GL_QUADS);
    for (int v : FACES[k])
      glVertex3dv(VERTICES[v - 1]);
    glEnd();
  }
  glPopName();
  glPopName();
  glPopName();
  glPopMatrix();
}

bool Probe::interceptaSegmento(double x0, double y0, double z0, double x1, double y1, double z1, double* x,
                               double* y, double* z, double* t)
{
  double xmin, xmax, ymin, ymax, zmin, zmax;
  caixaEnvolvente(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
  double melhor = DBL_MAX;
  bool achou = false;
  for (int k = 0; k < 6; ++k) {
    double px, py, pz, pt;
    if (!faces[k]->interceptaSegmento(x0, y0, z0, x1, y1, z1, &px, &py, &pz, &pt))
      continue;
    const bool emX = px >= xmin && px <= xmax, emY = py >= ymin && py <= ymax, emZ = pz >= zmin && pz <= zmax;
    const int eixo = k / 2; // 0 inline, 1 crossline, 2 time
    // A hit counts when it lies within the box on the two axes across the face. The face's own
    // axis is not tested, since rounding could put the hit just outside it.
    const bool conta = eixo == 0 ? emY && emX : eixo == 1 ? emZ && emX : emZ && emY;
    // The smallest pt wins; on a tie the earlier face stays. Without a hit the outputs are left as
    // they were.
    if (conta && pt < melhor) {
      melhor = pt;
      *x = px;
      *y = py;
      *z = pz;
      *t = pt;
      achou = true;
    }
  }
  return achou;
}

bool Probe::translate(double dx, double dy, double dz)
{
  const MudancasDoTexto::Aviso aviso(this);
  double xmin, xmax, ymin, ymax, zmin, zmax;
  caixaEnvolvente(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
  // Rounded down, so -0.3 moves by -1 and 0.9 by 0. Both ends then go to the nearest sample: on a
  // spacing of 4, a move of 1 converts back to the same index.
  dx = std::floor(dx);
  dy = std::floor(dy);
  dz = std::floor(dz);
  setLimitesReais(zmin + dz, zmax + dz, ymin + dy, ymax + dy, xmin + dx, xmax + dx);
  return true;
}

bool Probe::setBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
  const MudancasDoTexto::Aviso aviso(this);
  setLimitesReais(zmin, zmax, ymin, ymax, xmin, xmax);
  return true;
}

void Probe::getBox(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax)
{
  caixaEnvolvente(xmin, xmax, ymin, ymax, zmin, zmax);
}

bool Probe::accepts(int mode, bool, bool, bool)
{
  return mode == 0 || mode == 1 || mode == 2;
}
