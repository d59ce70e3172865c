// The dialog "Visao Estereo" over the stereo values kept for the whole run (whichever view opens
// it): on, the parallax range, the screen's width and the viewer's distance, and a zero-parallax
// setting asked for or computed. Its parameter callback applies the values to the camera it is
// given (user data) as they change; confirmed, the view is fitted.
#ifndef VISAO_ESTEREO_H
#define VISAO_ESTEREO_H

#include "ParteDaVisualizacao.h"

class VisaoEstereo : public ParteDaVisualizacao {
public:
  explicit VisaoEstereo(JanelaVisualizacao& janela);

  void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos) override;

  void estereo();
  static int callbackEstereo(KelElement* dialogo, int indice, void* camera);
};

#endif
