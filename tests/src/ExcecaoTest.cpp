// Message texts of the exception family.
#include "ArquivoMemoria.h"
#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoArquivoMultiSegY.h"
#include "ExcecaoArquivoSegY.h"
#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoIterador.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegY3D.h"
#include "ExcecaoSegY3DCDPIndefinido.h"
#include "ExcecaoSegY3DLineCDPIndefinidos.h"
#include "ExcecaoSegY3DLineIndefinida.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "ExcecaoSegYPosicaoInvalida.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Checks the exact text that the exception classes build and how that text behaves afterwards. A
// table creates the exceptions one by one and compares their messages byte for byte; the later
// tests append to, replace, copy and assign messages, and catch exceptions through their base
// classes. Text that comes from the operating system is rebuilt here with strerror at run time, so
// no expected string depends on the platform's wording. The result of strerror is copied into a
// string at once, because a later call may overwrite its buffer.
std::string sistema(int erro)
{
  return std::string("Mensagem do sistema operacional:\n\"") + std::strerror(erro) + "\"";
}

// One row of the table: a label for failure output, a way to make the exception, and its whole
// expected message.
struct Caso {
  const char* nome;
  // Returns by value as ExcecaoBase, so a derived exception is sliced down to its base part. A row
  // passes only if the complete message is held there, not in a derived member or an override.
  std::function<ExcecaoBase()> cria;
  std::string esperado;
};

} // namespace

TEST(Excecao, MensagensDaFamilia)
{
  // This heading ends in a colon, a space and a newline, while plain ExcecaoSegY3D ends its own in
  // a full stop and a newline.
  const std::string sem = "Erro na identificacao tri-dimensional de arquivo SegY: \n";
  // The accented letters are compared as bytes, so this file and the source of the message must
  // use the same encoding.
  const std::string ordem = "\n\nVerifique se os traços estão ordenados por inline e crossline";
  // The constructor called decides the layout. A name with an error code gives heading, name,
  // blank line and system text; a text alone follows the heading directly. Headings may differ
  // too: ExcecaoSegY("cod") starts with "SegY." but ExcecaoSegY("ler", EIO) with "segy.".
  const Caso casos[] = {
      {"base vazia", [] { return ExcecaoBase(); }, ""},
      {"base texto", [] { return ExcecaoBase("abc"); }, "abc"},
      {"base texto vazio", [] { return ExcecaoBase(""); }, ""},
      {"base nulo", [] { return ExcecaoBase(nullptr); }, ""},
      {"memoria", [] { return ExcecaoMemoriaInsuficiente(); }, "Erro de alocacao de memoria.\n"},
      {"memoria texto", [] { return ExcecaoMemoriaInsuficiente("volume"); }, "Erro de alocacao de memoria.\nvolume"},
      {"abrir leitura", [] { return ExcecaoAbrirArquivoLeitura("a.dat", ENOENT); },
       "Erro na abertura de arquivo para leitura.\na.dat\n\n" + sistema(ENOENT)},
      {"abrir leitura texto", [] { return ExcecaoAbrirArquivoLeitura("x"); },
       "Erro na abertura de arquivo para leitura.\nx"},
      {"ler", [] { return ExcecaoLerArquivo("b.dat", EIO); }, "Erro na leitura de arquivo.\nb.dat\n\n" + sistema(EIO)},
      {"ler texto", [] { return ExcecaoLerArquivo("y"); }, "Erro na leitura de arquivo.\ny"},
      {"abrir gravacao", [] { return ExcecaoAbrirArquivoGravacao("c.dat", EACCES); },
       "Erro na abertura de arquivo para gravacao.\nc.dat\n\n" + sistema(EACCES)},
      {"gravar", [] { return ExcecaoGravarArquivo("d.dat", ENOSPC); },
       "Erro na gravacao de arquivo.\nd.dat\n\n" + sistema(ENOSPC)},
      {"gravar texto", [] { return ExcecaoGravarArquivo("z"); }, "Erro na gravacao de arquivo.\nz"},
      {"carga", [] { return ExcecaoCargaObjetoPersistente(); }, "Erro em carga de projeto."},
      {"carga atributo", [] { return ExcecaoCargaObjetoPersistente("Item", "id"); },
       "Erro em carga de projeto:\nfalha na carga do atributo id da classe Item."},
      {"iterador", [] { return ExcecaoIterador(); }, "Iterador fora de limites."},
      {"iterador posicao", [] { return ExcecaoIterador(7, 5); }, "Iterador fora de limites:\nposicao 7\ntamanho: 5"},
      {"nao implementada", [] { return ExcecaoFuncionalidadeNaoImplementada(); },
       "Erro de utilizacao de funcionalidade nao implementada.\n"},
      {"nao implementada texto",
       [] { return ExcecaoFuncionalidadeNaoImplementada("ArquivoMultiSegY::gravaTraco(float *traco)"); },
       "Erro de utilizacao de funcionalidade nao implementada.\nArquivoMultiSegY::gravaTraco(float *traco)"},
      {"multisegy", [] { return ExcecaoArquivoMultiSegY("parte"); }, "Erro em arquivo volumetrico MultiSegY (MSY).\nparte"},
      {"arquivo segy", [] { return ExcecaoArquivoSegY("t"); }, "Erro em arquivo volumetrico SEGY.\nt"},
      {"segy", [] { return ExcecaoSegY(); }, "Erro em arquivo SegY."},
      {"segy texto", [] { return ExcecaoSegY("cod"); }, "Erro em arquivo SegY.\ncod"},
      {"segy erro", [] { return ExcecaoSegY("ler", EIO); }, "Erro em arquivo segy.\nler\n\n" + sistema(EIO)},
      {"posicao invalida", [] { return ExcecaoSegYPosicaoInvalida(); },
       "Erro em leitura de arquivo SegY: posicao invalida.\n"},
      {"posicao invalida texto", [] { return ExcecaoSegYPosicaoInvalida("p"); },
       "Erro em leitura de arquivo SegY: posicao invalida.\np"},
      {"buffer", [] { return ExcecaoSegYBuffInsuficiente(); },
       "Erro em leitura de arquivo SegY: buffer de tamanho insuficiente.\n"},
      {"3d", [] { return ExcecaoSegY3D(); }, "Erro na identificacao tri-dimensional de arquivo SegY.\n"},
      {"3d line cdp", [] { return ExcecaoSegY3DLineCDPIndefinidos("q"); },
       sem + "nao foi possivel identificar as dimensoes associadas a inline e crossline.\nq"},
      {"3d line", [] { return ExcecaoSegY3DLineIndefinida(); },
       sem + "nao foi possivel identificar a dimensao associada a inline." + ordem},
      {"3d cdp", [] { return ExcecaoSegY3DCDPIndefinido(); },
       sem + "nao foi possivel identificar a dimensao associada a crossline." + ordem},
  };
  // The temporary exception lives until the comparison ends, so the pointer from getMensagem stays
  // valid. The expected side is a std::string, which makes this compare contents and not
  // addresses.
  for (const Caso& c : casos)
    EXPECT_EQ(c.cria().getMensagem(), c.esperado) << c.nome;
}

