// A well in the 3D scene: its path (from a trajectory, map coordinates turned into fractional
// inline and crossline through the project grid) drawn as a yellow line, and one red profile per
// log of each LAS set attached, laid along the trajectory by measured depth or, without one,
// hanging vertically below the set's surface location. Never picked, dragged nor outlined.
//
// Its object file in the project holds, after the Objeto lines, the trajectory and the LAS
// sets themselves (TrajetoriaGravada, LasGravado), not the files they came from: a well opened
// again is the well saved, whether its files (local or remote) are still there or not.
// "tem_trajetoria = SIM|NAO", the trajectory's block when it has one, "numero_de_las = %d",
// then each set's block in the order attached.
#ifndef POCO_H
#define POCO_H

#include "GridVolumetrico.h"
#include "Objeto.h"

#include <cstdio>
#include <vector>

class Curva3D;
class CurvaPerfil;
class Las;
class Trajetoria;
class TrajetoriaArquivo;

class Poco : public Objeto {
public:
  // No trajectory, no path, no logs, empty grid.
  Poco();
  // Takes the trajectory; copies the grid; the well's name is the trajectory's.
  Poco(TrajetoriaArquivo* trajetoria, const GridVolumetrico& grid);
  // The empty well: neither argument is kept.
  Poco(Las* las, const GridVolumetrico& grid);
  // Reads a well's object file (imprime); its path and curves are computed again through the
  // grid. A line that cannot be read throws ExcecaoCargaObjetoPersistente.
  Poco(FILE* arquivo, const GridVolumetrico& grid);
  Poco(const Poco&) = delete;
  Poco& operator=(const Poco&) = delete;
  // Deletes the trajectory, the path, the LAS sets, their curves and the profiles.
  ~Poco() override;

  // Takes the set; builds its scene curve and one profile per log.
  void adicionaLas(Las* las);
  // The Objeto lines, then the trajectory and the LAS sets (see above).
  void imprime(FILE* arquivo) override;
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // The path (when there is a trajectory), then every profile.
  void desenha(OpcoesDesenho* opcoes) override;
  // The refresh step of the well-update process: true when new data came in. A well read once
  // from its files has nothing to refresh.
  virtual bool atualizaDados();

  Trajetoria* getTrajetoria() const;
  Curva3D* getCaminho() const;
  int getNumLas() const;
  Las* getLas(int i) const;
  Curva3D* getCurvaLas(int i) const;
  int getNumPerfis() const;
  CurvaPerfil* getPerfil(int i) const;

private:
  // Deletes what the well owns; its lists left empty.
  void apaga();
  Curva3D* calculaCaminho() const;
  Curva3D* calculaCurvaVertical(Las* las) const;
  Curva3D* calculaCurvaAoLongoDaTrajetoria(Las* las) const;
  void desenhaCaminho();

  Trajetoria* trajetoria;
  Curva3D* caminho;
  std::vector<Las*> lasLista;
  std::vector<Curva3D*> curvasLas;
  std::vector<CurvaPerfil*> perfis;
  GridVolumetrico gridProjeto;
};

#endif
