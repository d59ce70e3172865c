// Flicks a slice between volumes of its volume's geometry: the user marks them among the
// project's volumes whose grid and the slice volume's contain each other, and a comparison
// (300 ms per volume) runs with its player window. A start that fails is shown under "Erro em
// Comparacao da Fatia", and the window and the comparison go.
#ifndef CMDCOMPARARFATIA_H
#define CMDCOMPARARFATIA_H

#include "Comando.h"

class Fatia;
class Lista;
class Projeto;

class CmdCompararFatia : public Comando {
public:
  CmdCompararFatia(Fatia* fatia, Projeto* projeto);
  void executa() override;

  // Appends to candidatos every volume of the project of the slice volume's geometry, in order.
  static void volumesCompativeis(Fatia* fatia, Projeto* projeto, Lista* candidatos);

private:
  Fatia* fatia;
  Projeto* projeto;
};

#endif
