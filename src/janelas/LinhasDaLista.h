// The lines of a project window's list element, each the name of an item of a Lista, in order:
// written only where their text differs, and counted from the list's own records.
#ifndef LINHAS_DA_LISTA_H
#define LINHAS_DA_LISTA_H

class Lista;
struct KelElement;

class LinhasDaLista {
public:
  // The lines one pass of the loop adds to the lists: a project of thousands of objects fills its
  // pages over many passes, the window answering between them.
  static const int POR_PASSO = 256;
  // The list shows the names of the Lista's first items (linhas of them, at most all); the lines
  // after them are taken out, and the chosen line stays chosen where it is still there.
  static void preenche(KelElement* lista, const Lista* itens, int linhas);
  // The lines de + 1 to ate written with the names of the Lista's items de to ate - 1, each only
  // where its text differs.
  static void escreve(KelElement* lista, const Lista* itens, int de, int ate);
  // The number of lines a list filled by the calls above shows.
  static int conta(KelElement* lista);
};

#endif
