// "Carregar" of the volumes' menu in a project window on Xvfb, as the user meets it: the file
// chooser, the sub-grid dialog and the name answered, then the process window that the reading
// runs under. The reading is held at its second piece (the thread waits in the reading's
// observer), so the window is seen mid-way with its gauge, Pausa and Cancela are clicked, and
// nothing depends on how fast the disk is. A Cancela leaves the project as it was, the samples
// file closed; a reading to the end gives the bytes the volume's own reading gives, and the
// volume joins the project. Then the process alone over a table of grids (strides on every axis,
// one trace, more threads) against the same reading, and a file that cannot be read: its message
// and nothing added. Last, the hand-over in a project of many objects writes only the lines of the
// project window that change.
#include "ApoioArquivos.h"
#include "ApoioCena.h"
#include "ApoioDVPUmByte.h"
#include "ApoioJanelaProcesso.h"
#include "ApoioProcesso.h"

#include "ArquivoDVP.h"
#include "Aviso.h"
#include "CarregaVolumeProcesso.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "janelaprojeto/AbaHorizontes.h"
#include "janelaprojeto/AbaVolumes.h"
#include "Observador.h"
#include "PopupVolume.h"
#include "despachaPopup.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// While it lives, every piece of a load started without an observer of its own but the first
// waits in the reading thread until solta.
class Retencao : public CarregaVolumeProcesso::Observador {
public:
  Retencao() { CarregaVolumeProcesso::setObservadorPadrao(this); }
  ~Retencao() override
  {
    solta();
    // The loads it held have ended (every test waits for them) before the observer goes.
    CarregaVolumeProcesso::setObservadorPadrao(nullptr);
  }
  void antesDePedaco(int64_t primeiro) override
  {
    if (primeiro == 0)
      return;
    std::unique_lock<std::mutex> l(trava);
    mudou.wait(l, [this] { return solto; });
  }
  void solta()
  {
    std::lock_guard<std::mutex> l(trava);
    solto = true;
    mudou.notify_all();
  }

private:
  std::mutex trava;
  std::condition_variable mudou;
  bool solto = false;
};

struct Avisos : Observador {
  std::vector<int> codigos;
  void atualiza(Observavel*, Aviso* aviso) override { codigos.push_back(aviso ? aviso->getCodigo() : 0); }
};

// How many of this program's descriptors are open on the file.
int abertosEm(const std::string& caminho)
{
  int n = 0;
  std::error_code erro;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", erro)) {
    std::error_code e2;
    const std::filesystem::path alvo = std::filesystem::read_symlink(e.path(), e2);
    if (!e2 && alvo == caminho)
      ++n;
  }
  return n;
}

// The bytes the volume's own reading (the constructor from a file) gives for the grid.
std::string bytesDaLeitura(const std::string& descricao, const GridVolumetrico& g)
{
  ArquivoDVP arquivo(descricao.c_str());
  VolumeUChar v(&arquivo, g);
  return std::string(reinterpret_cast<const char*>(v.getAmostras()), static_cast<size_t>(v.getTamanho()));
}

std::string bytesDe(VolumeUChar* v)
{
  return std::string(reinterpret_cast<const char*>(v->getAmostras()), static_cast<size_t>(v->getTamanho()));
}

// The tree view that shows a list of the toolkit.
GtkTreeView* vistaDaLista(KelElement* lista)
{
  std::vector<GtkWidget*> pilha{kelgtkWidget(lista)};
  while (!pilha.empty()) {
    GtkWidget* w = pilha.back();
    pilha.pop_back();
    if (!w)
      continue;
    if (GTK_IS_TREE_VIEW(w))
      return GTK_TREE_VIEW(w);
    if (GTK_IS_CONTAINER(w)) {
      GList* filhos = gtk_container_get_children(GTK_CONTAINER(w));
      for (GList* f = filhos; f; f = f->next)
        pilha.push_back(GTK_WIDGET(f->data));
      g_list_free(filhos);
    }
  }
  return nullptr;
}

