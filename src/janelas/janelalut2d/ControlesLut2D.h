// The editor's dialog and its controls: the column on the left ("Domínio 2D" with the two
// volumes' buttons, the "Background" views, the "Tipo de Lut" colourings, the maximum number of
// standard deviations, the "Regiões" tools, the update), the canvas with the read-out under it,
// and the region popup. It registers the controls' callbacks, which call the editor's members,
// and keeps the controls' states as the other parts set them.
#ifndef CONTROLES_LUT2D_H
#define CONTROLES_LUT2D_H

#include "ParteDaJanelaLut2D.h"

struct KelElement;

class ControlesLut2D : public ParteDaJanelaLut2D {
public:
  explicit ControlesLut2D(JanelaLut2D& janela);
  // The region popup, never placed in the dialog.
  ~ControlesLut2D() override;

  // Builds the controls and the region popup: the dialog, not yet named nor mapped.
  KelElement* criaDialogo();

  KelElement* getCanvas() const;
  KelElement* getMenuRegiao() const;
  // The region popup at the mouse.
  void abreMenuRegiao();
  // The read-out: the cell's codes, its colour and opacity, and the volumes' values there.
  void mostraLeitura(int i, int j, unsigned char r, unsigned char g, unsigned char b, unsigned char o, double v1,
                     double v2);

  // The tool's toggle off (the polygon's for one being built).
  void desligaFerramenta(int ferramenta);
  void habilitaDesvios(bool habilita);
  void setDesvios(int desvios);
  int getDesvios() const;
  // "Histograma" and "Cross Plot", which need the statistics of two volumes.
  void habilitaVistasEstatistica(bool habilita);
  // "Tipo de Lut" showing a table coloured by the AVO rule or by its axis-1 marks (no new AVO
  // colouring offered either way).
  void marcaTipo(bool porAVO);
  // A primary volume chosen: the secondary may be chosen, colouring by the marks.
  void primarioEscolhido();
  // A pair of volumes computed: their views and the AVO colouring offered.
  void secundarioEscolhido();
  void desligaAVO();
  void ligaCor1D();
  // A table just given: no secondary volume to choose yet, the opacity view.
  void reinicia();
  bool automaticaLigada() const;
  void habilitaAtualizar(bool habilita);

private:
  KelElement* canvas;
  KelElement* leitura;
  KelElement* menuRegiao;
  KelElement* botaoPrimario;
  KelElement* botaoSecundario;
  KelElement* toggleOpacidade;
  KelElement* toggleCor;
  KelElement* toggleHistograma;
  KelElement* toggleCrossPlot;
  KelElement* toggleCor1D;
  KelElement* toggleAVO;
  KelElement* textoDesvios;
  KelElement* rotulosDesvios[2];
  KelElement* toggleRetangulo;
  KelElement* toggleElipse;
  KelElement* togglePoligono;
  KelElement* toggleAutomatica;
  KelElement* botaoAtualizar;
  char tamanhoCanvas[32];
  char textoLeitura[256];
  char valorDesvios[32];
};

#endif
