// The project loader: a project file and the object files it may name, all taken from the
// input (parts separated by zero bytes: the ".pcq", a 1D table, a horizon, the grid and the
// seeds file), beside a small valid DVP volume file and its volume written once per process.
#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "PastaDoProcesso.h"
#include "Projeto.h"
#include "VolumeUChar.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string pasta;

// A project of one DVP file (3 x 4 x 8 byte samples) and one volume, saved into the folder, so
// that fuzzed project files can name real objects.
void preparaPasta()
{
  pasta = pastaDoProcesso("fuzz_projeto");
  GridVolumetrico g(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);
  gravaArquivo(pasta + "/sismica.dat", std::string(96, '\x40'));
  FILE* d = std::fopen((pasta + "/sismica.dvp").c_str(), "w");
  std::fprintf(d, "DVP2.0\n");
  g.imprime(d);
  std::fprintf(d, "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = sismica.dat\n");
  std::fclose(d);
  Projeto p("base", pasta.c_str(), "Tempo", g);
  ArquivoDVP* a = new ArquivoDVP((pasta + "/sismica.dvp").c_str());
  a->setNome("sismica.dvp");
  p.adicionaArquivo(a);
  VolumeUChar* v = new VolumeUChar(a, g);
  v->setNome("amplitude");
  p.adicionaVolume(v);
  p.salva();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (pasta.empty()) {
    Horizonte::setMaximoNos(4096);
    Fatia::forcaCaminho(1);
    preparaPasta();
  }
  std::vector<std::string> partes(1);
  for (size_t i = 0; i < tamanho; ++i) {
    if (dados[i] == 0 && partes.size() < 5)
      partes.emplace_back();
    else
      partes.back() += static_cast<char>(dados[i]);
  }
  partes.resize(5);
  const char* nomes[] = {"campo.pcq", "lut1d_011.ocq", "horizonte_001.ocq", "campo.grid", "sementes.ocq"};
  // The remote block would make the load connect to whatever server the input names: the
  // head reader sees it as given, the loader without it.
  char s[256], po[256], u[256];
  gravaArquivo(pasta + "/campo.pcq", partes[0]);
  Projeto::leDadosConexao((pasta + "/campo.pcq").c_str(), s, po, u);
  for (size_t k = partes[0].find("galmora"); k != std::string::npos; k = partes[0].find("galmora"))
    partes[0][k] = 'G';
  for (int i = 0; i < 5; ++i)
    gravaArquivo(pasta + "/" + nomes[i], partes[i]);
  try {
    Projeto p((pasta + "/campo.pcq").c_str());
  } catch (ExcecaoBase&) {
  }
  Item::setVersaoCarga(0);
  return 0;
}
