#include "AtributoTraco.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"

#include <algorithm>
#include <exception>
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
  configuraSaida(entrada, grid, caminhoSaida, entrada->criaCopia(), 1, codigoTipoReais(entrada->getCodigoTipoAtributo()));
}

int AtributoTraco::amostrasPorTraco()
{
  return gridLeitura.getNumTempos();
}

void AtributoTraco::preparaInicio() {}

void AtributoTraco::setThreads(int t) { bloco.setThreads(t); }

bool AtributoTraco::calculaReais() const { return false; }

void AtributoTraco::calculaTraco(int, const float*, float*) {}

void AtributoTraco::processaTraco()
{
  leTracoOuLanca(entradas.get());
  calculaTraco(0, entradas.get(), saidas.get());
  gravaTracoOuLanca(saidas.get());
}

bool AtributoTraco::inicia()
{
  unidadesFeitas = 0;
  concluidoFlag = false;
  if (arquivoEntrada == nullptr || arquivoSaida == nullptr || lendo || escrevendo)
    return false;
  numTracos = gridLeitura.getNumTracos();
  numAmostras = amostrasPorTraco();
  preparaInicio();
  numThreads = calculaReais() ? bloco.getThreads() : 1;
  try {
    lendo = arquivoEntrada->iniciaLeitura(gridLeitura);
    if (lendo)
      escrevendo = arquivoSaida->iniciaEscrita();
  } catch (const ExcecaoBase&) {
  }
  bool ok = lendo && escrevendo && alocaBuffers();
  if (ok) {
    try {
      header = arquivoEntrada->alocaHeader();
      if (calculaReais()) {
        const int64_t n = std::max(1, numAmostras);
        bloco.reinicia(numTracos, n);
        // Left as they come: the steps fill them before they read them.
        const size_t capacidade = static_cast<size_t>(bloco.getCapacidade());
        entradas.reset(new float[capacidade * static_cast<size_t>(n)]);
        saidas.reset(new float[capacidade * static_cast<size_t>(n)]);
        tamanhoHeader = std::max(0, arquivoEntrada->getTamanhoHeaderTraco());
        headers.assign(capacidade * static_cast<size_t>(tamanhoHeader), 0);
      }
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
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
  ++unidadesFeitas;
  return true;
}

int AtributoTraco::executaPassos()
{
  if (!calculaReais())
    return Atributo::executaPassos();
  if (!lendo || unidadesFeitas >= numTracos)
    return 0;
  return executaBloco(bloco.tamanho(numTracos - unidadesFeitas));
}

int AtributoTraco::executaBloco(int n)
{
  // Trace i of the step lives at bloco.posicao(i) of the buffers; a piece's traces side by side.
  const size_t a = static_cast<size_t>(std::max(0, numAmostras));
  const size_t h = static_cast<size_t>(tamanhoHeader);
  auto lugar = [&](int i) { return static_cast<size_t>(bloco.posicao(i)); };
  auto cabecalho = [&](int i) { return tamanhoHeader > 0 ? headers.data() + lugar(i) * h : nullptr; };
  std::exception_ptr falhaLeitura;
  bool faltouTraco = false;
  const int feitos = bloco.executa(
      n,
      [&](int de, int ate) {
        const int lidos =
            arquivoEntrada->leTracos(ate - de, cabecalho(de), h, entradas.get() + lugar(de) * a, a, &falhaLeitura);
        faltouTraco = lidos < ate - de;
        return lidos;
      },
      [&](int thread, int i) { calculaTraco(thread, entradas.get() + lugar(i) * a, saidas.get() + lugar(i) * a); },
      [&](int de, int ate) {
        std::exception_ptr falha;
        const int gravados = arquivoSaida->gravaTracos(ate - de, cabecalho(de), h, saidas.get() + lugar(de) * a, a, &falha);
        unidadesFeitas += gravados;
        if (falha)
          std::rethrow_exception(falha);
        if (gravados < ate - de)
          lancaFalha(false);
      });
  if (falhaLeitura)
    std::rethrow_exception(falhaLeitura);
  if (faltouTraco)
    lancaFalha(true);
  return feitos;
}

bool AtributoTraco::termina()
{
  const bool aberto = lendo || escrevendo;
  const bool ok = encerraArquivos();
  liberaBuffers();
  delete[] header;
  header = nullptr;
  entradas.reset();
  saidas.reset();
  std::vector<unsigned char>().swap(headers);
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
    lendo = false;
    try {
      arquivoEntrada->terminaLeitura();
    } catch (const ExcecaoBase&) {
    }
  }
  if (escrevendo) {
    escrevendo = false;
    try {
      ok = arquivoSaida->terminaEscrita();
    } catch (const ExcecaoBase&) {
      ok = false;
    }
  }
  return ok;
}

void AtributoTraco::lancaFalha(bool leitura)
{
  const std::string texto = std::string(leitura ? "Não foi possível ler o traço " : "Não foi possível gravar o traço ") +
                            std::to_string(unidadesFeitas + 1) + " de " + std::to_string(numTracos) +
                            (leitura ? " de " : " em ") +
                            (leitura ? arquivoEntrada : arquivoSaida)->getNomeArquivo();
  if (leitura)
    throw ExcecaoLerArquivo(texto.c_str());
  throw ExcecaoGravarArquivo(texto.c_str());
}
