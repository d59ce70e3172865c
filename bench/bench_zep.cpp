// Remote DVP reading over the loopback service: a 256 x 256 x 256 "char" volume (16 MiB) read as
// one block (one request per inline) and trace by trace (one request per trace) through the
// remote file, beside the local reader on the same files; the remote-to-local ratios are
// printed at the end. The folder is TARN_BENCH_ZEP (default: tarn_bench_zep in the temporary
// folder); the volume is written first when it is missing. Needs the test server (servidor_zep).
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "ServidorZep.h"
#include "zepOrb.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const int N = 256;
const int64_t BYTES = int64_t{N} * N * N;

std::string raiz, pastaProjeto;
std::unique_ptr<ServidorZep> servidor;
std::unique_ptr<zepapi::ZEPFileSystem> fs;
// Bytes per second of each measure, by name, for the ratios.
std::map<std::string, double> taxas;

void preparaVolume()
{
  raiz = caminhoDeMedida("TARN_BENCH_ZEP", "tarn_bench_zep");
  pastaProjeto = raiz + "/ana/alfa";
  for (const std::string& p : {raiz, raiz + "/ana", pastaProjeto})
    ::mkdir(p.c_str(), 0777);
  FILE* s = std::fopen((raiz + "/ana/.senha").c_str(), "w");
  std::fputs("s1\n", s);
  std::fclose(s);
  const std::string dvp = pastaProjeto + "/vol.dvp";
  FILE* d = std::fopen(dvp.c_str(), "w");
  std::fprintf(d,
               "DVP2.0\ninline_inicial = 0\ninline_final = %d\ninline_incremento = 1\n"
               "crossline_inicial = 0\ncrossline_final = %d\ncrossline_incremento = 1\n"
               "tempo_inicial = 0\ntempo_final = %d\ntempo_incremento = 4\n"
               "P1 = ( 0 , 0 )\nP2 = ( 1 , 0 )\nP3 = ( 1 , 1 )\nP4 = ( 0 , 1 )\n"
               "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = vol.dat\n",
               N - 1, N - 1, 4 * (N - 1));
  std::fclose(d);
  const std::string dat = pastaProjeto + "/vol.dat";
  garanteArquivo(dat, BYTES, [&] {
    FILE* f = std::fopen(dat.c_str(), "wb");
    std::vector<unsigned char> linha(size_t{N} * N);
    for (int i = 0; i < N; ++i) {
      for (size_t k = 0; k < linha.size(); ++k)
        linha[k] = static_cast<unsigned char>((k * 7 + i * 13) & 0xff);
      std::fwrite(linha.data(), 1, linha.size(), f);
    }
    std::fclose(f);
  });
}

std::unique_ptr<ArquivoVolumetrico> abre(bool remoto)
{
  if (!remoto)
    return std::unique_ptr<ArquivoVolumetrico>(new ArquivoDVP((pastaProjeto + "/vol.dvp").c_str()));
  zepapi::ZEPProject* p = fs->openProject("ana", "s1", "alfa");
  return std::unique_ptr<ArquivoVolumetrico>(new ArquivoGDVP(p, p->getFile("vol.dvp")));
}

void mede(benchmark::State& state, const char* nome, bool remoto, bool bloco)
{
  std::unique_ptr<ArquivoVolumetrico> a = abre(remoto);
  std::vector<unsigned char> destino(static_cast<size_t>(BYTES));
  double segundos = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    a->iniciaLeitura();
    if (bloco) {
      a->leBloco(destino.data());
    } else {
      for (int t = 0; t < N * N; ++t)
        a->leTraco(destino.data() + int64_t{t} * N);
    }
    a->terminaLeitura();
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(destino.data());
  }
  state.SetBytesProcessed(state.iterations() * BYTES);
  taxas[nome] = static_cast<double>(state.iterations()) * BYTES / segundos;
}

void BM_RemotoBloco(benchmark::State& s) { mede(s, "remoto_bloco", true, true); }
void BM_LocalBloco(benchmark::State& s) { mede(s, "local_bloco", false, true); }
void BM_RemotoTracos(benchmark::State& s) { mede(s, "remoto_tracos", true, false); }
void BM_LocalTracos(benchmark::State& s) { mede(s, "local_tracos", false, false); }

BENCHMARK(BM_RemotoBloco)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalBloco)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemotoTracos)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalTracos)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  preparaVolume();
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
  for (const char* m : {"bloco", "tracos"}) {
    const std::string r = std::string("remoto_") + m, l = std::string("local_") + m;
    if (taxas.count(r) && taxas.count(l))
      std::printf("%s: remoto %.0f MB/s, local %.0f MB/s, remoto/local %.3f\n", m, taxas[r] / 1e6, taxas[l] / 1e6,
                  taxas[r] / taxas[l]);
  }
  fs.reset();
  servidor.reset();
  return 0;
}
