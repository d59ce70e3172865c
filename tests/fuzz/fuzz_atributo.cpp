// The attributes over a DVP file whose samples are the fuzz bytes: a small grid and a sample type
// chosen by the first bytes, a samples file of the grid's size (cut or filled with zeros) or, when
// the fourth byte's top bit is set, of the bytes' own size (which the reader refuses unless it is
// the grid's), and each attribute (the four of
// the complex trace and the converter) run to its end or to the failure of a trace, one trace
// at a time; then the envelope in blocks over threads (many traces per read and write) on the
// whole grid or on its later inlines.
#include "ArquivoDVP.h"
#include "Atributo.h"
#include "ConversorDVP.h"
#include "Envelope.h"
#include "ExcecaoBase.h"
#include "FaseAjustada.h"
#include "FaseInstantanea.h"
#include "FrequenciaInstantanea.h"
#include "GridVolumetrico.h"
#include "PastaDoProcesso.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {
std::string pasta;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_atributo");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 4 || pasta.empty())
    return 0;
  static const char* const tipos[] = {"float", "float_be", "char", "short", "int", "double"};
  const int inlines = 1 + dados[0] % 3;
  const int crosslines = 1 + dados[1] % 4;
  const int tempos = 1 + dados[2] % 40;
  const char* tipo = tipos[dados[3] % 6];
  static const size_t bytesPorAmostra[] = {4, 4, 1, 2, 4, 8};
  std::string amostras(reinterpret_cast<const char*>(dados + 4), tamanho - 4);
  if ((dados[3] & 0x80) == 0)
    amostras.resize(static_cast<size_t>(inlines) * crosslines * tempos * bytesPorAmostra[dados[3] % 6], '\0');
  const std::string base = pasta + "/e";
  FILE* f = std::fopen((base + ".dat").c_str(), "wb");
  if (f == nullptr)
    return 0;
  std::fwrite(amostras.data(), 1, amostras.size(), f);
  std::fclose(f);
  const GridVolumetrico grid(1, inlines, 1, 1, crosslines, 1, 0.0f, 4.0f * (tempos - 1), 4.0f);
  try {
    ArquivoDVP descricao;
    descricao.setNomeArquivo((base + ".dvp").c_str());
    descricao.setTipoAtributo(tipo);
    descricao.setGrid(grid);
    if (!descricao.gravaDescricao())
      return 0;
  } catch (ExcecaoBase&) {
    return 0;
  }
  std::unique_ptr<Atributo> atributos[] = {std::make_unique<Envelope>(), std::make_unique<FaseInstantanea>(),
                                           std::make_unique<FaseAjustada>(),
                                           std::make_unique<FrequenciaInstantanea>(),
                                           std::make_unique<ConversorDVP>()};
  for (auto& a : atributos) {
    try {
      ArquivoDVP entrada((base + ".dvp").c_str());
      GridVolumetrico g(grid);
      std::unique_ptr<ArquivoVolumetrico> saida(a->calcula(&entrada, &g, (pasta + "/s.dvp").c_str()));
    } catch (ExcecaoBase&) {
    }
  }
  const GridVolumetrico tardias(inlines > 1 ? 2 : 1, inlines, 1, 1, crosslines, 1, 0.0f, 4.0f * (tempos - 1), 4.0f);
  for (const GridVolumetrico* leitura : {&grid, &tardias}) {
    try {
      ArquivoDVP entrada((base + ".dvp").c_str());
      GridVolumetrico g(*leitura);
      Envelope e;
      e.setThreads(3);
      e.configura(&entrada, &g, (pasta + "/b.dvp").c_str());
      std::unique_ptr<ArquivoVolumetrico> saida(e.getArquivoSaida());
      if (saida && e.inicia()) {
        try {
          while (e.executaPassos() > 0) {
          }
        } catch (ExcecaoBase&) {
        }
        e.termina();
      }
    } catch (ExcecaoBase&) {
    }
  }
  return 0;
}
