// Multi-part SEG-Y volume files: the description, reading over the parts (parts that share an
// inline or a node), the project text, and writing a copy as parts at the size limit.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioLeituraPosicional.h"
#include "ApoioSegY.h"
#include "ApoioTexto.h"
#include "ArquivoMultiSegY.h"
#include "ExcecaoBase.h"
#include "Item.h"
#include "Quantizador.h"
#include "SegY.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

using namespace apoio_segy;

namespace {

// A part: the nodes from (il1, xl1) to (il2, xl2) of the volume in inline-major order.
struct Parte {
  std::string nome;
  int il1, xl1, il2, xl2;
};

const int IL0 = 1, IL1 = 6, XL0 = 1, XL1 = 5;

// The description as the program writes it, over the volume 1..6 x 1..5.
std::string descricao(const std::vector<Parte>& partes, bool comIndice = true, const std::string& fimDeLinha = "\n")
{
  char linha[256];
  std::string t = "Volume de teste" + fimDeLinha + "linha 2" + fimDeLinha + fimDeLinha + "linha 4" + fimDeLinha +
                  "linha 5" + fimDeLinha;
  t += "Incremento inline : 1 " + fimDeLinha + "Incremento xline  : 1 " + fimDeLinha;
  const int il[4] = {IL0, IL0, IL1, IL1}, xl[4] = {XL0, XL1, XL0, XL1};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(linha, sizeof linha, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d ", i + 1,
                  coordX(il[i], xl[i]), coordY(il[i], xl[i]), il[i], xl[i]);
    t += linha + fimDeLinha;
  }
  t += "AmplMin=-1.000000 AmplMax=1.000000 RmsMed=0.5" + fimDeLinha;
  if (!comIndice)
    return t;
  t += "Indice:" + fimDeLinha;
  for (const Parte& p : partes) {
    t += p.nome + fimDeLinha;
    std::snprintf(linha, sizeof linha, "%9d %9d %lf %lf %9d %lf %lf", p.il1, p.xl1, coordX(p.il1, XL0),
                  coordY(p.il1, XL0), XL1, coordX(p.il1, XL1), coordY(p.il1, XL1));
    t += linha + fimDeLinha;
    std::snprintf(linha, sizeof linha, "%9d %9d %lf %lf %9d %lf %lf", p.il2, XL0, coordX(p.il2, XL0), coordY(p.il2, XL0),
                  p.xl2, coordX(p.il2, XL1), coordY(p.il2, XL1));
    t += linha + fimDeLinha;
  }
  return t;
}

// Writes the parts' files in a folder; each part's samples carry its own offset.
void gravaPartes(const std::string& pasta, const std::vector<Parte>& partes, const Cubo& modelo,
                 const std::vector<float>& somas)
{
  for (size_t k = 0; k < partes.size(); ++k) {
    const Parte& p = partes[k];
    Cubo c = modelo;
    c.soma = somas[k];
    if (c.cabecalhoComBloco.empty()) {
      // Unsigned parts are read with the reader's default positions.
      c.byteLine = 193;
      c.byteCrossline = 197;
    }
    c.nos.clear();
    for (int il = p.il1; il <= p.il2; ++il)
      for (int xl = XL0; xl <= XL1; ++xl)
        if ((il > p.il1 || xl >= p.xl1) && (il < p.il2 || xl <= p.xl2))
          c.nos.emplace_back(il, xl);
    if (!c.cabecalhoComBloco.empty()) {
      // Signed parts: a block with the part's own positions.
      std::unique_ptr<ArquivoSegY> a(c.arquivo("x", c.grid(p.il1, p.il2, 1, XL0, XL1, 1), 0));
      a->gravaBlocoPrivado(c.cabecalhoComBloco.data());
    }
    c.grava(pasta + "/" + p.nome);
  }
}

