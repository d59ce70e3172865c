/*
 * Holds a table of n colours and opacities in parallel arrays, with k colour marks from which the
 * colours are interpolated. New contents are built apart in a Tabela and taken by adota only when
 * complete, so a failed read leaves the table as it was. A change of entries gives the table a new
 * version number; a change of opacities also raises a flag, which marcaDoTexto later turns into a
 * number of its own. Files carry the marks and the opacities, and the colours are worked out again
 * by recalculaCores after reading. carregaTextura1D sends the first 256 entries to OpenGL as
 * bytes.
 */
#include "Lut1D.h"

#include "abreParaLeitura.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "TexturasDeTabelas.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "GravacaoArquivo.h"
#include "LocalidadeC.h"
#include "TextoPersistente.h"
#include "alocaVetor.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

// The entries the colour rebuild and the texture address.
const int ENTRADAS_TEXTURA = 256;

unsigned char byteDaFracao(float v)
{
  return static_cast<unsigned char>(TextoPersistente::truncaInteiro(v * 255.0f));
}

} // namespace

// The arrays of a table being built, owned until the table takes them.
struct Lut1D::Tabela {
  int n = 0;
  int k = 0;
  std::unique_ptr<float[]> r, g, b, opacidade;
  // Room for n marks from the start, so insereMarca never has to grow it; k may not pass n.
  std::unique_ptr<MarcaCor[]> marcas;

  void aloca(int tamanho)
  {
    n = tamanho;
    const char* formato = "Lut1D: alocacao de buffer rgba e tag (%lld bytes).";
    const size_t quantos = static_cast<size_t>(n);
    const long long bytes = 4LL * n;
    r = alocaVetor<float>(quantos, formato, bytes);
    g = alocaVetor<float>(quantos, formato, bytes);
    b = alocaVetor<float>(quantos, formato, bytes);
    opacidade = alocaVetor<float>(quantos, formato, bytes);
    marcas = alocaVetor<MarcaCor>(quantos, formato, bytes);
  }
};

