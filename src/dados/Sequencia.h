// A volume seen as a flat sequence of samples, each available as a byte code and as a real.
#ifndef SEQUENCIA_H
#define SEQUENCIA_H

#include "AmostrasIndexadas.h"

class IteradorSequencia;

class Sequencia : public AmostrasIndexadas {
public:
  ~Sequencia() override;

  // Number of samples.
  int getTamanho() override = 0;
  // Byte code of sample i (0 <= i < getTamanho()).
  unsigned char getCodigo(int i) override = 0;
  // Every sample as a real, in index order; kept by the sequence. May throw ExcecaoBase.
  virtual float* getValoresReais() = 0;
  // Sample i as a real. May throw ExcecaoBase (no quantiser to give reals).
  float getValorReal(int i) override = 0;
  // Every byte code in index order when the sequence keeps them in one block, else null; the
  // walks over many samples read them from there.
  virtual const unsigned char* getCodigos();

  // Clears 256 classes and adds 1 to the class of every sample's byte code.
  void histograma(int classes[256]);
  // A new iterator at the first sample (the caller deletes it), or null when memory fails.
  IteradorSequencia* criaIterador();
};

#endif
