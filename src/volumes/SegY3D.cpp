#include "SegY3D.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegY3D.h"
#include "ExcecaoSegY3DCDPIndefinido.h"
#include "ExcecaoSegY3DLineCDPIndefinidos.h"
#include "ExcecaoSegY3DLineIndefinida.h"
#include "ExcecaoLerArquivo.h"
#include "GridVolumetrico.h"
#include "SegY.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>


namespace {

// Binary-header sample interval, trace-header delay, sample count and sample interval.
const int BIN_INTERVALO = 16;
const int TR_ATRASO = 108;
const int TR_INTERVALO = 116;

int64_t modulo(int64_t v)
{
  return v < 0 ? -v : v;
}

} // namespace

SegY3D::SegY3D(SegY* l) : leitor(l) {}

SegY3D::SegY3D(SegY* l, const GridVolumetrico* g) : leitor(l), subGrid(g)
{
  leInicio();
  while (ultimaLeituraOk) {
    iniciaCorrida();
    leProximoTraco();
    leCorrida();
    medePasso(marcoPrimeiroCorrida, marcoAnterior);
  }
  ultimoTracoArquivo = tracoAnterior;
  verificaFim();
  contaNosSemTraco();
  calculaCantos();
}

SegY3D::~SegY3D() = default;

bool SegY3D::inicia()
{
  setNome("Identificando limites do SEGY");
  leInicio();
  return Processo::inicia();
}

void SegY3D::leInicio()
{
  identificado = false;
  maiorVao = 0;
  nosSemTraco = 0;
  dx = dy = 0.0;
  alocaBuffers();
  analisaDoisPrimeiros();
  lePrimeiroTraco();
  leCorrida();
  ultimoTracoPrimeiraCorrida = tracoAnterior;
  marcoUltimoPrimeiraCorrida = marcoAnterior;
  medePasso(marcoPrimeiroArquivo, marcoUltimoPrimeiraCorrida);
}

void SegY3D::executaPasso()
{
  if (!headers) // not started: there is no run to go on from
    throw ExcecaoSegY3D();
  if (!ultimaLeituraOk) {
    ultimoTracoArquivo = tracoAnterior;
    verificaFim();
    contaNosSemTraco();
    calculaCantos();
    identificado = true;
    termina(); // the last thing: an observer may delete the scan when it ends
    return;
  }
  iniciaCorrida();
  leProximoTraco();
  leCorrida();
  medePasso(marcoPrimeiroCorrida, marcoAnterior);
  notificaObservadores(nullptr);
}

double SegY3D::getProgresso()
{
  const int64_t total = leitor != nullptr ? leitor->getBytesArquivo() : 0;
  return total > 0 ? static_cast<double>(tracoAtual) / static_cast<double>(total) : 0.0;
}

bool SegY3D::isIdentificado() const { return identificado; }

void SegY3D::garanteBuffer(int n)
{
  // Traces may be longer than the binary header says (each trace header gives its own count):
  // the buffer grows to the longest one met.
  const int bytes = leitor->getBytesPorAmostraLida() * std::max(1, n);
  if (amostras && bytes <= tamanhoBuffer)
    return;
  const size_t reais = static_cast<size_t>(bytes) / sizeof(float) + 1;
  amostras.reset(new (std::nothrow) float[reais]);
  if (!amostras)
    throw ExcecaoMemoriaInsuficiente();
  tamanhoBuffer = bytes;
}

const std::string& SegY3D::getAviso() const { return aviso; }

int64_t SegY3D::getNosSemTraco() const { return nosSemTraco; }

void SegY3D::alocaBuffers()
{
  codigoBytes = leitor->getCodigoFormato() == 6;
  leitor->verificaAmostras();
  aviso.clear();
  amostras.reset();
  tamanhoBuffer = 0;
  garanteBuffer(std::max(leitor->getNumAmostras(), leitor->getNumAmostrasPrimeiroTraco()));
  headers.reset(new (std::nothrow) char[2 * SegY::TAMANHO_HEADER_TRACO]);
  if (!headers)
    throw ExcecaoMemoriaInsuficiente();
  std::memset(headers.get(), 0, 2 * SegY::TAMANHO_HEADER_TRACO);
  headerAtual = headers.get();
  headerAnterior = headers.get() + SegY::TAMANHO_HEADER_TRACO;
}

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

int SegY3D::pulaTraco(char* header)
{
  const int64_t inicio = leitor->posicao();
  if (leitor->pulaTraco(header) == 0)
    return 0;
  exigeTracoInteiro(inicio);
  return -1;
}

