// The recovery copy's file: what is taken back (only a whole copy of this program for this
// project) and what is left where it is, untouched: damaged or foreign bytes, and names that are
// not a plain file of the user.
#include "ApoioArquivos.h"
#include "ApoioProjeto.h"
#include "ApoioRequisitos.h"
#include "CopiaDeRecuperacao.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<CopiaDeRecuperacao::Arquivo> kArquivos = {
    {"campo.pcq", "versao = 8\neixo_x = Tempo\nNumero_de_arquivos = 0\n"},
    {"campo.grid", "inline_inicial = 1\n"},
    {"lut1d_011.ocq", std::string("bytes\0com zero\n\nlinhas", 22)},
    {"sementes.ocq", ""},
};

std::string lido(FILE* f)
{
  std::string s;
  if (!f)
    return "<nenhum>";
  int c;
  while ((c = std::fgetc(f)) != EOF)
    s += static_cast<char>(c);
  std::fclose(f);
  return s;
}

TEST(CopiaDeRecuperacao, OsBytesVoltamIguaisSoDeUmaCopiaInteiraDoProjeto)
{
  const std::string bytes = CopiaDeRecuperacao::codifica("campo", kArquivos);
  std::vector<CopiaDeRecuperacao::Arquivo> lidos;
  std::string motivo;
  ASSERT_TRUE(CopiaDeRecuperacao::interpreta(bytes, "campo", &lidos, &motivo)) << motivo;
  ASSERT_EQ(lidos.size(), kArquivos.size());
  for (size_t i = 0; i < lidos.size(); ++i) {
    EXPECT_EQ(lidos[i].nome, kArquivos[i].nome);
    EXPECT_EQ(lidos[i].conteudo, kArquivos[i].conteudo);
  }

  // Each change of the bytes is refused, whatever it touches.
  const auto comNomes = [](const std::vector<std::string>& nomes) {
    std::vector<CopiaDeRecuperacao::Arquivo> a;
    for (const std::string& n : nomes)
      a.push_back({n, "x"});
    return CopiaDeRecuperacao::codifica("campo", a);
  };
  const struct {
    const char* caso;
    std::string bytes;
  } casos[] = {
      {"empty", ""},
      {"cut short", bytes.substr(0, bytes.size() - 1)},
      {"a byte more", bytes + "\n"},
      {"one byte changed", [&] {
         std::string b = bytes;
         b[b.size() - 5] ^= 1;
         return b;
       }()},
      {"a byte of a file changed", [&] {
         std::string b = bytes;
         b[b.find("versao = 8")] ^= 1;
         return b;
       }()},
      {"another mark", "X" + bytes.substr(1)},
      {"another project", CopiaDeRecuperacao::codifica("outro", kArquivos)},
      {"a folder in a name", comNomes({"campo.pcq", "campo.grid", "../x.ocq"})},
      {"an absolute name", comNomes({"campo.pcq", "campo.grid", "/tmp/x.ocq"})},
      {"a hidden name", comNomes({"campo.pcq", "campo.grid", ".projeto.trava.ocq"})},
      {"not a project file", comNomes({"campo.pcq", "campo.grid", "campo.sgy"})},
      {"a name twice", comNomes({"campo.pcq", "campo.grid", "a.ocq", "a.ocq"})},
      {"a line end in a name", comNomes({"campo.pcq", "campo.grid", "a\nb.ocq"})},
      {"no grid", comNomes({"campo.pcq"})},
  };
  for (const auto& c : casos) {
    EXPECT_FALSE(CopiaDeRecuperacao::interpreta(c.bytes, "campo", &lidos, &motivo)) << c.caso;
    EXPECT_TRUE(lidos.empty()) << c.caso;
    EXPECT_FALSE(motivo.empty()) << c.caso;
  }
}

// Whether two lists of files are the same names with the same bytes.
bool iguais(const std::vector<CopiaDeRecuperacao::Arquivo>& a, const std::vector<CopiaDeRecuperacao::Arquivo>& b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return x.nome == y.nome && x.conteudo == y.conteudo;
         });
}

// A copy damaged in one byte, wherever it is (a file's bytes, a name, a size, the mark, the
// checksum itself), each bit of it in turn: the copy is refused, or it gives back exactly the
// files that were written, never other bytes; read from the disk as the next Abrir reads it,
// too.
TEST(CopiaDeRecuperacao, UmByteDanificadoNuncaDaOutrosBytes)
{
  const std::string bytes = CopiaDeRecuperacao::codifica("campo", kArquivos);
  const std::string pasta = pastaDeProjetoLimpa("copia_recuperacao_byte");
  int recusadas = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::string b = bytes;
      b[i] = static_cast<char>(b[i] ^ (1 << bit));
      std::vector<CopiaDeRecuperacao::Arquivo> lidos;
      std::string motivo;
      if (CopiaDeRecuperacao::interpreta(b, "campo", &lidos, &motivo))
        EXPECT_TRUE(iguais(lidos, kArquivos)) << "byte " << i << ", bit " << bit << " taken";
      else
        ++recusadas;
      if (bit % 4 != 0)
        continue;
      escreveArquivo(CopiaDeRecuperacao::caminho(pasta, "campo"), b);
      CopiaDeRecuperacao copia;
      const CopiaDeRecuperacao::Estado e = copia.le(pasta, "campo");
      EXPECT_TRUE(e == CopiaDeRecuperacao::RECUSADA || (e == CopiaDeRecuperacao::VALIDA && iguais(copia.getArquivos(), kArquivos)))
          << "byte " << i << ", bit " << bit << " read from the disk";
    }
  EXPECT_GT(recusadas, 0);
}

