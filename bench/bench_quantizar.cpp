// "Quantizar" as the user waits for it, the scan of the file's range and the quantisation run,
// through the project window's real action under the toolkit's loop (needs X: xvfb-run -a -s
// '-screen 0 1280x1024x24' build/bench/bench_quantizar), on float DVP files of 0.25, 1 and 4 GB
// (inlines of 1000 traces of 1000 samples): the stepped scan under its process window, then the
// run from its start to its hand-over (the dialogs between them answered, not timed). The SEG-Y
// path of the same samples (IEEE floats, big-endian, with trace headers): the stepped geometry
// scan, which finds the range, then the quantisation process. A 5 ms GLib timeout notes the
// loop's longest gap in each, and an "Envelope" run over 20,000 traces is timed the same way.
// numpy does the same whole job on the 1 GB file (fromfile, min and max, scale, clip, astype,
// tofile) in turns with Tarn's "Quantizar" of it (numpy, Tarn, numpy, Tarn, numpy, Tarn), each
// numpy turn at its best (three jobs in a row, the best kept), each turn's ratio and their
// median printed. Each input is read through twice before either peer is
// timed on it, so that both find it in the page cache as a file read before. The files are made in the temporary
// folder and removed at the end (TARN_BENCH_MANTEM keeps them). Goals: the scan and the
// quantisation of the 1 GB DVP together at least 10x numpy (the median of the turns); the SEG-Y
// quantisation at least 0.8 x the DVP one on the same samples at 0.25, 1 and 4 GB, the median of
// three turns (DVP, SEG-Y, three times; nine at 0.25 GB, whose runs last some 50 ms each) of the
// runs that read, quantise and write every trace
// (the two scans are different work and are printed apart), with the CPU time per sample of both
// runs (the process's, every thread's; SEG-Y at most 1.5 x DVP's); the 4 GB SEG-Y geometry scan
// within 1.5 x the time of reading the same file through the page cache on every core (measured
// beside it; its share of the Quantizar's wait is printed too), and at least 3 x a one-thread scan
// of the same file on 8 cores; no gap of 50 ms at any size on either path. Last, the 0.25 GB DVP
// and SEG-Y runs in turns beside a CPU hog (one spinning process per core at normal priority):
// the CPU per sample (SEG-Y at most 1.5 x DVP's) and the loop's longest gaps (under 50 ms). Rates
// are samples over wall-clock time; the load average is printed beside every figure.
#include <benchmark/benchmark.h>

#include "ApoioLaco.h"
#include "ApoioMedida.h"
#include "ArquivoDVP.h"
#include "ArquivoSegY.h"
#include "Atributo.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/Execucoes.h"
#include "JanelaQuantizacao.h"
#include "Processo.h"
#include "Projeto.h"
#include "QuantizaProcesso.h"
#include "Quantizador.h"
#include "SegY.h"
#include "SegY3D.h"
#include "executaComJanelaCancela.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "processos.h"

#include "KelEventHelpers.h"

#include <gtk/gtk.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int CROSSLINES = 1000, AMOSTRAS = 1000;
// The sizes: inlines of 1000 traces of 1000 floats, 0.25, 1 and 4 GB.
const int TAMANHOS[] = {63, 250, 1000};
const int INLINES_NUMPY = 250;
// Turns of numpy and Tarn on the 1 GB file, and of the SEG-Y and DVP quantisations.
const int TURNOS = 3;
// Turns of the SEG-Y and DVP quantisations at 0.25 and 1 GB: each run lasts some 50 to 150 ms, so
// one hold-up of the machine swings a turn's ratio; more turns give the median something to stand
// on.
const int TURNOS_CURTOS = 9;

int turnosQuantizacao(int inlines)
{
  return inlines != TAMANHOS[2] ? TURNOS_CURTOS : TURNOS;
}

int64_t valores(int inlines)
{
  return int64_t(inlines) * CROSSLINES * AMOSTRAS;
}

struct Medida {
  double taxa = 0;      // samples/s
  double lacunaMs = 0;  // the loop's longest gap
  std::string carga;
  double varreduraS = 0, execucaoS = 0; // seconds of the scan and of the run
  double lacunaVarreduraMs = 0;          // the longest gap during the scan
  double quandoVarreduraMs = 0;          // and when it began
  double lacunaExecucaoMs = 0, quandoExecucaoMs = 0; // the same during the run
  double cpuExecucaoS = 0; // the process's CPU time (user and system, every thread) during the run
  std::string passoVarredura, passoExecucao;         // the step within each longest gap
};

