// The volume-file base: sample description, project text, description, file size, paths and
// the quantised copy, through an in-memory file.
#include "ApoioExcecao.h"
#include "ApoioTexto.h"
#include "ArquivoMemoria.h"
#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Item.h"
#include "Quantizador.h"
#include "TextoPersistente.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The project text of a file reads back into the base (the kind's own lines would follow).
class ArquivoLido : public ArquivoMemoria {
public:
  // Building the object is the load: base(f) consumes the lines from the stream, so a load error
  // leaves this constructor as an exception. The outer ArquivoMemoria gets an empty grid and plays
  // no part in what the tests check; they look at base.
  explicit ArquivoLido(FILE* f) : ArquivoMemoria(GridVolumetrico(), 5), base(f) {}
  // Gives ArquivoVolumetrico's virtual methods bodies that refuse, so that the base can be built
  // straight from a stream. Only the description read from the text is of use here; reading or
  // writing a trace through it returns false.
  struct Base : ArquivoVolumetrico {
    explicit Base(FILE* f) : ArquivoVolumetrico(f) {}
    int getTamanhoHeaderTraco() const override { return 0; }
    bool iniciaLeitura(const GridVolumetrico&) override { return false; }
    bool iniciaLeitura() override { return false; }
    bool terminaLeitura() override { return false; }
    bool iniciaEscrita() override { return false; }
    bool terminaEscrita() override { return false; }
    unsigned char* alocaHeader() override { return nullptr; }
    unsigned char* alocaVetorHeader(int) override { return nullptr; }
    bool leTraco(unsigned char*, unsigned char*) override { return false; }
    bool leTraco(unsigned char*, float*) override { return false; }
    bool leTraco(unsigned char*) override { return false; }
    bool leTraco(float*) override { return false; }
    bool leInline(unsigned char*, unsigned char*) override { return false; }
    bool leInline(unsigned char*, float*) override { return false; }
    bool leInline(unsigned char*) override { return false; }
    bool leInline(float*) override { return false; }
    bool leBloco(unsigned char*) override { return false; }
    bool leBloco(float*) override { return false; }
    bool gravaTraco(unsigned char*, unsigned char*) override { return false; }
    bool gravaTraco(unsigned char*, float*) override { return false; }
    bool gravaTraco(unsigned char*) override { return false; }
    bool gravaTraco(float*) override { return false; }
    bool gravaInline(unsigned char*, unsigned char*) override { return false; }
    bool gravaInline(unsigned char*, float*) override { return false; }
    bool gravaInline(unsigned char*) override { return false; }
    bool gravaInline(float*) override { return false; }
    bool gravaBloco(unsigned char*, unsigned char*) override { return false; }
    bool gravaBloco(unsigned char*, float*) override { return false; }
    bool gravaBloco(unsigned char*) override { return false; }
    bool gravaBloco(float*) override { return false; }
    bool getHistograma(int, Quantizador*, int*, int) override { return false; }
    bool getHistograma(Quantizador*, int*, int) override { return false; }
  } base;
};

// Times 0 to 12 in steps of 4 give 12 / 4 + 1 = 4 samples. The last eight numbers are four x, y
// pairs; the round-trip test reads the last pair, 200 and 300, back through getP4.
GridVolumetrico gridPequeno()
{
  // 2 inlines x 5 crosslines = 10 traces of 4 samples.
  return GridVolumetrico(10, 11, 1, 1, 5, 1, 0.0f, 12.0f, 4.0f, 100, 200, 100, 300, 200, 200, 200, 300);
}

class VersaoCarga : public ::testing::Test {
protected:
  // The load version is static in Item, so a value left behind would change how later tests in the
  // same process read their text. TearDown also runs after an ASSERT has ended the test early.
  void TearDown() override { Item::setVersaoCarga(0); }
};

} // namespace

