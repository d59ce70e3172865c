/*
 * Saves a set of logs as text and rebuilds it from that text, without the LAS file it came from.
 * escreve and the reading constructor mirror each other: the keyed lines, two lines per curve,
 * then one row per sample, so a change of order or key in one needs the same in the other. marca
 * goes over the values that text is made from. Writing uses only the public getters of Las, so it
 * works for a set from either reader.
 */
#include "LasGravado.h"

#include "CurvaLas.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "LasArquivo.h"
#include "LocalidadeC.h"
#include "MarcaDoTexto.h"
#include "TextoPersistente.h"
#include "arquivo64.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void escreveReal(FILE* f, const char* chave, double valor)
{
  // 17 significant digits bring back the same double when read: 0.1 is written as
  // 0.10000000000000001.
  std::fprintf(f, "%s = %.17g\n", chave, valor);
}

} // namespace

LasGravado::LasGravado(FILE* arquivo)
{
  LocalidadeC c;
  TextoPersistente::leCaminho(arquivo, &nome, "Las", "nome_do_las");
  numAmostras = TextoPersistente::leInteiro(arquivo, "Las", "numero_de_amostras");
  if (numAmostras < 0 || numAmostras > LasArquivo::MAXIMO_AMOSTRAS)
    throw ExcecaoCargaObjetoPersistente("Las", "numero_de_amostras");
  inicio = TextoPersistente::leRealDuplo(arquivo, "Las", "inicio");
  fim = TextoPersistente::leRealDuplo(arquivo, "Las", "fim");
  passo = TextoPersistente::leRealDuplo(arquivo, "Las", "passo");
  x = TextoPersistente::leRealDuplo(arquivo, "Las", "x");
  y = TextoPersistente::leRealDuplo(arquivo, "Las", "y");
  elevacao = TextoPersistente::leRealDuplo(arquivo, "Las", "elevacao");
  TextoPersistente::leCaminho(arquivo, &textoNulo, "Las", "nulo");
  const int numCurvas = TextoPersistente::leInteiro(arquivo, "Las", "numero_de_curvas");
  // Each curve takes two lines, each sample of each curve a character and a blank at least:
  // counts the file cannot hold are refused before anything is allocated for them.
  const int64_t restantes = bytesRestantes(arquivo);
  if (numCurvas < 0 || numCurvas > restantes / 4)
    throw ExcecaoCargaObjetoPersistente("Las", "numero_de_curvas");
  // The product is widened first: 10000000 samples of 1000 curves make 10^10 values, more than a
  // 32-bit int holds.
  if (numCurvas > 0 && static_cast<long long>(numAmostras) * numCurvas > restantes / 2)
    throw ExcecaoCargaObjetoPersistente("Las", "numero_de_amostras");
  for (int k = 0; k < numCurvas; ++k) {
    std::string texto;
    std::unique_ptr<CurvaLas> curva(new CurvaLas());
    TextoPersistente::leCaminho(arquivo, &texto, "Las", "curva");
    curva->setNome(texto.c_str());
    TextoPersistente::leCaminho(arquivo, &texto, "Las", "descricao");
    curva->setDescricao(texto.c_str());
    curva->setNumAmostras(numAmostras);
    curvas.push_back(curva.release());
  }
  char palavra[TextoPersistente::TAMANHO_PALAVRA];
  // Without curves the sample count is kept but no rows are read, just as escreve writes none.
  for (int i = 0; i < numAmostras && numCurvas > 0; ++i)
    for (CurvaLas* curva : curvas) {
      // Blanks and line ends are skipped alike, so only the order of the words matters: all curves
      // of sample 0, then of sample 1. The width of 255 needs a buffer of at least 256 characters,
      // counting the terminator.
      if (std::fscanf(arquivo, " %255s", palavra) != 1)
        throw ExcecaoCargaObjetoPersistente("Las", "amostra");
      if (std::strcmp(palavra, NULO) == 0)
        continue;
      char* fimNumero = nullptr;
      const double valor = std::strtod(palavra, &fimNumero);
      // The whole word must be a number: "12abc" is refused here, while LasArquivo::leDados takes
      // its 12.
      if (fimNumero == palavra || *fimNumero != '\0')
        throw ExcecaoCargaObjetoPersistente("Las", "amostra");
      curva->setNulo(i, false);
      curva->setValor(i, valor);
    }
  for (CurvaLas* curva : curvas)
    curva->calculaMaximo();
}

void LasGravado::escreve(FILE* f, const Las& las)
{
  LocalidadeC c;
  TextoPersistente::escreveNome(f, "nome_do_las", las.getNome());
  const int n = las.getNumAmostras();
  TextoPersistente::escreveInteiro(f, "numero_de_amostras", n);
  escreveReal(f, "inicio", las.getInicio());
  escreveReal(f, "fim", las.getFim());
  escreveReal(f, "passo", las.getPasso());
  escreveReal(f, "x", las.getX());
  escreveReal(f, "y", las.getY());
  escreveReal(f, "elevacao", las.getElevacao());
  TextoPersistente::escreveNome(f, "nulo", las.getTextoNulo());
  const int numCurvas = las.getNumCurvas();
  TextoPersistente::escreveInteiro(f, "numero_de_curvas", numCurvas);
  for (int k = 0; k < numCurvas; ++k) {
    TextoPersistente::escreveNome(f, "curva", las.getCurva(k)->getNome());
    TextoPersistente::escreveNome(f, "descricao", las.getCurva(k)->getDescricao());
  }
  for (int i = 0; i < n && numCurvas > 0; ++i) {
    for (int k = 0; k < numCurvas; ++k) {
      const CurvaLas* curva = las.getCurva(k);
      if (k > 0)
        std::fputc(' ', f);
      // A curve shorter than the set (none the readers make) has its missing samples null.
      if (i >= curva->getNumAmostras() || curva->isNulo(i))
        std::fputs(NULO, f);
      else
        std::fprintf(f, "%.17g", curva->getValor(i));
    }
    std::fputc('\n', f);
  }
}

// Whatever escreve comes to write must enter here as well, or a change in it would leave the mark
// as it was. Counts go in ahead of the items they count, so that values of one curve are not
// confused with those of the next.
void LasGravado::marca(MarcaDoTexto& m, const Las& las)
{
  m.texto(las.getNome());
  m.valor(las.getNumAmostras());
  for (double v : {las.getInicio(), las.getFim(), las.getPasso(), las.getX(), las.getY(), las.getElevacao()})
    m.valor(v);
  m.texto(las.getTextoNulo());
  m.valor(las.getNumCurvas());
  for (int k = 0; k < las.getNumCurvas(); ++k) {
    const CurvaLas* curva = las.getCurva(k);
    m.texto(curva->getNome());
    m.texto(curva->getDescricao());
    const int n = curva->getNumAmostras();
    m.valor(n);
    for (int i = 0; i < n; ++i) {
      // The flag tells a null from a real 0.0, and the fixed 0.0 keeps a value left under a null,
      // which the text does not show, from changing the mark.
      const bool nulo = curva->isNulo(i);
      m.valor(nulo);
      m.valor(nulo ? 0.0 : curva->getValor(i));
    }
  }
}
