// A set of files (a DVP pair) put in place whole, as users meet it: a writer killed or its disk
// cut off at each step of putting the set in place reads back whole old, whole new, or refused
// with the file named; a replacement reported done survives a power cut; bookkeeping left by
// another user, a power cut or an older version is left where it is and named, and nothing
// else in the folder or outside it is touched; a second writer of one output is refused; a FIFO
// in the bookkeeping's place hangs nothing; the write pacing reports a disk's failure, and paces
// on overlayfs too.
//
// Mounts (an ext4 image cut with EXT4_IOC_SHUTDOWN, a FUSE mount that cannot exchange names, an
// overlay) are made in mount and process namespaces of their own: whatever ends the test, its
// mounts, loop devices and processes end with it. Where namespaces or mounts cannot be had (no
// superuser, no loop device, no FUSE), those tests say why they skip; under CI they fail.
#include "ApoioArquivos.h"
#include "ApoioIsolado.h"
#include "ApoioRequisitos.h"

#include "ExcecaoBase.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "GridVolumetrico.h"
#include "LeituraConjunto.h"
#include "NomesConjunto.h"
#include "Projeto.h"
#include "Selo.h"
#include "textoDono.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <sched.h>
#include <string>
#include <thread>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <dirent.h>
#include <dlfcn.h>

#ifndef EXT4_IOC_SHUTDOWN
#define EXT4_IOC_SHUTDOWN _IOR('X', 125, uint32_t)
#endif
#ifndef EXT4_GOING_FLAGS_NOLOGFLUSH
#define EXT4_GOING_FLAGS_NOLOGFLUSH 0x2
#endif

namespace {

std::string pastaLimpa(const std::string& nome)
{
  const std::string p = pastaDeTeste("gravacao_conjunto_" + nome);
  std::system(("umount -l '" + p + "'/* 2>/dev/null; rm -rf '" + p + "'/* '" + p + "'/.[!.]*").c_str());
  return p;
}

// The exit status of a command run through the shell (128 and the signal's number when a signal
// ended it).
int roda(const std::string& comando)
{
  const int estado = std::system(comando.c_str());
  if (WIFSIGNALED(estado))
    return 128 + WTERMSIG(estado);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// What a command prints (standard output and error), and its status.
std::string saidaDe(const std::string& comando, int* estado = nullptr)
{
  std::string r;
  FILE* p = ::popen((comando + " 2>&1").c_str(), "r");
  if (p == nullptr)
    return r;
  char bloco[512];
  for (size_t n; (n = std::fread(bloco, 1, sizeof bloco, p)) > 0;)
    r.append(bloco, n);
  const int e = ::pclose(p);
  if (estado != nullptr)
    *estado = WIFEXITED(e) ? WEXITSTATUS(e) : 128 + WTERMSIG(e);
  return r;
}

std::string programa() { return std::string("'") + TARN_ESCREVE_VOLUME + "'"; }

// The volume of the value written to the output (status 0 when written).
int escreve(const std::string& saida, int valor, const std::string& antes = "")
{
  return roda(antes + programa() + " '" + saida + "' " + std::to_string(valor) + " >/dev/null 2>&1");
}

// What the program's reader makes of the output: "valor <v>", "misturado" or "erro <message>".
std::string le(const std::string& saida, const std::string& antes = "")
{
  std::string r = saidaDe(antes + programa() + " --le '" + saida + "'");
  while (!r.empty() && r.back() == '\n')
    r.pop_back();
  return r;
}

// A writer started in the background: its output read line by line, its input written.
struct Escritor {
  pid_t pid = -1;
  FILE* saida = nullptr;
  int entrada = -1;

  explicit Escritor(const std::string& comando)
  {
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0)
      return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::dup2(in[0], 0);
      ::close(out[0]);
      ::close(in[1]);
      ::execl("/bin/sh", "sh", "-c", ("exec " + comando).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    saida = ::fdopen(out[0], "r");
    entrada = in[1];
  }
  // The next line it prints; empty when it ended first.
  std::string linha()
  {
    char l[256] = {};
    if (saida == nullptr || std::fgets(l, sizeof l, saida) == nullptr)
      return "";
    std::string s = l;
    while (!s.empty() && s.back() == '\n')
      s.pop_back();
    return s;
  }
  // All it prints until it ends.
  std::string resto()
  {
    std::string r;
    char bloco[512];
    for (size_t n; saida != nullptr && (n = std::fread(bloco, 1, sizeof bloco, saida)) > 0;)
      r.append(bloco, n);
    return r;
  }
  void continua()
  {
    if (entrada >= 0 && ::write(entrada, "c\n", 2) != 2)
      ADD_FAILURE() << "the writer's input";
  }
  // Its exit status (128 and the signal's number when a signal ended it).
  int espera()
  {
    int estado = 0;
    if (pid > 0 && ::waitpid(pid, &estado, 0) == pid) {
      pid = -1;
      return WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : WEXITSTATUS(estado);
    }
    return -1;
  }
  int mata()
  {
    if (pid > 0)
      ::kill(pid, SIGKILL);
    return espera();
  }
  ~Escritor()
  {
    mata();
    if (saida != nullptr)
      std::fclose(saida);
    if (entrada >= 0)
      ::close(entrada);
  }
};

// Every file and folder under the root: its inode, mode, owner and a hash of its bytes (links:
// their text).
std::map<std::string, std::string> arvore(const std::string& raiz)
{
  std::map<std::string, std::string> r;
  std::function<void(const std::string&)> visita = [&](const std::string& pasta) {
    DIR* d = ::opendir(pasta.c_str());
    if (d == nullptr)
      return;
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == "..")
        continue;
      const std::string c = pasta + "/" + n;
      struct stat s;
      if (::lstat(c.c_str(), &s) != 0)
        continue;
      std::string v = std::to_string(s.st_ino) + " " + std::to_string(s.st_mode) + " " + std::to_string(s.st_uid) + " ";
      if (S_ISREG(s.st_mode))
        v += std::to_string(std::hash<std::string>()(leArquivo(c)));
      else if (S_ISLNK(s.st_mode)) {
        char alvo[512] = {};
        v += std::string(alvo, static_cast<size_t>(std::max<ssize_t>(0, ::readlink(c.c_str(), alvo, sizeof alvo))));
      }
      r[c] = v;
      if (S_ISDIR(s.st_mode))
        visita(c);
    }
    ::closedir(d);
  };
  visita(raiz);
  return r;
}

// The names in the folder that hold ".tmp-" (temporaries) or end in ".lista" or ".trava".
std::vector<std::string> restos(const std::string& pasta)
{
  std::vector<std::string> r;
  DIR* d = ::opendir(pasta.c_str());
  if (d == nullptr)
    return r;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.find(".tmp-") != std::string::npos || (n.size() > 6 && (n.compare(n.size() - 6, 6, ".lista") == 0 ||
                                                                   n.compare(n.size() - 6, 6, ".trava") == 0)))
      r.push_back(n);
  }
  ::closedir(d);
  std::sort(r.begin(), r.end());
  return r;
}



// Cuts the file system under the mount point off as a power cut does: what its journal had not
// committed is lost.
bool cortaEnergia(const std::string& ponto)
{
  const int fd = ::open(ponto.c_str(), O_RDONLY | O_DIRECTORY);
  uint32_t modo = EXT4_GOING_FLAGS_NOLOGFLUSH;
  const bool ok = fd >= 0 && ::ioctl(fd, EXT4_IOC_SHUTDOWN, &modo) == 0;
  if (fd >= 0)
    ::close(fd);
  return ok;
}

// The writer's command cut by a power cut under the mount point at a step of its writing (0:
// once it ended), and the disk mounted again. *feito: it reported success (step 0) or stopped at
// the step. "" when done, else what failed ("PULA: <why>" when the cut cannot be had).
std::string cortaNoPasso(const std::string& ponto, const std::function<bool()>& remonta, int passo,
                         const std::string& comando, bool* feito)
{
  if (passo == 0) {
    *feito = roda(comando + " >/dev/null 2>&1") == 0;
    if (!cortaEnergia(ponto))
      return "PULA: EXT4_IOC_SHUTDOWN recusado";
  } else {
    Escritor e("env TARN_PARA_NO_PASSO=" + std::to_string(passo) + " " + comando);
    *feito = e.linha() == "passo";
    if (!cortaEnergia(ponto))
      return "PULA: EXT4_IOC_SHUTDOWN recusado";
    e.mata();
  }
  return remonta() ? "" : "nao remontou";
}

// What f answers, given the mount point of an ext4 image of 256 MB of the test's own folder
// nome and a way to unmount and mount it again (false when it could not), in mount and process
// namespaces of its own (isolado); "PULA: <why>" when the disk cannot be had. The image goes after.
std::string noDiscoExt4(const std::string& nome,
                        const std::function<std::string(const std::string& ponto, const std::function<bool()>& remonta)>& f)
{
  const std::string p = pastaLimpa(nome);
  const std::string imagem = p + "/disco.img", ponto = p + "/m";
  const std::string r = isolado([&]() -> std::string {
    if (::mkdir(ponto.c_str(), 0755) != 0)
      return "PULA: sem ponto de montagem";
    if (roda("truncate -s 256M '" + imagem + "' && mkfs.ext4 -q -F '" + imagem + "' >/dev/null 2>&1") != 0)
      return "PULA: mkfs.ext4 falhou";
    auto monta = [&] { return roda("mount -o loop '" + imagem + "' '" + ponto + "' 2>/dev/null") == 0; };
    auto desmonta = [&] { return roda("umount '" + ponto + "'") == 0; };
    if (!monta())
      return "PULA: a imagem ext4 nao monta (sem dispositivo de loop ou sem permissao)";
    const std::string t = f(ponto, [&] { return desmonta() && monta(); });
    desmonta();
    return t;
  });
  std::remove(imagem.c_str());
  return r;
}

const uid_t USUARIO_A = 61001, USUARIO_B = 61002;

std::string como(uid_t u) { return "setpriv --reuid=" + std::to_string(u) + " --regid=" + std::to_string(u) + " --clear-groups "; }

// Told when this process takes a flock on a file whose name holds the text (armed by one test,
// once): another program acts on the folder at that instant.
std::string travaDe;
std::function<void(const std::string& caminho)> aoTravar;

} // namespace

extern "C" int flock(int fd, int operacao) noexcept
{
  using Real = int (*)(int, int);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "flock"));
  if (aoTravar) {
    char caminho[4096] = {};
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), caminho, sizeof caminho - 1);
    if (n > 0 && std::string(caminho, static_cast<size_t>(n)).find(travaDe) != std::string::npos) {
      const std::function<void(const std::string&)> f = std::move(aoTravar);
      aoTravar = nullptr;
      f(std::string(caminho, static_cast<size_t>(n)));
    }
  }
  return real(fd, operacao);
}

namespace {

// A list as a user's program writes it: its mark, the user's id, a checksum that matches.
std::string listaDe(uid_t usuario, const std::string& corpo)
{
  const std::string t = "TARN-CONJUNTO 1\nusuario " + std::to_string(usuario) + "\n" + corpo;
  return t + "soma " + Selo::hexa(Selo::soma(t, Selo::BASE_LISTA)) + "\n";
}

// Told when this process opens, by its name, a file whose name starts with the text (armed by
// one test, once), before the opening: another program acts on the folder at that instant.
std::string aberturaDe;
std::function<void(int pasta, const char* nome)> aoAbrir;

} // namespace

extern "C" int openat(int pasta, const char* nome, int flags, ...) noexcept
{
  using Real = int (*)(int, const char*, int, ...);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "openat"));
  mode_t modo = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list a;
    va_start(a, flags);
    modo = static_cast<mode_t>(va_arg(a, int));
    va_end(a);
  }
  if (aoAbrir && std::string(nome).compare(0, aberturaDe.size(), aberturaDe) == 0) {
    const std::function<void(int, const char*)> f = std::move(aoAbrir);
    aoAbrir = nullptr;
    f(pasta, nome);
  }
  return real(pasta, nome, flags, modo);
}