TEST(ArquivoVolumetrico, DescricaoDaAmostraSegueOCodigoDoTipo)
{
  ArquivoMemoria a(gridPequeno(), 5);
  const Item& item = a;
  EXPECT_EQ(item.getTipo(), Item::ARQUIVO_VOLUMETRICO);
  EXPECT_EQ(a.getCodigoTipoAtributo(), 5);
  EXPECT_EQ(a.getAtributosPorAmostra(), 1);
  EXPECT_EQ(a.getBytesPorAtributo(), 4);
  EXPECT_EQ(a.getBytesPorAmostra(), 4);

  // Indexed by code - 1: code 3 takes bytes[2], which is 2, and code 6 takes bytes[5], which is 1.
  const int bytes[] = {4, 4, 2, 4, 4, 1, 2, 4};
  for (int codigo = 1; codigo <= 8; ++codigo) {
    a.setCodigoTipoAtributo(codigo);
    EXPECT_EQ(a.getBytesPorAtributo(), bytes[codigo - 1]) << codigo;
  }
  // Two attributes of 2 bytes each make a 4-byte sample. Code 3 also sets up the next check, where
  // the width has to stay at 2.
  a.setCodigoTipoAtributo(3);
  a.setAtributosPorAmostra(2);
  EXPECT_EQ(a.getBytesPorAtributo(), 2);
  EXPECT_EQ(a.getBytesPorAmostra(), 4);
  // An unknown code is stored as given but leaves the width of the code before it, so the 2
  // expected below comes from code 3 and not from 9.
  a.setCodigoTipoAtributo(9);
  EXPECT_EQ(a.getCodigoTipoAtributo(), 9);
  EXPECT_EQ(a.getBytesPorAtributo(), 2);
  EXPECT_STREQ(ArquivoVolumetrico::getTextoTipoAtributo(1), "Ponto flutuante padrao IBM BIG_ENDIAN (4 bytes)");
  EXPECT_STREQ(ArquivoVolumetrico::getTextoTipoAtributo(9), "Desconhecido");
}

TEST_F(VersaoCarga, TextoDoProjetoIdaEVolta)
{
  // The version must be above 0 here, because at 0 the reader skips the quantiser line and the
  // quantiser checks below would find none.
  Item::setVersaoCarga(8);
  ArquivoMemoria a(gridPequeno(), 6);
  a.setNome("vol bruto");
  a.setId(17);
  a.setNomeArquivo("/dados/com espaco/vol.dvp");
  const int classes[] = {5, 0, 7};
  ASSERT_TRUE(a.setHistogramaSalvo(classes, 3));
  Quantizador q(-2.5f, 2.5f, -10.0f, 12.0f, 1);
  a.setQuantizador(&q);
  std::string texto = textoEscrito([&](FILE* f) { a.imprime(f); });
  // The leading line break ties the match to the start of a line. The text also fixes the order
  // the reader depends on: histogram, quantiser flag, then the quantiser's own lines.
  EXPECT_NE(texto.find("\nhistograma_salvo = 5, 0, 7\ntem_quantizador = 1\nLimiar Inferior: -2.500000\n"),
            std::string::npos)
      << texto;

  // Written on Windows: the line ends carry a carriage return.
  std::string crlf;
  // The extra "proxima" line stands for whatever follows in a project file. A reader that took one
  // line too many would swallow it, and the check on resto would fail.
  for (char c : texto + "proxima = 1\n")
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& t : {texto + "proxima = 1\n", crlf}) {
    FILE* f = streamDe(t);
    // The stream stays open after the load, since the test goes on to read the next line from
    // where the constructor stopped.
    ArquivoLido lido(f);
    ArquivoVolumetrico& b = lido.base;
    EXPECT_EQ(b.getId(), 17);
    EXPECT_STREQ(b.getNome(), "vol bruto");
    EXPECT_STREQ(b.getNomeArquivo(), "/dados/com espaco/vol.dvp");
    EXPECT_EQ(b.getInlineFinal(), 11);
    EXPECT_EQ(b.getCrosslineFinal(), 5);
    EXPECT_FLOAT_EQ(b.getTempoIncremento(), 4.0f);
    double x, y;
    b.getP4(&x, &y);
    EXPECT_DOUBLE_EQ(x, 200);
    EXPECT_DOUBLE_EQ(y, 300);
    EXPECT_EQ(b.getCodigoTipoAtributo(), 6);
    EXPECT_EQ(b.getBytesPorAtributo(), 1);
    EXPECT_EQ(b.getBytesPorAmostra(), 1);
    ASSERT_EQ(b.getNClassesHistogramaSalvo(), 3);
    int lidas[3] = {};
    ASSERT_TRUE(b.getHistogramaSalvo(lidas));
    EXPECT_EQ(lidas[0], 5);
    EXPECT_EQ(lidas[1], 0);
    EXPECT_EQ(lidas[2], 7);
    ASSERT_NE(b.getQuantizador(), nullptr);
    // The constructor's arguments are lower limit, upper limit, smallest original, largest
    // original and symmetry, so the final 1 comes back as symmetric and 12 as the largest original
    // value.
    EXPECT_TRUE(b.getQuantizador()->isSimetrico());
    EXPECT_FLOAT_EQ(b.getQuantizador()->getMaiorValorOriginal(), 12.0f);
    // The reader stops at the end of its own lines.
    char resto[64];
    ASSERT_NE(TextoPersistente::leLinha(f, resto, sizeof resto), nullptr);
    EXPECT_STREQ(resto, "proxima = 1");
    std::fclose(f);
  }
}

