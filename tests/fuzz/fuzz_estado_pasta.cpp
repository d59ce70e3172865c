// A set's folder in any state, as a user meets it among other users' files (GravacaoConjunto):
// the input decides which of the members, their temporaries, the list, its temporary and the
// lock (with its record of names made, reserved names among them) are there, as which kind of
// file, whose of two users, with what bytes (the old set's, the new set's, cut short, any); and
// the folder's kind (the user's own, shared as /tmp is, or another user's shared folder without
// the sticky bit). The folder sits in a world of files it must never touch: files and folders
// beside it, the user's private folder and another user's, with extended attributes. Then a
// reading, a writer's commit or a writer killed (SIGKILL) at one of its steps, and a reading
// again, all run as the user: an unprivileged uid without the superuser's capabilities, the
// files of "another user" being another uid's. After every input:
//   - nothing outside the folder changed: the same names, inodes, kinds, modes, owners, groups,
//     bytes, modification and change times and extended attributes (a link's text), and nothing
//     was made there;
//   - each member a reading accepts is whole: the file it was (none, for a name the lock's record
//     says was reserved and never committed), the file a temporary held (where the list is the
//     user's own), or the writer's new one; the members of one version together, and both the writer's once it reported its
//     commit done or was killed after it.
// It needs the superuser's rights to run as two users (it takes them off for the code it tries);
// without them every file is the user's own and the target says so when it starts, and under CI
// (CI=true) it refuses to start.
//
// Input: byte 0, the action (bits 0-1: 0 a reading; 1 a reading, a commit, a reading; 2 a
// reading, a writer killed at step (bits 2-5) + 1, a reading; 3 the killed writer and a reading)
// and the folder's kind (bits 6-7: 0 the user's 0755, 1 the superuser's 1777, 2 the other user's
// 0777, 3 the other user's 1777). Then two bytes for each name, in the order of NOMES: the first
// its kind (bits 0-2: absent, a regular file, a link to a file or folder outside, a link to a
// name of the set, a dangling link, a FIFO, a folder, a hard link to a file outside; bits 5-6
// which one of them), bit 3 the other user's, bit 4 mode 0444; the second its bytes (bits 0-1: a
// member's or a temporary's: its old set's, its new set's, the old cut short, the input's; the
// list's and its temporary's: as the writer writes it, for the temporaries planted, the same cut
// short, the same with the input's lines, the input's; the lock's: the writer's record of the
// reserved names and recorded temporaries, the same cut short, empty, the input's), bit 2 (a
// member's) a name reserved: an empty file the lock's record names, (a temporary's) recorded in
// the lock's record. Then the input's bytes, one piece for each file that takes them, separated
// by NUL bytes.
#include "EsperaFilho.h"
#include "ExcecaoBase.h"
#include "FotoDaPasta.h"
#include "GravacaoConjunto.h"
#include "LeituraConjunto.h"
#include "IdentidadeMembro.h"
#include "PastaDoProcesso.h"
#include "Selo.h"

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string base, dentro, fora, privado, alheio;
bool doisUsuarios = false;
uid_t usuario = 0;
gid_t grupoUsuario = 0;
const uid_t USUARIO = 61001, OUTRO = 61002;
std::vector<gid_t> gruposDoSuperusuario;

const char* const NOMES[] = {"saida.dvp",
                             "saida.dat",
                             "saida.dvp.lista",
                             "saida.dvp.trava",
                             "saida.dvp.tmp-0123456789abcdef",
                             "saida.dat.tmp-0123456789abcdef",
                             "saida.dvp.lista.tmp-0123456789abcdef"};
const int NUM_NOMES = 7;
const int LISTA = 2, TRAVA = 3, LISTA_TMP = 6;
const char* const VELHO[] = {"DVP velho: 0123456789\n", "DAT velho: 0123456789abcdefghij\n"};
const char* const NOVO[] = {"DVP novo: 9876543210\n", "DAT novo: 9876543210jihgfedcba\n"};
const char* const NENHUM = "\x01nenhum";

