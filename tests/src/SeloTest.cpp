// The seal of the program's bookkeeping files: the checksum is FNV-1a (known values), a list
// sealed as every earlier version sealed it still checks, the plain-name and project-file rules
// hold at their edges, and a folder's sync says when it fails.
#include "Selo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>

TEST(Selo, SomaEFnv1aEUmaListaAntigaConfere)
{
  EXPECT_EQ(Selo::soma(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(Selo::soma("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(Selo::hexa(0xaf63dc4c8601ec8cULL), "af63dc4c8601ec8c");
  EXPECT_EQ(Selo::hexa(0x1ULL), "0000000000000001");
  // A list as the program has always sealed it: its checksum, written then, must still match.
  const std::string lista = "TARN-CONJUNTO 1\nusuario 1000\nsaida.dat.tmp-0123456789abcdef\tsaida.dat\t12\n";
  EXPECT_EQ(Selo::hexa(Selo::soma(lista, Selo::BASE_LISTA)), "b956f29c39eb09c0");
}

TEST(Selo, NomeSimplesEArquivoDoProjeto)
{
  const struct {
    std::string nome;
    bool simples;
  } nomes[] = {
      {"saida.dvp", true},        {".oculto.pcq", true},         {"..a", true},
      {std::string(NAME_MAX, 'a'), true},
      {std::string(NAME_MAX + 1, 'a'), false},
      {"", false},                {".", false},                  {"..", false},
      {"a/b", false},             {"a\nb", false},               {"a\tb", false},
      {std::string("a\0b", 3), false},
      // The system's own characters of a name, which the set's records hold as they are.
      {"a\\b", true},              {"a\x7f", true},                {"a\rb", true},
      {"a b", true},
  };
  for (const auto& n : nomes)
    EXPECT_EQ(Selo::nomeSimples(n.nome), n.simples) << n.nome;
  EXPECT_EQ(Selo::caractereQueNaoCabe("a\tb"), "uma tabulacao");
  EXPECT_EQ(Selo::caractereQueNaoCabe("a\nb"), "uma quebra de linha");
  EXPECT_EQ(Selo::caractereQueNaoCabe("a\\b"), "");
  for (const char* sim : {"campo.pcq", "campo.grid", "lut1d_001.ocq", ".pcq"})
    EXPECT_TRUE(Selo::ehArquivoDoProjeto(sim)) << sim;
  for (const char* nao : {"campo.pcq.lista", "campo.pcq.trava", "campo.sgy", "campo.pcq.tmp-1", "pcq"})
    EXPECT_FALSE(Selo::ehArquivoDoProjeto(nao)) << nao;
}

TEST(Selo, SincronizaPastaResponde)
{
  EXPECT_EQ(Selo::sincronizaPasta("."), 0);
  EXPECT_EQ(Selo::sincronizaPasta("/nao/existe/esta/pasta"), ENOENT);
  EXPECT_EQ(Selo::sincronizaPasta(-1), EBADF);
}
