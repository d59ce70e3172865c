/*
 * Builds a well's scene geometry from its trajectory and log sets, draws it, and saves and reloads
 * it. Path points and log samples become curves with depth on x, crossline on y and inline on z;
 * the path is computed once, when the trajectory arrives, and adicionaLas then lays each set along
 * it or vertically. The trajectory must therefore be in place before the first set is added.
 * lasLista and curvasLas run in parallel, while perfis is one flat list over all the sets.
 */
#include "Poco.h"

#include "Curva3D.h"
#include "CurvaPerfil.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "Las.h"
#include "LasGravado.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "TextoPersistente.h"
#include "TrajetoriaArquivo.h"
#include "TrajetoriaGravada.h"

#include <GL/gl.h>


Poco::Poco() : Objeto(POCO), trajetoria(nullptr), caminho(nullptr) {}

// Because it delegates to Poco(), an exception in this body runs the destructor, which deletes
// whatever was already stored.
Poco::Poco(TrajetoriaArquivo* t, const GridVolumetrico& grid) : Poco()
{
  trajetoria = t;
  gridProjeto = grid;
  setNome(t->getNome());
  caminho = calculaCaminho();
}

Poco::Poco(Las*, const GridVolumetrico&) : Poco() {}

Poco::Poco(FILE* arquivo, const GridVolumetrico& grid) : Objeto(arquivo, POCO), trajetoria(nullptr), caminho(nullptr)
{
  // Set before anything is read, because calculaCaminho and both log curve builders convert map
  // coordinates through it.
  gridProjeto = grid;
  // A constructor that throws runs no destructor of its own: what was read so far goes here.
  try {
    if (TextoPersistente::leSimNao(arquivo, "Poco", "tem_trajetoria")) {
      trajetoria = new TrajetoriaGravada(arquivo);
      caminho = calculaCaminho();
    }
    const int numero = TextoPersistente::leInteiro(arquivo, "Poco", "numero_de_las");
    if (numero < 0)
      throw ExcecaoCargaObjetoPersistente("Poco", "numero_de_las");
    for (int i = 0; i < numero; ++i)
      adicionaLas(new LasGravado(arquivo));
  } catch (...) {
    apaga();
    throw;
  }
}

Poco::~Poco()
{
  apaga();
}

// A second call deletes nothing, since the pointers are null and the lists empty by then. The
// profiles of one set share a curve, which curvasLas lists once, so it is deleted once.
void Poco::apaga()
{
  const MudancasDoTexto::Aviso aviso(this);
  delete trajetoria;
  delete caminho;
  trajetoria = nullptr;
  caminho = nullptr;
  for (Las* l : lasLista)
    delete l;
  for (Curva3D* c : curvasLas)
    delete c;
  for (CurvaPerfil* p : perfis)
    delete p;
  lasLista.clear();
  curvasLas.clear();
  perfis.clear();
}

void Poco::imprime(FILE* arquivo)
{
  Objeto::imprime(arquivo);
  TextoPersistente::escreveSimNao(arquivo, "tem_trajetoria", trajetoria != nullptr);
  if (trajetoria != nullptr)
    TrajetoriaGravada::escreve(arquivo, *trajetoria);
  TextoPersistente::escreveInteiro(arquivo, "numero_de_las", getNumLas());
  for (Las* las : lasLista)
    LasGravado::escreve(arquivo, *las);
}

// Follows the order of imprime. The counts go in ahead of the points and sets they cover; a value
// added to the saved text needs a matching entry here.
bool Poco::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaObjeto(marca);
  marca.valor(trajetoria != nullptr);
  if (trajetoria != nullptr) {
    marca.texto(trajetoria->getNome());
    const int n = trajetoria->getNumeroPontos();
    marca.valor(n);
    for (int i = 0; i < n; ++i)
      for (double v : {trajetoria->getColuna1(i), trajetoria->getColuna2(i), trajetoria->getZ(i), trajetoria->getX(i),
                       trajetoria->getY(i)})
        marca.valor(v);
  }
  marca.valor(getNumLas());
  for (Las* las : lasLista)
    LasGravado::marca(marca, *las);
  return true;
}

Trajetoria* Poco::getTrajetoria() const { return trajetoria; }
Curva3D* Poco::getCaminho() const { return caminho; }
int Poco::getNumLas() const { return static_cast<int>(lasLista.size()); }
Las* Poco::getLas(int i) const { return lasLista[static_cast<size_t>(i)]; }
// Takes the same index as getLas: curve i belongs to set i. The index is not checked.
Curva3D* Poco::getCurvaLas(int i) const { return curvasLas[static_cast<size_t>(i)]; }
int Poco::getNumPerfis() const { return static_cast<int>(perfis.size()); }
// Counts through the sets in the order added: after a set of 3 logs, profile 3 is the first log of
// the next set.
CurvaPerfil* Poco::getPerfil(int i) const { return perfis[static_cast<size_t>(i)]; }
bool Poco::atualizaDados() { return false; }

