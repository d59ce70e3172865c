#include "Eigenstructure.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "Relogio.h"
#include "VolumeUChar.h"
#include "autovalores.h"
#include "processos.h"
#include "razoesEigenstructure.h"
#include "threadDeFundo.h"

#include <algorithm>
#include <new>
#include <system_error>

Eigenstructure::Eigenstructure()
{
  nomeia("Eigenstructure");
}

Eigenstructure::~Eigenstructure()
{
  // An end under way is waited for: it uses the buffers.
  fim.conclui();
  liberaBuffers();
}

void Eigenstructure::setThreads(int t) { threadsPedidas = t; }

void Eigenstructure::setDuracaoPasso(int ms) { duracaoPasso = ms; }

double Eigenstructure::getProgresso()
{
  std::lock_guard<std::mutex> l(mutexPasso);
  if (numCrosslinesVolume <= 0)
    return 1.0;
  return static_cast<double>(crosslinesConcluidas) / numCrosslinesVolume;
}

void Eigenstructure::liberaBuffers()
{
  encerraEquipe();
  if (covariancia != nullptr)
    free_matrix(covariancia, 1, 9, 1, 9);
  covariancia = nullptr;
  if (diagonal != nullptr)
    free_vector(diagonal, 1, 9);
  diagonal = nullptr;
  if (subdiagonal != nullptr)
    free_vector(subdiagonal, 1, 9);
  subdiagonal = nullptr;
  valores.reset();
  numValores = 0;
  std::vector<float>().swap(janela);
  std::vector<std::vector<float>>().swap(tracos);
}

bool Eigenstructure::inicia()
{
  fim.conclui();
  inlinesFeitas = 0;
  amostrasEscaladas = 0;
  maior = 0.0f;
  concluidoFlag = false;
  if (volumeEntrada == nullptr)
    return false;
  liberaBuffers();
  dadosEntrada = volumeEntrada->getAmostras();
  dadosSaida = static_cast<VolumeUChar*>(resultados[0])->getAmostras();

  largura = razoesEigenstructureLargura();
  numThreads = threadsPedidas > 0 ? threadsPedidas : static_cast<int>(std::thread::hardware_concurrency());
  numThreads = std::max(1, std::min(numThreads, nCrosslines));
  // One sample at a time shares one workspace: the loop's thread alone.
  if (largura == 1)
    numThreads = 0;
  passoTraco = largura == 1 ? 0 : 4 + nTempos + razoesEigenstructureFolga(largura);
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    numCrosslinesVolume = nCrosslines * nInlines;
    proximaCrossline = crosslinesConcluidas = emCurso = limite = 0;
    equipeConvidada = false;
    escalando = false;
    proximaEscala = escaladas = 0;
  }
  try {
    // Not filled: a ratio is written before it is read, and an early end scales only those.
    numValores = static_cast<size_t>(nTempos) * nCrosslines * nInlines;
    valores.reset(new float[std::max<size_t>(1, numValores)]);
    janela.assign(static_cast<size_t>(janelaTempo) * janelaCrossline * janelaInline, 0.0f);
    if (largura > 1)
      tracos.assign(static_cast<size_t>(numThreads) + 1, std::vector<float>(static_cast<size_t>(passoTraco) * 9, 0.0f));
    maiorPorSlot.assign(static_cast<size_t>(numThreads) + 1, 0.0f);
  } catch (const std::bad_alloc&) {
    liberaBuffers();
    throw ExcecaoMemoriaInsuficiente();
  }
  try {
    covariancia = matrix(1, 9, 1, 9);
    diagonal = vector(1, 9);
    subdiagonal = vector(1, 9);
  } catch (...) {
    liberaBuffers();
    throw;
  }
  iniciaEquipe();
  return Processo::inicia();
}

