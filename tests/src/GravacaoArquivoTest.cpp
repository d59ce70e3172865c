// A file written whole or not at all: the new bytes replace the old file through a temporary
// beside it, links stay links and the old permissions stay; every way a write can fail (the
// writer's own refusal, a full device, a folder that does not exist, a file-size limit met in
// a child process) answers false with the reason and leaves the old file byte for byte and no
// temporary behind. Every writer of horizons and tables goes through it, and the volume files a
// long run writes: their old files stay until the new ones are whole.
#include "ApoioArquivos.h"
#include "ApoioRequisitos.h"

#include "ApoioSegY.h"

#include "ArquivoDVP.h"
#include "ArquivoSegY.h"
#include "ArquivosDeSaida.h"
#include "ExcecaoBase.h"
#include "GravacaoArquivo.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Lut2DComEstatistica.h"
#include "PontosDeHorizonte.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string pastaLimpa(const std::string& nome)
{
  const std::string p = pastaDeTeste("gravacao_arquivo_" + nome);
  std::system(("rm -rf '" + p + "'/* '" + p + "'/.[!.]*").c_str());
  return p;
}

bool escreveTexto(FILE* f, const std::string& texto)
{
  return std::fwrite(texto.data(), 1, texto.size(), f) == texto.size();
}

// What f answers, run in a child process prepared by prepara (which answers false when it could
// not prepare it); empty when the child could not tell.
std::string noFilho(const std::function<bool()>& prepara, const std::function<std::string()>& f)
{
  int canal[2];
  if (::pipe(canal) != 0)
    return "";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    if (!prepara())
      ::_exit(3);
    const std::string resposta = f();
    const ssize_t n = ::write(canal[1], resposta.data(), resposta.size());
    ::_exit(n == static_cast<ssize_t>(resposta.size()) ? 0 : 1);
  }
  ::close(canal[1]);
  std::string resposta;
  char bloco[512];
  for (ssize_t n; filho > 0 && (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
    resposta.append(bloco, static_cast<size_t>(n));
  ::close(canal[0]);
  int estado = 0;
  if (filho < 0 || ::waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
    ADD_FAILURE() << "the child did not answer: " << estado;
    return "";
  }
  return resposta;
}

// What f answers, run in a child process that may write no file beyond limite bytes (a write
// past them fails as on a full disk); empty when the child could not tell.
std::string noFilhoComLimite(rlim_t limite, const std::function<std::string()>& f)
{
  return noFilho(
      [limite] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit r = {limite, limite};
        return ::setrlimit(RLIMIT_FSIZE, &r) == 0;
      },
      f);
}

const uid_t NINGUEM = 65534; // nobody, and its group nogroup

// What f answers, run in a child process as a user without privileges: the superuser gives its
// rights up for those of nobody (its group alone); another user stays itself.
std::string comoUsuarioComum(const std::function<std::string()>& f)
{
  return noFilho(
      [] {
        if (::geteuid() != 0)
          return true;
        return ::setgroups(0, nullptr) == 0 && ::setgid(NINGUEM) == 0 && ::setuid(NINGUEM) == 0 && ::geteuid() != 0;
      },
      f);
}

// The exit status of a command run through the shell (128 and the signal's number when a signal
// ended it).
int roda(const std::string& comando)
{
  const int estado = std::system(comando.c_str());
  if (WIFSIGNALED(estado))
    return 128 + WTERMSIG(estado);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// The writing program of the tests (a volume as a run writes it) over saida with the value.
std::string escreveVolume(const std::string& saida, int valor)
{
  return std::string("'") + TARN_ESCREVE_VOLUME + "' '" + saida + "' " + std::to_string(valor);
}

// The samples escreve_volume writes with the value.
std::vector<float> volumeDe(int valor)
{
  std::vector<float> v(12 * 10 * 50);
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<float>(valor) + 0.001f * static_cast<float>(i);
  return v;
}

// The samples of a DVP volume as the program reads it; empty, with the reason, when it refuses.
std::vector<float> lidoPeloPrograma(const std::string& descricao, std::string* erro)
{
  try {
    ArquivoDVP a(descricao.c_str());
    const GridVolumetrico g = *a.getGrid();
    std::vector<float> v(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos());
    if (!a.iniciaLeitura() || !a.leBloco(v.data()))
      v.clear();
    a.terminaLeitura();
    return v;
  } catch (const ExcecaoBase& e) {
    *erro = e.getMensagem();
  }
  return {};
}

std::string saidaDe(const std::string& comando)
{
  std::string r;
  if (FILE* p = ::popen(comando.c_str(), "r")) {
    char bloco[512];
    for (size_t n; (n = std::fread(bloco, 1, sizeof bloco, p)) > 0;)
      r.append(bloco, n);
    ::pclose(p);
  }
  return r;
}

// A horizon of 20 x 30 defined nodes (a body of some kilobytes).
Horizonte* horizonte()
{
  auto* h = new Horizonte();
  h->setGrid(GridVolumetrico(100, 119, 1, 1, 30, 1, 0.0f, 0.4f, 0.004f));
  for (int l = 0; l < h->getLinhas(); ++l)
    for (int c = 0; c < h->getColunas(); ++c) {
      h->setAltura(l, c, 0.004f * (l + c + 1));
      h->setAtributo(l, c, 1);
    }
  return h;
}

} // namespace

