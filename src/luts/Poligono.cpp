/*
 * Keeps a polygon as a vertex list in table units plus the bounding box of that list, and builds
 * hit tests, drags, editing, painting and drawing on the two. A press in iniciaArraste settles
 * what the drag does: add a vertex, move the whole polygon or move the picked vertices; arrasta
 * previews it and terminaArraste changes the vertices. The box has to be recomputed after the
 * vertices change, because the move limits, the key steps and the painted profile read it.
 * Painting rasterises the polygon into an off-screen canvas and writes the covered cells through
 * OpacidadeDaTabela.
 */
#include "Poligono.h"

#include "LocalidadeC.h"
#include "OpacidadeDaTabela.h"
#include "TextoPersistente.h"
#include "gr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

} // namespace

Poligono::Poligono()
    : Regiao(0, 0), construindo(1), verticeAgarrado(0), arestaPendente(-1), pendenteX(-1.0), pendenteY(-1.0)
{
  tipo = POLIGONO;
  calculaLimites();
}

Poligono::Poligono(int tamanho1, int tamanho2, double x, double y) : Poligono()
{
  // The delegated constructor computed the box for a 0 x 0 table, so it is computed again once the
  // sides and the vertex are in place.
  n1 = tamanho1;
  n2 = tamanho2;
  vertices.adiciona(Ponto(x, y));
  calculaLimites();
}

Poligono::Poligono(FILE* arquivo)
    : Regiao(arquivo), construindo(0), verticeAgarrado(0), arestaPendente(-1), pendenteX(-1.0), pendenteY(-1.0)
{
  tipo = POLIGONO;
  LocalidadeC localidade;
  bool linhaInteira = false;
  for (;;) {
    float x, y;
    char depois = 0;
    // The character after each pair tells a separating space from the newline that ends the vertex
    // line. %f skips newlines by itself, so without this check the height and fraction would be
    // read as one more vertex.
    const int lidos = std::fscanf(arquivo, "%f %f%c", &x, &y, &depois);
    if (lidos < 2)
      break;
    if (!vertices.adiciona(Ponto(x, y)))
      break;
    if (lidos < 3)
      break;
    // A line may end in CR LF. After a CR with no LF behind it the next character goes back to the
    // stream and the loop reads on.
    if (depois == '\r') {
      const int seguinte = std::fgetc(arquivo);
      if (seguinte == '\n')
        depois = '\n';
      else if (seguinte != EOF)
        std::ungetc(seguinte, arquivo);
    }
    if (depois == '\n') {
      linhaInteira = true;
      break;
    }
  }
  // The height and fraction are read whatever the vertex count, so that a short polygon leaves
  // the stream at the next region.
  float a = 0.0f, f = 0.0f;
  const bool perfil =
      linhaInteira && std::fscanf(arquivo, "%f ", &a) == 1 && std::fscanf(arquivo, "%f\n", &f) == 1;
  bool validos = true;
  for (int k = 0; k < vertices.getNumero(); ++k)
    validos = validos && coordenadaValida(vertices[k].x) && coordenadaValida(vertices[k].y);
  if (perfil && validos && vertices.getNumero() >= 3) {
    altura = a;
    fracao = f;
  } else {
    // An emptied polygon also keeps the height of -1 from the base class, and pintaOpacidade and
    // imprime both do nothing for it.
    vertices.limpa();
  }
  calculaLimites();
}

bool Poligono::imprime(FILE* arquivo)
{
  const int n = vertices.getNumero();
  if (n == 0)
    return false;
  LocalidadeC localidade;
  bool ok = Regiao::imprime(arquivo);
  for (int k = 0; ok && k < n; ++k)
    ok = std::fprintf(arquivo, k + 1 < n ? "%f %f " : "%f %f\n", vertices[k].x, vertices[k].y) >= 0;
  return ok && std::fprintf(arquivo, "%f ", altura) >= 0 && std::fprintf(arquivo, "%f\n", fracao) >= 0;
}

