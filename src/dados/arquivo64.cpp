/*
 * Moves and measures buffered streams with 64-bit offsets, and reads and writes descriptors at
 * given offsets. tamanho64 and bytesRestantes are built on posicao64 and posiciona64, so they move
 * the stream for a moment and no other thread may use it meanwhile. leEm64 and gravaEm64 repeat
 * the system call until the count is done or the system stops them.
 */
#include "arquivo64.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

// A 32-bit off_t would cut the offsets in the casts below, so such a build is refused.
static_assert(sizeof(off_t) == 8, "64-bit file offsets are required");

int posiciona64(FILE* stream, int64_t deslocamento, int origem, int* erro)
{
  static const int base[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (stream == nullptr || origem < 0 || origem > 2) {
    *erro = EINVAL;
    return -1;
  }
  if (fseeko(stream, static_cast<off_t>(deslocamento), base[origem]) != 0) {
    *erro = errno;
    return -1;
  }
  return 0;
}

int posicao64(FILE* stream, int64_t* posicao, int* erro)
{
  if (stream == nullptr) {
    *erro = EINVAL;
    return -1;
  }
  off_t p = ftello(stream);
  if (p < 0) {
    *erro = errno;
    return -1;
  }
  *posicao = static_cast<int64_t>(p);
  return 0;
}

int tamanho64(FILE* stream, int64_t* tamanho, int* erro)
{
  int64_t atual;
  if (posicao64(stream, &atual, erro) != 0)
    return -1;
  // The size is the position at the end; atual had to be taken first so that the last seek can go
  // back.
  if (posiciona64(stream, 0, 2, erro) != 0)
    return -1;
  if (posicao64(stream, tamanho, erro) != 0)
    return -1;
  if (posiciona64(stream, atual, 0, erro) != 0)
    return -1;
  return 0;
}

int64_t bytesRestantes(FILE* stream)
{
  int erro;
  int64_t aqui, tamanho;
  if (posicao64(stream, &aqui, &erro) != 0 || tamanho64(stream, &tamanho, &erro) != 0)
    return 0;
  // A position past the end, which fseeko allows, gives 0 and not a negative count.
  return tamanho > aqui ? tamanho - aqui : 0;
}

int64_t leEm64(int descritor, void* destino, int64_t n, int64_t deslocamento, int* erro)
{
  unsigned char* d = static_cast<unsigned char*>(destino);
  int64_t lidos = 0;
  *erro = 0;
  while (lidos < n) {
    const ssize_t r =
        ::pread(descritor, d + lidos, static_cast<size_t>(n - lidos), static_cast<off_t>(deslocamento + lidos));
    // A signal that came before any byte was read is no failure: the same piece is asked for
    // again.
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0) {
      *erro = errno;
      break;
    }
    if (r == 0)
      break;
    lidos += r;
  }
  return lidos;
}

int64_t gravaEm64(int descritor, const void* origem, int64_t n, int64_t deslocamento, int* erro)
{
  const unsigned char* o = static_cast<const unsigned char*>(origem);
  int64_t gravados = 0;
  *erro = 0;
  while (gravados < n) {
    const ssize_t r = ::pwrite(descritor, o + gravados, static_cast<size_t>(n - gravados),
                               static_cast<off_t>(deslocamento + gravados));
    if (r < 0 && errno == EINTR)
      continue;
    // A write of 0 bytes sets no errno and could repeat for ever, so it ends the loop as ENOSPC.
    if (r <= 0) {
      *erro = r < 0 ? errno : ENOSPC;
      break;
    }
    gravados += r;
  }
  return gravados;
}
