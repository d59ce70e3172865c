// Base of the sub-grid dialog's "Editar..." dialogs: a small dialog of the selection's ranges
// typed, each a start field and an end field, made once and left hidden (JanelaSubGrid destroys
// it), popped up centred by its page's "Editar..." and closed by its "Fechar", where each range
// typed is repaired against the grid before the selection takes it: a start outside the grid (or
// at its last value) becomes the first value, an end outside (or at the first) the last, and a
// start not below the end gives the whole axis.
#ifndef EDICAO_DE_FAIXAS_H
#define EDICAO_DE_FAIXAS_H

#include "ParteDaJanelaSubGrid.h"

#include <vector>

class EdicaoDeFaixas : public ParteDaJanelaSubGrid {
public:
  void edita();
  // "Fechar": the ranges typed, repaired and taken; the dialog hidden.
  virtual void fechaEdicao() = 0;
  // The fields brought in line with the selection.
  virtual void mostraSelecao() = 0;

  KelElement* getDialogo() const { return dialogo; }

protected:
  // Two fields (start, end) a range.
  EdicaoDeFaixas(JanelaSubGrid& janela, int faixas);

  // The fields made; then the dialog of the given rows of them (in order, over "Fechar", its
  // action acaoFechar), titled.
  void criaCampos();
  void criaDialogo(std::vector<KelElement*> linhas, const char* titulo, const char* acaoFechar);
  void esconde();

  template <class T> static void reparaFaixa(T& inicio, T& fim, T primeiro, T ultimo)
  {
    if (inicio < primeiro || inicio >= ultimo)
      inicio = primeiro;
    if (fim > ultimo || fim <= primeiro)
      fim = ultimo;
    if (inicio >= fim) {
      inicio = primeiro;
      fim = ultimo;
    }
  }

  // Start and end of each range, in order.
  std::vector<KelElement*> campos;

private:
  KelElement* dialogo = nullptr;
};

#endif
