// A text copied into a fixed buffer of the project window (its scratch text, a connection
// field), cut to the buffer; null counts as empty.
#ifndef COPIA_TEXTO_H
#define COPIA_TEXTO_H

#include <cstddef>
#include <cstdio>

inline void copiaTexto(char* destino, int tamanho, const char* texto)
{
  std::snprintf(destino, static_cast<size_t>(tamanho), "%s", texto ? texto : "");
}

#endif
