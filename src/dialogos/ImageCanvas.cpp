/*
 * Shows an image held as three colour planes in a scrolling toolkit canvas, with zoom buttons and
 * a rubber band. The toolkit finds the callbacks by name; each recovers its object from the
 * element and calls a method, which as a rule changes vista, the keeper of the geometry, and then
 * brings scrollbars and picture into line with it. The constructor builds the controls, but
 * nothing is drawn until criaCanvas has made the drawing canvases and setImagem has accepted an
 * image in mode 0. The planes are used where the caller keeps them, so they must stay valid as
 * long as they are shown.
 */
#include "ImageCanvas.h"

#include "Icone.h"
#include "controleComImagem.h"
#include "gr.h"
#include "kel.h"

#include <algorithm>
#include <cstdio>

namespace {

// The attribute carries the object's address itself, not a text, so it is cast straight back. The
// callbacks answer the default when it is null.
ImageCanvas* canvasDe(KelElement* e)
{
  return reinterpret_cast<ImageCanvas*>(KelGetAttribute(e, "THIS"));
}

int act(KelElement* e, double, double)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->redesenha() : KEL_RESULT_DEFAULT;
}

int resize_act(KelElement* e, int largura, int altura)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->redimensiona(largura, altura) : KEL_RESULT_DEFAULT;
}

int scroll_act(KelElement* e, int, float, float)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->rola() : KEL_RESULT_DEFAULT;
}

int button_act(KelElement* e, int botao, int pressionado, int x, int y, char* status)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->botao(botao, pressionado, x, y, status) : KEL_RESULT_DEFAULT;
}

int motion_act(KelElement* e, int x, int y, char* status)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->movimento(x, y, status) : KEL_RESULT_DEFAULT;
}

int anykey_act(KelElement* e, int tecla)
{
  std::printf("keys: %d  %d  %d  %d  %d \n", tecla, 331, 333, 328, 336);
  std::fflush(stdout);
  ImageCanvas* c = canvasDe(e);
  return c ? c->tecla(tecla, 1) : KEL_RESULT_DEFAULT;
}

int zoommais_act(KelElement* e)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->zoomMais() : KEL_RESULT_DEFAULT;
}

int zoommenos_act(KelElement* e)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->zoomMenos() : KEL_RESULT_DEFAULT;
}

int todaimg_act(KelElement* e)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->todaImagem() : KEL_RESULT_DEFAULT;
}

int zoomarea_act(KelElement* e, int estado)
{
  ImageCanvas* c = canvasDe(e);
  return c ? c->zoomArea(estado) : KEL_RESULT_DEFAULT;
}

// The elements refer to their callbacks by these names, so a name changed here must change in
// criaElementos too. Each new object registers the same functions again, which is harmless because
// they hold no object of their own.
void registraFuncoes()
{
  KelSetFunction("ImageCanvas_act", KelToCallback(act));
  KelSetFunction("ImageCanvas_resize_act", KelToCallback(resize_act));
  KelSetFunction("ImageCanvas_scroll_act", KelToCallback(scroll_act));
  KelSetFunction("ImageCanvas_button_act", KelToCallback(button_act));
  KelSetFunction("ImageCanvas_motion_act", KelToCallback(motion_act));
  KelSetFunction("ImageCanvas_Anykey_act", KelToCallback(anykey_act));
  KelSetFunction("ImageCanvas_zoommais_act", KelToCallback(zoommais_act));
  KelSetFunction("ImageCanvas_zoommenos_act", KelToCallback(zoommenos_act));
  KelSetFunction("ImageCanvas_todaimg_act", KelToCallback(todaimg_act));
  KelSetFunction("ActionZoomArea", KelToCallback(zoomarea_act));
}

// A magnifying glass: the lens's rim in black, its inside white, the handle in grey.
Icone lupa()
{
  // The indices follow the colour lists in defineImagens: 0 black, 1 background, 2 grey, 3 white.
  // The white disc comes first, since the rim has the same radius and must cover its edge.
  Icone i(20, 19);
  i.disco(8, 7, 5, 3);
  i.circulo(8, 7, 5, 0);
  for (int d = 0; d < 2; ++d)
    i.linha(12 + d, 11, 17 + d, 16, 2);
  i.linha(12, 12, 16, 16, 2);
  return i;
}