bool Poligono::estaDentro(Regiao*)
{
  return true;
}

int Poligono::getNumVertices() const
{
  return vertices.getNumero();
}

const Ponto& Poligono::getVertice(int k) const
{
  return vertices[k];
}

bool Poligono::emConstrucao() const
{
  return construindo != 0;
}

void Poligono::getLimites(double* x0, double* x1, double* y0, double* y1) const
{
  *x0 = xmin;
  *x1 = xmax;
  *y0 = ymin;
  *y1 = ymax;
}

void Poligono::calculaLimites()
{
  // The box starts inverted so that the first vertex sets it. Without vertices it stays so: on a
  // table 256 wide, xmin is 260 and xmax is -4.
  xmax = ymax = -4;
  xmin = n1 + 4.0;
  ymin = n2 + 4.0;
  for (int k = 0; k < vertices.getNumero(); ++k) {
    xmin = std::min(xmin, vertices[k].x);
    xmax = std::max(xmax, vertices[k].x);
    ymin = std::min(ymin, vertices[k].y);
    ymax = std::max(ymax, vertices[k].y);
  }
}

// ---- Hit tests --------------------------------------------------------------------------------

bool Poligono::pertoDoVertice(double x, double y, const Ponto& v) const
{
  // The reach is a square, not a circle, since each axis is compared on its own, borders included.
  return std::fabs(v.x - x) <= TOLERANCIA && std::fabs(v.y - y) <= TOLERANCIA;
}

bool Poligono::pertoDaAresta(double x, double y, const Ponto& a, const Ponto& b) const
{
  const double t = TOLERANCIA;
  // The edge's own box, widened by the tolerance, rejects points that lie near the infinite line
  // but past the ends of the edge.
  if (!(std::min(a.x, b.x) - t <= x && x <= std::max(a.x, b.x) + t && std::min(a.y, b.y) - t <= y &&
        y <= std::max(a.y, b.y) + t))
    return false;
  // A vertical edge has no slope, and dividing by the zero x difference must be avoided.
  if (a.x == b.x)
    return std::fabs(x - a.x) <= t;
  // The vertical distance to the edge's line.
  const double inclinacao = (a.y - b.y) / (a.x - b.x);
  // For the edge (0, 0) to (10, 5) the slope is 0.5 and the base 0, so the point (4, 3) is 1 unit
  // from the line's height of 2.
  const double base = a.y - inclinacao * a.x;
  return std::fabs(inclinacao * x + base - y) <= t;
}

bool Poligono::contem(double x, double y)
{
  const int n = vertices.getNumero();
  // The modulo pairs the last vertex with the first, which tests the closing edge too. Points well
  // inside the polygon, away from its edges, do not count.
  for (int k = 0; k < n; ++k)
    if (pertoDaAresta(x, y, vertices[k], vertices[(k + 1) % n]))
      return true;
  return false;
}

bool Poligono::pertoDaBorda(double x, double y)
{
  for (int k = 0; k < vertices.getNumero(); ++k)
    if (pertoDoVertice(x, y, vertices[k]))
      return true;
  return false;
}

// ---- Drags ------------------------------------------------------------------------------------

void Poligono::desenhaContorno(double dx, double dy, bool fechado, bool moverSelecionados, double sx, double sy)
{
  if (!haCanvas())
    return;
  grBeginPolygon(fechado ? 2 : 1);
  for (int k = 0; k < vertices.getNumero(); ++k) {
    const Ponto& v = vertices[k];
    // Selected vertices are all drawn at the one point (sx, sy), matching terminaArraste, which
    // moves all of them to the release point.
    if (moverSelecionados && v.selecionado)
      grWorldPolygonVertex(sx + dx, sy + dy);
    else
      grWorldPolygonVertex(v.x + dx, v.y + dy);
  }
  grEndPolygon();
}

