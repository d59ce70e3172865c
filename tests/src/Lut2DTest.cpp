// The 2D transfer function: its grey start, the colour rebuilds of both axes, the copy of a 1D
// table, the base opacity, the ".l2d" text with and without statistics and regions (byte-exact
// round trips, every opacity byte kept), and the refusal of texts that do not read whole.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioTexto.h"

#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoLerArquivo.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Poligono.h"
#include "Retangulo.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::array<int, 4> celula(const Lut2D& t, int i, int j)
{
  unsigned char v[4];
  t.getCorOpacidadeBytes(i, j, &v[0], &v[1], &v[2], &v[3]);
  return {v[0], v[1], v[2], v[3]};
}

std::string texto(Lut2DComEstatistica& t)
{
  return textoEscrito([&](FILE* f) { EXPECT_TRUE(t.escreve(f)); });
}

// The table read back from a text the way a ".l2d" file is read.
std::string caminhoL2d(const std::string& nome, const std::string& conteudo)
{
  const std::string c = pastaDeTeste("lut2d") + "/" + nome;
  escreveArquivo(c, conteudo);
  return c;
}

// A table with something everywhere: opacities of every byte, base opacities, marks on both
// axes, a rectangle and a polygon in both modes.
void preenche(Lut2DComEstatistica& t)
{
  for (int i = 0; i < t.getTamanho1(); ++i)
    for (int j = 0; j < t.getTamanho2(); ++j)
      t.setOpacidadeByte(i, j, static_cast<unsigned char>((i * 7 + j * 13) % 256));
  t.getMarcas1().adiciona(MarcaCor{40, 255.0f, 10.5f, 0.0f});
  t.getMarcas1().adiciona(MarcaCor{200, 0.0f, 128.25f, 255.0f});
  t.getMarcas2().adiciona(MarcaCor{100, 3.0f, 4.0f, 5.0f});
  t.recalculaCores(1);
  t.recalculaCores(2);
  Retangulo* r = new Retangulo(256, 256, 30.5, 40.25, 10, 20);
  r->setAltura(0.75f);
  r->setFracao(0.5f);
  r->setModo(Regiao::MULTIPLICA);
  r->setSelecionada(true);
  t.getRegioes().adiciona(r);
  Poligono* p = new Poligono(256, 256, 5, 5);
  p->adicionaPonto(50, 5);
  p->adicionaPonto(30, 60.5);
  EXPECT_TRUE(p->adicionaPonto(6, 6));
  t.getRegioes().adiciona(p);
}

TEST(Lut2D, NovaTabelaCinzaTransparenteEGravadaEmSeisLinhas)
{
  Lut2DComEstatistica t(256, 256);
  EXPECT_EQ(t.Item::getTipo(), Item::LUT2D);
  for (int i : {0, 1, 128, 255})
    for (int j : {0, 77, 255})
      EXPECT_EQ(celula(t, i, j), (std::array<int, 4>{i, i, i, 0})) << i << "," << j;
  std::string esperado = "256\n256\n0\n0\n";
  for (int k = 0; k < 65536; ++k)
    esperado += "0.000000 ";
  for (int k = 0; k < 256; ++k)
    esperado += "0 ";
  esperado += "0\nlut2d_com_estatistica = 0\n";
  EXPECT_EQ(texto(t), esperado);
  const std::string c = pastaDeTeste("lut2d") + "/nova.l2d";
  ASSERT_TRUE(t.salva(c.c_str()));
  EXPECT_EQ(leArquivo(c), esperado);

  // The grey of a column is trunc(i x 255 / (N1 - 1) + 0.5); one column is black.
  struct Caso {
    int n1, coluna, cinza;
  } casos[] = {{1, 0, 0}, {2, 1, 255}, {3, 1, 128}, {4, 1, 85}, {4, 2, 170}};
  for (const Caso& k : casos) {
    Lut2D p(k.n1, 2);
    EXPECT_EQ(celula(p, k.coluna, 1), (std::array<int, 4>{k.cinza, k.cinza, k.cinza, 0})) << k.n1;
  }
}

