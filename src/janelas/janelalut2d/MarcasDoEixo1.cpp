/*
 * Toggles colour marks on axis 1 by position and recolours the table from them after each accepted
 * press.
 */
#include "MarcasDoEixo1.h"

#include "DesenhoLut2D.h"
#include "Lut2DComEstatistica.h"
#include "kel.h"
#include "pedeCor.h"

#include <algorithm>
#include <cstdlib>

MarcasDoEixo1::MarcasDoEixo1(JanelaLut2D& janela_) : ParteDaJanelaLut2D(janela_)
{
}

int MarcasDoEixo1::procuraMarca(int k)
{
  TVector<MarcaCor>& marcas = tabela->getMarcas1();
  for (int p = 0; p < marcas.getNumero(); ++p)
    if (std::abs(marcas[p].indice - k) < 3)
      return p;
  return -1;
}

void MarcasDoEixo1::removeMarca(int posicao)
{
  tabela->getMarcas1().remove(posicao);
}

void MarcasDoEixo1::adicionaMarca(int k, unsigned char r, unsigned char g, unsigned char b_)
{
  TVector<MarcaCor>& marcas = tabela->getMarcas1();
  // Keeps ascending marks ascending. With marks at 10, 40 and 90, k = 50 gives depois = 1 and goes
  // between 40 and 90; k = 5 leaves -1, ahead of them all.
  int depois = -1;
  for (int p = 0; p < marcas.getNumero(); ++p)
    if (marcas[p].indice < k)
      depois = p;
  marcas.insereApos(MarcaCor{k, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b_)}, depois);
}

void MarcasDoEixo1::pressiona(int x, int yb)
{
  if (avo || !(yb <= MARGEM && x > MARGEM))
    return;
  // Pixels past the left margin are scaled to a code and cut to the last one, n1 - 1.
  const int k = std::min(static_cast<int>((x - MARGEM) * desenho().getEscalaX()), n1 - 1);
  const int p = procuraMarca(k);
  if (p >= 0) {
    removeMarca(p);
  } else {
    unsigned char r, g, b_;
    // The dialog opens on the colour the table now has at this code, read from row 0.
    tabela->getCorOpacidadeBytes(k, 0, &r, &g, &b_, nullptr);
    if (pedeCor(KEL_POS_MOUSE, KEL_POS_MOUSE, &r, &g, &b_) == 1)
      adicionaMarca(k, r, g, b_);
  }
  tabela->recalculaCores(1);
  desenho().desenha();
  if (automatico)
    informa();
}
