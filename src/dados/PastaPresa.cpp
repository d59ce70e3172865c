#include "PastaPresa.h"

#include "Descritor.h"

#include "textoDono.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Links followed at most (the system's own limit for a path).
const int MAXIMO_LIGACOES_PASTA = 40;

// The names of a path, the first last (to be taken from the back).
void empilha(const std::string& texto, std::vector<std::string>* pendentes)
{
  std::vector<std::string> partes;
  for (size_t p = 0; p <= texto.size();) {
    const size_t barra = texto.find('/', p);
    const size_t fim = barra == std::string::npos ? texto.size() : barra;
    if (fim > p)
      partes.push_back(texto.substr(p, fim - p));
    p = fim + 1;
  }
  pendentes->insert(pendentes->end(), partes.rbegin(), partes.rend());
}

std::string junta(const std::string& pasta, const std::string& nome)
{
  return pasta == "/" ? "/" + nome : pasta + "/" + nome;
}

} // namespace

bool PastaPresa::mesma(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string PastaPresa::donoAlheio(const struct stat& l, const struct stat& p)
{
  // Everyone may put a link in such a folder: only the user's own, or the folder owner's (who
  // may do anything there anyway), leads where the user meant.
  if ((p.st_mode & S_IWOTH) == 0)
    return "";
  if (l.st_uid == ::geteuid() || l.st_uid == p.st_uid)
    return "";
  return textoDono(l.st_uid);
}

std::string PastaPresa::razaoLigacao(const std::string& ligacao, const std::string& dono, const std::string& pasta)
{
  return "O caminho passa pela ligacao simbolica " + ligacao + ", do " + dono + ", numa pasta compartilhada (" + pasta +
         "): uma ligacao de outro usuario ali nao e seguida, e a gravacao e recusada.";
}

int PastaPresa::abre(const std::string& caminho, std::string* recusa)
{
  if (recusa != nullptr)
    recusa->clear();
  const bool absoluto = !caminho.empty() && caminho[0] == '/';
  Descritor atual(::open(absoluto ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (atual.fd < 0)
    return -1;
  std::string texto = absoluto ? "/" : ".";
  std::vector<std::string> pendentes;
  empilha(caminho, &pendentes);
  for (int ligacoes = 0; !pendentes.empty();) {
    const std::string nome = pendentes.back();
    pendentes.pop_back();
    if (nome == ".")
      continue;
    const std::string proximo = texto == "." && !absoluto && nome != ".." ? nome : junta(texto, nome);
    // Opened as itself: a link is seen as a link, never followed by the system.
    Descritor entrada(::openat(atual.fd, nome.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat s;
    if (entrada.fd < 0 || ::fstat(entrada.fd, &s) != 0)
      return -1;
    if (S_ISDIR(s.st_mode)) {
      atual.troca(entrada.fd);
      entrada.fd = -1;
      texto = proximo;
      continue;
    }
    if (!S_ISLNK(s.st_mode)) {
      errno = ENOTDIR;
      return -1;
    }
    struct stat p;
    if (::fstat(atual.fd, &p) != 0)
      return -1;
    const std::string dono = donoAlheio(s, p);
    if (!dono.empty()) {
      if (recusa != nullptr)
        *recusa = razaoLigacao(proximo, dono, texto);
      errno = EACCES;
      return -1;
    }
    if (++ligacoes > MAXIMO_LIGACOES_PASTA) {
      errno = ELOOP;
      return -1;
    }
    // Read through the link's own descriptor: the link looked at is the one followed.
    std::vector<char> alvo(static_cast<size_t>(s.st_size > 0 ? s.st_size : PATH_MAX) + 1);
    const ssize_t lido = ::readlinkat(entrada.fd, "", alvo.data(), alvo.size());
    if (lido < 0)
      return -1;
    if (static_cast<size_t>(lido) >= alvo.size()) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const std::string destino(alvo.data(), static_cast<size_t>(lido));
    if (!destino.empty() && destino[0] == '/') {
      atual.troca(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (atual.fd < 0)
        return -1;
      texto = "/";
    }
    empilha(destino, &pendentes);
  }
  return ::openat(atual.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
