// The project window's "Projeto" flows driven as a user drives them: every dialog (the
// new-project dialog, the grid and corner forms, the file chooser, the alarms and message
// boxes) answered from inside its modal loop by real clicks and keys, and the project folder
// read back.
#include "ApoioArquivos.h"
#include "ApoioCuboSegyio.h"
#include "ApoioDialogos.h"
#include "ApoioJanelaProcesso.h"
#include "ApoioLeituraRetida.h"
#include "ApoioPassos.h"
#include "ReceitasSegY.h"

#include "ArquivoVolumetrico.h"
#include "CopiaDeRecuperacao.h"
#include "ExcecaoProjetoAberto.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "LeituraAcompanhada.h"
#include "janelaprojeto/AbaProjeto.h"
#include "janelaprojeto/AbaArquivos.h"
#include "janelaprojeto/AbaSementes.h"
#include "janelaprojeto/AbaVolumes.h"
#include "Processo.h"
#include "Projeto.h"
#include "ScnKelView.h"
#include "ScnManipulatable.h"
#include "ScnManipulatableContainer.h"
#include "Semente.h"
#include "TarnCamera.h"
#include "VolumeUChar.h"
#include "criaArquivoVolumetrico.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "processos.h"
#include "ApoioRequisitos.h"
#include "../../bench/ApoioProjetoGrande.h"

#include <GL/gl.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <map>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using keltest::answerLater;
using keltest::shownPopup;

class JanelaProjetoDeTeste : public JanelaProjeto {
public:
  KelElement* getDialogo() const { return dialogo; }
  using JanelaProjeto::dialogo;
  using JanelaProjeto::mensagem;
  using JanelaProjeto::projeto;
};

using namespace passos;

// The titles of the dialogs (the toolkit's popups and message boxes) the call shows, each given
// up as soon as it is seen; "" when it shows none.
std::string dialogosDe(const std::function<void()>& chamada)
{
  auto vistos = std::make_shared<std::string>();
  keltest::answerLater("dialogosDe", [vistos]() {
    KelElement* d = keltest::shownPopup();
    GtkWidget* m = keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
    if (d || m) {
      *vistos += (d ? texto(KelGetAttribute(d, "TITLE")) : std::string(gtk_window_get_title(GTK_WINDOW(m)))) + ";";
      keltest::abandonDialogs();
    }
    return false;
  });
  chamada();
  // The watch ends with the call: it stays registered until then, whatever it saw.
  const std::map<guint, std::string> passosPendentes = keltest::pendingSteps();
  for (const auto& p : passosPendentes)
    if (p.second == "dialogosDe")
      g_source_remove(p.first);
  return *vistos;
}

class JanelaProjetoCicloTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    processos_inicia();
    criaImagens();
    pasta = pastaDeTeste("janela_projeto_ciclo");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    janela = std::make_unique<JanelaProjetoDeTeste>();
  }
  void TearDown() override
  {
    janela.reset();
    // As at the program's end, the scheduler lets go of what is left, its wake-up timer with it
    // (armed while a run waited), before the toolkit closes.
    processos_finaliza();
    DialogoFixture::TearDown();
  }

  // "Novo" answered through to the end: the project "nome" of the grid typed.
  void criaProjeto(const char* nome, const std::vector<std::string>& grid)
  {
    roteiro({novoProjeto(nome, pasta), formulario("Grid do projeto", grid, nullptr),
             formulario("Posicionamento do Grid", {"1", "2", "3", "4", "5", "6", "7", "8"}, nullptr)});
    janela->novoProjeto();
    keltest::endPendingSteps();
  }

  std::string resumo() const { return str(KelGetAttribute(janela->aba<AbaProjeto>()->getResumo(), "TITLE")); }

  // "Abrir" reads the project as a process: the loop turned until it has ended (the project
  // installed, or what it said shown and answered), its window gone.
  static void esperaAbertura()
  {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  }
  void abre()
  {
    janela->abrirProjeto();
    esperaAbertura();
    keltest::endPendingSteps();
  }

  // A one-byte DVP volume of 3 x 4 x 11 samples in the test's folder: its description's path.
  std::string escreveDVP() const
  {
    GridVolumetrico g(3, 7, 2, 10, 13, 1, 100.0f, 140.0f, 4.0f);
    g.setCantos(0, 0, 10, 0, 10, 10, 0, 10);
    const std::string dvp = pasta + "/vol.dvp";
    escreveArquivo(dvp, "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                            "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = vol.dat\n");
    escreveArquivo(pasta + "/vol.dat", std::string(3 * 4 * 11, '\x22'));
    return dvp;
  }

  // 64 inlines of 64 traces of 512 samples: 2 MiB, read an inline (32 KiB) at a time.
  static constexpr int64_t BYTES_GRANDE = 64 * 64 * 512;
  static GridVolumetrico gridGrande()
  {
    GridVolumetrico g(1, 64, 1, 1, 64, 1, 0.0f, 2044.0f, 4.0f);
    g.setCantos(0, 0, 640, 0, 640, 640, 0, 640);
    return g;
  }
  // That volume as a one-byte DVP in the folder onde ("grande.dvp", its samples in
  // "grande.dat", all different along every axis): its description's path.
  static std::string escreveVolumeGrande(const std::string& onde)
  {
    const GridVolumetrico g = gridGrande();
    const std::string dvp = onde + "/grande.dvp";
    escreveArquivo(dvp, "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                            "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = grande.dat\n");
    std::string amostras(static_cast<size_t>(BYTES_GRANDE), '\0');
    for (int64_t i = 0; i < BYTES_GRANDE; ++i)
      amostras[static_cast<size_t>(i)] = static_cast<char>((i * 7 + i / 512 * 13 + i / 32768 * 5) % 251);
    escreveArquivo(onde + "/grande.dat", amostras);
    return dvp;
  }

  // Create, save, open, save (AbrirESalvarDevolvemOMesmoProjeto).
  void abreESalva(const std::string& nome);

  std::string pasta;
  std::unique_ptr<JanelaProjetoDeTeste> janela;
};

const std::vector<std::string> GRID = {"1", "10", "1", "5", "20", "1", "0", "400", "4"};

// "Novo" writes the project folder with its ".pcq" and ".grid" at once; a zero increment is
// refused with the form shown again as typed; the second "Novo" closes the first project and
// offers the values typed last; cancelling its grid form leaves the window without a project.
TEST_F(JanelaProjetoCicloTest, NovoGravaPastaELembraOGrid)
{
  std::vector<std::string> primeiro, reapresentado, segundo;
  std::string recusa;
  std::vector<std::string> comZero = GRID;
  comZero[5] = "0";
  roteiro({novoProjeto("campo", pasta), formulario("Grid do projeto", comZero, &primeiro),
           mensagem(&recusa), formulario("Grid do projeto", GRID, &reapresentado, true, "formulario_grid.png"),
           formulario("Posicionamento do Grid", {"1", "2", "3", "4", "5", "6", "7", "8"}, nullptr, true,
                      "formulario_cantos.png")});
  janela->novoProjeto();
  keltest::endPendingSteps();
  // The project window with the summary; then, alone on the screen, the main view with the
  // project's outline.
  janela->mostra();
  showAndWait(janela->getDialogo());
  fotografa(janela->getDialogo(), "janela_projeto_resumo.png");
  KelHide(janela->getDialogo());
  janela->mostraVisualizacao();
  showAndWait(janela->getJanelaVisualizacao()->getDialogo());
  for (int n = 0; scnIdleRedraw() != KEL_RESULT_WAIT && n < 100; ++n) {
  }
  fotografaTela(janela->getJanelaVisualizacao()->getDialogo(), "janela_visualizacao_projeto.png");
  EXPECT_EQ(recusa, "Grid do projeto|Incremento inválido.");
  ASSERT_EQ(reapresentado.size(), 9u);
  for (size_t i = 0; i < 9; ++i)
    EXPECT_DOUBLE_EQ(std::stod(reapresentado[i]), std::stod(comZero[i])) << i;
  for (size_t i = 0; i < 9; ++i)
    EXPECT_DOUBLE_EQ(std::stod(primeiro[i]), 0.0) << i;

  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_EQ(leArquivo(pasta + "/campo/campo.pcq").rfind("versao = 8\n", 0), 0u);
  GridVolumetrico lido;
  FILE* f = std::fopen((pasta + "/campo/campo.grid").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(resumo().rfind("Projeto: campo\nCaminho: " + pasta + "/campo\n[Grid]\n  [Inline]\n    inicial = 1\n"
                           "    final = 10\n    incremento = 1\n  [Crossline]\n    inicial = 5\n    final = 20\n",
                           0),
            0u)
      << resumo();

  roteiro({alarme("Projeto", 1), novoProjeto("segundo", pasta), formulario("Grid do projeto", {}, &segundo, false)});
  janela->novoProjeto();
  keltest::endPendingSteps();
  ASSERT_EQ(segundo.size(), 9u);
  for (size_t i = 0; i < 9; ++i)
    EXPECT_DOUBLE_EQ(std::stod(segundo[i]), std::stod(GRID[i])) << i;
  EXPECT_EQ(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), "<Sem Projeto>");
}

// "Criar de arquivo": the suffix (last four characters, exact case) decides; a DVP file makes
// a project whose grid form offers the file's ranges and whose Arquivos list holds the file.
TEST_F(JanelaProjetoCicloTest, CriarDeArquivoPeloSufixo)
{
  const std::string dvp = escreveDVP();
  struct Caso {
    const char* nome;
    const char* mensagem; // "" when the suffix is accepted
  };
  const Caso casos[] = {
      {"sismica.cam", "Arquivo|Tipo de arquivo invalido"},
      {"sismica.Sgy", "Arquivo|Tipo de arquivo invalido"},
      {"sismica.txt", "Arquivo|Tipo de arquivo invalido"},
  };
  for (const Caso& c : casos) {
    const std::string caminho = pasta + "/" + c.nome;
    escreveArquivo(caminho, "x");
    std::string vista;
    roteiro({arquivo(caminho), mensagem(&vista)});
    janela->criarProjetoDeArquivo();
    keltest::endPendingSteps();
    EXPECT_EQ(vista, c.mensagem) << c.nome;
    EXPECT_EQ(janela->projeto, nullptr);
  }

  std::vector<std::string> oferecido;
  roteiro({arquivo(dvp), novoProjeto("de_arquivo", pasta), formulario("Grid do projeto", {}, &oferecido),
           formulario("Posicionamento do Grid", {}, nullptr)});
  janela->criarProjetoDeArquivo();
  keltest::endPendingSteps();
  ASSERT_NE(janela->projeto, nullptr);
  const std::vector<double> esperado = {3, 7, 2, 10, 13, 1, 100, 140, 4};
  ASSERT_EQ(oferecido.size(), 9u);
  for (size_t i = 0; i < 9; ++i)
    EXPECT_DOUBLE_EQ(std::stod(oferecido[i]), esperado[i]) << i;
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaArquivos>()->getLista(), "1")), dvp);
  EXPECT_EQ(leArquivo(pasta + "/de_arquivo/de_arquivo.pcq").rfind("versao = 8\n", 0), 0u);
}

