// SegY3D: the scan as a process (stepped on a thread of its own, or at once), its state between
// steps and the geometry it found. The walk in file order is in SegY3DGeometria.cpp, the scan
// on every core in SegY3DParalela.cpp.
#include "SegY3D.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoSegY3D.h"
#include "GridVolumetrico.h"
#include "ObservadorVarredura.h"
#include "SegY.h"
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
    return true;
  }
  if (!ultimaLeituraOk)
    return false;
  if (varreEmTodosNucleos())
    return true;
  iniciaCorrida();
  leProximoTraco();
  leCorrida();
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

bool SegY3D::paradaPedida() const
{
  return fundo && fundo->pedido.load(std::memory_order_acquire);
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
  nosSemTraco = 0;
  alocaBuffers();
  analisaDoisPrimeiros();
  lePrimeiroTraco();
  continuaCorrida = false;
  tentouParalela = false;
  paralela.reset();
  leCorrida();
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
bool SegY3D::isSemPosicao() const { return semPosicao; }
