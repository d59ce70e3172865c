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
#include "ObservadorVarredura.h"
#include "SegY.h"
#include "arquivo64.h"
#include "processos.h"
#include "threadDeFundo.h"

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
#include <system_error>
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

// The traces after the first run, read, their headers taken and their samples converted and
// ranged on every core (the threads' side of the scan): trace i of the stretch lies at
// inicio + i x bytesTraco. The stretch is cut into pieces of about BYTES_POR_PEDACO bytes; each
// thread reads a piece at its place (BlocoTracos), leaves each trace's Traco and the piece's
// range in the piece's slot of a small ring, and hands the slot over. The scan's thread takes
// the slots in file order, sleeping until the one it needs is handed over; a thread waits before
// a piece whose slot still holds one not yet taken. So the memory is a few dozen pieces, and the
// scan's thread meets one flag per piece, not one per trace.
struct SegY3D::Paralela {
  static_assert(sizeof(Traco) == 32, "a piece holds 32 bytes a trace: keep Traco packed");

  // One piece's traces as the scan's thread takes them: the first bons of them, the rest (from
  // one of another length, or samples that could not be converted, or the end of a short read)
  // are the walk's.
  struct alignas(64) Peca {
    std::unique_ptr<Traco[]> tracos;
    FaixaValores faixa;
    int64_t bons = 0;
    bool parou = false;  // a trace of the piece stopped it
    std::atomic<bool> pronta{false};
  };

  explicit Paralela(SegY3D& v) : varredura(v) {}
  ~Paralela()
  {
    // Threads waiting for room give up their piece, then BlocoTracos joins them.
    {
      std::lock_guard<std::mutex> l(trava);
      parando = true;
    }
    espaco.notify_all();
  }

  int64_t pecas() const { return (tracos + pedaco - 1) / pedaco; }
  int64_t tamanhoPeca(int64_t k) const { return std::min(tracos, (k + 1) * pedaco) - k * pedaco; }
  Peca& peca(int64_t k) { return aneis[static_cast<size_t>(k & (numPecas - 1))]; }

  // The bytes of the header that the geometry reads, and where trocaHeader takes each from (it
  // only moves bytes, so it is applied once to the bytes' own places); false when a key lies
  // outside the header.
  bool preparaBytesHeader();

  // On the threads (BlocoTracos' le, calcula and grava): the piece's traces read at their place
  // once its slot is free; trace i's header taken and its samples ranged; the piece handed over.
  int64_t lePeca(int64_t de, int64_t ate);
  void tomaTraco(int thread, int64_t i);
  void entregaPeca(int64_t de, int64_t ate);
  // The header of the trace read at h, as the reader would have left it.
  Traco tracoDoHeader(const char* h) const;

  // On the scan's thread: sleeps until piece k is handed over (false when the threads ended
  // without it, or failed); frees its slot once taken.
  bool esperaPeca(int64_t k);
  void liberaPeca(int64_t k);

  SegY3D& varredura;
  int64_t inicio = 0;
  int64_t bytesTraco = 0;
  int64_t tracos = 0;
  int64_t pedaco = 1; // traces a piece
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
  std::vector<std::vector<float>> reais; // per thread
  std::unique_ptr<Peca[]> aneis;         // piece k in slot k % numPecas
  int64_t numPecas = 0;                  // a power of two
  // Pieces taken so far; the threads wait on espaco for their slot, the scan's thread on chegou
  // for the piece it needs. Each side takes the lock only to sleep or to wake the other, when the
  // other sleeps (the counts on cache lines of their own: the scan's thread writes consumidas at
  // every piece).
  std::mutex trava;
  std::condition_variable espaco;
  std::condition_variable chegou;
  alignas(64) std::atomic<int64_t> consumidas{0};
  alignas(64) std::atomic<int> esperandoEspaco{0};
  std::atomic<int64_t> aguardada{-1}; // the piece the scan's thread sleeps for (-1: none)
  bool parando = false; // under trava
  BlocoTracos bloco; // last: its threads are joined before the rest goes
};

// The stepped scan's thread and what the steps share with it, under trava but where said.
struct SegY3D::Fundo {
  std::thread thread;
  std::mutex trava;
  std::condition_variable mudou;
  bool acabou = false; // the scan's thread is done with the scan (its last act, under the lock)
  bool parar = false;
  bool pausado = false;
  std::exception_ptr falha;
  // parar or pausado, looked at without the lock.
  std::atomic<bool> pedido{false};
  // The offset the scan reached, for the progress.
  std::atomic<int64_t> feito{0};
};