TEST_F(VersaoCarga, HistogramaSalvoDeQualquerNumeroDeClasses)
{
  Item::setVersaoCarga(1);
  // The count is not tied to the 256 values of a byte. The classes are filled with i * 3 + 1, so
  // none is zero and no two are equal: a lost or shifted class shows in the comparison, up to 898
  // in the last of 300.
  for (int n : {1, 3, 256, 300}) {
    ArquivoMemoria a(gridPequeno(), 6);
    std::vector<int> classes(n);
    for (int i = 0; i < n; ++i)
      classes[i] = i * 3 + 1;
    ASSERT_TRUE(a.setHistogramaSalvo(classes.data(), n));
    FILE* f = streamDe(textoEscrito([&](FILE* s) { a.imprime(s); }));
    ArquivoLido lido(f);
    // Closing before the checks is fine because the constructor has already taken the classes into
    // the object.
    std::fclose(f);
    ASSERT_EQ(lido.base.getNClassesHistogramaSalvo(), n);
    std::vector<int> lidas(n);
    lido.base.getHistogramaSalvo(lidas.data());
    EXPECT_EQ(lidas, classes) << n;
  }
  // None saved: no histogram line, none read, and the caller's array stays as it was.
  ArquivoMemoria sem(gridPequeno(), 6);
  std::string texto = textoEscrito([&](FILE* s) { sem.imprime(s); });
  EXPECT_EQ(texto.find("\nhistograma_salvo ="), std::string::npos);
  FILE* f = streamDe(texto);
  ArquivoLido lido(f);
  std::fclose(f);
  int intocada[2] = {42, 43};
  EXPECT_FALSE(lido.base.getHistogramaSalvo(intocada));
  EXPECT_EQ(intocada[0], 42);
}

