/*
 * Holds what the user chose for the drawing and carries each change to the menu and the screen. A
 * setter stores the value, updates its pair of menu items and asks the window to redraw; the light
 * is kept by the dialog object and copied out by getLuz.
 */
#include "OpcoesDaVista.h"

#include "kel.h"

OpcoesDaVista::OpcoesDaVista(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_), luz(&janela_) {}

void OpcoesDaVista::setFundo(bool branco)
{
  // Both items are written each time, so the pair stays opposite; the ids must match those in
  // declaraComandos.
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
  // The caller's array must have room for four floats.
  for (int i = 0; i < 4; ++i)
    luzVista[i] = luz.getLuz()[i];
}

void OpcoesDaVista::declaraComandos(std::vector<ComandoDaVisualizacao>& c)
{
  using C = ComandoDaVisualizacao;
  // Each call returns a command with its own copy of the flag, so nothing in it refers to this
  // function's locals.
  auto fundo = [this](bool branco) {
    return [this, branco](JanelaVisualizacao&) {
      setFundo(branco);
      return KEL_RESULT_DEFAULT;
    };
  };
  auto grid = [this](bool visivel) {
    return [this, visivel](JanelaVisualizacao&) {
      setGridVisivel(visivel);
      return KEL_RESULT_DEFAULT;
    };
  };
  c.push_back(C::item(41, "Opções/Cor de fundo", "Fundo Branco", fundo(true)));
  c.push_back(C::item(42, "Opções/Cor de fundo", "Fundo Preto", fundo(false)));
  c.push_back(C::item(43, "Opções/Grid do Projeto", "Grid Visível", grid(true)));
  c.push_back(C::item(44, "Opções/Grid do Projeto", "Grid Invisível", grid(false)));
  c.push_back(C::item(45, "Opções", "Direção de Iluminação", [this](JanelaVisualizacao&) {
    mostraDirecaoLuz();
    return KEL_RESULT_DEFAULT;
  }));
}
