// The pick handler of the value-query mode: a left click on a probe, slice, polygonal slice or
// horizon reads the survey position under the pointer, placed on the grid, and the value of the
// object's volume there, and draws them in a translucent box at the top left of the view with a
// marker sphere at the point. Any other pick clears the read-out.
#ifndef OBJECT_VALUE_PICKING_H
#define OBJECT_VALUE_PICKING_H

#include "GridVolumetrico.h"
#include "ObjectSelectionBaseHandler.h"

#include <string>
#include <vector>

class Objeto;

class ObjectValuePicking : public ObjectSelectionBaseHandler {
public:
  // Size of each read-out line's buffer, with its terminator.
  static const int TAMANHO_LINHA = 256;

  ObjectValuePicking(JanelaVisualizacao* janela, ScnCanvas* canvas, int bufferSize, int flags, double pickWidth,
                     double pickHeight);

  // Nothing shown until the next query.
  void attach() override;
  // The read-out over the scene, when shown; answers 1.
  int drawAfter() override;
  // Answers 1.
  int onPick(ScnManipulatable* m, ScnHit* hit, int button, int pressed, float x, float y, float z) override;

  // The query at a scene point (x time, y crossline, z inline) on the object; false when the
  // object's type has no value to read.
  bool consulta(Objeto* objeto, float x, float y, float z);
  // The read-out's lines: position always, value and byte when present.
  std::vector<std::string> linhas() const;
  // The box around n lines whose longest has l characters on a canvas of w x h pixels, in
  // normalised device coordinates.
  static void caixa(int n, int l, int w, int h, double* esquerda, double* direita, double* topo, double* base);

  // Colour schemes, for a white (true) or black background: line colour (text, outline, marker)
  // and fill colour with its alpha.
  void setCores(bool fundoBranco, const double linha[3], const double preenchimento[4]);
  void getCores(bool fundoBranco, double linha[3], double preenchimento[4]) const;

  bool isMostrado() const { return mostrado; }
  // Nothing shown until the next query (the project it was read from has gone).
  void esquece() { mostrado = false; }
  void getPonto(double* tempo, double* crossline, double* inlineNum) const;
  bool temValor() const { return comValor; }
  double getValor() const { return valor; }
  bool temByte() const { return comByte; }
  int getByte() const { return byte; }

  // Three lines through the last queried point, each along one axis across the grid.
  void desenhaEixosPonto() const;

private:
  struct Cores {
    double linha[3];
    double preenchimento[4];
  };
  const Cores& coresEmUso() const;
  void desenhaCaixa(int n, int l, int w, int h) const;

  GridVolumetrico grid;
  double ponto[3]; // time, crossline, inline
  double mapa[2];
  bool comValor;
  double valor;
  bool comByte;
  int byte;
  std::string eixo;
  Cores cores[2]; // black background, white background
  bool mostrado;
};

#endif
