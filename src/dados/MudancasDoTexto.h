// Which objects' saved texts may have changed since their keeper last took them: an object tells
// of each change as it makes it (avisa), so that the keeper of its last text (a project's snapshot
// for the recovery copy) writes again only the objects that told, and a snapshot with nothing
// changed looks at none. An object tells of every operation that may change what its imprime
// writes, and of every change of what the project's list says of it (its name, the objects it
// refers to) with naLista; telling too often only costs a text written again.
//
// An object is followed by one keeper at most; the objects nobody follows tell nobody. Safe from
// any thread: an object may change on a process's thread while the loop takes a snapshot.
#ifndef MUDANCASDOTEXTO_H
#define MUDANCASDOTEXTO_H

#include <unordered_set>
#include <vector>

class Item;

class MudancasDoTexto {
public:
  MudancasDoTexto();
  MudancasDoTexto(const MudancasDoTexto&) = delete;
  MudancasDoTexto& operator=(const MudancasDoTexto&) = delete;
  // Follows nothing any more.
  ~MudancasDoTexto();

  // From now on the item's changes are noted here (taken from the keeper that followed it).
  void segue(const Item* item);
  // No longer.
  void larga(const Item* item);
  // What changed since the last call, the notes cleared: the objects that told (each once), the
  // objects followed here that ended (their addresses, which a new object may hold by now: its
  // text is not theirs), and whether the list changed (an object told with naLista or ended, or
  // mudouLista was called).
  void retira(std::vector<const Item*>* objetos, std::vector<const Item*>* terminados, bool* lista);
  // The keeper's list changed (an object added or removed).
  void mudouLista();

  // Told by an object whose saved text may have changed; naLista: what the project's list says of
  // it too.
  static void avisa(const Item* item, bool naLista = false);
  // Tells of an operation's change as it goes out of scope: after the change is made, whichever way
  // the operation returns.
  class Aviso {
  public:
    explicit Aviso(const Item* item, bool naLista = false) : item(item), naLista(naLista) {}
    Aviso(const Aviso&) = delete;
    Aviso& operator=(const Aviso&) = delete;
    ~Aviso() { avisa(item, naLista); }

  private:
    const Item* item;
    bool naLista;
  };
  // Told by an object that ends: its address is followed no more (another object may take it).
  static void esquece(const Item* item);

private:
  std::unordered_set<const Item*> mudados;
  std::vector<const Item*> terminados;
  bool lista = true;
};

#endif
