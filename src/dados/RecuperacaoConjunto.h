// Finishes a set's list left committed by a writer that did not end: each entry acted on only
// for the file it recorded, or the set refused with what each of its files holds.
#ifndef RECUPERACAOCONJUNTO_H
#define RECUPERACAOCONJUNTO_H

#include "NomesConjunto.h"

#include <functional>
#include <string>
#include <vector>

struct EntradaConjunto;

class RecuperacaoConjunto {
public:
  // The caller holds the set's lock (*trava, whose record is emptied once the list is done but
  // for the names reserved that the list put nothing at: the lock is then taken again in a lock
  // file holding only those, *trava its descriptor, for the taker to remove or refuse them).
  // Empty when done (or nothing to do); otherwise the refusal's text, nothing touched (or, when
  // the folder refuses a rename midway, what was done and what was not). passo: after each
  // change of the folder.
  // aviso: the text naming another user's file at the list's name, left unread (see
  // ListaConjunto::alheiaInofensiva); the user's own list is then looked for at its own name.
  static std::string conclui(int pasta, const std::string& caminhoPasta, const std::string& nome,
                             const NomesConjunto::Aceita& aceita, int* trava, const std::function<void()>& passo,
                             std::string* aviso = nullptr);
  // Without a list, a new set's writing cut after it reserved its members' names (empty files)
  // and before its commit: the names the user's own record proves reserved are removed (the set
  // taken meanwhile); throws ExcecaoLerArquivo naming one that stays, or a writer at work.
  static void verificaReservas(int dir, const std::string& pasta, const std::string& nome);

private:
  // The list read at the name lista finished (see conclui).
  static std::string concluiLista(int pasta, const std::string& caminhoPasta, const std::string& nome,
                                  const std::string& lista, const std::vector<EntradaConjunto>& entradas, int* trava,
                                  const std::function<void()>& passo);
};

#endif
