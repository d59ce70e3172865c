/*
 * Counts a volume's values into classes on a worker thread and hands the result over from the
 * process's own steps. inicia copies the file and starts the worker, executaPasso waits for it,
 * and conclui passes on the counts and failure text. The worker writes classes and falha, which
 * are delivered only after it has been concluded. The flag parar stops it between pieces and also
 * suppresses the delivery.
 */
#include "HistogramaProcesso.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "Quantizador.h"
#include "processos.h"

#include <algorithm>
#include <exception>

namespace {

const char LEITURA_RECUSADA[] = "Nao foi possivel iniciar a leitura do arquivo volumetrico no grid escolhido.";

} // namespace

HistogramaProcesso::HistogramaProcesso(ArquivoVolumetrico* a, const GridVolumetrico& g, const Quantizador& q,
                                       int t, int n, Entrega e)
    : arquivo(a), grid(g), quantizador(new Quantizador(q)), tracos(std::max(0, t)), nClasses(std::max(1, n)),
      entrega(std::move(e)), classes(static_cast<size_t>(nClasses), 0)
{
  setNome("Histograma");
}

// The worker uses this object's members, so it must be over before they are destroyed.
HistogramaProcesso::~HistogramaProcesso()
{
  parar = true;
  trabalho.conclui();
}

bool HistogramaProcesso::inicia()
{
  if (trabalho.emCurso() || getEstado() != PRONTO)
    return false;
  // The copy is made here: the thread must not read the file object while the loop reads it.
  std::shared_ptr<ArquivoVolumetrico> copia;
  // A failed copy does not make inicia return false: the text is kept in falha and reaches the
  // receiver through the normal ending.
  try {
    copia.reset(arquivo != nullptr ? arquivo->criaCopia() : nullptr);
  } catch (const ExcecaoBase& e) {
    falha = e.getMensagem();
  } catch (const std::exception& e) {
    falha = e.what();
  }
  // Capturing the shared pointer keeps the copy alive for as long as the worker needs it.
  trabalho.comeca([this, copia] {
    if (!copia) {
      if (falha.empty())
        falha = LEITURA_RECUSADA;
      return false;
    }
    bool ok = false;
    try {
      if (!copia->iniciaLeitura(grid)) {
        falha = LEITURA_RECUSADA;
        return false;
      }
      std::vector<int> parcial(classes.size());
      for (int feitos = 0; feitos < tracos && !parar;) {
        // The last piece takes what remains: 250 traces in pieces of 100 would go as 100, 100 and
        // 50. With zero traces the loop is skipped and the zero counts stand as a success.
        const int n = std::min(TRACOS_POR_PEDACO, tracos - feitos);
        copia->getHistograma(n, quantizador.get(), parcial.data(), nClasses);
        for (size_t i = 0; i < classes.size(); ++i)
          classes[i] += parcial[i];
        feitos += n;
        lidos = feitos;
      }
      ok = !parar;
    } catch (const ExcecaoBase& e) {
      falha = e.getMensagem();
    } catch (const std::exception& e) {
      falha = e.what();
    }
    // A failure to end the reading does not change the outcome already decided.
    try {
      copia->terminaLeitura();
    } catch (...) {
    }
    // A stopped or failed run must not leave partial counts that look like a result.
    if (!ok)
      std::fill(classes.begin(), classes.end(), 0);
    return ok;
  });
  // If the process itself does not start, no step would ever conclude the worker, so it is stopped
  // here.
  if (!Processo::inicia()) {
    parar = true;
    trabalho.conclui();
    return false;
  }
  return true;
}

void HistogramaProcesso::executaPasso()
{
  // The worker wakes the loop when it is done.
  if (trabalho.acompanha() == FimAoFundo::EM_CURSO) {
    aguardaAte(SEM_PRAZO);
    return;
  }
  conclui();
}

void HistogramaProcesso::conclui()
{
  processos_nota_etapa("fim: entrega o histograma");
  trabalho.conclui();
  // A failure is delivered the same way, with zeroed classes and its text; a stopped run delivers
  // nothing.
  if (!parar && entrega)
    entrega(classes, falha);
  Processo::termina();
}

void HistogramaProcesso::termina()
{
  // With a worker running this only asks it to stop; a later executaPasso finds it finished and
  // ends the process.
  parar = true;
  // Without a thread at work nothing is left to take.
  if (!trabalho.emCurso() && getEstado() != ENCERRADO)
    Processo::termina();
}

void HistogramaProcesso::interrompe()
{
  parar = true;
  // Unlike termina, this waits for the worker before returning.
  trabalho.espera();
}

double HistogramaProcesso::getProgresso()
{
  // Zero traces count as complete, which also avoids dividing by zero.
  return tracos > 0 ? std::min(1.0, static_cast<double>(lidos) / tracos) : 1.0;
}

bool HistogramaProcesso::usa(const Item* objeto) const
{
  return arquivo != nullptr && objeto == static_cast<const Item*>(arquivo);
}