// Reads a grid of a multi-part file as reals; the value of each node says which part gave it.
std::vector<float> leGrid(ArquivoMultiSegY& m, const GridVolumetrico& g)
{
  EXPECT_TRUE(m.iniciaLeitura(g));
  std::vector<float> b(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos());
  EXPECT_TRUE(m.leBloco(b.data()));
  float resto[64];
  EXPECT_FALSE(m.leTraco(resto));
  m.terminaLeitura();
  return b;
}

// The expected block of a grid, each node from the part that holds it (the later one when two
// do), 0.0 where none does.
std::vector<float> esperado(const GridVolumetrico& g, const std::vector<Parte>& partes, const std::vector<float>& somas)
{
  std::vector<float> r;
  for (int il = g.getInlineInicial(); il <= g.getInlineFinal(); il += std::max(1, g.getInlineIncremento()))
    for (int xl = g.getCrosslineInicial(); xl <= g.getCrosslineFinal(); xl += std::max(1, g.getCrosslineIncremento())) {
      int dono = -1;
      for (size_t k = 0; k < partes.size(); ++k) {
        const Parte& p = partes[k];
        const long a = il * 100L + xl, i = p.il1 * 100L + p.xl1, f = p.il2 * 100L + p.xl2;
        if (a >= i && a <= f)
          dono = static_cast<int>(k);
      }
      for (int i = 0; i < g.getNumTempos(); ++i) {
        const int t = static_cast<int>(std::lround((g.getTempoInicial() + i * g.getTempoIncremento() - 100.0f) / 2.0f));
        r.push_back(dono < 0 ? 0.0f : valor(il, xl, t) + somas[static_cast<size_t>(dono)]);
      }
    }
  return r;
}

} // namespace

