// Horizons without OpenGL: the ".hzn" body and the project text, node allocation, the
// importers and exports, composition, sampling a volume, the fill and the mesh.
#include "ApoioArquivos.h"
#include "ApoioTexto.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "PontosDeHorizonte.h"
#include "PreenchimentoDeHorizonte.h"
#include "VolumeUChar.h"
#include "geraCurvasDeNivel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Inlines 100..108 step 2 (5 rows), crosslines 10..16 step 2 (4 columns), times 1000..1100
// step 4; heights on exact binary fractions so that the sample-index form keeps them.
std::unique_ptr<Horizonte> horizonteDeTeste()
{
  std::unique_ptr<Horizonte> h(new Horizonte());
  EXPECT_TRUE(h->setGrid(GridVolumetrico(100, 108, 2, 10, 16, 2, 1000.0f, 1100.0f, 4.0f)));
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) {
      h->setAtributo(r, c, (r * 4 + c) * 10);
      h->setAltura(r, c, 1000.0f + 4.0f * (r + c) + 0.125f * c);
    }
  h->setAtributo(1, 2, -1);
  h->setAltura(1, 2, -1.0f);
  h->setAtributo(3, 0, -1);
  h->setAltura(3, 0, -1.0f);
  h->atualizaFaixaTempo();
  h->atualizaMalha();
  h->atualizaVertices();
  return h;
}

std::string corpo(Horizonte& h)
{
  return textoEscrito([&](FILE* f) { h.gravaCorpo(f); });
}

void mesmosNos(const Horizonte& a, const Horizonte& b)
{
  ASSERT_EQ(a.getLinhas(), b.getLinhas());
  ASSERT_EQ(a.getColunas(), b.getColunas());
  for (int r = 0; r < a.getLinhas(); ++r)
    for (int c = 0; c < a.getColunas(); ++c) {
      EXPECT_EQ(a.getAtributo(r, c) < 0, b.getAtributo(r, c) < 0) << r << " " << c;
      if (a.getAtributo(r, c) >= 0) {
        EXPECT_NEAR(a.getAltura(r, c), b.getAltura(r, c), 1e-3) << r << " " << c;
      }
    }
}

} // namespace

