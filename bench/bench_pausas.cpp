// The window's loop as the user works in a large project: a project of 10,000 objects (5,000 user
// 1D tables and 5,000 small horizons, a file each) saved once and opened in the project window as
// "Abrir" does, its recovery copy kept as the user works (the continuous copy's snapshots on the
// loop, its writer on its own thread, as in a session), and the work done through the window's
// real actions under the toolkit's loop, turned as the program turns it (waiting for events when
// nothing is pending), each quiet and beside a CPU hog (one spinning process per core at normal
// priority) (needs X: xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_pausas):
//   - idle with a change a second: for 12 s, a horizon renamed or a horizon added every second,
//     the copy's snapshots taken meanwhile;
//   - "Carregar" of a 1 GB one-byte volume file into memory (the reading process and its window
//     as the command starts them), to the volume in the project;
//   - "Salvar volume" of a 1 GB volume to a new file (from the process's start to the file in the
//     project; GTK's chooser is not timed);
//   - the first "Quantizar" of a 1 GB float DVP: the range scan, the dialog while its histogram is
//     made ("Ok" once it is drawn), the run to its hand-over;
//   - an Eigenstructure run over a 256 x 256 x 512 volume, and a Laplacian filter over it, each to
//     the result's hand-over.
// After each action's end the loop goes on, still timed, until the copy has taken its snapshot of
// what the action left (its writer writes it on its own thread, unless the text is the saved one). Beside the hog only, as before: "Salvar volume" over the
// file it wrote before, and an "Envelope" over the 1 GB file replacing an old output, "Cancela"
// once every trace is written (the end syncing the new data), to the hand-over.
// For each: the loop's longest pause (the longest gap of a 5 ms GLib timeout), the loop thread's
// CPU time within it (far below the pause: the thread waited) and the step it came from, as the
// scheduler notes it (goal: under 50 ms quiet, 100 ms beside the hog), with the seconds of the
// action, the recovery copies written during the case and the load. Last, Projeto::guardaRecuperacao of that project with a
// change, as the loop pays it at an end from outside. The inputs (the saved project, the 1 GB
// volume in memory, its file and the 1 GB float file) are made once per run in the temporary
// folder, shared by the cases, and removed at the end (TARN_BENCH_MANTEM keeps them); the
// program's wall time is printed at the end.
#include <benchmark/benchmark.h>

#include "ApoioLaco.h"
#include "ApoioMedida.h"
#include "ApoioProjetoGrande.h"
#include "ArquivoDVP.h"
#include "Atributo.h"
#include "AtributoProcesso.h"
#include "AvisoObjeto.h"
#include "CarregaVolumeProcesso.h"
#include "CmdSalvarVolume.h"
#include "CopiaContinua.h"
#include "ExcecaoBase.h"
#include "FiltroVolumetrico.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "JanelaProcesso.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Lut1D.h"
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
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

const auto inicioDoPrograma = std::chrono::steady_clock::now();

// The 1 GB inputs: inlines of 1000 traces of 1000 samples (bytes for the volume and its file,
// floats for the float file). The open project's grid is the volume's.
const int CROSSLINES = 1000, AMOSTRAS = 1000;
const int INLINES_VOLUME = 1000, INLINES_ARQUIVO = 250;
// The filters' volume.
const int NT_FILTRO = 512, NX_FILTRO = 256, NI_FILTRO = 256;
// The idle case: this many seconds, a change each.
const int SEGUNDOS_OCIOSO = 12;
const int OBJETOS = TABELAS_GRANDE + HORIZONTES_GRANDE;

struct Pausa {
  double maiorMs = 0;
  double quandoMs = 0; // when it began, from the start
  double cpuMs = 0;    // the loop thread's CPU time within it
  std::string passo;
  double segundos = 0; // the action's, without the wait for the copy after it
  std::string carga;
  std::string erro;
  bool comCarga = false;
  uint64_t copias = 0; // recovery copies written during the case
};
// In the order they ran.
std::vector<std::pair<std::string, Pausa>> pausas;
std::vector<std::string> criados;