// The lines a list shows, as GTK holds them.
std::vector<std::string> linhasDe(KelElement* lista)
{
  std::vector<std::string> linhas;
  GtkTreeView* v = vistaDaLista(lista);
  GtkTreeModel* m = v ? gtk_tree_view_get_model(v) : nullptr;
  GtkTreeIter it;
  for (bool ok = m && gtk_tree_model_get_iter_first(m, &it); ok; ok = gtk_tree_model_iter_next(m, &it)) {
    gchar* t = nullptr;
    gtk_tree_model_get(m, &it, 0, &t, -1);
    linhas.push_back(t ? t : "");
    g_free(t);
  }
  return linhas;
}

// Lines put into a list's model while it lives (a line rewritten is taken out and put back).
class LinhasPostas {
public:
  explicit LinhasPostas(KelElement* lista)
  {
    GtkTreeView* v = vistaDaLista(lista);
    modelo = v ? gtk_tree_view_get_model(v) : nullptr;
    if (modelo)
      id = g_signal_connect(modelo, "row-inserted", G_CALLBACK(&LinhasPostas::posta), this);
  }
  ~LinhasPostas()
  {
    if (modelo)
      g_signal_handler_disconnect(modelo, id);
  }
  bool ok() const { return modelo != nullptr; }
  int n = 0;

private:
  static void posta(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer p) { ++static_cast<LinhasPostas*>(p)->n; }
  GtkTreeModel* modelo = nullptr;
  gulong id = 0;
};

class CarregarVolumeTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    abreProjeto(gridProjeto());
    vista->mostra();
    showAndWait(vista->getDialogo());
    pasta = pastaDeTeste("carregar_volume");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    // Two megabytes over the survey: two pieces of a reading.
    descricao = escreveDVPUmByte(pasta + "/sismica.dvp", gridProjeto());
    amostras = pasta + "/sismica.dat";
    arquivo = new ArquivoDVP(descricao.c_str());
    arquivo->setNome("sismica");
    projeto->adicionaArquivo(arquivo);
    projeto->adicionaObservador(&avisos);
  }
  void TearDown() override
  {
    if (projeto)
      projeto->removeObservador(&avisos);
    CenaFixture::TearDown();
    esvaziaProcessos();
  }

  // "Carregar" of the volumes' menu, opened from the main view; the steps answer the dialogs
  // that follow. Returns once the entry's action has returned.
  void carregar(std::vector<PassoDeComando> passos)
  {
    bool mostrado = false;
    fechaMenu([]() -> Popup* { return PopupVolume::instancia(); }, &mostrado);
    abrePopupLista(vista, Item::VOLUME);
    keltest::endPendingSteps();
    ASSERT_TRUE(mostrado);
    KelElement* item = entrada(PopupVolume::instancia()->getMenu(), "Carregar");
    ASSERT_NE(item, nullptr);
    encadeia(std::move(passos));
    aciona(item);
    keltest::endPendingSteps();
  }

  // The dialogs of a load of the whole survey named "carregado".
  std::vector<PassoDeComando> dialogos(const char* foto = nullptr)
  {
    return {lista(&tituloLista, true, nullptr), subGrid(true, nullptr), formulario({"carregado"}, &visto, foto)};
  }

  // The loop turned until the process window shows the reading mid-way (its second piece held).
  static void esperaMeioCaminho()
  {
    ASSERT_TRUE(stepUntil(processoNoMeio));
    EXPECT_EQ(textosDe(janelaDeProcesso())[0], "Nome: Carregar volume carregado");
  }

  // The loop turned until the load has ended and its window gone.
  static void esperaFim()
  {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  }

  std::string pasta, descricao, amostras, tituloLista;
  std::vector<std::string> visto;
  ArquivoDVP* arquivo = nullptr;
  Avisos avisos;
};

