// The window's loop during the work that used to hold it, each beside a CPU hog (one spinning
// process per core at normal priority), through the project window's real actions under the
// toolkit's loop (needs X: xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_pausas):
//   - "Salvar volume" of a 1 GB volume, to a new file and over the file it wrote before;
//   - the first "Quantizar" of a 1 GB float DVP: the range scan, the dialog while its histogram is
//     made ("Ok" once it is drawn), the run to its hand-over;
//   - an Eigenstructure run over a 256 x 256 x 512 volume, to the result's hand-over;
//   - runs cancelled in their end stage: "Envelope" over the 1 GB file replacing an old output,
//     "Cancela" once every trace is written (the end syncing the new data), to the hand-over.
// For each: the loop's longest pause (the longest gap of a 5 ms GLib timeout) and the step it
// came from, as the scheduler notes it (goal: no pause of 50 ms), with the seconds and the load.
// Last, the recovery copy's cost in a session of a large project: Projeto::guardaRecuperacao of a
// project of 10,000 objects, as the loop pays it today (once, at an end from outside). The
// inputs are made in the temporary folder and removed at the end (TARN_BENCH_MANTEM keeps them).
#include <benchmark/benchmark.h>

#include "ApoioLaco.h"
#include "ApoioMedida.h"
#include "ApoioProjetoGrande.h"
#include "ArquivoDVP.h"
#include "Atributo.h"
#include "AtributoProcesso.h"
#include "CmdSalvarVolume.h"
#include "FiltroVolumetrico.h"
#include "GridVolumetrico.h"
#include "JanelaProcesso.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Processo.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "VolumeUChar.h"
#include "janelaprojeto/Execucoes.h"
#include "kel.h"
#include "processos.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The 1 GB inputs: inlines of 1000 traces of 1000 samples (bytes for the volume, floats for the
// file).
const int CROSSLINES = 1000, AMOSTRAS = 1000;
const int INLINES_VOLUME = 1000, INLINES_ARQUIVO = 250;
// The Eigenstructure run's volume.
const int NT_FILTRO = 512, NX_FILTRO = 256, NI_FILTRO = 256;

struct Pausa {
  double maiorMs = 0;
  double quandoMs = 0; // when it began, from the start
  std::string passo;
  double segundos = 0;
  std::string carga;
  std::string erro;
};
std::map<std::string, Pausa> pausas;
std::vector<std::string> criados;

class JanelaDeMedida : public JanelaProjeto {
public:
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::projeto;
};

JanelaDeMedida* janela()
{
  return janelaDeMedida<JanelaDeMedida>();
}

GridVolumetrico grid(int inlines, int crosslines, int amostras)
{
  GridVolumetrico g(1, inlines, 1, 1, crosslines, 1, 0.0f, 4.0f * (amostras - 1), 4.0f);
  g.setCantos(0, 0, 10, 0, 10, 10, 0, 10);
  return g;
}

// A new project over the grid, and the loop until the window has drawn it.
void novoProjeto(const GridVolumetrico& g)
{
  trocaProjeto(janela(), g);
  janela()->atualizaAbaProjeto();
  esperaJanelaParada();
}

// The loop turned until the condition holds (at most ten minutes); false when it did not.
bool rodaAte(const std::function<bool()>& condicao)
{
  const auto fim = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!condicao()) {
    if (std::chrono::steady_clock::now() > fim)
      return false;
    KelLoopStep();
  }
  return true;
}

// What the gap timer saw from its start, with the seconds and the load.
void nota(Pausa& p, const Lacuna& lacuna, std::chrono::steady_clock::time_point inicio)
{
  p.maiorMs = lacuna.maiorMs();
  p.quandoMs = lacuna.quandoMs();
  p.passo = lacuna.passo();
  p.segundos = segundosPassados(inicio);
  p.carga = textoCarga();
}

// Beside the hog already running: the gap timer from now, the action, then the loop until fim
// holds (otherwise the error).
void mede(Pausa& p, const std::function<void()>& acao, const std::function<bool()>& fim, const char* erro)
{
  Lacuna lacuna;
  const auto t0 = std::chrono::steady_clock::now();
  if (acao)
    acao();
  if (!rodaAte(fim))
    p.erro = erro;
  nota(p, lacuna, t0);
}

void registra(benchmark::State& estado, const std::string& nome, const Pausa& p)
{
  if (!p.erro.empty()) {
    estado.SkipWithError(p.erro.c_str());
    return;
  }
  pausas[nome] = p;
  estado.SetLabel(nome + " ao lado de uma carga de CPU (" + p.carga + "; passo " + p.passo + ")");
  estado.counters["maior_pausa_ms"] = p.maiorMs;
}

