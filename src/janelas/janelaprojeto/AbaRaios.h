// The Raios page: the project's ray sets; loading one from a file, its 1D table, its
// description; the display steps from the three step fields (the value standing for the field
// being edited, a step below 1 is 1) and the display mode from the radio, whose frames are
// inactive while nothing is selected; the arrow keys on the radio step the current front.
#ifndef ABA_RAIOS_H
#define ABA_RAIOS_H

#include "AbaDoProjeto.h"

class AbaRaios : public AbaDoProjeto {
public:
  explicit AbaRaios(JanelaProjeto& janela);
  KelElement* cria() override;
  void carregarRaios();
  void lut1DRaios();
  void propriedadesRaios();
  void incrementoRaios(KelElement* campo, int valor);
  void visualizacaoRaios();
  // The arrow keys on the display radio step the current front by two in one-front mode; the
  // key is always consumed (-1).
  int teclaRaios(int tecla);
  // The display radio from a mode: 0 "raios", 1 "frentes", 2 "frente"; others nothing.
  void setVisualizacaoRaios(int modo);
  // The selected rays out of the main view and the project, the list refilled.
  void removerRaios();
  // The frames made active while rays are selected, the step fields and the radio showing the
  // selected rays' steps and mode.
  void atualizaPainel() override;

  KelElement* getTextoIncInline() const { return textoIncInlineRaios; }
  KelElement* getTextoIncCrossline() const { return textoIncCrosslineRaios; }
  KelElement* getTextoIncTempo() const { return textoIncTempoRaios; }
  KelElement* getRadioVisualizacao() const { return radioVisualizacaoRaios; }
  KelElement* getMolduraIncrementos() const { return molduraIncrementosRaios; }
  KelElement* getMolduraVisualizacao() const { return molduraVisualizacaoRaios; }

private:
  KelElement* textoIncInlineRaios;
  KelElement* textoIncCrosslineRaios;
  KelElement* textoIncTempoRaios;
  // The texts the step fields show (the toolkit keeps a pointer to them).
  char valorIncInlineRaios[64];
  char valorIncCrosslineRaios[64];
  char valorIncTempoRaios[64];
  KelElement* radioVisualizacaoRaios;
  KelElement* molduraIncrementosRaios;
  KelElement* molduraVisualizacaoRaios;
};

#endif
