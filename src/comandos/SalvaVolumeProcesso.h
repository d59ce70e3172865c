// The process that writes an in-memory volume as a DVP file ("Salvar volume"): threads write the
// volume's bytes at their places in the samples file, paced as a run's output, while the
// window's loop goes on and its steps only keep count. Once every byte is written, the end runs
// on a worker (ProcessoComFimAoFundo): the file closed and put in place (where an old file is
// replaced, the new data is on the disk first). Then, on the loop, the file becomes the volume's,
// joins the project's files and the project's observers hear code 7.
//
// "Cancela" while the bytes are written, a failed write or a failed end give the writing up, also
// off the loop: the old files of the name stay as they were and nothing joins the project. A
// "Cancela" once the end is under way cannot stop it: the file is then saved, or the end fails,
// as without it. A failure is shown as "Volume" / "Erro no salvamento do volume <name>" and the
// reason on the next line. At an end of the program from outside, the threads are stopped and a
// whole file is put in place, an unfinished one given up.
//
// The process owns the file object until it joins the project; the volume stays the project's
// and may not leave it while the process runs (usa).
#ifndef SALVAVOLUMEPROCESSO_H
#define SALVAVOLUMEPROCESSO_H

#include "ProcessoDeBloco.h"

#include <cstdint>
#include <memory>
#include <string>

class ArquivoDVP;
class Projeto;
class VolumeUChar;

class SalvaVolumeProcesso : public ProcessoDeBloco {
public:
  // Told on a writing thread before each piece of traces is written (with its first trace).
  // Tests hold a writing there; the program passes none.
  class Observador {
  public:
    virtual ~Observador() = default;
    virtual void antesDePedaco(int64_t primeiro) = 0;
  };

  // The file (named, its writing started with iniciaEscrita) is owned from here on. Named
  // "Salvar volume <the volume's name>". The observer, when given, must outlive the process.
  SalvaVolumeProcesso(Projeto* projeto, VolumeUChar* volume, ArquivoDVP* arquivo, Observador* observador = nullptr);
  // An end under way is waited for; a writing not put in place is given up (its threads
  // joined), the old files kept.
  ~SalvaVolumeProcesso() override;

  // Why the volume cannot be written to the file: its bytes and the file's grid of one-byte
  // samples do not describe the same samples; empty when it can.
  static std::string motivoRecusa(VolumeUChar* volume, ArquivoDVP* arquivo);

  // Threads that write (0: one per core); before the first step. Tests ask for one.
  void setThreads(int threads);

  // The volume it writes.
  bool usa(const Item* objeto) const override;
  // The window that watches a save deletes it once it ended (the file joined the project by
  // then, when it was saved).
  bool isDeQuemObserva() const override;

  // The file is whole in place and joined the project.
  bool isConcluido() const;

protected:
  // A whole writing put in place; otherwise the threads stopped and the writing given up (a
  // failed write's reason given).
  bool fimDoTrabalho(std::string* causa) override;
  std::string motivoIncompleto() override;
  // On the loop, once the process has ended with its file in place: the file becomes the
  // volume's and the project's, and the project's observers hear code 7 (once).
  void entrega() override;

private:
  SalvaVolumeProcesso(Projeto* projeto, VolumeUChar* volume, ArquivoDVP* arquivo, Observador* observador,
                      std::string* textoFalha);

  // The text of the failure's message box, which the base refers to.
  std::unique_ptr<std::string> textoFalha;
  Projeto* projeto;
  VolumeUChar* volume;
  std::unique_ptr<ArquivoDVP> arquivo;
  Observador* observador;
  // The end put the file in place (set by the end, read once it is joined).
  bool gravado = false;
  bool concluido = false;
};

#endif
