/*
 * Prepares a set of files for reading. The check opens the folder, refuses it when old journals
 * are found, then asks whether a list may stand there. With none, it goes on to the reserved names
 * alone; with one, it takes the set's lock, has the replacement concluded, releases the lock and
 * then looks at the reserved names. The later question asked by readers repeats the list test
 * alone, taking no lock and changing nothing.
 */
#include "LeituraConjunto.h"

#include "ExcecaoLerArquivo.h"
#include "ListaConjunto.h"
#include "NomesConjunto.h"
#include "RecuperacaoConjunto.h"
#include "RegistroTrava.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether a list of this user's set may stand in the folder: at the list's name (anything but
// another user's file that records no change of this user's, named in aviso), or at the user's
// own.
bool listaPossivel(int dir, const std::string& pasta, const std::string& nome, std::string* aviso)
{
  const std::string lista = NomesConjunto::lista(nome);
  struct stat s;
  const bool naLista = ::fstatat(dir, lista.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
                       !ListaConjunto::alheiaInofensiva(dir, pasta, nome, lista, &s, aviso);
  return naLista || ::fstatat(dir, NomesConjunto::listaDoUsuario(nome).c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

void LeituraConjunto::verificaLeitura(const std::string& pasta, const std::string& nome,
                                      const GravacaoConjunto::Aceita& aceita, GravacaoConjunto::Observador* observador,
                                      std::string* aviso)
{
  const int dir = NomesConjunto::abrePasta(pasta);
  if (dir < 0)
    return; // the reading's own error says why
  // Closes the folder on every way out below, the throws included.
  struct Fecha {
    int fd;
    ~Fecha() { ::close(fd); }
  } fecha{dir};
  const std::vector<std::string> antigos = NomesConjunto::diariosAntigos(dir, aceita);
  if (!antigos.empty())
    throw ExcecaoLerArquivo(
        NomesConjunto::textoEstranho(pasta, nome, antigos[0], "diario de trocas de outra versao do programa").c_str());
  const std::string lista = NomesConjunto::lista(nome);
  // Without a list there is no replacement to conclude, so the lock is not taken here.
  if (!listaPossivel(dir, pasta, nome, aviso)) {
    RecuperacaoConjunto::verificaReservas(dir, pasta, nome);
    if (observadorDeLeituras != nullptr)
      observadorDeLeituras->aposPasso(0);
    return;
  }
  std::string recusa;
  int trava = RegistroTrava::pega(dir, pasta, nome, &recusa);
  // Tested before the general negative case, which would also match -2 and report recusa instead
  // of this text.
  if (trava == -2)
    throw ExcecaoLerArquivo((GravacaoConjunto::junta(pasta, nome) + "\n\nUma substituicao interrompida (" +
                             GravacaoConjunto::junta(pasta, lista) +
                             ") nao pode ser concluida: a pasta nao permite "
                             "gravar. Os arquivos do conjunto podem "
                             "estar misturados; nada foi alterado.")
                                .c_str());
  if (trava < 0)
    throw ExcecaoLerArquivo(recusa.c_str());
  // Steps reported from the conclusion count from 1; step 0 belongs to observadorDeLeituras.
  int passos = 0;
  recusa = RecuperacaoConjunto::conclui(
      dir, pasta, nome, aceita, &trava,
      [&] {
        ++passos;
        if (observador != nullptr)
          observador->aposPasso(passos);
      },
      aviso);
  // Released before recusa is examined, so a refused conclusion does not throw with the lock still
  // held.
  RegistroTrava::deixa(dir, nome, &trava);
  if (!recusa.empty())
    throw ExcecaoLerArquivo(recusa.c_str());
  // Names reserved by a writing cut before its commit, left recorded by the
  // list's finishing.
  RecuperacaoConjunto::verificaReservas(dir, pasta, nome);
}

GravacaoConjunto::Observador* LeituraConjunto::observadorDeLeituras = nullptr;

// Just the pointer is kept: the observer must outlive its use here, or be replaced with null
// first.
void LeituraConjunto::observaLeituras(GravacaoConjunto::Observador* observador) { observadorDeLeituras = observador; }

bool LeituraConjunto::emSubstituicao(const std::string& pasta, const std::string& nome)
{
  const int dir = NomesConjunto::abrePasta(pasta);
  if (dir < 0)
    return false;
  const bool lista = listaPossivel(dir, pasta, nome, nullptr);
  ::close(dir);
  return lista;
}
