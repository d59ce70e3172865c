// Remote DVP volumes over the loopback service: every read equals the local reader's and numpy's
// slice of the raw samples, the requests of a reading, the object file, and the remote input
// the reader refuses.
#include "../src/ApoioProcesso.h"
#include "../src/ApoioPython.h"
#include "../src/ApoioTexto.h"
#include "ApoioZep.h"
#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "AtributoProcesso.h"
#include "Envelope.h"
#include "ConexaoGM.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Quantizador.h"
#include "VolumeUChar.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// numpy slices the raw samples file: np.fromfile(...)[header:] reshaped (inline, crossline,
// time), sliced [i0::si, j0::sj, t0:t1:st], written as native values.
const char* const CORTE = R"(
import sys
import numpy as np
dat, dtype, header, nil, nxl, nt, saida = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]), sys.argv[7]
i0, si, ni, j0, sj, nj, t0, st, ntr = map(int, sys.argv[8:17])
v = np.fromfile(dat, dtype=np.uint8)[header:].view(dtype).reshape(nil, nxl, nt)
sub = v[i0:i0 + (ni - 1) * si + 1:si, j0:j0 + (nj - 1) * sj + 1:sj, t0:t0 + (ntr - 1) * st + 1:st]
sub.astype('u1' if dtype == 'u1' else '<f4').tofile(saida)
)";

// The file grid of the tests: inlines 0-6, crosslines 1-9, times 0-44 step 4.
GridVolumetrico gridArquivo()
{
  return GridVolumetrico(0, 6, 1, 1, 9, 1, 0.0f, 44.0f, 4.0f);
}

struct Volume {
  const char* nome;
  const char* versao;
  const char* tipo;
  const char* dtype;
  int header;
  const char* quantizacao; // the lines after "dados"
  int bytes;
};

const Volume VOLUMES[] = {
    {"bytes", "DVP2.0", "char", "u1", 0,
     "tipo_de_quantizacao = UNIFORME_SIMETRICO\nmenor_valor_original = -3.5\nmaior_valor_original = 4.25\n"
     "limiar_inferior = -3\nlimiar_superior = 3\n",
     1},
    {"reais", "DVP1.0", "float", "<f4", 37, "tipo_de_quantizacao = UNIFORME\nmenor_valor_original = -1\n", 4},
    {"reais_be", "DVP2.0", "float_be", ">f4", 5, "tipo_de_quantizacao = NULO\n", 4},
};

class ArquivoGDVPZep : public testing::Test {
protected:
  void SetUp() override
  {
    iniciaOrbDeTeste();
    raiz = arvoreZep("zep_gdvp");
    pasta = raiz + "/ana/alfa";
    std::mt19937 gerador(7);
    const GridVolumetrico g = gridArquivo();
    const size_t amostras = static_cast<size_t>(g.getNumTracos()) * g.getNumTempos();
    for (const Volume& v : VOLUMES) {
      std::string dados(static_cast<size_t>(v.header), '\xab');
      for (size_t i = 0; i < amostras; ++i) {
        if (v.bytes == 1) {
          dados.push_back(static_cast<char>(gerador() & 0xff));
        } else {
          float x = std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(gerador);
          unsigned char b[4];
          std::memcpy(b, &x, 4);
          if (std::strcmp(v.tipo, "float_be") == 0)
            std::swap(b[0], b[3]), std::swap(b[1], b[2]);
          dados.append(reinterpret_cast<char*>(b), 4);
        }
      }
      escreveArquivo(pasta + "/" + v.nome + ".dat", dados);
      std::string d = std::string(v.versao) + "\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                      "header = " + std::to_string(v.header) + "\natributos_por_amostra = 1\ntipo_do_atributo = " +
                      v.tipo + "\ndados = " + v.nome + ".dat\n" + v.quantizacao;
      escreveArquivo(pasta + "/" + v.nome + ".dvp", d);
    }
    servidor.reset(new ServidorZep(raiz));
    fs.reset(zepOpenFileSystem(enderecoDe(*servidor).c_str()));
  }
  void TearDown() override
  {
    fs.reset();
    ContagemZep c = servidor->contagem();
    EXPECT_EQ(c.projetos, 0);
    EXPECT_EQ(c.arquivos, 0);
  }

  std::unique_ptr<ArquivoGDVP> abreRemoto(const std::string& caminho)
  {
    zepapi::ZEPProject* p = fs->openProject("ana", "s1", "alfa");
    zepapi::ZEPFile* f = nullptr;
    try {
      f = p->getFile(caminho.c_str());
    } catch (zepapi::Exception* e) {
      delete e;
      delete p;
      return nullptr;
    }
    return std::unique_ptr<ArquivoGDVP>(new ArquivoGDVP(p, f));
  }

  std::string raiz, pasta;
  std::unique_ptr<ServidorZep> servidor;
  std::unique_ptr<zepapi::ZEPFileSystem> fs;
};

