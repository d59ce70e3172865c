// The kinds of object a project keeps, declared once: each entry says what the project, its text
// form, its snapshot, the commands and the views need of a kind (the project keeps one list per
// entry, at the entry's position; its count line and entries in the project file; whether the
// user removes it; whether its objects take a 1D table; where the windows show it). The table is
// in the project file's order: writing and reading go through it in that order, which the stored
// files keep. It knows nothing of the project: the project's rules between its objects (what
// goes with a volume, the default tables) stay the project's.
//
// A new kind is its class and one entry here; whatever goes through the table (the lists, the
// project file, the snapshot, the removal, the tables' command, the pages and the browser) follows.
#ifndef GENERODEOBJETO_H
#define GENERODEOBJETO_H

#include <string>
#include <vector>

class Item;
class Lut1D;

class GeneroDeObjeto {
public:
  // Where the browser beside the 3D view shows the kind's objects.
  enum Arvore { FORA_DO_NAVEGADOR, OBJETOS, DADOS };

  GeneroDeObjeto(int tipo, const char* chave, const char* padrao);

  // Item's type code.
  int tipo;
  // The entry's position in the table (the project's list of the kind is at the same one).
  int posicao = 0;
  // The kind's count line in the project file ("Numero_de_horizontes = <n>").
  const char* chave;
  // The object file's name, a pattern filled with the object's number from 1 ("horizonte_%03d.ocq");
  // with umArquivo, the one file every object of the kind is written into.
  const char* padrao;
  // Every object in one file of the kind (its count line, then each object's text) rather than
  // entries in the project file.
  bool umArquivo = false;
  // The objects before this position of the list are the program's own: neither written nor read.
  // Their numbers count in the files' names all the same.
  int primeiro = 0;
  // Files older than this version have no count line of the kind.
  int desdeVersao = 0;
  // A kind older files may lack: its count line missing at their end or before a later kind's.
  bool opcional = false;
  // The object is the kind's class (not only its type code).
  bool (*ehDoGenero)(Item* item) = nullptr;
  // The lines of its entry before its file's name, and after it (its references); null: none.
  std::string (*antes)(Item* item) = nullptr;
  std::string (*depois)(Item* item) = nullptr;
  // Whether the object is written at all (one drawn from a volume without a file is not); null:
  // always.
  bool (*gravado)(Item* item) = nullptr;
  // The user removes its objects one at a time from the 3D view's popups ("Remover").
  bool removivel = false;
  // Its 1D table, and a new one given; null for a kind drawn without one.
  Lut1D* (*lut1D)(Item* item) = nullptr;
  void (*setLut1D)(Item* item, Lut1D* lut) = nullptr;
  // The project window has a page that lists the kind alone.
  bool temPagina = false;
  // The browser's tree and the folder's title there; the folder of another kind it sits in (null:
  // the tree's top); its place among the folders of its tree (by this number, the lower first).
  Arvore arvore = FORA_DO_NAVEGADOR;
  const char* pasta = nullptr;
  const char* pastaMae = nullptr;
  int ordemNoNavegador = 0;
  // Folders within the kind's folder that hold its objects, and which of them an object goes to
  // (-1: none); no subfolders: the objects are in the kind's folder.
  std::vector<const char*> subpastas;
  int (*subpasta)(Item* item) = nullptr;

  // Every kind, in the project file's order.
  static const std::vector<GeneroDeObjeto>& tabela();
  // The entry of a type code; null for a code the project keeps no list of (surfaces, layers).
  static const GeneroDeObjeto* doTipo(int tipo);
  // The entry of an object: its type code's, when the object is of that kind's class.
  static const GeneroDeObjeto* de(Item* item);

private:
  static std::vector<GeneroDeObjeto> criaTabela();
};

#endif
