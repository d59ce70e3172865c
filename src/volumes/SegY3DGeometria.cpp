// SegY3D: the walk of the traces in file order on the scan's thread, the geometry it finds
// from them (order, keys, times, range, corners) and the checks that refuse a file it cannot
// hold.
#include "SegY3D.h"

#include "CamposSegY.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegY3D.h"
#include "ExcecaoSegY3DCDPIndefinido.h"
#include "ExcecaoSegY3DLineCDPIndefinidos.h"
#include "ExcecaoSegY3DLineIndefinida.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "ExcecaoLerArquivo.h"
#include "GridVolumetrico.h"
#include "SegY.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

int64_t modulo(int64_t v)
{
  return v < 0 ? -v : v;
}

} // namespace

// ---- Reading ----

namespace {

// The file ends inside a trace its headers announce.
[[noreturn]] void falhaTruncado(const char* parte, int64_t fim)
{
  char texto[320];
  std::snprintf(texto, sizeof texto,
                "Arquivo truncado: %s depois do fim do arquivo.\n"
                "O arquivo (%lld bytes) é mais curto do que seu cabeçalho promete.",
                parte, static_cast<long long>(fim));
  throw ExcecaoSegY(texto);
}

} // namespace

void SegY3D::exigeTracoInteiro(int64_t inicio)
{
  // A read that found nothing more is the end of the file when it began exactly there. Fewer
  // bytes than a trace header after the last whole trace are not a trace: they are passed over
  // and reported.
  const int64_t fim = leitor->getBytesArquivo();
  if (inicio == fim)
    return;
  if (inicio < fim) {
    char texto[200];
    std::snprintf(texto, sizeof texto,
                  "O arquivo tem %lld bytes depois do ultimo traco inteiro (a partir do byte %lld), menos que um "
                  "cabecalho de traco: foram ignorados.",
                  static_cast<long long>(fim - inicio), static_cast<long long>(inicio));
    aviso = texto;
    return;
  }
  falhaTruncado("as amostras do ultimo traco terminam", fim);
}

int SegY3D::leTraco(char* header, int* n)
{
  const int64_t inicio = leitor->posicao();
  try {
    if (leitor->leHeaderTraco(header) == 0) {
      *n = leitor->getNumAmostrasTraco(header);
      if (*n <= 0)
        throw ExcecaoSegY("Tentativa de ler com numero de amostras negativo.");
      if (amostrasPorTraco > 0 && *n != amostrasPorTraco)
        outroComprimento(inicio, *n);
      garanteBuffer(*n);
      leitor->leAmostras(header, amostras.get());
      return 0;
    }
  } catch (const ExcecaoLerArquivo&) {
    // Samples cut short by the end of the file: the header read promised more.
    const int64_t fim = leitor->getBytesArquivo();
    if (inicio + SegY::TAMANHO_HEADER_TRACO + leitor->getBytesTraco(header) <= fim)
      throw;
    char parte[96];
    std::snprintf(parte, sizeof parte, "as amostras do traco em %lld terminam", static_cast<long long>(inicio));
    falhaTruncado(parte, fim);
  }
  exigeTracoInteiro(inicio);
  return -1;
}

void SegY3D::outroComprimento(int64_t inicio, int n) const
{
  char texto[400];
  std::snprintf(texto, sizeof texto,
                "O traco %lld do arquivo (no byte %lld) tem %d amostras e o primeiro traco tem %d (bytes 115-116 do "
                "cabecalho de cada traco; o cabecalho binario diz %d).\nTodos os tracos devem ter o mesmo numero de "
                "amostras: um arquivo de tracos de comprimentos diferentes nao e lido.",
                static_cast<long long>(tracos + 1), static_cast<long long>(inicio), n, amostrasPorTraco,
                leitor->getNumAmostrasBinario());
  if (n > amostrasPorTraco) {
    ExcecaoSegYBuffInsuficiente e;
    e.acrescentaMensagem(texto);
    throw e;
  }
  ExcecaoSegY3D e;
  e.acrescentaMensagem(texto);
  throw e;
}

