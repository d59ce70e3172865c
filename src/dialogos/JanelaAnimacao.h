// The player window of a slice animation: the process's name and state, the position as a line
// number of the slice's axis, the player toggles (play backwards, pause, play, stop, to the
// first and to the last position) and the four parameters (frame exposure, lines per step,
// first and last position), applied with "Atualizar" when they fit the axis.
#ifndef JANELAANIMACAO_H
#define JANELAANIMACAO_H

#include "JanelaPlayer.h"

class AnimacaoFatia;

class JanelaAnimacao : public JanelaPlayer {
public:
  // Observes the animation, builds the dialog (not shown) and fills the fields.
  explicit JanelaAnimacao(AnimacaoFatia* animacao);
  // The same dialog without an animation, fields empty.
  JanelaAnimacao();

  AnimacaoFatia* getProcesso() const;
  // Follows the animation: the position after every move, the texts at every change of state.
  void atualiza(Observavel* origem, Aviso* aviso) override;

  // The player's actions.
  void volta();
  void pausa();
  void continua();
  // Ends the animation and takes the dialog off the screen (the slice stays where it is).
  void cancela();
  // "inicio" or "fim": jump there and pause.
  void vaiParaExtremo(KelElement* toggle);
  // The field's whole new text, kept for "Atualizar" (cut at a whole character to its buffer).
  void guardaTexto(KelElement* campo, const char* texto);
  // Applies the typed values that fit; the fields show the values in force afterwards.
  void aplicaParametros();
  // The close box: ends the animation; -2 (the toolkit hides the dialog).
  int fecha();

  // The exposure, lines-per-step, first and last position fields, in that order.
  KelElement* getCampo(int i) const;

private:
  void criaDialogo();
  void mostraConfiguracao();
  void atualizaPosicao();
  void escreveCampos(int periodo, int linhas, int primeira, int ultima);

  static int voltar_act(KelElement* e, int estado);
  static int pausar_act(KelElement* e, int estado);
  static int continuar_act(KelElement* e, int estado);
  static int cancelar_act(KelElement* e, int estado);
  static int extremo_act(KelElement* e, int estado);
  static int text_act(KelElement* e, int tecla, char* texto);
  static int atualizar_act(KelElement* e);
  static int close_cb(KelElement* e);

  AnimacaoFatia* animacao;
  KelElement* campos[4];
  char textos[4][TAMANHO_CAMPO];
};

#endif
