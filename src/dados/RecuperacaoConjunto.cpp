#include "RecuperacaoConjunto.h"

#include "EntradaConjunto.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "IdentidadeMembro.h"
#include "ListaConjunto.h"
#include "NomesConjunto.h"
#include "RegistroTrava.h"
#include "Selo.h"
#include "removeSemEsperar.h"
#include "textoDono.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Which version each file of an unfinished list holds, one line each, for a refusal.
std::string textoVersoes(const std::vector<std::string>& linhas)
{
  std::string texto;
  for (const std::string& l : linhas)
    texto += "\n  " + l;
  return texto;
}

} // namespace

// Finishes the set's committed list, if there is one, at the list's name or at the user's own;
// the caller holds the set's lock. Empty when done (or nothing to do); otherwise the refusal's
// text, nothing touched (or, when the folder refuses a rename midway, what was done and what was
// not).
std::string RecuperacaoConjunto::conclui(int pasta, const std::string& caminhoPasta, const std::string& nome,
                                         const NomesConjunto::Aceita& aceita, int* trava,
                                         const std::function<void()>& passo, std::string* aviso)
{
  for (const std::string& lista : {NomesConjunto::lista(nome), NomesConjunto::listaDoUsuario(nome)}) {
    std::vector<EntradaConjunto> entradas;
    std::string recusa;
    const int lida = ListaConjunto::leDaPasta(pasta, caminhoPasta, nome, lista, aceita, &entradas, &recusa);
    if (lida == 2 && aviso != nullptr)
      *aviso = recusa;
    if (lida < 0)
      return recusa;
    if (lida != 1)
      continue;
    recusa = concluiLista(pasta, caminhoPasta, nome, lista, entradas, trava, passo);
    if (!recusa.empty())
      return recusa;
  }
  return "";
}