TEST_F(VersaoCarga, TextoDoProjetoComLinhasErradas)
{
  ArquivoMemoria a(gridPequeno(), 5);
  const std::string texto = textoEscrito([&](FILE* s) { a.imprime(s); });
  // Returns the message of the exception thrown while loading t, or "(nada lancado)" when the load
  // succeeds.
  auto le = [](const std::string& t) {
    return mensagemDe([&] {
      FILE* f = streamDe(t);
      // The ArquivoLido constructor is expected to throw in most cases here, so the stream is
      // closed by a guard. It is declared before lido and therefore outlives it.
      std::unique_ptr<FILE, int (*)(FILE*)> fecha(f, std::fclose);
      ArquivoLido lido(f);
    });
  };
  // Replaces the first occurrence only. If de is not in the text, replace throws out_of_range, and
  // this happens before le is entered, so a mistyped key fails the test instead of passing for a
  // load message.
  auto troca = [&](const std::string& de, const std::string& para) {
    std::string t = texto;
    t.replace(t.find(de), de.size(), para);
    return t;
  };
  const std::string cabeca = "Erro em carga de projeto:\nfalha na carga do atributo ";

  // Version 0: no quantiser line is read, so an old file without it loads.
  Item::setVersaoCarga(0);
  EXPECT_EQ(le(troca("tem_quantizador = 0\n", "")), "(nada lancado)");
  EXPECT_EQ(le(troca("atributos_por_amostra", "atributos")),
            cabeca + "atributos_por_amosta da classe ArquivoVolumetrico.");
  // A count that its line does not back up fails without reserving room for it.
  EXPECT_EQ(le(troca("n_classes_histograma_salvo = 0\n", "n_classes_histograma_salvo = 2000000000\n"
                                                          "histograma_salvo = 1, 2\n")),
            cabeca + "histograma_salvo da classe ArquivoVolumetrico.");
  // The text ends just before this key, so the failure comes from the end of the file and not from
  // a wrong line.
  EXPECT_EQ(le(texto.substr(0, texto.find("menor_valor"))), cabeca + "menor_valor da classe ArquivoVolumetrico.");

  // From version 1 on the quantiser flag is required: the untouched text loads, while the same
  // text with the flag renamed or removed fails.
  Item::setVersaoCarga(1);
  EXPECT_EQ(le(texto), "(nada lancado)");
  EXPECT_EQ(le(troca("tem_quantizador", "quantizador")), cabeca + "tem_quantizador da classe ArquivoVolumetrco.");
  EXPECT_EQ(le(troca("tem_quantizador = 0\n", "")), cabeca + "tem_quantizador da classe ArquivoVolumetrco.");
  // A flag of 1 commits the reader to the quantiser's lines. The lower limit is there and the
  // upper one is not, so the message names Quantizador and not the volume file.
  EXPECT_EQ(le(troca("tem_quantizador = 0\n", "tem_quantizador = 1\nLimiar Inferior: 0\n")),
            cabeca + "Limiar Superior da classe Quantizador.");
}

TEST(ArquivoVolumetrico, QuantizadorEHistogramaSaoCopias)
{
  ArquivoMemoria a(gridPequeno(), 5);
  Quantizador q(0, 10, 0, 10, 0);
  a.setQuantizador(&q);
  // Changing the caller's quantiser to 20 after handing it over must leave the file's at 10.
  q.setLimiarSuperior(20);
  EXPECT_FLOAT_EQ(a.getQuantizador()->getLimiarSuperior(), 10);
  // Its own quantiser given back keeps an equal copy.
  a.setQuantizador(a.getQuantizador());
  ASSERT_NE(a.getQuantizador(), nullptr);
  EXPECT_FLOAT_EQ(a.getQuantizador()->getLimiarSuperior(), 10);
  int classes[2] = {1, 2};
  a.setHistogramaSalvo(classes, 2);
  // Zero classes is refused with false, but it also drops the two classes saved just before.
  EXPECT_FALSE(a.setHistogramaSalvo(classes, 0));
  EXPECT_EQ(a.getNClassesHistogramaSalvo(), 0);

  // Saved again so that the source has both a quantiser and a histogram when it is copied; the
  // copy must come without either.
  a.setHistogramaSalvo(classes, 2);
  std::unique_ptr<ArquivoVolumetrico> copia(a.criaCopia());
  EXPECT_EQ(copia->getQuantizador(), nullptr);
  EXPECT_EQ(copia->getNClassesHistogramaSalvo(), 0);
  EXPECT_STREQ(copia->getNomeArquivo(), "memoria.vol");
  a.setQuantizador(nullptr);
  EXPECT_EQ(a.getQuantizador(), nullptr);
}

