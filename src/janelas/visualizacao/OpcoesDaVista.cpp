#include "OpcoesDaVista.h"

#include "kel.h"

OpcoesDaVista::OpcoesDaVista(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_), luz(&janela_) {}

void OpcoesDaVista::setFundo(bool branco)
{
  KelSetAttribute(janela.getItemMenu(41), "VALUE", branco ? "ON" : "OFF");
  KelSetAttribute(janela.getItemMenu(42), "VALUE", branco ? "OFF" : "ON");
  opcoes.setFundoBranco(branco ? 1 : 0);
  janela.redesenha();
}

void OpcoesDaVista::setGridVisivel(bool visivel)
{
  gridVisivel = visivel;
  KelSetAttribute(janela.getItemMenu(43), "VALUE", visivel ? "ON" : "OFF");
  KelSetAttribute(janela.getItemMenu(44), "VALUE", visivel ? "OFF" : "ON");
  janela.redesenha();
}

void OpcoesDaVista::mostraDirecaoLuz()
{
  luz.mostra();
}

void OpcoesDaVista::notifica(Janela* origem)
{
  if (luz.recebe(origem))
    janela.redesenha();
}

void OpcoesDaVista::getLuz(float luzVista[4]) const
{
  for (int i = 0; i < 4; ++i)
    luzVista[i] = luz.getLuz()[i];
}
