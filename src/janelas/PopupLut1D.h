// The popups of 1D transfer functions, opened from the browser's "Dados" tab: the list popup
// creates a table (its leaf shown at once) or loads one from a file; the object popup opens the
// table in the 1D editor (a default table through a copy) or saves it to a file.
#ifndef POPUPLUT1D_H
#define POPUPLUT1D_H

#include "Lut1D.h"
#include "Popup.h"
#include "Vigiado.h"

class PopupLut1D : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupLut1D* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Lut1D* lut);

  void criar();
  void carregar();
  // The current table, or for a default table the copy the user agreed to, which becomes the
  // current table, in the 1D editor.
  void editar();
  void salvar();

  Lut1D* getLut() const { return lut; }

private:
  PopupLut1D();

  // Kept between the menu and its action; a table the project deletes meanwhile is let go.
  Vigiado<Lut1D> lut;
  static PopupLut1D* instanciaUnica;
  friend class Popup;
};

#endif