class JanelaDeMedida : public JanelaProjeto {
public:
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::projeto;
  using JanelaProjeto::tornaCorrenteVisualizacao;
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

std::string pastaDoProjeto()
{
  return caminhoDeMedida("TARN_BENCH_PAUSAS_PROJETO", "tarn_pausas_projeto");
}

// The project of 10,000 objects over the volume's grid, saved once: its .pcq file; empty when it
// could not be saved.
std::string projetoSalvo()
{
  static const std::string caminho = [] {
    const std::string pasta = pastaDoProjeto();
    std::filesystem::create_directories(pasta);
    permiteArquivosAbertos(OBJETOS);
    std::unique_ptr<Projeto> p(
        projetoGrande(pasta, TABELAS_GRANDE, HORIZONTES_GRANDE, grid(INLINES_VOLUME, CROSSLINES, AMOSTRAS)));
    try {
      p->salva();
    } catch (const ExcecaoBase& e) {
      std::fprintf(stderr, "projeto de %d objetos nao salvo: %s\n", OBJETOS, e.getMensagem());
      return std::string();
    }
    return pasta + "/medida.pcq";
  }();
  return caminho;
}

// The saved project opened in the window as "Abrir" does (the one before closed), its recovery
// copy kept from then on, and the loop until the window has drawn it; false when it could not be.
bool abreGrande()
{
  JanelaDeMedida* j = janela();
  fechaNaJanela(j);
  const std::string caminho = projetoSalvo();
  if (caminho.empty())
    return false;
  try {
    abreNaJanela(j, caminho);
  } catch (const ExcecaoBase& e) {
    std::fprintf(stderr, "projeto nao aberto: %s\n", e.getMensagem());
    return false;
  }
  esperaJanelaParada();
  return j->projeto && j->projeto->getCopiaContinua() != nullptr;
}

// The loop on until the recovery copy has taken a snapshot of what the action left: the loop's
// passes (the gap timer's at least) start the copy's wait of PRAZO_MS after its last snapshot,
// so one comes within PRAZO_MS of now; a second more for the loop's part after it. The copy is
// written on its own thread meanwhile, unless the text is the saved one (a volume in memory is
// not in it).
void rodaAteCopia()
{
  const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(CopiaContinua::PRAZO_MS + 1000);
  rodaLacoAte([&] { return std::chrono::steady_clock::now() >= ate; });
}

// What the gap timer saw from its start, with the load.
void nota(Pausa& p, const Lacuna& lacuna)
{
  p.maiorMs = lacuna.maiorMs();
  p.quandoMs = lacuna.quandoMs();
  p.cpuMs = lacuna.cpuMs();
  p.passo = lacuna.passo();
  p.carga = textoCarga();
}

// The gap timer from now, the action, then the loop until fim holds (otherwise the error), and on
// until the recovery copy has taken and written what the action left.
void mede(Pausa& p, const std::function<void()>& acao, const std::function<bool()>& fim, const char* erro)
{
  Lacuna lacuna;
  const auto t0 = std::chrono::steady_clock::now();
  if (acao)
    acao();
  if (!rodaLacoAte(fim))
    p.erro = erro;
  p.segundos = segundosPassados(t0);
  if (p.erro.empty())
    rodaAteCopia();
  nota(p, lacuna);
}

void registra(benchmark::State& estado, const std::string& nome, Pausa p, bool comCarga)
{
  if (!p.erro.empty()) {
    estado.SkipWithError(p.erro.c_str());
    return;
  }
  p.comCarga = comCarga;
  pausas.emplace_back(nome, p);
  estado.SetLabel(nome + " (" + p.carga + "; passo " + p.passo + ")");
  estado.counters["maior_pausa_ms"] = p.maiorMs;
}

// A case: the project of 10,000 objects opened in the window, the case run quiet (range(0) 0) or
// beside the hog (1), named with its setting, and the project closed after it.
void rodaCaso(benchmark::State& estado, const std::string& nome, const std::function<Pausa(bool)>& caso)
{
  const bool comCarga = estado.range(0) != 0;
  for (auto _ : estado) {
    if (!abreGrande())
      return estado.SkipWithError("the project of 10000 objects could not be opened");
    CopiaContinua* copia = janela()->projeto->getCopiaContinua();
    const uint64_t antes = copia->getEstado().escritas;
    Pausa p = caso(comCarga);
    p.copias = copia->getEstado().escritas - antes;
    registra(estado,
             nome + " num projeto de " + std::to_string(OBJETOS) + " objetos" +
                 (comCarga ? " ao lado de uma carga de CPU" : " quieto"),
             p, comCarga);
    fechaNaJanela(janela());
  }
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

// One change a second for SEGUNDOS_OCIOSO seconds, the loop idle between them: a horizon renamed
// (what "Renomear" does once its form is answered) and a new horizon added (a load's hand-over:
// appended and announced), in turn. The copy's snapshots come as they come in a session.
Pausa ocioso(bool comCarga)
{
  JanelaDeMedida* j = janela();
  Projeto* projeto = j->projeto;
  const Lista* horizontes = projeto->getHorizontes();
  Pausa p;
  std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU : nullptr);
  Lacuna lacuna;
  const auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < SEGUNDOS_OCIOSO; ++s) {
    if (s % 2 == 0) {
      Horizonte* h = static_cast<Horizonte*>(horizontes->get(s));
      h->setNome(("renomeado_" + std::to_string(s)).c_str());
      h->notificaObservadores(nullptr);
    } else {
      Horizonte* h = horizontePequeno("novo_" + std::to_string(s), projeto->getLut1DPadrao());
      projeto->adicionaHorizonte(h);
      AvisoObjeto aviso(1, h);
      projeto->notificaObservadores(&aviso);
    }
    const auto proxima = t0 + std::chrono::seconds(s + 1);
    rodaLacoAte([&] { return std::chrono::steady_clock::now() >= proxima; });
  }
  p.segundos = segundosPassados(t0);
  nota(p, lacuna);
  return p;
}

