// The attributes computed one trace per step: each step reads the next trace of the reading
// grid with its header, computes the output trace and writes it with the same header, so every
// output trace keeps its input trace's header. This class holds what they share: the counts,
// the header buffer, the opening and closing of both files, and the progress; each kind
// allocates its own buffers and computes its own trace.
#ifndef ATRIBUTOTRACO_H
#define ATRIBUTOTRACO_H

#include "ArquivoVolumetrico.h"
#include "Atributo.h"

class AtributoTraco : public Atributo {
public:
  // The output is a copy of the input's kind (criaCopia) with one value per sample and the
  // input's sample type code.
  void configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida) override;
  // Starts the reading of gridLeitura and the writing of the output, then allocates the
  // buffers; false, with what it started ended and what it allocated freed, when any of that
  // fails.
  bool inicia() override;
  // One trace; false once every trace is done. A trace that cannot be read throws
  // ExcecaoLerArquivo, one that cannot be written ExcecaoGravarArquivo.
  bool executaPasso() override;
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
  // Reads, computes and writes one trace (the helpers below read and write it).
  virtual void processaTraco() = 0;

  // The next trace with its header into traco (floats or bytes), or ExcecaoLerArquivo.
  template <class T>
  void leTracoOuLanca(T* traco)
  {
    if (!arquivoEntrada->leTraco(header, traco))
      lancaFalha(true);
  }
  // The trace appended with the header of its input trace, or ExcecaoGravarArquivo.
  template <class T>
  void gravaTracoOuLanca(T* traco)
  {
    if (!arquivoSaida->gravaTraco(header, traco))
      lancaFalha(false);
  }

  int numTracos = 0;
  int numAmostras = 0;
  int unidadesFeitas = 0;
  bool concluidoFlag = false;
  unsigned char* header = nullptr;

private:
  // Ends what inicia opened; false when the output could not be closed.
  bool encerraArquivos();
  // Throws ExcecaoLerArquivo (leitura) or ExcecaoGravarArquivo for the current trace.
  [[noreturn]] void lancaFalha(bool leitura);

  bool lendo = false;
  bool escrevendo = false;
};

#endif
