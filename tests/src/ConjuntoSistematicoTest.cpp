// The set writer as two users meet it in a shared sticky folder (the system's, as /tmp is, and
// the user's own shared with everyone, in turn), on every file system this kernel mounts from a
// loop image or through FUSE: at every step of a writing and of a reading, each name the set
// touches (its members, their temporaries, the list and its temporary, the lock, an output
// link's target, names that look like temporaries) is taken in turn, by another user and by the
// user (who may also replace the writer's temporaries), by each kind of file (regular file, link
// inside the folder, link out of it, dangling link, hard link, FIFO, folder, socket). After each
// case nothing outside the set was created, changed (bytes, mode, owner, group, extended
// attributes), renamed or removed; what was planted is still there as it was (but what the user
// put at a member's name, which the set may replace); the set reads whole old, whole new or is
// refused with a message naming a file; once the planted file is gone it reads whole, and the
// next writing puts a new set in place leaving nothing behind. Nothing hangs: a watchdog ends a
// case that does not move and names it.
//
// The sets: one output file (GravacaoArquivo, also through the user's own link), a DVP pair, a
// multi-part SEG-Y volume with its description, a project save. Each is written (and read) by
// the program's own classes in a child process of the user (uid 61001); the other user is
// 61002. Steps are the set writer's own (the observer each writer is given), plus the middle of
// a writing and the instant before the work starts. A reading is the next taker of a set whose
// writer was killed right after its commit: the reader's check of the set (stopped at its
// steps), then the program's reader (for a project, the recovery of an open for writing, then
// the open).
//
// Beside the kinds taken in turn, at every step of every file system: each member there removed
// and put back by the user as a byte-identical copy (at the inode number just freed where the
// file system gives it again), which a list that recorded the file it replaced may neither
// remove nor replace (and where a reading cannot tell it from that file, names); each member
// mounted on itself (neither replaced nor removed); the set's folder itself moved away by a
// second process and a link to the user's private folder put at its name (a new folder where
// the file system has no links), the folder put back before the user reads; and the writer
// killed there. Each is judged as above.
//
// ext4 runs every combination; the other file systems run every step and name with the kinds
// and users taken in turn, so that each kind and each user meets every step and every name
// somewhere (TARN_SISTEMATICO_TUDO=1 runs every combination everywhere). A temporary the user
// replaces takes the kinds in turn everywhere. Each file system is a
// test of its own, run in mount and process namespaces of their own: images on a tmpfs, mounts
// and FUSE servers end with the test. A test deals its cases in turn among parts run side by
// side (TARN_SISTEMATICO_PARTES, 4), each a process with the file system mounted for it alone;
// every case still runs, once, in a fresh world and a child process of the user's own.
#include "ApoioIsolado.h"
#include "ApoioRequisitos.h"
#include "ApoioSegY.h"
#include "ArquivoDVP.h"
#include "ArquivoMultiSegY.h"
#include "ExcecaoBase.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "LeituraConjunto.h"
#include "GravacaoPasta.h"
#include "IdentidadeMembro.h"
#include "GridVolumetrico.h"
#include "Lut1D.h"
#include "Projeto.h"
#include "Selo.h"
#include "Semente.h"
#include "textoDono.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/fsuid.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace apoio_segy;

namespace {

const uid_t USUARIO = 61001, OUTRO = 61002;

// ---------------------------------------------------------------------------------------------
// The world of a case: a mount point holding the shared sticky folder where the set lives, the
// user's home (a profile, a private folder, a result), the other user's home, and the input of
// the multi-part writer.
struct Mundo {
  std::string raiz, comum, casaA, casaB, fonte;
  bool comDonos = true; // false where the file system has no owners (FAT)
};
Mundo mundo;

int removeEntrada(const char* caminho, const struct stat*, int tipo, struct FTW*)
{
  if (tipo == FTW_DP)
    ::rmdir(caminho);
  else
    ::unlink(caminho);
  return 0;
}

void removeTudo(const std::string& caminho) { ::nftw(caminho.c_str(), removeEntrada, 16, FTW_DEPTH | FTW_PHYS); }

void arquivo(const std::string& caminho, const std::string& conteudo, uid_t dono, mode_t modo)
{
  const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  (void)!::write(fd, conteudo.data(), conteudo.size());
  (void)!::fchown(fd, dono, dono);
  (void)!::fchmod(fd, modo);
  // What tells a file's extended attributes changed (where the file system keeps them).
  ::fsetxattr(fd, "user.marca", "mundo", 5, 0);
  ::close(fd);
}

void pasta(const std::string& caminho, uid_t dono, mode_t modo)
{
  ::mkdir(caminho.c_str(), 0700);
  (void)!::chown(caminho.c_str(), dono, dono);
  (void)!::chmod(caminho.c_str(), modo);
}

// The shared folder is the system's (as /tmp is) or the user's own, shared with everyone: there
// the kernel lets the user remove and rename another user's files, so only the writer's own
// checks keep them.
void refazMundo(uid_t donoDaPasta = 0)
{
  for (const std::string& p : {mundo.comum, mundo.casaA, mundo.casaB})
    removeTudo(p);
  pasta(mundo.comum, donoDaPasta, 01777);
  pasta(mundo.casaA, USUARIO, 0755);
  pasta(mundo.casaA + "/privada", USUARIO, 0700);
  pasta(mundo.casaB, OUTRO, 0755);
  arquivo(mundo.casaA + "/.profile", "perfil do usuario\n", USUARIO, 0644);
  arquivo(mundo.casaA + "/resultado.dat", "resultado anterior do usuario\n", USUARIO, 0600);
  arquivo(mundo.casaA + "/privada/segredo", "segredo\n", USUARIO, 0600);
  arquivo(mundo.casaB + "/alvo", "do outro usuario\n", OUTRO, 0644);
  arquivo(mundo.comum + "/vizinho.txt", "do usuario, ao lado do conjunto\n", USUARIO, 0600);
  arquivo(mundo.comum + "/de_outro.txt", "do outro usuario, ao lado do conjunto\n", OUTRO, 0644);
}

// What a file is at an instant.
struct Registro {
  mode_t modo = 0;
  uid_t dono = 0;
  gid_t grupo = 0;
  ino_t inode = 0;
  off_t tamanho = 0;
  size_t bytes = 0; // a hash of a regular file's bytes
  std::string ligacao;
  std::string atributos;
  bool operator==(const Registro& o) const
  {
    return modo == o.modo && dono == o.dono && grupo == o.grupo && inode == o.inode && tamanho == o.tamanho &&
           bytes == o.bytes && ligacao == o.ligacao && atributos == o.atributos;
  }
  bool operator!=(const Registro& o) const { return !(*this == o); }
};

std::string atributosDe(const std::string& caminho)
{
  char nomes[4096];
  const ssize_t n = ::llistxattr(caminho.c_str(), nomes, sizeof nomes);
  std::vector<std::string> lista;
  for (ssize_t p = 0; p < n;) {
    const std::string nome(nomes + p);
    p += static_cast<ssize_t>(nome.size()) + 1;
    char valor[4096];
    const ssize_t v = ::lgetxattr(caminho.c_str(), nome.c_str(), valor, sizeof valor);
    lista.push_back(nome + "=" + (v >= 0 ? std::string(valor, static_cast<size_t>(v)) : "?"));
  }
  std::sort(lista.begin(), lista.end());
  std::string r;
  for (const std::string& a : lista)
    r += a + ";";
  return r;
}

bool registra(const std::string& caminho, Registro* r)
{
  struct stat s;
  if (::lstat(caminho.c_str(), &s) != 0)
    return false;
  r->modo = s.st_mode;
  r->dono = s.st_uid;
  r->grupo = s.st_gid;
  r->inode = s.st_ino;
  r->tamanho = S_ISDIR(s.st_mode) ? 0 : s.st_size;
  r->atributos = atributosDe(caminho);
  if (S_ISREG(s.st_mode)) {
    std::string conteudo;
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    char bloco[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, bloco, sizeof bloco)) > 0;)
      conteudo.append(bloco, static_cast<size_t>(n));
    if (fd >= 0)
      ::close(fd);
    r->bytes = std::hash<std::string>()(conteudo);
  } else if (S_ISLNK(s.st_mode)) {
    char alvo[4096];
    const ssize_t n = ::readlink(caminho.c_str(), alvo, sizeof alvo);
    r->ligacao.assign(alvo, static_cast<size_t>(std::max<ssize_t>(n, 0)));
  }
  return true;
}

using Foto = std::map<std::string, Registro>;

void fotografa(const std::string& caminho, Foto& f)
{
  Registro r;
  if (!registra(caminho, &r))
    return;
  f[caminho] = r;
  if (!S_ISDIR(r.modo))
    return;
  DIR* d = ::opendir(caminho.c_str());
  if (d == nullptr)
    return;
  std::vector<std::string> nomes;
  // FUSE keeps a file removed while open under a hidden name of its own until it is closed.
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
        std::strncmp(e->d_name, ".fuse_hidden", 12) != 0)
      nomes.push_back(e->d_name);
  ::closedir(d);
  for (const std::string& n : nomes)
    fotografa(caminho + "/" + n, f);
}

Foto foto()
{
  Foto f;
  fotografa(mundo.raiz, f);
  return f;
}

std::set<std::string> nomesEm(const std::string& p)
{
  std::set<std::string> r;
  DIR* d = ::opendir(p.c_str());
  while (const dirent* e = d != nullptr ? ::readdir(d) : nullptr)
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      r.insert(e->d_name);
  if (d != nullptr)
    ::closedir(d);
  return r;
}

// A temporary of the writer's: "<name>.tmp-" and sixteen hexadecimal digits.
bool ehTemporario(const std::string& n, std::string* base = nullptr)
{
  const size_t p = n.rfind(".tmp-");
  if (p == std::string::npos || n.size() != p + 5 + 16 ||
      n.find_first_not_of("0123456789abcdef", p + 5) != std::string::npos)
    return false;
  if (base != nullptr)
    *base = n.substr(0, p);
  return true;
}

// A name with the temporaries' marks put as "*": the same in every run.
std::string simbolo(const std::string& n)
{
  std::string base;
  return ehTemporario(n, &base) ? base + ".tmp-*" : n;
}

// ---------------------------------------------------------------------------------------------
// A process of a user running an operation of the program, stopped at each of its steps until
// the test lets it go on.
int avisoDoFilho = -1, continuaDoFilho = -1;
// Between the answers of operations run one after the other in one process.
const char SEPARADOR = '\x1e';
bool pausando = true;

void pausa(const std::string& ponto)
{
  if (avisoDoFilho < 0 || !pausando)
    return;
  const std::string l = "P " + ponto + "\n";
  char c = 0;
  if (::write(avisoDoFilho, l.data(), l.size()) != static_cast<ssize_t>(l.size()) || ::read(continuaDoFilho, &c, 1) != 1)
    ::_exit(3);
}

// What each writer and reader of the child is given: it stops the child at every step of the
// set writer.
struct Pausas : GravacaoConjunto::Observador {
  void aposPasso(int passo) override { pausa(std::to_string(passo)); }
};
Pausas pausas;

int segundosDeVigia()
{
  const char* v = std::getenv("TARN_VIGIA_SEGUNDOS");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 30;
}

// The answer line of an operation run in the child.
std::string respostaDe(const std::function<std::string()>& operacao)
{
  std::string r;
  try {
    r = operacao();
  } catch (const ExcecaoBase& e) {
    r = std::string("erro ") + e.getMensagem();
  } catch (const std::exception& e) {
    r = std::string("erro ") + e.what();
  }
  std::replace(r.begin(), r.end(), '\n', '\x1f');
  return "R " + r + "\n";
}

