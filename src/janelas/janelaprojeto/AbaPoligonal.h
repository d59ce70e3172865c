// The Poligonal page: the project's polygonal slices; creation from a name (empty) or from
// seeds' positions, the description, and the vertices added, removed and moved through forms
// (inside the volume's grid). The main view's polygonal-slice tools create and remove slices
// here too.
#ifndef ABA_POLIGONAL_H
#define ABA_POLIGONAL_H

#include "AbaDoProjeto.h"

#include <string>
#include <vector>

class Poligonal;
struct Ponto;
class VolumeUChar;

class AbaPoligonal : public AbaDoProjeto {
public:
  explicit AbaPoligonal(JanelaProjeto& janela);
  KelElement* cria() override;
  void criarPoligonal();
  void criarPoligonalDeSementes();
  void propriedadesPoligonal();
  void adicionaVertice();
  void removeVertice();
  void editaVertice();
  // A new polygonal slice on the volume in the current 1D table, named, in the main view and
  // the project, the list refilled; null without a project or a volume.
  Poligonal* criaPoligonal(VolumeUChar* volume, const char* nome);
  // Out of the main view and the project (which deletes it); null does nothing.
  void removePoligonal(Poligonal* poligonal);
  // The selected polygonal slice removed as removePoligonal does.
  void removerPoligonal();
  void atualizaListaPoligonais();

private:
  // The volume chosen and the name typed for a new polygonal slice; false when cancelled.
  bool pedeVolumeENome(VolumeUChar** volume, std::string* nome);
  Poligonal* novaPoligonal(VolumeUChar* volume, const char* nome, const std::vector<Ponto>& pontos);
  // The form of a vertex inside the polygonal slice's grid range; false when cancelled.
  bool pedeVertice(const char* titulo, Poligonal* poligonal, int* inlineNum, int* crossline);
  static bool verticeNoGrid(Poligonal* poligonal, int inlineNum, int crossline);
  // The vertex chosen from the polygonal slice's list, from 0; -1 when none (a slice without
  // vertices says so with semVertices).
  int escolheVertice(Poligonal* poligonal, const char* semVertices);

  KelElement* molduraPoligonal;
};

#endif
