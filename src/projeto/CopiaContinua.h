// The recovery copy of a project open for writing, kept up to date while the user works, so that
// a kill, a crash or a power cut loses only the last few seconds of changes.
//
// The window's loop only takes the snapshot of the project's text (what a save would write), and
// only after something moved: a scheduler's task (processos_adiciona_tarefa) notes any pass of
// the loop, and when PRAZO_MS have gone by since the first one after the last snapshot, it takes
// the next. A loop that sleeps takes none, and sleeps on: the task names a date only while a
// snapshot is due. A thread of its own then writes it (CopiaDeRecuperacao::gravaEm: whole or not
// at all, synced): unless it is the text written last; and when the text is the saved project's,
// the copies go instead (nothing is unsaved). The copy is kept beside the project; where it cannot
// be (another user's file at its name or lock, a folder the user cannot write) it goes to the
// user's state folder, and one beside it that the user owns is left for the next open to weigh.
// Where neither place takes it, the user is told as it happens (once, until a copy is kept again).
//
// Every copy records the saved state it continues (the reference: CopiaDeRecuperacao::Base, set by
// the project at its open and at each save). A snapshot equal to the text the project had right
// after it was loaded from that state is no change either, however its objects' texts differ
// from the files they were read from.
//
// A save removes the copies (descarta), as does the user giving the work up (desiste); an end of
// the program tells the writer to stop without waiting for it (interrompe), writes the last copy
// itself (guardaUltima: no writing of the writer lands after it), and only then waits for the
// writer, for a bounded time (para). Snapshots newer than the one being written replace a waiting
// one: the writer is never more than one behind.
#ifndef COPIACONTINUA_H
#define COPIACONTINUA_H

#include "CopiaDeRecuperacao.h"
#include "PedacosDoInstantaneo.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CopiaContinua {
public:
  // A snapshot: its files' bytes shared with the project's kept texts, its blocks with the
  // snapshots before it; never changed.
  using Arquivos = PedacosDoInstantaneo;
  // A snapshot as the project hands it over: the same object again when nothing changed.
  using Instantaneo = std::shared_ptr<const Arquivos>;
  // A change is in a snapshot within this many milliseconds of the loop's next pass, then
  // written: with the writing's time, within the 10 seconds the user may lose.
  static const int64_t PRAZO_MS = 5000;

  // For the project nome in the folder pasta, whose text instantaneo gives (on the loop's thread;
  // never null). Nothing runs before inicia. pastaPresa: the project's folder as held since it
  // was opened (a copy of the descriptor is kept): the copies are written, compared and removed
  // there, whatever the path leads to later; -1: the path is opened now, once.
  CopiaContinua(const std::string& pasta, const std::string& nome, std::function<Instantaneo()> instantaneo,
                int pastaPresa = -1);
  CopiaContinua(const CopiaContinua&) = delete;
  CopiaContinua& operator=(const CopiaContinua&) = delete;
  // para, and the scheduler's task removed.
  ~CopiaContinua();

  // The task registered with the scheduler: from now on the copy is kept.
  void inicia();
  // The loop's part, at each pass (the task): the date of the next snapshot, SEM_PRAZO when
  // nothing moved since the last one.
  int64_t passo();
  // A snapshot handed to the writer now (the task's due call, and tests).
  void tira();
  // What the copies continue: the saved state, and the checksum (somaDoTexto) of the project's
  // text just after it was loaded from that state (0: none, the saved files alone tell).
  struct Referencia {
    CopiaDeRecuperacao::Base base;
    uint64_t somaAberta = 0;
  };
  // Set before inicia; the snapshots taken after it carry it.
  void setReferencia(const Referencia& r);
  Referencia getReferencia() const;
  // After a save, of which base is the saved state: the writings under way dropped (none lands
  // after), the copies removed, and the next ones taken from that save. aoFundo: the copies are
  // removed by the writer's thread, before any writing it takes next, rather than here (reading a
  // copy to be sure it is the project's, and syncing the folder, would hold the window's loop);
  // an end of the program before then (interrompe) leaves them to the end's own copy, which
  // replaces them or, with nothing unsaved, removes them.
  void descarta(const CopiaDeRecuperacao::Base& base, bool aoFundo = false);
  // The user gave the unsaved work up: no copy is kept any more, and those there are removed.
  void desiste();
  // The writer stopped (a writing under way dropped, its temporary gone) and its thread joined;
  // no snapshot is taken any more. For the end of the program, which then writes the last copy.
  void para();
  // For the end of the program, which must not wait on the disk before its own copy is written:
  // no snapshot is taken any more and the writing under way is dropped at its next look (it
  // takes no name after), but its thread is not waited for.
  void interrompe();
  // The end's copy of these files (guarda, with this copy's reference), taking its name under the
  // lock the writer takes its own under: once interrompe was called, nothing the writer was
  // writing lands after it.
  bool guardaUltima(const Arquivos& arquivos, std::string* onde, std::string* erro);
  // After the end's copy: the writer's thread waited for at most prazoMs milliseconds (its
  // dropped temporary removed meanwhile); true when it ended. Past the bound it is left running
  // for the process's end, which comes next (para without a bound, or the destructor, would wait
  // for it).
  bool para(int64_t prazoMs);
  bool isParada() const { return parada; }
  // A test's observer of each step of the writer's writings (none in the program); set while no
  // writing is under way (before the snapshot it is to see).
  void setObservador(GravacaoConjunto::Observador* o) { observador = o; }

  // Writes the copy of these files where it can be kept (beside the project, else in the state
  // folder), or removes the copies when the files are the saved project's. True when done, with
  // the copy's path in onde (empty when nothing was unsaved); false with the reasons in erro.
  // Used by the writer's thread and at the program's end. pastaPresa: the project's folder held
  // (see the constructor), -1: the path opened now.
  static bool guarda(const std::string& pasta, const std::string& nome, const Arquivos& arquivos, std::string* onde,
                     std::string* erro, const Referencia& referencia,
                     const CopiaDeRecuperacao::Vigia* vigia = nullptr, int pastaPresa = -1);
  // The same with no saved state known (the copy records none).
  static bool guarda(const std::string& pasta, const std::string& nome, const Arquivos& arquivos, std::string* onde,
                     std::string* erro);
  // A checksum of a snapshot's files, names and bytes (never 0).
  static uint64_t somaDoTexto(const Arquivos& arquivos);
  // Removes the project's copies, beside it and in the state folder (only whole copies of the
  // project: CopiaDeRecuperacao::removeSeFor; under the state folder's older name, only one that
  // records this folder).
  static void removeCopias(const std::string& pasta, const std::string& nome, int pastaPresa = -1);
  // Whether every file is byte for byte the saved one of the folder (nothing unsaved).
  static bool igualAoSalvo(const std::string& pasta, const Arquivos& arquivos, int pastaPresa = -1);

  // What the writer did, for tests and the end's message: copies written, and the last one's
  // path or the last failure.
  struct Estado {
    uint64_t escritas = 0;
    uint64_t semLugar = 0; // writings that found no place for the copy
    std::string onde;
    std::string erro;
  };
  Estado getEstado() const;