// "Criar de arquivo" cancelled at the grid form or at "Posicionamento do Grid": the project's
// folder, made when its name was confirmed, is removed again; no project is left.
TEST_F(JanelaProjetoCicloTest, CriarDeArquivoCanceladoNaoDeixaAPastaVazia)
{
  const std::string dvp = escreveDVP();
  for (int cancelado = 0; cancelado < 2; ++cancelado) {
    const std::string nome = "cancelado" + std::to_string(cancelado);
    std::vector<passos::Passo> passos = {arquivo(dvp), novoProjeto(nome.c_str(), pasta),
                                          formulario("Grid do projeto", {}, nullptr, cancelado != 0)};
    if (cancelado == 1)
      passos.push_back(formulario("Posicionamento do Grid", {}, nullptr, false));
    roteiro(passos);
    janela->criarProjetoDeArquivo();
    keltest::endPendingSteps();
    EXPECT_EQ(janela->projeto, nullptr) << nome;
    struct stat st;
    EXPECT_NE(::stat((pasta + "/" + nome).c_str(), &st), 0) << nome << ": the folder was left";
  }
}

// A FIFO that no one writes at the name the user picks, for "Criar de arquivo" and for "Abrir":
// the window refuses it at once, naming it and what it is, and waits on nothing. And a project
// whose volume file was written again since it was saved (another quantiser): "Abrir" opens it
// and says which file changed and how.
TEST_F(JanelaProjetoCicloTest, FIFOEVolumeMudadoNaAbertura)
{
  const std::string fifoDVP = pasta + "/fifo.dvp", fifoPCQ = pasta + "/fifo.pcq";
  for (const std::string& f : {fifoDVP, fifoPCQ}) {
    std::remove(f.c_str());
    ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
  }
  std::string vista;
  roteiro({arquivo(fifoDVP), mensagem(&vista)});
  janela->criarProjetoDeArquivo();
  keltest::endPendingSteps();
  EXPECT_EQ(vista, "Arquivo|Erro na abertura do arquivo: " + fifoDVP + "\nNão é um arquivo comum: é um FIFO.");
  EXPECT_EQ(janela->projeto, nullptr);

  vista.clear();
  roteiro({arquivo(fifoPCQ), mensagem(&vista)});
  abre();
  EXPECT_EQ(vista, "Erro na carga de projeto|Erro na abertura de arquivo para leitura.\n" + fifoPCQ +
                       "\n\nNão é um arquivo comum: é um FIFO.");
  EXPECT_EQ(janela->projeto, nullptr);

  const std::string dvp = escreveDVP();
  const std::string pastaProjeto = pasta + "/mudado";
  ::mkdir(pastaProjeto.c_str(), 0777);
  {
    Projeto p("mudado", pastaProjeto.c_str(), "Tempo", GridVolumetrico(3, 7, 2, 10, 13, 1, 100.0f, 140.0f, 4.0f));
    ArquivoVolumetrico* a = criaArquivoVolumetrico(dvp.c_str());
    ASSERT_NE(a, nullptr);
    a->setNome("vol.dvp");
    p.adicionaArquivo(a);
    p.salva();
  }
  escreveArquivo(dvp, leArquivo(dvp) + "tipo_de_quantizacao = UNIFORME\nmenor_valor_original = -10.000000\n"
                                       "maior_valor_original = 10.000000\nlimiar_inferior = -5.000000\n"
                                       "limiar_superior = 5.000000\n");
  vista.clear();
  roteiro({arquivo(pastaProjeto + "/mudado.pcq"), mensagem(&vista)});
  abre();
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_EQ(vista.rfind("Projeto|" + dvp + "\n\nO volume mudou desde que o projeto foi salvo: mudou o quantizador "
                        "(uniforme, limiares -5 e 5, valores originais de -10 a 10; antes nenhum).",
                        0),
            0u)
      << vista;
}

