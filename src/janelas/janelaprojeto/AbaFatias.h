// The Fatias page: the project's slices; "Propriedades" shows the description; "+" and "-" (and
// the up and down arrows on them) move the selected slice by the step field's value, renamed
// after its new position and kept selected.
#ifndef ABA_FATIAS_H
#define ABA_FATIAS_H

#include "AbaDoProjeto.h"

class AbaFatias : public AbaDoProjeto {
public:
  explicit AbaFatias(JanelaProjeto& janela);
  KelElement* cria() override;
  void propriedadesFatia();
  // The selected slice moved by direcao (+1 or -1) times the step field's value.
  void moveFatia(int direcao);

  KelElement* getTextoIncremento() const { return textoIncFatia; }

private:
  KelElement* textoIncFatia;
};

#endif
