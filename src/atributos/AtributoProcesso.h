// The background process that runs an attribute, the units of Atributo::executaPassos (traces
// or inlines, as many as fit in a short step) per step of the idle-time scheduler. The process does not own the attribute; the attribute's output file
// and the input file object belong to the process's creator, who takes them once the process
// has ended (the output is complete when the attribute's concluido is true).
//
// However a run ends (the last unit, the process window's end, a step that throws), the
// attribute's termina closes its files: a step that throws has the attribute ended before the
// exception reaches the scheduler, which reports it and ends the process.
#ifndef ATRIBUTOPROCESSO_H
#define ATRIBUTOPROCESSO_H

#include "Processo.h"

#include <memory>

class ArquivoVolumetrico;
class Atributo;
class GridVolumetrico;
class TrabalhoAoFundo;

class AtributoProcesso : public Processo {
public:
  AtributoProcesso();
  explicit AtributoProcesso(Atributo* atributo);

  // Waits for an end still being made on its thread.
  ~AtributoProcesso() override;

  // The attribute's units of one step. After the last one the attribute is ended on a thread of
  // its own (its output synced and put in place off the window's loop); the steps meanwhile
  // only wait, and the process ends once the output is in place.
  void executaPasso() override;
  // Ends the attribute (message "Erro na finalização do processo", followed by the output's
  // reason when it gave one, when it reports failure), then the process. While the output is
  // put in place on its thread, it does not wait: the step that finds that done ends the
  // process. Deleting the process waits for that thread.
  void termina() override;
  // Also the attribute's threads, when its units run on them.
  void pausa() override;
  void continua() override;
  double getProgresso() override;
  // Its input file.
  bool usa(const Item* objeto) const override;

  // Configures the attribute and starts the process: the output file, also when the process
  // could not start; null, after the message "Erro na inicialização do calculo do atributo",
  // when the output file could not be made.
  virtual ArquivoVolumetrico* configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida);
  // Starts the attribute and, when it started, the process under the attribute's name; false,
  // after the message "Erro na inicialização do processo", when either could not start.
  bool iniciaAtributo();

  void setAtributo(Atributo* atributo);
  Atributo* getAtributo() const;
  // The attribute's output file and the input file object it reads.
  ArquivoVolumetrico* getArquivoSaida() const;
  ArquivoVolumetrico* getArquivoEntrada() const;
  // Whether the last step did units.
  int getUltimoPasso() const;
  // The attribute's files failed when they were closed: the output is not to be trusted, even
  // when every unit was done.
  bool isErro() const;

private:
  // Takes the end the thread made: the message on failure, then the process ends.
  void concluiFim();

  std::unique_ptr<TrabalhoAoFundo> fim;
  int ultimoPasso = 0;
  bool erro = false;
  Atributo* atributo = nullptr;
};

#endif
