// The program's growable list of Item pointers. It never owns what it holds: deleting the
// items is the owner's business.
#ifndef LISTA_H
#define LISTA_H

class Item;

class Lista {
public:
  // Capacity 128, count 0.
  Lista();
  Lista(const Lista&) = delete;
  Lista& operator=(const Lista&) = delete;
  // Frees the array only.
  virtual ~Lista();

  // Appends; a full array grows to capacity + capacity / 2 (128, 192, 288, 432, ...).
  void adiciona(Item* item);
  // The pointer at an index; 0 <= indice < getNumero() is the caller's duty.
  Item* get(int indice) const;
  int getNumero() const;
  int getCapacidade() const;
  // Removes that entry and shifts the following ones down; 0 <= indice < getNumero() is the
  // caller's duty.
  void removeIndice(int indice);
  // Removes the first occurrence; nothing when the list does not hold it.
  void remove(Item* item);
  // Index of the first item whose name equals the text byte for byte, -1 when none.
  int indiceDoNome(const char* nome) const;
  // Index of the first item with that id, -1 when none.
  int indiceDoId(int id) const;
  // Index of the first occurrence, -1 when none.
  int indiceDe(const Item* item) const;
  // Count 0; the array and the capacity stay.
  void limpa();

private:
  int numero;
  int capacidade;
  Item** itens;
};

#endif
