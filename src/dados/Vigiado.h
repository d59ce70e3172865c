// A pointer to an object that someone else owns and may delete at any moment (the project owns
// its tables, volumes and scene objects; closing it or removing one deletes them): it reads as
// null once the object is gone, so a window that keeps one never touches freed memory. The
// object type gives its life token (Observavel::getVida).
#ifndef VIGIADO_H
#define VIGIADO_H

#include "Observavel.h"

#include <memory>

template <class T>
class Vigiado {
public:
  Vigiado() = default;
  Vigiado(T* objeto) { *this = objeto; }
  Vigiado& operator=(T* objeto)
  {
    ponteiro = objeto;
    vida = objeto != nullptr ? objeto->getVida() : std::weak_ptr<bool>();
    return *this;
  }

  // The object while it exists, null before one is given and after it is gone.
  T* get() const { return ponteiro != nullptr && Observavel::existe(vida) ? ponteiro : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  // An object was given and has since been destroyed (and nothing else given since).
  bool perdido() const { return ponteiro != nullptr && !Observavel::existe(vida); }

private:
  T* ponteiro = nullptr;
  std::weak_ptr<bool> vida;
};

#endif
