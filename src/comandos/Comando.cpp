/*
 * Runs a piece of work and turns what it throws into a message: the program's own exceptions
 * first, then exhausted memory, then the rest.
 */
#include "Comando.h"

#include "ExcecaoBase.h"
#include "mensagem.h"

#include <new>

Comando::~Comando() = default;

void Comando::protege(const std::function<void()>& corpo)
{
  try {
    corpo();
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro", e.getMensagem());
  } catch (const std::bad_alloc&) {
    mostraMensagem("Erro", "Memoria insuficiente.");
  } catch (...) {
    mostraMensagem("Erro", "Erro inesperado.");
  }
}
