/*
 * Computes a linear combination of volumes into a new one. le allocates it, fills its codes piece
 * by piece and sets novo last; an allocation failure is kept as text in falha, which entrega shows
 * instead of handing over a volume. A stopped computation leaves both unset, so entrega then does
 * nothing.
 */
#include "CargaCombinacao.h"

#include "ExcecaoBase.h"
#include "LeituraAcompanhada.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "dialogosVolume.h"
#include "mensagem.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Samples computed between two looks at the process (a pause, a "Cancela", the progress): a
// fraction of a millisecond of work.
const int64_t PEDACO_COMBINACAO = 256 * 1024;

} // namespace

CargaCombinacao::CargaCombinacao(Projeto* p, const CombinacaoLinear& c, VolumeUChar* va, VolumeUChar* vb,
                                 const std::string& n)
    : projeto(p), combinacao(c), a(va), b(vb), nome(n)
{
}

CargaCombinacao::~CargaCombinacao() = default;

void CargaCombinacao::le()
{
  std::unique_ptr<VolumeUChar> v(new (std::nothrow) VolumeUChar());
  if (!v) {
    tituloFalha = "Erro";
    falha = "Memoria insuficiente para alocar volume";
    return;
  }
  const int64_t n = combinacao.getTamanho();
  try {
    v->aloca(combinacao.getNx(), combinacao.getNy(), combinacao.getNz());
  } catch (const ExcecaoBase&) {
    char texto[96];
    // The 64-bit count is capped at the largest int so that it fits %d.
    std::snprintf(texto, sizeof texto, "Nao conseguiu alocar memoria para volume (%d floats e bytes).",
                  static_cast<int>(std::min<int64_t>(n, 0x7fffffff)));
    tituloFalha = "Erro na Combinacao Linear de Volumes";
    falha = texto;
    return;
  }
  unsigned char* codigos = v->getAmostras();
  if (codigos != nullptr) {
    LeituraAcompanhada* acompanhamento = LeituraAcompanhada::vigente();
    for (int64_t i = 0; i < n; i += PEDACO_COMBINACAO) {
      // Stopped: nothing is handed over.
      if (acompanhamento != nullptr && !acompanhamento->trabalha(i, n))
        return;
      // The last piece is cut at n: 600000 samples are computed as 0 to 262144, to 524288 and to
      // 600000, the end excluded each time.
      combinacao.calcula(i, std::min(n, i + PEDACO_COMBINACAO), codigos + i);
    }
    if (acompanhamento != nullptr && !acompanhamento->trabalha(n, n))
      return;
    v->amostrasAlteradas();
  }
  combinacao.entregaGridEQuantizador(v.get());
  novo = std::move(v);
}

void CargaCombinacao::entrega()
{
  if (!falha.empty()) {
    mostraMensagem(tituloFalha.c_str(), falha.c_str());
    return;
  }
  // No samples: nothing to add (and the empty volume goes).
  if (!novo || novo->getAmostras() == nullptr)
    return;
  novo->setNome(nome.c_str());
  entregaVolume(projeto, std::move(novo));
}

bool CargaCombinacao::usa(const Item* objeto) const
{
  // Compared by address. Without the null test, a null objeto would match an a or b that is null.
  return objeto != nullptr && (objeto == a || objeto == b);
}
