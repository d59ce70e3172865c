// Tracks a new horizon (the first free "horizonte%03d", added to the project before tracking
// starts) through a volume chosen in "Volume" from seeds marked in "Sementes" (those off the
// volume's grid are dropped), with the four tracking parameters of its form, which the next form
// starts from. The tracker runs in the background under a process window; both outlive the command.
// The window reports to the owner given (the project window), which deletes both once the
// tracker has ended; without an owner they are handed to whoever asks for them. A tracker that cannot start is reported under "Erro em
// Rastreamento de Horizonte" and its window closed; the empty horizon stays announced.
#ifndef CMDRASTREARHORIZONTE_H
#define CMDRASTREARHORIZONTE_H

#include "ComandoReversivel.h"

class Horizonte;
class Janela;
class Projeto;
class JanelaProcesso;
class Lista;
class RastreadorOtimizador;
class VolumeUChar;

class CmdRastrearHorizonte : public ComandoReversivel {
public:
  explicit CmdRastrearHorizonte(Projeto* projeto, Janela* dono = nullptr);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;
  Horizonte* getHorizonte() const { return horizonte; }
  // The running tracker and its window, now the caller's (null when tracking did not start).
  RastreadorOtimizador* getRastreador() const { return rastreador; }
  JanelaProcesso* getJanela() const { return janela; }

  // The parameters every form starts from: trace window, search window, lowest and highest
  // value (3, 1, 127, 255 at start-up).
  static int parametros[4];

private:
  // Names the seeds whose code lies outside the band menor..maior, before the tracking.
  void avisaSementesForaDaFaixa(VolumeUChar* volume, Lista& sementes, int menor, int maior);

  Projeto* projeto;
  Janela* dono;
  Horizonte* horizonte = nullptr;
  RastreadorOtimizador* rastreador = nullptr;
  JanelaProcesso* janela = nullptr;
};

#endif