int SegY3D::lenta(const char* h) const
{
  return ordem == 0 ? leitor->getLine(h) : leitor->getCrossline(h);
}

int SegY3D::rapida(const char* h) const
{
  return ordem == 0 ? leitor->getCrossline(h) : leitor->getLine(h);
}

// The trace header's sample count, or the binary header's when the trace gives 0.
int SegY3D::numAmostras(const char* h) const
{
  return leitor->getNumAmostrasTraco(h);
}

double SegY3D::fimDoTraco(const char* h) const
{
  return (numAmostras(h) - 1) * amostragem + le16(h + TR_ATRASO);
}

SegY3D::Marco SegY3D::marco(const char* h) const
{
  Marco m;
  m.rapida = rapida(h);
  m.x = leitor->getCoordX(h);
  m.y = leitor->getCoordY(h);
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
  int intervalo = le16(leitor->getCabecalhoBinario() + BIN_INTERVALO);
  if (intervalo <= 0)
    intervalo = leU16(a + TR_INTERVALO);
  if (intervalo <= 0) {
    ExcecaoSegY3D e;
    e.acrescentaMensagem("Intervalo de amostragem ausente: 0 no cabecalho binario (bytes 3217-3218) e no primeiro "
                         "traco (bytes 117-118).");
    throw e;
  }
  amostragem = intervalo / 1000.0;
  const int atrasoA = le16(a + TR_ATRASO), atrasoB = le16(b + TR_ATRASO);
  tempoInicial = atrasoA < atrasoB ? atrasoA : atrasoB;
  const double fimA = fimDoTraco(a), fimB = fimDoTraco(b);
  tempoFinal = fimA > fimB ? fimA : fimB;
}

void SegY3D::lePrimeiroTraco()
{
  leitor->posicionaPrimeiroTraco();
  tracoAtual = leitor->posicao();
  int n = 0;
  if (leTraco(headerAtual, &n) != 0)
    throw ExcecaoSegY3D();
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
  tempoFinal = fimDoTraco(headerAtual);
  marcoAtual = marcoPrimeiroArquivo = marco(headerAtual);
  ultimaLeituraOk = true;
}

bool SegY3D::leProximoTraco()
{
  tracoAnterior = tracoAtual;
  tracoAtual = leitor->posicao();
  int n = 0;
  if (leTraco(headerAnterior, &n) != 0) {
    // The end of the file: the trace last read becomes the previous one, as its offset did.
    marcoAnterior = marcoAtual;
    ultimaLeituraOk = false;
    return false;
  }
  std::swap(headerAtual, headerAnterior);
  ++tracos;
  marcoAnterior = marcoAtual;
  marcoAtual = marco(headerAtual);
  acumula(headerAtual, n);

  if (lenta(headerAtual) == chaveCorrida) {
    const int64_t r = marcoAtual.rapida;
    if (modulo(r - *rapidaInicial) > modulo(static_cast<int64_t>(*rapidaFinal) - *rapidaInicial))
      *rapidaFinal = static_cast<int>(r);
    const int64_t d = r - marcoAnterior.rapida;
    if (d != 0 && (d > 0) != (*incrementoRapida > 0))
      foraDeOrdem(headerAtual, ordem == 0 ? "crossline" : "inline", marcoAnterior.rapida);
    if (modulo(*incrementoRapida) > modulo(d))
      *incrementoRapida = static_cast<int>(d);
    if (d == 0) {
      char texto[160];
      std::snprintf(texto, sizeof texto, "Encontrados dois tracos com mesmo valor de inline (%d) e crossline (%d).",
                    leitor->getLine(headerAtual), leitor->getCrossline(headerAtual));
      throw comPosicoes(ExcecaoSegY3DLineCDPIndefinidos(texto));
    }
  }

  const int atraso = le16(headerAtual + TR_ATRASO);
  if (atraso < tempoInicial)
    tempoInicial = atraso;
  const double fim = fimDoTraco(headerAtual);
  if (fim > tempoFinal)
    tempoFinal = fim;
  ultimaLeituraOk = true;
  return true;
}

void SegY3D::leCorrida()
{
  while (ultimaLeituraOk && lenta(headerAtual) == chaveCorrida)
    leProximoTraco();
}

