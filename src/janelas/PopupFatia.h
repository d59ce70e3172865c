// The popups of slices: the list popup creates a slice; the object popup chooses the slice's 1D
// transfer function, renames, removes, describes, animates and compares it and shows or hides
// it and its outline; picked in the main view it also offers a seed at the picked point.
#ifndef POPUPFATIA_H
#define POPUPFATIA_H

#include "Popup.h"

class Fatia;

class PopupFatia : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupFatia* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Fatia* fatia);
  // Picked at the scene point (x time, y crossline, z inline): the same items, then "Adicionar
  // Semente" at the point placed on the grid.
  void mostraPopupObjeto(Fatia* fatia, float x, float y, float z);

  void criar();
  void propriedades();
  void animar();
  void comparar();

  Fatia* getFatia() const { return fatia; }

protected:
  void objetoRemovido() override { fatia = nullptr; }

private:
  PopupFatia();
  // The object popup's items, with the seed item when asked.
  KelElement* menuObjeto(Fatia* fatia, bool comSemente);

  Fatia* fatia;
  static PopupFatia* instanciaUnica;
  friend class Popup;
};

#endif
