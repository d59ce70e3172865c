// Two users and a working folder swapped under one of them: the worlds, cases, mounts and the
// other user's swaps that the tests of a project's folder held since its open share (PastaTrocada,
// CopiaPastaPresa). The user (uid 61001) works in a folder the other user (61002) made inside a
// folder everyone may write (the system's, as /tmp is, or the other user's own; with and without
// the sticky bit) or the other user's team folder (2775, of a team both are of); the user also
// keeps a private folder (0700) holding a project and a volume of the same names. The other user
// renames the working folder away and puts a link to the private folder at its name, once or over
// and over; each case runs with the system's protected_symlinks at 0 and at 1
// (ApoioProtecaoLigacoes.h), on ext4, tmpfs or bindfs mounted by the test (Montagem).
#ifndef APOIOPASTATROCADA_H
#define APOIOPASTATROCADA_H

#include "ApoioProjeto.h"
#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Projeto.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline const uid_t USUARIO = 61001, OUTRO = 61002;
// The team both users are of, where a case puts the working folder in a team's folder (0: none).
inline const gid_t EQUIPE = 61050;
inline gid_t equipeDosUsuarios = 0;
// A child process of the user: it runs f, which may tell the parent where it is (avisa) and
// wait for its word (espera); the parent reads f's answer with resultado.
class Filho {
public:
  Filho(uid_t usuario, const std::function<std::string(Filho&)>& f)
  {
    int para[2], de[2];
    if (::pipe2(para, O_CLOEXEC) != 0 || ::pipe2(de, O_CLOEXEC) != 0)
      return;
    pid = ::fork();
    if (pid == 0) {
      ::close(para[1]);
      ::close(de[0]);
      entrada = para[0];
      saida = de[1];
      const gid_t equipe = equipeDosUsuarios;
      if (::setgroups(equipe != 0 ? 1 : 0, &equipe) != 0 || ::setgid(usuario) != 0 || ::setuid(usuario) != 0)
        ::_exit(4);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::umask(022);
      std::string r;
      try {
        r = f(*this);
      } catch (const ExcecaoBase& e) {
        r = std::string("erro ") + e.getMensagem();
      }
      r = "R " + r;
      (void)!::write(saida, r.data(), r.size());
      ::_exit(0);
    }
    ::close(para[0]);
    ::close(de[1]);
    entrada = de[0];
    saida = para[1];
  }
  ~Filho()
  {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(entrada);
    ::close(saida);
  }

  // In the child: tells the parent, then waits for its word.
  void avisaEEspera()
  {
    char c = 'A';
    if (::write(saida, &c, 1) != 1 || ::read(entrada, &c, 1) != 1)
      ::_exit(5);
  }
  // In the parent: waits until the child has told.
  bool esperaAviso()
  {
    char c = 0;
    return ::read(entrada, &c, 1) == 1 && c == 'A';
  }
  void continua()
  {
    char c = 'C';
    (void)!::write(saida, &c, 1);
  }
  // The child's answer ("" when it ended without one), once it ended.
  std::string resultado()
  {
    std::string r;
    char b[4096];
    ssize_t n;
    while ((n = ::read(entrada, b, sizeof b)) > 0)
      r.append(b, static_cast<size_t>(n));
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    pid = -1;
    return r.compare(0, 2, "R ") == 0 ? r.substr(2) : "(filho sem resposta, estado " + std::to_string(estado) + ")";
  }

private:
  pid_t pid = -1;
  int entrada = -1, saida = -1;
};

inline std::string comoUsuario(uid_t usuario, const std::function<std::string()>& f)
{
  Filho filho(usuario, [&](Filho&) { return f(); });
  return filho.resultado();
}

// Every entry of a folder with its bytes, mode, owner and change times.
inline std::map<std::string, std::string> estadoDaPasta(const std::string& pasta)
{
  std::map<std::string, std::string> m;
  DIR* d = ::opendir(pasta.c_str());
  while (dirent* e = d != nullptr ? ::readdir(d) : nullptr) {
    const std::string n = e->d_name, c = pasta + "/" + n;
    struct stat s;
    if (::lstat(c.c_str(), &s) != 0)
      continue;
    std::string t = std::to_string(s.st_mode) + " " + std::to_string(s.st_uid) + " " + std::to_string(s.st_ino);
    if (n != "." && n != "..")
      t += " " + std::to_string(s.st_mtim.tv_sec) + "." + std::to_string(s.st_mtim.tv_nsec) + " " +
           std::to_string(s.st_ctim.tv_sec) + "." + std::to_string(s.st_ctim.tv_nsec);
    if (S_ISREG(s.st_mode))
      t += " " + leArquivo(c);
    m[n] = t;
  }
  if (d != nullptr)
    ::closedir(d);
  return m;
}

