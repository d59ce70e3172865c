// "Salvar" of a volume's popup in a project window on Xvfb, as the user meets it: the volume's
// menu opened from the main view, the save chooser and the overwrite question answered, then the
// process window that the writing runs under. Its writing is held at its second piece (the
// threads wait in the writing's observer), so the window is seen mid-way with its gauge, Pausa and
// Cancela are clicked, and nothing depends on how fast the disk is. A Cancela leaves the old
// files byte for byte; a finished save puts the whole file in place, readable by the program and
// by numpy, and joins the project; a path the project holds is refused before any work, and so
// is a second writer of the same file while the first runs; a full disk shows the failure and
// keeps the old files, and so does an end of the program from outside.
#include "ApoioArquivos.h"
#include "ApoioCena.h"
#include "ApoioDVPUmByte.h"
#include "ApoioJanelaProcesso.h"
#include "ApoioProcesso.h"
#include "ApoioPassos.h"
#include "ApoioPython.h"

#include "ArquivoDVP.h"
#include "janelaprojeto/Execucoes.h"
#include "Aviso.h"
#include "GridVolumetrico.h"
#include "Observador.h"
#include "PopupVolume.h"
#include "SalvaVolumeProcesso.h"
#include "despachaPopup.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// While it lives, every piece of a save the window starts but the first waits in the writing
// thread until solta.
class Retencao : public SalvaVolumeProcesso::Observador {
public:
  explicit Retencao(Execucoes& e) : execucoes(e) { execucoes.setObservadorSalvamento(this); }
  ~Retencao() override
  {
    solta();
    // The saves it held have ended (every test waits for them) before the observer goes.
    execucoes.setObservadorSalvamento(nullptr);
  }
  void antesDePedaco(int64_t primeiro) override
  {
    if (primeiro == 0)
      return;
    std::unique_lock<std::mutex> l(trava);
    ++retidos;
    mudou.notify_all();
    mudou.wait(l, [this] { return solto; });
  }
  void solta()
  {
    std::lock_guard<std::mutex> l(trava);
    solto = true;
    mudou.notify_all();
  }

private:
  Execucoes& execucoes;
  std::mutex trava;
  std::condition_variable mudou;
  int retidos = 0;
  bool solto = false;
};

struct Avisos : Observador {
  std::vector<int> codigos;
  void atualiza(Observavel*, Aviso* aviso) override { codigos.push_back(aviso ? aviso->getCodigo() : 0); }
};

class SalvarVolumeTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    abreProjeto(grid());
    vista->mostra();
    showAndWait(vista->getDialogo());
    pasta = pastaDeTeste("salvar_volume");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    volume = criaVolume("amplitude", grid());
    projeto->adicionaObservador(&avisos);
  }
  void TearDown() override
  {
    if (projeto)
      projeto->removeObservador(&avisos);
    CenaFixture::TearDown();
    esvaziaProcessos();
  }

  // Ten megabytes: ten pieces of a save.
  static GridVolumetrico grid()
  {
    GridVolumetrico g(1, 400, 1, 1, 50, 1, 0.0f, 2000.0f, 4.0f);
    g.setCantos(1000, 2000, 1400, 2000, 1400, 2200, 1000, 2200);
    return g;
  }

  // The entry of the volume's menu, opened from the main view; the steps answer the dialogs
  // that follow. Returns once the entry's action has returned.
  void escolhe(const char* titulo, std::vector<PassoDeComando> passos)
  {
    bool mostrado = false;
    fechaMenu([]() -> Popup* { return PopupVolume::instancia(); }, &mostrado);
    abrePopupObjeto(vista, volume, Item::VOLUME);
    keltest::endPendingSteps();
    ASSERT_TRUE(mostrado);
    KelElement* item = entrada(PopupVolume::instancia()->getMenu(), titulo);
    ASSERT_NE(item, nullptr);
    encadeia(std::move(passos));
    aciona(item);
    keltest::endPendingSteps();
  }
  void salvar(std::vector<PassoDeComando> passos) { escolhe("Salvar", std::move(passos)); }

  // The loop turned until the process window shows the save mid-way (a second piece held).
  void esperaMeioCaminho()
  {
    ASSERT_TRUE(stepUntil(processoNoMeio));
    EXPECT_EQ(textosDe(janelaDeProcesso())[0], "Nome: Salvar volume amplitude");
  }

  // The loop turned until the save has ended and its window gone.
  static void esperaFim()
  {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  }

  std::string pasta;
  VolumeUChar* volume = nullptr;
  Avisos avisos;
};