// The process's CPU time so far, every thread's, user and system.
double cpuProcesso()
{
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}
std::map<std::string, Medida> medidas; // by "DVP 1.00 GB" and so on
std::vector<std::string> criados;

class JanelaDeMedida : public JanelaProjeto {
public:
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::projeto;
};

GridVolumetrico gridDoArquivo(int inlines)
{
  GridVolumetrico g(1, inlines, 1, 1, CROSSLINES, 1, 0.0f, 4.0f * (AMOSTRAS - 1), 4.0f);
  g.setCantos(0, 0, 10, 0, 10, 10, 0, 10);
  return g;
}

std::string nomeTamanho(int inlines)
{
  char t[32];
  std::snprintf(t, sizeof t, "%.2f GB", valores(inlines) * 4 / 1e9);
  return t;
}

// 64 traces of samples between -3 and 3, used in turn.
const std::vector<float>& tracosModelo()
{
  static std::vector<float> v = [] {
    std::vector<float> t(size_t{64} * AMOSTRAS);
    for (int k = 0; k < 64; ++k)
      for (int i = 0; i < AMOSTRAS; ++i)
        t[static_cast<size_t>(k) * AMOSTRAS + i] = 3.0f * std::sin(0.013f * i + 0.07f * k) * std::cos(0.0021f * i);
    return t;
  }();
  return v;
}

// The DVP input of the size, made once (and synced, so that no run pays for its writing).
std::string entrada(int inlines)
{
  const std::string base = caminhoDeMedida("TARN_BENCH_QUANTIZAR", "tarn_quantizar") + "_" + std::to_string(inlines);
  const std::string dat = base + ".dat";
  garanteArquivo(dat, valores(inlines) * 4, [&] {
    FILE* f = std::fopen(dat.c_str(), "wb");
    if (!f)
      return;
    const std::vector<float>& t = tracosModelo();
    for (int64_t k = 0; k < int64_t(inlines) * CROSSLINES; ++k)
      std::fwrite(t.data() + (k % 64) * AMOSTRAS, sizeof(float), AMOSTRAS, f);
    std::fclose(f);
    criados.push_back(dat);
    ::sync();
  });
  const std::string dvp = base + ".dvp";
  escreveDescricaoFloat(dvp, gridDoArquivo(inlines), dat);
  criados.push_back(dvp);
  return dvp;
}

// The SEG-Y input of the size: IEEE floats, big-endian, inline and crossline at 189 and 193.
std::string entradaSegY(int inlines)
{
  const std::string nome =
      caminhoDeMedida("TARN_BENCH_QUANTIZAR_SEGY", "tarn_quantizar") + "_" + std::to_string(inlines) + ".sgy";
  garanteArquivo(nome, 3600 + int64_t(inlines) * CROSSLINES * (240 + 4 * AMOSTRAS), [&] {
    // Header words in the machine's order: the writer stores them big-endian.
    std::vector<char> bin(400, 0);
    grava16(&bin[16], 4000);
    grava16(&bin[20], AMOSTRAS);
    grava16(&bin[24], 5);
    std::string texto = "C 1 ARQUIVO SINTETICO PARA MEDIDA DA QUANTIZACAO";
    texto.resize(3200, ' ');
    SegY s(nome.c_str(), texto.c_str(), bin.data());
    s.setCodigoFormato(5);
    s.setParametrosLeitura(189, 193, 181, 185, true);
    const std::vector<float>& t = tracosModelo();
    std::vector<float> traco(AMOSTRAS);
    for (int il = 0; il < inlines; ++il)
      for (int xl = 0; xl < CROSSLINES; ++xl) {
        char h[240] = {};
        grava16(h + 114, AMOSTRAS);
        grava16(h + 116, 4000);
        s.setLine(h, 1 + il);
        s.setCrossline(h, 1 + xl);
        s.setCoordX(h, 10.0 * xl);
        s.setCoordY(h, 10.0 * il);
        std::copy_n(t.data() + ((int64_t(il) * CROSSLINES + xl) % 64) * AMOSTRAS, AMOSTRAS, traco.data());
        s.gravaTraco(h, traco.data());
      }
  });
  criados.push_back(nome);
  ::sync();
  return nome;
}

JanelaDeMedida* janela()
{
  return janelaDeMedida<JanelaDeMedida>();
}

