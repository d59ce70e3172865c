// Remote DVP volumes over the loopback test service (servidor_zep) beside the same files on the
// local disk, in one run: every whole-volume run a user starts on a volume, done on the remote
// file and on the local one alternately (three rounds, the order swapped each round, medians):
//   - the range scan of a float DVP (VarreduraValores, as "Quantizar" runs it first);
//   - the quantisation of that volume into a local byte DVP, through the process's steps;
//   - an "Envelope" of it into a local float DVP, through the attribute's steps;
//   - the load of a byte DVP as a volume (one request per inline).
// The float volume is 128 x 256 x 1000 samples (131 MB), the byte one 512 x 256 x 1000 (131 MB).
// Prints
// each rate (input bytes over wall-clock time), the remote/local ratio (goal: at least 0.5 for
// every run) and the load average beside each; then the loopback's own copy rate, measured in the
// same run (plain TCP streams on 127.0.0.1 between two threads, as many streams as the run's
// threads), which bounds what any remote run can reach here. The folder is TARN_BENCH_ZEP (default:
// tarn_bench_zep in the temporary folder); the volumes are written when missing.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "Envelope.h"
#include "GridVolumetrico.h"
#include "Quantizador.h"
#include "ServidorZep.h"
#include "VarreduraValores.h"
#include "VolumeUChar.h"
#include "zepOrb.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The byte volume: 512 inlines of 256 crosslines and 1000 samples.
const int NI_CHAR = 512, NX_CHAR = 256, NT_CHAR = 1000;
const int64_t BYTES_CHAR = int64_t{NI_CHAR} * NX_CHAR * NT_CHAR;
const int INLINES = 128, CROSSLINES = 256, TEMPOS = 1000;
const int64_t BYTES_REAIS = int64_t{INLINES} * CROSSLINES * TEMPOS * 4;
const int RODADAS = 3;

std::string raiz, pastaProjeto;
std::unique_ptr<ServidorZep> servidor;
std::unique_ptr<zepapi::ZEPFileSystem> fs;

struct Resultado {
  double local = 0, remoto = 0; // bytes per second, medians
  std::string carga;
};
std::map<std::string, Resultado> resultados;

void escreveDescricao(const std::string& nome, const GridVolumetrico& g, const char* tipo)
{
  FILE* d = std::fopen((pastaProjeto + "/" + nome + ".dvp").c_str(), "w");
  std::fprintf(d, "DVP2.0\n");
  g.imprime(d);
  std::fprintf(d, "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = %s\ndados = %s.dat\n", tipo,
               nome.c_str());
  std::fclose(d);
}

GridVolumetrico gridReais()
{
  GridVolumetrico g(0, INLINES - 1, 1, 0, CROSSLINES - 1, 1, 0.0f, 4.0f * (TEMPOS - 1), 4.0f);
  g.setCantos(0, 0, 1, 0, 1, 1, 0, 1);
  return g;
}

GridVolumetrico gridBytes()
{
  GridVolumetrico g(0, NI_CHAR - 1, 1, 0, NX_CHAR - 1, 1, 0.0f, 4.0f * (NT_CHAR - 1), 4.0f);
  g.setCantos(0, 0, 1, 0, 1, 1, 0, 1);
  return g;
}

void preparaVolumes()
{
  raiz = caminhoDeMedida("TARN_BENCH_ZEP", "tarn_bench_zep");
  pastaProjeto = raiz + "/ana/alfa";
  for (const std::string& p : {raiz, raiz + "/ana", pastaProjeto})
    ::mkdir(p.c_str(), 0777);
  FILE* s = std::fopen((raiz + "/ana/.senha").c_str(), "w");
  std::fputs("s1\n", s);
  std::fclose(s);
  escreveDescricao("bytes", gridBytes(), "char");
  garanteArquivo(pastaProjeto + "/bytes.dat", BYTES_CHAR, [&] {
    FILE* f = std::fopen((pastaProjeto + "/bytes.dat").c_str(), "wb");
    std::vector<unsigned char> linha(size_t{NX_CHAR} * NT_CHAR);
    for (int i = 0; i < NI_CHAR; ++i) {
      for (size_t k = 0; k < linha.size(); ++k)
        linha[k] = static_cast<unsigned char>((k * 7 + i * 13) & 0xff);
      std::fwrite(linha.data(), 1, linha.size(), f);
    }
    std::fclose(f);
  });
  escreveDescricao("reais", gridReais(), "float");
  garanteArquivo(pastaProjeto + "/reais.dat", BYTES_REAIS, [&] {
    FILE* f = std::fopen((pastaProjeto + "/reais.dat").c_str(), "wb");
    std::vector<float> traco(TEMPOS);
    for (int k = 0; k < INLINES * CROSSLINES; ++k) {
      for (int i = 0; i < TEMPOS; ++i)
        traco[static_cast<size_t>(i)] = 3.0f * std::sin(0.013f * i + 0.0007f * k) * std::cos(0.0021f * i);
      std::fwrite(traco.data(), sizeof(float), traco.size(), f);
    }
    std::fclose(f);
  });
}

