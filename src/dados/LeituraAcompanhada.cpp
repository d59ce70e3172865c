/*
 * Wraps a descriptor in a stdio stream whose reads pass through podeLer, where a pause blocks and
 * a stop turns into a read error. Reads add to atomic counters, from which getProgresso works out
 * a fraction while another thread may be watching. Vigencia sets the current reading per thread,
 * and requests and computed work go through the same gate.
 */
#include "LeituraAcompanhada.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {

// One per thread, so loads on different threads do not see each other's reading.
thread_local LeituraAcompanhada* emVigor = nullptr;
std::atomic<LeituraAcompanhada::Observador*> observadorPadrao{nullptr};

} // namespace

struct LeituraAcompanhada::Fluxo {
  LeituraAcompanhada* leitura;
  int descritor;

  static ssize_t le(void* cookie, char* buffer, size_t tamanho)
  {
    Fluxo* f = static_cast<Fluxo*>(cookie);
    if (!f->leitura->podeLer()) {
      errno = ECANCELED;
      return -1;
    }
    ssize_t n;
    do
      n = ::read(f->descritor, buffer, tamanho);
    while (n < 0 && errno == EINTR);
    // A seek takes nothing off this count, so bytes read twice count twice; setPassagens makes up
    // for that.
    if (n > 0)
      f->leitura->lidos += n;
    return n;
  }

  static int posiciona(void* cookie, off64_t* deslocamento, int origem)
  {
    Fluxo* f = static_cast<Fluxo*>(cookie);
    const off64_t p = ::lseek64(f->descritor, *deslocamento, origem);
    if (p < 0)
      return -1;
    *deslocamento = p;
    return 0;
  }

  static int fecha(void* cookie)
  {
    Fluxo* f = static_cast<Fluxo*>(cookie);
    const int r = ::close(f->descritor);
    // The stream owns the Fluxo once it is made, and its close is what frees it.
    delete f;
    return r;
  }
};

LeituraAcompanhada::Vigencia::Vigencia(LeituraAcompanhada* leitura) : anterior(emVigor)
{
  // Scopes nest, so they must end in reverse order and on the thread that began them.
  emVigor = leitura;
}

LeituraAcompanhada::Vigencia::~Vigencia()
{
  emVigor = anterior;
}

void LeituraAcompanhada::setObservadorPadrao(Observador* o)
{
  observadorPadrao = o;
}

LeituraAcompanhada::LeituraAcompanhada() : observador(observadorPadrao.load()) {}

LeituraAcompanhada* LeituraAcompanhada::vigente()
{
  return emVigor;
}

FILE* LeituraAcompanhada::acompanha(int descritor, int64_t tamanho)
{
  Fluxo* f = new Fluxo{this, descritor};
  cookie_io_functions_t funcoes;
  funcoes.read = &Fluxo::le;
  funcoes.write = nullptr;
  funcoes.seek = &Fluxo::posiciona;
  funcoes.close = &Fluxo::fecha;
  FILE* stream = ::fopencookie(f, "rb", funcoes);
  if (stream == nullptr) {
    delete f;
    return nullptr;
  }
  total += std::max<int64_t>(0, tamanho);
  return stream;
}

void LeituraAcompanhada::somaTamanho(int64_t tamanho)
{
  total += std::max<int64_t>(0, tamanho);
}

bool LeituraAcompanhada::antesDoPedido()
{
  return podeLer();
}

void LeituraAcompanhada::recebidos(int64_t bytes)
{
  if (bytes > 0)
    lidos += bytes;
}

void LeituraAcompanhada::preve(int64_t bytes)
{
  previsto = std::max<int64_t>(0, bytes);
}

void LeituraAcompanhada::setPassagens(int p)
{
  passagens = std::max(1, p);
}

double LeituraAcompanhada::getProgresso() const
{
  // With 1000 bytes opened, 4000 foreseen and 2 passes, 8000 are expected, and 2000 read gives
  // 0.25.
  const double esperado = static_cast<double>(std::max(total.load(), previsto.load())) * passagens.load();
  if (esperado <= 0.0)
    return 0.0;
  return std::min(1.0, static_cast<double>(lidos.load()) / esperado);
}

bool LeituraAcompanhada::trabalha(int64_t feito, int64_t t)
{
  // Replaces both counts where the file reads add to them.
  total = std::max<int64_t>(0, t);
  lidos = std::max<int64_t>(0, feito);
  return podeLer();
}

void LeituraAcompanhada::pausa()
{
  std::lock_guard<std::mutex> l(trava);
  pausada = true;
}

void LeituraAcompanhada::continua()
{
  std::lock_guard<std::mutex> l(trava);
  pausada = false;
  mudou.notify_all();
}

void LeituraAcompanhada::para()
{
  // Setting the flag under the lock keeps a reader that has just tested it from going to sleep and
  // missing the notice.
  std::lock_guard<std::mutex> l(trava);
  parar = true;
  mudou.notify_all();
}

bool LeituraAcompanhada::parada() const
{
  return parar;
}

bool LeituraAcompanhada::podeLer()
{
  // Called before the lock is taken, so an observer can itself call pausa or para without
  // deadlock.
  if (observador != nullptr)
    observador->antesDeLer(lidos);
  std::unique_lock<std::mutex> l(trava);
  // A stop ends the wait even while the pause still holds.
  mudou.wait(l, [this] { return !pausada || parar; });
  return !parar;
}
