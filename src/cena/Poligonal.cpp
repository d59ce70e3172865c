/*
 * Keeps a polyline of map points and the vertical pieces of volume between them, and edits, saves,
 * draws and picks them together. With n points there are n - 1 pieces (none for 0 or 1 point), and
 * piece j joins points j and j + 1; every edit has to keep this pairing. Pieces are owned here,
 * while the volume and the Lut1D are only referred to. Loading goes through lePontos and then
 * adicionaPonto, so the pieces are rebuilt from the points and not read.
 */
#include "Poligonal.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "PaletaGL.h"
#include "SubPoligonal.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Every constructor calls this before adding points, because adicionaPonto and the destructor
// depend on the counts starting at 0.
void Poligonal::inicia(VolumeUChar* v, Lut1D* l)
{
  volume = v;
  lut = l;
  numeroPontos = 0;
  numeroPecas = 0;
  for (Ponto& p : pontos)
    p = Ponto(-1, -1, 0);
  for (SubPoligonal*& p : pecas)
    p = nullptr;
  if (volume != nullptr) {
    possuiGrid = true;
    grid = *volume->getGrid();
  }
}

Poligonal::Poligonal() : Objeto(FATIA_POLIGONAL)
{
  inicia(nullptr, nullptr);
}

Poligonal::Poligonal(VolumeUChar* volume, Lut1D* lut) : Objeto(FATIA_POLIGONAL)
{
  inicia(volume, lut);
}

Poligonal::Poligonal(VolumeUChar* volume, Lut1D* lut, int numero, const Ponto* p) : Objeto(FATIA_POLIGONAL)
{
  inicia(volume, lut);
  // Points past MAXIMO_PONTOS are dropped: adicionaPonto refuses them and its result is not looked
  // at here.
  for (int i = 0; i < numero; ++i)
    adicionaPonto(p[i].x, p[i].y);
}

Poligonal::Poligonal(FILE* arquivo, VolumeUChar* volume, Lut1D* lut) : Objeto(arquivo, FATIA_POLIGONAL)
{
  inicia(volume, lut);
  std::vector<Ponto> lidos;
  if (!lePontos(arquivo, &lidos))
    throw ExcecaoCargaObjetoPersistente("Poligonal", "numero_pontos");
  try {
    for (const Ponto& p : lidos)
      adicionaPonto(p.x, p.y);
  } catch (...) {
    // The destructor does not run when a constructor throws. numeroPecas counts only pieces fully
    // built, so the loop deletes exactly those.
    for (int j = 0; j < numeroPecas; ++j)
      delete pecas[j];
    throw;
  }
}

Poligonal::~Poligonal()
{
  for (int j = 0; j < numeroPecas; ++j)
    delete pecas[j];
}

// The keys are read but not compared, so the order of the lines is what counts. The piece count
// has to parse but is otherwise unused. After a false return the list may hold some of the points
// and should be ignored.
bool Poligonal::lePontos(FILE* arquivo, std::vector<Ponto>* lidos)
{
  LocalidadeC localidade;
  char linha[1024];
  int n = 0, pecasLidas = 0;
  char chave[256];
  if (TextoPersistente::leLinha(arquivo, linha, sizeof linha) == nullptr ||
      std::sscanf(linha, "%255s = %d", chave, &n) != 2 || n < 0 || n > MAXIMO_PONTOS)
    return false;
  if (TextoPersistente::leLinha(arquivo, linha, sizeof linha) == nullptr ||
      std::sscanf(linha, "%255s = %d", chave, &pecasLidas) != 2)
    return false;
  lidos->clear();
  for (int i = 0; i < n; ++i) {
    // The points are doubles: read in float, 101.3 would come back as 101.300003.
    double x, y;
    // sscanf accepts "nan" and "inf" as doubles, and atualizaGrid later converts coordinates to
    // int, which is undefined for such values.
    if (TextoPersistente::leLinha(arquivo, linha, sizeof linha) == nullptr ||
        std::sscanf(linha, "%lf %lf", &x, &y) != 2 || !std::isfinite(x) || !std::isfinite(y))
      return false;
    lidos->push_back(Ponto(x, y, 0));
  }
  return true;
}

void Poligonal::imprime(FILE* arquivo)
{
  Objeto::imprime(arquivo);
  LocalidadeC localidade;
  std::fprintf(arquivo, "numero_pontos = %d\n", numeroPontos);
  std::fprintf(arquivo, "numero_subpoligonais = %d\n", numeroPecas);
  for (int i = 0; i < numeroPontos; ++i)
    std::fprintf(arquivo, "%f\t%f\n", pontos[i].x, pontos[i].y);
}

bool Poligonal::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaObjeto(marca);
  marca.valor(numeroPontos);
  marca.valor(numeroPecas);
  for (int i = 0; i < numeroPontos; ++i) {
    marca.valor(pontos[i].x);
    marca.valor(pontos[i].y);
  }
  return true;
}