namespace {

std::atomic<uint64_t> ultimaVersaoDasEntradas{0};

// One counter serves every table, so two tables do not share a number, nor does a new table built
// at the address of an old one. Relaxed order is enough: only the number has to be unique, no
// other data is published through it.
uint64_t novaVersaoDasEntradas()
{
  return ultimaVersaoDasEntradas.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

// The empty table: no entries and null arrays. Constructors that delegate here count as complete
// after it, so the destructor runs if their own body throws.
Lut1D::Lut1D()
    : Item(LUT1D), n(0), r(nullptr), g(nullptr), b(nullptr), opacidade(nullptr), marcas(nullptr), k(0),
      versao(novaVersaoDasEntradas())
{
}

// A grey ramp, fully opaque: 5 entries give 0, 0.25, 0.5, 0.75 and 1. A single entry gets 0, which
// avoids dividing by zero, and a size of zero or less leaves the table empty.
Lut1D::Lut1D(int tamanho) : Lut1D()
{
  if (tamanho <= 0)
    return;
  Tabela t;
  t.aloca(tamanho);
  for (int i = 0; i < tamanho; ++i) {
    const float v = tamanho > 1 ? static_cast<float>(i) / static_cast<float>(tamanho - 1) : 0.0f;
    t.r[i] = t.g[i] = t.b[i] = v;
    t.opacidade[i] = 1.0f;
  }
  adota(t);
}

Lut1D::Lut1D(const char* caminho) : Lut1D()
{
  carrega(caminho);
}

// The Item part is read from the stream first, then the body, the order in which imprime writes
// them. On failure the exception names the value that did not read, and the arrays read so far go
// with t.
Lut1D::Lut1D(FILE* arquivo)
    : Item(arquivo, LUT1D), n(0), r(nullptr), g(nullptr), b(nullptr), opacidade(nullptr), marcas(nullptr), k(0),
      versao(novaVersaoDasEntradas())
{
  Tabela t;
  const char* falha = leCorpo(arquivo, t);
  if (falha != nullptr)
    throw ExcecaoCargaObjetoPersistente("Lut1D", falha);
  adota(t);
  recalculaCores();
}

// Colours are copied, not recalculated, so those given by setCor reach the copy. The copy takes
// its own version number.
Lut1D::Lut1D(const Lut1D& outra) : Lut1D()
{
  if (outra.n <= 0)
    return;
  Tabela t;
  t.aloca(outra.n);
  std::copy(outra.r, outra.r + outra.n, t.r.get());
  std::copy(outra.g, outra.g + outra.n, t.g.get());
  std::copy(outra.b, outra.b + outra.n, t.b.get());
  std::copy(outra.opacidade, outra.opacidade + outra.n, t.opacidade.get());
  std::copy(outra.marcas, outra.marcas + outra.k, t.marcas.get());
  t.k = outra.k;
  adota(t);
}

Lut1D::~Lut1D()
{
  TexturasDeTabelas::esquece(this);
  libera();
}

// To be called after every write to r, g, b or opacidade.
void Lut1D::entradasMudaram()
{
  versao = novaVersaoDasEntradas();
}

void Lut1D::libera()
{
  delete[] r;
  delete[] g;
  delete[] b;
  delete[] opacidade;
  delete[] marcas;
  r = g = b = opacidade = nullptr;
  marcas = nullptr;
  n = k = 0;
}

// Takes ownership of the arrays from t, leaving its pointers null. The old arrays go first, so t
// must be complete by the time it comes here.
void Lut1D::adota(Tabela& t)
{
  const MudancasDoTexto::Aviso aviso(this);
  libera();
  n = t.n;
  k = t.k;
  r = t.r.release();
  g = t.g.release();
  b = t.b.release();
  opacidade = t.opacidade.release();
  marcas = t.marcas.release();
  entradasMudaram();
  opacidadesAlteradas();
}

namespace {

std::atomic<uint64_t> ultimaVersaoDasOpacidades{0};

} // namespace

// Only the first change since marcaDoTexto last lowered the flag gives the warning: 256 calls of
// setOpacidade in a row warn once.
void Lut1D::opacidadesAlteradas()
{
  // As a horizon's nodes: the flag taken and set in one step, safe from any thread.
  if (opacidadesMudaram.exchange(true))
    return;
  MudancasDoTexto::avisa(this);
}

bool Lut1D::dentro(int i) const
{
  return i >= 0 && i < n;
}

// ---- Files ------------------------------------------------------------------------------------

void Lut1D::imprime(FILE* arquivo)
{
  Item::imprime(arquivo);
  escreve(arquivo);
}

// Covers what escreve writes, so the colour entries are left out: they are not in the text. A new
// opacity number is drawn only when the flag was up, so a call with no opacity change in between
// gives the same number again.
bool Lut1D::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaItem(marca);
  marca.valor(n);
  marca.valor(k);
  for (int i = 0; i < k; ++i) {
    marca.valor(marcas[i].indice);
    marca.valor(marcas[i].r);
    marca.valor(marcas[i].g);
    marca.valor(marcas[i].b);
  }
  // The opacities by the number of their state, not by their bytes.
  if (opacidadesMudaram.exchange(false))
    versaoDasOpacidades = ultimaVersaoDasOpacidades.fetch_add(1, std::memory_order_relaxed) + 1;
  marca.valor(versaoDasOpacidades);
  return true;
}

int Lut1D::salva(const char* caminho, std::string* erro)
{
  if (caminho == nullptr)
    return 0;
  return GravacaoArquivo::grava(caminho, [this](FILE* f) {
    escreve(f);
    return true;
  }, erro) ? 1 : 0;
}

// The file holds the body alone, without the Item part that imprime puts before it. Returns 0,
// with the table unchanged, when the file does not open or does not read.
int Lut1D::carrega(const char* caminho)
{
  FILE* f = caminho != nullptr ? abreStreamParaLeitura(caminho) : nullptr;
  if (f == nullptr)
    return 0;
  const bool lida = le(f);
  std::fclose(f);
  return lida ? 1 : 0;
}

bool Lut1D::le(FILE* arquivo)
{
  Tabela t;
  if (leCorpo(arquivo, t) != nullptr)
    return false;
  // The table must own the new arrays before the colours are computed, since recalculaCores reads
  // the marks and writes r, g and b in place.
  adota(t);
  recalculaCores();
  return true;
}

// Reads a whole body into t; null when it read, else the name of the value that did not.
const char* Lut1D::leCorpo(FILE* arquivo, Tabela& t)
{
  if (arquivo == nullptr)
    return "tamanho";
  // sscanf reads decimals by the locale in force, so this stands until the last value is read.
  LocalidadeC localidade;
  char linha[256];
  auto proxima = [&]() { return TextoPersistente::leLinha(arquivo, linha, sizeof linha) != nullptr; };

  int tamanho = 0, numMarcas = 0;
  // One value or mark a line: size, number of marks, the marks, then one opacity per entry; 3
  // entries with 1 mark take 6 lines. Both counts are checked before anything is allocated or
  // indexed by them.
  if (!proxima() || std::sscanf(linha, "%d", &tamanho) != 1 || tamanho < 1 || tamanho > TAMANHO_MAXIMO)
    return "tamanho";
  if (!proxima() || std::sscanf(linha, "%d", &numMarcas) != 1 || numMarcas < 0 || numMarcas > tamanho)
    return "num_marcas";
  t.aloca(tamanho);
  for (int i = 0; i < numMarcas; ++i) {
    MarcaCor& m = t.marcas[i];
    if (!proxima() || std::sscanf(linha, "%d %f %f %f", &m.indice, &m.r, &m.g, &m.b) != 4 || m.indice < 0 ||
        m.indice >= tamanho)
      return "marca";
  }
  t.k = numMarcas;
  for (int i = 0; i < tamanho; ++i) {
    if (!proxima() || std::sscanf(linha, "%f", &t.opacidade[i]) != 1)
      return "opacidade";
  }
  return nullptr;
}

void Lut1D::escreve(FILE* arquivo)
{
  if (arquivo == nullptr)
    return;
  LocalidadeC localidade;
  std::fprintf(arquivo, "%d\n", n);
  std::fprintf(arquivo, "%d\n", k);
  for (int i = 0; i < k; ++i)
    std::fprintf(arquivo, "%d %.3f %.3f %.3f\n", marcas[i].indice, marcas[i].r, marcas[i].g, marcas[i].b);
  for (int i = 0; i < n; ++i)
    std::fprintf(arquivo, "%f\n", opacidade[i]);
}

// ---- Entries ----------------------------------------------------------------------------------

int Lut1D::getTamanho() const
{
  return n;
}

// Takes only entries 0 to 255, even in a longer table.
void Lut1D::setOpacidade(int i, float valor)
{
  if (i < 0 || i > 255 || !dentro(i))
    return;
  opacidade[i] = valor;
  entradasMudaram();
  opacidadesAlteradas();
}

void Lut1D::setOpacidadeByte(int i, unsigned char valor)
{
  if (!dentro(i))
    return;
  opacidade[i] = valor / 255.0f;
  entradasMudaram();
  opacidadesAlteradas();
}

// No opacity warning here, as the text does not hold these colours. They last until the next
// recalculaCores, which writes over the first 256 entries.
void Lut1D::setCor(int i, float vr, float vg, float vb)
{
  if (!dentro(i))
    return;
  r[i] = vr;
  g[i] = vg;
  b[i] = vb;
  entradasMudaram();
}

void Lut1D::setCorBytes(int i, unsigned char vr, unsigned char vg, unsigned char vb)
{
  setCor(i, vr / 255.0f, vg / 255.0f, vb / 255.0f);
}

void Lut1D::setCorOpacidade(int i, float vr, float vg, float vb, float va)
{
  if (!dentro(i))
    return;
  setCor(i, vr, vg, vb);
  opacidade[i] = va;
  // Numbered again after the opacity is written, since the number drawn inside setCor came before
  // it.
  entradasMudaram();
  opacidadesAlteradas();
}

void Lut1D::setCorOpacidadeBytes(int i, unsigned char vr, unsigned char vg, unsigned char vb, unsigned char va)
{
  setCorOpacidade(i, vr / 255.0f, vg / 255.0f, vb / 255.0f, va / 255.0f);
}

float Lut1D::getOpacidade(int i) const
{
  return dentro(i) ? opacidade[i] : 0.0f;
}

void Lut1D::getCorOpacidade(int i, float* vr, float* vg, float* vb, float* va) const
{
  // Outside the table all four are 0; carregaTextura1D counts on this to fill its 256 texels from
  // a shorter table.
  const bool ok = dentro(i);
  *vr = ok ? r[i] : 0.0f;
  *vg = ok ? g[i] : 0.0f;
  *vb = ok ? b[i] : 0.0f;
  *va = ok ? opacidade[i] : 0.0f;
}

void Lut1D::getCorOpacidadeBytes(int i, unsigned char* vr, unsigned char* vg, unsigned char* vb,
                                 unsigned char* va) const
{
  float fr, fg, fb, fa;
  getCorOpacidade(i, &fr, &fg, &fb, &fa);
  *vr = byteDaFracao(fr);
  *vg = byteDaFracao(fg);
  *vb = byteDaFracao(fb);
  *va = byteDaFracao(fa);
}

// ---- Marks ------------------------------------------------------------------------------------

int Lut1D::insereMarca(int indice, float vr, float vg, float vb)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (k >= n || !dentro(indice))
    return 0;
  // Marks stay in ascending order of index, as recalculaCores needs. An equal index goes before
  // the one already there: the ramp below then ends towards the new colour, while the entry itself
  // and the ramp above start from the old one.
  int pos = 0;
  while (pos < k && marcas[pos].indice < indice)
    ++pos;
  // Moved from the end backwards, so that no mark is overwritten before it is copied.
  for (int i = k; i > pos; --i)
    marcas[i] = marcas[i - 1];
  marcas[pos] = MarcaCor{indice, vr, vg, vb};
  ++k;
  recalculaCores();
  return 1;
}

