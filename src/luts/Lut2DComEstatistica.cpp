/*
 * Adds to the 2D table an optional block of statistics: a count per cell, two sequence names, a
 * colouring type, a deviation limit and the end points of a line. The histogram pointer decides
 * whether the block exists; without it the other values are neither saved nor marked. The block
 * follows the base body in the stream, and its arrays are sized by n1 x n2, so the body must be
 * read first. It also stores the cell colours, which on reading replace those rebuilt from the
 * marks.
 */
#include "Lut2DComEstatistica.h"

#include "abreParaLeitura.h"
#include "alocaVetor.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "LocalidadeC.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const FALHA_HISTOGRAMA = "Nao conseguiu alocar memoria para histograma 2d.";

// The text must not be null. The copy belongs to the caller and is released with delete[], as
// liberaEstatistica does.
char* copiaTexto(const char* texto)
{
  const size_t n = std::strlen(texto) + 1;
  char* copia = new (std::nothrow) char[n];
  if (copia == nullptr)
    throw ExcecaoMemoriaInsuficiente("Lut2DComEstatistica: nomes das sequencias.");
  std::memcpy(copia, texto, n);
  return copia;
}

// The value of a "key = value" line, to the end of the line whatever it holds (a trailing "\r"
// dropped): false at the end of the stream or on a line without " = ".
bool leValorDaLinha(FILE* f, std::string& valor)
{
  char* linha = nullptr;
  size_t capacidade = 0;
  // Reading the whole line lets a name hold blanks and have any length. getline allocates the
  // buffer with malloc, hence the free at the end, and returns -1 at the end of the stream.
  const ssize_t n = getline(&linha, &capacidade, f);
  bool lida = false;
  if (n > 0) {
    std::string texto(linha, static_cast<size_t>(n));
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r'))
      texto.pop_back();
    // The first separator counts, so "nome = a = b" yields "a = b".
    const size_t igual = texto.find(" = ");
    if (igual != std::string::npos) {
      valor = texto.substr(igual + 3);
      lida = true;
    } else if (texto.size() >= 2 && texto.compare(texto.size() - 2, 2, " =") == 0) {
      valor.clear(); // "key = " written with an empty value, its blank trimmed by an editor
      lida = true;
    }
  }
  std::free(linha);
  return lida;
}

// A key word and "=" at the start of a line of values.
bool leChave(FILE* f)
{
  char chave[256];
  // fscanf returns 1 as soon as the word is read, even if the \"=\" is missing. %n is stored only
  // after the \"=\" matched, so a value still at -1 reveals the missing sign. The word itself is
  // not compared with a name.
  int usados = -1;
  return std::fscanf(f, "%255s =%n", chave, &usados) == 1 && usados >= 0;
}

} // namespace

Lut2DComEstatistica::Lut2DComEstatistica() : Lut2D(), nome1(nullptr), nome2(nullptr), frequencias(nullptr)
{
  // iniciaEstatistica frees before it sets defaults, so each constructor nulls the three pointers
  // in its initialiser list first.
  iniciaEstatistica();
}

Lut2DComEstatistica::Lut2DComEstatistica(int tamanho1, int tamanho2)
    : Lut2D(tamanho1, tamanho2), nome1(nullptr), nome2(nullptr), frequencias(nullptr)
{
  iniciaEstatistica();
}

Lut2DComEstatistica::Lut2DComEstatistica(Lut1D* tabela, int n)
    : Lut2D(tabela, n), nome1(nullptr), nome2(nullptr), frequencias(nullptr)
{
  iniciaEstatistica();
}

Lut2DComEstatistica::Lut2DComEstatistica(FILE* arquivo)
    : Lut2D(arquivo), nome1(nullptr), nome2(nullptr), frequencias(nullptr)
{
  iniciaEstatistica();
  const char* falha = nullptr;
  try {
    // The base constructor has already consumed the body, leaving the stream at the block. A
    // stream without the block gives null too, and the table is then built without statistics.
    falha = leEstatistica(arquivo);
  } catch (...) {
    // This class's destructor does not run when its non-delegating constructor throws, so the
    // names and the histogram have to be freed here.
    liberaEstatistica();
    libera();
    throw;
  }
  if (falha != nullptr) {
    liberaEstatistica();
    libera();
    throw ExcecaoCargaObjetoPersistente("Lut2DComEstatistica", falha);
  }
}

