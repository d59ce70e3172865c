// The project loader's 2D transfer-function section: a project file whose head and other
// sections are valid, with that section and its two object files taken from the input (parts
// separated by zero bytes; an empty first part names lut2d_001.ocq and lut2d_002.ocq). A
// project that loads is saved again, through the section writer.
#include "ExcecaoBase.h"
#include "Item.h"
#include "PastaDoProcesso.h"
#include "Projeto.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string pasta;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho > 200000)
    return 0;
  if (pasta.empty()) {
    pasta = pastaDoProcesso("fuzz_projeto_luts2d");
    gravaArquivo(pasta + "/sementes.ocq", "Numero_de_sementes = 0\n");
  }
  std::vector<std::string> partes(1);
  for (size_t i = 0; i < tamanho; ++i) {
    if (dados[i] == 0 && partes.size() < 3)
      partes.emplace_back();
    else
      partes.back() += static_cast<char>(dados[i]);
  }
  partes.resize(3);
  const std::string secao =
      partes[0].empty() ? std::string("Numero_de_luts2d = 2\nlut2d_001.ocq\nlut2d_002.ocq\n") : partes[0];
  gravaArquivo(pasta + "/campo.pcq", "versao = 8\neixo_x = Tempo\nNumero_de_arquivos = 0\nNumero_de_luts1d = 0\n" +
                                         secao +
                                         "Numero_de_volumes = 0\nNumero_de_fatias = 0\nNumero_de_horizontes = 0\n"
                                         "Numero_de_raios = 0\nNumero_de_poligonais = 0\nNumero_de_probes = 0\n");
  gravaArquivo(pasta + "/lut2d_001.ocq", "id = 1\nnome = \"primeira\"\n" + partes[1]);
  gravaArquivo(pasta + "/lut2d_002.ocq", "id = 2\nnome = \"segunda\"\n" + partes[2]);
  try {
    Projeto p((pasta + "/campo.pcq").c_str());
    p.salva();
  } catch (ExcecaoBase&) {
  }
  Item::setVersaoCarga(0);
  return 0;
}
