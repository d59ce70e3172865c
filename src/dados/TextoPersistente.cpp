/*
 * Writes and reads lines of key and value on a C stream. The number readers split a line with
 * leChaveValor, check that the value begins with a number and then convert it with inteiroDoTexto,
 * realDoTexto or realDuploDoTexto. Word values end at the first blank, while quoted ones go
 * through leValorTexto, which takes the rest of the line. Nothing but the stream's position is
 * kept between calls, so a reader must be called when its line comes next.
 */
#include "TextoPersistente.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "LocalidadeC.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the text starts (after blanks) with a number that strto* can convert.
template <class F>
bool converte(const char* texto, F conversao)
{
  // strto* sets fim to the first character it did not use, which is texto itself when nothing was
  // converted. Text after the number is accepted: "12abc" passes and reads as 12.
  char* fim = nullptr;
  conversao(texto, &fim);
  return fim != texto;
}

} // namespace

void TextoPersistente::escreveInteiro(FILE* f, const char* chave, int valor)
{
  std::fprintf(f, "%s = %d\n", chave, valor);
}

void TextoPersistente::escreveReal(FILE* f, const char* chave, double valor)
{
  // Must be in force before the print: %f takes its decimal separator from the locale, and a comma
  // would end the number on reading, "1,5" giving 1.
  LocalidadeC c;
  std::fprintf(f, "%s = %f\n", chave, valor);
}

void TextoPersistente::escrevePalavra(FILE* f, const char* chave, const char* palavra)
{
  std::fprintf(f, "%s = %s\n", chave, palavra);
}

void TextoPersistente::escreveNome(FILE* f, const char* chave, const char* nome)
{
  std::fprintf(f, "%s = \"%s\"\n", chave, nome);
}

void TextoPersistente::escreveSimNao(FILE* f, const char* chave, bool valor)
{
  std::fprintf(f, "%s = %s\n", chave, valor ? "SIM" : "NAO");
}

bool TextoPersistente::leChaveValor(FILE* f, char* chave, char* valor)
{
  // The trailing blank of the pattern also eats the line end ("\r\n" included).
  return std::fscanf(f, "%255s = %255s ", chave, valor) == 2;
}

int TextoPersistente::leInteiro(FILE* f, const char* classe, const char* chave)
{
  char k[TAMANHO_PALAVRA], v[TAMANHO_PALAVRA];
  // The key read into k is not compared with chave, which serves the exception. The number is
  // checked here because inteiroDoTexto gives 0 for text without one, which could not be told from
  // a written 0.
  if (!leChaveValor(f, k, v) || !converte(v, [](const char* t, char** e) { return std::strtol(t, e, 10); }))
    throw ExcecaoCargaObjetoPersistente(classe, chave);
  return inteiroDoTexto(v);
}

float TextoPersistente::leReal(FILE* f, const char* classe, const char* chave)
{
  LocalidadeC c;
  char k[TAMANHO_PALAVRA], v[TAMANHO_PALAVRA];
  if (!leChaveValor(f, k, v) || !converte(v, [](const char* t, char** e) { return std::strtof(t, e); }))
    throw ExcecaoCargaObjetoPersistente(classe, chave);
  return realDoTexto(v);
}

double TextoPersistente::leRealDuplo(FILE* f, const char* classe, const char* chave)
{
  LocalidadeC c;
  char k[TAMANHO_PALAVRA], v[TAMANHO_PALAVRA];
  if (!leChaveValor(f, k, v) || !converte(v, [](const char* t, char** e) { return std::strtod(t, e); }))
    throw ExcecaoCargaObjetoPersistente(classe, chave);
  return realDuploDoTexto(v);
}

void TextoPersistente::lePalavra(FILE* f, char* palavra, const char* classe, const char* chave)
{
  char k[TAMANHO_PALAVRA];
  if (!leChaveValor(f, k, palavra))
    throw ExcecaoCargaObjetoPersistente(classe, chave);
}

bool TextoPersistente::leSimNao(FILE* f, const char* classe, const char* chave)
{
  char v[TAMANHO_PALAVRA];
  lePalavra(f, v, classe, chave);
  return std::strcmp(v, "SIM") == 0;
}

void TextoPersistente::leNome(FILE* f, char* nome, const char* classe, const char* chave)
{
  char k[TAMANHO_PALAVRA];
  if (!leValorTexto(f, k, nome))
    throw ExcecaoCargaObjetoPersistente(classe, chave);
}

