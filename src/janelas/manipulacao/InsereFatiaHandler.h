// Creates slices by clicking a volume in the main 3D view. In modes 0, 1 and 2 a button-1 press
// on a volume makes an inline, crossline or time slice through the clicked sample, with the slice
// command on the view's project. In mode 3
// successive button-1 releases lay down the points of a new polygonal slice, shown while it grows
// as a white outline (exclusive-or) with a rubber band to the pointer; button 3, the 64-point
// limit or leaving the view ends it and asks for its name.
//
// The polygonal slice under construction is known by its id and found again in the view's
// objects, so one removed meanwhile ends the construction without asking anything.
#ifndef INSERE_FATIA_HANDLER_H
#define INSERE_FATIA_HANDLER_H

#include "ScnObjectHandler.h"

class GridVolumetrico;
class Poligonal;
class ScnCanvas;
class ServicosVisualizacao;

class InsereFatiaHandler : public ScnObjectHandler {
public:
  enum { INLINE = 0, CROSSLINE = 1, TEMPO = 2, POLIGONAL = 3 };
  // Longest slice name, as an item holds it.
  static const int TAMANHO_NOME = 255;

  InsereFatiaHandler(ServicosVisualizacao* janela, ScnCanvas* canvas, int bufferSize, double pickWidth = 5.0,
                     double pickHeight = 5.0);
  ~InsereFatiaHandler() override;

  const char* className() const override; // "InsereFatiaHandler"
  void attach() override;
  void detach() override;
  int drawAfter() override;
  int onPick(ScnManipulatable* m, ScnHit* hit, int button, int pressed, float x, float y, float z) override;
  int onPickMotion(ScnManipulatable* m, ScnHit* hit, int button, float x, float y, float z) override;

  void setTipoFatia(int modo);
  int getTipoFatia() const;
  ScnManipulatable* obtemManipulavel(unsigned id);
  // Only volumes can be picked.
  void desenhaSelecao();
  static ScnManipulatable* obtemManipulavelCb(unsigned id, void* handler);
  static void desenhaSelecaoCb(void* handler);
  // Asks for the name of the polygonal slice under construction: a name renames it, a cancel
  // removes it. The construction ends either way.
  void terminaPoligonal();
  // Ends the construction without asking anything (the view is going away): the slice stays
  // with its provisional name.
  void termina();

  // The slice of a mode (0 to 2) through the scene point (time x, crossline y, inline z): the
  // index along the mode's axis, nearest sample, kept inside the grid; and the name
  // "volume_INLINE_value" (CROSSLINE, TIME), cut to TAMANHO_NOME characters.
  static void calculaFatia(const GridVolumetrico& grid, const char* nomeVolume, int modo, float x, float y, float z,
                           int* indice, char nome[TAMANHO_NOME + 1]);

  // The polygonal slice under construction, null when none (or when it is gone).
  Poligonal* getPoligonal();
  bool isConstruindo();
  bool getElastico() const;

private:
  ServicosVisualizacao* janela;
  int modo;
  int idPoligonal;
  bool construindo;
  float planoTempo;
  float ultimoX, ultimoY, ultimoZ;
  bool elastico;
};

#endif