// Two unprivileged users share a sticky folder. The second leaves bookkeeping named after the
// first one's DVP output (a list of its own, well formed, naming the first user's files; a list
// reaching outside the folder; a journal of exchanges of an older version listing the first
// user's private files and home by absolute path; three bytes; a file of the second user that
// says it is the first user's list; a file of the first user holding the second user's list; a
// link, the second user's or the first user's own, to a list the first user's program would
// write, kept elsewhere; each of those three would remove the first user's samples if acted on).
// The first user's reading and
// writing of its output are refused with that file named, and not one file of the tree (the
// first user's home, private file and folder among them) changes: the same inode, mode, owner
// and bytes. Once the file is gone the output reads whole. The second user's file at the list's
// name, which the sticky folder keeps from having changed the first user's files, is neither read
// nor acted on, and refuses nothing.
TEST(GravacaoConjunto, BookkeepingDeOutroUsuarioNaoMexeEmNada)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sem privilegios sao feitos com setpriv");
  char modelo[] = "/tmp/tarn_conjunto_XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string raiz = modelo;
  struct Limpa {
    std::string raiz;
    ~Limpa() { std::system(("rm -rf '" + raiz + "'").c_str()); }
  } limpa{raiz};
  ::chmod(raiz.c_str(), 0755);
  const std::string comum = raiz + "/comum", casaA = raiz + "/casa_a", casaB = raiz + "/casa_b";
  ASSERT_EQ(roda("mkdir -m 1777 '" + comum + "' && mkdir -m 0755 '" + casaA + "' '" + casaB + "' && mkdir -m 0700 '" +
                 casaA + "/privada' && echo perfil > '" + casaA + "/.profile' && echo segredo > '" + casaA +
                 "/privada/segredo' && echo resultado > '" + casaA + "/resultado.dat' && chmod 600 '" + casaA +
                 "/resultado.dat' && echo de_b > '" + casaB + "/alvo' && chown -R " + std::to_string(USUARIO_A) + ":" +
                 std::to_string(USUARIO_A) + " '" + casaA + "' && chown -R " + std::to_string(USUARIO_B) + ":" +
                 std::to_string(USUARIO_B) + " '" + casaB + "'"),
            0);
  const std::string saida = comum + "/saida.dvp";
  ASSERT_EQ(escreve(saida, 1, como(USUARIO_A)), 0);
  ASSERT_EQ(le(saida, como(USUARIO_A)), "valor 1");

  // Acted on, a list that removes the first user's samples file (the very file, by its inode).
  struct stat amostras;
  ASSERT_EQ(::stat((comum + "/saida.dat").c_str(), &amostras), 0);
  const std::string removeAmostras = "-\tsaida.dat\t" + std::to_string(amostras.st_ino) + "\n";
  const std::string guardada = casaA + "/lista-guardada";
  escreveArquivo(guardada, listaDe(USUARIO_A, removeAmostras));
  ASSERT_EQ(::chown(guardada.c_str(), USUARIO_A, USUARIO_A), 0);
  const struct {
    const char* nome;
    std::string conteudo; // a link: its target
    uid_t dono;
    bool ligacao;
  } plantados[] = {
      {"saida.dvp.lista", listaDe(USUARIO_B, "saida.dat.tmp-0123456789abcdef\tsaida.dat\t12\n"), USUARIO_B, false},
      {"saida.dvp.lista", listaDe(USUARIO_B, "../casa_a/.profile\t../casa_b/alvo\t1\n"), USUARIO_B, false},
      {"saida.dat.tmp-99999-1.troca",
       "TROCA1\n0 0 " + std::to_string((casaA + "/.profile").size()) + " " + std::to_string((casaB + "/alvo").size()) +
           "\n" + casaA + "/.profile" + casaB + "/alvo\n",
       USUARIO_B, false},
      {"saida.dvp.lista", "a\tb", USUARIO_B, false},
      // Each stopped by one check alone: the second user's file that says it is the first
      // user's list; the first user's file holding the second user's list (copied from the
      // second user's folder, say).
      {"saida.dvp.lista", listaDe(USUARIO_A, removeAmostras), USUARIO_B, false},
      {"saida.dvp.lista", listaDe(USUARIO_B, removeAmostras), USUARIO_A, false},
      // A list that is a link, the second user's or the first user's own, to a list of the
      // first user's kept elsewhere: never followed.
      {"saida.dvp.lista", guardada, USUARIO_B, true},
      {"saida.dvp.lista", guardada, USUARIO_A, true},
  };
  for (const auto& p : plantados) {
    SCOPED_TRACE(p.nome + std::string(": ") + p.conteudo.substr(0, 40) + " de " + std::to_string(p.dono));
    const std::string plantado = comum + "/" + p.nome;
    if (p.ligacao) {
      ASSERT_EQ(::symlink(p.conteudo.c_str(), plantado.c_str()), 0);
    } else {
      escreveArquivo(plantado, p.conteudo);
    }
    ASSERT_EQ(::lchown(plantado.c_str(), p.dono, p.dono), 0);
    const auto antes = arvore(raiz);
    if (p.dono == USUARIO_B && std::string(p.nome) == "saida.dvp.lista") {
      // The second user's file at the list's name, which the sticky folder keeps from changing
      // the first user's files, records no change of them: never read, and in no one's way.
      EXPECT_EQ(le(saida, como(USUARIO_A)), "valor 1");
      EXPECT_EQ(escreve(saida, 2, como(USUARIO_A)), 0);
      EXPECT_EQ(le(saida, como(USUARIO_A)), "valor 2");
      // A writing killed after its commit, its list under the user's own name: the reading
      // finishes it.
      {
        Escritor e("env TARN_PARA_NO_PASSO=4 " + como(USUARIO_A) + programa() + " '" + saida + "' 3");
        EXPECT_EQ(e.linha(), "passo");
        e.mata();
      }
      struct stat propria;
      EXPECT_EQ(::lstat((saida + ".lista." + std::to_string(USUARIO_A)).c_str(), &propria), 0);
      EXPECT_EQ(le(saida, como(USUARIO_A)), "valor 3");
      EXPECT_NE(::lstat((saida + ".lista." + std::to_string(USUARIO_A)).c_str(), &propria), 0);
      EXPECT_EQ(arvore(raiz)[plantado], antes.at(plantado));
      EXPECT_EQ(arvore(raiz)[casaA + "/lista-guardada"], antes.at(casaA + "/lista-guardada"));
      std::remove(plantado.c_str());
      ASSERT_EQ(escreve(saida, 1, como(USUARIO_A)), 0);
      continue;
    }
    const std::string lido = le(saida, como(USUARIO_A));
    EXPECT_EQ(lido.compare(0, 5, "erro "), 0) << lido;
    EXPECT_NE(lido.find(plantado), std::string::npos) << lido;
    int estado = 0;
    const std::string escrito =
        saidaDe(como(USUARIO_A) + programa() + " '" + saida + "' 2", &estado);
    EXPECT_EQ(estado, 1) << escrito;
    EXPECT_NE(escrito.find(plantado), std::string::npos) << escrito;
    // The advice is one the first user can follow: the second user's file, which the sticky
    // folder lets only its owner remove, is left to its owner (named) or the set taken elsewhere;
    // the user's own file is the user's to remove.
    for (const std::string& m : {lido, escrito})
      if (p.dono == USUARIO_B) {
        EXPECT_EQ(m.find("remova-o para continuar"), std::string::npos) << m;
        EXPECT_NE(m.find("peca a quem pode (o " + textoDono(USUARIO_B)), std::string::npos) << m;
        EXPECT_NE(m.find("copie os arquivos do conjunto para uma pasta sua"), std::string::npos) << m;
      } else {
        EXPECT_NE(m.find("remova-o para continuar"), std::string::npos) << m;
      }
    EXPECT_EQ(arvore(raiz), antes);
    std::remove(plantado.c_str());
    EXPECT_EQ(le(saida, como(USUARIO_A)), "valor 1");
  }

  // In a shared folder of a group (set-group-id), the second user, of the group, cannot replace
  // the first user's output without taking it from its owner: refused before anything is written.
  const std::string grupo = raiz + "/grupo";
  ASSERT_EQ(roda("mkdir -m 2775 '" + grupo + "' && chgrp " + std::to_string(USUARIO_A) + " '" + grupo + "'"), 0);
  const std::string doGrupo = grupo + "/saida.dvp";
  ASSERT_EQ(escreve(doGrupo, 1, como(USUARIO_A)), 0);
  ASSERT_EQ(roda("chmod g+w '" + doGrupo + "' '" + grupo + "/saida.dat'"), 0);
  const auto antes = arvore(raiz);
  int estado = 0;
  const std::string recusa = saidaDe("setpriv --reuid=" + std::to_string(USUARIO_B) + " --regid=" +
                                         std::to_string(USUARIO_B) + " --groups=" + std::to_string(USUARIO_A) + " " +
                                         programa() + " '" + doGrupo + "' 2",
                                     &estado);
  EXPECT_EQ(estado, 1) << recusa;
  EXPECT_NE(recusa.find("pertence a outro usuario"), std::string::npos) << recusa;
  EXPECT_EQ(arvore(raiz), antes);
  EXPECT_EQ(le(doGrupo, como(USUARIO_A)), "valor 1");
}

// Another user's file at the name of a project save's list, in a folder everyone may write with
// the sticky bit (as /tmp): the second user's list naming the first user's grid, the second
// user's file that says it is the first user's list, the second user's link to a list of the
// first user's kept elsewhere. There the folder lets no one but a file's owner replace or remove
// it, so such a file can record no change of the first user's project: the first user's Abrir
// (the set's recovery) names it and goes on, and a save goes on with its list under the user's
// own name; the file is never read, followed nor touched. A save killed at each step keeps its
// crash recovery: the next Abrir finishes the user's own list, with the file still there or gone
// since, and the project is whole old or whole new. Without the sticky bit the second user could
// have changed the files: the file refuses both, named, for the first user to remove.
TEST(GravacaoConjunto, ListaDeOutroUsuarioNaPastaPegajosaNaoImpede)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sem privilegios sao feitos com setpriv");
  char modelo[] = "/tmp/tarn_lista_alheia_XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string raiz = modelo;
  struct Limpa {
    std::string raiz;
    ~Limpa() { std::system(("rm -rf '" + raiz + "'").c_str()); }
  } limpa{raiz};
  ::chmod(raiz.c_str(), 0755);
  const std::string comum = raiz + "/comum", casaA = raiz + "/casa_a";
  ASSERT_EQ(roda("mkdir -m 1777 '" + comum + "' && mkdir -m 0755 '" + casaA + "' && chown " +
                 std::to_string(USUARIO_A) + ":" + std::to_string(USUARIO_A) + " '" + casaA + "'"),
            0);
  const std::string lista = comum + "/campo.pcq.lista", propria = lista + "." + std::to_string(USUARIO_A);
  // The first user's project save of the value ("-": what Abrir does first): its status and output.
  auto projeto = [&](const std::string& valor) {
    int estado = 0;
    const std::string r = saidaDe(como(USUARIO_A) + programa() + " --projeto '" + comum + "' campo " + valor, &estado);
    return std::to_string(estado) + " " + r;
  };
  auto valores = [&] { return leArquivo(comum + "/campo.pcq") + leArquivo(comum + "/campo.grid"); };
  auto valor = [](const std::string& v) { return "campo.pcq " + v + "\ncampo.grid " + v + "\n"; };
  auto existe = [](const std::string& c) {
    struct stat s;
    return ::lstat(c.c_str(), &s) == 0;
  };
  ASSERT_EQ(projeto("1"), "0 ");
  // Acted on, each would remove the first user's grid.
  struct stat grade;
  ASSERT_EQ(::stat((comum + "/campo.grid").c_str(), &grade), 0);
  const std::string removeGrade = "-\tcampo.grid\t" + std::to_string(grade.st_ino) + "\n";
  const std::string guardada = casaA + "/lista-guardada";
  escreveArquivo(guardada, listaDe(USUARIO_A, removeGrade));
  ASSERT_EQ(::chown(guardada.c_str(), USUARIO_A, USUARIO_A), 0);
  const struct {
    const char* nome;
    std::string conteudo; // a link: its target
    bool ligacao;
  } plantados[] = {
      {"lista do outro usuario", listaDe(USUARIO_B, removeGrade), false},
      {"lista do primeiro usuario, do outro", listaDe(USUARIO_A, removeGrade), false},
      {"ligacao do outro usuario", guardada, true},
  };
  auto planta = [&](const std::string& conteudo, bool ligacao) {
    if (ligacao) {
      EXPECT_EQ(::symlink(conteudo.c_str(), lista.c_str()), 0);
    } else {
      escreveArquivo(lista, conteudo);
    }
    EXPECT_EQ(::lchown(lista.c_str(), USUARIO_B, USUARIO_B), 0);
  };
  for (const auto& p : plantados) {
    SCOPED_TRACE(p.nome);
    planta(p.conteudo, p.ligacao);
    const auto antes = arvore(raiz);
    const std::string r = projeto("-");
    EXPECT_EQ(r.compare(0, 5, "0 ok\n"), 0) << r;
    EXPECT_NE(r.find(lista + " (" + (p.ligacao ? "ligacao simbolica" : "arquivo comum") + " do " + textoDono(USUARIO_B)),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("Nao foi lido nem usado"), std::string::npos) << r;
    EXPECT_EQ(arvore(raiz), antes);
    EXPECT_EQ(projeto("2"), "0 ");
    EXPECT_EQ(valores(), valor("2"));
    EXPECT_EQ(arvore(raiz)[lista], antes.at(lista)) << "the other user's file was touched";
    EXPECT_EQ(arvore(raiz)[guardada], antes.at(guardada));
    EXPECT_FALSE(existe(propria)) << "the save's own list stayed";
    ASSERT_EQ(projeto("1"), "0 ");

    // Without the sticky bit the other user may have changed the project's files: refused, named.
    ASSERT_EQ(::chmod(comum.c_str(), 0777), 0);
    const auto semSticky = arvore(raiz);
    for (const char* v : {"-", "2"}) {
      const std::string recusa = projeto(v);
      EXPECT_EQ(recusa.compare(0, 2, "1 "), 0) << recusa;
      EXPECT_NE(recusa.find(lista), std::string::npos) << recusa;
      EXPECT_NE(recusa.find("remova-o para continuar"), std::string::npos) << recusa;
    }
    EXPECT_EQ(arvore(raiz), semSticky);
    ASSERT_EQ(::chmod(comum.c_str(), 01777), 0);
    ASSERT_EQ(std::remove(lista.c_str()), 0);
  }

  // A save of the first user killed at each step, the other user's list in the way: the next
  // Abrir finishes what was committed, whether the other user's file stayed or went since (every
  // other step).
  int registradas[2] = {0, 0};
  std::string antes = valores();
  for (int passo = 1;; ++passo) {
    const bool tirada = passo % 2 == 0;
    SCOPED_TRACE("passo " + std::to_string(passo) + (tirada ? ", o arquivo do outro tirado" : ""));
    planta(plantados[0].conteudo, false);
    const std::string novo = antes == valor("3") ? "4" : "3";
    Escritor e("env TARN_PARA_NO_PASSO=" + std::to_string(passo) + " " + como(USUARIO_A) + programa() +
               " --projeto '" + comum + "' campo " + novo);
    const bool parou = e.linha() == "passo";
    e.mata();
    const bool registrada = existe(propria);
    registradas[tirada] += registrada;
    if (tirada) {
      ASSERT_EQ(roda(como(USUARIO_B) + "rm -f '" + lista + "'"), 0);
    }
    const std::string r = projeto("-");
    EXPECT_EQ(r.compare(0, 5, "0 ok\n"), 0) << r;
    const std::string v = valores();
    EXPECT_TRUE(v == antes || v == valor(novo)) << v;
    if (registrada) {
      EXPECT_EQ(v, valor(novo)) << "a committed save was not finished";
    }
    EXPECT_FALSE(existe(propria));
    EXPECT_EQ(restos(comum), tirada ? std::vector<std::string>{} : std::vector<std::string>{"campo.pcq.lista"});
    std::remove(lista.c_str());
    antes = v;
    if (!parou)
      break;
    ASSERT_LT(passo, 40);
  }
  EXPECT_GE(registradas[0], 1) << "no save was killed with its list under the user's own name";
  EXPECT_GE(registradas[1], 1) << "no save was killed with its list under the user's own name, the file gone since";
}

// What f answers (or "erro" and the message it threw), run as the user in a child process.
std::string comoUsuario(uid_t usuario, const std::function<std::string()>& f)
{
  int canal[2];
  if (::pipe(canal) != 0)
    return "pipe";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    std::string r = "sem o usuario";
    if (::setgroups(0, nullptr) == 0 && ::setgid(usuario) == 0 && ::setuid(usuario) == 0) {
      try {
        r = f();
      } catch (const ExcecaoBase& e) {
        r = std::string("erro ") + e.getMensagem();
      }
    }
    (void)!::write(canal[1], r.data(), r.size());
    ::_exit(0);
  }
  ::close(canal[1]);
  std::string r;
  char bloco[512];
  for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
    r.append(bloco, static_cast<size_t>(n));
  ::close(canal[0]);
  ::waitpid(filho, nullptr, 0);
  return r;
}

// The same at the project's Abrir: the first user opens a project whose save's list name holds
// the second user's file, in a sticky folder everyone may write. The load goes on and its
// notices name the file; "Salvar" goes on; the file stays as it was.
TEST(GravacaoConjunto, AbrirNomeiaAListaDeOutroUsuario)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sem privilegios");
  char modelo[] = "/tmp/tarn_abrir_lista_XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string raiz = modelo, comum = raiz + "/comum", lista = comum + "/campo.pcq.lista";
  struct Limpa {
    std::string raiz;
    ~Limpa() { std::system(("rm -rf '" + raiz + "'").c_str()); }
  } limpa{raiz};
  ::chmod(raiz.c_str(), 0755);
  ASSERT_EQ(::mkdir(comum.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(comum.c_str(), 01777), 0);
  ASSERT_EQ(comoUsuario(USUARIO_A,
                        [&] {
                          Projeto p("campo", comum.c_str(), "Tempo", GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 28.0f, 4.0f));
                          p.salva();
                          return std::string("ok");
                        }),
            "ok");
  escreveArquivo(lista, "do outro usuario\n");
  ASSERT_EQ(::chown(lista.c_str(), USUARIO_B, USUARIO_B), 0);
  const std::string avisos = comoUsuario(USUARIO_A, [&] {
    Projeto p((comum + "/campo.pcq").c_str(), "", Projeto::ESCRITA);
    const std::string a = p.getAvisosCarga();
    p.salva();
    return a;
  });
  EXPECT_NE(avisos.find(lista + " (arquivo comum do " + textoDono(USUARIO_B) + ")"), std::string::npos) << avisos;
  EXPECT_NE(avisos.find("Nao foi lido nem usado"), std::string::npos) << avisos;
  EXPECT_EQ(avisos.find("erro "), std::string::npos) << avisos;
  EXPECT_EQ(leArquivo(lista), "do outro usuario\n");
  struct stat s;
  EXPECT_EQ(::stat(lista.c_str(), &s), 0);
  EXPECT_EQ(s.st_uid, USUARIO_B);
  EXPECT_NE(::lstat((lista + "." + std::to_string(USUARIO_A)).c_str(), &s), 0);
}

