// DVP volume files: the description, the project text, sub-grid reading with decimation,
// writing, byte order, 64-bit offsets, and samples files written and read by numpy.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioPython.h"
#include "ApoioSanitizador.h"
#include "ApoioTexto.h"
#include "ArquivoDVP.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoBase.h"
#include "ExcecaoLerArquivo.h"
#include "Item.h"
#include "Quantizador.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#ifdef TARN_COM_ASAN
// The sanitizer's allocator calls the hooks at every block it gives and takes back (gcc ships no
// header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace {

// A folder of its own under the test output for each test.
std::string pasta(const std::string& nome)
{
  return pastaDeTeste("dvp_" + nome);
}

std::string textoDoGrid(const GridVolumetrico& g)
{
  return textoEscrito([&](FILE* f) { g.imprime(f); });
}

// A description as other programs write it.
std::string descricao(const std::string& versao, const GridVolumetrico& g, int header, const std::string& tipo,
                      const std::string& dados, const std::string& resto = "")
{
  return versao + "\n" + textoDoGrid(g) + "header = " + std::to_string(header) +
         "\natributos_por_amostra = 1\ntipo_do_atributo = " + tipo + "\ndados = " + dados + "\n" + resto;
}

// numpy as the peer: it writes the samples file (random values of a dtype after `header` bytes)
// and, separately, the slice of a sub-grid as native little-endian values; or it checks a file
// that this program wrote against the values i + 100 j + 10000 k (mod 256 for bytes).
const char* const PEER = R"(
import sys
import numpy as np
modo = sys.argv[1]
if modo == 'escreve':
    dat, dtype, header, nil, nxl, nt = sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7])
    rng = np.random.default_rng(int(sys.argv[8]))
    if dtype == 'u1':
        v = rng.integers(0, 256, size=(nil, nxl, nt), dtype=np.uint8)
    else:
        v = (rng.standard_normal((nil, nxl, nt)) * 1000).astype(dtype)
    with open(dat, 'wb') as f:
        f.write(b'\xab' * header)
        f.write(v.tobytes())
    for corte in sys.argv[9:]:
        saida, i0, i1, si, j0, j1, sj, t0, t1, st = corte.split(',')
        i0, i1, si, j0, j1, sj, t0, t1, st = map(int, (i0, i1, si, j0, j1, sj, t0, t1, st))
        sub = v[i0:i1 + 1:si, j0:j1 + 1:sj, t0:t1 + 1:st]
        nativo = 'u1' if dtype == 'u1' else '<f4'
        sub.astype(nativo).tofile(saida)
else:
    dat, dtype, nil, nxl, nt = sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
    v = np.fromfile(dat, dtype=dtype).reshape(nil, nxl, nt)
    k, j, i = np.meshgrid(np.arange(nil), np.arange(nxl), np.arange(nt), indexing='ij')
    esperado = (i + 100 * j + 10000 * k)
    if dtype == 'u1':
        esperado = esperado % 256
    sys.exit(0 if np.array_equal(v.astype(np.float64), esperado.astype(np.float64)) else 1)
)";

// Runs the numpy peer in the folder with the arguments; true when it ends well.
bool roda(const std::string& dir, const std::string& argumentos)
{
  return executaPython(dir + "/par_numpy.py", PEER, argumentos);
}

// The grid of the numpy files: inlines 0-30, crosslines 1-20, times 0-400 step 4.
GridVolumetrico gridGrande()
{
  return GridVolumetrico(0, 30, 1, 1, 20, 1, 0.0f, 400.0f, 4.0f);
}

} // namespace

