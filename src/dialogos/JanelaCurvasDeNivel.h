// The window for choosing a horizon's contour levels: a vertical scale from the horizon's
// smallest to its largest height, coloured with the horizon's 1D table, on which each level is
// a small triangular tag. Levels are created by value, by a middle click or at even steps,
// selected and dragged with the left button, edited, removed with the right button or the
// buttons; the "Render Ativo" toggle switches the horizon's contour lines in the 3D view. Each
// level lives in one of the horizon's 64 contour slots, so the levels outlast the window. The
// owner hears of every change of the tags.
#ifndef JANELACURVASDENIVEL_H
#define JANELACURVASDENIVEL_H

#include "Item.h"
#include "Janela.h"

class Horizonte;
struct GrCanvas;
struct KelElement;

class JanelaCurvasDeNivel : public Janela, public Item {
public:
  // A pointer nearer a tag than this share of the height range picks the tag.
  static constexpr float TOLERANCIA = 0.01f;

  // Builds and maps the dialog; the horizon is not owned.
  JanelaCurvasDeNivel(Janela* dono, Horizonte* horizonte);
  ~JanelaCurvasDeNivel() override;

  // Shows the dialog and redraws; -2.
  int mostra();
  // Hides the dialog; -2.
  int esconde();

  // The first free slot takes the level, selected; the owner hears of it. Nothing when all
  // 64 slots are taken (false).
  bool criaTag(float nivel);
  // The active tag nearest the level becomes the selection when nearer than the tolerance
  // (true); otherwise nothing is selected.
  bool procuraTag(float nivel);
  void removeTag(int slot);
  void refazTag(int slot, float nivel);

  // The canvas and the controls' actions.
  int redesenha();
  int redimensiona(int largura, int altura);
  int botao(int botao, int pressionado, int x, int y);
  int movimento(int x, int y);
  int fecha();
  int criar();
  int criarAutomatico();
  int editar();
  int remover();
  int removerTodos();
  int mostraCurvas(int estado);

  // The level a pointer at y (from the top) stands for, and the canvas height (from the
  // bottom) of a level; the bottom for every level when the horizon is flat.
  float nivelDoPonteiro(int y) const;
  int alturaDoNivel(float nivel) const;
  int getSelecionada() const { return selecionada; }
  float getMinimo() const { return minimo; }
  float getMaximo() const { return maximo; }
  KelElement* getDialogo() const { return dialogo; }
  KelElement* getCanvas() const { return canvas; }
  KelElement* getRotulo() const { return rotulo; }
  KelElement* getToggle() const { return toggle; }
  // The buttons by title: "Editar", "Remover Selecionado", "Remover Todos", "Criar Novo",
  // "Criar Automatico"; null for another.
  KelElement* getBotao(const char* titulo) const;

private:
  void montaEscala();
  void leLimites();
  void criaDialogo();
  void avisaDono();
  // The first inactive slot, or -1.
  int slotLivre() const;
  bool ativa(int slot, float* nivel) const;

  Horizonte* horizonte;
  unsigned char R[512], G[512], B[512];
  float minimo, maximo;
  int selecionada;
  unsigned char arrastando;
  int cw, ch;
  KelElement* canvas;
  KelElement* rotulo;
  KelElement* toggle;
  KelElement* botoes[5];
  GrCanvas* desenhoCanvas;
  GrCanvas* desenho;
  char tamanho[32];
  char titulo[Janela::TAMANHO_NOME + 32];
  char textoRotulo[128];
};

#endif