TEST(ArquivoVolumetrico, DescricaoDoArquivo)
{
  ArquivoMemoria a(gridPequeno(), 8);
  a.setNomeArquivo("/nao/existe.dvp");
  char d[ArquivoVolumetrico::TAMANHO_DESCRICAO_ARQUIVO];
  a.getDescricao(d, sizeof d);
  std::string s = d;
  EXPECT_EQ(s.find("Nome: /nao/existe.dvp\nTamanho do Arquivo de Amostras em Bytes: 0\nGrid do Arquivo:\n"
                   "\tInline inicial = 10\n\tInline final = 11\n\tInline incremento = 1\n"),
            0u)
      << s;
  EXPECT_NE(s.find("\tTempo final = 12.00\n\tTempo incremento = 4.00\nAtributos por Amostra: 1\n"
                   "Bytes por Atributo: 4\nCódigo tipo Atributo: Ponto flutuante IBM_PC LITTLE_ENDIAN (4 bytes)\n"
                   "Bytes por Amostra: 4\nMenor Valor: 0.00\nMaior Valor: 0.00\n Arquivo não Quantizado!!"),
            std::string::npos)
      << s;
  Quantizador q(1, 9, -3, 30, 0);
  a.setQuantizador(&q);
  a.getDescricao(d, sizeof d);
  EXPECT_NE(std::string(d).find("Maior Valor: 0.00\nArquivo com Quantizador Associado\nPropriedades do Quantizador:\n"
                                "\tLimiar Inferior: 1.00\n\tLimiar Superior: 9.00\n\tMaior Valor Original: 30.00\n"
                                "\tMenor Valor Original: -3.00\n\tSimetrico: NÃO\n"),
            std::string::npos)
      << d;
  // The Item slot keeps the short form; a small buffer is cut, never overrun.
  char curta[Item::TAMANHO_DESCRICAO];
  // The short form prints the item's name, which was never set, while the long form prints the
  // file's path.
  a.getDescricao(curta);
  EXPECT_STREQ(curta, "Nome: (sem nome)\n");
  char pequeno[20];
  std::memset(pequeno, 'x', sizeof pequeno);
  // A capacity of 10 leaves nine characters and the terminator, which gives "Nome: /na". The x at
  // index 10 is the first byte past that room and must survive.
  a.getDescricao(pequeno, 10);
  EXPECT_STREQ(pequeno, "Nome: /na");
  EXPECT_EQ(pequeno[10], 'x');
  // A path as long as the name field still fits the documented room.
  a.setNomeArquivo(std::string(Item::TAMANHO_NOME, 'p').c_str());
  a.getDescricao(d, sizeof d);
  // The last line is the one to look for, as it would be the first lost if the room were too
  // small.
  EXPECT_NE(std::string(d).find("\tSimetrico: NÃO\n"), std::string::npos);
}

