// The files of a save into the project's folder, as one set put in place whole (GravacaoPasta).
#ifndef DESTINOPASTA_H
#define DESTINOPASTA_H

#include "DestinoDoProjeto.h"

class GravacaoPasta;

class DestinoPasta : public DestinoDoProjeto {
public:
  explicit DestinoPasta(GravacaoPasta& g);
  FILE* abre(const std::string& nome) override;
  void fecha(FILE* arquivo) override;
  void mantem(const std::string& nome) override;

private:
  GravacaoPasta& g;
};

#endif
