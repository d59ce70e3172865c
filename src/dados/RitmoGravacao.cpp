/*
 * Counts the bytes reported for each stretch and moves a stretch from partes to inteiros once it
 * is full. gravados picks under the mutex what to start and what to wait for, then makes the
 * system calls with the mutex released. An error saying the file cannot be paced ends the pacing
 * quietly; a failed wait is otherwise returned to the writer.
 */
#include "RitmoGravacao.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Pages the system lets be dirty before its flusher writes them out (nr_dirty_background_threshold),
// in bytes; 0 when unknown.
int64_t folgaDeFundo()
{
  FILE* f = std::fopen("/proc/vmstat", "r");
  if (f == nullptr)
    return 0;
  char nome[64];
  long long valor = 0;
  int64_t paginas = 0;
  while (std::fscanf(f, "%63s %lld", nome, &valor) == 2)
    if (std::strcmp(nome, "nr_dirty_background_threshold") == 0) {
      paginas = valor;
      break;
    }
  std::fclose(f);
  // Stays 0 when the name is not found, and inicia then falls back to its 64 MB floor.
  return paginas * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

const long SOBREPOSICAO = 0x794c7630; // overlayfs's magic number

int64_t atrasoPadrao = 0;

// Errors that say the file cannot be paced (not that the disk failed).
bool semRitmo(int erro)
{
  return erro == EINVAL || erro == ESPIPE || erro == ENOSYS || erro == EBADF || erro == EOPNOTSUPP;
}

} // namespace

void RitmoGravacao::setAtrasoPadrao(int64_t bytes) { atrasoPadrao = bytes; }

void RitmoGravacao::inicia(int d, int64_t atrasoBytes)
{
  if (atrasoBytes <= 0)
    atrasoBytes = atrasoPadrao;
  struct statfs sistema {};
  const bool sobre = d >= 0 && ::fstatfs(d, &sistema) == 0 && static_cast<long>(sistema.f_type) == SOBREPOSICAO;
  // A threshold of 400 MB gives a lag of 200 MB, or 25 stretches; an unknown one gives 64 MB, or
  // 8.
  const int64_t bytes = atrasoBytes > 0 ? atrasoBytes
                                        : std::min<int64_t>(int64_t{1} << 30,
                                                            std::max<int64_t>(int64_t{64} << 20, folgaDeFundo() / 2));
  std::lock_guard<std::mutex> l(trava);
  descritor = d;
  sobreposto = sobre;
  atraso = std::max<int64_t>(1, bytes / TRECHO);
  quemAbriu = std::this_thread::get_id();
  partes.clear();
  inteiros.clear();
  maiorInteiro = -1;
}

void RitmoGravacao::encerra()
{
  std::lock_guard<std::mutex> l(trava);
  descritor = -1;
  partes.clear();
  inteiros.clear();
}

int64_t RitmoGravacao::getAtraso() const { return atraso * TRECHO; }

int RitmoGravacao::gravados(int64_t de, int64_t ate)
{
  if (ate <= de || de < 0)
    return 0;
  std::vector<int64_t> novos, soltos;
  int d;
  bool sobre;
  {
    std::lock_guard<std::mutex> l(trava);
    d = descritor;
    sobre = sobreposto;
    if (d < 0)
      return 0;
    // Bytes from 6 MB to 20 MB add 2 MB to stretch 0, 8 MB to stretch 1 and 4 MB to stretch 2.
    for (int64_t t = de / TRECHO; t * TRECHO < ate; ++t) {
      const int64_t bytes = std::min(ate, (t + 1) * TRECHO) - std::max(de, t * TRECHO);
      int64_t& p = partes[t];
      p += bytes;
      // Only amounts are summed, not positions, so each byte must be reported once: a range
      // reported twice would make a stretch whole too early.
      if (p >= TRECHO) {
        partes.erase(t);
        novos.push_back(t);
        inteiros.insert(t);
        maiorInteiro = std::max(maiorInteiro, t);
      }
    }
    // With a lag of 8 and stretch 20 the last whole one, stretches up to 12 are taken out here, so
    // no two threads wait for the same one. The opening thread leaves them for another thread's
    // next call.
    if (std::this_thread::get_id() != quemAbriu)
      while (!inteiros.empty() && *inteiros.begin() <= maiorInteiro - atraso) {
        soltos.push_back(*inteiros.begin());
        inteiros.erase(inteiros.begin());
      }
  }
  // Outside the lock: the other writers go on meanwhile.
  if (sobre) {
    if (soltos.empty())
      return 0;
    if (::fdatasync(d) != 0) {
      const int erro = errno;
      if (semRitmo(erro)) {
        encerra();
        return 0;
      }
      return erro;
    }
    // Dropping comes after the sync because POSIX_FADV_DONTNEED does not discard dirty pages.
    for (int64_t t : soltos)
      posix_fadvise(d, t * TRECHO, TRECHO, POSIX_FADV_DONTNEED);
    return 0;
  }
  for (int64_t t : novos)
    if (sync_file_range(d, t * TRECHO, TRECHO, SYNC_FILE_RANGE_WRITE) != 0 && semRitmo(errno)) {
      encerra();
      return 0;
    }
  for (int64_t t : soltos) {
    if (sync_file_range(d, t * TRECHO, TRECHO,
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
      const int erro = errno;
      if (semRitmo(erro)) {
        encerra();
        return 0;
      }
      return erro;
    }
    posix_fadvise(d, t * TRECHO, TRECHO, POSIX_FADV_DONTNEED);
  }
  return 0;
}
