// A polygonal slice: a vertical section of a volume along a polyline of up to 64 map points
// (x inline, y crossline, fractional survey numbers), each straight piece a SubPoligonal drawn
// through the volume's whole time range in the colours of a Lut1D. The pieces follow the
// points: every point change rebuilds at most the two pieces that meet the point. The object's
// grid is the points' bounding box over the volume's times. Picked with the names (id, 5, 0);
// never dragged.
#ifndef POLIGONAL_H
#define POLIGONAL_H

#include "Objeto.h"
#include "Ponto.h"

#include <cstdio>
#include <vector>

class Lut1D;
class SubPoligonal;
class VolumeUChar;

class Poligonal : public Objeto {
public:
  static const int MAXIMO_PONTOS = 64;

  // No volume, no Lut1D, no points.
  Poligonal();
  // The grid is a copy of the volume's; no points.
  Poligonal(VolumeUChar* volume, Lut1D* lut);
  // As above, then adicionaPonto with each point's x and y.
  Poligonal(VolumeUChar* volume, Lut1D* lut, int numero, const Ponto* pontos);
  // The Objeto lines and the point block of a project text; the pieces are built from the
  // volume. A block that does not read throws ExcecaoCargaObjetoPersistente.
  Poligonal(FILE* arquivo, VolumeUChar* volume, Lut1D* lut);
  Poligonal(const Poligonal&) = delete;
  Poligonal& operator=(const Poligonal&) = delete;
  ~Poligonal() override;

  // The Objeto lines, "numero_pontos = %d", "numero_subpoligonais = %d", one "%f\t%f" line
  // per point.
  void imprime(FILE* arquivo) override;
  // Every value imprime writes from.
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // Reads the point block (no OpenGL): false when a line does not read or the count lies
  // outside 0..MAXIMO_PONTOS.
  static bool lePontos(FILE* arquivo, std::vector<Ponto>* pontos);
  // "Volume: %s\nLut1D: %s\n", "indefinido" for a missing one.
  void getDescricao(char* descricao) override;
  void desenha(OpcoesDesenho* opcoes) override;
  void desenhaSelecao(OpcoesDesenho* opcoes) override;

  // False with 64 points.
  bool adicionaPonto(double x, double y);
  // A new point at position k (0-based), splitting the piece k-1; false with 64 points or k
  // outside 1..n-1.
  bool insereAresta(double x, double y, int k);
  // k 1-based; false outside 1..n.
  bool removePonto(int k);
  bool movePonto(double x, double y, int k);
  int getNumeroPontos() const;
  const Ponto* getPontos() const;
  int getNumeroPecas() const;
  SubPoligonal* getPeca(int j) const;

  VolumeUChar* getVolume() const;
  // Rebuilds every piece from the new volume and updates the grid.
  void setVolume(VolumeUChar* volume);
  Lut1D* getLut1D() const;
  void setLut1D(Lut1D* lut);
  int getInlineInicial() const;
  int getInlineFinal() const;
  int getCrosslineInicial() const;
  int getCrosslineFinal() const;
  float getTempoInicial() const;
  float getTempoFinal() const;
  GridVolumetrico* getGrid();

private:
  void inicia(VolumeUChar* volume, Lut1D* lut);
  SubPoligonal* novaPeca(int de, int para) const;
  void trocaPeca(int j, SubPoligonal* nova);
  void atualizaGrid();
  void desenhaQuad(const SubPoligonal* peca, bool comTextura) const;

  VolumeUChar* volume;
  Lut1D* lut;
  Ponto pontos[MAXIMO_PONTOS];
  int numeroPontos;
  int numeroPecas;
  SubPoligonal* pecas[MAXIMO_PONTOS - 1];
};

#endif
