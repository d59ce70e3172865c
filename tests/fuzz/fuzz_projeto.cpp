// The project loader: a project file and object files it may name, all taken from the input
// (parts separated by zero bytes: the ".pcq", a 1D table, a horizon, the grid, the seeds file
// and a well), beside a small valid project written once per process whose other object files
// the input may name: a DVP file (3 x 4 x 8 byte samples) and its volume, two 1D tables, two
// slices, a horizon, a polygonal slice, a probe, rays, two seeds and two wells (one with a
// trajectory and a LAS set of two curves, one empty).
//
// The seed corpus (seeds/fuzz_projeto) holds that project's own files, so that every section
// loader is reached, and the same with a well's file cut short or holding a point that is not a
// number (left out, the load going on), a count line that does not read and text after the last
// section (refused). Setting TARN_FUZZ_SEMENTE_PROJETO to a path writes the project's own files
// there, as one input, and ends the process.
#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "ArquivoLocal.h"
#include "LasArquivo.h"
#include "Lut1D.h"
#include "PastaDoProcesso.h"
#include "Poco.h"
#include "TrajetoriaArquivo.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Projeto.h"
#include "Raios.h"
#include "Semente.h"
#include "VolumeUChar.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string pasta;

// The files an input stands for, in its order.
const char* const NOMES[] = {"campo.pcq", "lut1d_011.ocq", "horizonte_001.ocq", "campo.grid", "sementes.ocq",
                             "poco_001.ocq"};
const size_t PARTES = sizeof NOMES / sizeof NOMES[0];

Lut1D* novaLut(const char* nome, int marca)
{
  Lut1D* l = new Lut1D(256);
  l->setNome(nome);
  l->insereMarca(marca, 0.25f, 0.5f, 0.75f);
  return l;
}

// Rays of 2 lines x 2 rays x 3 samples going down, loaded whole, without a table.
Raios* raios()
{
  std::string b;
  for (int l = 0; l < 2; ++l)
    for (int r = 0; r < 2; ++r)
      for (int eixo = 0; eixo < 3; ++eixo)
        for (int s = 0; s < 3; ++s) {
          const float v = eixo == 0 ? 10.0f * (1 + l) : eixo == 1 ? 2.0f * (1 + r) : 4.0f * (s + 1);
          uint32_t w;
          std::memcpy(&w, &v, 4);
          for (int k = 3; k >= 0; --k)
            b.push_back(static_cast<char>((w >> (8 * k)) & 0xff));
        }
  gravaArquivo(pasta + "/tracado.bin", b);
  gravaArquivo(pasta + "/tracado.raio", "arq_raios = " + pasta +
                                            "/tracado.bin\nn_raios_por_linha = 2\nn_amostras_por_raio = 3\n"
                                            "posicao_inicialX = 0\nposicao_inicialY = 0\nn1 = 20\nd1 = 4\n"
                                            "n2 = 20\nd2 = 2\nn3 = 20\nd3 = 10\n");
  Raios* r = new Raios((pasta + "/tracado.raio").c_str());
  GridVolumetrico g;
  r->calculaGrid(&g);
  r->carregaFrentes(g);
  return r;
}

