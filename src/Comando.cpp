#include "Comando.h"

#include "ExcecaoBase.h"
#include "mensagem.h"

#include <exception>
#include <new>

Comando::~Comando() = default;

void Comando::executaUmaVez(Comando* comando)
{
  if (comando == nullptr)
    return;
  // The command is deleted before the message is shown, so that whatever it left half made is
  // gone when the user reads why.
  try {
    comando->executa();
    delete comando;
  } catch (const ExcecaoBase& e) {
    delete comando;
    mostraMensagem("Erro", e.getMensagem());
  } catch (const std::bad_alloc&) {
    delete comando;
    mostraMensagem("Erro", "Memoria insuficiente.");
  } catch (...) {
    delete comando;
    mostraMensagem("Erro", "Erro inesperado.");
  }
}
