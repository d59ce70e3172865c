#include "AtributoTraco.h"

#include "ArquivoDVP.h"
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
  bloco.encerra();
  encerraArquivos(false);
  delete[] header;
}

void AtributoTraco::configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida)
{
  if (entrada == nullptr) {
    configuraSaida(nullptr, grid, caminhoSaida, nullptr, 1, 0);
    return;
  }
  configuraSaida(entrada, grid, caminhoSaida, entrada->criaCopiaGravavel(), 1,
                 codigoTipoReais(entrada->getCodigoTipoAtributo()));
}

int AtributoTraco::amostrasPorTraco()
{
  return gridLeitura.getNumTempos();
}

void AtributoTraco::preparaInicio() {}

void AtributoTraco::setThreads(int t) { bloco.setThreads(t); }

bool AtributoTraco::calculaReais() const { return false; }

void AtributoTraco::calculaTraco(int, const float*, float*) {}

void AtributoTraco::preparaThread(int) {}

void AtributoTraco::processaTraco()
{
  leTracoOuLanca(entradas.get());
  calculaTraco(0, entradas.get(), saidas.get());
  gravaTracoOuLanca(saidas.get());
}

bool AtributoTraco::inicia()
{
  erroInicio.clear();
  erroFim.clear();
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
  } catch (const ExcecaoBase& e) {
    erroInicio = e.getMensagem();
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
        entradas = arranjoPaginasGrandes<float>(capacidade * static_cast<size_t>(n));
        saidas = arranjoPaginasGrandes<float>(capacidade * static_cast<size_t>(n));
        if (!entradas || !saidas)
          throw std::bad_alloc();
        tamanhoHeader = std::max(0, arquivoEntrada->getTamanhoHeaderTraco());
        headers.assign(capacidade * static_cast<size_t>(tamanhoHeader), 0);
        preparaBloco();
      }
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    liberaBuffers();
    encerraArquivos(false);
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
  const int antes = unidadesFeitas;
  try {
    unidadesFeitas = static_cast<int>(bloco.passo());
  } catch (...) {
    unidadesFeitas = static_cast<int>(bloco.getFeitos());
    throw;
  }
  if (bloco.terminado() && unidadesFeitas == antes)
    return 0;
  return std::max(1, unidadesFeitas - antes);
}

void AtributoTraco::pausa() { bloco.pausa(); }
void AtributoTraco::paraThreads() { bloco.encerra(); }
void AtributoTraco::continua() { bloco.continua(); }

void AtributoTraco::preparaBloco()
{
  // Trace i of the run lives at bloco.posicao(i) of the buffers; a piece's traces side by side.
  const size_t a = static_cast<size_t>(std::max(0, numAmostras));
  const size_t h = static_cast<size_t>(tamanhoHeader);
  // Files whose traces lie at fixed places are read from every thread (with their headers). The
  // output is written by one thread, piece after piece in order: writes into one file from several
  // threads queue on the file's lock in the system, and the threads then spend more time waiting
  // there than computing. Written at their places when the file allows it (no headers): no
  // stream position, and the writing paced as such files pace it.
  const bool lePosicional = arquivoEntrada->leituraPosicional();
  const bool gravaPosicional = tamanhoHeader == 0 && arquivoSaida->escritaPosicional();
  // In order from the first trace, as the disk takes them best: a DVP large enough is written
  // past the page cache, in large pieces.
  if (gravaPosicional)
    if (auto* dvp = dynamic_cast<ArquivoDVP*>(arquivoSaida))
      dvp->gravaEmOrdem();
  auto lugar = [this](int64_t i) { return static_cast<size_t>(bloco.posicao(i)); };
  auto cabecalho = [this, h, lugar](int64_t i) { return tamanhoHeader > 0 ? headers.data() + lugar(i) * h : nullptr; };
  bloco.setTrabalho(
      [=](int64_t de, int64_t ate, std::exception_ptr& falha) -> int64_t {
        const int n = static_cast<int>(ate - de);
        float* tracos = entradas.get() + lugar(de) * a;
        const int lidos = lePosicional ? arquivoEntrada->leTracosEm(de, n, cabecalho(de), h, tracos, a, &falha)
                                       : arquivoEntrada->leTracos(n, cabecalho(de), h, tracos, a, &falha);
        if (lidos < n && !falha) {
          try {
            lancaFalha(true, de + lidos);
          } catch (...) {
            falha = std::current_exception();
          }
        }
        return lidos;
      },
      [=](int thread, int64_t i) { calculaTraco(thread, entradas.get() + lugar(i) * a, saidas.get() + lugar(i) * a); },
      [=](int64_t de, int64_t ate) {
        std::exception_ptr falha;
        const int n = static_cast<int>(ate - de);
        float* tracos = saidas.get() + lugar(de) * a;
        const int gravados = gravaPosicional ? arquivoSaida->gravaTracosEm(de, n, tracos, a, &falha)
                                             : arquivoSaida->gravaTracos(n, cabecalho(de), h, tracos, a, &falha);
        if (falha)
          std::rethrow_exception(falha);
        if (gravados < n)
          lancaFalha(false, de + gravados);
      },
      lePosicional, false);
  bloco.setPreparo([this](int thread) { preparaThread(thread); });
}

bool AtributoTraco::termina()
{
  // The threads first: nothing reads or writes the files once they are closed.
  bloco.encerra();
  // Traces done by the block's steps (the one-trace steps count their own).
  if (calculaReais())
    unidadesFeitas = std::max(unidadesFeitas, static_cast<int>(bloco.getFeitos()));
  const bool aberto = lendo || escrevendo;
  // A run that stopped short (cancelled, or a trace that failed) leaves no output, and the old
  // file of the same name as it was.
  const bool ok = encerraArquivos(unidadesFeitas == numTracos);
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

bool AtributoTraco::encerraArquivos(bool inteiro)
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
      if (inteiro)
        ok = arquivoSaida->terminaEscrita();
      else
        arquivoSaida->abandonaEscrita();
    } catch (const ExcecaoBase& e) {
      erroFim = e.getMensagem();
      ok = false;
    }
  }
  return ok;
}

void AtributoTraco::lancaFalha(bool leitura, int64_t traco)
{
  const std::string texto = std::string(leitura ? "Não foi possível ler o traço " : "Não foi possível gravar o traço ") +
                            std::to_string(traco + 1) + " de " + std::to_string(numTracos) +
                            (leitura ? " de " : " em ") +
                            (leitura ? arquivoEntrada : arquivoSaida)->getNomeArquivo();
  if (leitura)
    throw ExcecaoLerArquivo(texto.c_str());
  throw ExcecaoGravarArquivo(texto.c_str());
}
