// What the two slice players (animation and comparison) share: the window watching its process,
// the name, state and position lines, the toggles with their pictures, the dialog's frame, and
// the release of window and process once the process has ended.
//
// Release: when a notification finds the process ended, a one-shot toolkit timer is armed; at
// its tick, on a later pass of the loop and never inside a notification, the window leaves the
// process's observers, deletes the process and deletes itself (its destructor destroys the
// dialog, once). A player therefore lives until its process ends, and is made with new.
#ifndef JANELAPLAYER_H
#define JANELAPLAYER_H

#include "Janela.h"
#include "Observador.h"
#include "imagensPlayer.h"

class Processo;

class JanelaPlayer : public Janela, public Observador {
public:
  // Buffer sizes with the terminator: the name and state lines, the position line, a field.
  static const int TAMANHO_LINHA = 256;
  static const int TAMANHO_POSICAO = 64;
  static const int TAMANHO_CAMPO = 64;

  // Leaves the process's observers (the process is not deleted), stops the release timer and
  // destroys the dialog.
  ~JanelaPlayer() override;

  // Shows (hides) the dialog; -2.
  int mostra();
  int esconde();
  // The process's present state; ENCERRADO without a process.
  int getEstadoProcesso() const;
  KelElement* getDialogo() const;

  // A typed number: leading blanks, an optional sign and decimal digits; a text that does not
  // start so gives 0, and a number beyond the range of an int its limit.
  static int converteInteiro(const char* texto);

protected:
  // Observes the process (when given). The dialog is built by the derived window.
  explicit JanelaPlayer(Processo* processo);

  // The six player toggles "Volta" (off), "Pausa", "Continua" (on), "Cancela", "inicio" and
  // "fim", with the actions given in that order, each showing its picture "<janela>_img_volta",
  // "..._pausa", "..._continua", "..._cancela", "..._inicio", "..._fim" (defined again here) as
  // "IMAGE" and "IMINACTIVE", with "EXPAND" "HORIZONTAL" and "THIS".
  void criaToggles(const char* janela, const char* const acoes[6]);
  // A picture "<janela>_img_<nome>" defined again.
  static void defineImagem(const char* janela, const char* nome, FiguraPlayer figura);
  // The name, state and position labels (empty, expanding; the first two on their lines).
  void criaRotulos();
  // The dialog on the box: "RESIZE" "NO", "THIS", the close callback, the title.
  void criaCaixa(KelElement* conteudo, const char* fechar, const char* titulo);

  // The name and state lines from the process ("Nome:" and "Estado:" without one).
  void atualizaTextos();
  // The position line "POSIÇÃO: " and the text, cut at a whole character to its buffer.
  void escrevePosicao(const char* texto);
  // The state seen at this notification: refreshes the texts when it changed, and arms the
  // release once the process has ended.
  void registraEstado();

  Processo* processo;
  KelElement* caixa;
  KelElement* toggleVolta;
  KelElement* togglePausa;
  KelElement* toggleContinua;
  KelElement* toggleCancela;
  KelElement* toggleInicio;
  KelElement* toggleFim;
  KelElement* rotuloNome;
  KelElement* rotuloEstado;
  KelElement* rotuloPosicao;
  char linhaNome[TAMANHO_LINHA];
  char linhaEstado[TAMANHO_LINHA];
  char linhaPosicao[TAMANHO_POSICAO];

private:
  void agendaLiberacao();
  static int liberar_cb(KelElement* relogio);

  int ultimoEstado; // -1 before the first notification
  KelElement* relogio;
};

#endif
