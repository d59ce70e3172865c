#include "SalvamentoProcesso.h"

#include "SalvamentoPreparado.h"
#include "mostraProcesso.h"

#include <utility>

SalvamentoProcesso::SalvamentoProcesso(std::unique_ptr<SalvamentoPreparado> s, const std::string& nome, Entrega e)
    : ProcessoComFimAoFundo("Projeto", ""), salvamento(std::move(s)), entregaA(std::move(e))
{
  setNome(nome.c_str());
}

SalvamentoProcesso::~SalvamentoProcesso()
{
  interrompe();
  parar = true;
  trabalho.conclui();
}

SalvamentoProcesso* SalvamentoProcesso::iniciaComJanela(std::unique_ptr<SalvamentoPreparado> salvamento,
                                                        const std::string& nome, Janela* dono,
                                                        const char* tituloFalha, Entrega entrega)
{
  std::unique_ptr<SalvamentoProcesso> processo(
      new SalvamentoProcesso(std::move(salvamento), nome, std::move(entrega)));
  if (!mostraProcesso(processo.get(), tituloFalha, dono))
    return nullptr;
  return processo.release();
}

bool SalvamentoProcesso::passoDoTrabalho()
{
  bool ok = false;
  if (acompanhaNaThread(trabalho, iniciada,
                        [this] {
                          salvo = salvamento->grava(parar);
                          return true;
                        },
                        &ok, &falhaEscrita))
    return true;
  if (!ok)
    falha = falhaEscrita;
  else if (salvo)
    completo = true;
  return false;
}

bool SalvamentoProcesso::fimDoTrabalho(std::string*)
{
  // A writing still going (a "Cancela") stops before its next file; its thread is joined.
  parar = true;
  trabalho.conclui();
  return true;
}

double SalvamentoProcesso::progressoDoTrabalho()
{
  // The commit and the reading back of the saved state follow the last file: the gauge is full
  // only at the end.
  return static_cast<double>(salvamento->getEscritos()) / static_cast<double>(salvamento->getTotal() + 1);
}

void SalvamentoProcesso::paraTrabalho()
{
  parar = true;
  trabalho.conclui();
}

void SalvamentoProcesso::executaPasso()
{
  ProcessoComFimAoFundo::executaPasso();
  entrega();
}

void SalvamentoProcesso::termina()
{
  ProcessoComFimAoFundo::termina();
  entrega();
}

void SalvamentoProcesso::cancela()
{
  // Stopped here, not when the end's worker comes to it: no file is begun after the user's word.
  parar = true;
  ProcessoComFimAoFundo::cancela();
}

void SalvamentoProcesso::entrega()
{
  if (avisado || getEstado() != ENCERRADO)
    return;
  avisado = true;
  if (!falha && !completo)
    return;
  // The hand-over's message box runs the loop, where the window's owner may delete the process:
  // what it needs is taken out of it first, and nothing of it is touched afterwards.
  const Entrega e = std::move(entregaA);
  const std::exception_ptr f = falha;
  const CopiaDeRecuperacao::Base base = salvamento->getBase();
  e(f, base);
}

bool SalvamentoProcesso::isDeQuemObserva() const
{
  return true;
}
