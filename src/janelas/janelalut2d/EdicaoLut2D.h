// The editing of the table's regions with the mouse and the keys: the tool chosen (none, the
// rectangle, the polygon, a polygon being built), a region drawn with the tool, the selection
// and the drag of the selected regions, the read-out under the pointer, the region popup on a
// right click, the keys that move, reshape, delete and reorder the selected regions, the
// ordering from the popup and the trapezoid dialog. The axis-1 marks are edited through
// MarcasDoEixo1. Every change ends in the editor's repaint of the table (JanelaLut2D::notifica).
#ifndef EDICAO_LUT2D_H
#define EDICAO_LUT2D_H

#include "MarcasDoEixo1.h"
#include "ParteDaJanelaLut2D.h"

class JanelaRetangulo;

class EdicaoLut2D : public ParteDaJanelaLut2D {
public:
  // Builds the trapezoid dialog (mapped, hidden).
  explicit EdicaoLut2D(JanelaLut2D& janela);
  ~EdicaoLut2D() override;

  int getFerramenta() const;
  JanelaRetangulo* getJanelaRetangulo() const;
  // The same tool again: none.
  void selecionaFerramenta(int ferramenta);
  // Takes the polygon being built out of the table and deletes it.
  void abandonaPoligono();
  // No drag goes on (the table is gone).
  void cancelaArraste();

  // botao is '1' (left), '2' or '3' (right); pressionado 1 or 0; y from the top.
  void botao(int botao, int pressionado, int x, int y);
  void movimento(int x, int y);
  // A toolkit key code: the callback's result.
  int teclado(int tecla);
  // 2 moves the selected regions to the end of the list (the front), 3 to the start.
  void ordena(int modo);
  // The trapezoid dialog for every selected region in turn.
  void editaParametros();

private:
  void removeRegiao(int posicao);

  int ferramenta;
  int arrastando;
  JanelaRetangulo* janelaRetangulo;
  MarcasDoEixo1 marcas;
};

#endif