// A writer of a DVP pair over an old one, killed at each step of putting the pair in place (and
// not killed): the program's reader reads the old pair before the list is committed and the new
// pair after it, never one of each; a temporary of the set that has gone missing, or a list
// damaged as a power cut leaves one (empty, cut in the middle of a line, a block of zero bytes,
// a file of another inode recorded), makes the reader and the next writer refuse with the list
// or the missing file named, and the old samples stay whole on the disk.
TEST(GravacaoConjunto, MortoEmCadaPassoLeInteiroOuRecusado)
{
  const std::string p = pastaLimpa("passos");
  const std::string saida = p + "/saida.dvp";
  for (int passo = 1; passo <= 7; ++passo) {
    SCOPED_TRACE(passo);
    ASSERT_EQ(escreve(saida, 1), 0);
    Escritor e("env TARN_PARA_NO_PASSO=" + std::to_string(passo) + " " + programa() + " '" + saida + "' 2");
    const bool parou = e.linha() == "passo";
    e.mata();
    // Steps: 1 the list's temporary made, 2 written, 3 committed, 4 the description renamed,
    // 5 the samples, 6 the list removed; 7 is never reached (the writing ends).
    EXPECT_EQ(parou, passo < 7);
    EXPECT_EQ(le(saida), passo < 3 ? "valor 1" : "valor 2");
    EXPECT_EQ(le(saida), passo < 3 ? "valor 1" : "valor 2") << "read again";
    ASSERT_EQ(escreve(saida, 3), 0);
    EXPECT_EQ(le(saida), "valor 3");
    EXPECT_EQ(restos(p), std::vector<std::string>{});
  }

  // Stopped with the description in place and the samples not: what the list needs is damaged.
  const std::string lista = p + "/saida.dvp.lista";
  const struct {
    const char* caso;
    std::function<void()> estraga;
    std::string nomeado;
  } danos[] = {
      {"vazia", [&] { escreveArquivo(lista, ""); }, lista},
      {"cortada", [&] { escreveArquivo(lista, leArquivo(lista).substr(0, 60)); }, lista},
      {"zeros", [&] { escreveArquivo(lista, std::string(4096, '\0')); }, lista},
      {"outro inode",
       [&] {
         std::string t = leArquivo(lista);
         const size_t tab = t.rfind('\t');
         t[tab + 1] = t[tab + 1] == '9' ? '8' : '9';
         escreveArquivo(lista, t);
       },
       lista},
      {"temporario sumiu",
       [&] {
         for (const std::string& n : restos(p))
           if (n.compare(0, 14, "saida.dat.tmp-") == 0)
             std::remove((p + "/" + n).c_str());
       },
       p + "/saida.dat"},
  };
  for (const auto& d : danos) {
    SCOPED_TRACE(d.caso);
    pastaLimpa("passos");
    ASSERT_EQ(escreve(saida, 1), 0);
    const std::string amostrasVelhas = leArquivo(p + "/saida.dat");
    {
      Escritor e("env TARN_PARA_NO_PASSO=4 " + programa() + " '" + saida + "' 2");
      ASSERT_EQ(e.linha(), "passo");
    }
    d.estraga();
    const auto antes = arvore(p);
    const std::string lido = le(saida);
    EXPECT_EQ(lido.compare(0, 5, "erro "), 0) << lido;
    EXPECT_NE(lido.find(d.nomeado), std::string::npos) << lido;
    int estado = 0;
    const std::string escrito = saidaDe(programa() + " '" + saida + "' 3", &estado);
    EXPECT_EQ(estado, 1);
    EXPECT_NE(escrito.find(d.nomeado), std::string::npos) << escrito;
    // The killed writer's lock is the set's own, let go by whoever takes the set next.
    auto depois = arvore(p);
    depois.erase(p + "/saida.dvp.trava");
    auto antesSemTrava = antes;
    antesSemTrava.erase(p + "/saida.dvp.trava");
    EXPECT_EQ(depois, antesSemTrava);
    EXPECT_EQ(leArquivo(p + "/saida.dat"), amostrasVelhas);
  }
}

// The steps at which a writing of a new pair stopped has reserved both members' names (empty
// files) and not yet committed: found by stopping it at each step in turn.
std::vector<int> passosComReservas(const std::string& nome, const std::string& p, const std::string& saida)
{
  std::vector<int> r;
  for (int passo = 1; passo <= 10; ++passo) {
    pastaLimpa(nome);
    Escritor e("env TARN_PARA_NO_PASSO=" + std::to_string(passo) + " " + programa() + " '" + saida + "' 2");
    if (e.linha() != "passo")
      break;
    struct stat s;
    if (::stat((saida + ".lista").c_str(), &s) != 0 && ::stat(saida.c_str(), &s) == 0 && s.st_size == 0 &&
        ::stat((p + "/saida.dat").c_str(), &s) == 0 && s.st_size == 0)
      r.push_back(passo);
  }
  return r;
}

// A new pair whose writer was killed after it reserved the members' names, before its commit:
// the reading never takes the empty files for a pair. When the lock's record proves they are
// the writer's they are removed (the pair is absent, and said so); otherwise the reading is
// refused naming the file, which stays. The next writing puts the pair in place and removes the
// killed writer's temporaries.
TEST(GravacaoConjunto, NovoParCortadoDepoisDeReservarNaoLeVazio)
{
  const std::string p = pastaLimpa("reservas");
  const std::string saida = p + "/saida.dvp";
  const std::vector<int> passos = passosComReservas("reservas", p, saida);
  ASSERT_FALSE(passos.empty()) << "no step of a new pair's writing holds its reserved names";
  const std::string trava = saida + ".trava";
  const struct {
    const char* caso;
    std::function<void()> estraga; // what happens to the lock's record after the kill
    bool provado;
  } casos[] = {
      {"registro inteiro", [] {}, true},
      {"registro de outro inode",
       [&] {
         std::string t = leArquivo(trava);
         for (size_t r = t.find("\nr "); r != std::string::npos; r = t.find("\nr ", r + 1))
           t[r + 3] = t[r + 3] == '9' ? '8' : '9';
         escreveArquivo(trava, t);
       },
       false},
  };
  for (int passo : passos)
    for (const auto& c : casos) {
      SCOPED_TRACE(std::to_string(passo) + " " + c.caso);
      pastaLimpa("reservas");
      {
        Escritor e("env TARN_PARA_NO_PASSO=" + std::to_string(passo) + " " + programa() + " '" + saida + "' 2");
        ASSERT_EQ(e.linha(), "passo");
        EXPECT_EQ(e.mata(), 128 + SIGKILL);
      }
      c.estraga();
      const std::string lido = le(saida);
      EXPECT_EQ(lido.compare(0, 5, "erro "), 0) << lido;
      EXPECT_NE(lido.find(saida), std::string::npos) << lido;
      struct stat s;
      if (c.provado) {
        EXPECT_NE(::stat(saida.c_str(), &s), 0) << "the reserved description stays";
        EXPECT_NE(::stat((p + "/saida.dat").c_str(), &s), 0) << "the reserved samples stay";
      } else {
        EXPECT_NE(lido.find("interrompida"), std::string::npos) << lido;
        EXPECT_EQ(::stat(saida.c_str(), &s), 0) << "a file not proven the writer's is removed";
        EXPECT_EQ(le(saida), lido) << "read again";
        ::unlink(saida.c_str());
        ::unlink((p + "/saida.dat").c_str());
      }
      ASSERT_EQ(escreve(saida, 3), 0);
      EXPECT_EQ(le(saida), "valor 3");
      EXPECT_EQ(restos(p), std::vector<std::string>{});
    }
}

// A lock file left by a power cut with a record that reads as nothing (its bytes zeroed, as a
// file whose size reached the disk before its data reads on XFS; its last line cut short). The
// next writer of a new pair makes its record in a lock file of its own, so that, killed after it
// reserved the pair's names, what it made is still known: the reading never takes the empty
// files for a pair, and the writing after that leaves no temporary behind.
TEST(GravacaoConjunto, RegistroCortadoNaoEscondeOQueOProximoEscritorFaz)
{
  const std::string p = pastaLimpa("registro_cortado");
  const std::string saida = p + "/saida.dvp";
  const std::vector<int> passos = passosComReservas("registro_cortado", p, saida);
  ASSERT_FALSE(passos.empty()) << "no step of a new pair's writing holds its reserved names";
  const struct {
    const char* caso;
    std::string registro;
  } casos[] = {
      {"registro zerado", std::string(64, '\0')},
      {"ultima linha cortada", "TARN-FEITOS 1\nt 12"},
  };
  for (int passo : passos)
    for (const auto& c : casos) {
      SCOPED_TRACE(std::to_string(passo) + " " + c.caso);
      pastaLimpa("registro_cortado");
      escreveArquivo(saida + ".trava", c.registro);
      ::chmod((saida + ".trava").c_str(), 0600);
      {
        Escritor e("env TARN_PARA_NO_PASSO=" + std::to_string(passo) + " " + programa() + " '" + saida + "' 2");
        ASSERT_EQ(e.linha(), "passo");
        EXPECT_EQ(e.mata(), 128 + SIGKILL);
      }
      const std::string lido = le(saida);
      EXPECT_EQ(lido.compare(0, 5, "erro "), 0) << lido;
      EXPECT_NE(lido.find(saida), std::string::npos) << lido;
      struct stat s;
      EXPECT_NE(::stat(saida.c_str(), &s), 0) << "the reserved description stays";
      EXPECT_NE(::stat((p + "/saida.dat").c_str(), &s), 0) << "the reserved samples stay";
      ASSERT_EQ(escreve(saida, 3), 0);
      EXPECT_EQ(le(saida), "valor 3");
      EXPECT_EQ(restos(p), std::vector<std::string>{});
    }
}

