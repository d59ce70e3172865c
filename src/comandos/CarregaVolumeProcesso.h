// The process that reads part of a one-byte volume file into a new in-memory volume ("Carregar",
// "Criar a partir deste"): a thread reads the traces of the chosen grid, in the file's order,
// straight into the volume's codes, while the window's loop goes on and its steps only keep
// count. The codes are allocated (and zeroed, which touches every page) on that thread too. The
// reading goes through a copy of the project's file object, so that another reading of the same
// file (a histogram, a second load) never moves the stream under the thread.
//
// Once every trace is read, the reading is closed on a worker (ProcessoComFimAoFundo); then, on
// the loop, the volume takes its name, joins the project and the project's observers hear code 1
// (once). "Cancela", a failed read or a volume that cannot be held give the reading up, also off
// the loop: the codes are freed there and the project stays as it was. A failure is shown with
// the title given and the exception's message.
//
// The process owns the volume until it joins the project; the file stays the project's and may
// not leave it while the process runs (usa).
#ifndef CARREGAVOLUMEPROCESSO_H
#define CARREGAVOLUMEPROCESSO_H

#include "GridVolumetrico.h"
#include "ProcessoDeBloco.h"

#include <cstdint>
#include <memory>
#include <string>

class ArquivoVolumetrico;
class Janela;
class Projeto;
class VolumeUChar;

class CarregaVolumeProcesso : public ProcessoDeBloco {
public:
  // Told on the reading thread before each piece of traces is read (with its first trace).
  // Tests hold a reading there; the program passes none.
  class Observador {
  public:
    virtual ~Observador() = default;
    virtual void antesDePedaco(int64_t primeiro) = 0;
  };

  // The observer of the loads made without one, from then on (tests hold the readings that the
  // program's menus start there; the program sets none). Null: none.
  static void setObservadorPadrao(Observador* observador);

  // Reads the grid (inside the file's) of the file (one byte per sample) for the project. The
  // volume is named nome when nomeia (an empty name too), keeps "(sem nome)" otherwise; a failure
  // is shown under tituloFalha. Named "Carregar volume <name>" (the file's name for an unnamed
  // volume). The observer (the default one when null), when there is one, must outlive the
  // process.
  CarregaVolumeProcesso(Projeto* projeto, ArquivoVolumetrico* arquivo, const GridVolumetrico& grid,
                        const std::string& nome, bool nomeia, const char* tituloFalha,
                        Observador* observador = nullptr);
  // An end under way is waited for; a reading still going is stopped (its thread joined) and the
  // volume not handed over is freed.
  ~CarregaVolumeProcesso() override;

  // Starts the process under a process window whose owner (the project window) lets the window
  // and the process go once the process has ended; the process, or null after the message of a
  // process that could not start (the scheduler's table full, shown under tituloFalha).
  static CarregaVolumeProcesso* iniciaComJanela(Projeto* projeto, ArquivoVolumetrico* arquivo,
                                                const GridVolumetrico& grid, const std::string& nome, bool nomeia,
                                                const char* tituloFalha, Janela* dono,
                                                Observador* observador = nullptr);

  // Reading threads: 1 (the default) one thread reads, the calling thread keeps count; before
  // the first step.
  void setThreads(int threads);

  // The file it reads.
  bool usa(const Item* objeto) const override;
  // The window that watches a load deletes it once it ended (the volume joined the project by
  // then, when it was read whole).
  bool isDeQuemObserva() const override;
  // It only reads: the program may be left while it runs.
  bool gravaArquivos() const override;

  // The volume joined the project (then getVolume is it; null before and otherwise).
  bool isConcluido() const;
  VolumeUChar* getVolume() const;

protected:
  // What the thread read; false once every trace is read or a read failed.
  bool passoDoTrabalho() override;
  // The reading closed; without every trace read, the volume freed.
  bool fimDoTrabalho(std::string* causa) override;
  std::string motivoIncompleto() override;
  // On the loop, once the process has ended with every trace read: named, added, told (once);
  // or the failure shown (once).
  void entrega() override;

private:
  // On the reading thread, before the first trace: the reading opened on the grid, the codes
  // allocated (in that order: the file checks the grid before any memory is taken).
  void abreLeitura();

  Projeto* projeto;
  ArquivoVolumetrico* arquivo;
  GridVolumetrico grid;
  std::string nome;
  bool nomeia;
  std::string titulo;
  Observador* observador;
  // The reading's own file object, and the volume being filled (the process's until handed over).
  std::unique_ptr<ArquivoVolumetrico> leitura;
  std::unique_ptr<VolumeUChar> volume;
  // Only the reading thread touches this until the threads are joined.
  bool aberta = false;
  bool concluido = false;
  bool avisado = false;
  VolumeUChar* entregue = nullptr;
};

#endif
