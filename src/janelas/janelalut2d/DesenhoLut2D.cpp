/*
 * Turns the edited table into pixels on a double-buffered canvas and maps canvas points back to
 * table codes. desenha fills the three byte planes from the table according to the current view,
 * stretches them over the area beyond the margins, then draws the regions, the lines and the
 * colour strips on top. The table, its sizes n1 and n2 and the view are shared with the rest of
 * the editor. After n1 or n2 changes, both alocaPlanos and recalculaEscala must run before the
 * next drawing, since the planes and the scales depend on them.
 */
#include "DesenhoLut2D.h"

#include "Lut2DComEstatistica.h"
#include "Regiao.h"
#include "gr.h"

#include <algorithm>
#include <cstdint>

namespace {

const int FAIXA = 13; // the strips' last row or column

// A filled triangle and its outline: black on light marks, white on dark ones.
void desenhaTriangulo(const int pontos[3][2], int r, int g, int b)
{
  grSetForeground(grEncodeColor(r, g, b));
  for (int modo : {0, 2}) {
    // The brightest channel decides the outline: (200,0,0) gets black because 200 is above 127,
    // while (100,127,90) gets white.
    if (modo == 2)
      grSetForeground(std::max(r, std::max(g, b)) > 127 ? 0x000000 : 0xFFFFFF);
    grBeginPolygon(modo);
    for (int k = 0; k < 3; ++k)
      grPolygonVertex(pontos[k][0], pontos[k][1]);
    grEndPolygon();
  }
}

} // namespace

DesenhoLut2D::DesenhoLut2D(JanelaLut2D& janela_)
    : ParteDaJanelaLut2D(janela_), planos{}, paleta{}, largura(JanelaLut2D::LARGURA_INICIAL),
      altura(JanelaLut2D::ALTURA_INICIAL), sx(0), sy(0), desenhoCanvas(nullptr), desenhoDuplo(nullptr)
{
  recalculaEscala();
  iniciaPaleta();
}

DesenhoLut2D::~DesenhoLut2D()
{
  liberaPlanos();
  // The double buffer was created over the canvas, so it goes first.
  if (desenhoDuplo != nullptr)
    grDestroyCanvas(desenhoDuplo);
  if (desenhoCanvas != nullptr)
    grDestroyCanvas(desenhoCanvas);
}

void DesenhoLut2D::criaCanvas(KelElement* canvas)
{
  desenhoCanvas = grCreateCanvas(grDriverKelCanvas(), canvas);
  // desenhoDuplo stays null when the first canvas could not be made, and the drawing methods test
  // it for that reason.
  if (desenhoCanvas != nullptr)
    desenhoDuplo = grCreateCanvas(grDriverDoubleBuffer(), desenhoCanvas);
}

// An identity grey ramp: value 200 becomes (200,200,200).
void DesenhoLut2D::iniciaPaleta()
{
  for (int k = 0; k < 256; ++k)
    paleta[0][k] = paleta[1][k] = paleta[2][k] = static_cast<unsigned char>(k);
}

int DesenhoLut2D::getLargura() const
{
  return largura;
}

int DesenhoLut2D::getAltura() const
{
  return altura;
}

float DesenhoLut2D::getEscalaX() const
{
  return sx;
}

void DesenhoLut2D::alocaPlanos()
{
  liberaPlanos();
  // Negative sizes count as zero, and the factors are widened before multiplying so the product is
  // not computed in int.
  const size_t n = static_cast<size_t>(std::max(n1, 0)) * static_cast<size_t>(std::max(n2, 0));
  // At least one zeroed byte is allocated even for an empty table, because desenha takes a null
  // plane to mean that there is nothing to show.
  for (unsigned char*& p : planos)
    p = new unsigned char[n > 0 ? n : 1]();
}

void DesenhoLut2D::liberaPlanos()
{
  for (unsigned char*& p : planos) {
    delete[] p;
    // Nulling the pointers lets this run twice and sends desenha to its background-only path.
    p = nullptr;
  }
}

bool DesenhoLut2D::temMundo() const
{
  // Strictly greater, so the divisors largura - MARGEM and altura - MARGEM are at least 1.
  return largura > MARGEM && altura > MARGEM;
}

