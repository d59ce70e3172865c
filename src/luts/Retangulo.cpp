/*
 * Picks, drags, paints and draws a rectangle held in table coordinates. A drag runs iniciaArraste,
 * then arrasta for the moves, then terminaArraste; the three share arrastando, movendo, the anchor
 * and the last point, and the stored corners change only at the release. When resizing, the anchor
 * is the corner opposite the grabbed one; when moving, it is the point where the drag began. Both
 * painting modes go through pinta, which truncates the corners to whole rows and columns and clips
 * them to the table.
 */
#include "Retangulo.h"

#include "LocalidadeC.h"
#include "OpacidadeDaTabela.h"
#include "TextoPersistente.h"
#include "gr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

bool perto(double a, double b)
{
  return std::fabs(a - b) <= Regiao::TOLERANCIA;
}

} // namespace

Retangulo::Retangulo() : Regiao(0, 0), x1(0.0), y1(0.0), x2(0.0), y2(0.0)
{
  tipo = RETANGULO;
}

Retangulo::Retangulo(int tamanho1, int tamanho2, double xa, double ya, double xb, double yb)
    : Regiao(tamanho1, tamanho2), x1(0.0), y1(0.0), x2(0.0), y2(0.0)
{
  tipo = RETANGULO;
  // Goes through setCantos because the two points may come from any diagonal of the rectangle.
  setCantos(xa, ya, xb, yb);
  altura = 1.0f;
  fracao = 1.0f;
}

Retangulo::Retangulo(FILE* arquivo) : Regiao(arquivo), x1(0.0), y1(0.0), x2(0.0), y2(0.0)
{
  tipo = RETANGULO;
  LocalidadeC localidade;
  float c[4];
  if (std::fscanf(arquivo, "%f %f %f %f\n", &c[0], &c[1], &c[2], &c[3]) != 4)
    return;
  // All four values are checked before any is stored, so one bad coordinate leaves the whole
  // rectangle at 0 rather than half read.
  for (float v : c)
    if (!coordenadaValida(v))
      return;
  x1 = c[0];
  y1 = c[1];
  x2 = c[2];
  y2 = c[3];
  float a, f;
  if (std::fscanf(arquivo, "%f %f\n", &a, &f) != 2)
    return;
  altura = a;
  fracao = f;
  ordenaCantos();
}

bool Retangulo::imprime(FILE* arquivo)
{
  LocalidadeC localidade;
  return Regiao::imprime(arquivo) && std::fprintf(arquivo, "%f %f %f %f\n", x1, y1, x2, y2) >= 0 &&
         std::fprintf(arquivo, "%f %f\n", altura, fracao) >= 0;
}

bool Retangulo::estaDentro(Regiao* outra)
{
  const Retangulo* r = dynamic_cast<const Retangulo*>(outra);
  // The cast also gives null for a null pointer, so that too answers true.
  if (r == nullptr)
    return true;
  // The bounds are inclusive, so a rectangle lies inside itself. Both rectangles must have their
  // corners in order.
  auto entre = [](double v, double a, double b) { return a <= v && v <= b; };
  return entre(x1, r->x1, r->x2) && entre(x2, r->x1, r->x2) && entre(y1, r->y1, r->y2) && entre(y2, r->y1, r->y2);
}

// ---- Geometry ---------------------------------------------------------------------------------

void Retangulo::setCantos(double xa, double ya, double xb, double yb)
{
  x1 = xa;
  y1 = ya;
  x2 = xb;
  y2 = yb;
  ordenaCantos();
}

void Retangulo::ordenaCantos()
{
  // Each axis is swapped on its own: (40, 5) and (10, 20) become (10, 5) and (40, 20), the same
  // rectangle.
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
}

double Retangulo::getXMin() const
{
  return x1;
}

double Retangulo::getXMax() const
{
  return x2;
}

double Retangulo::getYMin() const
{
  return y1;
}

double Retangulo::getYMax() const
{
  return y2;
}

bool Retangulo::contem(double x, double y)
{
  // A file whose height and fraction line did not read leaves the corners unordered, and the band
  // test below needs them in order.
  ordenaCantos();
  const double t = TOLERANCIA;
  const bool naFaixa = x1 - t <= x && x <= x2 + t && y1 - t <= y && y <= y2 + t;
  // With x from 10 to 40 the band spans 7 to 43 and the interior lies strictly between 13 and 37.
  // A side of 6 units or less leaves no interior, so such a rectangle is picked anywhere on it.
  const bool noInterior = x1 + t < x && x < x2 - t && y1 + t < y && y < y2 - t;
  return naFaixa && !noInterior;
}