// Over old files: the question, the process window mid-way, Pausa and Continua, then the whole
// file in place, the volume's and the project's, which numpy and the program read as the
// volume's bytes; no temporary is left beside it.
TEST_F(SalvarVolumeTest, OArquivoInteiroEntraNoProjeto)
{
  escreveArquivo(pasta + "/sismica.dvp", "descricao antiga");
  escreveArquivo(pasta + "/sismica.dat", "amostras antigas");
  std::vector<std::string> alarme;
  {
    Retencao retencao(janela->getExecucoes());
    salvar({salvarComo(pasta + "/sismica", nullptr), ComandoFixture::alarme(1, &alarme, nullptr)});
    EXPECT_EQ(alarme, (std::vector<std::string>{"Arquivo", "Os arquivos", "[" + pasta + "/sismica.dvp]",
                                                 "[" + pasta + "/sismica.dat]", "já existem.", "Sobrescrever?", "(null)"}));
    esperaMeioCaminho();
    fotografa(janelaDeProcesso(), "salvar_volume_processo.png");
    // The old files stay as they were while the new ones are written.
    EXPECT_EQ(leArquivo(pasta + "/sismica.dat"), "amostras antigas");
    clicaBotao(botaoDoProcesso("Pausa"));
    ASSERT_TRUE(stepUntil([] { return textosDe(janelaDeProcesso())[1] == "Estado: SUSPENSO"; }));
    clicaBotao(botaoDoProcesso("Continua"));
    retencao.solta();
    esperaFim();
  }
  EXPECT_EQ(avisos.codigos, std::vector<int>{7});
  ASSERT_EQ(projeto->getArquivos()->getNumero(), 1);
  ArquivoVolumetrico* salvo = static_cast<ArquivoVolumetrico*>(projeto->getArquivos()->get(0));
  EXPECT_EQ(volume->getArquivo(), salvo);
  EXPECT_EQ(std::string(salvo->getNomeArquivo()), pasta + "/sismica.dvp");

  std::map<std::string, std::string> arquivos = bytesSemTravas(pasta);
  ASSERT_EQ(arquivos.size(), 2u);
  const std::string& dat = arquivos["sismica.dat"];
  ASSERT_EQ(dat.size(), static_cast<size_t>(volume->getTamanho()));
  EXPECT_TRUE(dat == std::string(reinterpret_cast<const char*>(volume->getAmostras()), dat.size()));

  // The program reads it back as a volume.
  ArquivoDVP reaberto((pasta + "/sismica.dvp").c_str());
  VolumeUChar lido(&reaberto, grid());
  ASSERT_EQ(lido.getTamanho(), volume->getTamanho());
  EXPECT_EQ(std::memcmp(lido.getAmostras(), volume->getAmostras(), static_cast<size_t>(lido.getTamanho())), 0);
  ASSERT_NE(reaberto.getQuantizador(), nullptr);

  // numpy: the codes (i + j + k) % 256 over times, crosslines and inlines.
  const char* script = R"(
import sys, numpy as np
nz, ny, nx = (int(a) for a in sys.argv[2:5])
v = np.fromfile(sys.argv[1], np.uint8).reshape(nz, ny, nx)
k, j, i = np.meshgrid(np.arange(nz), np.arange(ny), np.arange(nx), indexing='ij')
sys.exit(0 if np.array_equal(v, ((i + j + k) % 256).astype(np.uint8)) else 1)
)";
  const GridVolumetrico g = grid();
  EXPECT_TRUE(executaPython(pasta + "/confere.py", script,
                            pasta + "/sismica.dat " + std::to_string(g.getNumInlines()) + " " +
                                std::to_string(g.getNumCrosslines()) + " " + std::to_string(g.getNumTempos())));
}

// The volume cannot be removed while it is written; Cancela while the bytes are written leaves
// the old files byte for byte, no temporary, nothing added.
TEST_F(SalvarVolumeTest, CancelaGuardaOArquivoAntigo)
{
  const std::string antigo = escreveDVPUmByte(pasta + "/sismica.dvp", GridVolumetrico(1, 3, 1, 1, 2, 1, 0, 8, 4));
  const std::map<std::string, std::string> antes = bytesSemTravas(pasta);
  std::vector<std::string> alarme;
  {
    Retencao retencao(janela->getExecucoes());
    salvar({salvarComo(pasta + "/sismica", nullptr), ComandoFixture::alarme(1, &alarme, nullptr)});
    esperaMeioCaminho();
    std::string titulo, texto;
    escolhe("Remover", {ComandoFixture::caixa(&titulo, &texto, nullptr)});
    EXPECT_EQ(titulo, "Remover");
    EXPECT_EQ(texto, "amplitude está em uso pelo processo \"Salvar volume amplitude\".\n"
                     "Por favor encerre o processo antes de remover o objeto.");
    ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
    clicaBotao(botaoDoProcesso("Cancela"));
    retencao.solta();
    esperaFim();
  }
  EXPECT_EQ(bytesSemTravas(pasta), antes);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 0);
  EXPECT_EQ(volume->getArquivo(), nullptr);
  EXPECT_TRUE(avisos.codigos.empty());
  // The old pair still reads.
  ArquivoDVP reaberto(antigo.c_str());
  EXPECT_TRUE(reaberto.iniciaLeitura());
}

