// Ray fields: the ".raio" header and its big-endian binary file, checked against numpy; the
// rays' grid and the loaded range; fronts, colours and the current front; the project text; the
// three display modes read back in pixels and through OpenGL feedback; the pick names.
#include "ApoioArquivos.h"
#include "ApoioRaios.h"
#include "ApoioPython.h"
#include "ApoioTexto.h"
#include "ContextoGL.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoLerArquivo.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Lut1D.h"
#include "Raios.h"
#include "ApoioRequisitos.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string pasta()
{
  return pastaDeTeste("raios");
}

// The header and binary file of a case, under its own names.
std::string prepara(const std::string& nome, const std::string& bytes, int raiosPorLinha, int amostras,
                    const Modelo& m = Modelo())
{
  return preparaRaios(pasta(), nome, bytes, raiosPorLinha, amostras, m);
}

std::unique_ptr<Raios> carregaMalha(const std::string& nome, int linhas, int raios, int inlineFim,
                                    const std::function<float(int, int, int)>& desvio = [](int, int, int) {
                                      return 0.0f;
                                    })
{
  std::unique_ptr<Raios> r(new Raios(prepara(nome, malha(linhas, raios, desvio), raios, 8).c_str()));
  GridVolumetrico g;
  r->calculaGrid(&g);
  g.setInlineFinal(inlineFim);
  r->carregaFrentes(g);
  return r;
}

class RaiosTexto : public ::testing::Test {
protected:
  void SetUp() override { Item::setVersaoCarga(1); }
  void TearDown() override { Item::setVersaoCarga(0); }
};

TEST_F(RaiosTexto, LinhasDoArquivoEPalavraBigEndian)
{
  // 2 lines x 3 rays x 4 samples are 288 bytes; two more bytes change nothing.
  for (size_t bytes : {size_t(288), size_t(290)}) {
    std::string b(bytes, '\0');
    const std::string cab = prepara("tamanho" + std::to_string(bytes), b, 3, 4);
    Raios r(cab.c_str());
    EXPECT_EQ(r.getLinhasNoArquivo(), 2) << bytes;
    EXPECT_EQ(r.getNome(), cab);
    EXPECT_EQ(r.getTipo(), Item::RAIO);
  }
  // One ray of two samples, every word 3F 80 00 00; the origin 0 and cells of 1.
  Modelo um;
  um.d1 = um.d2 = um.d3 = 1;
  std::string b;
  for (int k = 0; k < 6; ++k)
    b += std::string("\x3f\x80\x00\x00", 4);
  Raios r(prepara("um", b, 1, 2, um).c_str());
  GridVolumetrico g;
  r.calculaGrid(&g);
  r.carregaFrentes(g);
  float x, y, z;
  ASSERT_TRUE(r.getAmostra(0, 1, &x, &y, &z));
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(z, 1.0f);
}

