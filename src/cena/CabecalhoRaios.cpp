/*
 * Reads a ray header into memory, takes the file name and the two counts from its first three
 * lines, then tries the velocity model's lines from the same stream. The ray file is then opened
 * only to be measured, and its size divided by the counts gives the number of ray lines. A bad
 * header or a ray file that does not open ends construction with an exception, while an incomplete
 * model just leaves temModelo false. All the work happens in the constructor, and the getters
 * return what it stored.
 */
#include "CabecalhoRaios.h"

#include "abreParaLeitura.h"
#include "ExcecaoLerArquivo.h"
#include "LocalidadeC.h"
#include "arquivo64.h"

#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The first word after the line's '=' ("" when there is none).
std::string valorDaLinha(const std::string& linha)
{
  const size_t igual = linha.find('=');
  if (igual == std::string::npos)
    return std::string();
  const size_t inicio = linha.find_first_not_of(" \t", igual + 1);
  if (inicio == std::string::npos)
    return std::string();
  const size_t fim = linha.find_first_of(" \t", inicio);
  // Blanks and tabs end the word, so "arq_raios = campo.bin extra" gives "campo.bin".
  return linha.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

// A positive count, or 0 for anything else.
int contagem(const std::string& texto)
{
  char* fim = nullptr;
  const long v = std::strtol(texto.c_str(), &fim, 10);
  // strtol stops at the first character that is no digit, so "12abc" gives 12, while "-3", "abc"
  // and an empty text give 0, which the constructor refuses.
  return fim != texto.c_str() && v > 0 && v <= INT_MAX ? static_cast<int>(v) : 0;
}

// The value of a "chave = valor" line whose key is exactly chave; false otherwise.
bool valorDaChave(const std::string& linha, const char* chave, std::string* valor)
{
  const size_t inicio = linha.find_first_not_of(" \t");
  if (inicio == std::string::npos || linha.compare(inicio, std::string(chave).size(), chave) != 0)
    return false;
  // The key was compared as a prefix only. Requiring '=' as the next non-blank character makes the
  // match exact: looking for "n1", the line "n10 = 5" fails here because '0' follows.
  const size_t depois = linha.find_first_not_of(" \t", inicio + std::string(chave).size());
  if (depois == std::string::npos || linha[depois] != '=')
    return false;
  *valor = valorDaLinha(linha);
  return !valor->empty();
}

bool real(const std::string& texto, float* valor)
{
  char* fim = nullptr;
  *valor = std::strtof(texto.c_str(), &fim);
  return fim != texto.c_str();
}

// Unlike contagem, this keeps zero and negative values and clamps to the range of int. It is false
// only when the text does not start with a number.
bool inteiro(const std::string& texto, int* valor)
{
  char* fim = nullptr;
  const long v = std::strtol(texto.c_str(), &fim, 10);
  *valor = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return fim != texto.c_str();
}

std::string mensagem(const char* texto, bool maiuscula)
{
  std::string m(texto);
  if (maiuscula && !m.empty() && m[0] >= 'a' && m[0] <= 'z')
    m[0] = static_cast<char>(m[0] - 'a' + 'A');
  return m;
}

} // namespace

CabecalhoRaios::CabecalhoRaios(const char* caminho) : CabecalhoRaios(caminho, false) {}

