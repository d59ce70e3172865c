// Where a project's recovery copy is kept, as the program finds those places: the copy beside the
// project, the user's state folder and the copy in it are each absent or of any kind (a copy of
// this program, any bytes, a link out, a FIFO, a folder, a hard link to a file elsewhere), the
// user's or another user's (with the superuser's rights; without them every file is the user's,
// and the target says so once), of either mode. Then the copies are read (beside the project and
// in the state folder), or a new copy is kept, or the copies are removed as a save removes them.
// After every input nothing outside the project's folder and the state folder changed (names,
// inodes, kinds, modes, owners, bytes, modification times); what a reading refused is still there
// as it was (but a copy of this program, even one cut short, of the user's own and of one name,
// which a new copy replaces); and a copy kept reads back whole from where it was said to be.
//
// Input: four bytes, one for each place (the copy beside the project, the state folder, the copy
// in it) and the action (0 read, 1 keep a copy, 2 remove the copies); each place's byte: bits
// 0-2 its kind, bit 3 another user's, bit 4 mode 0777 (a folder) or 0666 (a file). Then the bytes
// of the files of any bytes, separated by a NUL byte.
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "PastaDoProcesso.h"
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
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string base, projeto, estado, fora;
bool outroUsuario = false;
const std::vector<CopiaDeRecuperacao::Pedaco> ARQUIVOS = {
    {"campo.pcq", "versao = 8\neixo_x = Tempo\nnao salvo\n"}, {"campo.grid", "grid\n"}};

// A file's state: inode, kind and mode, owner, size, modification time, bytes (a link: its text).
std::string estadoDe(const std::string& caminho)
{
  struct stat s;
  if (lstat(caminho.c_str(), &s) != 0)
    return "ausente";
  char t[160];
  std::snprintf(t, sizeof t, "%ju %o %u %jd %jd.%09ld ", static_cast<uintmax_t>(s.st_ino), s.st_mode, s.st_uid,
                static_cast<intmax_t>(S_ISDIR(s.st_mode) ? 0 : s.st_size), static_cast<intmax_t>(s.st_mtim.tv_sec),
                S_ISDIR(s.st_mode) ? 0L : s.st_mtim.tv_nsec);
  return t + conteudoDe(caminho, s);
}

// Whether the file's bytes begin with the mark of a recovery copy (either format's).
bool comecaComoCopia(const std::string& caminho)
{
  char cabeca[19] = {};
  FILE* f = std::fopen(caminho.c_str(), "rb");
  const size_t n = f != nullptr ? std::fread(cabeca, 1, sizeof cabeca, f) : 0;
  if (f != nullptr)
    std::fclose(f);
  const std::string lido(cabeca, n);
  return lido == "TARN-RECUPERACAO 1\n" || lido == "TARN-RECUPERACAO 2\n";
}

// Every file under the folder, the project's folder and the state folder's entries left out.
void fotografa(const std::string& pasta, std::map<std::string, std::string>& r)
{
  percorrePasta(pasta, r, [](const std::string& c, const struct stat&, std::map<std::string, std::string>& f) {
    if (c == projeto || c == estado)
      return false;
    f[c] = estadoDe(c);
    return true;
  });
}

// Puts the kind at the path: 1 a copy of this program, 2 the input's bytes, 3 a link to a file
// outside, 4 a link to a folder outside, 5 a FIFO, 6 a folder, 7 a hard link to a file outside.
void planta(const std::string& c, int byte, const std::string& bytes, bool pasta)
{
  const int tipo = byte & 7;
  const mode_t modo = (byte & 16) != 0 ? (pasta ? 0777 : 0666) : (pasta ? 0700 : 0600);
  switch (tipo) {
  case 1:
    if (pasta)
      mkdir(c.c_str(), modo);
    else
      escreve(c, CopiaDeRecuperacao::codifica("campo", ARQUIVOS), modo);
    break;
  case 2: escreve(c, bytes, modo); break;
  case 3: symlink((fora + "/dado").c_str(), c.c_str()); break;
  case 4: symlink(fora.c_str(), c.c_str()); break;
  case 5: mkfifo(c.c_str(), 0600); break;
  case 6: mkdir(c.c_str(), modo); break;
  case 7: link((fora + "/dado").c_str(), c.c_str()); break;
  default: break;
  }
  chmod(c.c_str(), modo);
  if (outroUsuario && (byte & 8) != 0)
    lchown(c.c_str(), 65534, 65534);
}