TEST(ArquivoDVP, NumpyEscreveELemosInteiroEDecimado)
{
  std::string dir = pasta("numpy");
  const GridVolumetrico g = gridGrande();
  // The sub-grid of the decimation case: inlines 10-20 step 2, crosslines 5-9, times 100-196
  // step 8 (every second sample).
  const GridVolumetrico sub(10, 20, 2, 5, 9, 1, 100.0f, 196.0f, 8.0f);
  struct Caso {
    const char* tipo;
    const char* dtype;
    int header;
  } casos[] = {{"float", "'<f4'", 0}, {"FLOAT_BE", "'>f4'", 0}, {"char", "u1", 0}, {"float", "'<f4'", 37}};
  int semente = 1;
  for (const Caso& c : casos) {
    std::string base = dir + "/vol" + std::to_string(semente);
    std::string inteiro = base + ".inteiro", decimado = base + ".decimado";
    ASSERT_TRUE(roda(dir, std::string("escreve ") + base + ".dat " + c.dtype + " " + std::to_string(c.header) +
                              " 31 20 101 " + std::to_string(semente) + " " + inteiro + ",0,30,1,0,19,1,0,100,1 " +
                              decimado + ",10,20,2,4,8,1,25,49,2"));
    escreveArquivo(base + ".dvp", descricao("DVP2.0", g, c.header, c.tipo, "vol" + std::to_string(semente) + ".dat"));
    ++semente;

    ArquivoDVP dvp((base + ".dvp").c_str());
    EXPECT_EQ(dvp.getCaminhoDados(), base + ".dat");
    const bool bytes = std::strcmp(c.tipo, "char") == 0;
    const size_t tamanho = bytes ? 1 : 4;
    for (const auto& [grade, esperado] : {std::pair{g, inteiro}, std::pair{sub, decimado}}) {
      std::vector<unsigned char> peer = leValores<unsigned char>(esperado);
      ASSERT_EQ(peer.size(), static_cast<size_t>(grade.getNumTracos()) * grade.getNumTempos() * tamanho);
      std::vector<unsigned char> lido(peer.size() + 8, 0xEE);
      ASSERT_TRUE(dvp.iniciaLeitura(grade)) << c.tipo;
      if (bytes) {
        ASSERT_TRUE(dvp.leBloco(lido.data()));
      } else {
        ASSERT_TRUE(dvp.leBloco(reinterpret_cast<float*>(lido.data())));
      }
      EXPECT_EQ(std::memcmp(lido.data(), peer.data(), peer.size()), 0) << c.tipo << " " << esperado;
      // Nothing past the block was touched, and the reading is over.
      EXPECT_EQ(lido[peer.size()], 0xEE);
      EXPECT_FALSE(dvp.leTraco(reinterpret_cast<float*>(lido.data())));
      EXPECT_FALSE(dvp.leTraco(lido.data()));
      dvp.terminaLeitura();
      // A copy, which the attributes and the quantisation read, gives the same samples, past
      // the same leading bytes.
      std::unique_ptr<ArquivoVolumetrico> copia(dvp.criaCopia());
      std::vector<unsigned char> daCopia(peer.size());
      ASSERT_TRUE(copia->iniciaLeitura(grade));
      EXPECT_TRUE(bytes ? copia->leBloco(daCopia.data()) : copia->leBloco(reinterpret_cast<float*>(daCopia.data())));
      copia->terminaLeitura();
      EXPECT_EQ(daCopia, peer) << c.tipo << " header " << c.header << ", read by a copy";
    }
    if (bytes) {
      // The byte file loads into a volume with the same samples.
      VolumeUChar v(&dvp, sub);
      EXPECT_EQ(std::memcmp(v.getAmostras(), leValores<unsigned char>(decimado).data(), 6 * 5 * 13), 0);
    }
  }
}

TEST(ArquivoDVP, SubGridDecimadoTracoATraco)
{
  // The reading order and the decimation, trace by trace, on values that name their place.
  std::string dir = pasta("decimado");
  const GridVolumetrico g = gridGrande();
  ArquivoDVP escrito;
  escrito.setNomeArquivo((dir + "/vol.dvp").c_str());
  escrito.setTipoAtributo("float");
  escrito.setGrid(g);
  ASSERT_TRUE(escrito.iniciaEscrita());
  std::vector<float> traco(101);
  for (int k = 0; k < 31; ++k)
    for (int j = 0; j < 20; ++j) {
      for (int i = 0; i < 101; ++i)
        traco[i] = static_cast<float>(i + 100 * j + 10000 * k);
      ASSERT_TRUE(escrito.gravaTraco(traco.data()));
    }
  ASSERT_TRUE(escrito.terminaEscrita());
  ASSERT_TRUE(roda(dir, "confere " + dir + "/vol.dat '<f4' 31 20 101"));

  ArquivoDVP dvp((dir + "/vol.dvp").c_str());
  ASSERT_TRUE(dvp.iniciaLeitura(GridVolumetrico(10, 20, 2, 5, 9, 1, 100.0f, 200.0f, 8.0f)));
  int tracos = 0;
  std::vector<float> lido(13);
  for (int il = 10; il <= 20; il += 2)
    for (int xl = 5; xl <= 9; ++xl) {
      ASSERT_TRUE(dvp.leTraco(lido.data()));
      for (int n = 0; n < 13; ++n)
        EXPECT_EQ(lido[n], (25 + 2 * n) + 100 * (xl - 1) + 10000 * il) << il << " " << xl << " " << n;
      ++tracos;
    }
  EXPECT_EQ(tracos, 30);
  EXPECT_FALSE(dvp.leTraco(lido.data()));

  // A single trace, and inlines read one at a time.
  ASSERT_TRUE(dvp.iniciaLeitura(GridVolumetrico(30, 30, 0, 20, 20, 0, 400.0f, 400.0f, 0.0f)));
  ASSERT_TRUE(dvp.leTraco(lido.data()));
  EXPECT_EQ(lido[0], 100 + 100 * 19 + 10000 * 30);
  EXPECT_FALSE(dvp.leTraco(lido.data()));
  ASSERT_TRUE(dvp.iniciaLeitura(GridVolumetrico(3, 4, 1, 2, 20, 9, 0.0f, 8.0f, 4.0f)));
  std::vector<float> linha(3 * 3);
  ASSERT_TRUE(dvp.leInline(linha.data()));
  ASSERT_TRUE(dvp.leInline(linha.data()));
  EXPECT_EQ(linha[3 * 2 + 2], 2 + 100 * 19 + 10000 * 4);
  EXPECT_FALSE(dvp.leInline(linha.data()));

  // Grids off the file's nodes or outside it are refused.
  for (const GridVolumetrico& fora :
       {GridVolumetrico(0, 31, 1, 1, 20, 1, 0.0f, 400.0f, 4.0f), GridVolumetrico(0, 30, 1, 1, 20, 1, 0.0f, 404.0f, 4.0f),
        GridVolumetrico(0, 30, 3, 1, 20, 1, 0.0f, 400.0f, 6.0f)})
    EXPECT_FALSE(dvp.iniciaLeitura(fora));
  GridVolumetrico passo2(0, 30, 2, 1, 20, 1, 0.0f, 400.0f, 4.0f);
  ArquivoDVP decimado(dvp);
  decimado.setGrid(passo2);
  EXPECT_FALSE(decimado.iniciaLeitura(GridVolumetrico(1, 29, 2, 1, 20, 1, 0.0f, 400.0f, 4.0f)));
}

