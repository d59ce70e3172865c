// The SEG-Y geometry scan on arbitrary bytes, in its at-once form (with or without a sub-grid)
// and stepped, with the key positions and byte order taken from the input; then the counts of
// whole traces and of nodes without a trace that the reading dialog makes on the same bytes. One mode bit puts the
// bytes in a file of their own (the threads read at offsets) and scans them on one thread and on
// every core: the two must find the same. A short file is still cut into pieces for every thread,
// so the threads start on inputs of a few traces; the seeds named compara_* set that bit, at once
// and stepped.
#include "ContagemNosSegY.h"
#include "ContagemTracosSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Processo.h"
#include "SegY.h"
#include "SegY3D.h"
#include "SegYDeBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// What a scan of the file on the given threads finds, or its failure's message.
std::string varredura(int descritor, bool swap, int byteLine, int byteCrossline, bool passo, int threads)
{
  SegY3D::setThreads(threads);
  std::string r;
  if (lseek(descritor, 0, SEEK_SET) != 0)
    return r;
  FILE* f = fdopen(dup(descritor), "rb");
  if (f == nullptr)
    return r;
  try {
    SegY leitor(f, swap);
    try {
      leitor.setByteLine(byteLine);
      leitor.setByteCrossline(byteCrossline);
    } catch (const ExcecaoBase&) {
    }
    std::unique_ptr<SegY3D> v(passo ? new SegY3D(&leitor) : new SegY3D(&leitor, nullptr));
    if (passo) {
      v->inicia();
      for (int i = 0; i < 100000 && v->getEstado() != Processo::ENCERRADO; ++i)
        v->executaPasso();
    }
    char texto[400];
    std::snprintf(texto, sizeof texto, "%d %d %d %d %d %d %d %.17g %.17g %.9g %.9g %lld %.17g %.17g %.17g %.17g %lld",
                  v->getOrdem(), v->getLinhaInicial(), v->getIncrementoLinha(), v->getLinhaFinal(),
                  v->getCdpInicial(), v->getIncrementoCdp(), v->getCdpFinal(), v->getTempoInicial(),
                  v->getTempoFinal(), v->getMenorValor(), v->getMaiorValor(),
                  static_cast<long long>(v->getNosSemTraco()), v->getX1(), v->getY2(), v->getX3(), v->getY4(),
                  static_cast<long long>(leitor.posicao()));
    r = texto + v->getAviso();
  } catch (const ExcecaoBase& e) {
    r = e.getMensagem();
  }
  std::fclose(f);
  SegY3D::setThreads(0);
  return r;
}

} // namespace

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
  if (modo & 0x20) {
    const int d = memfd_create("fuzz_segy3d", MFD_CLOEXEC);
    if (d < 0)
      return 0;
    if (write(d, arquivo.data(), arquivo.size()) == static_cast<ssize_t>(arquivo.size())) {
      const bool passo = modo & 4;
      if (varredura(d, modo & 1, byteLine, byteCrossline, passo, 1) !=
          varredura(d, modo & 1, byteLine, byteCrossline, passo, 0))
        std::abort();
    }
    close(d);
    return 0;
  }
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
    const ContagemTracosSegY inteiros(*leitor, {});
    volatile int64_t tracos = inteiros.getTracos() + inteiros.getBytesRestantes() + inteiros.getTracoTruncado() +
                              inteiros.getInlineUltimo();
    (void)tracos;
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