TEST_F(RaiosTexto, CabecalhosEArquivosRecusados)
{
  const std::string linha(144, '\0'); // one line of 3 rays x 4 samples
  Modelo d0;
  d0.d2 = 0;
  // Models without samples in a direction: none, and the count at the bottom of the int range
  // (whose last cell, one before it, is no int).
  Modelo n3Zero, n2Minimo;
  n3Zero.n3 = 0;
  n2Minimo.n2 = INT32_MIN;
  // Every ray at x = -100: the last ray lies before the first cell.
  const std::string atras = binario(1, 3, 4, [](int, int, int) { return std::array<float, 3>{-100, 0, 0}; });
  const struct {
    const char* nome;
    std::function<std::string()> prepara;
    const char* mensagem;
  } casos[] = {
      {"sem cabecalho", [] { return pasta() + "/nao_existe.raio"; }, "Arquivo de cabecalho de raios inexistente!"},
      {"sem binario",
       [] {
         const std::string cab = pasta() + "/sem_binario.raio";
         escreveCabecalho(cab, pasta() + "/nao_existe.bin", 3, 4, Modelo());
         return cab;
       },
       "Arquivo de raios inexistente!"},
      {"zero raios", [&] { return prepara("zero_raios", linha, 0, 4); }, "invalido"},
      {"uma amostra", [&] { return prepara("uma_amostra", linha, 3, 1); }, "duas amostras"},
      {"celula nula", [&] { return prepara("celula_nula", linha, 3, 4, d0); }, "celula nulo"},
      {"modelo sem amostras", [&] { return prepara("n3_zero", linha, 3, 4, n3Zero); }, "sem amostras"},
      {"modelo de amostras minimas", [&] { return prepara("n2_minimo", linha, 3, 4, n2Minimo); }, "sem amostras"},
      {"linha incompleta", [&] { return prepara("incompleta", std::string(143, '\0'), 3, 4); }, "linha completa"},
      {"cabecalho curto",
       [&] {
         const std::string cab = prepara("curto", linha, 3, 4);
         escreveArquivo(cab, "arq_raios = " + pasta() + "/curto.bin\nn_raios_por_linha = 3\nn_amostras_por_raio = 4\n");
         return cab;
       },
       "incompleto"},
      {"ultima antes da primeira", [&] { return prepara("invertido", atras, 3, 4); }, "antes da primeira"},
  };
  for (const auto& c : casos) {
    const std::string cab = c.prepara();
    try {
      Raios r(cab.c_str());
      GridVolumetrico g;
      r.calculaGrid(&g);
      ADD_FAILURE() << c.nome;
    } catch (const ExcecaoLerArquivo& e) {
      EXPECT_NE(std::string(e.getMensagem()).find(c.mensagem), std::string::npos) << c.nome << ": " << e.getMensagem();
    }
  }
}

