// The names a set of files uses in its folder besides its members: its own files (the lock, the
// list), the temporaries' names and their marks, the journals an older version of the program
// left; and how a refusal names what stands at a name.
#ifndef NOMESCONJUNTO_H
#define NOMESCONJUNTO_H

#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class NomesConjunto {
public:
  // Which plain names of the folder may be members of the set (the list's own names aside).
  using Aceita = std::function<bool(const std::string& nome)>;

  static constexpr char SUFIXO_LISTA[] = ".lista";
  static constexpr char SUFIXO_TRAVA[] = ".trava";
  static constexpr char INICIO_TEMPORARIO[] = ".tmp-";
  // What an older version of the program named its journal of exchanges.
  static constexpr char SUFIXO_DIARIO_ANTIGO[] = ".troca";
  // A list (and a record) is small: a few names per member.
  static constexpr off_t MAIOR_LISTA = off_t{1} << 20;
  // Hexadecimal digits of a temporary's mark.
  static constexpr size_t DIGITOS_MARCA = 16;
  // The part of a member's name its temporary repeats, so that the whole fits a name's limit.
  static constexpr size_t PREFIXO_TEMPORARIO = NAME_MAX - (sizeof INICIO_TEMPORARIO - 1) - DIGITOS_MARCA;

  // The set's list and lock (see nomeProprio).
  static std::string lista(const std::string& nome);
  static std::string trava(const std::string& nome);
  // The name of this user's own where a list goes when the list's name is held by another user's
  // file that cannot have changed this user's files (ListaConjunto::alheiaInofensiva).
  static std::string listaDoUsuario(const std::string& nome);
  // Whether the plain name is one of the set's own files of this user (a list or the lock), never
  // a member.
  static bool proprio(const std::string& nome, const std::string& arquivo);
  static std::string nomeProprio(const std::string& nome, const char* sufixo);
  static std::string novaMarca();
  static std::string baseDoTemporario(const std::string& nome);
  static bool temporarioDe(const std::string& temporario, const std::string& membro);
  // The journals of an older version of the program for members aceita takes, sorted.
  static std::vector<std::string> diariosAntigos(int pasta, const std::function<bool(const std::string&)>& aceita);

  // The folder joined with a name.
  static std::string junta(const std::string& pasta, const std::string& nome);
  // The system's message for a refusal.
  static std::string textoSistema(int erro);
  static std::string descreve(int pasta, const std::string& nome);
  // The refusal of a set where a file not provably the writer's own stands.
  static std::string textoEstranho(const std::string& caminhoPasta, const std::string& nome, const std::string& arquivo,
                                   const std::string& razao);
  // The folder opened and held for the operations relative to it ("": the working folder),
  // with no link followed that the folder's users could have put there (PastaPresa); -1 with
  // errno, and with recusa (when given) the reason when a link on the way was refused.
  static int abrePasta(const std::string& pasta, std::string* recusa = nullptr);

private:
  static bool ehMarca(const std::string& marca);
  static const char* textoTipo(mode_t modo);
};

#endif