TEST(Horizonte, CorpoEscritoELidoDeNovo)
{
  std::unique_ptr<Horizonte> h = horizonteDeTeste();
  h->setNumeroDeAtributos(3);
  std::string texto = corpo(*h);
  // A node with attribute 0 is defined and written, three times; undefined nodes are not.
  EXPECT_NE(texto.find("\n0 0 0.000000 0 0 0\n"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("\n1 2 "), std::string::npos);
  Horizonte lido;
  FILE* f = streamDe(texto);
  ASSERT_TRUE(lido.carregaCorpo(f));
  std::fclose(f);
  mesmosNos(*h, lido);
  EXPECT_EQ(lido.getAtributo(1, 2), -1);
  EXPECT_EQ(lido.getAltura(1, 2), -1.0f);
  EXPECT_EQ(lido.getAtributo(4, 3), 190);
  EXPECT_EQ(corpo(lido), texto);

  // The file form, and the path constructor.
  std::string caminho = arquivoDeTeste("horizonte.hzn");
  ASSERT_TRUE(h->salva(caminho.c_str()));
  Horizonte doArquivo(caminho.c_str());
  mesmosNos(*h, doArquivo);
  EXPECT_FALSE(h->salva((pastaDeTeste("horizonte") + "/nao/existe.hzn").c_str()));
  Horizonte semArquivo((pastaDeTeste("horizonte") + "/nao_existe.hzn").c_str());
  EXPECT_EQ(semArquivo.getLinhas(), 0);
}

TEST(Horizonte, LinhasDoCorpo)
{
  std::unique_ptr<Horizonte> h = horizonteDeTeste();
  std::string grade = textoEscrito([&](FILE* f) { h->getGrid()->imprime(f); });
  struct Caso {
    std::string resto;
    bool lido;
    int linha, coluna, atributo;
    float altura;
  };
  const Caso casos[] = {
      {"numero_de_atributos = 3\n1 2 2.5 7 8 9\n", true, 1, 2, 9, 1010.0f},       // the last of three
      {"numero_de_atributos = 3\n1 2 2.5 7 8\n3 1 1 5\n", true, 1, 2, 3, 1010.0f}, // count stops early
      {"numero_de_atributos = 1\n4 3 0 6\n", true, 4, 3, 6, 1000.0f},
      {"numero_de_atributos = 1\n5 0 1 6\n", false, 0, 0, 0, 0},  // row off the lattice
      {"numero_de_atributos = 1\n0 4 1 6\n", false, 0, 0, 0, 0},  // column off the lattice
      {"numero_de_atributos = 1\n-1 0 1 6\n", false, 0, 0, 0, 0}, // negative row
      {"numero_de_atributos = 1\n1 2\n", false, 0, 0, 0, 0},      // fewer than three numbers
      {"", false, 0, 0, 0, 0},                                    // no attribute line
      // Counts the file cannot hold: beyond int (2e14 would wrap to 552894464, which a save
      // then writes for every node), more than the rest of the file, negative.
      {"numero_de_atributos = 200000000000000\n4 3 0 6\n", false, 0, 0, 0, 0},
      {"numero_de_atributos = 1000000\n4 3 0 6\n", false, 0, 0, 0, 0},
      {"numero_de_atributos = -2\n4 3 0 6\n", false, 0, 0, 0, 0},
      {"numero_de_atributos = 1000000\n", true, 4, 3, -1, -1.0f}, // no node to hold them
  };
  for (const Caso& k : casos) {
    Horizonte lido;
    FILE* f = streamDe(grade + k.resto);
    EXPECT_EQ(lido.carregaCorpo(f), k.lido) << k.resto;
    std::fclose(f);
    if (k.lido) {
      EXPECT_EQ(lido.getAtributo(k.linha, k.coluna), k.atributo) << k.resto;
      EXPECT_EQ(lido.getAltura(k.linha, k.coluna), k.altura) << k.resto;
    }
  }
  // A grid cut short, and a lattice that cannot be held.
  Horizonte curto;
  FILE* f = streamDe(grade.substr(0, grade.size() / 2));
  EXPECT_FALSE(curto.carregaCorpo(f));
  std::fclose(f);
  Horizonte::setMaximoNos(1000);
  Horizonte grande;
  f = streamDe(textoEscrito([](FILE* g) { GridVolumetrico(1, 100, 1, 1, 100, 1, 0, 1, 1).imprime(g); }) +
               "numero_de_atributos = 1\n");
  EXPECT_FALSE(grande.carregaCorpo(f));
  EXPECT_EQ(grande.getLinhas(), 0);
  std::fclose(f);
  Horizonte::setMaximoNos(0);
}

TEST(Horizonte, TextoDoProjetoComCurvasDeNivel)
{
  Item::setVersaoCarga(8);
  std::unique_ptr<Horizonte> h = horizonteDeTeste();
  h->setNome("topo");
  h->setIncrementos(2, 1);
  h->setVisualizacao(1);
  std::string semCurvas = textoEscrito([&](FILE* f) { h->imprime(f); });
  EXPECT_EQ(semCurvas.find("numero_de_curvas"), std::string::npos);
  FILE* f = streamDe(semCurvas);
  Horizonte lido(f, nullptr, nullptr);
  std::fclose(f);
  EXPECT_EQ(textoEscrito([&](FILE* g) { lido.imprime(g); }), semCurvas);
  int ii, ic;
  lido.getIncrementos(&ii, &ic);
  EXPECT_EQ(ii, 2);
  EXPECT_EQ(ic, 1);
  EXPECT_EQ(lido.getVisualizacao(), 1);

  // Levels after the keys: their segments over the body's heights.
  std::string objeto = textoEscrito([&](FILE* g) { h->Objeto::imprime(g); }) +
                       "incremento_inline = 1\nincremento_crossline = 1\nvisualizacao = 0\n";
  std::string niveis = "numero_de_curvas = 2\n1010.000000\n1020.000000\n";
  f = streamDe(objeto + niveis + corpo(*h));
  Horizonte comCurvas(f, nullptr, nullptr);
  std::fclose(f);
  const float valores[2] = {1010.0f, 1020.0f};
  for (int k = 0; k < 2; ++k) {
    float nivel;
    bool ativa;
    int numero, esperado = -1;
    const float* segmentos;
    ASSERT_TRUE(comCurvas.getCurvaDeNivel(k, &nivel, &ativa, &numero, &segmentos));
    EXPECT_TRUE(ativa);
    EXPECT_EQ(nivel, valores[k]);
    std::vector<float> alturas;
    std::vector<int> definidos;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) {
        alturas.push_back(h->getAltura(r, c));
        definidos.push_back(h->getAtributo(r, c));
      }
    float* s = geraCurvasDeNivel(4, 5, valores[k], alturas.data(), &esperado, definidos.data());
    ASSERT_EQ(numero, esperado);
    EXPECT_GT(numero, 0);
    for (int i = 0; i < 4 * numero; ++i)
      EXPECT_EQ(segmentos[i], s[i]);
    std::free(s);
  }
  float nivel;
  bool ativa;
  int numero;
  const float* segmentos;
  ASSERT_TRUE(comCurvas.getCurvaDeNivel(2, &nivel, &ativa, &numero, &segmentos));
  EXPECT_FALSE(ativa);
  EXPECT_FALSE(comCurvas.getCurvaDeNivel(64, &nivel, &ativa, &numero, &segmentos));
  // Written again with its levels, and read back to the same text.
  std::string comNiveis = textoEscrito([&](FILE* g) { comCurvas.imprime(g); });
  EXPECT_NE(comNiveis.find(niveis), std::string::npos);
  f = streamDe(comNiveis);
  Horizonte relido(f, nullptr, nullptr);
  std::fclose(f);
  EXPECT_EQ(textoEscrito([&](FILE* g) { relido.imprime(g); }), comNiveis);

  // Beyond the 64th level the values are read and ignored; the body still follows.
  std::string muitos = "numero_de_curvas = 70\n";
  for (int k = 0; k < 70; ++k)
    muitos += std::to_string(1000 + k) + ".5\n";
  f = streamDe(objeto + muitos + corpo(*h));
  Horizonte setenta(f, nullptr, nullptr);
  std::fclose(f);
  ASSERT_TRUE(setenta.getCurvaDeNivel(63, &nivel, &ativa, &numero, &segmentos));
  EXPECT_TRUE(ativa);
  EXPECT_EQ(nivel, 1063.5f);
  mesmosNos(*h, setenta);

  // Keys or body that do not read.
  const std::string quebrados[] = {
      textoEscrito([&](FILE* g) { h->Objeto::imprime(g); }) + "incremento_inline = 1\n",
      objeto + "numero_de_atributos = 1\n",
      objeto + corpo(*h) + "9 9 1 1\n",
  };
  for (const std::string& t : quebrados) {
    f = streamDe(t);
    EXPECT_THROW(Horizonte(f, nullptr, nullptr), ExcecaoCargaObjetoPersistente);
    std::fclose(f);
  }
  Item::setVersaoCarga(0);
}