// A project over a file's grid of the given inlines.
void novoProjeto(int inlines)
{
  trocaProjeto(janela(), gridDoArquivo(inlines));
}

void rodaAteEntregar(JanelaDeMedida* j)
{
  while (!j->getExecucoes().emCurso().empty())
    KelLoopStep();
}

// The project window's "Quantizar" of the DVP of the size: the scan, then the run (the dialogs
// between them answered, untimed); an error text when it did not hand the copy over.
Medida quantizarDVP(int inlines, std::string& erro)
{
  const std::string dvp = entrada(inlines);
  const std::string saida = caminhoDeMedida("TARN_BENCH_QUANTIZADO", "tarn_quantizado") + "_" + std::to_string(inlines) + ".dvp";
  novoProjeto(inlines);
  JanelaDeMedida* j = janela();
  ArquivoDVP* arquivo = new ArquivoDVP(dvp.c_str());
  arquivo->setNome(dvp.c_str());
  j->projeto->adicionaArquivo(arquivo);
  // A samples file left by an earlier run is removed too: truncating it would time the file
  // system's flush of the old blocks.
  std::remove(saida.c_str());
  std::remove((saida.substr(0, saida.size() - 4) + ".dat").c_str());
  ::sync();
  aquece(dvp.substr(0, dvp.size() - 4) + ".dat");
  esperaJanelaParada();
  Medida m;
  double segundos = 0;
  {
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    if (!j->getExecucoes().varreValores(arquivo))
      erro = "scan cancelled";
    m.varreduraS = segundos = segundosPassados(t0);
    m.lacunaMs = m.lacunaVarreduraMs = lacuna.maiorMs();
    m.quandoVarreduraMs = lacuna.quandoMs();
    m.passoVarredura = lacuna.passo();
  }
  {
    Respostas respostas(saida);
    j->getExecucoes().quantiza(arquivo, arquivo->getNome());
  }
  {
    Lacuna lacuna;
    const double cpu0 = cpuProcesso();
    const auto t0 = std::chrono::steady_clock::now();
    rodaAteEntregar(j);
    segundos += segundosPassados(t0);
    m.cpuExecucaoS = cpuProcesso() - cpu0;
    m.lacunaMs = std::max(m.lacunaMs, lacuna.maiorMs());
    m.quandoExecucaoMs = lacuna.quandoMs();
    m.lacunaExecucaoMs = lacuna.maiorMs();
    m.passoExecucao = lacuna.passo();
  }
  if (j->projeto->getArquivos()->getNumero() != 2 && erro.empty())
    erro = "the quantised file was not handed over";
  m.taxa = double(valores(inlines)) / segundos;
  m.carga = textoCarga();
  m.execucaoS = segundos - m.varreduraS;
  novoProjeto(inlines);
  std::remove(saida.c_str());
  std::remove((saida.substr(0, saida.size() - 4) + ".dat").c_str());
  return m;
}

void BM_QuantizarDVP(benchmark::State& estado)
{
  const int inlines = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    std::string erro;
    const Medida m = quantizarDVP(inlines, erro);
    if (!erro.empty())
      estado.SkipWithError(erro.c_str());
    estado.SetIterationTime(m.varreduraS + m.execucaoS);
    medidas["DVP " + nomeTamanho(inlines)] = m;
  }
  estado.SetItemsProcessed(estado.iterations() * valores(inlines));
}
BENCHMARK(BM_QuantizarDVP)
    ->Arg(TAMANHOS[0])
    ->Arg(TAMANHOS[1])
    ->Arg(TAMANHOS[2])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The SEG-Y path: the stepped geometry scan (which finds the range) under its process window,