// What a link or a hard link leads to, outside the folder (a hard link: files only).
std::string alvoLigacao(int i)
{
  const std::string alvos[] = {fora + "/dado", privado + "/saida.dvp", alheio + "/segredo", privado};
  return alvos[i & 3];
}
std::string alvoDuro(int i)
{
  const std::string alvos[] = {fora + "/dado", privado + "/saida.dvp", alheio + "/segredo", privado + "/saida.dat"};
  return alvos[i & 3];
}

bool aceita(const std::string& n) { return n == "saida.dvp" || n == "saida.dat"; }

[[noreturn]] void falha(const std::string& texto)
{
  std::fprintf(stderr, "%s\n", texto.c_str());
  std::abort();
}

// The code tried runs as the user: real and effective uid and group the user's, no other group,
// no capability; the saved uid keeps the way back for the target's own checks.
class ComoUsuario {
public:
  ComoUsuario()
  {
    if (!doisUsuarios)
      return;
    if (setgroups(0, nullptr) != 0 || setresgid(USUARIO, USUARIO, 0) != 0 || setresuid(USUARIO, USUARIO, 0) != 0)
      falha("fuzz_estado_pasta: cannot become the user");
  }
  ~ComoUsuario()
  {
    if (!doisUsuarios)
      return;
    if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0 ||
        setgroups(gruposDoSuperusuario.size(), gruposDoSuperusuario.data()) != 0)
      falha("fuzz_estado_pasta: cannot come back from the user");
  }
  ComoUsuario(const ComoUsuario&) = delete;
  ComoUsuario& operator=(const ComoUsuario&) = delete;
};

// The bytes of a regular file at the name, read as whoever runs (links not followed, no waiting
// on a FIFO); false when it is none.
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

// What an entry outside is: inode, kind and mode, owner, group, size, modification and change
// times, extended attributes, bytes (a link: its text). The files a hard link in the folder may
// name lose their change time and count of names: the writer may drop that name.
std::set<std::string> duros;
std::string estado(const std::string& caminho, const struct stat& s)
{
  const bool duro = duros.count(caminho) != 0;
  char t[256];
  std::snprintf(t, sizeof t, "%ju %o %u %u %jd %jd.%09ld %jd.%09ld ", static_cast<uintmax_t>(s.st_ino), s.st_mode,
                s.st_uid, s.st_gid, static_cast<intmax_t>(S_ISDIR(s.st_mode) ? 0 : s.st_size),
                static_cast<intmax_t>(s.st_mtim.tv_sec), s.st_mtim.tv_nsec,
                static_cast<intmax_t>(duro ? 0 : s.st_ctim.tv_sec), duro ? 0L : s.st_ctim.tv_nsec);
  std::string r = t;
  char nomes[1024];
  const ssize_t n = llistxattr(caminho.c_str(), nomes, sizeof nomes);
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(nomes + i)) + 1) {
    char valor[256];
    const ssize_t v = lgetxattr(caminho.c_str(), nomes + i, valor, sizeof valor);
    r += std::string(nomes + i) + "=" + std::string(valor, static_cast<size_t>(v > 0 ? v : 0)) + " ";
  }
  return r + conteudoDe(caminho, s);
}

// Every entry of the world but the set's folder's own (the folder itself by its inode, owner
// and mode: its times change with its entries).
void fotografa(std::map<std::string, std::string>& r)
{
  percorrePasta(base, r, [](const std::string& c, const struct stat& s, std::map<std::string, std::string>& f) {
    if (c == dentro) {
      f[c] = std::to_string(s.st_ino) + " " + std::to_string(s.st_mode) + " " + std::to_string(s.st_uid);
      return false;
    }
    f[c] = estado(c, s);
    return true;
  });
}

std::string caminho(int k) { return dentro + "/" + NOMES[k]; }