// The reading grid as bytes, read by modo: 0 every trace, 1 every inline, 2 the block, 3 (reals)
// runs of up to 5 traces at once (leTracos).
std::string leTudo(ArquivoVolumetrico* a, const GridVolumetrico& r, bool reais, int modo)
{
  const size_t porTraco = static_cast<size_t>(r.getNumTempos()) * (reais ? 4 : 1);
  const size_t porInline = porTraco * r.getNumCrosslines();
  std::string s(porInline * r.getNumInlines(), '\0');
  if (!a->iniciaLeitura(r))
    return "recusado";
  char* p = &s[0];
  bool ok = true;
  if (modo == 0) {
    for (int t = 0; t < r.getNumTracos(); ++t)
      ok = ok && (reais ? a->leTraco(reinterpret_cast<float*>(p + t * porTraco))
                        : a->leTraco(reinterpret_cast<unsigned char*>(p + t * porTraco)));
    // Past the last trace.
    std::vector<float> resto(porTraco);
    ok = ok && !a->leTraco(resto.data()) && !a->leTraco(reinterpret_cast<unsigned char*>(resto.data()));
  } else if (modo == 1) {
    for (int i = 0; i < r.getNumInlines(); ++i)
      ok = ok && (reais ? a->leInline(reinterpret_cast<float*>(p + i * porInline))
                        : a->leInline(reinterpret_cast<unsigned char*>(p + i * porInline)));
  } else if (modo == 2) {
    ok = reais ? a->leBloco(reinterpret_cast<float*>(p)) : a->leBloco(reinterpret_cast<unsigned char*>(p));
  } else {
    const size_t valores = porTraco / 4;
    std::exception_ptr falha;
    for (int t = 0; ok && t < r.getNumTracos();) {
      const int n = std::min(5, r.getNumTracos() - t);
      ok = a->leTracos(n, nullptr, 0, reinterpret_cast<float*>(p + t * porTraco), valores, &falha) == n && !falha;
      t += n;
    }
    std::vector<float> resto(valores);
    ok = ok && a->leTracos(1, nullptr, 0, resto.data(), valores, &falha) == 0 && !falha;
  }
  a->terminaLeitura();
  return ok ? s : "falhou";
}

TEST_F(ArquivoGDVPZep, LeiturasIguaisAoLocalEAoNumpy)
{
  const GridVolumetrico f = gridArquivo();
  const struct {
    const char* nome;
    GridVolumetrico g;
    int i0, si, j0, sj, t0, st;
  } grids[] = {
      {"inteiro", f, 0, 1, 0, 1, 0, 1},
      {"a cada 2", GridVolumetrico(0, 6, 2, 1, 9, 2, 0.0f, 44.0f, 8.0f), 0, 2, 0, 2, 0, 2},
      {"a cada 3", GridVolumetrico(0, 6, 3, 1, 7, 3, 0.0f, 36.0f, 12.0f), 0, 3, 0, 3, 0, 3},
      {"interno", GridVolumetrico(2, 5, 1, 3, 6, 1, 8.0f, 28.0f, 4.0f), 2, 1, 2, 1, 2, 1},
      {"um traco", GridVolumetrico(4, 4, 1, 8, 8, 1, 12.0f, 20.0f, 4.0f), 4, 1, 7, 1, 3, 1},
  };
  for (const Volume& v : VOLUMES) {
    std::unique_ptr<ArquivoGDVP> remoto = abreRemoto(std::string(v.nome) + ".dvp");
    ASSERT_NE(remoto, nullptr);
    ArquivoDVP local((pasta + "/" + v.nome + ".dvp").c_str());
    const bool reais = v.bytes == 4;
    EXPECT_EQ(remoto->getHeader(), v.header);
    EXPECT_STREQ(remoto->getVersao(), v.versao);
    EXPECT_EQ(remoto->getNomeArquivo(), std::string("[GM][proj:alfa]") + v.nome + ".dvp");
    EXPECT_STREQ(remoto->getCaminhoDados(), (std::string(v.nome) + ".dat").c_str());
    EXPECT_EQ(remoto->getQuantizador() != nullptr, local.getQuantizador() != nullptr);
    EXPECT_EQ(remoto->getQuantizador() != nullptr, std::string(v.nome) == "bytes");
    EXPECT_TRUE(remoto->ehRemoto());
    EXPECT_EQ(remoto->getTamanhoArquivo(), local.getTamanhoArquivo());
    for (const auto& g : grids) {
      SCOPED_TRACE(std::string(v.nome) + " / " + g.nome);
      std::string saida = pasta + "/corte.bin";
      char args[512];
      std::snprintf(args, sizeof args, "%s/%s.dat '%s' %d 7 9 12 %s %d %d %d %d %d %d %d %d %d", pasta.c_str(), v.nome,
                    v.dtype, v.header, saida.c_str(), g.i0, g.si, g.g.getNumInlines(), g.j0, g.sj,
                    g.g.getNumCrosslines(), g.t0, g.st, g.g.getNumTempos());
      ASSERT_TRUE(executaPython(pasta + "/corte.py", CORTE, args));
      const std::string esperado = leArquivo(saida);
      ASSERT_FALSE(esperado.empty());
      for (int modo = 0; modo < (reais ? 4 : 3); ++modo) {
        SCOPED_TRACE(modo);
        std::string r = leTudo(remoto.get(), g.g, reais, modo);
        EXPECT_TRUE(r == esperado) << "remote read differs from numpy";
        EXPECT_TRUE(r == leTudo(&local, g.g, reais, modo)) << "remote read differs from the local reader";
      }
      if (!reais) {
        VolumeUChar vr(remoto.get(), g.g), vl(&local, g.g);
        EXPECT_EQ(0, std::memcmp(vr.getAmostras(), vl.getAmostras(), esperado.size()));
      }
    }
    // The values found, through a copy of the file, and the copy's own reading.
    EXPECT_EQ(remoto->getMenorValor(), local.getMenorValor());
    EXPECT_EQ(remoto->getMaiorValor(), local.getMaiorValor());
    std::unique_ptr<ArquivoVolumetrico> copia(remoto->criaCopia());
    EXPECT_TRUE(copia->ehRemoto());
    EXPECT_TRUE(leTudo(copia.get(), f, reais, 2) == leTudo(&local, f, reais, 2));
  }
}

