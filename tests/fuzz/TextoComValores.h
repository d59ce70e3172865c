// Builds a well-formed text from fuzz bytes: each line is a template whose "%s" takes the next
// piece of the input (pieces end at '\n'); what is left of the input follows the last line. So
// the readers get past their fixed words and meet the fuzzed values.
#ifndef TEXTOCOMVALORES_H
#define TEXTOCOMVALORES_H

#include <cstddef>
#include <cstdint>
#include <string>

// The survey grid's lines in a project text or description, for a table of templates: the
// limits and increments from the input, the corners well formed.
#define LINHAS_GRID                                                                                                \
  "inline_inicial = %s", "inline_final = %s", "inline_incremento = %s", "crossline_inicial = %s",                 \
      "crossline_final = %s", "crossline_incremento = %s", "tempo_inicial = %s", "tempo_final = %s",              \
      "tempo_incremento = %s\nP1 = ( 0 , 0 )\nP2 = ( 1 , 0 )\nP3 = ( 1 , 1 )\nP4 = ( 0 , 1 )"

inline std::string textoComValores(const char* const* linhas, size_t numLinhas, const uint8_t* dados,
                                   size_t tamanho)
{
  std::string texto, peca;
  size_t k = 0, i = 0;
  auto emite = [&]() {
    std::string linha = linhas[k++];
    size_t marca = linha.find("%s");
    if (marca != std::string::npos)
      linha.replace(marca, 2, peca);
    texto += linha + "\n";
    peca.clear();
  };
  for (; i < tamanho && k < numLinhas; ++i) {
    if (dados[i] == '\n')
      emite();
    else
      peca += static_cast<char>(dados[i]);
  }
  if (k < numLinhas)
    emite();
  texto.append(reinterpret_cast<const char*>(dados + i), tamanho - i);
  return texto;
}

#endif
