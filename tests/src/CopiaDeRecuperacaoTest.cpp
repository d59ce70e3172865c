// The recovery copy's file: what is taken back (only a whole copy of this program for this
// project) and what is left where it is, untouched: damaged or foreign bytes, and names that are
// not a plain file of the user.
#include "ApoioArquivos.h"
#include "ApoioProjeto.h"
#include "ApoioRequisitos.h"
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "Selo.h"
#include "Semente.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// The saved state a copy says it continues.
CopiaDeRecuperacao::Base baseDeExemplo()
{
  CopiaDeRecuperacao::Base b;
  b.conhecida = true;
  b.soma = 0xfedcba9876543210ULL;
  b.dispositivo = 2049;
  b.inode = 131077;
  b.data = 1765800000;
  return b;
}

bool mesmaBase(const CopiaDeRecuperacao::Base& a, const CopiaDeRecuperacao::Base& b)
{
  return a.conhecida == b.conhecida && a.soma == b.soma && a.dispositivo == b.dispositivo && a.inode == b.inode &&
         a.data == b.data;
}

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
  const std::string bytes = CopiaDeRecuperacao::codifica("campo", kArquivos, baseDeExemplo());
  const std::string pasta = pastaDeProjetoLimpa("copia_recuperacao_byte");
  int recusadas = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::string b = bytes;
      b[i] = static_cast<char>(b[i] ^ (1 << bit));
      std::vector<CopiaDeRecuperacao::Arquivo> lidos;
      std::string motivo;
      CopiaDeRecuperacao::Base base;
      if (CopiaDeRecuperacao::interpreta(b, "campo", &lidos, &motivo, &base)) {
        EXPECT_TRUE(iguais(lidos, kArquivos)) << "byte " << i << ", bit " << bit << " taken";
        EXPECT_TRUE(mesmaBase(base, baseDeExemplo())) << "byte " << i << ", bit " << bit << " taken";
      }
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

// Which saved state a copy continues travels with it: the base written is the one read back; a
// copy of the first format (no base) is still whole but its base unknown; a base line that does
// not read is the copy refused, even sealed with its right checksum.
TEST(CopiaDeRecuperacao, ACopiaDizDeQueSalvamentoFoiTirada)
{
  std::vector<CopiaDeRecuperacao::Arquivo> lidos;
  std::string motivo;
  CopiaDeRecuperacao::Base base;
  ASSERT_TRUE(CopiaDeRecuperacao::interpreta(CopiaDeRecuperacao::codifica("campo", kArquivos, baseDeExemplo()),
                                             "campo", &lidos, &motivo, &base))
      << motivo;
  EXPECT_TRUE(mesmaBase(base, baseDeExemplo()));
  EXPECT_TRUE(base.mesmaQue(baseDeExemplo()));
  ASSERT_TRUE(CopiaDeRecuperacao::interpreta(CopiaDeRecuperacao::codifica("campo", kArquivos), "campo", &lidos,
                                             &motivo, &base))
      << motivo;
  EXPECT_FALSE(base.conhecida);
  EXPECT_FALSE(base.mesmaQue(base)) << "an unknown base is never the save's";

  // The body after the base line, and a copy of a body sealed as the mark says.
  const std::string semBase = CopiaDeRecuperacao::codifica("campo", kArquivos);
  const std::string arquivos = semBase.substr(semBase.find("\narquivo ") + 1);
  const auto sela = [](const char* marca, const std::string& corpo) {
    return std::string(marca) + "soma = " + Selo::hexa(Selo::soma(corpo)) + "\ntamanho " +
           std::to_string(corpo.size()) + "\n" + corpo;
  };
  const std::string projeto = "projeto 5\ncampo\n";
  base = baseDeExemplo();
  ASSERT_TRUE(CopiaDeRecuperacao::interpreta(sela("TARN-RECUPERACAO 1\n", projeto + arquivos), "campo", &lidos,
                                             &motivo, &base))
      << motivo;
  EXPECT_FALSE(base.conhecida) << "a copy of the first format says nothing of its save";
  EXPECT_TRUE(iguais(lidos, kArquivos));

  const struct {
    const char* caso;
    std::string corpo;
  } recusados[] = {
      {"no base line", projeto + arquivos},
      {"a first-format copy with a base line", std::string()},
      {"a checksum cut short", projeto + "base fedcba987654321 2049 131077 1765800000\n" + arquivos},
      {"a checksum not in hexadecimal", projeto + "base fedcba987654321x 2049 131077 1765800000\n" + arquivos},
      {"no date", projeto + "base fedcba9876543210 2049 131077\n" + arquivos},
      {"a sign", projeto + "base fedcba9876543210 -2049 131077 1765800000\n" + arquivos},
      {"a date past any time", projeto + "base fedcba9876543210 2049 131077 18446744073709551615\n" + arquivos},
      {"another word", projeto + "base conhecida\n" + arquivos},
  };
  for (const auto& c : recusados) {
    const std::string bytes = c.corpo.empty()
                                  ? sela("TARN-RECUPERACAO 1\n",
                                         projeto + "base fedcba9876543210 2049 131077 1765800000\n" + arquivos)
                                  : sela("TARN-RECUPERACAO 2\n", c.corpo);
    EXPECT_FALSE(CopiaDeRecuperacao::interpreta(bytes, "campo", &lidos, &motivo, &base)) << c.caso;
    EXPECT_TRUE(lidos.empty()) << c.caso;
  }
}