// A remote volume quantised into a local file gives the bytes the local volume gives.
TEST_F(ArquivoGDVPZep, QuantizacaoGravaCopiaLocal)
{
  std::unique_ptr<ArquivoGDVP> remoto = abreRemoto("reais_be.dvp");
  ArquivoDVP local((pasta + "/reais_be.dvp").c_str());
  Quantizador q(-500.0f, 500.0f, -1000.0f, 1000.0f, false);
  std::string saida[2];
  ArquivoVolumetrico* fontes[2] = {remoto.get(), &local};
  for (int k = 0; k < 2; ++k) {
    const std::string nome = pasta + (k == 0 ? "/q_remoto.dvp" : "/q_local.dvp");
    ASSERT_TRUE(fontes[k]->iniciaLeitura());
    std::unique_ptr<ArquivoVolumetrico> copia(fontes[k]->quantizaTudo(&q, nome.c_str()));
    fontes[k]->terminaLeitura();
    ASSERT_NE(copia, nullptr);
    EXPECT_FALSE(copia->ehRemoto());
    saida[k] = leArquivo(pasta + (k == 0 ? "/q_remoto.dat" : "/q_local.dat"));
  }
  EXPECT_EQ(saida[0].size(), static_cast<size_t>(gridArquivo().getNumTracos() * gridArquivo().getNumTempos()));
  EXPECT_TRUE(saida[0] == saida[1]);
}

// The requests of a reading, from the service's log: the data file's name, the moves ("offset
// origin") and the sizes read.
struct Pedidos {
  std::vector<std::string> arquivos, seeks;
  std::vector<int> leituras;
  int opens = 0;
};

Pedidos pedidosDe(const std::vector<std::string>& log)
{
  Pedidos p;
  for (const std::string& l : log) {
    if (l.compare(0, 14, "ZEPFile::seek ") == 0)
      p.seeks.push_back(l.substr(14));
    if (l.compare(0, 20, "ZEPProject::getFile ") == 0)
      p.arquivos.push_back(l.substr(20));
    if (l.compare(0, 14, "ZEPFile::read ") == 0)
      p.leituras.push_back(std::atoi(l.c_str() + 14));
    p.opens += l.compare(0, 13, "ZEPFile::open") == 0;
  }
  return p;
}

