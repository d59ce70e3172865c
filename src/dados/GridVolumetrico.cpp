/*
 * Works out line counts, containment, overlap and map conversions for a regular sampling on three
 * axes. All answers are computed on demand from the seventeen stored values and nothing is cached,
 * so a changed limit or corner takes effect in the next call. The map conversions treat P1, P2 and
 * P3 as an affine frame: P1 is the origin and the other two give the edges. The text that imprime
 * writes has two readers: carrega over a stream fills the object field by field, while
 * carregaArquivo fills a temporary and assigns it only when the whole text passes.
 */
#include "GridVolumetrico.h"

#include "MarcaDoTexto.h"

#include "IntervaloComAmostragemRegular.h"
#include "LocalidadeC.h"
#include "TextoPersistente.h"
#include "abreParaLeitura.h"
#include "limitaInt.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Lines from first to last: (last - first) / increment + 1, one line for a zero increment.
int numeroDeLinhas(int inicial, int final, int incremento)
{
  // Tested first because an integer division by zero is undefined.
  if (incremento == 0)
    return 1;
  // The subtraction is done in 64 bits so that distant ends cannot overflow an int. The division
  // drops a partial last step: 100 to 205 by 10 gives 105 / 10 + 1 = 11 lines, the last one at
  // 200.
  return limitaInt((static_cast<int64_t>(final) - inicial) / incremento + 1);
}

// The offset along one edge of the grid for a line number: h x delta / g with h the line's
// index from the first line and g the last line's index. A single line gives no offset and a
// zero increment is measured in line numbers.
double deslocamento(int valor, int inicial, int final, int incremento, double delta)
{
  // With equal ends g would be 0 and the division below would have no meaning.
  if (final == inicial)
    return 0.0;
  if (incremento == 0)
    return (static_cast<double>(valor) - inicial) * delta / (static_cast<double>(final) - inicial);
  double h = (static_cast<double>(valor) - inicial) / incremento;
  // Kept fractional, so a last line that is off the increment still lands exactly on the far
  // corner.
  double g = (static_cast<double>(final) - inicial) / incremento;
  return h * delta / g;
}

// The common nodes of one axis of two grids (first, last and increment of each) into r; false
// when they have none.
template <class T>
bool intersecaoEixo(T a0, T a1, T aInc, T b0, T b1, T bInc, IntervaloComAmostragemRegular* r)
{
  // Serves both kinds of axis: T is int for the line numbers and float for the times, and the six
  // values must share one type for T to be deduced.
  IntervaloComAmostragemRegular a(a0, a1, aInc);
  IntervaloComAmostragemRegular b(b0, b1, bInc);
  return a.intersecao(b, r);
}

// n is a whole multiple of m (a zero m only divides 0).
bool ehMultiplo(int64_t n, int64_t m)
{
  // The remainder by zero is undefined, so a zero m has to be answered before the % below.
  if (m == 0)
    return n == 0;
  // A negative n is fine here: the remainder may be negative, but it is still 0 for a whole
  // multiple.
  return n % m == 0;
}

// A sub-grid's increment fits ours: a whole multiple of it. A grid with a zero increment holds
// a single line, which any single line of the sub-grid fits.
bool incrementoCompativel(int64_t sub, int64_t nosso, bool subUnico)
{
  // Also keeps the % below from dividing by zero.
  if (nosso == 0)
    return sub == 0 || subUnico;
  // With ours at 10, a sub-grid step of 20 fits and one of 15 leaves 5 and does not. A zero step
  // leaves 0 and fits.
  return sub % nosso == 0;
}

bool linhaNoGrid(int valor, int inicial, int final, int incremento)
{
  if (valor < inicial || valor > final)
    return false;
  return ehMultiplo(static_cast<int64_t>(valor) - inicial, incremento);
}

} // namespace