TEST(GravacaoArquivo, SubstituiOArquivoInteiroPelasLigacoes)
{
  const std::string p = pastaLimpa("substitui");
  std::string erro;
  // A new file.
  ASSERT_TRUE(GravacaoArquivo::grava(p + "/novo.txt", [](FILE* f) { return escreveTexto(f, "um\n"); }, &erro)) << erro;
  EXPECT_EQ(leArquivo(p + "/novo.txt"), "um\n");

  // An existing file keeps its permissions.
  escreveArquivo(p + "/velho.txt", "antigo, mais longo que o novo\n");
  ASSERT_EQ(::chmod((p + "/velho.txt").c_str(), 0640), 0);
  ASSERT_TRUE(GravacaoArquivo::grava(p + "/velho.txt", [](FILE* f) { return escreveTexto(f, "novo\n"); }));
  EXPECT_EQ(leArquivo(p + "/velho.txt"), "novo\n");
  struct stat s;
  ASSERT_EQ(::stat((p + "/velho.txt").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, 0640u);

  // Through a link (relative, two deep) the file it leads to is replaced; the links stay.
  ASSERT_EQ(::mkdir((p + "/sub").c_str(), 0777), 0);
  escreveArquivo(p + "/sub/alvo.txt", "alvo antigo\n");
  ASSERT_EQ(::symlink("sub/alvo.txt", (p + "/elo1").c_str()), 0);
  ASSERT_EQ(::symlink("elo1", (p + "/elo2").c_str()), 0);
  EXPECT_EQ(GravacaoArquivo::destino(p + "/elo2"), p + "/sub/alvo.txt");
  ASSERT_TRUE(GravacaoArquivo::grava(p + "/elo2", [](FILE* f) { return escreveTexto(f, "alvo novo\n"); }));
  EXPECT_EQ(leArquivo(p + "/sub/alvo.txt"), "alvo novo\n");
  ASSERT_EQ(::lstat((p + "/elo2").c_str(), &s), 0);
  EXPECT_TRUE(S_ISLNK(s.st_mode));
  // A link to a file not there yet makes that file.
  ASSERT_EQ(::symlink("sub/ainda.txt", (p + "/pendente").c_str()), 0);
  ASSERT_TRUE(GravacaoArquivo::grava(p + "/pendente", [](FILE* f) { return escreveTexto(f, "feito\n"); }));
  EXPECT_EQ(leArquivo(p + "/sub/ainda.txt"), "feito\n");
  EXPECT_EQ(GravacaoArquivo::destino(p + "/velho.txt"), p + "/velho.txt");

  // No temporary is left anywhere.
  EXPECT_EQ(bytesDaPasta(p).size(), 6u);
  EXPECT_EQ(bytesDaPasta(p + "/sub").size(), 2u);
}

// Names of the system's own characters: a backslash, a carriage return, a space are characters
// of the name; written and read back under them (an output, a DVP pair). A tab and a line break,
// which separate the fields and entries of the set's list, are refused naming the character
// and the path, nothing written.
TEST(GravacaoArquivo, NomesComCaracteresQueOSistemaAceita)
{
  const std::string p = pastaLimpa("nomes_caracteres");
  for (const std::string nome : {"a\\b.txt", "a\rb.txt", "a b.txt", "\\"}) {
    SCOPED_TRACE(nome);
    std::string erro;
    ASSERT_TRUE(GravacaoArquivo::grava(p + "/" + nome, [](FILE* f) { return escreveTexto(f, "um\n"); }, &erro)) << erro;
    ASSERT_TRUE(GravacaoArquivo::grava(p + "/" + nome, [](FILE* f) { return escreveTexto(f, "dois\n"); }, &erro))
        << erro;
    EXPECT_EQ(leArquivo(p + "/" + nome), "dois\n");
  }
  const std::string dvp = p + "/v\\x.dvp";
  ASSERT_EQ(roda(escreveVolume(dvp, 2)), 0);
  std::string erro;
  EXPECT_EQ(lidoPeloPrograma(dvp, &erro), volumeDe(2)) << erro;
  EXPECT_EQ(leArquivo(p + "/v\\x.dat").size(), volumeDe(2).size() * sizeof(float));
  const auto antes = bytesDaPasta(p);
  EXPECT_EQ(antes.size(), 6u) << "no temporary, list or lock left";
  const struct {
    std::string nome, caractere;
  } recusados[] = {{"a\tb.txt", "uma tabulacao"}, {"a\nb.txt", "uma quebra de linha"},
                   {"v\tx.dvp", "uma tabulacao"}};
  for (const auto& r : recusados) {
    SCOPED_TRACE(r.nome);
    std::string m;
    if (r.nome.find(".dvp") != std::string::npos) {
      m = saidaDe(escreveVolume(p + "/" + r.nome, 3) + " 2>&1");
    } else {
      EXPECT_FALSE(GravacaoArquivo::grava(p + "/" + r.nome, [](FILE* f) { return escreveTexto(f, "um\n"); }, &m));
    }
    EXPECT_NE(m.find(p + "/" + r.nome), std::string::npos) << m;
    EXPECT_NE(m.find("O nome tem " + r.caractere), std::string::npos) << m;
    EXPECT_EQ(m.find(std::strerror(EINVAL)), std::string::npos) << m;
    EXPECT_EQ(bytesDaPasta(p), antes);
  }
}

// A volume's name whose samples file the description could not name (its words end at white
// space) is refused before anything is written, saying where the space is.
TEST(GravacaoArquivo, NomeDVPComEspacoRecusadoDizendoPorque)
{
  const std::string p = pastaLimpa("nomes_dvp_espaco");
  const struct {
    std::string nome, porque;
  } casos[] = {{" campo.dvp", "o nome comeca com um espaco"},
               {"campo .dvp", "o nome termina com um espaco (antes da extensao)"},
               {"cam po.dvp", "o nome tem um espaco"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string m = saidaDe(escreveVolume(p + "/" + c.nome, 3) + " 2>&1");
    EXPECT_NE(m.find("Nome de arquivo de amostras invalido para a descricao DVP: " + c.porque + "."), std::string::npos)
        << m;
    EXPECT_TRUE(bytesDaPasta(p).empty()) << "something was written";
  }
}

// An output's name that begins or ends with a space (before its extension too), of any kind, is
// refused by the check before the overwrite question and any work, saying where the space is
// (also where a file of that name exists already); a space inside a SEG-Y name is no refusal.
TEST(GravacaoArquivo, NomeDeSaidaComEspacoNaPontaRecusadoAntesDaPergunta)
{
  const std::string p = pastaLimpa("nomes_saida_espaco");
  escreveArquivo(p + "/campo.sgy ", "existente\n");
  const std::string comeca = "o nome comeca com um espaco", termina = "o nome termina com um espaco",
                    antesDaExtensao = "o nome termina com um espaco (antes da extensao)";
  const struct {
    std::string nome, porque; // porque empty: no refusal for the name
  } casos[] = {{" campo.dvp", comeca},         {"campo.dvp ", termina},  {"campo .dvp", antesDaExtensao},
               {" campo.sgy", comeca},         {"campo.sgy ", termina},  {"campo .sgy", antesDaExtensao},
               {"campo.msy ", termina},        {" campo", comeca},       {"campo ", termina},
               {"cam po.sgy", ""},             {"campo.sgy", ""}};
  const auto antes = bytesDaPasta(p);
  for (const auto& c : casos) {
    SCOPED_TRACE("[" + c.nome + "]");
    const std::string caminho = p + "/" + c.nome;
    const std::string m = ArquivosDeSaida::impedimento(ArquivosDeSaida::escritos(caminho));
    if (c.porque.empty()) {
      EXPECT_EQ(m, "");
      continue;
    }
    EXPECT_NE(m.find(caminho + "\n\nNome de arquivo de saida invalido: " + c.porque + ". "), std::string::npos) << m;
    EXPECT_NE(m.find("escolha um nome sem espacos no inicio ou no fim"), std::string::npos) << m;
  }
  EXPECT_EQ(bytesDaPasta(p), antes);
}

TEST(GravacaoArquivo, FalhaDeixaOArquivoAntigo)
{
  const std::string p = pastaLimpa("falha");
  const std::string velho = p + "/velho.txt";
  escreveArquivo(velho, "antigo\n");
  const auto antes = bytesDaPasta(p);
  const struct {
    const char* caso;
    std::string caminho;
    std::function<bool(FILE*)> escreve;
    std::string inicio; // the message begins so
    std::string sistema; // the system's words in it
  } casos[] = {
      {"o escritor recusa", velho, [](FILE* f) { return escreveTexto(f, "meio") && false; },
       "Erro na gravacao de arquivo.\n" + velho + "\n\n", std::strerror(EIO)},
      {"pasta inexistente", p + "/nao/existe.txt", [](FILE* f) { return escreveTexto(f, "x"); },
       "Erro na abertura de arquivo para gravacao.\n" + p + "/nao/existe.txt\n\n", std::strerror(ENOENT)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::string erro;
    EXPECT_FALSE(GravacaoArquivo::grava(c.caminho, c.escreve, &erro));
    EXPECT_EQ(erro.compare(0, c.inicio.size(), c.inicio), 0) << erro;
    EXPECT_NE(erro.find(c.sistema), std::string::npos) << erro;
    EXPECT_EQ(bytesDaPasta(p), antes);
  }

  // A folder the user may not write (the superuser, whom nothing stops, writes as nobody).
  {
    ASSERT_EQ(::chmod(p.c_str(), 0555), 0);
    const std::string erro = comoUsuarioComum([&] {
      std::string e;
      return GravacaoArquivo::grava(velho, [](FILE* f) { return escreveTexto(f, "novo\n"); }, &e) ? "gravou" : e;
    });
    ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
    EXPECT_NE(erro.find(std::strerror(EACCES)), std::string::npos) << erro;
    EXPECT_EQ(bytesDaPasta(p), antes);
  }

  // A device is written in place, and a full one is a failure; it stays a device.
  std::string erro;
  EXPECT_FALSE(GravacaoArquivo::grava("/dev/full", [](FILE* f) { return escreveTexto(f, std::string(10000, 'x')); }, &erro));
  EXPECT_NE(erro.find(std::strerror(ENOSPC)), std::string::npos) << erro;
  struct stat s;
  ASSERT_EQ(::stat("/dev/full", &s), 0);
  EXPECT_TRUE(S_ISCHR(s.st_mode));
}

// Every writer of horizons and tables, in a child process whose file-size limit the new file
// passes: each answers false naming the path and the system's reason, the old file keeps its
// bytes and no temporary stays.
TEST(GravacaoArquivo, LimiteDeTamanhoEmCadaEscritor)
{
  const std::string p = pastaLimpa("limite");
  std::unique_ptr<Horizonte> h(horizonte());
  GridVolumetrico mapa(100, 119, 1, 1, 30, 1, 0.0f, 0.4f, 0.004f);
  mapa.setCantos(0, 0, 100, 0, 100, 100, 0, 100);
  Lut1D l1(256);
  Lut2D l2(64, 64);
  Lut2DComEstatistica l2e(64, 64);
  const struct {
    const char* nome;
    std::function<bool(const char*, std::string*)> grava;
  } escritores[] = {
      {"horizonte.hzn", [&](const char* c, std::string* e) { return h->salva(c, e); }},
      {"icz.xyz", [&](const char* c, std::string* e) { return PontosDeHorizonte::exportaInlineCrosslineZ(*h, c, e); }},
      {"xyz.xyz", [&](const char* c, std::string* e) { return PontosDeHorizonte::exportaXYZ(*h, &mapa, c, e); }},
      {"tabela.lut", [&](const char* c, std::string* e) { return l1.salva(c, e) != 0; }},
      {"tabela.l2d", [&](const char* c, std::string* e) { return l2.salva(c, e); }},
      {"estatistica.l2d", [&](const char* c, std::string* e) { return l2e.salva(c, e); }},
  };
  const std::string antigo(700, 'a');
  for (const auto& w : escritores) {
    SCOPED_TRACE(w.nome);
    const std::string caminho = p + "/" + w.nome;
    // Without a limit the writer writes more than the limit below.
    ASSERT_TRUE(w.grava(caminho.c_str(), nullptr));
    ASSERT_GT(tamanhoArquivo(caminho), 1024);
    escreveArquivo(caminho, antigo);
    const auto antes = bytesDaPasta(p);

    const std::string resposta = noFilhoComLimite(1024, [&] {
      std::string erro;
      const bool escrito = w.grava(caminho.c_str(), &erro);
      return (escrito ? "1" : "0") + erro;
    });
    ASSERT_FALSE(resposta.empty());
    EXPECT_EQ(resposta[0], '0') << "a write past the limit answered success";
    EXPECT_EQ(resposta.substr(1, std::string("Erro na gravacao de arquivo.\n").size() + caminho.size()),
              "Erro na gravacao de arquivo.\n" + caminho);
    EXPECT_NE(resposta.find(std::strerror(EFBIG)), std::string::npos) << resposta;
    EXPECT_EQ(bytesDaPasta(p), antes);
  }
}

// The volume files a long run writes over old ones: the DVP's description and samples (one trace
// at a time, and at the traces' places as the run's threads write them) and a SEG-Y copy. A
// writing given up halfway, one whose object goes without ending it, and one that meets a
// file-size limit in a child process (the failure names the file and the system's reason) leave
// the old files byte for byte and no temporary; a whole writing replaces them.
TEST(GravacaoArquivo, VolumeSubstituiOAntigoSoQuandoInteiro)
{
  const std::string p = pastaLimpa("volume");
  // 600 traces of 100 samples: 240,000 bytes of reals.
  const GridVolumetrico g(1, 20, 1, 1, 30, 1, 0.0f, 396.0f, 4.0f);
  const int n = g.getNumTempos(), total = g.getNumTracos();
  std::vector<float> tracos(static_cast<size_t>(total) * n);
  for (size_t i = 0; i < tracos.size(); ++i)
    tracos[i] = std::sin(0.01f * static_cast<float>(i)) * 100.0f;
  apoio_segy::Cubo cubo;
  cubo.formato = 5;
  cubo.amostras = n;
  cubo.intervaloUs = 4000;
  cubo.atraso = 0;
  cubo.grade(1, 20, 1, 1, 30, 1, 0);
  cubo.grava(p + "/modelo.sgy");
  std::unique_ptr<ArquivoSegY> modelo(cubo.arquivo(p + "/modelo.sgy", cubo.grid(1, 20, 1, 1, 30, 1), 0));

  auto dvp = [&](const std::string& nome) {
    return [&, nome]() -> ArquivoVolumetrico* {
      ArquivoDVP* a = new ArquivoDVP();
      a->setNomeArquivo((p + "/" + nome).c_str());
      a->setTipoAtributo("float");
      a->setGrid(g);
      return a;
    };
  };
  auto umPorVez = [&](ArquivoVolumetrico* a, int ate) {
    for (int k = 0; k < ate; ++k)
      if (!a->gravaTraco(tracos.data() + static_cast<size_t>(k) * n))
        throw ExcecaoBase("gravaTraco");
  };
  const struct {
    const char* nome;
    std::string caminho;
    std::string amostras; // the file a failed write names
    std::function<ArquivoVolumetrico*()> cria;
    std::function<void(ArquivoVolumetrico*, int)> grava;
    int64_t tamanho; // of the samples file written whole
  } escritores[] = {
      {"DVP, um traço por vez", p + "/um.dvp", p + "/um.dat", dvp("um.dvp"), umPorVez, int64_t{total} * n * 4},
      {"DVP, nos lugares dos traços", p + "/lugares.dvp", p + "/lugares.dat", dvp("lugares.dvp"),
       [&](ArquivoVolumetrico* a, int ate) {
         ASSERT_TRUE(a->escritaPosicional());
         std::exception_ptr falha;
         // The second half first, as threads may finish out of order.
         a->gravaTracosEm(ate / 2, ate - ate / 2, tracos.data() + static_cast<size_t>(ate / 2) * n, n, &falha);
         if (!falha)
           a->gravaTracosEm(0, ate / 2, tracos.data(), n, &falha);
         if (falha)
           std::rethrow_exception(falha);
       },
       int64_t{total} * n * 4},
      {"SEG-Y", p + "/copia.sgy", p + "/copia.sgy",
       [&]() -> ArquivoVolumetrico* {
         ArquivoSegY* a = modelo->criaCopia();
         a->setNomeArquivo((p + "/copia.sgy").c_str());
         return a;
       },
       umPorVez, 3600 + int64_t{total} * (240 + n * 4)},
  };
  for (const auto& w : escritores) {
    SCOPED_TRACE(w.nome);
    const std::vector<std::string> escritos = ArquivosDeSaida::escritos(w.caminho);
    for (const std::string& e : escritos)
      escreveArquivo(e, "antigo " + e + std::string(102400, 'a'));
    const auto antes = bytesDaPasta(p);

    // Given up halfway, or dropped with its object.
    for (bool abandona : {true, false}) {
      std::unique_ptr<ArquivoVolumetrico> a(w.cria());
      ASSERT_TRUE(a->iniciaEscrita());
      w.grava(a.get(), total / 2);
      EXPECT_TRUE(bytesSemTravas(p) == antes) << "the old files stay as they are while the new ones are written";
      if (abandona)
        a->abandonaEscrita();
      a.reset();
      EXPECT_TRUE(bytesSemTravas(p) == antes) << abandona;
    }

    // The disk fills up during the writing.
    const std::string resposta = noFilhoComLimite(100000, [&]() -> std::string {
      std::unique_ptr<ArquivoVolumetrico> a(w.cria());
      try {
        a->iniciaEscrita();
        w.grava(a.get(), total);
        a->terminaEscrita();
      } catch (const ExcecaoBase& e) {
        return std::string("0") + e.getMensagem();
      }
      return "1";
    });
    ASSERT_FALSE(resposta.empty());
    EXPECT_EQ(resposta[0], '0') << "a write past the limit answered success";
    const std::string inicio = "Erro na gravacao de arquivo.\n" + w.amostras + "\n";
    EXPECT_EQ(resposta.substr(1, inicio.size()), inicio) << resposta;
    EXPECT_NE(resposta.find(std::strerror(EFBIG)), std::string::npos) << resposta;
    EXPECT_TRUE(bytesDaPasta(p) == antes);

    // Whole: the new files in the old ones' places.
    std::unique_ptr<ArquivoVolumetrico> a(w.cria());
    ASSERT_TRUE(a->iniciaEscrita());
    w.grava(a.get(), total);
    ASSERT_TRUE(a->terminaEscrita());
    EXPECT_EQ(tamanhoArquivo(w.amostras), w.tamanho);
    EXPECT_EQ(temporariosEm(p), std::vector<std::string>{});
    if (w.amostras != w.caminho) {
      EXPECT_EQ(leValores<float>(w.amostras), tracos);
      // The description names the samples file by its own name.
      ArquivoDVP lido(w.caminho.c_str());
      EXPECT_EQ(std::string(lido.getCaminhoDados()), w.amostras);
    }
  }
}

// A run killed in mid-write (SIGKILL, as the OOM killer or a logout ends it) leaves nothing
// beside the old files, and the next run of the same output writes it whole and leaves nothing
// either. A process killed as its files were being put in place leaves them named: the next
// writing of that output removes them (its writer recorded them), but never a file it did not
// make that is named like a temporary, held by a process still running or not.
TEST(GravacaoArquivo, ProcessoMortoNaoDeixaTemporario)
{
  const std::string p = pastaLimpa("morto");
  const std::string saida = p + "/saida.dvp";
  ASSERT_EQ(roda(escreveVolume(saida, 1)), 0);
  const auto antes = bytesDaPasta(p);

  // Killed at half its traces.
  int canal[2];
  ASSERT_EQ(::pipe(canal), 0);
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::dup2(canal[1], 1);
    ::close(canal[0]);
    ::execl("/bin/sh", "sh", "-c", ("exec " + escreveVolume(saida, 2) + " 60").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(canal[1]);
  char linha[16] = {};
  EXPECT_GT(::read(canal[0], linha, sizeof linha - 1), 0) << "the writer never reached half its traces";
  ::close(canal[0]);
  ::kill(filho, SIGKILL);
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  EXPECT_TRUE(WIFSIGNALED(estado));
  EXPECT_TRUE(bytesSemTravas(p) == antes) << "a killed run left something behind";

  // Killed as it put its files in place: its temporaries are named.
  EXPECT_EQ(roda("strace -f -qq -o /dev/null -e trace=renameat2 -e inject=renameat2:signal=KILL:when=1 " +
                 escreveVolume(saida, 3)),
            128 + SIGKILL);
  EXPECT_EQ(temporariosEm(p).size(), 3u) << "the samples, the description and the list of renames";
  // A process still running holds temporaries of the same output, named the same way.
  int pronto[2];
  ASSERT_EQ(::pipe(pronto), 0);
  const pid_t vivo = ::fork();
  if (vivo == 0) {
    for (const std::string& nome : {saida, p + "/saida.dat"}) {
      const int fd = ::open((nome + ".tmp-" + std::to_string(::getpid()) + "-1").c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, "vivo", 4) != 4)
        ::_exit(1);
    }
    if (::write(pronto[1], "1", 1) != 1)
      ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(pronto[1]);
  char c;
  ASSERT_EQ(::read(pronto[0], &c, 1), 1);
  ::close(pronto[0]);

  // The next run writes the output whole: what the killed one left is gone, the living
  // process's temporaries stay.
  ASSERT_EQ(roda(escreveVolume(saida, 4)), 0);
  std::string erro;
  EXPECT_EQ(lidoPeloPrograma(saida, &erro), volumeDe(4)) << erro;
  const std::string sufixo = ".tmp-" + std::to_string(vivo) + "-1";
  std::vector<std::string> esperados{"saida.dat" + sufixo, "saida.dvp" + sufixo};
  std::vector<std::string> temporarios = temporariosEm(p);
  std::sort(temporarios.begin(), temporarios.end());
  EXPECT_EQ(temporarios, esperados);
  ::kill(vivo, SIGKILL);
  ::waitpid(vivo, &estado, 0);
  // Once that process is gone, its files stay all the same: no writer recorded them.
  ASSERT_EQ(roda(escreveVolume(saida, 5)), 0);
  temporarios = temporariosEm(p);
  std::sort(temporarios.begin(), temporarios.end());
  EXPECT_EQ(temporarios, esperados);
  EXPECT_EQ(lidoPeloPrograma(saida, &erro), volumeDe(5)) << erro;
}

// A DVP output (description and samples) replaced by a run killed at each step of putting the
// pair in place: read back through the program's reader, the pair is the old one whole until
// the list of renames is committed and the new one whole after (the reading finishes it), never
// the old description over the new samples; the next run writes it whole and leaves no
// temporary.
TEST(GravacaoArquivo, ParDVPInteiroEmQualquerInstante)
{
  const std::string p = pastaLimpa("par");
  const std::string saida = p + "/par.dvp";
  const struct {
    const char* chamada; // the system call before which the run is killed ("": not killed)
    int vez;             // its count
    bool novo;           // the pair read back is the new one
  } casos[] = {
      {"linkat", 1, false},   // the description's temporary not yet named
      {"linkat", 2, false},   // the samples' not yet
      {"linkat", 3, false},    // the list's not yet
      {"renameat2", 1, false}, // the list written, not committed
      {"renameat", 1, true},   // committed, nothing renamed: the reading finishes it
      {"renameat", 2, true},   // the description renamed, not the samples
      {"unlinkat", 1, true},  // both renamed, the list still there
      {"unlinkat", 2, true},  // the list gone, the set's lock still there
      {"", 0, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.chamada) + " " + std::to_string(c.vez));
    ASSERT_EQ(roda(escreveVolume(saida, 1)), 0);
    ASSERT_EQ(temporariosEm(p), std::vector<std::string>{});
    if (c.vez > 0) {
      const std::string strace = std::string("strace -f -qq -o /dev/null -e trace=") + c.chamada +
                                 " -e inject=" + c.chamada + ":signal=KILL:when=" + std::to_string(c.vez) + " ";
      EXPECT_EQ(roda(strace + escreveVolume(saida, 2)), 128 + SIGKILL);
    } else {
      EXPECT_EQ(roda(escreveVolume(saida, 2)), 0);
    }
    std::string erro;
    EXPECT_EQ(lidoPeloPrograma(saida, &erro), volumeDe(c.novo ? 2 : 1)) << erro;
    // Read again (nothing left to put back), then written again over it.
    EXPECT_EQ(lidoPeloPrograma(saida, &erro), volumeDe(c.novo ? 2 : 1)) << erro;
    ASSERT_EQ(roda(escreveVolume(saida, 3)), 0);
    EXPECT_EQ(lidoPeloPrograma(saida, &erro), volumeDe(3)) << erro;
    EXPECT_EQ(temporariosEm(p), std::vector<std::string>{});
  }
}

// Run as a user without privileges, as a user meets them: a folder in which the new file
// cannot be made and a shared folder with the sticky bit (whose file belongs to another user)
// are named as the reason, and a file protected from writing (its mode, or another user's file)
// is refused with its permissions named; all before anything is written, both by the check the
// operations run before their question and by the writing itself. The old file stays.
TEST(GravacaoArquivo, PastaOuArquivoQueRecusamSaoDitosAntes)
{
  const bool superusuario = ::geteuid() == 0;
  char modelo[] = "/tmp/tarn_recusa_XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string raiz = modelo;
  ASSERT_EQ(::chmod(raiz.c_str(), 0755), 0);
  const uid_t usuario = superusuario ? NINGUEM : ::geteuid();
  const gid_t grupo = superusuario ? NINGUEM : ::getegid();
  auto pasta = [&](const std::string& nome, mode_t modo, bool doUsuario) {
    const std::string c = raiz + "/" + nome;
    EXPECT_EQ(::mkdir(c.c_str(), 0700), 0);
    if (doUsuario) {
      EXPECT_EQ(::chown(c.c_str(), usuario, grupo), 0);
    }
    EXPECT_EQ(::chmod(c.c_str(), modo), 0);
    return c;
  };
  auto arquivo = [&](const std::string& c, mode_t modo, bool doUsuario) {
    escreveArquivo(c, "antigo\n");
    if (doUsuario) {
      EXPECT_EQ(::chown(c.c_str(), usuario, grupo), 0);
    }
    EXPECT_EQ(::chmod(c.c_str(), modo), 0);
    return c;
  };
  // Without the superuser's rights the other user's files cannot be made: the user's own folder
  // is then made read-only after its file.
  const std::string fechada = pasta("fechada", superusuario ? 0755 : 0700, !superusuario);
  const std::string propria = pasta("propria", 0755, true);
  const struct {
    const char* caso;
    std::string caminho;
    std::string razao;   // the reason the message gives
    std::string sistema; // the system's words in it
    bool outroUsuario;   // needs another user's file
  } casos[] = {
      {"pasta sem escrita", arquivo(fechada + "/saida.txt", 0666, true),
       "A pasta " + fechada + " nao permite criar arquivos", std::strerror(EACCES), false},
      {"pasta compartilhada", superusuario ? arquivo(pasta("compartilhada", 01777, false) + "/saida.txt", 0666, false) : "",
       "so permite ao dono de um arquivo substitui-lo, e este arquivo pertence a outro usuario",
       std::strerror(EPERM), true},
      {"arquivo 0444", arquivo(propria + "/protegido.txt", 0444, true),
       "O arquivo esta protegido contra gravacao (permissoes r--r--r--).", std::strerror(EACCES), false},
      {"arquivo de outro usuario", superusuario ? arquivo(propria + "/alheio.txt", 0644, false) : "",
       "O arquivo esta protegido contra gravacao (permissoes rw-r--r--).", std::strerror(EACCES), true},
      {"volume com amostras protegidas", arquivo(propria + "/volume.dat", 0444, true),
       "O arquivo esta protegido contra gravacao (permissoes r--r--r--).", std::strerror(EACCES), false},
  };
  if (!superusuario) {
    ASSERT_EQ(::chmod(fechada.c_str(), 0555), 0);
  }
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (c.outroUsuario && !superusuario) {
      CASO_SEM_REQUISITO(c.caso, "o superusuario, que faz o arquivo de outro usuario");
      continue;
    }
    const std::string antes = leArquivo(c.caminho);
    const bool volume = c.caminho.find("volume") != std::string::npos;
    const std::string saida = volume ? propria + "/volume.dvp" : c.caminho;
    const std::string resposta = comoUsuarioComum([&]() -> std::string {
      // What the operations check before their question, then the writing itself.
      std::string r = ArquivosDeSaida::impedimento(ArquivosDeSaida::escritos(saida)) + "\x1f";
      bool escreveu = false;
      if (volume) {
        ArquivoDVP a;
        a.setNomeArquivo(saida.c_str());
        a.setTipoAtributo("float");
        a.setGrid(GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 4.0f, 4.0f));
        try {
          a.iniciaEscrita();
          escreveu = true;
        } catch (const ExcecaoBase& e) {
          r += e.getMensagem();
        }
      } else {
        std::string erro;
        GravacaoArquivo::grava(c.caminho, [&](FILE* f) { escreveu = true; return escreveTexto(f, "novo\n"); }, &erro);
        r += erro;
      }
      return r + "\x1f" + (escreveu ? "escreveu" : "nada");
    });
    const size_t s1 = resposta.find('\x1f'), s2 = resposta.rfind('\x1f');
    ASSERT_TRUE(s1 != std::string::npos && s2 != s1) << resposta;
    const std::string verificacao = resposta.substr(0, s1), escrita = resposta.substr(s1 + 1, s2 - s1 - 1);
    const std::string inicio = "Erro na abertura de arquivo para gravacao.\n" + c.caminho + "\n\n";
    for (const std::string& m : {verificacao, escrita}) {
      EXPECT_EQ(m.compare(0, inicio.size(), inicio), 0) << m;
      EXPECT_NE(m.find(c.razao), std::string::npos) << m;
      EXPECT_NE(m.find(c.sistema), std::string::npos) << m;
    }
    EXPECT_EQ(resposta.substr(s2 + 1), "nada") << "refused only after writing";
    EXPECT_EQ(leArquivo(c.caminho), antes);
  }
  // The user's own file in the user's folder is written.
  const std::string livre = arquivo(propria + "/livre.txt", 0644, true);
  const std::string resposta = comoUsuarioComum([&] {
    std::string erro = ArquivosDeSaida::impedimento({livre});
    if (GravacaoArquivo::grava(livre, [](FILE* f) { return escreveTexto(f, "novo\n"); }, &erro))
      erro += "gravou";
    return erro;
  });
  EXPECT_EQ(resposta, "gravou");
  EXPECT_EQ(leArquivo(livre), "novo\n");
  ::chmod(fechada.c_str(), 0755);
  std::system(("rm -rf '" + raiz + "'").c_str());
}

// The replacement keeps what the old file carried, as getfacl and getfattr show it: an access
// list entry for another user, the owning group's narrower permission (with a list, the mode's
// group bits are the list's mask) and an extended attribute of the user, for a small file and
// for a volume's samples; and a file without a list, in a folder whose default list would give a
// new file one, stays without.
TEST(GravacaoArquivo, SubstituicaoGuardaListaEAtributos)
{
  const std::string p = pastaLimpa("atributos");
  auto mostra = [](const std::string& c) {
    return saidaDe("getfacl -cp '" + c + "' 2>&1; getfattr -d --absolute-names '" + c + "' 2>&1");
  };
  const std::string pequeno = p + "/lista.txt", volume = p + "/volume.dvp", amostras = p + "/volume.dat";
  escreveArquivo(pequeno, "antigo\n");
  ASSERT_EQ(roda(escreveVolume(volume, 1)), 0);
  for (const std::string& c : {pequeno, amostras}) {
    ASSERT_EQ(::chmod(c.c_str(), 0640), 0);
    ASSERT_EQ(roda("setfacl -m u:nobody:rw '" + c + "' && setfattr -n user.origem -v levantamento '" + c + "'"), 0);
  }
  const std::string listaPequeno = mostra(pequeno), listaAmostras = mostra(amostras);
  ASSERT_NE(listaPequeno.find("user:nobody:rw-"), std::string::npos) << listaPequeno;
  ASSERT_NE(listaPequeno.find("group::r--"), std::string::npos) << listaPequeno;
  ASSERT_NE(listaPequeno.find("user.origem=\"levantamento\""), std::string::npos) << listaPequeno;
  struct stat antes;
  ASSERT_EQ(::stat(pequeno.c_str(), &antes), 0);

  ASSERT_TRUE(GravacaoArquivo::grava(pequeno, [](FILE* f) { return escreveTexto(f, "novo\n"); }));
  ASSERT_EQ(roda(escreveVolume(volume, 2)), 0);
  EXPECT_EQ(leArquivo(pequeno), "novo\n");
  EXPECT_EQ(leValores<float>(amostras), volumeDe(2));
  EXPECT_EQ(mostra(pequeno), listaPequeno);
  EXPECT_EQ(mostra(amostras), listaAmostras);
  struct stat depois;
  ASSERT_EQ(::stat(pequeno.c_str(), &depois), 0);
  EXPECT_EQ(depois.st_mode & 07777, antes.st_mode & 07777);

  // A folder whose default list grants nobody everything: the old file had no list.
  const std::string herda = p + "/herda";
  ASSERT_EQ(::mkdir(herda.c_str(), 0755), 0);
  escreveArquivo(herda + "/sem.txt", "antigo\n");
  ASSERT_EQ(::chmod((herda + "/sem.txt").c_str(), 0640), 0);
  ASSERT_EQ(roda("setfacl -d -m u:nobody:rwx '" + herda + "'"), 0);
  const std::string semLista = mostra(herda + "/sem.txt");
  ASSERT_TRUE(GravacaoArquivo::grava(herda + "/sem.txt", [](FILE* f) { return escreveTexto(f, "novo\n"); }));
  EXPECT_EQ(mostra(herda + "/sem.txt"), semLista);
  EXPECT_EQ(semLista.find("nobody"), std::string::npos) << semLista;
}
