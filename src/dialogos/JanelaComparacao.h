// The player window of a slice comparison: the process's name and state, the name of the volume
// the slice shows, the list of compared volumes, the player toggles (play backwards, pause,
// play, stop, first and last volume), the previous and next buttons, and the exposure of each
// volume, applied as it is typed. The window keeps the toggles consistent itself: the one that
// acts is on, the others off (the jumps leave "Pausa" on as well).
#ifndef JANELACOMPARACAO_H
#define JANELACOMPARACAO_H

#include "JanelaPlayer.h"

class ComparacaoFatia;

class JanelaComparacao : public JanelaPlayer {
public:
  // Observes the comparison, builds the dialog (not shown) and fills it.
  explicit JanelaComparacao(ComparacaoFatia* comparacao);
  // The same dialog without a comparison, empty.
  JanelaComparacao();

  ComparacaoFatia* getProcesso() const;
  // Follows the comparison: the volume's name after every change, the texts at every change of
  // state.
  void atualiza(Observavel* origem, Aviso* aviso) override;
  // "VALUE" of "Volta", "Continua", "inicio", "fim", "Pausa" and "Cancela", in that order.
  void ajustaBotoes(const char* volta, const char* continua, const char* inicio, const char* fim,
                    const char* pausa, const char* cancela);

  // The player's actions; ligado is the toggle's new state (a toggle turned off is put on
  // again and nothing else happens).
  void volta(bool ligado);
  void pausa(bool ligado);
  void continua(bool ligado);
  void vaiParaExtremo(KelElement* toggle, bool ligado);
  // Gives the slice its own volume back, ends the comparison and takes the dialog off the
  // screen.
  void cancela();
  // "anterior" or "proximo": pause and show the previous or next volume.
  void avanca(KelElement* botao);
  // Item (from 1) chosen in the list: pause and show that volume.
  void selecionaVolume(int item, int estado);
  // The exposure as typed: -1 refuses a negative value, else it applies at once and -2.
  int mudaExposicao(const char* texto);
  // The close box: gives the slice its own volume back and ends the comparison; -2.
  int fecha();

  KelElement* getCampoExposicao() const;
  KelElement* getLista() const;

private:
  void criaDialogo();
  void mostraConfiguracao();
  void atualizaPosicao();
  void depoisDeSaltar();

  static int voltar_act(KelElement* e, int estado);
  static int pausar_act(KelElement* e, int estado);
  static int continuar_act(KelElement* e, int estado);
  static int cancelar_act(KelElement* e, int estado);
  static int extremo_act(KelElement* e, int estado);
  static int avanca_act(KelElement* e);
  static int text_act(KelElement* e, int tecla, char* texto);
  static int list_act(KelElement* e, char* texto, int item, int estado);
  static int close_cb(KelElement* e);

  ComparacaoFatia* comparacao;
  KelElement* botaoAnterior;
  KelElement* botaoProximo;
  KelElement* campoExposicao;
  KelElement* lista;
  char textoExposicao[TAMANHO_CAMPO];
};

#endif
