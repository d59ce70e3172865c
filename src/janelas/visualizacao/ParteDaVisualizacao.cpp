#include "ParteDaVisualizacao.h"

ParteDaVisualizacao::ParteDaVisualizacao(JanelaVisualizacao& janela_) : janela(janela_) {}