Lut2DComEstatistica::Lut2DComEstatistica(const char* caminho) : Lut2DComEstatistica()
{
  // Unlike the base class, which stays empty, this constructor throws when the path does not open
  // or the contents do not read.
  if (caminho == nullptr)
    throw ExcecaoAbrirArquivoLeitura("", ENOENT);
  FILE* f = abreStreamParaLeituraOuFalha(caminho);
  std::string falha;
  try {
    const char* f1 = Lut2D::leCorpo(f);
    const char* f2 = f1 == nullptr ? leEstatistica(f) : nullptr;
    // The message is only prepared here and thrown after the stream is closed, outside the try, so
    // the stream is closed exactly once.
    if (f1 != nullptr || f2 != nullptr)
      falha = std::string(caminho) + ": falha na leitura de " + (f1 != nullptr ? f1 : f2) + ".";
  } catch (...) {
    std::fclose(f);
    liberaEstatistica();
    libera();
    throw;
  }
  std::fclose(f);
  if (!falha.empty()) {
    liberaEstatistica();
    libera();
    throw ExcecaoLerArquivo(falha.c_str());
  }
}

Lut2DComEstatistica::Lut2DComEstatistica(const Lut2DComEstatistica& outra)
    : Lut2D(outra), nome1(nullptr), nome2(nullptr), frequencias(nullptr)
{
  iniciaEstatistica();
  try {
    if (outra.nome1 != nullptr && outra.nome2 != nullptr)
      setNomesSequencias(outra.nome1, outra.nome2);
    // The base copy has already set n1 and n2 to the source's sizes, so the new histogram has as
    // many cells as the one copied.
    if (outra.frequencias != nullptr)
      std::memcpy(alocaFrequencias(), outra.frequencias, sizeof(int32_t) * static_cast<size_t>(n1) * n2);
  } catch (...) {
    liberaEstatistica();
    libera();
    throw;
  }
  tipoColoracao = outra.tipoColoracao;
  numMaxDesvios = outra.numMaxDesvios;
  std::memcpy(reta, outra.reta, sizeof reta);
}

Lut2DComEstatistica::~Lut2DComEstatistica()
{
  liberaEstatistica();
}

void Lut2DComEstatistica::liberaEstatistica()
{
  const MudancasDoTexto::Aviso aviso(this);
  delete[] nome1;
  delete[] nome2;
  delete[] frequencias;
  // Null pointers make a repeated call harmless, and a null histogram makes temEstatistica answer
  // false.
  nome1 = nome2 = nullptr;
  frequencias = nullptr;
}

// Returns the block to its defaults; used by the constructors and by leEstatistica before it fills
// in a new block.
void Lut2DComEstatistica::iniciaEstatistica()
{
  const MudancasDoTexto::Aviso aviso(this);
  liberaEstatistica();
  tipoColoracao = COR1D_OPAC2D;
  numMaxDesvios = 4;
  reta[0] = reta[1] = reta[2] = reta[3] = 0;
}

// ---- Files ------------------------------------------------------------------------------------

bool Lut2DComEstatistica::salva(const char* caminho, std::string* erro)
{
  return gravaArquivo(caminho, [this](FILE* f) { return escreve(f); }, erro);
}

bool Lut2DComEstatistica::escreve(FILE* arquivo)
{
  // The body goes first because the reader needs its sizes to know how many colours and counts
  // follow. Both parts share one file, so a failure in either fails the whole save.
  return escreveCorpo(arquivo) && escreveEstatistica(arquivo);
}

void Lut2DComEstatistica::imprime(FILE* arquivo)
{
  Lut2D::imprime(arquivo);
  escreveEstatistica(arquivo);
}

bool Lut2DComEstatistica::escreveEstatistica(FILE* f)
{
  if (f == nullptr)
    return false;
  LocalidadeC localidade;
  // Without a histogram a single line with 0 is written; reading it back clears the statistics and
  // ends the block.
  if (!temEstatistica())
    return std::fprintf(f, "lut2d_com_estatistica = 0\n") >= 0 && std::fflush(f) == 0;
  bool ok = std::fprintf(f, "lut2d_com_estatistica = 1\nnome_sequencia_1 = %s\nnome_sequencia_2 = %s\n",
                         nome1 != nullptr ? nome1 : "", nome2 != nullptr ? nome2 : "") >= 0 &&
            std::fprintf(f, "tipo = %s\nnum_max_desvios = %d\ncor = ",
                         tipoColoracao == AVO ? "AVO" : "COR1D_OPAC2D", numMaxDesvios) >= 0;
  // Colours and counts go out in memory order, k = i + j x n1, unlike the body's opacities, which
  // have i in the outer loop. leEstatistica fills them by the same k.
  const size_t n = static_cast<size_t>(n1) * static_cast<size_t>(n2);
  for (size_t k = 0; ok && k < n; ++k)
    ok = std::fprintf(f, "%d %d %d ", celulas[4 * k], celulas[4 * k + 1], celulas[4 * k + 2]) >= 0;
  ok = ok && std::fprintf(f, "\nfreq = ") >= 0;
  for (size_t k = 0; ok && k < n; ++k)
    ok = std::fprintf(f, "%ld ", static_cast<long>(frequencias[k])) >= 0;
  ok = ok && std::fprintf(f, "\nx_ini_reta = %d\ny_ini_reta = %d\nx_fim_reta = %d\ny_fim_reta = %d\n", reta[0],
                          reta[1], reta[2], reta[3]) >= 0;
  return ok && std::fflush(f) == 0 && !std::ferror(f);
}

