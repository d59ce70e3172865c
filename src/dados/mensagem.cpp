/*
 * Sends each message to the first outlet available: the installed handler, the toolkit's box, or
 * standard output; refused names take the same route.
 */
#include "mensagem.h"

#include "Item.h"
#include "kel.h"

#include <cstdio>

namespace {

TratadorMensagem tratadorAtual = nullptr;

// The toolkit is open while its global settings exist.
bool toolkitAberto()
{
  return KelGetGlobal("DRIVER") != nullptr;
}

} // namespace

void mostraMensagem(const char* titulo, const char* texto)
{
  // Replaced before the outlet is chosen, so a handler never receives null.
  const char* t = titulo != nullptr ? titulo : "";
  const char* m = texto != nullptr ? texto : "";
  if (tratadorAtual != nullptr) {
    tratadorAtual(t, m);
    return;
  }
  if (toolkitAberto()) {
    KelMessage(t, m);
    return;
  }
  std::printf("%s: %s\n", t, m);
  // Without the flush, piped output could sit in the buffer.
  std::fflush(stdout);
}

bool aceitaNomeDigitado(const char* nome)
{
  const char* motivo = Item::motivoNomeRecusado(nome);
  if (motivo != nullptr)
    mostraMensagem("Nome inválido", motivo);
  return motivo == nullptr;
}

// Passing the answer back in later restores the earlier state, null included.
TratadorMensagem defineTratadorMensagem(TratadorMensagem tratador)
{
  TratadorMensagem anterior = tratadorAtual;
  tratadorAtual = tratador;
  return anterior;
}