int SegY3D::pulaTraco(char* header)
{
  const int64_t inicio = leitor->posicao();
  if (leitor->pulaTraco(header) == 0)
    return 0;
  exigeTracoInteiro(inicio);
  return -1;
}

SegY3D::Traco SegY3D::doHeader(const char* h) const
{
  Traco t;
  t.il = leitor->getLine(h);
  t.xl = leitor->getCrossline(h);
  t.atraso = le16(h + CamposSegY::TR_ATRASO);
  t.amostras = numAmostras(h);
  if (!AjusteCantos::posicao(*leitor, h, &t.x, &t.y))
    t.x = t.y = std::numeric_limits<double>::quiet_NaN();
  return t;
}

int SegY3D::lenta(const Traco& t) const
{
  return ordem == 0 ? t.il : t.xl;
}

int SegY3D::rapida(const Traco& t) const
{
  return ordem == 0 ? t.xl : t.il;
}

// The trace header's sample count, or the binary header's when the trace gives 0.
int SegY3D::numAmostras(const char* h) const
{
  return leitor->getNumAmostrasTraco(h);
}

double SegY3D::fimDoTraco(const Traco& t) const
{
  return (t.amostras - 1) * amostragem + t.atraso;
}

SegY3D::Marco SegY3D::marco(const Traco& t) const
{
  Marco m;
  m.rapida = rapida(t);
  return m;
}

template <class Excecao>
Excecao SegY3D::comPosicoes(Excecao e) const
{
  // A scan that cannot find the grid has most often read the keys at the wrong bytes: the
  // message names the positions used and where SEG-Y rev1 keeps them.
  char texto[256];
  std::snprintf(texto, sizeof texto,
                "\n\nPosições usadas no cabeçalho do traço: inline no byte %d, crossline no byte %d.\n"
                "Arquivos SEG-Y rev1 guardam inline e crossline nos bytes 189 e 193.",
                leitor->getByteLine(), leitor->getByteCrossline());
  e.acrescentaMensagem(texto);
  return e;
}

void SegY3D::analisaDoisPrimeiros()
{
  leitor->posicionaPrimeiroTraco();
  primeiroTracoArquivo = leitor->posicao();
  char a[SegY::TAMANHO_HEADER_TRACO];
  char b[SegY::TAMANHO_HEADER_TRACO];
  if (pulaTraco(a) != 0)
    throw ExcecaoSegY3D();
  if (pulaTraco(b) != 0) {
    ExcecaoSegY3D e;
    e.acrescentaMensagem("O arquivo tem um unico traco: nao ha geometria 3D a identificar.");
    throw e;
  }

  const int la = leitor->getLine(a), lb = leitor->getLine(b);
  const int ca = leitor->getCrossline(a), cb = leitor->getCrossline(b);
  if (la == lb) {
    if (ca == cb)
      throw comPosicoes(ExcecaoSegY3DLineCDPIndefinidos("Dois primeiros tracos com mesmo valor de Linha e CDP."));
    ordem = 0;
    chaveCorrida = linhaInicial = linhaFinal = la;
    cdpInicial = ca;
    cdpFinal = cb;
    incrementoCdp = static_cast<int>(static_cast<int64_t>(cb) - ca);
    incrementoLinha = INT_MAX;
    lentaFinal = &linhaFinal;
    incrementoLenta = &incrementoLinha;
    rapidaInicial = &cdpInicial;
    rapidaFinal = &cdpFinal;
    incrementoRapida = &incrementoCdp;
  } else {
    ordem = 1;
    chaveCorrida = cdpInicial = cdpFinal = ca;
    linhaInicial = la;
    linhaFinal = lb;
    incrementoLinha = static_cast<int>(static_cast<int64_t>(lb) - la);
    incrementoCdp = INT_MAX;
    lentaFinal = &cdpFinal;
    incrementoLenta = &incrementoCdp;
    rapidaInicial = &linhaInicial;
    rapidaFinal = &linhaFinal;
    incrementoRapida = &incrementoLinha;
  }

  // The binary header's interval, else the first trace's (files that keep it only there).
  int intervalo = le16(leitor->getCabecalhoBinario() + CamposSegY::BIN_INTERVALO);
  if (intervalo <= 0)
    intervalo = leU16(a + CamposSegY::TR_INTERVALO);
  if (intervalo <= 0) {
    ExcecaoSegY3D e;
    e.acrescentaMensagem("Intervalo de amostragem ausente: 0 no cabecalho binario (bytes 3217-3218) e no primeiro "
                         "traco (bytes 117-118).");
    throw e;
  }
  amostragem = intervalo / 1000.0;
  const int atrasoA = le16(a + CamposSegY::TR_ATRASO), atrasoB = le16(b + CamposSegY::TR_ATRASO);
  tempoInicial = atrasoA < atrasoB ? atrasoA : atrasoB;
  const double fimA = fimDoTraco(doHeader(a)), fimB = fimDoTraco(doHeader(b));
  tempoFinal = fimA > fimB ? fimA : fimB;
}