private:
  static int64_t tarefa(void* dados);
  void trabalha();
  // The writer's thread started when it is not running (under trava); false when it cannot be.
  bool iniciaEscritor();
  // On the loop's thread: the user told, once, that the last writing found no place for the copy
  // (another user's files, or a folder that cannot be written, both beside the project and in the
  // state folder). Told again only after a copy was kept since.
  void avisaSemLugar();

  const std::string pasta;
  const std::string nome;
  // The project's folder held (a copy of the caller's descriptor); -1 when it could not be opened.
  int pastaPresa = -1;
  std::function<Instantaneo()> instantaneo;
  int64_t prazo;
  bool registrada = false;
  bool parada = false;

  mutable std::mutex trava;
  std::condition_variable sinal;
  Instantaneo pendente;
  // A save's removal of the copies left to the writer (descarta aoFundo), not yet made.
  bool removePendente = false;
  Referencia referencia;
  uint64_t geracao = 0; // of the last snapshot handed over
  // Read by the writing under way without the lock.
  std::atomic<uint64_t> corte{0}; // snapshots up to this one are no longer wanted
  std::atomic<bool> fim{false};
  uint64_t somaEscrita = 0; // the checksum of the bytes written last (0: none)
  // The snapshot of those bytes: handed over again (nothing changed since), it is known by itself,
  // with no checksum taken.
  Instantaneo escrito;
  Estado estado;
  std::string semLugar; // why the last writing found no place ("" when it found one)
  bool avisada = false;  // the user was told of semLugar
  // Held while a copy takes its name or the copies are removed: no older writing lands after a
  // removal.
  std::mutex travaNome;
  GravacaoConjunto::Observador* observador = nullptr;
  std::thread escritor;
  // The writer's thread has returned (para with a bound waits for it).
  bool terminou = false;
  std::condition_variable terminado;
};

#endif