// "Novo" and "Criar de arquivo" alike: a name or folder that cannot make the project's folder
// (no name, a "Caminho" that does not exist, as when the new project's own folder is typed
// there, a folder already there) is refused with a message that names the field and says why;
// the form comes back with what was typed, and the flow goes on from there (the file read
// before is kept: no file chooser again).
TEST_F(JanelaProjetoCicloTest, PastaRecusadaVoltaAoFormulario)
{
  const std::string dvp = escreveDVP();
  ASSERT_EQ(::mkdir((pasta + "/existente").c_str(), 0777), 0);
  struct Caso {
    std::string nome, caminho, mensagem;
  };
  const Caso casos[] = {
      {"", pasta, "Novo Projeto|Nome inválido: o nome do projeto está vazio."},
      {"proprio", pasta + "/proprio",
       "Novo Projeto|Caminho inválido: a pasta \"" + pasta + "/proprio\" não existe.\nO caminho é a pasta, já "
       "existente, onde a pasta proprio do projeto será criada."},
      {"existente", pasta, "Novo Projeto|Nome inválido: a pasta " + pasta + "/existente já existe.\nEscolha outro "
                           "nome ou outro caminho."},
      // A name the folder takes, but the project's files (a save's temporaries) would not.
      {std::string(230, 'n'), pasta,
       "Novo Projeto|Nome de projeto longo demais: " + pasta + "/" + std::string(230, 'n') + "/" +
           std::string(230, 'n') + ".pcq\nOs arquivos do projeto teriam nomes de mais de 255 bytes, o limite do "
                                   "sistema; o nome pode ter até 224 bytes."},
  };
  int n = 0;
  for (const bool deArquivo : {false, true}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(deArquivo ? "de arquivo " : "novo ") + c.nome);
      if (janela->projeto) {
        roteiro({alarme("Projeto", 1)});
        janela->fecharProjeto();
        keltest::endPendingSteps();
      }
      const std::string nome = "criado" + std::to_string(n++);
      std::string vista;
      std::vector<std::string> devolvido;
      // The form as it came back noted, then the name mended.
      Passo deNovo = [&devolvido, nome, this]() {
        KelElement* d = popupDeTitulo("Novo Projeto");
        if (!d)
          return false;
        devolvido = {texto(KelGetAttribute(keltest::findOfClass(d, KEL_CLASS_TEXT, 0), "VALUE")),
                     texto(KelGetAttribute(keltest::findOfClass(d, KEL_CLASS_TEXT, 1), "VALUE"))};
        return novoProjeto(nome.c_str(), pasta)();
      };
      std::vector<Passo> passos;
      if (deArquivo)
        passos.push_back(arquivo(dvp));
      for (Passo p : {novoProjeto(c.nome.c_str(), c.caminho), mensagem(&vista), deNovo,
                      formulario("Grid do projeto", deArquivo ? std::vector<std::string>{} : GRID, nullptr),
                      formulario("Posicionamento do Grid", {}, nullptr)})
        passos.push_back(p);
      roteiro(passos);
      deArquivo ? janela->criarProjetoDeArquivo() : janela->novoProjeto();
      keltest::endPendingSteps();
      EXPECT_EQ(vista, c.mensagem);
      EXPECT_EQ(devolvido, (std::vector<std::string>{c.nome, c.caminho}));
      ASSERT_NE(janela->projeto, nullptr);
      EXPECT_STREQ(janela->projeto->getNome(), nome.c_str());
      EXPECT_EQ(leArquivo(pasta + "/" + nome + "/" + nome + ".pcq").rfind("versao = 8\n", 0), 0u);
      if (deArquivo) {
        EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaArquivos>()->getLista(), "1")), dvp);
      }
    }
  }
}

// The reading-parameters dialog of a SEG-Y file confirmed as it stands.
Passo parametrosSegY()
{
  return []() {
    KelElement* d = popupDeTitulo("Parâmetros de Leitura de Arquivo SEGY");
    if (!d)
      return false;
    for (KelElement* b : doTipo(d, KEL_CLASS_BUTTON))
      if (texto(KelGetAttribute(b, "TITLE")) == "Ok") {
        clica(b);
        return true;
      }
    return false;
  };
}

// "Criar de arquivo" from a SEG-Y file segyio wrote (suffix "segy": the reading dialog, then the
// geometry scan) and from a multi-part description of it (".msy"): the grid form offers the
// geometry segyio reads, and the project holds the file.
TEST_F(JanelaProjetoCicloTest, CriarDeArquivoSegYEMultiSegY)
{
  Geometria geo;
  const std::string segy = cuboSegyio(pastaDeTeste("janela_projeto_cubo") + "/cubo.segy", &geo);
  if (segy.empty())
    FALTA_REQUISITO("python3-segyio");
  const std::vector<double> esperado = {static_cast<double>(geo.il0), static_cast<double>(geo.il1),
                                        static_cast<double>(geo.ilInc), static_cast<double>(geo.xl0),
                                        static_cast<double>(geo.xl1), static_cast<double>(geo.xlInc), geo.inicio,
                                        geo.inicio + (geo.amostras - 1) * geo.intervalo, geo.intervalo};

  // One part without an index: the description's own path without its extension.
  escreveArquivo(pasta + "/multi", leArquivo(segy));
  std::string msy = "Cubo\nsegyio\n\nparte unica\n\n";
  msy += "Incremento inline : " + std::to_string(geo.ilInc) + " \nIncremento xline  : " + std::to_string(geo.xlInc) +
         " \n";
  const int il[4] = {geo.il0, geo.il0, geo.il1, geo.il1}, xl[4] = {geo.xl0, geo.xl1, geo.xl0, geo.xl1};
  char linha[160];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(linha, sizeof linha, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d \n", i + 1,
                  1000.0 + il[i], 5000.0 + xl[i], il[i], xl[i]);
    msy += linha;
  }
  msy += "AmplMin=-1.000000 AmplMax=1.000000 RmsMed=0.5\n";
  escreveArquivo(pasta + "/multi.msy", msy);

  struct Caso {
    std::string caminho, projeto;
    bool dialogoSegY;
  };
  // A multi-part file passes the reading dialog too, on its first part.
  const Caso casos[] = {{segy, "de_segy", true}, {pasta + "/multi.msy", "de_msy", true}};
  for (const Caso& c : casos) {
    std::vector<std::string> oferecido;
    std::vector<Passo> passos = {arquivo(c.caminho)};
    if (c.dialogoSegY)
      passos.push_back(parametrosSegY());
    passos.push_back(novoProjeto(c.projeto.c_str(), pasta));
    passos.push_back(formulario("Grid do projeto", {}, &oferecido));
    passos.push_back(formulario("Posicionamento do Grid", {}, nullptr));
    roteiro(passos);
    janela->criarProjetoDeArquivo();
    keltest::endPendingSteps();
    ASSERT_NE(janela->projeto, nullptr) << c.caminho;
    ASSERT_EQ(oferecido.size(), 9u) << c.caminho;
    for (size_t i = 0; i < 9; ++i)
      EXPECT_NEAR(std::stod(oferecido[i]), esperado[i], 1e-3) << c.caminho << " " << i;
    EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaArquivos>()->getLista(), "1")), c.caminho);
    EXPECT_EQ(janela->projeto->getArquivos()->getNumero(), 1);
    EXPECT_EQ(leArquivo(pasta + "/" + c.projeto + "/" + c.projeto + ".pcq").rfind("versao = 8\n", 0), 0u);
    // The next creation asks to close this one.
    roteiro({alarme("Projeto", 1)});
    EXPECT_TRUE(janela->fecharProjeto());
    keltest::endPendingSteps();
  }
}

