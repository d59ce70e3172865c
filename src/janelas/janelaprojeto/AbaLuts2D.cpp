/*
 * Ties the generic table page to 2D transfer functions, through AcoesLut, the project and the 2D
 * editor. The editor works only on Lut2DComEstatistica, so tabelaEditavel filters what may reach
 * mostraEditor.
 */
#include "AbaLuts2D.h"

#include "AcoesLut.h"
#include "JanelaLut2D.h"
#include "JanelaVV.h"
#include "Lut2D.h"
#include "Lut2DComEstatistica.h"

AbaLuts2D::AbaLuts2D(JanelaProjeto& janela)
    : AbaDeTabelas(janela, Item::LUT2D, &Projeto::getLuts2D, "Luts 2D", "lut2d", "Lut2D")
{
}

KelElement* AbaLuts2D::cria()
{
  return criaPaginaDe<AbaLuts2D>();
}

bool AbaLuts2D::criaTabela()
{
  return AcoesLut::criaLut2D(projeto);
}

bool AbaLuts2D::carregaTabela()
{
  return AcoesLut::carregaLut2D(projeto);
}

void AbaLuts2D::salvaTabela(Item* tabela)
{
  AcoesLut::salvaLut2D(projeto, static_cast<Lut2D*>(tabela));
}

Item* AbaLuts2D::tabelaEditavel(Item* selecionada)
{
  // Null for a table without statistics, as for no selection.
  return dynamic_cast<Lut2DComEstatistica*>(selecionada);
}

void AbaLuts2D::mostraEditor(Item* tabela)
{
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  // The cast is unchecked: the table must be one that tabelaEditavel returned.
  editor->setLut2D(static_cast<Lut2DComEstatistica*>(tabela));
  editor->mostra();
}

void AbaLuts2D::renomeada(Item* tabela)
{
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  if (editor->getLut2D() == tabela)
    editor->setLut2D(editor->getLut2D());
}

void AbaLuts2D::solta(Item* tabela)
{
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  if (editor->getLut2D() == tabela) {
    // Clears the editor's pointer before the table goes away, and hides the window, which has
    // nothing left to edit.
    editor->setLut2D(nullptr);
    editor->esconde();
  }
  // The volume-rendering window never keeps a deleted table: it goes back to its 1D table.
  if (JanelaVV* vv = static_cast<JanelaVV*>(janelaVV))
    vv->retiraLut2D(static_cast<Lut2D*>(tabela));
}

void AbaLuts2D::removeDoProjeto(Item* tabela)
{
  projeto->removeLut2D(static_cast<Lut2D*>(tabela));
}
