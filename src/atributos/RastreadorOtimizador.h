// The best-first horizon tracker: from its seeds it grows the horizon through a byte volume one
// trace per step, always accepting next the trace, adjacent to the part already tracked, whose
// best candidate sample correlates best with its seed's reference window (2W + 1 samples around
// the seed's). A neighbour's candidates are the samples within S of the current one whose byte
// lies within [menorValor, maiorValor]. The horizon is re-meshed and redrawn every 100 steps
// (only the normals around the nodes accepted since the last time) and at the end (all of them).
#ifndef RASTREADOROTIMIZADOR_H
#define RASTREADOROTIMIZADOR_H

#include "CandidatoRastreamento.h"
#include "Rastreador.h"

#include <memory>
#include <vector>

class HeapRastreador;

class RastreadorOtimizador : public Rastreador {
public:
  // Process name "RastreadorOtimizador"; W = 3, S = 3, amplitudes 127 to 255.
  RastreadorOtimizador();
  ~RastreadorOtimizador() override;

  // Negative half-windows count as 0; a search window past the trace searches the whole trace.
  void setParametros(int meiaJanelaTraco, int meiaJanelaBusca, int menorValor, int maiorValor);
  void getParametros(int* meiaJanelaTraco, int* meiaJanelaBusca, int* menorValor, int* maiorValor) const;

  using Rastreador::inicia;
  // Clears the horizon on the volume's grid, accepts every seed inside the volume (a seed
  // outside is skipped) and starts the process. ExcecaoMemoriaInsuficiente when the maps, the
  // windows or the heap cannot be held (a trace window of more than INT_MAX values never can).
  void inicia(Horizonte* horizonte, VolumeUChar* volume, Lista* sementes) override;
  // One accepted candidate; without one, the horizon is finished and the process ends.
  void executaPasso() override;
  // "<process name> - <horizon name>".
  void getNome(char* nome) const override;
  // Acceptances (seeds and re-acceptances included) over the cells, at most 1.
  double getProgresso() override;

  // The correlation coefficient of a and b (n values); 0, with correlacaoInvalida set, when
  // either has no variance.
  double correlacao(const double* a, const double* b, int n);

  // Steps since the horizon was last redrawn, shared by every tracker.
  static int contadorPassos;

  // Wall-clock seconds the run spent re-meshing the horizon (for the benchmark).
  double getSegundosMalha() const;

private:
  void semeia(const std::vector<CandidatoRastreamento>& sementes);
  void aceita(const CandidatoRastreamento& candidato);
  void avaliaVizinho(int u, int v, const double* referencia);
  int byte(int t, int u, int v) const { return dados[t + (u + static_cast<long>(v) * nCrosslines) * nTempos]; }
  // The window of 2W + 1 codes less 127 around sample t of trace (u, v), 0 outside the trace.
  void janela(int t, int u, int v, double* destino) const;
  void finaliza();
  // The horizon's time range and normals after the nodes accepted since the last time.
  void atualizaMalha();

  int nColunas = 0;
  int nLinhas = 0;
  const unsigned char* dados = nullptr;
  int nTempos = 0;
  int nCrosslines = 0;
  int nInlines = 0;
  std::vector<float> mapaCorrelacao;
  std::vector<int> mapaPasso;
  std::unique_ptr<HeapRastreador> heap;
  int meiaJanelaTraco = 3;
  int meiaJanelaBusca = 3;
  int menorValor = 127;
  int maiorValor = 255;
  int numSementes = 0;
  std::vector<double> referencias;
  std::vector<double> janelaCandidato;
  CandidatoRastreamento atual;
  int aceitos = 0;
  bool correlacaoInvalida = false;
  // The nodes (row, column) accepted since the last re-meshing, the heights those already
  // defined had, and whether the next re-meshing reads every node (the first of a run).
  std::vector<std::pair<int, int>> aceitosDesdeMalha;
  std::vector<float> alturasSubstituidas;
  bool malhaInteira = true;
  double segundosMalha = 0;
};

#endif
