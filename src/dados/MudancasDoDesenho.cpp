#include "MudancasDoDesenho.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// Every keeper's notes under one lock: an object's change may be told from any thread.
struct RegistroDoDesenho {
  std::mutex trava;
  std::unordered_multimap<const Objeto*, MudancasDoDesenho*> seguidos;
  // With nothing followed (no view open) a change costs one load.
  std::atomic<size_t> numero{0};
};

// Never destroyed: objects may end after the static objects of the program.
RegistroDoDesenho& registroDoDesenho()
{
  static RegistroDoDesenho* r = new RegistroDoDesenho;
  return *r;
}

} // namespace

MudancasDoDesenho::MudancasDoDesenho() = default;

MudancasDoDesenho::~MudancasDoDesenho()
{
  segue({});
}

void MudancasDoDesenho::segue(const std::vector<const Objeto*>& objetos)
{
  RegistroDoDesenho& r = registroDoDesenho();
  std::unordered_set<const Objeto*> novos(objetos.begin(), objetos.end());
  std::lock_guard<std::mutex> l(r.trava);
  for (const Objeto* o : seguidos) {
    if (novos.count(o) != 0)
      continue;
    auto faixa = r.seguidos.equal_range(o);
    for (auto i = faixa.first; i != faixa.second; ++i)
      if (i->second == this) {
        r.seguidos.erase(i);
        break;
      }
    mudados.erase(o);
  }
  for (const Objeto* o : novos) {
    if (seguidos.count(o) != 0)
      continue;
    r.seguidos.emplace(o, this);
    // Told again from its next change: a keeper that came after its last notice has not heard it.
    rearma(o);
  }
  seguidos.swap(novos);
  r.numero = r.seguidos.size();
}

bool MudancasDoDesenho::retira(std::vector<const Objeto*>* objetos, std::vector<const Objeto*>* terminados_)
{
  RegistroDoDesenho& r = registroDoDesenho();
  std::lock_guard<std::mutex> l(r.trava);
  objetos->assign(mudados.begin(), mudados.end());
  // Each of them tells again at its next change (its other keepers, if any, still hold its notice).
  for (const Objeto* o : mudados)
    rearma(o);
  mudados.clear();
  terminados_->swap(terminados);
  terminados.clear();
  return !objetos->empty() || !terminados_->empty();
}

void MudancasDoDesenho::avisa(const Objeto* objeto)
{
  RegistroDoDesenho& r = registroDoDesenho();
  if (r.numero.load(std::memory_order_relaxed) == 0)
    return;
  std::lock_guard<std::mutex> l(r.trava);
  auto faixa = r.seguidos.equal_range(objeto);
  if (faixa.first == faixa.second) {
    // Followed by none: its next change tells again (a keeper may follow it by then).
    rearma(objeto);
    return;
  }
  for (auto i = faixa.first; i != faixa.second; ++i)
    i->second->mudados.insert(objeto);
}

void MudancasDoDesenho::esquece(const Objeto* objeto)
{
  RegistroDoDesenho& r = registroDoDesenho();
  if (r.numero.load(std::memory_order_relaxed) == 0)
    return;
  std::lock_guard<std::mutex> l(r.trava);
  auto faixa = r.seguidos.equal_range(objeto);
  for (auto i = faixa.first; i != faixa.second; ++i) {
    MudancasDoDesenho* k = i->second;
    k->mudados.erase(objeto);
    k->seguidos.erase(objeto);
    k->terminados.push_back(objeto);
  }
  r.seguidos.erase(faixa.first, faixa.second);
  r.numero = r.seguidos.size();
}
