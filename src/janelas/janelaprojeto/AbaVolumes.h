// The Volumes page: the project's volumes; "Propriedades" shows the message box "Volume" with the
// selected volume's name, file and grid ranges; "Filtro" runs a filter chosen from the
// prototypes on the selected volume (Execucoes::iniciaFiltro).
#ifndef ABA_VOLUMES_H
#define ABA_VOLUMES_H

#include "AbaDoProjeto.h"

class AbaVolumes : public AbaDoProjeto {
public:
  explicit AbaVolumes(JanelaProjeto& janela);
  KelElement* cria() override;
  void propriedadesVolume();
  void filtrarVolume();
};

#endif
