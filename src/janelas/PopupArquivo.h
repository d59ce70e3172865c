// The popups of volume files: the list popup attaches a further file to the project; the object
// popup removes the file from the project, describes it, computes an attribute of it into a new
// file and quantises it into a new file of one byte per sample ("Quantizar" greyed for a file
// that already has one). The steps are the project window's, with the popup's own texts.
#ifndef POPUPARQUIVO_H
#define POPUPARQUIVO_H

#include "Popup.h"

class ArquivoVolumetrico;

class PopupArquivo : public Popup {
public:
  // Null until the popups have a context; then the single instance.
  static PopupArquivo* instancia();

  void mostraPopupLista();
  void mostraPopupObjeto(ArquivoVolumetrico* arquivo);

  // The chosen file attached, its leaf shown in the browser's "Dados" tab.
  void associar();
  // The file leaves the project as from the project window's Arquivos page: its line and its
  // "Dados" leaf go, nothing else is refilled.
  void remover() override;
  void propriedades();
  // The attribute of the chosen entry (a prototype of the project window) computed from the file.
  void atributo(KelElement* item);
  void quantizar();

  ArquivoVolumetrico* getArquivo() const { return arquivo; }

private:
  PopupArquivo();

  ArquivoVolumetrico* arquivo;
  static PopupArquivo* instanciaUnica;
  friend class Popup;
};

#endif
