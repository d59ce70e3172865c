// The popups of seeds: the list popup creates a seed at a typed position; the object popup
// removes a seed, shows its description with the sample values of the volumes that hold it, and
// shows or hides it.
#ifndef POPUPSEMENTE_H
#define POPUPSEMENTE_H

#include "interface/Popup.h"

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

  // Inline, crossline and time from a form, then a new seed there; nothing when cancelled.
  void criar();
  // A message box "Sementes" with the text of texto().
  void propriedades();
  // The seed's description, a line break, and one line per volume of the project whose grid
  // holds the seed, with the value there; of any length.
  static std::string texto(Semente* semente, Projeto* projeto);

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
