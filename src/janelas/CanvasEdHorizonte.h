// The 2D editor of a horizon against its volume: an inline or crossline section of the volume
// coloured through a Lut1D with the horizon drawn over it, or a map of the whole horizon
// coloured by time. On the sections the pen draws the horizon (optionally snapped to a maximum,
// minimum or zero crossing of the trace) and the eraser and the erase rectangle take it away; on
// the map the eraser takes nodes away and the fill closes holes. Every edit goes straight into
// the shared Horizonte, and each finished one is reported to the editor window.
//
// The image canvas underneath keeps the view, the zoom and the scroll bars; the interaction
// mode picks the tool: 3 zoom rectangle, 4 pen, 5 eraser, 6 fill, 8 erase rectangle.
// The controls' pictures (ImagensEdHorizonte) and their named actions (AcoesEdHorizonte, which
// call the public operations below) are rooms of their own.
#ifndef CANVASEDHORIZONTE_H
#define CANVASEDHORIZONTE_H

#include "ImageCanvas.h"
#include "Lut1D.h"
#include "Ponto.h"
#include "Vigiado.h"

#include <memory>

class Horizonte;
class Janela;
class Projeto;
class VolumeUChar;

class CanvasEdHorizonte : public ImageCanvas {
public:
  static constexpr int MODO_DESENHA = 4;
  static constexpr int MODO_APAGA = 5;
  static constexpr int MODO_PREENCHE = 6;
  static constexpr int MODO_APAGA_AREA = 8;
  static constexpr int VISAO_INLINE = 1;
  static constexpr int VISAO_CROSSLINE = 2;
  static constexpr int VISAO_TEMPO = 3;
  // The toolkit's arrow-key codes.
  static constexpr int TECLA_ESQUERDA = 331;
  static constexpr int TECLA_DIREITA = 333;
  static constexpr int TECLA_CIMA = 328;
  static constexpr int TECLA_BAIXO = 336;

  // The horizon is edited in place; the project gives the colour tables (its default one to
  // begin with; without a project, the horizon's); the window hears each finished edit. None is
  // owned. A horizon whose lattice is not the volume's inlines by crosslines is shown, not edited.
  // A table chosen with "Lut" that the project deletes gives way to the project's default one.
  CanvasEdHorizonte(Horizonte* horizonte, Projeto* projeto, Janela* janela);
  ~CanvasEdHorizonte() override;

  int redesenha() override;
  int botao(int botao, int pressionado, int x, int y, char* status) override;
  int movimento(int x, int y, char* status) override;
  int zoomArea(int estado) override;
  int tecla(int tecla, int flag) override;

  KelElement* getElemento() const { return elemento; }
  VolumeUChar* getVolume() const { return volume; }
  // The horizon or its volume has left the project: neither is read again, and nothing is drawn
  // or edited from then on.
  void solta();
  // Builds the image of the current view and hands it to the image canvas.
  void atualizaImagem();
  // Builds the planes again (same size) and redraws.
  void repinta();
  // The controls that belong to a view become active, the others inactive.
  void ativaFerramentas(int visao);

  // The controls' actions.
  int desenha(int estado);
  int apaga(int estado);
  int apagaArea(int estado);
  int preencher(int estado);
  int setTamanhoPonto(int tamanho);
  int irComeco();
  int irFinal();
  int avanca();
  int recua();
  int mudaVisao(int item, int estado);
  // The jump step typed: its integer value, 1 below 1 (empty or not a number included).
  void setSalto(const char* texto);
  int escolheCor();
  int escolheLut();
  int ajuste(int estado);
  int tipoAjuste(int item, int estado);