[[noreturn]] void falha(const std::string& texto)
{
  std::fprintf(stderr, "%s\n", texto.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  base = pastaDoProcesso("fuzz_copia_lugares");
  projeto = base + "/projeto";
  estado = base + "/estado";
  fora = base + "/fora";
  outroUsuario = geteuid() == 0;
  if (!outroUsuario)
    std::fprintf(stderr, "fuzz_copia_lugares: sem o superusuario, nenhum arquivo e de outro usuario\n");
  chmod(base.c_str(), 0755);
  mkdir(fora.c_str(), 0755);
  escreve(fora + "/dado", "de fora\n", 0644);
  escreve(fora + "/campo-0.recuperacao", "de fora\n", 0644);
  setenv("XDG_STATE_HOME", estado.c_str(), 1);
  std::atexit([] { removeTudo(base); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 4 || tamanho > 4096)
    return 0;
  std::vector<std::string> bytes(1);
  for (size_t i = 4; i < tamanho; ++i) {
    if (dados[i] == 0)
      bytes.emplace_back();
    else
      bytes.back().push_back(static_cast<char>(dados[i]));
  }
  removeTudo(projeto);
  removeTudo(estado);
  mkdir(projeto.c_str(), 0755);
  mkdir(estado.c_str(), 0700);
  escreve(projeto + "/campo.pcq", "versao = 8\neixo_x = Tempo\n");
  escreve(projeto + "/campo.grid", "grid\n");
  const std::string aoLado = CopiaDeRecuperacao::caminho(projeto, "campo");
  const std::string pastaDeEstado = CopiaDeRecuperacao::pastaDeEstado();
  if (pastaDeEstado != estado + "/tarn")
    falha("the state folder is not under XDG_STATE_HOME: " + pastaDeEstado);
  planta(aoLado, dados[0], bytes[0], false);
  planta(pastaDeEstado, dados[1], bytes.size() > 1 ? bytes[1] : "", true);
  const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(projeto, "campo");
  struct stat s;
  if (lstat(pastaDeEstado.c_str(), &s) == 0 && S_ISDIR(s.st_mode))
    planta(noEstado, dados[2], bytes.size() > 2 ? bytes[2] : "", false);

  std::map<std::string, std::string> antes, depois;
  fotografa(base, antes);
  const std::string lugares[2] = {aoLado, noEstado};
  std::string recusados[2];
  for (int k = 0; k < 2; ++k) {
    CopiaDeRecuperacao c;
    struct stat r;
    // A copy of this program (its mark), the user's own, of one name, even cut short or damaged:
    // a new copy takes its place. Anything else refused stays (a file of other bytes too).
    const bool copiaDoUsuario = lstat(lugares[k].c_str(), &r) == 0 && S_ISREG(r.st_mode) &&
                                r.st_uid == geteuid() && r.st_nlink == 1 && comecaComoCopia(lugares[k]);
    if (c.leEm(lugares[k], "campo") == CopiaDeRecuperacao::RECUSADA && !copiaDoUsuario)
      recusados[k] = estadoDe(lugares[k]);
  }
  const int acao = dados[3] % 3;
  if (acao == 1) {
    std::string onde, erro;
    if (CopiaContinua::guarda(projeto, "campo", ARQUIVOS, &onde, &erro)) {
      if (onde != aoLado && onde != noEstado)
        falha("the copy was kept at " + onde);
      CopiaDeRecuperacao c;
      if (c.leEm(onde, "campo") != CopiaDeRecuperacao::VALIDA)
        falha("the copy kept at " + onde + " does not read back");
    }
  } else if (acao == 2) {
    CopiaContinua::removeCopias(projeto, "campo");
  }
  fotografa(base, depois);
  for (const auto& a : antes) {
    const auto d = depois.find(a.first);
    if (d == depois.end() || d->second != a.second)
      falha(a.first + " outside the project's and the state folder was " +
            (d == depois.end() ? "removed" : "changed"));
  }
  for (const auto& d : depois)
    if (!antes.count(d.first))
      falha(d.first + " was made outside the project's and the state folder");
  // What a reading refused is left as it was (a copy kept beside it goes elsewhere).
  for (int k = 0; k < 2; ++k)
    if (!recusados[k].empty() && estadoDe(lugares[k]) != recusados[k])
      falha(lugares[k] + ", refused, was changed");
  return 0;
}
