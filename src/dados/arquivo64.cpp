#include "arquivo64.h"

#include <cerrno>
#include <sys/types.h>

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
  if (posiciona64(stream, 0, 2, erro) != 0)
    return -1;
  if (posicao64(stream, tamanho, erro) != 0)
    return -1;
  if (posiciona64(stream, atual, 0, erro) != 0)
    return -1;
  return 0;
}