// The reading dialog with the keys typed at the given bytes and applied ("Aplicar"), then "Ok";
// what the dialog then says about the file (the label that starts with "Formato:") is kept.
std::vector<Passo> parametrosSegYComChaves(const char* byteInline, const char* byteCrossline, std::string* informacao)
{
  auto dialogo = []() { return popupDeTitulo("Parâmetros de Leitura de Arquivo SEGY"); };
  auto pressiona = [](KelElement* d, const char* titulo) {
    for (KelElement* b : doTipo(d, KEL_CLASS_BUTTON))
      if (texto(KelGetAttribute(b, "TITLE")) == titulo) {
        clica(b);
        return true;
      }
    return false;
  };
  return {[=]() {
            KelElement* d = dialogo();
            std::vector<KelElement*> campos = d ? doTipo(d, KEL_CLASS_TEXT) : std::vector<KelElement*>();
            if (campos.size() < 2)
              return false;
            KelSetAttribute(campos[0], "VALUE", byteInline);
            KelSetAttribute(campos[1], "VALUE", byteCrossline);
            return pressiona(d, "Aplicar");
          },
          [=]() {
            KelElement* d = dialogo();
            if (!d)
              return false;
            for (KelElement* l : doTipo(d, KEL_CLASS_LABEL))
              if (texto(KelGetAttribute(l, "TITLE")).rfind("Formato:", 0) == 0)
                *informacao = texto(KelGetAttribute(l, "TITLE"));
            return pressiona(d, "Ok");
          }};
}