Icone lupaMais()
{
  Icone i = lupa();
  // Centred on the lens at (8, 7) and reaching three pixels each way, the sign stays clear of the
  // rim at radius 5.
  i.linha(5, 7, 11, 7, 0);
  i.linha(8, 4, 8, 10, 0);
  return i;
}

Icone lupaMenos()
{
  Icone i = lupa();
  i.linha(5, 7, 11, 7, 0);
  return i;
}

Icone seta()
{
  Icone i(20, 19);
  i.triangulo(5, 2, 5, 14, 13, 10, 2);
  i.linha(9, 11, 13, 17, 2);
  i.linha(10, 11, 14, 17, 2);
  return i;
}

// "1:1" in 3 x 7 digits.
Icone umPorUm(unsigned char cor)
{
  Icone i(20, 19);
  // The two stems at columns 4 and 14 leave the colon at column 9, midway between them.
  for (int x : {4, 14}) {
    i.linha(x, 6, x, 12, cor);
    i.ponto(x - 1, 7, cor);
    i.linha(x - 1, 12, x + 1, 12, cor);
  }
  i.ponto(9, 8, cor);
  i.ponto(9, 11, cor);
  return i;
}

Icone lupaNaArea()
{
  Icone i(20, 19);
  i.retangulo(0, 0, 19, 18, 0);
  Icone l = lupaMais();
  // Only 17 by 17 pixels are taken, moved by (2, 1): the farthest lands on (18, 17), just inside
  // the frame at column 19 and row 18. The tip of the handle is cut off.
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x)
      if (l.get(x, y) != 1)
        i.ponto(x + 2, y + 1, l.get(x, y));
  return i;
}

void defineImagens()
{
  const char* const P0 = "0 0 0";
  const char* const F = "BGCOLOR";
  lupaMais().define("picImgWinZoomInButton", {P0, F, "122 122 122", "255 255 255"});
  // The grey twins have every drawn pixel turned into index 2, so their lists need no entry for
  // index 3.
  lupaMais().apenas(2).define("picImgWinZoomInButtonGray", {P0, F, "112 112 112"});
  lupaMenos().define("picImgWinZoomOutButton", {P0, F, "122 122 122", "255 255 255"});
  lupaMenos().apenas(2).define("picImgWinZoomOutButtonGray", {P0, F, "112 112 112"});
  seta().define("picImgWinZoomNormalButton", {P0, F, "122 122 122", "255 255 255"});
  umPorUm(0).define("picImgWinZoomTodaButton", {P0, F, "112 112 112"});
  umPorUm(2).define("picImgWinZoomTodaButtonGray", {P0, F, "112 112 112"});
  lupaNaArea().define("picImgWinZoomAreaButton", {P0, F, "122 122 122", "255 255 255"});
  lupaNaArea().apenas(2).define("picImgWinZoomAreaButtonGray", {P0, F, "112 112 112"});
}

} // namespace

ImageCanvas::ImageCanvas()
    : possuiImagem(0), R(nullptr), G(nullptr), B(nullptr), caixa(nullptr), canvas(nullptr), desenhoCanvas(nullptr),
      desenho(nullptr), botaoToda(nullptr), botaoMais(nullptr), botaoMenos(nullptr), toggleArea(nullptr), vista(),
      modo(0), bx0(0), by0(0), bx1(0), by1(0), arrastando(0), textoDX{}, textoXMAX{}, textoPOSX{}, textoDY{},
      textoYMAX{}, textoPOSY{}
{
  registraFuncoes();
  criaElementos();
}

ImageCanvas::~ImageCanvas()
{
  // The double buffer was created on top of desenhoCanvas, so it goes first.
  if (desenho)
    grDestroyCanvas(desenho);
  if (desenhoCanvas)
    grDestroyCanvas(desenhoCanvas);
}

