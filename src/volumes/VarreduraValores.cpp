/*
 * Gathers the range of a file's samples by filling a block of traces from a separate reading copy
 * and scanning it into one partial range per thread. abre sizes the buffers and hands the block
 * its read and scan functions, le advances it, and the end of the work closes the reading before
 * the parts are joined and given to the file. The stepped run and executaTudo share this path.
 */
#include "VarreduraValores.h"

#include "ArquivoVolumetrico.h"
#include "FonteDaVarredura.h"
#include "processos.h"

#include <algorithm>

VarreduraValores::VarreduraValores(FonteDaVarredura* a) : arquivo(a)
{
  setNome("Varredura de valores");
}

VarreduraValores::~VarreduraValores()
{
  // tracos and faixas are declared after bloco and so destroyed before it; the threads that use
  // them must be stopped here first.
  fecha();
}

void VarreduraValores::setThreads(int threads) { bloco.setThreads(threads); }

bool VarreduraValores::abre()
{
  if (leitor)
    return true;
  if (arquivo == nullptr)
    return false;
  int valoresPorTraco = 0;
  std::unique_ptr<ArquivoVolumetrico> copia(arquivo->abreLeituraDaVarredura(&valoresPorTraco, &tracosTotal));
  if (!copia)
    return false;
  valores = std::max(1, valoresPorTraco);
  // The block must know the trace count and size before its capacity and thread count size the
  // buffers below.
  bloco.reinicia(tracosTotal, valores);
  tracos.reset(new float[static_cast<size_t>(bloco.getCapacidade()) * static_cast<size_t>(valores)]);
  faixas.assign(static_cast<size_t>(bloco.getThreads()), FaixaDaThread());
  leitor = std::move(copia);
  ArquivoVolumetrico* l = leitor.get();
  const size_t a = static_cast<size_t>(valores);
  const bool posicional = l->leituraPosicional();
  bloco.setTrabalho(
      [this, l, a, posicional](int64_t de, int64_t ate, std::exception_ptr& falha) -> int64_t {
        const int n = static_cast<int>(ate - de);
        float* destino = tracos.get() + static_cast<size_t>(bloco.posicao(de)) * a;
        // leTracos is given no trace number, so that branch depends on the chunks being read in
        // file order.
        return posicional ? l->leTracosEm(de, n, destino, a, &falha) : l->leTracos(n, nullptr, 0, destino, a, &falha);
      },
      [this, a](int thread, int64_t i) {
        faixas[static_cast<size_t>(thread)].faixa.acumula(tracos.get() + static_cast<size_t>(bloco.posicao(i)) * a, a);
      },
      BlocoTracos::Grava(), posicional, false);
  return true;
}

void VarreduraValores::fecha()
{
  // The threads hold a plain pointer to the reader, so they stop before it is closed and released.
  bloco.encerra();
  if (leitor) {
    leitor->terminaLeitura();
    leitor.reset();
  }
}

bool VarreduraValores::le()
{
  if (!leitor)
    return false;
  const int64_t feitos = bloco.passo();
  if (!bloco.terminado())
    return true;
  // Every trace read (a reading that ends early stops with its exception, thrown above).
  processos_nota_etapa("fim: fecha a leitura");
  fecha();
  // A scan cut short has covered only some traces, and its partial range is not delivered.
  if (feitos >= tracosTotal)
    entregaValores();
  return false;
}

void VarreduraValores::entregaValores()
{
  FaixaValores faixa;
  for (const FaixaDaThread& f : faixas)
    faixa.junta(f.faixa);
  arquivo->recebeValoresDaVarredura(faixa);
  concluida = true;
}

bool VarreduraValores::inicia()
{
  if (!abre())
    return false;
  return Processo::inicia();
}

void VarreduraValores::executaPasso()
{
  bool continua = false;
  try {
    continua = le();
  } catch (...) {
    termina();
    throw;
  }
  if (continua)
    notificaObservadores(nullptr);
  else
    termina();
}

void VarreduraValores::termina()
{
  fecha();
  // An interrupted or failed run can come here already ended; the base is then not ended twice.
  if (getEstado() != ENCERRADO)
    Processo::termina();
}

void VarreduraValores::interrompe()
{
  bloco.encerra();
}

double VarreduraValores::getProgresso()
{
  if (concluida)
    return 1.0;
  // With 250 of 1000 traces done this gives 0.25; without traces it avoids a division by zero.
  return tracosTotal > 0 ? static_cast<double>(bloco.getFeitos()) / static_cast<double>(tracosTotal) : 0.0;
}

bool VarreduraValores::isConcluida() const
{
  return concluida;
}

bool VarreduraValores::executaTudo()
{
  if (!abre())
    return false;
  try {
    while (le()) {
    }
  } catch (...) {
    fecha();
    throw;
  }
  return concluida;
}
