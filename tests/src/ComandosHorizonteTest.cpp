// The horizon commands through their dialogs, with real clicks and typing: loading (a bad file
// refused), saving with the overwrite question, export and import in both formats, the
// composition refused, and tracking (seeds off the grid dropped, the form keeping its values,
// the process window mid-run, a refused start). Pictures of the dialogs are saved.
#include "ApoioArquivos.h"
#include "ApoioComandos.h"
#include "ApoioProcesso.h"
#include "Aviso.h"
#include "CmdCarregarHorizonte.h"
#include "CmdComporHorizonte.h"
#include "CmdExportarHorizonte.h"
#include "CmdImportarHorizonte.h"
#include "CmdRastrearHorizonte.h"
#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "CmdSalvarHorizonte.h"
#include "DonoDeProcessos.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Janela.h"
#include "JanelaProcesso.h"
#include "Lista.h"
#include "Observador.h"
#include "Projeto.h"
#include "RastreadorOtimizador.h"
#include "Semente.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class ComandosHorizonte : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    processos_inicia();
    projeto.reset(new Projeto("campo", TARN_TEST_OUTPUT, "Tempo", grid()));
    projeto->adicionaObservador(&observa);
  }
  // The loop turned until n loads in all have ended.
  void esperaCargas(int n)
  {
    ASSERT_TRUE(stepUntil([&] { return dono.encerradas == n && processos_numero() == 0; }, 60));
  }
  void TearDown() override
  {
    esvaziaProcessos();
    projeto.reset();
    ComandoFixture::TearDown();
  }

  static GridVolumetrico grid(int incremento = 2)
  {
    return GridVolumetrico(100, 110, incremento, 1, 4, 1, 0.0f, 0.2f, 0.004f);
  }

  // A horizon of the grid, heights from the node's place.
  Horizonte* horizonte(const char* nome, int incremento = 2)
  {
    auto* h = new Horizonte();
    h->setNome(nome);
    h->setGrid(grid(incremento));
    for (int l = 0; l < h->getLinhas(); ++l)
      for (int c = 0; c < h->getColunas(); ++c) {
        h->setAltura(l, c, 0.004f * (l + 2 * c + 1));
        h->setAtributo(l, c, l + c);
      }
    projeto->adicionaHorizonte(h);
    return h;
  }

  // The list chooser: the rows clicked, then OK.
  static PassoDeComando escolheLinha(int linha, std::string* titulo, const char* foto)
  {
    return escolheLinhas({linha}, titulo, foto);
  }
  static PassoDeComando escolheLinhas(std::vector<int> linhas, std::string* titulo, const char* foto)
  {
    return {"lista", [=]() {
              KelElement* d = keltest::shownPopup();
              KelElement* l = d ? keltest::findOfClass(d, KEL_CLASS_LIST) : nullptr;
              if (!l)
                return false;
              for (int linha : linhas)
                if (!clicaLinha(l, linha))
                  return false;
              *titulo = str(KelGetAttribute(d, "TITLE"));
              if (foto)
                fotografa(d, foto);
              clicaBotao(KelGetHandle("KelListOkButton"));
              return true;
            }};
  }

  static PassoDeComando abre(const std::string& caminho, const char* foto) { return abreArquivo(caminho, foto); }

  // The formatted-input form's fields as it shows them, before anything is typed.
  static PassoDeComando campos(std::vector<std::string>* valores)
  {
    return {"campos", [=]() {
              KelElement* d = keltest::shownPopup();
              KelElement* ok = KelGetHandle("kelDataEntryOkButton");
              if (!d || !ok || KelGetDialog(ok) != d)
                return false;
              valores->clear();
              for (KelElement* c : todos(d, KEL_CLASS_TEXT))
                valores->push_back(str(KelGetAttribute(c, "VALUE")));
              return true;
            }};
  }

  // A volume of the grid (51 samples, 4 crosslines, 6 inlines) with a Ricker event dipping
  // along the crosslines, peaking at sample 20 + crossline index.
  void volumeComRefletor()
  {
    auto* v = new VolumeUChar(51, 4, 6);
    v->setGrid(grid());
    v->setNome("vol");
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 4; ++j)
        for (int t = 0; t < 51; ++t) {
          const double x = 0.4 * (t - 20 - j);
          v->getAmostras()[t + (j + i * 4) * 51] = static_cast<unsigned char>(127 + 110 * (1 - 2 * x * x) * std::exp(-x * x));
        }
    projeto->adicionaVolume(v);
  }

  struct Observa : Observador {
    std::vector<int> codigos;
    void atualiza(Observavel*, Aviso* aviso) override { codigos.push_back(aviso ? aviso->getCodigo() : 0); }
  } observa;
  std::unique_ptr<Projeto> projeto;
  DonoDeProcessos dono;
};