void SegY3D::lePrimeiroTraco()
{
  leitor->posicionaPrimeiroTraco();
  tracoAtual = leitor->posicao();
  int n = 0;
  amostrasPorTraco = 0;
  if (leTraco(headerAtual, &n) != 0)
    throw ExcecaoSegY3D();
  amostrasPorTraco = n;
  if (codigoBytes) {
    menorValor = 0.0f;
    maiorValor = 255.0f;
  } else {
    menorValor = FLT_MAX;
    maiorValor = -FLT_MAX;
  }
  faixaValores = FaixaValores();
  acumula(headerAtual, n);
  tracos = 1;
  atual = doHeader(headerAtual);
  ajuste = AjusteCantos();
  if (atual.temPosicao())
    ajuste.acumula(atual.il, atual.xl, atual.x, atual.y);
  lentaAnterior = 0;
  tempoFinal = fimDoTraco(atual);
  marcoAtual = marco(atual);
  ultimaLeituraOk = true;
}

bool SegY3D::leProximoTraco()
{
  tracoAnterior = tracoAtual;
  tracoAtual = leitor->posicao();
  int n = 0;
  if (leTraco(headerAnterior, &n) != 0) {
    fimDosTracos();
    return false;
  }
  std::swap(headerAtual, headerAnterior);
  acumula(headerAtual, n);
  aceitaTraco(doHeader(headerAtual));
  return true;
}

void SegY3D::fimDosTracos()
{
  // The trace last read becomes the previous one, as its offset did.
  marcoAnterior = marcoAtual;
  ultimaLeituraOk = false;
}

void SegY3D::aceitaTraco(const Traco& t)
{
  ++tracos;
  lentaAnterior = lenta(atual);
  atual = t;
  if (atual.temPosicao())
    ajuste.acumula(atual.il, atual.xl, atual.x, atual.y);
  marcoAnterior = marcoAtual;
  marcoAtual = marco(atual);

  if (lenta(atual) == chaveCorrida) {
    const int64_t r = marcoAtual.rapida;
    if (modulo(r - *rapidaInicial) > modulo(static_cast<int64_t>(*rapidaFinal) - *rapidaInicial))
      *rapidaFinal = static_cast<int>(r);
    const int64_t d = r - marcoAnterior.rapida;
    if (d != 0 && (d > 0) != (*incrementoRapida > 0))
      foraDeOrdem(atual, ordem == 0 ? "crossline" : "inline", marcoAnterior.rapida);
    if (modulo(*incrementoRapida) > modulo(d))
      *incrementoRapida = static_cast<int>(d);
    if (d == 0) {
      char texto[160];
      std::snprintf(texto, sizeof texto, "Encontrados dois tracos com mesmo valor de inline (%d) e crossline (%d).",
                    atual.il, atual.xl);
      throw comPosicoes(ExcecaoSegY3DLineCDPIndefinidos(texto));
    }
  }

  const int atraso = atual.atraso;
  if (atraso < tempoInicial)
    tempoInicial = atraso;
  const double fim = fimDoTraco(atual);
  if (fim > tempoFinal)
    tempoFinal = fim;
  ultimaLeituraOk = true;
}

