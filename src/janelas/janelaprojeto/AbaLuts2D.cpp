#include "AbaLuts2D.h"

#include "AcoesLut.h"
#include "JanelaLut2D.h"
#include "JanelaVV.h"
#include "kel.h"
#include "Lut2D.h"
#include "Lut2DComEstatistica.h"
#include "textoFormatado.h"

#include <string>

AbaLuts2D::AbaLuts2D(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::LUT2D, &Projeto::getLuts2D)
{
}

KelElement* AbaLuts2D::cria()
{
  KelSetFunction("JanelaProjeto_nova_lut2d_act", KelToCallback(acaoDaAba<AbaLuts2D, &AbaLuts2D::novaLut2D>));
  KelSetFunction("JanelaProjeto_carregar_lut2d_act", KelToCallback(acaoDaAba<AbaLuts2D, &AbaLuts2D::carregarLut2D>));
  KelSetFunction("JanelaProjeto_salvar_lut2d_act", KelToCallback(acaoDaAba<AbaLuts2D, &AbaLuts2D::salvarLut2D>));
  KelSetFunction("JanelaProjeto_editar_lut2d_act", KelToCallback(acaoDaAba<AbaLuts2D, &AbaLuts2D::editarLut2D>));
  KelSetFunction("JanelaProjeto_renomear_lut2d_act", KelToCallback(acaoDaAba<AbaLuts2D, &AbaLuts2D::renomearLut2D>));
  KelSetFunction("JanelaProjeto_remover_lut2d_act", KelToCallback(acaoDaAba<AbaLuts2D, &AbaLuts2D::removerLut2D>));
  return paginaDeTabelas("Luts 2D", "lut2d");
}

void AbaLuts2D::novaLut2D()
{
  if (projeto && AcoesLut::criaLut2D(projeto))
    preencheDados();
}

void AbaLuts2D::carregarLut2D()
{
  if (projeto && AcoesLut::carregaLut2D(projeto))
    preencheDados();
}

void AbaLuts2D::salvarLut2D()
{
  if (projeto)
    AcoesLut::salvaLut2D(projeto, static_cast<Lut2D*>(itemSelecionado()));
}

void AbaLuts2D::editarLut2D()
{
  if (!projeto)
    return;
  auto* lut = dynamic_cast<Lut2DComEstatistica*>(itemSelecionado());
  if (!lut)
    return;
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  editor->setLut2D(lut);
  editor->mostra();
}

void AbaLuts2D::renomearLut2D()
{
  if (!projeto)
    return;
  Lut2D* lut = static_cast<Lut2D*>(itemSelecionado());
  if (!lut)
    return;
  janelaProjeto.renomeia(lut);
  preencheDados();
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  if (editor->getLut2D() == lut)
    editor->setLut2D(editor->getLut2D());
}

void AbaLuts2D::removerLut2D()
{
  if (!projeto)
    return;
  Lut2D* lut = static_cast<Lut2D*>(itemSelecionado());
  if (!lut)
    return;
  const std::string pergunta = textoFormatado("Remover %s do projeto?", lut->getNome());
  if (KelAlarm("Lut2D", pergunta.c_str(), "Ok", "Cancelar", nullptr) != 1)
    return;
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  if (editor->getLut2D() == lut) {
    editor->setLut2D(nullptr);
    editor->esconde();
  }
  // The volume-rendering window never keeps a deleted table: it goes back to its 1D table.
  if (JanelaVV* vv = static_cast<JanelaVV*>(janelaVV))
    vv->retiraLut2D(lut);
  projeto->removeLut2D(lut);
  preencheDados();
}
