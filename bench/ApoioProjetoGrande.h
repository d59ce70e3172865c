// A large project for the benches: 10,000 objects (5,000 user 1D tables and 5,000 small
// horizons, one file each when saved) over a small grid, in the folder given; or as many tables
// and horizons as asked, over the grid asked.
#ifndef APOIOPROJETOGRANDE_H
#define APOIOPROJETOGRANDE_H

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Projeto.h"

#include <algorithm>
#include <string>
#include <sys/resource.h>

const int TABELAS_GRANDE = 5000, HORIZONTES_GRANDE = 5000;

// A horizon of 4 x 3 nodes over a grid of 3 inlines and 4 crosslines, its heights from altura on.
inline Horizonte* horizontePequeno(const std::string& nome, Lut1D* lut, int altura = 0)
{
  Horizonte* h = new Horizonte();
  h->setNome(nome.c_str());
  h->setGrid(GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 20.0f, 4.0f));
  h->alocaNos(4, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      h->setAtributo(r, c, 127);
      h->setAltura(r, c, static_cast<float>(4 * (r + c) + altura));
    }
  h->setLut1D(lut);
  return h;
}

inline Projeto* projetoGrande(const std::string& onde, int tabelas = TABELAS_GRANDE, int horizontes = HORIZONTES_GRANDE,
                              const GridVolumetrico& grid = GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f))
{
  Projeto* p = new Projeto("medida", onde.c_str(), "Tempo", grid);
  for (int i = 0; i < tabelas; ++i) {
    Lut1D* l = new Lut1D(256);
    l->setNome(("tabela_" + std::to_string(i)).c_str());
    l->insereMarca(i % 256, 0.25f, 0.5f, 0.75f);
    p->adicionaLut1D(l);
  }
  for (int i = 0; i < horizontes; ++i)
    p->adicionaHorizonte(horizontePequeno("horizonte_" + std::to_string(i), p->getLut1DPadrao(), 4 * (i % 3)));
  return p;
}

// The save of a project of n objects holds every object's file open until it commits them: the
// bench's input is made under a limit of open files above that number, when the system lets it
// rise.
inline void permiteArquivosAbertos(int n)
{
  rlimit limite{};
  const rlim_t preciso = static_cast<rlim_t>(n) + 4096;
  if (getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < preciso) {
    limite.rlim_cur = preciso;
    limite.rlim_max = std::max(limite.rlim_max, preciso);
    setrlimit(RLIMIT_NOFILE, &limite);
  }
}

#endif
