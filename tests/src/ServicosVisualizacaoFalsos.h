// A stand-in for the main 3D view window, for the tests of its interaction handlers: it holds
// the scene objects in a container, counts redraw requests and keeps the polygonal slices that
// the handlers ask it to create or remove.
#pragma once

#include "Lut1D.h"
#include "Poligonal.h"
#include "ScnManipulatableContainer.h"
#include "manipulacao/ServicosVisualizacao.h"

#include <memory>
#include <string>
#include <vector>

class ServicosVisualizacaoFalsos : public ServicosVisualizacao {
public:
  ServicosVisualizacaoFalsos() : objetos(512), lut(256) {}
  ScnManipulatableContainer* getManipulaveis() override { return &objetos; }
  Projeto* getProjeto() override { return projeto; }
  void redesenha() override { ++redesenhos; }
  Poligonal* criaPoligonal(VolumeUChar* volume, const char* nome) override
  {
    criadas.emplace_back(new Poligonal(volume, &lut));
    criadas.back()->setNome(nome);
    objetos.add(criadas.back().get());
    ++redesenhos;
    return criadas.back().get();
  }
  void removePoligonal(Poligonal* p) override
  {
    if (!p)
      return;
    objetos.remove(p);
    for (auto it = criadas.begin(); it != criadas.end(); ++it)
      if (it->get() == p) {
        criadas.erase(it);
        break;
      }
    ++remocoes;
    ++redesenhos;
  }
  void atualizaListaPoligonais() override { ++atualizacoesLista; }

  ScnManipulatableContainer objetos;
  Lut1D lut;
  Projeto* projeto = nullptr;
  std::vector<std::unique_ptr<Poligonal>> criadas;
  int redesenhos = 0, remocoes = 0, atualizacoesLista = 0;
};