// The zero increments make such a grid count one line on each axis and one time, not none, so the
// counts do not tell it from a real grid of a single trace.
GridVolumetrico::GridVolumetrico()
    : inline_inicial(0), inline_final(0), inline_incremento(0), crossline_inicial(0), crossline_final(0),
      crossline_incremento(0), tempo_inicial(0), tempo_final(0), tempo_incremento(0), p1x(0), p1y(0), p2x(0),
      p2y(0), p3x(0), p3y(0), p4x(0), p4y(0)
{
}

// Delegates to the full constructor, so the ranges are stored in one place whichever constructor
// is used.
GridVolumetrico::GridVolumetrico(int ii, int if_, int iinc, int ci, int cf, int cinc, float ti, float tf, float tinc)
    : GridVolumetrico(ii, if_, iinc, ci, cf, cinc, ti, tf, tinc, 0, 0, 1.0, 0, 1.0, 1.0, 0, 1.0)
{
}

// The values are stored as given. The range tests further down rely on first <= last: with the
// ends swapped, contemTraco answers false for every line.
GridVolumetrico::GridVolumetrico(int ii, int if_, int iinc, int ci, int cf, int cinc, float ti, float tf, float tinc,
                                 double p1x_, double p1y_, double p2x_, double p2y_, double p3x_, double p3y_,
                                 double p4x_, double p4y_)
    : inline_inicial(ii), inline_final(if_), inline_incremento(iinc), crossline_inicial(ci), crossline_final(cf),
      crossline_incremento(cinc), tempo_inicial(ti), tempo_final(tf), tempo_incremento(tinc), p1x(p1x_), p1y(p1y_),
      p2x(p2x_), p2y(p2y_), p3x(p3x_), p3y(p3y_), p4x(p4x_), p4y(p4y_)
{
}

// The default constructor runs first, so the fields already hold defined values when copia
// overwrites them.
GridVolumetrico::GridVolumetrico(const GridVolumetrico& outro) : GridVolumetrico()
{
  copia(outro);
}

GridVolumetrico& GridVolumetrico::operator=(const GridVolumetrico& outro)
{
  // Assigning a grid to itself is harmless, because the values travel by value through the two
  // setters.
  copia(outro);
  return *this;
}

GridVolumetrico::~GridVolumetrico() = default;

// Goes through setLimites and setCantos, so a new field of this class has to be added to one of
// them and passed here, or copies and assignments will lose it.
void GridVolumetrico::copia(const GridVolumetrico& o)
{
  setLimites(o.inline_inicial, o.inline_final, o.inline_incremento, o.crossline_inicial, o.crossline_final,
             o.crossline_incremento, o.tempo_inicial, o.tempo_final, o.tempo_incremento);
  setCantos(o.p1x, o.p1y, o.p2x, o.p2y, o.p3x, o.p3y, o.p4x, o.p4y);
}

int GridVolumetrico::getInlineInicial() const { return inline_inicial; }
int GridVolumetrico::getInlineFinal() const { return inline_final; }
int GridVolumetrico::getInlineIncremento() const { return inline_incremento; }
int GridVolumetrico::getCrosslineInicial() const { return crossline_inicial; }
int GridVolumetrico::getCrosslineFinal() const { return crossline_final; }
int GridVolumetrico::getCrosslineIncremento() const { return crossline_incremento; }
float GridVolumetrico::getTempoInicial() const { return tempo_inicial; }
float GridVolumetrico::getTempoFinal() const { return tempo_final; }
float GridVolumetrico::getTempoIncremento() const { return tempo_incremento; }
void GridVolumetrico::setInlineInicial(int valor) { inline_inicial = valor; }
void GridVolumetrico::setInlineFinal(int valor) { inline_final = valor; }
void GridVolumetrico::setCrosslineInicial(int valor) { crossline_inicial = valor; }
void GridVolumetrico::setCrosslineFinal(int valor) { crossline_final = valor; }
void GridVolumetrico::setTempoInicial(float valor) { tempo_inicial = valor; }
void GridVolumetrico::setTempoFinal(float valor) { tempo_final = valor; }