// then the quantisation process, under the loop; an error text when either failed.
Medida quantizarSegY(int inlines, std::string& erro)
{
  janela();
  const std::string sgy = entradaSegY(inlines);
  const std::string saida = caminhoDeMedida("TARN_BENCH_QUANTIZADO_SEGY", "tarn_quantizado") + "_" + std::to_string(inlines) + ".sgy";
  std::remove(saida.c_str());
  ::sync();
  aquece(sgy);
  esperaJanelaParada();
  Medida m;
  double segundos = 0;
  SegY* leitor = new SegY(sgy.c_str());
  leitor->setSwap(true); // written big-endian
  leitor->setParametrosLeitura(189, 193, 181, 185, true);
  std::unique_ptr<ArquivoSegY> arquivo;
  {
    SegY3D varredura(leitor);
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    executaComJanelaCancela(&varredura);
    m.varreduraS = segundos = segundosPassados(t0);
    m.lacunaMs = m.lacunaVarreduraMs = lacuna.maiorMs();
    m.quandoVarreduraMs = lacuna.quandoMs();
    m.passoVarredura = lacuna.passo();
    if (!varredura.isIdentificado()) {
      delete leitor;
      erro = "scan failed";
      return m;
    }
    arquivo.reset(new ArquivoSegY(leitor, &varredura));
  }
  const float menor = arquivo->getMenorValor(), maior = arquivo->getMaiorValor();
  Quantizador q(0.0f, std::max(std::fabs(menor), std::fabs(maior)), menor, maior, 1);
  arquivo->iniciaLeitura();
  QuantizaProcesso p(arquivo.get());
  {
    Lacuna lacuna;
    const double cpu0 = cpuProcesso();
    const auto t0 = std::chrono::steady_clock::now();
    if (p.iniciaQuantizacao(&q, saida.c_str()))
      while (p.getEstado() != Processo::ENCERRADO)
        KelLoopStep();
    segundos += segundosPassados(t0);
    m.cpuExecucaoS = cpuProcesso() - cpu0;
    m.lacunaMs = std::max(m.lacunaMs, lacuna.maiorMs());
    m.lacunaExecucaoMs = lacuna.maiorMs();
    m.quandoExecucaoMs = lacuna.quandoMs();
    m.passoExecucao = lacuna.passo();
  }
  std::unique_ptr<ArquivoVolumetrico> copia(arquivo->getCopiaQuantizada());
  arquivo->terminaLeitura();
  if (!p.isConcluido() || p.isErro())
    erro = "the quantisation failed";
  m.taxa = double(valores(inlines)) / segundos;
  m.carga = textoCarga();
  m.execucaoS = segundos - m.varreduraS;
  copia.reset();
  std::remove(saida.c_str());
  return m;
}

void BM_QuantizarSegY(benchmark::State& estado)
{
  const int inlines = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    std::string erro;
    const Medida m = quantizarSegY(inlines, erro);
    if (!erro.empty()) {
      estado.SkipWithError(erro.c_str());
      break;
    }
    estado.SetIterationTime(m.varreduraS + m.execucaoS);
    medidas["SEG-Y " + nomeTamanho(inlines)] = m;
  }
  estado.SetItemsProcessed(estado.iterations() * valores(inlines));
}
BENCHMARK(BM_QuantizarSegY)
    ->Arg(TAMANHOS[0])
    ->Arg(TAMANHOS[1])
    ->Arg(TAMANHOS[2])
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The SEG-Y geometry scan of the size alone, stepped under its process window as above, on the
// threads given (1: the one-thread walk, 0: every core): its seconds, 0 when it failed.
double varreduraSegY(int inlines, int threads)
{
  janela();
  const std::string sgy = entradaSegY(inlines);
  aquece(sgy);
  esperaJanelaParada();
  SegY leitor(sgy.c_str());
  leitor.setSwap(true);
  leitor.setParametrosLeitura(189, 193, 181, 185, true);
  SegY3D::setThreads(threads);
  SegY3D varredura(&leitor);
  const auto t0 = std::chrono::steady_clock::now();
  executaComJanelaCancela(&varredura);
  const double s = segundosPassados(t0);
  SegY3D::setThreads(0);
  return varredura.isIdentificado() ? s : 0;
}

