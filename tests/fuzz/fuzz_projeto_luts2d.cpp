// The project loader's 2D transfer-function section: a project file whose head and other
// sections are valid, beside the project's grid file, with that section and its two object
// files taken from the input (parts separated by zero bytes; an empty first part names
// lut2d_001.ocq and lut2d_002.ocq). A project that loads is saved again, through the section
// writer.
//
// The seed corpus (seeds/fuzz_projeto_luts2d) holds tables as the program writes them: setting
// TARN_FUZZ_SEMENTE_LUTS2D to a path writes them there, as one input, and ends the process.
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Lut2DComEstatistica.h"
#include "PastaDoProcesso.h"
#include "Poligono.h"
#include "Projeto.h"
#include "Retangulo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string pasta;

// What follows the Item lines in the table's object file: its body and statistics block.
std::string corpo(Lut2DComEstatistica& t)
{
  return textoEscrito([&t](FILE* f) { t.escreve(f); });
}

// Two tables as the editor leaves them: one with colour marks on both axes, painted opacities,
// a rectangle and a polygon, and the statistics of its two volumes; one bare.
void gravaSemente(const char* caminho)
{
  Lut2DComEstatistica pintada(16, 8);
  pintada.getMarcas1().adiciona(MarcaCor{0, 0.0f, 0.0f, 255.0f});
  pintada.getMarcas1().adiciona(MarcaCor{15, 255.0f, 64.0f, 0.0f});
  pintada.recalculaCores(1);
  pintada.getMarcas2().adiciona(MarcaCor{3, 255.0f, 255.0f, 255.0f});
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 8; ++j)
      pintada.setOpacidadeByte(i, j, static_cast<unsigned char>(16 * i + j));
  pintada.getRegioes().adiciona(new Retangulo(16, 8, 1.0, 0.5, 9.0, 4.5));
  Poligono* poligono = new Poligono(16, 8, 2.0, 1.0);
  poligono->adicionaPonto(13.0, 2.0);
  poligono->adicionaPonto(8.0, 7.5);
  poligono->adicionaPonto(2.5, 1.5);
  poligono->setModo(Regiao::MULTIPLICA);
  pintada.getRegioes().adiciona(poligono);
  pintada.setNomesSequencias("amplitude", "fase instantanea");
  int32_t* frequencias = pintada.alocaFrequencias();
  for (int k = 0; k < 16 * 8; ++k)
    frequencias[k] = (k * 37) % 101;
  pintada.setReta(0, 1, 15, 6);
  pintada.setTipo(Lut2DComEstatistica::AVO);
  pintada.setNumMaxDesvios(3);
  Lut2DComEstatistica simples(4, 2);
  gravaArquivo(caminho, std::string(1, '\0') + corpo(pintada) + '\0' + corpo(simples));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  if (const char* semente = std::getenv("TARN_FUZZ_SEMENTE_LUTS2D")) {
    gravaSemente(semente);
    std::exit(0);
  }
  pasta = pastaDoProcesso("fuzz_projeto_luts2d");
  // Without its grid the project does not load past its head.
  GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f).grava((pasta + "/campo.grid").c_str());
  gravaArquivo(pasta + "/sementes.ocq", "Numero_de_sementes = 0\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho > 200000 || pasta.empty())
    return 0;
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
