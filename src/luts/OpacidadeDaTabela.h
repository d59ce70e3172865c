// What a region asks of the 2D table it paints into: the table's sides and the opacity of its
// cells. The table owns its regions and reads them, so a region sees it only through this.
#ifndef OPACIDADEDATABELA_H
#define OPACIDADEDATABELA_H

class OpacidadeDaTabela {
public:
  // The largest side a table's body may describe.
  static constexpr int TAMANHO_MAXIMO = 4096;

  virtual ~OpacidadeDaTabela() = default;
  virtual int getTamanho1() const = 0;
  virtual int getTamanho2() const = 0;
  // Opacity 0.0 to 1.0; a cell outside the table reads 0 and takes nothing.
  virtual float getOpacidade(int i, int j) const = 0;
  virtual void setOpacidade(int i, int j, float valor) = 0;
};

#endif
