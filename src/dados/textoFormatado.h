// Texts formed with a printf format into a string of the length they need: names and messages
// built from the names of objects are never cut by a fixed buffer.
#ifndef TEXTOFORMATADO_H
#define TEXTOFORMATADO_H

#include <string>

std::string textoFormatado(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// The index of a value on a sampled axis (first value, increment): (value - first) / increment
// when that lies within 1e-4 of a whole number, which is then the index (0.1 on a 0.004 step is
// index 25); false otherwise, or for an increment of 0.
bool indiceNaAmostra(double valor, double inicial, double incremento, int* indice);

// The index of a value on a sampled axis truncated toward zero, a value within 1e-4 of a sample
// counting as that sample; 0 for an increment of 0.
int indiceTruncado(double valor, double inicial, double incremento);

#endif