void Eigenstructure::calculaAmostraPorAmostra(int i, int j)
{
  const int meioTempo = janelaTempo / 2;
  for (int t = 0; t < nTempos; ++t) {
    for (int di = -1; di <= 1; ++di)
      for (int dj = -1; dj <= 1; ++dj)
        for (int dt = -meioTempo; dt <= meioTempo; ++dt) {
          const int ti = t + dt, ji = j + dj, ii = i + di;
          float x = 0.0f;
          if (ti >= 0 && ti < nTempos && ji >= 0 && ji < nCrosslines && ii >= 0 && ii < nInlines)
            x = static_cast<float>(dadosEntrada[ti + (ji + static_cast<long>(ii) * nCrosslines) * nTempos]) - 127.0f;
          janela[static_cast<size_t>((dt + meioTempo) + ((dj + 1) + (di + 1) * 3) * janelaTempo)] = x;
        }
    for (int a = 1; a <= 9; ++a)
      for (int b = 1; b <= 9; ++b) {
        float soma = 0.0f;
        for (int s = 0; s < janelaTempo; ++s)
          soma += janela[static_cast<size_t>(s + (b - 1) * janelaTempo)] *
                  janela[static_cast<size_t>(s + (a - 1) * janelaTempo)];
        covariancia[b][a] = soma;
      }
    tred2(covariancia, 9, diagonal, subdiagonal);
    tqli(diagonal, subdiagonal, 9, covariancia);
    float maiorAutovalor = diagonal[1];
    float soma = diagonal[1];
    for (int k = 2; k <= 9; ++k) {
      soma += diagonal[k];
      if (diagonal[k] > maiorAutovalor)
        maiorAutovalor = diagonal[k];
    }
    valores[t + (j + static_cast<size_t>(i) * nCrosslines) * nTempos] = maiorAutovalor / soma;
  }
}

void Eigenstructure::calculaEmFaixas(int slot, int i, int j)
{
  float* base = tracos[static_cast<size_t>(slot)].data();
  const float* colunas[9];
  for (int q = 0; q < 9; ++q)
    colunas[q] = base + static_cast<size_t>(q) * passoTraco;
  // The nine traces of the window column, sample t at position t + 4; the padding stays 0.
  for (int di = -1; di <= 1; ++di)
    for (int dj = -1; dj <= 1; ++dj) {
      float* destino = base + static_cast<size_t>((dj + 1) + (di + 1) * 3) * passoTraco + 4;
      const int ji = j + dj, ii = i + di;
      if (ji < 0 || ji >= nCrosslines || ii < 0 || ii >= nInlines) {
        std::fill(destino, destino + nTempos, 0.0f);
        continue;
      }
      const unsigned char* origem = dadosEntrada + (ji + static_cast<size_t>(ii) * nCrosslines) * nTempos;
      for (int t = 0; t < nTempos; ++t)
        destino[t] = static_cast<float>(origem[t]) - 127.0f;
    }
  razoesEigenstructure(largura, colunas, nTempos, valores.get() + (j + static_cast<size_t>(i) * nCrosslines) * nTempos);
}

void Eigenstructure::calculaCrossline(int slot, int q, float* m)
{
  const int i = q / nCrosslines, j = q % nCrosslines;
  if (largura == 1)
    calculaAmostraPorAmostra(i, j);
  else
    calculaEmFaixas(slot, i, j);
  // A ratio that is not a number fails the comparison and counts for nothing.
  const float* r = valores.get() + static_cast<size_t>(q) * nTempos;
  for (int t = 0; t < nTempos; ++t)
    if (r[t] > *m)
      *m = r[t];
}

bool Eigenstructure::passoEsgotado(std::chrono::steady_clock::time_point inicio) const
{
  if (duracaoPasso < 0)
    return false;
  return duracaoPasso == 0 || std::chrono::steady_clock::now() - inicio >= std::chrono::milliseconds(duracaoPasso);
}

int Eigenstructure::tomaCrossline(int slot, bool sempre)
{
  std::lock_guard<std::mutex> l(mutexPasso);
  if (proximaCrossline >= limite || (slot != 0 && !equipeConvidada) ||
      (!sempre && !semPrazo && std::chrono::steady_clock::now() >= prazo))
    return -1;
  ++emCurso;
  return proximaCrossline++;
}

