// A rays object's project text: the Objeto head and the rays' lines with fuzzed values (or the
// raw bytes), then a reload from the binary file it names, which the input also fills.
#include "ExcecaoBase.h"
#include "Item.h"
#include "PastaDoProcesso.h"
#include "Raios.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Left empty when there is no usable folder, and every input is then skipped.
std::string pasta;

// Lines with %s take their value from the input, while the headings and the raios.bin name stay
// fixed, so the text refers to the file each input writes.
const char* const LINHAS_RAIOS[] = {"id = %s",
                                    "nome = \"%s\"",
                                    "visivel = %s",
                                    "grid_visivel = %s",
                                    "Arquivo de raios: raios.bin\n",
                                    "Dados dos raios contidos no arquivo de raios:",
                                    "\t numero de amostras por raio: %s",
                                    "\t numero de raios por linha: %s",
                                    "\t numero de linhas: %s\n",
                                    "Incrementos para carregar raios do arquivo de raios:",
                                    "\t incremento de raios (crossline): %s",
                                    "\t incremento de linhas (inline): %s",
                                    "\t incremento de amostras (tempo): %s\n",
                                    "Dados dos raios carregados do arquivo de raios:",
                                    "\t numero de raios carregados por linha: %s",
                                    "\t numero de linhas carregadas: %s",
                                    "\t indice da primeira linha carregada: %s",
                                    "\t indice da ultima linha carregada: %s",
                                    "\t indice do primeiro raio carregado: %s",
                                    "\t indice do ultimo raio carregado: %s\n",
                                    "Incrementos para visualizar raios carregados:",
                                    "\t incremento de raios (crossline): %s",
                                    "\t incremento de linhas (inline): %s",
                                    "\t incremento de amostras (tempo): %s\n",
                                    "Dados do campo velocidades:",
                                    "\t posicao inicial dos raios na direcao x (posx): %s",
                                    "\t posicao inicial dos raios na direcao y (posy): %s",
                                    "\t num de amostras na direcao 1 (n1): %s",
                                    "\t num de amostras na direcao 2 (n2): %s",
                                    "\t num de amostras na direcao 3 (n3): %s",
                                    "\t tamanho das amostras da direcao 1 (d1): %s",
                                    "\t tamanho das amostras da direcao 2 (d2): %s",
                                    "\t tamanho das amostras da direcao 3 (d3): %s",
                                    "\t celula onde passa o primeiro raio (c2ini): %s",
                                    "\t celula onde passa o primeiro raio (c3ini): %s",
                                    "\t celula onde passa o ultimo raio (c2fin): %s",
                                    "\t celula onde passa o ultimo raio (c3fin): %s"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Set once for the whole run, because the per-input function does not set it again.
  Item::setVersaoCarga(1);
  pasta = pastaDoProcesso("fuzz_raios_texto");
  // Both the text and the fopen below use the bare name raios.bin, so the current folder must be
  // this one. If chdir fails, clearing the path keeps inputs from writing into the folder the run
  // started in.
  if (pasta.empty() || chdir(pasta.c_str()) != 0)
    pasta.clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  // The first byte is the selector, so one byte is the minimum; with none, tamanho - 1 would wrap
  // round to a huge size.
  if (pasta.empty() || tamanho < 1)
    return 0;
  const size_t n = sizeof LINHAS_RAIOS / sizeof LINHAS_RAIOS[0];
  // The selector's low bit picks the form: 0x03 fills the lines above with the remaining bytes,
  // 0x02 uses those bytes as the whole text.
  std::string texto = dados[0] & 1 ? textoComValores(LINHAS_RAIOS, n, dados + 1, tamanho - 1)
                                   : std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  // Written before the object is built, since the reload reads it. It holds the whole input,
  // selector included, and "wb" drops whatever a longer earlier input left.
  if (FILE* b = std::fopen("raios.bin", "wb")) {
    std::fwrite(dados, 1, tamanho, b);
    std::fclose(b);
  }
  // The stream reads texto's own buffer, so texto must outlive f. A lone selector byte with its
  // low bit clear gives an empty text, which some C libraries refuse to open.
  FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
  if (f == nullptr)
    return 0;
  try {
    Raios raios(f, nullptr);
    int r, l, a;
    raios.getIncrementos(&r, &l, &a);
    // Text that was accepted must leave all three increments at 1 or more. The trap is not an
    // exception, so the catch below cannot hide it.
    if (r < 1 || l < 1 || a < 1)
      __builtin_trap();
    raios.recarregaFrentes();
    raios.calculaNormais(0);
    float cor[3];
    // The index equals the number of fronts, one past the last when counting from 0.
    raios.corDaFrente(raios.getNumeroFrentes(), cor);
  } catch (const ExcecaoBase&) {
  }
  // Reached after a rejected text too, and only once raios, local to the try block, is destroyed.
  std::fclose(f);
  return 0;
}
