// The view's "Opções" that change how the scene is drawn: the background (white or black) and
// the project grid (shown or hidden), each with its pair of menu items checked to match, and the
// direction of the light fixed to the eye, through the light dialog (made once, owned, the
// window its parent: the dialog's reports reach the window, which hands them here).
#ifndef OPCOES_DA_VISTA_H
#define OPCOES_DA_VISTA_H

#include "DirecaoDaLuz.h"
#include "OpcoesDesenho.h"
#include "ParteDaVisualizacao.h"

class OpcoesDaVista : public ParteDaVisualizacao {
public:
  explicit OpcoesDaVista(JanelaVisualizacao& janela);

  void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos) override;

  void setFundo(bool branco);
  void setGridVisivel(bool visivel);
  void mostraDirecaoLuz();
  // A report of the light dialog sets the light and redraws; any other window's is ignored.
  void notifica(Janela* origem);
  void getLuz(float luzVista[4]) const;
  const OpcoesDesenho& getOpcoes() const { return opcoes; }
  bool isGridVisivel() const { return gridVisivel; }

private:
  OpcoesDesenho opcoes;
  bool gridVisivel = true;
  DirecaoDaLuz luz;
};

#endif