void SegY3D::iniciaCorrida()
{
  primeiroTracoCorrida = tracoAtual;
  marcoPrimeiroCorrida = marcoAtual;
  chaveCorrida = *lentaFinal = lenta(headerAtual);
  const int64_t r = marcoAtual.rapida;
  if (modulo(static_cast<int64_t>(*rapidaFinal) - *rapidaInicial) < modulo(*rapidaFinal - r))
    *rapidaInicial = static_cast<int>(r);
  const int64_t d = static_cast<int64_t>(chaveCorrida) - lenta(headerAnterior);
  // The slow key keeps the direction of its first step: a run that goes back (a trace repeated
  // or out of place) would be read over the runs between, so it is refused by name.
  if (*incrementoLenta != INT_MAX && (d > 0) != (*incrementoLenta > 0))
    foraDeOrdem(headerAtual, ordem == 0 ? "inline" : "crossline", lenta(headerAnterior));
  if (modulo(*incrementoLenta) > modulo(d))
    *incrementoLenta = static_cast<int>(d);
}

void SegY3D::foraDeOrdem(const char* h, const char* chave, int64_t chaveAntes) const
{
  char texto[320];
  std::snprintf(texto, sizeof texto,
                "Traco fora de ordem no byte %lld do arquivo: inline %d, crossline %d, depois de %s %lld.\n"
                "Os tracos devem estar ordenados por inline e crossline (ou por crossline e inline), sempre no "
                "mesmo sentido.",
                static_cast<long long>(tracoAtual), leitor->getLine(h), leitor->getCrossline(h), chave,
                static_cast<long long>(chaveAntes));
  ExcecaoSegY3D e;
  e.acrescentaMensagem(texto);
  throw e;
}

void SegY3D::medePasso(const Marco& inicio, const Marco& fim)
{
  const int64_t g = modulo(fim.rapida - inicio.rapida);
  if (g <= maiorVao)
    return;
  maiorVao = g;
  dx = (fim.x - inicio.x) / static_cast<double>(g);
  dy = (fim.y - inicio.y) / static_cast<double>(g);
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
  // Each run's ends, extended along the run to the fast key's first and last values.
  double a = static_cast<double>(modulo(marcoPrimeiroArquivo.rapida - *rapidaInicial));
  double b = static_cast<double>(modulo(*rapidaFinal - marcoUltimoPrimeiraCorrida.rapida));
  x1 = marcoPrimeiroArquivo.x - a * dx;
  y1 = marcoPrimeiroArquivo.y - a * dy;
  x2 = marcoUltimoPrimeiraCorrida.x + b * dx;
  y2 = marcoUltimoPrimeiraCorrida.y + b * dy;
  a = static_cast<double>(modulo(marcoPrimeiroCorrida.rapida - *rapidaInicial));
  b = static_cast<double>(modulo(*rapidaFinal - marcoAnterior.rapida));
  x3 = marcoPrimeiroCorrida.x - a * dx;
  y3 = marcoPrimeiroCorrida.y - a * dy;
  x4 = marcoAnterior.x + b * dx;
  y4 = marcoAnterior.y + b * dy;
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
  const int intervalo = leU16(h + TR_INTERVALO);
  const double dt = intervalo != 0 ? intervalo / 1000.0 : amostragem;
  double t = le16(h + TR_ATRASO);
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

// ---- Results ----

int SegY3D::getOrdem() const { return ordem; }
int SegY3D::getLinhaInicial() const { return linhaInicial; }
int SegY3D::getIncrementoLinha() const { return incrementoLinha; }
int SegY3D::getLinhaFinal() const { return linhaFinal; }
int SegY3D::getCdpInicial() const { return cdpInicial; }
int SegY3D::getIncrementoCdp() const { return incrementoCdp; }
int SegY3D::getCdpFinal() const { return cdpFinal; }
double SegY3D::getTempoInicial() const { return tempoInicial; }
double SegY3D::getTempoFinal() const { return tempoFinal; }
double SegY3D::getAmostragem() const { return amostragem; }
float SegY3D::getMenorValor() const { return menorValor; }
float SegY3D::getMaiorValor() const { return maiorValor; }
const FaixaValores& SegY3D::getFaixaValores() const { return faixaValores; }
double SegY3D::getX1() const { return x1; }
double SegY3D::getY1() const { return y1; }
double SegY3D::getX2() const { return x2; }
double SegY3D::getY2() const { return y2; }
double SegY3D::getX3() const { return x3; }
double SegY3D::getY3() const { return y3; }
double SegY3D::getX4() const { return x4; }
double SegY3D::getY4() const { return y4; }
