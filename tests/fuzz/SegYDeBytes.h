// Builds a SEG-Y file around fuzz bytes so that the reader reaches the traces at once: most
// inputs are short, and a text header of 3200 bytes would take up the whole of them.
#ifndef SEGYDEBYTES_H
#define SEGYDEBYTES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// A text header of blanks with the input's first bytesTexto bytes at its start, a binary header
// whose first 60 bytes (the standard fields: sample count, interval, format ...) are the input's
// next bytes, then the rest of the input as the traces.
inline std::string segyDeBytes(const uint8_t* dados, size_t tamanho, size_t bytesTexto)
{
  std::string a(3600, '\0');
  std::fill(a.begin(), a.begin() + 3200, ' ');
  const size_t usados = std::min(tamanho, bytesTexto);
  a.replace(0, usados, reinterpret_cast<const char*>(dados), usados);
  const size_t bin = std::min<size_t>(tamanho - usados, 60);
  a.replace(3200, bin, reinterpret_cast<const char*>(dados + usados), bin);
  a.append(reinterpret_cast<const char*>(dados + usados + bin), tamanho - usados - bin);
  return a;
}

#endif
