// What a region asks of the dialog that edits its trapezoid profile: to take the region and to
// open. The dialog is a window, built above the transfer functions, so a region sees it only
// through this.
#ifndef EDITORREGIAO_H
#define EDITORREGIAO_H

class Regiao;

class EditorRegiao {
public:
  virtual ~EditorRegiao() = default;
  virtual void setRegiao(Regiao* regiao) = 0;
  virtual int mostra() = 0;
};

#endif
