/*
 * Gives the computations their common ground: neutral answers for a kind to override, the set-up
 * of grids and output, and two ways to run. executaPassos does a short batch for a caller that
 * comes back for more, while calculaTudo goes through configura, inicia, every step and termina in
 * one call. All of them work on arquivoSaida, where null means that there is no output to use.
 */
#include "Atributo.h"

#include "ArquivoVolumetrico.h"
#include "BlocoTracos.h"

#include <chrono>

Atributo::Atributo() = default;

Atributo::Atributo(FILE* arquivo) : Item(arquivo) {}

// The copy points to the same two file objects, and its error texts start empty.
Atributo::Atributo(const Atributo& o)
    : Item(o), gridLeitura(o.gridLeitura), gridSaida(o.gridSaida), arquivoSaida(o.arquivoSaida),
      arquivoEntrada(o.arquivoEntrada)
{
}

Atributo::~Atributo() = default;

bool Atributo::inicia() { return false; }
bool Atributo::executaPasso() { return false; }

int Atributo::executaPassos()
{
  const auto inicio = std::chrono::steady_clock::now();
  int feitos = 0;
  // The clock is read only after a unit, so a slow unit overruns the target but progress is still
  // made. The call that answers false is not counted, which is how 0 comes to mean that nothing
  // was left.
  while (executaPasso()) {
    ++feitos;
    if (std::chrono::steady_clock::now() - inicio >= std::chrono::milliseconds(BlocoTracos::ALVO_MS))
      break;
  }
  return feitos;
}
void Atributo::pausa() {}
void Atributo::continua() {}
void Atributo::paraThreads() {}
bool Atributo::termina() { return false; }
bool Atributo::concluido() { return false; }
float Atributo::getProgresso() { return 1.0f; }
void Atributo::configura(ArquivoVolumetrico*, GridVolumetrico*, const char*) {}
Atributo* Atributo::novaInstancia() { return nullptr; }
ArquivoVolumetrico* Atributo::calcula(ArquivoVolumetrico*, GridVolumetrico*, const char*) { return nullptr; }

bool Atributo::executaTudo()
{
  if (!inicia()) {
    delete arquivoSaida;
    arquivoSaida = nullptr;
    return false;
  }
  try {
    while (executaPasso()) {
    }
  } catch (...) {
    termina();
    throw;
  }
  termina();
  return true;
}

const std::string& Atributo::getErroInicio() const { return erroInicio; }
const std::string& Atributo::getErroFim() const { return erroFim; }

ArquivoVolumetrico* Atributo::getArquivoSaida() const { return arquivoSaida; }
void Atributo::setArquivoSaida(ArquivoVolumetrico* a) { arquivoSaida = a; }
ArquivoVolumetrico* Atributo::getArquivoEntrada() const { return arquivoEntrada; }
const GridVolumetrico& Atributo::getGridLeitura() const { return gridLeitura; }

void Atributo::configuraSaida(ArquivoVolumetrico* entrada, const GridVolumetrico* grid, const char* caminhoSaida,
                              ArquivoVolumetrico* saida, int atributosPorAmostra, int codigoTipo)
{
  arquivoEntrada = entrada;
  if (grid != nullptr)
    gridLeitura = *grid;
  // Copied from gridLeitura rather than from grid, so with a null grid both keep the reading grid
  // already held.
  gridSaida = gridLeitura;
  arquivoSaida = saida;
  if (saida == nullptr)
    return;
  saida->setGrid(gridSaida);
  saida->setAtributosPorAmostra(atributosPorAmostra);
  saida->setCodigoTipoAtributo(codigoTipo);
  saida->setNomeArquivo(caminhoSaida != nullptr ? caminhoSaida : "");
  saida->setNome(caminhoSaida);
}

int Atributo::codigoTipoReais(int codigo)
{
  switch (codigo) {
  case 2:
  case 3:
  case 4:
  case 7:
    return 5;
  default:
    return codigo;
  }
}

ArquivoVolumetrico* Atributo::calculaTudo(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida)
{
  configura(entrada, grid, caminhoSaida);
  if (arquivoSaida == nullptr)
    return nullptr;
  try {
    // The answer needs no test: when inicia fails, executaTudo has already deleted the file and
    // set arquivoSaida to null, and that null is what gets returned below.
    executaTudo();
  } catch (...) {
    // The caller never receives the file of a run that failed.
    delete arquivoSaida;
    // Cleared so that getArquivoSaida cannot hand out the deleted file afterwards.
    arquivoSaida = nullptr;
    throw;
  }
  return arquivoSaida;
}