// All nine pointers are written without a test, so none of them may be null.
void GridVolumetrico::getLimites(int* ii, int* if_, int* iinc, int* ci, int* cf, int* cinc, float* ti, float* tf,
                                 float* tinc) const
{
  *ii = inline_inicial;
  *if_ = inline_final;
  *iinc = inline_incremento;
  *ci = crossline_inicial;
  *cf = crossline_final;
  *cinc = crossline_incremento;
  *ti = tempo_inicial;
  *tf = tempo_final;
  *tinc = tempo_incremento;
}

void GridVolumetrico::setLimites(int ii, int if_, int iinc, int ci, int cf, int cinc, float ti, float tf, float tinc)
{
  inline_inicial = ii;
  inline_final = if_;
  inline_incremento = iinc;
  crossline_inicial = ci;
  crossline_final = cf;
  crossline_incremento = cinc;
  tempo_inicial = ti;
  tempo_final = tf;
  tempo_incremento = tinc;
}

// A float holds whole numbers exactly up to 16777216, so larger line numbers may come back
// rounded.
void GridVolumetrico::getIntervalo(int eixo, float* inicial, float* final, float* incremento) const
{
  switch (eixo) {
  case 1:
    *inicial = static_cast<float>(inline_inicial);
    *final = static_cast<float>(inline_final);
    *incremento = static_cast<float>(inline_incremento);
    break;
  case 2:
    *inicial = static_cast<float>(crossline_inicial);
    *final = static_cast<float>(crossline_final);
    *incremento = static_cast<float>(crossline_incremento);
    break;
  case 3:
    *inicial = tempo_inicial;
    *final = tempo_final;
    *incremento = tempo_incremento;
    break;
  // The three outputs keep what the caller had in them, so a caller that may pass another axis
  // must set them beforehand.
  default:
    break;
  }
}

void GridVolumetrico::getCantosGrid(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3,
                                    double* x4, double* y4) const
{
  *x1 = p1x;
  *y1 = p1y;
  *x2 = p2x;
  *y2 = p2y;
  *x3 = p3x;
  *y3 = p3y;
  *x4 = p4x;
  *y4 = p4y;
}

void GridVolumetrico::setCantos(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4)
{
  p1x = x1;
  p1y = y1;
  p2x = x2;
  p2y = y2;
  p3x = x3;
  p3y = y3;
  p4x = x4;
  p4y = y4;
}

void GridVolumetrico::getCantos(int i1, int i2, int j1, int j2, double* x1, double* y1, double* x2, double* y2,
                                double* x3, double* y3, double* x4, double* y4) const
{
  // Returning the stored corners avoids rounding and keeps P4 as it was given. The path below
  // never reads P4: it rebuilds that corner as P1 plus both edges.
  if (i1 == inline_inicial && i2 == inline_final && j1 == crossline_inicial && j2 == crossline_final) {
    getCantosGrid(x1, y1, x2, y2, x3, y3, x4, y4);
    return;
  }
  // Edge vectors per line number; a single line has no extent along its axis.
  double lx = 0, ly = 0, cx = 0, cy = 0;
  if (inline_final != inline_inicial) {
    double n = static_cast<double>(inline_final) - inline_inicial;
    lx = (p3x - p1x) / n;
    ly = (p3y - p1y) / n;
  }
  // Same for the other axis, along the edge from P1 to P2.
  if (crossline_final != crossline_inicial) {
    double n = static_cast<double>(crossline_final) - crossline_inicial;
    cx = (p2x - p1x) / n;
    cy = (p2y - p1y) / n;
  }
  // The steps add up from P1, so line numbers outside the grid are extrapolated rather than
  // refused.
  auto ponto = [&](int i, int j, double* x, double* y) {
    double di = static_cast<double>(i) - inline_inicial;
    double dj = static_cast<double>(j) - crossline_inicial;
    *x = p1x + di * lx + dj * cx;
    *y = p1y + di * ly + dj * cy;
  };
  // The order matches the corner convention: the first inline gives P1 and P2, the last gives P3
  // and P4.
  ponto(i1, j1, x1, y1);
  ponto(i1, j2, x2, y2);
  ponto(i2, j1, x3, y3);
  ponto(i2, j2, x4, y4);
}