void Eigenstructure::entregaCrossline(int slot, float m)
{
  bool avisa;
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    maiorPorSlot[static_cast<size_t>(slot)] = m;
    ++crosslinesConcluidas;
    --emCurso;
    avisa = esperandoConclusao;
  }
  if (avisa)
    concluiuCrossline.notify_all();
}

bool Eigenstructure::tomaEscala(size_t* de, size_t* ate)
{
  std::lock_guard<std::mutex> l(mutexPasso);
  if (!escalando || !equipeConvidada || proximaEscala >= numValores || std::chrono::steady_clock::now() >= prazo)
    return false;
  *de = proximaEscala;
  *ate = proximaEscala = std::min(numValores, proximaEscala + AMOSTRAS_ESCALADAS);
  if (proximaEscala >= numValores) {
    // Nothing more to take: the threads leave now, while the last pieces are scaled.
    fimEquipe = true;
    mudouPasso.notify_all();
  }
  return true;
}

void Eigenstructure::entregaEscala(size_t n)
{
  std::lock_guard<std::mutex> l(mutexPasso);
  escaladas += n;
}

void Eigenstructure::trabalhaNaEquipe(int slot)
{
  threadDeFundo();
  unsigned vista = 0;
  for (;;) {
    float m;
    {
      std::unique_lock<std::mutex> l(mutexPasso);
      ++ociosas;
      mudouPasso.wait(l, [&] { return pararEquipe || fimEquipe || geracao != vista; });
      --ociosas;
      if (pararEquipe || fimEquipe) {
        --ativas; // the last this thread does with the filter
        return;
      }
      vista = geracao;
      m = maiorPorSlot[static_cast<size_t>(slot)];
    }
    for (int q = tomaCrossline(slot); q >= 0; q = tomaCrossline(slot)) {
      calculaCrossline(slot, q, &m);
      entregaCrossline(slot, m);
    }
    size_t de = 0, ate = 0;
    while (tomaEscala(&de, &ate)) {
      escalaAmostras(de, ate);
      entregaEscala(ate - de);
    }
  }
}

void Eigenstructure::iniciaEquipe()
{
  encerraEquipe();
  std::lock_guard<std::mutex> l(mutexPasso);
  pararEquipe = false;
  fimEquipe = false;
  ativas = 0;
  // The threads wait for the lock until all have started.
  for (int k = 1; k <= numThreads; ++k) {
    try {
      equipe.emplace_back(&Eigenstructure::trabalhaNaEquipe, this, k);
      ++ativas;
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its share to the others.
      break;
    }
  }
}

void Eigenstructure::encerraEquipe(bool juntaTodas)
{
  bool saiuTodas;
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    pararEquipe = true;
    saiuTodas = ativas == 0;
  }
  mudouPasso.notify_all();
  // Threads that all left by themselves touch the filter no more: they are let go, not waited
  // for (one the system holds back on its way out, a busy machine, would hold the loop).
  for (std::thread& t : equipe) {
    if (saiuTodas && !juntaTodas)
      t.detach();
    else
      t.join();
  }
  equipe.clear();
}

void Eigenstructure::calculaNoLaco(std::chrono::steady_clock::time_point inicio)
{
  float m = maiorPorSlot[0];
  for (int q = tomaCrossline(0, true); q >= 0;) {
    calculaCrossline(0, q, &m);
    entregaCrossline(0, m);
    if (passoEsgotado(inicio))
      break;
    q = tomaCrossline(0);
  }
}

void Eigenstructure::escalaAmostras(size_t de, size_t ate)
{
  if (dadosSaida == nullptr)
    return;
  for (size_t k = de; k < ate; ++k)
    dadosSaida[k] = escala(valores[k], maior);
}

