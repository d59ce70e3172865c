#include "AbaLuts1D.h"

#include "AcoesLut.h"
#include "JanelaLut1D.h"
#include "JanelaVV.h"
#include "kel.h"
#include "Lut1D.h"
#include "textoFormatado.h"

#include <string>

AbaLuts1D::AbaLuts1D(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::LUT1D, &Projeto::getLuts1D)
{
}

KelElement* AbaLuts1D::cria()
{
  KelSetFunction("JanelaProjeto_nova_lut1d_act", KelToCallback(acaoDaAba<AbaLuts1D, &AbaLuts1D::novaLut1D>));
  KelSetFunction("JanelaProjeto_carregar_lut1d_act", KelToCallback(acaoDaAba<AbaLuts1D, &AbaLuts1D::carregarLut1D>));
  KelSetFunction("JanelaProjeto_salvar_lut1d_act", KelToCallback(acaoDaAba<AbaLuts1D, &AbaLuts1D::salvarLut1D>));
  KelSetFunction("JanelaProjeto_editar_lut1d_act", KelToCallback(acaoDaAba<AbaLuts1D, &AbaLuts1D::editarLut1D>));
  KelSetFunction("JanelaProjeto_renomear_lut1d_act", KelToCallback(acaoDaAba<AbaLuts1D, &AbaLuts1D::renomearLut1D>));
  KelSetFunction("JanelaProjeto_remover_lut1d_act", KelToCallback(acaoDaAba<AbaLuts1D, &AbaLuts1D::removerLut1D>));
  return paginaDeTabelas("Luts 1D", "lut1d");
}

void AbaLuts1D::novaLut1D()
{
  if (projeto && AcoesLut::criaLut1D(projeto))
    preencheDados();
}

void AbaLuts1D::carregarLut1D()
{
  if (projeto && AcoesLut::carregaLut1D(projeto, janelaProjeto.getMensagemErro(3)))
    preencheDados();
}

void AbaLuts1D::salvarLut1D()
{
  if (projeto)
    AcoesLut::salvaLut1D(projeto, static_cast<Lut1D*>(itemSelecionado()));
}

void AbaLuts1D::editarLut1D()
{
  if (!projeto)
    return;
  Lut1D* selecionada = static_cast<Lut1D*>(itemSelecionado());
  if (!selecionada)
    return;
  Lut1D* lut = AcoesLut::tabelaEditavel(projeto, selecionada);
  if (!lut)
    return;
  if (lut != selecionada)
    preencheDados();
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  editor->setLut1D(lut);
  editor->mostra();
}

void AbaLuts1D::renomearLut1D()
{
  if (!projeto)
    return;
  Lut1D* lut = static_cast<Lut1D*>(itemSelecionado());
  if (!lut || AcoesLut::ehPadrao(projeto, lut))
    return;
  janelaProjeto.renomeia(lut);
  preencheDados();
  // The editor's title follows the name.
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  if (editor->getLut1D() == lut)
    editor->setLut1D(lut);
}

void AbaLuts1D::removerLut1D()
{
  if (!projeto)
    return;
  Lut1D* lut = static_cast<Lut1D*>(itemSelecionado());
  if (!lut || AcoesLut::ehPadrao(projeto, lut))
    return;
  const std::string pergunta = textoFormatado("Remover %s do projeto?", lut->getNome());
  if (KelAlarm("Lut1D", pergunta.c_str(), "Ok", "Cancelar", nullptr) != 1)
    return;
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  if (editor->getLut1D() == lut) {
    editor->setLut1D(nullptr);
    editor->esconde();
  }
  JanelaVV* vv = static_cast<JanelaVV*>(janelaVV);
  if (vv && vv->getLut1D() == lut) {
    vv->setLut1D(projeto->getLut1DPadrao());
    vv->desenha();
  }
  projeto->removeLut1D(lut);
  preencheDados();
}