bool Retangulo::pertoDaBorda(double x, double y)
{
  return (perto(x, x1) || perto(x, x2)) && (perto(y, y1) || perto(y, y2));
}

bool Retangulo::cantoFixo(double x, double y, double* fixoX, double* fixoY) const
{
  double fx, fy;
  // The lower edge is tried first, so when a side is so short that both edges are near, the point
  // grabs the lower one and the upper stays fixed. The outputs are written only once both axes
  // have matched.
  if (perto(x, x1))
    fx = x2;
  else if (perto(x, x2))
    fx = x1;
  else
    return false;
  if (perto(y, y1))
    fy = y2;
  else if (perto(y, y2))
    fy = y1;
  else
    return false;
  *fixoX = fx;
  *fixoY = fy;
  return true;
}

// ---- Drags ------------------------------------------------------------------------------------

void Retangulo::desenhaContorno(double xa, double ya, double xb, double yb)
{
  if (!haCanvas())
    return;
  grDrawWorldRect(std::min(xa, xb), std::max(xa, xb), std::min(ya, yb), std::max(ya, yb));
}

// The outline moved by (dx, dy).
void Retangulo::desenhaDeslocado(double dx, double dy)
{
  desenhaContorno(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

void Retangulo::apagaElastico(double* x, double* y)
{
  *x = limitaX(*x);
  *y = limitaY(*y);
  desenhaContorno(ancoraX, ancoraY, ultimoX, ultimoY);
  ultimoX = *x;
  ultimoY = *y;
}

bool Retangulo::iniciaArraste(double x, double y)
{
  // Written as a negated conjunction so that a NaN coordinate is refused as well.
  if (!(x >= 0 && x < n1 && y >= 0 && y < n2))
    return false;
  arrastando = 1;
  if (pertoDaBorda(x, y)) {
    movendo = 0;
    // The result needs no check: pertoDaBorda has just made the same tests on both axes, so the
    // anchor is always set here.
    cantoFixo(x, y, &ancoraX, &ancoraY);
  } else {
    movendo = 1;
    ancoraX = x;
    ancoraY = y;
  }
  ultimoX = x;
  ultimoY = y;
  return true;
}

bool Retangulo::arrasta(double x, double y)
{
  if (!arrastando)
    return false;
  Elastico elastico;
  if (movendo) {
    const double dx = x - ancoraX, dy = y - ancoraY;
    auto cabe = [](double v, int n) { return v >= 0 && v < n; };
    // A move that would push any edge off the table is ignored whole: the band stays where it was
    // and the last point is kept, so the next call still knows what to erase.
    if (!cabe(x1 + dx, n1) || !cabe(x2 + dx, n1) || !cabe(y1 + dy, n2) || !cabe(y2 + dy, n2))
      return false;
    // The last point must still be the previous one here, since drawing the band again at that
    // offset is what erases it.
    desenhaDeslocado(ultimoX - ancoraX, ultimoY - ancoraY);
    ultimoX = x;
    ultimoY = y;
    desenhaDeslocado(dx, dy);
  } else {
    // Also clamps x and y in place, so the new band below ends inside the table and matches the
    // last point just stored.
    apagaElastico(&x, &y);
    desenhaContorno(ancoraX, ancoraY, x, y);
  }
  if (haCanvas())
    grFlush();
  return true;
}

bool Retangulo::terminaArraste(double x, double y)
{
  if (!arrastando)
    return false;
  {
    Elastico elastico;
    if (movendo) {
      // The release point brought back so that the moved rectangle stays inside the table.
      auto limita = [](double v, double ancora, double a, double b, int n) {
        const double na = v + a - ancora;
        if (na < 0)
          v = ancora - a;
        else if (na >= n)
          v = ancora + (n - 1 - a);
        // Uses v as the first test may have corrected it. With n = 256, edges 100 and 150, anchor
        // 120 and release at 250, the upper edge would reach 280, so v becomes 120 + 255 - 150 =
        // 225 and the rectangle lands on 205 to 255.
        const double nb = v + b - ancora;
        if (nb < 0)
          v = ancora - b;
        else if (nb >= n)
          v = ancora + (n - 1 - b);
        return v;
      };
      x = limita(x, ancoraX, x1, x2, n1);
      y = limita(y, ancoraY, y1, y2, n2);
      // Erased before setCantos, because the band is drawn relative to the old corners.
      desenhaDeslocado(ultimoX - ancoraX, ultimoY - ancoraY);
      const double dx = x - ancoraX, dy = y - ancoraY;
      setCantos(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
    } else {
      apagaElastico(&x, &y);
      if (haCanvas())
        grFlush();
      // The pointer may have crossed the fixed corner during the resize; setCantos puts the two
      // points back in order.
      setCantos(ancoraX, ancoraY, x, y);
    }
  }
  arrastando = 0;
  return true;
}

bool Retangulo::teclado(int tecla)
{
  double dx, dy;
  if (!passoDeTecla(tecla, x1, x2, y1, y2, &dx, &dy))
    return false;
  // Both edges of an axis take the same step, so the size and the order of the corners are kept.
  x1 += dx;
  x2 += dx;
  y1 += dy;
  y2 += dy;
  return true;
}

// ---- Painting ---------------------------------------------------------------------------------

void Retangulo::aplicaOpacidade(OpacidadeDaTabela* tabela)
{
  pinta(tabela, false);
}

void Retangulo::multiplicaOpacidade(OpacidadeDaTabela* tabela)
{
  pinta(tabela, true);
}

void Retangulo::pinta(OpacidadeDaTabela* tabela, bool multiplica)
{
  // An unset fraction means there is no profile to paint, so the table is left as it is.
  if (tabela == nullptr || fracao == -1.0f)
    return;
  const float h = alturaPintada(), f = fracaoPintada();
  const int64_t X1 = TextoPersistente::truncaInteiro(x1), X2 = TextoPersistente::truncaInteiro(x2);
  const int64_t Y1 = TextoPersistente::truncaInteiro(y1), Y2 = TextoPersistente::truncaInteiro(y2);
  // The flat top runs from row E to row D; ramps of L rows rise before it and fall after it.
  const int64_t E = Y1 + static_cast<int64_t>(static_cast<float>(Y2 - Y1) * (1.0f - f) / 2.0f);
  // With Y1 = 10, Y2 = 30 and f = 0.5, E is 15, L is 5 and D is 25; rows 12 and 28 both get 2/5 of
  // the height. When L is 0, as with f = 1, every row falls on the flat top, so neither ramp
  // divides by zero.
  const int64_t L = E - Y1;
  const int64_t D = Y2 - L;
  // Only the loops are clipped. The ramps are still measured from Y1 and Y2, so a rectangle partly
  // off the table keeps its profile on the rows that remain.
  const int64_t xIni = std::max<int64_t>(X1, 0), xFim = std::min<int64_t>(X2, tabela->getTamanho1() - 1);
  const int64_t yIni = std::max<int64_t>(Y1, 0), yFim = std::min<int64_t>(Y2, tabela->getTamanho2() - 1);
  for (int64_t y = yIni; y <= yFim; ++y) {
    float valor;
    if (y < E)
      valor = static_cast<float>(y - Y1) / static_cast<float>(L) * h;
    else if (y <= D)
      valor = h;
    else
      valor = static_cast<float>(Y2 - y) / static_cast<float>(L) * h;
    for (int64_t x = xIni; x <= xFim; ++x) {
      const int i = static_cast<int>(x), j = static_cast<int>(y);
      tabela->setOpacidade(i, j, multiplica ? tabela->getOpacidade(i, j) * valor : valor);
    }
  }
}

// ---- Drawing ----------------------------------------------------------------------------------

bool Retangulo::desenha()
{
  if (!haCanvas())
    return true;
  // A rectangle shrunk to a point, such as a default one, draws nothing; one with extent along a
  // single axis is still drawn.
  if (x1 == x2 && y1 == y2)
    return true;
  // The returned settings are handed back at the end, so drawing a region does not change how the
  // canvas draws afterwards.
  const int estilo = grSetLineStyle(-1), modoEscrita = grSetWriteMode(-1), interior = grSetInteriorStyle(-1);
  const int hachura = grSetHatch(-1);
  if (selecionada) {
    int px, py, qx, qy;
    // The selection frame is laid out in pixels, so it stays 5 pixels wide whatever the scale of
    // the world window. Four strips run along the sides and four squares fill the corners between
    // them.
    grWorldToCanvas(x1, y1, &px, &py);
    grWorldToCanvas(x2, y2, &qx, &qy);
    grSetHatch(3);
    grFillBox(px, qx, py - 5, py);
    grFillBox(px, qx, qy, qy + 5);
    grFillBox(px - 5, px, py, qy);
    grFillBox(qx, qx + 5, py, qy);
    grSetLineStyle(0);
    grDrawRect(px - 5, px, py - 5, py);
    grDrawRect(qx, qx + 5, py - 5, py);
    grDrawRect(px - 5, px, qy, qy + 5);
    grDrawRect(qx, qx + 5, qy, qy + 5);
  }
  grSetLineStyle(1);
  grSetWriteMode(0);
  grDrawWorldRect(x1, x2, y1, y2);
  grSetLineStyle(estilo);
  grSetWriteMode(modoEscrita);
  grSetHatch(hachura);
  grSetInteriorStyle(interior);
  grFlush();
  return true;
}