bool Lut2DComEstatistica::marcaDoTexto(MarcaDoTexto& marca)
{
  if (!Lut2D::marcaDoTexto(marca))
    return false;
  marca.valor(temEstatistica());
  // Names, type and line stay out of the mark here because the text does not contain them without
  // a histogram.
  if (!temEstatistica())
    return true;
  marca.texto(nome1 != nullptr ? nome1 : "");
  marca.texto(nome2 != nullptr ? nome2 : "");
  marca.valor(tipoColoracao);
  marca.valor(numMaxDesvios);
  marca.bytes(frequencias, sizeof(int32_t) * static_cast<size_t>(n1) * static_cast<size_t>(n2));
  marca.bytes(reta, sizeof reta);
  return true;
}

bool Lut2DComEstatistica::le(FILE* arquivo)
{
  const MudancasDoTexto::Aviso aviso(this);
  // Reads the block alone, from where the stream stands, with the table's present n1 x n2 as the
  // number of values. An absent block counts as success and leaves the statistics as they were.
  return leEstatistica(arquivo) == nullptr;
}

// The value that did not read, or null when the block read whole or was absent.
const char* Lut2DComEstatistica::leEstatistica(FILE* f)
{
  if (f == nullptr)
    return nullptr;
  LocalidadeC localidade;
  // The block is optional, so the position is kept: if the first line is not its header, the
  // stream goes back for whoever reads next. This needs a stream that can seek.
  const off_t inicio = ftello(f);
  char palavra[64];
  int valor = 0;
  if (std::fscanf(f, "%63s = %d\n", palavra, &valor) != 2 || std::strcmp(palavra, "lut2d_com_estatistica") != 0) {
    std::clearerr(f);
    fseeko(f, inicio, SEEK_SET);
    return nullptr;
  }
  // Reset only once the header matched, and before the 0 is tested, so that a block saying 0
  // clears earlier statistics.
  iniciaEstatistica();
  if (valor == 0)
    return nullptr;

  std::string texto1, texto2, tipo;
  if (!leValorDaLinha(f, texto1) || !leValorDaLinha(f, texto2))
    return "nome_sequencia";
  setNomesSequencias(texto1.c_str(), texto2.c_str());
  if (!leValorDaLinha(f, tipo))
    return "tipo";
  // Only the text before the first blank is compared; find gives npos when there is none and the
  // whole value is taken. Any word but AVO means COR1D_OPAC2D.
  tipoColoracao = tipo.compare(0, tipo.find(' '), "AVO") == 0 ? AVO : COR1D_OPAC2D;
  std::string desvios;
  if (!leValorDaLinha(f, desvios) || std::sscanf(desvios.c_str(), "%d", &numMaxDesvios) != 1)
    return "num_max_desvios";

  const size_t n = static_cast<size_t>(n1) * static_cast<size_t>(n2);
  if (!leChave(f))
    return "cor";
  for (size_t k = 0; k < n; ++k) {
    // Read as int so that 256 or -1 is caught before narrowing to a byte. The opacity byte at 4 x
    // k + 3 keeps what the body set.
    int c[3];
    if (std::fscanf(f, "%d %d %d ", &c[0], &c[1], &c[2]) != 3)
      return "cor";
    for (int m = 0; m < 3; ++m) {
      if (c[m] < 0 || c[m] > 255)
        return "cor";
      celulas[4 * k + m] = static_cast<unsigned char>(c[m]);
    }
  }
  // From here on temEstatistica is true; a failure before this point leaves the table without
  // statistics.
  int32_t* freq = alocaFrequencias();
  if (!leChave(f))
    return "freq";
  for (size_t k = 0; k < n; ++k) {
    // A wider type than the stored one lets a count beyond 32 bits be rejected instead of cut.
    long long v;
    if (std::fscanf(f, "%lld ", &v) != 1 || v < INT32_MIN || v > INT32_MAX)
      return "freq";
    freq[k] = static_cast<int32_t>(v);
  }
  // The leading blank in each format skips the line end left by the value before it.
  const char* chaves[4] = {" x_ini_reta = %d", " y_ini_reta = %d", " x_fim_reta = %d", " y_fim_reta = %d"};
  for (int m = 0; m < 4; ++m)
    if (std::fscanf(f, chaves[m], &reta[m]) != 1)
      return "reta";
  // Consumes the last line end, so the next reader starts at its own text.
  std::fscanf(f, "\n");
  return nullptr;
}