class CopiaNaPasta : public ::testing::Test {
protected:
  void SetUp() override
  {
    pasta = pastaDeProjetoLimpa("copia_recuperacao");
    caminho = CopiaDeRecuperacao::caminho(pasta, "campo");
  }
  std::string pasta, caminho;
};

TEST_F(CopiaNaPasta, GravadaLidaEDescartada)
{
  CopiaDeRecuperacao copia;
  EXPECT_EQ(copia.le(pasta, "campo"), CopiaDeRecuperacao::AUSENTE);
  std::string erro;
  ASSERT_TRUE(CopiaDeRecuperacao::grava(pasta, "campo", kArquivos, &erro)) << erro;
  EXPECT_EQ(caminho, pasta + "/campo.pcq.recuperacao");
  // Written again over the older copy.
  ASSERT_TRUE(CopiaDeRecuperacao::grava(pasta, "campo", kArquivos, &erro)) << erro;
  const auto antes = conteudoDaPasta(pasta);
  EXPECT_EQ(antes.size(), 1u) << "the copy alone, no temporary";
  ASSERT_EQ(copia.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA) << copia.getMotivo();
  EXPECT_EQ(lido(copia.abre("lut1d_011.ocq")), kArquivos[2].conteudo);
  EXPECT_EQ(lido(copia.abre("sementes.ocq")), "");
  EXPECT_EQ(copia.abre("outro.ocq"), nullptr);
  EXPECT_EQ(copia.le(pasta, "outro"), CopiaDeRecuperacao::AUSENTE);

  // Another file put under the name after the reading is not removed.
  ASSERT_EQ(copia.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA);
  ASSERT_EQ(std::rename(caminho.c_str(), (pasta + "/guardada").c_str()), 0);
  escreveArquivo(caminho, "outro arquivo");
  EXPECT_FALSE(copia.descarta());
  EXPECT_EQ(leArquivo(caminho), "outro arquivo");
  ASSERT_EQ(std::rename((pasta + "/guardada").c_str(), caminho.c_str()), 0);
  ASSERT_EQ(copia.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA);
  EXPECT_TRUE(copia.descarta());
  EXPECT_TRUE(conteudoDaPasta(pasta).empty());
}

// What holds the copy's name without being a plain file of the user's: refused on reading and
// left as it was; not written through on writing.
TEST_F(CopiaNaPasta, OQueNaoEUmaCopiaDoUsuarioNaoETocado)
{
  const std::string bytes = CopiaDeRecuperacao::codifica("campo", kArquivos);
  const std::string fora = pastaDeProjetoLimpa("copia_recuperacao_fora") + "/alvo";
  const struct {
    const char* caso;
    std::function<bool()> prepara; // false: cannot be made here (without the superuser)
  } casos[] = {
      {"a symbolic link to a whole copy",
       [&] {
         escreveArquivo(fora, bytes);
         return symlink(fora.c_str(), caminho.c_str()) == 0;
       }},
      {"a second name of a whole copy",
       [&] {
         escreveArquivo(fora, bytes);
         return link(fora.c_str(), caminho.c_str()) == 0;
       }},
      {"a pipe", [&] { return mkfifo(caminho.c_str(), 0600) == 0; }},
      {"a folder", [&] { return mkdir(caminho.c_str(), 0700) == 0; }},
      {"another user's whole copy",
       [&] {
         escreveArquivo(caminho, bytes);
         // Only a user with the right to give files away can make it.
         return geteuid() == 0 && chown(caminho.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    pastaDeProjetoLimpa("copia_recuperacao");
    pastaDeProjetoLimpa("copia_recuperacao_fora");
    if (!c.prepara()) {
      CASO_SEM_REQUISITO(c.caso, "o superusuario, que da um arquivo a outro usuario");
      continue;
    }
    const auto antes = entradasDaPasta(pasta);
    const std::string alvo = leArquivo(fora);
    CopiaDeRecuperacao copia;
    EXPECT_EQ(copia.le(pasta, "campo"), CopiaDeRecuperacao::RECUSADA);
    EXPECT_FALSE(copia.getMotivo().empty());
    EXPECT_TRUE(copia.getArquivos().empty());
    EXPECT_FALSE(copia.descarta());
    std::string erro;
    EXPECT_FALSE(CopiaDeRecuperacao::grava(pasta, "campo", kArquivos, &erro));
    EXPECT_NE(erro.find(caminho), std::string::npos) << erro;
    EXPECT_EQ(entradasDaPasta(pasta), antes);
    EXPECT_EQ(leArquivo(fora), alvo);
  }
}

} // namespace