void SegY3D::leCorrida()
{
  // A run may be the whole file: the scan's thread looks at the process between its traces too.
  for (int n = 1; ultimaLeituraOk && lenta(atual) == chaveCorrida; ++n) {
    leProximoTraco();
    if (n % 1024 == 0)
      verificaParada();
  }
}

void SegY3D::iniciaCorrida()
{
  primeiroTracoCorrida = tracoAtual;
  marcoPrimeiroCorrida = marcoAtual;
  chaveCorrida = *lentaFinal = lenta(atual);
  const int64_t r = marcoAtual.rapida;
  if (modulo(static_cast<int64_t>(*rapidaFinal) - *rapidaInicial) < modulo(*rapidaFinal - r))
    *rapidaInicial = static_cast<int>(r);
  const int64_t d = static_cast<int64_t>(chaveCorrida) - lentaAnterior;
  // The slow key keeps the direction of its first step: a run that goes back (a trace repeated
  // or out of place) would be read over the runs between, so it is refused by name.
  if (*incrementoLenta != INT_MAX && (d > 0) != (*incrementoLenta > 0))
    foraDeOrdem(atual, ordem == 0 ? "inline" : "crossline", lentaAnterior);
  if (modulo(*incrementoLenta) > modulo(d))
    *incrementoLenta = static_cast<int>(d);
}

void SegY3D::foraDeOrdem(const Traco& t, const char* chave, int64_t chaveAntes) const
{
  char texto[320];
  std::snprintf(texto, sizeof texto,
                "Traco fora de ordem no byte %lld do arquivo: inline %d, crossline %d, depois de %s %lld.\n"
                "Os tracos devem estar ordenados por inline e crossline (ou por crossline e inline), sempre no "
                "mesmo sentido.",
                static_cast<long long>(tracoAtual), t.il, t.xl, chave,
                static_cast<long long>(chaveAntes));
  ExcecaoSegY3D e;
  e.acrescentaMensagem(texto);
  throw e;
}

void SegY3D::verificaFim()
{
  // The range and the increment must agree in sign (compared, not multiplied, so that no
  // product of two wide keys can overflow).
  auto concordam = [](int64_t faixa, int64_t incremento) {
    return (faixa > 0 && incremento > 0) || (faixa < 0 && incremento < 0);
  };
  char texto[200];
  if (!concordam(static_cast<int64_t>(linhaFinal) - linhaInicial, incrementoLinha)) {
    ExcecaoSegY3DLineIndefinida e;
    if (linhaFinal == linhaInicial) {
      std::snprintf(texto, sizeof texto, "\n\nTodos os tracos estao na inline %d: o arquivo tem uma unica inline.",
                    linhaInicial);
      e.acrescentaMensagem(texto);
    }
    throw comPosicoes(e);
  }
  if (!concordam(static_cast<int64_t>(cdpFinal) - cdpInicial, incrementoCdp)) {
    ExcecaoSegY3DCDPIndefinido e;
    if (cdpFinal == cdpInicial) {
      std::snprintf(texto, sizeof texto,
                    "\n\nTodos os tracos estao na crossline %d: o arquivo tem uma unica crossline.", cdpInicial);
      e.acrescentaMensagem(texto);
    }
    throw comPosicoes(e);
  }
}

