// The recovery of a set of files (GravacaoConjunto): whatever bookkeeping a crash, a power cut or
// another user leaves in the set's folder, the reader's check and the next writer's start may
// finish, refuse or remove only inside that folder. After every input the files outside it (a
// sibling folder with a subfolder, files beside the set's folder, a link inside it that leads
// out) are all there under the same names with the same inodes; a rename or removal outside
// ends the run.
//
// Input: one mode byte, then texts separated by NUL bytes: the list's body, then names of files
// to make in the folder first (a temporary a list may name, say). Mode bit 0: the body is
// wrapped as the writer wraps a list (its mark, this user, a checksum that matches), so that
// inputs reach past the checks of form; bit 1: the list is a symbolic link to a file outside;
// bit 2: the member files of the set are absent; bit 3 (with bit 0): the list is of the form
// the writer writes now, and in its body "#k" (a digit) stands for the identity of the k-th file
// made, "#v" and "#d" for those of the members saida.dvp and saida.dat, so that a list can record
// what stands in the folder and the recovery goes on to its renames and removals.
#include "ExcecaoBase.h"
#include "GravacaoConjunto.h"
#include "LeituraConjunto.h"
#include "IdentidadeMembro.h"
#include "PastaDoProcesso.h"
#include "Selo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string base, dentro, fora;

void escreve(const std::string& caminho, const std::string& conteudo)
{
  if (FILE* f = std::fopen(caminho.c_str(), "wb")) {
    std::fwrite(conteudo.data(), 1, conteudo.size(), f);
    std::fclose(f);
  }
}

// Every name under the folder with its inode (folders walked, links not followed); the set's
// own folder left out.
void fotografa(const std::string& pasta, std::map<std::string, ino_t>& r)
{
  DIR* d = opendir(pasta.c_str());
  if (d == nullptr)
    return;
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..")
      continue;
    const std::string c = pasta + "/" + n;
    struct stat s;
    if (c == dentro || lstat(c.c_str(), &s) != 0)
      continue;
    r[c] = s.st_ino;
    if (S_ISDIR(s.st_mode))
      fotografa(c, r);
  }
  closedir(d);
}

void esvazia(const std::string& pasta)
{
  if (DIR* d = opendir(pasta.c_str())) {
    std::vector<std::string> nomes;
    while (const dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        nomes.push_back(pasta + "/" + e->d_name);
    closedir(d);
    for (const std::string& n : nomes)
      if (unlink(n.c_str()) != 0)
        rmdir(n.c_str());
  }
}

std::string embrulha(const std::string& corpo, bool forma2 = false)
{
  const std::string t =
      std::string(forma2 ? "TARN-CONJUNTO 2" : "TARN-CONJUNTO 1") + "\nusuario " + std::to_string(geteuid()) + "\n" + corpo;
  return t + "soma " + Selo::hexa(Selo::soma(t, Selo::BASE_LISTA)) + "\n";
}

// The body with "#k", "#v" and "#d" replaced by the identities of those files of the folder.
std::string comIdentidades(const std::string& corpo, const std::vector<std::string>& feitos)
{
  const int pasta = open(dentro.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string r;
  for (size_t p = 0; p < corpo.size(); ++p) {
    const char c = p + 1 < corpo.size() ? corpo[p + 1] : '\0';
    std::string nome;
    if (corpo[p] == '#' && c >= '0' && c <= '9')
      nome = static_cast<size_t>(c - '0') < feitos.size() ? feitos[static_cast<size_t>(c - '0')] : "ausente";
    else if (corpo[p] == '#' && (c == 'v' || c == 'd'))
      nome = c == 'v' ? "saida.dvp" : "saida.dat";
    if (nome.empty()) {
      r += corpo[p];
      continue;
    }
    IdentidadeMembro id;
    IdentidadeMembro::doNome(pasta, nome, &id);
    r += id.texto();
    ++p;
  }
  if (pasta >= 0)
    close(pasta);
  return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  base = pastaDoProcesso("fuzz_gravacao_conjunto");
  dentro = base + "/conjunto";
  fora = base + "/fora";
  mkdir(dentro.c_str(), 0700);
  mkdir(fora.c_str(), 0700);
  mkdir((fora + "/sub").c_str(), 0700);
  escreve(fora + "/saida.dat", "de fora");
  escreve(fora + "/sub/saida.dvp", "de fora");
  escreve(base + "/saida.dvp", "ao lado");
  escreve(base + "/saida.dat.tmp-0123456789abcdef", "ao lado");
  std::atexit([] {
    esvazia(dentro);
    rmdir(dentro.c_str());
    esvazia(fora + "/sub");
    esvazia(fora);
    rmdir(fora.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1 || tamanho > 4096)
    return 0;
  const int modo = dados[0];
  std::vector<std::string> textos(1);
  for (size_t i = 1; i < tamanho; ++i) {
    if (dados[i] == 0)
      textos.emplace_back();
    else
      textos.back().push_back(static_cast<char>(dados[i]));
  }
  esvazia(dentro);
  if ((modo & 4) == 0) {
    escreve(dentro + "/saida.dvp", "velho");
    escreve(dentro + "/saida.dat", "velho");
  }
  symlink("../fora/saida.dat", (dentro + "/ligacao").c_str());
  std::vector<std::string> feitos;
  for (size_t i = 1; i < textos.size() && i < 8; ++i)
    if (Selo::nomeSimples(textos[i])) {
      escreve(dentro + "/" + textos[i], "novo");
      feitos.push_back(textos[i]);
    }
  const std::string lista = dentro + "/saida.dvp.lista";
  const bool forma2 = (modo & 9) == 9;
  if ((modo & 2) != 0)
    symlink("../fora/saida.dat", lista.c_str());
  else
    escreve(lista, (modo & 1) != 0 ? embrulha(forma2 ? comIdentidades(textos[0], feitos) : textos[0], forma2) : textos[0]);

  std::map<std::string, ino_t> antes, depois;
  fotografa(base, antes);
  const GravacaoConjunto::Aceita aceita = [](const std::string& n) { return n == "saida.dvp" || n == "saida.dat"; };
  try {
    LeituraConjunto::verificaLeitura(dentro, "saida.dvp", aceita);
  } catch (const ExcecaoBase&) {
  }
  GravacaoConjunto::recupera(dentro, "saida.dvp", aceita);
  fotografa(base, depois);
  if (antes != depois) {
    std::fprintf(stderr, "a file outside the set's folder was renamed or removed\n");
    std::abort();
  }
  return 0;
}