// A reading whose check of the pair found nothing to do, and then a writer of the same user
// that commits a new pair and dies between its two renames before the reading opens the files:
// the reading looks at the pair again once it has it, finishes the writer's list and reads the
// new pair whole.
TEST(GravacaoConjunto, LeituraRevistaDepoisDeAbrirOPar)
{
  const std::string p = pastaLimpa("revista");
  const std::string saida = p + "/saida.dvp";
  ASSERT_EQ(escreve(saida, 1), 0);
  Escritor leitor("env TARN_ESPERA_NA_LEITURA=1 " + programa() + " --le '" + saida + "'");
  ASSERT_EQ(leitor.linha(), "passo");
  {
    // Step 4: the description renamed, the samples not.
    Escritor e("env TARN_PARA_NO_PASSO=4 " + programa() + " '" + saida + "' 2");
    ASSERT_EQ(e.linha(), "passo");
    e.mata();
  }
  struct stat s;
  ASSERT_EQ(::stat((saida + ".lista").c_str(), &s), 0) << "the writer died with its list committed";
  leitor.continua();
  std::string lido = leitor.resto();
  while (!lido.empty() && lido.back() == '\n')
    lido.pop_back();
  EXPECT_EQ(leitor.espera(), 0);
  EXPECT_EQ(lido, "valor 2");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A writer killed in the middle of putting the pair in place, run in a process namespace of its
// own: its process id is that of a process alive outside, as a reused one would be. The reader
// outside finishes the set all the same (no process id tells whether a writer lives).
TEST(GravacaoConjunto, IdDeProcessoReusadoNaoSeguraARecuperacao)
{
  const std::string p = pastaLimpa("pid");
  const std::string saida = p + "/saida.dvp";
  ASSERT_EQ(escreve(saida, 1), 0);
  const std::string r = isolado([&] {
    Escritor e("env TARN_PARA_NO_PASSO=4 " + programa() + " '" + saida + "' 2");
    const std::string l = e.linha();
    return l + " " + std::to_string(e.pid);
  });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r.compare(0, 6, "passo "), 0) << r;
  const pid_t reusado = static_cast<pid_t>(std::atoi(r.c_str() + 6));
  EXPECT_EQ(::kill(reusado, 0), 0) << "the writer's id is a live process's here";
  EXPECT_EQ(le(saida), "valor 2");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A FIFO where the bookkeeping of the output would be (the list, the set's lock, an older
// version's journal): neither the reading nor the writing waits on it; each says what it met.
TEST(GravacaoConjunto, FifoNoLugarDaListaNaoPrendeNinguem)
{
  const std::string p = pastaLimpa("fifo");
  const std::string saida = p + "/saida.dvp";
  const struct {
    const char* nome;
    bool leituraRecusada;
  } casos[] = {{"saida.dvp.lista", true}, {"saida.dvp.trava", false}, {"saida.dat.tmp-3999999-1.troca", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    pastaLimpa("fifo");
    ASSERT_EQ(escreve(saida, 1), 0);
    const std::string fifo = p + "/" + c.nome;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string lido = le(saida);
    if (c.leituraRecusada) {
      EXPECT_EQ(lido.compare(0, 5, "erro "), 0) << lido;
      EXPECT_NE(lido.find(fifo), std::string::npos) << lido;
    } else {
      EXPECT_EQ(lido, "valor 1");
    }
    int estado = 0;
    const std::string escrito = saidaDe(programa() + " '" + saida + "' 2", &estado);
    EXPECT_EQ(estado, 1);
    EXPECT_NE(escrito.find(fifo), std::string::npos) << escrito;
    struct stat s;
    EXPECT_TRUE(::lstat(fifo.c_str(), &s) == 0 && S_ISFIFO(s.st_mode)) << "left where it is";
  }
}

// Two processes write one DVP output: the second is refused at once with the output and the
// first writer's lock named (the check before an operation's question says so too), and the
// first writes its pair whole.
TEST(GravacaoConjunto, SegundoEscritorDoMesmoParERecusado)
{
  const std::string p = pastaLimpa("dois");
  const std::string saida = p + "/saida.dvp";
  ASSERT_EQ(escreve(saida, 1), 0);
  Escritor primeiro(programa() + " '" + saida + "' 5 -");
  ASSERT_EQ(primeiro.linha(), "metade");
  int estado = 0;
  const std::string segundo = saidaDe(programa() + " '" + saida + "' 6", &estado);
  EXPECT_EQ(estado, 1) << segundo;
  EXPECT_NE(segundo.find("sendo gravado por outro processo"), std::string::npos) << segundo;
  EXPECT_NE(segundo.find(saida), std::string::npos) << segundo;
  EXPECT_NE(GravacaoArquivo::impedimento(saida).find("sendo gravado por outro processo"), std::string::npos);
  primeiro.continua();
  EXPECT_EQ(primeiro.espera(), 0);
  EXPECT_EQ(le(saida), "valor 5");
  EXPECT_EQ(GravacaoArquivo::impedimento(saida), "");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// On an ext4 disk cut off as by a power cut (EXT4_IOC_SHUTDOWN, the journal not flushed) while a
// writer replaces a DVP pair, at each step of putting it in place, and right after it reported
// success: mounted again, the pair reads whole old before the commit and whole new after it,
// and a replacement reported done is whole new, as is a single file (a SEG-Y output's way) of
// 32 MB. A new output cut right after it was written reads whole or is refused by name.
TEST(GravacaoConjunto, CorteDeEnergiaDeixaInteiroOuRecusado)
{
  const std::string r = noDiscoExt4("ext4", [&](const std::string& ponto, const std::function<bool()>& remonta) -> std::string {
    std::string t;
    const std::string saida = ponto + "/saida.dvp";
    // Step 0: the writer ends, reporting success.
    for (int passo = 0; passo <= 6; ++passo) {
      escreve(saida, 1);
      ::sync();
      bool feito = false;
      const std::string falha = cortaNoPasso(ponto, remonta, passo, programa() + " '" + saida + "' 2", &feito);
      if (!feito)
        t += passo == 0 ? "escrita falhou;" : "nao parou;";
      if (!falha.empty())
        return falha.rfind("PULA", 0) == 0 ? falha : t + falha;
      t += "passo " + std::to_string(passo) + ": " + le(saida) + "\n";
    }
    // One file, 32 MB, reported written, then the cut.
    const std::string arquivo = ponto + "/saida.sgy";
    roda(programa() + " --arquivo '" + arquivo + "' 1 32");
    ::sync();
    t += "arquivo: " + std::to_string(roda(programa() + " --arquivo '" + arquivo + "' 2 32"));
    cortaEnergia(ponto);
    if (!remonta())
      return t + "nao remontou";
    const std::string bytes = leArquivo(arquivo);
    t += bytes == std::string(size_t{32} << 20, '\2') ? " inteiro\n" : " " + std::to_string(bytes.size()) + " bytes\n";
    // A new output: whole, or refused naming it.
    roda("rm -f '" + ponto + "'/saida.*");
    ::sync();
    escreve(saida, 4);
    cortaEnergia(ponto);
    if (!remonta())
      return t + "nao remontou";
    const std::string novo = le(saida);
    t += novo == "valor 4" || (novo.compare(0, 5, "erro ") == 0 && novo.find(ponto + "/saida.") != std::string::npos)
             ? "novo: inteiro ou recusado\n"
             : "novo: " + novo + "\n";
    return t;
  });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "passo 0: valor 2\npasso 1: valor 1\npasso 2: valor 1\npasso 3: valor 2\npasso 4: valor 2\n"
               "passo 5: valor 2\npasso 6: valor 2\narquivo: 0 inteiro\nnovo: inteiro ou recusado\n");
}

// A pair written over an old one or new, cut by a power cut once its temporaries are named and
// (for a new pair) its members' names reserved: the lock's record was on the disk before those
// names were, so the next writing removes them all; the reading in between reads the old pair,
// or refuses naming the new one (never a pair of empty files).
TEST(GravacaoConjunto, CorteDeEnergiaNaoDeixaNomesFeitos)
{
  const std::string r = noDiscoExt4("ext4_feitos", [&](const std::string& ponto, const std::function<bool()>& remonta) -> std::string {
    std::string t;
    const std::string saida = ponto + "/saida.dvp";
    for (int passo = 1; passo <= 2; ++passo)
      for (bool novo : {false, true}) {
        roda("rm -f '" + ponto + "'/saida.*");
        if (!novo)
          escreve(saida, 1);
        ::sync();
        bool feito = false;
        const std::string falha = cortaNoPasso(ponto, remonta, passo, programa() + " '" + saida + "' 2", &feito);
        if (!falha.empty())
          return falha.rfind("PULA", 0) == 0 ? falha : t + falha;
        const std::string lido = le(saida);
        const bool recusado = lido.compare(0, 5, "erro ") == 0 && lido.find(saida) != std::string::npos;
        t += "passo " + std::to_string(passo) + (novo ? " novo: " : ": ") + (recusado ? "recusado" : lido);
        const int escrito = escreve(saida, 3);
        t += ", " + std::to_string(escrito) + " " + le(saida);
        for (const std::string& n : restos(ponto))
          t += " " + n;
        t += "\n";
      }
    return t;
  });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "passo 1: valor 1, 0 valor 3\npasso 1 novo: recusado, 0 valor 3\n"
               "passo 2: valor 1, 0 valor 3\npasso 2 novo: recusado, 0 valor 3\n");
}

// A member the folder cannot replace (a file mounted at the samples' name) is found before the
// commit: the writing is refused naming it, and the pair stays whole old, nothing left behind.
TEST(GravacaoConjunto, MembroInsubstituivelRecusadoAntesDoCommit)
{
  const std::string p = pastaLimpa("montado");
  const std::string saida = p + "/saida.dvp", amostras = p + "/saida.dat";
  ASSERT_EQ(escreve(saida, 1), 0);
  const std::string r = isolado([&]() -> std::string {
    if (roda("mount --bind '" + amostras + "' '" + amostras + "' 2>/dev/null") != 0)
      return "PULA: mount --bind recusado";
    int estado = 0;
    const std::string escrito = saidaDe(programa() + " '" + saida + "' 2", &estado);
    std::string t = "estado " + std::to_string(estado) +
                    (escrito.find(amostras) != std::string::npos ? " nomeado" : " sem nomear: " + escrito) + "\n";
    t += le(saida) + "\n";
    for (const std::string& n : restos(p))
      t += n + "\n";
    roda("umount '" + amostras + "'");
    return t;
  });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "estado 1 nomeado\nvalor 1\n");
}

// The recovery copy of a project on an ext4 disk cut off as by a power cut while the copy is
// written over an older one, at each step of putting it in place and right after it reported
// success: mounted again, the copy the program reads is the older one or the new one, whole,
// never neither; a first copy reported written is there whole after the cut.
TEST(GravacaoConjunto, CorteDeEnergiaDeixaACopiaDeRecuperacaoAntigaOuNova)
{
  const std::string r = noDiscoExt4("ext4_copia", [&](const std::string& ponto, const std::function<bool()>& remonta) -> std::string {
    auto copia = [&](int valor) { return roda(programa() + " --copia '" + ponto + "' " + std::to_string(valor) + " 4"); };
    auto lida = [&] { return saidaDe(programa() + " --le-copia '" + ponto + "'"); };
    std::string t;
    // The first copy, reported written.
    if (copia(1) != 0)
      t += "primeira falhou;";
    if (!cortaEnergia(ponto))
      return "PULA: EXT4_IOC_SHUTDOWN recusado";
    if (!remonta())
      return t + "nao remontou";
    t += "primeira: " + lida();
    // Over it, cut at each step; step 0: after the writer reported success.
    for (int passo = 0; passo <= 8; ++passo) {
      if (copia(1) != 0)
        t += "antiga falhou;";
      ::sync();
      bool feito = false;
      const std::string falha =
          cortaNoPasso(ponto, remonta, passo, programa() + " --copia '" + ponto + "' 2 4", &feito);
      if (passo == 0 && !feito)
        t += "nova falhou;";
      if (!falha.empty())
        return falha.rfind("PULA", 0) == 0 ? falha : t + falha;
      const std::string l = lida();
      if (passo > 0 && !feito)
        break; // past the writing's last step
      t += passo == 0 ? "relatada: " + l : (l == "valor 1\n" || l == "valor 2\n" ? "" : "passo " + std::to_string(passo) + ": " + l);
    }
    return t;
  });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "primeira: valor 1\nrelatada: valor 2\n");
}

// On a FUSE mount that cannot exchange names (bindfs: RENAME_EXCHANGE answers EINVAL) a writer
// killed at each rename and removal of putting the pair in place leaves it whole old or whole
// new, and the next writing leaves no temporary.
TEST(GravacaoConjunto, SemTrocaDeNomesInteiroEmCadaMorte)
{
  const std::string p = pastaLimpa("fuse");
  const std::string origem = p + "/origem", ponto = p + "/m";
  const std::string r = isolado([&]() -> std::string {
    if (::mkdir(origem.c_str(), 0755) != 0 || ::mkdir(ponto.c_str(), 0755) != 0)
      return "PULA: sem pastas";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
      return "PULA: sem /dev/fuse";
    Escritor fuse("bindfs -f '" + origem + "' '" + ponto + "'");
    // Mounted once the mount point is another file system.
    struct stat a, b;
    for (int i = 0; i < 100000; ++i) {
      if (::stat(ponto.c_str(), &a) == 0 && ::stat(p.c_str(), &b) == 0 && a.st_dev != b.st_dev)
        break;
      ::usleep(1000);
    }
    if (a.st_dev == b.st_dev)
      return "PULA: bindfs nao montou";
    escreveArquivo(ponto + "/x", "x");
    escreveArquivo(ponto + "/y", "y");
    if (::renameat2(AT_FDCWD, (ponto + "/x").c_str(), AT_FDCWD, (ponto + "/y").c_str(), RENAME_EXCHANGE) == 0 ||
        errno != EINVAL)
      return "bindfs troca nomes: o teste nao mostraria nada";
    std::remove((ponto + "/x").c_str());
    std::remove((ponto + "/y").c_str());
    const std::string saida = ponto + "/saida.dvp";
    std::string t;
    const struct {
      const char* chamada;
      int vez;
    } mortes[] = {{"renameat", 1}, {"renameat", 2}, {"renameat", 3}, {"unlinkat", 1}, {"unlinkat", 2}};
    for (const auto& m : mortes) {
      escreve(saida, 1);
      const int estado = escreve(saida, 2,
                                 std::string("strace -f -qq -o /dev/null -e trace=") + m.chamada + " -e inject=" +
                                     m.chamada + ":signal=KILL:when=" + std::to_string(m.vez) + " ");
      t += std::string(m.chamada) + " " + std::to_string(m.vez) + ": " + std::to_string(estado) + " " + le(saida);
      escreve(saida, 3);
      t += " " + le(saida) + (restos(ponto).empty() ? "" : " restos") + "\n";
    }
    roda("umount '" + ponto + "'");
    return t;
  });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "renameat 1: 137 valor 1 valor 3\nrenameat 2: 137 valor 2 valor 3\nrenameat 3: 137 valor 2 valor 3\n"
               "unlinkat 1: 137 valor 2 valor 3\nunlinkat 2: 137 valor 2 valor 3\n");
}

// The pacing of a volume written from a thread at its traces' places: a disk that fails to store
// what was written (sync_file_range answering EIO) fails the writing, named; the same writing
// without the failure succeeds. On overlayfs the pages of the file below are let go as it is
// written: at the end far fewer than the file's are held in memory.
TEST(GravacaoConjunto, RitmoDizFalhaDoDiscoEPassaPorSobreposicao)
{
  const std::string p = pastaLimpa("ritmo");
  const std::string saida = p + "/saida.dvp";
  const std::string injeta =
      "strace -f --seccomp-bpf -qq -o /dev/null -e trace=sync_file_range -e inject=sync_file_range:error=EIO ";
  int estado = 0;
  const std::string falha = saidaDe(injeta + programa() + " --grande '" + saida + "' 1 64", &estado);
  EXPECT_EQ(estado, 1) << falha;
  EXPECT_NE(falha.find(p + "/saida.dat"), std::string::npos) << falha;
  EXPECT_NE(falha.find("Input/output error"), std::string::npos) << falha;
  EXPECT_EQ(restos(p), std::vector<std::string>{});
  EXPECT_EQ(saidaDe(programa() + " --grande '" + saida + "' 1 64", &estado), "");
  EXPECT_EQ(estado, 0);

  const std::string r = isolado([&]() -> std::string {
    const std::string baixo = p + "/baixo", cima = p + "/cima", obra = p + "/obra", ponto = p + "/m";
    for (const std::string& d : {baixo, cima, obra, ponto})
      ::mkdir(d.c_str(), 0755);
    if (roda("mount -t overlay overlay -o lowerdir=" + baixo + ",upperdir=" + cima + ",workdir=" + obra + " '" + ponto +
             "' 2>/dev/null") != 0)
      return "PULA: overlayfs nao monta";
    const int64_t bytes = int64_t{128} << 20;
    if (roda(programa() + " --grande '" + ponto + "/saida.dvp' 1 128 >/dev/null") != 0)
      return "escrita falhou";
    const int fd = ::open((cima + "/saida.dat").c_str(), O_RDONLY);
    struct stat s;
    if (fd < 0 || ::fstat(fd, &s) != 0 || s.st_size < bytes / 2)
      return "arquivo de cima ausente";
    void* m = ::mmap(nullptr, static_cast<size_t>(s.st_size), PROT_READ, MAP_SHARED, fd, 0);
    const size_t pagina = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> v((static_cast<size_t>(s.st_size) + pagina - 1) / pagina);
    ::mincore(m, static_cast<size_t>(s.st_size), v.data());
    size_t residentes = 0;
    for (unsigned char c : v)
      residentes += c & 1;
    ::munmap(m, static_cast<size_t>(s.st_size));
    ::close(fd);
    roda("umount '" + ponto + "'");
    return residentes * pagina < static_cast<size_t>(s.st_size) / 2
               ? std::string("paginas largadas")
               : "residentes " + std::to_string(residentes * pagina) + " de " + std::to_string(s.st_size);
  });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "paginas largadas");
}

// An output that is a loop of symbolic links is refused with the path and the loop named; the
// links stay links, and no file takes their place.
TEST(GravacaoConjunto, CicloDeLigacoesERecusado)
{
  const std::string p = pastaLimpa("ciclo");
  ASSERT_EQ(::symlink("b.dvp", (p + "/a.dvp").c_str()), 0);
  ASSERT_EQ(::symlink("a.dvp", (p + "/b.dvp").c_str()), 0);
  const auto antes = arvore(p);
  std::string erro;
  EXPECT_FALSE(GravacaoArquivo::grava(p + "/a.dvp", [](FILE* f) { return std::fputs("x", f) >= 0; }, &erro));
  EXPECT_NE(erro.find(p + "/a.dvp"), std::string::npos) << erro;
  EXPECT_NE(erro.find("ciclo de ligacoes"), std::string::npos) << erro;
  EXPECT_NE(GravacaoArquivo::impedimento(p + "/a.dvp"), "");
  int estado = 0;
  const std::string escrito = saidaDe(programa() + " '" + p + "/a.dvp' 1", &estado);
  EXPECT_EQ(estado, 1);
  EXPECT_NE(escrito.find("ciclo de ligacoes"), std::string::npos) << escrito;
  EXPECT_EQ(arvore(p), antes);
}

namespace {

// The superuser is needed to be two users (setpriv) or to mount: under CI its lack fails the
// test, elsewhere the test says why it does not run.
#define PRECISA_SUPERUSUARIO() REQUER(::geteuid() == 0, "o superusuario (setpriv, montagens)")

// A root of its own under /tmp (readable by the test's users), removed at the end.
struct Raiz {
  std::string caminho;
  Raiz()
  {
    char modelo[] = "/tmp/tarn_conjunto_XXXXXX";
    if (::mkdtemp(modelo) != nullptr)
      caminho = modelo;
    ::chmod(caminho.c_str(), 0755);
  }
  ~Raiz() { std::system(("rm -rf '" + caminho + "'").c_str()); }
};

std::string dono(uid_t u) { return std::to_string(u) + ":" + std::to_string(u); }

} // namespace