int GridVolumetrico::getNumInlines() const
{
  return numeroDeLinhas(inline_inicial, inline_final, inline_incremento);
}

int GridVolumetrico::getNumCrosslines() const
{
  return numeroDeLinhas(crossline_inicial, crossline_final, crossline_incremento);
}

int GridVolumetrico::getNumTracos() const
{
  // Multiplied in 64 bits: 100000 x 100000 traces is already beyond an int before limitaInt gets
  // the value.
  return limitaInt(static_cast<int64_t>(getNumInlines()) * getNumCrosslines());
}

int GridVolumetrico::getNumTempos() const
{
  // Without this the division below would give an infinity or a NaN. From 0 to 2 by 0.5 the
  // formula gives 2 / 0.5 + 1 = 5 times.
  if (tempo_incremento == 0.0f)
    return 1;
  // Single precision, as the stored values.
  float n = (tempo_final - tempo_inicial) / tempo_incremento + 1;
  return TextoPersistente::truncaInteiro(n);
}

void GridVolumetrico::imprime(FILE* f) const
{
  // Lives until the method returns, so it covers every fprintf below. The decimal separator they
  // write follows the current locale, and the readers need one fixed separator.
  LocalidadeC c;
  // Key texts, their order and the spaces around each sign are the file format: carregaArquivo
  // compares them with its CHAVES, so a change here must be made there too.
  std::fprintf(f, "inline_inicial = %d\n", inline_inicial);
  std::fprintf(f, "inline_final = %d\n", inline_final);
  std::fprintf(f, "inline_incremento = %d\n", inline_incremento);
  std::fprintf(f, "crossline_inicial = %d\n", crossline_inicial);
  std::fprintf(f, "crossline_final = %d\n", crossline_final);
  std::fprintf(f, "crossline_incremento = %d\n", crossline_incremento);
  // Times are written with three decimals: a step of 0.004 is read back as the same float, while
  // finer digits are rounded away.
  std::fprintf(f, "tempo_inicial = %.3f\n", tempo_inicial);
  std::fprintf(f, "tempo_final = %.3f\n", tempo_final);
  std::fprintf(f, "tempo_incremento = %.3f\n", tempo_incremento);
  // Six decimals. The spaces inside the parentheses matter to carrega, which splits the
  // coordinates at white space.
  std::fprintf(f, "P1 = ( %lf , %lf )\n", p1x, p1y);
  std::fprintf(f, "P2 = ( %lf , %lf )\n", p2x, p2y);
  std::fprintf(f, "P3 = ( %lf , %lf )\n", p3x, p3y);
  std::fprintf(f, "P4 = ( %lf , %lf )\n", p4x, p4y);
}

void GridVolumetrico::marca(MarcaDoTexto& m) const
{
  // The values go in the order imprime prints them, but unrounded, so a change too small to show
  // in the text still reaches the mark.
  for (int v : {inline_inicial, inline_final, inline_incremento, crossline_inicial, crossline_final, crossline_incremento})
    m.valor(v);
  for (float v : {tempo_inicial, tempo_final, tempo_incremento})
    m.valor(v);
  for (double v : {p1x, p1y, p2x, p2y, p3x, p3y, p4x, p4y})
    m.valor(v);
}

