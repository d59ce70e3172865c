// The toolkit's named actions of the 2D horizon editor's controls: each finds its canvas from
// the control's "THIS" attribute and calls the canvas's public operation (none without one).
#ifndef ACOESEDHORIZONTE_H
#define ACOESEDHORIZONTE_H

class AcoesEdHorizonte {
public:
  // Registers every action under its name ("EditionCanvas_Desenha_act" ...); again is harmless.
  static void registra();
};

#endif
