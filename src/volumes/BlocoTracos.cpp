#include "BlocoTracos.h"

#include "Relogio.h"
#include "processos.h"
#include "threadDeFundo.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

BlocoTracos::~BlocoTracos()
{
  encerra();
}

void BlocoTracos::setThreads(int t) { threadsPedidas = t; }

void BlocoTracos::setAcompanhamento(int ms) { acompanhamentoMs = std::max(1, ms); }

int BlocoTracos::getAcompanhamento() const { return acompanhamentoMs; }

int BlocoTracos::getThreads() const
{
  const int t = threadsPedidas > 0 ? threadsPedidas : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, t);
}

void BlocoTracos::reinicia(int64_t n, int64_t amostrasPorTraco)
{
  reiniciaPorPedaco(n, AMOSTRAS_POR_PEDACO / std::max<int64_t>(1, amostrasPorTraco));
}

void BlocoTracos::reiniciaPorPedaco(int64_t n, int64_t tracosPorPedaco)
{
  encerra();
  numThreads = getThreads();
  tracos = std::max<int64_t>(0, n);
  pedaco = std::max<int64_t>(1, tracosPorPedaco);
  pecas = (tracos + pedaco - 1) / pedaco;
  // Room for the pieces each thread works on, those read ahead and those waiting to be written.
  lugares = numThreads <= 1 ? 1 : 2 * numThreads + 2;
  feitos = 0;
  bloco = 1;
  livre = false;
  std::vector<int>().swap(lugarDaPeca);
  fimSozinho = tracos == 0;
  semThreads = false;
  preparadoSozinho = false;
  primeiroTraco = 0;
  primeiraPeca = 0;
  std::lock_guard<std::mutex> l(trava);
  parar = false;
  pausado = false;
  feitosThreads = 0;
  falha = nullptr;
}

int BlocoTracos::getCapacidade() const
{
  return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(tracos, lugares * pedaco)));
}

int64_t BlocoTracos::getPedaco() const { return pedaco; }

int BlocoTracos::posicao(int64_t i) const
{
  const int64_t k = i / pedaco;
  const int64_t lugar = livre && k >= primeiraPeca ? lugarDaPeca[static_cast<size_t>(k)] : k % lugares;
  return static_cast<int>(lugar * pedaco + i % pedaco);
}

void BlocoTracos::setPreparo(Prepara p) { prepara = std::move(p); }

bool BlocoTracos::preparaThread(int thread)
{
  if (!prepara)
    return true;
  std::exception_ptr f;
  try {
    prepara(thread);
    return true;
  } catch (...) {
    f = std::current_exception();
  }
  // The run stops as at a failed write: nothing more is read, the failure reaches the caller.
  std::lock_guard<std::mutex> l(trava);
  registraFalha(f);
  parar = true;
  avisa();
  return false;
}

void BlocoTracos::setTrabalho(Le l, Calcula c, Grava g, bool lePos, bool gravaPos)
{
  le = std::move(l);
  calcula = std::move(c);
  grava = std::move(g);
  lePosicional = lePos;
  gravaPosicional = gravaPos;
}

int64_t BlocoTracos::inicioPeca(int64_t k) const { return std::max(k * pedaco, primeiroTraco); }
int64_t BlocoTracos::fimPeca(int64_t k) const { return std::min(tracos, (k + 1) * pedaco); }

bool BlocoTracos::lugarLivre(int64_t k) const
{
  return k < primeiraPeca + lugares || feitaNoLugar[static_cast<size_t>(k % lugares)] >= k - lugares;
}

void BlocoTracos::retira(int64_t k, int64_t r)
{
  feitaNoLugar[static_cast<size_t>(k % lugares)] = k;
  feitosThreads += r;
}

template <class Condicao>
void BlocoTracos::espera(std::unique_lock<std::mutex>& l, Condicao c)
{
  ++esperando;
  mudou.wait(l, c);
  --esperando;
}

void BlocoTracos::avisa()
{
  // Only threads asleep need waking (each counts itself under the lock before it sleeps).
  if (esperando > 0)
    mudou.notify_all();
}

void BlocoTracos::sai()
{
  avisa();
}

void BlocoTracos::saiDeVez()
{
  // After the thread left trava for the last time: the calling thread, which waits for the end
  // on travaFim alone, never queues behind a thread that holds the work's lock.
  bool ultima;
  {
    std::lock_guard<std::mutex> l(travaFim);
    ultima = --ativos == 0;
    if (ultima)
      acabou.notify_all();
  }
  // A step that found the threads at work let the loop sleep: the end is its to take. Only the
  // loop is touched here, never the block, which may be gone once the count is 0.
  if (ultima)
    processos_desperta();
}

