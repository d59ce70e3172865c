/*
 * Walks the trace headers of one or more files and keeps, for inline and crossline, the range and
 * the smallest nonzero change, from which the node count is worked out on demand. Each avanca call
 * resumes where the last one stopped, moving to the next file when one runs out. The counters
 * carry over between files, so the keys on both sides of a file boundary are compared too. When
 * the last file ends, the reader is released and the position fit is settled.
 */
#include "ContagemNosSegY.h"

#include "SegY.h"

#include <algorithm>
#include <climits>
#include <utility>

std::unique_ptr<SegY> ContagemNosSegY::abreComo(const SegY& modelo, const std::string& arquivo)
{
  std::unique_ptr<SegY> leitor(new SegY(arquivo.c_str()));
  if (leitor->getSwap() != modelo.getSwap())
    leitor->setSwap(modelo.getSwap());
  leitor->setCodigoFormato(modelo.getCodigoFormato());
  leitor->setParametrosLeitura(modelo.getByteLine(), modelo.getByteCrossline(), modelo.getByteCoordX(),
                               modelo.getByteCoordY(), modelo.getTrataFatorCoord());
  return leitor;
}

ContagemNosSegY::ContagemNosSegY(const SegY& modelo) : ContagemNosSegY(abreComo(modelo, modelo.getNomeArquivo())) {}

ContagemNosSegY::ContagemNosSegY(const SegY& modelo, const std::vector<std::string>& arquivos)
    : ContagemNosSegY(abreComo(modelo, arquivos.empty() ? std::string(modelo.getNomeArquivo()) : arquivos[0]))
{
  // The first file is already open in leitor, so only the others wait their turn.
  if (arquivos.size() > 1)
    proximos.assign(arquivos.begin() + 1, arquivos.end());
}

ContagemNosSegY::ContagemNosSegY(std::unique_ptr<SegY> l) : leitor(std::move(l))
{
  leitor->posicionaPrimeiroTraco();
}

ContagemNosSegY::~ContagemNosSegY() = default;

bool ContagemNosSegY::avanca(int n)
{
  char h[SegY::TAMANHO_HEADER_TRACO];
  for (int i = 0; i < n && !completa; ++i) {
    // Only whole traces count: a header whose samples the file cuts short ends the file.
    const int64_t inicio = leitor->posicao();
    // The size is taken from h only after the header was read successfully, as the && stops there
    // otherwise.
    const bool inteiro = leitor->leHeaderTraco(h) == 0 &&
                         inicio + SegY::TAMANHO_HEADER_TRACO + leitor->getBytesTraco(h) <= leitor->getBytesArquivo();
    if (!inteiro) {
      if (proximo < proximos.size()) {
        // The outgoing reader serves as the model for the next, so it must live until the new one
        // is open.
        std::unique_ptr<SegY> seguinte = abreComo(*leitor, proximos[proximo++]);
        seguinte->posicionaPrimeiroTraco();
        leitor = std::move(seguinte);
        // Changing files uses up one of the n turns, so a call stays bounded even over many files
        // without traces.
        continue;
      }
      completa = true;
      leitor.reset(); // the file is let go as soon as it is read
      concluiAjuste();
      break;
    }
    leitor->pulaAmostras(h);
    acumula(leitor->getLine(h), leitor->getCrossline(h));
    double x = 0.0, y = 0.0;
    if (AjusteCantos::posicao(*leitor, h, &x, &y))
      ajuste.acumula(leitor->getLine(h), leitor->getCrossline(h), x, y);
  }
  return completa;
}

void ContagemNosSegY::acumula(int inlineNum, int crossline)
{
  const int64_t chaves[2] = {inlineNum, crossline};
  for (int c = 0; c < 2; ++c) {
    const int64_t v = chaves[c];
    if (tracos == 0) {
      menor[c] = maior[c] = v;
    } else {
      menor[c] = std::min(menor[c], v);
      maior[c] = std::max(maior[c], v);
      // Inlines 10, 10, 12, 11 give steps 2, then 1. A crossline falling back from 5 to 1 at a new
      // line gives 4, which does not replace a smaller step.
      const int64_t d = v > anterior[c] ? v - anterior[c] : anterior[c] - v;
      if (d != 0 && (passo[c] == 0 || d < passo[c]))
        passo[c] = d;
    }
    anterior[c] = v;
  }
  ++tracos;
}

void ContagemNosSegY::concluiAjuste()
{
  const int64_t limite = INT32_MAX;
  // The keys are held in 64 bits, while the fit is given ints.
  auto chave = [&](int64_t v) { return static_cast<int>(std::max(-limite - 1, std::min(limite, v))); };
  // Without traces the fit is not tried and semPosicao stays false.
  semPosicao = tracos > 0 && !ajuste.ajusta(chave(menor[0]), chave(maior[0]), chave(menor[1]), chave(maior[1]));
}

bool ContagemNosSegY::isCompleta() const { return completa; }
bool ContagemNosSegY::isSemPosicao() const { return semPosicao; }
int64_t ContagemNosSegY::getTracos() const { return tracos; }

int64_t ContagemNosSegY::getNos() const
{
  if (tracos == 0)
    return 0;
  int64_t nos = 1;
  for (int c = 0; c < 2; ++c) {
    // Keys 100 to 110 by 2 make 6 lines; a key that never changed makes one, which also avoids
    // dividing by zero.
    const int64_t linhas = passo[c] == 0 ? 1 : (maior[c] - menor[c]) / passo[c] + 1;
    if (__builtin_mul_overflow(nos, linhas, &nos))
      return INT64_MAX;
  }
  return nos;
}

int64_t ContagemNosSegY::getNosSemTraco() const
{
  const int64_t nos = getNos();
  // Each trace counts as one filled node: 30 nodes and 28 traces leave 2, and a surplus of traces
  // gives 0 rather than a negative count.
  return nos > tracos ? nos - tracos : 0;
}