// With n1 = 256, a width of 530 and a margin of 18, sx is 256 / 512 = 0.5 codes per pixel.
void DesenhoLut2D::recalculaEscala()
{
  sx = temMundo() ? static_cast<float>(n1) / static_cast<float>(largura - MARGEM) : 0.0f;
  sy = temMundo() ? static_cast<float>(n2) / static_cast<float>(altura - MARGEM) : 0.0f;
}

void DesenhoLut2D::configuraMundo()
{
  if (!temMundo())
    return;
  const double w = largura, h = altura;
  grSetViewport(0, largura - 1, 0, altura - 1);
  // The window starts below zero so that code 0 falls at the end of the margin. For a width of
  // 530, a margin of 18 and n1 = 256, the left edge is -(530/512 - 1) * 256 = -9 and the right
  // edge is 255.
  grSetWindow(-(w / (w - MARGEM) - 1.0) * n1, n1 - 1, -(h / (h - MARGEM) - 1.0) * n2, n2 - 1);
}

bool DesenhoLut2D::ativaMundo()
{
  if (desenhoDuplo == nullptr || !temMundo())
    return false;
  grActivateCanvas(desenhoDuplo);
  configuraMundo();
  return true;
}

void DesenhoLut2D::ativaCanvas()
{
  grActivateCanvas(desenhoDuplo);
}

bool DesenhoLut2D::pixelParaCelula(int x, int yb, int* i, int* j)
{
  if (!temMundo() || n1 <= 0 || n2 <= 0)
    return false;
  double wx, wy;
  // Converts with the active canvas's window, so ativaMundo must have set it up first. The result
  // is then clamped: with n1 = 256, a point in the left margin at -5.3 gives code 0 and one at 300
  // gives 255.
  grCanvasToWorld(x, yb, &wx, &wy);
  *i = std::max(0, std::min(static_cast<int>(wx), n1 - 1));
  *j = std::max(0, std::min(static_cast<int>(wy), n2 - 1));
  return true;
}

// The size and scales are stored even before the canvas exists. Nothing is redrawn here.
void DesenhoLut2D::redimensiona(int largura_, int altura_)
{
  largura = largura_;
  altura = altura_;
  recalculaEscala();
  if (desenhoDuplo != nullptr) {
    grActivateCanvas(desenhoDuplo);
    configuraMundo();
  }
}

void DesenhoLut2D::preencheOpacidade()
{
  const unsigned char* c = tabela->getBufferRGBA();
  // Each cell takes four bytes with the opacity last, so cell 2 reads byte 11.
  for (int k = 0; k < n1 * n2; ++k)
    for (int p = 0; p < 3; ++p)
      planos[p][k] = paleta[p][c[4 * k + 3]];
}

void DesenhoLut2D::preencheCor()
{
  const unsigned char* c = tabela->getBufferRGBA();
  for (int k = 0; k < n1 * n2; ++k)
    for (int p = 0; p < 3; ++p)
      planos[p][k] = c[4 * k + p];
}

void DesenhoLut2D::preencheHistograma()
{
  // Without frequencies the planes keep what they held before. Otherwise the smallest to largest
  // counts are stretched linearly over 0 to 255: in a range of 0 to 200, a value of 50 gives 64.
  // The differences are taken in double so they cannot overflow.
  const int32_t* f = tabela->getFrequencias();
  if (f == nullptr)
    return;
  const int n = n1 * n2;
  const int32_t m = *std::min_element(f, f + n), M = *std::max_element(f, f + n);
  for (int k = 0; k < n; ++k) {
    // All cells equal: nothing to spread, black.
    const int v = M > m ? static_cast<int>((static_cast<double>(f[k]) - m) * 255.0 / (static_cast<double>(M) - m) + 0.5) : 0;
    for (int p = 0; p < 3; ++p)
      planos[p][k] = paleta[p][v];
  }
}

void DesenhoLut2D::preencheCrossPlot()
{
  const int32_t* f = tabela->getFrequencias();
  if (f == nullptr)
    return;
  // Only presence matters here: a cell with any nonzero frequency is white, the others black.
  for (int k = 0; k < n1 * n2; ++k)
    for (int p = 0; p < 3; ++p)
      planos[p][k] = f[k] != 0 ? 255 : 0;
}