void TextoPersistente::leCaminho(FILE* f, std::string* caminho, const char* classe, const char* chave)
{
  char k[TAMANHO_PALAVRA];
  if (!leValorTexto(f, k, caminho))
    throw ExcecaoCargaObjetoPersistente(classe, chave);
}

bool TextoPersistente::leOpcional(FILE* f, const char* chave, char* valor)
{
  // Taken before the read, since leChaveValor consumes the line and the blanks after it even when
  // the key turns out to be another.
  long posicao = std::ftell(f);
  char k[TAMANHO_PALAVRA];
  if (leChaveValor(f, k, valor) && std::strcmp(k, chave) == 0)
    return true;
  // valor may by now hold the word of another key's line, so it is emptied before the false
  // answer.
  valor[0] = '\0';
  std::clearerr(f);
  if (posicao >= 0)
    std::fseek(f, posicao, SEEK_SET);
  return false;
}

bool TextoPersistente::leValorTexto(FILE* f, char* chave, char* valor)
{
  valor[0] = '\0';
  std::string texto;
  if (!leValorTexto(f, chave, &texto))
    return false;
  // At most a whole name of TAMANHO_PALAVRA - 1 bytes.
  const size_t tamanho = std::min(texto.size(), static_cast<size_t>(TAMANHO_PALAVRA - 1));
  std::memcpy(valor, texto.data(), tamanho);
  valor[tamanho] = '\0';
  return true;
}

bool TextoPersistente::leValorTexto(FILE* f, char* chave, std::string* valor)
{
  valor->clear();
  if (std::fscanf(f, "%255s = ", chave) != 1)
    return false;
  std::string linha;
  int ch;
  while ((ch = std::fgetc(f)) != EOF && ch != '\n')
    linha.push_back(static_cast<char>(ch));
  // End of input right after the key is a failure, but a last line without its line end still
  // counts, as linha then holds something.
  if (linha.empty() && ch == EOF)
    return false;
  const size_t abre = linha.find('"');
  if (abre == std::string::npos)
    return true;
  const size_t inicio = abre + 1;
  // The last quote closes the value: a name that holds quotes (written before they were
  // refused) reads back whole.
  const size_t fecha = linha.rfind('"');
  size_t fim;
  // With a single quote in the line rfind finds the opening one again, so fecha falls below inicio
  // and the value runs to the line end. For "a"b" the quotes at 0 and 4 bound the value, giving
  // a"b.
  if (fecha != std::string::npos && fecha >= inicio) {
    fim = fecha;
  } else {
    fim = linha.size();
    while (fim > inicio && (linha[fim - 1] == '\n' || linha[fim - 1] == '\r'))
      --fim;
  }
  valor->assign(linha, inicio, fim - inicio);
  return true;
}

char* TextoPersistente::leLinha(FILE* f, char* buffer, int capacidade)
{
  if (capacidade <= 0)
    return nullptr;
  if (std::fgets(buffer, capacidade, f) == nullptr)
    return nullptr;
  size_t n = std::strlen(buffer);
  if (n > 0 && buffer[n - 1] == '\n') {
    buffer[--n] = '\0';
  } else {
    // Either the last line of the file or a line longer than the buffer: skip its rest.
    int ch;
    while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
    }
  }
  if (n > 0 && buffer[n - 1] == '\r')
    buffer[--n] = '\0';
  return buffer;
}

int TextoPersistente::inteiroDoTexto(const char* texto)
{
  errno = 0;
  long v = std::strtol(texto, nullptr, 10);
  // Matters where long is wider than int; strtol itself limits what passes the range of long, so
  // 99999999999 gives INT_MAX either way.
  if (v > INT_MAX)
    return INT_MAX;
  if (v < INT_MIN)
    return INT_MIN;
  return static_cast<int>(v);
}

float TextoPersistente::realDoTexto(const char* texto)
{
  LocalidadeC c;
  return std::strtof(texto, nullptr);
}

double TextoPersistente::realDuploDoTexto(const char* texto)
{
  LocalidadeC c;
  return std::strtod(texto, nullptr);
}

int TextoPersistente::truncaInteiro(double valor)
{
  // NaN fails both comparisons below and would reach the cast, which is undefined for it and for
  // values beyond int. In between the cast drops the fraction: -3.7 gives -3.
  if (std::isnan(valor))
    return 0;
  if (valor >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (valor <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(valor);
}
