/*
 * Runs the dialog side of a linear combination on the window's loop and leaves the computing of
 * samples to a process. executa narrows both volumes to byte volumes, has formulario build the
 * form's text, and turns the three answers into a CargaCombinacao whose ownership moves to
 * CargaProcesso. The process starts only after the form is accepted and the load is constructed,
 * so an earlier return leaves processo untouched.
 */
#include "CmdCombLinearVolume.h"

#include "CargaCombinacao.h"
#include "CargaProcesso.h"
#include "CombinacaoLinear.h"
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
  // KelFormattedInput reads the finished text as a format, so a bare '%' in a name could pass for
  // a field and put the pointers after it out of step. "A%1" becomes "A%%1"; a null name gives an
  // empty string.
  std::string r;
  for (const char* p = s != nullptr ? s : ""; *p; ++p) {
    r += *p;
    if (*p == '%')
      r += '%';
  }
  return r;
}
} // namespace

CmdCombLinearVolume::CmdCombLinearVolume(Projeto* p, Volume* a, Volume* b, Janela* d)
    : projeto(p), volumeA(a), volumeB(b), dono(d)
{
}

CmdCombLinearVolume::~CmdCombLinearVolume() = default;

CargaProcesso* CmdCombLinearVolume::getProcesso() const
{
  return processo;
}

std::string CmdCombLinearVolume::formulario(const char* nomeA, const char* nomeB)
{
  // The order of the fields must match the pointers executa passes: two floats, then the name
  // buffer.
  return "Combinação Linear\nCoeficiente de " + escapaFormato(nomeA) + " %128.30%f\nCoeficiente de " +
         escapaFormato(nomeB) + " %128.30%f\nNome do Volume Resultante %128.30%s\n";
}

void CmdCombLinearVolume::executa()
{
  if (projeto == nullptr)
    return;
  // Every volume held in memory is a byte volume.
  auto* a = dynamic_cast<VolumeUChar*>(volumeA);
  auto* b = dynamic_cast<VolumeUChar*>(volumeB);
  // A null volume fails the cast too, so this one test also protects the getNome calls below.
  if (a == nullptr || b == nullptr) {
    mostraMensagem("Erro", "Volume não encontrado.");
    return;
  }
  float c1 = 0.5f, c2 = 0.5f;
  char nome[TAMANHO_CAMPO] = {};
  const std::string inicial = textoFormatado("Comb_%s_%s", volumeA->getNome(), volumeB->getNome());
  // At most 128 characters are copied into a zeroed buffer of 129, so the text stays terminated
  // even when the two names together are longer.
  std::strncpy(nome, inicial.c_str(), TAMANHO_CAMPO - 1);
  // The name is checked only once all three fields were read; any other count ends the command.
  if (KelFormattedInput(formulario(volumeA->getNome(), volumeB->getNome()).c_str(), &c1, &c2, nome) != 3 ||
      !aceitaNomeDigitado(nome))
    return;
  std::unique_ptr<Carga> carga;
  try {
    // The checks and the quantiser here, on the loop: a refusal is said at once.
    carga.reset(new CargaCombinacao(projeto, CombinacaoLinear(a, b, c1, c2), a, b, nome));
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro na Combinacao Linear de Volumes", e.getMensagem());
    return;
  }
  processo = CargaProcesso::iniciaComJanela(
      std::move(carga), std::string("Combinar linearmente ") + volumeA->getNome() + " com " + volumeB->getNome(), dono,
      "Erro na Combinacao Linear de Volumes");
}
