/*
 * Binds each part to the editor's own fields by reference, so a change of table, size or flag is
 * seen at once by all parts.
 */
#include "ParteDaJanelaLut2D.h"

ParteDaJanelaLut2D::ParteDaJanelaLut2D(JanelaLut2D& janela_)
    : janela(janela_), tabela(janela_.tabela), n1(janela_.n1), n2(janela_.n2), visao(janela_.visao),
      automatico(janela_.automatico), avo(janela_.avo)
{
}

// Looked up at each call, so parts may be built before the one they refer to.
ControlesLut2D& ParteDaJanelaLut2D::controles() const
{
  return *janela.controles;
}

DesenhoLut2D& ParteDaJanelaLut2D::desenho() const
{
  return *janela.desenho;
}

EstatisticaLut2D& ParteDaJanelaLut2D::estatistica() const
{
  return *janela.estatistica;
}

ServicosEditorLut* ParteDaJanelaLut2D::servicos() const
{
  return janela.servicos();
}

void ParteDaJanelaLut2D::informa()
{
  janela.informa();
}
