// Base of every scene object: an Item that the 3D view draws, picks and manipulates
// (ScnManipulatable) and that others observe (Observavel). It carries visibility, whether it
// has a survey-grid outline, whether that outline is shown, and the sub-grid it covers.
// It has two ids: the persistent Item::getId and the view's ScnManipulatable::getId; callers
// name the one they mean.
#ifndef OBJETO_H
#define OBJETO_H

#include "GridVolumetrico.h"
#include "Item.h"
#include "Observavel.h"
#include "ScnManipulatable.h"

#include <atomic>
#include <cstdio>

class MudancasDoDesenho;
class OpcoesDesenho;

class Objeto : public Item, public ScnManipulatable, public Observavel {
public:
  // Visible, without a grid outline, outline hidden, empty grid.
  explicit Objeto(int tipo);
  // The same, then the Item block and the Objeto lines of a project text. Under load-time
  // version 0 the "visivel" line is optional (visible when absent); from version 1 "visivel"
  // and "grid_visivel" are both read. A line that cannot be read throws
  // ExcecaoCargaObjetoPersistente.
  Objeto(FILE* arquivo, int tipo);
  ~Objeto() override;

  // The Item lines, then "visivel = SIM|NAO" and "grid_visivel = SIM|NAO".
  void imprime(FILE* arquivo) override;
  // Draws the object in the current OpenGL context.
  virtual void desenha(OpcoesDesenho* opcoes) = 0;
  // Meets the segment (x0, y0, z0)-(x1, y1, z1) (scene coordinates) with the object: true with
  // the meeting point and its parameter t along the segment. The base meets nothing and writes
  // nothing.
  virtual bool interceptaSegmento(double x0, double y0, double z0, double x1, double y1, double z1, double* x,
                                  double* y, double* z, double* t);
  // The bounding box; the base gives 0 for the minima and 1.0 for the maxima.
  virtual void caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                               double* zmax);
  // The picking draw (selection names and geometry); the base draws nothing.
  virtual void desenhaSelecao(OpcoesDesenho* opcoes);

  // ScnManipulatable defaults: nothing moves, nothing is accepted, the transform is the
  // identity and getBox writes nothing.
  bool translate(double dx, double dy, double dz) override;
  bool setBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) override;
  void getBox(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) override;
  bool scale(double sx, double sy, double sz) override;
  ScnMatrix4* getTransform(ScnMatrix4* matriz) override;
  bool accepts(int mode, bool x, bool y, bool z) override;

  void mostra();
  void esconde();
  bool isVisivel() const;
  bool temGrid() const;
  // Shows the outline only when the object has one.
  void mostraGrid();
  void escondeGrid();
  bool isGridVisivel() const;

  // Draws the grid outline (nothing without one) with the colour scheme (1 on a white
  // background, 0 on a black one) and, when asked for, its labels: the label option, the
  // view's width and height in pixels and the name of the fastest sample axis.
  void desenhaGrid(int esquemaCores, bool comRotulos, bool opcaoRotulos, int largura, int altura,
                   const char* nomeEixo);

  // What the object draws changed (shown, hidden, its outline, and whatever a subclass's drawing
  // reads): told to the drawings that keep what they drew of it (MudancasDoDesenho), once until
  // one of them looks.
  void mudouDesenho();

protected:
  // What Objeto::imprime writes from, into the mark.
  void marcaObjeto(MarcaDoTexto& marca) const;
  // Subclasses with an outline set it true and fill the grid.
  bool possuiGrid;
  GridVolumetrico grid;

private:
  void leLinhasObjeto(FILE* arquivo);

  bool visivel;
  bool gridVisivel;
  // Told since a keeper last took the notice. A copy is a new object, followed by none: it starts
  // untold, and an assignment keeps the object's own.
  struct Avisado {
    std::atomic<bool> valor{false};
    Avisado() = default;
    Avisado(const Avisado&) {}
    Avisado& operator=(const Avisado&) { return *this; }
  };
  friend class MudancasDoDesenho;
  mutable Avisado desenhoAvisado;
};

#endif