void BM_OciosoComUmaMudancaPorSegundo(benchmark::State& estado)
{
  rodaCaso(estado, "ocioso com uma mudanca por segundo por " + std::to_string(SEGUNDOS_OCIOSO) + " s", ocioso);
}
BENCHMARK(BM_OciosoComUmaMudancaPorSegundo)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The 1 GB volume written once to a one-byte DVP (inline by inline), synced.
std::string arquivoDoVolume()
{
  const std::string dvp = caminhoDeMedida("TARN_BENCH_PAUSAS_CARREGAR", "tarn_pausas_carregar.dvp");
  const std::string dat = semExtensao(dvp) + ".dat";
  garanteArquivo(dat, int64_t{INLINES_VOLUME} * CROSSLINES * AMOSTRAS, [&] {
    VolumeUChar* v = volumeGrande();
    ArquivoDVP a(v);
    a.setNomeArquivo(dvp.c_str());
    if (!a.iniciaEscrita())
      return;
    for (int i = 0; i < INLINES_VOLUME; ++i)
      if (!a.gravaInline(v->getAmostras() + int64_t{i} * CROSSLINES * AMOSTRAS))
        return;
    a.terminaEscrita();
    ::sync();
  });
  criados.push_back(dvp);
  criados.push_back(dat);
  return dvp;
}