// A volume of many requests (read ahead on threads of their own), float_be: every trace, runs
// of traces of many sizes, inlines and an inner grid come as the local reader gives them; a read
// that fails on the service reaches the caller after the traces before it.
TEST_F(ArquivoGDVPZep, VolumeDeMuitosPedidos)
{
  const int inlines = 24, crosslines = 256, tempos = 1000;
  const GridVolumetrico g(0, inlines - 1, 1, 0, crosslines - 1, 1, 0.0f, 4.0f * (tempos - 1), 4.0f);
  {
    std::vector<float> v(static_cast<size_t>(inlines) * crosslines * tempos);
    for (size_t k = 0; k < v.size(); ++k)
      v[k] = static_cast<float>(k % 9973) - 4000.0f;
    ArquivoDVP::trocaBytes(v.data(), static_cast<int64_t>(v.size()));
    std::string dados(8, 'h');
    dados.append(reinterpret_cast<const char*>(v.data()), v.size() * 4);
    escreveArquivo(pasta + "/grande.dat", dados);
  }
  escreveArquivo(pasta + "/grande.dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                            "header = 8\natributos_por_amostra = 1\ntipo_do_atributo = float_be\n"
                                            "dados = grande.dat\n");
  std::unique_ptr<ArquivoGDVP> remoto = abreRemoto("grande.dvp");
  ASSERT_NE(remoto, nullptr);
  ArquivoDVP local((pasta + "/grande.dvp").c_str());
  const GridVolumetrico interno(1, 10, 1, 5, 250, 1, 40.0f, 3000.0f, 4.0f);
  for (const GridVolumetrico* r : {&g, &interno}) {
    SCOPED_TRACE(r == &g ? "whole" : "inner");
    const size_t valores = static_cast<size_t>(r->getNumTempos());
    const std::string esperado = leTudo(&local, *r, true, 2);
    ASSERT_EQ(esperado.size(), static_cast<size_t>(r->getNumTracos()) * valores * 4);
    for (int modo = 0; modo < 4; ++modo)
      EXPECT_TRUE(leTudo(remoto.get(), *r, true, modo) == esperado) << modo;
    for (int run : {1, 100, 700, 2500, r->getNumTracos()}) {
      SCOPED_TRACE(run);
      std::string s(esperado.size(), '\0');
      ASSERT_TRUE(remoto->iniciaLeitura(*r));
      std::exception_ptr falha;
      for (int t = 0; t < r->getNumTracos();) {
        const int n = std::min(run, r->getNumTracos() - t);
        ASSERT_EQ(remoto->leTracos(n, nullptr, 0, reinterpret_cast<float*>(&s[t * valores * 4]), valores, &falha), n);
        ASSERT_FALSE(falha);
        t += n;
      }
      remoto->terminaLeitura();
      EXPECT_TRUE(s == esperado);
    }
  }
  servidor->falha("ZEPFile::read", "servico leitura negada");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(remoto->iniciaLeitura());
  std::vector<float> tracos(static_cast<size_t>(100) * tempos);
  std::exception_ptr falha;
  int lidos = 0;
  for (int n = 100; !falha && n == 100 && lidos < g.getNumTracos();)
    lidos += n = remoto->leTracos(100, nullptr, 0, tracos.data(), tempos, &falha);
  remoto->terminaLeitura();
  testing::internal::GetCapturedStderr();
  EXPECT_LT(lidos, g.getNumTracos());
  ASSERT_TRUE(falha);
  try {
    std::rethrow_exception(falha);
  } catch (const ExcecaoBase& e) {
    // The service's refusal, with the server and what was being read.
    EXPECT_THAT(e.getMensagem(), testing::StartsWith("Falha na leitura do arquivo de dados Galmora.\nArquivo: grande.dat ("));
    EXPECT_THAT(e.getMensagem(), testing::HasSubstr("\"leitura negada\""));
  }

  // The service refuses one of the read-ahead threads its file (the reading's third opening):
  // the reading does not start, the failure names the samples file and the service's message,
  // and every file the other threads opened is ended on the service.
  const int vivos = servidor->contagem().arquivos;
  servidor->falha("ZEPFile::open@2", "servico arquivos demais");
  testing::internal::CaptureStderr();
  try {
    remoto->iniciaLeitura();
    ADD_FAILURE() << "started";
  } catch (const ExcecaoBase& e) {
    EXPECT_THAT(e.getMensagem(), StartsWith("Falha na abertura do arquivo de dados Galmora.\nArquivo: grande.dat\n"));
    EXPECT_THAT(e.getMensagem(), HasSubstr("\"arquivos demais\""));
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(servidor->contagem().arquivos, vivos);
  // The next reading reads every trace.
  ASSERT_TRUE(remoto->iniciaLeitura());
  std::string s(static_cast<size_t>(g.getNumTracos()) * tempos * 4, '\0');
  falha = nullptr;
  ASSERT_EQ(remoto->leTracos(g.getNumTracos(), nullptr, 0, reinterpret_cast<float*>(&s[0]), tempos, &falha),
            g.getNumTracos());
  ASSERT_FALSE(falha);
  remoto->terminaLeitura();
  EXPECT_TRUE(s == leTudo(&local, g, true, 2));
  EXPECT_EQ(servidor->contagem().arquivos, vivos);
}

// A long reading read ahead is read at any place from several threads at once, as a whole-volume
// run's threads read it: pieces taken in turn by six threads (so that they come out of order)
// give the local reader's traces, for the whole grid, an inner grid and both byte orders; a
// reading of samples that are not side by side in time, or too short to be read ahead, is not
// read at places. A window's read refused by the service reaches the threads that need it with
// the server and the inline; a trace read twice fails instead of reading a window given up.
TEST_F(ArquivoGDVPZep, TracosEmQualquerLugarDeVariasThreads)
{
  const int inlines = 24, crosslines = 256, tempos = 1000;
  const GridVolumetrico g(0, inlines - 1, 1, 0, crosslines - 1, 1, 0.0f, 4.0f * (tempos - 1), 4.0f);
  for (const char* tipo : {"float", "float_be"}) {
    std::vector<float> v(static_cast<size_t>(inlines) * crosslines * tempos);
    for (size_t k = 0; k < v.size(); ++k)
      v[k] = static_cast<float>(k % 7919) - 3000.0f;
    if (std::strcmp(tipo, "float_be") == 0)
      ArquivoDVP::trocaBytes(v.data(), static_cast<int64_t>(v.size()));
    std::string dados(8, 'h');
    dados.append(reinterpret_cast<const char*>(v.data()), v.size() * 4);
    escreveArquivo(pasta + "/" + tipo + ".dat", dados);
    escreveArquivo(pasta + "/" + tipo + ".dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                                 "header = 8\natributos_por_amostra = 1\ntipo_do_atributo = " + tipo +
                                                 "\ndados = " + tipo + ".dat\n");
  }
  struct Caso {
    const char* tipo;
    GridVolumetrico grid;
    bool emLugares;
  };
  const Caso casos[] = {
      {"float", g, true},
      {"float_be", g, true},
      {"float_be", GridVolumetrico(1, 20, 1, 5, 250, 1, 40.0f, 3000.0f, 4.0f), true},
      {"float", GridVolumetrico(0, inlines - 1, 1, 0, crosslines - 1, 1, 0.0f, 3992.0f, 8.0f), false},
      {"float", GridVolumetrico(2, 3, 1, 0, 9, 1, 0.0f, 400.0f, 4.0f), false},
  };
  // Pieces of 65 traces taken in turn by six threads; the traces read and the failures.
  auto leEmPedacos = [](ArquivoGDVP* a, int tracos, size_t valores, std::vector<float>* saida,
                        std::vector<std::exception_ptr>* falhas) {
    std::atomic<int> proxima{0}, lidos{0};
    std::mutex m;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
      threads.emplace_back([&] {
        for (int de; (de = proxima.fetch_add(65)) < tracos;) {
          const int n = std::min(65, tracos - de);
          std::exception_ptr falha;
          lidos += a->leTracosEm(de, n, saida->data() + static_cast<size_t>(de) * valores, valores, &falha);
          if (falha) {
            std::lock_guard<std::mutex> l(m);
            falhas->push_back(falha);
          }
        }
      });
    for (std::thread& t : threads)
      t.join();
    return lidos.load();
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.grid.getNumTracos()) + " traces, step " +
                 std::to_string(c.grid.getTempoIncremento()));
    std::unique_ptr<ArquivoGDVP> remoto = abreRemoto(std::string(c.tipo) + ".dvp");
    ASSERT_NE(remoto, nullptr);
    ArquivoDVP local((pasta + "/" + c.tipo + ".dvp").c_str());
    const std::string esperado = leTudo(&local, c.grid, true, 2);
    const size_t valores = static_cast<size_t>(c.grid.getNumTempos());
    ASSERT_TRUE(remoto->iniciaLeitura(c.grid));
    EXPECT_EQ(remoto->leituraPosicional(), c.emLugares);
    std::vector<float> s(esperado.size() / 4);
    std::vector<std::exception_ptr> falhas;
    if (c.emLugares) {
      EXPECT_EQ(leEmPedacos(remoto.get(), c.grid.getNumTracos(), valores, &s, &falhas), c.grid.getNumTracos());
      EXPECT_TRUE(falhas.empty());
      EXPECT_TRUE(std::memcmp(s.data(), esperado.data(), esperado.size()) == 0);
      std::exception_ptr falha;
      EXPECT_EQ(remoto->leTracosEm(0, 1, s.data(), valores, &falha), 0);
      EXPECT_TRUE(falha);
    } else {
      std::exception_ptr falha;
      EXPECT_EQ(remoto->leTracosEm(0, 1, s.data(), valores, &falha), 0);
    }
    remoto->terminaLeitura();
  }

  // The quantisation's threads read the remote volume at places: the same bytes as the local's.
  {
    std::string saida[2];
    for (int k = 0; k < 2; ++k) {
      std::unique_ptr<ArquivoDVP> fonte(k == 0 ? abreRemoto("float_be.dvp").release()
                                               : new ArquivoDVP((pasta + "/float_be.dvp").c_str()));
      ASSERT_NE(fonte, nullptr);
      Quantizador q(-2000.0f, 2000.0f, -3000.0f, 5000.0f, false);
      const std::string nome = pasta + (k == 0 ? "/q_remoto" : "/q_local");
      ASSERT_TRUE(fonte->iniciaLeitura());
      EXPECT_TRUE(fonte->leituraPosicional());
      ASSERT_TRUE(fonte->quantiza(&q, (nome + ".dvp").c_str()));
      std::unique_ptr<ArquivoVolumetrico> copia(fonte->getCopiaQuantizada());
      while (fonte->quantizaProximosTracos() > 0) {
      }
      EXPECT_TRUE(fonte->terminaQuantizacao());
      EXPECT_FALSE(fonte->getErroQuantizacao());
      fonte->terminaLeitura();
      saida[k] = leArquivo(nome + ".dat");
    }
    EXPECT_EQ(saida[0].size(), static_cast<size_t>(g.getNumTracos()) * tempos);
    EXPECT_TRUE(saida[0] == saida[1]);
  }

  zepapi::ZEPProject* projeto = fs->openProject("ana", "s1", "alfa");
  std::unique_ptr<ArquivoGDVP> remoto(
      new ArquivoGDVP(projeto, projeto->getFile("float.dvp"), "127.0.0.1", servidor->getPortaTexto().c_str()));
  // The reading's fourth request for samples is refused.
  servidor->falha("ZEPFile::read@3", "servico leitura negada");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(remoto->iniciaLeitura(g));
  ASSERT_TRUE(remoto->leituraPosicional());
  std::vector<float> s(static_cast<size_t>(g.getNumTracos()) * tempos);
  std::vector<std::exception_ptr> falhas;
  const int lidos = leEmPedacos(remoto.get(), g.getNumTracos(), tempos, &s, &falhas);
  remoto->terminaLeitura();
  testing::internal::GetCapturedStderr();
  EXPECT_LT(lidos, g.getNumTracos());
  ASSERT_FALSE(falhas.empty());
  for (const std::exception_ptr& f : falhas) {
    try {
      std::rethrow_exception(f);
    } catch (const ExcecaoBase& e) {
      EXPECT_THAT(e.getMensagem(), StartsWith("Falha na leitura do arquivo de dados Galmora.\nArquivo: float.dat ("));
      EXPECT_THAT(e.getMensagem(), HasSubstr(", inline "));
      EXPECT_THAT(e.getMensagem(), HasSubstr("\"leitura negada\""));
      EXPECT_THAT(e.getMensagem(), HasSubstr("Servidor: 127.0.0.1 (porta " + servidor->getPortaTexto() + ")"));
    }
  }
}

