// SEG-Y volume files: the private block, the regular geometry of signed files, the project
// text, sub-grid readings in file order with dummy traces and time subsampling, histograms,
// writing (one-byte quantised copies and copies of reals) and reopening what was written.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioLeituraPosicional.h"
#include "ApoioSegY.h"
#include "ApoioTexto.h"
#include "ArquivoSegY.h"
#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "Item.h"
#include "Quantizador.h"
#include "SegY.h"
#include "SegY3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace apoio_segy;

namespace {

float realLE(const char* h, int deslocamento)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(h) + deslocamento;
  uint32_t w = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

// Reads every node of a grid with headers, as reals or bytes, in the file's order.
struct Lidos {
  std::vector<float> reais;
  std::vector<unsigned char> bytes;
  std::vector<std::vector<unsigned char>> headers;
};

Lidos leTudo(ArquivoSegY& a, const GridVolumetrico& g)
{
  Lidos r;
  EXPECT_TRUE(a.iniciaLeitura(g));
  const int n = g.getNumTempos();
  const bool bytes = a.getBytesPorAtributo() == 1;
  for (int k = 0; k < g.getNumTracos(); ++k) {
    std::vector<unsigned char> h(240, 0xEE);
    bool ok;
    if (bytes) {
      std::vector<unsigned char> t(static_cast<size_t>(n));
      ok = a.leTraco(h.data(), t.data());
      r.bytes.insert(r.bytes.end(), t.begin(), t.end());
    } else {
      std::vector<float> t(static_cast<size_t>(n));
      ok = a.leTraco(h.data(), t.data());
      r.reais.insert(r.reais.end(), t.begin(), t.end());
    }
    EXPECT_TRUE(ok) << "traco " << k;
    r.headers.push_back(h);
  }
  std::vector<float> t(static_cast<size_t>(n) + 1);
  std::vector<unsigned char> b(static_cast<size_t>(n) + 1);
  EXPECT_FALSE(bytes ? a.leTraco(b.data()) : a.leTraco(t.data())) << "a leitura passou do fim";
  a.terminaLeitura();
  return r;
}

// The nodes of a grid in file order.
std::vector<std::pair<int, int>> nosEmOrdem(const GridVolumetrico& g, int ordem)
{
  Cubo c;
  c.grade(g.getInlineInicial(), g.getInlineFinal(), g.getInlineIncremento(), g.getCrosslineInicial(),
          g.getCrosslineFinal(), g.getCrosslineIncremento(), ordem);
  return c.nos;
}

// A 400-byte binary header holding a file's block.
std::vector<char> cabecalhoComBloco(const ArquivoSegY& a)
{
  std::vector<char> h(400, 0);
  a.gravaBlocoPrivado(h.data());
  return h;
}

std::unique_ptr<ArquivoSegY> reabre(const std::string& caminho)
{
  // The file takes the reader over only once it is built; a refusal leaves it here.
  std::unique_ptr<SegY> s(new SegY(caminho.c_str()));
  EXPECT_EQ(ArquivoSegY::verificaAssinatura(s->getCabecalhoBinario()), 1);
  std::unique_ptr<ArquivoSegY> a(new ArquivoSegY(s.get()));
  s.release();
  return a;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The private block.

TEST(BlocoPrivado, CamposNosLugaresDoFormato)
{
  Cubo c;
  c.byteLine = 9;
  c.byteCrossline = 13;
  c.byteX = 73;
  c.byteY = 77;
  c.bigEndian = false;
  std::unique_ptr<ArquivoSegY> a(c.arquivo("x.sgy", c.grid(1, 2, 1, 1, 2, 1), 0));
  std::vector<char> h(400, static_cast<char>(0xAB));
  a->gravaBlocoPrivado(h.data());
  EXPECT_EQ(std::string(h.data() + 391, 6), "Tarn_1");
  EXPECT_EQ(std::string(h.data() + 387, 4), "0001");
  EXPECT_EQ(std::string(h.data() + 375, 12), "009013073077");
  EXPECT_EQ(h[373], '0');
  EXPECT_EQ(h[374], '1');
  EXPECT_EQ(h[372], '0');
  EXPECT_EQ(realLE(h.data(), 368), -1.0f);
  EXPECT_EQ(realLE(h.data(), 364), 1.0f);
  // Thresholds untouched without a quantiser, and the three bytes after the signature.
  for (int i : {356, 359, 360, 363, 397, 398, 399})
    EXPECT_EQ(h[static_cast<size_t>(i)], static_cast<char>(0xAB)) << i;

  EXPECT_EQ(ArquivoSegY::verificaAssinatura(h.data()), 1);
  float menor = 0, maior = 0;
  EXPECT_TRUE(ArquivoSegY::getMenorDoBloco(h.data(), &menor));
  EXPECT_TRUE(ArquivoSegY::getMaiorDoBloco(h.data(), &maior));
  EXPECT_EQ(menor, -1.0f);
  EXPECT_EQ(maior, 1.0f);
  EXPECT_EQ(ArquivoSegY::criaQuantizadorDoBloco(h.data()), nullptr);

  Quantizador q(-2.5f, 3.25f, -10.0f, 12.5f, 1);
  a->setQuantizador(&q);
  a->gravaBlocoPrivado(h.data());
  EXPECT_EQ(h[372], 'S');
  EXPECT_EQ(realLE(h.data(), 356), 3.25f);
  EXPECT_EQ(realLE(h.data(), 360), -2.5f);
  EXPECT_EQ(realLE(h.data(), 364), 12.5f);
  EXPECT_EQ(realLE(h.data(), 368), -10.0f);
  std::unique_ptr<Quantizador> lido(ArquivoSegY::criaQuantizadorDoBloco(h.data()));
  ASSERT_NE(lido, nullptr);
  EXPECT_TRUE(lido->isSimetrico());
  EXPECT_EQ(lido->getLimiarInferior(), -2.5f);
  EXPECT_EQ(lido->getLimiarSuperior(), 3.25f);
  EXPECT_EQ(lido->getMenorValorOriginal(), -10.0f);
  EXPECT_EQ(lido->getMaiorValorOriginal(), 12.5f);
  EXPECT_TRUE(ArquivoSegY::getMenorDoBloco(h.data(), &menor));
  EXPECT_TRUE(ArquivoSegY::getMaiorDoBloco(h.data(), &maior));
  EXPECT_EQ(menor, 0.0f);
  EXPECT_EQ(maior, 255.0f);
}

TEST(BlocoPrivado, EstadosDaAssinaturaEAtributos)
{
  struct Caso {
    const char* assinatura; // at offset 391, at most 9 bytes
    const char* atributos;  // at offset 387
    int estado;
    int atributosLidos;
  };
  const Caso casos[] = {
      {"Tarn_1", "0003", 1, 3},   {"Tarn_1\x01\x02\x03", "0000", 1, 1}, {"Gerado pe", "0002", 0, 2},
      {"Gerado pX", "0002", -1, 1}, {"Tarn_2", "0002", -1, 1},          {"Tarn_1", "  -4", 1, 1},
      {"Tarn_1", "ab12", 1, 1},     {"", "0002", -1, 1},
  };
  for (const Caso& c : casos) {
    // Exactly 400 bytes: the older signature is compared only as far as the header goes.
    std::vector<char> h(400, 0);
    std::memcpy(h.data() + 391, c.assinatura, std::strlen(c.assinatura));
    std::memcpy(h.data() + 387, c.atributos, 4);
    h[372] = 'N';
    EXPECT_EQ(ArquivoSegY::verificaAssinatura(h.data()), c.estado) << c.assinatura;
    EXPECT_EQ(ArquivoSegY::temAssinatura(h.data()), c.estado != -1) << c.assinatura;
    EXPECT_EQ(ArquivoSegY::getAtributosDoBloco(h.data()), c.atributosLidos) << c.assinatura << c.atributos;
    std::unique_ptr<Quantizador> q(ArquivoSegY::criaQuantizadorDoBloco(h.data()));
    EXPECT_EQ(q != nullptr, c.estado == 1) << c.assinatura;
    float v;
    EXPECT_EQ(ArquivoSegY::getMenorDoBloco(h.data(), &v), c.estado == 1);
  }
  EXPECT_EQ(ArquivoSegY::verificaAssinatura(nullptr), -1);
}

TEST(BlocoPrivado, AplicaOrdemDeBytesPosicoesEFatorAoLeitor)
{
  const std::string p = pastaDeTeste("segy_bloco");
  Cubo c;
  c.bigEndian = false;
  c.byteLine = 17;
  c.byteCrossline = 21;
  c.byteX = 73;
  c.byteY = 77;
  c.grade(1, 2, 1, 1, 3, 1, 0);
  std::unique_ptr<ArquivoSegY> a(c.arquivo("x", c.grid(1, 2, 1, 1, 3, 1), 0));
  c.cabecalhoComBloco = cabecalhoComBloco(*a);
  c.cabecalhoComBloco[374] = '0';
  c.grava(p + "/le.sgy");

  SegY s((p + "/le.sgy").c_str()); // the format code tells the byte order: little-endian
  EXPECT_FALSE(s.getSwap());
  EXPECT_EQ(s.getCodigoFormato(), 5);
  s.setSwap(true);
  ASSERT_TRUE(ArquivoSegY::aplicaBlocoPrivado(&s));
  EXPECT_FALSE(s.getSwap());
  EXPECT_EQ(s.getCodigoFormato(), 5);
  EXPECT_EQ(s.getByteLine(), 17);
  EXPECT_EQ(s.getByteCrossline(), 21);
  EXPECT_EQ(s.getByteCoordX(), 73);
  EXPECT_EQ(s.getByteCoordY(), 77);
  EXPECT_FALSE(s.getTrataFatorCoord());

  // The older signature has no usable block: the reader stays as it was.
  c.cabecalhoComBloco.assign(400, 0);
  std::memcpy(c.cabecalhoComBloco.data() + 391, "Gerado pe", 9);
  c.grava(p + "/antigo.sgy");
  SegY antigo((p + "/antigo.sgy").c_str());
  EXPECT_FALSE(ArquivoSegY::aplicaBlocoPrivado(&antigo));
  EXPECT_FALSE(antigo.getSwap()); // as it opened, in the order its format code tells
  EXPECT_EQ(antigo.getByteLine(), 193);
}

// ---------------------------------------------------------------------------------------------
// Reading.

// Every combination of file order, byte order and format, read whole and as sub-grids: the
// samples and headers delivered follow the file order, node by node.
TEST(LeituraSegY, SubGridsEmOrdemDoArquivo)
{
  const std::string p = pastaDeTeste("segy_leitura");
  for (int ordem : {0, 1})
    for (bool big : {true, false})
      for (int formato : {1, 5, 6}) {
        Cubo c;
        c.bigEndian = big;
        c.formato = formato;
        c.grade(10, 18, 2, 100, 106, 1, ordem);
        const std::string nome = p + "/c" + std::to_string(ordem) + (big ? "b" : "l") + std::to_string(formato);
        c.grava(nome);
        const GridVolumetrico arq = c.grid(10, 18, 2, 100, 106, 1);
        std::unique_ptr<ArquivoSegY> a(c.arquivo(nome, arq, ordem));
        const GridVolumetrico subGrids[] = {
            arq,
            GridVolumetrico(12, 16, 4, 101, 106, 5, 104.0f, 118.0f, 2.0f),
            GridVolumetrico(14, 14, 0, 103, 103, 0, 100.0f, 122.0f, 2.0f),
            GridVolumetrico(10, 18, 2, 100, 106, 3, 102.0f, 118.0f, 4.0f), // every second sample
            GridVolumetrico(18, 18, 2, 100, 106, 1, 106.0f, 106.0f, 2.0f),
            GridVolumetrico(10, 18, 8, 104, 106, 2, 100.0f, 118.0f, 6.0f), // every third sample
        };
        for (const GridVolumetrico& g : subGrids) {
          SCOPED_TRACE(nome + " inline " + std::to_string(g.getInlineInicial()) + " tempo " +
                       std::to_string(g.getTempoIncremento()));
          Lidos l = leTudo(*a, g);
          const auto nos = nosEmOrdem(g, ordem);
          const int n = g.getNumTempos();
          ASSERT_EQ(static_cast<int>(nos.size()), g.getNumTracos());
          for (size_t k = 0; k < nos.size(); ++k) {
            const int il = nos[k].first, xl = nos[k].second;
            const unsigned char* h = l.headers[k].data();
            SegY leitor;
            leitor.setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
            EXPECT_EQ(leitor.getLine(reinterpret_cast<const char*>(h)), il);
            EXPECT_EQ(leitor.getCrossline(reinterpret_cast<const char*>(h)), xl);
            EXPECT_NEAR(leitor.getCoordX(reinterpret_cast<const char*>(h)), coordX(il, xl), 1e-6);
            // The headers handed out carry the reading's delay, count and interval.
            EXPECT_EQ(le16(h + 108), static_cast<int>(g.getTempoInicial()));
            EXPECT_EQ(le16(h + 114), n);
            EXPECT_EQ(le16(h + 116), static_cast<int>(g.getTempoIncremento() * 1000));
            EXPECT_EQ(le16(h + 28), 0);
            for (int i = 0; i < n; ++i) {
              const int t = indiceTempo(c, g.getTempoInicial() + i * g.getTempoIncremento());
              if (formato == 6)
                ASSERT_EQ(l.bytes[k * n + i], byteDe(il, xl, t)) << il << " " << xl << " " << i;
              else
                ASSERT_EQ(l.reais[k * n + i], valor(il, xl, t)) << il << " " << xl << " " << i;
            }
          }
        }
      }
}

// The block forms hold the samples inline-major whatever the file order.
TEST(LeituraSegY, BlocoInlineMaiorNasDuasOrdens)
{
  const std::string p = pastaDeTeste("segy_bloco_ordem");
  for (int ordem : {0, 1}) {
    Cubo c;
    c.grade(1, 4, 1, 20, 26, 2, ordem);
    c.grava(p + "/o" + std::to_string(ordem));
    std::unique_ptr<ArquivoSegY> a(c.arquivo(p + "/o" + std::to_string(ordem), c.grid(1, 4, 1, 20, 26, 2), ordem));
    const GridVolumetrico g(2, 4, 1, 22, 26, 2, 104.0f, 110.0f, 2.0f);
    ASSERT_TRUE(a->iniciaLeitura(g));
    const int n = g.getNumTempos();
    std::vector<float> bloco(static_cast<size_t>(g.getNumTracos() * n));
    std::vector<unsigned char> headers(static_cast<size_t>(g.getNumTracos()) * 240);
    ASSERT_TRUE(a->leBloco(headers.data(), bloco.data()));
    SegY leitor;
    leitor.setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
    size_t k = 0;
    for (int il = 2; il <= 4; ++il)
      for (int xl = 22; xl <= 26; xl += 2, ++k) {
        EXPECT_EQ(leitor.getLine(reinterpret_cast<const char*>(headers.data() + 240 * k)), il);
        EXPECT_EQ(leitor.getCrossline(reinterpret_cast<const char*>(headers.data() + 240 * k)), xl);
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(bloco[k * n + i], valor(il, xl, 2 + i)) << ordem << " " << il << " " << xl;
      }
    a->terminaLeitura();

    // One run of the file per leInline.
    ASSERT_TRUE(a->iniciaLeitura(g));
    std::vector<float> linha(static_cast<size_t>((ordem == 0 ? 3 : 3) * n));
    ASSERT_TRUE(a->leInline(linha.data()));
    EXPECT_EQ(linha[static_cast<size_t>(n)], ordem == 0 ? valor(2, 24, 2) : valor(3, 22, 2));
    a->terminaLeitura();
  }
}

// Nodes the file lacks become dummy traces; traces out of order or repeated do not hold back
// the nodes that follow them; the histograms pass over dummies.
TEST(LeituraSegY, TracosFicticiosEArquivoIrregular)
{
  const std::string p = pastaDeTeste("segy_ficticios");
  for (int formato : {5, 6}) {
    Cubo c;
    c.formato = formato;
    c.grade(1, 3, 1, 1, 4, 1, 0);
    c.remove(1, 1); // the first node
    c.remove(2, 3);
    c.remove(3, 4); // the last node
    const std::string nome = p + "/f" + std::to_string(formato);
    c.grava(nome);
    const GridVolumetrico g = c.grid(1, 3, 1, 1, 4, 1);
    std::unique_ptr<ArquivoSegY> a(c.arquivo(nome, g, 0));
    Lidos l = leTudo(*a, g);
    const int n = c.amostras;
    auto falta = [](int il, int xl) { return (il == 1 && xl == 1) || (il == 2 && xl == 3) || (il == 3 && xl == 4); };
    SegY leitor;
    leitor.setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
    size_t k = 0;
    for (int il = 1; il <= 3; ++il)
      for (int xl = 1; xl <= 4; ++xl, ++k) {
        SCOPED_TRACE(std::to_string(il) + " " + std::to_string(xl));
        const unsigned char* h = l.headers[k].data();
        EXPECT_EQ(leitor.getLine(reinterpret_cast<const char*>(h)), il);
        EXPECT_EQ(leitor.getCrossline(reinterpret_cast<const char*>(h)), xl);
        EXPECT_EQ(le16(h + 28), falta(il, xl) ? 3 : 0);
        EXPECT_EQ(le16(h + 114), n);
        if (falta(il, xl)) {
          double x, y;
          g.getXY(il, xl, &x, &y);
          EXPECT_NEAR(leitor.getCoordX(reinterpret_cast<const char*>(h)), std::trunc(x), 1.0);
          EXPECT_NEAR(leitor.getCoordY(reinterpret_cast<const char*>(h)), std::trunc(y), 1.0);
          for (size_t i = 0; i < 240; ++i) {
            if (i != 28 && i != 29 && !(i >= 108 && i < 110) && !(i >= 114 && i < 118) && !(i >= 180 && i < 200)) {
              ASSERT_EQ(h[i], 0) << i;
            }
          }
        }
        for (int t = 0; t < n; ++t) {
          if (formato == 6)
            ASSERT_EQ(l.bytes[k * n + t], falta(il, xl) ? 127 : byteDe(il, xl, t));
          else
            ASSERT_EQ(l.reais[k * n + t], falta(il, xl) ? 0.0f : valor(il, xl, t));
        }
      }

    // Histograms: a quantiser that sends every value to code 3 counts the file's own samples.
    Quantizador q(1e30f, 2e30f, 0, 1, 0);
    std::vector<int> classes(4, -1);
    ASSERT_TRUE(a->iniciaLeitura(g));
    ASSERT_TRUE(a->getHistograma(&q, classes.data(), 4));
    EXPECT_EQ(classes[0] + classes[1] + classes[2] + classes[3], 9 * n);
    a->terminaLeitura();
    // The counted form stops quietly at the end.
    ASSERT_TRUE(a->iniciaLeitura(g));
    ASSERT_TRUE(a->getHistograma(100, &q, classes.data(), 4));
    EXPECT_EQ(classes[0] + classes[1] + classes[2] + classes[3], 9 * n);
    a->terminaLeitura();
    ASSERT_TRUE(a->iniciaLeitura(g));
    ASSERT_TRUE(a->getHistograma(2, &q, classes.data(), 4)); // a dummy and a trace
    EXPECT_EQ(classes[0] + classes[1] + classes[2] + classes[3], n);
    a->terminaLeitura();

    // A trace out of its place ((2, 1) after (2, 2)) or repeated ((3, 1) again after (3, 2)) is
    // no trace of a file in order (the scan refuses such a file): the reading refuses it by its
    // byte, the traces before it given, rather than take the node for absent.
    for (bool repetido : {false, true}) {
      Cubo d = c;
      d.grade(1, 3, 1, 1, 4, 1, 0);
      size_t k = 0;
      if (repetido)
        d.nos.insert(d.nos.begin() + (k = 10), std::make_pair(3, 1));
      else
        std::swap(d.nos[k = 4], d.nos[5]);
      d.grava(nome);
      std::unique_ptr<ArquivoSegY> b(d.arquivo(nome, g, 0));
      ASSERT_TRUE(b->iniciaLeitura(g));
      std::vector<unsigned char> t(static_cast<size_t>(4 * n));
      int lidos = 0;
      const std::string m = mensagemDe([&] {
        while (formato == 6 ? b->leTraco(t.data()) : b->leTraco(reinterpret_cast<float*>(t.data())))
          ++lidos;
      });
      b->terminaLeitura();
      EXPECT_EQ(lidos, repetido ? 9 : 4) << repetido;
      const int64_t byte = 3600 + static_cast<int64_t>(k) * (240 + n * (formato == 6 ? 1 : 4));
      EXPECT_NE(m.find("Cabeçalho de traço danificado"), std::string::npos) << m;
      EXPECT_NE(m.find("no byte " + std::to_string(byte)), std::string::npos) << m;
    }
  }
}

TEST(LeituraSegY, RecusasEErros)
{
  const std::string p = pastaDeTeste("segy_recusas");
  Cubo c;
  c.grade(1, 3, 1, 1, 3, 1, 0);
  c.grava(p + "/r.sgy");
  const GridVolumetrico g = c.grid(1, 3, 1, 1, 3, 1);
  std::unique_ptr<ArquivoSegY> a(c.arquivo(p + "/r.sgy", g, 0));
  // Outside the file grid, or off its sampling.
  EXPECT_FALSE(a->iniciaLeitura(GridVolumetrico(2, 4, 1, 1, 3, 1, 100, 122, 2)));
  EXPECT_FALSE(a->iniciaLeitura(GridVolumetrico(1, 3, 1, 1, 3, 1, 100, 121, 3)));
  EXPECT_FALSE(a->iniciaLeitura(GridVolumetrico(1, 3, 1, 1, 3, 1, 101, 121, 2)));

  ASSERT_TRUE(a->iniciaLeitura(g));
  unsigned char b[64];
  EXPECT_EQ(mensagemDe([&] { a->leTraco(b); }),
            "Erro em arquivo volumetrico SEGY\n\"" + p +
                "/r.sgy\".\n\nTentativa de ler amostras como unsigned char\nde arquivo com codigo de tipo de atributo = 5");
  EXPECT_NE(mensagemDe([&] { a->leBloco(b); }).find("unsigned char"), std::string::npos);
  EXPECT_NE(mensagemDe([&] { a->leTraco(2, reinterpret_cast<float*>(b)); }).find("ArquivoSegY::leTraco(int i, float*)"),
            std::string::npos);
  EXPECT_NE(mensagemDe([&] { a->leTraco(2, 3, reinterpret_cast<float*>(b)); })
                .find("ArquivoSegY::leTraco(int i, int j, float*)"),
            std::string::npos);
  a->terminaLeitura();

  c.formato = 6;
  c.grava(p + "/b.sgy");
  std::unique_ptr<ArquivoSegY> bytes(c.arquivo(p + "/b.sgy", g, 0));
  ASSERT_TRUE(bytes->iniciaLeitura(g));
  float r[64];
  EXPECT_NE(mensagemDe([&] { bytes->leInline(r); })
                .find("Tentativa de ler amostras como ponto flutuante\nde arquivo com codigo de tipo de atributo = 6"),
            std::string::npos);
  bytes->terminaLeitura();

  // A file that is not there.
  std::unique_ptr<ArquivoSegY> falta(c.arquivo(p + "/nao_existe.sgy", g, 0));
  EXPECT_NE(mensagemDe([&] { falta->iniciaLeitura(g); }), "(nada lancado)");
  // Keys the trace at the expected place does not have: the reading says so.
  std::unique_ptr<ArquivoSegY> trocado(c.arquivo(p + "/r.sgy", g, 0));
  EXPECT_EQ(trocado->getTamanhoHeaderTraco(), 240);
}

// ---------------------------------------------------------------------------------------------
// Writing and reopening.

// The one-byte quantised copy of a sub-grid, from files in either order and byte order: it
// reopens through its block (grid, order, positions, quantiser and range), is big-endian and
// says so, and holds the codes of the source's samples.
TEST(GravacaoSegY, CopiaQuantizadaReabrePeloBloco)
{
  const std::string p = pastaDeTeste("segy_copia");
  for (int ordem : {0, 1})
    for (bool big : {true, false}) {
      SCOPED_TRACE(std::to_string(ordem) + (big ? " big" : " little"));
      Cubo c;
      c.bigEndian = big;
      c.formato = 1;
      c.byteLine = 9;
      c.byteCrossline = 21;
      c.grade(10, 20, 2, 30, 39, 1, ordem);
      const std::string fonte = p + "/fonte" + std::to_string(ordem) + (big ? "b" : "l") + ".sgy";
      c.grava(fonte);
      std::unique_ptr<ArquivoSegY> a(c.arquivo(fonte, c.grid(10, 20, 2, 30, 39, 1), ordem));
      const GridVolumetrico g(12, 20, 4, 31, 39, 2, 104.0f, 120.0f, 4.0f);
      ASSERT_TRUE(a->iniciaLeitura(g));
      Quantizador q(-20000.0f, 20000.0f, -30000.0f, 30000.0f, 0);
      const std::string nome = p + "/copia" + std::to_string(ordem) + (big ? "b" : "l") + ".sgy";
      std::unique_ptr<ArquivoVolumetrico> copia(a->quantizaTudo(&q, nome.c_str()));
      a->terminaLeitura();
      ASSERT_NE(copia, nullptr);
      EXPECT_EQ(copia->getNomeArquivo(), nome);

      // What the project would keep: big-endian, regular, the copy's own layout.
      std::string texto = textoEscrito([&](FILE* f) { copia->imprime(f); });
      EXPECT_NE(texto.find("_flagSwapBytes = 1\n"), std::string::npos);
      EXPECT_NE(texto.find("_tipo = 1\n"), std::string::npos);
      EXPECT_NE(texto.find("_flagArquivoRegular = 1\n"), std::string::npos);
      EXPECT_NE(texto.find("_nyArq = " + std::to_string(ordem == 0 ? 5 : 3) + "\n"), std::string::npos);

      std::unique_ptr<ArquivoSegY> r = reabre(nome);
      EXPECT_EQ(r->getOrdem(), ordem);
      EXPECT_TRUE(r->getSwap());
      EXPECT_EQ(r->getByteLine(), 9);
      EXPECT_EQ(r->getByteCDP(), 21);
      EXPECT_EQ(r->getCodigoTipoAtributo(), 6);
      EXPECT_EQ(r->getBytesPorAtributo(), 1);
      EXPECT_EQ(r->getMenorValor(), 0.0f);
      EXPECT_EQ(r->getMaiorValor(), 255.0f);
      ASSERT_NE(r->getQuantizador(), nullptr);
      EXPECT_EQ(r->getQuantizador()->getLimiarInferior(), -20000.0f);
      EXPECT_EQ(r->getQuantizador()->getMaiorValorOriginal(), 30000.0f);
      const GridVolumetrico* rg = r->getGrid();
      EXPECT_EQ(rg->getInlineInicial(), 12);
      EXPECT_EQ(rg->getInlineFinal(), 20);
      EXPECT_EQ(rg->getInlineIncremento(), 4);
      EXPECT_EQ(rg->getCrosslineInicial(), 31);
      EXPECT_EQ(rg->getCrosslineFinal(), 39);
      EXPECT_EQ(rg->getCrosslineIncremento(), 2);
      EXPECT_EQ(rg->getTempoInicial(), 104.0f);
      EXPECT_EQ(rg->getTempoFinal(), 120.0f);
      EXPECT_EQ(rg->getTempoIncremento(), 4.0f);
      // Every corner where the survey has it, in either file order.
      for (auto no : {std::make_pair(12, 31), std::make_pair(12, 39), std::make_pair(20, 31), std::make_pair(20, 39),
                      std::make_pair(16, 35)}) {
        double x, y;
        rg->getXY(no.first, no.second, &x, &y);
        EXPECT_NEAR(x, coordX(no.first, no.second), 1e-6) << no.first << " " << no.second;
        EXPECT_NEAR(y, coordY(no.first, no.second), 1e-6) << no.first << " " << no.second;
      }

      // The codes, read back whole and as a sub-grid that the regular file reaches by jumps.
      for (const GridVolumetrico& sub : {*rg, GridVolumetrico(16, 20, 4, 35, 37, 2, 108.0f, 116.0f, 8.0f)}) {
        Lidos l = leTudo(*r, sub);
        const auto nos = nosEmOrdem(sub, ordem);
        const int n = sub.getNumTempos();
        for (size_t k = 0; k < nos.size(); ++k)
          for (int i = 0; i < n; ++i) {
            float v = valor(nos[k].first, nos[k].second, indiceTempo(c, sub.getTempoInicial() + i * sub.getTempoIncremento()));
            unsigned char codigo;
            q.quantiza(&v, &codigo, 1);
            ASSERT_EQ(l.bytes[k * n + i], codigo) << nos[k].first << " " << nos[k].second << " " << i;
          }
      }
    }
}

// A copy of reals written with and without headers: the range gathered while writing goes into
// the block, and a file written without headers still names its nodes.
TEST(GravacaoSegY, CopiaDeReaisComESemHeaders)
{
  const std::string p = pastaDeTeste("segy_copia_reais");
  Cubo c;
  c.formato = 5;
  c.grade(1, 3, 1, 5, 8, 1, 1);
  c.grava(p + "/fonte.sgy");
  const GridVolumetrico g = c.grid(1, 3, 1, 5, 8, 1);
  std::unique_ptr<ArquivoSegY> a(c.arquivo(p + "/fonte.sgy", g, 1));
  for (bool comHeaders : {true, false}) {
    std::unique_ptr<ArquivoSegY> copia(a->criaCopia());
    EXPECT_EQ(copia->getMenorValor(), FLT_MAX);
    EXPECT_EQ(copia->getMaiorValor(), -FLT_MAX);
    EXPECT_EQ(copia->getTipo(), 1);
    EXPECT_EQ(std::string(copia->getArquivoModelo()), p + "/fonte.sgy");
    const std::string nome = p + (comHeaders ? "/com.sgy" : "/sem.sgy");
    copia->setNomeArquivo(nome.c_str());
    ASSERT_TRUE(a->iniciaLeitura(g));
    const int n = g.getNumTempos();
    std::vector<float> bloco(static_cast<size_t>(g.getNumTracos() * n));
    std::vector<unsigned char> headers(static_cast<size_t>(g.getNumTracos()) * 240);
    ASSERT_TRUE(a->leBloco(headers.data(), bloco.data()));
    a->terminaLeitura();
    for (float& v : bloco)
      v *= 2.0f;
    ASSERT_TRUE(copia->iniciaEscrita());
    ASSERT_TRUE(comHeaders ? copia->gravaBloco(headers.data(), bloco.data()) : copia->gravaBloco(bloco.data()));
    unsigned char byte = 0;
    EXPECT_FALSE(copia->gravaTraco(&byte)); // a file of reals takes no bytes
    ASSERT_TRUE(copia->terminaEscrita());
    EXPECT_FALSE(copia->terminaEscrita());

    std::unique_ptr<ArquivoSegY> r = reabre(nome);
    EXPECT_EQ(r->getMenorValor(), *std::min_element(bloco.begin(), bloco.end()));
    EXPECT_EQ(r->getMaiorValor(), *std::max_element(bloco.begin(), bloco.end()));
    EXPECT_EQ(r->getOrdem(), 1);
    EXPECT_EQ(r->getGrid()->getCrosslineFinal(), 8);
    EXPECT_EQ(r->getGrid()->getInlineFinal(), 3);
    std::vector<float> lido(bloco.size());
    ASSERT_TRUE(r->iniciaLeitura());
    ASSERT_TRUE(r->leBloco(lido.data()));
    EXPECT_EQ(lido, bloco);
    r->terminaLeitura();
  }
}

// A signed file beyond 2 GB, sparse: only the traces the regular geometry and the reading look
// at, and their inlines, are written. The reading jumps to the far traces by 64-bit offsets.
TEST(GeometriaRegular, ArquivoAlemDe2GB)
{
  const std::string p = pastaDeTeste("segy_grande");
  const std::string nome = p + "/grande.sgy";
  const int inlines = 1000, crosslines = 520, ns = 1000;
  const int64_t T = 240 + 4 * ns;
  ASSERT_GT(3600 + T * inlines * crosslines, int64_t(1) << 31);
  {
    Cubo c;
    c.amostras = ns;
    c.grade(1, 1, 1, 1, 1, 1, 0); // the headers and the first trace, through the writer
    std::unique_ptr<ArquivoSegY> a(c.arquivo(nome, c.grid(1, inlines, 1, 1, crosslines, 1), 0));
    c.cabecalhoComBloco = cabecalhoComBloco(*a);
    c.grava(nome);
  }
  // Every other wanted trace written by hand, big-endian, at its place.
  FILE* f = std::fopen(nome.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  auto be32 = [](unsigned char* d, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      d[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  auto traco = [&](int il, int xl) {
    std::vector<unsigned char> t(static_cast<size_t>(T), 0);
    be32(&t[188], static_cast<uint32_t>(il));
    be32(&t[192], static_cast<uint32_t>(xl));
    t[108] = 0;
    t[109] = 100;
    t[114] = ns >> 8;
    t[115] = ns & 0xFF;
    t[116] = 2000 >> 8;
    t[117] = 2000 & 0xFF;
    for (int i = 0; i < ns; ++i) {
      float v = valor(il, xl, i);
      uint32_t w;
      std::memcpy(&w, &v, 4);
      be32(&t[240 + 4 * static_cast<size_t>(i)], w);
    }
    const int64_t onde = 3600 + ((il - 1) * static_cast<int64_t>(crosslines) + (xl - 1)) * T;
    ASSERT_EQ(fseeko(f, onde, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(t.data(), 1, t.size(), f), t.size());
  };
  // The second trace and the last of the first inline, and the last two inlines whole.
  traco(1, 2);
  traco(1, crosslines);
  for (int il = inlines - 1; il <= inlines; ++il)
    for (int xl = 1; xl <= crosslines; ++xl)
      traco(il, xl);
  std::fclose(f);

  std::unique_ptr<ArquivoSegY> r = reabre(nome);
  EXPECT_EQ(r->getGrid()->getInlineFinal(), inlines);
  EXPECT_EQ(r->getGrid()->getCrosslineFinal(), crosslines);
  EXPECT_EQ(r->getGrid()->getInlineIncremento(), 1);
  const GridVolumetrico sub(inlines - 1, inlines, 1, 300, 302, 2, 110.0f, 2098.0f, 4.0f);
  Lidos l = leTudo(*r, sub);
  const auto nos = nosEmOrdem(sub, 0);
  const int n = sub.getNumTempos();
  for (size_t k = 0; k < nos.size(); ++k)
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(l.reais[k * n + i], valor(nos[k].first, nos[k].second, 5 + 2 * i)) << k << " " << i;
  // Read at the traces' places, past 2 GB, they are the same.
  const Leitura nosLugares = leNosLugares(*r, sub);
  EXPECT_EQ(nosLugares.lidos, sub.getNumTracos());
  EXPECT_EQ(nosLugares.tracos, l.reais);
  std::remove(nome.c_str());
}

// The geometry of signed files from their first, second and last traces.
TEST(GeometriaRegular, CasosDoPrimeiroSegundoEUltimoTraco)
{
  const std::string p = pastaDeTeste("segy_regular");
  auto assinado = [&](Cubo& c, const std::string& nome, int ordem) {
    std::unique_ptr<ArquivoSegY> a(c.arquivo(nome, c.grid(1, 2, 1, 1, 2, 1), ordem));
    c.cabecalhoComBloco = cabecalhoComBloco(*a);
    c.grava(nome);
  };
  {
    // A single inline: one run, no slow increment to measure.
    Cubo c;
    c.grade(7, 7, 1, 3, 9, 3, 0);
    assinado(c, p + "/um.sgy", 0);
    std::unique_ptr<ArquivoSegY> r = reabre(p + "/um.sgy");
    const GridVolumetrico* g = r->getGrid();
    EXPECT_EQ(g->getInlineInicial(), 7);
    EXPECT_EQ(g->getInlineFinal(), 7);
    EXPECT_EQ(g->getInlineIncremento(), 1);
    EXPECT_EQ(g->getCrosslineIncremento(), 3);
    EXPECT_EQ(r->getNzArq(), 1);
    EXPECT_EQ(r->getNyArq(), 3);
  }
  {
    // A single trace: every increment falls back to 1.
    Cubo c;
    c.grade(7, 7, 1, 3, 3, 1, 0);
    c.nos.push_back({7, 3});
    c.nos.resize(1);
    assinado(c, p + "/traco.sgy", 0);
    EXPECT_NE(mensagemDe([&] { reabre(p + "/traco.sgy"); }).find("Nao conseguiu ler o segundo traco."),
              std::string::npos);
  }
  {
    // Crossline-sorted with inline step 5 and crossline step 2.
    Cubo c;
    c.grade(100, 120, 5, 40, 46, 2, 1);
    assinado(c, p + "/ordem1.sgy", 1);
    std::unique_ptr<ArquivoSegY> r = reabre(p + "/ordem1.sgy");
    const GridVolumetrico* g = r->getGrid();
    EXPECT_EQ(r->getOrdem(), 1);
    EXPECT_EQ(g->getInlineIncremento(), 5);
    EXPECT_EQ(g->getCrosslineIncremento(), 2);
    EXPECT_EQ(g->getCrosslineFinal(), 46);
    double x, y;
    g->getCantosGrid(&x, &y, &x, &y, &x, &y, &x, &y);
    EXPECT_EQ(x, coordX(120, 46));
    g->getXY(100, 46, &x, &y);
    EXPECT_NEAR(x, coordX(100, 46), 1e-6);
    EXPECT_NEAR(y, coordY(100, 46), 1e-6);
  }
  {
    // Decreasing crosslines: the grid runs upwards, the file's direction is kept, and every
    // trace is read in its place.
    Cubo c;
    c.grade(1, 3, 1, 9, 5, -2, 0);
    assinado(c, p + "/decresce.sgy", 0);
    std::unique_ptr<ArquivoSegY> r = reabre(p + "/decresce.sgy");
    const GridVolumetrico* g = r->getGrid();
    EXPECT_EQ(g->getCrosslineInicial(), 5);
    EXPECT_EQ(g->getCrosslineFinal(), 9);
    EXPECT_EQ(g->getCrosslineIncremento(), 2);
    EXPECT_EQ(r->getSentidoRapido(), -1);
    EXPECT_EQ(r->getSentidoLento(), 1);
    double x, y;
    g->getXY(1, 5, &x, &y);
    EXPECT_NEAR(x, coordX(1, 5), 1e-6);
    Lidos l = leTudo(*r, *g);
    ASSERT_EQ(l.reais.size(), 9u * 12u);
    // Traces come in the file's order, crosslines downwards: node (2, 7) is the fifth.
    EXPECT_EQ(l.reais[4 * 12 + 3], valor(2, 7, 3));
  }
  {
    // Traces of other lengths: the second trace's length is taken for all.
    Cubo c;
    c.grade(1, 3, 1, 1, 4, 1, 0);
    c.amostrasDe = [](int il, int xl) { return il == 1 && xl == 1 ? 20 : 12; };
    assinado(c, p + "/comprimentos.sgy", 0);
    std::unique_ptr<ArquivoSegY> r = reabre(p + "/comprimentos.sgy");
    EXPECT_EQ(r->getGrid()->getTempoFinal(), 100.0f + 19 * 2.0f); // from the first trace's count
    // 11 traces of 12 samples after a longer first one: the last trace seen is the last one.
    EXPECT_EQ(r->getGrid()->getInlineFinal(), 3);
    EXPECT_EQ(r->getGrid()->getCrosslineFinal(), 4);
  }
  {
    // A file whose block says little-endian, read little-endian.
    Cubo c;
    c.bigEndian = false;
    c.formato = 1;
    c.grade(1, 3, 1, 1, 4, 1, 0);
    std::unique_ptr<ArquivoSegY> a(c.arquivo(p + "/le.sgy", c.grid(1, 3, 1, 1, 4, 1), 0));
    c.cabecalhoComBloco = cabecalhoComBloco(*a);
    c.grava(p + "/le.sgy");
    std::unique_ptr<ArquivoSegY> r = reabre(p + "/le.sgy");
    EXPECT_FALSE(r->getSwap());
    EXPECT_EQ(r->getCodigoTipoAtributo(), 1);
    Lidos l = leTudo(*r, GridVolumetrico(2, 3, 1, 2, 4, 2, 102.0f, 106.0f, 2.0f));
    EXPECT_EQ(l.reais[0], valor(2, 2, 1));
    EXPECT_EQ(l.reais.back(), valor(3, 4, 3));
  }
}

// ---------------------------------------------------------------------------------------------
// Files without a block: geometry from a scan.

// An unsigned file opened from a reader is scanned at once; one scanned step by step gives the
// same file; with a sub-grid the value range is counted inside it; a file with the older
// signature is scanned too. The grid's corners lie where the survey has them in either order.
TEST(GeometriaVarredura, FormasDaVarreduraDaoOMesmoArquivo)
{
  const std::string p = pastaDeTeste("segy_varredura");
  for (int ordem : {0, 1})
    for (bool antigo : {false, true}) {
      SCOPED_TRACE(std::to_string(ordem) + (antigo ? " antigo" : ""));
      Cubo c;
      c.bigEndian = ordem == 0;
      c.grade(5, 9, 2, 40, 52, 3, ordem);
      c.remove(7, 46); // a gap does not change the grid
      if (antigo) {
        c.cabecalhoComBloco.assign(400, 0);
        std::memcpy(c.cabecalhoComBloco.data() + 391, "Gerado pe", 9);
        std::memcpy(c.cabecalhoComBloco.data() + 387, "0001", 4);
      }
      const std::string nome = p + "/v" + std::to_string(ordem) + (antigo ? "a" : "") + ".sgy";
      c.grava(nome);
      auto leitor = [&] {
        SegY* s = new SegY(nome.c_str());
        s->setSwap(c.bigEndian);
        s->setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
        return s;
      };
      ArquivoSegY direto(leitor());
      SegY* s = leitor();
      SegY3D varredura(s);
      varredura.inicia();
      while (varredura.getEstado() != Processo::ENCERRADO)
        varredura.executaPasso();
      ASSERT_TRUE(varredura.isIdentificado());
      ArquivoSegY passo(s, &varredura);
      for (ArquivoSegY* a : {&direto, &passo}) {
        EXPECT_EQ(a->getOrdem(), ordem);
        EXPECT_EQ(a->getSwap(), c.bigEndian);
        EXPECT_FALSE(a->isRegular());
        EXPECT_EQ(a->getTipo(), 2);
        EXPECT_EQ(std::string(a->getNomeArquivo()), nome);
        const GridVolumetrico* g = a->getGrid();
        EXPECT_EQ(g->getInlineInicial(), 5);
        EXPECT_EQ(g->getInlineFinal(), 9);
        EXPECT_EQ(g->getInlineIncremento(), 2);
        EXPECT_EQ(g->getCrosslineInicial(), 40);
        EXPECT_EQ(g->getCrosslineFinal(), 52);
        EXPECT_EQ(g->getCrosslineIncremento(), 3);
        EXPECT_EQ(g->getTempoInicial(), 100.0f);
        EXPECT_EQ(g->getTempoFinal(), 122.0f);
        EXPECT_EQ(g->getTempoIncremento(), 2.0f);
        for (auto no : {std::make_pair(5, 40), std::make_pair(5, 52), std::make_pair(9, 40), std::make_pair(9, 52)}) {
          double x, y;
          g->getXY(no.first, no.second, &x, &y);
          EXPECT_NEAR(x, coordX(no.first, no.second), 1e-6) << no.first << " " << no.second;
          EXPECT_NEAR(y, coordY(no.first, no.second), 1e-6) << no.first << " " << no.second;
        }
        float maior = -FLT_MAX;
        for (const auto& no : c.nos)
          for (int t = 0; t < c.amostras; ++t)
            maior = std::max(maior, valor(no.first, no.second, t));
        EXPECT_EQ(a->getMaiorValor(), maior);
        // In file order, the gap as a dummy.
        Lidos l = leTudo(*a, GridVolumetrico(7, 9, 2, 43, 46, 3, 102.0f, 102.0f, 2.0f));
        if (ordem == 0)
          EXPECT_EQ(l.reais, (std::vector<float>{valor(7, 43, 1), 0.0f, valor(9, 43, 1), valor(9, 46, 1)}));
        else
          EXPECT_EQ(l.reais, (std::vector<float>{valor(7, 43, 1), valor(9, 43, 1), 0.0f, valor(9, 46, 1)}));
      }
      // The range inside a sub-grid: inline 5, crosslines 40 and 43, the first two times.
      const GridVolumetrico sub(5, 5, 2, 40, 43, 3, 100.0f, 102.0f, 2.0f);
      ArquivoSegY noSubGrid(leitor(), &sub);
      EXPECT_EQ(noSubGrid.getMaiorValor(), valor(5, 43, 0));
      EXPECT_EQ(noSubGrid.getMenorValor(), valor(5, 43, 1));
    }
}

// A failed construction leaves the reader with the caller, who shows it to the user again.
TEST(GeometriaVarredura, FalhaDeixaOLeitorComQuemChamou)
{
  const std::string p = pastaDeTeste("segy_varredura_falha");
  Cubo c;
  c.grade(5, 5, 1, 40, 52, 3, 0); // a single inline cannot be identified
  c.grava(p + "/uma.sgy");
  SegY s((p + "/uma.sgy").c_str());
  s.setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
  EXPECT_NE(mensagemDe([&] { ArquivoSegY a(&s); }).find("inline"), std::string::npos);
  s.posicionaPrimeiroTraco();
  char h[240];
  EXPECT_EQ(s.pulaTraco(h), 0);
  EXPECT_EQ(s.getLine(h), 5);
}

// ---------------------------------------------------------------------------------------------
// Project text.

TEST(TextoSegY, IdaEVoltaEVersoesAntigas)
{
  const std::string p = pastaDeTeste("segy_texto");
  Cubo c;
  c.grade(1, 3, 1, 1, 4, 1, 0);
  c.byteLine = 9;
  c.grava(p + "/t.sgy");
  std::unique_ptr<ArquivoSegY> a(c.arquivo(p + "/t.sgy", c.grid(1, 3, 1, 1, 4, 1), 0));
  a->setNome("volume t");
  const std::string texto = textoEscrito([&](FILE* f) { a->imprime(f); });
  EXPECT_NE(texto.find("_flagSwapBytes = 1\n_byteLineNumber = 9\n_byteCDPNumber = 193\n_byteXCoord = 181\n"
                       "_byteYCoord = 185\n_trataFatorCoord = 1\n_ordem = 0\n_tipo = 2\n_zInicialArq = 1\n"
                       "_zFinalArq = 3\n_zIncArq = 1\n_yInicialArq = 1\n_yFinalArq = 4\n_yIncArq = 1\n_nxArq = 12\n"
                       "_nyArq = 4\n_nzArq = 3\n_flagArquivoRegular = 0\n"),
            std::string::npos)
      << texto;

  Item::setVersaoCarga(5);
  {
    FILE* f = streamDe(texto);
    ArquivoSegY lido(f);
    std::fclose(f);
    EXPECT_EQ(textoEscrito([&](FILE* g) { lido.imprime(g); }), texto);
    Lidos l = leTudo(lido, *lido.getGrid());
    EXPECT_EQ(l.reais[12 * 5 + 3], valor(2, 2, 3));
  }

  // Version 4 has eleven more value lines, in three places; odd values of the flags and codes.
  std::string antigo = texto;
  auto insere = [&](const std::string& antes, const std::string& linhas) {
    size_t i = antigo.find(antes);
    ASSERT_NE(i, std::string::npos);
    antigo.insert(i, linhas);
  };
  insere("_zInicialArq", "_zInicial = 1\n_zFinal = 3\n_zInc = 1\n_yInicial = 1\n_yFinal = 4\n_yInc = 1\n");
  insere("_nxArq", "_naoUsado = 77\n_nx = 12\n_ny = 4\n_nz = 3\n");
  insere("_flagArquivoRegular", "_subamostragemTempo = 1\n");
  antigo.replace(antigo.find("_ordem = 0"), 10, "_ordem = 7");
  antigo.replace(antigo.find("_tipo = 2"), 9, "_tipo = 9");
  antigo.replace(antigo.find("_flagArquivoRegular = 0"), 23, "_flagArquivoRegular = 1");
  Item::setVersaoCarga(4);
  {
    FILE* f = streamDe(antigo);
    ArquivoSegY lido(f);
    std::fclose(f);
    EXPECT_EQ(lido.getOrdem(), 1);
    EXPECT_EQ(lido.getTipo(), 2);
    EXPECT_TRUE(lido.isRegular());
    EXPECT_EQ(lido.getByteLine(), 9);
  }
  Item::setVersaoCarga(4);
  {
    std::string semFator = antigo;
    semFator.replace(semFator.find("_subamostragemTempo = 1"), 23, "_subamostragemTempo = x");
    FILE* f = streamDe(semFator);
    EXPECT_NE(mensagemDe([&] { ArquivoSegY lido(f); }).find("_subamostragemTempo"), std::string::npos);
    std::fclose(f);
  }
  {
    FILE* f = streamDe(texto.substr(0, texto.find("_flagSwapBytes")));
    const std::string m = mensagemDe([&] { ArquivoSegY lido(f); });
    EXPECT_NE(m.find("ArquivoSegY"), std::string::npos);
    EXPECT_NE(m.find("_flagSwapBytes"), std::string::npos);
    std::fclose(f);
  }
  Item::setVersaoCarga(0);
}

TEST(TextoSegY, AtributosPorAmostraEscalamAsAmostras)
{
  Cubo c;
  std::unique_ptr<ArquivoSegY> a(c.arquivo("x.sgy", c.grid(1, 3, 1, 1, 4, 1), 0));
  EXPECT_EQ(a->getNxArq(), 12);
  a->setAtributosPorAmostra(3);
  EXPECT_EQ(a->getNxArq(), 36);
  EXPECT_EQ(a->getAtributosPorAmostra(), 3);
  EXPECT_EQ(a->getBytesPorAmostra(), 12);
  a->setAtributosPorAmostra(1);
  EXPECT_EQ(a->getNxArq(), 12);

  ArquivoSegY padrao;
  EXPECT_EQ(padrao.getCodigoTipoAtributo(), 1);
  EXPECT_EQ(padrao.getBytesPorAtributo(), 4);
  EXPECT_EQ(padrao.getTipo(), 2);
  EXPECT_TRUE(padrao.getSwap());
  EXPECT_FALSE(padrao.isRegular());
  padrao.setCodigoTipoAtributo(3); // delivered as reals
  EXPECT_EQ(padrao.getBytesPorAtributo(), 4);
  padrao.setCodigoTipoAtributo(6);
  EXPECT_EQ(padrao.getBytesPorAtributo(), 1);
  unsigned char* h = padrao.alocaVetorHeader(3);
  for (int i = 0; i < 720; ++i)
    ASSERT_EQ(h[i], 0);
  delete[] h;
}
