/*
 * Ties the generic table page to 1D transfer functions: each override passes a step of the base
 * class's button handling to AcoesLut, the project or the 1D editor. Tables travel as Item
 * pointers and are cast back unchecked, so only Lut1D items may be handed in.
 */
#include "AbaLuts1D.h"

#include "AcoesLut.h"
#include "JanelaLut1D.h"
#include "JanelaVV.h"
#include "Lut1D.h"

AbaLuts1D::AbaLuts1D(JanelaProjeto& janela)
    : AbaDeTabelas(janela, Item::LUT1D, &Projeto::getLuts1D, "Luts 1D", "lut1d", "Lut1D")
{
}

KelElement* AbaLuts1D::cria()
{
  return criaPaginaDe<AbaLuts1D>();
}

bool AbaLuts1D::criaTabela()
{
  return AcoesLut::criaLut1D(projeto);
}

bool AbaLuts1D::carregaTabela()
{
  return AcoesLut::carregaLut1D(projeto, janelaProjeto.getMensagemErro(3));
}

void AbaLuts1D::salvaTabela(Item* tabela)
{
  AcoesLut::salvaLut1D(projeto, static_cast<Lut1D*>(tabela));
}

Item* AbaLuts1D::tabelaEditavel(Item* selecionada)
{
  return AcoesLut::tabelaEditavel(projeto, static_cast<Lut1D*>(selecionada));
}

void AbaLuts1D::mostraEditor(Item* tabela)
{
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  editor->setLut1D(static_cast<Lut1D*>(tabela));
  editor->mostra();
}

bool AbaLuts1D::fixa(Item* tabela) const
{
  return AcoesLut::ehPadrao(projeto, static_cast<Lut1D*>(tabela));
}

void AbaLuts1D::renomeada(Item* tabela)
{
  // An editor showing another table is left alone; one showing this table is given it again after
  // the rename.
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  if (editor->getLut1D() == tabela)
    editor->setLut1D(static_cast<Lut1D*>(tabela));
}

void AbaLuts1D::solta(Item* tabela)
{
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  if (editor->getLut1D() == tabela) {
    editor->setLut1D(nullptr);
    editor->esconde();
  }
  // Unlike the editor, this window may not exist. If it was drawing with the table, it falls back
  // to the project's default one and redraws.
  JanelaVV* vv = static_cast<JanelaVV*>(janelaVV);
  if (vv && vv->getLut1D() == tabela) {
    vv->setLut1D(projeto->getLut1DPadrao());
    vv->desenha();
  }
}

void AbaLuts1D::removeDoProjeto(Item* tabela)
{
  projeto->removeLut1D(static_cast<Lut1D*>(tabela));
}