// "Carregar" of the whole 1 GB file into the project, from the process's start to the volume in
// the project and its window gone.
Pausa carregar(bool comCarga)
{
  JanelaDeMedida* j = janela();
  const std::string dvp = arquivoDoVolume();
  ArquivoDVP* a = new ArquivoDVP(dvp.c_str());
  a->setNome(dvp.c_str());
  j->projeto->adicionaArquivo(a);
  aquece(semExtensao(dvp) + ".dat");
  const Lista* volumes = j->projeto->getVolumes();
  const int antes = volumes->getNumero();
  Pausa p;
  std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU : nullptr);
  bool iniciou = false;
  mede(
      p,
      [&] {
        iniciou = CarregaVolumeProcesso::iniciaComJanela(j->projeto, a, grid(INLINES_VOLUME, CROSSLINES, AMOSTRAS),
                                                         "carregado", true, "Erro na carga de _volume", j) != nullptr;
      },
      [&] {
        return !iniciou ||
               (processos_numero() == 0 && KelGetHandle("hbox") == nullptr && volumes->getNumero() > antes);
      },
      "the load did not end");
  if (p.erro.empty() && !iniciou)
    p.erro = "the load did not start";
  return p;
}

void BM_Carregar(benchmark::State& estado)
{
  rodaCaso(estado, "Carregar 1 GB", carregar);
}
BENCHMARK(BM_Carregar)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// "Salvar volume" of the 1 GB volume to the path, to the file joining the project.
Pausa salvarVolume(const std::string& caminho, bool comCarga)
{
  JanelaDeMedida* j = janela();
  VolumeUChar* v = volumeGrande();
  v->setArquivo(nullptr);
  const int antes = j->projeto->getArquivos()->getNumero();
  ::sync();
  Pausa p;
  {
    std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU : nullptr);
    {
      Respostas respostas(caminho);
      CmdSalvarVolume(j->projeto, v, j).executa();
    }
    // From the process's start: the chooser and the question before it are GTK's, untimed.
    mede(p, nullptr, [] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; },
         "the save did not end");
  }
  if (p.erro.empty() && j->projeto->getArquivos()->getNumero() != antes + 1)
    p.erro = "the saved file did not join the project";
  v->setArquivo(nullptr);
  return p;
}

std::string caminhoSalvarVolume()
{
  static const std::string c = saidaDeMedida("TARN_BENCH_PAUSAS_VOLUME", "tarn_pausas_volume.dvp");
  return c;
}

void BM_SalvarVolume(benchmark::State& estado)
{
  rodaCaso(estado, "Salvar volume 1 GB num arquivo novo", [](bool comCarga) {
    removeSaida(caminhoSalvarVolume());
    return salvarVolume(caminhoSalvarVolume(), comCarga);
  });
}
BENCHMARK(BM_SalvarVolume)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Over the file a save wrote before (made first when missing), beside the hog.
void BM_SalvarVolumeSobreOAntigo(benchmark::State& estado)
{
  rodaCaso(estado, "Salvar volume 1 GB sobre o arquivo antigo", [](bool comCarga) {
    if (::access(caminhoSalvarVolume().c_str(), F_OK) != 0) {
      Pausa primeiro = salvarVolume(caminhoSalvarVolume(), false);
      if (!primeiro.erro.empty()) {
        primeiro.erro = "the first save failed: " + primeiro.erro;
        return primeiro;
      }
    }
    return salvarVolume(caminhoSalvarVolume(), comCarga);
  });
}
BENCHMARK(BM_SalvarVolumeSobreOAntigo)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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

// The 1 GB float file in the open project, as a file object read for the first time (no range,
// no histogram kept), read through twice as a file read before.
ArquivoDVP* arquivoNoProjeto()
{
  const std::string dvp = arquivoGrande();
  ArquivoDVP* a = new ArquivoDVP(dvp.c_str());
  a->setNome(dvp.c_str());
  janela()->projeto->adicionaArquivo(a);
  aquece(semExtensao(dvp) + ".dat");
  return a;
}