// ---- Statistics -------------------------------------------------------------------------------

void Lut2DComEstatistica::setNomesSequencias(const char* texto1, const char* texto2)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (texto1 == nullptr || texto2 == nullptr)
    return;
  // Both copies are made before the old names go, so a failed allocation keeps the old pair, and
  // the table's own names may be passed as arguments.
  char* novo1 = copiaTexto(texto1);
  char* novo2;
  try {
    novo2 = copiaTexto(texto2);
  } catch (...) {
    delete[] novo1;
    throw;
  }
  delete[] nome1;
  delete[] nome2;
  nome1 = novo1;
  nome2 = novo2;
}

bool Lut2DComEstatistica::getNomesSequencias(const char** texto1, const char** texto2) const
{
  // The pointers still belong to the table and last until the names are set again or the
  // statistics are freed.
  if (texto1 != nullptr)
    *texto1 = nome1;
  if (texto2 != nullptr)
    *texto2 = nome2;
  return nome1 != nullptr && nome2 != nullptr;
}

int32_t* Lut2DComEstatistica::novasFrequencias()
{
  const MudancasDoTexto::Aviso aviso(this);
  const size_t n = static_cast<size_t>(n1) * static_cast<size_t>(n2);
  // The trailing parentheses zero the counts. The array is not attached to the table: the caller
  // owns it until it is stored, as alocaFrequencias does.
  int32_t* f = new (std::nothrow) int32_t[n > 0 ? n : 1]();
  if (f == nullptr)
    throw ExcecaoMemoriaInsuficiente(FALHA_HISTOGRAMA);
  return f;
}

int32_t* Lut2DComEstatistica::alocaFrequencias()
{
  const MudancasDoTexto::Aviso aviso(this);
  // An existing histogram is returned with its counts; only a new one starts at zero.
  if (frequencias == nullptr)
    frequencias = novasFrequencias();
  return frequencias;
}

int32_t* Lut2DComEstatistica::getFrequencias()
{
  const MudancasDoTexto::Aviso aviso(this);
  return frequencias;
}

int Lut2DComEstatistica::setFrequencias(int n, const int32_t* valores)
{
  const MudancasDoTexto::Aviso aviso(this);
  alocaFrequencias();
  // A 256 x 256 table takes up to 65536 values. A shorter list replaces only the first n counts
  // and leaves the rest.
  if (n < 0 || static_cast<long long>(n) > static_cast<long long>(n1) * n2 || (n > 0 && valores == nullptr))
    return 0;
  std::memcpy(frequencias, valores, sizeof(int32_t) * static_cast<size_t>(n));
  return 1;
}

bool Lut2DComEstatistica::temEstatistica() const
{
  return frequencias != nullptr;
}

void Lut2DComEstatistica::setReta(int xIni, int yIni, int xFim, int yFim)
{
  const MudancasDoTexto::Aviso aviso(this);
  reta[0] = xIni;
  reta[1] = yIni;
  reta[2] = xFim;
  reta[3] = yFim;
}

bool Lut2DComEstatistica::getReta(int* xIni, int* yIni, int* xFim, int* yFim) const
{
  // Without a histogram the line has no meaning for callers: the outputs are left untouched.
  if (!temEstatistica())
    return false;
  int* destinos[4] = {xIni, yIni, xFim, yFim};
  for (int m = 0; m < 4; ++m)
    if (destinos[m] != nullptr)
      *destinos[m] = reta[m];
  return true;
}

void Lut2DComEstatistica::setNumMaxDesvios(int n)
{
  const MudancasDoTexto::Aviso aviso(this);
  numMaxDesvios = n;
}

int Lut2DComEstatistica::getNumMaxDesvios() const
{
  return numMaxDesvios;
}

void Lut2DComEstatistica::setTipo(int tipo)
{
  const MudancasDoTexto::Aviso aviso(this);
  // Any number is kept as given, but the text knows two types: a value other than AVO is written
  // as COR1D_OPAC2D.
  tipoColoracao = tipo;
}

int Lut2DComEstatistica::getTipo() const
{
  return tipoColoracao;
}
