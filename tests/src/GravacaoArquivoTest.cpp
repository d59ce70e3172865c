// A file written whole or not at all: the new bytes replace the old file through a temporary
// beside it, links stay links and the old permissions stay; every way a write can fail (the
// writer's own refusal, a full device, a folder that does not exist, a file-size limit met in
// a child process) answers false with the reason and leaves the old file byte for byte and no
// temporary behind. Every writer of horizons and tables goes through it, and the volume files a
// long run writes: their old files stay until the new ones are whole.
#include "ApoioArquivos.h"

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

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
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

// What f answers, run in a child process that may write no file beyond limite bytes (a write
// past them fails as on a full disk); empty when the child could not tell.
std::string noFilhoComLimite(rlim_t limite, const std::function<std::string()>& f)
{
  int canal[2];
  if (::pipe(canal) != 0)
    return "";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit r = {limite, limite};
    ::setrlimit(RLIMIT_FSIZE, &r);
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

  // A folder the user may not write (meaningless to the superuser, whom nothing stops).
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(p.c_str(), 0555), 0);
    std::string erro;
    EXPECT_FALSE(GravacaoArquivo::grava(velho, [](FILE* f) { return escreveTexto(f, "novo\n"); }, &erro));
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
      {"icz.xyz", [&](const char* c, std::string* e) { return h->exportaInlineCrosslineZ(c, e); }},
      {"xyz.xyz", [&](const char* c, std::string* e) { return h->exportaXYZ(&mapa, c, e); }},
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
      EXPECT_FALSE(temporariosEm(p).empty()) << "written beside the old files";
      if (abandona)
        a->abandonaEscrita();
      a.reset();
      EXPECT_TRUE(bytesDaPasta(p) == antes) << abandona;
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
