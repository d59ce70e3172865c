// The popups of volumes: the list popup loads a volume from one of the project's one-byte
// files; the object popup removes a volume, describes it, combines it linearly with another,
// creates a volume from it, saves it, filters it and shows or hides it and its outline.
#ifndef POPUPVOLUME_H
#define POPUPVOLUME_H

#include "Popup.h"

#include <string>

class Projeto;
class VolumeUChar;

class PopupVolume : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupVolume* instancia();
  // The same, also keeping the window (which nothing reads).
  static PopupVolume* instancia(JanelaProjeto* janela);

  void mostraPopupLista();
  void mostraPopupObjeto(VolumeUChar* volume);

  void carregar();
  void criarDeste();
  // A message box "Volume" with the text of texto().
  void propriedades();
  // With the volume the item carries under "ITEM"; a volume no longer in the project is
  // reported and changes nothing.
  void combinar(KelElement* item);
  // The filter prototype the item carries run on the current volume (JanelaProjeto::iniciaFiltro).
  void filtrar(KelElement* item);
  void salvar();

  // Name, file and grid ranges of the volume, the time axis named as the project names it.
  static std::string texto(VolumeUChar* volume, Projeto* projeto);

  VolumeUChar* getVolume() const { return volume; }

protected:
  void objetoRemovido() override { volume = nullptr; }

private:
  PopupVolume();

  VolumeUChar* volume;
  JanelaProjeto* janela;
  static PopupVolume* instanciaUnica;
  friend class Popup;
};

#endif
