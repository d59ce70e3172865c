#include "LeituraAntecipada.h"

#include "AcaoZep.h"
#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPProject.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace {

// The largest piece one request asks for (as the file's own reads).
const int64_t PEDACO = 8 << 20;
// The windows a thread takes at once and reads one after another.
const int JANELAS_SEGUIDAS = 2;

std::string mensagemDaExcecao(zepapi::Exception* e)
{
  std::string m = e->getServerMessage();
  delete e;
  return m;
}

// Window buffers kept from one reading to the next: fresh memory costs its page faults each
// time (on a busy machine 10 to 20 ms a megabyte), a kept buffer none.
std::mutex mutexGuardados;
std::vector<LeituraAntecipada::Buffer> guardados;
const size_t MAIS_GUARDADOS = 12;

} // namespace

struct LeituraAntecipada::Estado {
  std::mutex m;
  // Signalled for the threads when the caller moves on, when they must stop, and when one has
  // opened its file (for the constructor).
  std::condition_variable mudou;
  // Signalled when a window is read: window k's waiters wait on lida[k % LEITURAS], so that a
  // window read wakes those who copy from it, not every thread of the reading.
  static constexpr int LEITURAS = 64;
  std::condition_variable lida[LEITURAS];
  std::condition_variable& leituraDe(int k) { return lida[k % LEITURAS]; }
  int proxima = 0; // the next window no thread has taken
  int pedida = 0;  // the window asked for last
  int adiante = 1;
  bool parar = false;
  std::vector<Buffer> dados;
  std::vector<char> pronta;
  std::vector<std::exception_ptr> falhas;
  int liberadas = 0; // windows before this one have been given up
  // The threads that have opened the file, those that could not, and the first one's failure.
  int abertos = 0, falhasAbertura = 0;
  std::exception_ptr falhaAbertura;
  // Copying out: the useful bytes not yet copied of each window, the copies under way from it,
  // and whether it has been given up.
  std::vector<int64_t> restante;
  std::vector<int> copiando;
  std::vector<char> dispensada;
  Buffer atual;
  // Buffers of windows given up, used again: fresh memory costs its page faults each time.
  std::vector<Buffer> livres;
  // A buffer for a window of n bytes: a kept one large enough when there is one, else any kept
  // one (to be made larger), so that no more buffers are held than windows are at hand. Under
  // the lock.
  Buffer toma(size_t n)
  {
    if (livres.empty())
      return Buffer();
    size_t k = livres.size() - 1;
    for (size_t i = 0; i < livres.size(); ++i)
      if (livres[i].capacidade >= n)
        k = i;
    Buffer b = std::move(livres[k]);
    livres.erase(livres.begin() + static_cast<std::ptrdiff_t>(k));
    return b;
  }
  void devolve(Buffer& b)
  {
    if (b.capacidade > 0)
      livres.push_back(std::move(b));
    b = Buffer();
  }
};

LeituraAntecipada::LeituraAntecipada(zepapi::ZEPProject* projeto, const std::string& caminho,
                                     std::vector<Janela> js, int numThreads, int adiante,
                                     std::shared_ptr<AcaoZep> acao)
    : janelas(std::move(js)), estado(new Estado())
{
  const size_t n = janelas.size();
  for (const Janela& j : janelas)
    maiorJanela = std::max(maiorJanela, static_cast<size_t>(j.fim - j.inicio));
  estado->dados.resize(n);
  estado->pronta.assign(n, 0);
  estado->restante.resize(n);
  for (size_t k = 0; k < n; ++k)
    estado->restante[k] = janelas[k].util;
  estado->copiando.assign(n, 0);
  estado->dispensada.assign(n, 0);
  estado->falhas.resize(n);
  estado->adiante = std::max(1, adiante);
  numThreads = std::max(1, numThreads);
  {
    std::lock_guard<std::mutex> l(mutexGuardados);
    estado->livres = std::move(guardados);
    guardados.clear();
  }
  for (int t = 0; t < numThreads; ++t) {
    try {
      threads.emplace_back(&LeituraAntecipada::trabalha, this, projeto, caminho, acao);
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its windows to the others.
      break;
    }
  }
  if (threads.empty())
    throw ExcecaoBase("Nao foi possivel iniciar a leitura antecipada do arquivo remoto.");
  // Each thread opens the file for itself, all at once: the reading starts after one opening's
  // round trips, not one per thread. A failure of any passes on once every thread has stopped
  // (each closes what it opened).
  std::unique_lock<std::mutex> l(estado->m);
  estado->mudou.wait(l, [&] { return estado->abertos + estado->falhasAbertura == static_cast<int>(threads.size()); });
  if (estado->falhasAbertura > 0) {
    const std::exception_ptr falha = estado->falhaAbertura;
    estado->parar = true;
    l.unlock();
    estado->mudou.notify_all();
    for (std::thread& t : threads)
      t.join();
    threads.clear();
    std::rethrow_exception(falha);
  }
}

