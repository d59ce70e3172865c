// The main 3D view's drawing options handed to every scene object's draw operations.
#ifndef OPCOESDESENHO_H
#define OPCOESDESENHO_H

class OpcoesDesenho {
public:
  explicit OpcoesDesenho(int fundoBranco = 0) : fundoBranco(fundoBranco) {}

  // 1 when the view's background is white, 0 when it is black.
  int getFundoBranco() const { return fundoBranco; }
  void setFundoBranco(int valor) { fundoBranco = valor; }

private:
  int fundoBranco;
};

#endif