template <class Funcao>
void BlocoTracos::criaThread(Funcao f)
{
  threads.emplace_back([this, f] {
    f();
    saiDeVez();
  });
  std::lock_guard<std::mutex> l(travaFim);
  ++ativos;
}

void BlocoTracos::registraFalha(std::exception_ptr& f)
{
  // Taken over under the lock with the caller's share: a thread keeps none that it would let go
  // after leaving the lock, when the calling thread may already hold the failure and free it.
  if (f && !falha)
    falha = std::move(f);
  f = nullptr;
}

// ---- On the calling thread ----

int64_t BlocoTracos::executaSozinho(int64_t n)
{
  if (!preparadoSozinho && prepara) {
    try {
      prepara(0);
    } catch (...) {
      fimSozinho = true;
      throw;
    }
  }
  preparadoSozinho = true;
  std::exception_ptr falhaLeitura;
  const int64_t fim = std::min(tracos, feitos + n);
  while (feitos < fim) {
    // A read never crosses a piece: its traces lie side by side in the buffers.
    const int64_t ate = std::min(fim, (feitos / pedaco + 1) * pedaco);
    const int64_t lidos = leTrecho(feitos, ate, falhaLeitura);
    for (int64_t i = feitos; i < feitos + lidos; ++i)
      calcula(0, i);
    if (lidos > 0 && grava) {
      try {
        grava(feitos, feitos + lidos);
      } catch (...) {
        fimSozinho = true;
        throw;
      }
    }
    feitos += lidos;
    if (feitos < ate) {
      fimSozinho = true;
      break;
    }
  }
  if (feitos >= tracos)
    fimSozinho = true;
  if (falhaLeitura)
    std::rethrow_exception(falhaLeitura);
  return feitos;
}

// ---- On threads ----

bool BlocoTracos::iniciaThreads()
{
  std::unique_lock<std::mutex> l(trava);
  // The threads go on from the traces the calling thread did.
  primeiroTraco = feitos;
  primeiraPeca = feitos / pedaco;
  parar = false;
  proxima = primeiraPeca;
  limite = pecas;
  lidas = primeiraPeca;
  fimLeitura = false;
  feitosThreads = feitos;
  falha = nullptr;
  feitaNoLugar.assign(static_cast<size_t>(lugares), -1);
  calculadaNoLugar.assign(static_cast<size_t>(lugares), -1);
  lidosNoLugar.assign(static_cast<size_t>(lugares), 0);
  // Both files at their place: each thread works at a place of its own. Every thread's place
  // must lie inside the caller's buffers, which hold no more traces than the run: a run of fewer
  // pieces than threads keeps the places taken in turn.
  livre = lePosicional && (!grava || gravaPosicional) && numThreads <= lugares &&
          int64_t{numThreads} * pedaco <= getCapacidade();
  if (livre) {
    try {
      lugarDaPeca.assign(static_cast<size_t>(pecas), 0);
    } catch (const std::bad_alloc&) {
      livre = false;
    }
  }
  // The threads wait for the lock until all have started: a thread the system refuses leaves
  // the run to the calling thread, with nothing done yet. This thread starts one computing
  // thread, which starts the others (see equipe).
  try {
    if (!lePosicional)
      criaThread([this] { leitor(); });
    if (grava && !gravaPosicional)
      criaThread([this] { escritor(); });
    criaThread([this] { equipe(); });
  } catch (const std::system_error&) {
    parar = true;
    semThreads = true;
    livre = false;
    l.unlock();
    for (std::thread& t : threads)
      t.join();
    threads.clear();
    return false;
  }
  comThreads = true;
  return true;
}

void BlocoTracos::equipe()
{
  // Batch work from here on, and so are the threads this one starts (they take its policy): each
  // new thread would otherwise take the core from the one starting it, which on a busy machine
  // then waits for its turn again, once per thread, and the calling thread started them all.
  threadDeFundo();
  std::vector<std::thread> outras;
  {
    // The others wait for the lock until all have started.
    std::lock_guard<std::mutex> l(trava);
    for (int t = 1; t < numThreads; ++t) {
      try {
        outras.emplace_back([this, t] {
          computa(t);
          saiDeVez();
        });
      } catch (const std::system_error&) {
        break; // fewer computing threads share the work
      }
      std::lock_guard<std::mutex> f(travaFim);
      ++ativos;
    }
  }
  computa(0);
  for (std::thread& t : outras)
    t.join();
}

