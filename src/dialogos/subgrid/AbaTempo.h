// The Tempo page (volume mode only): the start and end valuators over the time bar
// (DesenhoSubGrid draws it), the selected range with "Editar..." (EdicaoTempo), and the time step
// with its "-" and "+" (PassosDaSelecao). A valuator dragged moves its end while the range keeps
// at least a step; released, it puts its end there (one step short of the other end at most).
#ifndef ABA_TEMPO_H
#define ABA_TEMPO_H

#include "ParteDaJanelaSubGrid.h"

class AbaTempo : public ParteDaJanelaSubGrid {
public:
  explicit AbaTempo(JanelaSubGrid& janela);
  static void registraChamadas();
  KelElement* cria();

  // The fields brought in line with the selected range, and with its step.
  void mostraSelecao();
  void mostraIncremento();
  // The start (or end) valuator brought in line with the selection; nothing without the page.
  void mostraInicio();
  void mostraFim();
  // A valuator's value while dragged (arrasto) or on press and release.
  void valorTempo(KelElement* valuator, double v, bool arrasto);
  // The step field's text (tipo 'C'; 't', 'T' the ends): the selection takes its leading
  // number, a step of 0 left out; a text that begins with none changes nothing.
  void textoTempo(char tipo, const char* texto);

  KelElement* getCanvas() const { return canvasTempo; }
  KelElement* getValuator(int fim) const { return fim ? valFim : valIni; }

private:
  void poeValuator(KelElement* v, float valor);

  KelElement* canvasTempo;
  KelElement* valIni;
  KelElement* valFim;
  KelElement* camposTempo[2];
  KelElement* campoIncT;
};

#endif