namespace {
// Pieces the other threads may be ahead of the scan's thread: at least this many per thread, and
// as many as BYTES_ANEL of records hold (a short trace's piece holds a thousand traces, a long
// one's a few dozen). A thread the system holds back on its piece (a busy machine) holds the
// others back only once they are that far ahead, so the slack is what keeps them going.
const int64_t PECAS_POR_THREAD = 4;
const int64_t BYTES_ANEL = int64_t{4} << 20;
// The longest the scan's thread sleeps for a piece before it looks at the threads themselves.
const int ESPERA_PECA_MS = 20;
} // namespace

bool SegY3D::Paralela::preparaBytesHeader()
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

int64_t SegY3D::Paralela::lePeca(int64_t de, int64_t ate)
{
  const int64_t k = de / pedaco;
  if (k >= consumidas.load(std::memory_order_acquire) + numPecas) {
    // A thread counts itself before it looks at what was taken: after the count, it sees the
    // pieces taken, or the scan's thread sees the count (both sequentially consistent).
    std::unique_lock<std::mutex> l(trava);
    ++esperandoEspaco;
    espaco.wait(l, [&] { return parando || k < consumidas.load() + numPecas; });
    --esperandoEspaco;
    if (parando)
      return 0;
  }
  Peca& p = peca(k);
  p.faixa = FaixaValores();
  p.bons = ate - de;
  p.parou = false;
  // Whole traces read at their place; a short or failed read ends the stretch there, and the
  // one-thread walk meets the file as it is.
  int erro = 0;
  unsigned char* destino = brutos.get() + static_cast<size_t>(bloco.posicao(de)) * static_cast<size_t>(bytesTraco);
  const int64_t lidos = leEm64(descritor, destino, (ate - de) * bytesTraco, inicio + de * bytesTraco, &erro);
  const int64_t r = erro != 0 ? 0 : lidos / bytesTraco;
  // With nothing read there is no trace to take and nothing to write: handed over as it is.
  if (r == 0)
    entregaPeca(de, de);
  return r;
}

SegY3D::Traco SegY3D::Paralela::tracoDoHeader(const char* h) const
{
  if (!troca)
    return varredura.doHeader(h);
  char trocado[SegY::TAMANHO_HEADER_TRACO];
  std::memset(trocado, 0, sizeof trocado);
  for (int k = 0; k < numBytesHeader; ++k)
    trocado[bytesHeader[k]] = h[origemHeader[k]];
  return varredura.doHeader(trocado);
}

void SegY3D::Paralela::tomaTraco(int thread, int64_t i)
{
  const int64_t k = i / pedaco;
  Peca& p = peca(k);
  if (p.parou)
    return;
  const int64_t j = i - k * pedaco;
  const char* h = reinterpret_cast<const char*>(brutos.get() + static_cast<size_t>(bloco.posicao(i)) *
                                                                  static_cast<size_t>(bytesTraco));
  Traco& t = p.tracos[static_cast<size_t>(j)];
  t = tracoDoHeader(h);
  bool estranho = t.amostras != amostras;
  if (!estranho && comFaixa) {
    try {
      // IEEE floats of the other byte order are ranged as they lie, without a copy.
      if (codigo == 5 && troca) {
        p.faixa.acumulaInvertidos(h + SegY::TAMANHO_HEADER_TRACO, static_cast<size_t>(amostras));
      } else {
        float* v = reais[static_cast<size_t>(thread)].data();
        SegY::converteAmostras(codigo, troca, h + SegY::TAMANHO_HEADER_TRACO, v, amostras);
        p.faixa.acumula(v, static_cast<size_t>(amostras));
      }
    } catch (...) {
      estranho = true; // the walk meets the same sample and says what is wrong
    }
  }
  if (estranho) {
    // The range keeps only the traces before it: the walk ranges this one and those after.
    p.parou = true;
    p.bons = j;
  }
}

void SegY3D::Paralela::entregaPeca(int64_t de, int64_t ate)
{
  const int64_t k = de / pedaco;
  Peca& p = peca(k);
  p.bons = std::min(p.bons, ate - k * pedaco);
  // The scan's thread is woken only when it sleeps for this piece: it stores the piece it waits
  // for and then looks at the flag, this stores the flag and then looks at the piece waited for,
  // so one of the two sees the other.
  p.pronta.store(true);
  if (aguardada.load() == k) {
    std::lock_guard<std::mutex> l(trava);
    chegou.notify_one();
  }
}

