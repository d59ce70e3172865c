// The about box of the project window ("Sobre..." in its "Ajuda" menu): the program's name and
// version, and the OpenGL strings of the main view's context.
#ifndef SOBRE_O_PROGRAMA_H
#define SOBRE_O_PROGRAMA_H

#include "ParteDaJanelaProjeto.h"

#include <string>

class SobreOPrograma : public ParteDaJanelaProjeto {
public:
  explicit SobreOPrograma(JanelaProjeto& janela);

  // The box's text, with the main view's OpenGL strings (its context made current).
  std::string texto();
  // The box, modal, until its Ok.
  void mostra();
};

#endif
