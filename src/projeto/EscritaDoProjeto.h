// The project's text form, written: the project file ("<name>.pcq": the version, the remote
// block, the sample axis, then one section per kind of object, each its count and per object its
// file name and reference lines), the grid ("<name>.grid") and every object's file, all through
// a destination (the folder or memory). It reads the project through its public operations only.
#ifndef ESCRITADOPROJETO_H
#define ESCRITADOPROJETO_H

#include <cstdio>
#include <functional>
#include <string>

class DestinoDoProjeto;
class Item;
class Lista;
class Projeto;

class EscritaDoProjeto {
public:
  // Every file of the project. A volume without a file is not written (a save drops those that
  // no process reads first), nor are the slices, polygonal slices and probes drawn from it; a
  // horizon on it is written without its volume.
  static void escreve(Projeto& projeto, DestinoDoProjeto& destino);

private:
  EscritaDoProjeto(Projeto& projeto, DestinoDoProjeto& destino, FILE* f);
  void salvaDadosConexao();
  void salvaArquivos();
  void salvaLuts1D();
  void salvaLuts2D();
  void salvaVolumes();
  void salvaFatias();
  void salvaHorizontes();
  void salvaSementes();
  void salvaRaios();
  void salvaPoligonais();
  void salvaProbes();
  void salvaPocos();
  // A section: its count line, then per object its file name and the reference lines; the
  // objects guarda refuses are left out (null: none).
  void salvaSecao(const char* chave, const char* padrao, const Lista& lista,
                  const std::function<std::string(Item*)>& referencias,
                  const std::function<bool(Item*)>& guarda = nullptr);
  // Writes one object file; answers its name.
  std::string salvaObjeto(const char* padrao, int numero, Item* item);

  Projeto& projeto;
  DestinoDoProjeto& g;
  // The project file.
  FILE* f;
};

#endif
