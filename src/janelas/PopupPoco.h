// The popups of wells: the list popup loads a trajectory from a file or from the repository; the
// object popup renames and removes the well, attaches a LAS file to it and shows or hides its
// outline. Its properties, colour and update items only say that they are not available yet.
#ifndef POPUPPOCO_H
#define POPUPPOCO_H

#include "Popup.h"

class Poco;

class PopupPoco : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupPoco* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Poco* poco);

  void carregarTrajetoria();
  void carregarTrajetoriaGM();
  void associarLas();
  void propriedades();
  void cor();
  void atualizar();

  Poco* getPoco() const { return poco; }

protected:
  void objetoRemovido() override { poco = nullptr; }

private:
  PopupPoco();

  Poco* poco;
  static PopupPoco* instanciaUnica;
  friend class Popup;
};

#endif