void ImageCanvas::criaElementos()
{
  vista.cw = 1;
  vista.ch = 1;
  defineImagens();

  canvas = KelCanvas("ImageCanvas_act");
  // The callbacks reach the object through this address, so it must not move while the elements
  // are in use.
  KelSetAttribute(canvas, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(canvas, "RASTERSIZE", "20x20");
  KelSetAttribute(canvas, "EXPAND", "YES");
  KelSetAttribute(canvas, "SCROLLBAR", "YES");
  // Page and range are both 128, which leaves nothing to scroll until atualizaBarras writes the
  // real numbers.
  KelSetAttribute(canvas, "DX", "128");
  KelSetAttribute(canvas, "XMIN", "0");
  KelSetAttribute(canvas, "XMAX", "128");
  KelSetAttribute(canvas, "DY", "128");
  KelSetAttribute(canvas, "YMIN", "0");
  KelSetAttribute(canvas, "YMAX", "128");
  KelSetAttribute(canvas, "SCROLL_CB", "ImageCanvas_scroll_act");
  KelSetAttribute(canvas, "RESIZE_CB", "ImageCanvas_resize_act");
  KelSetAttribute(canvas, "BUTTON_CB", "ImageCanvas_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "ImageCanvas_motion_act");
  KelSetAttribute(canvas, "K_ANY", "ImageCanvas_Anykey_act");

  botaoMais = controleComImagem(KelButton(" ", "ImageCanvas_zoommais_act"), this, "NO", "Zoom mais.",
                                "picImgWinZoomInButton", "picImgWinZoomInButtonGray");
  botaoMenos = controleComImagem(KelButton("zoom (-)", "ImageCanvas_zoommenos_act"), this, "NO", "Zoom menos.",
                                 "picImgWinZoomOutButton", "picImgWinZoomOutButtonGray");
  toggleArea = controleComImagem(KelToggle("", "ImageCanvas_zoomarea_act"), this, "NO", nullptr,
                                 "picImgWinZoomAreaButton", "picImgWinZoomAreaButtonGray");
  KelSetAttribute(toggleArea, "VALUE", "OFF");
  // Its action is this one: the name given at creation is never registered.
  KelSetAttribute(toggleArea, "ACTION", "ActionZoomArea");
  botaoToda = controleComImagem(KelButton("", "ImageCanvas_todaimg_act"), this, "NO", "Um a um.",
                                "picImgWinZoomTodaButton", "picImgWinZoomTodaButtonGray");

  KelElement* barra = KelHbox(botaoToda, botaoMais, botaoMenos, toggleArea, nullptr);
  KelSetAttributes(barra, "ALIGNMENT=ATOP, GAP=2");
  caixa = KelVbox(barra, KelFill(), canvas, KelFill(), nullptr);
  KelSetAttributes(caixa, "ALIGNMENT=ATOP, GAP=1");
}

// Kept apart from the constructor: until it has run and succeeded, desenho is null and redesenha
// returns without drawing. The second canvas is tried only when the first one, which it draws to,
// exists.
void ImageCanvas::criaCanvas()
{
  desenhoCanvas = grCreateCanvas(grDriverKelCanvas(), canvas);
  if (desenhoCanvas)
    desenho = grCreateCanvas(grDriverDoubleBuffer(), desenhoCanvas);
}

// Mode 0 shows a new image and resets the view, mode 1 swaps the planes only, and mode 2 takes a
// new size but keeps the zoom; other modes do nothing. Only mode 0 sets possuiImagem, so the other
// two show nothing before it has succeeded once.
void ImageCanvas::setImagem(unsigned char* r, unsigned char* g, unsigned char* b, int altura, int largura, int m)
{
  switch (m) {
  case 0:
    // The size is settled before the planes are taken: when it is refused, the previous planes
    // stay in use and nothing is redrawn.
    if (!vista.setTamanhoImagem(largura, altura))
      return;
    R = r;
    G = g;
    B = b;
    possuiImagem = 1;
    todaImagem();
    break;
  case 1:
    // Height and width are ignored here, so the new planes must have the size already given to
    // vista; otherwise the drawing would read them with the wrong row length.
    R = r;
    G = g;
    B = b;
    redesenha();
    break;
  case 2:
    if (!vista.setTamanhoImagem(largura, altura))
      return;
    R = r;
    G = g;
    B = b;
    vista.mantemZoom();
    atualizaBarras();
    redesenha();
    break;
  default:
    break;
  }
}

int ImageCanvas::redesenha()
{
  if (!possuiImagem || desenho == nullptr)
    return KEL_RESULT_DEFAULT;
  grActivateCanvas(desenho);
  grSetBackground(0);
  grClear();
  // Only the image's own pixels, each where the pointer mapping puts it; what the region holds
  // past the image's last column or row stays background.
  VistaImagem::Desenho pedacos[VistaImagem::MAXIMO_PEDACOS];
  // With a plane missing there are no pieces, and the canvas is just cleared.
  const int n = R && G && B ? vista.desenho(pedacos) : 0;
  for (int i = 0; i < n; ++i) {
    const VistaImagem::Desenho& d = pedacos[i];
    // A last column or row of 0 would mean the image's last: a single first column or row is
    // drawn from an image seen as that narrow.
    if (d.xmax == 0 && vista.iw > 1)
      desenhaPrimeiraColuna(d);
    else
      grPutImageRectRGB(vista.iw, d.ymax == 0 ? 1 : vista.ih, R, G, B, d.x, d.y, d.largura, d.altura, d.xmin, d.xmax,
                        d.ymin, d.ymax);
  }
  // Drawn last so that the outline lies over the image. Nothing has to erase it: the next redraw
  // starts from a cleared canvas.
  if (modo == MODO_ZOOM_AREA && arrastando) {
    grSetForeground(0);
    grDrawRect(bx0, bx1, by0, by1);
  }
  return KEL_RESULT_DEFAULT;
}

// Draws a piece made of the image's first column alone, as one filled box per image row, each as
// wide as the piece.
void ImageCanvas::desenhaPrimeiraColuna(const VistaImagem::Desenho& d)
{
  for (int r = d.ymin; r <= d.ymax; ++r) {
    // The row's span is cut to the piece: with row borders at 10 and 14 and a piece starting at
    // 12, rows 12 and 13 are filled. The box takes inclusive ends, hence the - 1 below. An image
    // row that gets no canvas row is skipped.
    const int y0 = std::max(vista.bordaLinha(r), d.y), y1 = std::min(vista.bordaLinha(r + 1), d.y + d.altura);
    if (y1 <= y0)
      continue;
    // Index of the row's first pixel; widening before the multiplication keeps a large image from
    // overflowing int.
    const size_t i = static_cast<size_t>(r) * vista.iw;
    grSetForeground(grEncodeColor(R[i], G[i], B[i]));
    grFillBox(d.x, d.x + d.largura - 1, y0, y1 - 1);
  }
}

int ImageCanvas::todaImagem()
{
  // The order matters here and in the zoom methods: the bars and the picture are both worked out
  // from vista, so it has to change first.
  vista.todaImagem();
  atualizaBarras();
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int ImageCanvas::zoomMais()
{
  vista.zoomMais();
  atualizaBarras();
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int ImageCanvas::zoomMenos()
{
  vista.zoomMenos();
  atualizaBarras();
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int ImageCanvas::zoomRetangulo()
{
  // A band without width or height is dropped; the redraw takes its outline away.
  if (vista.zoomRetangulo(bx0, by0, bx1, by1))
    atualizaBarras();
  redesenha();
  return KEL_RESULT_DEFAULT;
}

int ImageCanvas::redimensiona(int largura, int altura)
{
  // When vista answers false, neither the bars nor the picture are touched.
  if (vista.redimensiona(largura, altura)) {
    atualizaBarras();
    redesenha();
  }
  return KEL_RESULT_DEFAULT;
}

int ImageCanvas::rola()
{
  // Here the positions travel from the toolkit to vista, the reverse of atualizaBarras, so the
  // bars are not written back.
  vista.rola(KelGetInt(canvas, "POSX"), KelGetInt(canvas, "POSY"));
  redesenha();
  return KEL_RESULT_DEFAULT;
}

void ImageCanvas::atualizaBarras()
{
  const VistaImagem::Barras b = vista.barras();
  // The texts live in members because the toolkit keeps an attribute's text by pointer: a local
  // buffer would be gone by the time it is read.
  std::snprintf(textoDX, sizeof textoDX, "%d", b.dx);
  std::snprintf(textoXMAX, sizeof textoXMAX, "%d", b.xmax);
  std::snprintf(textoPOSX, sizeof textoPOSX, "%d", b.posx);
  std::snprintf(textoDY, sizeof textoDY, "%d", b.dy);
  std::snprintf(textoYMAX, sizeof textoYMAX, "%d", b.ymax);
  std::snprintf(textoPOSY, sizeof textoPOSY, "%d", b.posy);
  KelSetAttribute(canvas, "DX", textoDX);
  KelSetAttribute(canvas, "XMIN", "0");
  KelSetAttribute(canvas, "XMAX", textoXMAX);
  KelSetAttribute(canvas, "POSX", textoPOSX);
  KelSetAttribute(canvas, "DY", textoDY);
  KelSetAttribute(canvas, "YMIN", "0");
  KelSetAttribute(canvas, "YMAX", textoYMAX);
  KelSetAttribute(canvas, "POSY", textoPOSY);
}

int ImageCanvas::botao(int b, int pressionado, int x, int y, char*)
{
  if (modo != MODO_ZOOM_AREA)
    return KEL_RESULT_DEFAULT;
  if (b == BOTAO_ESQUERDO && pressionado == 1) {
    // Both corners start at the pointer, so a press released without dragging gives a band of no
    // size, which zoomRetangulo drops. The y is flipped to grow upwards: with vista.ch at 200, a
    // press at y = 30 stores 170.
    bx0 = bx1 = x;
    by0 = by1 = vista.ch - y;
    arrastando = 1;
  } else {
    // Cleared before the zoom, because its redraw would otherwise draw the outline again.
    arrastando = 0;
    zoomRetangulo();
  }
  return KEL_RESULT_DEFAULT;
}

void ImageCanvas::arrastaElastico(int x, int yb)
{
  // The starting corner never moves during a drag. A pointer too close to it leaves the last
  // accepted corner, and the picture, as they were.
  if (VistaImagem::arrastoSuficiente(bx0, by0, x, yb)) {
    bx1 = x;
    by1 = yb;
    redesenha();
  }
}

int ImageCanvas::movimento(int x, int y, char*)
{
  // The y is flipped as in botao, so both corners of the band share one coordinate system.
  if (modo == MODO_ZOOM_AREA && arrastando)
    arrastaElastico(x, vista.ch - y);
  return KEL_RESULT_DEFAULT;
}

// The toggle's state is not used here: botao and movimento go by modo alone.
int ImageCanvas::zoomArea(int)
{
  return KEL_RESULT_DEFAULT;
}

int ImageCanvas::tecla(int, int)
{
  return KEL_RESULT_DEFAULT;
}

void ImageCanvas::ativaZoomMais(bool ativo)
{
  KelSetAttribute(botaoMais, "ACTIVE", ativo ? "YES" : "NO");
}

void ImageCanvas::ativaZoomMenos(bool ativo)
{
  KelSetAttribute(botaoMenos, "ACTIVE", ativo ? "YES" : "NO");
}

// Only the control changes; modo and a band being dragged are left alone.
void ImageCanvas::ativaZoomArea(bool ativo)
{
  KelSetAttribute(toggleArea, "ACTIVE", ativo ? "YES" : "NO");
}

void ImageCanvas::ativaTodaImagem(bool ativo)
{
  KelSetAttribute(botaoToda, "ACTIVE", ativo ? "YES" : "NO");
}
