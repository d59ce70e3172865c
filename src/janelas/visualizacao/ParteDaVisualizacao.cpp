/*
 * Binds each part to its window; by default, no commands are declared.
 */
#include "ParteDaVisualizacao.h"

ParteDaVisualizacao::ParteDaVisualizacao(JanelaVisualizacao& janela_) : janela(janela_) {}

void ParteDaVisualizacao::declaraComandos(std::vector<ComandoDaVisualizacao>&) {}
