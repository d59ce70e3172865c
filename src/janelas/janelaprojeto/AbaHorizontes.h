// The Horizontes page: the project's horizons; "Propriedades" shows the description, "Edição"
// opens one more editor window on the selected horizon (the window keeps the editors); the
// display steps from the two step fields, the value standing for the field being edited (a step
// below 1 is 1); the display mode from the radio.
#ifndef ABA_HORIZONTES_H
#define ABA_HORIZONTES_H

#include "AbaDoProjeto.h"

class AbaHorizontes : public AbaDoProjeto {
public:
  explicit AbaHorizontes(JanelaProjeto& janela);
  KelElement* cria() override;
  void propriedadesHorizonte();
  void editarHorizonte();
  void incrementoHorizonte(KelElement* campo, int valor);
  void visualizacaoHorizonte();
  // The display radio set from a mode: 0 "valor", 1 "altura"; others change nothing.
  void setVisualizacaoHorizonte(int modo);
  // The step fields and the radio show the selected horizon's steps and mode.
  void atualizaPainel() override;

  KelElement* getTextoIncInline() const { return textoIncInlineHorizonte; }
  KelElement* getTextoIncCrossline() const { return textoIncCrosslineHorizonte; }
  KelElement* getRadioVisualizacao() const { return radioVisualizacaoHorizonte; }

private:
  KelElement* textoIncInlineHorizonte;
  KelElement* textoIncCrosslineHorizonte;
  // The texts the step fields show (the toolkit keeps a pointer to them).
  char valorIncInlineHorizonte[16];
  char valorIncCrosslineHorizonte[16];
  KelElement* radioVisualizacaoHorizonte;
};

#endif