void DesenhoLut2D::desenhaMarcas(int eixo)
{
  TVector<MarcaCor>& marcas = eixo == 1 ? tabela->getMarcas1() : tabela->getMarcas2();
  for (int k = 0; k < marcas.getNumero(); ++k) {
    const MarcaCor& m = marcas[k];
    const int r = static_cast<int>(m.r), g = static_cast<int>(m.g), b_ = static_cast<int>(m.b);
    if (eixo == 1) {
      // Dividing by the codes per pixel turns a code into a pixel: index 128 at 0.5 with a margin
      // of 18 gives 274. This needs a nonzero scale, which is why desenha checks temMundo first.
      const int xm = MARGEM + static_cast<int>(m.indice / sx);
      const int pontos[3][2] = {{xm, FAIXA}, {xm + 5, 1}, {xm - 5, 1}};
      desenhaTriangulo(pontos, r, g, b_);
    } else {
      const int ym = MARGEM + static_cast<int>(m.indice / sy);
      const int pontos[3][2] = {{FAIXA, ym}, {1, ym - 5}, {1, ym + 5}};
      desenhaTriangulo(pontos, r, g, b_);
    }
  }
}

void DesenhoLut2D::desenha()
{
  if (desenhoDuplo == nullptr || !temMundo())
    return;
  grActivateCanvas(desenhoDuplo);
  configuraMundo();
  grSetBackground(0x008000);
  grClear();
  // Without a table (none given, or the project deleted it) only the background shows.
  if (tabela == nullptr || planos[0] == nullptr) {
    grFlush();
    return;
  }
  grSetBackground(0x000000);
  switch (visao) {
  case JanelaLut2D::OPACIDADE:
    preencheOpacidade();
    break;
  case JanelaLut2D::HISTOGRAMA:
    preencheHistograma();
    break;
  case JanelaLut2D::COR:
    preencheCor();
    break;
  default:
    preencheCrossPlot();
    break;
  }
  grPutImageRectRGB(n1, n2, planos[0], planos[1], planos[2], MARGEM + 1, MARGEM + 1, largura - MARGEM - 1,
                    altura - MARGEM - 1, 0, 0, 0, 0);

  int anterior = grSetForeground(0x00FF00);
  TVector<Regiao*>& regioes = tabela->getRegioes();
  // The regions are drawn with the foreground set just above, on the canvas and world window
  // already active.
  for (int k = 0; k < regioes.getNumero(); ++k)
    regioes[k]->desenha();
  grSetForeground(anterior);

  const int estilo = grSetLineStyle(0);
  grSetForeground(0x0000FF);
  grDrawWorldLine(0, 127, 255, 127);
  grDrawWorldLine(127, 0, 127, 255);
  int x0, y0, x1, y1;
  // The end points are read only after getReta returns true.
  if (visao == JanelaLut2D::CROSS_PLOT && tabela->getReta(&x0, &y0, &x1, &y1)) {
    grSetForeground(0xFFFF00);
    grDrawWorldLine(x0, y0, x1, y1);
  }

  unsigned char r, g, b_;
  // One line per pixel, coloured by the table at code 0 of the other axis. The last p stays inside
  // the table: with 512 pixels at 0.5, 511 gives code 255.
  for (int p = 0; p <= largura - MARGEM - 1; ++p) {
    tabela->getCorOpacidadeBytes(static_cast<int>(p * sx), 0, &r, &g, &b_, nullptr);
    grSetForeground(grEncodeColor(r, g, b_));
    grDrawLine(MARGEM + p, 0, MARGEM + p, FAIXA);
  }
  // Drawn after its strip so that the triangles lie over the colours.
  desenhaMarcas(1);
  for (int p = 0; p <= altura - MARGEM - 1; ++p) {
    tabela->getCorOpacidadeBytes(0, static_cast<int>(p * sy), &r, &g, &b_, nullptr);
    grSetForeground(grEncodeColor(r, g, b_));
    grDrawLine(0, MARGEM + p, FAIXA, MARGEM + p);
  }
  desenhaMarcas(2);
  grSetLineStyle(estilo);
  grFlush();
}