bool SegY3D::Paralela::esperaPeca(int64_t k)
{
  Peca& p = peca(k);
  for (;;) {
    if (p.pronta.load(std::memory_order_acquire))
      return true;
    {
      std::unique_lock<std::mutex> l(trava);
      aguardada.store(k);
      const bool chegou = this->chegou.wait_for(l, std::chrono::milliseconds(ESPERA_PECA_MS),
                                                [&] { return p.pronta.load(); });
      aguardada.store(-1);
      if (chegou)
        return true;
    }
    // Every piece up to a short read is handed over; the threads may still have ended without
    // this one (a failure), and then the walk reads it.
    try {
      bloco.passo(0);
    } catch (...) {
      return false;
    }
    if (bloco.terminado())
      return p.pronta.load(std::memory_order_acquire);
    varredura.verificaParada();
  }
}

void SegY3D::Paralela::liberaPeca(int64_t k)
{
  peca(k).pronta.store(false, std::memory_order_relaxed);
  consumidas.store(k + 1);
  // Threads waiting for room go on (see lePeca); none is woken, nor the lock taken, otherwise.
  if (esperandoEspaco.load() > 0) {
    std::lock_guard<std::mutex> l(trava);
    espaco.notify_all();
  }
}

std::atomic<int> SegY3D::threadsPadrao{0};

void SegY3D::setThreads(int t) { threadsPadrao = std::max(0, t); }

void SegY3D::setObservador(ObservadorVarredura* o) { observador = o; }

SegY3D::SegY3D(SegY* l) : leitor(l) {}

SegY3D::SegY3D(SegY* l, const GridVolumetrico* g) : leitor(l), subGrid(g)
{
  leInicio();
  while (avanca()) {
  }
  concluiGeometria();
}

SegY3D::~SegY3D()
{
  // The scan's thread works on this object's fields: it is stopped before any goes.
  paraFundo();
}

bool SegY3D::avanca()
{
  if (continuaCorrida) {
    continuaCorrida = false;
    leProximoTraco();
    leCorrida();
    medePasso(marcoPrimeiroCorrida, marcoAnterior);
    return true;
  }
  if (!ultimaLeituraOk)
    return false;
  if (varreEmTodosNucleos())
    return true;
  iniciaCorrida();
  leProximoTraco();
  leCorrida();
  medePasso(marcoPrimeiroCorrida, marcoAnterior);
  return true;
}

void SegY3D::concluiGeometria()
{
  ultimoTracoArquivo = tracoAnterior;
  verificaFim();
  contaNosSemTraco();
  calculaCantos();
}

bool SegY3D::inicia()
{
  setNome("Identificando limites do SEGY");
  paraFundo();
  identificado = false;
  bytesArquivo = leitor != nullptr ? leitor->getBytesArquivo() : 0;
  fundo.reset(new Fundo);
  try {
    fundo->thread = std::thread(&SegY3D::varreEmFundo, this);
  } catch (const std::system_error&) {
    // No thread: the steps walk the file here, a run each, on one thread.
    fundo.reset();
    leInicio();
    tentouParalela = true;
  }
  return Processo::inicia();
}

void SegY3D::varreEmFundo()
{
  threadDeFundo();
  if (observador != nullptr)
    observador->antesDaVarredura();
  std::exception_ptr f;
  try {
    leInicio();
    while (avanca())
      verificaParada();
    concluiGeometria();
  } catch (const Parada&) {
  } catch (...) {
    f = std::current_exception();
  }
  paralela.reset();
  fundo->feito.store(tracoAtual, std::memory_order_relaxed);
  std::lock_guard<std::mutex> l(fundo->trava);
  // Handed over, not copied: this thread keeps no share of the failure that it would let go
  // after leaving the lock, when the loop may already hold and free it.
  fundo->falha = std::move(f);
  fundo->acabou = true;
  fundo->mudou.notify_all();
}

void SegY3D::verificaParada()
{
  if (!fundo)
    return;
  fundo->feito.store(tracoAtual, std::memory_order_relaxed);
  if (!fundo->pedido.load(std::memory_order_acquire))
    return;
  std::unique_lock<std::mutex> l(fundo->trava);
  fundo->mudou.wait(l, [this] { return fundo->parar || !fundo->pausado; });
  if (fundo->parar)
    throw Parada();
}

