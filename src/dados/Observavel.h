// An object that others observe: its observers in insertion order (a pointer added twice is
// held twice), notified one after another on the caller's stack. It owns neither its observers
// nor the event records. An observer may delete the observed object from its notification (an
// owner that lets go of a finished process): the remaining observers are then not called.
#ifndef OBSERVAVEL_H
#define OBSERVAVEL_H

#include <memory>
#include <vector>

class Observador;
class Aviso;

class Observavel {
public:
  Observavel();
  // A copy is a new object: it starts without observers, and assignment keeps its own.
  Observavel(const Observavel&);
  Observavel& operator=(const Observavel&);
  virtual ~Observavel();

  // Appends the observer.
  virtual void adicionaObservador(Observador* observador);
  // Removes every occurrence of the observer; nothing when absent.
  virtual void removeObservador(Observador* observador);
  // Calls atualiza(this, aviso) on each observer in list order; aviso may be null.
  virtual void notificaObservadores(Aviso* aviso);
  // A token by which whoever keeps a pointer it does not own can tell whether the object still
  // exists: it has expired, or holds false, once the object is destroyed.
  std::weak_ptr<bool> getVida() const;
  static bool existe(const std::weak_ptr<bool>& vida);

private:
  std::vector<Observador*> observadores;
  // False once the object is destroyed; a notification under way holds a copy.
  std::shared_ptr<bool> vivo;
};

#endif