void Poligonal::getDescricao(char* descricao)
{
  // The caller's buffer must hold TAMANHO_DESCRICAO bytes; longer text is cut and still
  // terminated.
  std::snprintf(descricao, TAMANHO_DESCRICAO, "Volume: %s\nLut1D: %s\n",
                volume != nullptr ? volume->getNome() : "indefinido", lut != nullptr ? lut->getNome() : "indefinido");
}

// Reads both ends from pontos, so a moved point must be stored there before the call. Edits whose
// new point is not stored yet build their pieces directly.
SubPoligonal* Poligonal::novaPeca(int de, int para) const
{
  return new SubPoligonal(0, volume, lut, pontos[de], pontos[para]);
}

// The replacement is built before the call, so if building it throws, the old piece is still in
// place.
void Poligonal::trocaPeca(int j, SubPoligonal* nova)
{
  delete pecas[j];
  pecas[j] = nova;
}

bool Poligonal::adicionaPonto(double x, double y)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (numeroPontos >= MAXIMO_PONTOS)
    return false;
  // The piece first: a piece that cannot be built leaves the slice as it was.
  if (numeroPontos >= 1) {
    pecas[numeroPecas] = new SubPoligonal(0, volume, lut, pontos[numeroPontos - 1], Ponto(x, y, 0));
    ++numeroPecas;
  }
  pontos[numeroPontos].x = x;
  pontos[numeroPontos].y = y;
  ++numeroPontos;
  atualizaGrid();
  return true;
}

// With 4 points and k = 2, piece 1 is replaced by two: the new pieces take slots 1 and 2, and the
// old piece 2 moves to slot 3.
bool Poligonal::insereAresta(double x, double y, int k)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (numeroPontos >= MAXIMO_PONTOS || k < 1 || k > numeroPontos - 1)
    return false;
  // Both halves are built before any array changes, so an exception leaves the polyline as it was.
  SubPoligonal* antes = new SubPoligonal(0, volume, lut, pontos[k - 1], Ponto(x, y, 0));
  SubPoligonal* depois;
  try {
    depois = new SubPoligonal(0, volume, lut, Ponto(x, y, 0), pontos[k]);
  } catch (...) {
    delete antes;
    throw;
  }
  // Runs from the end down, so that each point is copied before its slot is overwritten.
  for (int i = numeroPontos; i > k; --i)
    pontos[i] = pontos[i - 1];
  pontos[k].x = x;
  pontos[k].y = y;
  for (int j = numeroPecas; j > k; --j)
    pecas[j] = pecas[j - 1];
  delete pecas[k - 1];
  pecas[k - 1] = antes;
  pecas[k] = depois;
  ++numeroPontos;
  ++numeroPecas;
  return true;
}

// An end point takes its one piece with it; an inner point has its two pieces replaced by one
// joining its neighbours. With 4 points and k = 2, a new piece from point 0 to point 2 takes slot
// 0, old piece 1 is deleted and piece 2 moves to slot 1.
bool Poligonal::removePonto(int k)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (k < 1 || k > numeroPontos)
    return false;
  const int i = k - 1;
  if (numeroPontos >= 2) {
    if (i == 0) {
      delete pecas[0];
      for (int j = 0; j < numeroPecas - 1; ++j)
        pecas[j] = pecas[j + 1];
    } else if (i == numeroPontos - 1) {
      delete pecas[numeroPecas - 1];
    } else {
      // Built while pontos still has its old indexes and before the deletes, so a failure here
      // changes nothing.
      SubPoligonal* nova = novaPeca(i - 1, i + 1);
      delete pecas[i - 1];
      delete pecas[i];
      pecas[i - 1] = nova;
      for (int j = i; j < numeroPecas - 1; ++j)
        pecas[j] = pecas[j + 1];
    }
    // After the shift or delete this slot holds a pointer that is either repeated in the slot
    // before or already deleted.
    pecas[numeroPecas - 1] = nullptr;
    --numeroPecas;
  }
  for (int j = i; j < numeroPontos - 1; ++j) {
    pontos[j].x = pontos[j + 1].x;
    pontos[j].y = pontos[j + 1].y;
  }
  --numeroPontos;
  atualizaGrid();
  return true;
}

bool Poligonal::movePonto(double x, double y, int k)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (k < 1 || k > numeroPontos)
    return false;
  const int i = k - 1;
  // The point is stored first because novaPeca reads it. An end point touches one piece, an inner
  // point two.
  pontos[i].x = x;
  pontos[i].y = y;
  if (numeroPontos >= 2) {
    if (i > 0)
      trocaPeca(i - 1, novaPeca(i - 1, i));
    if (i < numeroPontos - 1)
      trocaPeca(i, novaPeca(i, i + 1));
  }
  atualizaGrid();
  return true;
}