LeituraAntecipada::~LeituraAntecipada()
{
  {
    std::lock_guard<std::mutex> l(estado->m);
    estado->parar = true;
  }
  estado->mudou.notify_all();
  // Each thread closes its file as it stops, all at once.
  for (std::thread& t : threads)
    t.join();
  std::lock_guard<std::mutex> l(mutexGuardados);
  auto guarda = [](Buffer& b) {
    if (b.capacidade > 0 && guardados.size() < MAIS_GUARDADOS)
      guardados.push_back(std::move(b));
  };
  guarda(estado->atual);
  for (Buffer& b : estado->livres)
    guarda(b);
  for (Buffer& b : estado->dados)
    guarda(b);
}

void LeituraAntecipada::trabalha(zepapi::ZEPProject* projeto, std::string caminho, std::shared_ptr<AcaoZep> acao)
{
  AcaoZep::Vigente vigente(std::move(acao));
  zepapi::ZEPFile* f = nullptr;
  bool aberto = false;
  std::exception_ptr falhaAbertura;
  try {
    f = projeto->getFile(caminho.c_str());
    f->open(zepapi::MODE_READ);
    aberto = true;
  } catch (zepapi::Exception* e) {
    falhaAbertura = std::make_exception_ptr(ExcecaoBase(mensagemDaExcecao(e).c_str()));
  } catch (const std::bad_alloc&) {
    falhaAbertura = std::make_exception_ptr(ExcecaoMemoriaInsuficiente());
  }
  {
    std::lock_guard<std::mutex> l(estado->m);
    if (aberto) {
      ++estado->abertos;
    } else if (estado->falhasAbertura++ == 0) {
      estado->falhaAbertura = falhaAbertura;
    }
  }
  estado->mudou.notify_all();
  if (aberto)
    le(f);
  // The file is closed here, as soon as the thread has no window left to read, while the
  // caller still works on the last ones; a failed close only costs the service a file, and
  // deleting ends it there.
  if (aberto) {
    try {
      f->close();
    } catch (zepapi::Exception* e) {
      delete e;
    }
  }
  delete f;
}

void LeituraAntecipada::le(zepapi::ZEPFile* f)
{
  const int n = static_cast<int>(janelas.size());
  // Where the file stands: a window that starts there needs no move first.
  int64_t posicao = -1;
  // The thread takes windows in runs of consecutive ones (the last taken and those left of its
  // run): the windows of a run follow one another in the file, so that only the first needs a
  // move.
  int k = -1, resto = 0;
  for (;;) {
    Buffer bytes;
    {
      std::unique_lock<std::mutex> l(estado->m);
      if (resto > 0 && !estado->parar && k + 1 >= estado->liberadas) {
        ++k;
        --resto;
      } else {
        estado->mudou.wait(l, [&] {
          return estado->parar || estado->proxima >= n || estado->proxima <= estado->pedida + estado->adiante;
        });
        if (estado->parar || estado->proxima >= n)
          return;
        k = estado->proxima;
        resto = std::min(JANELAS_SEGUIDAS, n - k) - 1;
        estado->proxima = k + resto + 1;
      }
      const Janela& j = janelas[static_cast<size_t>(k)];
      bytes = estado->toma(static_cast<size_t>(j.fim - j.inicio));
    }
    const Janela& j = janelas[static_cast<size_t>(k)];
    std::exception_ptr falha;
    try {
      if (bytes.capacidade < static_cast<size_t>(j.fim - j.inicio)) {
        // Room for the largest window of the reading: the buffer serves any window after it.
        bytes.dados.reset(new unsigned char[maiorJanela]);
        bytes.capacidade = maiorJanela;
      }
      bytes.tamanho = 0;
      if (posicao != j.inicio) {
        posicao = -1;
        f->seek(static_cast<int>(j.inicio), zepapi::FROM_START);
        posicao = j.inicio;
      }
      int64_t lidos = 0;
      while (lidos < j.fim - j.inicio) {
        const int pedido = static_cast<int>(std::min(PEDACO, j.fim - j.inicio - lidos));
        posicao = -1;
        const int r = f->read(pedido, reinterpret_cast<char*>(bytes.dados.get() + lidos), -1);
        if (r > 0)
          lidos += r;
        if (r < pedido)
          break;
        posicao = j.inicio + lidos;
      }
      bytes.tamanho = static_cast<size_t>(lidos);
    } catch (zepapi::Exception* e) {
      falha = std::make_exception_ptr(ExcecaoBase(mensagemDaExcecao(e).c_str()));
    } catch (const std::bad_alloc&) {
      falha = std::make_exception_ptr(ExcecaoMemoriaInsuficiente());
    }
    {
      std::lock_guard<std::mutex> l(estado->m);
      if (k >= estado->liberadas) {
        estado->dados[static_cast<size_t>(k)] = std::move(bytes);
        estado->falhas[static_cast<size_t>(k)] = falha;
      } else {
        estado->devolve(bytes);
      }
      estado->pronta[static_cast<size_t>(k)] = 1;
    }
    estado->leituraDe(k).notify_all();
  }
}