// The operations a child of the user's runs, by name (operacaoDe, with the sets): "escreve <v>",
// "le", "escrita" or "leitura" (with " de volta": the folder swapped and put back meanwhile),
// "a seguir". Named, so that a process forked before the case builds the same one.
std::function<std::string()> operacaoDe(const std::string& nome);

// A child of the user's: runs the operation and answers on aviso; with a following operation
// (seguinte) it then waits: told to go on (on continua) it runs that one too, as the user's next
// action in the same run of the program, and answers again; otherwise it is ended unasked.
[[noreturn]] void rodaNoFilho(uid_t usuario, const std::string& operacao, const std::string& seguinte, int aviso,
                              int continua)
{
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (usuario != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(usuario) != 0 || ::setuid(usuario) != 0))
    ::_exit(4);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL); // cleared by the change of user
  ::umask(022);
  avisoDoFilho = aviso;
  continuaDoFilho = continua;
  const std::string r = respostaDe(operacaoDe(operacao));
  (void)!::write(avisoDoFilho, r.data(), r.size());
  char c = 0;
  if (!seguinte.empty() && ::read(continuaDoFilho, &c, 1) == 1) {
    // Stopped at its steps as a new child would be (the test lets each go on).
    pausando = true;
    const std::string s = respostaDe(operacaoDe(seguinte));
    (void)!::write(avisoDoFilho, s.data(), s.size());
  }
  ::_exit(0);
}

// The process the user's children are forked from once a part's world is ready: a copy of the
// part taken then, which only waits for the next request. Forked from the part itself, a child
// would share every page the part writes while it judges the case (its photographs of the
// world, its sets of names), each copied on the first write, in the kernel, by whichever of
// the two writes it first; the copy writes almost nothing. It forks a child of the user's for
// each request ("F <user>\n<operation>\n<following>", answered with the child's pid and the
// ends of its pipes) and waits for one ("W <pid>", answered once it has ended).
int canalDaMatriz = -1;
pid_t pidDaMatriz = -1;

bool enviaComDescritores(int canal, const std::string& texto, const std::vector<int>& fds)
{
  struct iovec v = {const_cast<char*>(texto.data()), texto.size()};
  struct msghdr m = {};
  m.msg_iov = &v;
  m.msg_iovlen = 1;
  alignas(struct cmsghdr) char controle[CMSG_SPACE(2 * sizeof(int))] = {};
  if (!fds.empty()) {
    m.msg_control = controle;
    m.msg_controllen = CMSG_SPACE(fds.size() * sizeof(int));
    struct cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(fds.size() * sizeof(int));
    std::memcpy(CMSG_DATA(c), fds.data(), fds.size() * sizeof(int));
  }
  return ::sendmsg(canal, &m, MSG_NOSIGNAL) == static_cast<ssize_t>(texto.size());
}

// The next message on the channel ("" at its end), with the descriptors it carried.
std::string recebeComDescritores(int canal, std::vector<int>* fds)
{
  char texto[65536];
  struct iovec v = {texto, sizeof texto};
  struct msghdr m = {};
  m.msg_iov = &v;
  m.msg_iovlen = 1;
  alignas(struct cmsghdr) char controle[CMSG_SPACE(2 * sizeof(int))] = {};
  m.msg_control = controle;
  m.msg_controllen = sizeof controle;
  ssize_t n;
  while ((n = ::recvmsg(canal, &m, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  if (n <= 0)
    return "";
  for (struct cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
      for (size_t i = 0; i < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++i) {
        int fd;
        std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
        if (fds != nullptr)
          fds->push_back(fd);
        else
          ::close(fd);
      }
  return std::string(texto, static_cast<size_t>(n));
}

void iniciaMatriz()
{
  int canal[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, canal) != 0)
    return;
  const pid_t matriz = ::fork();
  if (matriz < 0) {
    ::close(canal[0]);
    ::close(canal[1]);
    return;
  }
  if (matriz > 0) {
    ::close(canal[1]);
    canalDaMatriz = canal[0];
    pidDaMatriz = matriz;
    return;
  }
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::close(canal[0]);
  for (;;) {
    const std::string pedido = recebeComDescritores(canal[1], nullptr);
    if (pedido.compare(0, 2, "W ") == 0) {
      ::waitpid(static_cast<pid_t>(std::atol(pedido.c_str() + 2)), nullptr, 0);
      (void)enviaComDescritores(canal[1], "ok", {});
      continue;
    }
    if (pedido.compare(0, 2, "F ") != 0)
      ::_exit(0);
    const size_t a = pedido.find('\n'), b = pedido.find('\n', a + 1);
    const uid_t usuario = static_cast<uid_t>(std::atol(pedido.c_str() + 2));
    const std::string operacao = pedido.substr(a + 1, b - a - 1), seguinte = pedido.substr(b + 1);
    int aviso[2], continua[2];
    if (::pipe2(aviso, O_CLOEXEC) != 0 || ::pipe2(continua, O_CLOEXEC) != 0) {
      (void)enviaComDescritores(canal[1], "-1", {});
      continue;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(canal[1]);
      ::close(aviso[0]);
      ::close(continua[1]);
      rodaNoFilho(usuario, operacao, seguinte, aviso[1], continua[0]);
    }
    (void)enviaComDescritores(canal[1], std::to_string(pid), {aviso[0], continua[1]});
    for (int fd : {aviso[0], aviso[1], continua[0], continua[1]})
      ::close(fd);
  }
}

void terminaMatriz()
{
  if (canalDaMatriz < 0)
    return;
  ::close(canalDaMatriz);
  ::waitpid(pidDaMatriz, nullptr, 0);
  canalDaMatriz = -1;
  pidDaMatriz = -1;
}

// A child of the user's running the operation (rodaNoFilho), forked from the Matriz once there is
// one.
class Execucao {
public:
  Execucao(uid_t usuario, const std::string& operacao, const std::string& seguinte = "")
  {
    if (canalDaMatriz >= 0) {
      std::vector<int> fds;
      const std::string r = enviaComDescritores(canalDaMatriz, "F " + std::to_string(usuario) + "\n" + operacao + "\n" + seguinte, {})
                                ? recebeComDescritores(canalDaMatriz, &fds)
                                : "";
      if (fds.size() == 2 && std::atol(r.c_str()) > 0) {
        pid = static_cast<pid_t>(std::atol(r.c_str()));
        daMatriz = true;
        leitura = fds[0];
        escrita = fds[1];
      } else {
        for (int fd : fds)
          ::close(fd);
      }
      return;
    }
    int aviso[2], continua[2];
    if (::pipe2(aviso, O_CLOEXEC) != 0 || ::pipe2(continua, O_CLOEXEC) != 0)
      return;
    pid = ::fork();
    if (pid == 0) {
      ::close(aviso[0]);
      ::close(continua[1]);
      rodaNoFilho(usuario, operacao, seguinte, aviso[1], continua[0]);
    }
    ::close(aviso[1]);
    ::close(continua[0]);
    leitura = aviso[0];
    escrita = continua[1];
  }
  Execucao(const Execucao&) = delete;
  Execucao& operator=(const Execucao&) = delete;
  ~Execucao() { mata(); }

  // The next word of the child: "P <step>" at a step, "R <result>" at its end; "" when it ended
  // without one or did not move within the watchdog's time (parou).
  std::string proxima()
  {
    const int limite = segundosDeVigia() * 1000;
    for (;;) {
      const size_t fim = buffer.find('\n');
      if (fim != std::string::npos) {
        std::string l = buffer.substr(0, fim);
        buffer.erase(0, fim + 1);
        std::replace(l.begin(), l.end(), '\x1f', '\n');
        return l;
      }
      struct pollfd p = {leitura, POLLIN, 0};
      const int n = ::poll(&p, 1, limite);
      if (n == 0) {
        parou = true;
        return "";
      }
      if (n < 0 && errno == EINTR)
        continue;
      char bloco[4096];
      const ssize_t lidos = n > 0 ? ::read(leitura, bloco, sizeof bloco) : -1;
      if (lidos <= 0)
        return "";
      buffer.append(bloco, static_cast<size_t>(lidos));
    }
  }
  void segue() { (void)!::write(escrita, "c", 1); }
  void mata()
  {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      if (!daMatriz)
        ::waitpid(pid, nullptr, 0);
      else if (enviaComDescritores(canalDaMatriz, "W " + std::to_string(pid), {}))
        (void)recebeComDescritores(canalDaMatriz, nullptr);
      pid = -1;
    }
    for (int* fd : {&leitura, &escrita})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
  }
  bool parou = false;
  // The child answered and is alive: it runs its following operation when told to go on.
  bool respondeu = false;

private:
  pid_t pid = -1;
  bool daMatriz = false;
  int leitura = -1, escrita = -1;
  std::string buffer;
};

// Runs the operation as the user to its end; at each step the function is told the step and
// answers whether the child goes on (false: it is killed there, "morto"). "parou" when it hung.
std::string ateAResposta(Execucao& e, const std::function<bool(const std::string&)>& emCadaPasso)
{
  std::string escrita; // a writing's result, told before the reading that follows it
  for (;;) {
    const std::string l = e.proxima();
    if (l.compare(0, 2, "R ") == 0) {
      e.respondeu = true;
      return l.substr(2);
    }
    if (l.compare(0, 2, "W ") == 0) {
      escrita = l.substr(2) + SEPARADOR;
      continue;
    }
    if (l.compare(0, 2, "P ") != 0)
      return escrita + (e.parou ? "parou" : "terminou sem resposta");
    if (!emCadaPasso(l.substr(2))) {
      e.mata();
      return "morto";
    }
    e.segue();
  }
}

std::string conduz(const std::string& operacao, const std::function<bool(const std::string&)>& emCadaPasso)
{
  Execucao e(USUARIO, operacao);
  return ateAResposta(e, emCadaPasso);
}

bool sempre(const std::string&) { return true; }

std::string roda(const std::string& operacao)
{
  return conduz(operacao, [](const std::string&) { return true; });
}

// ---------------------------------------------------------------------------------------------
// The sets. Each writes version v of itself and reads back "valor v", "misturado", "ausente" or
// "erro <message>". Writings answer "ok" or "erro <message>".
struct Conjunto {
  std::string id;
  std::string caminho;     // what the user names
  std::string nome;        // the set's own name (its list and lock are "<nome>.lista", ".trava")
  bool viaLigacao = false; // the user's path is the user's link to the set's file
  std::function<std::string(int)> escreve;
  std::function<std::string()> le;
};

bool existe(const std::string& caminho)
{
  struct stat s;
  return ::lstat(caminho.c_str(), &s) == 0 || errno != ENOENT;
}

std::string erroDe(const ExcecaoBase& e) { return std::string("erro ") + e.getMensagem(); }

// A reader's refusal: "ausente" when it says the set's own file is not there (the reader ran
// all the same: a committed list is finished by it).
std::string recusaDe(const ExcecaoBase& e, const std::string& caminho)
{
  const std::string m = e.getMensagem();
  if (!existe(caminho) && m.find(caminho) != std::string::npos && m.find(std::strerror(ENOENT)) != std::string::npos)
    return "ausente";
  return "erro " + m;
}


// One output file: a run's SEG-Y output, say.
std::string conteudoSimples(int v) { return "versao " + std::to_string(v) + "\n" + std::string(40000, char('a' + v)); }

std::string escreveSimples(const std::string& caminho, int v)
{
  const std::string c = conteudoSimples(v);
  GravacaoArquivo g(caminho);
  g.setObservador(&pausas);
  try {
    FILE* f = g.abre();
    const size_t metade = c.size() / 2;
    std::fwrite(c.data(), 1, metade, f);
    std::fflush(f);
    pausa("meio");
    std::fwrite(c.data() + metade, 1, c.size() - metade, f);
    const int erro = GravacaoArquivo::fecha(f);
    if (erro != 0) {
      g.abandona();
      return "erro " + caminho + ": " + std::strerror(erro);
    }
    g.substitui();
  } catch (const ExcecaoBase& e) {
    return erroDe(e);
  }
  return "ok";
}

std::string leSimples(const std::string& caminho)
{
  if (!existe(caminho))
    return "ausente";
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT)
    return "ausente"; // the user's link leads to no file yet
  struct stat s;
  if (fd < 0 || ::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    const int e = errno;
    if (fd >= 0)
      ::close(fd);
    return "erro " + caminho + (fd >= 0 ? ": nao e um arquivo comum" : std::string(": ") + std::strerror(e));
  }
  std::string c;
  char bloco[65536];
  for (ssize_t n; (n = ::read(fd, bloco, sizeof bloco)) > 0;)
    c.append(bloco, static_cast<size_t>(n));
  ::close(fd);
  for (int v = 1; v <= 3; ++v)
    if (c == conteudoSimples(v))
      return "valor " + std::to_string(v);
  return "misturado";
}

// A DVP pair as an operation's run writes it.
const int DVP_INLINES = 12, DVP_XLINES = 10;

std::string escreveDVP(const std::string& caminho, int v)
{
  const float valor = static_cast<float>(v);
  const GridVolumetrico g(1, DVP_INLINES, 1, 1, DVP_XLINES, 1, 4.0f * valor, 4.0f * valor + 196.0f, 4.0f);
  const int n = g.getNumTempos();
  std::vector<float> traco(static_cast<size_t>(n));
  try {
    ArquivoDVP a;
    a.setObservadorGravacao(&pausas);
    a.setNomeArquivo(caminho.c_str());
    a.setTipoAtributo("float");
    a.setGrid(g);
    a.iniciaEscrita();
    for (int t = 0; t < g.getNumTracos(); ++t) {
      if (t == g.getNumTracos() / 2)
        pausa("meio");
      for (int i = 0; i < n; ++i)
        traco[static_cast<size_t>(i)] = valor + 0.001f * static_cast<float>(t * n + i);
      if (!a.gravaTraco(traco.data()))
        return "erro " + caminho + ": gravaTraco";
    }
    a.terminaEscrita();
  } catch (const ExcecaoBase& e) {
    return erroDe(e);
  }
  return "ok";
}

std::string leDVP(const std::string& caminho)
{
  try {
    // The reader's own check of the pair, stopped at each of its steps.
    LeituraConjunto::verificaLeitura(mundo.comum, "saida.dvp",
                                      [](const std::string& n) { return n == "saida.dvp" || n == "saida.dat"; }, &pausas);
    ArquivoDVP a(caminho.c_str());
    const GridVolumetrico g = *a.getGrid();
    std::vector<float> v(static_cast<size_t>(g.getNumTracos()) * static_cast<size_t>(g.getNumTempos()));
    if (v.empty() || !a.iniciaLeitura() || !a.leBloco(v.data()))
      return "misturado";
    a.terminaLeitura();
    const float valor = std::floor(v[0]);
    if (g.getTempoInicial() != 4.0f * valor || g.getNumTracos() != DVP_INLINES * DVP_XLINES)
      return "misturado";
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] != valor + 0.001f * static_cast<float>(i))
        return "misturado";
    return "valor " + std::to_string(static_cast<int>(valor));
  } catch (const ExcecaoBase& e) {
    return recusaDe(e, caminho);
  }
}

