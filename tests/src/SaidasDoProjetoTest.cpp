// Horizon saves and exports and table saves, driven through their commands' dialogs on Xvfb as a
// user drives them: a path onto a file the project holds (its project, grid and object files,
// the save's list, a volume file of its Arquivos page, also through a link) is refused by name;
// an existing name is asked about even when it cannot be read; a write that fails on a full
// disk (a file-size limit) is shown in a message box and leaves the old file. The project's
// folder and the volume's folder are compared byte for byte around every refused action.
#include "ApoioArquivos.h"
#include "ApoioComandos.h"
#include "ApoioDVPUmByte.h"

#include "AcoesLut.h"
#include "ArquivoDVP.h"
#include "CmdExportarHorizonte.h"
#include "CmdSalvarHorizonte.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "KelCtlLeakSuppressions.h"

namespace {

class SaidasDoProjeto : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    const std::string raiz = pastaDeTeste("saidas_do_projeto");
    std::system(("rm -rf '" + raiz + "'/*").c_str());
    pastaProjeto = raiz + "/campo";
    pastaDados = raiz + "/dados";
    ::mkdir(pastaProjeto.c_str(), 0777);
    ::mkdir(pastaDados.c_str(), 0777);
    projeto.reset(new Projeto("campo", pastaProjeto.c_str(), "Tempo", grid()));

    horizonte = new Horizonte();
    horizonte->setNome("topo");
    horizonte->setGrid(grid());
    for (int l = 0; l < horizonte->getLinhas(); ++l)
      for (int c = 0; c < horizonte->getColunas(); ++c) {
        horizonte->setAltura(l, c, 0.004f * (l + 2 * c + 1));
        horizonte->setAtributo(l, c, 1);
      }
    projeto->adicionaHorizonte(horizonte);
    lut1D = new Lut1D(256);
    lut1D->setNome("minha");
    projeto->adicionaLut1D(lut1D);
    lut2D = new Lut2DComEstatistica(64, 64);
    lut2D->setNome("plano");
    projeto->adicionaLut2D(lut2D);
    projeto->adicionaArquivo(volumeDeUmByte(pastaDados + "/vol.dvp"));
    projeto->salva();
    ASSERT_GT(tamanhoArquivo(pastaProjeto + "/campo.pcq"), 0);
    ASSERT_GT(tamanhoArquivo(pastaDados + "/vol.dat"), 0);
  }
  void TearDown() override
  {
    projeto.reset();
    ComandoFixture::TearDown();
  }

  static GridVolumetrico grid() { return GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f); }

  // A one-byte DVP file of the grid, reopened as the Arquivos page holds it.
  static ArquivoVolumetrico* volumeDeUmByte(const std::string& caminho)
  {
    escreveDVPUmByte(caminho, grid());
    auto* lido = new ArquivoDVP(caminho.c_str());
    lido->setNome(caminho.c_str());
    return lido;
  }

  // Both folders, byte for byte.
  std::map<std::string, std::string> estado() const
  {
    std::map<std::string, std::string> m;
    for (const auto& [nome, bytes] : bytesDaPasta(pastaProjeto))
      m["campo/" + nome] = bytes;
    for (const auto& [nome, bytes] : bytesDaPasta(pastaDados))
      m["dados/" + nome] = bytes;
    return m;
  }

  // The list chooser's row chosen, then OK.
  static PassoDeComando formato(int linha)
  {
    return {"formato", [=]() {
              KelElement* d = keltest::shownPopup();
              KelElement* l = d ? keltest::findOfClass(d, KEL_CLASS_LIST) : nullptr;
              if (!l || !clicaLinha(l, linha))
                return false;
              clicaBotao(KelGetHandle("KelListOkButton"));
              return true;
            }};
  }

  // The four saves, each run with the steps that answer its dialogs up to the file chooser
  // (the path typed) followed by the steps given.
  struct Saida {
    const char* nome;
    const char* titulo; // of its messages
    std::function<void(SaidasDoProjeto*, const std::string&, std::vector<PassoDeComando>)> executa;
  };
  static std::vector<Saida> saidas()
  {
    auto comEscolha = [](std::vector<PassoDeComando> antes, const std::string& caminho, std::vector<PassoDeComando> depois) {
      antes.push_back(salvarComo(caminho, nullptr));
      antes.insert(antes.end(), depois.begin(), depois.end());
      encadeia(antes);
    };
    return {
        {"salvar horizonte", "Horizonte",
         [=](SaidasDoProjeto* t, const std::string& c, std::vector<PassoDeComando> d) {
           comEscolha({}, c, d);
           CmdSalvarHorizonte(t->projeto.get(), t->horizonte).executa();
         }},
        {"exportar inline crossline z", "Horizonte",
         [=](SaidasDoProjeto* t, const std::string& c, std::vector<PassoDeComando> d) {
           comEscolha({formato(0)}, c, d);
           CmdExportarHorizonte(t->projeto.get(), t->horizonte).executa();
         }},
        {"exportar x y z", "Horizonte",
         [=](SaidasDoProjeto* t, const std::string& c, std::vector<PassoDeComando> d) {
           comEscolha({formato(1)}, c, d);
           CmdExportarHorizonte(t->projeto.get(), t->horizonte).executa();
         }},
        {"salvar lut1d", "Lut1D",
         [=](SaidasDoProjeto* t, const std::string& c, std::vector<PassoDeComando> d) {
           comEscolha({}, c, d);
           AcoesLut::salvaLut1D(t->projeto.get(), t->lut1D);
         }},
        {"salvar lut2d", "Lut2D",
         [=](SaidasDoProjeto* t, const std::string& c, std::vector<PassoDeComando> d) {
           comEscolha({}, c, d);
           AcoesLut::salvaLut2D(t->projeto.get(), t->lut2D);
         }},
    };
  }

  std::string pastaProjeto, pastaDados;
  std::unique_ptr<Projeto> projeto;
  Horizonte* horizonte = nullptr;
  Lut1D* lut1D = nullptr;
  Lut2DComEstatistica* lut2D = nullptr;
};

} // namespace

