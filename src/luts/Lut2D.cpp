/*
 * Keeps a two-way colour and opacity table as one byte buffer and converts it to and from text.
 * Colours are derived data: the mark lists are the source and recalculaCores turns them into
 * cells. Opacity is separate: a second buffer keeps the base values, restauraOpacidadeBase copies
 * them back, and a colour rebuild touches neither. Reading frees the old contents, allocates, then
 * takes marks, opacities, base and regions in the order escreveCorpo writes them. Setters, and
 * getters that hand out writable references, announce the change through MudancasDoTexto.
 */
#include "Lut2D.h"

#include "abreParaLeitura.h"
#include "alocaVetor.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "GravacaoArquivo.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "Poligono.h"
#include "Regiao.h"
#include "Retangulo.h"
#include "TextoPersistente.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The columns and rows the colour rebuilds address.
const int CORES_ENDERECADAS = 256;

// Clamping as an int before the narrowing cast makes out-of-range values saturate instead of
// wrapping: 300 gives 255 and -4 gives 0. The fraction is dropped, so callers that want rounding
// add 0.5 first.
unsigned char byteDe(double v)
{
  return static_cast<unsigned char>(std::clamp(TextoPersistente::truncaInteiro(v), 0, 255));
}

} // namespace

Lut2D::Lut2D() : Item(LUT2D), n1(0), n2(0), celulas(nullptr), opacidadeBase(nullptr) {}

// Delegating to the empty constructor means the object counts as built before this body starts, so
// an exception from aloca still runs the destructor.
Lut2D::Lut2D(int tamanho1, int tamanho2) : Lut2D()
{
  if (tamanho1 < 1 || tamanho2 < 1)
    return;
  aloca(tamanho1, tamanho2, "");
  // With 256 columns the step is 1.0 and column i gets grey i. With 3 columns it is 127.5 and the
  // greys are 0, 128 and 255. A single column would divide by zero, hence the test.
  const float passo = n1 > 1 ? 255.0f / static_cast<float>(n1 - 1) : 0.0f;
  for (int i = 0; i < n1; ++i) {
    const unsigned char g = byteDe(static_cast<float>(i) * passo + 0.5f);
    for (int j = 0; j < n2; ++j)
      setCorBytes(i, j, g, g, g);
  }
}

Lut2D::Lut2D(Lut1D* tabela, int n) : Lut2D(n, n)
{
  // The result is not looked at: for a null table, or one whose size is not n, the cells keep the
  // grey ramp and zero opacity of the delegated constructor.
  copiaLut1D(tabela);
}

Lut2D::Lut2D(FILE* arquivo) : Item(arquivo, LUT2D), n1(0), n2(0), celulas(nullptr), opacidadeBase(nullptr)
{
  // This constructor does not delegate, so the destructor does not run when it throws; buffers and
  // regions read so far are released by hand on both failure paths.
  const char* falha = nullptr;
  try {
    falha = leCorpo(arquivo);
  } catch (...) {
    libera();
    throw;
  }
  if (falha != nullptr) {
    libera();
    throw ExcecaoCargaObjetoPersistente("Lut2D", falha);
  }
}

Lut2D::Lut2D(const char* caminho) : Lut2D()
{
  FILE* f = caminho != nullptr ? abreStreamParaLeitura(caminho) : nullptr;
  if (f == nullptr)
    return;
  // Inside a constructor the virtual call resolves to Lut2D::le, even while a derived object is
  // being built.
  try {
    if (!le(f))
      libera();
  } catch (...) {
    std::fclose(f);
    libera();
    throw;
  }
  std::fclose(f);
}

