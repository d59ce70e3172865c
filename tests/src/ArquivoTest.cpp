// Byte-stream files on the local disk and the 64-bit positions.
#include "ApoioArquivos.h"
#include "ArquivoLocal.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "arquivo64.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file of its own under the test output folder for each test.
std::string caminho(const char* nome)
{
  return arquivoDeTeste(std::string("arquivo_") + nome);
}

} // namespace

TEST(ArquivoLocal, AbreFechaEModos)
{
  std::string c = caminho("modos.txt");
  ArquivoLocal a(c.c_str());
  EXPECT_STREQ(a.getNome(), c.c_str());
  EXPECT_FALSE(a.abre(0)); // does not exist yet
  EXPECT_FALSE(a.abre(2));
  EXPECT_FALSE(a.fecha());
  // Operations without an open stream fail instead of touching a null stream.
  char linha[8];
  EXPECT_EQ(a.leLinha(linha, sizeof linha), nullptr);
  EXPECT_EQ(a.posicao(), -1);
  EXPECT_FALSE(a.escreveTexto("x"));

  ASSERT_TRUE(a.abre(1));
  EXPECT_TRUE(a.escreveTexto("linha 1\n"));
  int n[3] = {1, 2, 3};
  EXPECT_EQ(a.escreve(n, sizeof(int), 3), 3);
  EXPECT_TRUE(a.esvazia());
  // A second abre releases the first stream.
  ASSERT_TRUE(a.abre(0));
  EXPECT_TRUE(a.fecha());
  EXPECT_FALSE(a.fecha());

  // Callers turn a failed abre into the open exception with the file's name.
  ArquivoLocal ausente("/nao/existe.las");
  if (!ausente.abre(0)) {
    ExcecaoAbrirArquivoLeitura e(ausente.getNome(), ENOENT);
    EXPECT_NE(std::strstr(e.getMensagem(), "/nao/existe.las"), nullptr);
  }
}

TEST(ArquivoLocal, LinhasEFimDeArquivo)
{
  std::string c = caminho("linhas.txt");
  escreveArquivo(c, "curta\r\n0123456789abc\nwindows\r\nsem fim\r");
  ArquivoLocal a(c.c_str());
  ASSERT_TRUE(a.abre(0));
  char b[8];
  EXPECT_STREQ(a.leLinha(b, sizeof b), "curta\n");
  // A longer line comes in pieces of capacity - 1.
  EXPECT_STREQ(a.leLinha(b, sizeof b), "0123456");
  EXPECT_STREQ(a.leLinha(b, sizeof b), "789abc\n");
  // "\r\n" split by the buffer still ends as "\n".
  EXPECT_STREQ(a.leLinha(b, sizeof b), "windows");
  EXPECT_STREQ(a.leLinha(b, sizeof b), "\n");
  EXPECT_FALSE(a.fim());
  EXPECT_STREQ(a.leLinha(b, sizeof b), "sem fim");
  EXPECT_EQ(a.leLinha(b, sizeof b), nullptr);
  EXPECT_TRUE(a.fim());
  a.rebobina();
  EXPECT_FALSE(a.fim());
  EXPECT_STREQ(a.leLinha(b, sizeof b), "curta\n");
  // Destruction closes the stream that is still open.
}

TEST(ArquivoLocal, Posicoes)
{
  std::string c = caminho("posicoes.bin");
  std::string conteudo(100, '\0');
  for (int i = 0; i < 100; ++i)
    conteudo[i] = static_cast<char>(i);
  escreveArquivo(c, conteudo);
  ArquivoLocal a(c.c_str());
  ASSERT_TRUE(a.abre(0));
  EXPECT_TRUE(a.posiciona(0, 1)); // origin 1 is the end
  EXPECT_EQ(a.posicao(), 100);
  EXPECT_TRUE(a.posiciona(50, 0));
  EXPECT_TRUE(a.posiciona(-10, 2)); // any other origin: the current position
  EXPECT_EQ(a.posicao(), 40);
  unsigned char b[4];
  EXPECT_EQ(a.le(b, 2, 2), 2);
  EXPECT_EQ(b[0], 40);
  EXPECT_EQ(b[3], 43);
  EXPECT_TRUE(a.posiciona(-3, 1));
  EXPECT_EQ(a.le(b, 2, 2), 1); // whole elements only
  EXPECT_FALSE(a.posiciona(-1, 0));
  EXPECT_TRUE(a.fecha());
}

TEST(Arquivo64, ArquivoEsparsoAlemDe4GB)
{
  std::string c = caminho("esparso.dat");
  const int64_t tamanho = (int64_t{5} << 30) + 123; // 5 GB and a bit
  int fd = open(c.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);
  ASSERT_GE(fd, 0);
  if (ftruncate(fd, static_cast<off_t>(tamanho)) != 0) {
    close(fd);
    std::remove(c.c_str());
    FALTA_REQUISITO("um sistema de arquivos que aceite um arquivo esparso de 5 GB na pasta dos testes");
  }
  close(fd);

  FILE* f = std::fopen(c.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int erro = 0;
  int64_t p = -1, t = -1;
  ASSERT_EQ(posiciona64(f, int64_t{4} << 30, 0, &erro), 0);
  ASSERT_EQ(tamanho64(f, &t, &erro), 0);
  EXPECT_EQ(t, tamanho);
  ASSERT_EQ(posicao64(f, &p, &erro), 0);
  EXPECT_EQ(p, int64_t{4} << 30); // the position is left where it was
  // Origin 1 moves from the current position, backwards as well; origin 2 from the end.
  ASSERT_EQ(posiciona64(f, -(int64_t{3} << 30), 1, &erro), 0);
  ASSERT_EQ(posicao64(f, &p, &erro), 0);
  EXPECT_EQ(p, int64_t{1} << 30);
  ASSERT_EQ(posiciona64(f, -23, 2, &erro), 0);
  ASSERT_EQ(posicao64(f, &p, &erro), 0);
  EXPECT_EQ(p, tamanho - 23);

  // The int positions of an Arquivo cannot hold this: -1, not a wrapped number.
  ArquivoLocal a(c.c_str());
  ASSERT_TRUE(a.abre(0));
  EXPECT_TRUE(a.posiciona(0, 1));
  EXPECT_EQ(a.posicao(), -1);
  a.fecha();

  // Failures report the system's error number.
  erro = 0;
  EXPECT_EQ(posiciona64(f, -1, 0, &erro), -1);
  EXPECT_EQ(erro, EINVAL);
  erro = 0;
  EXPECT_EQ(posiciona64(f, 0, 3, &erro), -1);
  EXPECT_EQ(erro, EINVAL);
  std::fclose(f);
  std::remove(c.c_str());

  FILE* tubo = popen("true", "r");
  ASSERT_NE(tubo, nullptr);
  erro = 0;
  EXPECT_EQ(tamanho64(tubo, &t, &erro), -1);
  EXPECT_EQ(erro, ESPIPE);
  pclose(tubo);
}