TEST_F(RaiosTexto, IgualAoNumpy)
{
  if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
    FALTA_REQUISITO("python3-numpy");
  // 5 lines x 6 rays x 7 samples of known x, y, z in survey units, written by numpy as '>f4'
  // with a trailing partial word; numpy's float32 gives the model cells, the rays' cells and
  // the loaded range.
  const std::string base = pasta() + "/peer";
  const char* script =
      "import sys, numpy as np\n"
      "base = sys.argv[1]\n"
      "L, R, S = 5, 6, 7\n"
      "px, py, d1, d2, d3, n2, n3 = np.float32(-37.5), np.float32(12.25), np.float32(4), np.float32(12.5), "
      "np.float32(25), 40, 30\n"
      "l, r, s = np.meshgrid(np.arange(L), np.arange(R), np.arange(S), indexing='ij')\n"
      "x = (np.float32(3.3) + np.float32(31.7) * l + np.float32(1.9) * s).astype(np.float32)\n"
      "y = (np.float32(20.1) + np.float32(13.3) * r - np.float32(0.7) * s).astype(np.float32)\n"
      "z = (np.float32(2.2) + np.float32(4.1) * s + np.float32(0.3) * r).astype(np.float32)\n"
      "dados = np.stack([x, y, z], axis=2)\n"  // (L, R, 3, S): ray by ray, x block, y block, z block
      "with open(base + '.bin', 'wb') as f:\n"
      "  f.write(dados.astype('>f4').tobytes())\n"
      "  f.write(b'\\x01\\x02')\n"
      "tr = lambda v: int(np.trunc(v))\n"
      "a2, a3 = tr(-py / d2), tr(-px / d3)\n"
      "b2 = min(tr((y[L-1, R-1, 0] - py) / d2), n2 - 1)\n"
      "b3 = min(tr((x[L-1, R-1, 0] - px) / d3), n3 - 1)\n"
      "c2i, c3i, c2f, c3f = a2 + 1, a3 + 1, b2 + 1, b3 + 1\n"
      "lpi = np.float32(L) / np.float32(c3f - c3i + 1)\n"
      "rpc = np.float32(R) / np.float32(c2f - c2i + 1)\n"
      "li, lf = tr(np.float32(c3i + 1 - c3i) * lpi), tr(np.float32(c3f - c3i + 1) * lpi)\n"
      "ri, rf = tr(np.float32(c2i - c2i) * rpc), tr(np.float32(c2f - 1 - c2i + 1) * rpc)\n"
      "with open(base + '.txt', 'w') as f:\n"
      "  f.write('%d %d %d %d %d %d %d %d\\n' % (c2i, c3i, c2f, c3f, li, lf, ri, rf))\n"
      "  for i in range(li, lf):\n"
      "    for j in range(ri, rf):\n"
      "      for k in range(S):\n"
      "        f.write('%r %r %r\\n' % (float((x[i, j, k] - px) / d3), float((y[i, j, k] - py) / d2), "
      "float(z[i, j, k] / d1)))\n";
  ASSERT_TRUE(executaPython(base + ".py", script, base));
  Modelo m;
  m.posX = -37.5f;
  m.posY = 12.25f;
  m.d1 = 4;
  m.d2 = 12.5f;
  m.d3 = 25;
  escreveCabecalho(base + ".raio", base + ".bin", 6, 7, m);
  Raios r((base + ".raio").c_str());
  EXPECT_EQ(r.getLinhasNoArquivo(), 5);
  GridVolumetrico g;
  r.calculaGrid(&g);
  std::ifstream peer(base + ".txt");
  int c[4], faixa[4];
  peer >> c[0] >> c[1] >> c[2] >> c[3] >> faixa[0] >> faixa[1] >> faixa[2] >> faixa[3];
  int nc[4];
  r.getCelulas(&nc[0], &nc[1], &nc[2], &nc[3]);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(nc[k], c[k]) << k;
  EXPECT_EQ(g.getInlineInicial(), c[1]);
  EXPECT_EQ(g.getInlineFinal(), c[3]);
  EXPECT_EQ(g.getCrosslineInicial(), c[0]);
  EXPECT_EQ(g.getCrosslineFinal(), c[2]);
  EXPECT_FLOAT_EQ(g.getTempoInicial(), 1.0f);
  EXPECT_FLOAT_EQ(g.getTempoFinal(), 50.0f);
  // All but the first inline cell and the last crossline cell.
  g.setInlineInicial(c[1] + 1);
  g.setCrosslineFinal(c[2] - 1);
  r.carregaFrentes(g);
  int nf[4];
  r.getFaixaCarregada(&nf[0], &nf[1], &nf[2], &nf[3]);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(nf[k], faixa[k]) << k;
  ASSERT_EQ(r.getNumRaiosCarregados(), (faixa[1] - faixa[0]) * (faixa[3] - faixa[2]));
  for (int k = 0; k < r.getNumRaiosCarregados(); ++k)
    for (int s = 0; s < 7; ++s) {
      double ex, ey, ez;
      ASSERT_TRUE(peer >> ex >> ey >> ez);
      float x, y, z;
      ASSERT_TRUE(r.getAmostra(k, s, &x, &y, &z));
      EXPECT_EQ(x, static_cast<float>(ex)) << k << " " << s;
      EXPECT_EQ(y, static_cast<float>(ey)) << k << " " << s;
      EXPECT_EQ(z, static_cast<float>(ez)) << k << " " << s;
    }
}

