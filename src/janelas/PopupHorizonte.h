// The popups of horizons: the list popup tracks, loads or imports a horizon; the object popup
// chooses the horizon's volume and 1D transfer function, renames, removes, describes, edits,
// composes, saves and exports it, sets its display mode and shows or hides it and its outline;
// picked in the main view it also offers a seed at the picked point.
#ifndef POPUPHORIZONTE_H
#define POPUPHORIZONTE_H

#include "Popup.h"

class Horizonte;

class PopupHorizonte : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupHorizonte* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Horizonte* horizonte);
  // Picked at the scene point (x time, y crossline, z inline): the display modes "Valor" and
  // "Altura" only, then "Adicionar Semente" at the point placed on the grid.
  void mostraPopupObjeto(Horizonte* horizonte, float x, float y, float z);

  void rastrear();
  void carregar();
  void importar();
  void propriedades();
  // A horizon editor for the horizon; a horizon without a volume cannot be edited (a message).
  void editar();
  void compor();
  // The display mode of the chosen "Visualização" item: "Valor" 0 and "Altura" 1, then a redraw;
  // the other modes are accepted and change nothing.
  void visualizacao(KelElement* item);
  void salvar();
  void exportar();

  Horizonte* getHorizonte() const { return horizonte; }

protected:
  void objetoRemovido() override { horizonte = nullptr; }

private:
  PopupHorizonte();
  KelElement* menuObjeto(Horizonte* horizonte, bool picado);

  Horizonte* horizonte;
  static PopupHorizonte* instanciaUnica;
  friend class Popup;
};

#endif
