#include "ProcessoComFimAoFundo.h"

#include "Relogio.h"
#include "mensagem.h"
#include "processos.h"

namespace {
const char ETAPA_FIM[] = "fim: fecha os arquivos";
} // namespace

ProcessoComFimAoFundo::ProcessoComFimAoFundo(const char* titulo, const char* texto)
    : tituloFalha(titulo), textoFalha(texto)
{
}

ProcessoComFimAoFundo::~ProcessoComFimAoFundo() = default;

bool ProcessoComFimAoFundo::isErroFim() const { return erroFim; }

void ProcessoComFimAoFundo::pausaTrabalho() {}
void ProcessoComFimAoFundo::continuaTrabalho() {}
void ProcessoComFimAoFundo::paraTrabalho() {}

bool ProcessoComFimAoFundo::inicia()
{
  if (fim.emCurso())
    return false;
  fimFeito = false;
  erroFim = false;
  return Processo::inicia();
}

void ProcessoComFimAoFundo::executaPasso()
{
  bool ok = false;
  switch (fim.acompanha(&ok)) {
  case FimAoFundo::EM_CURSO:
    aguardaAte(SEM_PRAZO); // the worker wakes the loop when it is done
    return;
  case FimAoFundo::FEITO:
    concluiFim(ok);
    return;
  case FimAoFundo::NENHUM:
    break;
  }
  if (fimFeito) {
    // Its end was made outside the steps (encerraSaidas): nothing is left but to end.
    Processo::termina();
    return;
  }
  bool continua = false;
  try {
    continua = passoDoTrabalho();
  } catch (...) {
    fimFeito = true;
    std::string causa;
    try {
      fimDoTrabalho(&causa);
    } catch (...) {
    }
    throw;
  }
  if (continua)
    notificaObservadores(nullptr);
  else
    iniciaFim();
}

void ProcessoComFimAoFundo::iniciaFim()
{
  processos_nota_etapa(ETAPA_FIM);
  progressoNoFim = progressoDoTrabalho();
  fimFeito = true;
  causaFim.clear();
  fim.comeca([this] { return fimDoTrabalho(&causaFim); });
  aguardaAte(SEM_PRAZO);
}

void ProcessoComFimAoFundo::concluiFim(bool ok)
{
  if (!ok)
    avisaFalha(causaFim);
  // The last thing: the owner may delete the process when it learns of its end.
  Processo::termina();
}

void ProcessoComFimAoFundo::avisaFalha(const std::string& causa)
{
  erroFim = true;
  // The output's own reason, when it gave one, follows the message.
  const std::string texto = causa.empty() ? std::string(textoFalha) : std::string(textoFalha) + "\n" + causa;
  mostraMensagem(tituloFalha, texto.c_str());
}

void ProcessoComFimAoFundo::termina()
{
  if (fim.emCurso()) {
    concluiFim(fim.conclui());
    return;
  }
  if (!fimFeito) {
    processos_nota_etapa(ETAPA_FIM);
    fimFeito = true;
    std::string causa;
    bool ok = false;
    try {
      ok = fimDoTrabalho(&causa);
    } catch (...) {
    }
    if (!ok)
      avisaFalha(causa);
  }
  Processo::termina();
}

void ProcessoComFimAoFundo::cancela()
{
  const int estado = getEstado();
  if (estado == PRONTO || estado == ENCERRADO) {
    termina();
    return;
  }
  // A paused process is stepped again, so that a step takes the end once it is made (the
  // work's threads, paused, are stopped by the end itself).
  if (estado == SUSPENSO)
    Processo::continua();
  if (fim.emCurso())
    return;
  if (fimFeito) {
    Processo::termina();
    return;
  }
  iniciaFim();
}

void ProcessoComFimAoFundo::pausa()
{
  if (!fimFeito && getEstado() == EXECUTANDO)
    pausaTrabalho();
  Processo::pausa();
}

void ProcessoComFimAoFundo::continua()
{
  if (!fimFeito && getEstado() == SUSPENSO)
    continuaTrabalho();
  Processo::continua();
}

double ProcessoComFimAoFundo::getProgresso()
{
  return fim.emCurso() ? progressoNoFim : progressoDoTrabalho();
}

void ProcessoComFimAoFundo::interrompe()
{
  if (fim.emCurso())
    fim.espera();
  else if (!fimFeito)
    paraTrabalho();
}

void ProcessoComFimAoFundo::encerraSaidas()
{
  if (fim.emCurso()) {
    fim.espera();
    return;
  }
  if (fimFeito)
    return;
  fimFeito = true;
  std::string causa;
  try {
    fimDoTrabalho(&causa);
  } catch (...) {
  }
}

bool ProcessoComFimAoFundo::acompanhaNaThread(FimAoFundo& trabalho, bool& iniciada, std::function<bool()> corpo,
                                              bool* feito, std::exception_ptr* falha)
{
  // While the work runs, the loop comes back this often to show how far it got.
  const int64_t ACOMPANHAMENTO_MS = 50;
  if (!iniciada) {
    iniciada = true;
    // The thread writes *falha; the loop reads it only once the thread is taken.
    trabalho.comeca([corpo = std::move(corpo), falha] {
      try {
        return corpo();
      } catch (...) {
        *falha = std::current_exception();
        return false;
      }
    });
  }
  bool ok = false;
  if (trabalho.acompanha(&ok) == FimAoFundo::EM_CURSO) {
    aguardaAte(Relogio::agoraMs() + ACOMPANHAMENTO_MS);
    return true;
  }
  *feito = ok;
  return false;
}
