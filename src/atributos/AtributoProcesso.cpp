#include "AtributoProcesso.h"

#include "ArquivoVolumetrico.h"
#include "Atributo.h"
#include "ExcecaoBase.h"
#include "Relogio.h"
#include "TrabalhoAoFundo.h"
#include "mensagem.h"
#include "processos.h"

#include <string>

namespace {
const char* const TITULO = "AtributoProcesso";
}

AtributoProcesso::AtributoProcesso() = default;

AtributoProcesso::AtributoProcesso(Atributo* a) : atributo(a) {}

AtributoProcesso::~AtributoProcesso() = default;

void AtributoProcesso::setAtributo(Atributo* a) { atributo = a; }
Atributo* AtributoProcesso::getAtributo() const { return atributo; }
int AtributoProcesso::getUltimoPasso() const { return ultimoPasso; }
bool AtributoProcesso::isErro() const { return erro; }

ArquivoVolumetrico* AtributoProcesso::getArquivoSaida() const
{
  return atributo != nullptr ? atributo->getArquivoSaida() : nullptr;
}

ArquivoVolumetrico* AtributoProcesso::getArquivoEntrada() const
{
  return atributo != nullptr ? atributo->getArquivoEntrada() : nullptr;
}

ArquivoVolumetrico* AtributoProcesso::configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid,
                                                const char* caminhoSaida)
{
  if (atributo == nullptr) {
    mostraMensagem(TITULO, "Erro na inicialização do calculo do atributo");
    return nullptr;
  }
  atributo->setArquivoSaida(nullptr);
  atributo->configura(entrada, grid, caminhoSaida);
  if (atributo->getArquivoSaida() == nullptr) {
    mostraMensagem(TITULO, "Erro na inicialização do calculo do atributo");
    return nullptr;
  }
  iniciaAtributo();
  return atributo->getArquivoSaida();
}

bool AtributoProcesso::iniciaAtributo()
{
  if (atributo == nullptr || !atributo->inicia()) {
    // The file's own reason, when it gave one, follows the message.
    const std::string causa = atributo != nullptr ? atributo->getErroInicio() : std::string();
    mostraMensagem(TITULO, causa.empty() ? "Erro na inicialização do processo"
                                         : ("Erro na inicialização do processo\n" + causa).c_str());
    return false;
  }
  setNome(atributo->getNome());
  if (!Processo::inicia()) {
    // The scheduler is full: nothing would step the attribute, so its files are closed now.
    atributo->termina();
    mostraMensagem(TITULO, "Erro na inicialização do processo");
    return false;
  }
  return true;
}

void AtributoProcesso::executaPasso()
{
  if (atributo == nullptr) {
    termina();
    return;
  }
  if (fim) {
    if (fim->pronto())
      concluiFim();
    else
      aguardaAte(SEM_PRAZO); // the worker wakes the loop when it is done
    return;
  }
  bool r = false;
  try {
    r = atributo->executaPassos() > 0;
  } catch (...) {
    atributo->termina();
    throw;
  }
  ultimoPasso = r;
  if (r) {
    notificaObservadores(nullptr);
    return;
  }
  // Every unit done: the files are closed and the output put in place on a thread, the disk's
  // wait off the loop; the run is reported done once that has ended.
  processos_nota_etapa("fim: fecha os arquivos");
  Atributo* a = atributo;
  fim.reset(new TrabalhoAoFundo([a] { return a->termina(); }));
  aguardaAte(SEM_PRAZO);
}

void AtributoProcesso::concluiFim()
{
  const bool ok = fim->espera();
  fim.reset();
  if (!ok) {
    erro = true;
    const std::string& causa = atributo->getErroFim();
    mostraMensagem(TITULO, causa.empty() ? "Erro na finalização do processo"
                                         : ("Erro na finalização do processo\n" + causa).c_str());
  }
  Processo::termina();
}

void AtributoProcesso::termina()
{
  // Ended (by its window) while the output is put in place on a worker: the loop does not wait
  // for that. The worker wakes the loop when it is done, and the step that finds it so ends the
  // process.
  if (fim) {
    if (fim->pronto())
      concluiFim();
    return;
  }
  processos_nota_etapa("fim: fecha os arquivos");
  if (atributo != nullptr && !atributo->termina()) {
    erro = true;
    // The output's own reason, when it gave one, follows the message.
    const std::string& causa = atributo->getErroFim();
    mostraMensagem(TITULO, causa.empty() ? "Erro na finalização do processo"
                                         : ("Erro na finalização do processo\n" + causa).c_str());
  }
  Processo::termina();
}

void AtributoProcesso::pausa()
{
  if (atributo != nullptr && !fim && getEstado() == EXECUTANDO)
    atributo->pausa();
  Processo::pausa();
}

void AtributoProcesso::continua()
{
  if (atributo != nullptr && !fim && getEstado() == SUSPENSO)
    atributo->continua();
  Processo::continua();
}

double AtributoProcesso::getProgresso()
{
  return atributo != nullptr ? atributo->getProgresso() : 0.0;
}

bool AtributoProcesso::usa(const Item* objeto) const
{
  const ArquivoVolumetrico* entrada = getArquivoEntrada();
  return entrada != nullptr && objeto == static_cast<const Item*>(entrada);
}
