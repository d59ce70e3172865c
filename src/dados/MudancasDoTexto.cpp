#include "MudancasDoTexto.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// Every keeper's notes under one lock: an object's change is told from any thread, and the
// followed objects are found by their address without touching the object.
struct Registro {
  std::mutex trava;
  std::unordered_map<const Item*, MudancasDoTexto*> seguidos;
  // How many objects are followed: with none (no recovery copy kept) a change costs one load.
  std::atomic<size_t> numero{0};
};

// Never destroyed: objects may end after the static objects of the program.
Registro& registro()
{
  static Registro* r = new Registro;
  return *r;
}

} // namespace

MudancasDoTexto::MudancasDoTexto() = default;

MudancasDoTexto::~MudancasDoTexto()
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  for (auto i = r.seguidos.begin(); i != r.seguidos.end();)
    i = i->second == this ? r.seguidos.erase(i) : std::next(i);
  r.numero = r.seguidos.size();
}

void MudancasDoTexto::segue(const Item* item)
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  MudancasDoTexto*& dono = r.seguidos[item];
  if (dono != nullptr && dono != this)
    dono->mudados.erase(item);
  dono = this;
  r.numero = r.seguidos.size();
}

void MudancasDoTexto::larga(const Item* item)
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  auto i = r.seguidos.find(item);
  if (i != r.seguidos.end() && i->second == this) {
    r.seguidos.erase(i);
    mudados.erase(item);
  }
  r.numero = r.seguidos.size();
}

void MudancasDoTexto::retira(std::vector<const Item*>* objetos, std::vector<const Item*>* terminados_, bool* lista_)
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  objetos->assign(mudados.begin(), mudados.end());
  mudados.clear();
  terminados_->swap(terminados);
  terminados.clear();
  *lista_ = lista;
  lista = false;
}

void MudancasDoTexto::mudouLista()
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  lista = true;
}

void MudancasDoTexto::avisa(const Item* item, bool naLista)
{
  Registro& r = registro();
  if (r.numero.load(std::memory_order_relaxed) == 0)
    return;
  std::lock_guard<std::mutex> l(r.trava);
  auto i = r.seguidos.find(item);
  if (i == r.seguidos.end())
    return;
  i->second->mudados.insert(item);
  if (naLista)
    i->second->lista = true;
}

void MudancasDoTexto::esquece(const Item* item)
{
  Registro& r = registro();
  if (r.numero.load(std::memory_order_relaxed) == 0)
    return;
  std::lock_guard<std::mutex> l(r.trava);
  auto i = r.seguidos.find(item);
  if (i == r.seguidos.end())
    return;
  i->second->mudados.erase(item);
  i->second->terminados.push_back(item);
  i->second->lista = true;
  r.seguidos.erase(i);
  r.numero = r.seguidos.size();
}
