/*
 * Turns the axis of the slice's volume into a line count and a step, then starts the animation and
 * its window with them. Both objects belong to executa until the start succeeds, so a failed start
 * frees them here.
 */
#include "CmdAnimarFatia.h"

#include "AnimacaoFatia.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "JanelaAnimacao.h"
#include "VolumeUChar.h"
#include "limitaInt.h"
#include "mensagem.h"

#include <cmath>
#include <memory>

CmdAnimarFatia::CmdAnimarFatia(Fatia* f) : fatia(f) {}

void CmdAnimarFatia::linhasDoEixo(float inicial, float final, float incremento, int* n, int* passo)
{
  // An axis 100 to 200 by 4 gives n = 101 and passo = 4: n counts unit lines, not nodes. An axis 0
  // to 2 by 0.004 gives n = 501 and passo = 1; there the 1e-4 keeps a quotient just below 500 from
  // losing the last node.
  const double inteiro = std::round(incremento);
  if (inteiro >= 1.0 && std::fabs(incremento - inteiro) < 1e-6) {
    *n = limitaInt(static_cast<int64_t>(std::trunc(final)) - static_cast<int64_t>(std::trunc(inicial)) + 1);
    *passo = static_cast<int>(inteiro);
    return;
  }
  // Not whole lines: the axis's nodes, one line each.
  *n = incremento > 0.0f ? limitaInt(static_cast<int64_t>(std::floor((final - inicial) / incremento + 1e-4)) + 1) : 1;
  *passo = 1;
}

void CmdAnimarFatia::executa()
{
  if (fatia == nullptr || fatia->getVolume() == nullptr)
    return;
  float inicial = 0.0f, final = 0.0f, incremento = 0.0f;
  fatia->getVolume()->getGrid()->getIntervalo(fatia->getTipo() + 1, &inicial, &final, &incremento);
  int n = 1, passo = 1;
  linhasDoEixo(inicial, final, incremento, &n, &passo);

  // Declared before the window, which holds its pointer, so that on an early return the window is
  // destroyed first.
  std::unique_ptr<AnimacaoFatia> animacao(new AnimacaoFatia());
  animacao->configura(n / 5, 1, 1, n, passo);
  // The window releases itself and the animation once the animation has ended.
  std::unique_ptr<JanelaAnimacao> janela(new JanelaAnimacao(animacao.get()));
  janela->mostra();
  try {
    animacao->iniciaAnimacao(fatia, n);
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro em Animacao da Fatia", e.getMensagem());
    return;
  }
  janela.release();
  animacao.release();
}
