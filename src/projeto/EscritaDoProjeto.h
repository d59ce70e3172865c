// The project's text form, written: the project file ("<name>.pcq": the version, the remote
// block, the sample axis, then one section per kind of object (GeneroDeObjeto, in the table's
// order), each its count and per object its file name and reference lines), the grid ("<name>.grid") and every object's file, all through
// a destination (the folder or memory). It reads the project through ConteudoDoProjeto only.
#ifndef ESCRITADOPROJETO_H
#define ESCRITADOPROJETO_H

#include <cstdio>
#include <string>

class DestinoDoProjeto;
class GeneroDeObjeto;
class Item;
class ConteudoDoProjeto;

class EscritaDoProjeto {
public:
  // Every file of the project. A volume without a file is not written (a save drops those that
  // no process reads first), nor are the slices, polygonal slices and probes drawn from it; a
  // horizon on it is written without its volume. The entries the load left out
  // (Projeto::getDeixadas) are listed again in their sections as they were, their files kept as
  // they are (DestinoDoProjeto::mantem): no object written takes one of their names.
  static void escreve(ConteudoDoProjeto& projeto, DestinoDoProjeto& destino);

private:
  EscritaDoProjeto(ConteudoDoProjeto& projeto, DestinoDoProjeto& destino, FILE* f);
  void salvaDadosConexao();
  // A kind's section: its count line, then per object the lines before its file's name, the name
  // and its references; the objects the kind does not write are left out.
  void salvaSecao(const GeneroDeObjeto& genero);
  // A kind whose objects share one file: its count line, then each object's text.
  void salvaArquivoDoGenero(const GeneroDeObjeto& genero);
  // Writes one object file under the pattern filled with the number, or the next number whose
  // name no entry left out holds; answers its name, numero moved to the number taken.
  std::string salvaObjeto(const char* padrao, int* numero, Item* item);
  // The entries left out of the section chave: how many; those to write before the object of
  // that position in the section (with ateOFim, at it or after it: after the section's last object).
  int contaDeixadas(const char* chave) const;
  void escreveDeixadas(const char* chave, int posicao, bool ateOFim = false);

  ConteudoDoProjeto& projeto;
  DestinoDoProjeto& g;
  // The project file.
  FILE* f;
};

#endif
