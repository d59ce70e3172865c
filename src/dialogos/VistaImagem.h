// The view of an image in a canvas: which part of the image is shown (the region), where in the
// canvas and how large (the viewport), at what zoom factor (image pixels per canvas pixel), and
// the canvas's scroll bars that follow it. Plain arithmetic without the toolkit, so that the
// image canvas and its tests share it.
//
// Image and canvas rows count from the bottom. The region holds columns x0 to x0 + w and rows
// y0 to y0 + h, both ends included, stretched over the viewport; integer halves truncate toward
// zero and every float-to-int conversion truncates.
#ifndef VISTAIMAGEM_H
#define VISTAIMAGEM_H

struct VistaImagem {
  // The values of the canvas's scroll-bar attributes.
  struct Barras {
    int dx, xmin, xmax, posx;
    int dy, ymin, ymax, posy;
  };
  // What to draw of the image and where: columns xmin..xmax and rows ymin..ymax into the canvas
  // rectangle (x, y, largura, altura).
  struct Desenho {
    int x, y, largura, altura;
    int xmin, xmax, ymin, ymax;
  };

  int iw = 0, ih = 0;
  int cw = 1, ch = 1;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  float s = 0.01f;
  float z = 1.0f;
  int vw = 0, vh = 0, vx = 0, vy = 0;
  int cx = 0, cy = 0;
  float a = 0.0f;
  bool rolaH = false, rolaV = false;

  // A new image: size and aspect. False (nothing changed) for a size without pixels.
  bool setTamanhoImagem(int largura, int altura);
  // The whole image, centred and fitted to the canvas.
  void todaImagem();
  // One zoom step in (the factor never goes below the step) or out, around the centre.
  void zoomMais();
  void zoomMenos();
  // The image kept at the same factor for a new image size (the factor computed z - s + s).
  void mantemZoom();
  // A new canvas size: false when unchanged. Otherwise the factor stays and the view is
  // recomputed for the new canvas. Sizes below 1 count as 1.
  bool redimensiona(int largura, int altura);
  // Moves the region inside the image, shifting the centre with it.
  void limitaRegiao();
  // The scroll bars moved to posx, posy.
  void rola(int posx, int posy);
  // The image pixel under a canvas point, as the zoom rectangle computes it.
  void pontoNaImagem(int bx, int by, int* ix, int* iy) const;
  // Zooms to the rectangle of two canvas corners; false (nothing changed) when the rectangle
  // covers no image pixel in width or height.
  bool zoomRetangulo(int bx0, int by0, int bx1, int by1);
  Barras barras() const;
  // The image column and row under a canvas point (the pointer of the editing tools); a point
  // left of or below the viewport gives a column or row before the region's first.
  int coluna(int x) const;
  int linha(int yb) const;
  // The first canvas column (row) that shows image column (row) k: the inverse of coluna and
  // linha.
  int bordaColuna(int k) const;
  int bordaLinha(int k) const;
  // The part of the region that lies inside the image and the canvas, in pieces, each placed
  // where coluna and linha map it: the columns (rows) wholly inside the canvas in one piece,
  // and a column (row) cut by a canvas edge apart, so that no drawing is stretched by a clip.
  // The number of pieces written (at most MAXIMO_PEDACOS); 0 when nothing shows.
  static constexpr int MAXIMO_PEDACOS = 9;
  int desenho(Desenho pedacos[MAXIMO_PEDACOS]) const;
  // Whether a rubber band dragged from (bx0, by0) follows the pointer to (x, yb): only once it
  // is at least 5 canvas pixels away in both axes.
  static bool arrastoSuficiente(int bx0, int by0, int x, int yb);

private:
  // The region and viewport for the factor in force, around the centre.
  void aplicaZoom();
  // One axis at the factor: the region's extent around the centre when narrower than the
  // image (true), else the whole image centred in the canvas (false).
  bool encaixaEixo(int canvasExt, int imagem, int centro, int* origem, int* extensao, int* vOrigem,
                   int* vExtensao) const;
  // One axis of desenho: spans of image columns (rows) from..to with their canvas start and
  // extent.
  struct Faixa {
    int inicio, tamanho, de, ate;
  };
  int faixas(bool horizontal, Faixa f[3]) const;
};

#endif