// An attribute of a remote volume runs through its process to the end and writes a local file
// equal to the one the same attribute writes from the local volume, over the whole grid and over
// an inner grid (the traces then lie apart in the samples file).
TEST_F(ArquivoGDVPZep, EnvelopeDeVolumeRemotoGravaArquivoLocal)
{
  GravadorMensagens mensagens;
  const GridVolumetrico grids[] = {gridArquivo(), GridVolumetrico(2, 5, 1, 3, 6, 1, 8.0f, 28.0f, 4.0f)};
  for (const char* nome : {"reais", "reais_be"}) {
    for (const GridVolumetrico& g : grids) {
      SCOPED_TRACE(std::string(nome) + " " + std::to_string(g.getNumTracos()) + " traces");
      std::string saidas[2];
      for (int remoto = 0; remoto < 2; ++remoto) {
        std::unique_ptr<ArquivoVolumetrico> entrada;
        if (remoto)
          entrada = abreRemoto(std::string(nome) + ".dvp");
        else
          entrada.reset(new ArquivoDVP((pasta + "/" + nome + ".dvp").c_str()));
        ASSERT_NE(entrada, nullptr);
        std::unique_ptr<ArquivoVolumetrico> copia(entrada->criaCopia());
        Envelope envelope;
        AtributoProcesso processo(&envelope);
        GridVolumetrico leitura = g;
        const std::string caminho = pasta + (remoto ? "/env_remoto.dvp" : "/env_local.dvp");
        std::unique_ptr<ArquivoVolumetrico> saida(processo.configura(copia.get(), &leitura, caminho.c_str()));
        ASSERT_NE(saida, nullptr);
        EXPECT_THAT(GravadorMensagens::lista(), testing::IsEmpty());
        EXPECT_FALSE(saida->ehRemoto());
        EXPECT_EQ(processo.getEstado(), Processo::EXECUTANDO);
        rodaAteOFim(processo);
        EXPECT_EQ(processo.getEstado(), Processo::ENCERRADO);
        EXPECT_FALSE(processo.isErro());
        EXPECT_TRUE(envelope.concluido());
        saidas[remoto] = leArquivo(pasta + (remoto ? "/env_remoto.dat" : "/env_local.dat"));
      }
      EXPECT_EQ(saidas[0].size(), static_cast<size_t>(g.getNumTracos()) * g.getNumTempos() * 4);
      EXPECT_TRUE(saidas[0] == saidas[1]) << "the remote volume's envelope differs from the local one's";
    }
  }
  EXPECT_THAT(GravadorMensagens::lista(), testing::IsEmpty());
}