// An "Envelope" run over the first 20 inlines (20,000 traces) of the 1 GB file through the
// project window.
void BM_Envelope(benchmark::State& estado)
{
  const std::string dvp = entrada(INLINES_NUMPY);
  const std::string saida = caminhoDeMedida("TARN_BENCH_ENVELOPE", "tarn_envelope_20k.dvp");
  const int inlines = 20;
  for (auto _ : estado) {
    estado.PauseTiming();
    novoProjeto(inlines);
    JanelaDeMedida* j = janela();
    ArquivoDVP* arquivo = new ArquivoDVP(dvp.c_str());
    arquivo->setNome(dvp.c_str());
    j->projeto->adicionaArquivo(arquivo);
    Atributo* envelope = nullptr;
    for (int i = 0; i < j->getExecucoes().getPrototiposAtributo()->getNumero(); ++i)
      if (std::strcmp(j->getExecucoes().getPrototiposAtributo()->get(i)->getNome(), "Envelope") == 0)
        envelope = static_cast<Atributo*>(j->getExecucoes().getPrototiposAtributo()->get(i));
    std::remove(saida.c_str());
    std::remove((saida.substr(0, saida.size() - 4) + ".dat").c_str());
    {
      Respostas respostas(saida);
      j->getExecucoes().calculaAtributo(arquivo, envelope, arquivo->getNome());
    }
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    estado.ResumeTiming();
    rodaAteEntregar(j);
    const double s = segundosPassados(t0);
    Medida m;
    m.taxa = double(valores(inlines)) / s;
    m.lacunaMs = m.lacunaExecucaoMs = lacuna.maiorMs();
    m.carga = textoCarga();
    m.passoExecucao = lacuna.passo();
    medidas["Envelope 20000 tracos"] = m;
    std::remove(saida.c_str());
    std::remove((saida.substr(0, saida.size() - 4) + ".dat").c_str());
  }
  estado.SetItemsProcessed(estado.iterations() * valores(inlines));
}
BENCHMARK(BM_Envelope)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The CPU the SEG-Y quantisation spends per sample against the DVP one's (each size's single
// runs, and the median of the turns; goal at most 1.5 x), then the geometry scan of the largest
// SEG-Y: against the page cache's read of the same file on every core (goal at most 1.5 x its
// time; its share of that Quantizar's wait beside) and its rate on every core against a
// one-thread scan of the same file run here (goal at least 3 x on 8 cores).
void imprimeCpuEVarredura(const std::map<int, std::vector<double>>& cpuTurnos)
{
  std::printf("\nCPU por amostra da quantizacao, SEG-Y / DVP (meta <= 1.5 x, mediana dos turnos):\n");
  bool cpuOk = !cpuTurnos.empty();
  for (int inlines : TAMANHOS) {
    const auto d = medidas.find("DVP " + nomeTamanho(inlines)), g = medidas.find("SEG-Y " + nomeTamanho(inlines));
    if (d == medidas.end() || g == medidas.end() || d->second.cpuExecucaoS <= 0)
      continue;
    std::printf("  %s: SEG-Y %.2f ns (%s), DVP %.2f ns (%s): %.2f x", nomeTamanho(inlines).c_str(),
                1e9 * g->second.cpuExecucaoS / valores(inlines), g->second.carga.c_str(),
                1e9 * d->second.cpuExecucaoS / valores(inlines), d->second.carga.c_str(),
                g->second.cpuExecucaoS / d->second.cpuExecucaoS);
    const auto t = cpuTurnos.find(inlines);
    if (t != cpuTurnos.end() && !t->second.empty()) {
      std::printf("; mediana de %zu turnos %.2f x", t->second.size(), mediana(t->second));
      cpuOk = cpuOk && mediana(t->second) <= 1.5;
    }
    std::printf("\n");
  }
  if (!cpuTurnos.empty())
    std::printf("meta CPU por amostra SEG-Y <= 1.5 x DVP: %s\n", cpuOk ? "atingida" : "NAO atingida");

  const int maior = TAMANHOS[2];
  const auto g = medidas.find("SEG-Y " + nomeTamanho(maior));
  if (g == medidas.end() || g->second.varreduraS <= 0)
    return;
  const double parte = g->second.varreduraS / (g->second.varreduraS + g->second.execucaoS);
  const std::string cargaAntes = textoCarga();
  const double umaThread = varreduraSegY(maior, 1);
  const double todos = varreduraSegY(maior, 0);
  // The scan reads every byte of the file: its limit is the page cache's read of the same file on
  // every core, measured now, beside it.
  const double cache = segundosLeituraCache(entradaSegY(maior), static_cast<int>(std::thread::hardware_concurrency()),
                                            SegY3D::BYTES_POR_PEDACO);
  std::printf("\nvarredura de geometria SEG-Y, %s: %.0f ms, %.1f %% da espera do Quantizar (%s)\n",
              nomeTamanho(maior).c_str(), 1000 * g->second.varreduraS, 100 * parte, g->second.carga.c_str());
  if (cache > 0 && todos > 0)
    std::printf("varredura em todos os nucleos %.0f ms (no Quantizar %.0f ms) contra a leitura do mesmo arquivo pelo "
                "cache de paginas em todos os nucleos %.0f ms: %.2f x (no Quantizar %.2f x; meta <= 1.5 x): %s\n",
                1000 * todos, 1000 * g->second.varreduraS, 1000 * cache, todos / cache, g->second.varreduraS / cache,
                todos / cache <= 1.5 ? "atingida" : "NAO atingida");
  if (umaThread > 0 && todos > 0)
    std::printf("varredura em todos os nucleos %.0f ms contra uma thread %.0f ms (%s, depois %s): %.2f x (meta >= 3 x "
                "em 8 nucleos): %s\n",
                1000 * todos, 1000 * umaThread, cargaAntes.c_str(), textoCarga().c_str(), umaThread / todos,
                umaThread / todos >= 3 ? "atingida" : "NAO atingida");
}

