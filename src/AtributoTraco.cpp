/*
 * Runs an attribute over a volume file, one trace per step. inicia opens both files and gets the
 * buffers, executaPasso hands each trace to processaTraco, and termina closes and frees
 * everything. The flags lendo and escrevendo record which files are open, so encerraArquivos
 * closes just those and may be called again without effect.
 */
#include "AtributoTraco.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"

#include <new>
#include <string>

AtributoTraco::AtributoTraco(const char* nome)
{
  setNome(nome);
}

// The kinds' buffers are their own members and go with them; the files still open are closed
// here.
AtributoTraco::~AtributoTraco()
{
  encerraArquivos();
  delete[] header;
}

void AtributoTraco::configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida)
{
  if (entrada == nullptr) {
    configuraSaida(nullptr, grid, caminhoSaida, nullptr, 1, 0);
    return;
  }
  configuraSaida(entrada, grid, caminhoSaida, entrada->criaCopia(), 1, entrada->getCodigoTipoAtributo());
}

int AtributoTraco::amostrasPorTraco()
{
  return gridLeitura.getNumTempos();
}

void AtributoTraco::preparaInicio() {}

bool AtributoTraco::inicia()
{
  unidadesFeitas = 0;
  concluidoFlag = false;
  if (arquivoEntrada == nullptr || arquivoSaida == nullptr || lendo || escrevendo)
    return false;
  // Both counts are set before preparaInicio and alocaBuffers run, since buffer sizes depend on
  // them.
  numTracos = gridLeitura.getNumTracos();
  numAmostras = amostrasPorTraco();
  preparaInicio();
  try {
    // Writing starts only once reading has; an exception leaves the flag of the failing file
    // false, which counts as a failed start.
    lendo = arquivoEntrada->iniciaLeitura(gridLeitura);
    if (lendo)
      escrevendo = arquivoSaida->iniciaEscrita();
  } catch (const ExcecaoBase&) {
  }
  bool ok = lendo && escrevendo && alocaBuffers();
  if (ok) {
    try {
      header = arquivoEntrada->alocaHeader();
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    // A partial start is undone here, so a false answer leaves no file marked open.
    liberaBuffers();
    encerraArquivos();
  }
  return ok;
}

bool AtributoTraco::executaPasso()
{
  if (!lendo || unidadesFeitas >= numTracos)
    return false;
  processaTraco();
  // Counted only after processaTraco returns, so a trace that throws is not taken as done.
  ++unidadesFeitas;
  return true;
}

bool AtributoTraco::termina()
{
  // Read before encerraArquivos clears the flags; a repeated call then finds nothing open and
  // keeps the earlier conclusion.
  const bool aberto = lendo || escrevendo;
  const bool ok = encerraArquivos();
  liberaBuffers();
  delete[] header;
  header = nullptr;
  // Stopping early is not completion: 99 traces out of 100 leave this false.
  if (aberto)
    concluidoFlag = unidadesFeitas == numTracos;
  return ok;
}

bool AtributoTraco::concluido()
{
  return concluidoFlag;
}

float AtributoTraco::getProgresso()
{
  // With no traces the progress is 1, which also avoids dividing by zero.
  return numTracos > 0 ? static_cast<float>(unidadesFeitas) / static_cast<float>(numTracos) : 1.0f;
}

ArquivoVolumetrico* AtributoTraco::calcula(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida)
{
  return calculaTudo(entrada, grid, caminhoSaida);
}

bool AtributoTraco::encerraArquivos()
{
  bool ok = true;
  if (lendo) {
    // Cleared before the call, so an exception cannot lead to a second attempt at closing.
    lendo = false;
    try {
      arquivoEntrada->terminaLeitura();
    } catch (const ExcecaoBase&) {
    }
  }
  if (escrevendo) {
    escrevendo = false;
    try {
      // Only the output decides the answer; a failure to end the reading is ignored.
      ok = arquivoSaida->terminaEscrita();
    } catch (const ExcecaoBase&) {
      ok = false;
    }
  }
  return ok;
}

void AtributoTraco::lancaFalha(bool leitura)
{
  // The message counts traces from 1: with 4 done out of 10, it names trace 5 of 10.
  const std::string texto = std::string(leitura ? "Não foi possível ler o traço " : "Não foi possível gravar o traço ") +
                            std::to_string(unidadesFeitas + 1) + " de " + std::to_string(numTracos) +
                            (leitura ? " de " : " em ") +
                            (leitura ? arquivoEntrada : arquivoSaida)->getNomeArquivo();
  if (leitura)
    throw ExcecaoLerArquivo(texto.c_str());
  throw ExcecaoGravarArquivo(texto.c_str());
}