// A reading costs one getFile and one open; a trace not at hand brings the following ones in the
// same request, the short gaps between them read through, and a long gap is a move of its own.
TEST_F(ArquivoGDVPZep, PedidosDeUmaLeitura)
{
  // Times 8-24 (from the third sample), crosslines 2 and 4 of 1-5, inlines 0 and 2, over a file
  // of 5 crosslines and 10 samples after a header of 3 bytes: the first sample is 12 bytes in,
  // the traces at 15, 35, 115 and 135, 5 bytes each.
  GridVolumetrico g(0, 3, 1, 1, 5, 1, 0.0f, 36.0f, 4.0f);
  std::string d = "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                  "header = 3\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = exemplo.dat\n";
  escreveArquivo(pasta + "/exemplo.dvp", d);
  std::string bytes(3 + 4 * 5 * 10, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i);
  escreveArquivo(pasta + "/exemplo.dat", bytes);
  std::unique_ptr<ArquivoGDVP> remoto = abreRemoto("exemplo.dvp");
  ASSERT_NE(remoto, nullptr);
  GridVolumetrico r(0, 2, 2, 2, 4, 2, 8.0f, 24.0f, 4.0f);
  servidor->log();
  ASSERT_TRUE(remoto->iniciaLeitura(r));
  unsigned char traco[5];
  for (int t = 0; t < 4; ++t)
    ASSERT_TRUE(remoto->leTraco(traco));
  EXPECT_EQ(traco[0], static_cast<unsigned char>(3 + 2 * 50 + 3 * 10 + 2));
  remoto->terminaLeitura();
  Pedidos p = pedidosDe(servidor->log());
  EXPECT_THAT(p.seeks, ElementsAre("15 0"));
  EXPECT_THAT(p.leituras, ElementsAre(125));
  EXPECT_THAT(p.arquivos, ElementsAre("exemplo.dat"));

  // Traces 100 kB apart, 2 bytes of each wanted: one request a trace, with a move between.
  const int tempos = 100000;
  GridVolumetrico longo(0, 1, 1, 1, 3, 1, 0.0f, 4.0f * (tempos - 1), 4.0f);
  escreveArquivo(pasta + "/longo.dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { longo.imprime(f); }) +
                                           "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\n"
                                           "dados = longo.dat\n");
  escreveArquivo(pasta + "/longo.dat", std::string(static_cast<size_t>(6) * tempos, '\x11'));
  remoto = abreRemoto("longo.dvp");
  ASSERT_NE(remoto, nullptr);
  servidor->log();
  ASSERT_TRUE(remoto->iniciaLeitura(GridVolumetrico(0, 1, 1, 1, 3, 1, 400.0f, 404.0f, 4.0f)));
  for (int t = 0; t < 6; ++t)
    ASSERT_TRUE(remoto->leTraco(traco));
  remoto->terminaLeitura();
  p = pedidosDe(servidor->log());
  EXPECT_THAT(p.leituras, ElementsAre(2, 2, 2, 2, 2, 2));
  EXPECT_THAT(p.seeks, ElementsAre("100 0", "99998 1", "99998 1", "99998 1", "99998 1", "99998 1"));

  // The whole grid: no move at all; every trace in one request, whether read by traces, by
  // inlines or as the block.
  remoto = abreRemoto("reais.dvp");
  for (int modo = 0; modo < 4; ++modo) {
    SCOPED_TRACE(modo);
    servidor->log();
    leTudo(remoto.get(), gridArquivo(), true, modo);
    p = pedidosDe(servidor->log());
    EXPECT_TRUE(p.seeks.size() == 1 && p.seeks[0] == "37 0") << p.seeks.size(); // the header
    EXPECT_EQ(p.arquivos.size(), 1u);
    EXPECT_EQ(p.opens, 1);
    EXPECT_EQ(p.leituras, std::vector<int>(1, 7 * 9 * 12 * 4));
  }
}