// Beside a CPU hog (one spinning process per core, at normal priority): the DVP and SEG-Y
// "Quantizar" of 0.25 GB in turns, each one's CPU per sample of the run (goal: SEG-Y at most
// 1.5 x DVP's) and the loop's longest gap in the scan and in the run, with its step (goal: under
// 50 ms).
void comCargaDeCPU()
{
  const int inlines = TAMANHOS[0];
  const int turnos = 5;
  CargaCPU carga;
  std::printf("\nao lado de uma carga de CPU (%d processos girando, prioridade normal), %s, DVP e SEG-Y em %d "
              "turnos:\n",
              carga.processos(), nomeTamanho(inlines).c_str(), turnos);
  std::vector<double> cpu;
  double maiorLacuna = 0;
  for (int turno = 1; turno <= turnos; ++turno) {
    std::string erroDVP, erroSegY;
    const Medida d = quantizarDVP(inlines, erroDVP);
    const Medida g = quantizarSegY(inlines, erroSegY);
    if (!erroDVP.empty() || !erroSegY.empty() || d.cpuExecucaoS <= 0) {
      std::printf("  turno %d: %s\n", turno, (erroDVP + " " + erroSegY).c_str());
      continue;
    }
    cpu.push_back(g.cpuExecucaoS / d.cpuExecucaoS);
    maiorLacuna = std::max({maiorLacuna, d.lacunaMs, g.lacunaMs});
    std::printf("  turno %d (%s): CPU por amostra SEG-Y %.2f ns, DVP %.2f ns: %.2f x; execucao SEG-Y %.0f ms, DVP "
                "%.0f ms\n"
                "           maior intervalo do laco: DVP varredura %.1f ms (%s), quantizacao %.1f ms (%s); SEG-Y "
                "varredura %.1f ms (%s), quantizacao %.1f ms (%s)\n",
                turno, g.carga.c_str(), 1e9 * g.cpuExecucaoS / valores(inlines), 1e9 * d.cpuExecucaoS / valores(inlines),
                cpu.back(), 1e3 * g.execucaoS, 1e3 * d.execucaoS, d.lacunaVarreduraMs, d.passoVarredura.c_str(),
                d.lacunaExecucaoMs, d.passoExecucao.c_str(), g.lacunaVarreduraMs, g.passoVarredura.c_str(),
                g.lacunaExecucaoMs, g.passoExecucao.c_str());
  }
  if (cpu.empty())
    return;
  std::printf("meta CPU por amostra SEG-Y <= 1.5 x DVP ao lado da carga: mediana de %zu turnos %.2f x: %s\n", cpu.size(),
              mediana(cpu), mediana(cpu) <= 1.5 ? "atingida" : "NAO atingida");
  std::printf("meta intervalos do laco < 50 ms ao lado da carga: maior %.1f ms: %s\n", maiorLacuna,
              maiorLacuna < 50 ? "atingida" : "NAO atingida");
}

