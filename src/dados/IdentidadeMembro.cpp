#include "IdentidadeMembro.h"

#include "Selo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The bytes at a file's start and at its end that its identity sums.
const uint64_t PONTAS = 64 * 1024;
// File systems that make a file's inode number up each time they meet it (FAT, exFAT, FUSE).
const long SEM_INODE_FIXO[] = {0x4d44, 0x2011BAB0, 0x65735546};

// File systems whose inode generation (FS_IOC_GETVERSION) is drawn anew for each file made:
// ext2/3/4, xfs, btrfs. Asked of no other (a FUSE server would be asked a question of its own).
const long COM_GERACAO[] = {0xEF53, 0x58465342, 0x9123683E};

// The open file's birth: its birth time in nanoseconds, mixed with its inode generation where
// the file system draws one; 0 when neither is told.
uint64_t nascimentoDe(int fd)
{
  uint64_t n = 0;
  struct statx s {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &s) == 0 && (s.stx_mask & STATX_BTIME) != 0)
    n = static_cast<uint64_t>(s.stx_btime.tv_sec) * 1000000000u + s.stx_btime.tv_nsec;
  struct statfs f;
  int geracao = 0;
  if (::fstatfs(fd, &f) == 0 &&
      std::any_of(std::begin(COM_GERACAO), std::end(COM_GERACAO), [&](long t) { return static_cast<long>(f.f_type) == t; }) &&
      ::ioctl(fd, FS_IOC_GETVERSION, &geracao) == 0)
    n ^= (static_cast<uint64_t>(static_cast<uint32_t>(geracao)) + 1) * 0x9E3779B97F4A7C15ull;
  return n;
}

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
  return std::to_string(inode) + ":" + std::to_string(tamanho) + ":" + Selo::hexa(pontas) +
         (nascimento != 0 ? ":" + Selo::hexa(nascimento) : std::string());
}

bool IdentidadeMembro::le(const std::string& texto, IdentidadeMembro* id)
{
  *id = IdentidadeMembro();
  if (texto == "-")
    return true;
  const size_t a = texto.find(':'), b = a == std::string::npos ? a : texto.find(':', a + 1);
  // The birth, where known, follows the checksum (16 hex digits each).
  if (b == std::string::npos || (b + 17 != texto.size() && (b + 34 != texto.size() || texto[b + 17] != ':')))
    return false;
  const std::string inode = texto.substr(0, a), tamanho = texto.substr(a + 1, b - a - 1), pontas = texto.substr(b + 1, 16);
  const std::string nascimento = b + 34 == texto.size() ? texto.substr(b + 18) : std::string();
  auto decimal = [](const std::string& t) {
    return !t.empty() && t.size() <= 20 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!decimal(inode) || !decimal(tamanho) || pontas.find_first_not_of("0123456789abcdef") != std::string::npos ||
      nascimento.find_first_not_of("0123456789abcdef") != std::string::npos)
    return false;
  id->existe = true;
  id->inode = std::strtoull(inode.c_str(), nullptr, 10);
  id->tamanho = std::strtoull(tamanho.c_str(), nullptr, 10);
  id->pontas = std::strtoull(pontas.c_str(), nullptr, 16);
  id->nascimento = nascimento.empty() ? 0 : std::strtoull(nascimento.c_str(), nullptr, 16);
  // A birth is never written as 0.
  return nascimento.empty() || id->nascimento != 0;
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
  id->nascimento = nascimentoDe(fd);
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
  return a.tamanho == b.tamanho && a.pontas == b.pontas && (!inodesFixos || a.inode == b.inode) &&
         (a.nascimento == 0 || b.nascimento == 0 || a.nascimento == b.nascimento);
}

bool IdentidadeMembro::provada(const IdentidadeMembro& registrada, const IdentidadeMembro& atual, bool inodesFixos)
{
  return IdentidadeMembro::mesma(registrada, atual, inodesFixos) &&
         (!registrada.existe || (inodesFixos && registrada.nascimento != 0 && atual.nascimento != 0));
}