Pausa primeiroQuantizar(bool comCarga)
{
  const std::string saida = saidaDeMedida("TARN_BENCH_PAUSAS_QUANTIZADO", "tarn_pausas_quantizado.dvp");
  JanelaDeMedida* j = janela();
  ArquivoDVP* a = arquivoNoProjeto();
  const int antes = j->projeto->getArquivos()->getNumero();
  removeSaida(saida);
  ::sync();
  Pausa p;
  std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU : nullptr);
  // The scan and the dialog while its histogram is made, to its "Ok" (the save chooser that
  // follows is GTK's, untimed); then the run.
  Pausa dialogo;
  {
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    Respostas respostas(saida, &lacuna);
    j->getExecucoes().quantiza(a, a->getNome());
    nota(dialogo, lacuna);
    dialogo.segundos = segundosPassados(t0);
  }
  mede(p, nullptr, [&] { return j->getExecucoes().emCurso().empty(); }, "the run did not end");
  if (dialogo.maiorMs > p.maiorMs) {
    p.maiorMs = dialogo.maiorMs;
    p.quandoMs = dialogo.quandoMs;
    p.cpuMs = dialogo.cpuMs;
    p.passo = dialogo.passo + " (varredura e dialogo)";
  }
  p.segundos += dialogo.segundos;
  if (p.erro.empty() && j->projeto->getArquivos()->getNumero() != antes + 1)
    p.erro = "the quantised file was not handed over";
  return p;
}

void BM_PrimeiroQuantizar(benchmark::State& estado)
{
  rodaCaso(estado, "primeiro Quantizar de 1 GB (varredura, histograma, execucao)", primeiroQuantizar);
}
BENCHMARK(BM_PrimeiroQuantizar)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The named filter over a new 256 x 256 x 512 volume of random bytes in the open project, from
// its start to the result's hand-over.
Pausa filtra(const char* nome, bool comCarga)
{
  JanelaDeMedida* j = janela();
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
  Pausa p;
  Lista* filtros = j->getExecucoes().getPrototiposFiltro();
  const int indice = filtros->indiceDoNome(nome);
  FiltroVolumetrico* prototipo = indice >= 0 ? static_cast<FiltroVolumetrico*>(filtros->get(indice)) : nullptr;
  if (!prototipo) {
    p.erro = std::string("no filter ") + nome;
    return p;
  }
  const Lista* volumes = j->projeto->getVolumes();
  const int antes = volumes->getNumero();
  std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU : nullptr);
  mede(p, [&] { j->getExecucoes().iniciaFiltro(prototipo, v); },
       [&] { return processos_numero() == 0 && volumes->getNumero() > antes && KelGetHandle("hbox") == nullptr; },
       "the filter did not end");
  return p;
}

void BM_Eigenstructure(benchmark::State& estado)
{
  rodaCaso(estado, "Eigenstructure 256 x 256 x 512", [](bool comCarga) { return filtra("Eigenstructure", comCarga); });
}
BENCHMARK(BM_Eigenstructure)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Laplaciano(benchmark::State& estado)
{
  rodaCaso(estado, "filtro Laplaciano 256 x 256 x 512", [](bool comCarga) { return filtra("Laplaciano", comCarga); });
}
BENCHMARK(BM_Laplaciano)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// "Envelope" over the 1 GB file into an output that replaces an old one; "Cancela" once every
// trace is written and the end (the new data synced, then put in place) runs. The pause is timed
// from the click to the run's hand-over, and on to the copy's snapshot after it.
Pausa cancelaNoFim(bool comCarga)
{
  const std::string saida = saidaDeMedida("TARN_BENCH_PAUSAS_ENVELOPE", "tarn_pausas_envelope.dvp");
  JanelaDeMedida* j = janela();
  ArquivoDVP* a = arquivoNoProjeto();
  Pausa p;
  Lista* atributos = j->getExecucoes().getPrototiposAtributo();
  const int indice = atributos->indiceDoNome("Envelope");
  Atributo* envelope = indice >= 0 ? static_cast<Atributo*>(atributos->get(indice)) : nullptr;
  if (!envelope) {
    p.erro = "no Envelope attribute";
    return p;
  }
  // An old output of the name: the run's end syncs the new data before it replaces it.
  removeSaida(saida);
  for (const std::string& f : {saida, semExtensao(saida) + ".dat"})
    if (FILE* vazio = std::fopen(f.c_str(), "w"))
      std::fclose(vazio);
  ::sync();
  std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU : nullptr);
  {
    Respostas respostas(saida);
    j->getExecucoes().calculaAtributo(a, envelope, a->getNome());
  }
  if (j->getExecucoes().emCurso().size() != 1) {
    p.erro = "the run did not start";
    return p;
  }
  AtributoProcesso* processo = static_cast<AtributoProcesso*>(j->getExecucoes().emCurso()[0].processo);
  JanelaProcesso* janelaProcesso = j->getExecucoes().emCurso()[0].janela;
  // Every trace written: the step that found it so started the end.
  if (!rodaLacoAte([&] {
        return j->getExecucoes().emCurso().empty() || (processo->getUltimoPasso() == 0 && processo->getProgresso() >= 1.0);
      }) ||
      j->getExecucoes().emCurso().empty()) {
    p.erro = "the run ended before its end stage was seen";
    return p;
  }
  mede(p, [&] { janelaProcesso->cancela(); }, [&] { return j->getExecucoes().emCurso().empty(); }, "the run did not end");
  return p;
}