void SegY3D::paraFundo()
{
  if (!fundo)
    return;
  {
    std::lock_guard<std::mutex> l(fundo->trava);
    fundo->parar = true;
    fundo->pedido = true;
  }
  fundo->mudou.notify_all();
  if (fundo->thread.joinable())
    fundo->thread.join();
  fundo.reset();
}

void SegY3D::executaPasso()
{
  if (!fundo) {
    // Stepped on this thread (no thread could be started): a run a step.
    if (!headers) // not started: there is no run to go on from
      throw ExcecaoSegY3D();
    if (avanca()) {
      notificaObservadores(nullptr);
      return;
    }
    concluiGeometria();
  } else {
    std::exception_ptr f;
    {
      processos_nota_etapa("espera pela varredura");
      std::unique_lock<std::mutex> l(fundo->trava);
      fundo->mudou.wait_for(l, std::chrono::milliseconds(ESPERA_MS), [this] { return fundo->acabou; });
      if (!fundo->acabou) {
        l.unlock();
        notificaObservadores(nullptr);
        return;
      }
      f = fundo->falha;
    }
    // The thread left the lock for the last time, and touches nothing of the scan after that: it
    // is let go, not waited for (one the system holds back on its way out would hold this thread).
    fundo->thread.detach();
    fundo.reset();
    if (f)
      std::rethrow_exception(f);
  }
  identificado = true;
  termina(); // the last thing: an observer may delete the scan when it ends
}

void SegY3D::termina()
{
  paraFundo();
  paralela.reset();
  Processo::termina();
}

void SegY3D::interrompe()
{
  paraFundo();
}

void SegY3D::pausa()
{
  if (fundo) {
    std::lock_guard<std::mutex> l(fundo->trava);
    fundo->pausado = true;
    fundo->pedido = true;
  }
  Processo::pausa();
}

void SegY3D::continua()
{
  if (fundo) {
    {
      std::lock_guard<std::mutex> l(fundo->trava);
      fundo->pausado = false;
      fundo->pedido = fundo->parar;
    }
    fundo->mudou.notify_all();
  }
  Processo::continua();
}