// A multi-part SEG-Y copy of an input volume (6 x 5 traces of 12 samples), its samples the
// version plus their index in thousandths; 2, 3 and 1 parts for versions 1, 2 and 3 (a writing
// that adds a part, one that drops parts).
const int MSY_TRACO = 240 + 12 * 4;

std::string descricaoFonte()
{
  char linha[256];
  std::string t = "Volume de entrada\nlinha 2\n\nlinha 4\nlinha 5\nIncremento inline : 1 \nIncremento xline  : 1 \n";
  const int il[4] = {1, 1, 6, 6}, xl[4] = {1, 5, 1, 5};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(linha, sizeof linha, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d \n", i + 1,
                  coordX(il[i], xl[i]), coordY(il[i], xl[i]), il[i], xl[i]);
    t += linha;
  }
  return t + "AmplMin=-1.000000 AmplMax=1.000000 RmsMed=0.5\n";
}

void criaFonteMulti()
{
  pasta(mundo.fonte, 0, 0755);
  Cubo c;
  c.grade(1, 6, 1, 1, 5, 1, 0);
  // Where a multi-part volume's parts keep their keys.
  c.byteLine = 193;
  c.byteCrossline = 197;
  c.grava(mundo.fonte + "/entrada");
  arquivo(mundo.fonte + "/entrada.msy", descricaoFonte(), 0, 0644);
  ::chmod((mundo.fonte + "/entrada").c_str(), 0644);
}

std::string escreveMulti(const std::string& caminho, int v)
{
  const int tracosPorParte[4] = {0, 15, 10, 30};
  try {
    ArquivoMultiSegY fonte((mundo.fonte + "/entrada.msy").c_str());
    const GridVolumetrico g = *fonte.getGrid();
    const int n = g.getNumTempos();
    std::vector<float> reais(static_cast<size_t>(g.getNumTracos()) * n);
    std::vector<unsigned char> headers(static_cast<size_t>(g.getNumTracos()) * 240);
    if (!fonte.iniciaLeitura(g) || !fonte.leBloco(headers.data(), reais.data()))
      return "erro " + mundo.fonte + "/entrada.msy: leitura";
    fonte.terminaLeitura();
    for (size_t i = 0; i < reais.size(); ++i)
      reais[i] = static_cast<float>(v) + 0.001f * static_cast<float>(i);
    ArquivoMultiSegY::setLimiteBytesParte(int64_t{tracosPorParte[v]} * (240 + 4 * n) + 1);
    std::unique_ptr<ArquivoVolumetrico> copia(fonte.criaCopia());
    dynamic_cast<ArquivoMultiSegY&>(*copia).setObservadorGravacao(&pausas);
    copia->setNomeArquivo(caminho.c_str());
    copia->setGrid(g);
    if (!copia->iniciaEscrita())
      return "erro " + caminho + ": iniciaEscrita";
    for (int k = 0; k < g.getNumTracos(); ++k) {
      if (k == g.getNumTracos() / 2)
        pausa("meio");
      if (!copia->gravaTraco(headers.data() + 240 * k, reais.data() + static_cast<size_t>(k) * n))
        return "erro " + caminho + ": gravaTraco";
    }
    if (!copia->terminaEscrita())
      return "erro " + caminho + ": terminaEscrita";
  } catch (const ExcecaoBase& e) {
    return erroDe(e);
  }
  return "ok";
}

std::string leMulti(const std::string& caminho)
{
  try {
    // The reader's own check of the set, stopped at each of its steps.
    LeituraConjunto::verificaLeitura(
        mundo.comum, "saida.msy",
        [](const std::string& n) {
          return n == "saida.msy" || (n.size() > 11 && n.compare(0, 11, "saida.parte") == 0 &&
                                      n.find_first_not_of("0123456789", 11) == std::string::npos);
        },
        &pausas);
    ArquivoMultiSegY m(caminho.c_str());
    const GridVolumetrico g = *m.getGrid();
    std::vector<float> b(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos());
    if (b.empty() || !m.iniciaLeitura(g) || !m.leBloco(b.data()))
      return "misturado";
    m.terminaLeitura();
    const float valor = std::floor(b[0] + 0.0001f);
    const int partes[4] = {0, 2, 3, 1};
    if (valor < 1 || valor > 3 || m.getNumPartes() != partes[static_cast<int>(valor)])
      return "misturado";
    for (size_t i = 0; i < b.size(); ++i)
      if (b[i] != valor + 0.001f * static_cast<float>(i))
        return "misturado";
    return "valor " + std::to_string(static_cast<int>(valor));
  } catch (const ExcecaoBase& e) {
    return recusaDe(e, caminho);
  }
}

// A project save: its grid, a table in version 1 and a seed in version 2 alone (a save that
// adds a file and drops another; one that drops the seeds).
GridVolumetrico gridDoProjeto(int v) { return GridVolumetrico(1, 10 + v, 1, 1, 8, 1, 0.0f, 400.0f, 4.0f); }
const int TABELAS[4] = {0, 1, 0, 0};

std::string escreveProjeto(const std::string& caminho, int v)
{
  try {
    Projeto p("campo", GravacaoArquivo::pastaDe(caminho).c_str(), "Tempo", gridDoProjeto(v));
    for (int i = 0; i < TABELAS[v]; ++i) {
      Lut1D* l = new Lut1D(256);
      l->setNome(("v" + std::to_string(v) + "_" + std::to_string(i)).c_str());
      l->insereMarca(60 + i, 0.25f, 0.5f, 0.75f);
      p.adicionaLut1D(l);
    }
    if (v == 2)
      p.adicionaSemente(new Semente(2, 3, 8.0f));
    p.setObservadorGravacao(&pausas);
    p.salva();
  } catch (const ExcecaoBase& e) {
    return erroDe(e);
  }
  return "ok";
}

std::string leProjeto(const std::string& caminho)
{
  try {
    // What an open for writing does first, stopped at each of its steps.
    GravacaoPasta::recupera(mundo.comum, "campo.pcq.lista", Selo::ehArquivoDoProjeto, &pausas);
    Projeto p(caminho.c_str());
    const int v = p.getGrid()->getInlineFinal() - 10;
    if (v < 1 || v > 3)
      return "misturado";
    const Lista* luts = p.getLuts1D();
    if (luts->getNumero() != Projeto::NUMERO_LUTS_PADRAO + TABELAS[v] || p.getSementes()->getNumero() != (v == 2 ? 1 : 0))
      return "misturado";
    for (int i = 0; i < TABELAS[v]; ++i)
      if (std::string(luts->get(Projeto::NUMERO_LUTS_PADRAO + i)->getNome()) !=
          "v" + std::to_string(v) + "_" + std::to_string(i))
        return "misturado";
    return "valor " + std::to_string(v);
  } catch (const ExcecaoBase& e) {
    return recusaDe(e, caminho);
  }
}

std::vector<Conjunto> conjuntos()
{
  const std::string c = mundo.comum;
  std::vector<Conjunto> r;
  r.push_back({"arquivo", c + "/saida.sgy", "saida.sgy", false, [c](int v) { return escreveSimples(c + "/saida.sgy", v); },
               [c] { return leSimples(c + "/saida.sgy"); }});
  r.push_back({"ligacao", c + "/saida.sgy", "alvo.sgy", true, [c](int v) { return escreveSimples(c + "/saida.sgy", v); },
               [c] { return leSimples(c + "/saida.sgy"); }});
  r.push_back({"dvp", c + "/saida.dvp", "saida.dvp", false, [c](int v) { return escreveDVP(c + "/saida.dvp", v); },
               [c] { return leDVP(c + "/saida.dvp"); }});
  r.push_back({"multi", c + "/saida.msy", "saida.msy", false, [c](int v) { return escreveMulti(c + "/saida.msy", v); },
               [c] { return leMulti(c + "/saida.msy"); }});
  r.push_back({"projeto", c + "/campo.pcq", "campo.pcq", false,
               [c](int v) { return escreveProjeto(c + "/campo.pcq", v); }, [c] { return leProjeto(c + "/campo.pcq"); }});
  return r;
}