bool Poligono::iniciaArraste(double x, double y)
{
  arestaPendente = -1;
  // Written as a negation so that a coordinate that is no number is refused too. By now the
  // proposed vertex has already been withdrawn.
  if (!(x >= 0 && x < n1 && y >= 0 && y < n2))
    return false;
  if (construindo) {
    arrastando = 1;
    ultimoX = x;
    ultimoY = y;
    return true;
  }
  verticeAgarrado = 0;
  movendo = 0;
  const int n = vertices.getNumero();
  // Vertices win over edges. A press near vertex 1 may first match edge 0 and set movendo;
  // reaching vertex 1 then clears movendo and the proposal, and verticeAgarrado keeps later edges
  // from matching. The loop runs to the end because it also deselects the vertices out of reach.
  for (int k = 0; k < n; ++k) {
    Ponto& v = vertices[k];
    if (pertoDoVertice(x, y, v)) {
      v.selecionado = 1;
      verticeAgarrado = 1;
      movendo = 0;
      ancoraX = v.x;
      ancoraY = v.y;
      ultimoX = x;
      ultimoY = y;
      pendenteX = pendenteY = -1;
      arestaPendente = -1;
    } else {
      v.selecionado = 0;
      if (!verticeAgarrado && pertoDaAresta(x, y, v, vertices[(k + 1) % n])) {
        movendo = 1;
        ancoraX = ultimoX = pendenteX = x;
        ancoraY = ultimoY = pendenteY = y;
        arestaPendente = k;
      }
    }
  }
  // A press that hits nothing still starts a drag, with no vertex selected and so nothing to move.
  arrastando = 1;
  return true;
}

bool Poligono::arrasta(double x, double y)
{
  if (!arrastando)
    return false;
  const int n = vertices.getNumero();
  if (construindo) {
    if (haCanvas() && n > 0) {
      // The polyline so far stays as it is; only the line to the pointer is a rubber band.
      const int escrita = grSetWriteMode(0);
      desenhaContorno(0, 0, false);
      grSetWriteMode(escrita);
      Elastico elastico;
      const Ponto& u = vertices[n - 1];
      grDrawWorldLine(u.x, u.y, ultimoX, ultimoY);
      grDrawWorldLine(u.x, u.y, x, y);
    }
    ultimoX = x;
    ultimoY = y;
  } else if (movendo) {
    const double dx = x - ancoraX, dy = y - ancoraY;
    // A step that would take the box out of the table is refused whole, and ultimoX and ultimoY
    // keep the last outline drawn. With n1 256 and xmax 250, a dx of 5 passes and 6 does not.
    if (xmin + dx < 0 || ymin + dy < 0 || xmax + dx >= n1 || ymax + dy >= n2)
      return false;
    Elastico elastico;
    desenhaContorno(ultimoX - ancoraX, ultimoY - ancoraY, true);
    desenhaContorno(dx, dy, true);
    ultimoX = x;
    ultimoY = y;
  } else {
    x = limitaX(x);
    y = limitaY(y);
    Elastico elastico;
    // The outline at the previous pointer position is repeated before the new one is drawn, so
    // ultimoX and ultimoY must hold exactly what was drawn last.
    desenhaContorno(0, 0, true, true, ultimoX, ultimoY);
    desenhaContorno(0, 0, true, true, x, y);
    ultimoX = x;
    ultimoY = y;
  }
  if (haCanvas())
    grFlush();
  return true;
}

