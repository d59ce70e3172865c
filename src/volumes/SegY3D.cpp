#include "SegY3D.h"

#include "BlocoTracos.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegY3D.h"
#include "ExcecaoSegY3DCDPIndefinido.h"
#include "ExcecaoSegY3DLineCDPIndefinidos.h"
#include "ExcecaoSegY3DLineIndefinida.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "ExcecaoLerArquivo.h"
#include "GridVolumetrico.h"
#include "SegY.h"
#include "arquivo64.h"
#include "processos.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>


namespace {

// Binary-header sample interval; trace-header coordinate scale, delay, sample count and sample
// interval.
const int BIN_INTERVALO = 16;
const int TR_FATOR_COORD = 70;
const int TR_ATRASO = 108;
const int TR_AMOSTRAS = 114;
const int TR_INTERVALO = 116;

int64_t modulo(int64_t v)
{
  return v < 0 ? -v : v;
}

} // namespace

// The traces after the first run, read, converted and ranged on every core (the threads' side of
// the scan): trace i of the stretch lies at inicio + i x bytesTraco. Each thread reads and works
// on pieces of its own (BlocoTracos at its places) and leaves what the geometry needs of each
// trace in a ring of records, which the scan's own thread takes in file order as they come
// (sleeping, when it has caught up, until the piece it waits for is done); a thread waits
// before a piece that would overwrite records not yet taken.
struct SegY3D::Paralela {
  // One cache line: the scan's thread reads each record another core wrote, once.
  struct alignas(64) Registro {
    FaixaValores faixa;
    // The trace's Traco, packed (its delay is a 16-bit header word).
    double x = 0.0;
    double y = 0.0;
    int il = 0;
    int xl = 0;
    int amostras = 0;
    int16_t atraso = 0;
    bool estranho = false; // another length, or samples the threads could not convert
    std::atomic<bool> pronto{false};

    void poe(const Traco& t)
    {
      x = t.x;
      y = t.y;
      il = t.il;
      xl = t.xl;
      amostras = t.amostras;
      atraso = static_cast<int16_t>(t.atraso);
    }
    Traco traco() const
    {
      Traco t;
      t.il = il;
      t.xl = xl;
      t.atraso = atraso;
      t.amostras = amostras;
      t.x = x;
      t.y = y;
      return t;
    }
  };

  ~Paralela()
  {
    // Threads waiting for room give up their piece, then BlocoTracos joins them.
    {
      std::lock_guard<std::mutex> l(trava);
      parando = true;
    }
    espaco.notify_all();
  }

  // The bytes of the header that the geometry reads, and where trocaHeader takes each from (it
  // only moves bytes, so it is applied once to the bytes' own places); false when a key lies
  // outside the header.
  bool preparaBytesHeader()
  {
    const int tamanho = SegY::TAMANHO_HEADER_TRACO;
    char lugares[SegY::TAMANHO_HEADER_TRACO];
    for (int b = 0; b < tamanho; ++b)
      lugares[b] = static_cast<char>(b);
    SegY::trocaHeader(lugares, posicoes[0], posicoes[1], posicoes[2], posicoes[3]);
    bool lido[SegY::TAMANHO_HEADER_TRACO] = {};
    auto marca = [&](int primeiro, int n) {
      for (int b = primeiro; b < primeiro + n; ++b) {
        if (b < 0 || b >= tamanho)
          return false;
        lido[b] = true;
      }
      return true;
    };
    for (int k = 0; k < 4; ++k)
      if (!marca(posicoes[k] - 1, 4))
        return false;
    marca(TR_FATOR_COORD, 2);
    marca(TR_ATRASO, 2);
    marca(TR_AMOSTRAS, 2);
    numBytesHeader = 0;
    for (int b = 0; b < tamanho; ++b)
      if (lido[b]) {
        bytesHeader[numBytesHeader] = b;
        origemHeader[numBytesHeader] = static_cast<unsigned char>(lugares[b]);
        ++numBytesHeader;
      }
    return true;
  }

  // Wakes the scan's thread when it waits for trace i (a thread has just made its record ready).
  void avisaPronto(int64_t i)
  {
    if (aguardado.load() != i)
      return;
    std::lock_guard<std::mutex> l(trava);
    chegou.notify_all();
  }