bool GridVolumetrico::carrega(FILE* f)
{
  LocalidadeC c;
  char chave[TextoPersistente::TAMANHO_PALAVRA], valor[TextoPersistente::TAMANHO_PALAVRA],
      valor2[TextoPersistente::TAMANHO_PALAVRA];
  // Pointers in the order of the lines of the text: the position alone decides which field a value
  // goes to.
  int* inteiros[] = {&inline_inicial, &inline_final, &inline_incremento,
                     &crossline_inicial, &crossline_final, &crossline_incremento};
  for (int* campo : inteiros) {
    // Each value goes straight into this object, so a stream that ends at the fifth line leaves
    // four new values beside the old ones. A caller that needs all or nothing should read into a
    // temporary grid.
    if (!TextoPersistente::leChaveValor(f, chave, valor))
      return false;
    *campo = TextoPersistente::inteiroDoTexto(valor);
  }
  float* reais[] = {&tempo_inicial, &tempo_final, &tempo_incremento};
  for (float* campo : reais) {
    if (!TextoPersistente::leChaveValor(f, chave, valor))
      return false;
    *campo = TextoPersistente::realDoTexto(valor);
  }
  double* cantos[][2] = {{&p1x, &p1y}, {&p2x, &p2y}, {&p3x, &p3y}, {&p4x, &p4y}};
  for (auto& canto : cantos) {
    // The width 255 leaves room for the terminator, so TAMANHO_PALAVRA must be at least 256. %s
    // stops only at white space, hence the blanks before the comma and the closing parenthesis.
    // The final blank in the format eats the line end, leaving the stream at whatever follows the
    // block.
    if (std::fscanf(f, "%255s = ( %255s , %255s ) ", chave, valor, valor2) != 3)
      return false;
    *canto[0] = TextoPersistente::realDuploDoTexto(valor);
    *canto[1] = TextoPersistente::realDuploDoTexto(valor2);
  }
  return true;
}

bool GridVolumetrico::grava(const char* caminho) const
{
  // Mode "w" empties an existing file at once, so a failure later on does not bring the old
  // content back.
  FILE* f = std::fopen(caminho, "w");
  if (f == nullptr)
    return false;
  imprime(f);
  // Buffered text may reach the disk only on closing, so a full disk can show up here first.
  return std::fclose(f) == 0;
}

bool GridVolumetrico::carrega(const char* caminho)
{
  // A FIFO at the name is not waited on.
  FILE* f = abreStreamParaLeitura(caminho);
  if (f == nullptr)
    return false;
  // carregaArquivo leaves the stream open, so it is closed here whether the reading succeeded or
  // not.
  const bool ok = carregaArquivo(f);
  std::fclose(f);
  return ok;
}