std::unique_ptr<ArquivoDVP> abre(bool remoto, const std::string& nome)
{
  if (!remoto)
    return std::unique_ptr<ArquivoDVP>(new ArquivoDVP((pastaProjeto + "/" + nome + ".dvp").c_str()));
  zepapi::ZEPProject* p = fs->openProject("ana", "s1", "alfa");
  return std::unique_ptr<ArquivoDVP>(new ArquivoGDVP(p, p->getFile((nome + ".dvp").c_str())));
}

// The runs, each over a freshly opened file.
bool varredura(bool remoto)
{
  std::unique_ptr<ArquivoDVP> a = abre(remoto, "reais");
  VarreduraValores v(a.get());
  return v.executaTudo();
}

bool quantizacao(bool remoto)
{
  std::unique_ptr<ArquivoDVP> a = abre(remoto, "reais");
  Quantizador q(-3.0f, 3.0f, -3.0f, 3.0f, false);
  const std::string saida = raiz + (remoto ? "/q_remoto.dvp" : "/q_local.dvp");
  if (!a->iniciaLeitura() || !a->quantiza(&q, saida.c_str()))
    return false;
  std::unique_ptr<ArquivoVolumetrico> copia(a->getCopiaQuantizada());
  while (a->quantizaProximosTracos() > 0) {
  }
  const bool ok = a->terminaQuantizacao() && !a->getErroQuantizacao();
  a->terminaLeitura();
  return ok;
}

bool envelope(bool remoto)
{
  std::unique_ptr<ArquivoDVP> a = abre(remoto, "reais");
  Envelope e;
  GridVolumetrico g = gridReais();
  const std::string saida = raiz + (remoto ? "/env_remoto.dvp" : "/env_local.dvp");
  e.configura(a.get(), &g, saida.c_str());
  std::unique_ptr<ArquivoVolumetrico> arquivoSaida(e.getArquivoSaida());
  if (!arquivoSaida || !e.inicia())
    return false;
  while (e.executaPassos() > 0) {
  }
  return e.termina() && e.concluido();
}

bool carga(bool remoto)
{
  std::unique_ptr<ArquivoDVP> a = abre(remoto, "bytes");
  VolumeUChar v(a.get(), gridBytes());
  return v.getAmostras() != nullptr;
}

// Bytes a second that fluxos TCP streams on the loopback carry at once, each sending its share of
// total bytes in writes of 256 kB to a reader of its own (0 when the sockets cannot be had).
double taxaLoopback(int fluxos, int64_t total)
{
  const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof endereco;
  if (escuta < 0 || ::bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
      ::listen(escuta, fluxos) != 0 || ::getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
    if (escuta >= 0)
      ::close(escuta);
    return 0;
  }
  std::vector<int> clientes, servidores;
  for (int i = 0; i < fluxos; ++i) {
    const int c = ::socket(AF_INET, SOCK_STREAM, 0);
    if (c < 0 || ::connect(c, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
      if (c >= 0)
        ::close(c);
      break;
    }
    clientes.push_back(c);
    servidores.push_back(::accept(escuta, nullptr, nullptr));
  }
  ::close(escuta);
  double taxa = 0;
  if (static_cast<int>(clientes.size()) == fluxos) {
    const int64_t porFluxo = total / fluxos;
    const size_t escrita = size_t{256} << 10;
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < fluxos; ++i) {
      threads.emplace_back([&, i] {
        std::vector<char> b(escrita, 1);
        for (int64_t falta = porFluxo; falta > 0;) {
          const ssize_t k = ::send(servidores[i], b.data(), static_cast<size_t>(std::min<int64_t>(falta, escrita)), 0);
          if (k <= 0)
            break;
          falta -= k;
        }
      });
      threads.emplace_back([&, i] {
        std::vector<char> b(escrita);
        for (int64_t falta = porFluxo; falta > 0;) {
          const ssize_t k = ::recv(clientes[i], b.data(), static_cast<size_t>(std::min<int64_t>(falta, escrita)), 0);
          if (k <= 0)
            break;
          falta -= k;
        }
      });
    }
    for (std::thread& t : threads)
      t.join();
    taxa = static_cast<double>(porFluxo * fluxos) / segundosPassados(t0);
  }
  for (int d : clientes)
    ::close(d);
  for (int d : servidores)
    if (d >= 0)
      ::close(d);
  return taxa;
}

