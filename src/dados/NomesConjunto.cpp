#include "NomesConjunto.h"

#include "PastaPresa.h"
#include "Selo.h"
#include "textoDono.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// A temporary's mark. Writers of different sets work on different threads at once (a project's
// save on the window's thread, the recovery copy's writer on its own), so the one generator is
// drawn from under a lock: its state is never stepped by two at a time, and every mark of the
// process comes from one sequence.
std::string NomesConjunto::novaMarca()
{
  static std::mutex trava;
  static std::mt19937_64 gerador = [] {
    std::random_device dispositivo;
    std::seed_seq semente{dispositivo(), dispositivo(), static_cast<unsigned>(::getpid()),
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::mt19937_64(semente);
  }();
  uint64_t valor;
  {
    std::lock_guard<std::mutex> tomada(trava);
    valor = gerador();
  }
  char texto[DIGITOS_MARCA + 1];
  std::snprintf(texto, sizeof texto, "%016" PRIx64, valor);
  return texto;
}

bool NomesConjunto::ehMarca(const std::string& marca)
{
  return !marca.empty() && marca.size() <= 40 && std::all_of(marca.begin(), marca.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
  });
}

// The member a temporary's name stands for (its name up to ".tmp-", which may be cut short);
// empty when the name is no temporary.
std::string NomesConjunto::baseDoTemporario(const std::string& nome)
{
  const size_t p = nome.rfind(NomesConjunto::INICIO_TEMPORARIO);
  if (p == std::string::npos || p == 0 || !ehMarca(nome.substr(p + sizeof NomesConjunto::INICIO_TEMPORARIO - 1)))
    return "";
  return nome.substr(0, p);
}

// Whether the temporary's name is one of the member's.
bool NomesConjunto::temporarioDe(const std::string& temporario, const std::string& membro)
{
  const std::string base = NomesConjunto::baseDoTemporario(temporario);
  return !base.empty() && base == membro.substr(0, NomesConjunto::PREFIXO_TEMPORARIO);
}

// The name of one of the set's own files: the set's name and the suffix where both fit a name's
// limit; otherwise the set's name cut short and marked with its checksum, so that two long names
// keep files of their own.
std::string NomesConjunto::nomeProprio(const std::string& nome, const char* sufixo)
{
  const size_t n = std::strlen(sufixo);
  if (nome.size() + n <= NAME_MAX)
    return nome + sufixo;
  const std::string marca = "~" + Selo::hexa(Selo::soma(nome));
  return nome.substr(0, NAME_MAX - n - marca.size()) + marca + sufixo;
}

std::string NomesConjunto::lista(const std::string& nome) { return nomeProprio(nome, SUFIXO_LISTA); }

std::string NomesConjunto::trava(const std::string& nome) { return nomeProprio(nome, SUFIXO_TRAVA); }

std::string NomesConjunto::listaDoUsuario(const std::string& nome)
{
  return nomeProprio(nome, (std::string(SUFIXO_LISTA) + "." + std::to_string(::geteuid())).c_str());
}

bool NomesConjunto::proprio(const std::string& nome, const std::string& arquivo)
{
  return arquivo == lista(nome) || arquivo == listaDoUsuario(nome) || arquivo == trava(nome);
}

std::string NomesConjunto::junta(const std::string& pasta, const std::string& nome)
{
  if (pasta.empty())
    return nome;
  const char fim = pasta.back();
  if (fim == '/' || fim == '\\')
    return pasta + nome;
  return pasta + "/" + nome;
}

std::string NomesConjunto::textoSistema(int erro)
{
  return std::string("\n\nMensagem do sistema operacional:\n\"") + std::strerror(erro) + "\"";
}

// What kind of entry a mode is, as a refusal names it.
const char* NomesConjunto::textoTipo(mode_t modo)
{
  if (S_ISREG(modo))
    return "arquivo comum";
  if (S_ISLNK(modo))
    return "ligacao simbolica";
  if (S_ISDIR(modo))
    return "pasta";
  if (S_ISFIFO(modo))
    return "FIFO";
  if (S_ISSOCK(modo))
    return "socket";
  return "dispositivo";
}

// What stands at the name, for a refusal: "<kind> de <owner>"; empty when nothing does.
std::string NomesConjunto::descreve(int pasta, const std::string& nome)
{
  struct stat s;
  if (::fstatat(pasta, nome.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
    return "";
  std::string texto = std::string(textoTipo(s.st_mode)) + " do " + textoDono(s.st_uid);
  if (S_ISREG(s.st_mode) && s.st_nlink > 1)
    texto += ", com " + std::to_string(s.st_nlink) + " nomes";
  return texto;
}

int NomesConjunto::abrePasta(const std::string& pasta, std::string* recusa)
{
  return PastaPresa::abre(pasta, recusa);
}

// A journal of exchanges of an older version of the program, for a member the set accepts.
std::vector<std::string> NomesConjunto::diariosAntigos(int pasta, const std::function<bool(const std::string&)>& aceita)
{
  std::vector<std::string> achados;
  const int copia = ::fcntl(pasta, F_DUPFD_CLOEXEC, 0);
  DIR* d = copia >= 0 ? ::fdopendir(copia) : nullptr;
  if (d == nullptr) {
    if (copia >= 0)
      ::close(copia);
    return achados;
  }
  ::rewinddir(d);
  const std::string sufixo = SUFIXO_DIARIO_ANTIGO;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() <= sufixo.size() || n.compare(n.size() - sufixo.size(), sufixo.size(), sufixo) != 0)
      continue;
    const std::string base = NomesConjunto::baseDoTemporario(n.substr(0, n.size() - sufixo.size()));
    if (!base.empty() && aceita && aceita(base))
      achados.push_back(n);
  }
  ::closedir(d);
  std::sort(achados.begin(), achados.end());
  return achados;
}

std::string NomesConjunto::textoEstranho(const std::string& caminhoPasta, const std::string& nome, const std::string& arquivo,
                                        const std::string& razao)
{
  const std::string caminho = junta(caminhoPasta, arquivo);
  const std::string inicio = junta(caminhoPasta, nome) + "\n\nFoi encontrado o arquivo " + caminho +
                             ", que esta gravacao nao reconhece como seu (" + razao +
                             "): os arquivos do conjunto podem estar misturados. Nada foi alterado; confira os arquivos";
  // Advice the user can follow: a file the user may not remove (another user's, in a folder that
  // lets only a file's owner remove it, or in a folder the user may not write) is left to
  // someone who can, or the set is taken elsewhere.
  const std::string pasta = caminhoPasta.empty() ? "." : caminhoPasta;
  struct stat p, a;
  if (::geteuid() != 0 && ::lstat(caminho.c_str(), &a) == 0 && ::stat(pasta.c_str(), &p) == 0) {
    const bool soODono = (p.st_mode & S_ISVTX) != 0 && a.st_uid != ::geteuid() && p.st_uid != ::geteuid();
    if (soODono || ::access(pasta.c_str(), W_OK | X_OK) != 0)
      return inicio + ". O arquivo pertence ao " + textoDono(a.st_uid) + " e a pasta " + pasta +
             (soODono ? " so permite ao dono de um arquivo (ou ao dono da pasta) remove-lo"
                      : " nao permite a este usuario remover arquivos") +
             ": peca a quem pode (o " + textoDono(soODono ? a.st_uid : p.st_uid) +
             " ou o administrador do sistema) que o remova, ou copie os arquivos do conjunto para uma pasta sua e "
             "continue a partir dela.";
  }
  return inicio + " e remova-o para continuar.";
}
