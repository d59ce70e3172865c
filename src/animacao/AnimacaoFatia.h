// A background process that plays a slice through its volume: every period (milliseconds of
// the monotonic clock) the slice moves a few positions along its own axis, looping over a range
// of positions, forwards or backwards. Positions are node indices of the axis; the player shows
// them as line numbers (index x step + 1, lines counted from 1 along the axis). Between moves
// its steps only wait, so the loop sleeps until the next frame.
#ifndef ANIMACAOFATIA_H
#define ANIMACAOFATIA_H

#include "ProcessoFatia.h"

class AnimacaoFatia : public ProcessoFatia {
public:
  // Name "Animação Fatia ", no slice.
  AnimacaoFatia();

  // The period (ms, a negative one counts as 0), positions per move, the first and last line
  // played and the axis's line step (below 1 counts as 1). The range holds at least one
  // position. Brings the slice back into the range.
  void configura(int periodo, int linhasPorPasso, int primeiraLinha, int ultimaLinha, int passo);
  // The values in force, the lines recomputed from the range (index x step + 1).
  void getConfiguracao(int* periodo, int* linhasPorPasso, int* primeiraLinha, int* ultimaLinha,
                       int* passo) const;
  int getNumLinhas() const;
  // The slice's present position index.
  int getPosicao() const;
  // Whether the last step or jump moved the slice.
  bool moveu() const;
  // Jump to the first (last) position of the range; the slice's observers are told.
  void vaiParaInicio();
  void vaiParaFim();
  // Takes the slice's position, or the first of the range when it lies outside, and moves the
  // slice there. Nothing without a slice.
  void ajustaPosicao();
  // Stores the slice and its line count, plays forwards from the slice's position (brought
  // into the range) and starts the process. A scheduler whose table is full refuses it: the
  // process stays PRONTO and ExcecaoBase says so.
  void iniciaAnimacao(Fatia* fatia, int numLinhas);

  // Without a slice: ends and throws ExcecaoBase. Moves once the period has elapsed; notifies
  // its observers at every step.
  void executaPasso() override;

private:
  void move(int posicao);

  int posicao;
  int numLinhas;
  int primeiraPosicao;
  int ultimaPosicao;
  int linhasPorPasso;
  int passo;
  int numPosicoes;
  bool moveuFlag;
};

#endif
