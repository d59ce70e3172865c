// The popups of probes: the list popup creates a probe; the object popup chooses the probe's 1D
// transfer function and volume, renames, removes, describes and maximises it and shows or hides
// it and its outline; picked in the main view it also offers a seed at the picked point, whose
// inline and crossline are the pick's truncated toward zero.
#ifndef POPUPPROBE_H
#define POPUPPROBE_H

#include "Popup.h"

class Probe;

class PopupProbe : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupProbe* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(Probe* probe);
  // Picked at the scene point (x time, y crossline, z inline).
  void mostraPopupObjeto(Probe* probe, float x, float y, float z);

  void criar();
  void propriedades();
  // The probe's box becomes its whole volume; the main view redraws.
  void maximizar();

  Probe* getProbe() const { return probe; }

protected:
  void objetoRemovido() override { probe = nullptr; }

private:
  PopupProbe();
  KelElement* menuObjeto(Probe* probe, bool comSemente);

  Probe* probe;
  static PopupProbe* instanciaUnica;
  friend class Popup;
};

#endif
