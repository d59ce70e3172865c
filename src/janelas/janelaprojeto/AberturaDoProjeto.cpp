#include "AberturaDoProjeto.h"

#include <algorithm>
#include <utility>

AberturaDoProjeto::AberturaDoProjeto(const std::string& c, const char* s, Projeto::Acesso a, Entrega e)
    : caminho(c), senha(s != nullptr ? s : ""), acesso(a), entregaA(std::move(e))
{
}

AberturaDoProjeto::~AberturaDoProjeto()
{
  std::fill(senha.begin(), senha.end(), '\0');
}

void AberturaDoProjeto::le()
{
  try {
    projeto.reset(new Projeto(caminho.c_str(), senha.c_str(), acesso, Projeto::ATE_OS_VOLUMES));
  } catch (...) {
    falha = std::current_exception();
  }
}

void AberturaDoProjeto::entrega()
{
  entregaA(std::move(projeto), falha, caminho, senha.c_str(), acesso);
}
