// The modal dialog that chooses the part of a grid to load: a range and a step on the inline,
// crossline and time axes, with the memory the choice takes beside the memory available. In
// volume mode ("Definicao do Grid do Volume") the grid is a volume file's; in ray mode
// ("Definicao do Grid de Raios") the inline axis counts the ray lines of a ".raio" header, the
// crossline axis the rays of a line, and there is no time page.
//
// The caller runs executa, asks confirmado and reads the choice with getGrid.
#ifndef JANELASUBGRID_H
#define JANELASUBGRID_H

#include "Janela.h"

#include <string>

class GridVolumetrico;
struct KelElement;

class JanelaSubGrid : public Janela {
public:
  enum { RAIOS = 0, VOLUME = 1 };

  // Volume mode: texto is the file's name. Ray mode: texto is the path of the ray header; its
  // faults throw ExcecaoLerArquivo.
  JanelaSubGrid(const GridVolumetrico& grid, const char* texto, int modo);
  // Limits 0 to 1000 (steps 1) on inline and crossline and 0 to 1 in time.
  explicit JanelaSubGrid(int modo);
  ~JanelaSubGrid() override;

  // Presets of the selection, stored as they are.
  void setInlineInicial(int v);
  void setInlineFinal(int v);
  void setInlineIncremento(int v);
  void setCrosslineInicial(int v);
  void setCrosslineFinal(int v);
  void setCrosslineIncremento(int v);
  void setTempoInicial(float v);
  void setTempoFinal(float v);
  void setTempoIncremento(float v);

  void atualizaTextosIX();
  void atualizaTextosTempo();
  void atualizaTextosIncremento();
  void atualizaMemoria();
  // The physical memory available, in Kb (0 when it cannot be read).
  static float memoriaDisponivel();

  // Runs the dialog modally, centred; -2.
  int executa();
  int confirmado() const;
  GridVolumetrico* getGrid(GridVolumetrico* grid) const;

  // Ray mode: what the header gave.
  int getRaiosPorLinha() const;
  int getAmostrasPorRaio() const;
  int getNumLinhasRaios() const;
  const char* getArquivoRaios() const;

  // The dialog's actions.
  void confirma(int sim);
  void editaIX();
  void editaTempo();
  void fechaEdicaoIX();
  void fechaEdicaoTempo();
  void incrementa(char tipo);
  void desenhaArea();
  void desenhaTempo();
  void botaoArea(int botao, int pressionado, int x, int y, const char* estado);
  void movimentoArea(int x, int y, const char* estado);
  void valorTempo(KelElement* valuator, double v, bool arrasto);
  void textoArea(char tipo, const char* texto);
  void textoTempo(char tipo, const char* texto);

  // Coordinates of the area canvas (y from the bottom), and back (y from the top).
  void gridParaCanvas(int inl, int xl, float* x, float* y) const;
  void canvasParaGrid(int x, int y, int* inl, int* xl) const;
  // The selection rectangle's answer to a point (y from the bottom): 1 a corner (the anchor set
  // to the opposite one), 2 inside, 0 elsewhere.
  int testaSelecao(float x, float y);
  void ajustaInline();
  void ajustaCrossline();
  void ajustaTempo();

  // Elements, for those who drive the dialog.
  KelElement* getDialogo() const;
  KelElement* getCanvasArea() const;
  KelElement* getCanvasTempo() const;
  KelElement* getValuator(int fim) const;
  KelElement* getDialogoIX() const;
  KelElement* getDialogoTempo() const;
  // The memory value labels: 0 available, then the estimates.
  KelElement* getRotuloMemoria(int i) const;

private:
  // tamanhoDado, when given, is the size shown in place of the grid's.
  void inicia(const GridVolumetrico& grid, const char* texto, int modo, const char* tamanhoDado);
  void leCabecalhoRaios(const char* caminho);
  void criaDialogo();
  KelElement* criaAbaInfo();
  KelElement* criaAbaIX();
  KelElement* criaAbaTempo();
  KelElement* criaMemoria();
  void criaEdicoes();
  void limitaIncrementos();
  void ajustaEixo(int primeiro, int ultimo, int base, int* inicio, int* fim, int passo) const;
  void retanguloSelecao(float* x1, float* y1, float* x2, float* y2) const;
  void poeValuator(KelElement* v, float valor);
  void mostraDisponivel(float a);
  void iniciaDesenho2D(int largura, int altura);
  void terminaDesenho2D(KelElement* canvas);
  int ultimoRaio(int ultimo) const;

  int ilIni, ilFim, ilInc, xlIni, xlFim, xlInc;
  float tIni, tFim, tInc;
  int sIlIni, sIlFim, sIlInc, sXlIni, sXlFim, sXlInc;
  float sTIni, sTFim, sTInc;
  int modo;
  int confirmacao;
  int largura, altura;
  int modoSelecao;
  int ancoraIl, ancoraXl;
  int ultimoX, ultimoY;
  int deslocIl, deslocXl;
  std::string rotulo, tamanho;
  std::string arqCabecalho, arqRaios;
  int raiosPorLinha, amostrasPorRaio, nLinhasRaios;

  KelElement* canvasArea;
  KelElement* canvasTempo;
  KelElement* valIni;
  KelElement* valFim;
  KelElement* camposIX[4];     // selection of the area page
  KelElement* camposEdIX[4];   // the inline/crossline edit dialog
  KelElement* camposTempo[2];  // the time page
  KelElement* camposEdTempo[2];
  KelElement* campoIncIl;
  KelElement* campoIncXl;
  KelElement* campoIncT;
  KelElement* cursorIl;
  KelElement* cursorXl;
  KelElement* memoria[4];
  KelElement* dialogoIX;
  KelElement* dialogoTempo;
};

#endif