// Rounds of the run on both files, the order swapped each round; the medians and the load.
void mede(benchmark::State& state, const char* nome, const std::function<bool(bool)>& corrida, int64_t bytes)
{
  std::vector<double> taxas[2];
  for (auto _ : state) {
    for (int r = 0; r < RODADAS; ++r)
      for (int k = 0; k < 2; ++k) {
        const bool remoto = (k + r) % 2 == 1;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = corrida(remoto);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
          state.SkipWithError(remoto ? "the remote run failed" : "the local run failed");
          return;
        }
        taxas[remoto].push_back(static_cast<double>(bytes) / s);
      }
  }
  Resultado& r = resultados[nome];
  r.local = mediana(taxas[0]);
  r.remoto = mediana(taxas[1]);
  r.carga = textoCarga();
  state.counters["local_MB/s"] = r.local / 1e6;
  state.counters["remote_MB/s"] = r.remoto / 1e6;
  state.counters["remote/local"] = r.remoto / r.local;
}

void BM_Varredura(benchmark::State& s) { mede(s, "range scan", varredura, BYTES_REAIS); }
void BM_Quantizacao(benchmark::State& s) { mede(s, "quantisation", quantizacao, BYTES_REAIS); }
void BM_Envelope(benchmark::State& s) { mede(s, "Envelope", envelope, BYTES_REAIS); }
void BM_CargaVolume(benchmark::State& s) { mede(s, "volume load", carga, BYTES_CHAR); }


BENCHMARK(BM_Varredura)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quantizacao)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Envelope)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargaVolume)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  preparaVolumes();
  servidor.reset(new ServidorZep(raiz));
  zepOrbInit(0, nullptr);
  try {
    char* endereco = zepMakeCorbaloc("127.0.0.1", servidor->getPortaTexto().c_str());
    fs.reset(zepOpenFileSystem(endereco));
    delete[] endereco;
  } catch (zepapi::Exception* e) {
    std::fprintf(stderr, "bench_zep: %s\n", e->getClientMessage());
    delete e;
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nwhole runs over a remote DVP on loopback against the same run over the local file "
              "(goal: remote/local at least 0.5)\n");
  for (const auto& [nome, r] : resultados)
    std::printf("%-13s remote %7.0f MB/s, local %7.0f MB/s, remote/local %.2f  (%s)\n", nome.c_str(), r.remoto / 1e6,
                r.local / 1e6, r.remoto / r.local, r.carga.c_str());
  // The loopback alone, three times (the median), with as many streams as the runs' threads.
  const int fluxos = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<double> loopback;
  for (int r = 0; r < RODADAS; ++r)
    loopback.push_back(taxaLoopback(fluxos, BYTES_REAIS * 4));
  const double lo = mediana(loopback);
  std::printf("loopback      %7.0f MB/s over %d TCP streams (%s)", lo / 1e6, fluxos, textoCarga().c_str());
  auto varredura = resultados.find("range scan");
  if (lo > 0 && varredura != resultados.end())
    std::printf(": the remote range scan carries %.2f of it", varredura->second.remoto / lo);
  std::printf("\n");
  fs.reset();
  servidor.reset();
  for (const char* f : {"/q_remoto", "/q_local", "/env_remoto", "/env_local"})
    for (const char* e : {".dvp", ".dat"})
      std::remove((raiz + f + e).c_str());
  return 0;
}