void Poco::adicionaLas(Las* las)
{
  const MudancasDoTexto::Aviso aviso(this);
  lasLista.push_back(las);
  Curva3D* curva = trajetoria != nullptr ? calculaCurvaAoLongoDaTrajetoria(las) : calculaCurvaVertical(las);
  curvasLas.push_back(curva);
  for (int k = 0; k < las->getNumCurvas(); ++k)
    perfis.push_back(new CurvaPerfil(curva, las->getCurva(k)));
}

// Needs a trajectory. Point i of the path comes from point i of the trajectory, and
// calculaCurvaAoLongoDaTrajetoria relies on that shared index.
Curva3D* Poco::calculaCaminho() const
{
  const int n = trajetoria->getNumeroPontos();
  Curva3D* c = new Curva3D(static_cast<unsigned>(n));
  for (int i = 0; i < n; ++i) {
    double inlineNum, crosslineNum;
    gridProjeto.getInlineCrossline(trajetoria->getX(i), trajetoria->getY(i), &inlineNum, &crosslineNum);
    c->x[i] = trajetoria->getZ(i);
    c->y[i] = crosslineNum;
    c->z[i] = inlineNum;
  }
  return c;
}

// The whole set hangs from one surface position, so only the depth changes: with a start of 1000
// and a step of 0.5, sample 3 lies at 1001.5.
Curva3D* Poco::calculaCurvaVertical(Las* las) const
{
  const int n = las->getNumAmostras();
  Curva3D* c = new Curva3D(static_cast<unsigned>(n));
  double inlineNum, crosslineNum;
  gridProjeto.getInlineCrossline(las->getX(), las->getY(), &inlineNum, &crosslineNum);
  double profundidade = las->getInicio();
  for (int i = 0; i < n; ++i) {
    c->x[i] = profundidade;
    c->y[i] = crosslineNum;
    c->z[i] = inlineNum;
    profundidade += las->getPasso();
  }
  return c;
}

// Walks samples and trajectory points together. k only moves forward, so the method counts on
// sample depths and the trajectory's first column both increasing.
Curva3D* Poco::calculaCurvaAoLongoDaTrajetoria(Las* las) const
{
  const int n = las->getNumAmostras();
  const int pontos = caminho->getTamanho();
  Curva3D* c = new Curva3D(static_cast<unsigned>(n));
  int k = 0;
  double profundidade = las->getInicio();
  for (int i = 0; i < n; ++i) {
    while (k < pontos && trajetoria->getColuna1(k) < profundidade)
      ++k;
    // Depths before the first point or past the last take that end point.
    int a = k - 1, b = k;
    double f = 0.0;
    if (k == 0) {
      a = b = 0;
    } else if (k >= pontos) {
      a = b = pontos - 1;
    } else {
      const double d0 = trajetoria->getColuna1(a), d1 = trajetoria->getColuna1(b);
      // A sample at 1250 between points at 1200 and 1300 gets f = 0.5, halfway along the path
      // segment; equal depths give 0 instead of a division by zero.
      f = d1 != d0 ? (profundidade - d0) / (d1 - d0) : 0.0;
    }
    c->x[i] = caminho->x[a] + f * (caminho->x[b] - caminho->x[a]);
    c->y[i] = caminho->y[a] + f * (caminho->y[b] - caminho->y[a]);
    c->z[i] = caminho->z[a] + f * (caminho->z[b] - caminho->z[a]);
    profundidade += las->getPasso();
  }
  return c;
}

void Poco::desenhaCaminho()
{
  // Texturing or lighting left on by another object would change the line's yellow. These switches
  // are not restored afterwards; only the line width is.
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_LIGHTING);
  glDisable(GL_NORMALIZE);
  glEnable(GL_DEPTH_TEST);
  glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
  glLineWidth(2.0f);
  glBegin(GL_LINE_STRIP);
  for (unsigned i = 0; i < caminho->getTamanho(); ++i)
    glVertex3d(caminho->x[i], caminho->y[i], caminho->z[i]);
  glEnd();
  glLineWidth(1.0f);
}

void Poco::desenha(OpcoesDesenho*)
{
  if (trajetoria != nullptr && caminho != nullptr)
    desenhaCaminho();
  for (CurvaPerfil* p : perfis)
    p->desenha();
}