void BlocoTracos::computa(int thread)
{
  if (livre)
    trabalhadorLivre(thread);
  else
    trabalhador(thread);
}

void BlocoTracos::leitor()
{
  threadDeFundo();
  std::unique_lock<std::mutex> l(trava);
  for (int64_t k = primeiraPeca; k < limite; ++k) {
    espera(l, [&] { return parar || (!pausado && lugarLivre(k)); });
    if (parar)
      break;
    const int64_t de = inicioPeca(k), ate = fimPeca(k);
    l.unlock();
    std::exception_ptr f;
    const int64_t r = leTrecho(de, ate, f);
    l.lock();
    lidosNoLugar[static_cast<size_t>(k % lugares)] = r;
    lidas = k + 1;
    if (r < ate - de) {
      // The reading ends here; what was read is still computed and written.
      limite = std::min(limite.load(), k + 1);
      registraFalha(f);
    }
    avisa();
  }
  fimLeitura = true;
  sai();
}

void BlocoTracos::trabalhador(int thread)
{
  threadDeFundo();
  const bool preparada = preparaThread(thread);
  std::unique_lock<std::mutex> l(trava);
  for (; preparada;) {
    espera(l, [&] {
      if (parar || proxima >= limite)
        return true;
      if (pausado)
        return false;
      return lePosicional ? lugarLivre(proxima) : proxima < lidas || fimLeitura;
    });
    if (parar || proxima >= limite || (!lePosicional && proxima >= lidas))
      break;
    const int64_t k = proxima++;
    const int64_t de = inicioPeca(k), ate = fimPeca(k);
    const size_t lugar = static_cast<size_t>(k % lugares);
    int64_t r = lidosNoLugar[lugar];
    if (lePosicional) {
      l.unlock();
      std::exception_ptr f;
      r = leTrecho(de, ate, f);
      l.lock();
      lidosNoLugar[lugar] = r;
      if (r < ate - de) {
        limite = std::min(limite.load(), k + 1);
        registraFalha(f);
        avisa();
      }
    }
    l.unlock();
    for (int64_t i = de; i < de + r; ++i)
      calcula(thread, i);
    std::exception_ptr f = grava && gravaPosicional ? gravaPeca(de, r) : nullptr;
    l.lock();
    if (f) {
      registraFalha(f);
      parar = true;
    } else if (grava && !gravaPosicional) {
      calculadaNoLugar[lugar] = k;
    } else {
      retira(k, r);
    }
    avisa();
  }
  sai();
}

int64_t BlocoTracos::fazPeca(int thread, int64_t k, std::exception_ptr& f, bool& leitura)
{
  lugarDaPeca[static_cast<size_t>(k)] = thread;
  const int64_t de = inicioPeca(k), ate = fimPeca(k);
  const int64_t r = leTrecho(de, ate, f);
  // Fewer traces than asked end the reading at this piece; what was read is still done.
  leitura = r < ate - de;
  for (int64_t i = de; i < de + r; ++i)
    calcula(thread, i);
  if (grava) {
    if (std::exception_ptr falhaGravacao = gravaPeca(de, r)) {
      f = falhaGravacao;
      leitura = false;
      return 0;
    }
  }
  return r;
}

void BlocoTracos::trabalhadorLivre(int thread)
{
  threadDeFundo();
  const bool preparada = preparaThread(thread);
  for (; preparada;) {
    if (pausado && !parar) {
      std::unique_lock<std::mutex> l(trava);
      espera(l, [&] { return parar || !pausado; });
      continue;
    }
    if (parar)
      break;
    const int64_t k = proxima.fetch_add(1);
    if (k >= limite)
      break;
    std::exception_ptr f;
    bool leitura = false;
    feitosThreads += fazPeca(thread, k, f, leitura);
    if (leitura || f) {
      std::lock_guard<std::mutex> l(trava);
      if (leitura) {
        limite = std::min(limite.load(), k + 1);
      } else {
        // A failed write stops the run.
        parar = true;
      }
      registraFalha(f);
      avisa();
    }
  }
  std::lock_guard<std::mutex> l(trava);
  sai();
}

int64_t BlocoTracos::leTrecho(int64_t de, int64_t ate, std::exception_ptr& falhaLeitura)
{
  int64_t r = 0;
  try {
    r = le(de, ate, falhaLeitura);
  } catch (...) {
    falhaLeitura = std::current_exception();
  }
  return std::max<int64_t>(0, std::min(r, ate - de));
}

