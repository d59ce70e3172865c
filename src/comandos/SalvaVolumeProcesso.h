// The process that writes an in-memory volume as a DVP file ("Salvar volume"): a thread writes
// the volume's bytes at their places in the samples file, paced as a run's output, while the
// window's loop goes on and its steps only keep count. Once every byte is written, the file is
// closed and put in place on a thread of its own (where an old file is replaced, the new data is
// on the disk first); then, on the loop, the file becomes the volume's, joins the project's files
// and the project's observers hear code 7.
//
// A Cancela while the bytes are written, a failed write or a failed end give the writing up,
// also off the loop: the old files of the name stay as they were and nothing joins the project.
// A Cancela once the end is under way cannot stop it: the file is then saved, or the end fails,
// as it would have without it. The failures are shown as "Volume" / "Erro no salvamento do
// volume <name>\n<reason>".
//
// The process owns the file object until it joins the project; the volume stays the project's
// and may not leave it while the process runs (usa).
#ifndef SALVAVOLUMEPROCESSO_H
#define SALVAVOLUMEPROCESSO_H

#include "BlocoTracos.h"
#include "Processo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ArquivoDVP;
class Projeto;
class TrabalhoAoFundo;
class VolumeUChar;

class SalvaVolumeProcesso : public Processo {
public:
  // The file (named, its writing started with iniciaEscrita) is owned from here on. Named
  // "Salvar volume <the volume's name>".
  SalvaVolumeProcesso(Projeto* projeto, VolumeUChar* volume, ArquivoDVP* arquivo);
  // A writing still under way is given up (its thread joined), the old files kept.
  ~SalvaVolumeProcesso() override;

  // The volume's bytes and the file's grid of one-byte samples describe the same number of
  // bytes; otherwise the reason (nothing is written).
  static std::string motivoRecusa(VolumeUChar* volume, ArquivoDVP* arquivo);

  // Threads that write (0: the block's default); before inicia. Tests ask for one.
  void setThreads(int threads);

  // Takes what the threads wrote; after the last byte starts the end on its thread; once that is
  // done, hands the file over and ends.
  void executaPasso() override;
  // Cancela: gives the writing up on a thread and ends once that is done (see above).
  void termina() override;
  // Also the threads that write; nothing once the end is under way.
  void pausa() override;
  void continua() override;
  // Bytes written / bytes of the volume.
  double getProgresso() override;
  // The volume it writes.
  bool usa(const Item* objeto) const override;

  // The file is whole in place and joined the project.
  bool isConcluido() const;

  // Called on a writing thread before each piece of traces is written (with its first trace);
  // empty for none. Tests hold a writing there.
  static void setAntesDePedaco(std::function<void(int64_t primeiro)> funcao);

private:
  enum Fase { GRAVANDO, FECHANDO, DESISTINDO };
  // The end on its thread: the file put in place (fecha) or given up.
  void iniciaFim(Fase fase);
  // Takes the end the thread made, on the loop: the file handed over or the failure shown; the
  // process ends.
  void concluiFim();
  void mostraFalha(const std::string& causa) const;

  Projeto* projeto;
  VolumeUChar* volume;
  std::unique_ptr<ArquivoDVP> arquivo;
  BlocoTracos bloco;
  int64_t tracos = 0;
  std::unique_ptr<TrabalhoAoFundo> fim;
  Fase fase = GRAVANDO;
  // The reason of a failed write or end (set on the end's thread before it ends).
  std::string falha;
  bool concluido = false;
};

#endif