TEST_F(RaiosTexto, FrentesCoresEFrenteAtual)
{
  std::unique_ptr<Raios> r = carregaMalha("frentes", 3, 3, 4);
  int rpl, linhas;
  r->getMalha(&rpl, &linhas);
  EXPECT_EQ(rpl, 3);
  EXPECT_EQ(linhas, 3);
  // Every sample but the last has a sample below it.
  EXPECT_EQ(r->getNumeroFrentes(), 7);
  float cor[3];
  r->corDaFrente(7, cor);
  EXPECT_EQ((std::array<float, 3>{cor[0], cor[1], cor[2]}), (std::array<float, 3>{0, 1, 1}));
  r->corDaFrente(0, cor);
  EXPECT_EQ((std::array<float, 3>{cor[0], cor[1], cor[2]}), (std::array<float, 3>{0, 0, 0}));
  Lut1D lut(256);
  lut.setCorOpacidade(255, 0.5f, 0.25f, 1.0f, 1.0f);
  r->setLut1D(&lut);
  r->corDaFrente(7, cor);
  EXPECT_EQ((std::array<float, 3>{cor[0], cor[1], cor[2]}), (std::array<float, 3>{0.5f, 0.25f, 1.0f}));

  const struct {
    int pedido, atual;
  } casos[] = {{3, 3}, {7, 0}, {9, 0}, {-1, 6}, {-2, 6}, {6, 6}};
  for (const auto& c : casos) {
    r->setFrenteAtual(c.pedido);
    EXPECT_EQ(r->getFrenteAtual(), c.atual) << c.pedido;
  }

  // A ray that stops going down at sample 4 ends the fronts there: beyond it no triangle of its
  // column holds, nor of any other (all rays stop together).
  std::unique_ptr<Raios> parado = carregaMalha("parado", 3, 3, 4, [](int, int, int s) { return s > 4 ? 4.0f - s : 0.0f; });
  EXPECT_EQ(parado->getNumeroFrentes(), 4);
  // Without fronts the current front is 0 both ways.
  std::unique_ptr<Raios> umaLinha = carregaMalha("uma_linha", 3, 3, 2);
  umaLinha->getMalha(&rpl, &linhas);
  EXPECT_EQ(linhas, 1);
  EXPECT_EQ(umaLinha->getNumeroFrentes(), 0);
  for (int v : {0, -1, 5}) {
    umaLinha->setFrenteAtual(v);
    EXPECT_EQ(umaLinha->getFrenteAtual(), 0) << v;
  }
}

