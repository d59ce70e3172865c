// A cursor over a Sequencia. It reads the samples through their indexed side alone, which
// the sequence that makes the cursor implements.
#ifndef ITERADORSEQUENCIA_H
#define ITERADORSEQUENCIA_H

class AmostrasIndexadas;

class IteradorSequencia {
public:
  // Position 0.
  explicit IteradorSequencia(AmostrasIndexadas* sequencia);
  virtual ~IteradorSequencia();

  void inicio();
  void avanca();
  // The position is at or past the sequence's size.
  bool fim();
  // The sample at the position as a byte code / as a real; at or past the end they throw
  // ExcecaoIterador with the position and the size.
  unsigned char getByte();
  float getValor();

private:
  void verificaPosicao();

  AmostrasIndexadas* sequencia;
  int posicao;
};

#endif
