#include "CmdCombLinearVolume.h"

#include "ExcecaoBase.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "dialogosVolume.h"
#include "kel.h"
#include "mensagem.h"
#include "textoFormatado.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {
// The form's fields hold at most 128 characters.
const int TAMANHO_CAMPO = 129;

// A name inside a format: every '%' doubled.
std::string escapaFormato(const char* s)
{
  std::string r;
  for (const char* p = s != nullptr ? s : ""; *p; ++p) {
    r += *p;
    if (*p == '%')
      r += '%';
  }
  return r;
}
} // namespace

CmdCombLinearVolume::CmdCombLinearVolume(Projeto* p, Volume* a, Volume* b) : projeto(p), volumeA(a), volumeB(b) {}

CmdCombLinearVolume::~CmdCombLinearVolume() = default;

VolumeUChar* CmdCombLinearVolume::getResultado() const
{
  return resultado;
}

std::string CmdCombLinearVolume::formulario(const char* nomeA, const char* nomeB)
{
  return "Combinação Linear\nCoeficiente de " + escapaFormato(nomeA) + " %128.30%f\nCoeficiente de " +
         escapaFormato(nomeB) + " %128.30%f\nNome do Volume Resultante %128.30%s\n";
}

void CmdCombLinearVolume::executa()
{
  if (projeto == nullptr)
    return;
  auto* b = dynamic_cast<VolumeUChar*>(volumeB);
  if (volumeA == nullptr || b == nullptr) {
    mostraMensagem("Erro", "Volume não encontrado.");
    return;
  }
  float c1 = 0.5f, c2 = 0.5f;
  char nome[TAMANHO_CAMPO] = {};
  const std::string inicial = textoFormatado("Comb_%s_%s", volumeA->getNome(), volumeB->getNome());
  std::strncpy(nome, inicial.c_str(), TAMANHO_CAMPO - 1);
  if (KelFormattedInput(formulario(volumeA->getNome(), volumeB->getNome()).c_str(), &c1, &c2, nome) != 3 ||
      !aceitaNomeDigitado(nome))
    return;
  std::unique_ptr<VolumeUChar> novo(new (std::nothrow) VolumeUChar());
  if (!novo) {
    mostraMensagem("Erro", "Memoria insuficiente para alocar volume");
    return;
  }
  try {
    volumeA->combina(b, c1, c2, novo.get());
    // No samples: nothing to add (and the empty volume goes).
    if (novo->getAmostras() == nullptr)
      return;
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro na Combinacao Linear de Volumes", e.getMensagem());
    return;
  }
  novo->setNome(nome);
  resultado = entregaVolume(projeto, std::move(novo));
}