std::string semExtensao(const std::string& caminho)
{
  return caminho.substr(0, caminho.size() - 4);
}

void removeSaida(const std::string& dvp)
{
  std::remove(dvp.c_str());
  std::remove((semExtensao(dvp) + ".dat").c_str());
}

// The path of an output DVP of the bench (the variable's, else the name in the temporary
// folder); it and its samples file are removed at the end.
std::string saidaDeMedida(const char* variavel, const std::string& nome)
{
  const std::string dvp = caminhoDeMedida(variavel, nome);
  criados.push_back(dvp);
  criados.push_back(semExtensao(dvp) + ".dat");
  return dvp;
}

// The 1 GB volume of bytes, made once and kept out of the projects (which delete theirs).
VolumeUChar* volumeGrande()
{
  static VolumeUChar* v = [] {
    VolumeUChar* novo = new VolumeUChar(AMOSTRAS, CROSSLINES, INLINES_VOLUME);
    novo->setGrid(grid(INLINES_VOLUME, CROSSLINES, AMOSTRAS));
    unsigned char* c = novo->getAmostras();
    const int64_t n = int64_t{AMOSTRAS} * CROSSLINES * INLINES_VOLUME;
    for (int64_t i = 0; i < n; ++i)
      c[i] = static_cast<unsigned char>((i * 7 + i / AMOSTRAS) & 0xff);
    Quantizador q(-1.0f, 1.0f, -1.0f, 1.0f, 0);
    novo->setQuantizador(&q);
    novo->setNome("volume_1GB");
    return novo;
  }();
  return v;
}

// "Salvar volume" of the 1 GB volume to the path, beside the hog, to the file joining the project.
Pausa salvarVolume(const std::string& caminho)
{
  JanelaDeMedida* j = janela();
  novoProjeto(grid(INLINES_VOLUME, CROSSLINES, AMOSTRAS));
  VolumeUChar* v = volumeGrande();
  v->setArquivo(nullptr);
  ::sync();
  Pausa p;
  {
    CargaCPU carga;
    {
      Respostas respostas(caminho);
      CmdSalvarVolume(j->projeto, v, j).executa();
    }
    // From the process's start: the chooser and the question before it are GTK's, untimed.
    mede(p, nullptr, [] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; },
         "the save did not end");
  }
  if (p.erro.empty() && j->projeto->getArquivos()->getNumero() != 1)
    p.erro = "the saved file did not join the project";
  v->setArquivo(nullptr);
  return p;
}

void BM_SalvarVolume(benchmark::State& estado)
{
  const bool sobre = estado.range(0) != 0;
  const std::string caminho = saidaDeMedida("TARN_BENCH_PAUSAS_VOLUME", "tarn_pausas_volume.dvp");
  if (!sobre)
    removeSaida(caminho);
  else if (::access(caminho.c_str(), F_OK) != 0 && !salvarVolume(caminho).erro.empty())
    return estado.SkipWithError("the first save failed");
  for (auto _ : estado)
    registra(estado, sobre ? "Salvar volume 1 GB sobre o arquivo antigo" : "Salvar volume 1 GB num arquivo novo",
             salvarVolume(caminho));
}
BENCHMARK(BM_SalvarVolume)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The 1 GB float DVP, made once and synced.
std::string arquivoGrande()
{
  const std::string base = caminhoDeMedida("TARN_BENCH_PAUSAS_ARQUIVO", "tarn_pausas_arquivo");
  const std::string dat = base + ".dat";
  garanteArquivo(dat, int64_t{INLINES_ARQUIVO} * CROSSLINES * AMOSTRAS * 4, [&] {
    FILE* f = std::fopen(dat.c_str(), "wb");
    if (!f)
      return;
    std::vector<float> traco(AMOSTRAS);
    for (int64_t k = 0; k < int64_t{INLINES_ARQUIVO} * CROSSLINES; ++k) {
      for (int i = 0; i < AMOSTRAS; ++i)
        traco[static_cast<size_t>(i)] = 2.0f * std::cos(0.011f * i + 0.003f * static_cast<float>(k % 997));
      std::fwrite(traco.data(), sizeof(float), traco.size(), f);
    }
    std::fclose(f);
    ::sync();
  });
  criados.push_back(dat);
  const std::string dvp = base + ".dvp";
  escreveDescricaoFloat(dvp, grid(INLINES_ARQUIVO, CROSSLINES, AMOSTRAS), dat);
  criados.push_back(dvp);
  return dvp;
}

