// The 1D transfer function: its grey ramp, the colour rebuild from marks, mark insertion and
// look-up, byte conversion, the text body and its validation, and tables of other sizes.
#include "ApoioArquivos.h"
#include "ApoioTexto.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "Lut1D.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Checks Lut1D through three views of a table: an entry's floats, its bytes, and the text body
// that escreve produces. Marks drive the colours, since inserting or removing one rebuilds the
// ramps between black at entry 0, the marks and white at entry 255. Opacities are set apart from
// the marks. The body holds the size, the marks and the opacities, so it serves as a snapshot for
// showing that a refused call changed nothing. Files and memory streams then carry that body
// through saving, loading and rejection.
std::array<float, 4> entrada(const Lut1D& t, int i)
{
  std::array<float, 4> v;
  t.getCorOpacidade(i, &v[0], &v[1], &v[2], &v[3]);
  return v;
}

std::array<int, 4> bytes(const Lut1D& t, int i)
{
  unsigned char v[4];
  t.getCorOpacidadeBytes(i, &v[0], &v[1], &v[2], &v[3]);
  return {v[0], v[1], v[2], v[3]};
}

// A file of these tests, in a folder of their own.
std::string caminhoLut(const char* nome)
{
  return pastaDeTeste("lut1d") + "/" + nome;
}

std::string corpo(Lut1D& t)
{
  // Entry colours are not part of this text, so comparing two bodies does not reveal a colour set
  // directly on an entry.
  return textoEscrito([&](FILE* f) { t.escreve(f); });
}

// The body of a 256-entry table with the given mark lines and full opacity.
std::string corpoCom(const std::string& marcas, int k)
{
  // The layout is the size, the mark count, one line per mark and one opacity per entry. The
  // caller must pass a k that matches the number of lines in marcas.
  std::string s = "256\n" + std::to_string(k) + "\n" + marcas;
  for (int i = 0; i < 256; ++i)
    s += "1.000000\n";
  return s;
}