// numpy's whole job on the file: its range, then the quantisation with the thresholds the action
// proposes for it (symmetric, 0 and the largest magnitude): samples per second, read from its
// own wall clock, at its best: the best of three jobs in a row in one process (its first job
// after other work pays for touching the fresh memory of its GB of temporaries).
double taxaNumpy(const std::string& dvp)
{
  const std::string dat = dvp.substr(0, dvp.size() - 4) + ".dat";
  const std::string py = dvp + ".py";
  FILE* f = std::fopen(py.c_str(), "w");
  if (!f)
    return 0;
  std::fputs("import sys, time, numpy as np\n"
             "saida = sys.argv[2]\n"
             "melhor = 0.0\n"
             "for _ in range(3):\n"
             "    t = time.perf_counter()\n"
             "    x = np.fromfile(sys.argv[1], '<f4')\n"
             "    menor, maior = float(x.min()), float(x.max())\n"
             "    u = max(abs(menor), abs(maior))\n"
             "    c = np.clip(127 + np.trunc(np.clip(x, -u, u) * (127.0 / u)), 0, 254).astype(np.uint8)\n"
             "    c.tofile(saida)\n"
             "    t = time.perf_counter() - t\n"
             "    melhor = max(melhor, x.size / t)\n"
             "    del x, c\n"
             "print(melhor)\n",
             f);
  std::fclose(f);
  criados.push_back(py);
  const std::string saida = caminhoDeMedida("TARN_BENCH_NUMPY", "tarn_numpy_1g.u8");
  aquece(dat);
  const double taxa = numeroDoComando("/usr/bin/python3 " + py + " " + dat + " " + saida);
  std::remove(saida.c_str());
  return taxa;
}

} // namespace