TEST_F(ArquivoGDVPZep, ArquivoDeObjetoRestauraESalvaSemServidor)
{
  // A project of the current version: the volume file's section carries its quantiser line.
  Item::setVersaoCarga(8);
  std::unique_ptr<ArquivoGDVP> remoto = abreRemoto("reais.dvp");
  const std::string secao = textoEscrito([&](FILE* f) { remoto->imprime(f); });
  EXPECT_THAT(secao, testing::EndsWith("\nproj:alfa\nreais.dvp\n"));
  struct {
    const char* senha;
    const char* caminho;
    const char* inicio;
    const char* fim;
  } casos[] = {
      {"s1", "reais.dvp", nullptr, nullptr},
      {"errada", "reais.dvp", "Falha na abertura do projeto do Galmora.\nProjeto: proj:alfa\nGalmora: \"",
       "Verifique sua senha e a existência do projeto no Galmora."},
      {"s1", "sumiu.dvp", "Falha na abertura do arquivo do Galmora.\nProjeto: proj:alfa\nArquivo: sumiu.dvp\n",
       "Verifique a existência do arquivo no projeto do Galmora."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caminho);
    std::string texto = secao;
    texto.replace(texto.rfind("reais.dvp"), 9, c.caminho);
    // Written on Windows: the restore drops "\r".
    std::string crlf;
    for (char ch : texto)
      crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string arquivo = arquivoDeTeste("gdvp_objeto.txt");
    escreveArquivo(arquivo, crlf);
    FILE* f = std::fopen(arquivo.c_str(), "r");
    ASSERT_NE(f, nullptr);
    testing::internal::CaptureStderr();
    try {
      ArquivoGDVP restaurado(f, fs.get(), "ana", c.senha);
      EXPECT_EQ(c.inicio, nullptr);
      EXPECT_EQ(textoEscrito([&](FILE* g) { restaurado.imprime(g); }), secao);
      EXPECT_EQ(leTudo(&restaurado, gridArquivo(), true, 2), leTudo(remoto.get(), gridArquivo(), true, 2));
    } catch (const ExcecaoBase& e) {
      EXPECT_NE(c.inicio, nullptr) << e.getMensagem();
      if (c.inicio != nullptr) {
        EXPECT_THAT(e.getMensagem(), StartsWith(c.inicio));
        EXPECT_THAT(e.getMensagem(), testing::EndsWith(c.fim));
      }
    }
    testing::internal::GetCapturedStderr();
    std::fclose(f);
  }
  // With the server gone, saving writes the same section.
  servidor->mata();
  EXPECT_EQ(textoEscrito([&](FILE* f) { remoto->imprime(f); }), secao);
  testing::internal::CaptureStderr();
  remoto.reset();
  fs.reset();
  testing::internal::GetCapturedStderr();
  const int porta = servidor->getPorta();
  servidor.reset(new ServidorZep(raiz, porta));
  Item::setVersaoCarga(0);
}

