#include "AberturaDoProjeto.h"

#include <algorithm>
#include <utility>

AberturaDoProjeto::AberturaDoProjeto(const std::string& c, const char* s, Projeto::Acesso a, Entrega e)
    : caminho(c), senha(s != nullptr ? s : ""), acesso(a), entregaA(std::move(e))
{
}

AberturaDoProjeto::AberturaDoProjeto(std::unique_ptr<Projeto> s, const CopiaDeRecuperacao& c, Projeto::Acesso a,
                                     EntregaDaCopia e)
    : acesso(a), salvo(std::move(s)), copia(new CopiaDeRecuperacao(c)), entregaDaCopia(std::move(e))
{
}

AberturaDoProjeto::~AberturaDoProjeto()
{
  std::fill(senha.begin(), senha.end(), '\0');
  // The copy's project reads from salvo and copia until it is loaded whole: it goes first.
  projeto.reset();
}

void AberturaDoProjeto::le()
{
  try {
    if (copia)
      projeto.reset(new Projeto(*salvo, *copia, acesso, Projeto::ATE_OS_VOLUMES));
    else
      projeto.reset(new Projeto(caminho.c_str(), senha.c_str(), acesso, Projeto::ATE_OS_VOLUMES));
  } catch (...) {
    falha = std::current_exception();
  }
}

void AberturaDoProjeto::entrega()
{
  if (copia)
    entregaDaCopia(std::move(projeto), falha, std::move(salvo), *copia);
  else
    entregaA(std::move(projeto), falha, caminho, senha.c_str(), acesso);
}