TEST(ArquivoDVP, EscritaEDescricaoIdaEVolta)
{
  std::string dir = pasta("escrita");
  const GridVolumetrico g(5, 7, 1, 10, 13, 1, 0.0f, 8.0f, 4.0f, 1000, 2000, 1000, 2300, 1200, 2000, 1200, 2300);
  for (const char* tipo : {"float", "float_be", "char"}) {
    ArquivoDVP a;
    a.setNomeArquivo((dir + "/" + tipo + ".dvp").c_str());
    EXPECT_EQ(a.getCaminhoDados(), dir + "/" + tipo + ".dat");
    a.setTipoAtributo(tipo);
    a.setGrid(g);
    Quantizador q(-1.5f, 2.5f, -3.0f, 4.0f, std::strcmp(tipo, "char") == 0);
    a.setQuantizador(&q);
    ASSERT_TRUE(a.iniciaEscrita());
    const bool bytes = std::strcmp(tipo, "char") == 0;
    if (bytes) {
      std::vector<unsigned char> bloco(36);
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 3; ++i)
            bloco[i + 3 * (j + 4 * k)] = static_cast<unsigned char>((i + 100 * j + 10000 * k) % 256);
      ASSERT_TRUE(a.gravaBloco(bloco.data()));
    } else {
      std::vector<float> linha(12);
      for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 3; ++i)
            linha[i + 3 * j] = static_cast<float>(i + 100 * j + 10000 * k);
        ASSERT_TRUE(a.gravaInline(linha.data()));
      }
    }
    ASSERT_TRUE(a.terminaEscrita());
    EXPECT_EQ(a.getTamanhoArquivo(), bytes ? 36 : 144);
    // numpy reads what was written, big-endian for float_be.
    std::string dtype = bytes ? "u1" : (std::strcmp(tipo, "float") == 0 ? "'<f4'" : "'>f4'");
    EXPECT_TRUE(roda(dir, "confere " + dir + "/" + tipo + ".dat " + dtype + " 3 4 3")) << tipo;

    std::string texto = leArquivo(dir + "/" + tipo + ".dvp");
    EXPECT_EQ(texto.rfind("DVP2.0\ninline_inicial = 5\n", 0), 0u) << texto;
    EXPECT_NE(texto.find(std::string("\nheader = 0\natributos_por_amostra = 1\ntipo_do_atributo = ") + tipo +
                         "\ndados = " + tipo + ".dat\ntipo_de_quantizacao = " +
                         (bytes ? "UNIFORME_SIMETRICO" : "UNIFORME") +
                         "\nmenor_valor_original = -3.000000\nmaior_valor_original = 4.000000\n"
                         "limiar_inferior = -1.500000\nlimiar_superior = 2.500000\n"),
              std::string::npos)
        << texto;

    ArquivoDVP lido((dir + "/" + tipo + ".dvp").c_str());
    EXPECT_STREQ(lido.getTipoAtributo(), tipo);
    EXPECT_EQ(lido.getHeader(), 0);
    EXPECT_EQ(lido.getInlineInicial(), 5);
    EXPECT_EQ(lido.getCrosslineFinal(), 13);
    double x, y;
    lido.getP4(&x, &y);
    EXPECT_DOUBLE_EQ(y, 2300);
    ASSERT_NE(lido.getQuantizador(), nullptr);
    EXPECT_EQ(lido.getQuantizador()->isSimetrico(), bytes);
    EXPECT_FLOAT_EQ(lido.getQuantizador()->getLimiarInferior(), -1.5f);
    EXPECT_FLOAT_EQ(lido.getQuantizador()->getMaiorValorOriginal(), 4.0f);
    EXPECT_EQ(lido.getBytesPorAtributo(), bytes ? 1 : 4);
    ASSERT_TRUE(lido.iniciaLeitura());
    if (bytes) {
      std::vector<unsigned char> t(3);
      ASSERT_TRUE(lido.leTraco(t.data()));
      ASSERT_TRUE(lido.leTraco(t.data()));
      EXPECT_EQ(t[2], 102);
    } else {
      std::vector<float> t(3);
      ASSERT_TRUE(lido.leTraco(t.data()));
      ASSERT_TRUE(lido.leTraco(t.data()));
      EXPECT_EQ(t[2], 102.0f);
    }
  }
}

