#include "CarregaVolumeProcesso.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "ExcecaoLerArquivo.h"
#include "JanelaProcesso.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "dialogosVolume.h"
#include "mensagem.h"
#include "mostraProcesso.h"
#include "textoFormatado.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Bytes the thread reads at a time: the loop's look at the count is cheap beside it, and a
// "Cancela" waits for one piece at most.
const int64_t BYTES_LIDOS_POR_PEDACO = int64_t{1} << 20;

// A read that the file refused (it answered false): the load cannot give the grid's samples.
ExcecaoLerArquivo leituraRecusada(ArquivoVolumetrico* arquivo)
{
  std::string texto = arquivo->getNomeArquivo();
  texto += "\n\nO arquivo nao forneceu as amostras do grid pedido como bytes.";
  return ExcecaoLerArquivo(texto.c_str());
}

CarregaVolumeProcesso::Observador* observadorPadrao = nullptr;

} // namespace

void CarregaVolumeProcesso::setObservadorPadrao(Observador* o)
{
  observadorPadrao = o;
}

CarregaVolumeProcesso::CarregaVolumeProcesso(Projeto* p, ArquivoVolumetrico* a, const GridVolumetrico& g,
                                             const std::string& n, bool nomeiaVolume, const char* tituloFalha,
                                             Observador* o)
    : ProcessoDeBloco(tituloFalha, ""), projeto(p), arquivo(a), grid(g), nome(n), nomeia(nomeiaVolume),
      titulo(tituloFalha != nullptr ? tituloFalha : ""), observador(o != nullptr ? o : observadorPadrao)
{
  const char* mostrado = nomeia && !nome.empty() ? nome.c_str() : (arquivo != nullptr ? arquivo->getNome() : "");
  setNome(textoFormatado("Carregar volume %s", mostrado).c_str());
  // The volume as a load from the file makes it: hidden, of the grid, referring to the file
  // (whose quantiser gives its real values). Its codes come on the reading thread.
  volume.reset(new VolumeUChar());
  volume->esconde();
  volume->setGrid(grid);
  volume->setArquivo(arquivo);
  if (arquivo != nullptr)
    leitura.reset(arquivo->criaCopia());
  setThreads(1);
}

CarregaVolumeProcesso::~CarregaVolumeProcesso()
{
  // The end's worker and the thread use the members below: they are done first.
  interrompe();
  bloco.encerra();
  if (aberta) {
    ArquivoVolumetrico* fonte = leitura ? leitura.get() : arquivo;
    try {
      fonte->terminaLeitura();
    } catch (...) {
    }
  }
}

CarregaVolumeProcesso* CarregaVolumeProcesso::iniciaComJanela(Projeto* projeto, ArquivoVolumetrico* arquivo,
                                                              const GridVolumetrico& grid, const std::string& nome,
                                                              bool nomeia, const char* tituloFalha, Janela* dono,
                                                              Observador* observador)
{
  std::unique_ptr<CarregaVolumeProcesso> processo(
      new CarregaVolumeProcesso(projeto, arquivo, grid, nome, nomeia, tituloFalha, observador));
  if (!mostraProcesso(processo.get(), tituloFalha, dono))
    return nullptr;
  return processo.release();
}

void CarregaVolumeProcesso::setThreads(int threads)
{
  bloco.setThreads(threads);
  const int64_t amostras = std::max(1, grid.getNumTempos());
  tracos = arquivo != nullptr ? static_cast<int64_t>(grid.getNumInlines()) * grid.getNumCrosslines() : 0;
  bloco.reiniciaPorPedaco(tracos, std::max<int64_t>(1, BYTES_LIDOS_POR_PEDACO / amostras));
  const size_t passo = static_cast<size_t>(amostras);
  // The file gives its traces one after the other: one thread reads them in order, each straight
  // to its place in the codes (trace i of the grid at i times the trace's length).
  bloco.setTrabalho(
      [this, passo](int64_t de, int64_t ate, std::exception_ptr& f) -> int64_t {
        if (observador != nullptr)
          observador->antesDePedaco(de);
        if (!aberta)
          abreLeitura();
        ArquivoVolumetrico* fonte = leitura ? leitura.get() : arquivo;
        unsigned char* codigos = volume->getAmostras();
        for (int64_t i = de; i < ate; ++i) {
          if (!fonte->leTraco(codigos + static_cast<size_t>(i) * passo)) {
            f = std::make_exception_ptr(leituraRecusada(arquivo));
            return i - de;
          }
        }
        return ate - de;
      },
      [](int, int64_t) {}, BlocoTracos::Grava(), false, false);
}

void CarregaVolumeProcesso::abreLeitura()
{
  ArquivoVolumetrico* fonte = leitura ? leitura.get() : arquivo;
  // One byte per sample is what the codes hold; the file checks the grid before any memory is
  // taken for it.
  if (fonte->getBytesPorAmostra() != 1 || !fonte->iniciaLeitura(grid))
    throw leituraRecusada(arquivo);
  aberta = true;
  volume->aloca(grid.getNumTempos(), grid.getNumCrosslines(), grid.getNumInlines());
}

bool CarregaVolumeProcesso::passoDoTrabalho()
{
  if (arquivo == nullptr || projeto == nullptr) {
    falha = "Nada a carregar.";
    return false;
  }
  return ProcessoDeBloco::passoDoTrabalho();
}

std::string CarregaVolumeProcesso::motivoIncompleto()
{
  return leituraRecusada(arquivo).getMensagem();
}

bool CarregaVolumeProcesso::fimDoTrabalho(std::string*)
{
  // The thread stopped (a piece under way is finished) before the reading closes.
  bloco.encerra();
  if (completo && !aberta) {
    // A grid without traces: opened only to be checked.
    try {
      abreLeitura();
    } catch (const ExcecaoBase& e) {
      falha = e.getMensagem();
      completo = false;
    }
  }
  if (aberta) {
    ArquivoVolumetrico* fonte = leitura ? leitura.get() : arquivo;
    try {
      fonte->terminaLeitura();
    } catch (...) {
    }
    aberta = false;
  }
  leitura.reset();
  if (completo)
    volume->amostrasAlteradas();
  else
    volume.reset(); // cancelled or failed: the codes go here, not on the loop
  // A failure is shown by the hand-over, with the exception's own text.
  return true;
}

void CarregaVolumeProcesso::entrega()
{
  if (avisado || getEstado() != ENCERRADO)
    return;
  avisado = true;
  if (!falha.empty()) {
    mostraMensagem(titulo.c_str(), falha.c_str());
    return;
  }
  if (!completo || !volume || projeto == nullptr)
    return;
  try {
    if (nomeia)
      volume->setNome(nome.c_str());
    entregue = entregaVolume(projeto, std::move(volume));
    concluido = true;
  } catch (const ExcecaoBase& e) {
    volume.reset();
    mostraMensagem(titulo.c_str(), e.getMensagem());
  }
}

bool CarregaVolumeProcesso::usa(const Item* objeto) const
{
  return arquivo != nullptr && objeto == static_cast<const Item*>(arquivo);
}

bool CarregaVolumeProcesso::gravaArquivos() const
{
  return false;
}

bool CarregaVolumeProcesso::isConcluido() const
{
  return concluido;
}

VolumeUChar* CarregaVolumeProcesso::getVolume() const
{
  return entregue;
}

bool CarregaVolumeProcesso::isDeQuemObserva() const
{
  return true;
}
