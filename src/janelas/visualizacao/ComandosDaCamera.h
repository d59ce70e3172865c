// The view's camera commands: the camera as the view starts with it, the fit of the project box,
// the standard views, the projections, the zoom steps and the form "Fatores de Escala". Each
// command redraws.
#ifndef COMANDOS_DA_CAMERA_H
#define COMANDOS_DA_CAMERA_H

#include "ParteDaVisualizacao.h"

class ComandosDaCamera : public ParteDaVisualizacao {
public:
  explicit ComandosDaCamera(JanelaVisualizacao& janela);

  void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos) override;

  // A perspective camera of 20 degrees over the unit box about the origin.
  static TarnCamera* criaCamera();
  void enquadra();
  void vistaEsquerda();
  void vistaDireita();
  void vistaSuperior();
  void vistaIsometrica();
  void projecaoPerspectiva();
  void projecaoOrtografica();
  void zoomIn();
  void zoomOut();
  void fatoresDeEscala();

private:
  // The standard views: direction of projection and up vector.
  void vistaPadrao(float dx, float dy, float dz, float ux, float uy, float uz);
  // The camera's box: the project box (x time, y crossline, z inline).
  void caixaDoProjeto();
};

#endif
