// LAS files: the sections, header entries and data lines of any text.
#include "ArquivoLocal.h"
#include "CurvaLas.h"
#include "ExcecaoBase.h"
#include "LasArquivo.h"
#include "PastaDoProcesso.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  // Built once per process; each input then overwrites the same file.
  static const std::string caminho = pastaDoProcesso("fuzz_las") + "/poco.las";
  gravaArquivo(caminho, std::string(reinterpret_cast<const char*>(dados), tamanho));
  // Text refused with an ExcecaoBase is an ordinary outcome; an exception of another type escapes
  // and ends the run.
  try {
    LasArquivo las(new ArquivoLocal(caminho.c_str()));
    double soma = 0.0;
    // Asks for the value of each sample not marked null.
    for (int k = 0; k < las.getNumCurvas(); ++k)
      for (int i = 0; i < las.getCurva(k)->getNumAmostras(); ++i)
        soma += las.getCurva(k)->isNulo(i) ? 0.0 : las.getCurva(k)->getValor(i);
    (void)soma;
  } catch (ExcecaoBase&) {
  }
  return 0;
}
