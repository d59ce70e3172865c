// The recovery of a set of files (GravacaoConjunto) acting on what it finds: the renames and the
// removals a committed list asks for, over a folder changed at any name by the input. After
// every input the files outside the set's folder (a folder beside it with a subfolder, files of
// various modes, a file beside the set's folder, the targets of every link the input makes) have
// the same names, inodes, bytes, modes and owners; anything else ends the run, naming the file.
//
// Input: one mode byte, then the rest.
//   Mode bit 0 clear: the set's state is a real writer's (three members written over two old
//   files, one of which the new set drops), killed right after its commit or after some of its
//   renames or its removal (bits 1-3 choose the step). The rest is a list of changes, three
//   bytes each (what, which name, an argument), made before the recovery runs.
//   Mode bit 0 set: the state is the input's own: texts separated by NUL bytes, the first the
//   list's body, the next names of files to make in the folder (temporaries a list may name).
//   "@k" in the body stands for the inode of the k-th file made (so that the list can record
//   the temporaries the input made); the body is sealed as the writer seals a list. Changes
//   follow the texts after a NUL byte of their own.
// Changes: a name (any name in the folder, a member's, the list's, the lock's) replaced by a
// link out of the folder (absolute, relative or dangling), a FIFO, a folder, a socket, a hard
// link to a file outside; removed; rewritten in place; renamed over another name; a new file at a
// name that looks like a member's temporary; or given to another user (where the run has the
// superuser's rights; without them the change does nothing, and the target says so once).
// After a real writer's state, a reading the program accepts finds the set whole: every member of
// the new set or every member of the old (a member the input rewrote, or a list it touched, left
// out of the comparison: the user's own doing).
#include "EsperaFilho.h"
#include "ExcecaoBase.h"
#include "GravacaoConjunto.h"
#include "LeituraConjunto.h"
#include "PastaDoProcesso.h"
#include "Selo.h"
#include "FotoDaPasta.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string base, dentro, fora;
bool outroUsuario = false;
// Whether a change touched the list's name (then the set's state is the input's own).
bool listaMudada = false;
const char* const MEMBROS[] = {"saida.dvp", "saida.dat", "saida.hdr", "saida.idx"};

bool aceita(const std::string& n)
{
  return std::find(std::begin(MEMBROS), std::end(MEMBROS), n) != std::end(MEMBROS);
}

void esvazia(const std::string& pasta)
{
  removeTudo(pasta);
  mkdir(pasta.c_str(), 0700);
}

// What a file outside is: its inode, mode, owner, group, size and bytes (a link: its text).
std::string estado(const std::string& caminho, const struct stat& s)
{
  char t[160];
  std::snprintf(t, sizeof t, "%ju %o %u %u %jd ", static_cast<uintmax_t>(s.st_ino), s.st_mode, s.st_uid, s.st_gid,
                static_cast<intmax_t>(S_ISDIR(s.st_mode) ? 0 : s.st_size));
  return t + conteudoDe(caminho, s);
}

// Every file under the folder but the set's own folder.
void fotografa(const std::string& pasta, std::map<std::string, std::string>& r)
{
  percorrePasta(pasta, r, [](const std::string& c, const struct stat& s, std::map<std::string, std::string>& f) {
    if (c == dentro)
      return false;
    f[c] = estado(c, s);
    return true;
  });
}