// The names whose entry differs between two states of a folder (come, gone or changed).
inline std::vector<std::string> mudados(const std::map<std::string, std::string>& antes,
                                 const std::map<std::string, std::string>& depois)
{
  std::vector<std::string> nomes;
  for (const auto& a : antes)
    if (depois.count(a.first) == 0 || depois.at(a.first) != a.second)
      nomes.push_back(a.first);
  for (const auto& d : depois)
    if (antes.count(d.first) == 0)
      nomes.push_back(d.first);
  return nomes;
}

// Every file of the folder holding the text.
inline std::vector<std::string> comOTexto(const std::string& pasta, const std::string& texto)
{
  std::vector<std::string> achados;
  for (const auto& a : conteudoDaPasta(pasta))
    if (a.second.find(texto) != std::string::npos)
      achados.push_back(a.first);
  return achados;
}

// A volume of 2 x 2 traces of 8 samples, each sample the value, written as a run writes it.
// pasta: the output's folder held since its check (-1: none).
inline std::string escreveVolume(const std::string& caminho, float valor, int pasta = -1)
{
  ArquivoDVP a;
  a.setNomeArquivo(caminho.c_str());
  a.usaPastaSaida(pasta);
  a.setTipoAtributo("float");
  a.setGrid(GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 28.0f, 4.0f));
  if (!a.iniciaEscrita())
    return "iniciaEscrita falhou";
  std::vector<float> traco(8, valor);
  for (int i = 0; i < 4; ++i)
    if (!a.gravaTraco(traco.data()))
      return "gravaTraco falhou";
  return a.terminaEscrita() ? "ok" : "terminaEscrita falhou";
}

// A case of a world: the system's protected_symlinks and the folder the working folder is in.
struct Caso {
  const char* protecao;
  bool pegajosa;
  bool comumDoOutro; // the shared folder is the other user's (else the system's)
  bool equipe = false; // the shared folder is the other user's team folder (2775), not sticky
  std::string nome() const
  {
    if (equipe)
      return std::string("protected_symlinks ") + protecao + ", pasta da equipe do outro usuario (2775)";
    return std::string("protected_symlinks ") + protecao + (pegajosa ? ", sticky" : ", sem sticky") +
           (comumDoOutro ? ", pasta compartilhada do outro usuario" : ", pasta compartilhada do sistema");
  }
  // Whether the swap's link is then given to the superuser: a link the walk follows, where only
  // the folder held keeps the writes out of the private folder (in the other user's folder
  // everyone may write; the other user's own link is refused by name in the other cases).
  bool ligacaoDaRaiz() const { return comumDoOutro && !equipe; }
};

// The other user's team folder, which both users are of (EQUIPE).
inline const std::vector<Caso> CASOS_EQUIPE = {{"0", false, true, true}, {"1", false, true, true}};

inline const std::vector<Caso> CASOS = {
    {"0", true, false}, {"0", false, false}, {"1", true, false}, {"1", false, false},
    {"0", true, true},  {"0", false, true},  {"1", true, true},  {"1", false, true},
};

// Every case of a matrix: the shared folders of CASOS, then the team's.
inline std::vector<Caso> casosDaMatriz()
{
  std::vector<Caso> casos = CASOS;
  casos.insert(casos.end(), CASOS_EQUIPE.begin(), CASOS_EQUIPE.end());
  return casos;
}

// An open of the working project refused by the swaps, as it may be: the other user's link named,
// the project not found between the renames, or the folder changed while it was opened.
inline bool recusadaPelasTrocas(const std::string& texto)
{
  for (const char* motivo :
       {"ligacao simbolica", "No such file", "mudou enquanto era aberta", "nao encontrado", "não encontrado"})
    if (texto.find(motivo) != std::string::npos)
      return true;
  return false;
}

// The world of a case: the private folder with its project and volume, the shared folder and
// the other user's working folder in it, with the user's project and volume.
struct Mundo {
  std::string base, casa, comum, trabalho, velho;

