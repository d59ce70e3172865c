// The popups of seeds: the list popup creates a seed at a typed position; the object popup
// removes a seed, shows its description with the sample values of the volumes that hold it, and
// shows or hides it.
#ifndef POPUPSEMENTE_H
#define POPUPSEMENTE_H

#include "Popup.h"

#include <string>

class Projeto;
class Semente;

class PopupSemente : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupSemente* instancia();
  // The same, also keeping the window (which nothing reads).
  static PopupSemente* instancia(JanelaProjeto* janela);

  void mostraPopupLista();
  void mostraPopupObjeto(Semente* semente);

  // Inline, crossline and time from the project window's form, then a new seed there;
  // nothing when cancelled.
  void criar();
  // The colour dialog over the seed's colour, centred; confirmed, the seed takes it.
  void cor();
  // The colour dialog at x, y over the seed's colour in bytes; true when confirmed, the seed
  // then having the chosen colour.
  static bool escolheCor(Semente* semente, int x, int y);
  // A message box "Sementes" with the text of texto().
  void propriedades();
  // The seed's description and one line per volume of the project whose grid holds the seed,
  // with the value there; of any length. The popup's text has a blank line after the
  // description and "Valor em name:  value" lines; the project window's "valor em name:<tab>value".
  enum Formato { DO_POPUP, DA_JANELA };
  static std::string texto(Semente* semente, Projeto* projeto, Formato formato);

  Semente* getSemente() const { return semente; }

protected:
  void objetoRemovido() override { semente = nullptr; }

private:
  PopupSemente();

  Semente* semente;
  JanelaProjeto* janela;
  static PopupSemente* instanciaUnica;
  friend class Popup;
};

#endif