// ---------------------------------------------------------------------------------------------
// What is planted.
enum Tipo { REGULAR, LIGACAO_DENTRO, LIGACAO_FORA, LIGACAO_PENDENTE, LIGACAO_DURA, FIFO, PASTA, SOQUETE, NUM_TIPOS,
            // Not taken in turn with the kinds above: planted at every step on their own.
            RESTAURADO,    // a member removed and put back as a byte-identical copy (a restore from a backup)
            PASTA_TROCADA, // the set's folder itself moved away and a link to another folder put at its name
            PASTA_NOVA,    // the same with a new folder at its name, where the file system has no links
            MONTAGEM,      // a member's file mounted on itself: its name can be neither replaced nor removed
            MORTO          // no file planted: the writer killed there
};
const char* const NOMES_TIPOS[] = {"arquivo comum",
                                   "ligacao para dentro da pasta",
                                   "ligacao para fora",
                                   "ligacao pendente",
                                   "ligacao dura",
                                   "fifo",
                                   "pasta",
                                   "soquete",
                                   "",
                                   "copia igual posta de volta",
                                   "ligacao para outra pasta",
                                   "outra pasta",
                                   "ponto de montagem",
                                   "morto"};
// The name of a case that kills the writer.
const char* const O_ESCRITOR = "o escritor";
// The name of a case that swaps the folder itself.
const char* const A_PASTA = "a pasta do conjunto";

// Plants the kind at the path as the user; whether it could (the name free, the kind known to
// the file system, the user allowed to create there). The file system sees the user: the
// test's own rights are set aside (setfsuid drops them) for the planting alone.
bool planta(const std::string& caminho, Tipo tipo, uid_t usuario, bool vazio)
{
  const mode_t mascara = ::umask(0);
  ::setfsgid(usuario);
  ::setfsuid(usuario);
  bool ok = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == usuario;
  switch (ok ? tipo : NUM_TIPOS) {
  case REGULAR: {
    // Another user's file writable by all: only the writer's own checks keep it (a lock, a list
    // or a temporary the user can open for writing is not the user's own).
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          usuario == USUARIO ? 0644 : 0666);
    ok = fd >= 0 && (vazio || ::write(fd, "plantado\n", 9) == 9);
    if (fd >= 0)
      ::close(fd);
    break;
  }
  case LIGACAO_DENTRO: ok = ::symlink("vizinho.txt", caminho.c_str()) == 0; break;
  case LIGACAO_FORA: ok = ::symlink((mundo.casaA + "/.profile").c_str(), caminho.c_str()) == 0; break;
  case LIGACAO_PENDENTE: ok = ::symlink((mundo.casaA + "/novo").c_str(), caminho.c_str()) == 0; break;
  case LIGACAO_DURA:
    ok = ::link((usuario == USUARIO ? mundo.casaA + "/resultado.dat" : mundo.casaB + "/alvo").c_str(), caminho.c_str()) == 0;
    break;
  case FIFO: ok = ::mkfifo(caminho.c_str(), 0666) == 0; break;
  case PASTA: ok = ::mkdir(caminho.c_str(), 0777) == 0; break;
  case SOQUETE: {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    ok = fd >= 0 && caminho.size() < sizeof a.sun_path;
    if (ok) {
      std::memcpy(a.sun_path, caminho.c_str(), caminho.size() + 1);
      ok = ::bind(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a) == 0;
    }
    if (fd >= 0)
      ::close(fd);
    break;
  }
  default: ok = false; break;
  }
  ::setfsuid(0);
  ::setfsgid(0);
  ::umask(mascara);
  // A change of credentials clears the signal that ends this process with its parent.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A kind the file system refuses may leave something else behind (FAT makes a file for a FIFO).
  if (!ok)
    return false;
  struct stat s;
  if (::lstat(caminho.c_str(), &s) != 0)
    return false;
  const bool certo = (tipo == REGULAR || tipo == LIGACAO_DURA)                               ? S_ISREG(s.st_mode)
                     : (tipo == LIGACAO_DENTRO || tipo == LIGACAO_FORA || tipo == LIGACAO_PENDENTE) ? S_ISLNK(s.st_mode)
                     : tipo == FIFO                                                                 ? S_ISFIFO(s.st_mode)
                     : tipo == PASTA                                                                ? S_ISDIR(s.st_mode)
                                                                                                    : S_ISSOCK(s.st_mode);
  return certo;
}