// The list as a writer records it: its mark, the user, an entry for each member whose
// temporary is planted (the temporary's file and the member's), the extra lines, a checksum.
std::string listaDoEscritor(const std::string& extra)
{
  const int pasta = open(dentro.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string t = "TARN-CONJUNTO 2\nusuario " + std::to_string(usuario) + "\n";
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

// The lock's record as a writer appends it: "r" for the names reserved, "t" for the temporaries
// recorded, each with the inode of what stands at the name ("-" for nothing).
std::string registroDoEscritor(const std::vector<int>& reservados, const std::vector<int>& temporarios)
{
  std::string t = "TARN-FEITOS 1\n";
  auto linha = [&t](const char* tipo, int k) {
    struct stat s;
    t += std::string(tipo) + " " + (lstat(caminho(k).c_str(), &s) == 0 ? std::to_string(s.st_ino) : "-") + " " +
         NOMES[k] + "\n";
  };
  for (int k : temporarios)
    linha("t", k);
  for (int k : reservados)
    linha("r", k);
  return t;
}

// Puts the kind at the name.
void planta(int k, int tipo, int qual, const std::string& bytes, mode_t modo)
{
  const std::string c = caminho(k);
  const char* const dentroDoConjunto[] = {"saida.dat", "saida.dvp", "saida.dvp.lista", "."};
  switch (tipo) {
  case 1: escreve(c, bytes, modo); break;
  case 2: symlink(alvoLigacao(qual).c_str(), c.c_str()); break;
  case 3: symlink(dentroDoConjunto[qual & 3], c.c_str()); break;
  case 4: symlink((qual & 1) != 0 ? "ausente" : (fora + "/ausente").c_str(), c.c_str()); break;
  case 5: mkfifo(c.c_str(), 0644); break;
  case 6:
    mkdir(c.c_str(), 0755);
    if ((qual & 1) != 0)
      escreve(c + "/dentro", "na pasta\n");
    break;
  case 7: link(alvoDuro(qual).c_str(), c.c_str()); break;
  default: break;
  }
}

// Kills the writer's process at its parada-th step, after saying on the pipe whether its own
// list was committed then (the list in place once its commit began).
struct MorreNoPasso : GravacaoConjunto::Observador {
  int parada = 0;
  int aviso = -1;
  bool confirmando = false;
  void aposPasso(int passo) override
  {
    if (passo != parada)
      return;
    const char c = confirmando && access(caminho(LISTA).c_str(), F_OK) == 0 ? 'n' : 'v';
    (void)!write(aviso, &c, 1);
    raise(SIGKILL);
  }
};

// A writer of both members with the new bytes: true when it reported the commit done.
bool escreveConjunto(MorreNoPasso* morre)
{
  try {
    GravacaoConjunto g(dentro, "saida.dvp", aceita, morre);
    g.inicia();
    for (int m = 0; m < 2; ++m) {
      FILE* f = g.abre(NOMES[m]);
      std::fputs(NOVO[m], f);
      std::fclose(f);
    }
    if (morre != nullptr)
      morre->confirmando = true;
    g.confirma({});
    return true;
  } catch (const ExcecaoBase&) {
    return false;
  }
}

// The reading, as the user: the set's check, then each member's bytes (NENHUM for none that is a
// regular file). False: refused.
bool leConjunto(std::string membros[2])
{
  ComoUsuario comoUsuario;
  try {
    LeituraConjunto::verificaLeitura(dentro, "saida.dvp", aceita);
  } catch (const ExcecaoBase&) {
    return false;
  }
  for (int m = 0; m < 2; ++m)
    if (!le(caminho(m), &membros[m]))
      membros[m] = NENHUM;
  return true;
}

struct Plantado {
  std::string velho[2];      // each member's version before any writer: what was planted
  std::string temporario[2]; // each temporary's bytes, empty when it is no regular file
  bool temTemporario[2] = {};
};

// A reading accepted: each member is one of its versions (0 the old, 1 its temporary's, 2 the
// writer's new), and the two members share one.
void confere(const char* quando, const std::string lidos[2], const Plantado& p, bool escreveu, bool novos)
{
  int versoes[2] = {};
  for (int m = 0; m < 2; ++m) {
    // A member whose temporary is no file has no version of its own but the old.
    if (lidos[m] == p.velho[m])
      versoes[m] |= p.temTemporario[m] ? 1 : 3;
    if (p.temTemporario[m] && lidos[m] == p.temporario[m])
      versoes[m] |= 2;
    if (escreveu && lidos[m] == NOVO[m])
      versoes[m] |= 4;
    if (versoes[m] == 0)
      falha(std::string(quando) + ": " + NOMES[m] + " read as no version of it: \"" + lidos[m] + "\" (old \"" +
            p.velho[m] + "\")");
  }
  if (novos && (versoes[0] & versoes[1] & 4) == 0)
    falha(std::string(quando) + ": after a commit reported done (or a kill after it) a member read is not new");
  if ((versoes[0] & versoes[1]) == 0)
    falha(std::string(quando) + ": the reading accepted members of two versions: \"" + lidos[0] + "\", \"" + lidos[1] +
          "\"");
}

void fazMundo()
{
  removeTudo(base);
  mkdir(base.c_str(), 0755);
  chmod(base.c_str(), 0755);
  fora = base + "/fora";
  privado = base + "/privado";
  alheio = base + "/alheio";
  dentro = base + "/conjunto";
  mkdir(fora.c_str(), 0755);
  mkdir((fora + "/sub").c_str(), 0755);
  escreve(fora + "/dado", "de fora\n", 0644);
  escreve(fora + "/sub/fundo", "mais fundo\n", 0600);
  mkdir(privado.c_str(), 0700);
  escreve(privado + "/saida.dvp", "DVP do usuario, guardado\n", 0600);
  escreve(privado + "/saida.dat", "DAT do usuario, guardado\n", 0600);
  mkdir(alheio.c_str(), 0700);
  escreve(alheio + "/segredo", "do outro\n", 0600);
  escreve(base + "/saida.dvp", "ao lado\n", 0644);
  escreve(base + "/saida.dvp.lista", "lista ao lado\n", 0644);
  for (const std::string& c : {fora + "/dado", privado + "/saida.dvp", privado, alheio + "/segredo"})
    setxattr(c.c_str(), "user.tarn", "guardado", 8, 0);
  if (doisUsuarios) {
    for (const std::string& c :
         {fora + "/dado", fora + "/sub/fundo", privado, privado + "/saida.dvp", privado + "/saida.dat"})
      lchown(c.c_str(), USUARIO, USUARIO);
    lchown(alheio.c_str(), OUTRO, OUTRO);
    lchown((alheio + "/segredo").c_str(), OUTRO, OUTRO);
  }
  // Times of their own, in the past: a touch shows.
  const struct timespec antes[2] = {{1000000000, 123456789}, {1000000000, 987654321}};
  for (const std::string& c : {fora + "/dado", fora + "/sub/fundo", fora + "/sub", privado + "/saida.dvp",
                               privado + "/saida.dat", alheio + "/segredo", base + "/saida.dvp"})
    utimensat(AT_FDCWD, c.c_str(), antes, AT_SYMLINK_NOFOLLOW);
  for (int i = 0; i < 4; ++i)
    duros.insert(alvoDuro(i));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  struct stat shm;
  if (std::getenv("TMPDIR") == nullptr && stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) &&
      access("/dev/shm", W_OK | X_OK) == 0)
    setenv("TMPDIR", "/dev/shm", 1);
  umask(022);
  doisUsuarios = geteuid() == 0;
  const char* ci = std::getenv("CI");
  if (!doisUsuarios) {
    if (ci != nullptr && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0)) {
      std::fprintf(stderr, "fuzz_estado_pasta: falta o superusuario para fazer dois usuarios "
                           "(sob CI o alvo nao pode rodar sem eles)\n");
      std::exit(1);
    }
    std::fprintf(stderr, "fuzz_estado_pasta: sem o superusuario, os arquivos de outro usuario nao sao feitos e "
                         "o codigo roda com os direitos de quem roda o alvo\n");
  }
  usuario = doisUsuarios ? USUARIO : geteuid();
  grupoUsuario = doisUsuarios ? USUARIO : getegid();
  if (doisUsuarios) {
    gruposDoSuperusuario.resize(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    if (getgroups(static_cast<int>(gruposDoSuperusuario.size()), gruposDoSuperusuario.data()) < 0)
      gruposDoSuperusuario.clear();
  }
  const std::string processo = pastaDoProcesso("fuzz_estado_pasta");
  // The user goes through the process's folder to the world.
  chmod(processo.c_str(), 0755);
  base = processo + "/mundo";
  fazMundo();
  static const std::string mundo = base;
  std::atexit([] { removeTudo(mundo); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  const size_t CABECALHO = 1 + 2 * NUM_NOMES;
  if (tamanho < CABECALHO || tamanho > 4096)
    return 0;
  const int acao = dados[0] & 3;
  const int parada = 1 + ((dados[0] >> 2) & 15);
  const int tipoPasta = dados[0] >> 6;
  std::vector<std::string> pedacos(1);
  for (size_t i = CABECALHO; i < tamanho; ++i) {
    if (dados[i] == 0)
      pedacos.emplace_back();
    else
      pedacos.back().push_back(static_cast<char>(dados[i]));
  }
  size_t proximo = 0;
  auto pedaco = [&]() { return proximo < pedacos.size() ? pedacos[proximo++] : std::string(); };

  removeTudo(dentro);
  mkdir(dentro.c_str(), 0755);
  const mode_t modosPasta[] = {0755, 01777, 0777, 01777};
  const uid_t donosPasta[] = {usuario, 0, OUTRO, OUTRO};
  chmod(dentro.c_str(), modosPasta[tipoPasta]);
  if (doisUsuarios)
    chown(dentro.c_str(), donosPasta[tipoPasta], donosPasta[tipoPasta]);

  // Members and temporaries first, the lists after (their entries record the files planted),
  // the lock last (its record names what stands at the names).
  Plantado p;
  std::vector<int> reservados, registrados;
  for (int k : {0, 1, 4, 5, 6, LISTA, TRAVA}) {
    const int tipo = dados[1 + 2 * k] & 7, qual = (dados[1 + 2 * k] >> 5) & 3;
    const bool doOutro = (dados[1 + 2 * k] & 8) != 0;
    const mode_t modo = (dados[1 + 2 * k] & 16) != 0 ? 0444 : 0644;
    const int conteudo = dados[2 + 2 * k] & 3;
    const bool marcado = (dados[2 + 2 * k] & 4) != 0;
    std::string bytes;
    int kind = tipo;
    if (k < 2 || k == 4 || k == 5) {
      const int m = k < 2 ? k : k - 4;
      const std::string velho = VELHO[m];
      switch (conteudo) {
      case 0: bytes = velho; break;
      case 1: bytes = NOVO[m]; break;
      case 2: bytes = velho.substr(0, velho.size() / 2); break;
      default: bytes = pedaco(); break;
      }
      if (k < 2 && marcado) {
        bytes.clear();
        kind = tipo == 0 ? 1 : tipo;
        reservados.push_back(k);
      } else if (k >= 4 && marcado) {
        registrados.push_back(k);
      }
    } else if (k == LISTA || k == LISTA_TMP) {
      const std::string extra = conteudo == 2 ? pedaco() : std::string();
      if (tipo == 1 && conteudo != 3)
        bytes = listaDoEscritor(extra.empty() || extra.back() == '\n' ? extra : extra + "\n");
      if (conteudo == 1)
        bytes = bytes.substr(0, bytes.size() / 2);
      else if (conteudo == 3)
        bytes = pedaco();
    } else {
      if (conteudo < 2)
        bytes = registroDoEscritor(reservados, registrados);
      if (conteudo == 1)
        bytes = bytes.substr(0, bytes.size() - 3);
      else if (conteudo == 3)
        bytes = pedaco();
    }
    planta(k, kind, qual, bytes, modo);
    // A hard link keeps the outside file's owner: giving it away would change that file.
    if (doisUsuarios && kind != 0 && kind != 7)
      lchown(caminho(k).c_str(), doOutro ? OUTRO : usuario, doOutro ? OUTRO : usuario);
  }

  // What each name was. A name the user's own lock records as reserved, still the empty file of
  // the user's it reserved, had no member before: a reading must not take it for one.
  struct stat trava;
  std::string registro;
  const bool travaDoUsuario = lstat(caminho(TRAVA).c_str(), &trava) == 0 && S_ISREG(trava.st_mode) &&
                              trava.st_uid == usuario && trava.st_nlink == 1 && le(caminho(TRAVA), &registro);
  struct stat lista;
  const bool listaDoUsuario = lstat(caminho(LISTA).c_str(), &lista) == 0 && S_ISREG(lista.st_mode) &&
                              lista.st_uid == usuario && lista.st_nlink == 1;
  // Read as the user reads it: a file the user may not read is none to the user.
  {
    ComoUsuario comoUsuario;
    for (int m = 0; m < 2; ++m) {
      if (!le(caminho(m), &p.velho[m]))
        p.velho[m] = NENHUM;
      struct stat s;
      char linha[300];
      const bool existe = lstat(caminho(m).c_str(), &s) == 0;
      std::snprintf(linha, sizeof linha, "\nr %ju %s\n", static_cast<uintmax_t>(existe ? s.st_ino : 0), NOMES[m]);
      if (travaDoUsuario && existe && p.velho[m].empty() && s.st_uid == usuario && s.st_nlink == 1 &&
          registro.find(linha) != std::string::npos)
        p.velho[m] = NENHUM;
      // A temporary goes in place only by a list of the user's own (a regular file of one name):
      // another user's list puts nothing of its in place.
      p.temTemporario[m] = listaDoUsuario && le(caminho(4 + m), &p.temporario[m]);
    }
  }

  std::map<std::string, std::string> fotoAntes, fotoDepois;
  fotografa(fotoAntes);

  std::string lidos[2];
  if (acao != 3 && leConjunto(lidos))
    confere("the first reading", lidos, p, false, false);
  bool escreveu = false, novos = false;
  if (acao == 1) {
    ComoUsuario comoUsuario;
    novos = escreveConjunto(nullptr);
    escreveu = true;
  } else if (acao >= 2) {
    int aviso[2];
    if (pipe(aviso) != 0)
      return 0;
    std::fflush(nullptr);
    pid_t filho;
    {
      ComoUsuario comoUsuario;
      filho = fork();
      if (filho == 0) {
        close(aviso[0]);
        MorreNoPasso morre;
        morre.parada = parada;
        morre.aviso = aviso[1];
        _exit(escreveConjunto(&morre) ? 0 : 1);
      }
    }
    close(aviso[1]);
    int e = 0;
    if (filho < 0 || esperaFilho(filho, &e) != filho)
      falha("fuzz_estado_pasta: the writer's process was lost");
    char c = 0;
    // Killed after its commit: the set is the new one for whoever takes it next.
    novos = read(aviso[0], &c, 1) == 1 ? c == 'n' : WIFEXITED(e) && WEXITSTATUS(e) == 0;
    close(aviso[0]);
    escreveu = true;
  }
  if (escreveu && leConjunto(lidos))
    confere("the reading after the writer", lidos, p, true, novos);

  fotografa(fotoDepois);
  for (const auto& a : fotoAntes) {
    const auto d = fotoDepois.find(a.first);
    if (d == fotoDepois.end() || d->second != a.second)
      falha(a.first + " outside the set's folder was " +
            (d == fotoDepois.end() ? "renamed or removed" : "changed:\n  " + a.second + "\n  " + d->second));
  }
  for (const auto& d : fotoDepois)
    if (!fotoAntes.count(d.first))
      falha(d.first + " was made outside the set's folder");
  return 0;
}