// "Criar de arquivo" on files as other software writes them: a cube whose trace headers say 30
// samples where the binary header (and the file's size) say 12, and a volume in two parts, both
// with the keys at bytes 189 and 193. The dialog says what it found; the project gets the whole
// cube, every sample in place.
TEST_F(JanelaProjetoCicloTest, CriarDeArquivoDasReceitasSegY)
{
  const std::string pastaReceitas = pastaDeTeste("janela_projeto_receitas");
  receitas_segy::Receita contagem = receitas_segy::cubo("amostras_30_no_traco");
  contagem.amostrasTraco = 30;
  ASSERT_TRUE(contagem.grava(pastaReceitas + "/contagem.sgy"));
  const std::string msy = receitas_segy::multiParte(pastaReceitas, "partes");
  // The dialog of a multi-part file reads its first part (inlines 1 and 2) and tells the last
  // trace of the whole survey.
  struct Caso {
    std::string caminho, projeto, ultimo;
  } casos[] = {{pastaReceitas + "/contagem.sgy", "receita_contagem", "Ultimo traco: inline 5, crossline 13"},
               {msy, "receita_partes", "Ultimo traco: inline 5, crossline 13"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caminho);
    std::string informacao;
    std::vector<std::string> oferecido;
    std::vector<Passo> passos = {arquivo(c.caminho)};
    for (const Passo& p : parametrosSegYComChaves("189", "193", &informacao))
      passos.push_back(p);
    passos.push_back(novoProjeto(c.projeto.c_str(), pasta));
    passos.push_back(formulario("Grid do projeto", {}, &oferecido));
    passos.push_back(formulario("Posicionamento do Grid", {}, nullptr));
    roteiro(passos);
    janela->criarProjetoDeArquivo();
    keltest::endPendingSteps();
    for (const char* dito : {"Formato: 5 (IEEE ponto flutuante, 4 bytes)", "Ordem dos bytes: big-endian",
                             "Amostras por traco: 12", "Intervalo: 4000 us", "Primeiro traco: inline 1, crossline 10",
                             c.ultimo.c_str()})
      EXPECT_NE(informacao.find(dito), std::string::npos) << dito << "\n" << informacao;
    ASSERT_NE(janela->projeto, nullptr);
    const std::vector<double> esperado = {1, 5, 1, 10, 13, 1, 0, 44, 4};
    ASSERT_EQ(oferecido.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
      EXPECT_NEAR(std::stod(oferecido[i]), esperado[i], 1e-3) << i;
    ASSERT_EQ(janela->projeto->getArquivos()->getNumero(), 1);
    ArquivoVolumetrico* a = static_cast<ArquivoVolumetrico*>(janela->projeto->getArquivos()->get(0));
    ASSERT_TRUE(a->iniciaLeitura());
    std::vector<float> traco(12);
    int erradas = 0;
    for (int il = 1; il <= 5; ++il)
      for (int xl = 10; xl <= 13; ++xl) {
        ASSERT_TRUE(a->leTraco(traco.data()));
        for (int t = 0; t < 12; ++t)
          erradas += traco[static_cast<size_t>(t)] != receitas_segy::valor(5, il, xl, t);
      }
    a->terminaLeitura();
    EXPECT_EQ(erradas, 0);
    // The project keeps the positions the user typed.
    const std::string ocq = leArquivo(pasta + "/" + c.projeto + "/arquivo_001.ocq");
    EXPECT_NE(ocq.find("_byteLineNumber = 189\n_byteCDPNumber = 193\n"), std::string::npos) << ocq;
    roteiro({alarme("Projeto", 1)});
    EXPECT_TRUE(janela->fecharProjeto());
    keltest::endPendingSteps();
  }
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> arquivosDaPasta(const std::string& pasta)
{
  std::map<std::string, std::string> arquivos;
  if (DIR* d = opendir(pasta.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.')
        arquivos[e->d_name] = leArquivo(pasta + "/" + e->d_name);
    closedir(d);
  }
  return arquivos;
}

// Create, save, open, save: the summary comes back and the folder's files stay byte for byte.
TEST_F(JanelaProjetoCicloTest, AbrirESalvarDevolvemOMesmoProjeto)
{
  // A name with a dot, as the new-project window accepts it, opens under that name.
  for (const std::string nome : {"ciclo", "linha.v2"})
    abreESalva(nome);
}

void JanelaProjetoCicloTest::abreESalva(const std::string& nome)
{
  SCOPED_TRACE(nome);
  criaProjeto(nome.c_str(), GRID);
  ASSERT_NE(janela->projeto, nullptr);
  // A scene object, so that the folder holds more than the project and the grid.
  janela->projeto->adicionaSemente(new Semente(5, 12, 100.0f));
  janela->atualizaAbaProjeto();
  janela->salvarProjeto();
  const std::string antes = resumo();
  EXPECT_EQ(antes.rfind("Projeto: " + nome + "\n", 0), 0u) << antes;
  const std::string pcq = pasta + "/" + nome + "/" + nome + ".pcq";
  const std::map<std::string, std::string> pastaAntes = arquivosDaPasta(pasta + "/" + nome);
  EXPECT_EQ(pastaAntes.count(nome + ".pcq"), 1u);
  EXPECT_EQ(pastaAntes.count(nome + ".grid"), 1u);

  roteiro({arquivo(pcq), alarme("Projeto", 1)});
  abre();
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), antes);
  JanelaVisualizacao* vista = janela->getJanelaVisualizacao();
  EXPECT_EQ(vista->getProjeto(), janela->projeto) << "the view shows the opened project";
  ASSERT_EQ(janela->projeto->getSementes()->getNumero(), 1);
  Semente* semente = static_cast<Semente*>(janela->projeto->getSementes()->get(0));
  EXPECT_EQ(vista->getManipulaveis()->get(static_cast<unsigned>(semente->ScnManipulatable::getId())), semente)
      << "the opened project's objects are in the scene";
  EXPECT_STREQ(vista->getRotuloEixo(), "Tempo");
  janela->salvarProjeto();
  EXPECT_EQ(arquivosDaPasta(pasta + "/" + nome), pastaAntes);
  roteiro({alarme("Projeto", 1)});
  EXPECT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  EXPECT_STREQ(vista->getRotuloEixo(), "TEMPO") << "no project";
}

// A save changes no object the windows show, so it refills nothing, but one that drops the
// volumes without a file (after "Sim" to the warning) takes them off the Volumes page and out of
// the main view at once; the other pages keep their lines.
TEST_F(JanelaProjetoCicloTest, SalvarQueDescartaVolumesTiraOsDasPaginas)
{
  criaProjeto("descarte", GRID);
  ASSERT_NE(janela->projeto, nullptr);
  janela->projeto->adicionaSemente(new Semente(5, 12, 100.0f));
  VolumeUChar* semArquivo = new VolumeUChar(2, 2, 2);
  semArquivo->setNome("sem_arquivo");
  janela->projeto->adicionaVolume(semArquivo);
  janela->atualizaAbaProjeto();
  KelElement* volumes = janela->aba<AbaVolumes>()->getLista();
  KelElement* sementes = janela->aba<AbaSementes>()->getLista();
  ASSERT_EQ(str(KelGetAttribute(volumes, "1")), "sem_arquivo");
  const std::string semente = str(KelGetAttribute(sementes, "1"));
  ASSERT_FALSE(semente.empty());
  JanelaVisualizacao* vista = janela->getJanelaVisualizacao();
  ASSERT_NE(vista->getManipulaveis()->get(static_cast<unsigned>(semArquivo->ScnManipulatable::getId())), nullptr);

  roteiro({alarme("Projeto", 1)});
  janela->salvarProjeto();
  keltest::endPendingSteps();
  EXPECT_EQ(std::string(janela->mensagem).rfind("sem_arquivo\n", 0), 0u) << janela->mensagem;
  EXPECT_EQ(janela->projeto->getVolumes()->getNumero(), 0);
  EXPECT_EQ(KelGetAttribute(volumes, "1"), nullptr) << "the dropped volume is still on the Volumes page";
  EXPECT_EQ(str(KelGetAttribute(sementes, "1")), semente);
  EXPECT_EQ(resumo().rfind("Projeto: descarte\n", 0), 0u) << resumo();
  roteiro({alarme("Projeto", 1)});
  EXPECT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
}

// The main view's camera as it frames the scene: projection times model-view.
std::vector<float> enquadramento(JanelaVisualizacao* vista)
{
  TarnCamera* c = vista->getCamera();
  ScnMatrix4 m = c->getProjectionMatrix();
  m.multiply(c->getModelviewMatrix());
  return std::vector<float>(m.m, m.m + 16);
}

// With a vertical scale on the main view, every flow that puts a project into the window leaves
// the view framed as "Enquadra" frames it with that scale, not for the unscaled box.
TEST_F(JanelaProjetoCicloTest, ProjetoPostoNaVistaEnquadradoComAEscala)
{
  JanelaVisualizacao* vista = janela->getJanelaVisualizacao();
  vista->vistaIsometrica();
  vista->getCamera()->setEscalas(0.08f, 1.0f, 1.0f);
  const std::string dvp = escreveDVP();
  const std::vector<std::string> grid = {"10", "29", "1", "100", "119", "1", "0", "2000", "4"};
  struct Caso {
    const char* fluxo;
    std::function<void()> executa;
  };
  const Caso casos[] = {
      {"Novo", [&] { criaProjeto("escala", grid); }},
      {"Abrir",
       [&] {
         roteiro({arquivo(pasta + "/escala/escala.pcq")});
         abre();
       }},
      {"Criar de arquivo",
       [&] {
         roteiro({arquivo(dvp), novoProjeto("escala_de_arquivo", pasta), formulario("Grid do projeto", {}, nullptr),
                  formulario("Posicionamento do Grid", {}, nullptr)});
         janela->criarProjetoDeArquivo();
         keltest::endPendingSteps();
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fluxo);
    if (janela->projeto) {
      roteiro({alarme("Projeto", 1)});
      ASSERT_TRUE(janela->fecharProjeto());
      keltest::endPendingSteps();
    }
    c.executa();
    ASSERT_NE(janela->projeto, nullptr);
    const std::vector<float> posto = enquadramento(vista);
    vista->enquadra();
    const std::vector<float> enquadrado = enquadramento(vista);
    for (size_t i = 0; i < 16; ++i)
      EXPECT_NEAR(posto[i], enquadrado[i], 1e-4f * (1.0f + std::fabs(enquadrado[i]))) << i;
  }
}

// "Abrir" on a project another copy of the program holds open for writing: the alarm names the
// project and the holder and offers a read-only open; "Não" leaves the window without a project,
// "Sim" opens it read-only (said in the summary); "Salvar" is then refused at once in a message
// box, the folder unchanged, and "Sair" leaves without a question.
TEST_F(JanelaProjetoCicloTest, AbertoPorOutroProcessoAbreSoParaLeitura)
{
  criaProjeto("dividido", GRID);
  ASSERT_NE(janela->projeto, nullptr);
  roteiro({alarme("Projeto", 1)});
  ASSERT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  const std::string pcq = pasta + "/dividido/dividido.pcq";
  // The other copy: a project opened for writing in this process holds the folder's lock as a
  // second program's would.
  Projeto outro(pcq.c_str());
  const auto pastaAntes = arquivosDaPasta(pasta + "/dividido");
  std::string esperado;
  try {
    Projeto p(pcq.c_str());
  } catch (ExcecaoProjetoAberto& e) {
    esperado = std::string(e.getMensagem()) + "\n\nAbrir somente para leitura?";
  }
  ASSERT_NE(esperado.find("está aberto por outro processo (máquina "), std::string::npos) << esperado;

  roteiro({arquivo(pcq), alarme("Projeto", 2)});
  abre();
  EXPECT_EQ(std::string(janela->mensagem), esperado);
  EXPECT_EQ(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), "<Sem Projeto>");

  roteiro({arquivo(pcq), alarme("Projeto", 1)});
  abre();
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_TRUE(janela->projeto->isSomenteLeitura());
  EXPECT_EQ(resumo().rfind("Projeto: dividido (somente leitura)\n", 0), 0u) << resumo();
  const std::string recusa = "Projeto|O projeto " + pcq + " foi aberto somente para leitura.\nO projeto não foi gravado.";
  std::string vista;
  roteiro({mensagem(&vista)});
  janela->salvarProjeto();
  keltest::endPendingSteps();
  EXPECT_EQ(vista, recusa);
  // A volume without a file: the copy is still refused at once, without the question about the
  // volume (which a save would drop), and the volume stays.
  VolumeUChar* semArquivo = new VolumeUChar(2, 2, 2);
  semArquivo->setNome("sem_arquivo");
  janela->projeto->adicionaVolume(semArquivo);
  janela->atualizaAbaProjeto();
  vista.clear();
  roteiro({mensagem(&vista)});
  janela->salvarProjeto();
  keltest::endPendingSteps();
  EXPECT_EQ(vista, recusa);
  EXPECT_EQ(janela->projeto->getVolumes()->getNumero(), 1);
  EXPECT_EQ(arquivosDaPasta(pasta + "/dividido"), pastaAntes);
  // Leaving asks nothing: the copy has no save to offer.
  EXPECT_EQ(dialogosDe([&] { EXPECT_EQ(janela->sair(), KEL_RESULT_CLOSE); }), "");
  roteiro({alarme("Projeto", 1)});
  EXPECT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
}

// A process of the scheduler: only registered, never run.
class ProcessoParado : public Processo {
};

// "Fechar" and every flow that replaces the project are refused while a process is registered;
// "Cancela" keeps the project; "Ok" closes it.
TEST_F(JanelaProjetoCicloTest, FecharRecusadoComProcesso)
{
  criaProjeto("fechar", GRID);
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_EQ(janela->getJanelaVisualizacao()->getProjeto(), janela->projeto);
  ProcessoParado p;
  ASSERT_TRUE(processos_adiciona(&p));
  std::string vista, vistaNovo;
  roteiro({mensagem(&vista)});
  EXPECT_FALSE(janela->fecharProjeto());
  keltest::endPendingSteps();
  roteiro({mensagem(&vistaNovo)});
  janela->novoProjeto();
  keltest::endPendingSteps();
  // Leaving would delete the process mid-way: refused the same way, the program stays.
  std::string vistaSair;
  roteiro({mensagem(&vistaSair)});
  EXPECT_EQ(janela->sair(), KEL_RESULT_DEFAULT);
  keltest::endPendingSteps();
  processos_remove(&p);
  const std::string recusa =
      "Projeto|Existem processos em andamento.\nPor favor encerre os processos antes de fechar o projeto.";
  EXPECT_EQ(vista, recusa);
  EXPECT_EQ(vistaNovo, recusa);
  EXPECT_EQ(vistaSair, recusa);
  EXPECT_NE(janela->projeto, nullptr);

  roteiro({alarme("Projeto", 2)});
  EXPECT_FALSE(janela->fecharProjeto());
  keltest::endPendingSteps();
  EXPECT_NE(janela->projeto, nullptr);
  roteiro({alarme("Projeto", 1)});
  EXPECT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  EXPECT_EQ(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), "<Sem Projeto>");
  EXPECT_EQ(janela->getJanelaVisualizacao()->getProjeto(), nullptr);
}