bool Poligono::terminaArraste(double x, double y)
{
  if (!arrastando)
    return false;
  // The result is true only when this point closes the polygon. Until then arrastando stays set,
  // so pointer moves between clicks keep updating the line from the last vertex.
  if (construindo)
    return adicionaPonto(x, y);
  {
    Elastico elastico;
    if (x == pendenteX && y == pendenteY) {
      // Released where it was pressed on an edge: the press point is proposed as a vertex.
      movendo = 0;
      // With movendo cleared the code below takes the vertex branch, where nothing moves because a
      // press on an edge leaves no vertex selected.
      verticeAgarrado = 0;
      if (haCanvas())
        grDrawWorldRect(x - 3, x + 3, y - 3, y + 3);
    } else {
      arestaPendente = -1;
    }
    if (movendo) {
      // Unlike arrasta, the release is pulled back until the box touches the border. With n1 256,
      // xmax 250 and ancoraX 100, a release at 120 would put xmax at 270; x becomes 105, and the
      // polygon moves 5 units.
      if (x + xmin - ancoraX < 0)
        x = ancoraX - xmin;
      if (x + xmax - ancoraX >= n1)
        x = ancoraX + (n1 - 1 - xmax);
      if (y + ymin - ancoraY < 0)
        y = ancoraY - ymin;
      if (y + ymax - ancoraY >= n2)
        y = ancoraY + (n2 - 1 - ymax);
      desenhaContorno(ultimoX - ancoraX, ultimoY - ancoraY, true);
      for (int k = 0; k < vertices.getNumero(); ++k) {
        vertices[k].x += x - ancoraX;
        vertices[k].y += y - ancoraY;
      }
    } else {
      x = limitaX(x);
      y = limitaY(y);
      desenhaContorno(0, 0, true, true, ultimoX, ultimoY);
      for (int k = 0; k < vertices.getNumero(); ++k) {
        if (vertices[k].selecionado) {
          vertices[k].x = x;
          vertices[k].y = y;
        }
      }
      ultimoX = x;
      ultimoY = y;
    }
  }
  if (haCanvas())
    grFlush();
  calculaLimites();
  arrastando = 0;
  return true;
}

// ---- Construction and vertex editing ----------------------------------------------------------

bool Poligono::adicionaPonto(double x, double y)
{
  const int n = vertices.getNumero();
  // The last vertex is tested before the first, so a repeated click adds nothing, even while the
  // polygon has a single vertex that is both.
  if (n > 0 && pertoDoVertice(x, y, vertices[n - 1]))
    return false;
  if (n > 0 && pertoDoVertice(x, y, vertices[0])) {
    if (n <= 2)
      return false;
    // This call draws while construindo is still set, so the outline appears open and without the
    // hatched band; a later desenha shows it closed.
    setSelecionada(true);
    construindo = 0;
    arrastando = 0;
    altura = 1.0f;
    fracao = 1.0f;
    return true;
  }
  insereVertice(x, y, n - 1);
  return false;
}

void Poligono::insereVertice(double x, double y, int k)
{
  vertices.insereApos(Ponto(x, y, 0.0, construindo ? 0 : 1), k);
  // The proposal is dropped because its edge number refers to the list before the insertion.
  arestaPendente = -1;
  pendenteX = pendenteY = -1;
  calculaLimites();
}

bool Poligono::insereVerticePendente()
{
  // The edge number is checked against the current count because vertices may have been removed
  // since the proposal was made.
  if (pendenteX < 0 || pendenteY < 0 || arestaPendente < 0 || arestaPendente >= vertices.getNumero())
    return false;
  insereVertice(pendenteX, pendenteY, arestaPendente);
  return true;
}

int Poligono::removeVerticesSelecionados()
{
  if (construindo)
    return 2;
  bool removido = false;
  // Going from the end keeps the indices still to be visited valid after each removal.
  for (int k = vertices.getNumero() - 1; k >= 0; --k) {
    if (vertices[k].selecionado) {
      vertices.remove(k);
      removido = true;
    }
  }
  calculaLimites();
  // Too few vertices takes precedence over the other results. The remaining vertices stay in the
  // list, so the caller decides what becomes of the region.
  if (vertices.getNumero() < 3)
    return 0;
  return removido ? 1 : -1;
}

bool Poligono::teclado(int tecla)
{
  double dx, dy;
  if (!passoDeTecla(tecla, xmin, xmax, ymin, ymax, &dx, &dy))
    return false;
  for (int k = 0; k < vertices.getNumero(); ++k) {
    vertices[k].x += dx;
    vertices[k].y += dy;
  }
  calculaLimites();
  return true;
}