void BM_CancelaNoFim(benchmark::State& estado)
{
  rodaCaso(estado, "Cancela no fim de um Envelope de 1 GB sobre uma saida antiga", cancelaNoFim);
}
BENCHMARK(BM_CancelaNoFim)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The recovery copy of the open project of 10,000 objects with an unsaved change, as the loop's
// thread writes it at an end from outside (Projeto::guardaRecuperacao: the continuous copy's
// writer stopped, the last copy written): its wall-clock time is a pause of the window.
void BM_CopiaDeRecuperacao(benchmark::State& estado)
{
  if (!abreGrande())
    return estado.SkipWithError("the project of 10000 objects could not be opened");
  Projeto* p = janela()->projeto;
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
  pausas.emplace_back("copia de recuperacao de " + std::to_string(OBJETOS) + " objetos", r);
  estado.counters["ms_por_copia"] = mediana(ms);
  estado.SetLabel("copia de recuperacao de " + std::to_string(OBJETOS) + " objetos (" + r.carga + ")");
  fechaNaJanela(janela());
}
BENCHMARK(BM_CopiaDeRecuperacao)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  const RecentesProprios recentes;
  rodaMedidas(&argc, argv);
  fechaNaJanela(janela());
  std::printf("\nmaiores pausas do laco num projeto de %d objetos aberto, com a copia de recuperacao ligada "
              "(meta < 50 ms quieto, < 100 ms ao lado de uma carga de CPU):\n",
              OBJETOS);
  bool ok = true;
  for (const auto& p : pausas) {
    if (p.first.rfind("copia de recuperacao", 0) == 0) {
      std::printf("%s: %.1f ms por copia (mediana), maior %.1f ms, pausa do laco numa saida de fora (%s)\n",
                  p.first.c_str(), 1000 * p.second.segundos, p.second.maiorMs, p.second.carga.c_str());
      continue;
    }
    std::printf("%s: maior pausa do laco %.1f ms aos %.0f ms, %.1f ms dela com a CPU (passo %s) em %.1f s, %llu "
                "copias gravadas (%s)\n",
                p.first.c_str(), p.second.maiorMs, p.second.quandoMs, p.second.cpuMs, p.second.passo.c_str(),
                p.second.segundos, static_cast<unsigned long long>(p.second.copias), p.second.carga.c_str());
    ok = ok && p.second.maiorMs < (p.second.comCarga ? 100 : 50);
  }
  std::printf("meta pausas do laco < 50 ms quieto, < 100 ms ao lado da carga: %s (bench_pausas em %.0f s)\n",
              ok ? "atingida" : "NAO atingida", segundosPassados(inicioDoPrograma));
  if (!std::getenv("TARN_BENCH_MANTEM")) {
    for (const std::string& c : criados)
      std::remove(c.c_str());
    std::error_code erro;
    std::filesystem::remove_all(pastaDoProjeto(), erro);
  }
  return 0;
}
