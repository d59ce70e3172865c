/*
 * Walks the parts of a survey once, in order, and gathers what each file's size and last trace
 * header tell. The constructor chooses the reader for each part and sets aside files with an
 * implausible format code; the rest go to somaArquivo, which adds to the shared totals. An
 * exception from one part becomes a stored message and the walk goes on, so the getters may
 * describe only some of the parts.
 */
#include "ContagemTracosSegY.h"

#include "ContagemNosSegY.h"
#include "ExcecaoBase.h"
#include "SegY.h"

#include <cstdio>
#include <memory>

ContagemTracosSegY::ContagemTracosSegY(SegY& leitor, const std::vector<std::string>& partes)
{
  // An empty list and a list of one both give 1; the loop then runs for i = 0 alone and never
  // indexes partes.
  numPartes = partes.size() > 1 ? static_cast<int>(partes.size()) : 1;
  for (int i = 0; i < numPartes; ++i) {
    try {
      if (i == 0) {
        // An implausible code in the given reader is not enough to reject the file: it is opened
        // again and judged by the code that fresh reader reports. A single file skips this test
        // and is always counted.
        if (numPartes > 1 && !SegY::formatoPlausivel(leitor.getCodigoFormato())) {
          SegY propria(leitor.getNomeArquivo());
          if (!SegY::formatoPlausivel(propria.getCodigoFormato())) {
            parteNaoSegY = 1;
            arquivoNaoSegY = leitor.getNomeArquivo();
            formatoNaoSegY = propria.getCodigoFormato();
            continue;
          }
        }
        somaArquivo(leitor, 1, leitor.getNomeArquivo());
        continue;
      }
      const std::string& caminho = partes[static_cast<size_t>(i)];
      {
        // A part is read as the first one is, but what its own header says tells whether it is
        // a SEG-Y file at all.
        SegY propria(caminho.c_str());
        if (!SegY::formatoPlausivel(propria.getCodigoFormato())) {
          // Only the first such part is recorded; later ones are skipped without a trace in the
          // results.
          if (parteNaoSegY == 0) {
            parteNaoSegY = i + 1;
            arquivoNaoSegY = caminho;
            formatoNaoSegY = propria.getCodigoFormato();
          }
          continue;
        }
      }
      std::unique_ptr<SegY> outra = ContagemNosSegY::abreComo(leitor, caminho);
      somaArquivo(*outra, i + 1, caminho);
    } catch (ExcecaoBase& e) {
      // The first failure is kept, for example "Parte 2 de 3: " and the message; a failed opening
      // above lands here too.
      if (erro.empty()) {
        char cabeca[64];
        std::snprintf(cabeca, sizeof cabeca, "Parte %d de %d: ", i + 1, numPartes);
        erro = std::string(cabeca) + e.getMensagem();
      }
    }
  }
  // somaArquivo leaves the reader near its last trace, so it is brought back. A failure here is
  // dropped because the counts are already complete.
  try {
    leitor.posicionaPrimeiroTraco();
  } catch (ExcecaoBase&) {
  }
}

void ContagemTracosSegY::somaArquivo(SegY& leitor, int parte, const std::string& caminho)
{
  const int64_t inteiros = leitor.getNumTracosInteiros();
  tracos += inteiros;
  const int64_t truncado = leitor.getTracoTruncado();
  // A negative offset means no trace is cut short. The branches exclude each other, so the bytes
  // of a cut trace are never added to the leftover bytes.
  if (truncado >= 0) {
    if (parteTruncada == 0) {
      parteTruncada = parte;
      arquivoTruncado = caminho;
      tracoTruncado = truncado;
      tamanhoTruncado = leitor.getBytesArquivo();
    }
  } else if (leitor.getBytesRestantes() > 0) {
    restantes += leitor.getBytesRestantes();
    parteComRestantes = parte;
    ++partesComRestantes;
  }
  // Without a whole trace there is no last header to read, and the division below would be by
  // zero.
  if (inteiros < 1)
    return;
  // The last whole trace lies one trace length before where the whole traces end.
  const int64_t fim = leitor.getBytesArquivo() - leitor.getBytesRestantes();
  // With traces starting at 3600, 10 whole traces and 100 bytes left over in a file of 46100
  // bytes, fim is 46000, the length is 42400 / 10 = 4240 and the last trace starts at 41760.
  const int64_t tamanho = (fim - leitor.getInicioTracos()) / inteiros;
  char h[SegY::TAMANHO_HEADER_TRACO];
  try {
    leitor.posiciona(fim - tamanho);
    // Each later file overwrites the keys, so the last readable one wins; a failed read keeps
    // those of an earlier file.
    if (leitor.leHeaderTraco(h) == 0) {
      ultimo = true;
      inlineUltimo = leitor.getLine(h);
      crosslineUltimo = leitor.getCrossline(h);
    }
  } catch (ExcecaoBase&) {
  }
}

int ContagemTracosSegY::getNumPartes() const { return numPartes; }
int64_t ContagemTracosSegY::getTracos() const { return tracos; }
int64_t ContagemTracosSegY::getBytesRestantes() const { return restantes; }
// The stored part is the latest one with leftover bytes, so it is given only when the count says
// it is the sole one.
int ContagemTracosSegY::getParteComRestantes() const { return partesComRestantes == 1 ? parteComRestantes : 0; }
int ContagemTracosSegY::getParteTruncada() const { return parteTruncada; }
const std::string& ContagemTracosSegY::getArquivoTruncado() const { return arquivoTruncado; }
int64_t ContagemTracosSegY::getTracoTruncado() const { return tracoTruncado; }
int64_t ContagemTracosSegY::getTamanhoTruncado() const { return tamanhoTruncado; }
bool ContagemTracosSegY::temUltimo() const { return ultimo; }
int ContagemTracosSegY::getInlineUltimo() const { return inlineUltimo; }
int ContagemTracosSegY::getCrosslineUltimo() const { return crosslineUltimo; }
const std::string& ContagemTracosSegY::getErro() const { return erro; }

int ContagemTracosSegY::getParteNaoSegY() const { return parteNaoSegY; }
const std::string& ContagemTracosSegY::getArquivoNaoSegY() const { return arquivoNaoSegY; }
int ContagemTracosSegY::getFormatoNaoSegY() const { return formatoNaoSegY; }

std::string ContagemTracosSegY::textoNaoSegY(const std::string& arquivo, int formato)
{
  char texto[512];
  std::snprintf(texto, sizeof texto,
                "O arquivo %s nao e um arquivo SEG-Y:\no formato de amostra do seu cabecalho binario (bytes 3225-3226) "
                "vale %d,\nfora dos codigos de 1 a 16 em qualquer ordem de bytes.",
                arquivo.c_str(), formato);
  return texto;
}
