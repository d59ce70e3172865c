// A volume seen as a flat sequence of samples, each available as a byte code and as a real.
#ifndef SEQUENCIA_H
#define SEQUENCIA_H

class Sequencia {
public:
  virtual ~Sequencia();

  // Number of samples.
  virtual int getTamanho() = 0;
  // Byte code of sample i (0 <= i < getTamanho()).
  virtual unsigned char getCodigo(int i) = 0;
  // Every sample as a real, in index order; kept by the sequence. May throw ExcecaoBase.
  virtual float* getValoresReais() = 0;
  // Sample i as a real. May throw ExcecaoBase (no quantiser to give reals).
  virtual float getValorReal(int i) = 0;
};

#endif
