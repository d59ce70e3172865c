// The SEG-Y geometry scan on arbitrary bytes, in its at-once form (with or without a sub-grid)
// and stepped, with the key positions and byte order taken from the input; then the count of
// nodes without a trace that the reading dialog makes on the same bytes.
#include "ContagemNosSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Processo.h"
#include "SegY.h"
#include "SegY3D.h"
#include "SegYDeBytes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 4)
    return 0;
  const uint8_t modo = dados[0];
  // Key positions among a few that hold whole words in both byte orders, or any byte.
  const int posicoes[] = {9, 13, 17, 21, 181, 185, 189, 193, 197, 201};
  const int byteLine = (modo & 0x40) ? 1 + dados[1] % 236 : posicoes[dados[1] % 10];
  const int byteCrossline = (modo & 0x40) ? 1 + dados[2] % 236 : posicoes[dados[2] % 10];
  const int subAmostra = dados[3];
  // The text header is blanks; the sample count, interval and format are the input's. One mode
  // bit takes the input as the whole file instead (the seed files of real shapes).
  std::string arquivo = (modo & 0x80) ? std::string(reinterpret_cast<const char*>(dados + 4), tamanho - 4)
                                      : segyDeBytes(dados + 4, tamanho - 4, 0);
  if (arquivo.empty())
    return 0;
  FILE* f = fmemopen(&arquivo[0], arquivo.size(), "rb");
  if (f == nullptr)
    return 0;
  try {
    SegY leitor(f, modo & 1);
    leitor.setTrataFatorCoord(modo & 2);
    try {
      leitor.setByteLine(byteLine);
      leitor.setByteCrossline(byteCrossline);
    } catch (const ExcecaoBase&) {
    }
    volatile double soma = 0;
    if (modo & 4) {
      SegY3D v(&leitor);
      v.inicia();
      for (int i = 0; i < 100000 && v.getEstado() != Processo::ENCERRADO; ++i) {
        v.executaPasso();
        soma = soma + v.getProgresso();
      }
      soma = soma + v.isIdentificado() + v.getX4() + v.getMaiorValor();
    } else {
      GridVolumetrico sub(subAmostra % 7, subAmostra % 7 + 3, 1, subAmostra % 5, subAmostra % 5 + 4, 2, 0.0f,
                          static_cast<float>(subAmostra), 4.0f);
      SegY3D v(&leitor, (modo & 8) ? &sub : nullptr);
      soma = soma + v.getOrdem() + v.getLinhaFinal() + v.getCdpFinal() + v.getTempoFinal() + v.getMenorValor() +
             v.getX1() + v.getY3();
    }
  } catch (const ExcecaoBase&) {
  }
  std::fclose(f);

  f = fmemopen(&arquivo[0], arquivo.size(), "rb");
  if (f == nullptr)
    return 0;
  try {
    std::unique_ptr<SegY> leitor(new SegY(f, modo & 1));
    try {
      leitor->setByteLine(byteLine);
      leitor->setByteCrossline(byteCrossline);
    } catch (const ExcecaoBase&) {
    }
    ContagemNosSegY contagem(std::move(leitor));
    for (int i = 0; i < 100000 && !contagem.avanca(1 + subAmostra); ++i) {
    }
    // Summed without overflow: a forged grid's count of nodes stands at the largest int64_t.
    volatile uint64_t soma = static_cast<uint64_t>(contagem.getNos()) +
                             static_cast<uint64_t>(contagem.getNosSemTraco()) +
                             static_cast<uint64_t>(contagem.getTracos());
    (void)soma;
  } catch (const ExcecaoBase&) {
  }
  std::fclose(f);
  return 0;
}
