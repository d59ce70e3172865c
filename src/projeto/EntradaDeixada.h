// An entry of a project file whose object a load left out: its object file could not be read
// (damaged, cut short, a value that is not a number), or it refers to an object that was left
// out. The project keeps the entry as the file had it, so that every save lists it again in its
// section and neither writes over nor removes its file: once the user puts a sound file in its
// place, the next open brings the object back.
#ifndef ENTRADADEIXADA_H
#define ENTRADADEIXADA_H

#include <string>

struct EntradaDeixada {
  // The section's count key ("Numero_de_pocos").
  std::string chave;
  // The entry's lines as a save writes them, each ending in a line feed.
  std::string linhas;
  // Its object file's name in the project folder.
  std::string arquivo;
  // How many objects of its section the load placed before it: a save writes it back there, so
  // that the file put right brings the project back in its order.
  int posicao = 0;
  // What the user is told: the file's path, why it was left out, what to do.
  std::string aviso;
};

#endif