CabecalhoRaios::CabecalhoRaios(const char* caminho, bool maiusculas)
    : raiosPorLinha(0), amostrasPorRaio(0), numLinhas(0), modelo(false), posicaoInicialX(0), posicaoInicialY(0),
      n{0, 0, 0}, d{0, 0, 0}
{
  // Opened without waiting on what is at the name (a FIFO, a device), then read whole.
  std::string motivoCabecalho;
  FILE* arquivo = abreStreamParaLeitura(caminho != nullptr ? caminho : "", &motivoCabecalho);
  // errno has to be read before another call can change it: it separates a missing file, which
  // gets the fixed message, from other refusals, which carry the reason the opening reported.
  if (arquivo == nullptr)
    throw ExcecaoLerArquivo(errno == ENOENT || caminho == nullptr
                                ? mensagem("arquivo de cabecalho de raios inexistente!", maiusculas).c_str()
                                : textoRecusaLeitura(caminho, motivoCabecalho).c_str());
  std::string texto;
  char bloco[4096];
  // The loop's n is the byte count of one block and hides the member array n. A short block is
  // appended too, and a count of 0 ends the reading.
  for (size_t n; (n = std::fread(bloco, 1, sizeof bloco, arquivo)) > 0;)
    texto.append(bloco, n);
  std::fclose(arquivo);
  std::istringstream cabecalho(texto);
  std::string linhas[3];
  for (std::string& l : linhas) {
    // A line past the end of the text counts as empty, so a short header fails the check below
    // instead of keeping stale text.
    if (!std::getline(cabecalho, l))
      l.clear();
    // getline leaves the '\r' of a CRLF ending, which would otherwise become part of the ray
    // file's name.
    if (!l.empty() && l.back() == '\r')
      l.pop_back();
  }
  arquivoRaios = valorDaLinha(linhas[0]);
  raiosPorLinha = contagem(valorDaLinha(linhas[1]));
  amostrasPorRaio = contagem(valorDaLinha(linhas[2]));
  // Without rays or samples the ray lines cannot be counted.
  if (arquivoRaios.empty() || raiosPorLinha <= 0 || amostrasPorRaio <= 0)
    throw ExcecaoLerArquivo(mensagem("arquivo de cabecalho de raios invalido!", maiusculas).c_str());
  // The stream now stands just after the third line, where the model's lines begin, so this call
  // must follow the loop above.
  leModelo(cabecalho);

  std::string motivo;
  FILE* raios = abreStreamParaLeitura(arquivoRaios, &motivo);
  if (raios == nullptr)
    throw ExcecaoLerArquivo(errno == ENOENT ? mensagem("arquivo de raios inexistente!", maiusculas).c_str()
                                            : textoRecusaLeitura(arquivoRaios, motivo).c_str());
  int64_t bytes = 0;
  int erro = 0;
  // A size that cannot be measured counts as 0 bytes and so gives 0 ray lines, without an
  // exception.
  if (tamanho64(raios, &bytes, &erro) != 0 || bytes < 0)
    bytes = 0;
  std::fclose(raios);
  // With 100 samples per ray and 50 rays per line, a ray line takes 100 * 3 * 4 * 50 = 60000
  // bytes, so 630000 bytes give 10 lines and the incomplete rest is dropped. Dividing step by step
  // avoids the product of both counts, which could overflow even 64 bits.
  const int64_t linhas64 = bytes / 4 / (static_cast<int64_t>(amostrasPorRaio) * 3) / raiosPorLinha;
  numLinhas = linhas64 > INT_MAX ? INT_MAX : static_cast<int>(linhas64);
}

const std::string& CabecalhoRaios::getArquivoRaios() const
{
  return arquivoRaios;
}

int CabecalhoRaios::getRaiosPorLinha() const
{
  return raiosPorLinha;
}

int CabecalhoRaios::getAmostrasPorRaio() const
{
  return amostrasPorRaio;
}

int CabecalhoRaios::getNumLinhas() const
{
  return numLinhas;
}

void CabecalhoRaios::leModelo(std::istream& cabecalho)
{
  // strtof follows the current locale's decimal mark, so this object stands before the first value
  // is parsed.
  LocalidadeC c;
  std::string linha, valor;
  float pos[2] = {0, 0};
  int contagens[3] = {0, 0, 0};
  float tamanhos[3] = {0, 0, 0};
  bool ok = true;
  const char* const chavesPos[2] = {"posicao_inicialX", "posicao_inicialY"};
  // The && chain stops at the first line that is absent, has another key or holds no number, and
  // nothing after it is read.
  for (int k = 0; k < 2 && ok; ++k)
    ok = std::getline(cabecalho, linha) && valorDaChave(linha, chavesPos[k], &valor) && real(valor, &pos[k]);
  const char* const chavesN[3] = {"n1", "n2", "n3"};
  const char* const chavesD[3] = {"d1", "d2", "d3"};
  // The lines must come in pairs, n1 d1 n2 d2 n3 d3. A '\r' left at the end of a value does no
  // harm, as the number parsing stops before it.
  for (int k = 0; k < 3 && ok; ++k) {
    ok = std::getline(cabecalho, linha) && valorDaChave(linha, chavesN[k], &valor) && inteiro(valor, &contagens[k]);
    ok = ok && std::getline(cabecalho, linha) && valorDaChave(linha, chavesD[k], &valor) &&
         real(valor, &tamanhos[k]);
  }
  // The model is all or nothing: values parsed so far stay in the locals, and the members keep the
  // zeros set by the constructor.
  if (!ok)
    return;
  modelo = true;
  posicaoInicialX = pos[0];
  posicaoInicialY = pos[1];
  for (int k = 0; k < 3; ++k) {
    n[k] = contagens[k];
    d[k] = tamanhos[k];
  }
}

bool CabecalhoRaios::temModelo() const
{
  return modelo;
}

float CabecalhoRaios::getPosicaoInicialX() const
{
  return posicaoInicialX;
}

float CabecalhoRaios::getPosicaoInicialY() const
{
  return posicaoInicialY;
}

void CabecalhoRaios::getAmostrasModelo(int* n1, int* n2, int* n3) const
{
  *n1 = n[0];
  *n2 = n[1];
  *n3 = n[2];
}

void CabecalhoRaios::getTamanhosModelo(float* d1, float* d2, float* d3) const
{
  *d1 = d[0];
  *d2 = d[1];
  *d3 = d[2];
}