TEST_F(RaiosTexto, TextoDoProjetoIdaEVolta)
{
  // A binary path longer than any fixed field.
  const std::string longa = pasta() + "/" + std::string(150, 'p');
  mkdir(longa.c_str(), 0777);
  const std::string bin = longa + "/raios.bin";
  escreveArquivo(bin, malha(3, 3, [](int, int, int) { return 0.0f; }));
  const std::string cab = longa + "/raios.raio";
  escreveCabecalho(cab, bin, 3, 8, Modelo());
  Raios r(cab.c_str());
  GridVolumetrico g;
  r.calculaGrid(&g);
  g.setInlineInicial(2);
  r.carregaFrentes(g);
  r.setIncrementos(2, 1, 3);
  r.setVisualizacao(Raios::FRENTES);
  r.setId(5);
  Lut1D lut(256);
  lut.setNome("arco-iris");
  r.setLut1D(&lut);
  const std::string texto = textoEscrito([&](FILE* f) { r.imprime(f); });
  EXPECT_NE(texto.find("Arquivo de raios: " + bin + "\n\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("\t incremento de raios (crossline): 2\n\t incremento de linhas (inline): 1\n"
                       "\t incremento de amostras (tempo): 3\n\nDados do campo velocidades:\n"),
            std::string::npos)
      << texto;

  FILE* f = streamDe(texto + "id = 77\n");
  Raios lido(f, &lut);
  std::string resto = restoDe(f);
  std::fclose(f);
  EXPECT_EQ(resto, "id = 77\n");
  EXPECT_EQ(lido.getVisualizacao(), Raios::RAIOS);
  EXPECT_EQ(lido.getNumRaiosCarregados(), 0);
  lido.recarregaFrentes();
  EXPECT_EQ(lido.getNumRaiosCarregados(), r.getNumRaiosCarregados());
  EXPECT_EQ(lido.getNumeroFrentes(), r.getNumeroFrentes());
  for (int k = 0; k < r.getNumRaiosCarregados(); ++k) {
    float a[3], b[3];
    ASSERT_TRUE(r.getAmostra(k, 5, &a[0], &a[1], &a[2]));
    ASSERT_TRUE(lido.getAmostra(k, 5, &b[0], &b[1], &b[2]));
    EXPECT_EQ((std::array<float, 3>{a[0], a[1], a[2]}), (std::array<float, 3>{b[0], b[1], b[2]})) << k;
  }
  r.setVisualizacao(Raios::RAIOS);
  EXPECT_EQ(textoEscrito([&](FILE* g2) { lido.imprime(g2); }), texto);

  char d[Item::TAMANHO_DESCRICAO];
  lido.descreve(d);
  EXPECT_EQ(std::string(d), "Arquivo de Header: " + cab + "\nArquivo Binario: " + bin +
                                "\nLut1D: arco-iris\nIncremento inline: 2\nIncremento crossline: 1\n"
                                "Incremento tempo: 3\nVisualização: Raios\n");

  // Display steps below 1 read from a project count as 1.
  std::string passos = texto;
  const std::string vis = "Incrementos para visualizar raios carregados:\n\t incremento de raios (crossline): 2";
  passos.replace(passos.find(vis), vis.size(),
                 "Incrementos para visualizar raios carregados:\n\t incremento de raios (crossline): -4");
  f = streamDe(passos);
  Raios zero(f, nullptr);
  std::fclose(f);
  int pr, pl, pa;
  zero.getIncrementos(&pr, &pl, &pa);
  EXPECT_EQ(pr, 1);
  zero.descreve(d);
  EXPECT_NE(std::string(d).find("Lut1D: <sem_lut>\n"), std::string::npos);

  // A short binary file: refused, and what was loaded stays.
  escreveArquivo(bin, malha(3, 3, [](int, int, int) { return 0.0f; }).substr(0, 500));
  EXPECT_THROW(lido.recarregaFrentes(), ExcecaoLerArquivo);
  EXPECT_EQ(lido.getNumRaiosCarregados(), r.getNumRaiosCarregados());

  // A malformed line is named.
  for (const char* chave : {"numero de linhas: ", "indice do ultimo raio carregado: ", "(d2): "}) {
    std::string ruim = texto;
    ruim.replace(ruim.find(chave) + std::strlen(chave), 1, "x");
    FILE* g2 = streamDe(ruim);
    try {
      Raios x(g2, nullptr);
      ADD_FAILURE() << chave;
    } catch (const ExcecaoCargaObjetoPersistente& e) {
      EXPECT_NE(std::string(e.getMensagem()).find("Raios"), std::string::npos) << e.getMensagem();
    }
    std::fclose(g2);
  }
}

class RaiosGL : public ContextoGL {
protected:
  // Depth across, crossline up, seen a little from the side so that fronts have an area.
  static void vista()
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 9, -1, 5, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(4, 2, 0);
    glRotated(-50, 0, 1, 0);
    glTranslated(-4, -2, -2);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  static std::array<int, 3> pixel(const std::vector<unsigned char>& rgb, double x, double y, double z)
  {
    int px, py;
    projeta(x, y, z, &px, &py);
    const unsigned char* p = &rgb[(py * L + px) * 3];
    return {p[0], p[1], p[2]};
  }

  // The scene point (z', y', x') of the middle node (line 1, ray 1) at sample s.
  static std::array<double, 3> meio(double s) { return {s + 0.5, 2 + 0.05 * s, 2 + 0.05 * s}; }
};

