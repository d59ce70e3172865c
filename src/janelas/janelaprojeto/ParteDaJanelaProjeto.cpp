/*
 * Ties a part to its window: the constructor binds references to the window's own members, and the
 * methods forward to the window.
 */
#include "ParteDaJanelaProjeto.h"

// Bound as references, not copied: once the window changes one of these pointers, a part reads the
// new value with no update call.
ParteDaJanelaProjeto::ParteDaJanelaProjeto(JanelaProjeto& janela)
    : janelaProjeto(janela), projeto(janela.projeto), lut1DCorrente(janela.lut1DCorrente),
      janelaVisualizacao(janela.janelaVisualizacao), janelaVV(janela.janelaVV), janelaLut1D(janela.janelaLut1D),
      janelaLut2D(janela.janelaLut2D), mensagem(janela.mensagem)
{
}

void ParteDaJanelaProjeto::cursorOcupado()
{
  janelaProjeto.cursorOcupado();
}

void ParteDaJanelaProjeto::cursorNormal()
{
  janelaProjeto.cursorNormal();
}

void ParteDaJanelaProjeto::tornaCorrenteVisualizacao()
{
  janelaProjeto.tornaCorrenteVisualizacao();
}

void ParteDaJanelaProjeto::redesenhaVisualizacao()
{
  janelaProjeto.redesenhaVisualizacao();
}

void ParteDaJanelaProjeto::mostraMensagem(const char* titulo, const std::string& texto)
{
  janelaProjeto.mostraMensagem(titulo, texto);
}
