// Base of the parts the 2D transfer-function editor is made of (its controls, the drawing of the
// table, the editing with the mouse and keys, the volumes' statistics): the editor a part
// belongs to and the state the parts share through it. The editor owns its parts and outlives
// them; a part reaches another only through the editor, and never changes which table is
// edited (JanelaLut2D::setLut2D, esconde).
#ifndef PARTE_DA_JANELA_LUT2D_H
#define PARTE_DA_JANELA_LUT2D_H

#include "JanelaLut2D.h"

class ControlesLut2D;
class DesenhoLut2D;
class EstatisticaLut2D;

class ParteDaJanelaLut2D {
public:
  virtual ~ParteDaJanelaLut2D() = default;

protected:
  static constexpr int MARGEM = JanelaLut2D::MARGEM;

  explicit ParteDaJanelaLut2D(JanelaLut2D& janela);

  // The other parts (each made before any callback can reach this one).
  ControlesLut2D& controles() const;
  DesenhoLut2D& desenho() const;
  EstatisticaLut2D& estatistica() const;
  // The owner's services (null when the owner offers none) and the report to the owner.
  ServicosEditorLut* servicos() const;
  void informa();

  JanelaLut2D& janela;
  // Read through the editor: the table (null once hidden, none given or deleted by the
  // project) and its sizes, the view shown, whether every repaint reports to the owner, and
  // whether the table is coloured by the AVO rule.
  Vigiado<Lut2DComEstatistica>& tabela;
  int& n1;
  int& n2;
  int& visao;
  int& automatico;
  bool& avo;

private:
  ParteDaJanelaLut2D(const ParteDaJanelaLut2D&) = delete;
  ParteDaJanelaLut2D& operator=(const ParteDaJanelaLut2D&) = delete;
};

#endif
