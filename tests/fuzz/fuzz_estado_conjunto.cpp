// A set's folder in any state (GravacaoConjunto): which of the members, their temporaries, the
// list, its temporary and the lock are there, as which kind of file, whose, with what bytes; then
// a reading of the set, or a writer's whole commit, or a writer killed at one of its steps (and
// the reading after it). After every input:
//   - nothing outside the folder changed: the same names, inodes, kinds, modes, owners, bytes,
//     modification times and extended attributes (a link's text), and nothing was made there;
//   - a reading the program accepts finds each member whole: the file it was, the file a
//     temporary held, or the writer's new one; the two members of one version (both old or both
//     from the temporaries a list put in place), and both new once a writer reported its commit
//     done or was killed after it.
// Files of another user: with the superuser's rights the files the input marks so are given to
// another user (nobody), in a folder shared as /tmp is (sticky, everyone may write). Without
// them every file is the user's own; the target says so once when it starts.
//
// Input: one byte of the action (bits 0-1: 0 a reading, 1 a writer's commit, 2 a writer killed at
// step (bits 2-4), 3 the same and a reading after it), then one byte for each name below: bits
// 0-2 its kind (absent, a regular file, a link out of the folder, a link to a member, a dangling
// link, a FIFO, a folder, a hard link to a file outside), bit 3 another user's, bit 4 (the list
// only) its entries are made by the target as a writer records them, for the temporaries and
// members planted (the input's bytes for it follow them), bit 5 mode 0444. Then the bytes of each
// regular file, in the order of the names, separated by NUL bytes.
#include "EsperaFilho.h"
#include "ExcecaoBase.h"
#include "GravacaoConjunto.h"
#include "LeituraConjunto.h"
#include "IdentidadeMembro.h"
#include "PastaDoProcesso.h"
#include "Selo.h"
#include "FotoDaPasta.h"

#include <algorithm>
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
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

std::string base, dentro, fora;
bool outroUsuario = false;
const uid_t OUTRO = 65534;

const char* const NOMES[] = {"saida.dvp",
                             "saida.dat",
                             "saida.dvp.lista",
                             "saida.dvp.trava",
                             "saida.dvp.tmp-0123456789abcdef",
                             "saida.dat.tmp-0123456789abcdef",
                             "saida.dvp.lista.tmp-0123456789abcdef"};
const int NUM_NOMES = 7;
const char* const NOVO[] = {"novo dvp\n", "novo dat\n"};

bool aceita(const std::string& n) { return n == "saida.dvp" || n == "saida.dat"; }

// The bytes of a regular file at the name (links not followed); false when it is none.
bool le(const std::string& caminho, std::string* bytes)
{
  const int fd = open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat s;
  bool ok = fstat(fd, &s) == 0 && S_ISREG(s.st_mode);
  bytes->clear();
  char bloco[4096];
  for (ssize_t n; ok && (n = read(fd, bloco, sizeof bloco)) > 0;)
    bytes->append(bloco, static_cast<size_t>(n));
  close(fd);
  return ok;
}

// What a file outside is: inode, kind and mode, owner, group, size, modification time, extended
// attributes, bytes (a link: its text). Not its change time nor its count of names: a hard link
// to it inside the folder, removed or replaced there, changes those.
std::string estado(const std::string& caminho, const struct stat& s)
{
  char t[200];
  std::snprintf(t, sizeof t, "%ju %o %u %u %jd %jd.%09ld ", static_cast<uintmax_t>(s.st_ino), s.st_mode, s.st_uid,
                s.st_gid, static_cast<intmax_t>(S_ISDIR(s.st_mode) ? 0 : s.st_size),
                static_cast<intmax_t>(s.st_mtim.tv_sec), S_ISDIR(s.st_mode) ? 0L : s.st_mtim.tv_nsec);
  std::string r = t;
  char nomes[1024];
  const ssize_t n = llistxattr(caminho.c_str(), nomes, sizeof nomes);
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(nomes + i)) + 1) {
    char valor[256];
    const ssize_t v = lgetxattr(caminho.c_str(), nomes + i, valor, sizeof valor);
    r += std::string(nomes + i) + "=" + std::string(valor, static_cast<size_t>(std::max<ssize_t>(v, 0))) + " ";
  }
  return r + conteudoDe(caminho, s);
}

