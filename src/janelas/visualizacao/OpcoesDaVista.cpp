#include "OpcoesDaVista.h"

#include "JanelaLuz.h"
#include "kel.h"

OpcoesDaVista::OpcoesDaVista(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

OpcoesDaVista::~OpcoesDaVista()
{
  delete janelaLuz;
}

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
  if (!janelaLuz)
    janelaLuz = new JanelaLuz(&janela);
  janelaLuz->mostra(luz[0], luz[1], luz[2]);
}

void OpcoesDaVista::notifica(Janela* origem)
{
  if (!janelaLuz || origem != janelaLuz)
    return;
  double x, y, z;
  janelaLuz->getDirecao(&x, &y, &z);
  luz[0] = static_cast<float>(x);
  luz[1] = static_cast<float>(y);
  luz[2] = static_cast<float>(z);
  luz[3] = 0.0f;
  janela.redesenha();
}

void OpcoesDaVista::getLuz(float luzVista[4]) const
{
  for (int i = 0; i < 4; ++i)
    luzVista[i] = luz[i];
}