TEST_F(SaidasDoProjeto, ArquivoDoProjetoRecusadoPeloNome)
{
  const std::string raiz = pastaProjeto.substr(0, pastaProjeto.rfind('/'));
  // A link outside both folders that leads to the project's grid file.
  ASSERT_EQ(::symlink((pastaProjeto + "/campo.grid").c_str(), (raiz + "/atalho.hzn").c_str()), 0);
  ASSERT_EQ(::symlink(pastaProjeto.c_str(), (raiz + "/mesma_pasta").c_str()), 0);
  const std::vector<std::string> recusados = {
      pastaProjeto + "/campo.pcq",
      pastaProjeto + "/horizonte_001.ocq",
      pastaProjeto + "/lut1d_011.ocq",
      pastaProjeto + "/lut2d_001.ocq",
      // Names the save writes that are not there now: another object's file, the save's list.
      pastaProjeto + "/fatia_001.ocq",
      pastaProjeto + "/campo.pcq.lista",
      pastaDados + "/vol.dvp",
      pastaDados + "/vol.dat",
      raiz + "/atalho.hzn",
      // The project's folder under another name.
      raiz + "/mesma_pasta/campo.grid",
      // The folder's lock, which a file written over it would undo, and the name it is made
      // under before it takes its own.
      pastaProjeto + "/.projeto.trava",
      pastaProjeto + "/.projeto.trava.123-456",
  };
  // Every path through one horizon and one table save (they share the check); the project file
  // and a volume's samples through the others.
  for (const Saida& s : saidas())
    for (const std::string& caminho : recusados) {
      const std::string nome = s.nome;
      if (nome != "salvar horizonte" && nome != "salvar lut1d" && caminho != recusados[0] && caminho != recusados[7])
        continue;
      SCOPED_TRACE(nome + " " + caminho);
      const auto antes = estado();
      std::string titulo, texto;
      s.executa(this, caminho, {caixa(&titulo, &texto, nullptr)});
      keltest::endPendingSteps();
      EXPECT_EQ(titulo, s.titulo);
      EXPECT_EQ(texto, "O arquivo de saida nao pode ser um arquivo do projeto.\nO arquivo [" + caminho +
                           "] é usado pelo projeto campo.");
      EXPECT_EQ(estado(), antes);
    }

  // A file of the project folder the save does not own is an ordinary output, even with a name
  // close to the project's.
  for (const Saida& s : saidas()) {
    SCOPED_TRACE(s.nome);
    const std::string caminho = pastaProjeto + "/campo.grid.txt";
    std::remove(caminho.c_str());
    s.executa(this, caminho, {});
    keltest::endPendingSteps();
    EXPECT_GT(tamanhoArquivo(caminho), 0);
  }
}

