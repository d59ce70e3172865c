/*
 * Gathers several SEG-Y files into one survey and writes the text description that lists them. The
 * constructor does the whole reading: le passes once over each file, filling a Parte and adding
 * its traces to the totals, range and position fit shared by the survey; the parts are then
 * sorted, confere refuses those that don't fit together and sets the grid, and ajustaCantos puts
 * the fitted corners on that grid. That order matters, since each step uses what the one before
 * left. Afterwards resumo and grava only read the result, and a refusal at whatever point leaves
 * the constructor by exception.
 */
#include "LevantamentoEmPartes.h"

#include "ArquivoMultiSegY.h"
#include "ContagemNosSegY.h"
#include "ContagemTracosSegY.h"
#include "ExcecaoArquivoMultiSegY.h"
#include "ExcecaoGravarArquivo.h"
#include "FaixaValores.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "LocalidadeC.h"
#include "SegY.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>

namespace {

// Trace-header and binary-header fields of the sampling.
const int TR_ATRASO = 108;
const int TR_INTERVALO = 116;
// Offsets count from 0 inside their own header: 116 is bytes 117-118 of the trace header, and 16
// is bytes 17-18 of the binary header.
const int BIN_INTERVALO = 16;
// The largest change of a key between consecutive traces, and the most lines along an axis.
const int64_t MAIOR_PASSO = 1000000;
// Compared with the number of steps, which is one less than the number of lines, so exactly
// 1000000 lines still pass and 1000001 do not.
const int64_t MAIS_LINHAS = 1000000;

std::string nomeDe(const std::string& caminho)
{
  const size_t b = caminho.find_last_of('/');
  return b == std::string::npos ? caminho : caminho.substr(b + 1);
}

// A bare name gives "." and a file in the root gives "/". The result is only a piece of the path's
// text: two spellings of one folder compare as different.
std::string pastaDe(const std::string& caminho)
{
  const size_t b = caminho.find_last_of('/');
  if (b == std::string::npos)
    return ".";
  return b == 0 ? "/" : caminho.substr(0, b);
}

[[noreturn]] void recusa(const std::string& texto)
{
  throw ExcecaoArquivoMultiSegY(texto.c_str());
}

} // namespace

// Files are read in the order given, which doesn't affect the totals; sorting comes before confere
// because its overlap check compares neighbours only.
LevantamentoEmPartes::LevantamentoEmPartes(const SegY& modelo, const std::vector<std::string>& arquivos)
{
  for (const std::string& a : arquivos)
    partes.push_back(le(modelo, a));
  // The first crossline breaks ties between parts that start on the same inline, as when one
  // inline is split between two files.
  std::stable_sort(partes.begin(), partes.end(), [](const Parte& a, const Parte& b) {
    return a.inlineInicial != b.inlineInicial ? a.inlineInicial < b.inlineInicial
                                              : a.cdpInicialLinhaInicial < b.cdpInicialLinhaInicial;
  });
  confere();
  ajustaCantos();
}

