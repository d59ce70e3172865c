// The unit vector of the amplitude gradient along the inline, crossline and time axes, stored
// per sample as three bytes (inline, crossline, time component), each ⌊(g + 1) × 127.5 + 0.5⌋.
// One inline per step, from a ring of three inlines (the one computed, its predecessor and its
// successor); an inline's neighbour outside the grid is the inline itself, so a grid of one
// inline is its own neighbour on both sides. A zero gradient gives the bytes 0, 0, 0.
//
// The buffers live from configura to termina (or the destructor); when they cannot be had,
// configura makes no output file.
#ifndef GRADIENTE_H
#define GRADIENTE_H

#include "ArquivoVolumetrico.h"
#include "Atributo.h"

#include <vector>

class Gradiente : public Atributo {
public:
  // Named "Gradiente".
  Gradiente();
  ~Gradiente() override;

  bool inicia() override;
  bool executaPasso() override;
  bool termina() override;
  bool concluido() override;
  float getProgresso() override;
  void configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida) override;
  Atributo* novaInstancia() override;
  ArquivoVolumetrico* calcula(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida) override;

  // The byte of one unit component: -1 gives 0, 0 gives 128, 1 gives 255; not-a-number gives 0.
  static unsigned char codificaComponente(float g);

protected:
  explicit Gradiente(const char* nome);

  // The buffers for the counts; false when any is missing.
  virtual bool alocaBuffers();
  virtual void liberaBuffers();
  // Runs once the inline of slot s has been read (the phase kinds add their transforms).
  virtual void linhaLida(int s);
  // Slot destino becomes a copy of slot origem.
  virtual void copiaSlot(int destino, int origem);
  // The three components of the gradient at index i of the centre slot m, from its
  // predecessor p and successor s, and the neighbours in time and across crosslines.
  virtual void calculaGradiente(int m, int p, int s, int i, int tMenos, int tMais, int jMenos, int jMais, float* gi,
                                float* gx, float* gt);

  // Values per output sample and the output's sample type code.
  virtual int valoresPorAmostra();
  virtual int codigoTipoSaida(ArquivoVolumetrico* entrada);
  // Starts the reading of gridLeitura, the writing and the header areas; false, with what it
  // started ended and the buffers freed, when any of that fails.
  bool abreArquivos();
  // Reads the next inline of the reading, with its trace headers, into slot s.
  void leLinha(int s);
  // The header of trace j of slot s (null when the file keeps none).
  unsigned char* headerDoTraco(int s, int j);
  // The trace of crossline j of the inline being written, or ExcecaoGravarArquivo.
  template <class T>
  void gravaTraco(int slotHeaders, int j, T* traco)
  {
    if (!arquivoSaida->gravaTraco(headerDoTraco(slotHeaders, j), traco))
      lancaFalha(false, j);
  }
  // The neighbours of index i = j * nt + t in time and across crosslines (the index itself at
  // the edges).
  void vizinhos(int j, int t, int* tMenos, int* tMais, int* jMenos, int* jMais) const;

  // The slot's samples.
  float* slot(int s) { return anel.data() + static_cast<size_t>(s) * fatia; }

  float dx = 0.0f;
  float dy = 0.0f;
  float dt = 0.0f;
  int nt = 0;
  int fatia = 0;
  int nx = 0;
  int ni = 0;
  // Slots of the ring of samples.
  int tamanhoAnel = 3;
  static const int TAMANHO_ANEL = 3;
  int unidadesFeitas = 0;
  int linhasLidas = 0;

private:
  // Computes and writes the inline of slot m.
  void calculaFatia(int m, int p, int s);
  [[noreturn]] void lancaFalha(bool leitura, int traco);
  // Ends the reading and gives up a writing still open.
  void encerraArquivos();

  std::vector<float> anel;
  std::vector<unsigned char> tracoSaida;
  unsigned char* headers = nullptr;
  int tamanhoHeader = 0;
  int headersPorLinha = 0;
  bool concluidoFlag = false;
  int atual = 0;
  bool lendo = false;
  bool escrevendo = false;
};

#endif
