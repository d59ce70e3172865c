// An RGB image in a scrolled toolkit canvas with a small zoom toolbar: whole image, zoom in,
// zoom out, and zoom to a rectangle dragged with the mouse (interaction mode 3). It keeps the
// view (VistaImagem) and the canvas's scroll bars in step, draws the image into a double-
// buffered 2D canvas, and leaves tools, overlays and keys to a derived canvas, which overrides
// the virtual operations and calls these from its own. The base draws but never flushes: the
// derived redraw adds its overlays and flushes once.
//
// The image planes are the caller's (row 0 at the bottom): the canvas only reads them.
#ifndef IMAGECANVAS_H
#define IMAGECANVAS_H

#include "VistaImagem.h"

struct GrCanvas;
struct KelElement;

class ImageCanvas {
public:
  // The interaction mode of the zoom rubber band.
  static constexpr int MODO_ZOOM_AREA = 3;
  // The left button's code in the toolkit's button callbacks.
  static constexpr int BOTAO_ESQUERDO = '1';

  // No image; the element tree is built, with the toolbar inactive.
  ImageCanvas();
  virtual ~ImageCanvas();

  virtual int redesenha();
  virtual int botao(int botao, int pressionado, int x, int y, char* status);
  virtual int movimento(int x, int y, char* status);
  virtual int zoomArea(int estado);
  virtual int tecla(int tecla, int flag);
  // Called once the dialog holding the tree is mapped.
  virtual void criaCanvas();

  // Mode 0 a new image (shown whole), 1 new content of the same size, 2 a new size at the same
  // zoom; other modes, and an image without pixels, are refused.
  void setImagem(unsigned char* r, unsigned char* g, unsigned char* b, int altura, int largura, int modo);
  int todaImagem();
  int zoomMais();
  int zoomMenos();
  int zoomRetangulo();
  int redimensiona(int largura, int altura);
  int rola();
  void ativaZoomMais(bool ativo);
  void ativaZoomMenos(bool ativo);
  void ativaZoomArea(bool ativo);
  void ativaTodaImagem(bool ativo);

  KelElement* getCaixa() const { return caixa; }
  KelElement* getCanvasElemento() const { return canvas; }
  GrCanvas* getCanvas2D() const { return desenho; }
  int getLarguraImagem() const { return vista.iw; }
  int getAlturaImagem() const { return vista.ih; }
  void setLarguraImagem(int largura) { vista.iw = largura; }
  void setAlturaImagem(int altura) { vista.ih = altura; }
  unsigned char* getR() const { return R; }
  unsigned char* getG() const { return G; }
  unsigned char* getB() const { return B; }
  void setPassoZoom(float passo) { vista.s = passo; }
  float getZoom() const { return vista.z; }
  const VistaImagem& getVista() const { return vista; }
  int getModo() const { return modo; }
  bool temImagem() const { return possuiImagem != 0; }
  KelElement* getBotaoTodaImagem() const { return botaoToda; }
  KelElement* getBotaoZoomMais() const { return botaoMais; }
  KelElement* getBotaoZoomMenos() const { return botaoMenos; }
  KelElement* getToggleZoomArea() const { return toggleArea; }

protected:
  void criaElementos();
  // Writes the view's scroll-bar values into the canvas.
  void atualizaBarras();
  // The image's first column alone (the drawing call would take a last column 0 for the
  // image's last), row by row.
  void desenhaPrimeiraColuna(const VistaImagem::Desenho& d);
  // Moves the band's second corner to (x, yb) when far enough from the first and redraws.
  void arrastaElastico(int x, int yb);

  unsigned char possuiImagem;
  unsigned char* R;
  unsigned char* G;
  unsigned char* B;
  KelElement* caixa;
  KelElement* canvas;
  GrCanvas* desenhoCanvas;
  GrCanvas* desenho;
  KelElement* botaoToda;
  KelElement* botaoMais;
  KelElement* botaoMenos;
  KelElement* toggleArea;
  VistaImagem vista;
  short modo;
  int bx0, by0, bx1, by1;
  unsigned char arrastando;

private:
  ImageCanvas(const ImageCanvas&) = delete;
  ImageCanvas& operator=(const ImageCanvas&) = delete;

  // The attribute texts of the canvas, one buffer each (the toolkit keeps the pointer).
  char textoDX[16], textoXMAX[16], textoPOSX[16];
  char textoDY[16], textoYMAX[16], textoPOSY[16];
};

#endif