// A level is drawn only over cells whose four nodes are defined: a hole in a flat horizon gives
// no ring of false segments. Every active level is saved, wherever it stands among the slots.
TEST(Horizonte, CurvasDeNivelIgnoramBuracosEGuardamTodosOsNiveis)
{
  Horizonte h;
  ASSERT_TRUE(h.setGrid(GridVolumetrico(1, 7, 1, 1, 7, 1, 0.0f, 100.0f, 4.0f)));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      h.setAtributo(r, c, 1);
      // A slope along the columns, with a hole in the middle.
      h.setAltura(r, c, 40.0f + 4.0f * c);
    }
  h.setAtributo(3, 3, -1);
  h.setAltura(3, 3, -1.0f);
  h.criaCurvaDeNivel(0, 20.0f); // below every defined height: only the hole would cross it
  h.criaCurvaDeNivel(2, 50.0f); // between columns 2 and 3
  float nivel;
  bool ativa;
  int numero;
  const float* segmentos;
  ASSERT_TRUE(h.getCurvaDeNivel(0, &nivel, &ativa, &numero, &segmentos));
  EXPECT_EQ(numero, 0) << "a hole is not a height";
  ASSERT_TRUE(h.getCurvaDeNivel(2, &nivel, &ativa, &numero, &segmentos));
  // The column 2..3 cells of rows 0..6, less the two that touch the hole at (3, 3).
  EXPECT_EQ(numero, 4);
  for (int i = 0; i < numero; ++i) {
    EXPECT_FLOAT_EQ(segmentos[4 * i], 2.5f);
    const float y = std::min(segmentos[4 * i + 1], segmentos[4 * i + 3]);
    EXPECT_TRUE(y < 2.0f || y >= 4.0f) << y;
  }

  const std::string texto = textoEscrito([&](FILE* f) { h.imprime(f); });
  EXPECT_NE(texto.find("numero_de_curvas = 2\n20.000000\n50.000000\n"), std::string::npos) << texto;
  Item::setVersaoCarga(8);
  FILE* f = streamDe(texto);
  Horizonte lido(f, nullptr, nullptr);
  std::fclose(f);
  Item::setVersaoCarga(0);
  int ativas = 0;
  for (int k = 0; lido.getCurvaDeNivel(k, &nivel, &ativa, &numero, &segmentos); ++k)
    ativas += ativa ? 1 : 0;
  EXPECT_EQ(ativas, 2);
}

