// The popups of 2D transfer functions, opened from the browser's "Dados" tab: the list popup
// creates a table or loads one from a file; the object popup opens the table in the 2D editor or
// saves it to a file.
#ifndef POPUPLUT2D_H
#define POPUPLUT2D_H

#include "Lut2D.h"
#include "Popup.h"
#include "Vigiado.h"

class PopupLut2D : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupLut2D* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Lut2D* lut);

  void criar();
  void carregar();
  void editar();
  void salvar();

  Lut2D* getLut() const { return lut; }

private:
  PopupLut2D();

  // Kept between the menu and its action; a table the project deletes meanwhile is let go.
  Vigiado<Lut2D> lut;
  static PopupLut2D* instanciaUnica;
  friend class Popup;
};

#endif
