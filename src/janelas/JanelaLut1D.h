// The editor of one 1D transfer function. The user draws the opacity curve with the left button
// (a press sets the entry under the pointer, a drag a straight ramp between the pointer's
// positions), removes a colour mark with the right button near it in the colour strip along the
// bottom or adds one there through the colour dialog, may show the histogram of a chosen
// volume's byte codes behind the curve, and reads below the canvas the entry under the pointer
// with its colour, opacity and the data value it stands for.
//
// The editor changes the table in place and reports each change to its owner (Janela::notifica
// with itself as the origin), at once while "Atualizar Automaticamente" is on, otherwise when
// the user presses "Atualizar". The volume is chosen through the owner (ServicosEditorLut) and
// is used only while it is still among the project's volumes. The table is the project's: once
// the project deletes it (removed, or the project closed) the editor has no table and draws an
// empty canvas.
//
// Canvas: W x H pixels (290 x 270 until resized), origin at the bottom left; the colour strip on
// rows 0 to 13, opacity 0 at row 15 and 1 at row H. With N entries, s = W / N pixels per entry;
// a left button addresses entry trunc(x / s), a right button and the read-out trunc(x / s + 0.5).
#ifndef JANELALUT1D_H
#define JANELALUT1D_H

#include "Janela.h"
#include "Lut1D.h"
#include "Vigiado.h"

#include <memory>

struct GrCanvas;
class ServicosEditorLut;
class VolumeUChar;

class JanelaLut1D : public Janela {
public:
  static const int LARGURA_INICIAL = 290;
  static const int ALTURA_INICIAL = 270;

  // Builds the dialog, mapped and hidden, without a table or a volume.
  explicit JanelaLut1D(Janela* dono);
  JanelaLut1D();
  explicit JanelaLut1D(Lut1D* tabela);
  JanelaLut1D(Janela* dono, Lut1D* tabela);
  ~JanelaLut1D() override;

  // The table to edit: the window and its title take its name. Null only forgets the table.
  // Nothing is redrawn.
  void setLut1D(Lut1D* tabela);
  Lut1D* getLut1D() const;
  // Shows the dialog and draws: -2.
  int mostra();
  // Forgets the volume and the table (the histogram is to be computed again) and hides: -2.
  int esconde();

  // The callbacks' members.
  void desenha();
  void redimensiona(int largura, int altura);
  // botao is '1' (left), '2' or '3' (right); pressionado 1 or 0; y from the top.
  void botao(int botao, int pressionado, int x, int y);
  void movimento(int x, int y);
  int fecha();
  void atualizar();
  void automatica();
  void histograma();
  void volumePrimario();

  KelElement* getDialogo() const;
  KelElement* getCanvas() const;
  VolumeUChar* getVolumePrimario() const;
  // The canvas's size in pixels as the last resize gave it (W and H).
  int getLargura() const;
  int getAltura() const;
  // Red, green and blue planes of the histogram image (256 x 256, row 0 at the bottom).
  const unsigned char* getImagemHistograma(int plano) const;

private:
  void criaDialogo();
  void calculaHistograma();
  // Tells the owner.
  void informa();
  // The primary volume when it is still among the project's volumes; otherwise it is forgotten
  // (with its histogram) and null.
  VolumeUChar* volumeValido();
  ServicosEditorLut* servicos() const;
  float pixelsPorEntrada() const;
  float opacidadeEm(int y) const;
  int limitaY(int y) const;

  Vigiado<Lut1D> tabela;
  VolumeUChar* volume;
  std::weak_ptr<bool> vidaVolume; // whether the volume still exists
  KelElement* canvas;
  KelElement* leitura;
  KelElement* toggleHistograma;
  KelElement* toggleAutomatica;
  KelElement* botaoAtualizar;
  KelElement* botaoVolume;
  GrCanvas* desenhoCanvas;
  GrCanvas* desenhoDuplo;
  int largura, altura;
  int automatico;
  int arrastando;
  int ultimoX, ultimoY;
  unsigned char* planos[3];
  unsigned char histogramaCalculado;
  unsigned char histogramaMostrado;
  char tamanhoCanvas[32];
  char textoLeitura[256];
};

#endif