TEST(Horizonte, AlocacaoDosNos)
{
  Horizonte h;
  ASSERT_TRUE(h.alocaNos(3, 2));
  h.setAtributo(1, 2, 42);
  EXPECT_TRUE(h.alocaNos(3, 2));
  EXPECT_EQ(h.getAtributo(1, 2), 42); // kept
  ASSERT_TRUE(h.alocaNos(3, 4));
  EXPECT_EQ(h.getLinhas(), 4);
  EXPECT_EQ(h.getColunas(), 3);
  EXPECT_FALSE(h.alocaNos(0, 4));
  EXPECT_EQ(h.getLinhas(), 0);
  // Counts whose product overflows 32 bits, and a lattice over the limit.
  EXPECT_FALSE(h.alocaNos(2000000000, 2000000000));
  Horizonte::setMaximoNos(100);
  EXPECT_FALSE(h.alocaNos(11, 10));
  EXPECT_TRUE(h.alocaNos(10, 10));
  Horizonte::setMaximoNos(0);
}

// A lattice just made holds no node, whatever the memory under it held before: the tracker
// samples its volume before it marks the nodes, and a horizon shown before any tracking or load
// must draw nothing. Each case starts where a horizon full of defined nodes was: freed just
// before (its memory is likely the next lattice's), or reallocated to other counts.
TEST(Horizonte, ReticuladoNovoSemNos)
{
  const GridVolumetrico grid(100, 108, 2, 10, 16, 2, 1000.0f, 1100.0f, 4.0f);
  std::unique_ptr<VolumeUChar> volume(new VolumeUChar(grid.getNumTempos(), grid.getNumCrosslines(), grid.getNumInlines()));
  volume->setGrid(grid);
  struct Caso {
    const char* nome;
    bool noMesmo; // reallocates the old horizon instead of making a new one
    std::function<bool(Horizonte&)> faz;
  };
  const Caso casos[] = {
      {"setGrid", false, [&](Horizonte& h) { return h.setGrid(grid); }},
      {"setGrid e setVolume", false,
       [&](Horizonte& h) {
         const bool ok = h.setGrid(grid);
         h.setVolume(volume.get());
         return ok;
       }},
      {"alocaNos num novo", false, [](Horizonte& h) { return h.alocaNos(4, 5); }},
      {"alocaNos trocando as contagens", true, [](Horizonte& h) { return h.alocaNos(5, 4); }},
      {"alocaNos maior", true, [](Horizonte& h) { return h.alocaNos(40, 30); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::unique_ptr<Horizonte> h = horizonteDeTeste();
    if (!caso.noMesmo) {
      h.reset();
      h.reset(new Horizonte());
    }
    ASSERT_TRUE(caso.faz(*h));
    ASSERT_GT(h->getLinhas(), 0);
    int definidos = 0, comAltura = 0;
    for (int r = 0; r < h->getLinhas(); ++r)
      for (int c = 0; c < h->getColunas(); ++c) {
        definidos += h->getAtributo(r, c) >= 0 ? 1 : 0;
        comAltura += h->getAltura(r, c) != -1.0f || h->getAlturaVertice(r, c) != -1.0f ? 1 : 0;
      }
    EXPECT_EQ(definidos, 0);
    EXPECT_EQ(comAltura, 0);
    // No node line in the body, and no time range.
    const std::string texto = corpo(*h);
    const std::string fim = "numero_de_atributos = 1\n";
    EXPECT_TRUE(texto.size() >= fim.size() && texto.compare(texto.size() - fim.size(), fim.size(), fim) == 0)
        << texto.substr(0, 400);
    h->atualizaFaixaTempo();
    EXPECT_EQ(h->getGrid()->getTempoInicial(), 0.0f);
    EXPECT_EQ(h->getGrid()->getTempoFinal(), 0.0f);
  }
}

TEST(Horizonte, ImportacoesEExportacoes)
{
  std::string pasta = pastaDeTeste("horizonte_importa");
  struct Caso {
    std::string texto;
    bool xyz;
    int linhas, colunas, incInline, incCrossline;
  };
  // Map grid for the x, y files: inline 1..21 along y (0..200), crossline 1..11 along x (0..100).
  GridVolumetrico mapa(1, 21, 1, 1, 11, 1, 0, 100, 4, 0, 0, 100, 0, 0, 200, 100, 200);
  const Caso casos[] = {
      {"100 10 500\n102 10 504\n104 10 508\n", false, 3, 1, 2, 2147483647},
      {"100.7 10.2 500\n", false, 1, 1, 2147483647, 2147483647},
      {"0 0 10\n0 20 10.5\n", true, 2, 1, 2, 2147483647},        // two points two inlines apart
      {"0 0 10\n10 0 20\n500 500 0\n20 0 30\n", true, 1, 3, 2147483647, 1}, // a point off the grid
  };
  for (const Caso& k : casos) {
    std::string caminho = pasta + "/pontos.txt";
    escreveArquivo(caminho, k.texto);
    std::unique_ptr<Horizonte> h(k.xyz ? PontosDeHorizonte::importaXYZ(&mapa, caminho.c_str())
                                       : PontosDeHorizonte::importaInlineCrosslineZ(caminho.c_str()));
    ASSERT_NE(h, nullptr) << k.texto;
    EXPECT_EQ(h->getLinhas(), k.linhas) << k.texto;
    EXPECT_EQ(h->getColunas(), k.colunas) << k.texto;
    EXPECT_EQ(h->getGrid()->getInlineIncremento(), k.incInline) << k.texto;
    EXPECT_EQ(h->getGrid()->getCrosslineIncremento(), k.incCrossline) << k.texto;
    EXPECT_STREQ(h->getNome(), caminho.c_str());
    for (int r = 0; r < h->getLinhas(); ++r)
      for (int c = 0; c < h->getColunas(); ++c)
        EXPECT_EQ(h->getAtributo(r, c), 127);
  }
  // Nothing usable: null.
  const std::string vazios[] = {"", "x y z\n", "1 2\n"};
  for (const std::string& t : vazios) {
    escreveArquivo(pasta + "/vazio.txt", t);
    EXPECT_EQ(PontosDeHorizonte::importaInlineCrosslineZ((pasta + "/vazio.txt").c_str()), nullptr);
  }
  escreveArquivo(pasta + "/fora.txt", "500 500 1\n-50 -50 2\n");
  EXPECT_EQ(PontosDeHorizonte::importaXYZ(&mapa, (pasta + "/fora.txt").c_str()), nullptr);
  EXPECT_EQ(PontosDeHorizonte::importaXYZ(&mapa, (pasta + "/nao_existe.txt").c_str()), nullptr);
  EXPECT_EQ(PontosDeHorizonte::importaInlineCrosslineZ((pasta + "/nao_existe.txt").c_str()), nullptr);
  Horizonte::setMaximoNos(1000);
  escreveArquivo(pasta + "/largo.txt", "0 0 1\n1 1 1\n100000 100000 1\n");
  EXPECT_EQ(PontosDeHorizonte::importaInlineCrosslineZ((pasta + "/largo.txt").c_str()), nullptr);
  Horizonte::setMaximoNos(0);

  // The exports read back the same nodes (the undefined ones stay undefined).
  std::unique_ptr<Horizonte> h = horizonteDeTeste();
  PontosDeHorizonte::exportaInlineCrosslineZ(*h, (pasta + "/icz.txt").c_str());
  std::unique_ptr<Horizonte> icz(PontosDeHorizonte::importaInlineCrosslineZ((pasta + "/icz.txt").c_str()));
  ASSERT_NE(icz, nullptr);
  mesmosNos(*h, *icz);
  GridVolumetrico projeto(100, 108, 2, 10, 16, 2, 0, 2000, 4, 5000, 7000, 5300, 7000, 5000, 7400, 5300, 7400);
  PontosDeHorizonte::exportaXYZ(*h, &projeto, (pasta + "/xyz.txt").c_str());
  std::unique_ptr<Horizonte> xyz(PontosDeHorizonte::importaXYZ(&projeto, (pasta + "/xyz.txt").c_str()));
  ASSERT_NE(xyz, nullptr);
  mesmosNos(*h, *xyz);
  EXPECT_EQ(xyz->getGrid()->getInlineInicial(), 100);
  EXPECT_EQ(xyz->getGrid()->getCrosslineIncremento(), 2);
}

TEST(Horizonte, Composicao)
{
  std::unique_ptr<Horizonte> a = horizonteDeTeste(); // inlines 100..108, crosslines 10..16
  Horizonte b;
  ASSERT_TRUE(b.setGrid(GridVolumetrico(104, 112, 2, 14, 20, 2, 900.0f, 950.0f, 2.0f)));
  for (int r = 0; r < b.getLinhas(); ++r)
    for (int c = 0; c < b.getColunas(); ++c) {
      b.setAtributo(r, c, 7);
      b.setAltura(r, c, 900.0f + r);
    }
  a->setAtributo(2, 3, -1); // inline 104, crossline 16: b's node (0, 1) shows through
  Horizonte* outros[] = {&b};
  std::unique_ptr<Horizonte> novo(a->compoe(outros, 1));
  ASSERT_NE(novo, nullptr);
  EXPECT_EQ(novo->getLinhas(), 7);   // 100..112 step 2
  EXPECT_EQ(novo->getColunas(), 6);  // 10..20 step 2
  EXPECT_EQ(novo->getGrid()->getTempoIncremento(), 2.0f);
  EXPECT_EQ(novo->getAtributo(0, 0), 0);            // only a
  EXPECT_EQ(novo->getAtributo(6, 5), 7);            // only b
  EXPECT_EQ(novo->getAtributo(2, 2), a->getAtributo(2, 2)); // both: a overwrites
  EXPECT_EQ(novo->getAtributo(2, 3), 7);            // a undefined there
  EXPECT_EQ(novo->getAltura(2, 3), 900.0f);
  EXPECT_EQ(novo->getAtributo(0, 5), -1);           // neither
  EXPECT_EQ(novo->getAltura(0, 5), -1.0f);

  Horizonte c;
  ASSERT_TRUE(c.setGrid(GridVolumetrico(100, 108, 2, 10, 16, 1, 0.0f, 1.0f, 1.0f)));
  Horizonte* diferentes[] = {&b, &c};
  EXPECT_EQ(a->compoe(diferentes, 2), nullptr);
}

TEST(Horizonte, AmostragemDoVolume)
{
  // Volume: inlines 100..110 step 2 (6), crosslines 10..20 step 1 (11), times 0..1996 step 4
  // (500); byte = time index % 256, except two traces.
  VolumeUChar v(500, 11, 6);
  v.setGrid(GridVolumetrico(100, 110, 2, 10, 20, 1, 0.0f, 1996.0f, 4.0f));
  unsigned char* b = v.getAmostras();
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 11; ++c)
      for (int k = 0; k < 500; ++k)
        b[(11 * i + c) * 500 + k] = static_cast<unsigned char>(k % 256);
  Horizonte h;
  ASSERT_TRUE(h.setGrid(GridVolumetrico(102, 106, 4, 12, 16, 2, 0.0f, 1996.0f, 4.0f)));
  for (int r = 0; r < h.getLinhas(); ++r)
    for (int c = 0; c < h.getColunas(); ++c) {
      h.setAtributo(r, c, 0);
      h.setAltura(r, c, 1000.0f);
    }
  struct Caso {
    float altura;
    int atributo;
  };
  // Samples 250 and 251 hold 250 and 251: 1002.5 is sample 250.625 -> 250.625 cut to 250.
  const Caso casos[] = {{1002.5f, 250}, {1000.0f, 250}, {1006.0f, 251}, {-50.0f, 0}, {5000.0f, 499 % 256},
                        {1996.0f, 499 % 256}, {0.0f, 0}};
  for (const Caso& k : casos) {
    h.setAltura(1, 1, k.altura);
    ASSERT_TRUE(h.setVolume(&v));
    EXPECT_EQ(h.getAtributo(1, 1), k.atributo) << k.altura;
  }
  // Weights 0.375 and 0.625: a trace whose samples 250 and 251 hold 0 and 200 gives 125.
  b[(11 * 3 + 4) * 500 + 250] = 0;   // node (1, 1): inline 106 = index 3, crossline 14 = index 4
  b[(11 * 3 + 4) * 500 + 251] = 200;
  h.setAltura(1, 1, 1002.5f);
  ASSERT_TRUE(h.setVolume(&v));
  EXPECT_EQ(h.getAtributo(1, 1), 125);
  EXPECT_EQ(h.getAtributo(0, 0), 250); // another node, on sample 250
  // Undefined nodes are left alone.
  h.setAtributo(0, 1, -1);
  ASSERT_TRUE(h.setVolume(&v));
  EXPECT_EQ(h.getAtributo(0, 1), -1);

  // Volumes that do not hold the horizon: false, attributes unchanged, volume kept.
  struct Grade {
    GridVolumetrico g;
  };
  const GridVolumetrico fora[] = {
      GridVolumetrico(104, 114, 2, 10, 20, 1, 0.0f, 1996.0f, 4.0f), // starts one inline after
      GridVolumetrico(100, 110, 2, 10, 15, 1, 0.0f, 1996.0f, 4.0f), // ends before the crosslines
      GridVolumetrico(100, 110, 2, 10, 20, 1, 0.0f, 996.0f, 4.0f),  // ends before the times
      GridVolumetrico(100, 110, 3, 10, 20, 1, 0.0f, 1996.0f, 4.0f), // 4 not a multiple of 3
  };
  for (const GridVolumetrico& g : fora) {
    VolumeUChar outro(500, 11, 6);
    outro.setGrid(g);
    EXPECT_FALSE(h.setVolume(&outro));
    EXPECT_EQ(h.getVolume(), &outro);
    EXPECT_EQ(h.getAtributo(1, 1), 125);
  }
  EXPECT_FALSE(h.setVolume(nullptr));
}

TEST(Horizonte, PreenchimentoDeBuracos)
{
  // 7 x 7 lattice of height 10 * column + row; holes as drawn ('.' undefined), row 0 at the top
  // of each picture. The fill starts at the node given as (column, rows - row).
  struct Caso {
    std::vector<std::string> desenho;
    int coluna, linha;
    std::vector<std::pair<int, int>> preenchidos, vazios;
  };
  const Caso casos[] = {
      // One hole: its four neighbours at distance 1.
      {{"#######", "#######", "#######", "###.###", "#######", "#######", "#######"}, 3, 3, {{3, 3}}, {}},
      // A 1 x 3 hole: the middle node sees its row neighbours at distance 2.
      {{"#######", "#######", "#######", "##...##", "#######", "#######", "#######"}, 3, 3,
       {{3, 2}, {3, 3}, {3, 4}}, {}},
      // A hole touching the border: border nodes are marked but not visited; they end undefined.
      {{"#######", "#######", "#######", "....###", "#######", "#######", "#######"}, 1, 3, {{3, 1}, {3, 2}, {3, 3}},
       {{3, 0}}},
      // Nothing defined anywhere: nothing to fill from, every node stays undefined.
      {{".......", ".......", ".......", ".......", ".......", ".......", "......."}, 3, 3, {},
       {{3, 3}, {0, 0}, {6, 6}, {1, 5}}},
      // Starting on a defined node, or off the lattice: nothing happens.
      {{"#######", "#######", "#######", "###.###", "#######", "#######", "#######"}, 2, 3, {}, {{3, 3}}},
      {{"#######", "#######", "#######", "###.###", "#######", "#######", "#######"}, 3, 7, {}, {{3, 3}}},
  };
  for (const Caso& k : casos) {
    Horizonte h;
    ASSERT_TRUE(h.setGrid(GridVolumetrico(1, 7, 1, 1, 7, 1, 0.0f, 100.0f, 1.0f)));
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) {
        const bool def = k.desenho[r][c] == '#';
        h.setAtributo(r, c, def ? 50 : -1);
        h.setAltura(r, c, def ? float(10 * c + r) : -1.0f);
      }
    PreenchimentoDeHorizonte::preenche(h, k.coluna, 7 - k.linha);
    for (const auto& p : k.preenchidos) {
      const int r = p.first, c = p.second;
      EXPECT_EQ(h.getAtributo(r, c), 127) << r << " " << c;
      // The expected height: the nearest defined node in each direction, weighted 1/d^2.
      double soma = 0, pesos = 0;
      const int dirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
      for (const auto& d : dirs) {
        int rr = r + d[0], cc = c + d[1], dist = 1;
        while (rr >= 0 && rr < 7 && cc >= 0 && cc < 7 && k.desenho[rr][cc] != '#') {
          rr += d[0];
          cc += d[1];
          ++dist;
        }
        if (rr >= 0 && rr < 7 && cc >= 0 && cc < 7) {
          soma += (10.0 * cc + rr) / (dist * dist);
          pesos += 1.0 / (dist * dist);
        }
      }
      EXPECT_NEAR(h.getAltura(r, c), soma / pesos, 1e-4) << r << " " << c;
    }
    for (const auto& p : k.vazios)
      EXPECT_EQ(h.getAtributo(p.first, p.second), -1) << p.first << " " << p.second;
  }

  // With a volume the filled node takes the byte at its rounded time sample.
  VolumeUChar v(101, 7, 7);
  v.setGrid(GridVolumetrico(1, 7, 1, 1, 7, 1, 0.0f, 100.0f, 1.0f));
  for (int i = 0; i < 7 * 7 * 101; ++i)
    v.getAmostras()[i] = static_cast<unsigned char>(i % 101);
  Horizonte h;
  ASSERT_TRUE(h.setGrid(GridVolumetrico(1, 7, 1, 1, 7, 1, 0.0f, 100.0f, 1.0f)));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      h.setAtributo(r, c, 1);
      h.setAltura(r, c, 40.0f);
    }
  h.setAtributo(2, 4, -1);
  h.setAltura(2, 4, -1.0f);
  h.setVolume(&v);
  PreenchimentoDeHorizonte::preenche(h, 4, 5);
  EXPECT_EQ(h.getAltura(2, 4), 40.0f);
  EXPECT_EQ(h.getAtributo(2, 4), 40);
}

