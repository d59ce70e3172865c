// A large project for the benches: 10,000 objects (5,000 user 1D tables and 5,000 small
// horizons, one file each when saved) over a small grid, in the folder given; or as many tables
// and horizons as asked.
#ifndef APOIOPROJETOGRANDE_H
#define APOIOPROJETOGRANDE_H

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Projeto.h"

#include <string>

const int TABELAS_GRANDE = 5000, HORIZONTES_GRANDE = 5000;

inline Projeto* projetoGrande(const std::string& onde, int tabelas = TABELAS_GRANDE, int horizontes = HORIZONTES_GRANDE)
{
  Projeto* p = new Projeto("medida", onde.c_str(), "Tempo", GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f));
  for (int i = 0; i < tabelas; ++i) {
    Lut1D* l = new Lut1D(256);
    l->setNome(("tabela_" + std::to_string(i)).c_str());
    l->insereMarca(i % 256, 0.25f, 0.5f, 0.75f);
    p->adicionaLut1D(l);
  }
  for (int i = 0; i < horizontes; ++i) {
    Horizonte* h = new Horizonte();
    h->setNome(("horizonte_" + std::to_string(i)).c_str());
    h->setGrid(GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 20.0f, 4.0f));
    h->alocaNos(4, 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        h->setAtributo(r, c, 127);
        h->setAltura(r, c, static_cast<float>(4 * (r + c + i % 3)));
      }
    h->setLut1D(p->getLut1DPadrao());
    p->adicionaHorizonte(h);
  }
  return p;
}

#endif