bool GridVolumetrico::carregaArquivo(FILE* f)
{
  // A file of its own must hold the whole block as the writer wrote it: a half-written or
  // garbled file is refused rather than taken for a grid and written back by the next save.
  LocalidadeC c;
  // Everything is read into this temporary, and the object itself is not touched until all the
  // checks have passed.
  GridVolumetrico lido;
  // The index selects the kind of value: 0 to 5 are integers, 6 to 8 are times, and 9 to 12 are
  // corners. Both the loop bound and the offsets 6 and 9 depend on this order.
  static const char* const CHAVES[] = {"inline_inicial", "inline_final", "inline_incremento", "crossline_inicial",
                                       "crossline_final", "crossline_incremento", "tempo_inicial", "tempo_final",
                                       "tempo_incremento", "P1", "P2", "P3", "P4"};
  int* inteiros[] = {&lido.inline_inicial, &lido.inline_final, &lido.inline_incremento,
                     &lido.crossline_inicial, &lido.crossline_final, &lido.crossline_incremento};
  float* reais[] = {&lido.tempo_inicial, &lido.tempo_final, &lido.tempo_incremento};
  double* cantos[][2] = {{&lido.p1x, &lido.p1y}, {&lido.p2x, &lido.p2y}, {&lido.p3x, &lido.p3y}, {&lido.p4x, &lido.p4y}};
  bool ok = true;
  char linha[TextoPersistente::TAMANHO_PALAVRA];
  for (int i = 0; ok && i < 13; ++i) {
    ok = TextoPersistente::leLinha(f, linha, sizeof linha) != nullptr;
    const size_t n = std::strlen(CHAVES[i]);
    // The && order matters: linha is looked at only if a line was read, and linha + n only if the
    // key matched, so the line has at least n characters. Requiring " = " right after refuses a
    // longer key that merely starts the same way.
    ok = ok && std::strncmp(linha, CHAVES[i], n) == 0 && std::strncmp(linha + n, " = ", 3) == 0;
    if (!ok)
      break;
    const char* valor = linha + n + 3;
    char* fim = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would refuse a good
    // number.
    errno = 0;
    if (i < 6) {
      const long v = std::strtol(valor, &fim, 10);
      // fim equals valor when there are no digits. The int limits are tested separately because a
      // long may be wider, and then strtol reports no error.
      ok = fim != valor && errno == 0 && v >= INT_MIN && v <= INT_MAX;
      *inteiros[i] = static_cast<int>(v);
    } else if (i < 9) {
      *reais[i - 6] = std::strtof(valor, &fim);
      // strtof accepts the words "inf" and "nan" and turns an overflow into an infinity, and
      // isfinite refuses all three.
      ok = fim != valor && std::isfinite(*reais[i - 6]);
    } else {
      // sscanf already returns 2 once both numbers are read, even if the closing parenthesis is
      // missing. usados leaves -1 only when the text up to %n has matched, so it proves the
      // parenthesis.
      int usados = -1;
      ok = std::sscanf(valor, "( %lf , %lf )%n", cantos[i - 9][0], cantos[i - 9][1], &usados) == 2 && usados > 0;
      fim = const_cast<char*>(valor) + (usados > 0 ? usados : 0);
      ok = ok && std::isfinite(*cantos[i - 9][0]) && std::isfinite(*cantos[i - 9][1]);
    }
    while (ok && (*fim == ' ' || *fim == '\t'))
      ++fim;
    // Anything left over fails the line: in an integer field "12.5" stops at the point and is
    // refused.
    ok = ok && *fim == '\0';
  }
  // Only blank lines may follow.
  int ch;
  while (ok && (ch = std::fgetc(f)) != EOF)
    ok = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
  // fgetc returns EOF for a read error as well as for the end of the file, and only ferror tells
  // them apart.
  ok = ok && !std::ferror(f);
  if (ok)
    *this = lido;
  return ok;
}

void GridVolumetrico::getDescricao(char* descricao) const
{
  LocalidadeC c;
  // The size matches the buffer the caller must provide. snprintf cuts a longer text and still
  // ends it with a terminator.
  std::snprintf(descricao, 1024,
                "inline_inicial: %d\ninline_final: %d\ninline_incremento: %d\ncrossline_inicial: %d\n"
                "crossline_final: %d\ncrossline_incremento: %d\ntempo_inicial: %f\ntempo_final: %f\n"
                "tempo_incremento: %f\np1: (%lf, %lf)\np2: (%lf, %lf)\np3: (%lf, %lf)\np4: (%lf, %lf)\n",
                inline_inicial, inline_final, inline_incremento, crossline_inicial, crossline_final,
                crossline_incremento, tempo_inicial, tempo_final, tempo_incremento, p1x, p1y, p2x, p2y, p3x, p3y,
                p4x, p4y);
}

bool GridVolumetrico::intercepta(const GridVolumetrico& b) const
{
  // Two closed ranges are apart only if one starts after the other ends, so 100 to 200 and 200 to
  // 300 overlap at 200. Overlapping grids may still share no node, which intersecao finds out.
  if (b.inline_inicial > inline_final || b.inline_final < inline_inicial)
    return false;
  if (b.crossline_inicial > crossline_final || b.crossline_final < crossline_inicial)
    return false;
  if (b.tempo_inicial > tempo_final || b.tempo_final < tempo_inicial)
    return false;
  return true;
}

