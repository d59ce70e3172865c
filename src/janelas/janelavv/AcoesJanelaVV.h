// The toolkit's named actions of the "Visualização Volumétrica" window's canvas and controls:
// each finds its window from the element's "THIS" attribute and calls the window's public
// operation (nothing without one).
#ifndef ACOESJANELAVV_H
#define ACOESJANELAVV_H

class AcoesJanelaVV {
public:
  // Registers every action under its name ("JanelaVV_repaint_act" ...); again is harmless.
  static void registra();
};

#endif