Lut2D::Lut2D(const Lut2D& outra) : Lut2D()
{
  // An empty source has no buffers to copy from, so the cells are skipped and only its marks
  // follow.
  if (outra.n1 > 0 && outra.n2 > 0) {
    aloca(outra.n1, outra.n2, "");
    const size_t n = static_cast<size_t>(n1) * static_cast<size_t>(n2);
    std::memcpy(celulas, outra.celulas, 4 * n);
    std::memcpy(opacidadeBase, outra.opacidadeBase, n);
  }
  if (!marcas1.adicionaTodos(outra.marcas1) || !marcas2.adicionaTodos(outra.marcas2)) {
    libera();
    throw ExcecaoMemoriaInsuficiente("Lut2D: copia das marcas.");
  }
}

Lut2D::~Lut2D()
{
  libera();
}

// Frees the buffers, deletes the regions and empties the mark lists.
void Lut2D::libera()
{
  // Sizes drop to zero together with the pointers, so dentro refuses every index afterwards and a
  // second call finds nothing to free. The delegating constructors depend on that: they call this
  // before throwing and the destructor then calls it again.
  delete[] celulas;
  delete[] opacidadeBase;
  celulas = opacidadeBase = nullptr;
  n1 = n2 = 0;
  regioes.apagaTodos();
  marcas1.limpa();
  marcas2.limpa();
}

// Zeroed buffers of n1 x n2 cells in place of the table's; the sizes change only once both
// exist. The texts of the failures begin with the prefix.
void Lut2D::aloca(int tamanho1, int tamanho2, const char* prefixo)
{
  const MudancasDoTexto::Aviso aviso(this);
  // The cell count is computed in 64 bits because 65536 x 65536 no longer fits an int.
  const long long n = static_cast<long long>(tamanho1) * tamanho2;
  const std::string rgba = std::string(prefixo) + "Lut2D: alocacao de buffer rgba (%lld bytes).";
  const std::string base = std::string(prefixo) + "Lut2D: alocacao de buffer opacidadeOriginal (%lld bytes).";
  // Owning pointers hold the new buffers until both exist. If the second allocation throws, the
  // first is freed and the table keeps its old cells and sizes.
  auto novasCelulas = alocaVetor<unsigned char>(static_cast<size_t>(4 * n), rgba.c_str(), 4 * n);
  auto novaBase = alocaVetor<unsigned char>(static_cast<size_t>(n), base.c_str(), n);
  delete[] celulas;
  delete[] opacidadeBase;
  celulas = novasCelulas.release();
  opacidadeBase = novaBase.release();
  n1 = tamanho1;
  n2 = tamanho2;
}

bool Lut2D::dentro(int i, int j) const
{
  // On an empty table this is false for every index, which keeps the cell methods away from the
  // null buffer.
  return i >= 0 && i < n1 && j >= 0 && j < n2;
}

// ---- Files ------------------------------------------------------------------------------------

bool Lut2D::gravaArquivo(const char* caminho, const std::function<bool(FILE*)>& escreve, std::string* erro)
{
  return caminho != nullptr && GravacaoArquivo::grava(caminho, escreve, erro);
}

bool Lut2D::salva(const char* caminho, std::string* erro)
{
  return gravaArquivo(caminho, [this](FILE* f) { return escreveCorpo(f); }, erro);
}

bool Lut2D::le(FILE* arquivo)
{
  const MudancasDoTexto::Aviso aviso(this);
  return leCorpo(arquivo) == nullptr;
}

void Lut2D::imprime(FILE* arquivo)
{
  Item::imprime(arquivo);
  escreveCorpo(arquivo);
}

