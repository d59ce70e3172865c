// The window in which the user edits one horizon in 2D: the horizon editor canvas above an
// "Atualizar Automaticamente" toggle and an "Atualizar" button. The canvas changes the horizon
// in place; the window tells its owner (the project window) after every finished edit while
// automatic update is on, or when "Atualizar" is pressed. The close box only hides it. It observes
// the project: when its horizon or the volume under it leaves the project, it hides, lets go of
// both at once and deletes itself from a toolkit timer, after the removal under way has returned.
#ifndef JANELAEDHORIZONTE_H
#define JANELAEDHORIZONTE_H

#include "Item.h"
#include "Janela.h"
#include "Observador.h"

#include <memory>

class CanvasEdHorizonte;
class Horizonte;
class Projeto;

class JanelaEdHorizonte : public Janela, public Item, public Observador {
public:
  // Builds and maps the dialog around a new editor canvas of the horizon. The owner hears the
  // reports; the project gives the canvas its colour tables.
  JanelaEdHorizonte(Horizonte* horizonte, Janela* dono, Projeto* projeto);
  // Leaves the owner's list of open editors, then frees the canvas and the dialog.
  ~JanelaEdHorizonte() override;

  // Shows the dialog, builds the canvas's image and activates its zoom bar and the controls of
  // the inline view; -2.
  int mostra();
  // Hides the dialog; -2.
  int esconde();
  // From the canvas after each finished edit: passed on to the owner while automatic update is
  // on.
  void notifica(Janela* origem) override;
  void repinta();
  // The toggle: 1 turns automatic update on (and "Atualizar" off), anything else off.
  int automatica(int estado);
  // "Atualizar": the owner hears of the edits.
  int atualizar();

  // The owner is going away: from now on nothing reports to it, not even the destructor.
  void soltaDono() { dono = nullptr; }
  // Observador: a removal notice (code 2) naming the horizon or its volume closes the editor.
  void atualiza(Observavel* origem, Aviso* aviso) override;
  // The horizon or its volume has left the project: nothing is shown or edited any more.
  bool isSolto() const { return horizonte == nullptr; }

  Horizonte* getHorizonte() const { return horizonte; }
  CanvasEdHorizonte* getCanvas() const { return canvas; }
  KelElement* getDialogo() const { return dialogo; }
  KelElement* getToggle() const { return toggle; }
  KelElement* getBotao() const { return botao; }
  bool isAutomatica() const { return automaticaLigada != 0; }

private:
  void criaDialogo();

  // The toolkit timer's action: the editor deletes itself.
  static int fecha_act(KelElement* e);

  Horizonte* horizonte;
  Projeto* projeto;
  std::weak_ptr<bool> vidaProjeto;
  KelElement* relogio;
  CanvasEdHorizonte* canvas;
  KelElement* toggle;
  KelElement* botao;
  unsigned char automaticaLigada;
  char tamanho[32];
  char titulo[Janela::TAMANHO_NOME + 64];
};

#endif
