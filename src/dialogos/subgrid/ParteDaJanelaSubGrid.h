// Base of the parts the sub-grid dialog is made of (its pages, the memory strip, the drawing,
// the mouse on the area view, the step buttons, the edit dialogs): the dialog a part belongs to,
// the grid and selection they all read and write, and the small element and text makers they
// share. The dialog owns its parts and outlives them; a part reaches the others through the
// dialog's accessors.
#ifndef PARTE_DA_JANELA_SUB_GRID_H
#define PARTE_DA_JANELA_SUB_GRID_H

#include "SelecaoSubGrid.h"

#include <string>

class JanelaSubGrid;
struct KelElement;

class ParteDaJanelaSubGrid {
public:
  virtual ~ParteDaJanelaSubGrid() = default;

  // The first character of an element's attribute ('\0' without the attribute): the kind a
  // shared callback is called for.
  static char tipoDe(KelElement* e, const char* atributo);

protected:
  enum { RAIOS = SelecaoSubGrid::RAIOS, VOLUME = SelecaoSubGrid::VOLUME };

  explicit ParteDaJanelaSubGrid(JanelaSubGrid& janela);

  // The element carries the dialog (not the part) under "THIS": every callback reads the dialog
  // and asks it for the part.
  void poeJanela(KelElement* e);

  // Texts in the C locale: up to two numbers in a printf format; an integer; a real as "%5.3f".
  static std::string formata(const char* formato, double a, double b = 0.0);
  static std::string inteiro(int v);
  static std::string real(float v);
  // A label that keeps its own copy of the text.
  static KelElement* etiqueta(const char* texto);
  // A read-only (or editable) field of the given text and size.
  static KelElement* campo(const std::string& valor, const char* tamanho, const char* acao, bool soLeitura);

  JanelaSubGrid& janela;
  SelecaoSubGrid& g;

private:
  ParteDaJanelaSubGrid(const ParteDaJanelaSubGrid&) = delete;
  ParteDaJanelaSubGrid& operator=(const ParteDaJanelaSubGrid&) = delete;
};

#endif
