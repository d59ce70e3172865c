#include "LeituraAntecipada.h"

#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPProject.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace {

// The largest piece one request asks for (as the file's own reads).
const int64_t PEDACO = 8 << 20;

std::string mensagemDe(zepapi::Exception* e)
{
  std::string m = e->getServerMessage();
  delete e;
  return m;
}

void fecha(zepapi::ZEPFile* f)
{
  if (f == nullptr)
    return;
  try {
    if (f->getMode() != 0)
      f->close();
  } catch (zepapi::Exception* e) {
    delete e;
  }
  // Deleting ends the file on the service; it throws nothing.
  delete f;
}

// Window buffers kept from one reading to the next: fresh memory costs its page faults each
// time (on a busy machine 10 to 20 ms a megabyte), a kept buffer none.
std::mutex mutexGuardados;
std::vector<std::vector<unsigned char>> guardados;
const size_t MAIS_GUARDADOS = 8;

} // namespace

struct LeituraAntecipada::Estado {
  std::mutex m;
  // Signalled when a window is read, when the caller moves on and when the threads must stop.
  std::condition_variable mudou;
  int proxima = 0; // the next window no thread has taken
  int pedida = 0;  // the window asked for last
  int adiante = 1;
  bool parar = false;
  std::vector<std::vector<unsigned char>> dados;
  std::vector<char> pronta;
  std::vector<std::exception_ptr> falhas;
  int liberadas = 0; // windows before this one have been given up
  std::vector<unsigned char> atual;
  // Buffers of windows given up, used again: fresh memory costs its page faults each time.
  std::vector<std::vector<unsigned char>> livres;
};

LeituraAntecipada::LeituraAntecipada(zepapi::ZEPProject* projeto, const std::string& caminho,
                                     std::vector<Janela> js, int numThreads, int adiante)
    : janelas(std::move(js)), estado(new Estado())
{
  const size_t n = janelas.size();
  estado->dados.resize(n);
  estado->pronta.assign(n, 0);
  estado->falhas.resize(n);
  estado->adiante = std::max(1, adiante);
  numThreads = std::max(1, numThreads);
  {
    std::lock_guard<std::mutex> l(mutexGuardados);
    estado->livres = std::move(guardados);
    guardados.clear();
  }
  try {
    for (int t = 0; t < numThreads; ++t) {
      zepapi::ZEPFile* f = projeto->getFile(caminho.c_str());
      arquivos.push_back(f);
      f->open(zepapi::MODE_READ);
    }
  } catch (zepapi::Exception* e) {
    const std::string m = mensagemDe(e);
    for (zepapi::ZEPFile* f : arquivos)
      fecha(f);
    arquivos.clear();
    throw ExcecaoBase(m.c_str());
  }
  for (int t = 0; t < numThreads; ++t) {
    try {
      threads.emplace_back(&LeituraAntecipada::trabalha, this, t);
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its windows to the others.
      break;
    }
  }
  if (threads.empty()) {
    for (zepapi::ZEPFile* f : arquivos)
      fecha(f);
    arquivos.clear();
    throw ExcecaoBase("Nao foi possivel iniciar a leitura antecipada do arquivo remoto.");
  }
}

LeituraAntecipada::~LeituraAntecipada()
{
  {
    std::lock_guard<std::mutex> l(estado->m);
    estado->parar = true;
  }
  estado->mudou.notify_all();
  for (std::thread& t : threads)
    t.join();
  for (zepapi::ZEPFile* f : arquivos)
    fecha(f);
  std::lock_guard<std::mutex> l(mutexGuardados);
  auto guarda = [](std::vector<unsigned char>& v) {
    if (v.capacity() > 0 && guardados.size() < MAIS_GUARDADOS)
      guardados.push_back(std::move(v));
  };
  guarda(estado->atual);
  for (std::vector<unsigned char>& v : estado->livres)
    guarda(v);
  for (std::vector<unsigned char>& v : estado->dados)
    guarda(v);
}

void LeituraAntecipada::trabalha(int thread)
{
  zepapi::ZEPFile* f = arquivos[static_cast<size_t>(thread)];
  const int n = static_cast<int>(janelas.size());
  for (;;) {
    int k;
    std::vector<unsigned char> bytes;
    {
      std::unique_lock<std::mutex> l(estado->m);
      estado->mudou.wait(l, [&] {
        return estado->parar || estado->proxima >= n || estado->proxima <= estado->pedida + estado->adiante;
      });
      if (estado->parar || estado->proxima >= n)
        return;
      k = estado->proxima++;
      if (!estado->livres.empty()) {
        bytes = std::move(estado->livres.back());
        estado->livres.pop_back();
      }
    }
    const Janela& j = janelas[static_cast<size_t>(k)];
    std::exception_ptr falha;
    try {
      bytes.resize(static_cast<size_t>(j.fim - j.inicio));
      f->seek(static_cast<int>(j.inicio), zepapi::FROM_START);
      int64_t lidos = 0;
      while (lidos < j.fim - j.inicio) {
        const int pedido = static_cast<int>(std::min(PEDACO, j.fim - j.inicio - lidos));
        const int r = f->read(pedido, reinterpret_cast<char*>(bytes.data() + lidos), -1);
        if (r > 0)
          lidos += r;
        if (r < pedido)
          break;
      }
      bytes.resize(static_cast<size_t>(lidos));
    } catch (zepapi::Exception* e) {
      falha = std::make_exception_ptr(ExcecaoBase(mensagemDe(e).c_str()));
    } catch (const std::bad_alloc&) {
      falha = std::make_exception_ptr(ExcecaoMemoriaInsuficiente());
    }
    {
      std::lock_guard<std::mutex> l(estado->m);
      if (k >= estado->liberadas) {
        estado->dados[static_cast<size_t>(k)] = std::move(bytes);
        estado->falhas[static_cast<size_t>(k)] = falha;
      } else if (bytes.capacity() > 0) {
        estado->livres.push_back(std::move(bytes));
      }
      estado->pronta[static_cast<size_t>(k)] = 1;
    }
    estado->mudou.notify_all();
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

const std::vector<unsigned char>& LeituraAntecipada::janela(int k)
{
  std::unique_lock<std::mutex> l(estado->m);
  ultima = k;
  estado->pedida = k;
  // A window past those taken: the threads go on from it.
  if (estado->proxima < k)
    estado->proxima = k;
  for (; estado->liberadas < k; ++estado->liberadas) {
    std::vector<unsigned char>& d = estado->dados[static_cast<size_t>(estado->liberadas)];
    if (d.capacity() > 0)
      estado->livres.push_back(std::move(d));
    d = std::vector<unsigned char>();
    estado->falhas[static_cast<size_t>(estado->liberadas)] = nullptr;
  }
  estado->mudou.notify_all();
  estado->mudou.wait(l, [&] { return estado->pronta[static_cast<size_t>(k)] != 0; });
  if (estado->falhas[static_cast<size_t>(k)]) {
    std::exception_ptr falha = estado->falhas[static_cast<size_t>(k)];
    l.unlock();
    std::rethrow_exception(falha);
  }
  if (estado->atual.capacity() > 0)
    estado->livres.push_back(std::move(estado->atual));
  estado->atual = std::move(estado->dados[static_cast<size_t>(k)]);
  estado->dados[static_cast<size_t>(k)] = std::vector<unsigned char>();
  return estado->atual;
}
