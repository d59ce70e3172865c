// Renames an object from a one-field form; the object's own observers are told (null).
#ifndef CMDRENOMEAROBJ_H
#define CMDRENOMEAROBJ_H

#include "ComandoReversivel.h"

#include <string>

class Objeto;

class CmdRenomearObj : public ComandoReversivel {
public:
  explicit CmdRenomearObj(Objeto* objeto);

  // Confirmed, the typed text (even empty) becomes the name.
  void executa() override;
  // The name before executa comes back.
  void desfaz() override;

private:
  Objeto* objeto;
  std::string nomeAnterior;
};

#endif