// ---- Painting ---------------------------------------------------------------------------------

void Poligono::aplicaOpacidade(OpacidadeDaTabela* tabela)
{
  pintaOpacidade(tabela);
}

void Poligono::multiplicaOpacidade(OpacidadeDaTabela* tabela)
{
  // Same work as aplicaOpacidade: modo, not the method called, decides between replacing and
  // multiplying.
  pintaOpacidade(tabela);
}

void Poligono::pintaOpacidade(OpacidadeDaTabela* tabela)
{
  // Exactly -1 means the height was never set; other values out of range are brought within 0 to 1
  // by alturaPintada.
  if (tabela == nullptr || altura == -1.0f || vertices.getNumero() < 3)
    return;
  const float h = alturaPintada(), f = fracaoPintada();
  const int64_t X0 = TextoPersistente::truncaInteiro(xmin), X1 = TextoPersistente::truncaInteiro(xmax);
  const int64_t Y0 = TextoPersistente::truncaInteiro(ymin), Y1 = TextoPersistente::truncaInteiro(ymax);
  const int64_t H = Y1 - Y0 + 1;
  // The mask covers the cells of the bounding box that lie in the table, one pixel each.
  const int64_t cx0 = std::max<int64_t>(X0, 0), cx1 = std::min<int64_t>(X1, tabela->getTamanho1() - 1);
  const int64_t cy0 = std::max<int64_t>(Y0, 0), cy1 = std::min<int64_t>(Y1, tabela->getTamanho2() - 1);
  if (cx0 > cx1 || cy0 > cy1)
    return;
  const int largura = static_cast<int>(cx1 - cx0 + 1), altMascara = static_cast<int>(cy1 - cy0 + 1);

  GrCanvas* anterior = grGetActiveCanvas();
  GrServerImage* imagem = anterior != nullptr ? grCreateServerImage(largura, altMascara) : nullptr;
  GrCanvas* mascara = imagem != nullptr ? grCreateCanvas(grDriverServerImage(), imagem) : nullptr;
  if (mascara == nullptr) // a driver without server images: the mask is an RGB image
    mascara = grCreateCanvasFormatted(grDriverImageRGB(), "%dx%d", largura, altMascara);
  std::vector<unsigned char> pixels;
  if (mascara != nullptr) {
    grActivateCanvas(mascara);
    // The window spans as many table units as the mask has pixels, so pixel k of a row stands for
    // cell cx0 + k.
    grSetWindow(static_cast<double>(cx0), static_cast<double>(cx1 + 1), static_cast<double>(cy0),
                static_cast<double>(cy1 + 1));
    grSetViewport(0, largura, 0, altMascara);
    const int interior = grSetInteriorStyle(0);
    grClear();
    grBeginPolygon(0);
    for (int k = 0; k < vertices.getNumero(); ++k)
      grWorldPolygonVertex(vertices[k].x, vertices[k].y);
    grEndPolygon();
    grSetInteriorStyle(interior);
    // Zero marks a covered cell, so starting at 255 leaves anything the read does not fill outside
    // the polygon.
    pixels.assign(static_cast<size_t>(largura) * altMascara, 255);
    grGetImageRGB(pixels.data(), pixels.data(), pixels.data(), 0, 0, largura, altMascara);
    grDestroyCanvas(mascara);
  }
  if (imagem != nullptr)
    grDestroyServerImage(imagem);
  if (anterior != nullptr)
    grActivateCanvas(anterior);
  // No mask canvas could be created, and the table stays as it was.
  if (pixels.empty())
    return;

  // Rows of the bounding box from its bottom: a rising ramp of R rows, the flat top, a falling
  // ramp.
  const int64_t R = static_cast<int64_t>(static_cast<float>(H) * (1.0f - f) / 2.0f);
  const bool multiplica = modo == MULTIPLICA;
  for (int linha = 0; linha < altMascara; ++linha) {
    // Counted from the unclipped bottom, so rows cut off by the table's border still use up their
    // share of the ramp: with Y0 at -5, table row 0 is row 5 of the profile.
    const int64_t fila = cy0 + linha - Y0;
    float valor;
    // With 12 rows and a fraction of 0.5, R is 3: rows 0 to 2 give 0, 1/3 and 2/3 of h, rows 3 to
    // 9 give h, and rows 10 and 11 give 2/3 and 1/3. With R at 0 every row takes the flat branch,
    // so neither division by R is reached.
    if (fila < R)
      valor = static_cast<float>(fila) / static_cast<float>(R) * h;
    else if (fila <= H - R && fila < H)
      valor = h;
    else
      valor = static_cast<float>(H - fila) / static_cast<float>(R) * h;
    const int j = static_cast<int>(cy0 + linha);
    for (int k = 0; k < largura; ++k) {
      if (pixels[static_cast<size_t>(linha) * largura + k] != 0)
        continue;
      const int i = static_cast<int>(cx0 + k);
      tabela->setOpacidade(i, j, multiplica ? tabela->getOpacidade(i, j) * valor : valor);
    }
  }
}