bool GridVolumetrico::contemSubGrid(const GridVolumetrico& b) const
{
  if (b.inline_inicial < inline_inicial || b.inline_final > inline_final)
    return false;
  if (b.crossline_inicial < crossline_inicial || b.crossline_final > crossline_final)
    return false;
  if (b.tempo_inicial < tempo_inicial || b.tempo_final > tempo_final)
    return false;
  if (!incrementoCompativel(b.inline_incremento, inline_incremento, b.inline_inicial == b.inline_final))
    return false;
  if (!incrementoCompativel(b.crossline_incremento, crossline_incremento,
                            b.crossline_inicial == b.crossline_final))
    return false;
  // Steps are compared by size in double, ignoring their sign.
  double a = std::fabs(static_cast<double>(b.tempo_incremento));
  double d = std::fabs(static_cast<double>(tempo_incremento));
  if (d == 0.0)
    return a == 0.0 || b.tempo_inicial == b.tempo_final;
  // k is the nearest whole multiple, and the tolerance absorbs float rounding. Steps of 0.012 over
  // 0.004 give k = 3 and almost no remainder, while 0.006 is 0.002 away from the nearest multiple
  // and is refused.
  double k = std::floor(a / d + 0.5);
  return std::fabs(a - k * d) < 0.000001;
}

bool GridVolumetrico::contemTraco(int i, int j) const
{
  // Both numbers must be nodes: an inline on the grid with a crossline between two nodes is
  // refused.
  return linhaNoGrid(i, inline_inicial, inline_final, inline_incremento) &&
         linhaNoGrid(j, crossline_inicial, crossline_final, crossline_incremento);
}

bool GridVolumetrico::contemPonto(int i, int j, float t) const
{
  if (!contemTraco(i, j))
    return false;
  // The ends are compared exactly; the tolerance below applies only to the position between
  // samples.
  if (t < tempo_inicial || t > tempo_final)
    return false;
  // One sample only, and the division below would be by zero.
  if (tempo_incremento == 0.0f)
    return t == tempo_inicial;
  // Times in seconds are seldom exact in float (0.084 is 20.9999981 steps of 0.004), so a time
  // within a thousandth of a step of a sample is on that sample.
  const double q = (static_cast<double>(t) - tempo_inicial) / tempo_incremento;
  // With a step of 0.004 from 0, a time of 0.086 gives q = 21.5, half a step from any sample, and
  // is refused.
  return std::fabs(q - std::round(q)) < 0.001;
}

bool GridVolumetrico::intersecao(const GridVolumetrico& b, GridVolumetrico* resultado) const
{
  IntervaloComAmostragemRegular ir, cr, tr;
  // Stops at the first axis without a common node, before resultado is written.
  if (!intersecaoEixo(inline_inicial, inline_final, inline_incremento, b.inline_inicial, b.inline_final,
                      b.inline_incremento, &ir) ||
      !intersecaoEixo(crossline_inicial, crossline_final, crossline_incremento, b.crossline_inicial,
                      b.crossline_final, b.crossline_incremento, &cr) ||
      !intersecaoEixo(tempo_inicial, tempo_final, tempo_incremento, b.tempo_inicial, b.tempo_final,
                      b.tempo_incremento, &tr))
    return false;
  // Built in a local grid, so resultado may point to this grid or to b: both have been read
  // completely before the copy.
  GridVolumetrico r;
  r.inline_inicial = ir.getInicioInteiro();
  r.inline_final = ir.getFimInteiro();
  r.inline_incremento = ir.getPassoInteiro();
  r.crossline_inicial = cr.getInicioInteiro();
  r.crossline_final = cr.getFimInteiro();
  r.crossline_incremento = cr.getPassoInteiro();
  r.tempo_inicial = static_cast<float>(tr.getInicio());
  r.tempo_final = static_cast<float>(tr.getFim());
  r.tempo_incremento = static_cast<float>(tr.getPasso());

  // Must come after the line ranges are set, since the corners are interpolated for exactly those
  // lines on this grid's edges.
  getCantos(r.inline_inicial, r.inline_final, r.crossline_inicial, r.crossline_final, &r.p1x, &r.p1y, &r.p2x,
            &r.p2y, &r.p3x, &r.p3y, &r.p4x, &r.p4y);
  resultado->copia(r);
  return true;
}