// Every file under the folder but the set's own folder's entries (the folder itself is compared
// only by its inode, owner and mode: its times change with its entries).
void fotografa(const std::string& pasta, std::map<std::string, std::string>& r)
{
  percorrePasta(pasta, r, [](const std::string& c, const struct stat& s, std::map<std::string, std::string>& f) {
    if (c == dentro) {
      f[c] = std::to_string(s.st_ino) + " " + std::to_string(s.st_mode) + " " + std::to_string(s.st_uid);
      return false;
    }
    f[c] = estado(c, s);
    return true;
  });
}

// The list as a writer records it: its mark, this user, an entry for each member whose
// temporary was planted (the temporary's file, and the member's), the input's lines, a checksum.
std::string listaDoEscritor(const std::string& extra)
{
  const int pasta = open(dentro.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string t = "TARN-CONJUNTO 2\nusuario " + std::to_string(geteuid()) + "\n";
  for (int m = 0; m < 2; ++m) {
    IdentidadeMembro nova, antiga;
    IdentidadeMembro::doNome(pasta, NOMES[4 + m], &nova);
    IdentidadeMembro::doNome(pasta, NOMES[m], &antiga);
    if (nova.existe)
      t += std::string(NOMES[4 + m]) + "\t" + NOMES[m] + "\t" + nova.texto() + "\t" + antiga.texto() + "\n";
  }
  close(pasta);
  t += extra;
  return t + "soma " + Selo::hexa(Selo::soma(t, Selo::BASE_LISTA)) + "\n";
}

// Puts the kind at the name.
void planta(const std::string& nome, int tipo, const std::string& bytes, mode_t modo)
{
  const std::string c = dentro + "/" + nome;
  switch (tipo) {
  case 1: escreve(c, bytes, modo); break;
  case 2: symlink((fora + "/dado").c_str(), c.c_str()); break;
  case 3: symlink("saida.dat", c.c_str()); break;
  case 4: symlink((fora + "/ausente").c_str(), c.c_str()); break;
  case 5: mkfifo(c.c_str(), 0644); break;
  case 6: mkdir(c.c_str(), 0755); break;
  case 7: link((fora + "/dado").c_str(), c.c_str()); break;
  default: break;
  }
}

// Ends the writer's process at its parada-th step (a kill: nothing cleaned), with status 3 when
// its own list is committed then (the list in place once its commit began), else 2.
struct ParaNoPasso : GravacaoConjunto::Observador {
  int parada = 0;
  bool confirmando = false;
  void aposPasso(int passo) override
  {
    if (passo == parada)
      _exit(confirmando && access((dentro + "/saida.dvp.lista").c_str(), F_OK) == 0 ? 3 : 2);
  }
};

// A writer of both members with the new bytes: true when it reported the commit done.
bool escreveConjunto(ParaNoPasso* para)
{
  try {
    GravacaoConjunto g(dentro, "saida.dvp", aceita, para);
    g.inicia();
    for (int m = 0; m < 2; ++m) {
      FILE* f = g.abre(NOMES[m]);
      std::fputs(NOVO[m], f);
      std::fclose(f);
    }
    if (para != nullptr)
      para->confirmando = true;
    g.confirma({});
    return true;
  } catch (const ExcecaoBase&) {
    return false;
  }
}

// The reading: the set's check, then each member's bytes ("" for none that is a regular file).
bool leConjunto(std::string membros[2])
{
  try {
    LeituraConjunto::verificaLeitura(dentro, "saida.dvp", aceita);
  } catch (const ExcecaoBase&) {
    return false;
  }
  for (int m = 0; m < 2; ++m)
    if (!le(dentro + "/" + NOMES[m], &membros[m]))
      membros[m] = "\x01nenhum";
  return true;
}

[[noreturn]] void falha(const std::string& texto)
{
  std::fprintf(stderr, "%s\n", texto.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  struct stat shm;
  if (std::getenv("TMPDIR") == nullptr && stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) &&
      access("/dev/shm", W_OK | X_OK) == 0)
    setenv("TMPDIR", "/dev/shm", 1);
  base = pastaDoProcesso("fuzz_estado_conjunto");
  dentro = base + "/conjunto";
  fora = base + "/fora";
  outroUsuario = geteuid() == 0;
  if (!outroUsuario)
    std::fprintf(stderr, "fuzz_estado_conjunto: sem o superusuario, os arquivos de outro usuario nao sao feitos: "
                         "todos sao do usuario\n");
  chmod(base.c_str(), 0755);
  mkdir(dentro.c_str(), 01777);
  chmod(dentro.c_str(), 01777);
  mkdir(fora.c_str(), 0755);
  escreve(fora + "/dado", "de fora\n", 0640);
  setxattr((fora + "/dado").c_str(), "user.tarn", "guardado", 8, 0);
  escreve(base + "/saida.dvp", "ao lado\n", 0644);
  std::atexit([] { removeTudo(base); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1 + NUM_NOMES || tamanho > 4096)
    return 0;
  const int acao = dados[0] & 3;
  const int parada = 1 + ((dados[0] >> 2) & 7);
  std::vector<std::string> bytes(1);
  for (size_t i = 1 + NUM_NOMES; i < tamanho; ++i) {
    if (dados[i] == 0)
      bytes.emplace_back();
    else
      bytes.back().push_back(static_cast<char>(dados[i]));
  }
  removeTudo(dentro);
  mkdir(dentro.c_str(), 01777);
  chmod(dentro.c_str(), 01777);

  // The list last: its entries may record the files planted before it.
  size_t proximo = 0;
  std::string antes[NUM_NOMES];
  bool regular[NUM_NOMES] = {};
  for (int k : {0, 1, 3, 4, 5, 6, 2}) {
    const int tipo = dados[1 + k] & 7;
    const std::string b = tipo == 1 && proximo < bytes.size() ? bytes[proximo++] : std::string();
    const bool doWriter = k == 2 && (dados[1 + k] & 16) != 0;
    planta(NOMES[k], tipo == 0 && doWriter ? 1 : tipo, doWriter ? listaDoEscritor(b) : b,
           (dados[1 + k] & 32) != 0 ? 0444 : 0644);
    if (outroUsuario && (dados[1 + k] & 8) != 0)
      lchown((dentro + "/" + NOMES[k]).c_str(), OUTRO, OUTRO);
    regular[k] = le(dentro + "/" + NOMES[k], &antes[k]);
  }

  std::map<std::string, std::string> fotoAntes, fotoDepois;
  fotografa(base, fotoAntes);
  std::string lidos[2];
  bool lido = false, novos = false;
  if (acao == 0) {
    lido = leConjunto(lidos);
  } else if (acao == 1) {
    novos = escreveConjunto(nullptr);
    lido = leConjunto(lidos);
  } else {
    std::fflush(nullptr);
    const pid_t p = fork();
    if (p == 0) {
      ParaNoPasso para;
      para.parada = parada;
      escreveConjunto(&para);
      _exit(1);
    }
    int e = 0;
    if (p < 0 || esperaFilho(p, &e) != p)
      return 0;
    // Killed after its commit: the set is the new one for whoever takes it next.
    novos = WIFEXITED(e) && WEXITSTATUS(e) == 3;
    if (acao == 3)
      lido = leConjunto(lidos);
  }
  fotografa(base, fotoDepois);
  for (const auto& a : fotoAntes) {
    const auto d = fotoDepois.find(a.first);
    if (d == fotoDepois.end() || d->second != a.second)
      falha(a.first + " outside the set's folder was " +
            (d == fotoDepois.end() ? "renamed or removed" : "changed:\n  " + a.second + "\n  " + d->second));
  }
  for (const auto& d : fotoDepois)
    if (!fotoAntes.count(d.first))
      falha(d.first + " was made outside the set's folder");

  if (!lido)
    return 0;
  // Which version each member read is: 0 the file it was, 1 its temporary's, 2 the writer's new.
  int versao[2];
  for (int m = 0; m < 2; ++m) {
    const bool velho = regular[m] ? lidos[m] == antes[m] : lidos[m] == "\x01nenhum";
    const bool temporario = regular[4 + m] && lidos[m] == antes[4 + m];
    const bool novo = lidos[m] == NOVO[m];
    if (!velho && !temporario && !novo)
      falha(std::string(NOMES[m]) + " read as no version of it: \"" + lidos[m] + "\"");
    versao[m] = novo ? 2 : temporario && !velho ? 1 : velho && !temporario ? 0 : -1;
  }
  if (novos && (versao[0] != 2 || versao[1] != 2))
    falha("after a commit reported done (or a kill after it) the reading accepted an old member");
  // A member with no temporary planted has no version 1 to tell from its old file.
  for (int m = 0; m < 2; ++m)
    if (versao[m] == 0 && !regular[4 + m])
      versao[m] = -1;
  if (versao[0] >= 0 && versao[1] >= 0 && versao[0] != versao[1])
    falha("the reading accepted members of two versions");
  return 0;
}