// Without points or a volume the grid keeps its last limits. Otherwise whole survey numbers
// enclose the points: inlines from 101.3 to 204.2 give 101 to 205. Increments and times come from
// the volume.
void Poligonal::atualizaGrid()
{
  if (numeroPontos == 0 || volume == nullptr)
    return;
  double minX = pontos[0].x, maxX = pontos[0].x, minY = pontos[0].y, maxY = pontos[0].y;
  for (int i = 0; i < numeroPontos; ++i) {
    minX = std::min(minX, pontos[i].x);
    maxX = std::max(maxX, pontos[i].x);
    minY = std::min(minY, pontos[i].y);
    maxY = std::max(maxY, pontos[i].y);
  }
  const GridVolumetrico* g = volume->getGrid();
  grid.setLimites(static_cast<int>(minX), static_cast<int>(std::ceil(maxX)), g->getInlineIncremento(),
                  static_cast<int>(minY), static_cast<int>(std::ceil(maxY)), g->getCrosslineIncremento(),
                  g->getTempoInicial(), g->getTempoFinal(), g->getTempoIncremento());
}

int Poligonal::getNumeroPontos() const { return numeroPontos; }
const Ponto* Poligonal::getPontos() const { return pontos; }
int Poligonal::getNumeroPecas() const { return numeroPecas; }
// The index must lie in 0 to getNumeroPecas() - 1. An edit that replaces the piece deletes it, so
// the pointer should not be kept across edits.
SubPoligonal* Poligonal::getPeca(int j) const { return pecas[j]; }
VolumeUChar* Poligonal::getVolume() const { return volume; }
Lut1D* Poligonal::getLut1D() const { return lut; }
// No piece is rebuilt, because desenha loads the table from lut again for each piece.
void Poligonal::setLut1D(Lut1D* l)
{
  lut = l;
  MudancasDoTexto::avisa(this, true);
}
int Poligonal::getInlineInicial() const { return grid.getInlineInicial(); }
int Poligonal::getInlineFinal() const { return grid.getInlineFinal(); }
int Poligonal::getCrosslineInicial() const { return grid.getCrosslineInicial(); }
int Poligonal::getCrosslineFinal() const { return grid.getCrosslineFinal(); }
float Poligonal::getTempoInicial() const { return grid.getTempoInicial(); }
float Poligonal::getTempoFinal() const { return grid.getTempoFinal(); }
GridVolumetrico* Poligonal::getGrid()
{
  // What the caller writes through it is the polygonal's.
  MudancasDoTexto::avisa(this);
  return &grid;
}

void Poligonal::setVolume(VolumeUChar* v)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  volume = v;
  for (int j = 0; j < numeroPecas; ++j)
    pecas[j]->recalcula(volume);
  atualizaGrid();
}

// Issues only vertex data, so the caller supplies glBegin and glEnd. The corner's x and z swap
// places to reach the scene's axes, with inline on z, as in the well paths.
void Poligonal::desenhaQuad(const SubPoligonal* peca, bool comTextura) const
{
  for (int k = 0; k < 4; ++k) {
    const Ponto& c = peca->getCanto(k);
    if (comTextura) {
      const Ponto& t = peca->getCoordenadaTextura(k);
      glTexCoord2f(static_cast<float>(t.x), static_cast<float>(t.y));
      glVertex3f(static_cast<float>(c.z), static_cast<float>(c.y), static_cast<float>(c.x));
    } else {
      glVertex3d(c.z, c.y, c.x);
    }
  }
}

void Poligonal::desenha(OpcoesDesenho*)
{
  PaletaGL* paleta = SubPoligonal::getPaleta();
  // Without a palette the slice is not drawn at all.
  if (paleta == nullptr)
    return;
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  for (int j = 0; j < numeroPecas; ++j) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pecas[j]->getTextura());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    SubPoligonal::carregaPaleta(lut);
    // The shader needs the texture size of this very piece, and it must be set before glBegin,
    // where uniform and binding calls are not allowed.
    paleta->ativa(pecas[j]->getLarguraTextura(), pecas[j]->getAlturaTextura());
    glBegin(GL_QUADS);
    desenhaQuad(pecas[j], true);
    glEnd();
    paleta->desativa();
  }
  glDisable(GL_TEXTURE_2D);
}

void Poligonal::desenhaSelecao(OpcoesDesenho*)
{
  // Names can't be pushed between glBegin and glEnd, so all the pieces share one set of names and
  // a pick tells the slice but not the piece. The three pops balance the three pushes.
  glPushName(static_cast<GLuint>(ScnManipulatable::getId()));
  glPushName(static_cast<GLuint>(FATIA_POLIGONAL));
  glPushName(0);
  glBegin(GL_QUADS);
  for (int j = 0; j < numeroPecas; ++j)
    desenhaQuad(pecas[j], false);
  glEnd();
  glPopName();
  glPopName();
  glPopName();
}
