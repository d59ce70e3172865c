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
// The bytes of the stream after its position, or 0 when they cannot be told: the most a count
// read from the file can still have behind it, checked before anything is allocated for it.
int64_t bytesRestantes(FILE* stream);

// Reads up to n bytes at an offset of a file descriptor, leaving its position alone (pread), and
// goes on after interrupted and partial reads: the bytes read, fewer than n only at the end of
// the file or on a failure, whose error number then goes to *erro (0 otherwise). Threads may read
// one descriptor at once this way.
int64_t leEm64(int descritor, void* destino, int64_t n, int64_t deslocamento, int* erro);
// Writes n bytes at an offset the same way (pwrite): the bytes written, fewer only on a failure
// (*erro; ENOSPC when the system took nothing more).
int64_t gravaEm64(int descritor, const void* origem, int64_t n, int64_t deslocamento, int* erro);

#endif