// Parts that meet inside an inline, or share a node, deliver each node once, from the later part
// once it has reached it, whole and in sub-grids that start, end or skip inside any part.
TEST(MultiSegY, LeituraSobreAsPartes)
{
  const std::string p = pastaDeTeste("msy_leitura");
  const std::vector<std::vector<Parte>> casos = {
      {{"v.parte001", 1, 1, 3, 2}, {"v.parte002", 3, 3, 5, 3}, {"v.parte003", 5, 4, 6, 5}},
      {{"v.parte001", 1, 1, 3, 2}, {"v.parte002", 3, 2, 5, 5}, {"v.parte003", 6, 1, 6, 5}}, // (3, 2) twice
      {{"v.parte001", 1, 1, 2, 5}, {"v.parte002", 3, 1, 6, 5}},
      // A part of one inline, which readings of every second inline do not touch.
      {{"v.parte001", 1, 1, 2, 5}, {"v.parte002", 3, 1, 3, 5}, {"v.parte003", 4, 1, 6, 5}},
      // An inline that no part holds: dummies.
      {{"v.parte001", 1, 1, 2, 5}, {"v.parte002", 4, 1, 6, 5}},
  };
  const std::vector<float> somas = {0.0f, 0.25f, 0.125f};
  const GridVolumetrico grids[] = {
      GridVolumetrico(1, 6, 1, 1, 5, 1, 100.0f, 122.0f, 2.0f),
      GridVolumetrico(3, 5, 1, 2, 4, 1, 104.0f, 110.0f, 2.0f),
      GridVolumetrico(3, 3, 1, 3, 5, 1, 100.0f, 104.0f, 2.0f),
      GridVolumetrico(2, 6, 2, 1, 5, 2, 100.0f, 120.0f, 4.0f),
      GridVolumetrico(5, 6, 1, 4, 5, 1, 100.0f, 100.0f, 2.0f),
      GridVolumetrico(1, 3, 1, 2, 2, 1, 100.0f, 110.0f, 2.0f),
  };
  for (size_t c = 0; c < casos.size(); ++c) {
    Cubo modelo;
    modelo.formato = 1;
    gravaPartes(p, casos[c], modelo, somas);
    escreveArquivo(p + "/v.msy", descricao(casos[c]));
    ArquivoMultiSegY m((p + "/v.msy").c_str());
    ASSERT_EQ(m.getNumPartes(), static_cast<int>(casos[c].size()));
    EXPECT_EQ(std::string(m.getEntrada(1).nomeArquivo), p + "/v.parte002");
    EXPECT_EQ(std::string(m.getLinhaCabecalho(3)), "linha 4");
    EXPECT_EQ(std::string(m.getLinhaCabecalho(5)), "Indice:");
    EXPECT_EQ(m.getCodigoTipoAtributo(), 1);
    EXPECT_EQ(m.getMenorValor(), -1.0f);
    const GridVolumetrico* g = m.getGrid();
    EXPECT_EQ(g->getInlineFinal(), IL1);
    EXPECT_EQ(g->getCrosslineFinal(), XL1);
    EXPECT_EQ(g->getTempoInicial(), 100.0f);
    EXPECT_EQ(g->getTempoFinal(), 122.0f);
    EXPECT_EQ(g->getTempoIncremento(), 2.0f);
    double x, y;
    g->getXY(IL1, XL0, &x, &y);
    EXPECT_NEAR(x, coordX(IL1, XL0), 1e-6);
    for (const GridVolumetrico& sub : grids) {
      SCOPED_TRACE("caso " + std::to_string(c) + " inline " + std::to_string(sub.getInlineInicial()) + " xl " +
                   std::to_string(sub.getCrosslineInicial()));
      try {
        EXPECT_EQ(leGrid(m, sub), esperado(sub, casos[c], somas));
        // The threads of a whole run walk the parts for the traces' places and read them there:
        // the traces and headers of the reading in order.
        ArquivoMultiSegY nosLugares((p + "/v.msy").c_str());
        comparaLeituras(leEmOrdem(m, sub), leNosLugares(nosLugares, sub));
      } catch (ExcecaoBase& e) {
        ADD_FAILURE() << e.getMensagem();
      }
    }
    // "Quantizar" over the threads' steps (at the traces' places) writes the parts and the
    // description of the run one trace at a time.
    for (const GridVolumetrico& sub : {grids[0], grids[3]}) {
      Quantizador q(0.0f, 10000.0f, -10000.0f, 10000.0f, 1);
      ArquivoMultiSegY umPorVez((p + "/v.msy").c_str());
      ASSERT_TRUE(umPorVez.iniciaLeitura(sub));
      std::unique_ptr<ArquivoVolumetrico> copiaUm(umPorVez.quantizaTudo(&q, (p + "/q_um.MSY").c_str()));
      ASSERT_TRUE(copiaUm);
      umPorVez.terminaLeitura();
      ArquivoMultiSegY blocos((p + "/v.msy").c_str());
      ASSERT_TRUE(blocos.iniciaLeitura(sub));
      ASSERT_TRUE(blocos.leituraPosicional());
      blocos.setThreadsQuantizacao(4);
      ASSERT_TRUE(blocos.quantiza(&q, (p + "/q_blocos.MSY").c_str()));
      std::unique_ptr<ArquivoVolumetrico> copiaBlocos(blocos.getCopiaQuantizada());
      while (blocos.quantizaProximosTracos() > 0) {
      }
      EXPECT_FALSE(blocos.getErroQuantizacao());
      EXPECT_TRUE(blocos.terminaQuantizacao());
      blocos.terminaLeitura();
      std::string descricaoUm = leArquivo(p + "/q_um.MSY"), descricaoBlocos = leArquivo(p + "/q_blocos.MSY");
      for (std::string* d : {&descricaoUm, &descricaoBlocos})
        for (size_t i; (i = d->find("q_blocos")) != std::string::npos;)
          d->replace(i, 8, "q_um");
      EXPECT_EQ(descricaoBlocos, descricaoUm);
      EXPECT_TRUE(leArquivo(p + "/q_blocos.parte001") == leArquivo(p + "/q_um.parte001"));
    }
    // The histogram runs over the parts too: every sample of the whole grid.
    Quantizador q(-1e9f, 1e9f, -1e9f, 1e9f, 0);
    int classes[2] = {0, 0};
    ASSERT_TRUE(m.iniciaLeitura());
    ASSERT_TRUE(m.getHistograma(&q, classes, 2));
    EXPECT_EQ(classes[0] + classes[1], 12 * (30 - (c == 4 ? 5 : 0)));
    m.terminaLeitura();
  }
}

