// The background process that runs an attribute: the units of Atributo::executaPassos (traces
// or inlines, as many as fit in a short step) per step of the idle-time scheduler, then the
// attribute's end (Atributo::termina: its files closed, the output put in place) on a worker. The
// process does not own the attribute; the attribute's output file and the input file object
// belong to the process's creator, who takes them once the process has ended (the output is
// complete when the attribute's concluido is true).
//
// However a run ends (the last unit, the process window's end, a step that throws, an end of
// the program from outside), the attribute's termina closes its files: a step that throws has
// the attribute ended before the exception reaches the scheduler, which reports it and ends the
// process.
#ifndef ATRIBUTOPROCESSO_H
#define ATRIBUTOPROCESSO_H

#include "ProcessoComFimAoFundo.h"

class ArquivoVolumetrico;
class Atributo;
class GridVolumetrico;

class AtributoProcesso : public ProcessoComFimAoFundo {
public:
  AtributoProcesso();
  explicit AtributoProcesso(Atributo* atributo);

  // Its input file.
  bool usa(const Item* objeto) const override;

  // Configures the attribute and starts the process: the output file, also when the process
  // could not start; null, after the message "Erro na inicialização do calculo do atributo",
  // when the output file could not be made.
  virtual ArquivoVolumetrico* configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida);
  // The output's folder, opened and held when the output was checked
  // (ArquivosDeSaida::prendePasta), that configura hands to the output (ArquivosDeSaida::
  // entregaPasta: a DVP pair, a SEG-Y file, a multi-part SEG-Y): it is written into that folder
  // whatever its path leads to by then. The caller's descriptor, kept open until configura
  // returned; -1: none.
  void setPastaSaida(int descritor);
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

  // The output file, once the attribute concluded without an error.
  void entregaProdutos(std::vector<Item*>* itens) override;
  // The output file, unless handed over.
  void soltaProdutos(std::vector<Item*>* itens) override;

protected:
  // The attribute's units of one step; false once none was left.
  bool passoDoTrabalho() override;
  // The attribute ended (its files closed): "Erro na finalização do processo", followed by the
  // output's reason when it gave one, when that failed.
  bool fimDoTrabalho(std::string* causa) override;
  double progressoDoTrabalho() override;
  // The attribute's threads, when its units run on them.
  void pausaTrabalho() override;
  void continuaTrabalho() override;
  void paraTrabalho() override;

private:
  int ultimoPasso = 0;
  Atributo* atributo = nullptr;
  // The output was handed over or let go: it is no longer the process's to give.
  bool saidaDada = false;
  int pastaSaida = -1; // setPastaSaida's, not owned
};

#endif
