/*
 * Reads a well's name and point table from a text file during construction. The constructor runs
 * leTrajetoria once and then deletes the file, so the table lives on without it and the destructor
 * normally deletes null.
 */
#include "TrajetoriaArquivo.h"

#include "Arquivo.h"
#include "ExcecaoLerArquivo.h"
#include "LocalidadeC.h"
#include "leLinhaArquivo.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {


bool vazia(const std::string& linha)
{
  for (char c : linha)
    if (!std::isspace(static_cast<unsigned char>(c)))
      return false;
  return true;
}

} // namespace

TrajetoriaArquivo::TrajetoriaArquivo(Arquivo* arquivo) : arquivo(arquivo)
{
  // A constructor that throws does not run its own destructor, so the file has to be deleted here.
  try {
    leTrajetoria();
  } catch (...) {
    delete arquivo;
    throw;
  }
  delete this->arquivo;
  this->arquivo = nullptr;
}

TrajetoriaArquivo::~TrajetoriaArquivo()
{
  delete arquivo;
}

void TrajetoriaArquivo::recarrega() {}

void TrajetoriaArquivo::leTrajetoria()
{
  if (!arquivo->abre(0))
    throw ExcecaoLerArquivo("Erro na abertura do arquivo de trajetoria.");
  // Closes the file on every way out, including the throws below, before the constructor deletes
  // it.
  struct Fecha {
    Arquivo* a;
    ~Fecha() { a->fecha(); }
  } fecha{arquivo};
  LocalidadeC localidade;
  std::string linha;
  leLinhaArquivo(arquivo, &linha);
  // "%c %s": a mark character, then the first word.
  size_t i = linha.empty() ? 0 : 1;
  while (i < linha.size() && std::isspace(static_cast<unsigned char>(linha[i])))
    ++i;
  size_t f = i;
  while (f < linha.size() && !std::isspace(static_cast<unsigned char>(linha[f])))
    ++f;
  nome = linha.substr(i, f - i);
  leLinhaArquivo(arquivo, &linha);
  while (leLinhaArquivo(arquivo, &linha)) {
    if (vazia(linha))
      continue;
    double v[5];
    // Skips the mark character. The line is not blank here, so it has at least one character and p
    // stays within the string or on its terminator.
    const char* p = linha.c_str() + 1;
    for (double& valor : v) {
      char* fim = nullptr;
      valor = std::strtod(p, &fim);
      if (fim == p)
        throw ExcecaoLerArquivo(("Ponto de trajetoria ilegivel: " + linha).c_str());
      p = fim;
    }
    coluna1.push_back(v[0]);
    coluna2.push_back(v[1]);
    z.push_back(v[2] < 0 ? -v[2] : v[2]);
    x.push_back(v[3]);
    y.push_back(v[4]);
  }
  if (z.empty())
    throw ExcecaoLerArquivo("Arquivo de trajetoria sem pontos.");
}
