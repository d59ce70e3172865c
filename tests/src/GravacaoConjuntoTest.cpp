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
// superuser, no loop device, no FUSE), those tests say why they skip.
#include "ApoioArquivos.h"

#include "GravacaoArquivo.h"
#include "Selo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <dirent.h>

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

// What f answers, run as the first process of new mount and process namespaces: every mount it
// makes and every process it starts end with it, and it ends with the test process, whatever
// ends either. "PULA: <why>" when the namespaces cannot be had.
std::string isolado(const std::function<std::string()>& f)
{
  int canal[2];
  if (::pipe(canal) != 0)
    return "PULA: sem pipe";
  const pid_t pai = ::getpid();
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto responde = [&](const std::string& r) {
      (void)!::write(canal[1], r.data(), r.size());
      ::_exit(0);
    };
    if (::getppid() != pai)
      ::_exit(1);
    if (::unshare(CLONE_NEWNS | CLONE_NEWPID) != 0)
      responde(std::string("PULA: sem namespaces de montagem e de processos (") + std::strerror(errno) +
               "): montar aqui mudaria a maquina");
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      responde(std::string("PULA: montagens nao privadas (") + std::strerror(errno) + ")");
    const pid_t primeiro = ::fork();
    if (primeiro == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const std::string r = f();
      (void)!::write(canal[1], r.data(), r.size());
      ::_exit(0);
    }
    int estado = 0;
    ::waitpid(primeiro, &estado, 0);
    ::_exit(0);
  }
  ::close(canal[1]);
  std::string r;
  char bloco[512];
  for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
    r.append(bloco, static_cast<size_t>(n));
  ::close(canal[0]);
  int estado = 0;
  ::waitpid(filho, &estado, 0);
  return r;
}

#define PULA_SE_PRECISO(r)                                                                                             \
  if ((r).compare(0, 5, "PULA:") == 0)                                                                                 \
  GTEST_SKIP() << (r)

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

} // namespace

// Two unprivileged users share a sticky folder. The second leaves bookkeeping named after the
// first one's DVP output (a list of its own, well formed, naming the first user's files; a list
// reaching outside the folder; a journal of exchanges of an older version listing the first
// user's private files and home by absolute path; three bytes). The first user's reading and
// writing of its output are refused with that file named, and not one file of the tree (the
// first user's home, private file and folder among them) changes: the same inode, mode, owner
// and bytes. Once the file is gone the output reads whole.
TEST(GravacaoConjunto, BookkeepingDeOutroUsuarioNaoMexeEmNada)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "two unprivileged users are made with setpriv, which needs the superuser";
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

  // A list the second user's own program would write, naming the first user's files.
  auto listaDeB = [&](const std::string& corpo) {
    const std::string t = "TARN-CONJUNTO 1\nusuario " + std::to_string(USUARIO_B) + "\n" + corpo;
    return t + "soma " + Selo::hexa(Selo::soma(t, Selo::BASE_LISTA)) + "\n";
  };
  const struct {
    const char* nome;
    std::string conteudo;
  } plantados[] = {
      {"saida.dvp.lista", listaDeB("saida.dat.tmp-0123456789abcdef\tsaida.dat\t12\n")},
      {"saida.dvp.lista", listaDeB("../casa_a/.profile\t../casa_b/alvo\t1\n")},
      {"saida.dat.tmp-99999-1.troca",
       "TROCA1\n0 0 " + std::to_string((casaA + "/.profile").size()) + " " + std::to_string((casaB + "/alvo").size()) +
           "\n" + casaA + "/.profile" + casaB + "/alvo\n"},
      {"saida.dvp.lista", "a\tb"},
  };
  for (const auto& p : plantados) {
    SCOPED_TRACE(p.nome + std::string(": ") + p.conteudo.substr(0, 40));
    const std::string plantado = comum + "/" + p.nome;
    escreveArquivo(plantado, p.conteudo);
    ASSERT_EQ(::chown(plantado.c_str(), USUARIO_B, USUARIO_B), 0);
    const auto antes = arvore(raiz);
    const std::string lido = le(saida, como(USUARIO_A));
    EXPECT_EQ(lido.compare(0, 5, "erro "), 0) << lido;
    EXPECT_NE(lido.find(plantado), std::string::npos) << lido;
    int estado = 0;
    const std::string escrito =
        saidaDe(como(USUARIO_A) + programa() + " '" + saida + "' 2", &estado);
    EXPECT_EQ(estado, 1) << escrito;
    EXPECT_NE(escrito.find(plantado), std::string::npos) << escrito;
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
  PULA_SE_PRECISO(r);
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
  PULA_SE_PRECISO(r);
  EXPECT_EQ(r, "passo 0: valor 2\npasso 1: valor 1\npasso 2: valor 1\npasso 3: valor 2\npasso 4: valor 2\n"
               "passo 5: valor 2\npasso 6: valor 2\narquivo: 0 inteiro\nnovo: inteiro ou recusado\n");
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
  PULA_SE_PRECISO(r);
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
  PULA_SE_PRECISO(r);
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
  PULA_SE_PRECISO(r);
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
