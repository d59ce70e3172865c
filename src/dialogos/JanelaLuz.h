// The dialog "Selecao de Ponto de Luz": a shaded sphere with an arrow pointing from the light
// towards it, turned with a virtual trackball or typed as a vector X, Y, Z or as the angles
// Teta and Phi. The light's direction is the opposite of the vector (getDirecao).
//
// Every change of the vector (trackball, a field left, "Cancel", mostra) is reported to the
// owner through its notifica. Typed values take effect when their field loses the focus.
#ifndef JANELALUZ_H
#define JANELALUZ_H

#include "EsferaVirtual.h"
#include "Janela.h"

struct KelElement;

class JanelaLuz : public Janela {
public:
  // Vertices of the sphere's triangle strip.
  static const int VERTICES_ESFERA = 2049;

  JanelaLuz();
  explicit JanelaLuz(Janela* dono);
  ~JanelaLuz() override;

  // Shows the dialog. After "OK" or "Cancel" (and the first time) it starts again from the
  // direction (x, y, z); otherwise it keeps what the user left. -2.
  int mostra(double x, double y, double z);
  // The light's direction: the opposite of the vector.
  void getDirecao(double* x, double* y, double* z) const;

  // The dialog's actions.
  void desenha();
  void redimensiona(int largura, int altura);
  void botao(int botao, int pressionado, int x, int y);
  void movimento(int x, int y);
  // The field's text after a key: false refuses the key.
  bool aceitaTexto(KelElement* campo, const char* texto);
  void vetorParaAngulos();
  void angulosParaVetor();
  void ok();
  void cancela();

  // Read-outs.
  void getVetor(double* x, double* y, double* z) const;
  double getTeta() const;
  double getPhi() const;
  KelElement* getCanvas() const;
  KelElement* getDialogo() const;
  // Field 0 to 4: X, Y, Z, Teta, Phi.
  KelElement* getCampo(int i) const;

private:
  void constroiEsfera();
  void criaDialogo();
  void atualizaTextos();
  void rotacaoPara(double x, double y, double z);
  void anguloDoVetor(double x, double y, double z);
  void vetorDoTrackball(int x, int y);

  double vetor[3];
  double vetorAnterior[3]; // the vector of the last conversion, kept when a zero one is left
  double teta, phi;
  double vetorSalvo[3];
  double eixo[3];
  double angulo;
  int reconstroi;
  int arrastando;
  int largura, altura;
  EsferaVirtual trackball;
  float normais[VERTICES_ESFERA * 3];
  float posicoes[VERTICES_ESFERA * 3];
  static const int TAMANHO_TEXTO = 64;
  char textos[5][TAMANHO_TEXTO];
  KelElement* canvas;
  KelElement* campos[5];
};

#endif
