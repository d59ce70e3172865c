// Which scene objects' drawings may have changed since a drawing that keeps what it drew (the main
// view's plan of its scene, its horizons' buffers) last looked: an object tells of each change of
// what it draws as it makes it (Objeto::mudouDesenho), so that a frame with nothing changed looks
// at no object, and a frame after a change looks at the objects that told.
//
// An object may be followed by several keepers (each view, each kept series); each is told. An
// object tells its keepers once until one of them takes its notice: a million nodes edited in a
// row cost one look-up. Safe from any thread.
#ifndef MUDANCASDODESENHO_H
#define MUDANCASDODESENHO_H

#include <unordered_set>
#include <vector>

class Objeto;

class MudancasDoDesenho {
public:
  MudancasDoDesenho();
  MudancasDoDesenho(const MudancasDoDesenho&) = delete;
  MudancasDoDesenho& operator=(const MudancasDoDesenho&) = delete;
  // Follows nothing any more.
  ~MudancasDoDesenho();

  // From now on exactly these objects are followed here (the others let go).
  void segue(const std::vector<const Objeto*>& objetos);
  // What changed since the last call, the notes cleared: the followed objects that told (each
  // once) and those that ended (their addresses: a new object may hold one by now). False when
  // nothing did.
  bool retira(std::vector<const Objeto*>* objetos, std::vector<const Objeto*>* terminados);

  // Told by an object whose drawing changed (through Objeto::mudouDesenho).
  static void avisa(const Objeto* objeto);
  // Told by an object that ends: its address is followed no more.
  static void esquece(const Objeto* objeto);

private:
  // Lets the object tell its next change again (its flag cleared). Defined beside the object
  // (Objeto.cpp), whose flag it is: the keepers need nothing else of the object.
  static void rearma(const Objeto* objeto);
  std::unordered_set<const Objeto*> seguidos;
  std::unordered_set<const Objeto*> mudados;
  std::vector<const Objeto*> terminados;
};

#endif
