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
// Walks of one file again when a link took its last name between the look and the open.
const int TENTATIVAS_ARQUIVO = 8;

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

int solta(Descritor& d)
{
  const int fd = d.fd;
  d.fd = -1;
  return fd;
}

// The walk of caminho, name by name from its start, each name opened as itself (O_PATH,
// O_NOFOLLOW: a link is seen as a link, never followed by the system) from the descriptor of the
// folder before it; a link is followed by hand, read through its own descriptor (the link looked
// at is the one followed), when the rule lets it. With ultimo, the path's last name is only
// looked at (it may be a FIFO, or not be yet) unless it is a link, and the answer is the folder
// holding it, the name in *ultimo; without, the answer is the folder at the path itself. O_PATH
// descriptors; -1 with errno, EACCES and *recusa for a refused link.
int caminha(const std::string& caminho, std::string* ultimo, std::string* recusa)
{
  const bool absoluto = !caminho.empty() && caminho[0] == '/';
  Descritor atual(::open(absoluto ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (atual.fd < 0)
    return -1;
  std::string texto = absoluto ? "/" : ".";
  std::vector<std::string> pendentes;
  empilha(caminho, &pendentes);
  if (ultimo != nullptr)
    *ultimo = ".";
  for (int ligacoes = 0; !pendentes.empty();) {
    const std::string nome = pendentes.back();
    pendentes.pop_back();
    if (nome == ".")
      continue;
    const bool fim = ultimo != nullptr && pendentes.empty();
    const std::string proximo = texto == "." && !absoluto && nome != ".." ? nome : junta(texto, nome);
    Descritor entrada(::openat(atual.fd, nome.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat s;
    if (entrada.fd < 0 || ::fstat(entrada.fd, &s) != 0) {
      if (fim && errno == ENOENT) {
        *ultimo = nome;
        return solta(atual);
      }
      return -1;
    }
    if (!S_ISLNK(s.st_mode)) {
      if (fim) {
        *ultimo = nome;
        return solta(atual);
      }
      if (!S_ISDIR(s.st_mode)) {
        errno = ENOTDIR;
        return -1;
      }
      atual.troca(solta(entrada));
      texto = proximo;
      continue;
    }
    struct stat p;
    if (::fstat(atual.fd, &p) != 0)
      return -1;
    const std::string dono = PastaPresa::donoAlheio(s, p);
    if (!dono.empty()) {
      if (recusa != nullptr)
        *recusa = PastaPresa::razaoLigacao(proximo, dono, texto);
      errno = EACCES;
      return -1;
    }
    if (++ligacoes > MAXIMO_LIGACOES_PASTA) {
      errno = ELOOP;
      return -1;
    }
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
  return solta(atual);
}

} // namespace

bool PastaPresa::mesma(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string PastaPresa::donoAlheio(const struct stat& l, const struct stat& p)
{
  // The user's own link, or the superuser's, leads where the user or the system meant; in a
  // folder only its owner may change, so does any link there.
  if (l.st_uid == ::geteuid() || l.st_uid == 0)
    return "";
  if ((p.st_mode & (S_IWGRP | S_IWOTH)) == 0)
    return "";
  return textoDono(l.st_uid);
}

std::string PastaPresa::razaoLigacao(const std::string& ligacao, const std::string& dono, const std::string& pasta)
{
  return "O caminho passa pela ligacao simbolica " + ligacao + ", do " + dono + ", numa pasta compartilhada (" + pasta +
         "): uma ligacao de outro usuario numa pasta que outros podem alterar nao e seguida.";
}

int PastaPresa::abre(const std::string& caminho, std::string* recusa)
{
  if (recusa != nullptr)
    recusa->clear();
  Descritor pasta(caminha(caminho, nullptr, recusa));
  if (pasta.fd < 0)
    return -1;
  return ::openat(pasta.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int PastaPresa::abreArquivo(const std::string& caminho, int flags, std::string* recusa)
{
  if (recusa != nullptr)
    recusa->clear();
  for (int tentativa = 0; tentativa < TENTATIVAS_ARQUIVO; ++tentativa) {
    std::string nome;
    Descritor pasta(caminha(caminho, &nome, recusa));
    if (pasta.fd < 0)
      return -1;
    const int fd = ::openat(pasta.fd, nome.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ELOOP)
      return fd;
    // A link put at the name since the walk looked at it: walked again, under the rule.
  }
  errno = ELOOP;
  return -1;
}

int PastaPresa::abreDentro(int pasta, const std::string& relativo, int flags)
{
  std::vector<std::string> nomes;
  empilha(relativo, &nomes);
  std::vector<std::string> caminho;
  for (auto n = nomes.rbegin(); n != nomes.rend(); ++n) {
    if (*n == "..") {
      errno = EACCES;
      return -1;
    }
    if (*n != ".")
      caminho.push_back(*n);
  }
  if (caminho.empty() || relativo[0] == '/') {
    errno = EINVAL;
    return -1;
  }
  Descritor sub;
  int atual = pasta;
  for (size_t i = 0; i + 1 < caminho.size(); ++i) {
    sub.troca(::openat(atual, caminho[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat s;
    if (sub.fd < 0 || ::fstat(sub.fd, &s) != 0)
      return -1;
    if (!S_ISDIR(s.st_mode)) {
      errno = S_ISLNK(s.st_mode) ? ELOOP : ENOTDIR;
      return -1;
    }
    atual = sub.fd;
  }
  return ::openat(atual, caminho.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

std::string PastaPresa::ligacaoRecusada(const std::string& caminho)
{
  std::string recusa, nome;
  Descritor pasta(caminha(caminho, &nome, &recusa));
  return recusa;
}
