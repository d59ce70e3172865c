// The SEG-Y reader on arbitrary bytes: headers, whole traces, windows of samples, skips and
// repositioning, with a sample array exactly as large as the capacity given to the reader.
#include "ExcecaoBase.h"
#include "SegY.h"
#include "SegYDeBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 8)
    return 0;
  const uint8_t modo = dados[0];
  const bool swap = modo & 1;
  const int codigo = (modo & 2) ? dados[1] % 10 : -1;
  const int posicoes[4] = {dados[2], dados[3], dados[4] + 1, dados[5] - 20};
  const int capacidade = 4 * (dados[6] | ((dados[7] & 0x3F) << 8));
  // Most inputs go around the headers (the text header keeps the input's first 4 bytes); one
  // mode bit takes the input as the whole file instead.
  std::string arquivo = (modo & 4) ? std::string(reinterpret_cast<const char*>(dados + 8), tamanho - 8)
                                   : segyDeBytes(dados + 8, tamanho - 8, 4);
  if (arquivo.empty())
    return 0;
  FILE* f = fmemopen(&arquivo[0], arquivo.size(), "rb");
  if (f == nullptr)
    return 0;
  std::unique_ptr<float[]> amostras(new float[static_cast<size_t>(capacidade / 4)]);
  try {
    SegY s(f, swap);
    if (codigo >= 0)
      s.setCodigoFormato(codigo);
    try {
      s.setParametrosLeitura(posicoes[0], posicoes[1], posicoes[2], posicoes[3], modo & 8);
    } catch (const ExcecaoBase&) {
    }
    volatile double soma = 0;
    soma = soma + s.getNumAmostras() + s.getBytesArquivo() + s.getCabecalhoTexto()[3199];
    char h[240];
    for (int k = 0; k < 64; ++k) {
      int r = 0;
      const int passo = (k + (modo >> 4)) % 4;
      if (passo == 0) {
        int n = 0;
        r = s.leTraco(h, capacidade, amostras.get(), &n);
      } else if (passo == 1) {
        r = s.pulaTraco(h);
      } else {
        const int64_t inicio = s.posicao();
        r = s.leHeaderTraco(h);
        if (r == 0) {
          // A window that fits the array; or, on every fourth step, the trace skipped and read
          // again from its start.
          const int q = s.getNumAmostrasTraco(h);
          const int primeira = q / 3;
          const int quantidade = std::min(q - primeira, capacidade / s.getBytesPorAmostraLida());
          if (passo == 2) {
            s.leAmostras(h, amostras.get(), primeira, quantidade);
          } else {
            s.pulaAmostras(h);
            s.posiciona(inicio);
            r = s.leHeaderTraco(h);
            if (r == 0)
              s.pulaAmostras(h);
          }
        }
      }
      if (r != 0)
        break;
      soma = soma + s.getLine(h) + s.getCrossline(h) + s.getCoordX(h) + s.getCoordY(h) + s.getBytesTraco(h);
      s.setCoordX(h, s.getCoordY(h));
    }
    s.setSwap(!swap);
    s.pulaTraco(h);
  } catch (const ExcecaoBase&) {
  }
  std::fclose(f);
  return 0;
}
