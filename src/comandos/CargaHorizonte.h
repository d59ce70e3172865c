// The load of a horizon from a file (a ".hzn" body, a text of points): the reading makes the
// horizon; the hand-over gives it the project's default Lut1D and the path as its name and puts it
// among the project's horizons (entregaHorizonte), or says "Arquivo Inválido" under "Horizonte"
// when the file gave no horizon with nodes.
#ifndef CARGAHORIZONTE_H
#define CARGAHORIZONTE_H

#include "Carga.h"

#include <functional>
#include <memory>
#include <string>

class Horizonte;
class Projeto;

class CargaHorizonte : public Carga {
public:
  // How the file at the path becomes a horizon (null, or one without nodes, when it does not).
  typedef std::function<std::unique_ptr<Horizonte>(const std::string& caminho)> Leitor;

  CargaHorizonte(Projeto* projeto, const std::string& caminho, Leitor leitor);
  ~CargaHorizonte() override;
  void le() override;
  void entrega() override;

private:
  Projeto* projeto;
  std::string caminho;
  Leitor leitor;
  std::unique_ptr<Horizonte> horizonte;
};

#endif
