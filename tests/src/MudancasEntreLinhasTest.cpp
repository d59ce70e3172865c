// Objects whose saved text changes on a process's thread while the loop's thread takes their marks
// for the project's snapshot (MudancasDoTexto promises safety from any thread): each object's flag
// of a change not yet marked is set on one thread and taken on the other. In the ThreadSanitizer
// build a flag shared without care is a race, which fails the program.
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

bool contem(const std::vector<const Item*>& itens, const Item* item)
{
  return std::find(itens.begin(), itens.end(), item) != itens.end();
}

} // namespace

// A horizon's heights and a table's opacities changed on a thread while this one takes their marks
// and the notes of what told, as a snapshot does; once the thread has ended, a change made after
// the last mark tells again, for both.
TEST(MudancasEntreLinhas, AMarcaDeUmaLinhaEAMudancaDaOutraNaoSePerdem)
{
  GridVolumetrico g(10, 14, 1, 100, 104, 1, 0.0f, 400.0f, 4.0f);
  g.setCantos(0, 0, 10, 0, 10, 10, 0, 10);
  Lut1D lut(256);
  Horizonte h;
  ASSERT_TRUE(h.setGrid(g));
  MudancasDoTexto mudancas;
  mudancas.segue(&h);
  mudancas.segue(&lut);
  std::vector<const Item*> objetos, terminados;
  bool lista = false;
  auto marca = [&] {
    mudancas.retira(&objetos, &terminados, &lista);
    MarcaDoTexto a, b;
    h.marcaDoTexto(a);
    lut.marcaDoTexto(b);
  };
  for (int rodada = 0; rodada < 20; ++rodada) {
    SCOPED_TRACE(rodada);
    std::atomic<bool> fim{false};
    std::thread processo([&] {
      for (int i = 0; i < 2000; ++i) {
        h.setAltura(i % 5, (i / 5) % 5, static_cast<float>(rodada * 2000 + i));
        lut.setOpacidadeByte(i % 256, static_cast<unsigned char>(i + rodada));
      }
      fim = true;
    });
    while (!fim)
      marca();
    processo.join();
    marca();
    h.setAltura(1, 1, -1.0f - rodada);
    lut.setOpacidadeByte(3, static_cast<unsigned char>(200 + rodada));
    mudancas.retira(&objetos, &terminados, &lista);
    EXPECT_TRUE(contem(objetos, &h));
    EXPECT_TRUE(contem(objetos, &lut));
  }
  mudancas.larga(&h);
  mudancas.larga(&lut);
}