// The 1 GB file in a new project, as a file object read for the first time (no range, no
// histogram kept), read through twice as a file read before.
ArquivoDVP* arquivoNoProjeto()
{
  const std::string dvp = arquivoGrande();
  novoProjeto(grid(INLINES_ARQUIVO, CROSSLINES, AMOSTRAS));
  ArquivoDVP* a = new ArquivoDVP(dvp.c_str());
  a->setNome(dvp.c_str());
  janela()->projeto->adicionaArquivo(a);
  aquece(semExtensao(dvp) + ".dat");
  return a;
}

void BM_PrimeiroQuantizar(benchmark::State& estado)
{
  const std::string saida = saidaDeMedida("TARN_BENCH_PAUSAS_QUANTIZADO", "tarn_pausas_quantizado.dvp");
  for (auto _ : estado) {
    JanelaDeMedida* j = janela();
    ArquivoDVP* a = arquivoNoProjeto();
    removeSaida(saida);
    ::sync();
    Pausa p;
    {
      CargaCPU carga;
      // The scan and the dialog while its histogram is made, to its "Ok" (the save chooser that
      // follows is GTK's, untimed); then the run.
      Pausa dialogo;
      {
        Lacuna lacuna;
        const auto t0 = std::chrono::steady_clock::now();
        Respostas respostas(saida, &lacuna);
        j->getExecucoes().quantiza(a, a->getNome());
        nota(dialogo, lacuna, t0);
      }
      mede(p, nullptr, [&] { return j->getExecucoes().emCurso().empty(); }, "the run did not end");
      if (dialogo.maiorMs > p.maiorMs) {
        p.maiorMs = dialogo.maiorMs;
        p.quandoMs = dialogo.quandoMs;
        p.passo = dialogo.passo + " (varredura e dialogo)";
      }
      p.segundos += dialogo.segundos;
    }
    if (p.erro.empty() && j->projeto->getArquivos()->getNumero() != 2)
      p.erro = "the quantised file was not handed over";
    registra(estado, "primeiro Quantizar de 1 GB (varredura, histograma, execucao)", p);
  }
}
BENCHMARK(BM_PrimeiroQuantizar)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Eigenstructure(benchmark::State& estado)
{
  for (auto _ : estado) {
    JanelaDeMedida* j = janela();
    novoProjeto(grid(NI_FILTRO, NX_FILTRO, NT_FILTRO));
    auto* v = new VolumeUChar(NT_FILTRO, NX_FILTRO, NI_FILTRO);
    v->setGrid(grid(NI_FILTRO, NX_FILTRO, NT_FILTRO));
    v->setNome("sismica");
    std::mt19937 gerador(7);
    unsigned char* c = v->getAmostras();
    for (int i = 0; i < v->getTamanho(); ++i)
      c[i] = static_cast<unsigned char>(gerador() & 0xff);
    Quantizador q(0.0f, 255.0f, -1.0f, 1.0f, 0);
    v->setQuantizador(&q);
    j->projeto->adicionaVolume(v);
    Lista* filtros = j->getExecucoes().getPrototiposFiltro();
    const int indice = filtros->indiceDoNome("Eigenstructure");
    FiltroVolumetrico* prototipo = indice >= 0 ? static_cast<FiltroVolumetrico*>(filtros->get(indice)) : nullptr;
    if (!prototipo)
      return estado.SkipWithError("no Eigenstructure filter");
    Lista* volumes = j->projeto->getVolumes();
    const int antes = volumes->getNumero();
    Pausa p;
    {
      CargaCPU carga;
      mede(p, [&] { j->getExecucoes().iniciaFiltro(prototipo, v); },
           [&] { return processos_numero() == 0 && volumes->getNumero() > antes && KelGetHandle("hbox") == nullptr; },
           "the filter did not end");
    }
    registra(estado, "Eigenstructure 256 x 256 x 512", p);
  }
}
BENCHMARK(BM_Eigenstructure)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// "Envelope" over the 1 GB file into an output that replaces an old one; "Cancela" once every
// trace is written and the end (the new data synced, then put in place) runs. The pause is timed
// from the click to the run's hand-over.
void BM_CancelaNoFim(benchmark::State& estado)
{
  const std::string saida = saidaDeMedida("TARN_BENCH_PAUSAS_ENVELOPE", "tarn_pausas_envelope.dvp");
  for (auto _ : estado) {
    JanelaDeMedida* j = janela();
    ArquivoDVP* a = arquivoNoProjeto();
    Lista* atributos = j->getExecucoes().getPrototiposAtributo();
    const int indice = atributos->indiceDoNome("Envelope");
    Atributo* envelope = indice >= 0 ? static_cast<Atributo*>(atributos->get(indice)) : nullptr;
    if (!envelope)
      return estado.SkipWithError("no Envelope attribute");
    // An old output of the name: the run's end syncs the new data before it replaces it.
    removeSaida(saida);
    {
      FILE* f = std::fopen(saida.c_str(), "w");
      if (f)
        std::fclose(f);
      f = std::fopen((semExtensao(saida) + ".dat").c_str(), "w");
      if (f)
        std::fclose(f);
    }
    ::sync();
    Pausa p;
    {
      CargaCPU carga;
      {
        Respostas respostas(saida);
        j->getExecucoes().calculaAtributo(a, envelope, a->getNome());
      }
      if (j->getExecucoes().emCurso().size() != 1)
        return estado.SkipWithError("the run did not start");
      AtributoProcesso* processo = static_cast<AtributoProcesso*>(j->getExecucoes().emCurso()[0].processo);
      JanelaProcesso* janelaProcesso = j->getExecucoes().emCurso()[0].janela;
      // Every trace written: the step that found it so started the end.
      if (!rodaAte([&] {
            return j->getExecucoes().emCurso().empty() || (processo->getUltimoPasso() == 0 && processo->getProgresso() >= 1.0);
          }) ||
          j->getExecucoes().emCurso().empty())
        return estado.SkipWithError("the run ended before its end stage was seen");
      mede(p, [&] { janelaProcesso->cancela(); }, [&] { return j->getExecucoes().emCurso().empty(); }, "the run did not end");
    }
    registra(estado, "Cancela no fim de um Envelope de 1 GB sobre uma saida antiga", p);
  }
}
BENCHMARK(BM_CancelaNoFim)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The recovery copy of a project of 10,000 objects with unsaved changes, as the loop's thread
// writes it today (Projeto::guardaRecuperacao, at an end from outside): its wall-clock time is a
// pause of the window. A periodic copy kept as the user works is to be measured here too.
void BM_CopiaDeRecuperacao(benchmark::State& estado)
{
  const std::string pasta = caminhoDeMedida("TARN_BENCH_PAUSAS_PROJETO", "tarn_pausas_projeto");
  std::filesystem::create_directories(pasta);
  std::unique_ptr<Projeto> p(projetoGrande(pasta));
  p->salva();
  std::vector<double> ms;
  for (auto _ : estado) {
    // An unsaved change.
    Lut1D* l = new Lut1D(256);
    l->setNome(("nova_" + std::to_string(ms.size())).c_str());
    p->adicionaLut1D(l);
    std::string mensagem;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = p->guardaRecuperacao(&mensagem);
    ms.push_back(1000 * segundosPassados(t0));
    if (!ok)
      return estado.SkipWithError(("the copy failed: " + mensagem).c_str());
  }
  Pausa r;
  r.maiorMs = *std::max_element(ms.begin(), ms.end());
  r.segundos = mediana(ms) / 1000;
  r.passo = "guardaRecuperacao no laco";
  r.carga = textoCarga();
  pausas["copia de recuperacao de 10000 objetos"] = r;
  estado.counters["ms_por_copia"] = mediana(ms);
  estado.SetLabel("copia de recuperacao de " + std::to_string(TABELAS_GRANDE + HORIZONTES_GRANDE) + " objetos (" +
                  r.carga + ")");
  p.reset();
  std::error_code erro;
  if (!std::getenv("TARN_BENCH_MANTEM"))
    std::filesystem::remove_all(pasta, erro);
}
BENCHMARK(BM_CopiaDeRecuperacao)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  const RecentesProprios recentes;
  rodaMedidas(&argc, argv);
  std::printf("\nmaiores pausas do laco ao lado de uma carga de CPU (meta < 50 ms):\n");
  bool ok = true;
  for (const auto& p : pausas) {
    if (p.first.rfind("copia de recuperacao", 0) == 0) {
      std::printf("%s: %.1f ms por copia (mediana), maior %.1f ms, pausa do laco hoje (%s)\n", p.first.c_str(),
                  1000 * p.second.segundos, p.second.maiorMs, p.second.carga.c_str());
      continue;
    }
    std::printf("%s: maior pausa do laco %.1f ms aos %.0f ms (passo %s) em %.1f s (%s)\n", p.first.c_str(),
                p.second.maiorMs, p.second.quandoMs, p.second.passo.c_str(), p.second.segundos, p.second.carga.c_str());
    ok = ok && p.second.maiorMs < 50;
  }
  std::printf("meta pausas do laco < 50 ms: %s\n", ok ? "atingida" : "NAO atingida");
  if (!std::getenv("TARN_BENCH_MANTEM"))
    for (const std::string& c : criados)
      std::remove(c.c_str());
  return 0;
}