TEST_F(RaiosGL, TresModos)
{
  std::unique_ptr<Raios> r = carregaMalha("gl", 3, 3, 4);
  // Mode 0: red polylines.
  vista();
  r->desenha(nullptr);
  std::vector<unsigned char> rgb = le("raios_modo0.png");
  auto m = meio(2.5);
  EXPECT_EQ(pixel(rgb, m[0], m[1], m[2]), (std::array<int, 3>{255, 0, 0}));

  // Mode 1: every front, lit in its shade of cyan.
  r->setVisualizacao(Raios::FRENTES);
  vista();
  r->desenha(nullptr);
  rgb = le("raios_modo1.png");
  for (int s : {3, 6}) {
    m = meio(s);
    const auto p = pixel(rgb, m[0], m[1], m[2]);
    EXPECT_LT(p[0], 10) << s;
    EXPECT_GT(p[1], 30) << s;
    EXPECT_NEAR(p[1], p[2], 2) << s;
  }
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

  // Mode 2: the current front only.
  r->setVisualizacao(Raios::FRENTE_ATUAL);
  r->setFrenteAtual(6);
  vista();
  r->desenha(nullptr);
  rgb = le("raios_modo2.png");
  m = meio(6);
  EXPECT_GT(pixel(rgb, m[0], m[1], m[2])[1], 30);
  m = meio(3);
  EXPECT_EQ(pixel(rgb, m[0], m[1], m[2]), (std::array<int, 3>{0, 0, 0}));

  // Picks carry (id, 3) in every mode.
  for (int modo : {Raios::RAIOS, Raios::FRENTES, Raios::FRENTE_ATUAL}) {
    r->setVisualizacao(modo);
    vista();
    m = meio(modo == Raios::RAIOS ? 2.5 : 6);
    int px, py;
    projeta(m[0], m[1], m[2], &px, &py);
    GLdouble projecao[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projecao);
    const std::vector<GLuint> nomes = escolhe(px, py, 5, projecao, GL_MODELVIEW, [&] { r->desenhaSelecao(nullptr); });
    ASSERT_EQ(nomes.size(), 2u) << modo;
    EXPECT_EQ(nomes[0], static_cast<GLuint>(r->ScnManipulatable::getId()));
    EXPECT_EQ(nomes[1], static_cast<GLuint>(Item::RAIO));
  }
}

TEST_F(RaiosGL, UmaLinhaSoNoModoDosRaios)
{
  std::unique_ptr<Raios> r = carregaMalha("gl_uma_linha", 3, 3, 2);
  const struct {
    int modo;
    bool desenha;
    const char* png;
  } casos[] = {{Raios::RAIOS, true, "raios_uma_linha_modo0.png"},
               {Raios::FRENTES, false, "raios_uma_linha_modo1.png"},
               {Raios::FRENTE_ATUAL, false, "raios_uma_linha_modo2.png"}};
  for (const auto& c : casos) {
    r->setVisualizacao(c.modo);
    vista();
    r->desenha(nullptr);
    const std::vector<unsigned char> rgb = le(c.png);
    bool algo = false;
    for (unsigned char v : rgb)
      algo = algo || v > 0;
    EXPECT_EQ(algo, c.desenha) << c.modo;
  }
}

TEST_F(RaiosGL, RaioQueDeixaDeDescerParaNaAmostra5)
{
  // One ray whose depth stays put after sample 5.
  std::unique_ptr<Raios> r = carregaMalha("gl_parado", 1, 1, 2, [](int, int, int s) { return s > 5 ? 5.0f - s : 0.0f; });
  ASSERT_EQ(r->getNumRaiosCarregados(), 1);
  std::vector<GLfloat> buffer(1024);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 9, -1, 5, -20, 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, 1000, 600); // one hundred pixels a depth cell
  r->desenha(nullptr);
  const GLint n = glRenderMode(GL_RENDER);
  glViewport(0, 0, L, A);
  // The segments' window x, from depth 0.5 (sample 0) to 5.5 (sample 5).
  std::vector<double> xs;
  for (GLint i = 0; i < n;) {
    const GLfloat token = buffer[static_cast<size_t>(i)];
    ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << token;
    xs.push_back(buffer[static_cast<size_t>(i) + 1]);
    xs.push_back(buffer[static_cast<size_t>(i) + 4]);
    i += 7;
  }
  ASSERT_FALSE(xs.empty());
  EXPECT_NEAR(*std::min_element(xs.begin(), xs.end()), 150, 1);
  EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 650, 1);
}

} // namespace
