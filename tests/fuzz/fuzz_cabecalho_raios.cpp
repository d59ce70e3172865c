// The ray header reader (".raio"): any bytes as the header, naming (when they say so) one of the
// binary ray files of the fixture folder, of sizes from empty to a few rays.
#include "CabecalhoRaios.h"
#include "ExcecaoBase.h"
#include "PastaDoProcesso.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string pasta;

void escreve(const std::string& nome, const void* dados, size_t n)
{
  FILE* f = std::fopen((pasta + "/" + nome).c_str(), "wb");
  if (f == nullptr)
    return;
  if (n > 0)
    std::fwrite(dados, 1, n, f);
  std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_cabecalho_raios");
  // Relative names in the header are taken from the current folder.
  if (pasta.empty() || chdir(pasta.c_str()) != 0)
    return 0;
  const std::string zeros(5 * 3 * 12 * 4 + 5, '\0');
  escreve("vazio.bin", nullptr, 0);
  escreve("r", zeros.data(), zeros.size());
  escreve("raios.bin", zeros.data(), 12);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n)
{
  if (pasta.empty())
    return 0;
  escreve("campo.raio", dados, n);
  try {
    CabecalhoRaios c((pasta + "/campo.raio").c_str());
    if (c.getRaiosPorLinha() <= 0 || c.getAmostrasPorRaio() <= 0 || c.getNumLinhas() < 0)
      __builtin_trap();
  } catch (const ExcecaoBase&) {
  }
  return 0;
}