TEST(ArquivoDVP, LeituraDaDescricao)
{
  std::string dir = pasta("descricao");
  const GridVolumetrico g(1, 2, 1, 1, 2, 1, 0.0f, 4.0f, 4.0f);
  auto le = [&](const std::string& texto) {
    escreveArquivo(dir + "/d.dvp", texto);
    return std::make_unique<ArquivoDVP>((dir + "/d.dvp").c_str());
  };
  // No quantiser in "DVP1.0", even with the lines present; none when "DVP2.0" ends after
  // "dados" or gives an incomplete quantiser.
  const std::string quantizacao =
      "tipo_de_quantizacao = uniforme_simetrico\nmenor_valor_original = -9\nmaior_valor_original = 9\n"
      "limiar_inferior = 0.5\nlimiar_superior = 8\n";
  EXPECT_EQ(le(descricao("DVP1.0", g, 0, "char", "d.dat", quantizacao))->getQuantizador(), nullptr);
  EXPECT_EQ(le(descricao("DVP2.0", g, 0, "char", "d.dat"))->getQuantizador(), nullptr);
  EXPECT_EQ(le(descricao("DVP2.0", g, 0, "char", "d.dat", "tipo_de_quantizacao = UNIFORME\n"))->getQuantizador(),
            nullptr);
  EXPECT_EQ(le(descricao("DVP2.0", g, 0, "char", "d.dat", "tipo_de_quantizacao = NULO\n"))->getQuantizador(),
            nullptr);
  auto a = le(descricao("DVPX", g, 12, "FLOAT_BE", "d.dat", quantizacao));
  ASSERT_NE(a->getQuantizador(), nullptr);
  EXPECT_TRUE(a->getQuantizador()->isSimetrico());
  EXPECT_FLOAT_EQ(a->getQuantizador()->getLimiarSuperior(), 8.0f);
  EXPECT_FLOAT_EQ(a->getQuantizador()->getMenorValorOriginal(), -9.0f);
  EXPECT_STREQ(a->getTipoAtributo(), "float_be");
  EXPECT_EQ(a->getCodigoTipoAtributo(), 5);
  EXPECT_EQ(a->getHeader(), 12);

  // Written on Windows: "\r\n" line ends read the same.
  std::string crlf;
  for (char c : descricao("DVP2.0", g, 0, "short", "d.dat", quantizacao))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto w = le(crlf);
  EXPECT_STREQ(w->getTipoAtributo(), "short");
  EXPECT_EQ(w->getBytesPorAmostra(), 2);
  EXPECT_EQ(w->getCaminhoDados(), dir + "/d.dat");
  ASSERT_NE(w->getQuantizador(), nullptr);
  EXPECT_FLOAT_EQ(w->getQuantizador()->getLimiarSuperior(), 8.0f);

  // Every word is cut to its buffer, however long it is written.
  std::string longo(5000, 'X');
  auto c = le(longo + "\n" + textoDoGrid(g) + "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = " + longo +
              "\ndados = " + longo + "\ntipo_de_quantizacao = " + longo + "\n");
  EXPECT_EQ(std::strlen(c->getVersao()), static_cast<size_t>(ArquivoDVP::TAMANHO_VERSAO - 1));
  EXPECT_LT(std::strlen(c->getTipoAtributo()), static_cast<size_t>(ArquivoDVP::TAMANHO_TIPO));

  // Missing or broken descriptions.
  std::string m = mensagemDe([&] { ArquivoDVP x((dir + "/nao_existe.dvp").c_str()); });
  EXPECT_EQ(m.rfind("Erro na abertura de arquivo para leitura.\n" + dir + "/nao_existe.dvp", 0), 0u) << m;
  std::string inteira = descricao("DVP2.0", g, 0, "char", "d.dat");
  for (const char* chave : {"header", "tipo_do_atributo", "dados"}) {
    std::string cortada = inteira.substr(0, inteira.find(chave));
    m = mensagemDe([&] { le(cortada); });
    EXPECT_NE(m.find(std::string("\"") + chave + "\""), std::string::npos) << m;
  }
  EXPECT_NE(mensagemDe([&] { le(inteira.substr(0, 40)); }).find("\"grid\""), std::string::npos);
  std::string negativo = inteira;
  negativo.replace(negativo.find("header = 0"), 10, "header = -5");
  EXPECT_NE(mensagemDe([&] { le(negativo); }).find("\"header\""), std::string::npos);
}

