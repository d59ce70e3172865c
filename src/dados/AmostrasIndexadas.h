// Samples reached by their index: what a cursor over a sequence needs of it, so that the cursor
// stands below the sequence that makes it.
#ifndef AMOSTRASINDEXADAS_H
#define AMOSTRASINDEXADAS_H

class AmostrasIndexadas {
public:
  virtual ~AmostrasIndexadas() = default;

  // Number of samples.
  virtual int getTamanho() = 0;
  // Byte code of sample i (0 <= i < getTamanho()).
  virtual unsigned char getCodigo(int i) = 0;
  // Sample i as a real. May throw ExcecaoBase (no quantiser to give reals).
  virtual float getValorReal(int i) = 0;
};

#endif