TEST(Lut2D, CoresDosDoisEixosReconstruidasDasMarcas)
{
  Lut2D t(256, 256);
  t.getMarcas1().adiciona(MarcaCor{100, 255.0f, 0.0f, 0.0f});
  t.recalculaCores(1);
  // Black to red over columns 0 to 99, red at 100, then on to white at 255, in every row.
  EXPECT_EQ(celula(t, 0, 9), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(celula(t, 50, 200), (std::array<int, 4>{127, 0, 0, 0}));
  EXPECT_EQ(celula(t, 100, 3), (std::array<int, 4>{255, 0, 0, 0}));
  EXPECT_EQ(celula(t, 255, 255), (std::array<int, 4>{255, 255, 255, 0}));
  // A last mark at 255 gives column 255 its colour.
  t.getMarcas1().adiciona(MarcaCor{255, 1.0f, 2.0f, 3.0f});
  t.recalculaCores(1);
  EXPECT_EQ(celula(t, 255, 17), (std::array<int, 4>{1, 2, 3, 0}));
  // Axis-2 marks colour the cells of primary code 0 only.
  t.getMarcas2().adiciona(MarcaCor{10, 0.0f, 250.0f, 0.0f});
  t.recalculaCores(2);
  EXPECT_EQ(celula(t, 0, 10), (std::array<int, 4>{0, 250, 0, 0}));
  EXPECT_EQ(celula(t, 1, 10), celula(t, 1, 11));
  // Tables smaller than 256 stop at their own edge; without marks the columns are the ramp.
  Lut2D pequena(100, 3);
  pequena.recalculaCores(1);
  EXPECT_EQ(celula(pequena, 99, 2), (std::array<int, 4>{99, 99, 99, 0}));
  pequena.getMarcas2().adiciona(MarcaCor{2, 9.0f, 9.0f, 9.0f});
  pequena.recalculaCores(2);
  EXPECT_EQ(celula(pequena, 0, 2), (std::array<int, 4>{9, 9, 9, 0}));
}

TEST(Lut2D, CopiaDeTabela1DEOpacidadeBase)
{
  Lut1D unidimensional(256);
  unidimensional.insereMarca(128, 1.0f, 0.0f, 0.0f);
  unidimensional.setOpacidade(3, 0.5f);
  Lut2D t(256, 256);
  ASSERT_TRUE(t.copiaLut1D(&unidimensional));
  for (int i : {0, 3, 128, 200}) {
    unsigned char r, g, b, a;
    unidimensional.getCorOpacidadeBytes(i, &r, &g, &b, &a);
    EXPECT_EQ(celula(t, i, 250), (std::array<int, 4>{r, g, b, a})) << i;
  }
  ASSERT_EQ(t.getMarcas1().getNumero(), 1);
  EXPECT_EQ(t.getMarcas1()[0].r, 255.0f);
  Lut1D curta(128);
  EXPECT_FALSE(t.copiaLut1D(&curta));
  EXPECT_EQ(t.getMarcas1().getNumero(), 1);

  t.setOpacidade(3, 9, 1.0f);
  t.setOpacidadeByte(4, 0, 200);
  t.restauraOpacidadeBase();
  EXPECT_EQ(celula(t, 3, 9)[3], 127);
  EXPECT_EQ(celula(t, 4, 0)[3], 255);
  // The copy keeps cells and marks, not the regions.
  t.getRegioes().adiciona(new Retangulo(256, 256, 1, 1, 5, 5));
  Lut2D copia(t);
  EXPECT_STREQ(copia.getNome(), "(sem nome)");
  EXPECT_EQ(celula(copia, 128, 7), celula(t, 128, 7));
  EXPECT_EQ(copia.getMarcas1().getNumero(), 1);
  EXPECT_EQ(copia.getRegioes().getNumero(), 0);
}

TEST(Lut2D, TextoIdenticoAposLeituraComOuSemEstatisticaERegioes)
{
  Lut2DComEstatistica t(256, 256);
  preenche(t);
  const std::string semEstatistica = texto(t);
  EXPECT_NE(semEstatistica.find("lut2d_com_estatistica = 0\n"), std::string::npos);

  Lut2DComEstatistica lida(caminhoL2d("regioes.l2d", semEstatistica).c_str());
  EXPECT_EQ(texto(lida), semEstatistica);
  ASSERT_EQ(lida.getRegioes().getNumero(), 2);
  EXPECT_TRUE(lida.getRegioes()[0]->estaSelecionada());
  EXPECT_EQ(lida.getRegioes()[0]->getModo(), Regiao::MULTIPLICA);
  EXPECT_EQ(lida.getRegioes()[1]->getTipo(), Regiao::POLIGONO);
  EXPECT_FALSE(lida.temEstatistica());
  EXPECT_EQ(lida.getTipo(), Lut2DComEstatistica::COR1D_OPAC2D);
  EXPECT_EQ(lida.getNumMaxDesvios(), 4);

  // Statistics: names (one with blanks), AVO, deviations, 32-bit frequencies and the line; the
  // colours come back from the block, not from the marks.
  t.setNomesSequencias("amplitude", "volume com espacos");
  t.setTipo(Lut2DComEstatistica::AVO);
  t.setNumMaxDesvios(3);
  int32_t* freq = t.alocaFrequencias();
  freq[0] = 2147483647;
  freq[1] = -5;
  freq[65535] = 11;
  t.setReta(1, 2, 250, 251);
  t.setCorBytes(7, 9, 1, 2, 3);
  const std::string comEstatistica = texto(t);
  EXPECT_NE(comEstatistica.find("\ntipo = AVO\n"), std::string::npos);
  EXPECT_NE(comEstatistica.find("freq = 2147483647 -5 0 "), std::string::npos);

  for (int volta = 0; volta < 2; ++volta) {
    Lut2DComEstatistica l(caminhoL2d("estatistica.l2d", comEstatistica).c_str());
    EXPECT_EQ(texto(l), comEstatistica);
    const char *n1 = nullptr, *n2 = nullptr;
    ASSERT_TRUE(l.getNomesSequencias(&n1, &n2));
    EXPECT_STREQ(n1, "amplitude");
    EXPECT_STREQ(n2, "volume com espacos");
    EXPECT_EQ(l.getTipo(), Lut2DComEstatistica::AVO);
    EXPECT_EQ(l.getNumMaxDesvios(), 3);
    EXPECT_EQ(l.getFrequencias()[1], -5);
    int reta[4];
    ASSERT_TRUE(l.getReta(&reta[0], &reta[1], &reta[2], &reta[3]));
    EXPECT_EQ(reta[3], 251);
    EXPECT_EQ(celula(l, 7, 9), (std::array<int, 4>{1, 2, 3, celula(t, 7, 9)[3]}));
    Lut2DComEstatistica copia(l);
    EXPECT_EQ(texto(copia).substr(texto(copia).find("lut2d_com")), comEstatistica.substr(comEstatistica.find("lut2d_com")));
  }

  // The project's object file: Item lines, body and block, read through the FILE* constructor.
  t.setId(4);
  t.setNome("minha lut");
  const std::string objeto = textoEscrito([&](FILE* f) { t.imprime(f); });
  FILE* f = streamDe(objeto);
  Lut2DComEstatistica doProjeto(f);
  std::fclose(f);
  EXPECT_STREQ(doProjeto.getNome(), "minha lut");
  EXPECT_EQ(textoEscrito([&](FILE* g) { doProjeto.imprime(g); }), objeto);
}

TEST(Lut2D, CadaByteDeOpacidadeSobreviveAVariasGravacoes)
{
  Lut2DComEstatistica t(256, 1);
  for (int i = 0; i < 256; ++i)
    t.setOpacidadeByte(i, 0, static_cast<unsigned char>(i));
  std::string atual = texto(t);
  for (int ciclo = 0; ciclo < 3; ++ciclo) {
    Lut2DComEstatistica l(caminhoL2d("bytes.l2d", atual).c_str());
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(celula(l, i, 0)[3], i) << "ciclo " << ciclo;
    atual = texto(l);
  }
  // Files of earlier versions read back as intended: 0.007843 is the byte 2, 0.996078 is 254.
  Lut2DComEstatistica antigo(caminhoL2d("antigo.l2d", "2\n1\n0\n0\n0.007843 0.996078 0 0 0\n").c_str());
  EXPECT_EQ(celula(antigo, 0, 0)[3], 2);
  EXPECT_EQ(celula(antigo, 1, 0)[3], 254);
}

TEST(Lut2D, TextosQueNaoLeemInteirosSaoRecusados)
{
  const std::string marcas = "2\n2\n0\n0\n";
  const std::string corpo = marcas + "0.5 0.5 0.5 0.5 9 9 ";
  struct Caso {
    const char* nome;
    std::string texto;
    const char* atributo; // of the project loader's message
  } casos[] = {
      {"vazio", "", "tamanho1"},
      {"tamanho 0", "0\n2\n0\n0\n0\n", "tamanho1"},
      {"tamanho acima de 4096", "4097\n1\n0\n0\n", "tamanho1"},
      {"tamanho negativo", "2\n-1\n", "tamanho2"},
      {"marcas negativas", "2\n2\n-1\n", "num_marcas"},
      {"marca fora da tabela", "2\n2\n1\n2 1 1 1\n0\n", "marca"},
      {"marca incompleta", "2\n2\n1\n1 1 1\n", "marca"},
      {"opacidades curtas", marcas + "0.5 0.5 0.5", "opacidade"},
      {"opacidade base acima de 255", marcas + "0 0 0 0 256 0 0\n", "opacidade_base"},
      {"sem regioes", corpo, "num_regioes"},
      {"regioes negativas", corpo + "-1\n", "num_regioes"},
  };
  for (const Caso& c : casos) {
    FILE* f = streamDe("id = 1\nnome = \"x\"\n" + c.texto);
    EXPECT_EQ(mensagemDe([&] { Lut2DComEstatistica t(f); }),
              std::string("Erro em carga de projeto:\nfalha na carga do atributo ") + c.atributo +
                  " da classe Lut2D.")
        << c.nome;
    std::fclose(f);
    const std::string p = caminhoL2d("recusado.l2d", c.texto);
    EXPECT_EQ(mensagemDe([&] { Lut2DComEstatistica t(p.c_str()); }).rfind("Erro na leitura de arquivo.\n", 0), 0u)
        << c.nome;
    Lut2D semCelulas(p.c_str());
    EXPECT_EQ(semCelulas.getTamanho1(), 0) << c.nome;
  }

  // A statistics block that begins and breaks off is refused; one that is absent is not.
  const std::string bloco = corpo + "0\nlut2d_com_estatistica = 1\nnome_sequencia_1 = a\nnome_sequencia_2 = b\n"
                                    "tipo = AVO\nnum_max_desvios = 2\ncor = 1 2 3 1 2 3 1 2 3 1 2 3 \nfreq = 1 2 3 ";
  const struct {
    std::string texto;
    bool recusado;
  } blocos[] = {{corpo + "0\n", false},
                {corpo + "0\noutra_coisa = 1\n", false},
                {bloco, true},
                {bloco + "2147483648 \nx_ini_reta = 1\n", true},
                {bloco + "4 \nx_ini_reta = 1\ny_ini_reta = 2\nx_fim_reta = 3\n", true},
                {bloco + "4 \nx_ini_reta = 1\ny_ini_reta = 2\nx_fim_reta = 3\ny_fim_reta = 4\n", false}};
  for (const auto& b : blocos) {
    const std::string p = caminhoL2d("bloco.l2d", b.texto);
    const std::string m = mensagemDe([&] { Lut2DComEstatistica t(p.c_str()); });
    EXPECT_EQ(m != "(nada lancado)", b.recusado) << b.texto << "\n" << m;
  }
  // A file that ends after the regions: the defaults.
  Lut2DComEstatistica curto(caminhoL2d("curto.l2d", corpo + "0\n").c_str());
  EXPECT_EQ(curto.getTamanho1(), 2);
  EXPECT_FALSE(curto.temEstatistica());
  EXPECT_EQ(curto.getTipo(), Lut2DComEstatistica::COR1D_OPAC2D);
  EXPECT_EQ(curto.getNumMaxDesvios(), 4);
  EXPECT_FALSE(curto.getNomesSequencias(nullptr, nullptr));

  const std::string aberta = mensagemDe([] { Lut2DComEstatistica t("/nao/existe.l2d"); });
  EXPECT_EQ(aberta.rfind("Erro na abertura de arquivo para leitura.\n/nao/existe.l2d", 0), 0u) << aberta;
  EXPECT_NE(aberta.find(std::strerror(ENOENT)), std::string::npos) << aberta;
}

TEST(Lut2D, RegioesQueNaoSeFormamNaoFicamNaLista)
{
  const std::string corpo = "2\n2\n0\n0\n0 0 0 0 0 0 ";
  struct Caso {
    std::string regioes;
    int numRegioes;
    int tipos[2];
  } casos[] = {
      // A polygon of two vertices is dropped, the rectangle after it read.
      {"2\n2\n256\n256\n0\n1\n1.0 1.0 5.0 5.0\n1.0 1.0\n1\n256\n256\n0\n1\n1 1 4 4\n1 1\n", 1, {1, 0}},
      // An unknown type ends the list.
      {"2\n7\n1\n256\n256\n0\n1\n1 1 4 4\n1 1\n", 0, {0, 0}},
      // Vertex pairs ended by a Windows line end.
      {"1\n2\n256\n256\n1\n2\n1 1 9 1 5 9\r\n1.0 0.5\n", 1, {2, 0}},
  };
  for (const Caso& c : casos) {
    FILE* f = streamDe(corpo + c.regioes);
    Lut2DComEstatistica t;
    ASSERT_TRUE(t.Lut2D::le(f)) << c.regioes;
    std::fclose(f);
    ASSERT_EQ(t.getRegioes().getNumero(), c.numRegioes) << c.regioes;
    for (int k = 0; k < c.numRegioes; ++k)
      EXPECT_EQ(t.getRegioes()[k]->getTipo(), c.tipos[k]);
  }
}

TEST(Lut2D, GravacaoQueFalhaRespondeFalso)
{
  Lut2DComEstatistica t(4, 4);
  EXPECT_FALSE(t.salva("/dev/full"));
  EXPECT_FALSE(t.Lut2D::salva("/dev/full"));
  EXPECT_FALSE(t.salva("/nao/existe/x.l2d"));
  EXPECT_TRUE(t.salva((pastaDeTeste("lut2d") + "/ok.l2d").c_str()));
}

} // namespace
