#include "AtributosDoAntigo.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

const char LISTA_ACESSO[] = "system.posix_acl_access";
const uint16_t LISTA_GRUPO_DONO = 0x04;

// The group's permissions an access list grants the file's group; -1 when it cannot be read.
int grupoDaLista(const std::string& lista)
{
  if (lista.size() < 4 || (lista.size() - 4) % 8 != 0)
    return -1;
  for (size_t p = 4; p + 8 <= lista.size(); p += 8) {
    const uint16_t tipo = static_cast<uint16_t>(static_cast<unsigned char>(lista[p]) |
                                                (static_cast<unsigned char>(lista[p + 1]) << 8));
    if (tipo == LISTA_GRUPO_DONO)
      return static_cast<unsigned char>(lista[p + 2]) & 07;
  }
  return -1;
}

} // namespace

// The old file's owner and group, extended attributes (its access list among them) and
// permissions given to the temporary. An attribute that cannot follow does not stop the write,
// but the temporary never grants more than the old file: where an access list cannot follow,
// the mode's group bits (the list's mask) are narrowed to what the list granted the owning
// group. An owner, a group or permissions that cannot be kept answer the system's error number
// (0: kept).
int AtributosDoAntigo::copia(int fd, int antigo, const struct stat& existente)
{
  // The owner first: a change of owner drops the set-id bits and some attributes. The
  // temporary's own ids are what the folder gave it (a set-group-id folder gives its group).
  struct stat novo;
  if (::fstat(fd, &novo) != 0)
    return errno;
  if ((existente.st_uid != novo.st_uid || existente.st_gid != novo.st_gid) &&
      ::fchown(fd, existente.st_uid, existente.st_gid) != 0)
    return errno;
  mode_t modo = existente.st_mode & 07777;
  bool comLista = false;
  const ssize_t tamanhoNomes = ::flistxattr(antigo, nullptr, 0);
  std::vector<char> nomes(tamanhoNomes > 0 ? static_cast<size_t>(tamanhoNomes) : 0);
  const ssize_t lidos = nomes.empty() ? 0 : ::flistxattr(antigo, nomes.data(), nomes.size());
  for (size_t p = 0; lidos > 0 && p < static_cast<size_t>(lidos);) {
    const std::string nome(nomes.data() + p);
    p += nome.size() + 1;
    const ssize_t tamanho = ::fgetxattr(antigo, nome.c_str(), nullptr, 0);
    if (tamanho < 0)
      continue;
    std::string valor(static_cast<size_t>(tamanho), '\0');
    const ssize_t n = ::fgetxattr(antigo, nome.c_str(), &valor[0], valor.size());
    if (n < 0)
      continue;
    valor.resize(static_cast<size_t>(n));
    const bool copiado = ::fsetxattr(fd, nome.c_str(), valor.data(), valor.size(), 0) == 0;
    if (nome == LISTA_ACESSO) {
      comLista = true;
      const int grupo = grupoDaLista(valor);
      if (!copiado)
        modo &= ~static_cast<mode_t>(070) | static_cast<mode_t>(grupo < 0 ? 0 : grupo << 3);
    }
  }
  // A list the folder gave the new file, which the old one did not have, would grant more.
  if (!comLista)
    ::fremovexattr(fd, LISTA_ACESSO);
  // Last: with a list, the group bits are its mask, which the copied list already has. A file
  // system that keeps no such mode (FAT) may refuse it: that is a failure only where the new
  // file would grant more than the old one.
  if (::fchmod(fd, modo) == 0)
    return 0;
  const int erro = errno;
  struct stat agora;
  return ::fstat(fd, &agora) == 0 && (agora.st_mode & 07777 & ~modo) == 0 ? 0 : erro;
}