TEST(Excecao, ArquivoSegYNomeiaOCaminhoDoArquivo)
{
  // The grid and its numbers only serve to build the object; the messages below use nothing but
  // its path.
  ArquivoMemoria arquivo(GridVolumetrico(1, 1, 1, 1, 1, 1, 0, 0, 4), 5);
  arquivo.setNomeArquivo("/dados/vol.sgy");
  EXPECT_STREQ(ExcecaoArquivoSegY(&arquivo, "sem amostras").getMensagem(),
               "Erro em arquivo volumetrico SEGY\n\"/dados/vol.sgy\".\n\nsem amostras");
  // A path longer than any fixed buffer is kept whole.
  arquivo.setNomeArquivo(std::string(5000, 'p').c_str());
  // Only lengths are compared: the fixed text with an empty path between the quotes, plus the 5000
  // characters of the path.
  EXPECT_EQ(std::strlen(ExcecaoArquivoSegY(&arquivo, "t").getMensagem()),
            std::strlen("Erro em arquivo volumetrico SEGY\n\"\".\n\nt") + 5000);
}

TEST(Excecao, AcrescimosEMensagemDoSistema)
{
  ExcecaoBase vazia("");
  EXPECT_TRUE(vazia.acrescentaMensagem("so isto"));
  EXPECT_STREQ(vazia.getMensagem(), "so isto");
  // Appending null or an empty text counts as success and leaves the message as it was.
  EXPECT_TRUE(vazia.acrescentaMensagem(nullptr));
  EXPECT_TRUE(vazia.acrescentaMensagem(""));
  EXPECT_STREQ(vazia.getMensagem(), "so isto");

  // Without a message the system text does not start with the blank line.
  ExcecaoBase sem;
  EXPECT_TRUE(sem.acrescentaMensagemSistema(ENOENT));
  EXPECT_EQ(sem.getMensagem(), sistema(ENOENT));

  ExcecaoBase e("a");
  EXPECT_TRUE(e.setMensagem(nullptr));
  // Setting null clears the message, and getMensagem then gives an empty string, not a null
  // pointer, which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(e.getMensagem(), "");
  EXPECT_TRUE(e.setMensagem("b"));
  EXPECT_STREQ(e.getMensagem(), "b");
}

TEST(Excecao, CopiasSaoIndependentesECapturaPorTipo)
{
  {
    // Each copy owns its message; destroying all of them is safe.
    ExcecaoLerArquivo original("arq");
    ExcecaoLerArquivo copia(original);
    // The original changes after the copy is made, so a buffer shared by the two would show up in
    // the copy.
    original.setMensagem("outra");
    EXPECT_STREQ(copia.getMensagem(), "Erro na leitura de arquivo.\narq");
    ExcecaoBase atribuida;
    // Assigning to the base type keeps the full text, heading included, and must survive the
    // clearing of its source on the next line.
    atribuida = copia;
    copia.setMensagem(nullptr);
    EXPECT_STREQ(atribuida.getMensagem(), "Erro na leitura de arquivo.\narq");
  }

  try {
    throw ExcecaoSegYPosicaoInvalida("x");
  } catch (ExcecaoSegY& e) {
    // Only its own heading, not "Erro em arquivo SegY." before it.
    EXPECT_STREQ(e.getMensagem(), "Erro em leitura de arquivo SegY: posicao invalida.\nx");
  }
  // Reaching the handler is the whole check: if the type did not derive from ExcecaoSegY3D, the
  // exception would leave the test body and fail it.
  try {
    throw ExcecaoSegY3DCDPIndefinido();
  } catch (ExcecaoSegY3D&) {
    SUCCEED();
  }
  EXPECT_THROW(throw ExcecaoMemoriaInsuficiente(), ExcecaoBase);
}
