#include "GravacaoDireta.h"

#include "arquivo64.h"
#include "paginasGrandes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int64_t abaixo(int64_t x) { return x / GravacaoDireta::ALINHAMENTO * GravacaoDireta::ALINHAMENTO; }
int64_t acima(int64_t x) { return abaixo(x + GravacaoDireta::ALINHAMENTO - 1); }

} // namespace

GravacaoDireta::~GravacaoDireta()
{
  solta();
}

bool GravacaoDireta::inicia(int d, int64_t comeco)
{
  solta();
  struct stat st;
  if (d < 0 || comeco < 0 || ::fstat(d, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  void* b[2] = {nullptr, nullptr};
  // Filled anew at every run: on huge pages where the system gives them (a few faults a run
  // instead of thousands).
  for (void*& x : b)
    x = alocaPaginasGrandes(static_cast<size_t>(PECA), static_cast<size_t>(ALINHAMENTO));
  // The same file opened again (its name may be anywhere, or none): the direct writes have a
  // descriptor of their own, and the file's own keeps its flags for every other write.
  char caminho[64];
  std::snprintf(caminho, sizeof caminho, "/proc/self/fd/%d", d);
  const int o = b[0] != nullptr && b[1] != nullptr ? ::open(caminho, O_WRONLY | O_DIRECT | O_CLOEXEC) : -1;
  struct stat mesmo;
  if (o < 0 || ::fstat(o, &mesmo) != 0 || mesmo.st_dev != st.st_dev || mesmo.st_ino != st.st_ino) {
    if (o >= 0)
      ::close(o);
    std::free(b[0]);
    std::free(b[1]);
    return false;
  }
  descritor = d;
  direto = o;
  buffers[0] = static_cast<unsigned char*>(b[0]);
  buffers[1] = static_cast<unsigned char*>(b[1]);
  buffer = buffers[0];
  base = abaixo(comeco);
  inicio = comeco - base;
  usados = inicio;
  return true;
}

bool GravacaoDireta::ativa() const { return direto >= 0; }

int64_t GravacaoDireta::getFim() const { return base + usados; }

int GravacaoDireta::gravaComum(const unsigned char* origem, int64_t n, int64_t deslocamento)
{
  if (n <= 0)
    return 0;
  int erro = 0;
  gravaEm64(descritor, origem, n, deslocamento, &erro);
  return erro;
}

GravacaoDireta::Resultado GravacaoDireta::escreve(int direto, int comum, const unsigned char* origem, int64_t n,
                                                  int64_t deslocamento)
{
  Resultado r;
  int64_t feitos = 0;
  if (direto >= 0) {
    feitos = gravaEm64(direto, origem, n, deslocamento, &r.erro);
    // Refused (a file system or an alignment the system does not take directly): the rest goes
    // through the file's own descriptor.
    r.recusada = r.erro == EINVAL;
    if (!r.recusada)
      return r;
    r.erro = 0;
  }
  gravaEm64(comum, origem + feitos, n - feitos, deslocamento + feitos, &r.erro);
  return r;
}

int GravacaoDireta::conclui(const Resultado& r)
{
  if (r.recusada && direto >= 0) {
    ::close(direto);
    direto = -1;
  }
  return r.erro;
}

int GravacaoDireta::espera()
{
  return emCurso.valid() ? conclui(emCurso.get()) : 0;
}

int GravacaoDireta::esvazia(bool final)
{
  // The bytes before the first whole block (only at the start, when it was not aligned) through
  // the file's own descriptor.
  const int64_t primeiro = std::min(acima(inicio), usados);
  if (int erro = gravaComum(buffer + inicio, primeiro - inicio, base + inicio))
    return erro;
  inicio = primeiro;
  const int64_t inteiros = std::max(primeiro, abaixo(usados));
  // One piece at a time on its way: the one before must be written first.
  if (const int erro = espera())
    return erro;
  if (inteiros > primeiro) {
    const int64_t n = inteiros - primeiro, deslocamento = base + primeiro;
    const unsigned char* origem = buffer + primeiro;
    bool lancada = false;
    if (!final && direto >= 0) {
      try {
        emCurso = std::async(std::launch::async, &GravacaoDireta::escreve, direto, descritor, origem, n, deslocamento);
        lancada = true;
      } catch (const std::system_error&) {
        // No thread: written here.
      }
    }
    if (lancada) {
      // The rest (none while the buffer is whole) starts the other buffer, gathered meanwhile.
      unsigned char* outro = buffer == buffers[0] ? buffers[1] : buffers[0];
      const int64_t resto = usados - inteiros;
      if (resto > 0)
        std::memcpy(outro, buffer + inteiros, static_cast<size_t>(resto));
      buffer = outro;
      base += inteiros;
      inicio = 0;
      usados = resto;
      return 0;
    }
    if (const int erro = conclui(escreve(direto, descritor, origem, n, deslocamento)))
      return erro;
    inicio = inteiros;
  }
  if (final) {
    const int erro = gravaComum(buffer + inicio, usados - inicio, base + inicio);
    base += usados;
    inicio = usados = 0;
    return erro;
  }
  const int64_t resto = usados - inicio;
  if (resto > 0)
    std::memmove(buffer, buffer + inicio, static_cast<size_t>(resto));
  base += inicio;
  inicio = 0;
  usados = resto;
  return 0;
}

int GravacaoDireta::grava(const void* dados, int64_t n)
{
  const unsigned char* origem = static_cast<const unsigned char*>(dados);
  if (buffer == nullptr)
    return EBADF;
  while (n > 0) {
    if (direto < 0) {
      // Refused on the way: what is gathered, then the bytes as they come, go through the file's
      // own descriptor.
      if (const int erro = esvazia(true))
        return erro;
      const int erro = gravaComum(origem, n, base);
      if (erro == 0)
        base += n;
      return erro;
    }
    const int64_t parte = std::min(n, PECA - usados);
    std::memcpy(buffer + usados, origem, static_cast<size_t>(parte));
    usados += parte;
    origem += parte;
    n -= parte;
    if (usados == PECA) {
      if (const int erro = esvazia(false))
        return erro;
    }
  }
  return 0;
}

int GravacaoDireta::termina()
{
  const int erro = buffer != nullptr ? esvazia(true) : 0;
  solta();
  return erro;
}

void GravacaoDireta::abandona()
{
  solta();
}

void GravacaoDireta::solta()
{
  // The piece on its way reads the buffers and the descriptors: it ends first.
  if (emCurso.valid())
    emCurso.wait();
  emCurso = std::future<Resultado>();
  if (direto >= 0)
    ::close(direto);
  direto = -1;
  std::free(buffers[0]);
  std::free(buffers[1]);
  buffers[0] = buffers[1] = buffer = nullptr;
  descritor = -1;
  base = inicio = usados = 0;
}