// Adds to P1 one offset along each edge; P4 is not used. Inlines 100 to 200 by 10, crosslines 1 to
// 101 by 1, P1 (0, 0), P2 (500, 0) and P3 (0, 1000) put inline 120, crossline 51 at (250, 200).
void GridVolumetrico::getXY(int i, int j, double* x, double* y) const
{
  *x = p1x + deslocamento(j, crossline_inicial, crossline_final, crossline_incremento, p2x - p1x) +
       deslocamento(i, inline_inicial, inline_final, inline_incremento, p3x - p1x);
  *y = p1y + deslocamento(j, crossline_inicial, crossline_final, crossline_incremento, p2y - p1y) +
       deslocamento(i, inline_inicial, inline_final, inline_incremento, p3y - p1y);
}

void GridVolumetrico::getInlineCrossline(double x, double y, double* inlineNum, double* crosslineNum) const
{
  // A map point is P1 + u E + v F, with E = P2 - P1 the crossline edge, F = P3 - P1 the inline
  // edge, u and v the fractions of the crossline and inline ranges; solve that 2x2 system.
  double ex = p2x - p1x, ey = p2y - p1y;
  double fx = p3x - p1x, fy = p3y - p1y;
  double dx = x - p1x, dy = y - p1y;
  // An axis takes part only if it has more than one line and its edge has a length; otherwise its
  // fraction stays 0 and the answer is its first line.
  bool temCrosslines = crossline_final != crossline_inicial && (ex != 0 || ey != 0);
  bool temInlines = inline_final != inline_inicial && (fx != 0 || fy != 0);
  // Zero when the two edges are parallel, in which case the system has no single solution.
  double det = ex * fy - ey * fx;
  double u = 0, v = 0;
  if (temCrosslines && temInlines && det != 0) {
    // Cramer's rule. For the point (250, 200) in the getXY example, det = 500000, u = 250000 /
    // 500000 = 0.5 and v = 100000 / 500000 = 0.2, which gives crossline 51 and inline 120. Points
    // outside the grid give fractions below 0 or above 1.
    u = (dx * fy - dy * fx) / det;
    v = (ex * dy - ey * dx) / det;
  } else {
    // A grid of one line (or with coincident edges): project on each edge that has a length.
    if (temCrosslines)
      u = (dx * ex + dy * ey) / (ex * ex + ey * ey);
    if (temInlines)
      v = (dx * fx + dy * fy) / (fx * fx + fy * fy);
  }
  *crosslineNum = crossline_inicial + u * (static_cast<double>(crossline_final) - crossline_inicial);
  *inlineNum = inline_inicial + v * (static_cast<double>(inline_final) - inline_inicial);
}

// Rounds the distance from the first line, with halves going up: 120.5 from 100 gives floor(20.5 +
// 0.5) = 21, so 121. The result may lie outside the grid or between nodes, so check it with
// contemTraco before using it as a trace.
void GridVolumetrico::getInlineCrosslineMaisProximo(double x, double y, int* inlineNum, int* crosslineNum) const
{
  double i, j;
  getInlineCrossline(x, y, &i, &j);
  *inlineNum = TextoPersistente::truncaInteiro(inline_inicial + std::floor(i - inline_inicial + 0.5));
  *crosslineNum = TextoPersistente::truncaInteiro(crossline_inicial + std::floor(j - crossline_inicial + 0.5));
}