TEST_F(SaidasDoProjeto, NomeExistentePerguntaMesmoIlegivel)
{
  const std::string ilegivel = pastaDados + "/ilegivel.txt", pendente = pastaDados + "/pendente.txt";
  escreveArquivo(ilegivel, "do usuario\n");
  ASSERT_EQ(::chmod(ilegivel.c_str(), 0), 0);
  // A link to a file that does not exist yet: the name is there.
  ASSERT_EQ(::symlink("ainda_nao.txt", pendente.c_str()), 0);
  for (const Saida& s : saidas())
    for (const std::string& caminho : {ilegivel, pendente}) {
      SCOPED_TRACE(std::string(s.nome) + " " + caminho);
      const auto antes = estado();
      std::vector<std::string> visto;
      s.executa(this, caminho, {alarme(2, &visto, nullptr)});
      keltest::endPendingSteps();
      ASSERT_GE(visto.size(), 3u);
      EXPECT_EQ(visto[0], "Arquivo");
      EXPECT_EQ(visto[1], "O arquivo [" + caminho + "] já existe.");
      EXPECT_EQ(visto[2], "Sobrescrever?");
      EXPECT_EQ(estado(), antes);
    }
  // "Sim" writes through the link.
  std::vector<std::string> visto;
  saidas()[0].executa(this, pendente, {alarme(1, &visto, nullptr)});
  keltest::endPendingSteps();
  EXPECT_GT(tamanhoArquivo(pastaDados + "/ainda_nao.txt"), 0);
  ::chmod(ilegivel.c_str(), 0644);
}

TEST_F(SaidasDoProjeto, GravacaoQueFalhaMostraOMotivoEGuardaOArquivo)
{
  const std::string caminho = pastaDados + "/antigo.txt";
  const std::string antigo = "o arquivo antigo, que fica\n";
  for (const Saida& s : saidas()) {
    SCOPED_TRACE(s.nome);
    escreveArquivo(caminho, antigo);
    const auto antes = estado();
    std::string titulo, texto;
    std::vector<std::string> pergunta;
    {
      LimiteDeTamanho limite(64);
      s.executa(this, caminho, {alarme(1, &pergunta, nullptr), caixa(&titulo, &texto, nullptr)});
    }
    keltest::endPendingSteps();
    EXPECT_EQ(titulo, s.titulo);
    const std::string inicio = "Erro na gravacao de arquivo.\n" + caminho + "\n\nMensagem do sistema operacional:\n";
    EXPECT_EQ(texto.substr(0, inicio.size()), inicio);
    EXPECT_NE(texto.find(std::strerror(EFBIG)), std::string::npos) << texto;
    EXPECT_EQ(estado(), antes);

    // Without the limit the same save replaces the file.
    s.executa(this, caminho, {alarme(1, &pergunta, nullptr)});
    keltest::endPendingSteps();
    EXPECT_NE(leArquivo(caminho), antigo);
  }
}