std::exception_ptr BlocoTracos::gravaPeca(int64_t de, int64_t r)
{
  if (r <= 0)
    return nullptr;
  try {
    grava(de, de + r);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

void BlocoTracos::escritor()
{
  threadDeFundo();
  std::unique_lock<std::mutex> l(trava);
  for (int64_t k = primeiraPeca;; ++k) {
    espera(l, [&] {
      return parar || k >= limite || calculadaNoLugar[static_cast<size_t>(k % lugares)] == k;
    });
    if (parar || k >= limite)
      break;
    const int64_t de = inicioPeca(k);
    const int64_t r = lidosNoLugar[static_cast<size_t>(k % lugares)];
    l.unlock();
    std::exception_ptr f = gravaPeca(de, r);
    l.lock();
    if (f) {
      registraFalha(f);
      parar = true;
      avisa();
      break;
    }
    retira(k, r);
    avisa();
  }
  sai();
}

// ---- The steps ----

int64_t BlocoTracos::passo(int esperaMs)
{
  bool iniciou = false;
  if (!comThreads && !fimSozinho && !semThreads) {
    processos_nota_etapa("inicio das threads");
    // From the first step the threads do the work, also a single one: the calling thread only
    // keeps count.
    iniciou = iniciaThreads();
  }
  if (!comThreads) {
    if (fimSozinho)
      return feitos;
    // No thread could be started: the run goes on here, a bounded block a step.
    processos_nota_etapa("bloco no laco");
    const auto inicio = std::chrono::steady_clock::now();
    const int64_t antes = feitos;
    executaSozinho(bloco);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    if (ms < ALVO_MS * 0.75 && feitos - antes == bloco)
      bloco = std::min<int64_t>(bloco * 2, std::max<int64_t>(1, tracos));
    else if (ms > ALVO_MS * 2.0)
      bloco = std::max<int64_t>(1, bloco / 2);
    return feitos;
  }
  // A step of the scheduler never waits: the last thread wakes the loop.
  const bool noPasso = processos_em_passo();
  if (esperaMs < 0)
    esperaMs = noPasso ? 0 : ESPERA_MS;
  // The step that started the threads has spent its time starting them: it waits for nothing.
  if (iniciou)
    esperaMs = 0;
  processos_nota_etapa("acompanha as threads");
  {
    std::unique_lock<std::mutex> l(travaFim);
    acabou.wait_for(l, std::chrono::milliseconds(esperaMs), [&] { return ativos == 0; });
    feitos = feitosThreads;
    if (ativos > 0) {
      if (noPasso)
        processos_aguarda_trabalho(Relogio::agoraMs() + acompanhamentoMs);
      return feitos;
    }
  }
  std::exception_ptr f;
  {
    // No thread is left to hold it.
    std::lock_guard<std::mutex> l(trava);
    f = std::move(falha);
    falha = nullptr;
    feitos = feitosThreads;
  }
  processos_nota_etapa("fim das threads");
  // Every thread left both locks for the last time before this thread took travaFim back with
  // the count at 0, and none touches the block after that: they are let go, not waited for (one
  // the system holds back on its way out, a busy machine, would hold the calling thread).
  for (std::thread& t : threads)
    t.detach();
  threads.clear();
  comThreads = false;
  fimSozinho = true;
  if (f)
    std::rethrow_exception(f);
  return feitos;
}

bool BlocoTracos::terminado() const { return !comThreads && fimSozinho; }

int64_t BlocoTracos::getFeitos() const
{
  // Without the threads' lock: the count is theirs to change, comThreads the calling thread's.
  return comThreads ? feitosThreads.load() : feitos;
}

bool BlocoTracos::emSegundoPlano() const { return comThreads; }

void BlocoTracos::pausa()
{
  std::lock_guard<std::mutex> l(trava);
  pausado = true;
}

void BlocoTracos::continua()
{
  std::lock_guard<std::mutex> l(trava);
  pausado = false;
  avisa();
}

void BlocoTracos::encerra()
{
  if (!comThreads)
    return;
  {
    std::lock_guard<std::mutex> l(trava);
    parar = true;
    avisa();
  }
  for (std::thread& t : threads)
    t.join();
  threads.clear();
  std::lock_guard<std::mutex> l(trava);
  comThreads = false;
  fimSozinho = true;
  feitos = feitosThreads;
  falha = nullptr;
}
