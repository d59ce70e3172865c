/*
 * Writes, parses and fetches the list that commits a replacement of a set's files. Reading from
 * the folder first sets aside a harmless file of another user, then opens the name, examines what
 * was really opened, and passes its text to the parser. The parser goes from mark to checksum to
 * user to entries, and the first failed test gives the reason for refusal. The text written and
 * the text parsed must change together, since the checksum and the field count are checked
 * exactly.
 */
#include "ListaConjunto.h"

#include "IdentidadeMembro.h"
#include "NomesConjunto.h"
#include "Selo.h"
#include "textoDono.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line of a list: no other file starts so. A list of the first form knew a file by its
// inode alone, and its removals by nothing; one left committed is still finished.
const char MARCA_1[] = "TARN-CONJUNTO 1";
const char MARCA[] = "TARN-CONJUNTO 2";

} // namespace

// The list's text for these entries.
std::string ListaConjunto::texto(const std::vector<EntradaConjunto>& entradas)
{
  std::string texto = std::string(MARCA) + "\nusuario " + std::to_string(::geteuid()) + "\n";
  // A "-" in the first field stands for an entry with no temporary, which is one whose new file
  // does not exist.
  for (const EntradaConjunto& e : entradas)
    texto += (e.temporario.empty() ? std::string("-") : e.temporario) + "\t" + e.membro + "\t" +
             e.nova.texto() + "\t" + e.antiga.texto() + "\n";
  return texto + "soma " + Selo::hexa(Selo::soma(texto, Selo::BASE_LISTA)) + "\n";
}

// The entries of a list's text, or the reason it is not this user's own list.
bool ListaConjunto::le(const std::string& texto, const std::string& nome, const NomesConjunto::Aceita& aceita,
                       std::vector<EntradaConjunto>* entradas, std::string* razao)
{
  // The last "soma " is taken, since a file name in an entry could contain the same letters.
  const size_t fimSoma = texto.rfind("soma ");
  // sizeof counts the terminating zero, which here matches the added line break: 15 letters and 1
  // make the 16 characters compared.
  const bool forma1 = texto.compare(0, sizeof MARCA_1, std::string(MARCA_1) + "\n") == 0;
  if ((!forma1 && texto.compare(0, sizeof MARCA, std::string(MARCA) + "\n") != 0) || fimSoma == std::string::npos ||
      (fimSoma > 0 && texto[fimSoma - 1] != '\n')) {
    *razao = "sem a marca de uma lista deste programa, ou incompleto";
    return false;
  }
  // Compared up to the end of the text, so bytes added after the checksum line are refused too.
  const std::string esperado = "soma " + Selo::hexa(Selo::soma(texto.data(), fimSoma, Selo::BASE_LISTA)) + "\n";
  if (texto.compare(fimSoma, std::string::npos, esperado) != 0) {
    *razao = "conteudo danificado ou incompleto";
    return false;
  }
  std::vector<std::string> linhas;
  // The checks above ensure a line break just before fimSoma, so find succeeds for every line
  // here.
  for (size_t p = 0; p < fimSoma;) {
    const size_t fim = texto.find('\n', p);
    linhas.push_back(texto.substr(p, fim - p));
    p = fim + 1;
  }
  if (linhas.size() < 2 || linhas[1] != "usuario " + std::to_string(::geteuid())) {
    *razao = "escrito por outro usuario";
    return false;
  }
  for (size_t i = 2; i < linhas.size(); ++i) {
    std::vector<std::string> campos;
    // Empty fields are kept: "a", tab, tab, "b" gives three fields, so a missing value cannot
    // shift the others unnoticed.
    for (size_t p = 0;;) {
      const size_t tab = linhas[i].find('\t', p);
      campos.push_back(linhas[i].substr(p, tab - p));
      if (tab == std::string::npos)
        break;
      p = tab + 1;
    }
    EntradaConjunto e;
    e.forma1 = forma1;
    bool ok = campos.size() == (forma1 ? 3u : 4u);
    if (ok) {
      e.temporario = campos[0] == "-" ? std::string() : campos[0];
      e.membro = campos[1];
      if (forma1) {
        const std::string& inode = campos[2];
        // Twenty digits is the length of the largest 64-bit number, 18446744073709551615.
        ok = !inode.empty() && inode.size() <= 20 && inode.find_first_not_of("0123456789") == std::string::npos;
        e.nova.existe = !e.temporario.empty();
        e.nova.inode = ok ? std::strtoull(inode.c_str(), nullptr, 10) : 0;
      } else {
        ok = IdentidadeMembro::le(campos[2], &e.nova) && IdentidadeMembro::le(campos[3], &e.antiga) &&
             e.nova.existe == !e.temporario.empty();
      }
    }
    // Keeps a list from naming files outside the set: the member must be a plain name, not one of
    // the set's own working names, and either the set's main file or one that aceita admits. An
    // empty aceita admits none. A temporary must also belong to its member.
    ok = ok && Selo::nomeSimples(e.membro) && !NomesConjunto::proprio(nome, e.membro) &&
         (e.membro == nome || (aceita && aceita(e.membro))) &&
         (e.temporario.empty() || (Selo::nomeSimples(e.temporario) && NomesConjunto::temporarioDe(e.temporario, e.membro)));
    if (!ok) {
      *razao = "a linha " + std::to_string(i + 1) + " nao nomeia um arquivo do conjunto";
      return false;
    }
    // Entries are appended as they pass, so after a false return entradas may hold those before
    // the refused line.
    entradas->push_back(e);
  }
  return true;
}

