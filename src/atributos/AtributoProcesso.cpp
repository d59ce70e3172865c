/*
 * Adapts an attribute to a background process. configura has the attribute make its output, then
 * iniciaAtributo starts the attribute first and the process second. From there the overridden
 * hooks pass steps, pauses, progress and the end on to the attribute, and each accepts a null one.
 * The output leaves through entregaProdutos or soltaProdutos, which share saidaDada so that only
 * one of them gives it away, and only once.
 */
#include "AtributoProcesso.h"

#include "ArquivosDeSaida.h"
#include "ArquivoVolumetrico.h"
#include "Atributo.h"
#include "mensagem.h"

#include <string>

namespace {
const char* const TITULO = "AtributoProcesso";
}

AtributoProcesso::AtributoProcesso() : AtributoProcesso(nullptr) {}

AtributoProcesso::AtributoProcesso(Atributo* a)
    : ProcessoComFimAoFundo(TITULO, "Erro na finalização do processo"), atributo(a)
{
}

void AtributoProcesso::setAtributo(Atributo* a) { atributo = a; }
Atributo* AtributoProcesso::getAtributo() const { return atributo; }
int AtributoProcesso::getUltimoPasso() const { return ultimoPasso; }
bool AtributoProcesso::isErro() const { return isErroFim(); }

void AtributoProcesso::entregaProdutos(std::vector<Item*>* itens)
{
  ArquivoVolumetrico* saida = getArquivoSaida();
  // An unfinished or failed output stays here with saidaDada still false, so soltaProdutos can
  // still let it go.
  if (saidaDada || !saida || !atributo->concluido() || isErro())
    return;
  itens->push_back(saida);
  saidaDada = true;
}

void AtributoProcesso::soltaProdutos(std::vector<Item*>* itens)
{
  ArquivoVolumetrico* saida = getArquivoSaida();
  // Completion is not asked for here, unlike in entregaProdutos: the file object of a cancelled
  // run needs a taker too.
  if (saidaDada || !saida)
    return;
  itens->push_back(saida);
  saidaDada = true;
}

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
  // Cleared first so that the null test after configura speaks of this call and not of a file left
  // from an earlier one.
  atributo->setArquivoSaida(nullptr);
  atributo->configura(entrada, grid, caminhoSaida);
  if (atributo->getArquivoSaida() == nullptr) {
    mostraMensagem(TITULO, "Erro na inicialização do calculo do atributo");
    return nullptr;
  }
  // The folder has to be handed over before iniciaAtributo, because the attribute's inicia is what
  // starts the writing.
  ArquivosDeSaida::entregaPasta(atributo->getArquivoSaida(), pastaSaida);
  iniciaAtributo();
  return atributo->getArquivoSaida();
}

void AtributoProcesso::setPastaSaida(int descritor) { pastaSaida = descritor; }

bool AtributoProcesso::iniciaAtributo()
{
  if (atributo == nullptr || !atributo->inicia()) {
    // The file's own reason, when it gave one, follows the message.
    const std::string causa = atributo != nullptr ? atributo->getErroInicio() : std::string();
    // The joined text is a temporary that lives until the call returns, so its c_str stays valid
    // for the message.
    mostraMensagem(TITULO, causa.empty() ? "Erro na inicialização do processo"
                                         : ("Erro na inicialização do processo\n" + causa).c_str());
    return false;
  }
  setNome(atributo->getNome());
  if (!inicia()) {
    // The scheduler is full: nothing would step the attribute, so its files are closed now.
    atributo->termina();
    mostraMensagem(TITULO, "Erro na inicialização do processo");
    return false;
  }
  return true;
}

bool AtributoProcesso::passoDoTrabalho()
{
  if (atributo == nullptr)
    return false;
  // The count is reduced to 0 or 1. A kind working on its own threads answers 1 while no unit is
  // ready yet, which keeps the process stepping instead of ending it early.
  ultimoPasso = atributo->executaPassos() > 0;
  return ultimoPasso != 0;
}

bool AtributoProcesso::fimDoTrabalho(std::string* causa)
{
  // Without an attribute there is nothing to close, which counts as success; causa is written only
  // on failure.
  if (atributo == nullptr || atributo->termina())
    return true;
  *causa = atributo->getErroFim();
  return false;
}

double AtributoProcesso::progressoDoTrabalho()
{
  return atributo != nullptr ? atributo->getProgresso() : 0.0;
}

void AtributoProcesso::pausaTrabalho()
{
  if (atributo != nullptr)
    atributo->pausa();
}

void AtributoProcesso::continuaTrabalho()
{
  if (atributo != nullptr)
    atributo->continua();
}

void AtributoProcesso::paraTrabalho()
{
  if (atributo != nullptr)
    atributo->paraThreads();
}

bool AtributoProcesso::usa(const Item* objeto) const
{
  const ArquivoVolumetrico* entrada = getArquivoEntrada();
  // A null input is excluded first, so a null objeto never matches a process that has no input.
  return entrada != nullptr && objeto == static_cast<const Item*>(entrada);
}
