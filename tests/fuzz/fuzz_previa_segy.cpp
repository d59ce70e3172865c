// The SEG-Y reading dialog's preview without a window: a page of traces read from arbitrary
// bytes into the ring, one more trace and half a page, each followed by the image; then the
// sample format changed and the page read again. Then the dialog's sample of trace headers taken
// from the same reader and judged at the positions the input gives and at the usual ones.
#include "AmostraChavesSegY.h"
#include "ExcecaoBase.h"
#include "PreviaSegY.h"
#include "SegY.h"
#include "SegYDeBytes.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 4)
    return 0;
  const uint8_t modo = dados[0];
  const int codigo = dados[1] % 10;
  // One mode bit takes the input as the whole file (the seed files of real shapes).
  std::string arquivo = (modo & 0x80) ? std::string(reinterpret_cast<const char*>(dados + 2), tamanho - 2)
                                      : segyDeBytes(dados + 2, tamanho - 2, 2);
  if (arquivo.empty())
    return 0;
  FILE* f = fmemopen(&arquivo[0], arquivo.size(), "rb");
  if (f == nullptr)
    return 0;
  try {
    SegY s(f, modo & 1);
    PreviaSegY p(&s);
    // Larger sample counts only make the buffers larger.
    if (s.getNumAmostras() <= 512 && p.dimensiona(s.getNumAmostras())) {
      for (int passo = 0; passo < 4; ++passo) {
        try {
          if (passo == 0)
            p.lePagina();
          else if (passo == 1)
            p.leTraco();
          else if (passo == 2)
            p.leTracos(PreviaSegY::TRACOS / 2);
          else {
            s.setCodigoFormato(codigo);
            p.lePagina();
          }
        } catch (const ExcecaoBase&) {
        }
        p.constroiImagem();
        volatile unsigned soma = p.getR()[0] + p.getB()[PreviaSegY::TRACOS * p.getNumAmostras() - 1];
        (void)soma;
      }
    }
    try {
      const AmostraChavesSegY amostra(s);
      const AmostraChavesSegY::Avaliacao a = amostra.avalia(dados[0] % 240, 1 + (dados[1] * 7) % 240);
      AmostraChavesSegY::Posicoes p{0, 0};
      volatile int64_t nos = a.nos + amostra.propoe(s.getByteLine(), s.getByteCrossline(), &p) + p.inlineByte;
      (void)nos;
    } catch (const ExcecaoBase&) {
    }
  } catch (const ExcecaoBase&) {
  }
  std::fclose(f);
  return 0;
}
