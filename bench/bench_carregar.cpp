// The window's loop during "Carregar" of a 1 GB one-byte volume file into memory, through the
// project window's process (the reading and its window as the command starts them once its
// dialogs are answered; the dialogs are GTK's and untimed), to the volume's hand-over: in an
// empty project and in one of 10,000 objects, quiet and beside a CPU hog (one spinning process per
// core at normal priority). For each: the loop's longest pause (the longest gap of a 5 ms GLib
// timeout) and the step it came from, as the scheduler notes it (goal: under 50 ms quiet, 100 ms
// beside the hog), with the seconds and the load. Then the notices of the hand-overs ("Salvar
// volume", "Carregar") in a project of 10,000 objects, in milliseconds. The file is made in the temporary folder once
// and removed at the end (TARN_BENCH_MANTEM keeps it). Needs X:
// xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_carregar
#include <benchmark/benchmark.h>

#include "ApoioLaco.h"
#include "ApoioMedida.h"
#include "ApoioProjetoGrande.h"
#include "ArquivoDVP.h"
#include "Aviso.h"
#include "AvisoObjeto.h"
#include "CarregaVolumeProcesso.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "VolumeUChar.h"
#include "kel.h"
#include "processos.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The 1 GB file: inlines of 1000 traces of 1000 one-byte samples.
const int CROSSLINES = 1000, AMOSTRAS = 1000, INLINES = 1000;

struct Pausa {
  double maiorMs = 0;
  double quandoMs = 0;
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

GridVolumetrico grid()
{
  GridVolumetrico g(1, INLINES, 1, 1, CROSSLINES, 1, 0.0f, 4.0f * (AMOSTRAS - 1), 4.0f);
  g.setCantos(0, 0, 10, 0, 10, 10, 0, 10);
  return g;
}

// The one-byte DVP, written a trace at a time (no volume of 1 GB in memory for it) once, synced.
std::string arquivoGrande()
{
  const std::string dvp = caminhoDeMedida("TARN_BENCH_CARREGAR_ARQUIVO", "tarn_carregar.dvp");
  const std::string dat = dvp.substr(0, dvp.size() - 4) + ".dat";
  garanteArquivo(dat, int64_t{INLINES} * CROSSLINES * AMOSTRAS, [&] {
    VolumeUChar molde;
    molde.setGrid(grid());
    Quantizador q(-1.0f, 1.0f, -1.0f, 1.0f, 0);
    molde.setQuantizador(&q);
    ArquivoDVP a(&molde);
    a.setNomeArquivo(dvp.c_str());
    if (!a.iniciaEscrita())
      return;
    std::vector<unsigned char> traco(AMOSTRAS);
    for (int64_t k = 0; k < int64_t{INLINES} * CROSSLINES; ++k) {
      for (int i = 0; i < AMOSTRAS; ++i)
        traco[static_cast<size_t>(i)] = static_cast<unsigned char>((k * 7 + i) & 0xff);
      if (!a.gravaTraco(traco.data()))
        return;
    }
    a.terminaEscrita();
    ::sync();
  });
  criados.push_back(dvp);
  criados.push_back(dat);
  return dvp;
}

// The project in the window, shown, and the loop until the window has drawn it.
void instala(Projeto* p)
{
  JanelaDeMedida* j = janela();
  if (j->getJanelaVisualizacao())
    j->getJanelaVisualizacao()->setProjeto(nullptr);
  delete j->projeto;
  j->projeto = nullptr;
  j->instalaProjeto(p);
  j->atualizaAbaProjeto();
  esperaJanelaParada();
}

// "Carregar" of the whole file into the window's project, from the process's start to the volume
// in the project and the window gone.
Pausa carregar(bool comCarga)
{
  JanelaDeMedida* j = janela();
  const std::string dvp = arquivoGrande();
  ArquivoDVP* a = new ArquivoDVP(dvp.c_str());
  a->setNome(dvp.c_str());
  j->projeto->adicionaArquivo(a);
  aquece(dvp.substr(0, dvp.size() - 4) + ".dat");
  const Lista* volumes = j->projeto->getVolumes();
  const int antes = volumes->getNumero();
  Pausa p;
  {
    std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU() : nullptr);
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    if (CarregaVolumeProcesso::iniciaComJanela(j->projeto, a, grid(), "carregado", true, "Erro na carga de _volume",
                                               j) == nullptr)
      p.erro = "the load did not start";
    else if (!rodaLacoAte([&] {
               return processos_numero() == 0 && KelGetHandle("hbox") == nullptr && volumes->getNumero() > antes;
             }))
      p.erro = "the load did not end";
    p.maiorMs = lacuna.maiorMs();
    p.quandoMs = lacuna.quandoMs();
    p.passo = lacuna.passo();
    p.segundos = segundosPassados(t0);
    p.carga = textoCarga();
  }
  return p;
}

void registra(benchmark::State& estado, const std::string& nome, const Pausa& p)
{
  if (!p.erro.empty()) {
    estado.SkipWithError(p.erro.c_str());
    return;
  }
  pausas[nome] = p;
  estado.SetLabel(nome + " (" + p.carga + "; passo " + p.passo + ")");
  estado.counters["maior_pausa_ms"] = p.maiorMs;
  estado.counters["MB_por_s"] = p.segundos > 0 ? 1000.0 / p.segundos : 0;
}