// The project "base", saved into the folder, so that fuzzed project files can name real objects.
void preparaPasta()
{
  pasta = pastaDoProcesso("fuzz_projeto");
  GridVolumetrico g(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);
  std::string amostras(96, '\0');
  for (size_t i = 0; i < amostras.size(); ++i)
    amostras[i] = static_cast<char>(i * 7);
  gravaArquivo(pasta + "/sismica.dat", amostras);
  FILE* d = std::fopen((pasta + "/sismica.dvp").c_str(), "w");
  std::fprintf(d, "DVP2.0\n");
  g.imprime(d);
  std::fprintf(d, "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = sismica.dat\n"
                  "tipo_de_quantizacao = UNIFORME\nmenor_valor_original = -10\nmaior_valor_original = 10\n"
                  "limiar_inferior = -8\nlimiar_superior = 8\n");
  std::fclose(d);
  Projeto p("base", pasta.c_str(), "Tempo", g);
  ArquivoDVP* a = new ArquivoDVP((pasta + "/sismica.dvp").c_str());
  a->setNome("sismica.dvp");
  p.adicionaArquivo(a);
  VolumeUChar* v = new VolumeUChar(a, g);
  v->setNome("amplitude");
  p.adicionaVolume(v);
  Lut1D* minha = novaLut("minha", 40);
  p.adicionaLut1D(minha);
  p.adicionaLut1D(novaLut("outra", 90));
  Fatia* f1 = new Fatia(v, minha, Fatia::INLINE, 2);
  f1->setNome("fatia_inline");
  p.adicionaFatia(f1);
  Fatia* f2 = new Fatia(v, p.getLut1DPadrao(), Fatia::TEMPO, 7);
  f2->setNome("fatia_tempo");
  p.adicionaFatia(f2);
  Horizonte* h = new Horizonte();
  h->setNome("topo");
  h->setGrid(GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 20.0f, 4.0f));
  h->alocaNos(4, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      h->setAtributo(r, c, 127);
      h->setAltura(r, c, static_cast<float>(4 * (r + c)));
    }
  h->setLut1D(minha);
  h->setVolume(v);
  p.adicionaHorizonte(h);
  Poligonal* poligonal = new Poligonal(v, minha);
  poligonal->setNome("secao");
  poligonal->adicionaPonto(1.5, 1.0);
  poligonal->adicionaPonto(2.0, 3.5);
  poligonal->adicionaPonto(3.0, 4.0);
  p.adicionaPoligonal(poligonal);
  Semente* s = new Semente(2, 3, 8.0f);
  s->setCor(0.5f, 0.25f, 1.0f);
  p.adicionaSemente(s);
  p.adicionaSemente(new Semente(1, 1, 0.0f));
  Probe* probe = new Probe(v, minha, 0, 1, -1, 2, 3, 9);
  probe->setNome("caixa");
  p.adicionaProbe(probe);
  p.adicionaRaios(raios());
  gravaArquivo(pasta + "/poco.txt", "# P-1\nMD INC Z X Y\n* 0 0 -4 1.5 1.25 0 0\n* 10 1 12.5 2.75 3.5 0 0\n");
  Poco* poco = new Poco(new TrajetoriaArquivo(new ArquivoLocal((pasta + "/poco.txt").c_str())), g);
  gravaArquivo(pasta + "/poco.las", "~W\n STRT.M 0 :\n STOP.M 10 :\n STEP.M 5 :\n NULL. -999 :\n WELL. P-1 :\n"
                                    "~C\n DEPT.M : d\n GR.API : \"gama\"\n~A\n0 -999\n5 40.125\n10 -3\n");
  poco->adicionaLas(new LasArquivo(new ArquivoLocal((pasta + "/poco.las").c_str())));
  p.adicionaPoco(poco);
  p.adicionaPoco(new Poco());
  p.salva();
}

// The saved project as one input: its own files in the order of NOMES.
void gravaSemente(const char* caminho)
{
  const char* const proprios[] = {"base.pcq",  "lut1d_011.ocq", "horizonte_001.ocq",
                                  "base.grid", "sementes.ocq",  "poco_001.ocq"};
  std::string s;
  for (const char* nome : proprios) {
    if (!s.empty())
      s += '\0';
    s += leArquivo(pasta + "/" + nome);
  }
  gravaArquivo(caminho, s);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Horizonte::setMaximoNos(4096);
  Fatia::forcaCaminho(1);
  preparaPasta();
  if (const char* semente = std::getenv("TARN_FUZZ_SEMENTE_PROJETO")) {
    gravaSemente(semente);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (pasta.empty())
    return 0;
  std::vector<std::string> partes(1);
  for (size_t i = 0; i < tamanho; ++i) {
    if (dados[i] == 0 && partes.size() < PARTES)
      partes.emplace_back();
    else
      partes.back() += static_cast<char>(dados[i]);
  }
  partes.resize(PARTES);
  // The remote block would make the load connect to whatever server the input names: the
  // head reader sees it as given, the loader without it.
  char s[256], po[256], u[256];
  gravaArquivo(pasta + "/campo.pcq", partes[0]);
  Projeto::leDadosConexao((pasta + "/campo.pcq").c_str(), s, po, u);
  for (size_t k = partes[0].find("galmora"); k != std::string::npos; k = partes[0].find("galmora"))
    partes[0][k] = 'G';
  for (size_t i = 0; i < PARTES; ++i)
    gravaArquivo(pasta + "/" + NOMES[i], partes[i]);
  try {
    Projeto p((pasta + "/campo.pcq").c_str());
  } catch (ExcecaoBase&) {
  }
  Item::setVersaoCarga(0);
  return 0;
}