TEST_F(ComandosHorizonte, CarregarRecusaArquivoInvalidoESalvarPerguntaAntesDeSobrescrever)
{
  const std::string dir = pastaDeTeste("cmd_horizonte");
  Horizonte* h = horizonte("h1");
  std::remove((dir + "/h1.hzn").c_str());
  encadeia({salvarComo(dir + "/h1.hzn", "cmd_horizonte_salvar.png")});
  CmdSalvarHorizonte(projeto.get(), h).executa();
  const std::string salvo = leArquivo(dir + "/h1.hzn");
  ASSERT_FALSE(salvo.empty());

  // Declined overwrite: the file stays as it was.
  h->setAltura(1, 1, 0.1f);
  std::vector<std::string> alarme;
  encadeia({salvarComo(dir + "/h1.hzn", nullptr), ComandoFixture::alarme(2, &alarme, "cmd_horizonte_sobrescrever.png")});
  CmdSalvarHorizonte(projeto.get(), h).executa();
  ASSERT_GE(alarme.size(), 2u);
  EXPECT_EQ(alarme[0], "Arquivo");
  EXPECT_EQ(leArquivo(dir + "/h1.hzn"), salvo);

  encadeia({abre(dir + "/h1.hzn", nullptr)});
  CmdCarregarHorizonte(projeto.get(), &dono).executa();
  esperaCargas(1);
  ASSERT_EQ(projeto->getHorizontes()->getNumero(), 2);
  auto* carregado = static_cast<Horizonte*>(projeto->getHorizontes()->get(1));
  EXPECT_EQ(std::string(carregado->getNome()), dir + "/h1.hzn");
  EXPECT_FLOAT_EQ(carregado->getAltura(2, 3), h->getAltura(2, 3));
  EXPECT_EQ(carregado->getLut1D(), projeto->getLut1DPadrao());
  EXPECT_EQ(observa.codigos, std::vector<int>{1});

  // A file that gives no horizon adds nothing.
  escreveArquivo(dir + "/lixo.hzn", "isto nao e um horizonte\n");
  std::string titulo, texto;
  encadeia({abre(dir + "/lixo.hzn", "cmd_horizonte_abrir.png"), caixa(&titulo, &texto, "cmd_horizonte_invalido.png")});
  CmdCarregarHorizonte(projeto.get(), &dono).executa();
  esperaCargas(2);
  EXPECT_EQ(titulo, "Horizonte");
  EXPECT_EQ(texto, "Arquivo Inválido");
  EXPECT_EQ(projeto->getHorizontes()->getNumero(), 2);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
}

TEST_F(ComandosHorizonte, ExportarEImportarNosDoisFormatos)
{
  const std::string dir = pastaDeTeste("cmd_horizonte_xyz");
  Horizonte* h = horizonte("h2");
  for (int formato = 0; formato < 2; ++formato) {
    SCOPED_TRACE(formato);
    const std::string caminho = dir + "/h2_" + std::to_string(formato) + ".xyz";
    std::remove(caminho.c_str());
    std::string titulo;
    encadeia({escolheLinha(formato, &titulo, formato == 0 ? "cmd_horizonte_formato.png" : nullptr),
              salvarComo(caminho, formato == 0 ? "cmd_horizonte_exportar.png" : nullptr)});
    CmdExportarHorizonte(projeto.get(), h).executa();
    EXPECT_EQ(titulo, "Formato");
    ASSERT_GT(tamanhoArquivo(caminho), 0);

    encadeia({escolheLinha(formato, &titulo, nullptr), abre(caminho, formato == 0 ? "cmd_horizonte_importar.png" : nullptr)});
    const int antes = projeto->getHorizontes()->getNumero();
    CmdImportarHorizonte importar(projeto.get(), &dono);
    importar.executa();
    ASSERT_NE(importar.getProcesso(), nullptr);
    esperaCargas(formato + 1);
    ASSERT_EQ(projeto->getHorizontes()->getNumero(), antes + 1);
    auto* importado = static_cast<Horizonte*>(projeto->getHorizontes()->get(antes));
    EXPECT_EQ(std::string(importado->getNome()), caminho);
    EXPECT_NEAR(importado->getAltura(1, 2), h->getAltura(1, 2), 1e-4);
  }
  EXPECT_EQ(observa.codigos, (std::vector<int>{1, 1}));
}