// The process window mid-way, the samples file open meanwhile and the file not removable; then
// Cancela: no volume, no notice, no message, no process, the samples file closed.
TEST_F(CarregarVolumeTest, CancelaDeixaOProjetoComoEstava)
{
  GravadorMensagens mensagens;
  {
    Retencao retencao;
    carregar(dialogos());
    EXPECT_EQ(tituloLista, "Arquivo");
    esperaMeioCaminho();
    fotografa(janelaDeProcesso(), "carregar_volume_processo.png");
    EXPECT_EQ(abertosEm(amostras), 1);
    EXPECT_EQ(projeto->getVolumes()->getNumero(), 0);
    clicaBotao(botaoDoProcesso("Cancela"));
    retencao.solta();
    esperaFim();
  }
  EXPECT_EQ(projeto->getVolumes()->getNumero(), 0);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 1);
  EXPECT_TRUE(avisos.codigos.empty());
  EXPECT_TRUE(GravadorMensagens::lista().empty());
  EXPECT_EQ(abertosEm(amostras), 0);
}

// Pausa and Continua mid-way, then the reading to its end: the volume, named and hidden, joins
// the project (code 1) with the bytes the volume's own reading gives, refers to the project's
// file, and the samples file is closed.
TEST_F(CarregarVolumeTest, AteOFimDaOsBytesDaLeitura)
{
  {
    Retencao retencao;
    carregar(dialogos("carregar_volume_nome.png"));
    esperaMeioCaminho();
    clicaBotao(botaoDoProcesso("Pausa"));
    ASSERT_TRUE(stepUntil([] { return textosDe(janelaDeProcesso())[1] == "Estado: SUSPENSO"; }));
    clicaBotao(botaoDoProcesso("Continua"));
    retencao.solta();
    esperaFim();
  }
  EXPECT_EQ(avisos.codigos, std::vector<int>{1});
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
  VolumeUChar* v = static_cast<VolumeUChar*>(projeto->getVolumes()->get(0));
  EXPECT_STREQ(v->getNome(), "carregado");
  EXPECT_FALSE(v->isVisivel());
  EXPECT_EQ(v->getArquivo(), arquivo);
  ASSERT_NE(v->getQuantizador(), nullptr);
  const std::string esperado = bytesDaLeitura(descricao, gridProjeto());
  ASSERT_EQ(esperado.size(), static_cast<size_t>(gridProjeto().getNumTracos()) * gridProjeto().getNumTempos());
  EXPECT_TRUE(bytesDe(v) == esperado);
  EXPECT_EQ(abertosEm(amostras), 0);
}

// The process alone over grids inside the file's: every axis strided and cut, one trace, one
// sample, the whole file on three threads; each gives the bytes of the volume's own reading.
TEST_F(CarregarVolumeTest, CadaGridDaOsBytesDaLeitura)
{
  struct Caso {
    GridVolumetrico grid;
    int threads;
  } casos[] = {
      {GridVolumetrico(120, 280, 4, 12, 48, 3, 100.0f, 1500.0f, 8.0f), 1},
      {GridVolumetrico(100, 300, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f), 3},
      {GridVolumetrico(200, 200, 2, 30, 30, 1, 0.0f, 2000.0f, 4.0f), 1},
      {GridVolumetrico(102, 104, 2, 11, 12, 1, 40.0f, 40.0f, 4.0f), 1},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(n);
    const std::string nome = "v" + std::to_string(n++);
    CarregaVolumeProcesso p(projeto, arquivo, c.grid, nome, true, "Erro na carga de _volume");
    p.setThreads(c.threads);
    ASSERT_TRUE(p.inicia());
    rodaAteOFim(p);
    ASSERT_TRUE(p.isConcluido());
    ASSERT_NE(p.getVolume(), nullptr);
    EXPECT_STREQ(p.getVolume()->getNome(), nome.c_str());
    EXPECT_TRUE(bytesDe(p.getVolume()) == bytesDaLeitura(descricao, c.grid));
  }
  EXPECT_EQ(projeto->getVolumes()->getNumero(), n);
  EXPECT_EQ(abertosEm(amostras), 0);
}

