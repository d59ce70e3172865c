/*
 * Has the picked horizon compose itself with the marked ones, then completes the result with a
 * name, the project's default table and an updated mesh before handing it over. An empty choice or
 * a refused composition returns before the project is changed.
 */
#include "CmdComporHorizonte.h"

#include "Horizonte.h"
#include "Lista.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"
#include "escolheItemLista.h"
#include "mensagem.h"

#include <vector>

CmdComporHorizonte::CmdComporHorizonte(Projeto* p, Horizonte* h) : projeto(p), horizonte(h) {}

void CmdComporHorizonte::executa()
{
  if (projeto == nullptr || horizonte == nullptr)
    return;
  Lista marcados;
  escolheItensLista("Horizontes", projeto->getHorizontes(), &marcados);
  const int n = marcados.getNumero();
  std::vector<Horizonte*> outros;
  for (int i = 0; i < n; ++i)
    outros.push_back(static_cast<Horizonte*>(marcados.get(i)));
  // The pointers are already in outros, so the composition no longer needs the list.
  marcados.limpa();
  if (outros.empty())
    return;
  Horizonte* novo = horizonte->compoe(outros.data(), static_cast<int>(outros.size()));
  if (novo == nullptr) {
    mostraMensagem("Horizonte", "Não foi possível realizar a composição\nVerifique se os horizontes possuem os mesmos "
                                "incrementos INLINE e CROSSLINE");
    return;
  }
  novo->setNome(primeiroNomeLivreHorizonte(projeto).c_str());
  novo->setLut1D(projeto->getLut1DPadrao());
  novo->atualizaMalha();
  // Set before the hand-over, so getResultado already answers while entregaHorizonte runs.
  resultado = novo;
  entregaHorizonte(projeto, novo);
}

void CmdComporHorizonte::desfaz() {}
