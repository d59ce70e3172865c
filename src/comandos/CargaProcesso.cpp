#include "CargaProcesso.h"

#include "Carga.h"
#include "Comando.h"
#include "JanelaProcesso.h"
#include "mensagem.h"
#include "mostraProcesso.h"

#include <utility>

CargaProcesso::CargaProcesso(std::unique_ptr<Carga> c, const std::string& nome, int passagens)
    : ProcessoComFimAoFundo("Erro", ""), carga(std::move(c))
{
  setNome(nome.c_str());
  leitura.setPassagens(passagens);
}

CargaProcesso::~CargaProcesso()
{
  // The thread reads into the load: it is stopped and joined before the load goes.
  interrompe();
  leitura.para();
  trabalho.conclui();
  carga.reset();
}

CargaProcesso* CargaProcesso::iniciaComJanela(std::unique_ptr<Carga> carga, const std::string& nome, Janela* dono,
                                              const char* tituloFalha, int passagens)
{
  std::unique_ptr<CargaProcesso> processo(new CargaProcesso(std::move(carga), nome, passagens));
  if (!mostraProcesso(processo.get(), tituloFalha, dono))
    return nullptr;
  return processo.release();
}

bool CargaProcesso::passoDoTrabalho()
{
  if (!carga)
    return false;
  bool ok = false;
  if (acompanhaNaThread(trabalho, iniciada,
                        [this] {
                          LeituraAcompanhada::Vigencia vigencia(&leitura);
                          carga->le();
                          return true;
                        },
                        &ok, &falhaLeitura))
    return true;
  if (ok)
    completo = true;
  else
    falha = falhaLeitura;
  return false;
}

bool CargaProcesso::fimDoTrabalho(std::string*)
{
  // A reading still going (a "Cancela") fails at its next read; its thread is joined.
  leitura.para();
  trabalho.conclui();
  std::unique_ptr<Carga> descartada;
  if (!completo) {
    std::lock_guard<std::mutex> l(travaCarga);
    descartada = std::move(carga);
  }
  return true;
}

double CargaProcesso::progressoDoTrabalho()
{
  return leitura.getProgresso();
}

void CargaProcesso::pausaTrabalho()
{
  leitura.pausa();
}

void CargaProcesso::continuaTrabalho()
{
  leitura.continua();
}

void CargaProcesso::paraTrabalho()
{
  leitura.para();
  trabalho.conclui();
}

void CargaProcesso::executaPasso()
{
  ProcessoComFimAoFundo::executaPasso();
  entrega();
}

void CargaProcesso::termina()
{
  ProcessoComFimAoFundo::termina();
  entrega();
}

void CargaProcesso::cancela()
{
  // Stopped here, not when the end's worker comes to it: the reading goes no further than the
  // read under way.
  leitura.para();
  ProcessoComFimAoFundo::cancela();
}

void CargaProcesso::entrega()
{
  if (avisado || getEstado() != ENCERRADO)
    return;
  avisado = true;
  // The process has told its end: a message box of the hand-over runs the loop, where the
  // window's owner may delete the process. What the hand-over needs is taken out of it first,
  // and nothing of it is touched afterwards.
  if (falha) {
    const std::exception_ptr f = falha;
    Comando::protege([f] { std::rethrow_exception(f); });
    return;
  }
  if (!completo || !carga)
    return;
  concluido = true;
  std::unique_ptr<Carga> entregue;
  {
    std::lock_guard<std::mutex> l(travaCarga);
    entregue = std::move(carga);
  }
  Comando::protege([&entregue] { entregue->entrega(); });
}

bool CargaProcesso::usa(const Item* objeto) const
{
  std::lock_guard<std::mutex> l(travaCarga);
  return carga && getEstado() != ENCERRADO && carga->usa(objeto);
}

bool CargaProcesso::isDeQuemObserva() const
{
  return true;
}

bool CargaProcesso::gravaArquivos() const
{
  return false;
}

bool CargaProcesso::isConcluido() const
{
  return concluido;
}