TEST(ArquivoDVP, DescricaoSemPastaProcuraAmostrasPeloNome)
{
  std::string dir = pasta("sem_pasta");
  const GridVolumetrico g(1, 1, 1, 1, 1, 1, 0.0f, 4.0f, 4.0f);
  escreveArquivo(dir + "/vol.dvp", descricao("DVP2.0", g, 0, "char", "amostras.bin"));
  escreveArquivo(dir + "/amostras.bin", std::string("\x05\x06", 2));
  char antes[4096];
  ASSERT_NE(getcwd(antes, sizeof antes), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  {
    ArquivoDVP a("vol.dvp");
    EXPECT_STREQ(a.getCaminhoDados(), "amostras.bin");
    ASSERT_TRUE(a.iniciaLeitura());
    unsigned char t[2] = {0, 0};
    EXPECT_TRUE(a.leTraco(t));
    EXPECT_EQ(t[1], 6);
    ArquivoDVP b;
    b.setNomeArquivo("novo.dvp");
    EXPECT_STREQ(b.getCaminhoDados(), "novo.dat");
  }
  ASSERT_EQ(chdir(antes), 0);
  ArquivoDVP raiz;
  raiz.setNomeArquivo("/vol.DVP");
  EXPECT_STREQ(raiz.getCaminhoDados(), "/vol.dat");
}

TEST(ArquivoDVP, TiposLeiturasRecusadasECodigos)
{
  std::string dir = pasta("tipos");
  const GridVolumetrico g(1, 1, 1, 1, 1, 1, 0.0f, 4.0f, 4.0f);
  // One trace of two samples of the type's size.
  const std::map<std::string, size_t> tamanhos = {{"float", 4}, {"char", 1}, {"short", 2}, {"int", 4}, {"double", 8}, {"intg", 4}};
  for (const char* tipo : {"float", "char", "short", "int", "double", "intg"}) {
    escreveArquivo(dir + "/t.dat", std::string(2 * tamanhos.at(tipo), '\x01'));
    escreveArquivo(dir + "/t.dvp", descricao("DVP2.0", g, 0, tipo, "t.dat"));
    ArquivoDVP a((dir + "/t.dvp").c_str());
    ASSERT_TRUE(a.iniciaLeitura()) << tipo;
    float reais[4] = {7, 7, 7, 7};
    unsigned char bytes[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    bool real = std::strcmp(tipo, "float") == 0, byte = std::strcmp(tipo, "char") == 0;
    EXPECT_EQ(a.leTraco(reais), real) << tipo;
    EXPECT_EQ(a.leTraco(bytes), byte) << tipo;
    if (!real) {
      EXPECT_EQ(reais[0], 7.0f) << tipo;
    }
    if (!byte) {
      EXPECT_EQ(bytes[0], 7) << tipo;
    }
  }
  ArquivoDVP a;
  const struct {
    int codigo;
    const char* nome;
    int codigoFinal;
    int bytes;
  } codigos[] = {{8, "float", 8, 4}, {6, "char", 6, 1}, {7, "short", 7, 2}, {2, "int", 2, 4},
                 {1, "float_be", 5, 4}, {3, "short_be", 5, 4}, {4, "intg", 5, 4}, {9, "intg", 5, 4}};
  for (const auto& c : codigos) {
    a.setCodigoTipoAtributo(c.codigo);
    EXPECT_STREQ(a.getTipoAtributo(), c.nome) << c.codigo;
    EXPECT_EQ(a.getCodigoTipoAtributo(), c.codigoFinal) << c.codigo;
    EXPECT_EQ(a.getBytesPorAtributo(), c.bytes) << c.codigo;
  }
  a.setTipoAtributo("double");
  EXPECT_EQ(a.getBytesPorAtributo(), 8);
  EXPECT_EQ(a.getCodigoTipoAtributo(), 5);
  EXPECT_EQ(a.getTamanhoHeaderTraco(), 0);
  EXPECT_EQ(a.alocaHeader(), nullptr);
  unsigned char palavras[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(ArquivoDVP::trocaBytes(palavras, 2), 2);
  EXPECT_EQ(std::vector<unsigned char>(palavras, palavras + 9),
            (std::vector<unsigned char>{4, 3, 2, 1, 8, 7, 6, 5, 9}));
  EXPECT_FALSE(a.ehRemoto());
}

TEST(ArquivoDVP, ArquivoCurtoNaoDeixaLixo)
{
  std::string dir = pasta("curto");
  const GridVolumetrico g(1, 3, 1, 1, 2, 1, 0.0f, 12.0f, 4.0f);
  escreveArquivo(dir + "/c.dvp", descricao("DVP2.0", g, 0, "char", "c.dat"));
  // Four full traces of the six, and half of the fifth.
  escreveArquivo(dir + "/c.dat", std::string(4 * 4 + 2, '\x09'));
  ArquivoDVP a((dir + "/c.dvp").c_str());
  std::string m = mensagemDe([&] { VolumeUChar v(&a, *a.getGrid()); });
  EXPECT_EQ(m.rfind("Erro na leitura de arquivo.\n" + dir + "/c.dat", 0), 0u) << m;
  // Not even the part that exists: the file is not the one the description was written with.
  m = mensagemDe([&] { VolumeUChar parte(&a, GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 12.0f, 4.0f)); });
  EXPECT_EQ(m, "Erro na leitura de arquivo.\n" + dir + "/c.dat\n\nArquivo de amostras de tamanho diferente do descrito em " +
                   dir + "/c.dvp: o arquivo tem 18 bytes e a descricao indica 24 bytes.");
  // A sub-grid that starts past the end is refused at once.
  m = mensagemDe([&] { a.iniciaLeitura(GridVolumetrico(3, 3, 1, 2, 2, 1, 0.0f, 12.0f, 4.0f)); });
  EXPECT_NE(m.find("menor que o grid"), std::string::npos) << m;
  m = mensagemDe([&] {
    ArquivoDVP b((dir + "/c.dvp").c_str());
    b.setCaminhoDados((dir + "/sumiu.dat").c_str());
    b.iniciaLeitura();
  });
  EXPECT_EQ(m.rfind("Erro na abertura de arquivo para leitura.\n" + dir + "/sumiu.dat", 0), 0u) << m;
}

// A samples file longer than its description gives (the description of one writing over the
// samples of another) is refused too, naming both files; one of exactly the leading bytes and
// the grid is read.
TEST(ArquivoDVP, AmostrasDeOutroTamanhoRecusadas)
{
  std::string dir = pasta("outro_tamanho");
  const GridVolumetrico g(1, 3, 1, 1, 2, 1, 0.0f, 12.0f, 4.0f);
  escreveArquivo(dir + "/l.dvp", descricao("DVP2.0", g, 0, "char", "l.dat"));
  escreveArquivo(dir + "/l.dat", std::string(24 * 644, '\x07'));
  ArquivoDVP a((dir + "/l.dvp").c_str());
  const std::string m = mensagemDe([&] { VolumeUChar v(&a, *a.getGrid()); });
  EXPECT_EQ(m, "Erro na leitura de arquivo.\n" + dir + "/l.dat\n\nArquivo de amostras de tamanho diferente do descrito em " +
                   dir + "/l.dvp: o arquivo tem 15456 bytes e a descricao indica 24 bytes.");
  escreveArquivo(dir + "/h.dvp", descricao("DVP2.0", g, 10, "char", "h.dat"));
  escreveArquivo(dir + "/h.dat", std::string(10, '\0') + std::string(24, '\x07'));
  ArquivoDVP h((dir + "/h.dvp").c_str());
  VolumeUChar v(&h, *h.getGrid());
  EXPECT_EQ(v.getCodigo(23), 7);
}

#ifdef TARN_COM_ASAN
namespace {

// The largest block the process was given since the hook was installed.
std::atomic<size_t> maiorBloco{0};
void notaBloco(const volatile void*, size_t tamanho)
{
  size_t antes = maiorBloco.load();
  while (tamanho > antes && !maiorBloco.compare_exchange_weak(antes, tamanho)) {
  }
}

} // namespace
#endif

// A description of a 2 GB byte grid beside a samples file of 600 bytes is refused by the load of
// the volume before any memory is taken for the grid, and the message names both sizes. The load
// runs in a child process whose address space cannot hold the grid, so that an allocation made
// before the check would fail there with another message. Under AddressSanitizer, which cannot
// run in so small an address space, the child instead notes every block it is given and fails
// when one could have held the grid.
TEST(ArquivoDVP, GridMaiorQueAmostrasRecusadoAntesDeAlocar)
{
  std::string dir = pasta("grid_enorme");
  const GridVolumetrico g(1, 4000, 1, 1, 1000, 1, 0.0f, 1996.0f, 4.0f);
  ASSERT_EQ(static_cast<int64_t>(g.getNumTracos()) * g.getNumTempos(), 2000000000);
  escreveArquivo(dir + "/e.dvp", descricao("DVP2.0", g, 0, "char", "e.dat"));
  escreveArquivo(dir + "/e.dat", std::string(600, '\x11'));
  const std::string esperada = "Erro na leitura de arquivo.\n" + dir +
                               "/e.dat\n\nArquivo de amostras menor que o grid descrito em " + dir +
                               "/e.dvp: o arquivo tem 600 bytes e a leitura do grid precisa de 2000000000 bytes.";
  EXPECT_EXIT(
      {
        const size_t gigabyte = 1024L * 1024 * 1024;
#ifdef TARN_COM_ASAN
        __sanitizer_install_malloc_and_free_hooks(notaBloco, nullptr);
#else
        rlimit limite{};
        getrlimit(RLIMIT_AS, &limite);
        limite.rlim_cur = gigabyte;
        setrlimit(RLIMIT_AS, &limite);
#endif
        ArquivoDVP a((dir + "/e.dvp").c_str());
        // As "Carregar" makes it, for the whole grid of the file.
        const std::string m = mensagemDe([&] { VolumeUChar v(&a, *a.getGrid()); });
        std::fprintf(stderr, "%s\n", m.c_str());
#ifdef TARN_COM_ASAN
        if (maiorBloco.load() >= gigabyte)
          std::_Exit(2);
#endif
        std::_Exit(m == esperada ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Nor a sub-grid the samples file would hold: the file is not the one the description gives.
  ArquivoDVP a((dir + "/e.dvp").c_str());
  const std::string m = mensagemDe([&] { VolumeUChar parte(&a, GridVolumetrico(1, 1, 1, 1, 1, 1, 0.0f, 596.0f, 4.0f)); });
  EXPECT_NE(m.find("Arquivo de amostras de tamanho diferente do descrito em " + dir + "/e.dvp"), std::string::npos) << m;
}

TEST(ArquivoDVP, ArquivoAlemDeDoisGigabytes)
{
  // A sparse samples file of 4 GB: four traces written at 64-bit offsets, read through a
  // decimated sub-grid whose inline skip passes 2 GB.
  std::string dir = pasta("grande");
  const int nt = 100000, nxl = 1000, nil = 10, header = 16;
  const int64_t T = static_cast<int64_t>(nt) * 4, L = T * nxl;
  const GridVolumetrico g(0, nil - 1, 1, 0, nxl - 1, 1, 0.0f, static_cast<float>(nt - 1), 1.0f);
  escreveArquivo(dir + "/g.dvp", descricao("DVP2.0", g, header, "float", "g.dat"));
  FILE* f = std::fopen((dir + "/g.dat").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ftruncate(fileno(f), header + L * nil), 0);
  for (int il : {0, 6})
    for (int xl : {998, 999})
      for (int t : {50, 55, 60}) {
        float v = static_cast<float>(il * 1000000 + xl * 100 + t);
        ASSERT_EQ(pwrite(fileno(f), &v, 4, header + L * il + T * xl + 4 * t), 4);
      }
  std::fclose(f);

  ArquivoDVP a((dir + "/g.dvp").c_str());
  EXPECT_EQ(a.getTamanhoArquivo(), header + L * nil);
  GridVolumetrico sub(0, 6, 6, 998, 999, 1, 50.0f, 60.0f, 5.0f);
  ASSERT_TRUE(a.iniciaLeitura(sub));
  std::vector<float> bloco(2 * 2 * 3);
  ASSERT_TRUE(a.leBloco(bloco.data()));
  int n = 0;
  for (int il : {0, 6})
    for (int xl : {998, 999})
      for (int t : {50, 55, 60})
        EXPECT_EQ(bloco[n++], il * 1000000 + xl * 100 + t) << il << " " << xl << " " << t;
  // The last inline alone starts beyond 2 GB.
  ASSERT_TRUE(a.iniciaLeitura(GridVolumetrico(6, 6, 1, 999, 999, 1, 55.0f, 55.0f, 1.0f)));
  float v = 0;
  ASSERT_TRUE(a.leTraco(&v));
  EXPECT_EQ(v, 6 * 1000000 + 999 * 100 + 55);
  std::remove((dir + "/g.dat").c_str());
}

TEST(ArquivoDVP, MenorEMaiorValorEHistograma)
{
  std::string dir = pasta("valores");
  const GridVolumetrico g(1, 2, 1, 1, 3, 1, 0.0f, 12.0f, 4.0f);
  ArquivoDVP a;
  a.setNomeArquivo((dir + "/v.dvp").c_str());
  a.setTipoAtributo("float_be");
  a.setGrid(g);
  ASSERT_TRUE(a.iniciaEscrita());
  std::vector<float> bloco(24);
  for (int i = 0; i < 24; ++i)
    bloco[i] = static_cast<float>(i * 10 - 50);
  bloco[5] = NAN;
  ASSERT_TRUE(a.gravaBloco(bloco.data()));
  ASSERT_TRUE(a.terminaEscrita());

  ArquivoDVP b((dir + "/v.dvp").c_str());
  // The scan runs beside a reading in progress without disturbing it.
  ASSERT_TRUE(b.iniciaLeitura());
  std::vector<float> t(4);
  ASSERT_TRUE(b.leTraco(t.data()));
  EXPECT_FLOAT_EQ(b.getMenorValor(), -50.0f);
  EXPECT_FLOAT_EQ(b.getMaiorValor(), 180.0f);
  ASSERT_TRUE(b.leTraco(t.data()));
  EXPECT_EQ(t[0], 4 * 10 - 50);

  // 256 classes, and other class counts: codes beyond the last class count in it.
  ASSERT_TRUE(b.iniciaLeitura());
  Quantizador q(0, 255, 0, 255, 0);
  int classes[256];
  ASSERT_TRUE(b.getHistograma(&q, classes, 256));
  EXPECT_EQ(classes[0], 6); // -50 .. -10, NaN
  EXPECT_EQ(classes[100], 1);
  EXPECT_EQ(classes[180], 1);
  ASSERT_TRUE(b.iniciaLeitura());
  int poucas[4] = {9, 9, 9, 9};
  ASSERT_TRUE(b.getHistograma(2, &q, poucas, 3));
  EXPECT_EQ(poucas[0], 6);
  EXPECT_EQ(poucas[2], 2);
  EXPECT_EQ(poucas[3], 9);
  ASSERT_TRUE(b.leTraco(t.data()));
  EXPECT_EQ(t[0], 8 * 10 - 50);
  // A byte file has no reals to count.
  ArquivoDVP c;
  c.setTipoAtributo("char");
  EXPECT_FALSE(c.getHistograma(&q, classes, 256));
}

TEST(ArquivoDVP, TextoDoProjeto)
{
  Item::setVersaoCarga(8);
  std::string dir = pasta("projeto");
  const GridVolumetrico g(1, 2, 1, 1, 3, 1, 0.0f, 12.0f, 4.0f);
  escreveArquivo(dir + "/p.dvp", descricao("DVP1.0", g, 64, "float_be", "p.dat"));
  ArquivoDVP a((dir + "/p.dvp").c_str());
  a.setNome("sismica");
  std::string texto = textoEscrito([&](FILE* f) { a.imprime(f); });
  EXPECT_NE(texto.find("tem_quantizador = 0\nDVP1.0\nheader = 64\natributos_por_amostra = 1\n"
                       "tipo_atributo = float_be\nbytes_por_atributo = 4\nmaior_menor_encontrados = 0\ndados = \"" +
                       dir + "/p.dat\"\n"),
            std::string::npos)
      << texto;
  FILE* f = streamDe(texto + "outro = 1\n");
  ArquivoDVP b(f);
  char resto[32];
  EXPECT_STREQ(TextoPersistente::leLinha(f, resto, sizeof resto), "outro = 1");
  std::fclose(f);
  EXPECT_STREQ(b.getNome(), "sismica");
  EXPECT_STREQ(b.getVersao(), "DVP1.0");
  EXPECT_EQ(b.getHeader(), 64);
  EXPECT_STREQ(b.getTipoAtributo(), "float_be");
  EXPECT_EQ(b.getCodigoTipoAtributo(), a.getCodigoTipoAtributo());
  EXPECT_EQ(b.getCaminhoDados(), dir + "/p.dat");
  EXPECT_EQ(b.getCrosslineFinal(), 3);

  auto le = [](const std::string& t) {
    return mensagemDe([&] {
      FILE* s = streamDe(t);
      std::unique_ptr<FILE, int (*)(FILE*)> fecha(s, std::fclose);
      ArquivoDVP x(s);
    });
  };
  const std::string cabeca = "Erro em carga de projeto:\nfalha na carga do atributo ";
  EXPECT_EQ(le(texto.substr(0, texto.find("DVP1.0"))), cabeca + "versao da classe ArquivoDVP.");
  EXPECT_EQ(le(texto.substr(0, texto.find("maior_menor"))), cabeca + "maior_menor_encontrados da classe ArquivoDVP.");
  EXPECT_EQ(le(texto.substr(0, texto.find("dados ="))), cabeca + "dados da classe ArquivoDVP.");
  Item::setVersaoCarga(0);
}

TEST(ArquivoDVP, CopiaQuantizadaEVolumeSalvo)
{
  std::string dir = pasta("copia");
  const GridVolumetrico g(1, 3, 1, 1, 4, 1, 0.0f, 20.0f, 4.0f);
  ArquivoDVP a;
  a.setNomeArquivo((dir + "/reais.dvp").c_str());
  a.setTipoAtributo("float");
  a.setGrid(g);
  ASSERT_TRUE(a.iniciaEscrita());
  std::vector<float> bloco(3 * 4 * 6);
  for (size_t i = 0; i < bloco.size(); ++i)
    bloco[i] = static_cast<float>(i) - 30.0f;
  ASSERT_TRUE(a.gravaBloco(bloco.data()));
  ASSERT_TRUE(a.terminaEscrita());

  // The quantised copy of a sub-grid: a "char" DVP file beside it.
  ArquivoDVP fonte((dir + "/reais.dvp").c_str());
  GridVolumetrico sub(2, 3, 1, 1, 4, 3, 4.0f, 20.0f, 8.0f);
  ASSERT_TRUE(fonte.iniciaLeitura(sub));
  Quantizador q(-40, 40, -30, 41, 0);
  std::unique_ptr<ArquivoVolumetrico> copia(fonte.quantizaTudo(&q, (dir + "/bytes.dvp").c_str()));
  ASSERT_NE(copia, nullptr);
  fonte.terminaLeitura();
  ArquivoDVP bytes((dir + "/bytes.dvp").c_str());
  EXPECT_STREQ(bytes.getTipoAtributo(), "char");
  EXPECT_EQ(bytes.getCodigoTipoAtributo(), 6);
  EXPECT_EQ(bytes.getInlineInicial(), 2);
  EXPECT_EQ(bytes.getCrosslineIncremento(), 3);
  ASSERT_NE(bytes.getQuantizador(), nullptr);
  VolumeUChar v(&bytes, *bytes.getGrid());
  ASSERT_EQ(v.getTamanho(), 2 * 2 * 3);
  // Inline 3 (k 2), crossline 4 (j 3), time 12 (i 3) of the source.
  float fonteValor = bloco[3 + 6 * (3 + 4 * 2)];
  unsigned char esperado;
  q.quantiza(&fonteValor, &esperado, 1);
  EXPECT_EQ(v.getCodigo(1 + 3 * (1 + 2 * 1)), esperado);

  // A volume saved as DVP keeps using the volume's quantiser and reads back the same codes.
  auto salvo = std::make_unique<ArquivoDVP>(&v);
  EXPECT_EQ(salvo->getQuantizador(), v.getQuantizador());
  EXPECT_EQ(salvo->getBytesPorAmostra(), 1);
  salvo->setNomeArquivo((dir + "/salvo.dvp").c_str());
  ASSERT_TRUE(salvo->iniciaEscrita());
  ASSERT_TRUE(salvo->gravaBloco(v.getAmostras()));
  ASSERT_TRUE(salvo->terminaEscrita());
  ArquivoDVP relido((dir + "/salvo.dvp").c_str());
  VolumeUChar w(&relido, *relido.getGrid());
  EXPECT_EQ(std::memcmp(w.getAmostras(), v.getAmostras(), 12), 0);
  ASSERT_NE(relido.getQuantizador(), nullptr);
  EXPECT_FLOAT_EQ(relido.getQuantizador()->getLimiarSuperior(), 40.0f);
  char d[ArquivoVolumetrico::TAMANHO_DESCRICAO_ARQUIVO];
  relido.getDescricao(d, sizeof d);
  EXPECT_NE(std::string(d).find("Tamanho do Arquivo de Amostras em Bytes: 12\n"), std::string::npos) << d;
}