std::vector<std::string> nomesEm(const std::string& pasta)
{
  std::vector<std::string> r;
  if (DIR* d = opendir(pasta.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        r.push_back(e->d_name);
    closedir(d);
  }
  std::sort(r.begin(), r.end());
  return r;
}

// The list as the writer seals it (its first form, which the writer still finishes): its mark,
// this user, the entries, a checksum.
std::string sela(const std::string& corpo)
{
  const std::string t = "TARN-CONJUNTO 1\nusuario " + std::to_string(geteuid()) + "\n" + corpo;
  return t + "soma " + Selo::hexa(Selo::soma(t, Selo::BASE_LISTA)) + "\n";
}

// Ends the writer's process at the parada-th step after its commit (0: the commit itself, when
// the list is in place).
struct ParaNoPasso : GravacaoConjunto::Observador {
  int parada = 0;
  int desde = -1; // steps since the commit; -1 before it
  void aposPasso(int) override
  {
    if (desde < 0 && access((dentro + "/saida.dvp.lista").c_str(), F_OK) == 0)
      desde = 0;
    else if (desde >= 0)
      ++desde;
    if (desde == parada)
      _exit(0);
  }
};

// A writer of the set killed at the parada-th step after its commit: three members over the old
// saida.dvp and saida.dat, the old saida.idx dropped. Whether it stopped there.
bool escritorMorto(int parada)
{
  escreve(dentro + "/saida.dvp", "velho dvp\n");
  escreve(dentro + "/saida.dat", "velho dat\n");
  escreve(dentro + "/saida.idx", "velho idx\n");
  const pid_t p = fork();
  if (p == 0) {
    ParaNoPasso para;
    try {
      GravacaoConjunto g(dentro, "saida.dvp", aceita, &para);
      g.inicia();
      for (const char* m : {"saida.dvp", "saida.dat", "saida.hdr"}) {
        FILE* f = g.abre(m);
        std::fprintf(f, "novo %s\n", m);
        std::fclose(f);
      }
      para.parada = parada;
      g.confirma({"saida.idx"});
    } catch (const ExcecaoBase&) {
    }
    _exit(1);
  }
  int e = 0;
  return p > 0 && esperaFilho(p, &e) == p && WIFEXITED(e) && WEXITSTATUS(e) == 0;
}

// The outside files a change may point at.
std::vector<std::string> alvosDeFora()
{
  return {fora + "/dado", fora + "/exec", fora + "/sub/profundo", base + "/saida.dvp", fora, fora + "/sub"};
}

void tiraDoLugar(const std::string& c)
{
  if (unlink(c.c_str()) != 0)
    removeTudo(c);
}

// Applies the changes (three bytes each) to the folder.
void muda(const uint8_t* d, size_t n)
{
  for (size_t i = 0; i + 3 <= n && i < 3 * 16; i += 3) {
    std::vector<std::string> nomes = nomesEm(dentro);
    for (const char* m : MEMBROS)
      nomes.push_back(m);
    nomes.push_back("saida.dvp.lista");
    nomes.push_back("saida.dvp.trava");
    const std::string alvo = dentro + "/" + nomes[d[i + 1] % nomes.size()];
    const uint8_t arg = d[i + 2];
    if (alvo == dentro + "/saida.dvp.lista" || (d[i] % 12 == 9 && nomes[arg % nomes.size()] == "saida.dvp.lista"))
      listaMudada = true;
    const std::vector<std::string> foras = alvosDeFora();
    const std::string longe = foras[arg % foras.size()];
    switch (d[i] % 12) {
    case 0: tiraDoLugar(alvo); symlink(longe.c_str(), alvo.c_str()); break;
    case 1: tiraDoLugar(alvo); symlink(("../fora/" + std::string(arg % 2 ? "dado" : "sub/profundo")).c_str(), alvo.c_str()); break;
    case 2: tiraDoLugar(alvo); symlink((fora + "/novo" + std::to_string(arg % 4)).c_str(), alvo.c_str()); break;
    case 3: tiraDoLugar(alvo); mkfifo(alvo.c_str(), 0644); break;
    case 4: tiraDoLugar(alvo); mkdir(alvo.c_str(), 0755); break;
    case 5: {
      tiraDoLugar(alvo);
      const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      struct sockaddr_un a = {};
      a.sun_family = AF_UNIX;
      if (s >= 0 && alvo.size() < sizeof a.sun_path) {
        std::memcpy(a.sun_path, alvo.c_str(), alvo.size() + 1);
        bind(s, reinterpret_cast<struct sockaddr*>(&a), sizeof a);
      }
      if (s >= 0)
        close(s);
      break;
    }
    case 6: tiraDoLugar(alvo); link(foras[arg % 4].c_str(), alvo.c_str()); break;
    case 7: tiraDoLugar(alvo); break;
    case 8: {
      // Rewritten in place: only a file of one name, so that no file outside changes here.
      struct stat s;
      if (lstat(alvo.c_str(), &s) == 0 && S_ISREG(s.st_mode) && s.st_nlink == 1) {
        const int fd = open(alvo.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
          (void)!write(fd, "mudado\n", 7);
          close(fd);
        }
      }
      break;
    }
    case 9: rename(alvo.c_str(), (dentro + "/" + nomes[arg % nomes.size()]).c_str()); break;
    case 10: {
      char marca[17];
      std::snprintf(marca, sizeof marca, "%016x", static_cast<unsigned>(arg) * 0x01010101u);
      escreve(dentro + "/" + MEMBROS[arg % 4] + ".tmp-" + marca, "feito pela entrada\n");
      break;
    }
    case 11:
      if (outroUsuario)
        lchown(alvo.c_str(), 65534 + arg % 2, 65534);
      break;
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each input writes and syncs a set: in memory where the machine has a tmpfs for it, so that a
  // brief run tries many.
  struct stat shm;
  if (std::getenv("TMPDIR") == nullptr && stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) &&
      access("/dev/shm", W_OK | X_OK) == 0)
    setenv("TMPDIR", "/dev/shm", 1);
  base = pastaDoProcesso("fuzz_recuperacao_conjunto");
  outroUsuario = geteuid() == 0;
  if (!outroUsuario)
    std::fprintf(stderr, "fuzz_recuperacao_conjunto: sem o superusuario, nenhum arquivo e dado a outro usuario\n");
  dentro = base + "/conjunto";
  fora = base + "/fora";
  mkdir(dentro.c_str(), 0700);
  mkdir(fora.c_str(), 0755);
  mkdir((fora + "/sub").c_str(), 0700);
  escreve(fora + "/dado", "de fora\n", 0640);
  escreve(fora + "/exec", "#!/bin/sh\n", 0755);
  escreve(fora + "/sub/profundo", "bem longe\n", 0600);
  escreve(base + "/saida.dvp", "ao lado\n", 0644);
  std::atexit([] { removeTudo(base); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1 || tamanho > 4096)
    return 0;
  const int modo = dados[0];
  listaMudada = false;
  esvazia(dentro);
  size_t mudancas = 1;
  if ((modo & 1) == 0) {
    // At the commit, after one, two or three renames, after the removal.
    if (!escritorMorto((modo >> 1) % 5))
      return 0;
  } else {
    escreve(dentro + "/saida.dvp", "velho dvp\n");
    escreve(dentro + "/saida.dat", "velho dat\n");
    std::vector<std::string> textos(1);
    size_t i = 1;
    for (; i < tamanho && textos.size() <= 8; ++i) {
      if (dados[i] == 0) {
        if (textos.back().empty() && textos.size() > 1)
          break; // two NUL bytes: the changes follow
        textos.emplace_back();
      } else {
        textos.back().push_back(static_cast<char>(dados[i]));
      }
    }
    mudancas = i + 1;
    std::vector<ino_t> inodes;
    for (size_t k = 1; k < textos.size(); ++k) {
      const std::string& n = textos[k];
      if (n.empty() || n.find('/') != std::string::npos || n == "." || n == ".." || n.size() > 200)
        continue;
      escreve(dentro + "/" + n, "novo " + n + "\n");
      struct stat s;
      if (lstat((dentro + "/" + n).c_str(), &s) == 0)
        inodes.push_back(s.st_ino);
    }
    std::string corpo;
    for (size_t p = 0; p < textos[0].size(); ++p) {
      const char c = textos[0][p];
      if (c == '@' && p + 1 < textos[0].size() && textos[0][p + 1] >= '0' && textos[0][p + 1] <= '9') {
        const size_t k = static_cast<size_t>(textos[0][++p] - '0');
        corpo += std::to_string(k < inodes.size() ? inodes[k] : 0);
      } else {
        corpo += c;
      }
    }
    escreve(dentro + "/saida.dvp.lista", sela(corpo));
  }
  if (mudancas < tamanho)
    muda(dados + mudancas, tamanho - mudancas);

  std::map<std::string, std::string> antes, depois;
  fotografa(base, antes);
  bool aceito = true;
  try {
    LeituraConjunto::verificaLeitura(dentro, "saida.dvp", aceita);
  } catch (const ExcecaoBase&) {
    aceito = false;
  }
  if (aceito && (modo & 1) == 0 && !listaMudada) {
    // Each member's version: 1 new, 0 old (a member only one set has counts as that set's when
    // absent), -1 neither (the input's own file).
    int versoes[2] = {0, 0};
    for (const char* m : MEMBROS) {
      const int fd = open((dentro + "/" + m).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      std::string b;
      char bloco[256];
      for (ssize_t n; fd >= 0 && (n = read(fd, bloco, sizeof bloco)) > 0;)
        b.append(bloco, static_cast<size_t>(n));
      const bool ausente = fd < 0 && errno == ENOENT;
      if (fd >= 0)
        close(fd);
      const std::string nome = m;
      const std::string curto = nome.substr(6);
      const bool novo = b == "novo " + nome + "\n" || (ausente && nome == "saida.idx");
      const bool velho = b == "velho " + curto + "\n" || (ausente && nome == "saida.hdr");
      if (novo)
        ++versoes[1];
      else if (velho)
        ++versoes[0];
    }
    if (versoes[0] > 0 && versoes[1] > 0) {
      std::fprintf(stderr, "the reading accepted a set of old and new members (%d old, %d new)\n", versoes[0], versoes[1]);
      std::abort();
    }
  }
  GravacaoConjunto::recupera(dentro, "saida.dvp", aceita);
  fotografa(base, depois);
  for (const auto& a : antes) {
    const auto d = depois.find(a.first);
    if (d == depois.end() || d->second != a.second) {
      std::fprintf(stderr, "%s outside the set's folder was %s\n", a.first.c_str(),
                   d == depois.end() ? "renamed or removed" : "changed (bytes, mode, owner or inode)");
      std::abort();
    }
  }
  for (const auto& d : depois)
    if (!antes.count(d.first)) {
      std::fprintf(stderr, "%s was created outside the set's folder\n", d.first.c_str());
      std::abort();
    }
  return 0;
}