// "Sair": each answer of the two alarms and what it leaves on disk.
TEST_F(JanelaProjetoCicloTest, SairPerguntaESalva)
{
  EXPECT_EQ(janela->sair(), KEL_RESULT_CLOSE); // nothing open
  criaProjeto("sair", GRID);
  ASSERT_NE(janela->projeto, nullptr);
  const std::string pcq = pasta + "/sair/sair.pcq";
  std::vector<unsigned> ids;
  for (const char* nome : {"v1", "v2"}) {
    VolumeUChar* v = new VolumeUChar(2, 2, 2);
    v->setNome(nome);
    janela->projeto->adicionaVolume(v);
    ids.push_back(static_cast<unsigned>(static_cast<ScnManipulatable*>(v)->getId()));
  }
  janela->atualizaAbaProjeto();
  ScnManipulatableContainer* cena = janela->getJanelaVisualizacao()->getManipulaveis();
  for (unsigned id : ids)
    EXPECT_NE(cena->get(id), nullptr);
  const std::string antes = leArquivo(pcq);
  struct Caso {
    std::vector<int> botoes; // of "Salvar o projeto?", then of the list of volumes
    int resultado;
  };
  const Caso casos[] = {
      {{0}, KEL_RESULT_DEFAULT},    // the first alarm closed by its box: stay
      {{2}, KEL_RESULT_CLOSE},      // "Não": leave without saving
      {{1, 3}, KEL_RESULT_DEFAULT}, // "Sim" then "Cancelar": stay
      {{1, 0}, KEL_RESULT_DEFAULT}, // "Sim" then the box: stay
      {{1, 2}, KEL_RESULT_CLOSE},   // "Sim" then "Não": leave without saving
  };
  for (const Caso& c : casos) {
    std::vector<Passo> passos;
    for (int b : c.botoes)
      passos.push_back(alarme("Projeto", b));
    roteiro(passos);
    EXPECT_EQ(janela->sair(), c.resultado);
    keltest::endPendingSteps();
    EXPECT_EQ(leArquivo(pcq), antes);
    if (c.resultado != KEL_RESULT_DEFAULT)
      continue;
    // The same answers to the window's close box: the window stays on the screen (hidden, it
    // could not be brought back).
    janela->mostra();
    GtkWidget* w = kelgtkWidget(janela->dialogo);
    ASSERT_TRUE(gtk_widget_get_visible(w));
    roteiro(passos);
    keltest::closeBox(w);
    keltest::endPendingSteps();
    EXPECT_TRUE(gtk_widget_get_visible(w)) << c.botoes.size();
    EXPECT_EQ(leArquivo(pcq), antes);
  }
  // "Sim" twice: saved without the file-less volumes.
  roteiro({alarme("Projeto", 1), alarme("Projeto", 1)});
  EXPECT_EQ(janela->sair(), KEL_RESULT_CLOSE);
  keltest::endPendingSteps();
  EXPECT_EQ(janela->projeto->getVolumes()->getNumero(), 0);
  // The dropped volumes left the main view before they were deleted.
  for (unsigned id : ids)
    EXPECT_EQ(cena->get(id), nullptr);
}

// What a slice shows: its image and its texture read back from the context current.
std::vector<unsigned char> pixelsDe(Fatia* f)
{
  int w = 0, h = 0;
  f->getTamanhoTextura(&w, &h);
  std::vector<unsigned char> p(f->getImagem(), f->getImagem() + static_cast<size_t>(w) * h);
  std::vector<unsigned char> texels(static_cast<size_t>(w) * h * 4);
  glBindTexture(GL_TEXTURE_2D, f->getTextura());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  p.insert(p.end(), texels.begin(), texels.end());
  return p;
}

// The large volume put in the project, read into memory from its file, with a slice of it: what
// the slice shows (many values, not an empty picture).
std::vector<unsigned char> poeVolumeGrande(Projeto& p, const std::string& dvp, const GridVolumetrico& g)
{
  ArquivoVolumetrico* a = criaArquivoVolumetrico(dvp.c_str());
  if (a == nullptr) {
    ADD_FAILURE() << dvp << " is not read as a volume";
    return {};
  }
  a->setNome("grande.dvp");
  p.adicionaArquivo(a);
  VolumeUChar* v = new VolumeUChar(a, g);
  v->setNome("grande");
  p.adicionaVolume(v);
  Fatia* f = new Fatia(v, p.getLut1DPadrao(), Fatia::TEMPO, 200);
  f->setNome("fatia");
  p.adicionaFatia(f);
  return pixelsDe(f);
}

// "Abrir" of a project holding a volume in memory (and a slice of it) reads the volume's samples
// under a process window, the loop turning while the reading is held and the window still
// without a project (a second "Abrir" refused as while any process runs). "Cancela" leaves the
// window as "Abrir" found it: no project, no message, the reading stopped there, the folder
// unchanged and not held (a writer opens it). Let go to its end, the open gives the project
// that was saved: the same slice's image and texture, the same files when it is saved again.
TEST_F(JanelaProjetoCicloTest, AbrirComVolumeEmMemoriaLeComoProcesso)
{
  JanelaVisualizacao* vista = janela->getJanelaVisualizacao();
  ASSERT_NE(vista, nullptr);
  const int64_t bytes = BYTES_GRANDE;
  const GridVolumetrico g = gridGrande();
  const std::string dvp = escreveVolumeGrande(pasta);
  const std::string pastaProjeto = pasta + "/memoria";
  const std::string pcq = pastaProjeto + "/memoria.pcq";
  ::mkdir(pastaProjeto.c_str(), 0777);
  std::vector<unsigned char> salvos;
  {
    vista->tornaCorrente();
    Projeto p("memoria", pastaProjeto.c_str(), "Tempo", g);
    salvos = poeVolumeGrande(p, dvp, g);
    ASSERT_GT(std::set<unsigned char>(salvos.begin(), salvos.end()).size(), 50u);
    p.salva();
  }
  const auto pastaAntes = arquivosDaPasta(pastaProjeto);
  ASSERT_EQ(Projeto::contaVolumes(pcq.c_str()), 1);

  // Mid-way through the volume: the process window, the loop free, no project yet.
  auto abreAteOMeio = [&](RetencaoDaLeitura& retencao) {
    roteiro({arquivo(pcq)});
    janela->abrirProjeto();
    keltest::endPendingSteps();
    ASSERT_TRUE(stepUntil(processoNoMeio));
    EXPECT_EQ(textosDe(janelaDeProcesso())[0], "Nome: Abrir projeto memoria");
    ASSERT_TRUE(stepUntil([&] { return retencao.retida.load(); }));
    EXPECT_GE(retencao.maisLidos.load(), bytes / 4);
    Pulso pulso;
    EXPECT_TRUE(stepUntil([&] { return pulso.n >= 5; }));
    EXPECT_EQ(janela->projeto, nullptr);
    EXPECT_EQ(resumo(), "<Sem Projeto>");
  };
  auto esperaFim = [] {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  };

  {
    RetencaoDaLeitura retencao(bytes / 4);
    abreAteOMeio(retencao);
    std::string vistos;
    roteiro({arquivo(pcq), mensagem(&vistos)});
    janela->abrirProjeto();
    keltest::endPendingSteps();
    EXPECT_EQ(vistos, "Projeto|Existem processos em andamento.\nPor favor encerre os processos antes de fechar o "
                      "projeto.");
    EXPECT_EQ(dialogosDe([&] {
                clicaBotao(botaoDoProcesso("Cancela"));
                retencao.solta();
                esperaFim();
              }),
              "");
    EXPECT_LT(retencao.maisLidos.load(), bytes / 2) << "the reading stopped at the Cancela";
  }
  EXPECT_EQ(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), "<Sem Projeto>");
  EXPECT_EQ(arquivosDaPasta(pastaProjeto), pastaAntes);
  vista->tornaCorrente();
  EXPECT_NO_THROW(Projeto escritor(pcq.c_str())) << "the folder's lock was let go";

  {
    RetencaoDaLeitura retencao(bytes / 4);
    abreAteOMeio(retencao);
    retencao.solta();
    esperaFim();
  }
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_EQ(vista->getProjeto(), janela->projeto);
  ASSERT_EQ(janela->projeto->getVolumes()->getNumero(), 1);
  ASSERT_EQ(janela->projeto->getFatias()->getNumero(), 1);
  vista->tornaCorrente();
  EXPECT_TRUE(pixelsDe(static_cast<Fatia*>(janela->projeto->getFatias()->get(0))) == salvos);
  janela->salvarProjeto();
  EXPECT_EQ(arquivosDaPasta(pastaProjeto), pastaAntes);
  roteiro({alarme("Projeto", 1)});
  EXPECT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
}

