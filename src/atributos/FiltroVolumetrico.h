// A filter of a byte volume held in memory: it makes one or more new byte volumes of the same
// size and survey grid, one inline per step, as a background process. The project window keeps
// one object of each filter, lists them by their item names, and for every run calls configura
// with the chosen volume, then inicia; once concluido is true it takes the volumes of
// getResultados into the project. The filter never deletes its results.
#ifndef FILTROVOLUMETRICO_H
#define FILTROVOLUMETRICO_H

#include "Item.h"
#include "Processo.h"

#include <memory>

class Volume;
class VolumeUChar;

class FiltroVolumetrico : public Processo, public Item {
public:
  FiltroVolumetrico();
  ~FiltroVolumetrico() override;

  using Item::getNome;
  using Processo::getNome;

  // Inlines done over the inline count (1 for a volume without inlines).
  double getProgresso() override;
  // Its input volume.
  bool usa(const Item* objeto) const override;

  // Takes the input volume and its counts and makes the result array; see each filter.
  virtual void configura(VolumeUChar* volume) = 0;
  // The filters take no parameters: this does nothing.
  virtual void setParametros(int a, int b);
  // One result volume.
  virtual int getNumResultados();
  // Stores the address of the array of result volumes.
  virtual void getResultados(Volume*** volumes);
  // Set by the step that finds every inline done.
  virtual bool concluido();
  // A new object of the same filter; the base has none.
  virtual FiltroVolumetrico* novaInstancia();

  // Once concluded, the byte volumes among the results, taken out of the result array.
  void entregaProdutos(std::vector<Item*>* itens) override;
  // The results left in the array, taken out of it.
  void soltaProdutos(std::vector<Item*>* itens) override;

protected:
  // Stores the volume and its counts and makes a result array of one new byte volume of the
  // same counts and grid, named prefixo followed by the input's item name, its bytes left as
  // they come (VolumeUChar::alocaSemZerar): the filter writes every one before it concludes. The
  // volume's allocation failures pass on, leaving the previous results as they were. Clears
  // concluido.
  void preparaResultado(VolumeUChar* volume, const char* prefixo);
  // Gives both names (the item's and the process's).
  void nomeia(const char* nome);

  VolumeUChar* volumeEntrada;
  int nTempos;
  int nCrosslines;
  int nInlines;
  std::unique_ptr<Volume*[]> resultados;
  int inlinesFeitas;
  bool concluidoFlag;
};

#endif