// An end of the program from outside while the bytes are written (the stages the program runs
// before it ends: every run's threads stopped and joined, then every output closed as its end
// would): the unfinished file is given up, the old files stay byte for byte.
TEST_F(SalvarVolumeTest, FimDeForaGuardaOArquivoAntigo)
{
  escreveDVPUmByte(pasta + "/sismica.dvp", GridVolumetrico(1, 3, 1, 1, 2, 1, 0, 8, 4));
  const std::map<std::string, std::string> antes = bytesSemTravas(pasta);
  std::vector<std::string> alarme;
  Retencao retencao(janela->getExecucoes());
  salvar({salvarComo(pasta + "/sismica", nullptr), ComandoFixture::alarme(1, &alarme, nullptr)});
  esperaMeioCaminho();
  // Let go before the join; no step of the loop runs before the outputs are closed.
  retencao.solta();
  processos_interrompe();
  processos_encerra_saidas();
  EXPECT_EQ(bytesSemTravas(pasta), antes);
  esperaFim();
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 0);
  EXPECT_EQ(bytesSemTravas(pasta), antes);
}

// Refused before any work: a file the project holds (by its path), and the file another save is
// writing; neither starts a process, touches the folder or adds a file.
TEST_F(SalvarVolumeTest, SaidaRecusadaAntesDeQualquerTrabalho)
{
  const std::string doProjeto = escreveDVPUmByte(pasta + "/do_projeto.dvp", GridVolumetrico(1, 3, 1, 1, 2, 1, 0, 8, 4));
  projeto->adicionaArquivo(new ArquivoDVP(doProjeto.c_str()));
  const std::map<std::string, std::string> antes = bytesSemTravas(pasta);
  std::string titulo, texto;
  salvar({salvarComo(doProjeto, nullptr), ComandoFixture::caixa(&titulo, &texto, nullptr)});
  EXPECT_EQ(titulo, "Volume");
  EXPECT_EQ(texto, "O arquivo de saida nao pode ser um arquivo do projeto.\nO arquivo [" + doProjeto +
                       "] é usado pelo projeto " + projeto->getNome() + ".");
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(KelGetHandle("hbox"), nullptr);
  EXPECT_EQ(bytesSemTravas(pasta), antes);

  // A second save of the same file while the first writes it.
  {
    Retencao retencao(janela->getExecucoes());
    salvar({salvarComo(pasta + "/sismica", nullptr)});
    esperaMeioCaminho();
    const std::map<std::string, std::string> durante = bytesSemTravas(pasta);
    salvar({salvarComo(pasta + "/sismica", nullptr),
            ComandoFixture::caixa(&titulo, &texto, "salvar_volume_segundo_escritor.png")});
    EXPECT_EQ(titulo, "Volume");
    EXPECT_NE(texto.find(pasta + "/sismica"), std::string::npos) << texto;
    EXPECT_EQ(processos_numero(), 1);
    EXPECT_EQ(bytesSemTravas(pasta), durante);
    clicaBotao(botaoDoProcesso("Cancela"));
    retencao.solta();
    esperaFim();
  }
  EXPECT_EQ(bytesSemTravas(pasta), antes);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 1);
}

// A disk that fills up during the writing: the failure shown with its reason, the old files kept,
// nothing added.
TEST_F(SalvarVolumeTest, DiscoCheioGuardaOArquivoAntigo)
{
  escreveDVPUmByte(pasta + "/sismica.dvp", GridVolumetrico(1, 3, 1, 1, 2, 1, 0, 8, 4));
  const std::map<std::string, std::string> antes = bytesSemTravas(pasta);
  std::vector<std::string> alarme;
  std::string titulo, texto;
  {
    LimiteDeTamanho limite(3 << 20);
    salvar({salvarComo(pasta + "/sismica", nullptr), ComandoFixture::alarme(1, &alarme, nullptr)});
    // The failure is shown from the process's step, in the loop.
    encadeia({ComandoFixture::caixa(&titulo, &texto, "salvar_volume_disco_cheio.png")});
    esperaFim();
    keltest::endPendingSteps();
  }
  EXPECT_EQ(titulo, "Volume");
  EXPECT_EQ(texto.rfind("Erro no salvamento do volume amplitude\n", 0), 0u) << texto;
  EXPECT_NE(texto.find("sismica"), std::string::npos) << texto;
  EXPECT_EQ(bytesSemTravas(pasta), antes);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 0);
  EXPECT_TRUE(avisos.codigos.empty());
}

} // namespace
