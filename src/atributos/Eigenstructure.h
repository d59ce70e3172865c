// The eigenstructure coherence of a byte volume: for every sample, the 3 x 3 traces around it
// over nine samples in time (codes less 127, samples outside the volume as 0) give a 9 x 9
// covariance of the traces, and the sample's ratio is its largest eigenvalue over the sum of
// its eigenvalues, from 1/9 (energy spread evenly) to 1 (all traces proportional). The ratios
// of the whole volume are held until the end, when they become bytes: 0 below 0.5, the largest
// ratio 255, linear between; a ratio that is not a number (a window without variation) gives 0.
//
// The work is the volume's crosslines, inline after inline, taken in that order by threads of
// the filter's own (one per core, made by inicia). A step lets them take crosslines for twice
// its length (10 ms) and asks the scheduler to come back after one: the window's loop goes on
// with its events while they compute, whatever the inline's size and the load on the machine.
// A crossline taken is finished even past that time, and counted by a later step; none is
// taken once the time a step gave has passed, so a suspended process soon computes nothing.
// Once every crossline is done the ratios become bytes, 65,536 samples after another, taken by
// the same threads as the crosslines were (the steps only invite them and count), and the step
// that finds the last ones done ends the run; the threads leave as soon as nothing is left to
// take. Without threads (or in the test steps below) the loop's thread scales them, for the
// step's length. The run's end (its threads joined, the bytes of an early end, its buffers freed)
// goes to a worker (FimAoFundo), which wakes the loop when it is done; the process ends at the
// step that finds it done.
//
// Each crossline is solved in vector lanes, several time samples at once (as many as the vector
// allowance of LarguraVetorial takes), each lane doing the float operations of the per-sample
// form, so the bytes do not depend on the lane count, the number of threads nor the steps'
// length. One sample at a time (lane count 1, no vectors allowed) is computed on the loop's
// thread alone, for the step's length.
#ifndef EIGENSTRUCTURE_H
#define EIGENSTRUCTURE_H

#include "FiltroVolumetrico.h"
#include "FimAoFundo.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Eigenstructure : public FiltroVolumetrico {
public:
  Eigenstructure();
  ~Eigenstructure() override;

  // Allocates the ratios and the windows and starts the threads; ExcecaoMemoriaInsuficiente
  // when they cannot be held.
  bool inicia() override;
  void executaPasso() override;
  // Ends the threads (each finishes its crossline), scales the ratios computed so far (the
  // others count as 0) into the result, frees the buffers and ends the process. For a run the
  // scheduler holds (a suspended one is resumed) this is done on a worker and the process ends at
  // the step after it (ENCERRADO then, not on return); otherwise here.
  void termina() override;
  // Nothing while the end is under way.
  void pausa() override;
  // The threads stopped and joined (each finishes its crossline), or an end under way on its
  // worker waited for; the buffers stay.
  void interrompe() override;

  // The result is named "Eigenstr_" followed by the input's name.
  void configura(VolumeUChar* volume) override;
  FiltroVolumetrico* novaInstancia() override;

  // Threads that compute: 0 one per core (the default). Read by inicia.
  void setThreads(int threads);
  // The length a step lets the threads compute, in milliseconds: DURACAO_PASSO_MS by default.
  // For tests, steps that do a fixed amount: 0 one crossline (on the loop's thread) and
  // AMOSTRAS_ESCALADAS samples of scaling a step; below 0 the rest of an inline a step (the
  // loop's thread computing too and waiting for the inline's end) and the scaling in one.
  void setDuracaoPasso(int ms);
  static const int DURACAO_PASSO_MS = 10;
  static const size_t AMOSTRAS_ESCALADAS = size_t{1} << 16;
  // Crosslines done over the crosslines of the volume.
  double getProgresso() override;

  // The byte of a ratio v when the largest ratio is maior.
  static unsigned char escala(float v, float maior);

  // Called on the thread that ends the run, before it joins the threads and frees the buffers;
  // none in the program (tests hold the end there).
  void setAoEncerrar(std::function<void()> aoEncerrar);

