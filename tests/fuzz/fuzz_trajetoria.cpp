// Well trajectory files: the name line and the point lines of any text, and the well built
// from the trajectory.
#include "ArquivoLocal.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "PastaDoProcesso.h"
#include "Poco.h"
#include "TrajetoriaArquivo.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  static const std::string caminho = pastaDoProcesso("fuzz_trajetoria") + "/poco.traj";
  gravaArquivo(caminho, std::string(reinterpret_cast<const char*>(dados), tamanho));
  try {
    TrajetoriaArquivo* t = new TrajetoriaArquivo(new ArquivoLocal(caminho.c_str()));
    Poco poco(t, GridVolumetrico(1, 100, 1, 1, 200, 1, 0.0f, 2000.0f, 4.0f, 10.0, 10.0, 2000.0, 10.0, 10.0,
                                 1000.0, 2000.0, 1000.0));
  } catch (ExcecaoBase&) {
  }
  return 0;
}
