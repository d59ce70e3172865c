// The popups of layers, a kind of object the program never makes: the menus exist, and their own
// entries ("Carregar", "Tabela de Cores") do nothing.
#ifndef POPUPCAMADA_H
#define POPUPCAMADA_H

#include "Popup.h"

class PopupCamada : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupCamada* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Objeto* camada);

  void carregar();
  void tabelaCores();

private:
  PopupCamada();

  static PopupCamada* instanciaUnica;
  friend class Popup;
};

#endif