// ---- Drawing ----------------------------------------------------------------------------------

bool Poligono::desenha()
{
  if (!haCanvas())
    return true;
  const int estilo = grSetLineStyle(-1), escrita = grSetWriteMode(-1), interior = grSetInteriorStyle(-1);
  const int hachura = grSetHatch(-1), espessura = grSetLineWidth(-1);
  const int n = vertices.getNumero();
  if (selecionada && !construindo) {
    // A hatched band along every edge.
    for (int k = 0; k < n; ++k) {
      const Ponto& p = vertices[k];
      const Ponto& q = vertices[(k + 1) % n];
      int px, py, qx, qy;
      grWorldToCanvas(p.x, p.y, &px, &py);
      grWorldToCanvas(q.x, q.y, &qx, &qy);
      // The sign turns the 10-pixel offset across the edge. A rising edge gets corners at (-5, +5)
      // and (+5, -5); with the other sign they would lie along the edge and the band would
      // collapse.
      const bool subindo = (p.x >= q.x && p.y > q.y) || (p.x <= q.x && p.y < q.y);
      const int s = subindo ? 1 : -1;
      grSetHatch(subindo ? 2 : 3);
      grBeginPolygon(0);
      grPolygonVertex(px - 5 * s, py + 5);
      grPolygonVertex(px + 5 * s, py - 5);
      grPolygonVertex(qx + 5 * s, qy - 5);
      grPolygonVertex(qx - 5 * s, qy + 5);
      grEndPolygon();
    }
  }
  if (pendenteX > -1 && pendenteY > -1 && arestaPendente > -1) {
    grSetLineWidth(2 * espessura);
    grDrawWorldRect(pendenteX - 2, pendenteX + 2, pendenteY - 2, pendenteY + 2);
    grSetLineWidth(espessura);
  }
  grSetInteriorStyle(4);
  grSetLineStyle(1);
  grSetWriteMode(0);
  desenhaContorno(0, 0, !construindo);
  if (construindo || selecionada) {
    grSetLineStyle(0);
    grSetInteriorStyle(0);
    for (int k = 0; k < n; ++k) {
      const Ponto& v = vertices[k];
      if (v.selecionado)
        grFillWorldBox(v.x - 2, v.x + 1, v.y - 2, v.y + 1);
      else
        grDrawWorldRect(v.x - 2, v.x + 1, v.y - 2, v.y + 1);
    }
  }
  grSetLineStyle(estilo);
  grSetWriteMode(escrita);
  grSetLineWidth(espessura);
  grSetHatch(hachura);
  grSetInteriorStyle(interior);
  grFlush();
  return true;
}
