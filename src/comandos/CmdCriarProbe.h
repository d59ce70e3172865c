// Creates a probe box through one of the project's volumes from a form of its six limits in
// survey units; appends it and announces it with code 1.
#ifndef CMDCRIARPROBE_H
#define CMDCRIARPROBE_H

#include "ComandoReversivel.h"

class Probe;
class Projeto;

class CmdCriarProbe : public ComandoReversivel {
public:
  explicit CmdCriarProbe(Projeto* projeto);

  void executa() override;
  void desfaz() override;

  Probe* getProbe() const;

private:
  Projeto* projeto;
  Probe* probe;
};

#endif
