// Creates a slice through one of the project's volumes. Built from the project alone, the
// constructor itself asks the volume, the orientation and the position; built fully defined (by
// the slice insertion handler), it asks nothing. executa makes the slice with the project's
// default table, appends it and announces it with code 1.
#ifndef CMDCRIARFATIA_H
#define CMDCRIARFATIA_H

#include "ComandoReversivel.h"

#include <string>

class Fatia;
class Projeto;
class Volume;

class CmdCriarFatia : public ComandoReversivel {
public:
  explicit CmdCriarFatia(Projeto* projeto);
  // The name is kept up to 255 characters.
  CmdCriarFatia(Projeto* projeto, const char* nome, Volume* volume, int orientacao, int posicao);

  void executa() override;
  // Announces the slice's removal (code 2), then removes and deletes it.
  void desfaz() override;

  bool isPronto() const;
  const char* getNome() const;
  int getOrientacao() const;
  int getPosicao() const;
  Fatia* getFatia() const;

private:
  void perguntaFatia();

  Fatia* fatia;
  Projeto* projeto;
  int posicao;
  int orientacao;
  Volume* volume;
  std::string nome;
  bool pronto;
};

#endif
