// 64-bit positions on a buffered stream, for sample files beyond the 2 GB reach of int
// positions. Each answers 0 on success and -1 on failure, when it stores the operating system's
// error number in *erro.
#ifndef ARQUIVO64_H
#define ARQUIVO64_H

#include <cstdint>
#include <cstdio>

// Origin in the standard library's order: 0 the start, 1 the current position, 2 the end (the
// size of the stream's underlying file); any other origin fails with EINVAL.
int posiciona64(FILE* stream, int64_t deslocamento, int origem, int* erro);
int posicao64(FILE* stream, int64_t* posicao, int* erro);
// The file's size in bytes; the position is left where it was.
int tamanho64(FILE* stream, int64_t* tamanho, int* erro);

#endif
