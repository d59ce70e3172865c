// The project's unsaved state kept apart from its saved files: the snapshot of its text in memory
// (what a save would write, the objects' unchanged texts kept from one snapshot to the next; the
// objects tell of their changes, so that a snapshot costs what changed since the one before, and
// nothing at all when nothing did), the
// copy written at an end the user did not ask for, and the copy kept as the user works
// (CopiaContinua). It reads the project through ConteudoDoProjeto only; the project tells it
// of a save and of the user giving the work up.
#ifndef RECUPERACAODOPROJETO_H
#define RECUPERACAODOPROJETO_H

#include "CopiaDeRecuperacao.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CopiaContinua;
class Item;
class MudancasDoTexto;
class PedacosDoInstantaneo;
class ConteudoDoProjeto;
struct TextosDosObjetos;

class RecuperacaoDoProjeto {
public:
  explicit RecuperacaoDoProjeto(ConteudoDoProjeto& projeto);
  RecuperacaoDoProjeto(const RecuperacaoDoProjeto&) = delete;
  RecuperacaoDoProjeto& operator=(const RecuperacaoDoProjeto&) = delete;
  // The copy kept as the user works stops first: no snapshot of objects being deleted.
  ~RecuperacaoDoProjeto();

  using Pedacos = std::vector<CopiaDeRecuperacao::Pedaco>;
  // See Projeto::instantaneo, Projeto::guardaRecuperacao, Projeto::desisteDaRecuperacao.
  Pedacos instantaneo();
  // The snapshot, shared: the one before itself when nothing changed. Only the objects that told
  // of a change (MudancasDoTexto) and the volume files whose mark moved are written again (a
  // volume file's mark is taken every time: its values change along paths that tell no one, a
  // scan on a process's thread, the quantiser a volume shares), unless the project's
  // list changed (an object added, removed, renamed, pointed elsewhere; the project's own lines,
  // a seed): its files are then written again, the unchanged objects' texts still shared.
  // Its files in blocks shared with the snapshot before: a change copies only the blocks of the
  // files it changed.
  std::shared_ptr<const PedacosDoInstantaneo> instantaneoPartilhado();
  // The project's list changed: an object added or removed.
  void mudouLista();
  // See Projeto::textoLido: before the first snapshot only (later ones keep their own texts).
  // The object is followed from now on, so that a change it tells before that snapshot has it
  // written again.
  void textoLido(Item* objeto, std::shared_ptr<const std::string> texto);
  // The first step of a load, once its objects are built (off the window's loop): the texts kept
  // by textoLido that are what their objects write are taken as written, so that a save need not
  // write those objects again. One that differs stays the file's for the recovery copy (the text
  // just after the load) and is written again by each save. Stops, leaving the rest to the saves,
  // when the load is given up.
  void confereLidos();
  // What a save writes now (Projeto::preparaSalvamento): the snapshot (instantaneoPartilhado), in
  // which only the texts still as read from a file, not yet compared with what their objects
  // write, are written again here; one that differs is the save's, the snapshot keeping the one
  // read.
  std::shared_ptr<const PedacosDoInstantaneo> textosDoSalvamento();
  // How many objects' texts the last snapshot made rather than shared from the one before (and
  // textosDoSalvamento after it).
  int getRefeitos() const;
  bool guarda(std::string* mensagem);
  void desiste();
  // See Projeto::mantemRecuperacao. textoDoSalvo: the project was just loaded from its folder, so
  // its text now is the saved state's. base: the saved state the folder holds, when already
  // read (null: read now). False when nothing started (a read-only or unnamed project, a copy
  // already kept).
  bool mantem(bool textoDoSalvo, const CopiaDeRecuperacao::Base* base = nullptr);
  // After a save: what the copies held is saved now; the next ones continue this save.
  // base: the saved state (read by the save, off the window's loop).
  // aoFundo: the copies removed off the caller's thread (CopiaContinua::descarta).
  void salvo(const CopiaDeRecuperacao::Base& base, bool aoFundo = false);
  CopiaContinua* getCopiaContinua() const { return continua.get(); }

private:
  // How long the end waits, once its copy is written, for the writer of the copies kept as the
  // user worked to clear its dropped writing away.
  static const int64_t PRAZO_DO_ESCRITOR_MS = 2000;

  // The whole text again, every object not changed shared (see instantaneoPartilhado).
  void refazTudo(const std::vector<const Item*>& mudados);
  // Only the objects that told and the volume files, on the last snapshot; false when one that
  // told has no text kept (a seed, an object not written), which only the whole text places.
  bool refazObjetos(const std::vector<const Item*>& mudados);
  // A mark of the project's own lines (name, axis, connection, grid): cheap, taken every time.
  uint64_t marcaDoProjeto();

  ConteudoDoProjeto& projeto;
  std::unique_ptr<CopiaContinua> continua;
  std::unique_ptr<TextosDosObjetos> textos;
  std::unique_ptr<MudancasDoTexto> mudancas;
  // Every object of the project's lists, followed by mudancas.
  std::unordered_set<const Item*> seguidos;
  // The volume files written, whose marks every snapshot takes again.
  std::vector<const Item*> vigiados;
  std::shared_ptr<const PedacosDoInstantaneo> ultimo;
  uint64_t marcaProjeto = 0;
};

#endif