TEST(ArquivoVolumetrico, TamanhoDoArquivo)
{
  ArquivoMemoria a(gridPequeno(), 5);
  a.setNomeArquivo("/nao/existe/vol.dat");
  EXPECT_EQ(a.getTamanhoArquivo(), 0);
  // A sparse file beyond 4 GB is measured whole without writing gigabytes.
  std::string caminho = std::string(TARN_TEST_OUTPUT) + "/esparso_5g.dat";
  FILE* f = std::fopen(caminho.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The LL suffix keeps the product in 64 bits. A size cut to 32 bits would come out as
  // 1,073,741,827 instead of 5,368,709,123.
  const int64_t tamanho = 5LL * 1024 * 1024 * 1024 + 3;
  // ftruncate extends the file without writing data, so the size is reached without filling the
  // disk where the file system supports holes.
  ASSERT_EQ(ftruncate(fileno(f), tamanho), 0);
  std::fclose(f);
  a.setNomeArquivo(caminho.c_str());
  EXPECT_EQ(a.getTamanhoArquivo(), tamanho);
  std::remove(caminho.c_str());
}

TEST(ArquivoVolumetrico, SeparaCaminho)
{
  struct Caso {
    const char* caminho;
    const char* pasta;
    const char* nome;
    const char* extensao;
  } casos[] = {
      {"C:\\dados\\vol.SGY", "C:\\dados", "vol", "sgy"},
      {"vol", "", "vol", ""},
      {"/dados/proj/vol.Dvp", "/dados/proj", "vol", "dvp"},
      {"dados/sub\\vol.tar.GZ", "dados/sub", "vol.tar", "gz"},
      {"/dados/proj.d/volume", "/dados/proj.d", "volume", ""},
      {".dvp", "", "", "dvp"},
      {"/", "", "", ""},
  };
  // Either kind of slash separates the folder, and the last one of them counts. The extension
  // follows the last dot of the file name and comes in lower case: "vol.tar.GZ" gives "vol.tar"
  // and "gz", while the dot in "proj.d" belongs to the folder.
  for (const Caso& c : casos) {
    char pasta[64], nome[64], extensao[64];
    separaCaminho(c.caminho, pasta, nome, extensao);
    EXPECT_STREQ(pasta, c.pasta) << c.caminho;
    EXPECT_STREQ(nome, c.nome) << c.caminho;
    EXPECT_STREQ(extensao, c.extensao) << c.caminho;
    char so[64];
    // A part the caller does not want may be null; the extension must come out the same.
    separaCaminho(c.caminho, nullptr, nullptr, so);
    EXPECT_STREQ(so, c.extensao);
  }
}

TEST(ArquivoVolumetrico, CopiaQuantizadaTracoATraco)
{
  ArquivoMemoria a(gridPequeno(), 5);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 4; ++i)
        a.valor(i, j, k) = static_cast<float>(i + 10 * j + 100 * k);
  // Limits of 0 and 255 map each whole number in that range to the code of equal value. The
  // largest sample here is 3 + 40 + 100 = 143, so none is clipped.
  Quantizador q(0, 255, 0, 255, 0);
  ASSERT_TRUE(a.iniciaLeitura());
  ASSERT_TRUE(a.quantiza(&q, "quantizado.vol"));
  // The caller owns the copy, but a goes on writing into it, so it has to live until
  // terminaQuantizacao.
  std::unique_ptr<ArquivoVolumetrico> copia(a.getCopiaQuantizada());
  auto* m = dynamic_cast<ArquivoMemoria*>(copia.get());
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->getNome(), "quantizado.vol");
  EXPECT_STREQ(m->getNomeArquivo(), "quantizado.vol");
  EXPECT_EQ(m->getCodigoTipoAtributo(), 6);
  EXPECT_EQ(m->getBytesPorAmostra(), 1);
  ASSERT_NE(m->getQuantizador(), nullptr);
  EXPECT_NE(m->getQuantizador(), &q);
  EXPECT_TRUE(m->escrevendo);

  for (int t = 0; t < 10; ++t) {
    EXPECT_TRUE(a.quantizaProximoTraco()) << t;
    if (t == 4) {
      EXPECT_FLOAT_EQ(a.getProgressoQuantizacao(), 0.5f);
    }
  }
  // False means either the end or a failure; getErroQuantizacao tells them apart.
  EXPECT_FALSE(a.quantizaProximoTraco());
  EXPECT_FALSE(a.getErroQuantizacao());
  EXPECT_FLOAT_EQ(a.getProgressoQuantizacao(), 1.0f);
  EXPECT_TRUE(a.terminaQuantizacao());
  // A second end has nothing to close and says so with false; the count of one finished writing
  // confirms it.
  EXPECT_FALSE(a.terminaQuantizacao());
  EXPECT_EQ(m->escritasTerminadas, 1);
  ASSERT_EQ(m->valores.size(), 40u);
  // Every code is the value itself here; the headers travel with their traces.
  EXPECT_EQ(m->valores[4 * 7 + 2], 2 + 10 * 2 + 100 * 1);
  ASSERT_EQ(m->headersGravados.size(), 10u);
  EXPECT_EQ(m->headersGravados[9], 9);
}

