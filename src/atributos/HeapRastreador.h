// An indexed max-heap over the cells of a grid of numColunas x numLinhas cells, each cell
// holding at most one candidate (its sample, key and pass): a better candidate for a cell
// updates its record in place, so every operation is logarithmic in the number of cells. A
// cell taken from the top keeps its record, so a later candidate must beat its key.
#ifndef HEAPRASTREADOR_H
#define HEAPRASTREADOR_H

#include <vector>

class HeapRastreador {
public:
  // An empty heap of no cells.
  HeapRastreador();
  // Every cell empty; ExcecaoMemoriaInsuficiente ("Erro de alocacao de memoria.\n") when the
  // cells cannot be held.
  HeapRastreador(int numColunas, int numLinhas);
  virtual ~HeapRastreador();

  // Stores the candidate unless the cell already had one whose key is not strictly lower
  // (false). A cell outside the grid throws ExcecaoBase.
  bool insere(int coluna, int linha, int amostra, float chave, int passo);
  // The cell of the highest key, taken out of the heap; false when the heap is empty.
  bool retiraMelhor(int* coluna, int* linha, int* amostra, float* chave, int* passo);
  // The cell's record; false when it never received a candidate. Outside the grid throws
  // ExcecaoBase.
  bool consulta(int coluna, int linha, int* amostra, float* chave, int* passo) const;
  int getTopo() const { return topo; }

private:
  struct Celula {
    int amostra;
    float chave;
    int passo;    // 0: never received a candidate
    int posicao;  // place in heap, from 1; 0: not in the heap
  };
  void sobe(int p);
  void desce(int p);
  void coloca(int p, int celula);

  int numColunas = 0;
  int numLinhas = 0;
  int numCelulas = 0;
  int topo = 0;
  std::vector<Celula> celulas;
  std::vector<int> heap;
};

#endif
