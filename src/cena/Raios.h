// Seismic rays traced through a velocity model by an outside ray tracer, and the wave fronts
// that join their samples of equal index. The tracer leaves a text header (".raio") and a
// binary file of big-endian 32-bit reals: rays follow one another line by line, each ray its x
// values, then its y values, then its z values. In memory the coordinates are model cells:
// x' = (x - posicao_inicialX) / d3 (inline), y' = (y - posicao_inicialY) / d2 (crossline),
// z' = z / d1 (depth); the scene takes them as (z', y', x').
//
// Drawn in one of three modes: 0 every ray as a polyline, 1 every front as a lit surface, 2 the
// current front only. Object type RAIO; no grid outline, no manipulation.
#ifndef RAIOS_H
#define RAIOS_H

#include "Objeto.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class Lut1D;

class Raios : public Objeto {
public:
  enum { RAIOS = 0, FRENTES = 1, FRENTE_ATUAL = 2 };

  // Reads the header and measures the binary file; named after the header's path. Throws
  // ExcecaoLerArquivo when either file cannot be opened, and when the header lacks a line, gives
  // fewer than 1 ray a line or 2 samples a ray, a cell size of 0, or a binary file without one
  // whole line.
  explicit Raios(const char* caminhoCabecalho);
  // The Objeto lines and the rays' lines of a project text; no rays are loaded yet (the loader
  // then calls recarregaFrentes). A line that cannot be read throws
  // ExcecaoCargaObjetoPersistente naming "Raios" and the line; display steps below 1 count as 1.
  Raios(FILE* arquivo, Lut1D* lut);
  Raios(const Raios&) = delete;
  Raios& operator=(const Raios&) = delete;
  ~Raios() override;

  // The rays' grid in model cells (1-based): inline c3ini..c3fin, crossline c2ini..c2fin, time
  // 1..n1, all steps 1. ExcecaoLerArquivo when the binary file cannot be read or the last cell
  // lies before the first.
  void calculaGrid(GridVolumetrico* grid);
  // Loads the rays of the sub-range (its inline and crossline limits and steps), counts the
  // fronts and makes room for the normals. A short read throws ExcecaoLerArquivo; the rays read
  // before it stay.
  void carregaFrentes(const GridVolumetrico& subGrid);
  // Loads the stored range again with the stored steps.
  void recarregaFrentes();
  // The leading run of samples at which some mesh triangle is valid.
  void contaFrentes();
  // The normals of front s at every mesh node.
  void calculaNormais(int s);

  void setLut1D(Lut1D* lut);
  Lut1D* getLut1D() const;
  void setIncrementos(int raio, int linha, int amostra);
  void getIncrementos(int* raio, int* linha, int* amostra) const;
  void setVisualizacao(int modo);
  int getVisualizacao() const;
  // Wraps: past the last front gives 0, below 0 gives the last; 0 without fronts.
  void setFrenteAtual(int indice);
  int getFrenteAtual() const;
  int getNumeroFrentes() const;

  const std::string& getArquivoRaios() const;
  int getAmostrasPorRaio() const;
  int getRaiosPorLinha() const;
  int getLinhasNoArquivo() const;
  void getCelulas(int* c2ini, int* c3ini, int* c2fin, int* c3fin) const;
  void getFaixaCarregada(int* linhaInicial, int* linhaFinal, int* raioInicial, int* raioFinal) const;
  void getMalha(int* raiosPorLinha, int* linhas) const;
  int getNumRaiosCarregados() const;
  // Sample s of loaded ray k in model cells (x', y', z'); false outside what is loaded.
  bool getAmostra(int k, int s, float* x, float* y, float* z) const;
  // Normal at mesh node k from the last calculaNormais.
  void getNormal(int k, float* nx, float* ny, float* nz) const;
  // The colour of front s without a lut or through it.
  void corDaFrente(int s, float cor[3]) const;

  // Into a buffer of Item::TAMANHO_DESCRICAO bytes (longer paths are cut).
  void descreve(char* texto) const;
  void imprime(FILE* arquivo) override;
  void desenha(OpcoesDesenho* opcoes) override;
  // Names (manipulatable id, RAIO) and the geometry of the current mode.
  void desenhaSelecao(OpcoesDesenho* opcoes) override;

private:
  struct Raio {
    std::unique_ptr<float[]> x, y, z;
  };

  void liberaRaios();
  void alocaRaio(Raio* raio) const;
  void carrega();
  bool trianguloValido(int s, int p, int q, int r) const;
  int indiceCor(int s) const;
  void desenhaRaios(bool comCores);
  void desenhaFrente(int s, bool comCores);
  void desenhaFrentes(bool comCores);
  void defineLuz() const;
  void defineMaterial(const float cor[3]) const;
  int nos() const;

  Lut1D* lut = nullptr;
  int incRaioVis = 1, incRaioCarga = 1;
  int incLinhaVis = 1, incLinhaCarga = 1;
  int incAmostraVis = 1, incAmostraCarga = 1;
  int modo = RAIOS;
  std::string arquivoRaios;
  float posicaoInicialX = 0, posicaoInicialY = 0;
  int n1 = 0, n2 = 0, n3 = 0;
  float d1 = 0, d2 = 0, d3 = 0;
  int amostrasPorRaio = 0;
  int raiosPorLinha = 0;
  int c2ini = 0, c3ini = 0, c2fin = 0, c3fin = 0;
  int linhaInicial = 0, linhaFinal = 0, raioInicial = 0, raioFinal = 0;
  std::vector<Raio> raios;
  int linhasNoArquivo = 0;
  std::vector<float> nx, ny, nz;
  int raiosCarregadosPorLinha = 0, linhasCarregadas = 0;
  int frentes = 0;
  int frenteAtual = 0;
};

#endif
