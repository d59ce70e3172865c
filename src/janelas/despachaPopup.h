// The three places that open popups: a branch of the object browser (the kind's list popup), a
// leaf of the browser (the object's popup) and an object picked in the main 3D view (the
// object's popup, with the picked point, already placed on the survey grid, for the kinds that
// keep one). Each first gives the popups the main view's context, then opens the popup of the
// kind's entry in PopupDoGenero; a code without an entry opens nothing.
#ifndef DESPACHAPOPUP_H
#define DESPACHAPOPUP_H

class Item;
class JanelaVisualizacao;
class Objeto;

// Popup::setContexto with the main view's project, project window and editors.
void defineContextoPopup(JanelaVisualizacao* janela);
void abrePopupLista(JanelaVisualizacao* janela, int tipo);
void abrePopupObjeto(JanelaVisualizacao* janela, Item* objeto, int tipo);
// x time, y crossline, z inline.
void abrePopupPicado(JanelaVisualizacao* janela, Objeto* objeto, float x, float y, float z);

#endif
