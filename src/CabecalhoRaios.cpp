/*
 * Reads the three header lines and derives the number of ray lines from the size of the binary
 * file. valorDaLinha cuts the value out of each line and contagem turns it into a count, with 0
 * standing for anything unusable. The constructor does all the work and throws on a bad header, so
 * the getters only answer values already checked.
 */
#include "CabecalhoRaios.h"

#include "ExcecaoLerArquivo.h"
#include "arquivo64.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// The first word after the line's '=' ("" when there is none).
std::string valorDaLinha(const std::string& linha)
{
  // "n_raios_por_linha = 120" gives "120"; the value ends at the next blank or tab.
  const size_t igual = linha.find('=');
  if (igual == std::string::npos)
    return std::string();
  const size_t inicio = linha.find_first_not_of(" \t", igual + 1);
  if (inicio == std::string::npos)
    return std::string();
  const size_t fim = linha.find_first_of(" \t", inicio);
  return linha.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

// A positive count, or 0 for anything else.
int contagem(const std::string& texto)
{
  char* fim = nullptr;
  const long v = std::strtol(texto.c_str(), &fim, 10);
  // Text after the digits is ignored: "12abc" gives 12, while "abc", "-3" and "0" give 0.
  return fim != texto.c_str() && v > 0 && v <= INT_MAX ? static_cast<int>(v) : 0;
}

} // namespace

CabecalhoRaios::CabecalhoRaios(const char* caminho) : raiosPorLinha(0), amostrasPorRaio(0), numLinhas(0)
{
  std::ifstream cabecalho(caminho != nullptr ? caminho : "");
  if (!cabecalho)
    throw ExcecaoLerArquivo("arquivo de cabecalho de raios inexistente!");
  std::string linhas[3];
  for (std::string& l : linhas) {
    if (!std::getline(cabecalho, l))
      l.clear();
    // A file with CRLF line ends leaves the '\r' in the line, and it would become part of the
    // binary file's name.
    if (!l.empty() && l.back() == '\r')
      l.pop_back();
  }
  arquivoRaios = valorDaLinha(linhas[0]);
  raiosPorLinha = contagem(valorDaLinha(linhas[1]));
  amostrasPorRaio = contagem(valorDaLinha(linhas[2]));
  // Without rays or samples the ray lines cannot be counted.
  if (arquivoRaios.empty() || raiosPorLinha <= 0 || amostrasPorRaio <= 0)
    throw ExcecaoLerArquivo("arquivo de cabecalho de raios invalido!");

  FILE* raios = std::fopen(arquivoRaios.c_str(), "rb");
  if (raios == nullptr)
    throw ExcecaoLerArquivo("arquivo de raios inexistente!");
  int64_t bytes = 0;
  int erro = 0;
  // A size that cannot be measured gives 0 ray lines, not an exception.
  if (tamanho64(raios, &bytes, &erro) != 0 || bytes < 0)
    bytes = 0;
  std::fclose(raios);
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
