// The modal dialog "Quantizacao": the lower and upper threshold with which a volume file of
// real samples is quantised to one byte per sample, and whether the quantisation is symmetric
// about zero. It shows two histograms of byte codes (under the settings the file came with, and
// under the settings last applied) with draggable threshold marks, the thresholds as values or
// as percentages of samples, and a preview of 256 traces quantised both ways.
//
// A histogram the file does not keep is made on a thread (HistogramaProcesso) while the dialog
// answers: its place says "Calculando o histograma..." until the thread's end wakes the loop and
// the histogram is drawn (the percentages follow it); the same for the histogram of "Aplicar".
//
// executa answers 0 after "Ok" (the caller's quantiser then holds the settings), 1 after
// "Cancelar", 2 when the dialog was closed otherwise.
#ifndef JANELAQUANTIZACAO_H
#define JANELAQUANTIZACAO_H

#include "GridVolumetrico.h"
#include "Janela.h"

#include <memory>
#include <string>
#include <vector>

class ArquivoVolumetrico;
class HistogramaProcesso;
class Quantizador;
struct GrCanvas;
struct KelElement;

class JanelaQuantizacao : public Janela {
public:
  static const int CLASSES = 256;
  static const int TRACOS = 256;
  static const int MARGEM = 16;

  // The quantiser is the caller's, updated in place; the file is read but not owned.
  JanelaQuantizacao(Quantizador* quantizador, ArquivoVolumetrico* arquivo, const GridVolumetrico& grid);
  ~JanelaQuantizacao() override;

  int executa();

  // The dialog's actions.
  void desenhaHistogramas();
  void redimensiona(int largura, int altura);
  void botao(int botao, int pressionado, int x, int y);
  void movimento(int x);
  void desenhaPrevia();
  void navega(const char* botao);
  void mudaModo(bool simetria);
  // The field's text after a key: false refuses the key.
  bool aceitaTexto(KelElement* campo, const char* texto);
  void ok();
  void aplica();
  void cancela();

  // Read-outs.
  float getLimiarInferior() const;
  float getLimiarSuperior() const;
  float getMinimo() const;
  float getMaximo() const;
  int getMarcador() const;
  const int* getHistograma(int i) const;
  // A histogram (0 the file's, 1 the applied one; -1 either) is still being made.
  bool calculandoHistograma(int i = -1) const;
  // Column k, row r of the initial (0) or applied (1) image, as 0xRRGGBB.
  unsigned getPixelPrevia(int imagem, int k, int r) const;
  // The window x of each marker (upper first, as drawn).
  void getMarcadores(int* xs, int* n) const;
  KelElement* getDialogo() const;
  KelElement* getCanvasHistograma() const;
  KelElement* getCanvasPrevia() const;
  KelElement* getCampo(int superior) const;
  KelElement* getToggle(int porcentagem) const;
  KelElement* getBotao(const char* titulo) const;

private:
  void criaDialogo();
  // Starts the histogram i (0 under the initial quantiser, 1 under the caller's) on its thread;
  // it fills in once made.
  void calculaHistograma(int i);
  // The histogram i made by the thread (a failure's text shown, the counts then 0).
  void recebeHistograma(int i, const std::vector<int>& classes, const std::string& falha);
  // The cumulative fractions of the first histogram.
  void calculaFracoes();
  void escreveQuantizador();
  void escreveCampos();
  int posicao(float v) const;
  float porcentagem(float limiar) const;
  bool classeDaPorcentagem(float p, int* k) const;
  float valorDaClasse(int k) const;
  void desenhaHistograma(const int* h, int base, bool inicial);
  void desenhaMarcador(int x, int y, int cor);
  int xDoValor(float v) const;
  void lePagina(bool reinicia);
  bool leTracoPrevia(int coluna, bool* fim);
  void quantizaColuna(int coluna, const Quantizador* q, unsigned char* r, unsigned char* g, unsigned char* b);
  int tracosHistograma() const;

  Quantizador* quantizador;
  std::unique_ptr<Quantizador> inicial;
  ArquivoVolumetrico* arquivo;
  GridVolumetrico grid;
  float menor, maior, M;
  float limInf, limSup;
  float minimo, maximo;
  int simetrico, porcento;
  int resultado;
  int hist1[CLASSES], hist2[CLASSES];
  // The threads making the first and the second histogram, while they work.
  std::unique_ptr<HistogramaProcesso> calculos[2];
  float F[CLASSES];
  int largura, altura;
  int larguraPrevia, alturaPrevia;
  int arrastando, marcador;
  int n;         // samples per preview trace
  int nLeitura;  // samples per trace of the reading (the buffer's size)
  std::vector<float> traco;
  std::vector<unsigned char> codigos;
  std::vector<float> amostras;
  std::vector<unsigned char> planos[6];
  int naoCarregada;

  KelElement* canvasHist;
  KelElement* canvasPrev;
  KelElement* campos[2];
  KelElement* rotulosPorcento[2];
  KelElement* toggleSimetrico;
  KelElement* togglePorcento;
  KelElement* navegacao[3];
  KelElement* botoes[3];
  GrCanvas* desenhoHist;
  GrCanvas* desenhoPrev;
  GrCanvas* desenhoPrevDuplo;
};

#endif
