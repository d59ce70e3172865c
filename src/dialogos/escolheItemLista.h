// Choosing items of a Lista by their names in the toolkit's modal list dialog. Neither function
// owns, changes or deletes the items.
#ifndef ESCOLHE_ITEM_LISTA_H
#define ESCOLHE_ITEM_LISTA_H

class Item;
class Lista;

// One item: the dialog is as wide as the longest name (at least 64 characters) and shows one
// line per item (at least 8), the first item selected. The chosen item, or null when the list
// is empty or the user cancels.
Item* escolheItemLista(const char* titulo, const Lista* lista);

// The single-choice dialog of escolheItemLista, at least larguraMinima characters wide: the
// chosen position (from 0), or -1 when the list is empty or the user cancels.
int escolhePosicaoLista(const char* titulo, const Lista* lista, int larguraMinima);

// Any number of items, none marked at the start, in a dialog 64 characters wide and 16 lines
// high. Confirmed with OK, the result list is emptied and then holds the marked items in the
// source's order; cancelled or closed, it keeps what it held.
void escolheItensLista(const char* titulo, const Lista* origem, Lista* resultado);

#endif
