// A polygonal region of a 2D transfer function. The user builds it vertex by vertex (an open
// polyline under construction) until a release near the first vertex closes it; then its
// vertices can be picked (all those within 3 units of the press) and moved or deleted, the whole
// polygon moved from an edge, and a new vertex proposed on an edge by a click and inserted.
//
// Its trapezoid profile runs along y over the rows of its bounding box; the cells inside the
// polygon get it. The polygon is rasterised at table resolution, one mask pixel per cell of the
// bounding box, so each cell is painted once whatever canvas the editor shows.
//
// Text form after the region's lines: the vertices on one line ("x y " each, the last "x y" and
// a newline), then "height fraction".
#ifndef POLIGONO_H
#define POLIGONO_H

#include "Ponto.h"
#include "Regiao.h"
#include "lista/tvector.h"

class Poligono : public Regiao {
public:
  // No vertices, under construction.
  Poligono();
  // One unselected vertex at (x, y), under construction; the editor's polygon tool.
  Poligono(int n1, int n2, double x, double y);
  // The text form after the type line. The vertices are kept only when there are at least 3,
  // all finite and within reach of a table, and the height and fraction read; otherwise the
  // polygon has none. Reading stops at the end of
  // the line, of the stream, or at anything but number pairs.
  explicit Poligono(FILE* arquivo);

  // False, writing nothing, for a polygon without vertices.
  bool imprime(FILE* arquivo) override;
  // True whatever the other region is.
  bool estaDentro(Regiao* outra) override;
  // Near an edge.
  bool contem(double x, double y) override;
  // Near a vertex.
  bool pertoDaBorda(double x, double y) override;
  bool desenha() override;
  bool iniciaArraste(double x, double y) override;
  bool arrasta(double x, double y) override;
  bool terminaArraste(double x, double y) override;
  void aplicaOpacidade(OpacidadeDaTabela* tabela) override;
  void multiplicaOpacidade(OpacidadeDaTabela* tabela) override;
  bool teclado(int tecla) override;

  // Under construction: near the last vertex nothing (false); near the first one with more than
  // 2 vertices the polygon closes, selected, with height and fraction 1.0 (true); elsewhere the
  // point is appended (false).
  bool adicionaPonto(double x, double y);
  // A vertex after vertex k (-1: at the front); selected once the polygon is closed.
  void insereVertice(double x, double y, int k);
  // Inserts the vertex proposed on an edge: false when there is none.
  bool insereVerticePendente();
  // 2 under construction (nothing removed); otherwise 0 when fewer than 3 vertices remain, 1
  // when some were removed, -1 when none was selected.
  int removeVerticesSelecionados();
  void calculaLimites();
  bool pertoDoVertice(double x, double y, const Ponto& v) const;
  bool pertoDaAresta(double x, double y, const Ponto& a, const Ponto& b) const;

  int getNumVertices() const;
  const Ponto& getVertice(int k) const;
  bool emConstrucao() const;
  void getLimites(double* xmin, double* xmax, double* ymin, double* ymax) const;

private:
  void pintaOpacidade(OpacidadeDaTabela* tabela);
  // The outline through the vertices, those selected at (sx, sy) when mover is set, all shifted
  // by (dx, dy); closed or open.
  void desenhaContorno(double dx, double dy, bool fechado, bool moverSelecionados = false, double sx = 0,
                       double sy = 0);

  TVector<Ponto> vertices;
  unsigned char construindo;
  unsigned char verticeAgarrado;
  int arestaPendente;
  double pendenteX, pendenteY;
  double xmin, xmax, ymin, ymax;
};

#endif