private:
  // The steps: crosslines, then their bytes; false from escalaPasso while bytes remain.
  void calculaPasso(std::chrono::steady_clock::time_point inicio);
  void calculaSoNoLaco(std::chrono::steady_clock::time_point inicio, int tomadas);
  void calculaInlineComEquipe(std::chrono::steady_clock::time_point inicio, int tomadas);
  void calculaNaEquipe(std::chrono::steady_clock::time_point inicio);
  bool escalaPasso(std::chrono::steady_clock::time_point inicio);
  bool escalaNoLaco(std::chrono::steady_clock::time_point inicio);
  // The threads take crosslines or bytes for twice the step's length from inicio.
  void convidaEquipe(std::chrono::steady_clock::time_point inicio);
  int crosslinesFeitas();
  // The end of a run: the threads joined, an early end's bytes, the buffers freed.
  void encerraExecucao();
  // A step while the end is on its worker: the process ends once it is done.
  void acompanhaFim();
  void liberaBuffers();
  // The ratios of crossline j of inline i, one sample at a time (on the loop's thread alone).
  void calculaAmostraPorAmostra(int i, int j);
  // The same in lanes, with the window traces of the given thread slot.
  void calculaEmFaixas(int slot, int i, int j);
  // Crossline q (inline q / nCrosslines) with the slot's workspace, its largest ratio into *m.
  void calculaCrossline(int slot, int q, float* m);
  // The next crossline the slot may take now, counted as under way; -1 when there is none, the
  // step's time is up (unless sempre), or the threads are not invited to this step.
  int tomaCrossline(int slot, bool sempre = false);
  // The next piece of ratios to scale into bytes, [de, ate), for a thread invited to this step;
  // false when there is none or the step's time is up.
  bool tomaEscala(size_t* de, size_t* ate);
  void entregaEscala(size_t n);
  // Crossline done: the slot's largest ratio kept, one more done, one fewer under way.
  void entregaCrossline(int slot, float m);
  // The crosslines of the loop's thread (slot 0) in this step.
  void calculaNoLaco(std::chrono::steady_clock::time_point inicio);
  // The threads and their loop; ended before any buffer goes. Threads that all left by
  // themselves are let go, not waited for, unless juntaTodas (an end of the program from outside,
  // after which no thread of the run may remain).
  void iniciaEquipe();
  void encerraEquipe(bool juntaTodas = false);
  void trabalhaNaEquipe(int slot);
  // The bytes of samples [de, ate) from the ratios.
  void escalaAmostras(size_t de, size_t ate);
  // Whether a step that began at inicio has lasted its length.
  bool passoEsgotado(std::chrono::steady_clock::time_point inicio) const;

  unsigned char* dadosEntrada = nullptr;
  unsigned char* dadosSaida = nullptr;
  const int janelaTempo = 9;
  const int janelaCrossline = 3;
  const int janelaInline = 3;
  float** covariancia = nullptr;
  // The ratios, in the volume's order; only those computed are written (the pages of the rest
  // are never touched).
  std::unique_ptr<float[]> valores;
  size_t numValores = 0;
  // The largest ratio computed so far.
  float maior = 0.0f;
  std::vector<float> janela;
  float* diagonal = nullptr;
  float* subdiagonal = nullptr;
  size_t amostrasEscaladas = 0;
  int duracaoPasso = DURACAO_PASSO_MS;

  int threadsPedidas = 0;
  // Of the running process: the lane count (1 one sample at a time), the threads, and each
  // slot's nine padded traces and largest ratio (slot 0 the loop's thread, 1 on the threads).
  int largura = 1;
  int numThreads = 0;
  int passoTraco = 0;
  std::vector<std::vector<float>> tracos;
  std::vector<float> maiorPorSlot;

  // The crosslines (q = inline * nCrosslines + crossline), under mutexPasso: the next to take,
  // those done and under way, and what may be taken: below limite, before prazo (unless
  // semPrazo), by the threads when they are invited.
  std::vector<std::thread> equipe;
  std::mutex mutexPasso;
  // New crosslines to take (or the end) for the threads; a crossline done for a step waiting.
  std::condition_variable mudouPasso;
  std::condition_variable concluiuCrossline;
  int ociosas = 0;
  bool esperandoConclusao = false;
  int numCrosslinesVolume = 0;
  int proximaCrossline = 0;
  int crosslinesConcluidas = 0;
  int emCurso = 0;
  int limite = 0;
  std::chrono::steady_clock::time_point prazo;
  bool semPrazo = false;
  bool equipeConvidada = false;
  unsigned geracao = 0; // steps that invited the threads
  bool pararEquipe = false;
  // The scaling into bytes by the threads: under way, the next piece to take, the samples done;
  // once every piece is taken the threads leave (fimEquipe), each counting itself out of ativas
  // as its last act.
  bool escalando = false;
  size_t proximaEscala = 0;
  size_t escaladas = 0;
  bool fimEquipe = false;
  int ativas = 0;

  // The end on its worker, and what it calls first.
  FimAoFundo fim;
  std::function<void()> aoEncerrar;
};

#endif