TEST(Horizonte, MalhaNormaisEFaixa)
{
  // A plane h = 1000 + 3 r + 2 c: every interior normal is (-1, 2, 3) / |(-1, 2, 3)|.
  Horizonte h;
  ASSERT_TRUE(h.setGrid(GridVolumetrico(1, 6, 1, 1, 5, 1, 0.0f, 100.0f, 1.0f)));
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) {
      h.setAtributo(r, c, 0);
      h.setAltura(r, c, 1000.0f + 3 * r + 2 * c);
    }
  h.atualizaNormais();
  const float n = std::sqrt(14.0f);
  for (int r = 1; r < 5; ++r)
    for (int c = 1; c < 4; ++c) {
      float x, y, z;
      h.getNormal(r, c, &x, &y, &z);
      EXPECT_NEAR(x, -1 / n, 1e-6);
      EXPECT_NEAR(y, 2 / n, 1e-6);
      EXPECT_NEAR(z, 3 / n, 1e-6);
    }
  // At the border the missing neighbour is replaced by the node itself: half the slope.
  h.setIncrementos(2, 2);
  float x, y, z;
  h.getNormal(0, 0, &x, &y, &z);
  const float m = std::sqrt(1.5f * 1.5f + 1.0f + 1.0f);
  EXPECT_NEAR(y, 1.0f / m, 1e-6);
  EXPECT_NEAR(z, 1.5f / m, 1e-6);
  // Vertex heights: the mean of the four nodes around, those below 0 left out.
  EXPECT_FLOAT_EQ(h.getAlturaVertice(1, 1), 1000.0f + 1.5f + 1.0f);
  // A border node's height leaves the vertices alone until they are recomputed.
  h.setAltura(0, 0, -1.0f);
  EXPECT_FLOAT_EQ(h.getAlturaVertice(1, 1), 1000.0f + 1.5f + 1.0f);
  h.atualizaVertices();
  EXPECT_FLOAT_EQ(h.getAlturaVertice(1, 1), (1005.0f + 1003.0f + 1002.0f) / 3);
  h.setAltura(0, 0, 1000.0f);
  // The time range follows the defined nodes, attribute 0 included.
  h.setAtributo(5, 4, -1);
  h.atualizaFaixaTempo();
  EXPECT_EQ(h.getGrid()->getTempoInicial(), 1000.0f);
  EXPECT_EQ(h.getGrid()->getTempoFinal(), 1000.0f + 15 + 6); // (4, 4)
  float lo, hi;
  h.getLimitesAltura(&lo, &hi);
  EXPECT_EQ(hi, 1000.0f + 15 + 8);
  Horizonte vazio;
  vazio.setGrid(GridVolumetrico(1, 2, 1, 1, 2, 1, 5.0f, 9.0f, 1.0f));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      vazio.setAtributo(r, c, -1);
  vazio.atualizaFaixaTempo();
  EXPECT_EQ(vazio.getGrid()->getTempoInicial(), 0.0f);
  EXPECT_EQ(vazio.getGrid()->getTempoFinal(), 0.0f);

  // Description.
  Lut1D lut(256);
  lut.setNome("arco");
  h.setNome("base");
  h.setLut1D(&lut);
  char d[Item::TAMANHO_DESCRICAO];
  h.getDescricao(d);
  EXPECT_STREQ(d, "Nome: base\nLut1D: arco\nVolume: indefinido\nIncremento inline: 2\nIncremento crossline: 2\n"
                  "Dimensões (xline x inline): 5x6\nVisualização: Valor\n");
  h.setVisualizacao(3);
  h.getDescricao(d);
  EXPECT_NE(std::string(d).find("Visualização: Altura\n"), std::string::npos);
  double x0, x1, y0, y1, z0, z1;
  h.caixaEnvolvente(&x0, &x1, &y0, &y1, &z0, &z1);
  EXPECT_EQ(z1, 6.0);
  EXPECT_EQ(y1, 5.0);
}
