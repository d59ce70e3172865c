/*
 * Answers a click when the button is released: the picked object's word and id go to the window's
 * label, and for button 3 the popup follows. The point handed to the popup is first moved to the
 * nearest grid samples for probes, slices, polygonal slices and horizons; other types get it as
 * picked.
 */
#include "ObjectSelectionHandler.h"

#include "GridVolumetrico.h"
#include "Item.h"
#include "Objeto.h"
#include "Projeto.h"
#include "despachaPopup.h"
#include "janela_visualizacao.h"
#include "textoFormatado.h"

ObjectSelectionHandler::ObjectSelectionHandler(JanelaVisualizacao* j, ScnCanvas* canvas, int bufferSize, int flags,
                                               double pickWidth, double pickHeight)
  : ObjectSelectionBaseHandler(j, canvas, bufferSize, flags, pickWidth, pickHeight)
{
}

std::string ObjectSelectionHandler::rotulo(int tipo, int id)
{
  // The position in the table is the type code, so the order of the words must follow the codes.
  static const char* const palavras[] = {"NENHUM",    "PROBE",      "SEMENTE", "RAIO",   "FATIA",  "FATIA_POLIGONAL",
                                         "POCO",      "SUPERFICIE", "HORIZONTE", "CAMADA", "VOLUME"};
  if (tipo < 0 || tipo > 10)
    return std::string();
  return textoFormatado("%s (%d)\n", palavras[tipo], id);
}

int ObjectSelectionHandler::onPick(ScnManipulatable* m, ScnHit*, int button, int pressed, float x, float y, float z)
{
  Objeto* objeto = dynamic_cast<Objeto*>(m);
  if (!objeto || pressed || !janela || (button != 1 && button != 3))
    return 1;
  janela->setInformacao(rotulo(objeto->getTipo(), objeto->ScnManipulatable::getId()).c_str(), objeto);
  if (button != 3)
    return 1;
  switch (objeto->getTipo()) {
  case Item::PROBE:
  case Item::FATIA:
  case Item::FATIA_POLIGONAL:
  case Item::HORIZONTE: {
    Projeto* projeto = janela->getProjeto();
    // Without a project there is no grid to place the point on, and the popup still opens with the
    // raw point.
    if (!projeto)
      break;
    double tempo, crossline, inlineNum;
    posicionaNoGrid(*projeto->getGrid(), x, y, z, &tempo, &crossline, &inlineNum);
    x = static_cast<float>(tempo);
    y = static_cast<float>(crossline);
    z = static_cast<float>(inlineNum);
    break;
  }
  default:
    break;
  }
  abrePopupPicado(janela, objeto, x, y, z);
  return 1;
}