TEST(Lut1D, NovaTabelaERampaCinzaOpacaSemMarcas)
{
  Lut1D t(256);
  EXPECT_EQ(t.getTamanho(), 256);
  EXPECT_EQ(t.getNumMarcas(), 0);
  EXPECT_EQ(t.getTipo(), Item::LUT1D);
  EXPECT_STREQ(t.getNome(), "(sem nome)");
  for (int i : {0, 1, 127, 128, 254, 255}) {
    const float v = static_cast<float>(i) / 255.0f;
    EXPECT_EQ(entrada(t, i), (std::array<float, 4>{v, v, v, 1.0f})) << i;
  }
  EXPECT_EQ(bytes(t, 255), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(bytes(t, 0), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(Lut1D, UmaMarcaFazRampasDoPretoAMarcaEDaMarcaAoBrancoERemovidaVoltaARampa)
{
  Lut1D t(256);
  // Red at 100 gives two ramps. Entry 50 is half-way from black, so its red is 0.5; entry 177 has
  // green (177 - 100) / (255 - 100) = 77/155; entry 200 keeps red 1 because both ends of its ramp
  // have it.
  ASSERT_EQ(t.insereMarca(100, 1.0f, 0.0f, 0.0f), 1);
  EXPECT_EQ(t.getNumMarcas(), 1);
  EXPECT_EQ(entrada(t, 0), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(entrada(t, 100), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(entrada(t, 255), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
  // Half-way up each ramp.
  EXPECT_NEAR(entrada(t, 50)[0], 0.5f, 1e-6);
  EXPECT_EQ(entrada(t, 50)[1], 0.0f);
  EXPECT_NEAR(entrada(t, 177)[1], 77.0f / 155.0f, 1e-6);
  EXPECT_EQ(entrada(t, 200)[0], 1.0f);

  ASSERT_EQ(t.removeMarca(0), 1);
  EXPECT_EQ(t.getNumMarcas(), 0);
  // The rebuilt ramp is compared exactly, so the expected value multiplies by a rounded step as
  // the rebuild does. A new table is compared with i / 255 instead; the two forms can differ in
  // the last bit.
  const float passo = 1.0f / 255.0f;
  for (int j : {0, 1, 100, 128, 255}) {
    const float v = static_cast<float>(j) * passo;
    EXPECT_EQ(entrada(t, j), (std::array<float, 4>{v, v, v, 1.0f})) << j;
  }
  EXPECT_EQ(t.removeMarca(0), 0) << "no mark left";
}

TEST(Lut1D, MarcasNasPontasEMarcasNoMesmoIndice)
{
  struct Caso {
    std::vector<MarcaCor> marcas; // inserted in this order
    int entrada;
    std::array<float, 3> cor;
  };
  // A mark at 255 or 0 replaces the white or black end. With two marks at 50, the ramp from black
  // climbs to the newer green one, so entry 49 has green 49/50, while entry 50 itself ends up with
  // the older red.
  const Caso casos[] = {
      {{{255, 0.0f, 1.0f, 0.0f}}, 255, {0.0f, 1.0f, 0.0f}},
      {{{255, 0.0f, 1.0f, 0.0f}}, 0, {0.0f, 0.0f, 0.0f}},
      {{{0, 0.0f, 0.0f, 1.0f}}, 0, {0.0f, 0.0f, 1.0f}},
      {{{0, 0.0f, 0.0f, 1.0f}}, 255, {1.0f, 1.0f, 1.0f}},
      {{{10, 0.2f, 0.2f, 0.2f}, {250, 0.0f, 0.0f, 1.0f}, {255, 1.0f, 0.0f, 0.0f}}, 255, {1.0f, 0.0f, 0.0f}},
      {{{10, 0.2f, 0.2f, 0.2f}, {250, 0.0f, 0.0f, 1.0f}, {255, 1.0f, 0.0f, 0.0f}}, 250, {0.0f, 0.0f, 1.0f}},
      // The newer of two marks at one index goes first; the index keeps the older one's colour.
      {{{50, 1.0f, 0.0f, 0.0f}, {50, 0.0f, 1.0f, 0.0f}}, 50, {1.0f, 0.0f, 0.0f}},
      {{{50, 1.0f, 0.0f, 0.0f}, {50, 0.0f, 1.0f, 0.0f}}, 49, {0.0f, 49.0f / 50.0f, 0.0f}},
  };
  for (const Caso& c : casos) {
    Lut1D t(256);
    for (const MarcaCor& m : c.marcas)
      ASSERT_EQ(t.insereMarca(m.indice, m.r, m.g, m.b), 1);
    const std::array<float, 4> v = entrada(t, c.entrada);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(v[k], c.cor[k], 1e-6) << "entry " << c.entrada << " component " << k << " of " << c.marcas.size();
  }
  Lut1D t(256);
  t.insereMarca(50, 1.0f, 0.0f, 0.0f);
  t.insereMarca(50, 0.0f, 1.0f, 0.0f);
  t.insereMarca(20, 0.0f, 0.0f, 1.0f);
  // Marks are kept sorted by index whatever the order of insertion: 20, then the two at 50.
  EXPECT_EQ(t.getMarca(0).indice, 20);
  EXPECT_EQ(t.getMarca(1).g, 1.0f) << "the newer mark at 50 comes first";
  EXPECT_EQ(t.getMarca(2).r, 1.0f);
  EXPECT_EQ(t.getMarca(3).indice, 0) << "beyond the list: a mark of zeros";
  EXPECT_EQ(t.getMarca(-1).r, 0.0f);
}

TEST(Lut1D, ProcuraMarcaAteDuasEntradasDeDistancia)
{
  Lut1D t(256);
  t.insereMarca(10, 1, 0, 0);
  t.insereMarca(12, 0, 1, 0);
  struct Caso {
    int indice, posicao;
  };
  // The first mark in the list within two entries wins, not the nearest. So 12 finds position 0,
  // the mark at 10, although a mark stands exactly at 12; 13 is three away from 10 and finds
  // position 1.
  const Caso casos[] = {{11, 0}, {13, 1}, {14, 1}, {15, -1}, {8, 0}, {7, -1}, {10, 0}, {12, 0}, {-5, -1}};
  for (const Caso& c : casos)
    EXPECT_EQ(t.procuraMarca(c.indice), c.posicao) << c.indice;
}

TEST(Lut1D, ListaCheiaOuIndiceForaDaTabelaRecusamAMarca)
{
  // A table takes at most as many marks as it has entries, so the fourth one is refused here even
  // though index 1 is valid.
  Lut1D t(3);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(t.insereMarca(i, 0.5f, 0.5f, 0.5f), 1);
  const std::string antes = corpo(t);
  EXPECT_EQ(t.insereMarca(1, 1, 1, 1), 0);
  EXPECT_EQ(t.getNumMarcas(), 3);
  EXPECT_EQ(corpo(t), antes);

  Lut1D u(256);
  EXPECT_EQ(u.insereMarca(-1, 1, 0, 0), 0);
  EXPECT_EQ(u.insereMarca(256, 1, 0, 0), 0);
  EXPECT_EQ(u.getNumMarcas(), 0);
}

TEST(Lut1D, EntradasForaDaTabelaLeemZerosENaoSeEscrevem)
{
  Lut1D t(256);
  const std::string antes = corpo(t);
  t.setOpacidade(-1, 0.25f);
  t.setOpacidade(256, 0.25f);
  t.setCorOpacidade(300, 0, 0, 0, 0);
  t.setOpacidadeByte(-7, 3);
  EXPECT_EQ(corpo(t), antes);
  EXPECT_EQ(entrada(t, 256), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(entrada(t, -1), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(t.getOpacidade(1000), 0.0f);

  // A table above 256 entries: opacity is set only up to 255, colours are set anywhere in it.
  Lut1D grande(300);
  grande.setOpacidade(280, 0.5f);
  EXPECT_EQ(grande.getOpacidade(280), 1.0f);
  // Unlike setOpacidade, this call does store an opacity above entry 255.
  grande.setCorOpacidade(280, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(entrada(grande, 280), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
  // The rebuild stops at entry 255.
  grande.insereMarca(260, 1, 0, 0);
  // The red of 0.1 set directly above survives the rebuild that the mark at 260 causes.
  EXPECT_EQ(entrada(grande, 280)[0], 0.1f);
  EXPECT_EQ(entrada(grande, 255)[0], 1.0f);
}

TEST(Lut1D, BytesTruncadosParaZero)
{
  Lut1D t(4);
  struct Caso {
    float valor;
    int byte;
  };
  // The value times 255 loses its fraction: 0.5 gives 127.5 and so 127, and 0.999 gives 254.745
  // and so 254. In the other direction a byte is divided by 255, so 51 reads back as 0.2.
  const Caso casos[] = {{1.0f, 255}, {0.5f, 127}, {0.999f, 254}, {0.0f, 0}, {1.0f / 255.0f, 1}};
  for (const Caso& c : casos) {
    t.setCorOpacidade(1, c.valor, c.valor, c.valor, c.valor);
    EXPECT_EQ(bytes(t, 1), (std::array<int, 4>{c.byte, c.byte, c.byte, c.byte})) << c.valor;
  }
  t.setCorOpacidadeBytes(2, 255, 128, 0, 51);
  EXPECT_EQ(entrada(t, 2), (std::array<float, 4>{1.0f, 128.0f / 255.0f, 0.0f, 0.2f}));
}

TEST(Lut1D, TabelasMenoresParamNaSuaUltimaEntrada)
{
  Lut1D t(4);
  EXPECT_EQ(t.insereMarca(2, 1, 0, 0), 1);
  EXPECT_EQ(entrada(t, 2)[0], 1.0f);
  // The white end stays at 255 even in a table of four entries, so entry 3 is one step along a
  // ramp of 255 - 2 = 253.
  EXPECT_NEAR(entrada(t, 3)[1], 1.0f / 253.0f, 1e-7);
  Lut1D um(1);
  EXPECT_EQ(entrada(um, 0), (std::array<float, 4>{0, 0, 0, 1}));
  Lut1D vazia(0);
  EXPECT_EQ(vazia.getTamanho(), 0);
  EXPECT_EQ(vazia.insereMarca(0, 1, 1, 1), 0);
  // An empty table can be written, but this same body is refused when read.
  EXPECT_EQ(corpo(vazia), "0\n0\n");
}

TEST(Lut1D, CorpoDeUmaMarcaVermelhaEIdaEVoltaByteAByte)
{
  Lut1D t(256);
  t.insereMarca(128, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(corpo(t), corpoCom("128 1.000 0.000 0.000\n", 1));

  // A table with several marks and opacities: written, read and written again byte for byte.
  Lut1D u(256);
  u.insereMarca(30, 0.1234f, 0.5f, 0.98765f);
  u.insereMarca(200, 0.0f, 0.25f, 1.0f);
  // The small added term gives opacities more digits than the six decimals written, so the first
  // save has something to round.
  for (int i = 0; i < 256; ++i)
    u.setOpacidade(i, static_cast<float>(i % 17) / 16.0f + 1e-7f * i);
  const std::string caminho = caminhoLut("lut1d_ida_volta.lut");
  ASSERT_EQ(u.salva(caminho.c_str()), 1);
  Lut1D lida(caminho.c_str());
  EXPECT_EQ(lida.getTamanho(), 256);
  ASSERT_EQ(lida.getNumMarcas(), 2);
  // Marks are written with three decimals, so 0.1234 may come back off by up to 0.0005. The
  // colours rebuilt from them get the same tolerance, and the opacities one just above half of the
  // sixth decimal.
  EXPECT_NEAR(lida.getMarca(0).r, 0.1234f, 0.0005f);
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(lida.getOpacidade(i), u.getOpacidade(i), 6e-7f) << i;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(entrada(lida, i)[c], entrada(u, i)[c], 0.0005f) << i;
  }
  const std::string segundo = caminhoLut("lut1d_ida_volta_2.lut");
  ASSERT_EQ(lida.salva(segundo.c_str()), 1);
  Lut1D relida(segundo.c_str());
  const std::string terceiro = caminhoLut("lut1d_ida_volta_3.lut");
  ASSERT_EQ(relida.salva(terceiro.c_str()), 1);
  // The first save loses digits, so u itself is no basis for a byte comparison. Once read back the
  // values are already rounded, and from then on saving and reading must repeat the same bytes.
  EXPECT_EQ(leArquivo(segundo), leArquivo(terceiro));
  EXPECT_EQ(leArquivo(segundo), corpo(lida));

  EXPECT_EQ(u.salva("/nao/existe/x.lut"), 0);
  EXPECT_EQ(u.carrega("/nao/existe/x.lut"), 0);
  Lut1D ausente("/nao/existe/x.lut");
  // A constructor given a path reports failure by a size of 0, not by an exception.
  EXPECT_EQ(ausente.getTamanho(), 0);
}

TEST(Lut1D, ArquivoDeObjetoDoProjetoECopia)
{
  Lut1D t(256);
  t.setId(7);
  t.setNome("Sismica");
  t.insereMarca(64, 0.0f, 0.0f, 1.0f);
  t.setOpacidade(3, 0.5f);
  const std::string texto = textoEscrito([&](FILE* f) { t.imprime(f); });
  // The id and name lines come before the body; these 34 characters reach into the first mark
  // line.
  EXPECT_EQ(texto.substr(0, 34), "id = 7\nnome = \"Sismica\"\n256\n1\n64 0");
  FILE* f = streamDe(texto);
  Lut1D lida(f);
  std::fclose(f);
  EXPECT_EQ(lida.getId(), 7);
  EXPECT_STREQ(lida.getNome(), "Sismica");
  EXPECT_EQ(lida.getTipo(), Item::LUT1D);
  EXPECT_EQ(corpo(lida), corpo(t));
  EXPECT_EQ(entrada(lida, 64), entrada(t, 64));

  // Copying takes the entries, marks and opacities, but not the identity: the id and the name
  // return to their defaults.
  Lut1D copia(t);
  EXPECT_STREQ(copia.getNome(), "(sem nome)");
  EXPECT_EQ(copia.getId(), 0);
  EXPECT_EQ(copia.getTipo(), Item::LUT1D);
  EXPECT_EQ(corpo(copia), corpo(t));
  for (int i : {0, 3, 64, 200})
    EXPECT_EQ(entrada(copia, i), entrada(t, i)) << i;
}

TEST(Lut1D, CorpoInvalidoDeixaATabelaComoEstava)
{
  std::string opacidades;
  for (int i = 0; i < 4; ++i)
    opacidades += "0.5\n";
  struct Caso {
    std::string corpo;
    const char* atributo;
  };
  // Sizes run from 1 to 65536, the mark count from 0 to the size, and mark indices from 0 to the
  // size minus 1. A mark line needs its index and three colours, and each entry its opacity. The
  // second member names the attribute that the exception must report.
  const Caso casos[] = {
      {"", "tamanho"},
      {"abc\n0\n", "tamanho"},
      {"0\n0\n", "tamanho"},
      {"-4\n0\n", "tamanho"},
      {"65537\n0\n", "tamanho"},
      {"4\n", "num_marcas"},
      {"4\n-1\n" + opacidades, "num_marcas"},
      {"4\n5\n" + opacidades, "num_marcas"},
      {"4\n1\n4 1 0 0\n" + opacidades, "marca"},
      {"4\n1\n-1 1 0 0\n" + opacidades, "marca"},
      {"4\n1\n2 1 0\n" + opacidades, "marca"},
      {"4\n2\n2 1 0 0\n", "marca"},
      {"4\n0\n0.5\n0.5\n0.5\n", "opacidade"},
      {"4\n0\n0.5\nx\n0.5\n0.5\n", "opacidade"},
  };
  for (const Caso& c : casos) {
    // The starting table differs in size and marks from each body, so a load that stored something
    // before failing would change the snapshot.
    Lut1D t(256);
    t.insereMarca(9, 1, 1, 0);
    const std::string antes = corpo(t);
    const std::string caminho = caminhoLut("lut1d_invalida.lut");
    escreveArquivo(caminho, c.corpo);
    EXPECT_EQ(t.carrega(caminho.c_str()), 0) << c.corpo;
    EXPECT_EQ(corpo(t), antes) << c.corpo;
    Lut1D doCaminho(caminho.c_str());
    EXPECT_EQ(doCaminho.getTamanho(), 0) << c.corpo;
    // The stream constructor expects the id and name lines first, so they are put before the
    // broken body. This route must throw, where carrega returns 0 and the path constructor leaves
    // an empty table.
    FILE* f = streamDe("id = 3\nnome = \"x\"\n" + c.corpo);
    try {
      Lut1D lida(f);
      ADD_FAILURE() << "no exception for " << c.corpo;
    } catch (const ExcecaoCargaObjetoPersistente& e) {
      EXPECT_EQ(std::string(e.getMensagem()), ExcecaoCargaObjetoPersistente("Lut1D", c.atributo).getMensagem());
    }
    // The stream stays the caller's to close, also after the constructor has thrown.
    std::fclose(f);
  }
  // The smallest and the largest valid tables, and line ends from Windows.
  Lut1D t(2);
  const std::string caminho = caminhoLut("lut1d_valida.lut");
  escreveArquivo(caminho, "1\r\n1\r\n0 0.5 0.5 0.5\r\n0.25\r\n");
  // Loading replaces the size as well: the table of two entries becomes one of a single entry.
  EXPECT_EQ(t.carrega(caminho.c_str()), 1);
  EXPECT_EQ(entrada(t, 0), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.25f}));
  std::string grande = "65536\n0\n";
  for (int i = 0; i < 65536; ++i)
    grande += "1\n";
  escreveArquivo(caminho, grande);
  EXPECT_EQ(t.carrega(caminho.c_str()), 1);
  EXPECT_EQ(t.getTamanho(), 65536);
  EXPECT_EQ(entrada(t, 65535), (std::array<float, 4>{0, 0, 0, 1.0f})) << "beyond 255 the colours stay unset";
}

} // namespace
