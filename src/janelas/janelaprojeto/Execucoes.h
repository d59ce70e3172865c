// The runs the project window starts: attributes and quantisations of a volume file (the
// Arquivos page and the file popup), filters of a volume (the Volumes page and the volume popup).
// Each run goes on as a background process watched by a process window of the project window;
// when that window reports the run finished, the run is handed over once: its window and
// process go, and what a completed run made joins the project (what a cancelled or failed one
// made is given up). The runs started elsewhere whose windows report to the project window (a
// tracking, a volume's save) are followed here too. Each kind of run says through its process
// (Processo) what it made, what it hands over and what it lets go, so nothing here names a kind
// of process. It also keeps the prototypes the runs are made from and the scan of a file's values
// that a quantisation starts with.
#ifndef EXECUCOES_H
#define EXECUCOES_H

#include "Lista.h"
#include "ParteDaJanelaProjeto.h"
#include "SalvaVolumeProcesso.h"

#include <string>
#include <vector>

class ArquivoVolumetrico;
class Atributo;
class FiltroVolumetrico;
class Item;
class Janela;
class JanelaProcesso;
class Processo;
class Quantizador;
class VolumeUChar;

class Execucoes : public ParteDaJanelaProjeto {
public:
  // A run started by the window: its process window, the process and what the window gave it
  // to work with, freed after it: the attribute it runs, the input copy it reads and, for a
  // quantisation, the quantiser the copy uses until the end (each null when the run has none).
  struct Execucao {
    JanelaProcesso* janela;
    Processo* processo;
    Atributo* atributo;
    ArquivoVolumetrico* entrada;
    Quantizador* quantizador;
  };

  // The filter prototypes (Laplaciano, Eigenstructure), in the order the "Filtro" list offers
  // them; the attribute prototypes come with criaPrototiposAtributo.
  explicit Execucoes(JanelaProjeto& janela);
  // The prototypes deleted (the runs are freed before, by liberaFiltros and liberaExecucoes).
  ~Execucoes() override;

  // One prototype of each attribute, in the order the "Atributo" list offers them.
  void criaPrototiposAtributo();
  Lista* getPrototiposAtributo() { return &prototiposAtributo; }
  Lista* getPrototiposFiltro() { return &prototiposFiltro; }
  // Before the scheduler deletes the processes it still holds at shut-down: the prototypes
  // that are processes and the filter runs leave its table, so that they are deleted once,
  // with the window.
  void retiraPrototiposDoEscalonador();

  // An attribute of the file, from the prototype, or a quantisation of a file of more than one
  // byte per sample: the output's name asked, and the run started under a process window. The
  // name whose extension the output takes and that the messages show is nomeEntrada (the popup
  // gives its own). Nothing without a project, a file, or while a scan of values runs.
  void calculaAtributo(ArquivoVolumetrico* arquivo, Atributo* prototipo, const char* nomeEntrada);
  void quantiza(ArquivoVolumetrico* arquivo, const char* nomeEntrada);
  // Finds a file's smallest and largest values, scanning it step by step under a process window
  // when it would scan in one call; false when the user cancelled the scan.
  bool varreValores(ArquivoVolumetrico* arquivo);
  // A scan of sample values runs: the file actions wait for it to end.
  bool isVarrendo() const { return varrendo; }

  // Runs a new instance of the filter prototype on the volume as a background process watched
  // by a process window; a failure to start is shown and nothing runs. When the window reports
  // the run finished, the window and the instance go, and the result volumes of a completed run
  // join the project (those of a cancelled one are freed).
  void iniciaFiltro(FiltroVolumetrico* prototipo, VolumeUChar* volume);

  // A window of the project window reports; false when it is no process window. A run started
  // here is handed over once it ended (nothing before). Any other run: what it changed is
  // brought up to date for the views (redrawn when it says so), and once it ended, a run nobody
  // else keeps goes with its window, what it made joining the project.
  bool notifica(Janela* janela);
  // Frees every run not yet handed over: its window, its process (ended first when it still
  // runs) and what the run made. At shut-down before the scheduler deletes its processes, and
  // from the window's destructor.
  void liberaExecucoes();
  // Every filter run still going ended and freed with its window and results (at shut-down).
  void liberaFiltros();
  // The attribute and quantisation runs not yet handed over.
  const std::vector<Execucao>& emCurso() const { return execucoes; }
  // Who is told of the pieces a volume's save writes (tests hold a save there); none in the
  // program. It must outlive the saves started while it is set.
  void setObservadorSalvamento(SalvaVolumeProcesso::Observador* observador) { observadorSalvamento = observador; }
  SalvaVolumeProcesso::Observador* getObservadorSalvamento() const { return observadorSalvamento; }

private:
  // The output path of an attribute or a quantisation: the save chooser, the extension rule,
  // the refusal of the input file itself and the overwrite question, a refused name going back
  // to the chooser; false when the chooser is cancelled. pastaSaida: the output's folder,
  // opened and held at the check (ArquivosDeSaida::prendePasta) for the run's writer; the
  // caller's to close (-1 when false).
  bool pedeArquivoSaida(const char* titulo, const std::string& extensao, const char* tituloErro,
                        const char* erroSufixo, ArquivoVolumetrico* entrada, std::string* caminho,
                        int* pastaSaida);
  // An ended run, its window gone: what it made for the project joins it (the page of each
  // item's kind takes it), then the run is freed.
  void entregaExecucao(const Execucao& execucao);
  // Frees the run's window-less remains: the process first, then what the window gave it, and
  // what it made and is not the project's (soltos, and what the process lets go).
  static void liberaExecucao(const Execucao& execucao, std::vector<Item*> soltos = {});
  // What a process that never ran made, given up.
  static void descartaProdutos(Processo* processo);

  Lista prototiposAtributo;
  Lista prototiposFiltro;
  std::vector<Execucao> execucoes;
  // The filter runs (their processes leave the scheduler at shut-down instead of ending).
  std::vector<Execucao> filtrosEmExecucao;
  bool varrendo;
  SalvaVolumeProcesso::Observador* observadorSalvamento = nullptr;
};

#endif
