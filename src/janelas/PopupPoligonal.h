// The popups of polygonal slices: the list popup creates one on a chosen volume, empty or through
// chosen seeds; the object popup chooses its volume and 1D transfer function, renames, removes
// and describes it and shows or hides it and its outline; picked in the main view it also offers
// a seed at the picked point, placed on the nearest inline and crossline.
#ifndef POPUPPOLIGONAL_H
#define POPUPPOLIGONAL_H

#include "Popup.h"

#include <string>

class Poligonal;
class VolumeUChar;

class PopupPoligonal : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupPoligonal* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Poligonal* poligonal);
  // Picked at the scene point (x time, y crossline, z inline).
  void mostraPopupObjeto(Poligonal* poligonal, float x, float y, float z);

  // A polygonal slice without vertices on a chosen volume, named with the form.
  void criar();
  // One through the chosen seeds' inlines and crosslines, all inside the volume's grid.
  void criarDeSementes();
  void propriedades();

  Poligonal* getPoligonal() const { return poligonal; }

protected:
  void objetoRemovido() override { poligonal = nullptr; }

private:
  PopupPoligonal();
  KelElement* menuObjeto(Poligonal* poligonal, bool comSemente);
  // The volume from the list and the name from the form (proposed "<volume>_"); false when
  // either is cancelled.
  bool pedeVolumeENome(VolumeUChar** volume, std::string* nome);

  Poligonal* poligonal;
  static PopupPoligonal* instanciaUnica;
  friend class Popup;
};

#endif