TEST_F(ComandosHorizonte, ComposicaoRecusadaComIncrementosDiferentes)
{
  Horizonte* a = horizonte("a");
  horizonte("b", 4);
  std::string titulo, texto, tituloLista;
  // Row 1 is "b", the horizon of another inline increment.
  encadeia({escolheLinha(1, &tituloLista, "cmd_horizonte_compor.png"),
            caixa(&titulo, &texto, "cmd_horizonte_compor_recusado.png")});
  CmdComporHorizonte compor(projeto.get(), a);
  compor.executa();
  EXPECT_EQ(tituloLista, "Horizontes");
  EXPECT_EQ(titulo, "Horizonte");
  EXPECT_EQ(texto, "Não foi possível realizar a composição\nVerifique se os horizontes possuem os mesmos incrementos "
                   "INLINE e CROSSLINE");
  EXPECT_EQ(compor.getResultado(), nullptr);
  EXPECT_EQ(projeto->getHorizontes()->getNumero(), 2);
}

TEST_F(ComandosHorizonte, RastrearDeSementesNoGridComOFormularioGuardado)
{
  volumeComRefletor();
  // One seed off the grid (inline 101), one on it.
  projeto->adicionaSemente(new Semente(101, 2, 0.084f));
  projeto->adicionaSemente(new Semente(104, 2, 0.084f));
  horizonte("horizonte001");

  std::string volume;
  std::vector<std::string> rotulos;
  std::string sementes;
  encadeia({escolheLinha(0, &volume, "cmd_horizonte_volume.png"), escolheLinhas({0, 1}, &sementes, "cmd_horizonte_sementes.png"),
            formulario({"2", "2", nullptr, nullptr}, &rotulos, "cmd_horizonte_rastrear.png")});
  CmdRastrearHorizonte cmd(projeto.get());
  cmd.executa();
  // The recovery copy's snapshot the later one continues: the new horizon, before its nodes.
  projeto->instantaneo();
  EXPECT_EQ(volume, "Volume");
  EXPECT_EQ(sementes, "Sementes");
  ASSERT_NE(cmd.getHorizonte(), nullptr);
  EXPECT_STREQ(cmd.getHorizonte()->getNome(), "horizonte002");
  EXPECT_EQ(std::vector<int>(CmdRastrearHorizonte::parametros, CmdRastrearHorizonte::parametros + 4),
            (std::vector<int>{2, 2, 127, 255}));
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
  ASSERT_NE(cmd.getRastreador(), nullptr);
  std::unique_ptr<RastreadorOtimizador> r(cmd.getRastreador());
  std::unique_ptr<JanelaProcesso> janela(cmd.getJanela());
  for (int k = 0; k < 5; ++k)
    processos_executa_passo();
  // The process window (the newest with the process panels), mid-run.
  KelElement* processo = KelGetDialog(KelGetHandle("hbox"));
  ASSERT_NE(processo, nullptr);
  const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (!gtk_widget_get_mapped(kelgtkWidget(processo)) && g_get_monotonic_time() < limite) {
    g_usleep(5000);
    drain();
  }
  ASSERT_TRUE(gtk_widget_get_mapped(kelgtkWidget(processo)));
  drain();
  EXPECT_EQ(r->getEstado(), Processo::EXECUTANDO);
  fotografa(processo, "cmd_horizonte_processo.png");
  rodaAteOFim(*r);
  EXPECT_EQ(r->getEstado(), Processo::ENCERRADO);
  for (int l = 0; l < 6; ++l)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(cmd.getHorizonte()->getAltura(l, c), 0.004f * (20 + c), 0.0041f) << l << "," << c;
  // What the tracker wrote on its thread is in the next snapshot: it is, file for file, the
  // project written whole.
  std::map<std::string, std::string> copia, inteiro;
  for (const CopiaDeRecuperacao::Pedaco& p : projeto->instantaneo())
    copia[p.nome] = p.conteudo();
  DestinoMemoria memoria;
  EscritaDoProjeto::escreve(*projeto, memoria);
  for (const CopiaDeRecuperacao::Pedaco& p : memoria.escritos)
    inteiro[p.nome] = p.conteudo();
  EXPECT_EQ(copia, inteiro);
  janela.reset();
}