double SegY3D::getProgresso()
{
  // While the scan's thread runs, how far it got; its fields are its own until it ends.
  if (fundo)
    return bytesArquivo > 0 ? static_cast<double>(fundo->feito.load(std::memory_order_relaxed)) /
                                  static_cast<double>(bytesArquivo)
                            : 0.0;
  const int64_t total = leitor != nullptr ? leitor->getBytesArquivo() : 0;
  return total > 0 ? static_cast<double>(tracoAtual) / static_cast<double>(total) : 0.0;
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

bool SegY3D::varreEmTodosNucleos()
{
  if (tentouParalela || subGrid != nullptr)
    return false;
  tentouParalela = true;
  paralela = montaParalela();
  if (!paralela)
    return false;
  // The run whose first trace was read last begins, as the walk would begin it.
  iniciaCorrida();
  try {
    consomePecas();
  } catch (...) {
    paralela.reset();
    throw;
  }
  return true;
}

std::unique_ptr<SegY3D::Paralela> SegY3D::montaParalela()
{
  const int pedidas = threadsPadrao.load();
  if (pedidas == 1 || (pedidas == 0 && std::thread::hardware_concurrency() < 2))
    return nullptr;
  // The formats the reading converts to reals (code 6 is read for its headers only).
  const int codigo = leitor->getCodigoFormato();
  if (codigo < 1 || codigo > 8 || codigo == 4)
    return nullptr;
  const int n = leitor->getAmostrasFixas() > 0 ? leitor->getAmostrasFixas() : leitor->getNumAmostras();
  const int descritor = leitor->getDescritor();
  if (n <= 0 || descritor < 0)
    return nullptr;
  // The traces from the reader's place (the one after the current run's first trace) to the end
  // must be a whole number of traces of that length.
  const int64_t inicio = leitor->posicao();
  const int64_t bytesTraco = SegY::TAMANHO_HEADER_TRACO + static_cast<int64_t>(n) * leitor->getBytesPorAmostra();
  const int64_t resto = leitor->getBytesArquivo() - inicio;
  if (inicio < leitor->getInicioTracos() || resto <= 0 || resto % bytesTraco != 0)
    return nullptr;
  std::unique_ptr<Paralela> p;
  try {
    p.reset(new Paralela(*this));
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
      return nullptr;
    p->bloco.setThreads(pedidas);
    const int64_t threads = p->bloco.getThreads();
    // Pieces of BYTES_POR_PEDACO, headers included, whatever the traces' length; a short stretch
    // is still shared by every thread, two pieces each.
    const int64_t porBytes = std::max<int64_t>(1, BYTES_POR_PEDACO / bytesTraco);
    p->pedaco = std::max<int64_t>(1, std::min(porBytes, p->tracos / (2 * threads)));
    p->bloco.reiniciaPorPedaco(p->tracos, p->pedaco);
    const int64_t capacidade = p->bloco.getCapacidade();
    p->brutos.reset(new unsigned char[static_cast<size_t>(capacidade) * static_cast<size_t>(bytesTraco)]);
    p->reais.resize(static_cast<size_t>(threads));
    for (std::vector<float>& r : p->reais)
      r.resize(static_cast<size_t>(n) + 1);
    // A power of two of slots, so that a piece's slot is found without a division.
    const int64_t porPeca = p->pedaco * static_cast<int64_t>(sizeof(Traco));
    const int64_t minimo = std::min(p->pecas(), std::max(PECAS_POR_THREAD * threads, BYTES_ANEL / porPeca));
    p->numPecas = 1;
    while (p->numPecas < minimo)
      p->numPecas *= 2;
    p->aneis.reset(new Paralela::Peca[static_cast<size_t>(p->numPecas)]);
    for (int64_t k = 0; k < p->numPecas; ++k)
      p->aneis[static_cast<size_t>(k)].tracos.reset(new Traco[static_cast<size_t>(p->pedaco)]);
  } catch (const std::bad_alloc&) {
    return nullptr; // the one-thread walk needs far less
  }
  Paralela* q = p.get();
  q->bloco.setTrabalho([q](int64_t de, int64_t ate, std::exception_ptr&) { return q->lePeca(de, ate); },
                       [q](int thread, int64_t i) { q->tomaTraco(thread, i); },
                       [q](int64_t de, int64_t ate) { q->entregaPeca(de, ate); }, true, true);
  return p;
}

void SegY3D::consomePecas()
{
  Paralela& p = *paralela;
  processos_nota_etapa("inicio das threads");
  p.bloco.passo(0);
  // No thread started: the walk reads it all, as it would have.
  if (!p.bloco.emSegundoPlano()) {
    devolveAoLeitor(0);
    return;
  }
  const int64_t pecas = p.pecas();
  for (int64_t k = 0; k < pecas; ++k) {
    if (!p.esperaPeca(k)) {
      devolveAoLeitor(k * p.pedaco);
      return;
    }
    Paralela::Peca& peca = p.peca(k);
    if (p.comFaixa)
      faixaValores.junta(peca.faixa);
    aceitaPeca(k * p.pedaco, peca.tracos.get(), peca.bons);
    if (peca.bons < p.tamanhoPeca(k)) {
      tomaFaixa();
      devolveAoLeitor(k * p.pedaco + peca.bons);
      return;
    }
    p.liberaPeca(k);
    if (fundo && fundo->pedido.load(std::memory_order_acquire)) {
      // Paused: the threads stop too, at the piece they are on.
      p.bloco.pausa();
      verificaParada();
      p.bloco.continua();
    } else {
      verificaParada();
    }
  }
  tomaFaixa();
  fimDasPecas();
}

void SegY3D::aceitaPeca(int64_t primeiro, const Traco* t, int64_t n)
{
  const Paralela& p = *paralela;
  for (int64_t j = 0; j < n; ++j) {
    // As leProximoTraco and leCorrida take a trace: its geometry, then the run it belongs to.
    tracoAnterior = tracoAtual;
    tracoAtual = p.inicio + (primeiro + j) * p.bytesTraco;
    aceitaTraco(t[j]);
    if (lenta(atual) != chaveCorrida) {
      medePasso(marcoPrimeiroCorrida, marcoAnterior);
      iniciaCorrida();
    }
  }
}

void SegY3D::fimDasPecas()
{
  // The walk's read after the last trace meets the end of the file.
  const int64_t fim = paralela->inicio + paralela->tracos * paralela->bytesTraco;
  paralela.reset();
  leitor->posiciona(fim);
  tracoAnterior = tracoAtual;
  tracoAtual = fim;
  fimDosTracos();
  medePasso(marcoPrimeiroCorrida, marcoAnterior);
}

void SegY3D::devolveAoLeitor(int64_t consumidos)
{
  // The traces taken lie where the walk would have read them; it reads on from the first one
  // that was not, inside the run that trace's predecessor left open.
  const int64_t proximo = paralela->inicio + consumidos * paralela->bytesTraco;
  paralela.reset();
  tomaFaixa();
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
