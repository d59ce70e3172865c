// Writes a DVP volume of floats over 12 x 10 traces of 50 samples, each sample the given value
// plus its index in thousandths, through the program's own writer, as an operation's run does:
//   escreve_volume <output.dvp> <value> [seconds]
// With seconds, it stops that long after half the traces (a run in mid-write, to be killed).
// The tests run it to end it at chosen instants of its writing.
#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "uso: escreve_volume <saida.dvp> <valor> [segundos]\n");
    return 2;
  }
  const float valor = static_cast<float>(std::atof(argv[2]));
  const GridVolumetrico g(1, 12, 1, 1, 10, 1, 0.0f, 196.0f, 4.0f);
  const int n = g.getNumTempos();
  std::vector<float> traco(static_cast<size_t>(n));
  try {
    ArquivoDVP a;
    a.setNomeArquivo(argv[1]);
    a.setTipoAtributo("float");
    a.setGrid(g);
    a.iniciaEscrita();
    for (int t = 0; t < g.getNumTracos(); ++t) {
      if (argc > 3 && t == g.getNumTracos() / 2) {
        std::printf("metade\n");
        std::fflush(stdout);
        ::sleep(static_cast<unsigned>(std::atoi(argv[3])));
      }
      for (int i = 0; i < n; ++i)
        traco[static_cast<size_t>(i)] = valor + 0.001f * static_cast<float>(t * n + i);
      if (!a.gravaTraco(traco.data()))
        return 1;
    }
    a.terminaEscrita();
  } catch (const ExcecaoBase& e) {
    std::fprintf(stderr, "%s\n", e.getMensagem());
    return 1;
  }
  return 0;
}
