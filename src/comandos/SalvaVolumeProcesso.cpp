#include "SalvaVolumeProcesso.h"

#include "ArquivoDVP.h"
#include "AvisoDados.h"
#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "textoFormatado.h"

#include <algorithm>
#include <exception>

namespace {

// Bytes a thread writes at a time.
const int64_t BYTES_POR_PEDACO = int64_t{1} << 20;
// Writes into one file queue on its inode's lock: a second thread only keeps the disk busy while
// the first waits for the pacing.
const int THREADS_PADRAO = 2;

} // namespace

SalvaVolumeProcesso::SalvaVolumeProcesso(Projeto* p, VolumeUChar* v, ArquivoDVP* a, Observador* o)
    : SalvaVolumeProcesso(
          p, v, a, o,
          new std::string(textoFormatado("Erro no salvamento do volume %s", v != nullptr ? v->getNome() : "")))
{
}

SalvaVolumeProcesso::SalvaVolumeProcesso(Projeto* p, VolumeUChar* v, ArquivoDVP* a, Observador* o,
                                         std::string* texto)
    : ProcessoDeBloco("Volume", texto->c_str()), textoFalha(texto), projeto(p), volume(v), arquivo(a),
      observador(o)
{
  setNome(textoFormatado("Salvar volume %s", volume != nullptr ? volume->getNome() : "").c_str());
  setThreads(THREADS_PADRAO);
}

SalvaVolumeProcesso::~SalvaVolumeProcesso()
{
  // The end's worker and the threads use the members below: they are done first.
  interrompe();
  if (arquivo)
    arquivo->abandonaEscrita();
}

std::string SalvaVolumeProcesso::motivoRecusa(VolumeUChar* v, ArquivoDVP* a)
{
  if (v == nullptr || a == nullptr)
    return "Nada a salvar.";
  int nx = 0, ny = 0, nz = 0;
  v->getDimensoes(&nx, &ny, &nz);
  const GridVolumetrico* g = a->getGrid();
  const int64_t bytes = static_cast<int64_t>(nx) * ny * nz;
  if (v->getAmostras() == nullptr || bytes < 1 || a->getBytesPorAmostra() != 1 || g == nullptr ||
      static_cast<int64_t>(g->getNumTracos()) * g->getNumTempos() != bytes)
    return textoFormatado("O volume %s não tem uma amostra para cada ponto do seu grid.", v->getNome());
  return std::string();
}

void SalvaVolumeProcesso::setThreads(int threads)
{
  bloco.setThreads(threads);
  const GridVolumetrico* g = arquivo ? arquivo->getGrid() : nullptr;
  const int64_t bytesTraco = g != nullptr ? std::max(1, g->getNumTempos()) : 1;
  tracos = g != nullptr ? g->getNumTracos() : 0;
  bloco.reiniciaPorPedaco(tracos, std::max<int64_t>(1, BYTES_POR_PEDACO / bytesTraco));
  ArquivoDVP* a = arquivo.get();
  const unsigned char* codigos = volume != nullptr ? volume->getAmostras() : nullptr;
  const size_t passo = static_cast<size_t>(bytesTraco);
  // Where the samples file can be written at the traces' places each thread writes its own
  // pieces; otherwise one thread appends them in order.
  const bool posicional = a != nullptr && a->escritaPosicional();
  bloco.setTrabalho(
      // The bytes are in memory already.
      [](int64_t de, int64_t ate, std::exception_ptr&) -> int64_t { return ate - de; },
      [](int, int64_t) {},
      [a, codigos, passo, posicional, o = observador](int64_t de, int64_t ate) {
        if (o != nullptr)
          o->antesDePedaco(de);
        const int n = static_cast<int>(ate - de);
        const unsigned char* origem = codigos + static_cast<size_t>(de) * passo;
        std::exception_ptr falhaGravacao;
        const int gravados =
            posicional ? a->gravaTracosEm(de, n, origem, passo, &falhaGravacao)
                       : a->gravaTracos(n, nullptr, 0, const_cast<unsigned char*>(origem), passo, &falhaGravacao);
        if (falhaGravacao)
          std::rethrow_exception(falhaGravacao);
        if (gravados < n)
          throw ExcecaoGravarArquivo(a->getCaminhoDados(), 0);
      },
      true, posicional);
}

std::string SalvaVolumeProcesso::motivoIncompleto()
{
  return ExcecaoGravarArquivo(arquivo->getCaminhoDados(), 0).getMensagem();
}

bool SalvaVolumeProcesso::fimDoTrabalho(std::string* causa)
{
  if (!completo || !falha.empty()) {
    // Cancelled, or a write failed: the threads stopped (a piece under way is finished), then the
    // temporaries go and the old files stay.
    bloco.encerra();
    arquivo->abandonaEscrita();
    *causa = falha;
    return falha.empty();
  }
  try {
    gravado = arquivo->terminaEscrita();
  } catch (const ExcecaoBase& e) {
    *causa = e.getMensagem();
    return false;
  }
  return gravado;
}

void SalvaVolumeProcesso::entrega()
{
  if (!gravado || concluido || getEstado() != ENCERRADO || !arquivo || projeto == nullptr)
    return;
  ArquivoDVP* a = arquivo.release();
  volume->setArquivo(a);
  projeto->adicionaArquivo(a);
  concluido = true;
  // The new file names itself: the windows add its one entry instead of going through every file.
  AvisoDados aviso(AvisoDados::CHEGOU, a);
  projeto->notificaObservadores(&aviso);
}

bool SalvaVolumeProcesso::usa(const Item* objeto) const
{
  return volume != nullptr && objeto == static_cast<const Item*>(volume);
}

bool SalvaVolumeProcesso::isDeQuemObserva() const
{
  return true;
}

bool SalvaVolumeProcesso::isConcluido() const
{
  return concluido;
}