bool Lut2D::escreveCorpo(FILE* f)
{
  if (f == nullptr)
    return false;
  // Numbers must be written with a decimal point whatever locale the process runs in, or the
  // reader would stop at the first fraction. leCorpo takes the same guard.
  LocalidadeC localidade;
  bool ok = std::fprintf(f, "%d\n%d\n", n1, n2) >= 0;
  for (TVector<MarcaCor>* marcas : {&marcas1, &marcas2}) {
    ok = ok && std::fprintf(f, "%d\n", marcas->getNumero()) >= 0;
    for (int k = 0; ok && k < marcas->getNumero(); ++k) {
      const MarcaCor& m = (*marcas)[k];
      ok = std::fprintf(f, "%d %f %f %f\n", m.indice, m.r, m.g, m.b) >= 0;
    }
  }
  // i is the outer loop here although memory runs along i first; leCorpo repeats this order, and
  // changing one alone would transpose the opacities.
  for (int i = 0; ok && i < n1; ++i)
    for (int j = 0; ok && j < n2; ++j)
      ok = std::fprintf(f, "%f ", celulas[4 * (i + j * n1) + 3] / 255.0f) >= 0;
  // Only row 0 of the base is written: copiaLut1D and leCorpo give all rows of a column the same
  // base value, so one byte per column restores the buffer.
  for (int i = 0; ok && i < n1; ++i)
    ok = std::fprintf(f, "%d ", opacidadeBase[i]) >= 0;
  ok = ok && std::fprintf(f, "%d\n", regioes.getNumero()) >= 0;
  for (int k = 0; ok && k < regioes.getNumero(); ++k)
    ok = regioes[k]->imprime(f);
  // Output is buffered, so a full disk may show only at the flush; without it the last writes
  // could fail unnoticed.
  return ok && std::fflush(f) == 0 && !std::ferror(f);
}

bool Lut2D::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaItem(marca);
  marca.valor(n1);
  marca.valor(n2);
  for (const TVector<MarcaCor>* marcas : {&marcas1, &marcas2}) {
    marca.valor(marcas->getNumero());
    for (int k = 0; k < marcas->getNumero(); ++k) {
      const MarcaCor& m = (*marcas)[k];
      marca.valor(m.indice);
      marca.valor(m.r);
      marca.valor(m.g);
      marca.valor(m.b);
    }
  }
  // Colours too: a table with statistics writes them.
  const size_t n = static_cast<size_t>(n1) * static_cast<size_t>(n2);
  if (n > 0) {
    marca.bytes(celulas, 4 * n);
    marca.bytes(opacidadeBase, n);
  }
  // The regions by their own text: few, and of kinds this table does not know.
  marca.valor(regioes.getNumero());
  if (regioes.getNumero() == 0)
    return true;
  char* dados = nullptr;
  size_t tamanho = 0;
  // The regions print themselves to a FILE, so an in-memory stream collects their text for the
  // mark.
  FILE* f = open_memstream(&dados, &tamanho);
  if (f == nullptr)
    return false;
  bool ok = true;
  for (int k = 0; ok && k < regioes.getNumero(); ++k)
    ok = regioes[k]->imprime(f);
  // Closing comes first: it settles the buffer's address and size, which are read just below. The
  // buffer stays with this function, which frees it on success and failure alike.
  ok = std::fclose(f) == 0 && ok && dados != nullptr;
  if (ok)
    marca.bytes(dados, tamanho);
  std::free(dados);
  return ok;
}