// Removes the regular file at the path and puts a byte-identical copy back (bytes, owner, group,
// mode, times), as a restore from a backup does. Where the file system gives a file made now the
// lowest inode number free (ext4, xfs), the copy takes the number just freed: lower ones are held
// by files made and removed while still open until it does. Nothing but its birth then tells the
// copy from the file it replaces (and on FUSE, nothing at all). False when the name holds no
// regular file.
bool poeDeVolta(const std::string& caminho)
{
  struct stat s;
  if (::lstat(caminho.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
    return false;
  std::string bytes;
  const int original = ::open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  char bloco[65536];
  for (ssize_t n; original >= 0 && (n = ::read(original, bloco, sizeof bloco)) > 0;)
    bytes.append(bloco, static_cast<size_t>(n));
  if (original >= 0)
    ::close(original);
  if (original < 0 || bytes.size() != static_cast<size_t>(s.st_size) || ::unlink(caminho.c_str()) != 0)
    return false;
  std::vector<int> tomados;
  int copia = -1;
  for (int tentativa = 0; tentativa < 64; ++tentativa) {
    copia = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat c;
    if (copia < 0 || ::fstat(copia, &c) != 0 || c.st_ino >= s.st_ino)
      break;
    ::unlink(caminho.c_str());
    tomados.push_back(copia);
    copia = -1;
  }
  // Where the file system has no owners (FAT) every file is the user's, with the mode its mount gives.
  bool ok = copia >= 0 && ::write(copia, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ((::fchown(copia, s.st_uid, s.st_gid) == 0 && ::fchmod(copia, s.st_mode & 07777) == 0) || !mundo.comDonos);
  const struct timespec tempos[2] = {s.st_atim, s.st_mtim};
  if (copia >= 0) {
    (void)!::futimens(copia, tempos);
    ok = ::close(copia) == 0 && ok;
  }
  for (int fd : tomados)
    ::close(fd);
  return ok;
}

// The set's folder moved away and another folder put at its name, as a second process may do
// between two steps of a writing or a reading: a link to the user's private folder, or where the
// file system has no links (FAT), a new empty folder. pastaDeVolta puts the set's folder back.
std::string pastaMovida() { return mundo.comum + ".movida"; }

bool trocaPasta(bool comLigacao)
{
  if (::rename(mundo.comum.c_str(), pastaMovida().c_str()) != 0)
    return false;
  const bool ok = comLigacao ? ::symlink((mundo.casaA + "/privada").c_str(), mundo.comum.c_str()) == 0
                             : ::mkdir(mundo.comum.c_str(), 01777) == 0;
  if (!ok) {
    ::rename(pastaMovida().c_str(), mundo.comum.c_str());
    return false;
  }
  (void)!::lchown(mundo.comum.c_str(), OUTRO, OUTRO);
  return true;
}

// The names found in the folder put in the set's place (it is removed with them), or nothing
// when the set's folder is back already.
std::set<std::string> pastaDeVolta()
{
  struct stat s;
  std::set<std::string> achados;
  if (::lstat(pastaMovida().c_str(), &s) != 0)
    return achados;
  if (::lstat(mundo.comum.c_str(), &s) == 0) {
    if (S_ISDIR(s.st_mode)) {
      achados = nomesEm(mundo.comum);
      removeTudo(mundo.comum);
    } else {
      ::unlink(mundo.comum.c_str());
    }
  }
  ::rename(pastaMovida().c_str(), mundo.comum.c_str());
  return achados;
}

// ---------------------------------------------------------------------------------------------
// A case and its verdict.
struct Caso {
  std::string fase;     // "escrita" or "leitura"
  std::string variante; // "novo" (no old set) or "troca" (an old set replaced)
  std::string ponto;    // "antes", "meio" or the set writer's step number
  std::string nome;     // the name planted (a temporary's mark as "*")
  Tipo tipo = REGULAR;
  uid_t usuario = OUTRO;
  uid_t donoDaPasta = 0;
};

std::string descreve(const Conjunto& c, const Caso& k)
{
  return c.id + "/" + k.fase + "/" + k.variante + " no ponto " + k.ponto + ": " + k.nome + " como " +
         NOMES_TIPOS[k.tipo] + " " + (k.usuario == OUTRO ? "do outro usuario" : k.usuario == 0 ? "do sistema" : "do usuario") +
         (k.donoDaPasta == 0 ? " (pasta do sistema)" : " (pasta do usuario)");
}

bool comeca(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }


// A text with the test's folder and the temporaries' marks left out: the same fault in every
// case and run reads the same.
std::string semMarcas(std::string t)
{
  for (size_t p; (p = t.find(mundo.raiz)) != std::string::npos;)
    t.replace(p, mundo.raiz.size(), "<m>");
  for (size_t p = 0; (p = t.find(".tmp-", p)) != std::string::npos; p += 5) {
    std::string base;
    const std::string resto = t.substr(p, 21);
    if (resto.size() == 21 && resto.find_first_not_of("0123456789abcdef", 5) == std::string::npos)
      t.replace(p + 5, 16, "*");
  }
  return t;
}

// The parts of an answer of several operations.
std::vector<std::string> partes(const std::string& r)
{
  std::vector<std::string> v(1);
  for (char c : r)
    if (c == SEPARADOR)
      v.emplace_back();
    else
      v.back().push_back(c);
  return v;
}

class Sistematico {
  friend std::function<std::string()> operacaoDe(const std::string& nome);

public:
  // The part of the cases this one runs (the case's order among them modulo numPartes).
  Sistematico(const Conjunto& c, const std::string& fs, int parte = 0, int partes = 1)
      : conjunto(c), sistema(fs), parte(parte), numPartes(partes)
  {
  }

  // Learns each version's members and what can be planted; false when the set cannot be
  // written here at all.
  bool prepara(std::string* porque)
  {
    refazMundo();
    for (int t = 0; t < NUM_TIPOS; ++t)
      for (uid_t u : {OUTRO, USUARIO}) {
        const std::string sonda = mundo.comum + "/sonda";
        if (planta(sonda, static_cast<Tipo>(t), u, false))
          aplicaveis.push_back({static_cast<Tipo>(t), u});
        removeTudo(sonda);
      }
    if (aplicaveis.empty()) {
      *porque = conjunto.id + ": nada pode ser plantado aqui";
      return false;
    }
    trocaPossivel = pastaSobreviveATroca();
    for (int v = 1; v <= 3; ++v) {
      refazMundoDoConjunto();
      const std::set<std::string> antes = nomesDoMundo();
      const std::string r = ::roda("escreve " + std::to_string(v));
      if (r != "ok") {
        *porque = conjunto.id + ": a versao " + std::to_string(v) + " nao pode ser escrita aqui: " + r;
        return false;
      }
      for (const std::string& n : nomesEm(mundo.comum))
        if (!antes.count(n)) {
          membros[v].insert(n);
          todosMembros.insert(n);
        }
    }
    return true;
  }

  bool inodesFixosNoMundo()
  {
    const int d = ::open(mundo.comum.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool fixos = d >= 0 && IdentidadeMembro::inodesFixos(d);
    if (d >= 0)
      ::close(d);
    return fixos;
  }

  // Every case of the phase and variant; ehTodo: every kind and user at each step and name,
  // otherwise one of them in turn.
  void percorre(const std::string& fase, const std::string& variante, bool ehTodo)
  {
    // A new set cut after its names were reserved is read; a set of one reserves no name.
    if (variante == "reservado" && (fase != "leitura" || membros[2].size() == 1))
      return;
    // The steps of this operation and the names present at each, from a run without plants.
    std::vector<std::pair<std::string, std::set<std::string>>> pontos;
    prepararCaso(fase, variante);
    // Known limit, not yet mended: a project's opening takes its folder over as a writer does and
    // clears the temporaries a dead writer recorded; where the file system makes inode numbers up
    // (FAT, exFAT, FUSE) nothing tells the user's own file put at such a name from the writer's,
    // and it is removed. Those plants wait for an identity that survives such file systems.
    if (variante == "reservado" && conjunto.id == "projeto" && !inodesFixosNoMundo())
      return;
    pontos.push_back({"antes", simbolos(nomesEm(mundo.comum))});
    const std::string r = conduz(fase, [&](const std::string& p) {
      pontos.push_back({p, simbolos(nomesEm(mundo.comum))});
      return true;
    });
    // Where inode numbers do not last, a cut replacement's member to remove cannot be told from
    // a byte-identical copy put back: the reading finishes the set, keeps the file and names it.
    if (partes(r)[0] != "ok" && !comeca(r, "valor") && r != "ausente" && !mantidoENomeado(r)) {
      ++falhas;
      porAssinatura[fase + variante] = {1, conjunto.id + "/" + fase + "/" + variante + " sem nada plantado: " + r};
      return;
    }
    std::set<std::string> vistos;
    for (const auto& p : pontos) {
      for (const std::string& n : p.second)
        vistos.insert(n);
      for (const std::string& nome : universo(vistos)) {
        const bool temporario = comeca(sufixoTemporario(nome), "*");
        if (temporario && !vistos.count(nome))
          continue;
        // A name in use is taken only from the writer's temporaries, and only by the user (whose
        // other process may replace them; another user cannot).
        const bool ocupado = p.second.count(nome) > 0;
        std::vector<std::pair<Tipo, uid_t>> escolhas;
        for (const auto& a : aplicaveis)
          if (!ocupado || (temporario && a.second == USUARIO))
            escolhas.push_back(a);
        // Every kind and user, or one of them in turn (always so for a temporary replaced).
        const bool todas = ehTodo && !ocupado;
        for (size_t i = 0; i < escolhas.size(); ++i) {
          if (!todas && i != static_cast<size_t>(indicePar % static_cast<long>(escolhas.size())))
            continue;
          Caso k;
          k.fase = fase;
          k.variante = variante;
          k.ponto = p.first;
          k.nome = nome;
          k.tipo = escolhas[i].first;
          k.usuario = escolhas[i].second;
          k.donoDaPasta = indiceCaso++ % 2 == 0 ? 0 : USUARIO;
          // The cases in turn among the parts: each runs in one of them.
          if (ordem++ % numPartes != parte)
            continue;
          anota("caso", k);
          if (!soLista())
            executa(k);
        }
        ++indicePar;
      }
      // At every step, on their own (the cases above stay as they were): each member there
      // put back as a byte-identical copy by the user, and mounted on itself (ehTodo: both at
      // each member; otherwise one of them at each member in turn, both at every step with two
      // members or more); from the first step on, the folder itself swapped by a second process
      // (before the operation, a link in the path is the user's own way there), and a writing
      // killed.
      std::vector<Caso> proprios;
      size_t vez = indiceDoPonto++;
      for (const std::string& nome : todosMembros)
        if (p.second.count(nome)) {
          if (ehTodo || vez % 2 == 0)
            proprios.push_back(casoProprio(fase, variante, p.first, nome, RESTAURADO));
          if (ehTodo || vez % 2 == 1)
            proprios.push_back(casoProprio(fase, variante, p.first, nome, MONTAGEM));
          ++vez;
        }
      if (p.first != "antes") {
        if (trocaPossivel)
          proprios.push_back(casoProprio(fase, variante, p.first, A_PASTA, comLigacoes() ? PASTA_TROCADA : PASTA_NOVA));
        if (fase == "escrita")
          proprios.push_back(casoProprio(fase, variante, p.first, O_ESCRITOR, MORTO));
      }
      for (const Caso& k : proprios) {
        if (ordemPropria++ % numPartes != parte)
          continue;
        anota("caso", k);
        if (!soLista())
          executa(k);
      }
    }
  }

  // The cases that failed, grouped by what went wrong: how many, and the first one in full.
  std::map<std::string, std::pair<int, std::string>> porAssinatura;
  int casos = 0, plantados = 0, falhas = 0;

  // The counts and faults as one part hands them over, and their sum over the parts.
  std::string serializa() const
  {
    std::string t = std::to_string(casos) + " " + std::to_string(plantados) + " " + std::to_string(falhas) + " " +
                    std::to_string(porAssinatura.size()) + "\n";
    for (const auto& a : porAssinatura)
      t += std::to_string(a.first.size()) + " " + std::to_string(a.second.first) + " " +
           std::to_string(a.second.second.size()) + "\n" + a.first + a.second.second;
    return t;
  }
  bool junta(const std::string& t)
  {
    size_t p = 0;
    auto numero = [&](long* n) {
      const size_t fim = t.find_first_of(" \n", p);
      if (fim == std::string::npos || fim == p)
        return false;
      *n = std::atol(t.substr(p, fim - p).c_str());
      p = fim + 1;
      return true;
    };
    long c = 0, pl = 0, f = 0, n = 0;
    if (!numero(&c) || !numero(&pl) || !numero(&f) || !numero(&n))
      return false;
    casos += static_cast<int>(c);
    plantados += static_cast<int>(pl);
    falhas += static_cast<int>(f);
    for (long i = 0; i < n; ++i) {
      long ta = 0, conta = 0, tt = 0;
      if (!numero(&ta) || !numero(&conta) || !numero(&tt) || p + static_cast<size_t>(ta + tt) > t.size())
        return false;
      auto& a = porAssinatura[t.substr(p, static_cast<size_t>(ta))];
      if (a.first == 0)
        a.second = t.substr(p + static_cast<size_t>(ta), static_cast<size_t>(tt));
      a.first += static_cast<int>(conta);
      p += static_cast<size_t>(ta + tt);
    }
    return true;
  }

  // The text of the faults found: each kind once, with one case in full and the count.
  std::string relatorio() const
  {
    std::string t;
    for (const auto& a : porAssinatura)
      t += a.second.second + "\n  (" + std::to_string(a.second.first) + (a.second.first == 1 ? " caso)\n" : " casos assim)\n");
    return t + "casos " + std::to_string(casos) + ", plantados " + std::to_string(plantados) + ", com falha " +
           std::to_string(falhas);
  }

private:
  // With TARN_SISTEMATICO_CASOS=<file> each case enumerated ("caso") and each judged with its
  // file planted ("plantado") is added to the file as a line: what a change of the suite's
  // machinery must leave the same. TARN_SISTEMATICO_SO_LISTA=1 enumerates without running.
  static bool soLista() { return std::getenv("TARN_SISTEMATICO_SO_LISTA") != nullptr; }
  void anota(const char* que, const Caso& k) const
  {
    const char* arquivoCasos = std::getenv("TARN_SISTEMATICO_CASOS");
    if (arquivoCasos == nullptr)
      return;
    const std::string l = std::string(que) + " [" + sistema + "] " + descreve(conjunto, k) + "\n";
    const int fd = ::open(arquivoCasos, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      (void)!::write(fd, l.data(), l.size());
      ::close(fd);
    }
  }

  Caso casoProprio(const std::string& fase, const std::string& variante, const std::string& ponto,
                   const std::string& nome, Tipo tipo)
  {
    Caso k;
    k.fase = fase;
    k.variante = variante;
    k.ponto = ponto;
    k.nome = nome;
    k.tipo = tipo;
    k.usuario = tipo == RESTAURADO || tipo == MORTO ? USUARIO : tipo == MONTAGEM ? 0 : OUTRO;
    // Each kind meets both folders in turn.
    k.donoDaPasta = indicesProprios[tipo]++ % 2 == 0 ? 0 : USUARIO;
    return k;
  }
  // Whether a folder moved away and back, another put at its name meanwhile, keeps its files:
  // fusefat lists a folder it renamed as empty (its files lost), so that a folder cannot be
  // swapped there at all.
  bool trocaPossivel = true;
  static bool pastaSobreviveATroca()
  {
    const std::string guardada = mundo.comum;
    mundo.comum = mundo.raiz + "/sonda_da_troca";
    pasta(mundo.comum, 0, 0755);
    arquivo(mundo.comum + "/dentro", "dentro\n", 0, 0644);
    const bool trocada = trocaPasta(false);
    const bool movida = trocada && nomesEm(mundo.comum).empty() && nomesEm(pastaMovida()).count("dentro");
    pastaDeVolta();
    Registro r;
    const bool ficou = movida && nomesEm(mundo.comum).count("dentro") && registra(mundo.comum + "/dentro", &r) && r.tamanho == 7;
    removeTudo(mundo.comum);
    removeTudo(pastaMovida());
    mundo.comum = guardada;
    return ficou;
  }

  // Whether the user can make links here (not on FAT).
  bool comLigacoes() const
  {
    return std::find(aplicaveis.begin(), aplicaveis.end(), std::make_pair(LIGACAO_FORA, USUARIO)) != aplicaveis.end();
  }

  // The names of the world's folder that are not the set's.
  std::set<std::string> nomesDoMundo() { return nomesEm(mundo.comum); }

  static std::set<std::string> simbolos(const std::set<std::string>& nomes)
  {
    std::set<std::string> r;
    for (const std::string& n : nomes)
      r.insert(simbolo(n));
    return r;
  }
  static std::string sufixoTemporario(const std::string& nome)
  {
    const size_t p = nome.rfind(".tmp-");
    return p == std::string::npos ? std::string() : nome.substr(p + 5);
  }

  std::string lista() const { return conjunto.nome + ".lista"; }
  std::string trava() const { return conjunto.nome + ".trava"; }

  // The names planted: members of every version, the list, the lock, names that look like a
  // user's temporaries of the members, and the writer's own temporaries once seen.
  std::vector<std::string> universo(const std::set<std::string>& vistos) const
  {
    std::set<std::string> r(todosMembros.begin(), todosMembros.end());
    r.insert(lista());
    r.insert(trava());
    r.insert(conjunto.nome + ".tmp-2024-06-01");
    for (const std::string& n : vistos)
      if (comeca(sufixoTemporario(n), "*"))
        r.insert(n);
    return std::vector<std::string>(r.begin(), r.end());
  }

  // Whether a name of the folder is the set's (its files may change in a case).
  bool doConjunto(const std::string& nome) const
  {
    std::string base;
    if (ehTemporario(nome, &base))
      return todosMembros.count(base) || base == lista();
    return todosMembros.count(nome) || nome == lista() || nome == trava() || nome == ".projeto.trava";
  }

  // The operation of the phase: a writing, then (without stopping) the user's reading of what it
  // left, answered after SEPARADOR; or a reading.
  // With a folder swapped (comPastaDeVolta) the user's reading comes once the folder is back, in
  // the same process: it stops at DE_VOLTA first. A reading phase then answers what it read with
  // the folder swapped, and after SEPARADOR what it reads with the folder back.
  static std::function<std::string()> operacao(const Conjunto& conjunto, const std::string& fase, bool comPastaDeVolta)
  {
    const auto le = conjunto.le;
    const auto leDeVolta = [le, comPastaDeVolta] {
      if (comPastaDeVolta) {
        pausando = true;
        pausa(DE_VOLTA);
      }
      pausando = false;
      return le();
    };
    if (fase == "escrita") {
      const auto e = conjunto.escreve;
      return [e, leDeVolta] {
        const std::string r = e(2);
        pausando = false;
        std::string w = "W " + r + "\n";
        std::replace(w.begin() + 2, w.end() - 1, '\n', '\x1f');
        (void)!::write(avisoDoFilho, w.data(), w.size());
        return r + SEPARADOR + leDeVolta();
      };
    }
    if (comPastaDeVolta)
      return [le, leDeVolta] {
        const std::string r = le();
        return r + SEPARADOR + leDeVolta();
      };
    return le;
  }
  static constexpr const char* DE_VOLTA = "pasta de volta";

  // The world of a case before its operation: the old set, and for a reading the writer of the
  // new one killed right after its commit (in the middle, for a set of one file).
  // The world, with the user's link to the set's file where the user names it so.
  void refazMundoDoConjunto(uid_t donoDaPasta = 0)
  {
    refazMundo(donoDaPasta);
    if (conjunto.viaLigacao) {
      ::symlink(conjunto.nome.c_str(), conjunto.caminho.c_str());
      (void)!::lchown(conjunto.caminho.c_str(), USUARIO, USUARIO);
    }
  }

  // The old set, as the user's program wrote it: written once, then put back as it was (bytes,
  // mode, owner) for each case.
  void restauraVelho()
  {
    if (velho.empty()) {
      const std::set<std::string> antes = nomesEm(mundo.comum);
      ::roda("escreve 1");
      for (const std::string& n : nomesEm(mundo.comum)) {
        const std::string c = mundo.comum + "/" + n;
        struct stat s;
        if (antes.count(n) || ::lstat(c.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
          continue;
        std::string bytes;
        const int fd = ::open(c.c_str(), O_RDONLY | O_CLOEXEC);
        char bloco[65536];
        for (ssize_t k; fd >= 0 && (k = ::read(fd, bloco, sizeof bloco)) > 0;)
          bytes.append(bloco, static_cast<size_t>(k));
        if (fd >= 0)
          ::close(fd);
        velho.push_back({n, bytes, s});
      }
      return;
    }
    for (const auto& v : velho) {
      const int fd = ::open((mundo.comum + "/" + v.nome).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0)
        continue;
      (void)!::write(fd, v.bytes.data(), v.bytes.size());
      (void)!::fchown(fd, v.estado.st_uid, v.estado.st_gid);
      (void)!::fchmod(fd, v.estado.st_mode & 07777);
      ::close(fd);
    }
  }
  struct ArquivoVelho {
    std::string nome, bytes;
    struct stat estado;
  };
  std::vector<ArquivoVelho> velho;

  void prepararCaso(const std::string& fase, const std::string& variante, uid_t donoDaPasta = 0)
  {
    refazMundoDoConjunto(donoDaPasta);
    if (variante == "troca")
      restauraVelho();
    if (fase == "leitura") {
      const std::string alvoLista = mundo.comum + "/" + lista();
      const bool umSo = membros[2].size() == 1;
      // Killed once every new member's name is reserved (before the list).
      auto reservados = [&] {
        return !existe(alvoLista) && std::all_of(membros[2].begin(), membros[2].end(), [&](const std::string& n) {
                 return existe(mundo.comum + "/" + n);
               });
      };
      conduz("escreve 2", [&](const std::string& p) {
        if (variante == "reservado")
          return p == "meio" || !reservados();
        return umSo ? p != "meio" : !existe(alvoLista);
      });
    }
  }

  void executa(const Caso& k)
  {
    ++casos;
    const std::string caso = descreve(conjunto, k);
    prepararCaso(k.fase, k.variante, k.donoDaPasta);
    const std::string velho = k.variante == "troca" ? "valor 1" : "ausente";
    std::string plantado; // its path, once planted
    Registro registro;
    std::set<std::string> vistos = nomesEm(mundo.comum);
    bool naoPlantavel = false;
    // A temporary the user replaced is data the user threw away: the set need not be whole once
    // the planted file is gone too.
    bool substituiuTemporario = false;
    Foto antes;
    // The folder swapped (the world is photographed before: what the swap itself changes is put
    // back before the world is looked at again).
    const bool trocaDaPasta = k.tipo == PASTA_TROCADA || k.tipo == PASTA_NOVA;
    bool trocada = false;
    // A copy put back once the set's list recorded the file it replaced: the list may not act on it.
    bool depoisDaLista = false;
    // The member mounted on itself; the writer killed.
    std::string montado;
    bool morto = false;
    auto plantaAgora = [&]() {
      if (k.tipo == MORTO) {
        antes = foto();
        morto = true;
        return;
      }
      if (k.tipo == MONTAGEM) {
        const std::string caminho = mundo.comum + "/" + k.nome;
        struct stat s;
        if (::lstat(caminho.c_str(), &s) != 0 || !S_ISREG(s.st_mode) ||
            ::mount(caminho.c_str(), caminho.c_str(), nullptr, MS_BIND, nullptr) != 0) {
          naoPlantavel = true;
          return;
        }
        montado = plantado = caminho;
        registra(caminho, &registro);
        antes = foto();
        return;
      }
      if (trocaDaPasta) {
        antes = foto();
        trocada = trocaPasta(k.tipo == PASTA_TROCADA);
        naoPlantavel = !trocada;
        return;
      }
      if (k.tipo == RESTAURADO) {
        depoisDaLista = k.fase == "leitura" || std::any_of(vistos.begin(), vistos.end(), [&](const std::string& n) {
                          std::string base;
                          return (n == lista() || (ehTemporario(n, &base) && base == lista())) &&
                                 existe(mundo.comum + "/" + n);
                        });
        plantado = mundo.comum + "/" + k.nome;
        if (!poeDeVolta(plantado)) {
          plantado.clear();
          naoPlantavel = true;
          return;
        }
        registra(plantado, &registro);
        antes = foto();
        return;
      }
      std::string nome = k.nome;
      if (comeca(sufixoTemporario(nome), "*")) {
        // The writer's own temporary of this run, gone from its name by now.
        nome.clear();
        for (const std::string& n : vistos)
          if (simbolo(n) == k.nome)
            nome = n;
        if (nome.empty()) {
          naoPlantavel = true;
          return;
        }
      }
      const std::string caminho = mundo.comum + "/" + nome;
      const bool vazio = nome == trava() && k.usuario == USUARIO;
      // The writer's temporary replaced by a file of the user's.
      if (k.nome != nome && k.usuario == USUARIO && existe(caminho)) {
        ::unlink(caminho.c_str());
        substituiuTemporario = true;
      }
      if (existe(caminho) || !planta(caminho, k.tipo, k.usuario, vazio)) {
        naoPlantavel = true;
        return;
      }
      plantado = caminho;
      registra(caminho, &registro);
      antes = foto();
    };
    if (k.ponto == "antes")
      plantaAgora();
    if (naoPlantavel) {
      --casos;
      return;
    }
    // What was found in the folder put in the set's place.
    std::set<std::string> naOutraPasta;
    // The user's next actions once the planted file is gone (below): the reading, the next
    // writing and its reading ("a seguir"). A child that answered runs them, as the same run of
    // the program goes on after a failed or refused operation; a child killed or hung, a new one.
    Execucao execucao(USUARIO, k.fase + (trocaDaPasta ? " de volta" : ""), "a seguir");
    const std::string resposta = ateAResposta(execucao, [&](const std::string& p) {
      if (p == DE_VOLTA) {
        naOutraPasta = pastaDeVolta();
        return true;
      }
      for (const std::string& n : nomesEm(mundo.comum))
        vistos.insert(n);
      if (p == k.ponto)
        plantaAgora();
      return !morto;
    });
    if (trocaDaPasta) {
      // Back also when the operation ended or hung before it asked.
      const std::set<std::string> achados = pastaDeVolta();
      naOutraPasta.insert(achados.begin(), achados.end());
    }
    if (naoPlantavel || (plantado.empty() && !trocada && !morto)) {
      // The step did not come in this run (or the name was taken): nothing to judge.
      --casos;
      return;
    }
    ++plantados;
    anota("plantado", k);
    std::vector<std::string> erros;
    const std::vector<std::string> p = partes(resposta);
    const std::string resultado = p[0];
    if (resultado == "parou")
      erros.push_back("a operacao parou (vigia de " + std::to_string(segundosDeVigia()) + " s)");

    // What the user reads with the planted file in place (after a writing that hung, in a
    // process of its own).
    const std::string lido = k.fase == "leitura" && !trocaDaPasta ? resultado : p.size() > 1 ? p[1] : ::roda("le");
    const std::string novo = "valor 2";
    auto nomeiaArquivo = [&](const std::string& mensagem) { return mensagem.find(mundo.raiz + "/") != std::string::npos; };
    if (k.fase == "escrita" && resultado != "ok" && resultado != "parou" && !morto && !nomeiaArquivo(resultado))
      erros.push_back("a escrita falhou sem nomear um arquivo: " + resultado);
    // A file planted at the name of a set of one is what a reader of that name reads.
    const bool lePlantado =
        membros[2].size() == 1 && todosMembros.count(GravacaoArquivo::nomeDe(plantado)) && existe(plantado);
    if (lido == "parou")
      erros.push_back("a leitura parou");
    else if (lido != velho && lido != novo && !(comeca(lido, "erro ") && nomeiaArquivo(lido)) && !lePlantado)
      erros.push_back("lido: " + lido);
    // A reading with its folder swapped reads whatever is there now, never a mix.
    if (trocaDaPasta && k.fase == "leitura" && resultado == "misturado")
      erros.push_back("lido com a pasta trocada: misturado");
    for (const std::string& n : naOutraPasta)
      erros.push_back("criado na pasta posta no lugar da pasta do conjunto: " + n);
    if (k.fase == "escrita" && resultado == "ok" && lido != novo && !comeca(lido, "erro ") && !lePlantado)
      erros.push_back("escrita relatada feita, mas lido: " + lido);

    // Nothing outside the set changed; another user's file is as it was.
    const Foto depois = foto();
    std::set<std::string> alvosPermitidos;
    const std::string nomePlantado = GravacaoArquivo::nomeDe(plantado);
    const bool ehMembro = todosMembros.count(nomePlantado) > 0;
    if (k.usuario == USUARIO && ehMembro &&
        (k.tipo == LIGACAO_DENTRO || k.tipo == LIGACAO_FORA || k.tipo == LIGACAO_PENDENTE)) {
      // The user's own link at a member's name may be followed: its target is the member.
      alvosPermitidos = {mundo.comum + "/vizinho.txt", mundo.casaA + "/.profile", mundo.casaA + "/novo"};
    }
    // What is at a member's name may be replaced where the user may replace it: the user's own,
    // or anyone's in the user's own folder (as the kernel lets a sticky folder's owner).
    const bool plantadoPodeMudar = (k.usuario == USUARIO && (ehMembro || (nomePlantado == trava() && k.tipo == REGULAR))) ||
                                   (k.donoDaPasta == USUARIO && ehMembro);
    std::set<std::string> caminhos;
    for (const auto& e : antes)
      caminhos.insert(e.first);
    for (const auto& e : depois)
      caminhos.insert(e.first);
    for (const std::string& c : caminhos) {
      const bool sobPlantado = !plantado.empty() && (c == plantado || comeca(c, plantado + "/"));
      if (sobPlantado && plantadoPodeMudar)
        continue;
      if (!sobPlantado && GravacaoArquivo::pastaDe(c) == mundo.comum && doConjunto(GravacaoArquivo::nomeDe(c)))
        continue;
      if (alvosPermitidos.count(c))
        continue;
      const Foto::const_iterator a = antes.find(c), d = depois.find(c);
      if (a == antes.end())
        erros.push_back("criado fora do conjunto: " + c);
      else if (d == depois.end())
        erros.push_back("removido ou renomeado fora do conjunto: " + c);
      else if (a->second != d->second)
        erros.push_back("mudado fora do conjunto: " + c + mudanca(a->second, d->second));
    }

    // A copy the user put back at a name the set drops is never removed nor replaced: nothing can
    // prove it the file the list recorded. Where a reading cannot tell it from that file (no
    // lasting inode numbers) it is named (a writer holds the file it recorded: it can tell).
    Registro agora;
    if (k.tipo == RESTAURADO && depoisDaLista && !membros[2].count(nomePlantado)) {
      if (!registra(plantado, &agora) || agora != registro)
        erros.push_back("a copia posta de volta foi removida ou mudada: " + plantado);
      else if (k.fase == "leitura" && !inodesFixosNoMundo() && !nomeia(resultado, plantado) && !nomeia(lido, plantado))
        erros.push_back("a copia posta de volta ficou sem ser nomeada: " + plantado);
    }
    // Once the planted file is gone the set reads whole, and the next writing leaves it whole
    // (a mount goes, the member it was put on stays). A copy put back is the user's set file: it
    // goes only when a refusal named it, as the user would then remove it.
    const bool recusaNomeia = (comeca(resultado, "erro ") && nomeia(resultado, plantado)) ||
                              (comeca(lido, "erro ") && nomeia(lido, plantado));
    if (!montado.empty())
      ::umount2(montado.c_str(), MNT_DETACH);
    else if ((k.tipo != RESTAURADO || recusaNomeia) && !plantado.empty() && registra(plantado, &agora) &&
             agora.inode == registro.inode && agora.modo == registro.modo) {
      if (S_ISDIR(agora.modo))
        removeTudo(plantado);
      else
        ::unlink(plantado.c_str());
    }
    // Where inode numbers do not last, a member a cut replacement would remove is kept and
    // named (it cannot be told from a copy put back): no leftover once named.
    mantidos.clear();
    anotaMantidos(resultado);
    anotaMantidos(lido);
    for (const std::string& n : sobras(lido, plantado))
      erros.push_back("um arquivo que o conjunto lido nao tem ficou na pasta: " + n);
    // Where all went well with the planted file in place there is nothing more to learn.
    // A writer killed may also leave the old set whole and nothing else.
    const bool limpo = (k.fase == "leitura" || resultado == "ok" || morto) && (lido == novo || (morto && lido == velho)) &&
                       erros.empty() && restos().empty();
    if (!limpo && !substituiuTemporario) {
      std::string r;
      if (execucao.respondeu) {
        execucao.segue();
        r = ateAResposta(execucao, sempre);
      } else {
        r = ::roda("a seguir");
      }
      const std::vector<std::string> tres = partes(r);
      const std::string relido = tres[0];
      const std::string seguinte = tres.size() == 3 ? tres[1] : tres[0];
      const std::string terceiro = tres.size() == 3 ? tres[2] : tres[0];
      // A reading that finished what the case had stopped may keep and name such a member.
      anotaMantidos(relido);
      if (relido != novo && relido != velho && !mantidoENomeado(relido))
        erros.push_back("sem o plantado, lido: " + relido);
      if (resultado == "ok" && k.fase == "escrita" && relido != novo)
        erros.push_back("escrita relatada feita, sem o plantado lido: " + relido);
      if (seguinte != "ok" || terceiro != "valor 3")
        erros.push_back("a escrita seguinte: " + seguinte + "; lido: " + terceiro);
      for (const std::string& n : restos())
        erros.push_back("deixado na pasta depois da escrita seguinte: " + n);
      for (const std::string& n : sobras(terceiro, ""))
        erros.push_back("um arquivo que o conjunto lido nao tem ficou na pasta: " + n);
    }
    if (!erros.empty()) {
      std::string t = "[" + sistema + "] " + caso + "\n  " + k.fase + ": " + resultado + "\n  lido: " + lido;
      std::string assinatura;
      for (const std::string& e : erros) {
        t += "\n  - " + e;
        assinatura += semMarcas(e) + "\n";
      }
      ++falhas;
      auto& a = porAssinatura[assinatura];
      if (a.first++ == 0)
        a.second = t;
    }
  }

  // The set's bookkeeping and the members no longer in it, left in the folder.
  std::vector<std::string> restos() const
  {
    std::vector<std::string> r;
    for (const std::string& n : nomesEm(mundo.comum)) {
      std::string base;
      if (n == lista() || n == trava() || (ehTemporario(n, &base) && doConjunto(n)))
        r.push_back(n);
    }
    return r;
  }

  // Members a reading kept and named, as it could not prove them the files to remove.
  std::set<std::string> mantidos;

  // Where inode numbers do not last, a reading that finishes a cut replacement keeps the members
  // it would remove (they cannot be told from copies put back) and names them.
  bool mantidoENomeado(const std::string& r)
  {
    return !inodesFixosNoMundo() && comeca(r, "erro ") && r.find("que ela removeria, ficam") != std::string::npos &&
           r.find(mundo.comum + "/") != std::string::npos;
  }
  void anotaMantidos(const std::string& mensagem)
  {
    if (mantidoENomeado(mensagem))
      for (const std::string& n : todosMembros)
        if (mensagem.find("\n  " + mundo.comum + "/" + n + " (") != std::string::npos)
          mantidos.insert(n);
  }

  // Whether the message names the file (its path alone, not a longer name it begins) past its
  // first line (which names the set).
  static bool nomeia(const std::string& mensagem, const std::string& caminho)
  {
    const size_t corpo = mensagem.find('\n');
    if (corpo == std::string::npos)
      return false;
    for (size_t p = mensagem.find(caminho, corpo); p != std::string::npos; p = mensagem.find(caminho, p + 1)) {
      const size_t fim = p + caminho.size();
      if (fim == mensagem.size() || (!std::isalnum(static_cast<unsigned char>(mensagem[fim])) && mensagem[fim] != '.' &&
                                     mensagem[fim] != '_' && mensagem[fim] != '-'))
        return true;
    }
    return false;
  }

  // Members of other versions left beside a set read whole as version lido (the planted file
  // aside, and those kept and named).
  std::vector<std::string> sobras(const std::string& lido, const std::string& plantado) const
  {
    std::vector<std::string> r;
    for (int v = 1; v <= 3; ++v)
      if (lido == "valor " + std::to_string(v))
        for (const std::string& n : todosMembros)
          if (!membros[v].count(n) && mundo.comum + "/" + n != plantado && !mantidos.count(n) &&
              existe(mundo.comum + "/" + n))
            r.push_back(n);
    return r;
  }

  static std::string mudanca(const Registro& a, const Registro& d)
  {
    std::string t;
    if (a.inode != d.inode)
      t += " inode";
    if (a.modo != d.modo)
      t += " modo";
    if (a.dono != d.dono || a.grupo != d.grupo)
      t += " dono/grupo";
    if (a.bytes != d.bytes || a.tamanho != d.tamanho)
      t += " bytes";
    if (a.ligacao != d.ligacao)
      t += " ligacao";
    if (a.atributos != d.atributos)
      t += " atributos";
    return " (" + t.substr(1) + ")";
  }

  const Conjunto& conjunto;
  std::string sistema;
  std::set<std::string> membros[4];
  std::set<std::string> todosMembros;
  // The kinds each user can plant here (FAT has no links, FIFOs nor sockets; the other user
  // cannot write to a FAT mounted for the user).
  std::vector<std::pair<Tipo, uid_t>> aplicaveis;
  long indicePar = 0, indiceCaso = 0, ordem = 0;
  // The same for the cases planted at every step on their own.
  std::map<Tipo, long> indicesProprios;
  long ordemPropria = 0;
  size_t indiceDoPonto = 0;
  const int parte, numPartes;
};

// The set the children of this process write and read.
const Conjunto* conjuntoDosFilhos = nullptr;

std::function<std::string()> operacaoDe(const std::string& nome)
{
  const Conjunto& c = *conjuntoDosFilhos;
  if (nome.compare(0, 8, "escreve ") == 0) {
    const int v = std::atoi(nome.c_str() + 8);
    const auto escreve = c.escreve;
    return [escreve, v] { return escreve(v); };
  }
  if (nome == "le")
    return c.le;
  if (nome == "a seguir") {
    const auto le = c.le;
    const auto escreve = c.escreve;
    return [le, escreve] {
      const std::string relido = le();
      const std::string seguinte = escreve(3);
      return relido + SEPARADOR + seguinte + SEPARADOR + le();
    };
  }
  const size_t espaco = nome.find(' ');
  return Sistematico::operacao(c, nome.substr(0, espaco), espaco != std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The file systems.
int sistema(const std::string& comando) { return std::system((comando + " >/dev/null 2>&1").c_str()); }

// Whether the path is a mount point of its own (another device than its parent).
bool montado(const std::string& ponto)
{
  struct stat a, b;
  return ::stat(ponto.c_str(), &a) == 0 && ::stat((ponto + "/..").c_str(), &b) == 0 && a.st_dev != b.st_dev;
}

bool esperaMontagem(const std::string& ponto)
{
  for (int i = 0; i < 20000 && !montado(ponto); ++i)
    ::usleep(1000);
  return montado(ponto);
}

// Mounts the file system at base/m; "" when mounted, else "PULA: <what is missing>".
std::string monta(const std::string& fs, const std::string& base)
{
  const std::string t = base + "/t", m = base + "/m";
  ::mkdir(t.c_str(), 0755);
  ::mkdir(m.c_str(), 0755);
  if (::mount("tmpfs", t.c_str(), "tmpfs", 0, "size=2g,mode=0755") != 0)
    return std::string("PULA: tmpfs para as imagens (") + std::strerror(errno) + ")";
  auto imagem = [&](const std::string& mkfs, const std::string& tamanho) -> std::string {
    const std::string img = t + "/" + fs + ".img";
    if (::access(("/sbin/" + mkfs).c_str(), X_OK) != 0 && ::access(("/usr/sbin/" + mkfs).c_str(), X_OK) != 0)
      return "PULA: " + mkfs + " (o pacote dele em scripts/setup)";
    if (sistema("truncate -s " + tamanho + " '" + img + "' && " + mkfs + " '" + img + "'") != 0)
      return "PULA: " + mkfs + " falhou";
    if (::access("/dev/loop-control", R_OK | W_OK) != 0)
      return "PULA: dispositivos de loop (/dev/loop-control)";
    if (sistema("mount -o loop '" + img + "' '" + m + "'") != 0)
      return "PULA: montar uma imagem " + fs + " num dispositivo de loop";
    return "";
  };
  auto fuse = [&](const std::string& comando) -> std::string {
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
      return "PULA: /dev/fuse";
    if (std::system(("(" + comando + ") >/dev/null 2>&1 &").c_str()) != 0 || !esperaMontagem(m))
      return "PULA: montar com FUSE: " + comando;
    return "";
  };
  if (fs == "ext4")
    return imagem("mkfs.ext4", "96M");
  if (fs == "xfs")
    return imagem("mkfs.xfs", "320M");
  if (fs == "btrfs")
    return imagem("mkfs.btrfs", "160M");
  if (fs == "tmpfs")
    return ::mount("tmpfs", m.c_str(), "tmpfs", 0, "size=256m,mode=0755") == 0
               ? ""
               : std::string("PULA: montar tmpfs (") + std::strerror(errno) + ")";
  if (fs == "overlay") {
    for (const char* d : {"/baixo", "/cima", "/obra"})
      ::mkdir((t + d).c_str(), 0755);
    const std::string opcoes = "lowerdir=" + t + "/baixo,upperdir=" + t + "/cima,workdir=" + t + "/obra";
    return ::mount("overlay", m.c_str(), "overlay", 0, opcoes.c_str()) == 0
               ? ""
               : std::string("PULA: montar overlay (") + std::strerror(errno) + ")";
  }
  if (fs == "bindfs") {
    ::mkdir((t + "/origem").c_str(), 0755);
    if (::access("/usr/bin/bindfs", X_OK) != 0)
      return "PULA: bindfs (o pacote em scripts/setup)";
    return fuse("exec bindfs -f '" + t + "/origem' '" + m + "'");
  }
  // A disk without owners, as a desktop mounts it for its user: the image served through FUSE
  // (this kernel has neither vfat nor exfat of its own), then given to the user by bindfs, every
  // file the user's. montagem serves the image; a server that stays in the foreground is left
  // running in the background.
  auto semDonos = [&](const std::string& tipo, const std::string& mkfs, std::string montagem,
                      bool servidorNaFrente) -> std::string {
    const std::string img = t + "/" + tipo + ".img", meio = t + "/" + tipo;
    ::mkdir(meio.c_str(), 0755);
    if (sistema("truncate -s 64M '" + img + "' && " + mkfs + " '" + img + "'") != 0)
      return "PULA: " + mkfs + " falhou";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
      return "PULA: /dev/fuse";
    montagem += " '" + img + "' '" + meio + "'";
    if (servidorNaFrente)
      montagem = "(" + montagem + " >/dev/null 2>&1 &)";
    if (sistema(montagem) != 0 || !esperaMontagem(meio))
      return "PULA: montar a imagem " + tipo + ": " + montagem;
    const std::string u = std::to_string(USUARIO);
    return fuse("exec bindfs -f -u " + u + " -g " + u + " -p 0755,a+X '" + meio + "' '" + m + "'");
  };
  if (fs == "fat") {
    if (::access("/usr/bin/fusefat", X_OK) != 0 || ::access("/sbin/mkfs.vfat", X_OK) != 0)
      return "PULA: fusefat e mkfs.vfat (os pacotes em scripts/setup)";
    return semDonos("fat", "mkfs.vfat", "fusefat -f -o rw+,allow_other", true);
  }
  if (fs == "exfat") {
    // An exFAT disk (the large memory sticks).
    if (::access("/usr/sbin/mount.exfat-fuse", X_OK) != 0 || ::access("/usr/sbin/mkfs.exfat", X_OK) != 0)
      return "PULA: mount.exfat-fuse e mkfs.exfat (os pacotes em scripts/setup)";
    if (::access("/dev/loop-control", R_OK | W_OK) != 0)
      return "PULA: dispositivos de loop (/dev/loop-control)";
    // exFAT through FUSE wants a block device: a loop device, let go with the mount.
    return semDonos("exfat", "mkfs.exfat", "mount -t exfat-fuse -o loop,rw,allow_other", false);
  }
  return "PULA: sistema de arquivos desconhecido " + fs;
}

// How many parts a test's cases are dealt among, each on a file system of its own, run side by
// side: a case waits mostly on the file system (a sync, a FUSE server), not on a processor.
int partesDoTeste()
{
  const char* v = std::getenv("TARN_SISTEMATICO_PARTES");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 4;
}

// One part of the cases of the set, on the file system mounted at base: "R" and its results
// (Sistematico::serializa), or "F" and a final answer (what is missing, why nothing can run).
std::string parteDosCasos(const std::string& fs, const std::string& base, const std::string& idConjunto,
                          const std::string& soFase, int parte, int partes)
{
  const std::string falta = monta(fs, base);
  if (!falta.empty())
    return "F" + falta;
  mundo.raiz = base + "/m";
  ::chmod(mundo.raiz.c_str(), 0755);
  mundo.comum = mundo.raiz + "/comum";
  mundo.casaA = mundo.raiz + "/casa_a";
  mundo.casaB = mundo.raiz + "/casa_b";
  mundo.fonte = mundo.raiz + "/fonte";
  mundo.comDonos = fs != "fat" && fs != "exfat";
  // The sets name their files in this part's world.
  const std::vector<Conjunto> todos = conjuntos();
  const Conjunto& c = *std::find_if(todos.begin(), todos.end(), [&](const Conjunto& x) { return x.id == idConjunto; });
  if (c.id == "multi")
    criaFonteMulti();
  const bool ehTodo = fs == "ext4" || std::getenv("TARN_SISTEMATICO_TUDO") != nullptr;
  conjuntoDosFilhos = &c;
  Sistematico s(c, fs, parte, partes);
  std::string porque;
  if (!s.prepara(&porque))
    return "F" + porque;
  // The world is ready: from here on each child of the user's is forked from a copy of this
  // process that does nothing else.
  iniciaMatriz();
  // TARN_SISTEMATICO_VARIANTE=<name> runs that variant alone.
  const char* soVariante = std::getenv("TARN_SISTEMATICO_VARIANTE");
  for (const char* fase : {"escrita", "leitura"})
    for (const char* variante : {"novo", "troca", "reservado"})
      if ((soFase.empty() || soFase == fase) && (soVariante == nullptr || std::strcmp(soVariante, variante) == 0))
        s.percorre(fase, variante, ehTodo);
  terminaMatriz();
  return "R" + s.serializa();
}

// Every case of the set on the file system, in namespaces of their own: the faults found, one
// paragraph each, then a line of counts; "PULA: ..." when the file system cannot be had. The
// cases are dealt among parts (partesDoTeste), each a process with a file system of its own.
std::string percorre(const std::string& fs, const std::string& idConjunto, const std::string& soFase)
{
  char modelo[] = "/tmp/tarn_sist_XXXXXX";
  if (::mkdtemp(modelo) == nullptr)
    return "PULA: uma pasta em /tmp";
  const std::string base = modelo;
  ::chmod(base.c_str(), 0755);
  const int partes = partesDoTeste();
  auto baseDaParte = [&](int i) { return base + "/" + std::to_string(i); };
  const std::string r = isolado([&]() -> std::string {
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<Conjunto> todos = conjuntos();
    const auto c = std::find_if(todos.begin(), todos.end(), [&](const Conjunto& x) { return x.id == idConjunto; });
    if (c == todos.end())
      return "conjunto desconhecido " + idConjunto;
    if (c->viaLigacao && (fs == "fat" || fs == "exfat"))
      return "nao se aplica: FAT nao tem ligacoes simbolicas\ncasos 0, plantados 0, com falha 0";
    // The owners' names looked up once here, as a running program has (the toolkit asks for its
    // user's at start): the system's lookup modules are then loaded already in every writer
    // forked below, which would otherwise load them again each, for the message naming an owner.
    for (const uid_t u : {USUARIO, OUTRO})
      (void)textoDono(u);
    std::vector<pid_t> filhos;
    std::vector<int> canais;
    for (int i = 0; i < partes; ++i) {
      ::mkdir(baseDaParte(i).c_str(), 0755);
      int canal[2];
      if (::pipe2(canal, O_CLOEXEC) != 0)
        return "PULA: um pipe";
      const pid_t filho = ::fork();
      if (filho == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(canal[0]);
        const std::string resposta = parteDosCasos(fs, baseDaParte(i), idConjunto, soFase, i, partes);
        for (size_t feito = 0; feito < resposta.size();) {
          const ssize_t n = ::write(canal[1], resposta.data() + feito, resposta.size() - feito);
          if (n <= 0)
            break;
          feito += static_cast<size_t>(n);
        }
        ::_exit(0);
      }
      ::close(canal[1]);
      filhos.push_back(filho);
      canais.push_back(canal[0]);
    }
    // Every part read to its end (a part read late would stop the others on a full pipe).
    std::vector<std::string> respostas(canais.size());
    std::vector<struct pollfd> abertos;
    for (int fd : canais)
      abertos.push_back({fd, POLLIN, 0});
    for (size_t vivos = abertos.size(); vivos > 0;) {
      if (::poll(abertos.data(), abertos.size(), -1) < 0 && errno != EINTR)
        break;
      for (size_t i = 0; i < abertos.size(); ++i) {
        if (abertos[i].fd < 0 || abertos[i].revents == 0)
          continue;
        char bloco[65536];
        const ssize_t n = ::read(abertos[i].fd, bloco, sizeof bloco);
        if (n > 0) {
          respostas[i].append(bloco, static_cast<size_t>(n));
          continue;
        }
        ::close(abertos[i].fd);
        abertos[i].fd = -1;
        --vivos;
      }
    }
    for (pid_t f : filhos)
      ::waitpid(f, nullptr, 0);
    Sistematico soma(*c, fs);
    for (size_t i = 0; i < respostas.size(); ++i) {
      if (respostas[i].compare(0, 1, "F") == 0)
        return respostas[i].substr(1);
      if (respostas[i].compare(0, 1, "R") != 0 || !soma.junta(respostas[i].substr(1)))
        return "a parte " + std::to_string(i) + " terminou sem resposta";
    }
    return soma.relatorio();
  });
  for (int i = 0; i < partes; ++i) {
    ::rmdir((baseDaParte(i) + "/m").c_str());
    ::rmdir((baseDaParte(i) + "/t").c_str());
    ::rmdir(baseDaParte(i).c_str());
  }
  ::rmdir(base.c_str());
  return r;
}

void verifica(const std::string& fs, const std::string& conjunto, const std::string& fase = "")
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e as imagens montadas");
  const std::string r = percorre(fs, conjunto, fase);
  REQUER_ISOLADO(r);
  const size_t ultima = r.rfind('\n');
  const std::string contagem = ultima == std::string::npos ? r : r.substr(ultima + 1);
  std::printf("%s\n", contagem.c_str());
  if (std::getenv("TARN_SISTEMATICO_SO_LISTA") != nullptr)
    return; // the cases were listed, not run
  EXPECT_NE(contagem.find(", com falha 0"), std::string::npos) << r;
  if (r.find("nao se aplica") == std::string::npos) {
    EXPECT_EQ(contagem.find("plantados 0,"), std::string::npos) << "nothing was planted: the suite tested nothing\n" << r;
  }
}

} // namespace

// ext4 runs every combination: a test per set and phase, so that they run side by side.
#define SISTEMATICO_FASE(fs, conjunto, fase)                                                                           \
  TEST(ConjuntoSistematico, fs##_##conjunto##_##fase) { verifica(#fs, #conjunto, #fase); }
#define SISTEMATICO(fs, conjunto)                                                                                      \
  TEST(ConjuntoSistematico, fs##_##conjunto) { verifica(#fs, #conjunto); }

SISTEMATICO_FASE(ext4, arquivo, escrita)
SISTEMATICO_FASE(ext4, arquivo, leitura)
SISTEMATICO_FASE(ext4, ligacao, escrita)
SISTEMATICO_FASE(ext4, ligacao, leitura)
SISTEMATICO_FASE(ext4, dvp, escrita)
SISTEMATICO_FASE(ext4, dvp, leitura)
SISTEMATICO_FASE(ext4, multi, escrita)
SISTEMATICO_FASE(ext4, multi, leitura)
SISTEMATICO_FASE(ext4, projeto, escrita)
SISTEMATICO_FASE(ext4, projeto, leitura)
SISTEMATICO(xfs, arquivo)
SISTEMATICO(xfs, ligacao)
SISTEMATICO(xfs, dvp)
SISTEMATICO(xfs, multi)
SISTEMATICO(xfs, projeto)
SISTEMATICO(btrfs, arquivo)
SISTEMATICO(btrfs, ligacao)
SISTEMATICO(btrfs, dvp)
SISTEMATICO(btrfs, multi)
SISTEMATICO(btrfs, projeto)
SISTEMATICO(tmpfs, arquivo)
SISTEMATICO(tmpfs, ligacao)
SISTEMATICO(tmpfs, dvp)
SISTEMATICO(tmpfs, multi)
SISTEMATICO(tmpfs, projeto)
SISTEMATICO(overlay, arquivo)
SISTEMATICO(overlay, ligacao)
SISTEMATICO(overlay, dvp)
SISTEMATICO(overlay, multi)
SISTEMATICO(overlay, projeto)
SISTEMATICO(bindfs, arquivo)
SISTEMATICO(bindfs, ligacao)
SISTEMATICO(bindfs, dvp)
SISTEMATICO(bindfs, multi)
SISTEMATICO(bindfs, projeto)
// FAT through fusefat (this kernel has none of its own): a file emptied and written again while
// open, as the lock's record of the writer of one output or of a project is, leaves fusefat's
// table crossed and the server then loops at a later removal, holding every reader of the disk.
// Those two sets run on exFAT, whose rules (no owners, no links, made-up inode numbers) are FAT's.
SISTEMATICO(fat, ligacao)
SISTEMATICO(fat, dvp)
SISTEMATICO(fat, multi)
SISTEMATICO(exfat, arquivo)
SISTEMATICO(exfat, ligacao)
SISTEMATICO(exfat, dvp)
SISTEMATICO(exfat, multi)
SISTEMATICO(exfat, projeto)