void SegY3D::contaNosSemTraco()
{
  // The keys only move one way along the file and never repeat inside a run, so each trace
  // is a node of its own: the nodes left are those without one. The reading gives them zeros
  // (they look like dead traces), so the user is told how many there are.
  const int64_t inlines = (static_cast<int64_t>(linhaFinal) - linhaInicial) / incrementoLinha + 1;
  const int64_t crosslines = (static_cast<int64_t>(cdpFinal) - cdpInicial) / incrementoCdp + 1;
  int64_t nos = 0;
  if (__builtin_mul_overflow(inlines, crosslines, &nos))
    nos = INT64_MAX;
  nosSemTraco = nos > tracos ? nos - tracos : 0;
  if (nosSemTraco == 0)
    return;
  char texto[240];
  std::snprintf(texto, sizeof texto,
                "%lld dos %lld nos do grid (%lld inlines x %lld crosslines) nao tem traco no arquivo: sao lidos "
                "com amostras zero.",
                static_cast<long long>(nosSemTraco), static_cast<long long>(nos), static_cast<long long>(inlines),
                static_cast<long long>(crosslines));
  if (!aviso.empty())
    aviso += "\n\n";
  aviso += texto;
}

void SegY3D::calculaCantos()
{
  // Corners 1 and 2 at the first run's ends, 3 and 4 at the last run's, in the file's order, on
  // the plane fitted to the traces' positions.
  const int lentas[2] = {ordem == 0 ? linhaInicial : cdpInicial, *lentaFinal};
  const int rapidas[2] = {*rapidaInicial, *rapidaFinal};
  const int ils[2] = {std::min(linhaInicial, linhaFinal), std::max(linhaInicial, linhaFinal)};
  const int xls[2] = {std::min(cdpInicial, cdpFinal), std::max(cdpInicial, cdpFinal)};
  semPosicao = !ajuste.ajusta(ils[0], ils[1], xls[0], xls[1]);
  double* cantos[4][2] = {{&x1, &y1}, {&x2, &y2}, {&x3, &y3}, {&x4, &y4}};
  for (int k = 0; k < 4; ++k) {
    *cantos[k][0] = *cantos[k][1] = 0.0;
    if (semPosicao)
      continue;
    const int lenta = lentas[k / 2], rapida = rapidas[k % 2];
    ajuste.ponto(ordem == 0 ? lenta : rapida, ordem == 0 ? rapida : lenta, cantos[k][0], cantos[k][1]);
  }
  if (semPosicao) {
    if (!aviso.empty())
      aviso += "\n\n";
    aviso += AjusteCantos::SEM_POSICAO;
  }
}

void SegY3D::acumula(const char* h, int n)
{
  if (codigoBytes || n <= 0)
    return;
  if (subGrid == nullptr) {
    faixaValores.acumula(amostras.get(), static_cast<size_t>(n));
    tomaFaixa();
    return;
  }
  const int il = leitor->getLine(h);
  const int xl = leitor->getCrossline(h);
  if (!subGrid->contemTraco(il, xl))
    return;
  // Sample times from the trace's own interval, or the file's when the trace gives 0.
  const int intervalo = leU16(h + CamposSegY::TR_INTERVALO);
  const double dt = intervalo != 0 ? intervalo / 1000.0 : amostragem;
  double t = le16(h + CamposSegY::TR_ATRASO);
  const float* v = amostras.get();
  for (int i = 0; i < n; ++i, t += dt) {
    if (subGrid->contemPonto(il, xl, static_cast<float>(t)))
      faixaValores.acumula(v[i]);
  }
  tomaFaixa();
}

void SegY3D::tomaFaixa()
{
  // The range of the finite samples; NaN and infinite ones are only counted.
  if (faixaValores.temFinitos()) {
    menorValor = faixaValores.getMenor();
    maiorValor = faixaValores.getMaior();
  }
}