  // equipe: the shared folder is the other user's team folder (2775, of the team both users are
  // of: equipeDosUsuarios), pegajosa left aside. onde: the folder the world is made in.
  Mundo(bool pegajosa, bool comumDoOutro, bool equipe = false, const std::string& onde = "/tmp")
  {
    std::string modelo = onde + "/tarn-pasta-trocada-XXXXXX";
    base = ::mkdtemp(&modelo[0]) != nullptr ? modelo : "";
    ::chmod(base.c_str(), 0755);
    casa = base + "/casa";
    comum = base + "/comum";
    trabalho = comum + "/trabalho";
    velho = comum + "/trabalho.velho";
    ::mkdir(casa.c_str(), 0700);
    ::chown(casa.c_str(), USUARIO, USUARIO);
    ::mkdir(comum.c_str(), 0777);
    ::chmod(comum.c_str(), pegajosa ? 01777 : 0777);
    if (comumDoOutro)
      ::chown(comum.c_str(), OUTRO, OUTRO);
    if (equipe) {
      ::chown(comum.c_str(), OUTRO, EQUIPE);
      ::chmod(comum.c_str(), 02775);
    }
  }
  ~Mundo()
  {
    if (!base.empty())
      std::system(("rm -rf '" + base + "'").c_str());
  }

  // What each user does before the case: the private project and volume, the working folder,
  // its project and volume.
  std::string prepara()
  {
    std::string r = comoUsuario(USUARIO, [&] {
      Projeto p("campo", casa.c_str(), "Tempo", GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 28.0f, 4.0f));
      p.adicionaLut1D(novaLut1D("tabela_privada"));
      p.salva();
      return escreveVolume(casa + "/saida.dvp", 1.0f);
    });
    if (r != "ok")
      return "privado: " + r;
    r = comoUsuario(OUTRO, [&] {
      return ::mkdir(trabalho.c_str(), 0777) == 0 && ::chmod(trabalho.c_str(), 0777) == 0 ? "ok" : "mkdir";
    });
    if (r != "ok")
      return "pasta de trabalho: " + r;
    r = comoUsuario(USUARIO, [&] {
      Projeto p("campo", trabalho.c_str(), "Tempo", GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 28.0f, 4.0f));
      p.adicionaLut1D(novaLut1D("tabela_antiga"));
      p.salva();
      return escreveVolume(trabalho + "/saida.dvp", 2.0f);
    });
    return r == "ok" ? "ok" : "trabalho: " + r;
  }

  // The other user's swap: the working folder renamed away, a link to the private folder at
  // its name. daRaiz: the link then given to the superuser, as a link the walk follows (the
  // other user's own is refused in the shared folder): only the folder held keeps the writes
  // out of the private folder.
  std::string troca(bool daRaiz = false)
  {
    const std::string r = comoUsuario(OUTRO, [&] {
      if (::rename(trabalho.c_str(), velho.c_str()) != 0)
        return std::string("rename: ") + std::strerror(errno);
      if (::symlink(casa.c_str(), trabalho.c_str()) != 0)
        return std::string("symlink: ") + std::strerror(errno);
      return std::string("ok");
    });
    if (r == "ok" && daRaiz && ::lchown(trabalho.c_str(), 0, 0) != 0)
      return std::string("lchown: ") + std::strerror(errno);
    return r;
  }
  // The swap undone: the link gone, the working folder back at its name.
  std::string desfazTroca()
  {
    return comoUsuario(OUTRO, [&] {
      if (::unlink(trabalho.c_str()) != 0)
        return std::string("unlink: ") + std::strerror(errno);
      if (::rename(velho.c_str(), trabalho.c_str()) != 0)
        return std::string("rename: ") + std::strerror(errno);
      return std::string("ok");
    });
  }
};

// The other user's swaps over and over, in a process of that user, from the constructor until
// para (or the end): the working folder renamed away, a link to the private folder put at its
// name, the link removed, the folder renamed back. Stopped wherever it was, the working folder is
// put back at its name.
class TrocasSemParar {
public:
  explicit TrocasSemParar(const Mundo& m) : mundo(m)
  {
    const std::string trabalho = m.trabalho, velho = m.velho, casa = m.casa;
    filho.reset(new Filho(OUTRO, [=](Filho& eu) {
      eu.avisaEEspera();
      for (;;) {
        if (::rename(trabalho.c_str(), velho.c_str()) == 0) {
          (void)!::symlink(casa.c_str(), trabalho.c_str());
          (void)!::unlink(trabalho.c_str());
          (void)!::rename(velho.c_str(), trabalho.c_str());
        }
      }
      return std::string();
    }));
    ativas = filho->esperaAviso();
    if (ativas)
      filho->continua();
  }
  TrocasSemParar(const TrocasSemParar&) = delete;
  TrocasSemParar& operator=(const TrocasSemParar&) = delete;
  ~TrocasSemParar() { para(); }