  int getLinha() const { return L; }
  int getVisao() const { return visao; }
  int getSalto() const { return salto; }
  int getTamanhoPonto() const { return tamanhoPonto; }
  bool isAjuste() const { return ajusteLigado != 0; }
  int getTipoAjuste() const { return tipoDeAjuste; }
  bool isEditavel() const { return editavel; }
  Lut1D* getLut() const { return lut; }
  void getCor(unsigned char* r, unsigned char* g, unsigned char* b) const;
  // The editor's controls by their place: tools (draw, erase, erase area, fill, cut),
  // pen sizes (0 to 2), navigation (first, previous, next, last).
  KelElement* getFerramenta(int i) const { return ferramentas[i]; }
  KelElement* getTamanho(int i) const { return tamanhos[i]; }
  KelElement* getNavegacao(int i) const { return navegacao[i]; }
  KelElement* getCampoLinha() const { return campoLinha; }
  KelElement* getCampoSalto() const { return campoSalto; }
  KelElement* getListaVisao() const { return listaVisao; }
  KelElement* getBotaoCor() const { return botaoCor; }
  KelElement* getBotaoLut() const { return botaoLut; }
  KelElement* getToggleAjuste() const { return toggleAjuste; }
  KelElement* getListaAjuste() const { return listaAjuste; }

private:
  void criaElementos();
  // The planes of the current view, resized first when the size changed; false (and no image
  // shown) when they cannot be held.
  bool montaImagem();
  void montaMapa();
  void marcaHorizonte(unsigned char r, unsigned char g, unsigned char b);
  void desenhaHorizonte();
  void atualizaLinha();
  // Views 1 and 2: the node of image column k, and whether the horizon holds it.
  bool noDaColuna(int k, int* linha, int* coluna) const;
  bool alturaDoNo(int linha, int coluna, float* altura) const;
  // Whether a height is shown in a section, and on which (fractional) image row.
  bool mostrada(float altura) const;
  float linhaDaAltura(float altura) const;
  // The byte sample of (inline, crossline, time); 0 outside the volume.
  unsigned char amostra(int linhaInline, int colunaCrossline, int t) const;
  void pintaPixel(int k, int r, unsigned char vr, unsigned char vg, unsigned char vb);
  // Pixel (k, r) of a section coloured again from the volume (through the table given, or the
  // sections' table).
  void pintaSecao(int k, int r);
  void pintaSecao(int k, int r, const Lut1D* tabela);
  // The table the sections are coloured with: the one chosen while it exists, then the
  // project's default one.
  Lut1D* tabelaDaSecao();
  void indefineNo(int linha, int coluna);
  bool dentroImagem(int k, int r) const;
  Ponto pontoImagem(int x, int yb) const;
  // Walks the stroke from P to the image point under the canvas point, every passo steps.
  template <typename F>
  void percorre(int x, int yb, int passo, F emCadaPasso);
  void desenhaTraco(int x, int yb);
  void apagaTraco(int x, int yb);
  void apagaRetangulo();
  void preencheNo(int x, int yb);
  // Redraws with the report on: the window hears of the edit once.
  void reporta();
  // A tool's toggle: on switches to the tool, off leaves every tool off.
  int alternaFerramenta(KelElement* toggle, int estado, int novoModo, const char* cursor);
  // The toggle turned on switches the other tools off, sets the cursor and the mode.
  void ligaFerramenta(KelElement* ligada, int novoModo, const char* cursor);
  int numeroLinhas() const;
  void vaiParaLinha(long long linha);

  Horizonte* horizonte;
  Projeto* projeto;
  Janela* janela;
  Vigiado<Lut1D> lut;
  VolumeUChar* volume;
  const unsigned char* dados;
  int nx, ny, nz;
  int i0, di, c0, dc;
  float t0, t1, dt;
  bool editavel;

  KelElement* elemento;
  KelElement* ferramentas[5];
  KelElement* campoLinha;
  KelElement* campoSalto;
  KelElement* tamanhos[3];
  KelElement* navegacao[4];
  KelElement* botaoCor;
  KelElement* botaoLut;
  KelElement* toggleAjuste;
  KelElement* listaAjuste;
  KelElement* listaVisao;

  int L;
  int visao;
  std::unique_ptr<unsigned char[]> planoR, planoG, planoB;
  int iw, ih;
  int modoEntrega;
  unsigned char reportar;
  int tamanhoPonto;
  unsigned char mudaTamanho;
  unsigned char corR, corG, corB;
  Ponto P;
  unsigned char ajusteLigado;
  int tipoDeAjuste;
  int salto;
  char textoLinha[32];
  char textoSalto[16];
};

#endif