TEST(ArquivoVolumetrico, CopiaQuantizadaDeUmSubGrid)
{
  ArquivoMemoria a(gridPequeno(), 5);
  // Each sample holds its own index, 4 * trace + sample, so a value in the output tells where it
  // was read.
  for (size_t i = 0; i < a.valores.size(); ++i)
    a.valores[i] = static_cast<float>(i);
  a.comHeader = false;
  GridVolumetrico sub(11, 11, 1, 2, 4, 2, 4.0f, 12.0f, 8.0f);
  ASSERT_TRUE(a.iniciaLeitura(sub));
  // The destination starts with an empty grid and must take over the grid of the reading, as the
  // checks after the run show.
  ArquivoMemoria destino(GridVolumetrico(), 5);
  Quantizador q(0, 255, 0, 255, 0);
  EXPECT_TRUE(a.quantizaTudo(&q, &destino));
  EXPECT_EQ(destino.getInlineInicial(), 11);
  EXPECT_EQ(destino.getCrosslineIncremento(), 2);
  EXPECT_EQ(destino.getTempoInicial(), 4.0f);
  // Inline 11 (k 1), crosslines 2 and 4 (j 1, 3), times 4 and 12 (i 1, 3).
  std::vector<float> esperado = {4 * 6 + 1, 4 * 6 + 3, 4 * 8 + 1, 4 * 8 + 3};
  // Inline 11 starts at trace 5, so j 1 and 3 are traces 6 and 8, and the expected values are 25,
  // 27, 33 and 35.
  EXPECT_EQ(destino.valores, esperado);
}

TEST(ArquivoVolumetrico, FalhasDaCopiaQuantizada)
{
  Quantizador q(0, 1, 0, 1, 0);
  {
    // A trace that fails stops the quantisation with the error flag; the buffers wait for
    // terminaQuantizacao.
    ArquivoMemoria a(gridPequeno(), 5);
    // Traces count from zero: 0, 1 and 2 go through and the fourth call fails, which leaves the
    // progress at 3 / 10.
    a.falhaNoTraco = 3;
    ASSERT_TRUE(a.iniciaLeitura());
    ASSERT_TRUE(a.quantiza(&q, "q.vol"));
    std::unique_ptr<ArquivoVolumetrico> copia(a.getCopiaQuantizada());
    for (int t = 0; t < 3; ++t)
      EXPECT_TRUE(a.quantizaProximoTraco());
    EXPECT_FALSE(a.quantizaProximoTraco());
    EXPECT_TRUE(a.getErroQuantizacao());
    EXPECT_FLOAT_EQ(a.getProgressoQuantizacao(), 0.3f);
    EXPECT_TRUE(a.terminaQuantizacao());
  }
  {
    // A byte file gives no reals: the first trace fails.
    ArquivoMemoria a(gridPequeno(), 6);
    ASSERT_TRUE(a.iniciaLeitura());
    // This overload returns the copy, so null is its sign of failure. The error flag can still be
    // read afterwards.
    EXPECT_EQ(a.quantizaTudo(&q, "q.vol"), nullptr);
    EXPECT_TRUE(a.getErroQuantizacao());
  }
  {
    ArquivoMemoria a(gridPequeno(), 5);
    a.copiasFalham = true;
    ASSERT_TRUE(a.iniciaLeitura());
    EXPECT_EQ(mensagemDe([&] { a.quantiza(&q, "q.vol"); }),
              "Erro de alocacao de memoria.\nArquivoVolumetrico::quantiza, Erro criando copia do arquivo");
    // The exception leaves no quantisation begun, so there is neither a next trace nor anything to
    // end.
    EXPECT_FALSE(a.quantizaProximoTraco());
    EXPECT_FALSE(a.terminaQuantizacao());
  }
  {
    // A copy that cannot start writing is given up.
    ArquivoMemoria a(gridPequeno(), 5);
    ArquivoMemoria destino(GridVolumetrico(), 5);
    destino.escritaFalha = true;
    ASSERT_TRUE(a.iniciaLeitura());
    // destino is a local object of the test, so giving it up must mean forgetting the pointer, not
    // deleting it.
    EXPECT_FALSE(a.quantiza(&q, &destino));
    EXPECT_FALSE(a.quantizaProximoTraco());
    EXPECT_EQ(a.getCopiaQuantizada(), nullptr);
    EXPECT_FALSE(a.quantiza(nullptr, &destino));
  }
}