TEST(MultiSegY, DescricaoSemIndiceEErros)
{
  const std::string p = pastaDeTeste("msy_descricao");
  Cubo c;
  c.byteLine = 193;
  c.byteCrossline = 197;
  c.grade(IL0, IL1, 1, XL0, XL1, 1, 0);
  c.grava(p + "/unica");
  // Without an index the one part is the path without its extension (lines ending in CRLF).
  escreveArquivo(p + "/unica.msy", descricao({}, false, "\r\n"));
  {
    ArquivoMultiSegY m((p + "/unica.msy").c_str());
    ASSERT_EQ(m.getNumPartes(), 1);
    EXPECT_EQ(m.getEntrada(0).nomeArquivo, p + "/unica");
    EXPECT_EQ(std::string(m.getLinhaCabecalho(0)), "Volume de teste");
    EXPECT_EQ(std::string(m.getLinhaCabecalho(5)), "Indice:");
    const GridVolumetrico sub(2, 4, 2, 1, 5, 4, 102.0f, 106.0f, 4.0f);
    EXPECT_EQ(leGrid(m, sub), esperado(sub, {{"unica", IL0, XL0, IL1, XL1}}, {0.0f}));
  }
  // The extension is taken in any case, but the part's name only from ".MSY" or ".msy".
  escreveArquivo(p + "/unica.Msy", descricao({}, false));
  EXPECT_EQ(mensagemDe([&] { ArquivoMultiSegY m((p + "/unica.Msy").c_str()); }),
            "Erro em arquivo volumetrico MultiSegY (MSY).\n" + p +
                "/unica.Msy\n\nNao conseguiu identificar arquivo contendo a unica parte segy do dado MSY.");
  EXPECT_EQ(mensagemDe([&] { ArquivoMultiSegY m((p + "/unica.sgy").c_str()); }),
            "Erro em arquivo volumetrico MultiSegY (MSY).\nSufixo do nome do arquivo diferente de \".MSY\" ou \".msy\".");
  EXPECT_NE(mensagemDe([&] { ArquivoMultiSegY m((p + "/nao_existe.msy").c_str()); }).find("nao_existe.msy"),
            std::string::npos);

  struct Caso {
    std::string texto;
    std::string mensagem;
  };
  const std::string cobertura = "Grid do dado MSY nao esta todo coberto pelas partes identificadas.";
  std::string p8 = descricao({{"unica", 1, 1, 6, 5}});
  p8.replace(p8.find("P1 "), 3, "Q1 ");
  const Caso casos[] = {
      {"", "Nao identificou primeira linha do arquivo de cabecalho MSY."},
      {descricao({{"unica", 2, 1, 6, 5}}), cobertura},
      {descricao({{"unica", 1, 1, 5, 5}}), cobertura},
      {descricao({}), cobertura}, // a heading without parts
      {p8, "Nao conseguiu ler a linha 8 do arquivo de cabecalho MSY."},
      {"a\nb\nc\nd\ne\n", "Nao conseguiu ler a linha 6 do arquivo de cabecalho MSY."},
  };
  for (const Caso& k : casos) {
    escreveArquivo(p + "/erro.msy", k.texto);
    EXPECT_EQ(mensagemDe([&] { ArquivoMultiSegY m((p + "/erro.msy").c_str()); }),
              "Erro em arquivo volumetrico MultiSegY (MSY).\n" + p + "/erro.msy\n\n" + k.mensagem);
  }
  // A part name longer than a name may be is cut, not overrun: the rest of it breaks the group.
  escreveArquivo(p + "/longo.msy", descricao({{std::string(300, 'n'), 1, 1, 6, 5}}));
  EXPECT_NE(mensagemDe([&] { ArquivoMultiSegY m((p + "/longo.msy").c_str()); }).find(cobertura), std::string::npos);
}