// A samples file cut short after the project took it: the reading's own message under the
// load's title, nothing added, no notice, the file closed.
TEST_F(CarregarVolumeTest, ArquivoQueNaoSeLeDizPorQue)
{
  ASSERT_EQ(truncate(amostras.c_str(), 1000), 0);
  // What the volume's own reading of the project's file says.
  std::string esperado;
  try {
    VolumeUChar lido(arquivo, gridProjeto());
  } catch (const ExcecaoBase& e) {
    esperado = e.getMensagem();
  }
  ASSERT_FALSE(esperado.empty());
  GravadorMensagens mensagens;
  CarregaVolumeProcesso p(projeto, arquivo, gridProjeto(), "", false, "Erro na carga de _volume");
  ASSERT_TRUE(p.inicia());
  rodaAteOFim(p);
  EXPECT_FALSE(p.isConcluido());
  EXPECT_EQ(p.getVolume(), nullptr);
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na carga de _volume");
  EXPECT_EQ(GravadorMensagens::lista()[0].second, esperado);
  EXPECT_EQ(projeto->getVolumes()->getNumero(), 0);
  EXPECT_TRUE(avisos.codigos.empty());
  EXPECT_EQ(abertosEm(amostras), 0);
}

// A volume handed over in a project of many horizons: the Volumes page gets its one line, the
// Horizontes page is not written at all, nor is any page at a notice of the data; then that page, cut down and grown again with the same
// names at the same places, shows every line (what it recorded of the lines it dropped is not
// taken for lines it shows).
TEST_F(CarregarVolumeTest, AEntregaSoEscreveAsLinhasQueMudam)
{
  std::vector<Horizonte*> horizontes;
  for (int i = 0; i < 300; ++i) {
    Horizonte* h = new Horizonte();
    h->setNome(("horizonte_" + std::to_string(i)).c_str());
    projeto->adicionaHorizonte(h);
    horizontes.push_back(h);
  }
  janela->atualizaAbaProjeto();
  // More lines than a pass of the loop writes: the pages are full once the loop has turned.
  ASSERT_TRUE(stepUntil([&] { return !janela->listasIncompletas(); }));
  KelElement* listaHorizontes = janela->aba<AbaHorizontes>()->getLista();
  KelElement* listaVolumes = janela->aba<AbaVolumes>()->getLista();
  ASSERT_EQ(linhasDe(listaHorizontes).size(), 300u);
  {
    LinhasPostas postasHorizontes(listaHorizontes), postasVolumes(listaVolumes);
    ASSERT_TRUE(postasHorizontes.ok() && postasVolumes.ok());
    CarregaVolumeProcesso p(projeto, arquivo, gridProjeto(), "carregado", true, "Erro na carga de _volume");
    ASSERT_TRUE(p.inicia());
    rodaAteOFim(p);
    ASSERT_TRUE(p.isConcluido());
    EXPECT_EQ(postasVolumes.n, 1);
    EXPECT_EQ(postasHorizontes.n, 0);
    // A notice of the project's data (a saved volume's file joining it) goes through every page:
    // none of their lines changed, none is written.
    Aviso dados(7);
    projeto->notificaObservadores(&dados);
    EXPECT_EQ(postasVolumes.n, 1);
    EXPECT_EQ(postasHorizontes.n, 0);
  }
  EXPECT_EQ(linhasDe(listaVolumes), std::vector<std::string>{"carregado"});

  // Down to 50 lines, then 250 new horizons named as the old ones were, the page refilled once
  // after each change.
  // Let go by the view first, as a removal through the window does; then all at once.
  for (int i = 50; i < 300; ++i) {
    AvisoObjeto aviso(2, horizontes[static_cast<size_t>(i)]);
    projeto->notificaObservadores(&aviso);
  }
  for (int i = 50; i < 300; ++i)
    projeto->removeHorizonte(horizontes[static_cast<size_t>(i)]);
  janela->preencheListaDoTipo(Item::HORIZONTE);
  ASSERT_EQ(linhasDe(listaHorizontes).size(), 50u);
  std::vector<std::string> esperadas;
  for (int i = 0; i < 300; ++i) {
    if (i >= 50) {
      Horizonte* h = new Horizonte();
      h->setNome(("horizonte_" + std::to_string(i)).c_str());
      projeto->adicionaHorizonte(h);
    }
    esperadas.push_back("horizonte_" + std::to_string(i));
  }
  janela->preencheListaDoTipo(Item::HORIZONTE);
  EXPECT_EQ(linhasDe(listaHorizontes), esperadas);
}

} // namespace