void Eigenstructure::executaPasso()
{
  if (fim.emCurso()) {
    acompanhaFim();
    return;
  }
  if (!valores) {
    concluidoFlag = true;
    termina();
    return;
  }
  const auto inicio = std::chrono::steady_clock::now();
  if (crosslinesFeitas() < numCrosslinesVolume) {
    calculaPasso(inicio);
    if (nCrosslines > 0)
      inlinesFeitas = crosslinesFeitas() / nCrosslines;
    notificaObservadores(nullptr);
    return;
  }
  // Every ratio is known, and with it the largest: the bytes, a piece after another.
  if (!escalaPasso(inicio)) {
    notificaObservadores(nullptr);
    return;
  }
  concluidoFlag = true;
  termina();
}

int Eigenstructure::crosslinesFeitas()
{
  std::lock_guard<std::mutex> l(mutexPasso);
  return crosslinesConcluidas;
}

void Eigenstructure::calculaPasso(std::chrono::steady_clock::time_point inicio)
{
  int tomadas;
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    tomadas = proximaCrossline;
  }
  if (duracaoPasso == 0 || equipe.empty())
    calculaSoNoLaco(inicio, tomadas);
  else if (duracaoPasso < 0)
    calculaInlineComEquipe(inicio, tomadas);
  else
    calculaNaEquipe(inicio);
}

void Eigenstructure::calculaSoNoLaco(std::chrono::steady_clock::time_point inicio, int tomadas)
{
  // On this thread alone: one crossline, or as many as the step's length allows.
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    limite = duracaoPasso < 0 ? std::min(numCrosslinesVolume, (tomadas / nCrosslines + 1) * nCrosslines)
                              : numCrosslinesVolume;
    semPrazo = duracaoPasso < 0;
    prazo = inicio + std::chrono::milliseconds(std::max(0, duracaoPasso));
    equipeConvidada = false;
  }
  processos_nota_etapa("calculo no laco");
  calculaNoLaco(inicio);
}

void Eigenstructure::calculaInlineComEquipe(std::chrono::steady_clock::time_point inicio, int tomadas)
{
  // The rest of the current inline, this thread computing too, then its end awaited.
  const int fimInline = (tomadas / nCrosslines + 1) * nCrosslines;
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    limite = std::min(numCrosslinesVolume, fimInline);
    semPrazo = true;
    equipeConvidada = true;
    ++geracao;
  }
  mudouPasso.notify_all();
  calculaNoLaco(inicio);
  std::unique_lock<std::mutex> l(mutexPasso);
  esperandoConclusao = true;
  concluiuCrossline.wait(l, [&] { return crosslinesConcluidas >= limite; });
  esperandoConclusao = false;
}

void Eigenstructure::calculaNaEquipe(std::chrono::steady_clock::time_point inicio)
{
  processos_nota_etapa("calculo nas threads");
  convidaEquipe(inicio);
  aguardaAte(Relogio::agoraMs() + duracaoPasso);
}

void Eigenstructure::convidaEquipe(std::chrono::steady_clock::time_point inicio)
{
  // The threads take work for twice the step's length, so that they go on without a pause when
  // the next step comes on time; the loop waits for nothing but comes back after one length.
  // Only threads that ran out of time are woken.
  bool acorda;
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    limite = numCrosslinesVolume;
    semPrazo = false;
    prazo = inicio + std::chrono::milliseconds(2 * duracaoPasso);
    equipeConvidada = true;
    ++geracao;
    acorda = ociosas > 0;
  }
  if (acorda)
    mudouPasso.notify_all();
}

bool Eigenstructure::escalaPasso(std::chrono::steady_clock::time_point inicio)
{
  processos_nota_etapa("escala para bytes");
  bool faltam;
  {
    std::lock_guard<std::mutex> l(mutexPasso);
    if (!escalando) {
      for (float x : maiorPorSlot)
        maior = std::max(maior, x);
      escalando = true;
    }
    faltam = escaladas < numValores;
  }
  if (equipe.empty() || duracaoPasso <= 0)
    return escalaNoLaco(inicio);
  // By the threads, invited as to the crosslines.
  if (!faltam) {
    amostrasEscaladas = numValores;
    return true;
  }
  convidaEquipe(inicio);
  aguardaAte(Relogio::agoraMs() + duracaoPasso);
  return false;
}