// The saved state of a project folder: the same as long as nothing of the save changes; another
// after a save that changed the project, or a byte of a file it lists; another folder's (a copy of
// the folder, byte for byte) is the same save of another folder; unknown without the project's
// files.
TEST(CopiaDeRecuperacao, ABaseEOSalvamentoDaPasta)
{
  const std::string pasta = pastaDeProjetoLimpa("copia_recuperacao_base");
  {
    Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
    p.adicionaSemente(new Semente(3, 4, 12.0f));
    p.salva();
  }
  const CopiaDeRecuperacao::Base salva = CopiaDeRecuperacao::baseDoSalvo(pasta, "campo");
  ASSERT_TRUE(salva.conhecida);
  EXPECT_TRUE(CopiaDeRecuperacao::baseDoSalvo(pasta + "/", "campo").mesmaQue(salva));
  escreveArquivo(pasta + "/outro.txt", "de fora do projeto");
  EXPECT_TRUE(CopiaDeRecuperacao::baseDoSalvo(pasta, "campo").mesmaQue(salva)) << "a file the save does not list";
  EXPECT_FALSE(CopiaDeRecuperacao::baseDoSalvo(pasta, "outro").conhecida) << "no such project";

  const std::string sementes = leArquivo(pasta + "/sementes.ocq");
  ASSERT_FALSE(sementes.empty());
  std::string mudado = sementes;
  mudado[mudado.size() - 2] ^= 1;
  escreveArquivo(pasta + "/sementes.ocq", mudado);
  EXPECT_FALSE(CopiaDeRecuperacao::baseDoSalvo(pasta, "campo").mesmaQue(salva)) << "a byte of a listed file";
  escreveArquivo(pasta + "/sementes.ocq", sementes);
  EXPECT_TRUE(CopiaDeRecuperacao::baseDoSalvo(pasta, "campo").mesmaQue(salva));

  const std::string outra = pastaDeProjetoLimpa("copia_recuperacao_base_copiada");
  ASSERT_EQ(std::system(("cp -a '" + pasta + "/.' '" + outra + "/'").c_str()), 0);
  const CopiaDeRecuperacao::Base copiada = CopiaDeRecuperacao::baseDoSalvo(outra, "campo");
  EXPECT_EQ(copiada.soma, salva.soma) << "the same bytes";
  EXPECT_FALSE(copiada.mesmaPasta(salva));
  EXPECT_FALSE(copiada.mesmaQue(salva));

  {
    Projeto p((pasta + "/campo.pcq").c_str());
    p.adicionaSemente(new Semente(5, 6, 16.0f));
    p.salva();
  }
  const CopiaDeRecuperacao::Base depois = CopiaDeRecuperacao::baseDoSalvo(pasta, "campo");
  EXPECT_TRUE(depois.mesmaPasta(salva));
  EXPECT_FALSE(depois.mesmaQue(salva)) << "a later save";
  EXPECT_GE(depois.data, salva.data);

  std::remove((pasta + "/campo.grid").c_str());
  EXPECT_FALSE(CopiaDeRecuperacao::baseDoSalvo(pasta, "campo").conhecida);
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

// What holds the copy's name without being a copy of this program: refused on reading and
// left as it was; not written over, nor through, on writing.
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
      {"a file of the user's that is no copy",
       [&] {
         escreveArquivo(caminho, "anotacoes do levantamento: linha 12 ruidosa\n");
         return true;
       }},
      {"an empty file of the user's",
       [&] {
         escreveArquivo(caminho, "");
         return true;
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

// A file of the user's own under the copy's name (notes kept beside the project under that name,
// an empty file): the copy kept as the work goes on is written in the user's state folder and
// the file stays byte for byte; a copy of this program there, even one cut short, is replaced.
TEST_F(CopiaNaPasta, UmArquivoDoUsuarioNoNomeDaCopiaFicaEACopiaVaiParaAPastaDeEstado)
{
  const std::string estado = pastaDeProjetoLimpa("copia_recuperacao_estado");
  const char* antes = std::getenv("XDG_STATE_HOME");
  const std::string estadoAntes = antes != nullptr ? antes : "";
  setenv("XDG_STATE_HOME", estado.c_str(), 1);
  const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
  ASSERT_EQ(noEstado.rfind(estado + "/tarn/", 0), 0u) << noEstado;
  std::vector<CopiaDeRecuperacao::Pedaco> pedacos;
  for (const CopiaDeRecuperacao::Arquivo& a : kArquivos)
    pedacos.emplace_back(a.nome, a.conteudo);
  const std::string inteira = CopiaDeRecuperacao::codifica("campo", kArquivos);
  const struct {
    const char* caso;
    std::string bytes;
    bool copia; // this program's: replaced
  } casos[] = {
      {"notas do usuario", "anotacoes do levantamento: linha 12 ruidosa\n", false},
      {"arquivo vazio", "", false},
      {"uma copia deste programa cortada", inteira.substr(0, inteira.size() / 2), true},
      {"uma copia deste programa inteira", inteira, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    pastaDeProjetoLimpa("copia_recuperacao");
    pastaDeProjetoLimpa("copia_recuperacao_estado");
    escreveArquivo(caminho, c.bytes);
    std::string onde, erro;
    ASSERT_TRUE(CopiaContinua::guarda(pasta, "campo", pedacos, &onde, &erro)) << erro;
    CopiaDeRecuperacao lida;
    if (c.copia) {
      EXPECT_EQ(onde, caminho);
      EXPECT_EQ(lida.leEm(caminho, "campo"), CopiaDeRecuperacao::VALIDA) << lida.getMotivo();
      continue;
    }
    EXPECT_EQ(onde, noEstado);
    EXPECT_EQ(leArquivo(caminho), c.bytes) << "the user's file was written over";
    EXPECT_EQ(lida.leEm(noEstado, "campo"), CopiaDeRecuperacao::VALIDA) << lida.getMotivo();
    EXPECT_TRUE(iguais(lida.getArquivos(), kArquivos));
  }
  if (antes != nullptr)
    setenv("XDG_STATE_HOME", estadoAntes.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

} // namespace
