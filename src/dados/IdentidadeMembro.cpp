#include "IdentidadeMembro.h"

#include "Selo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The bytes at a file's start and at its end that its identity sums.
const uint64_t PONTAS = 64 * 1024;
// File systems that make a file's inode number up each time they meet it (FAT, exFAT, FUSE).
const long SEM_INODE_FIXO[] = {0x4d44, 0x2011BAB0, 0x65735546};

} // namespace

bool IdentidadeMembro::inodesFixos(int pasta)
{
  struct statfs s;
  if (::fstatfs(pasta, &s) != 0)
    return true;
  return std::none_of(std::begin(SEM_INODE_FIXO), std::end(SEM_INODE_FIXO),
                      [&](long tipo) { return static_cast<long>(s.f_type) == tipo; });
}

std::string IdentidadeMembro::texto() const
{
  if (!existe)
    return "-";
  return std::to_string(inode) + ":" + std::to_string(tamanho) + ":" + Selo::hexa(pontas);
}

bool IdentidadeMembro::le(const std::string& texto, IdentidadeMembro* id)
{
  *id = IdentidadeMembro();
  if (texto == "-")
    return true;
  const size_t a = texto.find(':'), b = a == std::string::npos ? a : texto.find(':', a + 1);
  if (b == std::string::npos || b + 17 != texto.size())
    return false;
  const std::string inode = texto.substr(0, a), tamanho = texto.substr(a + 1, b - a - 1), pontas = texto.substr(b + 1);
  auto decimal = [](const std::string& t) {
    return !t.empty() && t.size() <= 20 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!decimal(inode) || !decimal(tamanho) || pontas.find_first_not_of("0123456789abcdef") != std::string::npos)
    return false;
  id->existe = true;
  id->inode = std::strtoull(inode.c_str(), nullptr, 10);
  id->tamanho = std::strtoull(tamanho.c_str(), nullptr, 10);
  id->pontas = std::strtoull(pontas.c_str(), nullptr, 16);
  return true;
}

// Reads n bytes at the offset into texto; false with errno when it cannot.
bool IdentidadeMembro::leEm(int fd, uint64_t inicio, uint64_t n, std::string* texto)
{
  const size_t ja = texto->size();
  texto->resize(ja + n);
  for (uint64_t lidos = 0; lidos < n;) {
    const ssize_t r = ::pread(fd, &(*texto)[ja + lidos], n - lidos, static_cast<off_t>(inicio + lidos));
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0) {
      if (r == 0)
        errno = EIO;
      return false;
    }
    lidos += static_cast<uint64_t>(r);
  }
  return true;
}

// The identity of an open regular file: 0, or the system's error number.
int IdentidadeMembro::de(int fd, IdentidadeMembro* id)
{
  struct stat s;
  if (::fstat(fd, &s) != 0)
    return errno;
  *id = IdentidadeMembro();
  id->existe = true;
  id->inode = static_cast<uint64_t>(s.st_ino);
  id->tamanho = static_cast<uint64_t>(s.st_size);
  if (!S_ISREG(s.st_mode))
    return 0;
  std::string bytes;
  const uint64_t inicio = std::min(id->tamanho, PONTAS);
  if (!IdentidadeMembro::leEm(fd, 0, inicio, &bytes))
    return errno;
  if (id->tamanho > inicio) {
    const uint64_t de = std::max(inicio, id->tamanho - PONTAS);
    if (!IdentidadeMembro::leEm(fd, de, id->tamanho - de, &bytes))
      return errno;
  }
  id->pontas = Selo::soma(bytes);
  return 0;
}

// The identity of what stands at the name (links not followed): none when nothing does. 0, or
// the system's error number.
int IdentidadeMembro::doNome(int pasta, const std::string& nome, IdentidadeMembro* id)
{
  *id = IdentidadeMembro();
  const int fd = ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return 0;
    struct stat s;
    if (::fstatat(pasta, nome.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? 0 : errno;
    id->existe = true;
    id->inode = static_cast<uint64_t>(s.st_ino);
    id->tamanho = static_cast<uint64_t>(s.st_size);
    return 0;
  }
  const int erro = IdentidadeMembro::de(fd, id);
  ::close(fd);
  return erro;
}

// Whether the name (links not followed) still holds the open file: not a file put there since.
bool IdentidadeMembro::nomeDoArquivo(int pasta, const std::string& nome, int fd)
{
  struct stat aberto, nomeado;
  return fd >= 0 && ::fstat(fd, &aberto) == 0 && ::fstatat(pasta, nome.c_str(), &nomeado, AT_SYMLINK_NOFOLLOW) == 0 &&
         nomeado.st_dev == aberto.st_dev && nomeado.st_ino == aberto.st_ino;
}

// Whether two identities are one file (on a file system that keeps inode numbers, also the same
// inode).
bool IdentidadeMembro::mesma(const IdentidadeMembro& a, const IdentidadeMembro& b, bool inodesFixos)
{
  if (!a.existe || !b.existe)
    return a.existe == b.existe;
  return a.tamanho == b.tamanho && a.pontas == b.pontas && (!inodesFixos || a.inode == b.inode);
}