int main(int argc, char** argv)
{
  const RecentesProprios recentes;
  rodaMedidas(&argc, argv);
  // numpy and Tarn's whole job on the 1 GB file in turns (peer, Tarn, peer, Tarn ...), so that a
  // busy machine meets both alike: each turn's ratio, and their median.
  std::vector<double> razoes;
  const bool comNumpy = medidas.count("DVP " + nomeTamanho(INLINES_NUMPY)) > 0;
  if (comNumpy)
    std::printf("\nnumpy (fromfile, min, max, scale, clip, astype, tofile; em cada turno o melhor de 3 seguidos) e Tarn "
                "(varredura + quantizacao) em turnos, "
                "DVP %s:\n",
                nomeTamanho(INLINES_NUMPY).c_str());
  for (int turno = 1; comNumpy && turno <= TURNOS; ++turno) {
    const double numpy = taxaNumpy(entrada(INLINES_NUMPY));
    const std::string cargaNumpy = textoCarga();
    std::string erro;
    const Medida tarn = quantizarDVP(INLINES_NUMPY, erro);
    if (numpy <= 0 || !erro.empty()) {
      std::printf("  turno %d: %s\n", turno, numpy <= 0 ? "numpy nao rodou" : erro.c_str());
      continue;
    }
    razoes.push_back(tarn.taxa / numpy);
    std::printf("  turno %d: numpy %.1f M/s (%s), Tarn %.1f M/s (%s): %.2fx\n", turno, numpy / 1e6, cargaNumpy.c_str(),
                tarn.taxa / 1e6, tarn.carga.c_str(), tarn.taxa / numpy);
  }
  const double razaoNumpy = mediana(razoes);
  // The SEG-Y and DVP quantisations on the same samples, in turns (DVP, SEG-Y ...) at the goal's
  // sizes measured above: the runs that read, quantise and write every trace (the DVP's range scan
  // and the SEG-Y's geometry scan are different work).
  std::map<int, double> razoesSegY;
  std::map<int, int> turnosSegY; // the turns each median stands on
  std::map<int, std::vector<double>> cpuTurnos; // SEG-Y / DVP CPU per sample, per turn
  for (int inlines : TAMANHOS) {
    if (!medidas.count("DVP " + nomeTamanho(inlines)) || !medidas.count("SEG-Y " + nomeTamanho(inlines)))
      continue;
    const int turnos = turnosQuantizacao(inlines);
    std::printf("\nquantizacao SEG-Y e DVP em %d turnos, %s%s:\n", turnos, nomeTamanho(inlines).c_str(),
                turnos != TURNOS ? " (mais turnos a 0.25 e 1 GB: cada execucao dura uns 50 a 150 ms)" : "");
    std::vector<double> r;
    for (int turno = 1; turno <= turnos; ++turno) {
      std::string erroDVP, erroSegY;
      const Medida d = quantizarDVP(inlines, erroDVP);
      const Medida g = quantizarSegY(inlines, erroSegY);
      if (!erroDVP.empty() || !erroSegY.empty() || d.execucaoS <= 0 || g.execucaoS <= 0) {
        std::printf("  turno %d: %s\n", turno, (erroDVP + " " + erroSegY).c_str());
        continue;
      }
      r.push_back(d.execucaoS / g.execucaoS);
      std::printf("  turno %d: DVP %.1f M/s (%s), SEG-Y %.1f M/s (%s): %.2f; com as varreduras %.2f\n", turno,
                  valores(inlines) / d.execucaoS / 1e6, d.carga.c_str(), valores(inlines) / g.execucaoS / 1e6,
                  g.carga.c_str(), r.back(), g.taxa / d.taxa);
      if (d.cpuExecucaoS > 0) {
        cpuTurnos[inlines].push_back(g.cpuExecucaoS / d.cpuExecucaoS);
        std::printf("           CPU por amostra: SEG-Y %.2f ns, DVP %.2f ns: %.2f x\n",
                    1e9 * g.cpuExecucaoS / valores(inlines), 1e9 * d.cpuExecucaoS / valores(inlines),
                    cpuTurnos[inlines].back());
      }
    }
    if (!r.empty()) {
      razoesSegY[inlines] = mediana(r);
      turnosSegY[inlines] = static_cast<int>(r.size());
    }
  }
  bool lacunasOk = true;
  for (const auto& m : medidas) {
    std::printf("%s: %.1f M/s, maior intervalo do laco %.1f ms (%s)", m.first.c_str(), m.second.taxa / 1e6,
                m.second.lacunaMs, m.second.carga.c_str());
    if (m.second.varreduraS > 0)
      std::printf(" [varredura %.0f ms (intervalo %.1f ms aos %.0f ms, passo %s), quantizacao %.0f ms (intervalo "
                  "%.1f ms aos %.0f ms, passo %s)]",
                  1000 * m.second.varreduraS, m.second.lacunaVarreduraMs, m.second.quandoVarreduraMs,
                  m.second.passoVarredura.c_str(), 1000 * m.second.execucaoS, m.second.lacunaExecucaoMs,
                  m.second.quandoExecucaoMs, m.second.passoExecucao.c_str());
    else
      std::printf(" [passo %s]", m.second.passoExecucao.c_str());
    if (m.first.rfind("Envelope", 0) != 0)
      lacunasOk = lacunasOk && m.second.lacunaMs < 50;
    std::printf("\n");
  }
  if (!razoes.empty())
    std::printf("\nmeta varredura + quantizacao de 1 GB >= 10x numpy: mediana de %zu turnos %.2fx: %s\n", razoes.size(),
                razaoNumpy, razaoNumpy >= 10 ? "atingida" : "NAO atingida");
  // The SEG-Y quantisation against the DVP one on the same samples: each size's single runs
  // above, and the median of the turns at the goal's sizes.
  std::printf("\nquantizacao SEG-Y / DVP nas mesmas amostras (meta >= 0.8 a 0.25, 1 e 4 GB, mediana dos turnos):\n");
  bool segyOk = true;
  for (int inlines : TAMANHOS) {
    const auto d = medidas.find("DVP " + nomeTamanho(inlines)), g = medidas.find("SEG-Y " + nomeTamanho(inlines));
    if (d == medidas.end() || g == medidas.end() || d->second.execucaoS <= 0 || g->second.execucaoS <= 0)
      continue;
    std::printf("  %s: SEG-Y %.1f M/s (%s), DVP %.1f M/s (%s): %.2f; com as varreduras %.2f",
                nomeTamanho(inlines).c_str(), valores(inlines) / g->second.execucaoS / 1e6, g->second.carga.c_str(),
                valores(inlines) / d->second.execucaoS / 1e6, d->second.carga.c_str(),
                d->second.execucaoS / g->second.execucaoS, g->second.taxa / d->second.taxa);
    const auto t = razoesSegY.find(inlines);
    if (t != razoesSegY.end()) {
      std::printf("; mediana de %d turnos %.2f", turnosSegY[inlines], t->second);
      segyOk = segyOk && t->second >= 0.8;
    }
    std::printf("\n");
  }
  if (!razoesSegY.empty())
    std::printf("meta quantizacao SEG-Y >= 0.8 x DVP a 0.25, 1 e 4 GB: %s%s\n", segyOk ? "atingida" : "NAO atingida",
                razoesSegY.size() < 3 ? " (nem todos os tamanhos medidos)" : "");
  imprimeCpuEVarredura(cpuTurnos);
  std::printf("meta intervalos do laco < 50 ms em cada tamanho (DVP e SEG-Y): %s\n",
              lacunasOk ? "atingida" : "NAO atingida");
  if (!medidas.empty())
    comCargaDeCPU();
  if (!std::getenv("TARN_BENCH_MANTEM"))
    for (const std::string& c : criados)
      std::remove(c.c_str());
  return 0;
}