TEST(MultiSegY, TextoDoProjeto)
{
  const std::string p = pastaDeTeste("msy_texto");
  const std::vector<Parte> partes = {{"t.parte001", 1, 1, 3, 2}, {"t.parte002", 3, 3, 6, 5}};
  gravaPartes(p, partes, Cubo(), {0.0f, 0.5f});
  escreveArquivo(p + "/t.msy", descricao(partes));
  ArquivoMultiSegY m((p + "/t.msy").c_str());
  const std::string texto = textoEscrito([&](FILE* f) { m.imprime(f); });
  EXPECT_NE(texto.find("_flagArquivoRegular = 0\n_linha1HeaderGrid = Volume de teste\n_linha2HeaderGrid = linha 2\n"
                       "_linha3HeaderGrid = \n_linha4HeaderGrid = linha 4\n_linha5HeaderGrid = linha 5\n"
                       "_linha1HeaderIndice = Indice:\n_indice.Size = 2\n_indice[0].nomeArquivo = " +
                       p + "/t.parte001\n_indice[0].cdpInicial_linhaInicial = 1\n"),
            std::string::npos)
      << texto;

  Item::setVersaoCarga(5);
  FILE* f = streamDe(texto);
  ArquivoMultiSegY lido(f);
  std::fclose(f);
  EXPECT_EQ(textoEscrito([&](FILE* g) { lido.imprime(g); }), texto);
  const GridVolumetrico sub(2, 4, 1, 2, 3, 1, 100.0f, 104.0f, 2.0f);
  EXPECT_EQ(leGrid(lido, sub), esperado(sub, partes, {0.0f, 0.5f}));

  // Order 1 cannot be read.
  std::string ordem1 = texto;
  ordem1.replace(ordem1.find("_ordem = 0"), 10, "_ordem = 1");
  f = streamDe(ordem1);
  ArquivoMultiSegY invertido(f);
  std::fclose(f);
  EXPECT_EQ(mensagemDe([&] { invertido.iniciaLeitura(); }), "Erro em arquivo volumetrico MultiSegY (MSY).\nOrdem invalida");

  for (auto corte : {std::make_pair("_linha1HeaderGrid", "_linha1HeaderGrid"), std::make_pair("_indice.Size", "npartes"),
                     std::make_pair("_indice[1].nomeArquivo", "_indice.nomeArquivo")}) {
    f = streamDe(texto.substr(0, texto.find(corte.first)));
    const std::string mensagem = mensagemDe([&] { ArquivoMultiSegY m2(f); });
    EXPECT_NE(mensagem.find("ArquivoMultiSegY"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find(corte.second), std::string::npos) << mensagem;
    std::fclose(f);
  }
  Item::setVersaoCarga(0);
}

// The properties give the size of the parts together, where the samples are, for a description
// read from its file and from the project's text: not the size of the description.
TEST(MultiSegY, PropriedadesDizemOTamanhoDasPartes)
{
  const std::string p = pastaDeTeste("msy_propriedades");
  const std::vector<Parte> partes = {
      {"s.parte001", 1, 1, 2, 5}, {"s.parte002", 3, 1, 4, 3}, {"s.parte003", 4, 4, 6, 5}};
  gravaPartes(p, partes, Cubo(), {0.0f, 0.5f, 0.25f});
  escreveArquivo(p + "/s.msy", descricao(partes));
  int64_t soma = 0;
  for (const Parte& parte : partes)
    soma += tamanhoArquivo(p + "/" + parte.nome);
  ASSERT_GT(soma, 3 * 3600);
  ArquivoMultiSegY m((p + "/s.msy").c_str());
  Item::setVersaoCarga(5);
  FILE* f = streamDe(textoEscrito([&](FILE* g) { m.imprime(g); }));
  ArquivoMultiSegY doProjeto(f);
  std::fclose(f);
  Item::setVersaoCarga(0);
  for (ArquivoMultiSegY* a : {&m, &doProjeto}) {
    EXPECT_EQ(a->getTamanhoArquivo(), soma);
    char texto[ArquivoVolumetrico::TAMANHO_DESCRICAO_ARQUIVO] = "";
    a->getDescricao(texto, sizeof texto);
    EXPECT_NE(std::string(texto).find("\nTamanho do Arquivo de Amostras em Bytes: " + std::to_string(soma) + "\n"),
              std::string::npos)
        << texto;
  }
}

// A copy written as parts at the size limit (counted in the bytes the samples take in the file):
// named after the description, signed, and read back through its description with the
// positions and byte order its first part's block gives.
TEST(MultiSegY, GravacaoEmPartes)
{
  const std::string p = pastaDeTeste("msy_gravacao");
  const std::vector<Parte> partes = {{"f.parte001", 1, 1, 3, 2}, {"f.parte002", 3, 3, 6, 5}};
  for (int formato : {1, 8}) {
    SCOPED_TRACE(formato);
    Cubo modelo;
    modelo.formato = formato;
    modelo.bigEndian = false;
    modelo.byteLine = 9;
    modelo.byteCrossline = 21;
    modelo.cabecalhoComBloco.assign(400, 0);
    gravaPartes(p, partes, modelo, {0.0f, 0.0f});
    escreveArquivo(p + "/f.msy", descricao(partes));
    ArquivoMultiSegY fonte((p + "/f.msy").c_str());
    EXPECT_FALSE(fonte.getSwap());
    EXPECT_EQ(fonte.getByteLine(), 9);
    EXPECT_EQ(fonte.iniciaEscrita(), false); // only a copy is written

    // 5 x 3 traces of 6 samples, with the survey's corners.
    GridVolumetrico sub;
    ASSERT_TRUE(fonte.getGrid()->intersecao(GridVolumetrico(2, 6, 1, 1, 5, 2, 100.0f, 120.0f, 4.0f), &sub));
    const int n = sub.getNumTempos();
    ArquivoMultiSegY::setLimiteBytesParte(4 * (240 + n) + 1); // four traces, whatever the values' width
    std::unique_ptr<ArquivoVolumetrico> copia;
    std::vector<float> reais(static_cast<size_t>(sub.getNumTracos()) * n);
    ASSERT_TRUE(fonte.iniciaLeitura(sub));
    const std::string nome = p + "/copia" + std::to_string(formato) + ".MSY";
    Quantizador q(-7000.0f, 7000.0f, -7000.0f, 7000.0f, 1);
    if (formato == 1) {
      copia.reset(fonte.quantizaTudo(&q, nome.c_str()));
      ASSERT_NE(copia, nullptr);
    } else {
      // A copy of reals, written a block at a time.
      std::vector<unsigned char> headers(static_cast<size_t>(sub.getNumTracos()) * 240);
      ASSERT_TRUE(fonte.leBloco(headers.data(), reais.data()));
      copia.reset(fonte.criaCopia());
      copia->setNomeArquivo(nome.c_str());
      copia->setGrid(sub);
      ASSERT_TRUE(copia->iniciaEscrita());
      EXPECT_NE(mensagemDe([&] { copia->gravaTraco(reais.data()); }).find("ArquivoMultiSegY::gravaTraco(float *traco)"),
                std::string::npos);
      ASSERT_TRUE(copia->gravaBloco(headers.data(), reais.data()));
      ASSERT_TRUE(copia->terminaEscrita());
    }
    fonte.terminaLeitura();
    ArquivoMultiSegY::setLimiteBytesParte(ArquivoMultiSegY::LIMITE_BYTES_PARTE);

    const int largura = formato == 1 ? 1 : 1; // code 6 and code 8 both take a byte per sample
    const std::string raiz = p + "/copia" + std::to_string(formato) + ".";
    for (int k = 1; k <= 4; ++k) {
      char parte[32];
      std::snprintf(parte, sizeof parte, "parte%03d", k);
      EXPECT_EQ(tamanhoArquivo(raiz + parte), 3600 + (k < 4 ? 4 : 3) * (240 + n * largura)) << parte;
    }
    EXPECT_EQ(tamanhoArquivo(raiz + "parte005"), -1);

    const std::string d = leArquivo(nome);
    EXPECT_EQ(d.find("Volume de teste\nlinha 2\n\nlinha 4\nlinha 5\nIncremento inline : 1 \nIncremento xline  : 2 \n"
                     "P1                : ("),
              0u)
        << d;
    EXPECT_NE(d.find("\nIndice:\ncopia" + std::to_string(formato) + ".parte001\n        2         1 "), std::string::npos)
        << d;
    // RmsMed: the square root of the mean square of what was written.
    double somaQ = 0.0;
    int contagem = 0;
    ArquivoMultiSegY r(nome.c_str());
    EXPECT_TRUE(r.getSwap());
    EXPECT_EQ(r.getByteLine(), 9);
    EXPECT_EQ(r.getByteCDP(), 21);
    EXPECT_EQ(r.getNumPartes(), 4);
    EXPECT_EQ(r.getEntrada(1).grid.getInlineInicial(), 3);
    EXPECT_EQ(r.getEntrada(1).cdpInicial_linhaInicial, 3);
    EXPECT_EQ(r.getEntrada(1).grid.getInlineFinal(), 4);
    EXPECT_EQ(r.getEntrada(1).cdpFinal_linhaFinal, 3);
    for (int k = 0; k < 4; ++k) {
      const GridVolumetrico& g = r.getEntrada(k).grid;
      for (int il : {g.getInlineInicial(), g.getInlineFinal()}) {
        double x, y;
        g.getXY(il, 5, &x, &y);
        EXPECT_NEAR(x, coordX(il, 5), 1e-6) << k << " " << il;
        EXPECT_NEAR(y, coordY(il, 5), 1e-6) << k << " " << il;
      }
    }
    ASSERT_TRUE(r.iniciaLeitura());
    if (formato == 1) {
      ASSERT_NE(r.getQuantizador(), nullptr);
      EXPECT_TRUE(r.getQuantizador()->isSimetrico());
      std::vector<unsigned char> codigos(reais.size());
      ASSERT_TRUE(r.leBloco(codigos.data()));
      std::vector<float> v = esperado(sub, partes, {0.0f, 0.0f});
      std::vector<unsigned char> e(v.size());
      q.quantiza(v.data(), e.data(), static_cast<int>(v.size()));
      EXPECT_EQ(codigos, e);
      for (unsigned char k : codigos) {
        somaQ += (k - 127.0) * (k - 127.0);
        ++contagem;
      }
    } else {
      std::vector<float> lidos(reais.size());
      ASSERT_TRUE(r.leBloco(lidos.data()));
      EXPECT_EQ(lidos, reais);
      for (float v : lidos) {
        somaQ += static_cast<double>(v) * v;
        ++contagem;
      }
    }
    r.terminaLeitura();
    char rms[64];
    std::snprintf(rms, sizeof rms, "RmsMed=%f\n", std::sqrt(somaQ / contagem));
    EXPECT_NE(d.find(rms), std::string::npos) << d;
  }
}

// A copy written over an old one of the same name: its parts and its description are written
// beside the old files, so a writing given up after two parts were closed, or dropped with its
// object, leaves every old file byte for byte and no temporary; a whole writing replaces them,
// and the old parts past its last go with it.
TEST(MultiSegY, GravacaoSobreAntigaSoSubstituiQuandoInteira)
{
  const std::string p = pastaDeTeste("msy_sobre_antiga");
  std::system(("rm -f '" + p + "'/*").c_str());
  const std::vector<Parte> partes = {{"f.parte001", 1, 1, 3, 2}, {"f.parte002", 3, 3, 6, 5}};
  Cubo modelo;
  modelo.formato = 5;
  gravaPartes(p, partes, modelo, {0.0f, 0.0f});
  escreveArquivo(p + "/f.msy", descricao(partes));
  ArquivoMultiSegY fonte((p + "/f.msy").c_str());
  const GridVolumetrico g = *fonte.getGrid();
  const int n = g.getNumTempos();
  std::vector<float> reais(static_cast<size_t>(g.getNumTracos()) * n);
  std::vector<unsigned char> headers(static_cast<size_t>(g.getNumTracos()) * 240);
  ASSERT_TRUE(fonte.iniciaLeitura(g));
  ASSERT_TRUE(fonte.leBloco(headers.data(), reais.data()));
  fonte.terminaLeitura();

  const std::string nome = p + "/copia.msy";
  // The old set has two parts more than the new one will.
  const int novas = (g.getNumTracos() + 3) / 4;
  escreveArquivo(nome, "antigo copia.msy");
  for (int k = 1; k <= novas + 2; ++k)
    escreveArquivo(ArquivoMultiSegY::caminhoParte(nome, k), "antigo " + std::to_string(k));
  const auto antes = bytesDaPasta(p);
  ArquivoMultiSegY::setLimiteBytesParte(4 * (240 + 4 * n) + 1); // four traces a part
  for (bool abandona : {true, false}) {
    std::unique_ptr<ArquivoVolumetrico> copia(fonte.criaCopia());
    copia->setNomeArquivo(nome.c_str());
    ASSERT_TRUE(copia->iniciaEscrita());
    for (int k = 0; k < 9; ++k)
      ASSERT_TRUE(copia->gravaTraco(headers.data() + 240 * k, reais.data() + static_cast<size_t>(k) * n));
    EXPECT_TRUE(bytesSemTravas(p) == antes) << "two parts closed, the third open: the old files stay as they are";
    if (abandona)
      copia->abandonaEscrita();
    copia.reset();
    EXPECT_TRUE(bytesSemTravas(p) == antes) << abandona;
  }

  std::unique_ptr<ArquivoVolumetrico> copia(fonte.criaCopia());
  copia->setNomeArquivo(nome.c_str());
  ASSERT_TRUE(copia->iniciaEscrita());
  ASSERT_TRUE(copia->gravaBloco(headers.data(), reais.data()));
  ASSERT_TRUE(copia->terminaEscrita());
  ArquivoMultiSegY::setLimiteBytesParte(ArquivoMultiSegY::LIMITE_BYTES_PARTE);
  EXPECT_EQ(temporariosEm(p), std::vector<std::string>{});
  ArquivoMultiSegY lida(nome.c_str());
  EXPECT_EQ(lida.getNumPartes(), (g.getNumTracos() + 3) / 4);
  EXPECT_EQ(leGrid(lida, g), reais);
  for (int k = novas + 1; k <= novas + 2; ++k) {
    struct stat s;
    EXPECT_NE(::lstat(ArquivoMultiSegY::caminhoParte(nome, k).c_str(), &s), 0) << k;
  }

  // A name with a backslash: the description would name its parts as other files (it reads a
  // backslash as a folder's end). Refused by name and by that character, before anything is
  // written.
  const auto semBarra = bytesSemTravas(p);
  std::unique_ptr<ArquivoVolumetrico> barra(fonte.criaCopia());
  barra->setNomeArquivo((p + "/a\\b.msy").c_str());
  const std::string m = mensagemDe([&] { barra->iniciaEscrita(); });
  EXPECT_NE(m.find(p + "/a\\b.msy"), std::string::npos) << m;
  EXPECT_NE(m.find("barra invertida"), std::string::npos) << m;
  barra.reset();
  EXPECT_TRUE(bytesSemTravas(p) == semBarra);
}
