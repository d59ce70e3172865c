/*
 * Keeps a region of the image and a viewport in the canvas consistent with one zoom factor.
 * setTamanhoImagem only records the size, so todaImagem or mantemZoom has to follow before the
 * view fits the new image. Zooming and resizing change z and recompute both axes around the centre
 * cx, cy, which is why whatever moves the region must move the centre too. barras, the pointer
 * conversions and desenho only read that state.
 */
#include "VistaImagem.h"

#include <algorithm>
#include <cstdlib>

namespace {

int trunca(float v)
{
  return static_cast<int>(v);
}

// floor(n / d) for d > 0: a point left of (below) the viewport lies before its first column
// (row), not on it.
long long divideAbaixo(long long n, long long d)
{
  // Plain division would give 0 for -1 over 4; this gives -1.
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// ceil(n / d) for n >= 0 and d > 0, or floor for negative n.
long long divideAcima(long long n, long long d)
{
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

} // namespace

bool VistaImagem::setTamanhoImagem(int largura, int altura)
{
  if (largura <= 0 || altura <= 0)
    return false;
  iw = largura;
  ih = altura;
  a = static_cast<float>(altura) / static_cast<float>(largura);
  return true;
}

void VistaImagem::todaImagem()
{
  x0 = 0;
  y0 = 0;
  w = iw;
  h = ih;
  if (ch / cw >= 1) {
    vx = 0;
    vw = cw;
    vh = trunca(cw * a);
    vy = ch / 2 - vh / 2;
  } else {
    vy = 0;
    vh = ch;
    vw = trunca(ch / a);
    vx = cw / 2 - vw / 2;
  }
  // The extents of both axes are summed to get one factor: a 200 x 100 image in a 100 x 100 canvas
  // has a 100 x 50 viewport, so z = 300 / 150 = 2.
  z = static_cast<float>(w + h) / static_cast<float>(vw + vh);
  cx = iw / 2;
  cy = ih / 2;
  rolaH = rolaV = false;
}

void VistaImagem::zoomMais()
{
  // The factor stops at the step, so the region never becomes empty.
  z = z - s;
  if (z < s)
    z = s;
  aplicaZoom();
}

bool VistaImagem::encaixaEixo(int canvasExt, int imagem, int centro, int* origem, int* extensao, int* vOrigem,
                              int* vExtensao) const
{
  // e is how many image pixels the canvas spans. For a canvas of 100 at factor 2 and centre 250, e
  // is 200: an image of 500 shows from 150 over the full canvas, while one of 150 shows whole, 75
  // canvas pixels wide from 13.
  const int e = trunca(canvasExt * z);
  *origem = centro - e / 2;
  if (e < imagem) {
    *vOrigem = 0;
    *vExtensao = canvasExt;
    *extensao = e;
    return true;
  }
  *origem = 0;
  *extensao = imagem;
  *vExtensao = trunca(imagem / z);
  *vOrigem = canvasExt / 2 - *vExtensao / 2;
  return false;
}

void VistaImagem::aplicaZoom()
{
  rolaH = encaixaEixo(cw, iw, cx, &x0, &w, &vx, &vw);
  // An axis that shows the whole image goes back to the middle, so the next zoom in starts from
  // there.
  if (!rolaH)
    cx = iw / 2;
  rolaV = encaixaEixo(ch, ih, cy, &y0, &h, &vy, &vh);
  if (!rolaV)
    cy = ih / 2;
}

void VistaImagem::zoomMenos()
{
  z = z + s;
  aplicaZoom();
  limitaRegiao();
}

void VistaImagem::mantemZoom()
{
  // The lowered factor is never used, as zoomMenos adds the step back first; going through it also
  // brings the region inside a smaller image.
  z = z - s;
  zoomMenos();
}

bool VistaImagem::redimensiona(int largura, int altura)
{
  // A canvas extent of 0 would be a divisor in todaImagem and zoomRetangulo.
  largura = std::max(largura, 1);
  altura = std::max(altura, 1);
  if (largura == cw && altura == ch)
    return false;
  cw = largura;
  ch = altura;
  // Cancels the step that zoomMais takes off.
  z = z + s;
  zoomMais();
  return true;
}

void VistaImagem::limitaRegiao()
{
  if (x0 < 0) {
    cx -= x0;
    x0 = 0;
  }
  if (y0 < 0) {
    cy -= y0;
    y0 = 0;
  }
  // x0 + w may stay equal to iw, one past the last column; faixas cuts that column off.
  if (x0 + w > iw) {
    const int e = x0 + w - iw;
    cx -= e;
    x0 -= e;
  }
  if (y0 + h > ih) {
    const int e = y0 + h - ih;
    cy -= e;
    y0 -= e;
  }
}

void VistaImagem::rola(int posx, int posy)
{
  x0 = posx;
  // The bar counts from the top and the rows from the bottom. With ih 1000 and h 199, posy 0 gives
  // y0 800, the top rows 800 to 999; barras does the reverse.
  y0 = ih - (h + 1) - posy;
  // The same truncated half is taken off in encaixaEixo, so recomputing at this factor gives x0
  // back exactly.
  cx = w / 2 + x0;
  cy = h / 2 + y0;
}

void VistaImagem::pontoNaImagem(int bx, int by, int* ix, int* iy) const
{
  // ox and oy are the image point at the canvas corner, counted over the whole canvas and not the
  // viewport, so a point in the margin can give a pixel outside the image.
  const int ox = cx - trunca(z * cw) / 2, oy = cy - trunca(z * ch) / 2;
  *ix = trunca(bx * z + ox);
  *iy = trunca(by * z + oy);
}

bool VistaImagem::zoomRetangulo(int bx0, int by0, int bx1, int by1)
{
  if (bx0 > bx1)
    std::swap(bx0, bx1);
  if (by0 > by1)
    std::swap(by0, by1);
  int ix0, iy0, ix1, iy1;
  pontoNaImagem(bx0, by0, &ix0, &iy0);
  pontoNaImagem(bx1, by1, &ix1, &iy1);
  const int rw = ix1 - ix0, rh = iy1 - iy0;
  // A rectangle without width or height gives no factor.
  if (rw <= 0 || rh <= 0)
    return false;
  cx = ix0 + rw / 2;
  cy = iy0 + rh / 2;
  // The rectangle's longer side (in canvas proportions) fills the canvas; the other axis
  // follows at the same factor.
  if (static_cast<float>(rh) / static_cast<float>(rw) >= 1) {
    // A rectangle of 25 x 50 image pixels on a 100 x 100 canvas gives z = 0.5, and encaixaEixo
    // then widens the columns to 50 around the same centre.
    z = static_cast<float>(rh) / static_cast<float>(ch);
    vy = 0;
    vh = ch;
    y0 = iy0;
    h = rh;
    encaixaEixo(cw, iw, cx, &x0, &w, &vx, &vw);
  } else {
    z = static_cast<float>(rw) / static_cast<float>(cw);
    vx = 0;
    vw = cw;
    x0 = ix0;
    w = rw;
    encaixaEixo(ch, ih, cy, &y0, &h, &vy, &vh);
  }
  // The axis set directly above never went through encaixaEixo, so both flags come from the final
  // extents.
  rolaH = w < iw;
  rolaV = h < ih;
  limitaRegiao();
  return true;
}

VistaImagem::Barras VistaImagem::barras() const
{
  Barras b;
  b.xmin = 0;
  b.ymin = 0;
  if (rolaH) {
    // The region includes both its ends, hence w + 1 columns.
    b.dx = w + 1;
    b.xmax = iw - 1;
    b.posx = x0;
  } else {
    b.dx = cw - 1;
    b.xmax = cw - 1;
    b.posx = 0;
  }
  if (rolaV) {
    b.dy = h + 1;
    b.ymax = ih - 1;
    b.posy = ih - (h + 1) - y0;
  } else {
    b.dy = ch - 1;
    b.ymax = ch - 1;
    b.posy = 0;
  }
  return b;
}

int VistaImagem::coluna(int x) const
{
  // The product is taken in 64 bits because a wide image times a canvas offset can overflow an
  // int. With w 2 and vw 8, three columns share 8 pixels: offset 2 gives 6 / 8 = 0 and offset 3
  // gives 9 / 8 = 1, matching bordaColuna, which puts the second column at ceil(8 / 3) = 3.
  return vw > 0 ? static_cast<int>(divideAbaixo(static_cast<long long>(x - vx) * (w + 1), vw)) + x0 : x0;
}

int VistaImagem::linha(int yb) const
{
  return vh > 0 ? static_cast<int>(divideAbaixo(static_cast<long long>(yb - vy) * (h + 1), vh)) + y0 : y0;
}

int VistaImagem::bordaColuna(int k) const
{
  return vx + static_cast<int>(divideAcima(static_cast<long long>(k - x0) * vw, w + 1));
}

int VistaImagem::bordaLinha(int k) const
{
  return vy + static_cast<int>(divideAcima(static_cast<long long>(k - y0) * vh, h + 1));
}

int VistaImagem::faixas(bool horizontal, Faixa f[3]) const
{
  const int origem = horizontal ? x0 : y0, extensao = horizontal ? w : h, imagem = horizontal ? iw : ih;
  const int canvasExt = horizontal ? cw : ch, viewport = horizontal ? vw : vh;
  if (viewport <= 0)
    return 0;
  auto borda = [&](int k) { return horizontal ? bordaColuna(k) : bordaLinha(k); };
  const int kmin = std::max(origem, 0), kmax = std::min(origem + extensao, imagem - 1);
  int primeira = kmin, ultima = kmax;
  // Column k covers the pixels from borda(k) up to borda(k + 1), so these two loops drop the
  // columns entirely off the canvas.
  while (primeira <= kmax && borda(primeira + 1) <= 0)
    ++primeira;
  while (ultima >= primeira && borda(ultima) >= canvasExt)
    --ultima;
  if (primeira > ultima)
    return 0;
  int a = primeira, b = ultima;
  while (a <= b && borda(a) < 0)
    ++a;
  while (b >= a && borda(b + 1) > canvasExt)
    --b;
  int n = 0;
  auto parcial = [&](int k) {
    const int i = std::max(borda(k), 0), fim = std::min(borda(k + 1), canvasExt);
    if (fim > i)
      f[n++] = Faixa{i, fim - i, k, k};
  };
  // No column fits whole: what is left is at most one cut at each edge, so f has room.
  if (a > b) {
    for (int k = primeira; k <= ultima; ++k)
      parcial(k);
    return n;
  }
  if (primeira < a)
    parcial(primeira);
  // Eleven columns of 10 pixels starting at -5 on a canvas of 100 give three pieces: 0 to 5, 5 to
  // 95 with nine whole columns, and 95 to 100.
  if (borda(b + 1) > borda(a))
    f[n++] = Faixa{borda(a), borda(b + 1) - borda(a), a, b};
  if (ultima > b)
    parcial(ultima);
  return n;
}

int VistaImagem::desenho(Desenho pedacos[MAXIMO_PEDACOS]) const
{
  Faixa colunas[3], linhas[3];
  const int nc = faixas(true, colunas), nl = faixas(false, linhas);
  int n = 0;
  // Each row span is paired with each column span, at most 3 x 3 pieces; an axis without spans
  // gives 0.
  for (int i = 0; i < nl; ++i)
    for (int j = 0; j < nc; ++j)
      pedacos[n++] = Desenho{colunas[j].inicio, linhas[i].inicio, colunas[j].tamanho, linhas[i].tamanho,
                             colunas[j].de,     colunas[j].ate,   linhas[i].de,       linhas[i].ate};
  return n;
}

bool VistaImagem::arrastoSuficiente(int bx0, int by0, int x, int yb)
{
  return std::abs(x - bx0) >= 5 && std::abs(yb - by0) >= 5;
}