std::string RecuperacaoConjunto::concluiLista(int pasta, const std::string& caminhoPasta, const std::string& nome,
                                              const std::string& lista, const std::vector<EntradaConjunto>& entradas,
                                              int* trava, const std::function<void()>& passo)
{
  const std::string caminhoLista = NomesConjunto::junta(caminhoPasta, lista);
  std::string recusa;

  // Every entry checked before any is acted on: a temporary still there is renamed over the file
  // the list recorded at its member's name; one gone must have been renamed already (its member
  // is the new file). A removal removes only the file it recorded.
  const bool fixos = IdentidadeMembro::inodesFixos(pasta);
  // What stands at an entry's temporary is the file the list recorded: the user's, one name.
  auto temporarioRegistrado = [&](const EntradaConjunto& e) {
    struct stat t;
    IdentidadeMembro temporario;
    return ::fstatat(pasta, e.temporario.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(t.st_mode) &&
           t.st_uid == ::geteuid() && t.st_nlink == 1 && IdentidadeMembro::doNome(pasta, e.temporario, &temporario) == 0 &&
           (e.forma1 ? temporario.inode == e.nova.inode : IdentidadeMembro::mesma(temporario, e.nova, fixos));
  };
  std::vector<const EntradaConjunto*> renomear, remover, manter;
  std::vector<std::string> versoes;
  std::string falta, trocado, incerto;
  for (const EntradaConjunto& e : entradas) {
    const std::string caminhoMembro = NomesConjunto::junta(caminhoPasta, e.membro);
    IdentidadeMembro membro;
    const int erroMembro = IdentidadeMembro::doNome(pasta, e.membro, &membro);
    if (erroMembro != 0)
      return NomesConjunto::textoEstranho(caminhoPasta, nome, e.membro, std::string("nao pode ser lido: ") + std::strerror(erroMembro));
    if (e.temporario.empty()) {
      // Removed only when proven the file recorded; one alike that cannot be told from a file
      // put back since (a copy from a backup given the freed inode number, any file on a file
      // system without lasting inode numbers) is kept, and named.
      if (membro.existe && !e.forma1 && IdentidadeMembro::mesma(membro, e.antiga, fixos))
        (IdentidadeMembro::provada(e.antiga, membro, fixos) ? remover : manter).push_back(&e);
      continue;
    }
    const std::string caminhoTemporario = NomesConjunto::junta(caminhoPasta, e.temporario);
    struct stat t;
    if (::fstatat(pasta, e.temporario.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0) {
      if (!temporarioRegistrado(e))
        return NomesConjunto::textoEstranho(caminhoPasta, nome, e.temporario, "nao e o arquivo que a lista " + lista + " registrou");
      // What the member's name holds must be what the list recorded there (a name reserved
      // and then freed is taken back).
      const bool outro = !e.forma1 && membro.existe && !IdentidadeMembro::mesma(membro, e.antiga, fixos);
      if (outro && trocado.empty())
        trocado = caminhoMembro;
      versoes.push_back(caminhoTemporario + ": a versao nova de " + e.membro);
      versoes.push_back(caminhoMembro + (!membro.existe ? ": ausente"
                                         : outro        ? ": outro arquivo, posto depois da gravacao"
                                                        : ": a versao antiga"));
      renomear.push_back(&e);
      continue;
    }
    const bool nova = membro.existe && (e.forma1 ? membro.inode == e.nova.inode : IdentidadeMembro::mesma(membro, e.nova, fixos));
    const bool antiga = !e.forma1 && membro.existe && e.antiga.existe && IdentidadeMembro::mesma(membro, e.antiga, fixos);
    if (nova && antiga) {
      versoes.push_back(caminhoMembro + ": a versao nova ou a antiga (nao se distinguem)");
      if (incerto.empty())
        incerto = caminhoMembro;
    } else if (nova) {
      versoes.push_back(caminhoMembro + ": a versao nova");
    } else if (antiga || !membro.existe) {
      versoes.push_back(caminhoMembro + (antiga ? ": a versao antiga (a nova se perdeu)" : ": ausente"));
      if (falta.empty())
        falta = caminhoMembro;
    } else {
      versoes.push_back(caminhoMembro + ": outro arquivo, posto depois da gravacao");
      if (trocado.empty())
        trocado = caminhoMembro;
    }
  }
  const std::string conjunto = NomesConjunto::junta(caminhoPasta, nome);
  if (!falta.empty() || !incerto.empty())
    return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista + " nao pode ser concluida: " +
           (!falta.empty() ? "falta o novo " + falta : "nao se pode provar qual versao " + incerto + " contem") +
           ". O conjunto nao esta inteiro; nada foi alterado. Os arquivos contem:" + textoVersoes(versoes);
  if (!trocado.empty())
    return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista + " nao foi concluida, e " +
           trocado + " foi substituido depois dela: nada foi alterado. Os arquivos contem:" + textoVersoes(versoes) +
           "\nPara manter os arquivos como estao, remova " + caminhoLista + ".";
  // Each temporary is looked at again just before its rename: a step's wait lets files change.
  for (const EntradaConjunto* e : renomear) {
    if (!temporarioRegistrado(*e))
      return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista + " nao pode ser concluida: " +
             NomesConjunto::junta(caminhoPasta, e->temporario) + " (" + NomesConjunto::descreve(pasta, e->temporario) +
             ") nao e mais o arquivo que ela registrou, e foi deixado como esta. Os arquivos do conjunto estao "
             "misturados ate que ela seja concluida:" +
             textoVersoes(versoes);
    if (::renameat(pasta, e->temporario.c_str(), pasta, e->membro.c_str()) != 0) {
      const int erro = errno;
      return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista +
             " nao pode ser concluida: " + NomesConjunto::junta(caminhoPasta, e->membro) +
             " nao pode ser substituido. Os arquivos do conjunto estao misturados ate que ela seja concluida:" +
             textoVersoes(versoes) + NomesConjunto::textoSistema(erro);
    }
    passo();
  }
  for (const EntradaConjunto* e : remover) {
    // Held open from the proof to the removal: the name still holds the file proven.
    const int fd = ::openat(pasta, e->membro.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    IdentidadeMembro agora;
    if (fd >= 0 && IdentidadeMembro::de(fd, &agora) == 0 && IdentidadeMembro::provada(e->antiga, agora, fixos) &&
        IdentidadeMembro::nomeDoArquivo(pasta, e->membro, fd) && ::unlinkat(pasta, e->membro.c_str(), 0) == 0)
      passo();
    // The last descriptor of a removed file lets its blocks go off the calling thread.
    fechaSemEsperar(fd);
  }
  const int erro = Selo::sincronizaPasta(pasta);
  if (erro != 0)
    return ExcecaoGravarArquivo(caminhoLista.c_str(), erro).getMensagem();
  // Every name the list's writer made is now a member: its record goes before the list does. A
  // name reserved that the list put nothing at was reserved by a writing cut before its own
  // commit: it stays recorded, so that the taker removes it or refuses the set naming it, and
  // never reads the empty file for a member.
  std::vector<std::string> postos;
  for (const EntradaConjunto& e : entradas)
    if (!e.temporario.empty())
      postos.push_back(e.membro);
  const std::string reservas = *trava >= 0 ? RegistroTrava::reservasFora(*trava, postos) : std::string();
  if (reservas.empty()) {
    if (*trava >= 0)
      (void)!::ftruncate(*trava, 0);
  } else if (!RegistroTrava::renova(pasta, caminhoPasta, nome, trava, reservas, &recusa)) {
    return recusa;
  }
  ::unlinkat(pasta, lista.c_str(), 0);
  passo();
  if (manter.empty())
    return "";
  std::string mantidos;
  for (const EntradaConjunto* e : manter) {
    const std::string dono = NomesConjunto::descreve(pasta, e->membro);
    mantidos += "\n  " + NomesConjunto::junta(caminhoPasta, e->membro) + (dono.empty() ? std::string() : " (" + dono + ")");
  }
  return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista +
         " foi concluida, mas estes arquivos, que ela removeria, ficam: nao se pode provar que sao os que ela "
         "registrou, e nao copias iguais postas de volta depois:" +
         mantidos + "\nO conjunto nao os usa: se forem os antigos, remova-os. A proxima leitura le o conjunto novo.";
}

// Without a list, the writing of a new set may have ended after it reserved its new members'
// names (empty files) and before its commit: those are no members, and the set is not there.
// When the user's own record names such a name, the set is taken (a living writer refuses the
// reading) and what the record proves the writer made is removed; a reserved name left standing
// (not provably the writer's, or in a folder the user cannot write) refuses the reading, named.
void RecuperacaoConjunto::verificaReservas(int dir, const std::string& pasta, const std::string& nome)
{
  const std::vector<std::string> reservas = RegistroTrava::reservados(dir, nome);
  if (reservas.empty())
    return;
  const std::string conjunto = NomesConjunto::junta(pasta, nome);
  const std::string interrompida = "\n\nUma gravacao deste conjunto foi interrompida antes de terminar: ";
  std::string recusa;
  int trava = RegistroTrava::pega(dir, pasta, nome, &recusa);
  if (trava == -2)
    throw ExcecaoLerArquivo((conjunto + interrompida + NomesConjunto::junta(pasta, reservas[0]) +
                             " e um nome que ela reservou (um arquivo vazio), nao um arquivo do conjunto. A pasta nao "
                             "permite remove-lo; nada foi alterado. Remova-o para continuar.")
                                .c_str());
  if (trava < 0)
    throw ExcecaoLerArquivo(recusa.c_str());
  const std::string ficam = RegistroTrava::limpa(dir, trava, true);
  // What the record still names stays in it, in a lock file made anew; nothing: no lock file.
  if (ficam.empty())
    RegistroTrava::solta(dir, nome, &trava);
  else if (RegistroTrava::renova(dir, pasta, nome, &trava, ficam, &recusa))
    RegistroTrava::deixa(dir, nome, &trava);
  else
    throw ExcecaoLerArquivo(recusa.c_str());
  for (const std::string& r : reservas) {
    struct stat s;
    if (::fstatat(dir, r.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(s.st_mode) && s.st_size == 0)
      throw ExcecaoLerArquivo((conjunto + interrompida + NomesConjunto::junta(pasta, r) + " (" +
                               NomesConjunto::descreve(dir, r) +
                               ") pode ser um nome que ela reservou, nao um arquivo do conjunto, e nao se pode provar "
                               "que e dela: foi deixado como esta. Remova-o para continuar.")
                                  .c_str());
  }
}
