// The rays object's reading of a ".raio" header and its binary file: the header's values come
// from the input (its fixed words well formed, or the raw bytes), the input is also the binary
// file; then the rays' grid is computed and the whole grid, and a piece of it, are loaded.
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "PastaDoProcesso.h"
#include "Raios.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string pasta;

const char* const LINHAS_CABECALHO[] = {
    "arq_raios = raios.bin", "n_raios_por_linha = %s", "n_amostras_por_raio = %s", "posicao_inicialX = %s",
    "posicao_inicialY = %s", "n1 = %s",  "d1 = %s", "n2 = %s", "d2 = %s", "n3 = %s", "d3 = %s"};

void escreve(const std::string& nome, const std::string& conteudo)
{
  FILE* f = std::fopen((pasta + "/" + nome).c_str(), "wb");
  if (f == nullptr)
    return;
  std::fwrite(conteudo.data(), 1, conteudo.size(), f);
  std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_raios");
  // The header names its binary file relative to the current folder.
  if (pasta.empty() || chdir(pasta.c_str()) != 0)
    pasta.clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (pasta.empty() || tamanho < 1)
    return 0;
  const std::string bruto(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  escreve("campo.raio", dados[0] & 1 ? textoComValores(LINHAS_CABECALHO, 11, dados + 1, tamanho - 1) : bruto);
  escreve("raios.bin", bruto);
  try {
    Raios raios((pasta + "/campo.raio").c_str());
    GridVolumetrico grid;
    raios.calculaGrid(&grid);
    if (dados[0] & 2) {
      grid.setInlineInicial(grid.getInlineInicial() + (dados[0] >> 4));
      grid.setCrosslineFinal(grid.getCrosslineFinal() - ((dados[0] >> 2) & 3));
    }
    raios.carregaFrentes(grid);
    if (raios.getNumeroFrentes() < 0)
      __builtin_trap();
    raios.calculaNormais(raios.getNumeroFrentes() / 2);
    raios.setFrenteAtual(-1);
    char texto[1024];
    raios.descreve(texto);
  } catch (const ExcecaoBase&) {
  }
  return 0;
}