// What the service sends is bounded and checked; every failure is an ExcecaoBase.
TEST_F(ArquivoGDVPZep, EntradaRemotaLimitadaEFalhas)
{
  // A size the description cannot have, and a read shorter than the size.
  struct {
    const char* falha;
    const char* inicio;
  } casos[] = {
      {"ZEPFile::size resposta -1", "Falha na leitura do arquivo de descrição DVP Galmora.\n"},
      {"ZEPFile::size resposta 2000000000", "Falha na leitura do arquivo de descrição DVP Galmora.\n"},
      {"ZEPFile::read resposta 20 20", "Erro na leitura de arquivo.\n"},
      {"ZEPFile::open servico fechado", "Falha na abertura do arquivo de descrição DVP Galmora.\nArquivo: "},
      {"ZEPFile::read servico quebrado", "Falha na leitura do arquivo de descrição DVP Galmora.\n"},
      {"ZEPProject::getId servico sem id", "Falha na consulta ao projeto do Galmora.\nGalmora: \"sem id\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.falha);
    servidor->comando(std::string("falha ") + c.falha);
    testing::internal::CaptureStderr();
    try {
      abreRemoto("bytes.dvp");
      ADD_FAILURE() << "opened";
    } catch (const ExcecaoBase& e) {
      EXPECT_THAT(e.getMensagem(), StartsWith(c.inicio));
    }
    testing::internal::GetCapturedStderr();
  }

  std::unique_ptr<ArquivoGDVP> remoto = abreRemoto("reais_be.dvp");
  // Writing is refused.
  try {
    remoto->iniciaEscrita();
    ADD_FAILURE();
  } catch (const ExcecaoBase& e) {
    EXPECT_STREQ(e.getMensagem(), "Erro de utilizacao de funcionalidade nao implementada.\n");
  }
  // A failed close still frees the samples file on the service.
  ASSERT_TRUE(remoto->iniciaLeitura());
  servidor->falha("ZEPFile::close", "servico nao fecha");
  testing::internal::CaptureStderr();
  try {
    remoto->terminaLeitura();
    ADD_FAILURE();
  } catch (const ExcecaoBase& e) {
    EXPECT_THAT(e.getMensagem(), HasSubstr("Falha no fechamento do arquivo de dados Galmora.\n"));
    EXPECT_THAT(e.getMensagem(), HasSubstr("Galmora: \"nao fecha\""));
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(servidor->contagem().arquivos, 1); // only the description is left
  // A read failure mid-way.
  ASSERT_TRUE(remoto->iniciaLeitura());
  servidor->falha("ZEPFile::read", "servico leitura negada");
  std::vector<float> traco(12);
  testing::internal::CaptureStderr();
  try {
    remoto->leTraco(traco.data());
    ADD_FAILURE();
  } catch (const ExcecaoBase& e) {
    // What was being read, then the service's message.
    EXPECT_THAT(e.getMensagem(), StartsWith("Falha na leitura do arquivo de dados Galmora.\nArquivo: reais_be.dat ("));
    EXPECT_THAT(e.getMensagem(), HasSubstr(", inline 0)\nGalmora: \"leitura negada\"\n"));
  }
  servidor->falha("ZEPFile::read", "resposta 3 3");
  try {
    remoto->leTraco(traco.data());
    ADD_FAILURE();
  } catch (const ExcecaoBase& e) {
    EXPECT_STREQ(e.getMensagem(), "Erro na leitura de arquivo.\nNao conseguiu ler amostras do traco.");
  }
  testing::internal::GetCapturedStderr();
  remoto->terminaLeitura();

  // An unknown type refuses reading; a grid beyond 2 GB is refused clearly.
  GridVolumetrico grande(0, 1999, 1, 0, 1999, 1, 0.0f, 3996.0f, 4.0f);
  for (const char* tipo : {"complexo", "float"}) {
    SCOPED_TRACE(tipo);
    std::string d = "DVP2.0\n" + textoEscrito([&](FILE* f) {
                      (std::strcmp(tipo, "float") == 0 ? grande : gridArquivo()).imprime(f);
                    }) + "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = " + tipo + "\ndados = reais.dat\n";
    escreveArquivo(pasta + "/estranho.dvp", d);
    std::unique_ptr<ArquivoGDVP> e = abreRemoto("estranho.dvp");
    if (std::strcmp(tipo, "float") == 0) {
      try {
        e->iniciaLeitura();
        ADD_FAILURE();
      } catch (const ExcecaoBase& x) {
        EXPECT_THAT(x.getMensagem(), HasSubstr("2147483647 bytes"));
      }
    } else {
      EXPECT_FALSE(e->iniciaLeitura());
    }
  }
}

} // namespace

// One inline of 600,000,000 bytes, beyond the broker's 512 MiB message: read in pieces, every
// byte as written (the byte of crossline j, time t is (7j + t) mod 256).
TEST_F(ArquivoGDVPZep, InlineMaiorQueUmaMensagem)
{
  const int crosslines = 600000, tempos = 1000;
  const GridVolumetrico g(0, 0, 1, 1, crosslines, 1, 0.0f, 4.0f * (tempos - 1), 4.0f);
  const size_t total = static_cast<size_t>(crosslines) * tempos;
  ASSERT_EQ(total, 600000000u);
  {
    FILE* f = std::fopen((pasta + "/grande.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> traco(tempos);
    for (int j = 0; j < crosslines; ++j) {
      for (int t = 0; t < tempos; ++t)
        traco[t] = static_cast<unsigned char>(7 * j + t);
      ASSERT_EQ(std::fwrite(traco.data(), 1, traco.size(), f), traco.size());
    }
    std::fclose(f);
  }
  escreveArquivo(pasta + "/grande.dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                            "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\n"
                                            "dados = grande.dat\ntipo_de_quantizacao = NULO\n");
  std::unique_ptr<ArquivoGDVP> remoto = abreRemoto("grande.dvp");
  ASSERT_NE(remoto, nullptr);
  std::vector<unsigned char> inl(total);
  ASSERT_TRUE(remoto->iniciaLeitura(g));
  ASSERT_TRUE(remoto->leInline(inl.data()));
  remoto->terminaLeitura();
  size_t erradas = 0;
  for (int j = 0; j < crosslines; ++j)
    for (int t = 0; t < tempos; ++t)
      erradas += inl[static_cast<size_t>(j) * tempos + t] != static_cast<unsigned char>(7 * j + t);
  EXPECT_EQ(erradas, 0u);
  std::remove((pasta + "/grande.dat").c_str());
}