// range(0): objects of the open project (0 or 10,000); range(1): beside a CPU hog.
void BM_Carregar(benchmark::State& estado)
{
  const bool grande = estado.range(0) != 0;
  const bool comCarga = estado.range(1) != 0;
  const std::string pasta = caminhoDeMedida("TARN_BENCH_CARREGAR_PROJETO", "tarn_carregar_projeto");
  for (auto _ : estado) {
    estado.PauseTiming();
    if (grande) {
      std::filesystem::create_directories(pasta);
      instala(projetoGrande(pasta));
    } else {
      instala(new Projeto("medida", "/tmp", "Tempo", grid()));
    }
    estado.ResumeTiming();
    const Pausa p = carregar(comCarga);
    registra(estado,
             std::string("Carregar 1 GB num projeto ") + (grande ? "de 10000 objetos" : "vazio") +
                 (comCarga ? " ao lado de uma carga de CPU" : " quieto"),
             p);
    estado.PauseTiming();
    // The volume's gigabyte goes before the next one comes.
    instala(new Projeto("medida", "/tmp", "Tempo", grid()));
    estado.ResumeTiming();
  }
  std::error_code erro;
  if (grande && !std::getenv("TARN_BENCH_MANTEM"))
    std::filesystem::remove_all(pasta, erro);
}
BENCHMARK(BM_Carregar)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The hand-overs' notices in a project of 10,000 objects shown by the window, as the loop pays
// them: a saved volume's file joining the project (code 7, "Salvar volume"), a loaded volume
// (code 1, "Carregar"), each with its object added first. The milliseconds of one notice.
void BM_Entrega(benchmark::State& estado)
{
  const bool volume = estado.range(0) != 0;
  const std::string pasta = caminhoDeMedida("TARN_BENCH_CARREGAR_PROJETO", "tarn_carregar_projeto");
  std::filesystem::create_directories(pasta);
  instala(projetoGrande(pasta));
  Projeto* p = janela()->projeto;
  std::vector<double> ms;
  for (auto _ : estado) {
    if (volume) {
      VolumeUChar* v = new VolumeUChar(4, 4, 3);
      v->setGrid(p->getGrid() ? *p->getGrid() : grid());
      v->setNome(("volume_" + std::to_string(ms.size())).c_str());
      v->esconde();
      p->adicionaVolume(v);
      AvisoObjeto aviso(1, v);
      const auto t0 = std::chrono::steady_clock::now();
      p->notificaObservadores(&aviso);
      ms.push_back(1000 * segundosPassados(t0));
    } else {
      ArquivoDVP* a = new ArquivoDVP();
      a->setNome(("salvo_" + std::to_string(ms.size()) + ".dvp").c_str());
      p->adicionaArquivo(a);
      Aviso aviso(7);
      const auto t0 = std::chrono::steady_clock::now();
      p->notificaObservadores(&aviso);
      ms.push_back(1000 * segundosPassados(t0));
    }
    esperaJanelaParada();
  }
  Pausa r;
  r.maiorMs = *std::max_element(ms.begin(), ms.end());
  r.segundos = mediana(ms) / 1000;
  r.passo = volume ? "aviso 1 de um volume carregado" : "aviso 7 de um arquivo salvo";
  r.carga = textoCarga();
  pausas[std::string("entrega num projeto de 10000 objetos: ") + r.passo] = r;
  estado.counters["ms_por_aviso"] = mediana(ms);
  instala(new Projeto("medida", "/tmp", "Tempo", grid()));
  std::error_code erro;
  if (!std::getenv("TARN_BENCH_MANTEM"))
    std::filesystem::remove_all(pasta, erro);
}
BENCHMARK(BM_Entrega)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  const RecentesProprios recentes;
  rodaMedidas(&argc, argv);
  std::printf("\nmaiores pausas do laco durante Carregar (meta < 50 ms quieto, < 100 ms ao lado da carga):\n");
  bool ok = true;
  for (const auto& p : pausas) {
    if (p.first.rfind("entrega", 0) == 0) {
      std::printf("%s: %.1f ms por aviso (mediana), maior %.1f ms, no laco (%s)\n", p.first.c_str(),
                  1000 * p.second.segundos, p.second.maiorMs, p.second.carga.c_str());
      ok = ok && p.second.maiorMs < 50;
      continue;
    }
    std::printf("%s: maior pausa do laco %.1f ms aos %.0f ms (passo %s) em %.1f s (%s)\n", p.first.c_str(),
                p.second.maiorMs, p.second.quandoMs, p.second.passo.c_str(), p.second.segundos, p.second.carga.c_str());
    const bool comCarga = p.first.find("carga de CPU") != std::string::npos;
    ok = ok && p.second.maiorMs < (comCarga ? 100 : 50);
  }
  std::printf("meta pausas do laco: %s\n", ok ? "atingida" : "NAO atingida");
  if (!std::getenv("TARN_BENCH_MANTEM"))
    for (const std::string& c : criados)
      std::remove(c.c_str());
  return 0;
}