int LeituraAntecipada::procura(int64_t inicio, int64_t fim) const
{
  // The windows follow the file's order: the first whose end lies past the start.
  auto it = std::lower_bound(janelas.begin() + std::min<size_t>(static_cast<size_t>(ultima), janelas.size()),
                             janelas.end(), inicio, [](const Janela& j, int64_t p) { return j.fim <= p; });
  if (it == janelas.end() || it->inicio > inicio || it->fim < fim)
    return -1;
  return static_cast<int>(it - janelas.begin());
}

int LeituraAntecipada::indice(int64_t inicio, int64_t fim) const
{
  auto it = std::lower_bound(janelas.begin(), janelas.end(), inicio,
                             [](const Janela& j, int64_t p) { return j.fim <= p; });
  if (it == janelas.end() || it->inicio > inicio || it->fim < fim)
    return -1;
  return static_cast<int>(it - janelas.begin());
}

int64_t LeituraAntecipada::copia(int k, int64_t inicio, int64_t n, unsigned char* destino)
{
  const size_t w = static_cast<size_t>(k);
  std::unique_lock<std::mutex> l(estado->m);
  if (k > estado->pedida) {
    estado->pedida = k;
    estado->mudou.notify_all();
  }
  estado->leituraDe(k).wait(l, [&] { return estado->pronta[w] != 0; });
  if (estado->falhas[w]) {
    std::exception_ptr falha = estado->falhas[w];
    l.unlock();
    std::rethrow_exception(falha);
  }
  if (estado->dispensada[w])
    return 0;
  ++estado->copiando[w];
  const Buffer& b = estado->dados[w];
  const int64_t deslocamento = inicio - janelas[w].inicio;
  const int64_t copiados = std::max<int64_t>(0, std::min<int64_t>(n, static_cast<int64_t>(b.tamanho) - deslocamento));
  l.unlock();
  if (copiados > 0)
    std::memcpy(destino, b.dados.get() + deslocamento, static_cast<size_t>(copiados));
  l.lock();
  --estado->copiando[w];
  estado->restante[w] -= n;
  if (estado->restante[w] <= 0 && estado->copiando[w] == 0) {
    estado->dispensada[w] = 1;
    estado->devolve(estado->dados[w]);
    estado->falhas[w] = nullptr;
  }
  return copiados;
}

LeituraAntecipada::Bytes LeituraAntecipada::janela(int k)
{
  std::unique_lock<std::mutex> l(estado->m);
  ultima = k;
  estado->pedida = k;
  // A window past those taken: the threads go on from it.
  if (estado->proxima < k)
    estado->proxima = k;
  for (; estado->liberadas < k; ++estado->liberadas) {
    estado->devolve(estado->dados[static_cast<size_t>(estado->liberadas)]);
    estado->falhas[static_cast<size_t>(estado->liberadas)] = nullptr;
  }
  estado->mudou.notify_all();
  estado->leituraDe(k).wait(l, [&] { return estado->pronta[static_cast<size_t>(k)] != 0; });
  if (estado->falhas[static_cast<size_t>(k)]) {
    std::exception_ptr falha = estado->falhas[static_cast<size_t>(k)];
    l.unlock();
    std::rethrow_exception(falha);
  }
  estado->devolve(estado->atual);
  estado->atual = std::move(estado->dados[static_cast<size_t>(k)]);
  estado->dados[static_cast<size_t>(k)] = Buffer();
  Bytes b;
  b.dados = estado->atual.dados.get();
  b.tamanho = estado->atual.tamanho;
  return b;
}
