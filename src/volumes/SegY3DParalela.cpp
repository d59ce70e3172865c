// SegY3D: the scan of the rest of the file on every core, and the threads' work on the pieces.
#include "SegY3DParalela.h"

#include "CamposSegY.h"
#include "SegY.h"
#include "arquivo64.h"
#include "processos.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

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
  marca(CamposSegY::TR_IDENTIFICACAO, 2);
  marca(CamposSegY::TR_FATOR_COORD, 2);
  marca(CamposSegY::TR_ATRASO, 2);
  marca(CamposSegY::TR_AMOSTRAS, 2);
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
// ---- On every core ----

void SegY3D::LargaParalela::operator()(Paralela* p) const
{
  delete p;
}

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

SegY3D::ParalelaPropria SegY3D::montaParalela()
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
  ParalelaPropria p;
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
    if (paradaPedida()) {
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
    if (lenta(atual) != chaveCorrida)
      iniciaCorrida();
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

