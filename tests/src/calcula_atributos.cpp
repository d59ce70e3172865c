// Computes every attribute of the program over the DVP volumes entrada_<n>.dvp of a folder
// (n the trace length) into <kind>_<n>.dvp of another, through the attribute process stepped by
// the scheduler as the window's loop steps it: the reproducibility test runs it in several
// fresh processes at once and compares their files.
//   calcula_atributos <input folder> <output folder> <n>...
#include "ArquivoDVP.h"
#include "Atributo.h"
#include "AtributoProcesso.h"
#include "CampoDeNormais.h"
#include "CoerenciaDirecional.h"
#include "ConversorDVP.h"
#include "Envelope.h"
#include "FaseAjustada.h"
#include "FaseInstantanea.h"
#include "FrequenciaInstantanea.h"
#include "Gradiente.h"
#include "Gradiente1D.h"
#include "GridVolumetrico.h"
#include "Processo.h"
#include "processos.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  if (argc < 4) {
    std::fprintf(stderr, "uso: %s <entrada> <saida> <n>...\n", argv[0]);
    return 2;
  }
  const std::string entrada = argv[1], saida = argv[2];
  for (int a = 3; a < argc; ++a) {
    const std::string n = argv[a];
    std::vector<std::pair<std::string, std::unique_ptr<Atributo>>> tipos;
    tipos.emplace_back("gradiente1d", new Gradiente1D());
    tipos.emplace_back("fase", new FaseInstantanea());
    tipos.emplace_back("fase_ajustada", new FaseAjustada());
    tipos.emplace_back("envelope", new Envelope());
    tipos.emplace_back("frequencia", new FrequenciaInstantanea());
    tipos.emplace_back("coerencia", new CoerenciaDirecional());
    tipos.emplace_back("normais", new CampoDeNormais());
    tipos.emplace_back("gradiente", new Gradiente());
    tipos.emplace_back("conversor", new ConversorDVP());
    for (auto& t : tipos) {
      ArquivoDVP arquivo((entrada + "/entrada_" + n + ".dvp").c_str());
      GridVolumetrico grid(*arquivo.getGrid());
      AtributoProcesso p(t.second.get());
      const std::string caminho = saida + "/" + t.first + "_" + n + ".dvp";
      std::unique_ptr<ArquivoVolumetrico> resultado(p.configura(&arquivo, &grid, caminho.c_str()));
      if (!resultado || p.getEstado() == Processo::PRONTO) {
        std::fprintf(stderr, "%s: nao iniciou\n", caminho.c_str());
        return 1;
      }
      while (p.getEstado() != Processo::ENCERRADO)
        processos_executa_passo();
      if (!t.second->concluido()) {
        std::fprintf(stderr, "%s: nao concluiu\n", caminho.c_str());
        return 1;
      }
    }
  }
  return 0;
}
