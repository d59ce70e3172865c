#include "PainelDeObjetos.h"

#include "Lista.h"
#include "Projeto.h"
#include "kel.h"
#include "objbrowser.h"

#include <string>
#include <vector>

PainelDeObjetos::PainelDeObjetos(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

void PainelDeObjetos::alargaPainel()
{
  if (browser)
    browser->resize(50);
  refazLayout();
}

void PainelDeObjetos::estreitaPainel()
{
  if (browser)
    browser->resize(-50);
  refazLayout();
}

void PainelDeObjetos::alternaPainel()
{
  if (painelVisivel) {
    if (browser)
      browser->collapse();
    KelSetAttribute(janela.getBotao(26), "IMAGE", "close_press");
    painelVisivel = false;
  } else {
    if (browser)
      browser->expand();
    KelSetAttribute(janela.getBotao(26), "IMAGE", "close");
    painelVisivel = true;
  }
  refazLayout();
}

void PainelDeObjetos::refazLayout()
{
  const char* tamanho = KelGetAttribute(dialogoVisualizacao, "SIZE");
  const std::string mesmo = tamanho ? tamanho : "";
  KelSetAttribute(dialogoVisualizacao, "SIZE", mesmo.empty() ? nullptr : mesmo.c_str());
}

void PainelDeObjetos::adicionaDado(Item* item)
{
  browser->addDataObject(item);
}

void PainelDeObjetos::adicionaDados(const std::vector<Item*>& itens)
{
  browser->addDataObjects(itens);
}

void PainelDeObjetos::limpaDados()
{
  browser->clearData();
  browser->redraw();
}

void PainelDeObjetos::atualizaDados()
{
  std::vector<Item*> itens;
  if (Projeto* projeto = janela.getProjeto())
    for (Lista* lista : {projeto->getArquivos(), projeto->getLuts1D(), projeto->getLuts2D()})
      for (int i = 0; i < lista->getNumero(); ++i)
        itens.push_back(lista->get(i));
  browser->syncData(itens);
}

void PainelDeObjetos::setResumoProjeto(const char* resumo)
{
  browser->setProjectInfo(resumo);
}