const char* Lut2D::leCorpo(FILE* f)
{
  // The old contents go before anything is read, so a later failure cannot bring them back. The
  // word returned names the value that failed, and the constructors put it in their exception
  // text.
  libera();
  if (f == nullptr)
    return "tamanho1";
  LocalidadeC localidade;
  int tamanho1 = 0, tamanho2 = 0;
  if (std::fscanf(f, "%d\n", &tamanho1) != 1 || tamanho1 < 1 || tamanho1 > TAMANHO_MAXIMO)
    return "tamanho1";
  if (std::fscanf(f, "%d\n", &tamanho2) != 1 || tamanho2 < 1 || tamanho2 > TAMANHO_MAXIMO)
    return "tamanho2";
  aloca(tamanho1, tamanho2, "Carga de ");

  // Axis 1 has to come first: its rebuild paints whole columns, column 0 included, and axis 2 then
  // repaints the cells of column 0.
  for (int eixo = 1; eixo <= 2; ++eixo) {
    TVector<MarcaCor>& marcas = eixo == 1 ? marcas1 : marcas2;
    const int limite = eixo == 1 ? n1 : n2;
    int k = 0;
    if (std::fscanf(f, "%d\n", &k) != 1 || k < 0)
      return "num_marcas";
    for (int m = 0; m < k; ++m) {
      MarcaCor marca;
      // A mark must name an existing entry: on an axis of 256 entries, 255 is accepted and 256
      // ends the reading.
      if (std::fscanf(f, "%d %f %f %f\n", &marca.indice, &marca.r, &marca.g, &marca.b) != 4 || marca.indice < 0 ||
          marca.indice >= limite)
        return "marca";
      if (!marcas.adiciona(marca))
        throw ExcecaoMemoriaInsuficiente("Carga de Lut2D: marcas de cor.");
    }
    recalculaCores(eixo);
  }

  for (int i = 0; i < n1; ++i) {
    for (int j = 0; j < n2; ++j) {
      float v;
      if (std::fscanf(f, "%f ", &v) != 1)
        return "opacidade";
      // The added 0.5 undoes the rounding of six decimals: byte 128 is written as 0.501961, which
      // times 255 is about 128.00006 and truncates to 128, while a value landing just below its
      // byte is lifted back to it.
      celulas[4 * (i + j * n1) + 3] = byteDe(static_cast<double>(v) * 255.0 + 0.5);
    }
  }
  for (int i = 0; i < n1; ++i) {
    int v;
    if (std::fscanf(f, "%d ", &v) != 1 || v < 0 || v > 255)
      return "opacidade_base";
    // The single value per column is spread over all rows, the form restauraOpacidadeBase expects.
    for (int j = 0; j < n2; ++j)
      opacidadeBase[i + j * n1] = static_cast<unsigned char>(v);
  }

  int numRegioes = 0;
  if (std::fscanf(f, "%d\n", &numRegioes) != 1 || numRegioes < 0)
    return "num_regioes";
  for (int k = 0; k < numRegioes; ++k) {
    // A region the factory cannot make leaves the stream out of step: the list ends there.
    Regiao* r = leRegiao(f);
    if (r == nullptr)
      break;
    // A polygon without vertices is dropped, and so is a region the list refuses; the list owns
    // only what it accepted, so the rest is deleted here.
    Poligono* p = dynamic_cast<Poligono*>(r);
    if ((p != nullptr && p->getNumVertices() == 0) || !regioes.adiciona(r))
      delete r;
  }
  return nullptr;
}

// ---- Cells ------------------------------------------------------------------------------------

int Lut2D::getTamanho1() const
{
  return n1;
}

int Lut2D::getTamanho2() const
{
  return n2;
}

void Lut2D::setCor(int i, int j, float r, float g, float b)
{
  const MudancasDoTexto::Aviso aviso(this);
  setCorBytes(i, j, byteDe(r * 255.0f), byteDe(g * 255.0f), byteDe(b * 255.0f));
}

void Lut2D::setCorBytes(int i, int j, unsigned char r, unsigned char g, unsigned char b)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (!dentro(i, j))
    return;
  // Four bytes per cell, with i running fastest: in a table 256 wide, cell (3, 2) starts at 4 x (3
  // + 2 x 256) = 2060. The opacity at offset 3 is left as it is.
  unsigned char* c = celulas + 4 * (i + j * n1);
  c[0] = r;
  c[1] = g;
  c[2] = b;
}

void Lut2D::setOpacidade(int i, int j, float valor)
{
  const MudancasDoTexto::Aviso aviso(this);
  setOpacidadeByte(i, j, byteDe(valor * 255.0f));
}

void Lut2D::setOpacidadeByte(int i, int j, unsigned char valor)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (dentro(i, j))
    celulas[4 * (i + j * n1) + 3] = valor;
}

void Lut2D::setCorOpacidade(int i, int j, float r, float g, float b, float opacidade)
{
  const MudancasDoTexto::Aviso aviso(this);
  setCor(i, j, r, g, b);
  setOpacidade(i, j, opacidade);
}

