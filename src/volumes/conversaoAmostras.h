// The words of SEG-Y files in the machine's order and as reals: byte order reversals and the
// converters of the sample formats (IBM and IEEE reals, 32-, 16- and 8-bit integers).
#ifndef CONVERSAOAMOSTRAS_H
#define CONVERSAOAMOSTRAS_H

#include <cstdint>

// Byte order: each reverses one word in place.
void troca2Bytes(void* palavra);
void troca4Bytes(void* palavra);
void troca8Bytes(void* palavra);

inline uint32_t inverte32(uint32_t w)
{
  return (w << 24) | ((w << 8) & 0x00FF0000u) | ((w >> 8) & 0x0000FF00u) | (w >> 24);
}

inline uint16_t inverte16(uint16_t w)
{
  return static_cast<uint16_t>((w << 8) | (w >> 8));
}

// n 32-bit words from origem to destino (which may be the same), each reversed.
void inverte32s(const char* origem, char* destino, int n);

// Sample converters over n words, from origem to destino (which may be the same array).
// ordemMaquina false: each word is reversed before the conversion (for IEEE to IBM, after it).
//
// IBM System/370 single precision to IEEE: exact wherever the result is a normal real; values
// beyond the real range become the largest finite real of their sign (FLT_MAX), values below the
// normal range +0, and a word with a zero fraction (any exponent, either sign) 0.0. Answers 0.
int converte_ibm_ieee(const void* origem, float* destino, int n, bool ordemMaquina);
// IEEE to IBM, truncating the fraction; zeros keep their sign, denormals keep their value as
// unnormalised IBM fractions, infinities and NaN become large finite IBM values.
void converte_ieee_ibm(const float* origem, void* destino, int n, bool ordemMaquina);
void converte_int32_float(const void* origem, float* destino, int n, bool ordemMaquina);
// From the last word to the first, so that destino may overlap origem from its start.
void converte_int16_float(const void* origem, float* destino, int n, bool ordemMaquina);
// One signed byte per sample; from the last to the first, like the 16-bit form.
void converte_int8_float(const void* origem, float* destino, int n);

#endif
