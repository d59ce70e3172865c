// The popups of rays objects: the list popup loads rays from a ray tracer's files; the object
// popup sets their transfer function and display mode, renames, removes, describes them and
// shows or hides them.
#ifndef POPUPRAIO_H
#define POPUPRAIO_H

#include "Popup.h"

class Raios;

class PopupRaio : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupRaio* instancia();
  // The same, also keeping the window (which nothing reads).
  static PopupRaio* instancia(JanelaProjeto* janela);

  void mostraPopupLista();
  void mostraPopupObjeto(Raios* raios);

  // The header file from a file dialog, the part of the rays inside the project's grid from the
  // sub-grid dialog; the rays join the project and the view. Nothing is added on any failure or
  // cancel, and nothing is left behind.
  void carregar();
  // A message box with the rays' description.
  void propriedades();
  // The display mode named by the item's "VALOR"; an unknown word changes nothing.
  void mudaVisualizacao(KelElement* item);

  Raios* getRaios() const { return raios; }

protected:
  void objetoRemovido() override { raios = nullptr; }

private:
  PopupRaio();

  Raios* raios;
  JanelaProjeto* janela;
  static PopupRaio* instanciaUnica;
  friend class Popup;
};

#endif
