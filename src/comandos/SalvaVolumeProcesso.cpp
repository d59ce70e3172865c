#include "SalvaVolumeProcesso.h"

#include "ArquivoDVP.h"
#include "Aviso.h"
#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "Relogio.h"
#include "TrabalhoAoFundo.h"
#include "VolumeUChar.h"
#include "mensagem.h"
#include "processos.h"
#include "textoFormatado.h"

#include <algorithm>
#include <exception>

namespace {

// Bytes a thread writes at a time.
const int64_t BYTES_POR_PEDACO = int64_t{1} << 20;
// Writes into one file queue on its inode's lock: a second thread only keeps the disk busy while
// the first waits for the pacing.
const int THREADS_PADRAO = 2;

std::function<void(int64_t)>& antesDePedaco()
{
  static std::function<void(int64_t)> f;
  return f;
}

} // namespace

SalvaVolumeProcesso::SalvaVolumeProcesso(Projeto* p, VolumeUChar* v, ArquivoDVP* a)
    : projeto(p), volume(v), arquivo(a)
{
  setNome(textoFormatado("Salvar volume %s", volume != nullptr ? volume->getNome() : "").c_str());
  setThreads(THREADS_PADRAO);
}

SalvaVolumeProcesso::~SalvaVolumeProcesso()
{
  fim.reset();
  bloco.encerra();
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
      [a, codigos, passo, posicional](int64_t de, int64_t ate) {
        if (antesDePedaco())
          antesDePedaco()(de);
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

void SalvaVolumeProcesso::executaPasso()
{
  if (fim) {
    if (fim->pronto())
      concluiFim();
    else
      aguardaAte(Relogio::agoraMs() + 5);
    return;
  }
  int64_t feitos = 0;
  try {
    feitos = bloco.passo();
  } catch (const ExcecaoBase& e) {
    // The threads have stopped: what they wrote goes with the temporaries.
    falha = e.getMensagem();
    iniciaFim(DESISTINDO);
    return;
  } catch (const std::exception& e) {
    falha = e.what();
    iniciaFim(DESISTINDO);
    return;
  }
  if (!bloco.terminado()) {
    notificaObservadores(nullptr);
    return;
  }
  if (feitos < tracos) {
    falha = ExcecaoGravarArquivo(arquivo->getCaminhoDados(), 0).getMensagem();
    iniciaFim(DESISTINDO);
    return;
  }
  iniciaFim(FECHANDO);
}

void SalvaVolumeProcesso::iniciaFim(Fase f)
{
  fase = f;
  processos_nota_etapa(f == FECHANDO ? "fim: fecha o arquivo" : "fim: desiste do arquivo");
  ArquivoDVP* a = arquivo.get();
  BlocoTracos* b = &bloco;
  std::string* motivo = &falha;
  fim.reset(new TrabalhoAoFundo([f, a, b, motivo] {
    if (f != FECHANDO) {
      // The threads stopped (a piece under way is finished), then the temporaries go.
      b->encerra();
      a->abandonaEscrita();
      return false;
    }
    try {
      return a->terminaEscrita();
    } catch (const ExcecaoBase& e) {
      *motivo = e.getMensagem();
      return false;
    }
  }));
  aguardaAte(Relogio::agoraMs() + 5);
}

void SalvaVolumeProcesso::concluiFim()
{
  const bool ok = fim->espera();
  fim.reset();
  if (fase == FECHANDO && ok && projeto != nullptr) {
    ArquivoDVP* a = arquivo.release();
    volume->setArquivo(a);
    projeto->adicionaArquivo(a);
    concluido = true;
    Aviso aviso(7);
    projeto->notificaObservadores(&aviso);
  } else if (fase == FECHANDO) {
    mostraFalha(falha.empty() ? ExcecaoGravarArquivo(arquivo->getNomeArquivo(), 0).getMensagem() : falha);
  } else if (!falha.empty()) {
    mostraFalha(falha);
  }
  Processo::termina();
}

void SalvaVolumeProcesso::mostraFalha(const std::string& causa) const
{
  mostraMensagem("Volume",
                 textoFormatado("Erro no salvamento do volume %s\n%s", volume->getNome(), causa.c_str()).c_str());
}

void SalvaVolumeProcesso::termina()
{
  if (getEstado() == ENCERRADO || fim)
    return;
  if (getEstado() == PRONTO) {
    // Never started: no thread has written.
    arquivo->abandonaEscrita();
    Processo::termina();
    return;
  }
  // A suspended process is stepped again, so that its end is taken.
  if (getEstado() == SUSPENSO)
    Processo::continua();
  iniciaFim(DESISTINDO);
}

void SalvaVolumeProcesso::pausa()
{
  if (fim || getEstado() != EXECUTANDO)
    return;
  bloco.pausa();
  Processo::pausa();
}

void SalvaVolumeProcesso::continua()
{
  if (fim || getEstado() != SUSPENSO)
    return;
  bloco.continua();
  Processo::continua();
}

double SalvaVolumeProcesso::getProgresso()
{
  if (tracos <= 0)
    return 1.0;
  return std::min(1.0, static_cast<double>(bloco.getFeitos()) / static_cast<double>(tracos));
}

bool SalvaVolumeProcesso::usa(const Item* objeto) const
{
  return volume != nullptr && objeto == static_cast<const Item*>(volume);
}

bool SalvaVolumeProcesso::isConcluido() const
{
  return concluido;
}

void SalvaVolumeProcesso::setAntesDePedaco(std::function<void(int64_t)> funcao)
{
  antesDePedaco() = std::move(funcao);
}
