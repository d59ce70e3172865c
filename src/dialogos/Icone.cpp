/*
 * Draws shapes into a row-major array of palette indices and hands the result to the toolkit as a
 * named image. Each shape ends in ponto, which clips, so coordinates may run past the picture's
 * edges. The background index fills a new picture, is what get answers outside it, and is what
 * apenas leaves alone.
 */
#include "Icone.h"

#include "kel.h"

#include <algorithm>
#include <cstdlib>

namespace {
const char* const NOMES_CORES[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
}

Icone::Icone(int l, int a, unsigned char f)
    : largura(l), altura(a), fundo(f), pixels(static_cast<size_t>(l) * static_cast<size_t>(a), f)
{
}

void Icone::ponto(int x, int y, unsigned char cor)
{
  if (x >= 0 && x < largura && y >= 0 && y < altura)
    pixels[static_cast<size_t>(y) * largura + x] = cor;
}

unsigned char Icone::get(int x, int y) const
{
  if (x < 0 || x >= largura || y < 0 || y >= altura)
    return fundo;
  return pixels[static_cast<size_t>(y) * largura + x];
}

void Icone::linha(int x1, int y1, int x2, int y2, unsigned char cor)
{
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // One error term serves both axes, so any slope works and a step may move x and y together:
  // (0,0) to (2,1) draws (0,0), (1,1), (2,1).
  int erro = dx + dy;
  for (;;) {
    ponto(x1, y1, cor);
    if (x1 == x2 && y1 == y2)
      break;
    const int e2 = 2 * erro;
    if (e2 >= dy) {
      erro += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      erro += dx;
      y1 += sy;
    }
  }
}

void Icone::retangulo(int x1, int y1, int x2, int y2, unsigned char cor)
{
  linha(x1, y1, x2, y1, cor);
  linha(x2, y1, x2, y2, cor);
  linha(x2, y2, x1, y2, cor);
  linha(x1, y2, x1, y1, cor);
}

void Icone::caixa(int x1, int y1, int x2, int y2, unsigned char cor)
{
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      ponto(x, y, cor);
}

void Icone::circulo(int cx, int cy, int r, unsigned char cor)
{
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      // Squared distances within r of r * r make a ring about one pixel wide: for r = 5 that is 20
      // to 30, so (4,3) at 25 is drawn and (4,4) at 32 is not.
      const int d = x * x + y * y;
      if (d <= r * r + r && d >= r * r - r)
        ponto(cx + x, cy + y, cor);
    }
}

void Icone::disco(int cx, int cy, int r, unsigned char cor)
{
  // The outer bound is that of circulo, so a circle of the same radius drawn afterwards lies
  // exactly on the disc's rim.
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r + r)
        ponto(cx + x, cy + y, cor);
}

void Icone::triangulo(int x1, int y1, int x2, int y2, int x3, int y3, unsigned char cor)
{
  // The sign tells on which side of the edge a to b the point lies, 0 being on it. Accepting all
  // signs positive or all negative makes the order of the corners irrelevant.
  auto lado = [](int ax, int ay, int bx, int by, int px, int py) {
    return static_cast<long>(bx - ax) * (py - ay) - static_cast<long>(by - ay) * (px - ax);
  };
  for (int y = std::min({y1, y2, y3}); y <= std::max({y1, y2, y3}); ++y)
    for (int x = std::min({x1, x2, x3}); x <= std::max({x1, x2, x3}); ++x) {
      const long a = lado(x1, y1, x2, y2, x, y), b = lado(x2, y2, x3, y3, x, y), c = lado(x3, y3, x1, y1, x, y);
      if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
        ponto(x, y, cor);
    }
}

Icone Icone::apenas(unsigned char cor) const
{
  Icone c(*this);
  for (unsigned char& p : c.pixels)
    if (p != fundo)
      p = cor;
  return c;
}

KelElement* Icone::define(const char* nome, std::initializer_list<const char*> cores) const
{
  KelElement* imagem = KelImage(static_cast<unsigned>(largura), static_cast<unsigned>(altura), pixels.data());
  if (imagem == nullptr)
    return nullptr;
  int i = 0;
  for (const char* cor : cores) {
    // There are names for 16 indices only; a null colour is skipped but still uses up its index.
    if (i >= 16)
      break;
    if (cor != nullptr)
      KelSetAttribute(imagem, NOMES_CORES[i], cor);
    ++i;
  }
  KelSetHandleName(nome, imagem);
  return imagem;
}