// "Sim" to the recovery copy of a project holding a volume in memory reads the copy's volume as
// "Abrir" reads one: under the process window "Abrir projeto <name>", the loop turning while the
// reading is held and the window still without a project. "Cancela" leaves what the open's
// leaves: no project, no message, the folder and the copy byte for byte as they were, the lock
// let go. Let go to its end, the project is the copy's (the seed only the copy had, not yet
// saved) with the volume's samples as its file holds them, and the copy stays. The same when the
// volume was loaded only after the save (the saved project lists none: its own open is no
// process, the take-back is). A volume that cannot be read then is said, with why; the project
// opens as it was saved and the copy is kept.
TEST_F(JanelaProjetoCicloTest, RecuperarComVolumeEmMemoriaLeComoProcesso)
{
  JanelaVisualizacao* vista = janela->getJanelaVisualizacao();
  ASSERT_NE(vista, nullptr);
  const int64_t bytes = BYTES_GRANDE;
  const GridVolumetrico g = gridGrande();
  const struct {
    const char* caso;
    bool salvoComVolume;
    // The project saved again after the copy was taken: the copy is only offered apart.
    bool aParte;
    const char* pasta;
  } casos[] = {{"saved holding the volume", true, false, "/salvo_com_volume"},
               {"the volume loaded after the save", false, false, "/volume_depois"},
               {"a copy of an earlier save, opened apart", true, true, "/a_parte"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string pastaCaso = pasta + c.pasta;
    ::mkdir(pastaCaso.c_str(), 0777);
    const std::string dvp = escreveVolumeGrande(pastaCaso);
    const std::string pastaProjeto = pastaCaso + "/memoria";
    const std::string pcq = pastaProjeto + "/memoria.pcq";
    ::mkdir(pastaProjeto.c_str(), 0777);
    std::vector<unsigned char> salvos;
    vista->tornaCorrente();
    auto poeVolume = [&](Projeto& p) {
      salvos = poeVolumeGrande(p, dvp, g);
      ASSERT_GT(std::set<unsigned char>(salvos.begin(), salvos.end()).size(), 50u);
    };
    {
      Projeto p("memoria", pastaProjeto.c_str(), "Tempo", g);
      if (c.salvoComVolume)
        poeVolume(p);
      p.salva();
    }
    {
      // The session that ended without saving: what it kept is the copy's only.
      Projeto p(pcq.c_str());
      if (!c.salvoComVolume)
        poeVolume(p);
      p.adicionaSemente(new Semente(3, 4, 12.0f));
      std::string dito;
      ASSERT_TRUE(p.guardaRecuperacao(&dito)) << dito;
    }
    if (c.aParte) {
      // A later save by another session (which removes the copy: it is put back as it was).
      const std::string tirada = leArquivo(CopiaDeRecuperacao::caminho(pastaProjeto, "memoria"));
      Projeto depois(pcq.c_str());
      depois.adicionaSemente(new Semente(1, 1, 4.0f));
      depois.adicionaSemente(new Semente(2, 2, 8.0f));
      depois.salva();
      escreveArquivo(CopiaDeRecuperacao::caminho(pastaProjeto, "memoria"), tirada);
    }
    const std::string copia = CopiaDeRecuperacao::caminho(pastaProjeto, "memoria");
    ASSERT_FALSE(leArquivo(copia).empty());
    ASSERT_EQ(Projeto::contaVolumes(pcq.c_str()), c.salvoComVolume ? 1 : 0);
    const auto pastaAntes = arquivosDaPasta(pastaProjeto);

    // "Sim" (the question noted), then the copy's volume held mid-way: the process window, the
    // loop free, no project yet.
    auto recuperaAteOMeio = [&](std::unique_ptr<RetencaoDaLeitura>& retencao) {
      std::string pergunta;
      roteiro({arquivo(pcq), [&] {
                 KelElement* d = popupDeTitulo("Projeto");
                 if (!d || !KelGetHandle("KelAlarmButton1"))
                   return false;
                 for (KelElement* l : doTipo(d, KEL_CLASS_LABEL))
                   pergunta += texto(KelGetAttribute(l, "TITLE")) + "\n";
                 // Only the readings that start from now on are held: the saved project's
                 // own, before the question, has ended.
                 retencao.reset(new RetencaoDaLeitura(bytes / 4));
                 return alarme("Projeto", 1)();
               }});
      janela->abrirProjeto();
      // The saved project's own reading, when it lists the volume, ends before the question.
      ASSERT_TRUE(stepUntil([&] { return retencao != nullptr && processoNoMeio(); }));
      keltest::endPendingSteps();
      EXPECT_NE(pergunta.find(c.aParte ? "Abrir à parte:" : "Recuperar essas alterações?"), std::string::npos)
          << pergunta;
      EXPECT_EQ(textosDe(janelaDeProcesso())[0], "Nome: Abrir projeto memoria");
      ASSERT_TRUE(stepUntil([&] { return retencao->retida.load(); }));
      EXPECT_GE(retencao->maisLidos.load(), bytes / 4);
      Pulso pulso;
      EXPECT_TRUE(stepUntil([&] { return pulso.n >= 5; }));
      EXPECT_EQ(janela->projeto, nullptr);
      EXPECT_EQ(resumo(), "<Sem Projeto>");
    };
    auto esperaFim = [] {
      ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
    };

    {
      std::unique_ptr<RetencaoDaLeitura> retencao;
      recuperaAteOMeio(retencao);
      ASSERT_NE(retencao, nullptr);
      EXPECT_EQ(dialogosDe([&] {
                  clicaBotao(botaoDoProcesso("Cancela"));
                  retencao->solta();
                  esperaFim();
                }),
                "");
      EXPECT_LT(retencao->maisLidos.load(), bytes / 2) << "the reading stopped at the Cancela";
    }
    EXPECT_EQ(janela->projeto, nullptr);
    EXPECT_EQ(resumo(), "<Sem Projeto>");
    EXPECT_EQ(arquivosDaPasta(pastaProjeto), pastaAntes) << "the copy is kept for the next time";
    vista->tornaCorrente();
    EXPECT_NO_THROW(Projeto escritor(pcq.c_str())) << "the folder's lock was let go";

    {
      std::unique_ptr<RetencaoDaLeitura> retencao;
      recuperaAteOMeio(retencao);
      ASSERT_NE(retencao, nullptr);
      retencao->solta();
      esperaFim();
    }
    ASSERT_NE(janela->projeto, nullptr);
    EXPECT_EQ(vista->getProjeto(), janela->projeto);
    EXPECT_TRUE(janela->projeto->isRecuperado());
    EXPECT_EQ(janela->projeto->isSomenteLeitura(), c.aParte);
    EXPECT_EQ(janela->projeto->getSementes()->getNumero(), 1) << "the copy's project";
    ASSERT_EQ(janela->projeto->getVolumes()->getNumero(), 1);
    ASSERT_EQ(janela->projeto->getFatias()->getNumero(), 1);
    vista->tornaCorrente();
    EXPECT_TRUE(pixelsDe(static_cast<Fatia*>(janela->projeto->getFatias()->get(0))) == salvos);
    EXPECT_FALSE(leArquivo(copia).empty()) << "the copy stays until the work is saved";
    if (c.aParte) {
      EXPECT_EQ(arquivosDaPasta(pastaProjeto), pastaAntes) << "the copy opened apart writes nothing";
    }
    roteiro({alarme("Projeto", 1)});
    EXPECT_TRUE(janela->fecharProjeto());
    keltest::endPendingSteps();

    if (c.salvoComVolume)
      continue;
    // The volume's file cut short since: the copy's reading fails, and says why.
    std::string dito;
    {
      std::string guardado;
      Projeto p(pcq.c_str());
      poeVolume(p);
      p.adicionaSemente(new Semente(3, 4, 12.0f));
      ASSERT_TRUE(p.guardaRecuperacao(&guardado)) << guardado;
    }
    const std::string comOVolume = leArquivo(copia);
    escreveArquivo(pastaCaso + "/grande.dat", leArquivo(pastaCaso + "/grande.dat").substr(0, bytes / 2));
    roteiro({arquivo(pcq), alarme("Projeto", 1), mensagem(&dito)});
    janela->abrirProjeto();
    ASSERT_TRUE(stepUntil([&] { return !dito.empty(); }, 60));
    esperaFim();
    keltest::endPendingSteps();
    EXPECT_EQ(dito.rfind("Erro na carga de projeto|A cópia de recuperação " + copia + " não pôde ser carregada:\n", 0),
              0u)
        << dito;
    EXPECT_NE(dito.find("Arquivo de amostras menor que o grid descrito em " + pastaCaso + "/grande.dvp"),
              std::string::npos)
        << dito;
    const std::string fim = "\n\nO projeto abre como foi salvo; a cópia foi mantida.";
    EXPECT_TRUE(dito.size() > fim.size() && dito.compare(dito.size() - fim.size(), fim.size(), fim) == 0) << dito;
    ASSERT_NE(janela->projeto, nullptr);
    EXPECT_FALSE(janela->projeto->isRecuperado());
    EXPECT_EQ(janela->projeto->getSementes()->getNumero(), 0) << "the saved project";
    EXPECT_EQ(leArquivo(copia), comOVolume) << "the copy is kept";
    roteiro({alarme("Projeto", 1)});
    EXPECT_TRUE(janela->fecharProjeto());
    keltest::endPendingSteps();
  }
}

// "Abrir" of a project of many objects (tables and horizons, a file each) reads it as a process,
// whatever it holds: mid-way the process window "Abrir projeto medida" shows how far the reading
// got of the project's files (not the end once each file opened is read), the loop turns, the
// window still has no project. "Cancela" leaves the window as "Abrir" found it (no project, no
// message), the folder as it was and not held. Let go to its end, the project is the saved one,
// and the recovery copy's first snapshot is the files just read, no object written again: what
// Salvar then writes, byte for byte.
TEST_F(JanelaProjetoCicloTest, AbrirProjetoGrandeLeComoProcesso)
{
  const int tabelas = 150, horizontes = 150;
  const std::string pastaProjeto = pasta + "/grande";
  const std::string pcq = pastaProjeto + "/medida.pcq";
  ::mkdir(pastaProjeto.c_str(), 0777);
  permiteArquivosAbertos(tabelas + horizontes);
  {
    std::unique_ptr<Projeto> p(projetoGrande(pastaProjeto, tabelas, horizontes));
    p->salva();
  }
  const auto pastaAntes = arquivosDaPasta(pastaProjeto);
  int64_t bytes = 0;
  for (const auto& a : pastaAntes)
    bytes += static_cast<int64_t>(a.second.size());

  auto esperaFim = [] {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  };
  auto abreAteOMeio = [&](RetencaoDaLeitura& retencao) {
    roteiro({arquivo(pcq)});
    janela->abrirProjeto();
    keltest::endPendingSteps();
    ASSERT_TRUE(stepUntil([&] { return retencao.retida.load(); }));
    ASSERT_TRUE(stepUntil(processoNoMeio));
    const std::vector<std::string> t = textosDe(janelaDeProcesso());
    EXPECT_EQ(t[0], "Nome: Abrir projeto medida");
    EXPECT_LT(std::atof(t[2].c_str()), 0.75) << "a third of the project's files read";
    Pulso pulso;
    EXPECT_TRUE(stepUntil([&] { return pulso.n >= 5; }));
    EXPECT_EQ(janela->projeto, nullptr);
    EXPECT_EQ(resumo(), "<Sem Projeto>");
  };

  {
    RetencaoDaLeitura retencao(bytes / 3);
    abreAteOMeio(retencao);
    EXPECT_EQ(dialogosDe([&] {
                clicaBotao(botaoDoProcesso("Cancela"));
                retencao.solta();
                esperaFim();
              }),
              "");
  }
  EXPECT_EQ(janela->projeto, nullptr);
  EXPECT_EQ(resumo(), "<Sem Projeto>");
  EXPECT_EQ(arquivosDaPasta(pastaProjeto), pastaAntes);
  EXPECT_NO_THROW(Projeto escritor(pcq.c_str())) << "the folder's lock was let go";

  {
    RetencaoDaLeitura retencao(bytes / 3);
    abreAteOMeio(retencao);
    retencao.solta();
    esperaFim();
  }
  keltest::endPendingSteps();
  ASSERT_NE(janela->projeto, nullptr);
  EXPECT_EQ(janela->projeto->getLuts1D()->getNumero(), Projeto::NUMERO_LUTS_PADRAO + tabelas);
  EXPECT_EQ(janela->projeto->getHorizontes()->getNumero(), horizontes);
  EXPECT_EQ(janela->projeto->getTextosRefeitos(), 0) << "the first snapshot wrote no object again";
  const std::vector<CopiaDeRecuperacao::Pedaco> primeiro = janela->projeto->instantaneo();
  janela->salvarProjeto();
  // A project of this many files is saved as a process too.
  esperaFim();
  keltest::endPendingSteps();
  const auto salvos = arquivosDaPasta(pastaProjeto);
  EXPECT_EQ(salvos, pastaAntes);
  std::map<std::string, std::string> doInstantaneo;
  for (const CopiaDeRecuperacao::Pedaco& p : primeiro)
    doInstantaneo[p.nome] = p.conteudo();
  std::map<std::string, std::string> textosSalvos;
  for (const auto& a : salvos)
    if (doInstantaneo.count(a.first) != 0 || a.first.find(".ocq") != std::string::npos ||
        a.first.find(".pcq") != std::string::npos || a.first.find(".grid") != std::string::npos)
      textosSalvos.insert(a);
  EXPECT_EQ(doInstantaneo.size(), textosSalvos.size());
  EXPECT_TRUE(doInstantaneo == textosSalvos) << "the first snapshot is what Salvar writes";
  roteiro({alarme("Projeto", 1)});
  EXPECT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
}

} // namespace