// A seed whose code lies outside "Menor valor".."Maior valor": the tracker cannot leave it, and
// the user is told so before the tracking (which may leave a horizon of that one node).
TEST_F(ComandosHorizonte, SementeForaDaFaixaEDita)
{
  volumeComRefletor();
  // On the event's peak (code 237), above a band that ends at 200.
  projeto->adicionaSemente(new Semente(104, 2, 0.084f));
  const int guardados[4] = {CmdRastrearHorizonte::parametros[0], CmdRastrearHorizonte::parametros[1],
                            CmdRastrearHorizonte::parametros[2], CmdRastrearHorizonte::parametros[3]};
  std::string volume, sementes, titulo, texto;
  std::vector<std::string> rotulos;
  encadeia({escolheLinha(0, &volume, nullptr), escolheLinhas({0}, &sementes, nullptr),
            formulario({"2", "2", "0", "200"}, &rotulos, nullptr), caixa(&titulo, &texto, nullptr)});
  CmdRastrearHorizonte cmd(projeto.get());
  cmd.executa();
  EXPECT_EQ(titulo, "Rastreamento de Horizonte");
  EXPECT_EQ(texto, "Semente em inline 104, crossline 2, Tempo 0.084: valor 237.\nFora da faixa de Menor valor (0) a "
                   "Maior valor (200): o rastreamento so aceita amostras dentro dela, e pode nao passar dessas "
                   "sementes.");
  ASSERT_NE(cmd.getRastreador(), nullptr);
  std::unique_ptr<RastreadorOtimizador> r(cmd.getRastreador());
  std::unique_ptr<JanelaProcesso> janela(cmd.getJanela());
  rodaAteOFim(*r);
  janela.reset();
  std::copy(guardados, guardados + 4, CmdRastrearHorizonte::parametros);
}

TEST_F(ComandosHorizonte, RastreamentoRecusadoDeixaOHorizonteVazioAnunciado)
{
  volumeComRefletor();
  projeto->adicionaSemente(new Semente(104, 2, 0.084f));
  const int guardados[4] = {CmdRastrearHorizonte::parametros[0], CmdRastrearHorizonte::parametros[1],
                            CmdRastrearHorizonte::parametros[2], CmdRastrearHorizonte::parametros[3]};
  // The last confirmed form had a search window of 2: this one starts there.
  CmdRastrearHorizonte::parametros[1] = 2;
  // A trace window the tracker cannot hold: it refuses to start.
  std::string volume, sementes, titulo, texto;
  std::vector<std::string> rotulos, mostrados;
  encadeia({escolheLinha(0, &volume, nullptr), escolheLinhas({0}, &sementes, nullptr), campos(&mostrados),
            formulario({"1100000000", nullptr, nullptr, nullptr}, &rotulos, nullptr),
            caixa(&titulo, &texto, "cmd_horizonte_rastreamento_recusado.png")});
  CmdRastrearHorizonte cmd(projeto.get());
  cmd.executa();
  EXPECT_EQ(mostrados, (std::vector<std::string>{std::to_string(guardados[0]), "2", std::to_string(guardados[2]),
                                                   std::to_string(guardados[3])}));
  EXPECT_EQ(titulo, "Erro em Rastreamento de Horizonte");
  EXPECT_EQ(texto, "Erro de alocacao de memoria.\n");
  // The empty horizon stays in the project, announced; no tracker, no process window.
  ASSERT_NE(cmd.getHorizonte(), nullptr);
  EXPECT_STREQ(cmd.getHorizonte()->getNome(), "horizonte001");
  ASSERT_EQ(projeto->getHorizontes()->getNumero(), 1);
  EXPECT_EQ(projeto->getHorizontes()->get(0), cmd.getHorizonte());
  EXPECT_EQ(cmd.getHorizonte()->getLinhas() * cmd.getHorizonte()->getColunas(), 0);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
  EXPECT_EQ(cmd.getRastreador(), nullptr);
  EXPECT_EQ(cmd.getJanela(), nullptr);
  EXPECT_EQ(KelGetHandle("hbox"), nullptr);
  std::copy(guardados, guardados + 4, CmdRastrearHorizonte::parametros);
}

} // namespace