// Finds a mark up to 2 entries away: one at 100 answers for 98 to 102. It is the first in order,
// not the nearest: with marks at 99 and 101, asking for 101 gives the one at 99.
int Lut1D::procuraMarca(int indice) const
{
  for (int i = 0; i < k; ++i) {
    const long distancia = static_cast<long>(marcas[i].indice) - indice;
    if (distancia > -3 && distancia < 3)
      return i;
  }
  return -1;
}

// pos is the place among the marks, as procuraMarca returns it, not the entry's index; its -1 is
// refused with 0.
int Lut1D::removeMarca(int pos)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (pos < 0 || pos >= k)
    return 0;
  for (int i = pos; i + 1 < k; ++i)
    marcas[i] = marcas[i + 1];
  --k;
  recalculaCores();
  return 1;
}

int Lut1D::getNumMarcas() const
{
  return k;
}

// The reference points into the table's own array, so it must not be kept across an insertion, a
// removal or a load.
const MarcaCor& Lut1D::getMarca(int pos) const
{
  static const MarcaCor NENHUMA = {0, 0.0f, 0.0f, 0.0f};
  return pos >= 0 && pos < k ? marcas[pos] : NENHUMA;
}

// Straight ramps from black at entry 0, through each mark, to white at entry 255. With one mark
// (1, 0, 0) at 100, entry 50 is (0.5, 0, 0), entry 100 is the mark's colour, and from there green
// and blue climb by 1/155 an entry.
void Lut1D::recalculaCores()
{
  entradasMudaram();
  // A shorter table gets the beginning of the same ramp, not a squeezed one: without marks, 128
  // entries end at 127/255.
  const int limite = std::min(n, ENTRADAS_TEXTURA);
  float* componente[3] = {r, g, b};
  // Each component runs from the start (index s, colour inicio) to the next mark.
  int s = 0;
  float inicio[3] = {0.0f, 0.0f, 0.0f};
  for (int m = 0; m < k; ++m) {
    const MarcaCor& marca = marcas[m];
    const float cor[3] = {marca.r, marca.g, marca.b};
    if (marca.indice > s) {
      for (int c = 0; c < 3; ++c) {
        const float inclinacao = (cor[c] - inicio[c]) / static_cast<float>(marca.indice - s);
        // Stops short of the mark, whose own entry is written as the start of the next ramp. A
        // mark at entry 0 has no ramp before it and only sets the starting colour.
        for (int j = s; j < marca.indice && j < limite; ++j)
          componente[c][j] = inicio[c] + static_cast<float>(j - s) * inclinacao;
      }
    }
    s = marca.indice;
    std::copy(cor, cor + 3, inicio);
  }
  if (s < 255) {
    for (int c = 0; c < 3; ++c) {
      const float inclinacao = (1.0f - inicio[c]) / static_cast<float>(255 - s);
      for (int j = s; j <= 255 && j < limite; ++j)
        componente[c][j] = inicio[c] + static_cast<float>(j - s) * inclinacao;
    }
  } else if (limite > 255) {
    // With the last mark at 255 no ramp is left to write that entry, so it takes the mark's colour
    // here.
    for (int c = 0; c < 3; ++c)
      componente[c][255] = inicio[c];
  }
}

// ---- OpenGL -----------------------------------------------------------------------------------

void Lut1D::carregaTextura1D() const
{
  // Works on the 1D texture bound at the call, so the context must be current and the texture
  // already bound.
  unsigned char texels[ENTRADAS_TEXTURA * 4];
  for (int p = 0; p < ENTRADAS_TEXTURA; ++p)
    getCorOpacidadeBytes(p, &texels[4 * p], &texels[4 * p + 1], &texels[4 * p + 2], &texels[4 * p + 3]);
  // Only level 0 is given, and OpenGL's default minifying filter asks for mipmaps, without which
  // the texture would not be complete. Nearest also keeps neighbouring entries from blending.
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  // This mode belongs to the texture unit, not to the texture: binding the texture later does not
  // bring it back.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, ENTRADAS_TEXTURA);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, ENTRADAS_TEXTURA, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}