  int64_t inicio = 0;
  int64_t bytesTraco = 0;
  int64_t tracos = 0;
  int amostras = 0;
  int codigo = 0;
  bool troca = false;
  bool comFaixa = true;
  int descritor = -1;
  int posicoes[4] = {};
  // With troca, the header bytes the geometry reads (the keys, the coordinate scale, the delay,
  // the sample count) and where each lies in the header as read: the byte reversal of the whole
  // header, done for those bytes alone.
  int numBytesHeader = 0;
  int bytesHeader[32] = {};
  int origemHeader[32] = {};
  // BlocoTracos' places: the traces as read (left unset: each thread's reads fill its own).
  std::unique_ptr<unsigned char[]> brutos;
  std::vector<std::vector<float>> reais;    // per thread
  std::unique_ptr<Registro[]> registros;    // trace i at i % anel
  int64_t anel = 0;                         // a power of two
  Registro& registro(int64_t i) { return registros[static_cast<size_t>(i & (anel - 1))]; }
  // Traces taken in order so far; the threads wait on espaco for room in the ring. On a cache
  // line of its own, as are the counts below: the scan's thread writes it at every trace, the
  // threads read the fields above at every trace.
  alignas(64) std::atomic<int64_t> consumidos{0};
  std::mutex trava;
  std::condition_variable espaco;
  bool parando = false;
  alignas(64) std::atomic<int> esperando{0};
  // The trace whose record the scan's thread sleeps for on chegou (-1: it does not sleep).
  std::atomic<int64_t> aguardado{-1};
  std::condition_variable chegou;
  BlocoTracos bloco; // last: its threads are joined before the rest goes
};

namespace {
// Records the ring holds at least (64 bytes each): the scan's thread takes them as they come, but
// the traces after one whose thread the system holds back (a busy machine) pile up meanwhile; a
// smaller ring stalls every thread at each such hold-up.
const int64_t ANEL_MINIMO = int64_t{1} << 16;
// The longest the scan's thread takes records (or waits for them) in one step, in milliseconds.
const int CONSUMO_MS = 15;
// Records taken between two looks for threads waiting for room in the ring.
const int64_t LOTE_ESPACO = 256;
} // namespace

std::atomic<int> SegY3D::threadsPadrao{0};

void SegY3D::setThreads(int t) { threadsPadrao = std::max(0, t); }

SegY3D::SegY3D(SegY* l) : leitor(l) {}

SegY3D::SegY3D(SegY* l, const GridVolumetrico* g) : leitor(l), subGrid(g)
{
  leInicio();
  while (avanca()) {
  }
  ultimoTracoArquivo = tracoAnterior;
  verificaFim();
  contaNosSemTraco();
  calculaCantos();
}

SegY3D::~SegY3D() = default;

bool SegY3D::avanca()
{
  if (continuaCorrida) {
    continuaCorrida = false;
    leProximoTraco();
    leCorrida();
    medePasso(marcoPrimeiroCorrida, marcoAnterior);
    return true;
  }
  if (paralela) {
    passoParalelo();
    return true;
  }
  if (!ultimaLeituraOk)
    return false;
  if (iniciaParalela())
    return true;
  iniciaCorrida();
  leProximoTraco();
  leCorrida();
  medePasso(marcoPrimeiroCorrida, marcoAnterior);
  return true;
}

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
  continuaCorrida = false;
  tentouParalela = false;
  paralela.reset();
  leCorrida();
  ultimoTracoPrimeiraCorrida = tracoAnterior;
  marcoUltimoPrimeiraCorrida = marcoAnterior;
  medePasso(marcoPrimeiroArquivo, marcoUltimoPrimeiraCorrida);
}

void SegY3D::executaPasso()
{
  if (!headers) // not started: there is no run to go on from
    throw ExcecaoSegY3D();
  if (!avanca()) {
    ultimoTracoArquivo = tracoAnterior;
    verificaFim();
    contaNosSemTraco();
    calculaCantos();
    identificado = true;
    termina(); // the last thing: an observer may delete the scan when it ends
    return;
  }
  notificaObservadores(nullptr);
}

void SegY3D::termina()
{
  paralela.reset();
  Processo::termina();
}

void SegY3D::pausa()
{
  if (paralela)
    paralela->bloco.pausa();
  Processo::pausa();
}

