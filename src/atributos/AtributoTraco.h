// The attributes computed one trace per step: each step reads the next trace of the reading
// grid with its header, computes the output trace and writes it with the same header, so every
// output trace keeps its input trace's header. This class holds what they share: the counts,
// the header buffer, the opening and closing of both files, and the progress; each kind
// allocates its own buffers and computes its own trace.
//
// The kinds that turn a float trace into a float trace (calculaReais) compute their traces in
// calculaTraco, with a workspace per thread: their process's steps then only collect what the
// threads of BlocoTracos read, computed and wrote meanwhile (the input read at the traces' places
// from every thread when it can, else in order; the output written in order by one thread); the
// files come out the same as one trace at a time.
#ifndef ATRIBUTOTRACO_H
#define ATRIBUTOTRACO_H

#include "ArquivoVolumetrico.h"
#include "Atributo.h"
#include "BlocoTracos.h"
#include "paginasGrandes.h"

#include <memory>
#include <vector>

class AtributoTraco : public Atributo {
public:
  // The output is a writable copy of the input's kind (criaCopiaGravavel: a local DVP for a
  // remote DVP, which only reads) with one value per sample and the input's sample type code.
  void configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida) override;
  // Starts the reading of gridLeitura and the writing of the output, then allocates the
  // buffers; false, with what it started ended and what it allocated freed, when any of that
  // fails.
  bool inicia() override;
  // One trace; false once every trace is done. A trace that cannot be read throws
  // ExcecaoLerArquivo, one that cannot be written ExcecaoGravarArquivo.
  bool executaPasso() override;
  // For the kinds that calculaReais, the traces the threads did since the last step (the first
  // step starts them), else the base's units.
  int executaPassos() override;
  void pausa() override;
  void continua() override;
  // Also called by each kind's destructor: a kind frees nothing a thread may use before (its
  // destructor runs before this class's).
  void paraThreads() override;
  // Threads a step uses: 0 one per core (the default), 1 the calling thread only. Read by
  // inicia.
  void setThreads(int threads);
  // Ends the reading and the writing (only the first time after inicia), frees the buffers and
  // sets concluido when every trace was done; false when the output could not be closed.
  bool termina() override;
  bool concluido() override;
  float getProgresso() override;
  ArquivoVolumetrico* calcula(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida) override;

  ~AtributoTraco() override;

protected:
  explicit AtributoTraco(const char* nome);

  // Samples (or, for a copy of bytes, bytes) of one trace; the grid's time samples by default.
  virtual int amostrasPorTraco();
  // Runs before the files open (a kind's own set-up from gridLeitura).
  virtual void preparaInicio();
  // The kind's buffers for numAmostras; false when memory is missing.
  virtual bool alocaBuffers() = 0;
  // Frees them (also when only some were allocated).
  virtual void liberaBuffers() = 0;
  // Reads, computes and writes one trace (the helpers below read and write it); by default the
  // float trace through calculaTraco on the workspace of thread 0.
  virtual void processaTraco();
  // Whether the kind computes a float output trace from a float input trace with calculaTraco;
  // its alocaBuffers then allocates a workspace for each of numThreads threads.
  virtual bool calculaReais() const;
  // Computes the output trace y of the input trace x (numAmostras each) with the workspace of
  // the thread; called on several threads at once, so it touches nothing else that changes.
  virtual void calculaTraco(int thread, const float* x, float* y);
  // Makes what calculaTraco needs on the thread, called on that thread before its first trace
  // (nothing by default); throws when it cannot, which ends the run with that failure.
  virtual void preparaThread(int thread);

  // The next trace with its header into traco (floats or bytes), or ExcecaoLerArquivo.
  template <class T>
  void leTracoOuLanca(T* traco)
  {
    if (!arquivoEntrada->leTraco(header, traco))
      lancaFalha(true, unidadesFeitas);
  }
  // The trace appended with the header of its input trace, or ExcecaoGravarArquivo.
  template <class T>
  void gravaTracoOuLanca(T* traco)
  {
    if (!arquivoSaida->gravaTraco(header, traco))
      lancaFalha(false, unidadesFeitas);
  }

  int numTracos = 0;
  int numAmostras = 0;
  int unidadesFeitas = 0;
  bool concluidoFlag = false;
  unsigned char* header = nullptr;
  // The threads of the running computation (at least 1).
  int numThreads = 1;

private:
  // The reading, computing and writing of the traces on the block's threads.
  void preparaBloco();
  // Ends what inicia opened: the output is kept when the run is whole (false when it could not
  // be closed), given up otherwise.
  bool encerraArquivos(bool inteiro);
  // Throws ExcecaoLerArquivo (leitura) or ExcecaoGravarArquivo for trace traco (from 0).
  [[noreturn]] void lancaFalha(bool leitura, int64_t traco);

  bool lendo = false;
  bool escrevendo = false;
  BlocoTracos bloco;
  // The block's input and output traces and headers (calculaReais kinds); the traces on huge
  // pages where the system gives them (a run touches them all at its start).
  std::unique_ptr<float[], LiberaPaginasGrandes> entradas, saidas;
  std::vector<unsigned char> headers;
  int tamanhoHeader = 0;
};

#endif
