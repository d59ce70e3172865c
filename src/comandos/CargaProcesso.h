// A load of files into the project that runs as a process, as "Carregar" of a volume does: the
// reading (Carga::le) runs on a thread of its own while the window's loop goes on, under a
// process window whose gauge follows the bytes read (LeituraAcompanhada); "Pausa" holds the
// reading at its next read, "Cancela" stops it (its next read fails) and the load, with what
// it read, is given up off the loop, the project as it was. Once the whole reading is done, the
// hand-over (Carga::entrega) runs on the loop; a failed reading is shown as a command's failure
// is (Comando::protege: under "Erro", the exception's own message).
#ifndef CARGAPROCESSO_H
#define CARGAPROCESSO_H

#include "FimAoFundo.h"
#include "LeituraAcompanhada.h"
#include "ProcessoComFimAoFundo.h"

#include <exception>
#include <memory>
#include <mutex>
#include <string>

class Carga;
class Janela;

class CargaProcesso : public ProcessoComFimAoFundo {
public:
  // The load, named as its process window shows it; passagens: the times the reading goes over
  // its files (see LeituraAcompanhada::setPassagens).
  CargaProcesso(std::unique_ptr<Carga> carga, const std::string& nome, int passagens = 1);
  // A reading still going is stopped and its thread joined; a load not handed over is deleted.
  ~CargaProcesso() override;

  // Starts the load under a process window whose owner (the project window) lets the window and
  // the process go once the process has ended: the process, or null after the message of a
  // process that could not start (the scheduler's table full), under the title given.
  static CargaProcesso* iniciaComJanela(std::unique_ptr<Carga> carga, const std::string& nome, Janela* dono,
                                        const char* tituloFalha, int passagens = 1);

  // The step of the base; the step that takes the end hands the load over.
  void executaPasso() override;
  void termina() override;
  // The user's end: the reading fails from its next read on, at once; then the base's end.
  void cancela() override;
  // What the load must keep in the project while it runs.
  bool usa(const Item* objeto) const override;
  // The window that watches a load deletes it once it ended.
  bool isDeQuemObserva() const override;
  // It only reads: the program may be left while it runs.
  bool gravaArquivos() const override;

  // The whole reading was handed over.
  bool isConcluido() const;

protected:
  bool passoDoTrabalho() override;
  // The reading stopped and joined; a load not read whole deleted here, off the loop.
  bool fimDoTrabalho(std::string* causa) override;
  double progressoDoTrabalho() override;
  void pausaTrabalho() override;
  void continuaTrabalho() override;
  void paraTrabalho() override;

private:
  // On the loop, once the process has ended: the load handed over, or the reading's failure
  // shown (once).
  void entrega();

  std::unique_ptr<Carga> carga;
  // The loop asks usa while the end's worker may give the load up.
  mutable std::mutex travaCarga;
  LeituraAcompanhada leitura;
  // The reading's thread.
  FimAoFundo trabalho;
  // Written by the reading's thread, read once it is taken.
  std::exception_ptr falhaLeitura;
  bool iniciada = false;
  // Set on the loop before the end starts: every file was read, or the failure to show.
  bool completo = false;
  std::exception_ptr falha;
  bool avisado = false;
  bool concluido = false;
};

#endif