bool ListaConjunto::alheiaInofensiva(int pasta, const std::string& caminhoPasta, const std::string& nome,
                                     const std::string& arquivo, const struct stat* s, std::string* aviso)
{
  struct stat a, p;
  if (s != nullptr)
    a = *s;
  else if (::fstatat(pasta, arquivo.c_str(), &a, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  // In a sticky folder owned by uid 0, a file of user 1001 is harmless to user 1000, while one of
  // uid 0 is not. A failed fstat also answers false, which leaves the file to the stricter checks.
  if (::fstat(pasta, &p) != 0 || (p.st_mode & S_ISVTX) == 0 || a.st_uid == ::geteuid() || a.st_uid == 0 ||
      a.st_uid == p.st_uid)
    return false;
  if (aviso != nullptr)
    *aviso = NomesConjunto::junta(caminhoPasta, arquivo) + " (" + NomesConjunto::descreve(pasta, arquivo) +
             ") esta no nome da lista de gravacao de " + NomesConjunto::junta(caminhoPasta, nome) +
             ". Nao e deste usuario, e a pasta so deixa cada usuario substituir ou remover os proprios arquivos: "
             "nao registra nenhuma mudanca dos arquivos deste usuario. Nao foi lido nem usado, e fica como esta.";
  return true;
}

int ListaConjunto::leDaPasta(int pasta, const std::string& caminhoPasta, const std::string& nome,
                             const std::string& lista, const NomesConjunto::Aceita& aceita,
                             std::vector<EntradaConjunto>* entradas, std::string* recusa)
{
  auto recusada = [&](const std::string& r) {
    *recusa = r;
    return -1;
  };
  // Looked at before it is opened: another user's link, FIFO or file there is not touched.
  if (alheiaInofensiva(pasta, caminhoPasta, nome, lista, nullptr, recusa))
    return 2;
  // O_NOFOLLOW makes a symbolic link fail with ELOOP, handled below, and O_NONBLOCK keeps a FIFO
  // without a writer from hanging the open.
  const int fd = ::openat(pasta, lista.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return 0;
    if (errno == ELOOP)
      return recusada(NomesConjunto::textoEstranho(caminhoPasta, nome, lista, "uma ligacao simbolica do " + NomesConjunto::descreve(pasta, lista)));
    return recusada(NomesConjunto::textoEstranho(caminhoPasta, nome, lista, std::string("nao pode ser lido: ") + std::strerror(errno)));
  }
  struct stat s;
  // Taken from the descriptor, so the checks below concern the file that will be read, even if the
  // name is given to another meanwhile.
  const bool visto = ::fstat(fd, &s) == 0;
  // Put there between the look and the open: looked at again as opened.
  if (visto && alheiaInofensiva(pasta, caminhoPasta, nome, lista, &s, recusa)) {
    ::close(fd);
    return 2;
  }
  std::string razao;
  if (!visto || !S_ISREG(s.st_mode))
    razao = "nao e um arquivo comum";
  else if (s.st_uid != ::geteuid())
    razao = "pertence ao " + textoDono(s.st_uid);
  else if (s.st_nlink != 1)
    razao = "tem " + std::to_string(s.st_nlink) + " nomes: uma lista deste programa tem um so";
  else if (s.st_size > NomesConjunto::MAIOR_LISTA)
    razao = "grande demais para uma lista deste programa";
  std::string texto;
  // The size is used once the checks have passed, so s is filled in and the length is within
  // MAIOR_LISTA.
  if (razao.empty() && !IdentidadeMembro::leEm(fd, 0, static_cast<uint64_t>(s.st_size), &texto))
    razao = std::string("nao pode ser lido: ") + std::strerror(errno);
  ::close(fd);
  // The text is parsed just when no earlier reason was found; otherwise that reason is the one
  // reported.
  if (!razao.empty() || !le(texto, nome, aceita, entradas, &razao))
    return recusada(NomesConjunto::textoEstranho(caminhoPasta, nome, lista, razao));
  return 1;
}