void Lut2D::setCorOpacidadeBytes(int i, int j, unsigned char r, unsigned char g, unsigned char b,
                                 unsigned char opacidade)
{
  const MudancasDoTexto::Aviso aviso(this);
  setCorBytes(i, j, r, g, b);
  setOpacidadeByte(i, j, opacidade);
}

void Lut2D::getCorOpacidadeBytes(int i, int j, unsigned char* r, unsigned char* g, unsigned char* b,
                                 unsigned char* opacidade) const
{
  // An outside cell reads from this array, so the same copy loop serves both cases.
  static const unsigned char ZEROS[4] = {0, 0, 0, 0};
  const unsigned char* c = dentro(i, j) ? celulas + 4 * (i + j * n1) : ZEROS;
  unsigned char* destinos[4] = {r, g, b, opacidade};
  for (int k = 0; k < 4; ++k)
    if (destinos[k] != nullptr)
      *destinos[k] = c[k];
}

void Lut2D::getCorOpacidade(int i, int j, float* r, float* g, float* b, float* opacidade) const
{
  unsigned char c[4];
  getCorOpacidadeBytes(i, j, &c[0], &c[1], &c[2], &c[3]);
  float* destinos[4] = {r, g, b, opacidade};
  for (int k = 0; k < 4; ++k)
    if (destinos[k] != nullptr)
      *destinos[k] = c[k] / 255.0f;
}

float Lut2D::getOpacidade(int i, int j) const
{
  float v;
  getCorOpacidade(i, j, nullptr, nullptr, nullptr, &v);
  return v;
}

unsigned char* Lut2D::getBufferRGBA()
{
  const MudancasDoTexto::Aviso aviso(this);
  // The pointer is null on an empty table and stops being valid once aloca or libera replaces the
  // buffer.
  return celulas;
}

void Lut2D::restauraOpacidadeBase()
{
  const MudancasDoTexto::Aviso aviso(this);
  const size_t n = static_cast<size_t>(n1) * static_cast<size_t>(n2);
  // Discards whatever was painted into the opacity channel since the base was set; colours stay.
  for (size_t k = 0; k < n; ++k)
    celulas[4 * k + 3] = opacidadeBase[k];
}

// ---- Marks and regions ------------------------------------------------------------------------

TVector<MarcaCor>& Lut2D::getMarcas1()
{
  const MudancasDoTexto::Aviso aviso(this);
  return marcas1;
}

TVector<MarcaCor>& Lut2D::getMarcas2()
{
  const MudancasDoTexto::Aviso aviso(this);
  return marcas2;
}

TVector<Regiao*>& Lut2D::getRegioes()
{
  const MudancasDoTexto::Aviso aviso(this);
  // Regions in this list are deleted by libera, so each must come from new and have no other
  // owner.
  return regioes;
}

Regiao* Lut2D::leRegiao(FILE* arquivo)
{
  int codigo = 0;
  {
    // The guard lives only in this block and is gone before a region's constructor takes over the
    // stream. The caller owns the region returned.
    LocalidadeC localidade;
    if (arquivo == nullptr || std::fscanf(arquivo, "%d\n", &codigo) != 1)
      return nullptr;
  }
  if (codigo == Regiao::RETANGULO)
    return new Retangulo(arquivo);
  if (codigo == Regiao::POLIGONO)
    return new Poligono(arquivo);
  return nullptr;
}

Lut2D::Edicao::~Edicao()
{
  MudancasDoTexto::avisa(&tabela);
}