void SegY3D::continua()
{
  if (paralela)
    paralela->bloco.continua();
  Processo::continua();
}

double SegY3D::getProgresso()
{
  const int64_t total = leitor != nullptr ? leitor->getBytesArquivo() : 0;
  // While the threads run, the traces they handed over (the walk's own position is theirs).
  const int64_t feito = paralela ? paralela->inicio + paralela->consumidos.load() * paralela->bytesTraco : tracoAtual;
  return total > 0 ? static_cast<double>(feito) / static_cast<double>(total) : 0.0;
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
  t.atraso = le16(h + TR_ATRASO);
  t.amostras = numAmostras(h);
  t.x = leitor->getCoordX(h);
  t.y = leitor->getCoordY(h);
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

double SegY3D::fimDoTraco(const char* h) const
{
  return (numAmostras(h) - 1) * amostragem + le16(h + TR_ATRASO);
}

double SegY3D::fimDoTraco(const Traco& t) const
{
  return (t.amostras - 1) * amostragem + t.atraso;
}

SegY3D::Marco SegY3D::marco(const Traco& t) const
{
  Marco m;
  m.rapida = rapida(t);
  m.x = t.x;
  m.y = t.y;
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
  lentaAnterior = 0;
  tempoFinal = fimDoTraco(atual);
  marcoAtual = marcoPrimeiroArquivo = marco(atual);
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
  while (ultimaLeituraOk && lenta(atual) == chaveCorrida)
    leProximoTraco();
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

// ---- On every core ----

bool SegY3D::iniciaParalela()
{
  if (tentouParalela || subGrid != nullptr)
    return false;
  tentouParalela = true;
  const int pedidas = threadsPadrao.load();
  if (pedidas == 1 || (pedidas == 0 && std::thread::hardware_concurrency() < 2))
    return false;
  // The formats the reading converts to reals (code 6 is read for its headers only).
  const int codigo = leitor->getCodigoFormato();
  if (codigo < 1 || codigo > 8 || codigo == 4)
    return false;
  const int n = leitor->getAmostrasFixas() > 0 ? leitor->getAmostrasFixas() : leitor->getNumAmostras();
  const int descritor = leitor->getDescritor();
  if (n <= 0 || descritor < 0)
    return false;
  // The traces from the reader's place (the one after the current run's first trace) to the end
  // must be a whole number of traces of that length.
  const int64_t inicio = leitor->posicao();
  const int64_t bytesTraco = SegY::TAMANHO_HEADER_TRACO + static_cast<int64_t>(n) * leitor->getBytesPorAmostra();
  const int64_t resto = leitor->getBytesArquivo() - inicio;
  if (inicio < leitor->getInicioTracos() || resto <= 0 || resto % bytesTraco != 0)
    return false;
  std::unique_ptr<Paralela> p;
  try {
    p.reset(new Paralela);
    p->inicio = inicio;
    p->bytesTraco = bytesTraco;
    p->tracos = resto / bytesTraco;
    p->amostras = n;
    p->codigo = codigo;
    p->troca = leitor->getSwap();
    p->comFaixa = !codigoBytes;
    p->descritor = descritor;
    p->posicoes[0] = leitor->getByteLine();
    p->posicoes[1] = leitor->getByteCrossline();
    p->posicoes[2] = leitor->getByteCoordX();
    p->posicoes[3] = leitor->getByteCoordY();
    if (p->troca && !p->preparaBytesHeader())
      return false;
    p->bloco.setThreads(pedidas);
    p->bloco.reinicia(p->tracos, n);
    const int64_t capacidade = p->bloco.getCapacidade();
    p->brutos.reset(new unsigned char[static_cast<size_t>(capacidade) * static_cast<size_t>(bytesTraco)]);
    p->reais.resize(static_cast<size_t>(p->bloco.getThreads()));
    for (std::vector<float>& r : p->reais)
      r.resize(static_cast<size_t>(n) + 1);
    // Room for every piece under way and three times as much again, so that no thread waits for
    // another.
    // A power of two, so that a trace's record is found without a division.
    const int64_t minimo = std::min(p->tracos, std::max(ANEL_MINIMO, 4 * capacidade));
    p->anel = 1;
    while (p->anel < minimo)
      p->anel *= 2;
    p->registros.reset(new Paralela::Registro[static_cast<size_t>(p->anel)]);
  } catch (const std::bad_alloc&) {
    return false; // the one-thread walk needs far less
  }
  Paralela* q = p.get();
  q->bloco.setTrabalho(
      [q](int64_t de, int64_t ate, std::exception_ptr&) -> int64_t {
        // Room in the ring for the piece's records first.
        if (ate > q->consumidos.load(std::memory_order_acquire) + q->anel) {
          std::unique_lock<std::mutex> l(q->trava);
          ++q->esperando;
          q->espaco.wait(l, [&] { return q->parando || ate <= q->consumidos.load() + q->anel; });
          --q->esperando;
          if (q->parando)
            return 0;
        }
        // Whole traces read at their place; a short or failed read ends the stretch there, and
        // the one-thread walk meets the file as it is.
        int erro = 0;
        unsigned char* destino = q->brutos.get() + static_cast<size_t>(q->bloco.posicao(de)) * q->bytesTraco;
        const int64_t lidos =
            leEm64(q->descritor, destino, (ate - de) * q->bytesTraco, q->inicio + de * q->bytesTraco, &erro);
        return erro != 0 ? 0 : lidos / q->bytesTraco;
      },
      [this, q](int thread, int64_t i) {
        char* h = reinterpret_cast<char*>(q->brutos.get() +
                                          static_cast<size_t>(q->bloco.posicao(i)) * static_cast<size_t>(q->bytesTraco));
        Paralela::Registro& r = q->registro(i);
        const char* cabecalho = h;
        char trocado[SegY::TAMANHO_HEADER_TRACO];
        if (q->troca) {
          std::memset(trocado, 0, sizeof trocado);
          for (int k = 0; k < q->numBytesHeader; ++k)
            trocado[q->bytesHeader[k]] = h[q->origemHeader[k]];
          cabecalho = trocado;
        }
        r.poe(doHeader(cabecalho));
        r.faixa = FaixaValores();
        r.estranho = r.amostras != q->amostras;
        if (!r.estranho && q->comFaixa) {
          float* v = q->reais[static_cast<size_t>(thread)].data();
          try {
            // IEEE floats of the other byte order are ranged as they lie, without a copy.
            if (q->codigo == 5 && q->troca) {
              r.faixa.acumulaInvertidos(h + SegY::TAMANHO_HEADER_TRACO, static_cast<size_t>(q->amostras));
            } else {
              SegY::converteAmostras(q->codigo, q->troca, h + SegY::TAMANHO_HEADER_TRACO, v, q->amostras);
              r.faixa.acumula(v, static_cast<size_t>(q->amostras));
            }
          } catch (...) {
            r.estranho = true; // the walk meets the same sample and says what is wrong
          }
        }
        // Sequentially consistent, as the scan's thread stores the trace it waits for and then
        // looks at this flag: one of the two sees the other.
        r.pronto.store(true);
        q->avisaPronto(i);
      },
      BlocoTracos::Grava(), true, false);
  paralela = std::move(p);
  // The run whose first trace was read last begins, as the walk would begin it.
  iniciaCorrida();
  passoParalelo();
  return true;
}

void SegY3D::consomeParalelo(std::chrono::steady_clock::time_point prazo)
{
  Paralela& p = *paralela;
  int64_t c = p.consumidos.load(std::memory_order_relaxed);
  const int64_t antes = c;
  // The range is taken once the records are (also when a trace's geometry fails), not at each.
  struct TomaFaixa {
    SegY3D* v;
    ~TomaFaixa() { v->tomaFaixa(); }
  } tomaNoFim{this};
  auto abreEspaco = [&p] {
    // A thread counts itself before it looks at what was taken: after the count, it sees the
    // traces taken, or this sees the count.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (p.esperando.load() > 0) {
      std::lock_guard<std::mutex> l(p.trava);
      p.espaco.notify_all();
    }
  };
  while (c < p.tracos) {
    Paralela::Registro& r = p.registro(c);
    if (!r.pronto.load(std::memory_order_acquire) || r.estranho)
      break;
    r.pronto.store(false, std::memory_order_relaxed);
    // The records a little further on are most often ready too: they are fetched from the cores
    // that wrote them while this one is taken.
    __builtin_prefetch(&p.registro(c + 16));
    // As leProximoTraco and leCorrida take a trace: its geometry, then the run it belongs to.
    tracoAnterior = tracoAtual;
    tracoAtual = p.inicio + c * p.bytesTraco;
    if (p.comFaixa)
      faixaValores.junta(r.faixa);
    aceitaTraco(r.traco());
    ++c;
    p.consumidos.store(c, std::memory_order_release);
    if (lenta(atual) != chaveCorrida) {
      medePasso(marcoPrimeiroCorrida, marcoAnterior);
      iniciaCorrida();
    }
    // Threads waiting for room go on while the rest is taken.
    if (c % LOTE_ESPACO == 0) {
      abreEspaco();
      // Bounded only while the threads run: the first steps' few traces are always all taken,
      // so the calling thread never waits for room in the ring it alone would free.
      if ((c & 1023) == 0 && p.bloco.emSegundoPlano() && std::chrono::steady_clock::now() > prazo)
        break;
    }
  }
  if (c != antes)
    abreEspaco();
}

void SegY3D::esperaParalelo(std::chrono::steady_clock::time_point prazo)
{
  Paralela& p = *paralela;
  // The last trace of the next trace's piece: the thread that does the piece makes its records
  // ready in order, so the scan's thread wakes once per piece, not once per trace.
  const int64_t c = p.consumidos.load();
  const int64_t pedaco = std::max<int64_t>(1, p.bloco.getPedaco());
  const int64_t alvo = std::min(p.tracos, (c / pedaco + 1) * pedaco) - 1;
  const Paralela::Registro& r = p.registro(alvo);
  std::unique_lock<std::mutex> l(p.trava);
  // A thread waiting for room goes on first: the piece waited for may be its own.
  if (p.esperando.load() > 0)
    p.espaco.notify_all();
  p.aguardado.store(alvo);
  p.chegou.wait_until(l, prazo, [&r] { return r.pronto.load(); });
  p.aguardado.store(-1);
}

void SegY3D::passoParalelo()
{
  Paralela& p = *paralela;
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(CONSUMO_MS);
  for (;;) {
    const bool comThreads = p.bloco.emSegundoPlano();
    bool terminado = false;
    try {
      // Before the threads start, a block of traces on this thread; while they run, only a look
      // at whether they ended: the records say when there is something to take.
      p.bloco.passo(comThreads ? 0 : BlocoTracos::ESPERA_MS);
      terminado = p.bloco.terminado();
    } catch (...) {
      // Nothing the threads do throws; whatever did leaves the rest to the walk.
      p.bloco.encerra();
      terminado = true;
    }
    processos_nota_etapa("tracos das threads");
    try {
      consomeParalelo(prazo);
    } catch (...) {
      paralela.reset();
      throw;
    }
    const int64_t c = p.consumidos.load();
    if (c >= p.tracos)
      break;
    // The next trace is left to the walk (another length, a failed read), or the threads have
    // not reached it yet.
    const Paralela::Registro& r = p.registro(c);
    if (terminado || (r.pronto.load(std::memory_order_acquire) && r.estranho)) {
      devolveAoLeitor();
      return;
    }
    // A step before the threads run is its block; later ones take records until the deadline.
    if (!comThreads || !p.bloco.emSegundoPlano() || std::chrono::steady_clock::now() >= prazo)
      return;
    processos_nota_etapa("espera pelos tracos das threads");
    esperaParalelo(prazo);
  }
  // Every trace taken: the walk's read after the last one meets the end of the file.
  const int64_t fim = p.inicio + p.tracos * p.bytesTraco;
  paralela.reset();
  leitor->posiciona(fim);
  tracoAnterior = tracoAtual;
  tracoAtual = fim;
  fimDosTracos();
  medePasso(marcoPrimeiroCorrida, marcoAnterior);
}

void SegY3D::devolveAoLeitor()
{
  // The traces taken lie where the walk would have read them; it reads on from the first one
  // that was not, inside the run that trace's predecessor left open.
  const int64_t proximo = paralela->inicio + paralela->consumidos.load() * paralela->bytesTraco;
  paralela.reset();
  leitor->posiciona(proximo);
  continuaCorrida = true;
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