// Reads one file from end to end and returns its Parte. It also adds to tracos, faixa, ajuste and
// the sum of squares, which belong to the survey, so calling it twice for a file would count its
// traces twice.
LevantamentoEmPartes::Parte LevantamentoEmPartes::le(const SegY& modelo, const std::string& arquivo)
{
  Parte p;
  p.arquivo = arquivo;
  const std::string nome = nomeDe(arquivo);
  // The description lists a part by its plain name, read back up to the first blank.
  if (nome.empty() || nome.size() > static_cast<size_t>(ArquivoMultiSegY::TAMANHO_NOME_PARTE) ||
      std::any_of(nome.begin(), nome.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
    recusa(textoFormatado("O nome do arquivo %s tem espacos ou passa de %d caracteres: a descricao .msy nao pode "
                          "lista-lo.\nRenomeie o arquivo.",
                          arquivo.c_str(), ArquivoMultiSegY::TAMANHO_NOME_PARTE));
  std::unique_ptr<SegY> leitor = ContagemNosSegY::abreComo(modelo, arquivo);
  {
    // Each part's own format, before the model's is applied to it.
    SegY proprio(arquivo.c_str());
    // The format comes from a second reader opened without the model; the one opened like the
    // model could not show that a part differs, which confere has to find out.
    p.formato = proprio.getCodigoFormato();
    if (!SegY::formatoPlausivel(p.formato))
      recusa(ContagemTracosSegY::textoNaoSegY(arquivo, p.formato));
  }
  // A negative value means that no trace is cut short; otherwise it is the position in the file of
  // the one that is.
  if (leitor->getTracoTruncado() >= 0)
    recusa(textoFormatado("O arquivo %s esta truncado: as amostras do traco em %lld terminam depois do fim do "
                          "arquivo (%lld bytes).",
                          arquivo.c_str(), static_cast<long long>(leitor->getTracoTruncado()),
                          static_cast<long long>(leitor->getBytesArquivo())));
  const int64_t inteiros = leitor->getNumTracosInteiros();
  leitor->posicionaPrimeiroTraco();
  char h[SegY::TAMANHO_HEADER_TRACO];
  std::vector<float> amostras;
  int ilAnterior = 0, xlAnterior = 0;
  // The loop may also end early, at a header that can't be read; p.tracos therefore counts the
  // traces really read, not the number expected.
  for (int64_t k = 0; k < inteiros; ++k) {
    if (leitor->leHeaderTraco(h) != 0)
      break;
    const int il = leitor->getLine(h);
    const int xl = leitor->getCrossline(h);
    const int n = leitor->getNumAmostrasTraco(h);
    // The first trace sets the sampling that stands for the whole part and opens its ranges, so
    // the minima and maxima below start from real keys and not from 0.
    if (k == 0) {
      p.amostras = n;
      p.atraso = le16(h + TR_ATRASO);
      p.intervalo = leU16(h + TR_INTERVALO);
      // An interval of 0 in the trace header counts as not filled in, and the binary header's
      // value takes its place.
      if (p.intervalo == 0)
        p.intervalo = leU16(leitor->getCabecalhoBinario() + BIN_INTERVALO);
      p.inlineInicial = p.inlineFinal = il;
      p.crosslineMenor = p.crosslineMaior = xl;
      p.cdpInicialLinhaInicial = p.cdpFinalLinhaInicial = xl;
      p.cdpInicialLinhaFinal = p.cdpFinalLinhaFinal = xl;
    } else {
      if (n != p.amostras)
        recusa(textoFormatado("O traco %lld do arquivo %s tem %d amostras; o primeiro tem %d.\nTodos os tracos de um "
                              "levantamento devem ter o mesmo numero de amostras.",
                              static_cast<long long>(k + 1), arquivo.c_str(), n, p.amostras));
      // The parts are read inline after inline, crosslines growing along each.
      if (il < ilAnterior || (il == ilAnterior && xl <= xlAnterior))
        recusa(textoFormatado("Os tracos do arquivo %s nao estao em ordem de inline e crossline: o traco %lld tem "
                              "inline %d e crossline %d, depois de inline %d e crossline %d.\nConfira as posicoes "
                              "das chaves (bytes %d e %d do cabecalho do traco).",
                              arquivo.c_str(), static_cast<long long>(k + 1), il, xl, ilAnterior, xlAnterior,
                              leitor->getByteLine(), leitor->getByteCrossline()));
      // Keys that leap past what a grid can count are no grid.
      const int64_t passo = il != ilAnterior ? static_cast<int64_t>(il) - ilAnterior
                                             : static_cast<int64_t>(xl) - xlAnterior;
      // The order check has already made passo at least 1, and this bound lets it fit an int, so
      // the casts below lose nothing and 0 stays free to mean that the key never changed. It is
      // worked out in 64 bits because the difference of two int keys can overflow an int.
      if (passo > MAIOR_PASSO)
        recusa(textoFormatado("As chaves do arquivo %s saltam de inline %d, crossline %d para inline %d, crossline %d "
                              "(traco %lld): nao formam um grid.\nConfira as posicoes das chaves (bytes %d e %d do "
                              "cabecalho do traco).",
                              arquivo.c_str(), ilAnterior, xlAnterior, il, xl, static_cast<long long>(k + 1),
                              leitor->getByteLine(), leitor->getByteCrossline()));
      // Inlines 100, 102 and 106 leave a step of 2. Each new inline also restarts
      // cdpInicialLinhaFinal, so that after the last trace it holds the first crossline of the
      // last inline.
      if (il != ilAnterior) {
        p.passoInline = p.passoInline == 0 ? static_cast<int>(passo) : std::min(p.passoInline, static_cast<int>(passo));
        p.cdpInicialLinhaFinal = xl;
      } else {
        // Only neighbours on the same inline count here; the jump back to the first crossline at
        // an inline change is no step. Crosslines 10, 14 and 16 leave a step of 2.
        p.passoCrossline =
            p.passoCrossline == 0 ? static_cast<int>(passo) : std::min(p.passoCrossline, static_cast<int>(passo));
      }
      // Since inlines never decrease, the first one can't come back later, and this stops moving
      // at its last trace.
      if (il == p.inlineInicial)
        p.cdpFinalLinhaInicial = xl;
      p.inlineFinal = il;
      p.cdpFinalLinhaFinal = xl;
      // The inlines may have different lengths, so the crossline range is taken over every trace
      // and not from the first and last inlines.
      p.crosslineMenor = std::min(p.crosslineMenor, xl);
      p.crosslineMaior = std::max(p.crosslineMaior, xl);
    }
    // Kept for the order and step checks of the next trace; they must change only after those
    // checks have used the old values.
    ilAnterior = il;
    xlAnterior = xl;
    ++p.tracos;

    double x = 0.0, y = 0.0;
    // A trace that gives no position is left out of the fit but still counts as a trace and gives
    // its samples.
    if (AjusteCantos::posicao(*leitor, h, &x, &y))
      ajuste.acumula(il, xl, x, y);

    if (n > 0) {
      // The size in floats of a buffer with room for the wider of a float and a sample as read,
      // rounded up. With 1001 samples, 2 bytes each need 1001 floats and 8 bytes each need 2002.
      const int palavras = (n * std::max(4, leitor->getBytesPorAmostraLida()) + 3) / 4;
      // The buffer only grows, so with a constant sample count it is allocated once for the file.
      if (static_cast<int>(amostras.size()) < palavras)
        amostras.resize(static_cast<size_t>(palavras));
      leitor->leAmostras(h, amostras.data());
      faixa.acumula(amostras.data(), static_cast<size_t>(n));
      for (int a = 0; a < n; ++a)
        if (std::isfinite(amostras[static_cast<size_t>(a)])) {
          // The sample becomes a double before the product: 1e30 squared would overflow a float.
          // NaN and infinite samples stay out of both the sum and the count, as one of them would
          // spoil the mean.
          somaQuadrados += static_cast<double>(amostras[static_cast<size_t>(a)]) * amostras[static_cast<size_t>(a)];
          ++amostrasFinitas;
        }
    }
  }
  // Past this point a part has at least one trace, so its keys and sampling are real values that
  // confere can compare.
  if (p.tracos == 0)
    recusa(textoFormatado("O arquivo %s nao tem nenhum traco.", arquivo.c_str()));
  tracos += p.tracos;
  return p;
}

// Checks the sorted parts against one another and, when they pass, sets the grid's limits. Format
// and sampling are compared with the first part, positions with the part before, and steps with
// the survey's.
void LevantamentoEmPartes::confere()
{
  if (partes.size() < 2)
    recusa("Um levantamento em partes precisa de pelo menos dois arquivos.");
  const Parte& primeira = partes[0];
  const std::string pasta = pastaDe(primeira.arquivo);
  for (size_t k = 0; k < partes.size(); ++k) {
    const Parte& p = partes[k];
    const char* nome = p.arquivo.c_str();
    const char* outro = primeira.arquivo.c_str();
    if (pastaDe(p.arquivo) != pasta)
      recusa(textoFormatado("O arquivo %s nao esta na pasta de %s: as partes ficam todas na pasta da descricao .msy.",
                            nome, outro));
    if (p.formato != primeira.formato)
      recusa(textoFormatado("O arquivo %s tem amostras no formato %d (%s); %s, no formato %d (%s).\nTodas as partes "
                            "devem ter o mesmo formato de amostra.",
                            nome, p.formato, SegY::nomeFormato(p.formato), outro, primeira.formato,
                            SegY::nomeFormato(primeira.formato)));
    if (p.amostras != primeira.amostras)
      recusa(textoFormatado("O arquivo %s tem %d amostras por traco; %s tem %d.\nTodas as partes devem ter o mesmo "
                            "numero de amostras.",
                            nome, p.amostras, outro, primeira.amostras));
    if (p.intervalo != primeira.intervalo)
      recusa(textoFormatado("O arquivo %s tem intervalo de amostragem de %d us; %s, de %d us.\nTodas as partes devem "
                            "ter o mesmo intervalo.",
                            nome, p.intervalo, outro, primeira.intervalo));
    if (p.atraso != primeira.atraso)
      recusa(textoFormatado("O arquivo %s comeca no tempo %d ms; %s, no tempo %d ms.\nTodas as partes devem comecar "
                            "no mesmo tempo.",
                            nome, p.atraso, outro, primeira.atraso));
    // Comparing neighbours is enough: each part's traces run in growing order, so if no part
    // starts before the previous one has ended, no two overlap. After a part ending at inline 120,
    // crossline 300, one starting at inline 120, crossline 301 passes and one starting at
    // crossline 300 is refused.
    if (k > 0) {
      const Parte& a = partes[k - 1];
      if (a.inlineFinal > p.inlineInicial ||
          (a.inlineFinal == p.inlineInicial && a.cdpFinalLinhaFinal >= p.cdpInicialLinhaInicial))
        recusa(textoFormatado("Os arquivos %s e %s se sobrepoem: %s vai da inline %d, crossline %d, a inline %d, "
                              "crossline %d; %s comeca na inline %d, crossline %d.\nCada no do levantamento deve estar "
                              "em uma so parte.",
                              a.arquivo.c_str(), nome, nomeDe(a.arquivo).c_str(), a.inlineInicial,
                              a.cdpInicialLinhaInicial, a.inlineFinal, a.cdpFinalLinhaFinal, nomeDe(p.arquivo).c_str(),
                              p.inlineInicial, p.cdpInicialLinhaInicial));
    }
  }

  // The survey's steps: the smallest a part shows (between parts when none does); every part
  // must keep it and start on it.
  int passoIl = 0, passoXl = 0;
  for (const Parte& p : partes) {
    if (p.passoInline > 0)
      passoIl = passoIl == 0 ? p.passoInline : std::min(passoIl, p.passoInline);
    if (p.passoCrossline > 0)
      passoXl = passoXl == 0 ? p.passoCrossline : std::min(passoXl, p.passoCrossline);
  }
  // Reached when no part holds more than one inline. Parts with the single inlines 100, 110 and
  // 130 have gaps of 10 and 20, which make a step of 10. A gap of 0, two parts sharing an inline,
  // says nothing of the step.
  if (passoIl == 0)
    for (size_t k = 1; k < partes.size(); ++k) {
      const int64_t d = static_cast<int64_t>(partes[k].inlineInicial) - partes[k - 1].inlineFinal;
      if (d > 0 && d <= MAIOR_PASSO)
        passoIl = passoIl == 0 ? static_cast<int>(d) : std::min(passoIl, static_cast<int>(d));
    }
  // A single inline or crossline has no step to show; 1 keeps the divisions and remainders below
  // defined.
  if (passoIl == 0)
    passoIl = 1;
  if (passoXl == 0)
    passoXl = 1;
  // The sort and the overlap check make the last part's last inline the greatest. Crosslines have
  // no such order between parts, so their range needs the loop.
  const int il0 = partes.front().inlineInicial, il1 = partes.back().inlineFinal;
  int xl0 = partes[0].crosslineMenor, xl1 = partes[0].crosslineMaior;
  for (const Parte& p : partes) {
    xl0 = std::min(xl0, p.crosslineMenor);
    xl1 = std::max(xl1, p.crosslineMaior);
  }
  if ((static_cast<int64_t>(il1) - il0) / passoIl >= MAIS_LINHAS ||
      (static_cast<int64_t>(xl1) - xl0) / passoXl >= MAIS_LINHAS)
    recusa(textoFormatado("As partes vao das inlines %d a %d e das crosslines %d a %d: linhas demais para um grid "
                          "(no maximo %lld em cada direcao).\nConfira as posicoes das chaves.",
                          il0, il1, xl0, xl1, static_cast<long long>(MAIS_LINHAS)));
  // A part must show the survey's own step, or none when it has a single line, and start a whole
  // number of steps from the survey's start. With inlines from 100 by 2, a part starting at 151 is
  // refused, since 51 leaves a remainder of 1.
  for (const Parte& p : partes) {
    if ((p.passoInline != 0 && p.passoInline != passoIl) || (static_cast<int64_t>(p.inlineInicial) - il0) % passoIl != 0)
      recusa(textoFormatado("As inlines do arquivo %s (%d a %d, incremento %d) nao cabem no grid das inlines do "
                            "levantamento (a partir de %d, incremento %d).",
                            p.arquivo.c_str(), p.inlineInicial, p.inlineFinal, p.passoInline, il0, passoIl));
    if ((p.passoCrossline != 0 && p.passoCrossline != passoXl) || (static_cast<int64_t>(p.crosslineMenor) - xl0) % passoXl != 0)
      recusa(textoFormatado("As crosslines do arquivo %s (%d a %d, incremento %d) nao cabem no grid das crosslines do "
                            "levantamento (%d a %d, incremento %d).",
                            p.arquivo.c_str(), p.crosslineMenor, p.crosslineMaior, p.passoCrossline, xl0, xl1,
                            passoXl));
  }
  // Brings the last crossline down to a whole number of steps from the first: a range of 10 to 20
  // by 4 ends at 18.
  xl1 = xl0 + (xl1 - xl0) / passoXl * passoXl;
  const double t0 = primeira.atraso;
  // Microseconds to milliseconds. An interval of 4000 us gives 4 ms, and 1001 samples from time 0
  // end at 4000 ms, since there is one interval fewer than samples.
  const double dt = primeira.intervalo / 1000.0;
  grid.setLimites(il0, il1, passoIl, xl0, xl1, passoXl, static_cast<float>(t0),
                  static_cast<float>(t0 + dt * (primeira.amostras - 1)), static_cast<float>(dt));
}

// Needs the limits confere has set and the positions le has gathered. When the fit fails, the
// corners are written as zeros and semPosicao tells them from real coordinates.
void LevantamentoEmPartes::ajustaCantos()
{
  const int il0 = grid.getInlineInicial(), il1 = grid.getInlineFinal();
  const int xl0 = grid.getCrosslineInicial(), xl1 = grid.getCrosslineFinal();
  semPosicao = !ajuste.ajusta(il0, il1, xl0, xl1);
  double p[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  if (!semPosicao) {
    // Corner order: the first inline at its first and last crosslines, then the last inline
    // likewise. The lists of keys in grava follow the same order.
    ajuste.ponto(il0, xl0, &p[0], &p[1]);
    ajuste.ponto(il0, xl1, &p[2], &p[3]);
    ajuste.ponto(il1, xl0, &p[4], &p[5]);
    ajuste.ponto(il1, xl1, &p[6], &p[7]);
  }
  grid.setCantos(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

const std::vector<LevantamentoEmPartes::Parte>& LevantamentoEmPartes::getPartes() const { return partes; }
const GridVolumetrico& LevantamentoEmPartes::getGrid() const { return grid; }
int64_t LevantamentoEmPartes::getTracos() const { return tracos; }
bool LevantamentoEmPartes::isSemPosicao() const { return semPosicao; }
// With no finite sample there is no range, and both ends are given as 0.
float LevantamentoEmPartes::getMenorValor() const { return faixa.temFinitos() ? faixa.getMenor() : 0.0f; }
float LevantamentoEmPartes::getMaiorValor() const { return faixa.temFinitos() ? faixa.getMaior() : 0.0f; }

std::string LevantamentoEmPartes::resumo(const std::string& caminho) const
{
  std::string texto = textoFormatado("%d arquivos, em ordem de inline:\n", static_cast<int>(partes.size()));
  for (size_t k = 0; k < partes.size(); ++k) {
    const Parte& p = partes[k];
    texto += textoFormatado("  %d. %s: inlines %d a %d, crosslines %d a %d, %lld tracos\n", static_cast<int>(k + 1),
                            nomeDe(p.arquivo).c_str(), p.inlineInicial, p.inlineFinal, p.crosslineMenor,
                            p.crosslineMaior, static_cast<long long>(p.tracos));
  }
  // Nodes along each axis are steps plus one: inlines 100 to 110 by 2 and crosslines 1 to 50 by 1
  // make 6 x 50 = 300. The product is taken in 64 bits because each axis may have up to a million
  // lines. Taking tracos from it gives the empty nodes because the order and overlap checks let no
  // two traces share a pair of keys.
  const int64_t nos = ((static_cast<int64_t>(grid.getInlineFinal()) - grid.getInlineInicial()) / grid.getInlineIncremento() + 1) *
                      ((static_cast<int64_t>(grid.getCrosslineFinal()) - grid.getCrosslineInicial()) /
                           grid.getCrosslineIncremento() + 1);
  texto += textoFormatado("\nLevantamento: inlines %d a %d (incremento %d), crosslines %d a %d (incremento %d)\n"
                          "Tempo: %g a %g ms (intervalo %g ms), %d amostras por traco\n"
                          "Tracos: %lld\nNos do grid sem traco: %lld de %lld\n",
                          grid.getInlineInicial(), grid.getInlineFinal(), grid.getInlineIncremento(),
                          grid.getCrosslineInicial(), grid.getCrosslineFinal(), grid.getCrosslineIncremento(),
                          grid.getTempoInicial(), grid.getTempoFinal(), grid.getTempoIncremento(),
                          partes[0].amostras, static_cast<long long>(tracos), static_cast<long long>(nos - tracos),
                          static_cast<long long>(nos));
  if (semPosicao)
    texto += textoFormatado("\n%s\n", AjusteCantos::SEM_POSICAO);
  texto += textoFormatado("\nA descricao do levantamento sera gravada em\n%s\nGravar e criar o projeto?",
                          caminho.c_str());
  return texto;
}

void LevantamentoEmPartes::grava(const std::string& caminho, int pasta) const
{
  // The set the program's own multi-part writings and readings take: one writer of it at a time.
  const std::string alvo = GravacaoArquivo::destino(caminho);
  // The set is made for the destination that GravacaoArquivo works out from caminho, not for
  // caminho itself, and it must be declared before descricao, which holds a pointer to it and so
  // has to be destroyed first.
  GravacaoConjunto conjunto(GravacaoArquivo::pastaDe(alvo), GravacaoArquivo::nomeDe(alvo),
                            ArquivoMultiSegY::aceitaDoConjunto(alvo));
  conjunto.usaPasta(pasta);
  conjunto.inicia();
  GravacaoArquivo descricao(caminho, &conjunto);
  descricao.usaPasta(pasta);
  FILE* f = descricao.abre();
  {
    // The block ends this object's life once the text is written, before the file is closed.
    LocalidadeC localidade;
    std::fprintf(f, "Levantamento em %d partes\n", static_cast<int>(partes.size()));
    // The three blank lines are part of the layout: they put the inline increment on the sixth
    // line.
    std::fprintf(f, "Partes SEG-Y reunidas pelo Tarn\n\n\n\n");
    std::fprintf(f, "Incremento inline : %-d \n", grid.getInlineIncremento());
    std::fprintf(f, "Incremento xline  : %-d \n", grid.getCrosslineIncremento());
    double x[4], y[4];
    grid.getCantosGrid(&x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]);
    // Entry i of il and xl must name the same corner as x[i] and y[i], since they are printed
    // together as P1 to P4.
    const int il[4] = {grid.getInlineInicial(), grid.getInlineInicial(), grid.getInlineFinal(),
                       grid.getInlineFinal()};
    const int xl[4] = {grid.getCrosslineInicial(), grid.getCrosslineFinal(), grid.getCrosslineInicial(),
                       grid.getCrosslineFinal()};
    for (int i = 0; i < 4; ++i)
      std::fprintf(f, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d \n", i + 1, x[i], y[i], il[i], xl[i]);
    // The root mean square over all finite samples of all parts, not a mean of one value per part;
    // 0 when there are none, which avoids dividing by zero.
    const double rms = amostrasFinitas > 0 ? std::sqrt(somaQuadrados / static_cast<double>(amostrasFinitas)) : 0.0;
    std::fprintf(f, "AmplMin=%f AmplMax=%f RmsMed=%f\n", getMenorValor(), getMaiorValor(), rms);
    std::fprintf(f, "Indice:\n");
    // Three lines for each part, in survey order: its plain name, then its first and its last
    // inline, each with the inline's first and last crosslines. The positions beside them are
    // worked out on the part's inlines at the survey's crossline limits.
    for (const Parte& p : partes) {
      double c[8];
      grid.getCantos(p.inlineInicial, p.inlineFinal, grid.getCrosslineInicial(), grid.getCrosslineFinal(), &c[0],
                     &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
      std::fprintf(f, "%s\n", nomeDe(p.arquivo).c_str());
      std::fprintf(f, "%9d %9d %lf %lf %9d %lf %lf\n", p.inlineInicial, p.cdpInicialLinhaInicial, c[0], c[1],
                   p.cdpFinalLinhaInicial, c[2], c[3]);
      std::fprintf(f, "%9d %9d %lf %lf %9d %lf %lf\n", p.inlineFinal, p.cdpInicialLinhaFinal, c[4], c[5],
                   p.cdpFinalLinhaFinal, c[6], c[7]);
    }
  }
  // The result of the close decides whether the writing succeeded. On an error the exception
  // leaves before confirma, so the set is not confirmed.
  const int erro = GravacaoArquivo::fecha(f, false);
  if (erro != 0)
    throw ExcecaoGravarArquivo(caminho.c_str(), erro);
  conjunto.confirma();
}

std::string LevantamentoEmPartes::caminhoProposto(const std::vector<std::string>& arquivos)
{
  if (arquivos.empty())
    return "levantamento.msy";
  // Starts as the whole first name and is cut down by each of the others; a single file therefore
  // proposes its own name.
  std::string comum = nomeDe(arquivos[0]);
  for (const std::string& a : arquivos) {
    const std::string n = nomeDe(a);
    size_t k = 0;
    while (k < comum.size() && k < n.size() && comum[k] == n[k])
      ++k;
    comum.resize(k);
  }
  // Not past the extension, and without the numbers and separators that told the parts apart.
  const size_t ponto = comum.find('.');
  // Names such as bloco.sgy and bloco.segy share "bloco.s", which has to lose the piece of
  // extension.
  if (ponto != std::string::npos)
    comum.resize(ponto);
  // linha_01.sgy and linha_02.sgy share "linha_0", which becomes "linha". Names made of digits
  // alone, such as 12.sgy and 13.sgy, end up empty and take the default below.
  while (!comum.empty() && (std::isdigit(static_cast<unsigned char>(comum.back())) || comum.back() == '_' ||
                            comum.back() == '-' || comum.back() == '.'))
    comum.pop_back();
  if (comum.empty())
    comum = "levantamento";
  const std::string pasta = pastaDe(arquivos[0]);
  // A name given without a folder yields a bare name too, while one given as "./a.sgy" keeps its
  // "./".
  return (pasta == "." && arquivos[0].find('/') == std::string::npos ? std::string() : pasta + "/") + comum + ".msy";
}