// Walks the marks in list order, keeping the last one as start (s, inicio), and paints a ramp up
// to the next. With one mark at 100 of red 200, the slope is 2, so entry 50 gets 100; from there
// red climbs by 55 / 155 per entry to 255 at entry 255.
void Lut2D::recalculaCores(int eixo)
{
  const MudancasDoTexto::Aviso aviso(this);
  TVector<MarcaCor>& marcas = eixo == 1 ? marcas1 : marcas2;
  // Without axis-2 marks column 0 keeps its axis-1 colours; going on would paint a black to white
  // ramp over it.
  if (eixo != 1 && marcas.getNumero() == 0)
    return;
  // Only the painting is cut short, not the ramp: a 128-column table without marks ends at grey
  // 127, not white.
  const int limite = std::min(eixo == 1 ? n1 : n2, CORES_ENDERECADAS);
  // Axis 1 colours whole columns; axis 2 only the cells of primary code 0.
  auto pinta = [&](int x, const float cor[3]) {
    if (x < 0 || x >= limite)
      return;
    const unsigned char r = byteDe(cor[0]), g = byteDe(cor[1]), b = byteDe(cor[2]);
    if (eixo == 1) {
      for (int j = 0; j < n2; ++j)
        setCorBytes(x, j, r, g, b);
    } else {
      setCorBytes(0, x, r, g, b);
    }
  };
  // A ramp from the start (index s, colour inicio) towards a colour at index fim.
  int s = 0;
  float inicio[3] = {0.0f, 0.0f, 0.0f};
  auto rampa = [&](int fim, const float alvo[3], int ultimo) {
    float inclinacao[3];
    for (int c = 0; c < 3; ++c)
      inclinacao[c] = (alvo[c] - inicio[c]) / static_cast<float>(fim - s);
    // x - s keeps the slope in step even when s is negative and painting starts at 0.
    for (int x = std::max(s, 0); x <= ultimo && x < limite; ++x) {
      float cor[3];
      for (int c = 0; c < 3; ++c)
        cor[c] = inicio[c] + static_cast<float>(x - s) * inclinacao[c];
      pinta(x, cor);
    }
  };
  for (int k = 0; k < marcas.getNumero(); ++k) {
    const MarcaCor& m = marcas[k];
    const float cor[3] = {m.r, m.g, m.b};
    // The ramp stops one short of the mark, whose own entry is painted as the start of the next
    // ramp. The test also keeps fim - s above zero. Two marks at the same index make a hard edge:
    // the ramp below heads for the first colour, and the entry itself takes the second.
    if (m.indice > s)
      rampa(m.indice, cor, m.indice - 1);
    s = m.indice;
    std::copy(cor, cor + 3, inicio);
  }
  if (s < 255) {
    const float branco[3] = {255.0f, 255.0f, 255.0f};
    rampa(255, branco, 255);
  } else {
    // A last mark at 255 has no ramp after it, so its entry, skipped by the ramp before, is
    // painted here.
    pinta(s, inicio);
  }
}

bool Lut2D::copiaLut1D(Lut1D* tabela)
{
  const MudancasDoTexto::Aviso aviso(this);
  // The size is checked before anything is written, so a refused table leaves this one as it was.
  if (tabela == nullptr || tabela->getTamanho() != n1)
    return false;
  for (int i = 0; i < n1; ++i) {
    unsigned char r, g, b, a;
    tabela->getCorOpacidadeBytes(i, &r, &g, &b, &a);
    for (int j = 0; j < n2; ++j) {
      setCorOpacidadeBytes(i, j, r, g, b, a);
      opacidadeBase[i + j * n1] = a;
    }
  }
  for (int k = 0; k < tabela->getNumMarcas(); ++k) {
    const MarcaCor& m = tabela->getMarca(k);
    // The 1D marks hold colours from 0.0 to 1.0 and these lists use 0 to 255, so 0.5 becomes
    // 127.5.
    if (!marcas1.adiciona(MarcaCor{m.indice, m.r * 255.0f, m.g * 255.0f, m.b * 255.0f}))
      throw ExcecaoMemoriaInsuficiente("Lut2D: marcas de cor.");
  }
  // Repaints columns 0 to 255 from the marks, over the colours copied above; the copied opacities
  // remain.
  recalculaCores(1);
  return true;
}
