// The popups of each kind of object, one entry per type code: what a right click on a kind's
// folder in the browser opens (the kind's list popup), on one of its objects there (the object's
// popup), and on one of its objects picked in the main 3D view (the object's popup, with the
// picked point for the kinds that keep one). Every kind of the project's table has its entry,
// beside the codes the project keeps no list of (layers, surfaces).
//
// A new kind's popup is its class and one entry here.
#ifndef POPUPDOGENERO_H
#define POPUPDOGENERO_H

#include <vector>

class Item;

class PopupDoGenero {
public:
  // Item's type code.
  int tipo;
  // The kind's list popup.
  void (*lista)();
  // The object's popup; the object is null, or of the kind's class.
  void (*objeto)(Item* item);
  // The object picked in the main view at the scene point (x time, y crossline, z inline); null:
  // a picked object of the kind opens nothing.
  void (*picado)(Item* item, float x, float y, float z);

  // Every entry.
  static const std::vector<PopupDoGenero>& tabela();
  // The entry of a type code; null for a code without popups.
  static const PopupDoGenero* doTipo(int tipo);
};

#endif
