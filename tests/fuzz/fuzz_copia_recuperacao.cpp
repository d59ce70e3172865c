// The reading of a project's recovery copy, as the next open finds it beside the project: the
// file read through its checks, then, when taken, the project loaded from it.
//
// The first byte chooses how the rest becomes the file: as it is (the mark, the checksum and the
// sizes must then be right by chance: the checks are what is reached), or as the body of a copy
// of "base" sealed with its right checksum (the entries' parsing and the project loader are what
// is reached), under the mark of a copy that records its saved state (the second bit: the body
// then holds the base line) or of one that does not. Beside it lies a small valid project
// ("base": a DVP file and its volume, a table, a slice and two seeds) whose files a copy may
// name. A copy taken is weighed against that project's saved state, as Abrir weighs it, and
// loaded as Abrir would: over the save when it continues it, apart (read-only) when not.
//
// "@PASTA@" in a sealed input stands for the folder, "@BASE@" for the base line of that project's
// saved state (the folder's identity differs from process to process). The seed corpus
// (seeds/fuzz_copia_recuperacao) holds that project's own copy, sealed, in both forms; setting
// TARN_FUZZ_SEMENTE_RECUPERACAO to a path writes them there (the second with "_com_base" after
// the path) and ends the process.
#include "ArquivoDVP.h"
#include "CopiaDeRecuperacao.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "Lut1D.h"
#include "PastaDoProcesso.h"
#include "Projeto.h"
#include "Selo.h"
#include "Semente.h"
#include "VolumeUChar.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string pasta;
// Stands for the fixture's folder in a sealed input.
const char PASTA[] = "@PASTA@";
const GridVolumetrico kGrid(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);

void preparaPasta()
{
  pasta = pastaDoProcesso("fuzz_copia_recuperacao");
  std::string amostras(96, '\0');
  for (size_t i = 0; i < amostras.size(); ++i)
    amostras[i] = static_cast<char>(i * 7);
  gravaArquivo(pasta + "/sismica.dat", amostras);
  FILE* d = std::fopen((pasta + "/sismica.dvp").c_str(), "w");
  std::fprintf(d, "DVP2.0\n");
  kGrid.imprime(d);
  std::fprintf(d, "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = sismica.dat\n");
  std::fclose(d);
  Projeto p("base", pasta.c_str(), "Tempo", kGrid);
  ArquivoDVP* a = new ArquivoDVP((pasta + "/sismica.dvp").c_str());
  a->setNome("sismica.dvp");
  p.adicionaArquivo(a);
  VolumeUChar* v = new VolumeUChar(a, kGrid);
  v->setNome("amplitude");
  p.adicionaVolume(v);
  Lut1D* minha = new Lut1D(256);
  minha->setNome("minha");
  minha->insereMarca(40, 0.25f, 0.5f, 0.75f);
  p.adicionaLut1D(minha);
  Fatia* f = new Fatia(v, minha, Fatia::INLINE, 2);
  f->setNome("fatia_inline");
  p.adicionaFatia(f);
  p.adicionaSemente(new Semente(2, 3, 8.0f));
  p.adicionaSemente(new Semente(1, 1, 0.0f));
  p.salva();
}

// Stands for the base line of the fixture's saved state in a sealed input.
const char BASE[] = "@BASE@";

// The body of a copy of "base" with the checksum and size that fit it, under the mark of either
// form.
std::string sela(const std::string& corpo, bool comBase)
{
  return std::string(comBase ? "TARN-RECUPERACAO 2\n" : "TARN-RECUPERACAO 1\n") + "soma = " +
         Selo::hexa(Selo::soma(corpo)) + "\ntamanho " + std::to_string(corpo.size()) + "\n" + corpo;
}

// The base line a copy of the fixture's saved state records.
std::string linhaDaBase()
{
  const std::string b = CopiaDeRecuperacao::codifica("base", std::vector<CopiaDeRecuperacao::Arquivo>{}, CopiaDeRecuperacao::baseDoSalvo(pasta, "base"));
  const size_t inicio = b.find("\nbase ") + 1;
  return b.substr(inicio, b.find('\n', inicio) - inicio);
}

// The saved project as a sealed body: the copy its own files make.
std::string corpoDaBase()
{
  std::vector<CopiaDeRecuperacao::Arquivo> arquivos;
  for (const char* nome : {"base.pcq", "base.grid", "lut1d_011.ocq", "volume_001.ocq", "arquivo_001.ocq",
                           "fatia_001.ocq", "sementes.ocq"})
    arquivos.push_back({nome, leArquivo(pasta + "/" + nome)});
  std::string b = CopiaDeRecuperacao::codifica("base", arquivos);
  b = b.substr(b.find("\nprojeto ") + 1);
  // The folder differs from process to process: the seed names it by a mark.
  for (size_t k = b.find(pasta); k != std::string::npos; k = b.find(pasta, k + 1))
    b.replace(k, pasta.size(), PASTA);
  return b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Horizonte::setMaximoNos(4096);
  Fatia::forcaCaminho(1);
  preparaPasta();
  if (const char* semente = std::getenv("TARN_FUZZ_SEMENTE_RECUPERACAO")) {
    const std::string corpo = corpoDaBase();
    gravaArquivo(semente, std::string(1, '\1') + corpo);
    const size_t arquivos = corpo.find("arquivo ");
    gravaArquivo(std::string(semente) + "_com_base",
                 std::string(1, '\3') + corpo.substr(0, arquivos) + BASE + "\n" + corpo.substr(arquivos));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (pasta.empty() || tamanho == 0)
    return 0;
  std::string resto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  const bool selado = (dados[0] & 1) != 0;
  if (selado) {
    // A remote block would make the load connect to whatever server the input names.
    for (size_t k = resto.find("galmora"); k != std::string::npos; k = resto.find("galmora"))
      resto[k] = 'G';
    for (size_t k = resto.find(PASTA); k != std::string::npos; k = resto.find(PASTA, k + pasta.size()))
      resto.replace(k, sizeof PASTA - 1, pasta);
    static const std::string base = linhaDaBase();
    for (size_t k = resto.find(BASE); k != std::string::npos; k = resto.find(BASE, k + base.size()))
      resto.replace(k, sizeof BASE - 1, base);
    resto = sela(resto, (dados[0] & 2) != 0);
  }
  gravaArquivo(CopiaDeRecuperacao::caminho(pasta, "base"), resto);
  CopiaDeRecuperacao copia;
  if (copia.le(pasta, "base") == CopiaDeRecuperacao::VALIDA && selado) {
    Projeto salvo("base", (pasta + "/").c_str(), "Tempo", kGrid);
    const bool continua = copia.getBase().mesmaQue(CopiaDeRecuperacao::baseDoSalvo(pasta, "base"));
    try {
      Projeto recuperado(salvo, copia, continua ? Projeto::ESCRITA : Projeto::LEITURA);
    } catch (ExcecaoBase&) {
    }
  }
  Item::setVersaoCarga(0);
  return 0;
}