  // Whether the other user's process runs its swaps.
  bool isAtivas() const { return ativas; }
  // The swaps stopped and the working folder back at its name: "" when it is, else why not.
  std::string para()
  {
    filho.reset();
    struct stat l;
    if (::lstat(mundo.velho.c_str(), &l) != 0)
      return "";
    ::unlink(mundo.trabalho.c_str());
    return ::rename(mundo.velho.c_str(), mundo.trabalho.c_str()) == 0 ? ""
                                                                        : std::string("rename: ") + std::strerror(errno);
  }

private:
  const Mundo& mundo;
  std::unique_ptr<Filho> filho;
  bool ativas = false;
};

// A file system mounted for the worlds of a test, unmounted and removed at its end (also when the
// test fails on the way): ext4 on an image file through a loop device, tmpfs, or a folder served
// again through bindfs (a FUSE file system, as a desktop mounts a disk for its user). Each is
// checked to be what it is called.
struct Montagem {
  std::string base, ponto;
  bool montada = false;

  // "" when mounted; otherwise what is missing.
  std::string monta(const std::string& tipo)
  {
    char modelo[] = "/tmp/tarn-montagem-XXXXXX";
    if (::mkdtemp(modelo) == nullptr)
      return "uma pasta temporaria";
    base = modelo;
    ::chmod(base.c_str(), 0755);
    ponto = base + "/m";
    const std::string origem = base + "/origem", imagem = base + "/ext4.img";
    ::mkdir(ponto.c_str(), 0755);
    ::mkdir(origem.c_str(), 0755);
    long magico = 0;
    if (tipo == "ext4") {
      magico = 0xEF53;
      if (::access("/sbin/mkfs.ext4", X_OK) != 0 && ::access("/usr/sbin/mkfs.ext4", X_OK) != 0)
        return "mkfs.ext4 (o pacote e2fsprogs)";
      if (::access("/dev/loop-control", R_OK | W_OK) != 0)
        return "um dispositivo de loop (/dev/loop-control)";
      const int fd = ::open(imagem.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      const bool feita = fd >= 0 && ::ftruncate(fd, 64 << 20) == 0;
      if (fd >= 0)
        ::close(fd);
      if (!feita)
        return "uma imagem de 64 MiB para o ext4";
      if (std::system(("PATH=\"$PATH:/sbin:/usr/sbin\" mkfs.ext4 -q -F '" + imagem + "' >/dev/null 2>&1").c_str()) != 0)
        return "mkfs.ext4 numa imagem";
      if (std::system(("mount -t ext4 -o loop '" + imagem + "' '" + ponto + "' >/dev/null 2>&1").c_str()) != 0)
        return "um dispositivo de loop (mount -o loop de uma imagem ext4)";
    } else if (tipo == "tmpfs") {
      magico = 0x01021994;
      if (::mount("tmpfs", ponto.c_str(), "tmpfs", 0, "size=64m,mode=0755") != 0)
        return std::string("montar tmpfs (") + std::strerror(errno) + ")";
    } else if (::access("/usr/bin/bindfs", X_OK) != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
      return "bindfs e /dev/fuse (o pacote em scripts/setup)";
    } else if (std::system(("bindfs '" + origem + "' '" + ponto + "' >/dev/null 2>&1").c_str()) != 0) {
      return "montar com bindfs";
    } else {
      magico = 0x65735546;
    }
    montada = true;
    struct stat a, b;
    struct statfs f;
    if (::stat(ponto.c_str(), &a) != 0 || ::stat(base.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        ::statfs(ponto.c_str(), &f) != 0 || static_cast<long>(f.f_type) != magico)
      return "a montagem " + tipo + " em " + ponto;
    return "";
  }
  ~Montagem()
  {
    if (montada && ::umount2(ponto.c_str(), 0) != 0)
      ::umount2(ponto.c_str(), MNT_DETACH);
    if (!base.empty())
      std::system(("rm -rf '" + base + "'").c_str());
  }
};

#endif