// A second user's symbolic link at the name of the first user's output in a shared sticky
// folder (to the first user's own files, existing or not, or at the samples' name of a DVP
// pair) is not followed: the check before the question and the writing itself refuse, naming the
// link and its owner, and nothing outside changes; neither does a second user's FIFO there
// receive the output. A FIFO no one reads is refused at once rather than waited on. The user's
// own link and the folder owner's are followed, and the question names the file replaced.
TEST(GravacaoConjunto, LigacaoDeOutroUsuarioNaoESeguida)
{
  PRECISA_SUPERUSUARIO();
  Raiz raiz;
  const std::string comum = raiz.caminho + "/comum", casa = raiz.caminho + "/casa_a";
  ASSERT_EQ(roda("mkdir -m 1777 '" + comum + "' && mkdir -m 0700 '" + casa + "' && echo perfil > '" + casa +
                 "/.profile' && echo resultado > '" + casa + "/resultado.dat' && chown -R " + dono(USUARIO_A) + " '" +
                 casa + "'"),
            0);
  const std::string deB = "setpriv --reuid=" + std::to_string(USUARIO_B) + " --regid=" + std::to_string(USUARIO_B) +
                          " --clear-groups ";
  const struct {
    const char* caso;
    std::string planta; // run as the second user
    std::string saida;  // the first user's output
    bool par;           // a DVP pair (else one file)
    std::string nomeado;
  } casos[] = {
      {"a link to the user's profile", "ln -s '" + casa + "/.profile' '" + comum + "/saida.dat'", comum + "/saida.dat",
       false, comum + "/saida.dat"},
      {"a dangling link into the user's home", "ln -s '" + casa + "/criado.dat' '" + comum + "/novo.dat'",
       comum + "/novo.dat", false, comum + "/novo.dat"},
      {"a link at the samples' name", "ln -s '" + casa + "/resultado.dat' '" + comum + "/par.dat'",
       comum + "/par.dvp", true, comum + "/par.dat"},
      {"a link to a folder on the way", "ln -s '" + casa + "' '" + comum + "/pasta'", comum + "/pasta/x.dat", false,
       comum + "/pasta"},
      {"a FIFO", "mkfifo '" + comum + "/fifo.dat'", comum + "/fifo.dat", false, comum + "/fifo.dat"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_EQ(roda(deB + "sh -c \"" + c.planta + "\""), 0);
    const auto antes = arvore(raiz.caminho);
    const std::string aviso = saidaDe(como(USUARIO_A) + programa() + " --impedimento '" + c.saida + "'");
    EXPECT_NE(aviso.find(c.nomeado), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("uid " + std::to_string(USUARIO_B)), std::string::npos) << aviso;
    int estado = 0;
    const std::string escrito =
        saidaDe("timeout 30 " + como(USUARIO_A) + programa() +
                    (c.par ? " '" + c.saida + "' 2" : " --arquivo '" + c.saida + "' 7 1"),
                &estado);
    EXPECT_EQ(estado, 1) << escrito;
    EXPECT_NE(escrito.find(c.nomeado), std::string::npos) << escrito;
    EXPECT_NE(escrito.find("uid " + std::to_string(USUARIO_B)), std::string::npos) << escrito;
    EXPECT_EQ(arvore(raiz.caminho), antes);
  }
  EXPECT_EQ(leArquivo(casa + "/.profile"), "perfil\n");
  EXPECT_EQ(leArquivo(casa + "/resultado.dat"), "resultado\n");

  // The user's own FIFO that no one reads: refused at once, named.
  ASSERT_EQ(roda(como(USUARIO_A) + "mkfifo '" + casa + "/fila.dat'"), 0);
  int estado = 0;
  const std::string fila =
      saidaDe("timeout 30 " + como(USUARIO_A) + programa() + " --arquivo '" + casa + "/fila.dat' 7 1", &estado);
  EXPECT_EQ(estado, 1) << fila;
  EXPECT_NE(fila.find("FIFO que ninguem esta lendo"), std::string::npos) << fila;

  // The user's own link, and the folder owner's, are followed; the question names the file
  // the writing replaces.
  ASSERT_EQ(roda(como(USUARIO_A) + "sh -c \"echo meu > '" + casa + "/meu.dat' && ln -s '" + casa + "/meu.dat' '" +
                 comum + "/meu.dat'\" && echo dono > '" + casa + "/dono.dat' && chown " + dono(USUARIO_A) + " '" +
                 casa + "/dono.dat' && ln -s '" + casa + "/dono.dat' '" + comum + "/dono.dat'"),
            0);
  for (const char* nome : {"meu.dat", "dono.dat"}) {
    SCOPED_TRACE(nome);
    const std::string pergunta = saidaDe(como(USUARIO_A) + programa() + " --impedimento '" + comum + "/" + nome + "'");
    EXPECT_NE(pergunta.find("O arquivo [" + casa + "/" + nome + "]"), std::string::npos) << pergunta;
    EXPECT_EQ(roda(como(USUARIO_A) + programa() + " --arquivo '" + comum + "/" + nome + "' 7 1 >/dev/null"), 0);
    EXPECT_EQ(leArquivo(casa + "/" + nome), std::string(size_t{1} << 20, '\7'));
    struct stat s;
    EXPECT_TRUE(::lstat((comum + "/" + nome).c_str(), &s) == 0 && S_ISLNK(s.st_mode));
  }
}

// A brand-new DVP output in a shared sticky folder: while it is written, a second user takes
// the samples' name. The commit is refused before anything is put in place, naming that file and
// its owner; nothing of the new pair stays, and the second user's file is untouched. Where a
// rename fails after the commit, the refusal names the file and where the new files wait, and
// the next reading finishes the pair.
TEST(GravacaoConjunto, NomeTomadoDuranteAGravacaoERecusadoAntesDoCommit)
{
  PRECISA_SUPERUSUARIO();
  Raiz raiz;
  const std::string comum = raiz.caminho + "/comum";
  ASSERT_EQ(roda("mkdir -m 1777 '" + comum + "'"), 0);
  const std::string saida = comum + "/novo.dvp";
  {
    Escritor a(como(USUARIO_A) + programa() + " '" + saida + "' 5 - 2>&1");
    ASSERT_EQ(a.linha(), "metade");
    ASSERT_EQ(roda(como(USUARIO_B) + "sh -c \"echo de_b > '" + comum + "/novo.dat'\""), 0);
    a.continua();
    std::string recusa;
    char bloco[512];
    for (size_t n; (n = std::fread(bloco, 1, sizeof bloco, a.saida)) > 0;)
      recusa.append(bloco, n);
    EXPECT_EQ(a.espera(), 1);
    EXPECT_NE(recusa.find(comum + "/novo.dat"), std::string::npos) << recusa;
    EXPECT_NE(recusa.find("uid " + std::to_string(USUARIO_B)), std::string::npos) << recusa;
  }
  EXPECT_EQ(leArquivo(comum + "/novo.dat"), "de_b\n");
  struct stat s;
  EXPECT_TRUE(::lstat((comum + "/novo.dat").c_str(), &s) == 0 && s.st_uid == USUARIO_B);
  EXPECT_NE(::lstat(saida.c_str(), &s), 0) << "a piece of the new pair was left in place";
  EXPECT_EQ(restos(comum), std::vector<std::string>{});
  int estado = 0;

  // A rename that fails after the commit (the samples' rename refused by the system).
  const std::string p = pastaLimpa("depois_do_commit");
  const std::string par = p + "/par.dvp";
  ASSERT_EQ(escreve(par, 1), 0);
  const std::string falha = saidaDe("strace -f -qq -o /dev/null -e trace=renameat -e inject=renameat:error=EPERM:when=2 " +
                                        programa() + " '" + par + "' 2",
                                    &estado);
  EXPECT_EQ(estado, 1) << falha;
  EXPECT_NE(falha.find(p + "/par.dat (arquivo comum"), std::string::npos) << falha;
  EXPECT_NE(falha.find(p + "/par.dat.tmp-"), std::string::npos) << falha;
  EXPECT_NE(falha.find(p + "/par.dvp.lista"), std::string::npos) << falha;
  EXPECT_EQ(le(par), "valor 2");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A second user who may hard-link others' files (as where fs.protected_hardlinks is 0; here the
// superuser plays that part) keeps, under names of its own, a list the first user's writer
// committed and its temporaries, or one temporary alone. The first user's reading refuses what
// has more than one name, naming it, and changes nothing; when the list is put back later, over
// a newer pair, it is refused again and the newer pair stays. A lock file with a second name is
// refused too.
TEST(GravacaoConjunto, ListaComOutroNomeNaoEDoEscritor)
{
  PRECISA_SUPERUSUARIO();
  Raiz raiz;
  const std::string comum = raiz.caminho + "/comum", guarda = raiz.caminho + "/guarda";
  ASSERT_EQ(roda("mkdir -m 1777 '" + comum + "' && mkdir -m 0700 '" + guarda + "'"), 0);
  const std::string saida = comum + "/saida.dvp";
  for (const char* guardados : {"saida.dat.tmp-*", "saida.dvp.lista saida.*.tmp-*"}) {
    SCOPED_TRACE(guardados);
    ASSERT_EQ(roda("rm -f '" + comum + "'/* '" + guarda + "'/*"), 0);
    ASSERT_EQ(escreve(saida, 1, como(USUARIO_A)), 0);
    {
      Escritor e(como(USUARIO_A) + "env TARN_PARA_NO_PASSO=3 " + programa() + " '" + saida + "' 2");
      ASSERT_EQ(e.linha(), "passo");
      ASSERT_EQ(roda("cd '" + comum + "' && for f in " + guardados + "; do ln \"$f\" '" + guarda + "'/\"$f\"; done"),
                0);
    }
    const auto antes = arvore(raiz.caminho);
    const std::string lido = le(saida, como(USUARIO_A));
    EXPECT_NE(lido.find(std::string(guardados).size() < 20 ? comum + "/saida.dat.tmp-" : saida + ".lista"),
              std::string::npos)
        << lido;
    EXPECT_EQ(arvore(raiz.caminho), antes);
  }
  // The user gives the interrupted writing up and writes a newer pair; the list comes back.
  ASSERT_EQ(roda("rm -f '" + saida + ".lista'"), 0);
  EXPECT_EQ(le(saida, como(USUARIO_A)), "valor 1");
  ASSERT_EQ(escreve(saida, 3, como(USUARIO_A)), 0);
  ASSERT_EQ(roda("ln '" + guarda + "/saida.dvp.lista' '" + saida + ".lista'"), 0);
  const std::string lido = le(saida, como(USUARIO_A));
  EXPECT_NE(lido.find(saida + ".lista"), std::string::npos) << lido;
  EXPECT_NE(lido.find("nomes"), std::string::npos) << lido;
  ASSERT_EQ(roda("rm -f '" + saida + ".lista'"), 0);
  EXPECT_EQ(le(saida, como(USUARIO_A)), "valor 3");

  // A lock file with a second name.
  ASSERT_EQ(roda(como(USUARIO_A) + "sh -c \"echo > '" + comum + "/saida.dvp.trava'\" && ln '" + comum +
                 "/saida.dvp.trava' '" + guarda + "/trava'"),
            0);
  int estado = 0;
  const std::string escrito = saidaDe(como(USUARIO_A) + programa() + " '" + saida + "' 4", &estado);
  EXPECT_EQ(estado, 1) << escrito;
  EXPECT_NE(escrito.find(saida + ".trava"), std::string::npos) << escrito;
  EXPECT_EQ(le(saida, como(USUARIO_A)), "valor 3");
}

// A sync that fails (EIO, as a failing disk answers) fails the writing, named with the
// system's words: the folder's sync at the commit, the one before "done", and a new small
// file's. A pair whose list was committed is then finished by the next reading.
TEST(GravacaoConjunto, SincronizacaoQueFalhaFalhaAGravacao)
{
  const std::string p = pastaLimpa("sincronizacao");
  const std::string saida = p + "/saida.dvp";
  for (int vez : {1, 2}) {
    SCOPED_TRACE(vez);
    ASSERT_EQ(escreve(saida, 1), 0);
    int estado = 0;
    const std::string falha = saidaDe("strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=" +
                                          std::to_string(vez) + " " + programa() + " '" + saida + "' 2",
                                      &estado);
    EXPECT_EQ(estado, 1) << falha;
    EXPECT_NE(falha.find(std::strerror(EIO)), std::string::npos) << falha;
    EXPECT_NE(falha.find(saida + ".lista"), std::string::npos) << falha;
    EXPECT_EQ(le(saida), "valor 2");
    EXPECT_EQ(restos(p), std::vector<std::string>{});
  }
}

// In a set-group-id folder of a shared group, the user's file of its own private group (0640)
// is replaced keeping that group and mode, not taking the folder's. A save of the user's
// project by another member of the group (its files group-writable) is refused naming the file
// and its owner, and the files keep their owner and bytes.
TEST(GravacaoConjunto, GrupoEDonoMantidosOuRecusados)
{
  PRECISA_SUPERUSUARIO();
  Raiz raiz;
  const std::string grupo = raiz.caminho + "/grupo";
  const std::string compartilhado = "61010";
  ASSERT_EQ(roda("mkdir -m 2775 '" + grupo + "' && chgrp " + compartilhado + " '" + grupo + "'"), 0);
  auto membro = [&](uid_t u) {
    return "setpriv --reuid=" + std::to_string(u) + " --regid=" + std::to_string(u) + " --groups=" + compartilhado +
           " ";
  };
  const std::string privado = grupo + "/privado.dat";
  ASSERT_EQ(roda(membro(USUARIO_A) + programa() + " --arquivo '" + privado + "' 1 1"), 0);
  ASSERT_EQ(roda("chgrp " + std::to_string(USUARIO_A) + " '" + privado + "' && chmod 0640 '" + privado + "'"), 0);
  ASSERT_EQ(roda(membro(USUARIO_A) + programa() + " --arquivo '" + privado + "' 2 1"), 0);
  struct stat s;
  ASSERT_EQ(::stat(privado.c_str(), &s), 0);
  EXPECT_EQ(s.st_gid, USUARIO_A);
  EXPECT_EQ(s.st_mode & 07777, 0640u);
  EXPECT_EQ(leArquivo(privado), std::string(size_t{1} << 20, '\2'));

  ASSERT_EQ(roda(membro(USUARIO_A) + programa() + " --projeto '" + grupo + "' campo 1 && chmod g+w '" + grupo +
                 "'/campo.*"),
            0);
  const auto antes = arvore(raiz.caminho);
  int estado = 0;
  const std::string recusa =
      saidaDe(membro(USUARIO_B) + programa() + " --projeto '" + grupo + "' campo 2", &estado);
  EXPECT_EQ(estado, 1) << recusa;
  EXPECT_NE(recusa.find(grupo + "/campo.pcq"), std::string::npos) << recusa;
  EXPECT_NE(recusa.find("uid " + std::to_string(USUARIO_A)), std::string::npos) << recusa;
  EXPECT_EQ(arvore(raiz.caminho), antes);
}

// Outputs whose names are as long as a name may be (a DVP pair of 255-byte names, two of them
// alike but for their last bytes) are written, read, and finished after a writer killed past
// its commit, each with bookkeeping of its own that fits the limit.
TEST(GravacaoConjunto, NomesNoLimiteDoSistema)
{
  const std::string p = pastaLimpa("nomes_longos");
  const std::string a = p + "/" + std::string(251, 'a') + ".dvp", b = p + "/" + std::string(250, 'a') + "b.dvp";
  ASSERT_EQ(escreve(a, 1), 0);
  ASSERT_EQ(escreve(b, 5), 0);
  EXPECT_EQ(le(a), "valor 1");
  {
    Escritor e("env TARN_PARA_NO_PASSO=3 " + programa() + " '" + a + "' 2");
    ASSERT_EQ(e.linha(), "passo");
  }
  EXPECT_EQ(le(b), "valor 5");
  EXPECT_EQ(le(a), "valor 2");
  EXPECT_EQ(escreve(b, 6), 0);
  EXPECT_EQ(le(b), "valor 6");
  EXPECT_EQ(le(a), "valor 2");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// The list's text with every identity the transformation gives, checksum made again: what a
// list would hold had the file system handed out other numbers.
std::string listaRefeita(const std::string& texto, const std::function<std::string(const std::string& membro, std::string identidade)>& muda)
{
  std::string corpo;
  for (size_t p = 0; p < texto.size();) {
    const size_t fim = texto.find('\n', p);
    const std::string linha = texto.substr(p, fim - p);
    p = fim + 1;
    if (linha.compare(0, 5, "soma ") == 0)
      break;
    std::vector<std::string> campos;
    for (size_t c = 0;;) {
      const size_t tab = linha.find('\t', c);
      campos.push_back(linha.substr(c, tab - c));
      if (tab == std::string::npos)
        break;
      c = tab + 1;
    }
    if (campos.size() == 4) {
      campos[2] = muda(campos[1], campos[2]);
      campos[3] = muda(campos[1], campos[3]);
      corpo += campos[0] + "\t" + campos[1] + "\t" + campos[2] + "\t" + campos[3] + "\n";
    } else {
      corpo += linha + "\n";
    }
  }
  return corpo + "soma " + Selo::hexa(Selo::soma(corpo, Selo::BASE_LISTA)) + "\n";
}

// A project save cut after it removed a table file the new project drops, before its list went;
// the user copies that file back from a backup. The next Abrir finishes the save and keeps the
// file put back: a removal acts only on the file the list recorded. A byte-identical copy given
// the inode number just freed (as ext4 hands it out again) is told apart by its birth; where
// the list knows no birth, the file is kept and named, and the Abrir after reads the project.
TEST(GravacaoConjunto, RemocaoSoDoArquivoRegistrado)
{
  enum Lista { COMO_ESCRITA, INODE_REUSADO, SEM_NASCIMENTO };
  const struct {
    const char* caso;
    Lista lista;
  } casos[] = {
      {"outro inode", COMO_ESCRITA},
      {"copia no inode liberado", INODE_REUSADO},
      {"lista sem nascimento", SEM_NASCIMENTO},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string p = pastaLimpa("remocao");
    const std::string velho = p + "/velho.ocq";
    ASSERT_EQ(roda(programa() + " --projeto '" + p + "' campo 1"), 0);
    escreveArquivo(velho, "tabela");
    escreveArquivo(p + "/copia", "tabela");
    // Steps: each of the two files opened and closed (4), the list made, written and committed
    // (7), the two renames (9), the removal (10).
    {
      Escritor e("env TARN_PARA_NO_PASSO=10 " + programa() + " --projeto '" + p + "' campo 2 velho.ocq");
      ASSERT_EQ(e.linha(), "passo");
    }
    struct stat s;
    ASSERT_NE(::stat(velho.c_str(), &s), 0);
    ASSERT_EQ(std::rename((p + "/copia").c_str(), velho.c_str()), 0);
    ASSERT_EQ(::stat(velho.c_str(), &s), 0);
    const std::string lista = p + "/campo.pcq.lista";
    const std::string texto = leArquivo(lista);
    ASSERT_NE(texto.find("velho.ocq"), std::string::npos) << texto;
    if (c.lista != COMO_ESCRITA) {
      // The copy stands at the inode number the list recorded for the removed file; without
      // a birth, nothing else in the list tells the two apart.
      const std::string inode = std::to_string(s.st_ino);
      const std::string refeita = listaRefeita(texto, [&](const std::string& membro, std::string id) {
        if (c.lista == SEM_NASCIMENTO && id != "-")
          id = id.substr(0, id.find(':', id.find(':', id.find(':') + 1) + 1)); // inode:bytes:checksum
        return membro == "velho.ocq" && id != "-" ? inode + id.substr(id.find(':')) : id;
      });
      ASSERT_NE(refeita.find(inode + ":6:"), std::string::npos) << refeita;
      escreveArquivo(lista, refeita);
    }
    const std::string aberto = saidaDe(programa() + " --projeto '" + p + "' campo -");
    if (c.lista == SEM_NASCIMENTO) {
      EXPECT_NE(aberto.find("ficam"), std::string::npos) << aberto;
      EXPECT_NE(aberto.find(velho), std::string::npos) << aberto;
      EXPECT_EQ(saidaDe(programa() + " --projeto '" + p + "' campo -"), "ok\n");
    } else {
      EXPECT_EQ(aberto, "ok\n");
    }
    EXPECT_EQ(leArquivo(velho), "tabela");
    EXPECT_EQ(leArquivo(p + "/campo.pcq"), "campo.pcq 2\n");
    EXPECT_EQ(restos(p), std::vector<std::string>{});
  }
}

// A save stopped after its renames, before it removes the table file the new project drops;
// the user puts back a byte-identical copy of that file meanwhile. The save goes on and keeps
// the copy: it removes only the file it recorded.
TEST(GravacaoConjunto, RemocaoDoEscritorSoDoArquivoRegistrado)
{
  const std::string p = pastaLimpa("remocao_viva");
  const std::string velho = p + "/velho.ocq";
  ASSERT_EQ(roda(programa() + " --projeto '" + p + "' campo 1"), 0);
  escreveArquivo(velho, "tabela");
  escreveArquivo(p + "/copia", "tabela");
  Escritor e("env TARN_ESPERA_NO_PASSO=9 " + programa() + " --projeto '" + p + "' campo 2 velho.ocq");
  ASSERT_EQ(e.linha(), "passo");
  ASSERT_EQ(std::rename((p + "/copia").c_str(), velho.c_str()), 0);
  e.continua();
  EXPECT_EQ(e.espera(), 0);
  EXPECT_EQ(leArquivo(velho), "tabela");
  EXPECT_EQ(leArquivo(p + "/campo.pcq"), "campo.pcq 2\n");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A save stopped after its renames, before it removes the table file the new project drops; the
// user writes over that file in place meanwhile (an editor that keeps the inode). The file held
// since it was recorded is still at its name, but no longer what was recorded: it stays.
TEST(GravacaoConjunto, RemocaoDoEscritorSoDoArquivoInalterado)
{
  const std::string p = pastaLimpa("remocao_editada");
  const std::string velho = p + "/velho.ocq";
  ASSERT_EQ(roda(programa() + " --projeto '" + p + "' campo 1"), 0);
  escreveArquivo(velho, "tabela");
  struct stat antes;
  ASSERT_EQ(::stat(velho.c_str(), &antes), 0);
  Escritor e("env TARN_ESPERA_NO_PASSO=9 " + programa() + " --projeto '" + p + "' campo 2 velho.ocq");
  ASSERT_EQ(e.linha(), "passo");
  {
    FILE* f = std::fopen(velho.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    ASSERT_GE(std::fputs("tabela editada", f), 0);
    ASSERT_EQ(std::fclose(f), 0);
  }
  struct stat depois;
  ASSERT_EQ(::stat(velho.c_str(), &depois), 0);
  ASSERT_EQ(depois.st_ino, antes.st_ino) << "written over in place";
  e.continua();
  EXPECT_EQ(e.espera(), 0);
  EXPECT_EQ(leArquivo(velho), "tabela editada");
  EXPECT_EQ(leArquivo(p + "/campo.pcq"), "campo.pcq 2\n");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A save killed after its commit, before its renames, that drops a table file; at the next
// Abrir, once the recovery has renamed the new files in and before it removes the dropped file,
// the user puts back a byte-identical copy of that file (from a backup). The recovery proves the
// file again just before the removal: the copy stays, and the project opens as the new save.
TEST(GravacaoConjunto, RecuperacaoRemoveSoOArquivoAindaRegistrado)
{
  const std::string p = pastaLimpa("remocao_recuperacao");
  const std::string velho = p + "/velho.ocq";
  ASSERT_EQ(roda(programa() + " --projeto '" + p + "' campo 1"), 0);
  escreveArquivo(velho, "tabela");
  escreveArquivo(p + "/copia", "tabela");
  {
    // Step 7: the list committed (see RemocaoSoDoArquivoRegistrado).
    Escritor e("env TARN_PARA_NO_PASSO=7 " + programa() + " --projeto '" + p + "' campo 2 velho.ocq");
    ASSERT_EQ(e.linha(), "passo");
  }
  struct stat s;
  ASSERT_EQ(::stat((p + "/campo.pcq.lista").c_str(), &s), 0) << "the save died with its list committed";
  // The recovery's steps: the two renames, then the removal.
  Escritor abrir("env TARN_ESPERA_NO_PASSO=2 " + programa() + " --projeto '" + p + "' campo -");
  ASSERT_EQ(abrir.linha(), "passo");
  ASSERT_EQ(leArquivo(velho), "tabela") << "the dropped file went before the renames";
  ASSERT_EQ(std::rename((p + "/copia").c_str(), velho.c_str()), 0);
  abrir.continua();
  EXPECT_EQ(abrir.resto(), "ok\n");
  EXPECT_EQ(abrir.espera(), 0);
  EXPECT_EQ(leArquivo(velho), "tabela") << "the copy put back was removed";
  EXPECT_EQ(leArquivo(p + "/campo.pcq"), "campo.pcq 2\n");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A save killed with its temporaries named, before its commit. At the next save's clean-up of
// what the killed one made, just as a temporary is proven the one it recorded, another program
// of the user (a backup being restored, a synchronised folder) puts a file of its own at that
// name. The clean-up looks at the name again before the removal: the file put there stays.
TEST(GravacaoConjunto, LimpezaNaoRemoveOArquivoPostoNoNomeDepoisDaProva)
{
  const std::string p = pastaLimpa("limpeza_prova");
  ASSERT_EQ(roda(programa() + " --projeto '" + p + "' campo 1"), 0);
  {
    // Step 5: the temporaries named (see LimpezaSoDoQueOEscritorFez).
    Escritor e("env TARN_PARA_NO_PASSO=5 " + programa() + " --projeto '" + p + "' campo 2");
    ASSERT_EQ(e.linha(), "passo");
  }
  std::vector<std::string> temporarios;
  for (const std::string& n : restos(p))
    if (n.find(".tmp-") != std::string::npos)
      temporarios.push_back(n);
  ASSERT_FALSE(temporarios.empty()) << "the killed save named no temporary";
  escreveArquivo(p + "/restaurado", "do usuario\n");
  std::string posto;
  travaDe = "/campo.pcq.tmp-";
  aoTravar = [&](const std::string& caminho) {
    if (std::rename((p + "/restaurado").c_str(), caminho.c_str()) == 0)
      posto = caminho;
  };
  const std::string recusa =
      GravacaoConjunto::recupera(p, "campo.pcq", [](const std::string& n) { return Selo::ehArquivoDoProjeto(n); });
  aoTravar = nullptr;
  EXPECT_EQ(recusa, "");
  ASSERT_FALSE(posto.empty()) << "the clean-up proved no temporary";
  EXPECT_EQ(leArquivo(posto), "do usuario\n") << "the file put at " << posto << " was removed";
  ::unlink(posto.c_str());
  EXPECT_EQ(restos(p), std::vector<std::string>{}) << "the killed save's other temporaries stay";
  EXPECT_EQ(leArquivo(p + "/campo.pcq"), "campo.pcq 1\n");
}

// The clean-up of a project folder removes what a killed save of that project made, and nothing
// else: files of the user named as temporaries are (a dated copy, a numbered one), and the
// committed save of a second project in the folder, whose Abrir then finishes it whole.
TEST(GravacaoConjunto, LimpezaSoDoQueOEscritorFez)
{
  const std::string p = pastaLimpa("limpeza");
  ASSERT_EQ(roda(programa() + " --projeto '" + p + "' campo 1"), 0);
  ASSERT_EQ(roda(programa() + " --projeto '" + p + "' outro 1"), 0);
  escreveArquivo(p + "/campo.pcq.tmp-2024-06-01", "copia do usuario");
  escreveArquivo(p + "/perfil.ocq.tmp-1", "perfil do usuario");
  {
    // The second project's save committed, not finished.
    Escritor e("env TARN_PARA_NO_PASSO=7 " + programa() + " --projeto '" + p + "' outro 2");
    ASSERT_EQ(e.linha(), "passo");
  }
  {
    // The first project's save killed with its temporaries named, before its commit.
    Escritor e("env TARN_PARA_NO_PASSO=5 " + programa() + " --projeto '" + p + "' campo 2");
    ASSERT_EQ(e.linha(), "passo");
  }
  const std::vector<std::string> doOutro = [&] {
    std::vector<std::string> r;
    for (const std::string& n : restos(p))
      if (n.compare(0, 6, "outro.") == 0)
        r.push_back(n);
    return r;
  }();
  ASSERT_EQ(doOutro.size(), 4u) << "the list, its lock and two temporaries";
  ASSERT_EQ(roda(programa() + " --projeto '" + p + "' campo 3"), 0);
  EXPECT_EQ(leArquivo(p + "/campo.pcq.tmp-2024-06-01"), "copia do usuario");
  EXPECT_EQ(leArquivo(p + "/perfil.ocq.tmp-1"), "perfil do usuario");
  std::vector<std::string> esperados = doOutro;
  esperados.push_back("campo.pcq.tmp-2024-06-01");
  esperados.push_back("perfil.ocq.tmp-1");
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(restos(p), esperados);
  EXPECT_EQ(saidaDe(programa() + " --projeto '" + p + "' outro -"), "ok\n");
  EXPECT_EQ(leArquivo(p + "/outro.pcq"), "outro.pcq 2\n");
  EXPECT_EQ(leArquivo(p + "/outro.grid"), "outro.grid 2\n");
  EXPECT_EQ(leArquivo(p + "/campo.pcq"), "campo.pcq 3\n");
}

// What a user meets after an interrupted replacement, said as it is: a member the user replaced
// by hand is named as replaced, and the refusal says that removing the list keeps the files as
// they are (which then write again); a lock file a second user planted as a link or a socket is
// named as such, not as a folder that refuses files; and in a folder that became read-only, the
// reading says the set is mixed rather than that a write failed.
TEST(GravacaoConjunto, RecusasDizemOQueHa)
{
  PRECISA_SUPERUSUARIO();
  const std::string p = pastaLimpa("recusas");
  const std::string saida = p + "/saida.dvp", lista = saida + ".lista";
  ASSERT_EQ(escreve(saida, 1), 0);
  {
    Escritor e("env TARN_PARA_NO_PASSO=3 " + programa() + " '" + saida + "' 2");
    ASSERT_EQ(e.linha(), "passo");
  }
  escreveArquivo(p + "/saida.dat", "trocado a mao");
  std::string lido = le(saida);
  EXPECT_NE(lido.find(p + "/saida.dat foi substituido"), std::string::npos) << lido;
  EXPECT_NE(lido.find("remova " + lista), std::string::npos) << lido;
  EXPECT_EQ(leArquivo(p + "/saida.dat"), "trocado a mao");
  ASSERT_EQ(std::remove(lista.c_str()), 0);
  ASSERT_EQ(escreve(saida, 3), 0);
  EXPECT_EQ(le(saida), "valor 3");

  // A read-only folder holding a committed list and a killed writer's lock (all the user's).
  Raiz raizLeitura;
  const std::string q = raizLeitura.caminho + "/leitura";
  const std::string deA = q + "/saida.dvp";
  ASSERT_EQ(roda("mkdir '" + q + "' && chown " + dono(USUARIO_A) + " '" + q + "'"), 0);
  ASSERT_EQ(escreve(deA, 1, como(USUARIO_A)), 0);
  {
    Escritor e(como(USUARIO_A) + "env TARN_PARA_NO_PASSO=4 " + programa() + " '" + deA + "' 4");
    ASSERT_EQ(e.linha(), "passo");
  }
  ASSERT_EQ(roda("chmod 0555 '" + q + "'"), 0);
  lido = le(deA, como(USUARIO_A));
  EXPECT_NE(lido.find("misturados"), std::string::npos) << lido;
  EXPECT_EQ(lido.find("Erro na gravacao"), std::string::npos) << lido;
  ASSERT_EQ(roda("chmod 0755 '" + q + "'"), 0);
  EXPECT_EQ(le(deA, como(USUARIO_A)), "valor 4");

  // A second user's lock file in a shared sticky folder: a link, a socket.
  Raiz raiz;
  const std::string comum = raiz.caminho + "/comum";
  ASSERT_EQ(roda("mkdir -m 1777 '" + comum + "'"), 0);
  const std::string outra = comum + "/saida.dvp";
  const struct {
    const char* tipo;
    std::string planta;
  } travas[] = {
      {"ligacao simbolica", "ln -s /nao/existe '" + outra + ".trava'"},
      {"socket", "python3 -c \\\"import socket; socket.socket(socket.AF_UNIX).bind('" + outra + ".trava')\\\""},
  };
  for (const auto& t : travas) {
    SCOPED_TRACE(t.tipo);
    ASSERT_EQ(roda(como(USUARIO_B) + "sh -c \"" + t.planta + "\""), 0);
    int estado = 0;
    const std::string escrito = saidaDe(como(USUARIO_A) + programa() + " '" + outra + "' 1", &estado);
    EXPECT_EQ(estado, 1) << escrito;
    EXPECT_NE(escrito.find(outra + ".trava"), std::string::npos) << escrito;
    EXPECT_NE(escrito.find(t.tipo), std::string::npos) << escrito;
    EXPECT_EQ(escrito.find("nao permite criar arquivos"), std::string::npos) << escrito;
    ASSERT_EQ(std::remove((outra + ".trava").c_str()), 0);
  }
}

// On FAT (an image mounted through fusefat, as this kernel has no FAT of its own), whose inode
// numbers are made up at each mount: a writer killed after its commit, and after its first
// rename, leaves a pair that the next reading, after the disk was unmounted and mounted again,
// finishes whole new, leaving no bookkeeping behind.
TEST(GravacaoConjunto, FatTerminaDepoisDeRemontar)
{
  PRECISA_SUPERUSUARIO();
  const std::string p = pastaLimpa("fat");
  const std::string imagem = p + "/fat.img", ponto = p + "/m";
  const std::string r = isolado([&]() -> std::string {
    if (::mkdir(ponto.c_str(), 0755) != 0)
      return "PULA: sem ponto de montagem";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
      return "PULA: sem /dev/fuse";
    if (roda("truncate -s 64M '" + imagem + "' && mkfs.vfat '" + imagem + "' >/dev/null 2>&1") != 0)
      return "PULA: mkfs.vfat falhou";
    std::unique_ptr<Escritor> fat;
    struct stat base;
    ::stat(p.c_str(), &base);
    auto monta = [&] {
      fat.reset(new Escritor("fusefat -f -o rw+ '" + imagem + "' '" + ponto + "' >/dev/null 2>&1"));
      struct stat m;
      for (int i = 0; i < 100000; ++i) {
        if (::stat(ponto.c_str(), &m) == 0 && m.st_dev != base.st_dev)
          return true;
        ::usleep(1000);
      }
      return false;
    };
    auto desmonta = [&] { return roda("umount '" + ponto + "'") == 0 && fat->espera() == 0; };
    if (!monta())
      return "PULA: fusefat nao montou";
    const std::string saida = ponto + "/saida.dvp";
    std::string t;
    for (int passo : {3, 4}) {
      escreve(saida, 1);
      {
        Escritor e("env TARN_PARA_NO_PASSO=" + std::to_string(passo) + " " + programa() + " '" + saida + "' 2");
        if (e.linha() != "passo")
          t += "nao parou;";
      }
      if (!desmonta() || !monta())
        return t + "nao remontou";
      t += "passo " + std::to_string(passo) + ": " + le(saida);
      for (const std::string& n : restos(ponto))
        t += " " + n;
      t += "\n";
    }
    desmonta();
    return t;
  });
  std::remove(imagem.c_str());
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "passo 3: valor 2\npasso 4: valor 2\n");
}

// Each data sync a replacement of a DVP pair waits for fails in turn (EIO, as a failing disk
// answers): the lock's record naming each temporary, and the description's, the samples', the
// list's data. The writing fails naming that file and
// the system's words, and the old pair stays whole, nothing left beside it. A pair whose writer
// was killed right after its commit is finished by the next reading; where that reading's sync
// of the folder fails, it is refused naming the list and the error, and the reading after it
// finishes the pair.
TEST(GravacaoConjunto, CadaSincronizacaoQueFalhaENomeada)
{
  const std::string p = pastaLimpa("cada_sincronizacao");
  const std::string saida = p + "/saida.dvp";
  const struct {
    int vez;
    std::string arquivo;
  } casos[] = {// each temporary's name synced into the lock's record before it exists, then its data
               {1, saida},
               {2, saida},
               {3, p + "/saida.dat"},
               {4, p + "/saida.dat"},
               {5, saida + ".lista"},
               {6, saida + ".lista"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    ASSERT_EQ(escreve(saida, 1), 0);
    int estado = 0;
    const std::string falha =
        saidaDe("strace -f -qq -o /dev/null -e trace=fdatasync -e inject=fdatasync:error=EIO:when=" +
                    std::to_string(c.vez) + " " + programa() + " '" + saida + "' 2",
                &estado);
    EXPECT_EQ(estado, 1) << falha;
    EXPECT_NE(falha.find(std::strerror(EIO)), std::string::npos) << falha;
    EXPECT_NE(falha.find(c.arquivo + "\n"), std::string::npos) << falha;
    EXPECT_EQ(le(saida), "valor 1");
    EXPECT_EQ(restos(p), std::vector<std::string>{});
  }

  {
    Escritor e("env TARN_PARA_NO_PASSO=3 " + programa() + " '" + saida + "' 2");
    ASSERT_EQ(e.linha(), "passo");
  }
  const std::string recusada = le(saida, "strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1 ");
  EXPECT_EQ(recusada.compare(0, 5, "erro "), 0) << recusada;
  EXPECT_NE(recusada.find(saida + ".lista"), std::string::npos) << recusada;
  EXPECT_NE(recusada.find(std::strerror(EIO)), std::string::npos) << recusada;
  EXPECT_EQ(le(saida), "valor 2");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A file the user puts at the list's name while a pair is written (a copy of its own, kept
// there by mistake) is neither replaced by the list nor removed: the commit is refused before
// anything is put in place, naming it, and the old pair stays.
TEST(GravacaoConjunto, NomeDaListaOcupadoERecusado)
{
  const std::string p = pastaLimpa("lista_ocupada");
  const std::string saida = p + "/saida.dvp", lista = saida + ".lista";
  ASSERT_EQ(escreve(saida, 1), 0);
  {
    Escritor e(programa() + " '" + saida + "' 2 - 2>&1");
    ASSERT_EQ(e.linha(), "metade");
    escreveArquivo(lista, "do usuario");
    e.continua();
    const std::string recusa = e.resto();
    EXPECT_EQ(e.espera(), 1);
    EXPECT_NE(recusa.find(lista), std::string::npos) << recusa;
  }
  EXPECT_EQ(leArquivo(lista), "do usuario");
  ASSERT_EQ(std::remove(lista.c_str()), 0);
  EXPECT_EQ(le(saida), "valor 1");
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A new pair's writer stopped once it reserved the members' names (empty files), before its
// commit. Meanwhile the user's other program puts the samples file back from a backup at its
// name, and a file of the user's at the list's name refuses the commit. The writer drops what it
// made and only that: the samples put back stay byte for byte, the reserved description goes.
TEST(GravacaoConjunto, NomeReservadoSoRemovidoSeAindaForAReserva)
{
  const std::string p = pastaLimpa("reserva_solta");
  const std::string saida = p + "/saida.dvp", lista = saida + ".lista";
  const std::vector<int> passos = passosComReservas("reserva_solta", p, saida);
  ASSERT_FALSE(passos.empty()) << "no step of a new pair's writing holds its reserved names";
  pastaLimpa("reserva_solta");
  {
    Escritor e("env TARN_ESPERA_NO_PASSO=" + std::to_string(passos[0]) + " " + programa() + " '" + saida + "' 2 2>&1");
    ASSERT_EQ(e.linha(), "passo");
    escreveArquivo(p + "/copia_de_seguranca", "amostras guardadas");
    ASSERT_EQ(std::rename((p + "/copia_de_seguranca").c_str(), (p + "/saida.dat").c_str()), 0);
    escreveArquivo(lista, "do usuario");
    e.continua();
    const std::string recusa = e.resto();
    EXPECT_EQ(e.espera(), 1);
    EXPECT_NE(recusa.find(lista), std::string::npos) << recusa;
  }
  EXPECT_EQ(leArquivo(p + "/saida.dat"), "amostras guardadas") << "the samples put back were removed";
  struct stat s;
  EXPECT_NE(::stat(saida.c_str(), &s), 0) << "the reserved description stays";
  EXPECT_EQ(leArquivo(lista), "do usuario");
  ASSERT_EQ(std::remove(lista.c_str()), 0);
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// A file the user puts at the name of one of a writer's temporaries while it works (a copy of
// its own made there by mistake, or a FIFO), once the writer made it: at the list's temporary,
// at a member's. The writing neither puts that file in place nor removes it: it is refused before
// its commit, naming the file, which stays, and the old pair reads whole. The same while a
// writing killed after its commit is finished: the file put at the name of the temporary not yet
// renamed is named and left there, and never becomes the member.
TEST(GravacaoConjunto, ArquivoPostoNoNomeDeUmTemporarioFicaENomeado)
{
  const std::string p = pastaLimpa("temporario_trocado");
  const std::string saida = p + "/saida.dvp";
  // The first temporary whose name starts so, replaced by the user's file of the kind.
  auto troca = [&](const std::string& inicio, bool fifo) {
    for (const std::string& n : restos(p))
      if (n.compare(0, inicio.size(), inicio) == 0 && n.find(".tmp-") != std::string::npos &&
          (inicio.find(".lista.") != std::string::npos || n.find(".lista.") == std::string::npos)) {
        const std::string c = p + "/" + n;
        std::remove(c.c_str());
        if (fifo)
          ::mkfifo(c.c_str(), 0644);
        else
          escreveArquivo(c, "do usuario");
        return n;
      }
    return std::string();
  };
  auto ficou = [&](const std::string& n, bool fifo) {
    struct stat s;
    return ::lstat((p + "/" + n).c_str(), &s) == 0 &&
           (fifo ? S_ISFIFO(s.st_mode) : S_ISREG(s.st_mode) && leArquivo(p + "/" + n) == "do usuario");
  };
  // Steps of a writing over an old pair: 1 the list's temporary made, 2 written.
  const struct {
    int passo;
    const char* inicio;
  } escritas[] = {{1, "saida.dvp.lista.tmp-"}, {2, "saida.dvp.lista.tmp-"}, {1, "saida.dat.tmp-"}, {2, "saida.dvp.tmp-"}};
  for (const auto& c : escritas)
    for (bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(c.inicio) + " no passo " + std::to_string(c.passo) + (fifo ? ", FIFO" : ""));
      pastaLimpa("temporario_trocado");
      ASSERT_EQ(escreve(saida, 1), 0);
      Escritor e("env TARN_ESPERA_NO_PASSO=" + std::to_string(c.passo) + " " + programa() + " '" + saida + "' 2 2>&1");
      ASSERT_EQ(e.linha(), "passo");
      const std::string trocado = troca(c.inicio, fifo);
      ASSERT_NE(trocado, "");
      e.continua();
      const std::string recusa = e.resto();
      EXPECT_EQ(e.espera(), 1) << recusa;
      EXPECT_NE(recusa.find(p + "/" + trocado), std::string::npos) << recusa;
      EXPECT_TRUE(ficou(trocado, fifo));
      EXPECT_EQ(le(saida), "valor 1");
      EXPECT_EQ(restos(p), std::vector<std::string>{trocado});
    }

  // The writer itself after its commit (step 3, before its first rename) and after its first
  // rename (step 4): the user's file is put at the name of a temporary the commit already
  // checked, so only the writer's look at each temporary just before renaming it stands between
  // that file and the member's name. The writing fails naming the file, which stays; the member
  // is never it.
  const struct {
    int passo;
    const char* inicio;
  } aposCommit[] = {{3, "saida.dvp.tmp-"}, {3, "saida.dat.tmp-"}, {4, "saida.dat.tmp-"}};
  for (const auto& c : aposCommit)
    for (bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(c.inicio) + " apos o passo " + std::to_string(c.passo) + (fifo ? ", FIFO" : ""));
      pastaLimpa("temporario_trocado");
      ASSERT_EQ(escreve(saida, 1), 0);
      Escritor e("env TARN_ESPERA_NO_PASSO=" + std::to_string(c.passo) + " " + programa() + " '" + saida + "' 2 2>&1");
      ASSERT_EQ(e.linha(), "passo");
      const std::string trocado = troca(c.inicio, fifo);
      ASSERT_NE(trocado, "");
      e.continua();
      const std::string recusa = e.resto();
      EXPECT_EQ(e.espera(), 1) << recusa;
      EXPECT_NE(recusa.find(p + "/" + trocado.substr(0, trocado.find(".tmp-"))), std::string::npos) << recusa;
      EXPECT_TRUE(ficou(trocado, fifo));
      const std::string membro = p + "/" + trocado.substr(0, trocado.find(".tmp-"));
      // Said as it is: what stands at the temporary's name is not the file written, and the
      // member was not replaced; that file is not offered as the new member.
      EXPECT_NE(recusa.find(p + "/" + trocado + "\n\nNo nome do temporario de " + GravacaoArquivo::nomeDe(membro) +
                            " ha um(a) "),
                std::string::npos)
          << recusa;
      EXPECT_NE(recusa.find(membro + " nao foi substituido: o arquivo escrito para ele nao esta mais ali."),
                std::string::npos)
          << recusa;
      EXPECT_EQ(recusa.find(trocado + " (o novo"), std::string::npos) << recusa;
      struct stat s;
      ASSERT_EQ(::lstat(membro.c_str(), &s), 0);
      EXPECT_TRUE(S_ISREG(s.st_mode));
      EXPECT_NE(leArquivo(membro), "do usuario");
      // What stays is named by the next reading, never read as the member.
      const std::string lido = le(saida);
      EXPECT_TRUE(lido == "valor 1" || lido == "valor 2" || lido.compare(0, 5, "erro ") == 0) << lido;
      EXPECT_NE(lido, "misturado");
    }

  // Killed after its commit (step 3); the next writer finishes the list and is stopped after its
  // first rename, when the user puts a file at the other temporary's name.
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "recuperacao, FIFO" : "recuperacao");
    pastaLimpa("temporario_trocado");
    ASSERT_EQ(escreve(saida, 1), 0);
    {
      Escritor e("env TARN_PARA_NO_PASSO=3 " + programa() + " '" + saida + "' 2");
      ASSERT_EQ(e.linha(), "passo");
    }
    Escritor r("env TARN_ESPERA_NO_PASSO=1 " + programa() + " '" + saida + "' 3 2>&1");
    ASSERT_EQ(r.linha(), "passo");
    const std::string trocado = troca("saida.", fifo);
    ASSERT_NE(trocado, "");
    r.continua();
    const std::string recusa = r.resto();
    EXPECT_EQ(r.espera(), 1) << recusa;
    EXPECT_NE(recusa.find(p + "/" + trocado), std::string::npos) << recusa;
    EXPECT_TRUE(ficou(trocado, fifo));
    const std::string membro = p + "/" + trocado.substr(0, trocado.find(".tmp-"));
    struct stat s;
    ASSERT_EQ(::lstat(membro.c_str(), &s), 0);
    EXPECT_TRUE(S_ISREG(s.st_mode));
    EXPECT_NE(leArquivo(membro), "do usuario");
  }
}

// A project's save on the window's thread while the recovery copy's writer puts its own set in
// the same folder on another thread, over and over: every save of each comes out whole, none is
// refused, and nothing is left beside them. (In the ThreadSanitizer build, what the two writers
// share is checked too: the marks of their temporaries.)
TEST(GravacaoConjunto, DoisEscritoresEmThreadsDiferentes)
{
  const std::string p = pastaLimpa("duas_threads");
  const int vezes = 40;
  auto grava = [&](const std::string& nome, std::string* falha) {
    for (int i = 1; i <= vezes; ++i) {
      try {
        GravacaoConjunto g(p, nome, [nome](const std::string& n) { return n.compare(0, nome.size() + 1, nome + ".") == 0; });
        g.inicia();
        for (const char* sufixo : {".pcq", ".grid"}) {
          FILE* f = g.abre(nome + sufixo);
          std::fprintf(f, "%s%s %d\n", nome.c_str(), sufixo, i);
          ASSERT_EQ(std::fclose(f), 0);
          g.passo();
        }
        g.confirma();
      } catch (ExcecaoBase& e) {
        *falha = nome + " " + std::to_string(i) + ": " + e.getMensagem();
        return;
      }
    }
  };
  std::string falhaCopia, falhaProjeto;
  std::thread copia(grava, "copia", &falhaCopia);
  grava("campo", &falhaProjeto);
  copia.join();
  EXPECT_EQ(falhaProjeto, "");
  EXPECT_EQ(falhaCopia, "");
  const std::string ultima = " " + std::to_string(vezes) + "\n";
  for (const char* membro : {"campo.pcq", "campo.grid", "copia.pcq", "copia.grid"})
    EXPECT_EQ(leArquivo(p + "/" + membro), membro + ultima);
  EXPECT_EQ(restos(p), std::vector<std::string>{});
}

// Marks drawn by several writers at once (a save, the recovery copy's writer, a run's output)
// never repeat: two temporaries of one member would take one name.
TEST(GravacaoConjunto, MarcasDeVariasThreadsNuncaSeRepetem)
{
  const int threads = 8, porThread = 20000;
  std::vector<std::vector<std::string>> marcas(threads);
  std::vector<std::thread> escritores;
  for (int t = 0; t < threads; ++t)
    escritores.emplace_back([&marcas, t] {
      for (int i = 0; i < porThread; ++i)
        marcas[t].push_back(NomesConjunto::novaMarca());
    });
  for (std::thread& t : escritores)
    t.join();
  std::vector<std::string> todas;
  for (const auto& m : marcas)
    todas.insert(todas.end(), m.begin(), m.end());
  std::sort(todas.begin(), todas.end());
  const auto repetida = std::adjacent_find(todas.begin(), todas.end());
  EXPECT_EQ(repetida, todas.end()) << *repetida << " drawn twice";
}

// A set of 200 members written where a process may hold 64 files open (a desktop's own limit is
// often 1024, and a project's save writes one file per object), the first member's stream open
// all along, as a project file is: new and over an old set, every member is put in place whole
// and nothing is left beside them. The temporaries let go while the set is written keep every
// check: a data sync of one of them that fails (EIO) fails the writing naming it, and the old set
// stays; one the user replaces (a new file at its name) or writes over in place is refused by
// name before the commit and never put in place after it, and stays where it is.
TEST(GravacaoConjunto, MaisMembrosQueOLimiteDeArquivos)
{
  const std::string p = pastaLimpa("muitos_membros");
  const int n = 200;
  const std::string comando = "prlimit --nofile=64: " + programa() + " --membros '" + p + "' " + std::to_string(n) + " ";
  auto membro = [&](int i) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "membro_%03d", i);
    return std::string(nome);
  };
  // Every member's value, or the first member that does not hold it.
  auto valores = [&](int valor) {
    for (int i = 0; i < n; ++i)
      if (leArquivo(p + "/" + membro(i) + ".txt") != membro(i) + " " + std::to_string(valor) + "\n")
        return membro(i) + ": " + leArquivo(p + "/" + membro(i) + ".txt");
    return std::string("todos ") + std::to_string(valor);
  };
  for (int valor : {1, 2}) {
    int estado = 0;
    const std::string saida = saidaDe(comando + std::to_string(valor), &estado);
    EXPECT_EQ(estado, 0) << saida;
    EXPECT_EQ(valores(valor), "todos " + std::to_string(valor));
    EXPECT_EQ(restos(p), std::vector<std::string>{});
  }

  // The fifth data sync (a temporary let go, or the lock's record of the names it makes): the
  // save fails naming the member it was at.
  {
    int estado = 0;
    const std::string falha =
        saidaDe("strace -f -qq -o /dev/null -e trace=fdatasync -e inject=fdatasync:error=EIO:when=5 " + comando + "3",
                &estado);
    EXPECT_EQ(estado, 1) << falha;
    EXPECT_NE(falha.find(std::strerror(EIO)), std::string::npos) << falha;
    const size_t nomeado = falha.find(p + "/membro_");
    EXPECT_NE(nomeado, std::string::npos) << falha;
    if (nomeado != std::string::npos) {
      EXPECT_NE(falha.find(".txt\n", nomeado), std::string::npos) << falha;
    }
    EXPECT_EQ(valores(2), "todos 2");
    EXPECT_EQ(restos(p), std::vector<std::string>{});
  }

  // The temporary of the second member, let go long before, at the step after the last member
  // is written (before the commit) and after the commit.
  const struct {
    int passo;
    const char* como;
  } casos[] = {{n, "novo"}, {n, "por cima"}, {n + 3, "novo"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.como) + " no passo " + std::to_string(c.passo));
    pastaLimpa("muitos_membros");
    ASSERT_EQ(saidaDe(comando + "2"), "");
    Escritor e("env TARN_ESPERA_NO_PASSO=" + std::to_string(c.passo) + " " + comando + "3");
    ASSERT_EQ(e.linha(), "passo");
    std::string trocado;
    for (const std::string& r : restos(p))
      if (r.compare(0, membro(1).size() + 9, membro(1) + ".txt.tmp-") == 0)
        trocado = r;
    ASSERT_NE(trocado, "");
    const std::string caminho = p + "/" + trocado;
    // A new file of the user's (whose inode may well be the freed one's), or the temporary's own
    // bytes written over, its size kept.
    const std::string doUsuario = std::string(c.como) == "novo" ? "do usuario" : membro(1) + " X\n";
    if (std::string(c.como) == "novo") {
      ASSERT_EQ(std::remove(caminho.c_str()), 0);
      escreveArquivo(caminho, doUsuario);
    } else {
      ASSERT_EQ(leArquivo(caminho).size(), doUsuario.size());
      const int fd = ::open(caminho.c_str(), O_WRONLY);
      ASSERT_EQ(::pwrite(fd, doUsuario.data(), doUsuario.size(), 0), static_cast<ssize_t>(doUsuario.size()));
      ::close(fd);
    }
    e.continua();
    const std::string recusa = e.resto();
    EXPECT_EQ(e.espera(), 1) << recusa;
    EXPECT_EQ(leArquivo(caminho), doUsuario);
    if (c.passo == n) {
      EXPECT_NE(recusa.find(caminho), std::string::npos) << recusa;
      EXPECT_EQ(valores(2), "todos 2");
      EXPECT_EQ(restos(p), std::vector<std::string>{trocado});
    } else {
      EXPECT_NE(recusa.find(p + "/" + membro(1) + ".txt"), std::string::npos) << recusa;
      EXPECT_EQ(leArquivo(p + "/" + membro(0) + ".txt"), membro(0) + " 3\n");
      EXPECT_EQ(leArquivo(p + "/" + membro(1) + ".txt"), membro(1) + " 2\n");
    }
  }
}

// A set of more members than the writer keeps open: the temporaries written first are let go,
// each read back by its name and known from then on by what that read finds. The first one's
// temporary is swapped for another file of the user's (same name, another inode, other bytes)
// between its close and its read-back. The writing is refused naming that member; no member
// takes the other file's bytes, every member keeps its old bytes, and the other file stays.
TEST(GravacaoConjunto, TemporarioTrocadoAntesDeSerRelidoERecusado)
{
  const std::string p = pastaLimpa("temporario_relido");
  const int n = 20;
  auto nome = [](int i) {
    char t[32];
    std::snprintf(t, sizeof t, "membro_%03d.txt", i);
    return std::string(t);
  };
  // The set written as a program writes it: each member opened, written and closed in turn.
  auto grava = [&](int valor) {
    GravacaoConjunto g(p, "conjunto", [](const std::string& m) { return m.compare(0, 7, "membro_") == 0; });
    g.inicia();
    for (int i = 0; i < n; ++i) {
      FILE* f = g.abre(nome(i));
      std::fprintf(f, "membro_%03d %d\n", i, valor);
      if (std::fclose(f) != 0)
        return std::string("fclose");
      g.passo();
    }
    g.confirma();
    return std::string("ok");
  };
  ASSERT_EQ(grava(1), "ok");
  const std::string outro = "arquivo posto no nome do temporario\n";
  std::string trocado;
  aberturaDe = nome(0) + NomesConjunto::INICIO_TEMPORARIO;
  aoAbrir = [&](int pasta, const char* temporario) {
    trocado = temporario;
    const int fd = ::openat(pasta, "posto", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    (void)!::write(fd, outro.data(), outro.size());
    ::close(fd);
    ::renameat(pasta, "posto", pasta, temporario);
  };
  std::string r;
  try {
    r = grava(2);
  } catch (const ExcecaoBase& e) {
    r = std::string("erro ") + e.getMensagem();
  }
  const bool armado = static_cast<bool>(aoAbrir);
  aoAbrir = nullptr;
  ASSERT_FALSE(armado) << "the temporary was never read back by its name";
  EXPECT_EQ(r.compare(0, 5, "erro "), 0) << r;
  EXPECT_NE(r.find(p + "/" + nome(0)), std::string::npos) << r;
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(leArquivo(p + "/" + nome(i)), "membro_" + std::string(nome(i), 7, 3) + " 1\n") << nome(i);
  EXPECT_EQ(leArquivo(p + "/" + trocado), outro);
}

// A committed list whose writer was killed after its commit, and in the lock's record beside the
// list's own lines a name reserved that the list puts nothing at (a writing of the set cut before
// its own commit, whose line a later writer kept). Finishing the list must not forget that name:
// a reading removes it where the record proves it the empty file reserved, else refuses naming
// it; a writer removes it. Before, the record was emptied with the list, and the empty file stayed
// for good, read as the set's member.
TEST(GravacaoConjunto, ListaConcluidaNaoEsqueceNomeReservadoQueNaoPoe)
{
  const std::string p = pastaLimpa("reserva_fora_da_lista");
  const GravacaoConjunto::Aceita aceita = [](const std::string& n) {
    return n == "saida.dvp" || n == "saida.dat" || n == "saida.idx";
  };
  struct Mata : GravacaoConjunto::Observador {
    std::string lista;
    void aposPasso(int) override
    {
      if (::access(lista.c_str(), F_OK) == 0)
        ::raise(SIGKILL);
    }
  };
  const struct {
    const char* caso;
    bool provado; // the record's inode is the reserved file's
    bool leitura; // a reading takes the set next (else a writer)
  } casos[] = {{"leitura, provado", true, true}, {"leitura, de outro inode", false, true}, {"escritor", true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    pastaLimpa("reserva_fora_da_lista");
    std::fflush(nullptr);
    const pid_t filho = ::fork();
    if (filho == 0) {
      Mata mata;
      mata.lista = p + "/saida.dvp.lista";
      try {
        GravacaoConjunto g(p, "saida.dvp", aceita, &mata);
        g.inicia();
        for (const char* m : {"saida.dvp", "saida.idx"}) {
          FILE* f = g.abre(m);
          std::fputs("novo", f);
          std::fclose(f);
        }
        g.confirma({});
      } catch (const ExcecaoBase&) {
      }
      ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "the writer never put its list in place";
    const std::string trava = p + "/saida.dvp.trava", reservado = p + "/saida.dat";
    escreveArquivo(reservado, "");
    struct stat s;
    ASSERT_EQ(::stat(reservado.c_str(), &s), 0);
    std::string registro = leArquivo(trava);
    if (registro.empty())
      registro = "TARN-FEITOS 1\n";
    escreveArquivo(trava, registro + "r " + std::to_string(s.st_ino + (c.provado ? 0 : 1)) + " saida.dat\n");

    std::string recusa;
    try {
      if (c.leitura) {
        LeituraConjunto::verificaLeitura(p, "saida.dvp", aceita);
      } else {
        GravacaoConjunto g(p, "saida.dvp", aceita);
        g.inicia();
        g.abandona();
      }
    } catch (const ExcecaoBase& e) {
      recusa = e.getMensagem();
    }
    EXPECT_EQ(leArquivo(p + "/saida.dvp"), "novo") << "the list was not finished";
    EXPECT_EQ(leArquivo(p + "/saida.idx"), "novo");
    if (c.provado) {
      EXPECT_EQ(recusa, "");
      EXPECT_NE(::stat(reservado.c_str(), &s), 0) << "the name reserved and never committed stays";
    } else {
      EXPECT_NE(recusa.find(reservado), std::string::npos) << "the reading accepted: " << recusa;
      EXPECT_EQ(::stat(reservado.c_str(), &s), 0) << "a file not proven the reservation was removed";
    }
  }
}