bool Eigenstructure::escalaNoLaco(std::chrono::steady_clock::time_point inicio)
{
  while (amostrasEscaladas < numValores) {
    const size_t ate = duracaoPasso < 0 ? numValores : std::min(numValores, amostrasEscaladas + AMOSTRAS_ESCALADAS);
    escalaAmostras(amostrasEscaladas, ate);
    amostrasEscaladas = ate;
    if (passoEsgotado(inicio))
      break;
  }
  return amostrasEscaladas >= numValores;
}

unsigned char Eigenstructure::escala(float v, float maior)
{
  // A ratio that is not a number fails every comparison: it gives 0.
  if (!(v >= 0.5f))
    return 0;
  if (v > maior)
    return 255;
  if (!(maior > 0.5f))
    return 0;
  return static_cast<unsigned char>((v - 0.5f) / (maior - 0.5f) * 255.0f);
}

void Eigenstructure::termina()
{
  if (fim.emCurso())
    return; // the end under way ends the process
  // A run the scheduler steps ends on a worker: joining the threads, the bytes of an early end
  // and freeing the ratios grow with the volume and would hold the loop. A later step, woken by
  // the worker, ends the process.
  const bool seguida = processos_contem(this) && (getEstado() == EXECUTANDO || getEstado() == SUSPENSO);
  if (seguida && (valores || !equipe.empty())) {
    processos_nota_etapa("fim: comeca no fundo");
    if (getEstado() == SUSPENSO)
      Processo::continua();
    fim.comeca([this] {
      encerraExecucao();
      return true;
    });
    return;
  }
  processos_nota_etapa("fim: junta as threads e libera os buffers");
  encerraExecucao();
  Processo::termina();
}

void Eigenstructure::acompanhaFim()
{
  if (fim.acompanha() == FimAoFundo::EM_CURSO) {
    // The worker wakes the loop when it is done.
    aguardaAte(SEM_PRAZO);
    return;
  }
  Processo::termina(); // the last thing: an observer may delete the filter when it ends
}

void Eigenstructure::pausa()
{
  // An end under way is not paused: it only frees what the run held.
  if (!fim.emCurso())
    Processo::pausa();
}

void Eigenstructure::setAoEncerrar(std::function<void()> f) { aoEncerrar = std::move(f); }

void Eigenstructure::encerraExecucao()
{
  if (aoEncerrar)
    aoEncerrar();
  // Each thread finishes the crossline it took, so the ratios computed are those of the
  // crosslines taken, in order from the first.
  encerraEquipe();
  if (valores && dadosSaida != nullptr && amostrasEscaladas < numValores) {
    size_t feitos;
    {
      std::lock_guard<std::mutex> l(mutexPasso);
      feitos = std::min(numValores, static_cast<size_t>(proximaCrossline) * nTempos);
      for (float x : maiorPorSlot)
        maior = std::max(maior, x);
    }
    // An early end: the ratios computed so far become bytes, the others 0.
    escalaAmostras(std::min(amostrasEscaladas, feitos), feitos);
    std::fill(dadosSaida + feitos, dadosSaida + numValores, static_cast<unsigned char>(0));
    amostrasEscaladas = numValores;
  }
  liberaBuffers();
}

void Eigenstructure::interrompe()
{
  // An end under way on its worker joins the threads itself: it is waited for, not joined over.
  if (fim.emCurso())
    fim.espera();
  else
    encerraEquipe(true);
}

void Eigenstructure::configura(VolumeUChar* volume) { preparaResultado(volume, "Eigenstr_"); }

FiltroVolumetrico* Eigenstructure::novaInstancia() { return new Eigenstructure(); }
