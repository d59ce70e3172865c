// Seismic data held in memory over a regular sub-grid of the survey: a scene object (object
// type VOLUME) whose outline and name the 3D view draws and which it picks as a box, and a flat
// Sequencia of samples. Axes: x time (nx samples), y crossline (ny), z inline (nz); sample
// (i, j, k) lies at index i + nx * (j + ny * k), the block order of the volume files.
//
// The quantiser in effect is the volume's own when it has one, else its file's, else none. An
// own quantiser is shared with any DVP file saved from the volume and lives while either holds
// it.
#ifndef VOLUME_H
#define VOLUME_H

#include "Objeto.h"
#include "Sequencia.h"

#include <cstdio>
#include <memory>

class ArquivoVolumetrico;
class Quantizador;

class Volume : public Objeto, public Sequencia {
public:
  // No samples, counts 0, scale 1, no file, no own quantiser; the object has a grid outline.
  Volume();
  // Reads the project text written by imprime: the Objeto lines, the grid block, "nx", "ny",
  // "nz", "sx", "sy", "sz" and an optional "temQuantizador" line (absent: no own quantiser,
  // and the line that follows is left for the next reader). The samples are the subclass's.
  explicit Volume(FILE* arquivo);
  ~Volume() override;

  void imprime(FILE* arquivo) override;
  // Every value imprime writes from, as memory.
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // The grid outline in colour scheme 2 and the name at the centre of the box.
  void desenha(OpcoesDesenho* opcoes) override;
  // (time first, time last, crossline first, crossline last, inline first, inline last).
  void caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                       double* zmax) override;
  // The manipulatable id and VOLUME as selection names, and a solid box over the grid.
  void desenhaSelecao(OpcoesDesenho* opcoes) override;

  // Sequencia: nx * ny * nz.
  int getTamanho() override;

  // The samples of another byte volume, for this volume's size.
  virtual void copiaAmostras(Volume* outro) = 0;
  virtual void setAmostrasReais(float* valores, int nx, int ny, int nz) = 0;
  virtual void setAmostras(unsigned char* codigos, int nx, int ny, int nz) = 0;
  virtual float* getAmostrasReais(float** valores) = 0;
  // The byte samples (null while there are none); the volume keeps them.
  virtual unsigned char* getAmostras() = 0;
  // Moves *indiceTempo along the trace (indiceInline, indiceCrossline) to the nearest event:
  // tipo 0 maximum, 1 minimum, 2 zero crossing. The base does nothing.
  virtual void buscaEvento(int tipo, int* indiceTempo, int* indiceInline, int* indiceCrossline);
  // resultado = a * this + b * outro over the same grid. The base works through the reals of
  // both sequences and hands them to resultado->setAmostrasReais.
  virtual void combina(Volume* outro, float a, float b, Volume* resultado);
  virtual void redimensiona(int nx, int ny, int nz) = 0;

  void getDimensoes(int* nx, int* ny, int* nz) const;
  void getEscala(float* sx, float* sy, float* sz) const;
  void setEscala(float sx, float sy, float sz);
  // Linear index of a point: trunc((time - first) / increment) + nt * crossline index +
  // nt * nxl * inline index, the line indices in whole increments; -1 when the point lies
  // outside the volume's grid.
  int getIndice(int inlineNum, int crosslineNum, float tempo);
  // The real value of the sample at a point; ExcecaoBase outside the grid or without a
  // quantiser.
  float getValorReal(int inlineNum, int crosslineNum, float tempo);
  using Sequencia::getValorReal;
  void getLimitesGrid(int* inlineInicial, int* inlineFinal, int* inlineIncremento, int* crosslineInicial,
                      int* crosslineFinal, int* crosslineIncremento, float* tempoInicial, float* tempoFinal,
                      float* tempoIncremento) const;
  GridVolumetrico* getGrid();
  void setGrid(const GridVolumetrico& grid);
  ArquivoVolumetrico* getArquivo() const;
  void setArquivo(ArquivoVolumetrico* arquivo);
  // The quantiser in effect, or null.
  Quantizador* getQuantizador() const;
  std::shared_ptr<Quantizador> getQuantizadorCompartilhado() const;
  // The volume's own quantiser becomes a copy of q (null: none of its own).
  void setQuantizador(const Quantizador* q);
  // Clears 256 classes and counts every byte code; answers the largest class. Without codes
  // the classes are left untouched and the answer is 0.
  int calculaHistograma(int classes[256]);
  // Resizes to the other's counts and takes its codes and scale.
  void copia(Volume* outro);

protected:
  // Called whenever the samples or the quantiser in effect change.
  virtual void amostrasAlteradas();

  ArquivoVolumetrico* arquivo;
  int nx, ny, nz;
  float sx, sy, sz;
  std::shared_ptr<Quantizador> quantizador;
};

#endif
