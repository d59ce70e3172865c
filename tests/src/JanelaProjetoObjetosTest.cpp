// The project window's pages of the project's objects driven as a user drives them: the page
// chosen by its tab, a line of its list clicked, its buttons clicked, its fields typed into key
// by key, and every dialog the actions show answered from inside its modal loop. Pictures of
// the windows met are saved.
#include "ApoioArquivos.h"
#include "ApoioComandos.h"
#include "ApoioDialogos.h"
#include "ApoioPassos.h"
#include "ApoioRaios.h"
#include "CopiaDeRecuperacao.h"

#include "Fatia.h"
#include "FiltroVolumetrico.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "JanelaEdHorizonte.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/Execucoes.h"
#include "janelaprojeto/AbaVolumes.h"
#include "janelaprojeto/AbaSementes.h"
#include "janelaprojeto/AbaRaios.h"
#include "janelaprojeto/AbaProbes.h"
#include "janelaprojeto/AbaPoligonal.h"
#include "janelaprojeto/AbaHorizontes.h"
#include "janelaprojeto/AbaFatias.h"
#include "Lut1D.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Processo.h"
#include "processos.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "Raios.h"
#include "ScnManipulatable.h"
#include "ScnManipulatableContainer.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgetcolor.h"
#include "keltabs.h"
#include "processos.h"

#include <GL/gl.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The GUI and Mesa libraries and the program's named images keep blocks to the end of the
// process; in sanitizer builds the memory errors are what this program checks.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

using namespace passos;

class JanelaProjetoDeTeste : public JanelaProjeto {
public:
  using JanelaProjeto::abas;
  using JanelaProjeto::editoresHorizonte;
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::lut1DCorrente;
  using JanelaProjeto::mensagem;
  using JanelaProjeto::projeto;
  using JanelaProjeto::abaCorrente;
  using JanelaProjeto::textoSobre;
  KelElement* getDialogo() const { return dialogo; }

};

// The project's grid: inlines 10 to 40, crosslines 100 to 140 every 2, times 1000 to 1400 every
// 4.
GridVolumetrico gridPadrao()
{
  return GridVolumetrico(10, 40, 1, 100, 140, 2, 1000.0f, 1400.0f, 4.0f);
}

VolumeUChar* volumeDe(const char* nome, const GridVolumetrico& g)
{
  auto* v = new VolumeUChar(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
  v->setGrid(g);
  v->setNome(nome);
  // Codes 0..255 read as -1..1.
  Quantizador q(0.0f, 255.0f, -1.0f, 1.0f, 0);
  v->setQuantizador(&q);
  return v;
}

class JanelaProjetoObjetosTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    processos_inicia();
    criaImagens();
    pasta = pastaDeTeste("janela_projeto_objetos");
    janela = std::make_unique<JanelaProjetoDeTeste>();
  }
  void TearDown() override
  {
    janela.reset();
    DialogoFixture::TearDown();
  }

  // A project of the grid with the volume "vol" of the same grid, the window and the main view
  // on screen (so that the view's drawing context exists).
  Projeto* instala(const GridVolumetrico& g = gridPadrao())
  {
    Projeto* p = new Projeto("objetos", pasta.c_str(), "Tempo", g);
    janela->instalaProjeto(p);
    volume = volumeDe("vol", g);
    p->adicionaVolume(volume);
    janela->atualizaAbaProjeto();
    janela->mostraVisualizacao();
    showAndWait(janela->getJanelaVisualizacao()->getDialogo(), 500, 20);
    janela->mostra();
    showAndWait(janela->getDialogo());
    return p;
  }

  // The page shown, its picture saved under its title.
  void pagina(KelElement* aba)
  {
    KelSetAttribute(janela->abas, "VALUE", KelGetName(aba));
    janela->mudouAba(aba);
    settle();
    GdkPixbuf* p = grab(janela->getDialogo());
    savePicture(p, ("pagina_" + texto(KelGetAttribute(aba, "TABTITLE")) + ".png").c_str());
    g_object_unref(p);
  }

  void seleciona(KelElement* l, int linha)
  {
    ASSERT_TRUE(clicaLinha(l, linha));
    settle();
  }

  // The field's text replaced key by key.
  void digita(KelElement* campo, const char* valor)
  {
    gtk_widget_grab_focus(kelgtkWidget(campo));
    drain();
    keltest::retype(kelgtkWidget(janela->getDialogo()), valor);
    settle();
  }

  void clique(KelElement* b)
  {
    clicaBotao(b);
    settle();
  }

  // A button whose action runs dialogs: the steps answer them; the click's modal loops end
  // before this returns.
  void cliqueComRoteiro(KelElement* b, std::vector<Passo> passos)
  {
    roteiro(std::move(passos));
    clique(b);
    keltest::endPendingSteps();
  }

  // The toolkit's windows of the title (only those on screen when visiveis).
  static int janelasDeTitulo(const std::string& titulo, bool visiveis = false)
  {
    int n = 0;
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next) {
      const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
      if (t && titulo == t && (!visiveis || gtk_widget_get_visible(GTK_WIDGET(l->data))))
        ++n;
    }
    g_list_free(tops);
    return n;
  }

  // The page's button of the title.
  KelElement* botaoDe(KelElement* aba, const std::string& titulo)
  {
    for (KelElement* b : doTipo(aba, KEL_CLASS_BUTTON))
      if (texto(KelGetAttribute(b, "TITLE")) == titulo)
        return b;
    ADD_FAILURE() << "no button " << titulo;
    return nullptr;
  }

  // A list dialog of the title: what its lines show is noted, line linhas[0] clicked (several
  // lines of a multiple choice are marked together as the list's value), its picture saved
  // when named, then "Ok" or "Cancel".
  static Passo lista(const std::string& titulo, std::vector<int> linhas, bool ok,
                     std::vector<std::string>* vistas = nullptr, const char* foto = nullptr)
  {
    return [=]() {
      KelElement* d = popupDeTitulo(titulo);
      if (!d)
        return false;
      KelElement* l = keltest::findOfClass(d, KEL_CLASS_LIST);
      if (vistas) {
        vistas->clear();
        for (int i = 1; KelGetAttribute(l, std::to_string(i).c_str()); ++i)
          vistas->push_back(texto(KelGetAttribute(l, std::to_string(i).c_str())));
      }
      if (linhas.size() > 1) {
        std::string marcas;
        for (int i = 0; KelGetAttribute(l, std::to_string(i + 1).c_str()); ++i)
          marcas += std::find(linhas.begin(), linhas.end(), i) != linhas.end() ? '+' : '-';
        KelStoreAttribute(l, "VALUE", marcas.c_str());
      } else if (!linhas.empty() && !clicaLinha(l, linhas[0])) {
        return false;
      }
      if (foto)
        fotografa(d, foto);
      clica(KelGetHandle(ok ? "KelListOkButton" : "KelListCancelButton"));
      return true;
    };
  }

  std::string pasta;
  std::unique_ptr<JanelaProjetoDeTeste> janela;
  VolumeUChar* volume = nullptr;
};

// "Propriedades" on the Volumes page: the volume's name, an empty file name for a volume made
// in memory, and the grid with the project's axis name.
TEST_F(JanelaProjetoObjetosTest, PropriedadesDoVolume)
{
  instala();
  pagina(janela->aba<AbaVolumes>()->getPagina());
  std::string vista;
  // Nothing selected: nothing shown.
  cliqueComRoteiro(botaoDe(janela->aba<AbaVolumes>()->getPagina(), "Propriedades"), {});
  seleciona(janela->aba<AbaVolumes>()->getLista(), 0);
  cliqueComRoteiro(botaoDe(janela->aba<AbaVolumes>()->getPagina(), "Propriedades"), {mensagem(&vista, "volume_propriedades.png")});
  EXPECT_EQ(vista, "Volume|Nome = vol\nArquivo = \nInline inicial = 10\nInline final = 40\nInline incremento = 1\n"
                   "Crossline inicial = 100\nCrossline final = 140\nCrossline incremento = 2\n"
                   "Tempo inicial = 1000.00\nTempo final = 1400.00\nTempo incremento = 4.00\n");
  EXPECT_EQ(vista.substr(7), std::string(janela->mensagem));
}

// "Filtro" on the Volumes page: cancelled, nothing runs; chosen, a new filter runs on the
// volume in its process window while the window keeps answering (a tab click is handled
// mid-run and the gauge shows values between 0 and 100); at the end the window goes and the
// result joins the project. A second run adds a second result; the prototype never runs.
TEST_F(JanelaProjetoObjetosTest, FiltroRodaEmSuaJanelaDeProcesso)
{
  // 40 inlines of 32 crosslines and 64 times: one inline a step.
  Projeto* p = instala(GridVolumetrico(1, 40, 1, 1, 32, 1, 0.0f, 252.0f, 4.0f));
  pagina(janela->aba<AbaVolumes>()->getPagina());
  seleciona(janela->aba<AbaVolumes>()->getLista(), 0);
  KelElement* filtro = botaoDe(janela->aba<AbaVolumes>()->getPagina(), "Filtro");
  std::vector<std::string> filtros;
  cliqueComRoteiro(filtro, {lista("Filtro", {}, false, &filtros, "filtro_lista.png")});
  EXPECT_EQ(filtros, (std::vector<std::string>{"Laplaciano", "Eigenstructure"}));
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(p->getVolumes()->getNumero(), 1);

  Processo* prototipo = dynamic_cast<Processo*>(janela->getExecucoes().getPrototiposFiltro()->get(0));
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    cliqueComRoteiro(filtro, {lista("Filtro", {0}, true)});
    ASSERT_EQ(processos_numero(), 1);
    Processo* run = processos_processo(0);
    EXPECT_NE(run, prototipo) << "each run is a new filter";
    EXPECT_EQ(prototipo->getEstado(), Processo::PRONTO);
    // The process window, the newest: found through its panel's handle name.
    KelElement* janelaProcesso = KelGetDialog(KelGetHandle("hbox"));
    ASSERT_NE(janelaProcesso, nullptr);
    KelElement* medidor = keltest::findOfClass(janelaProcesso, KEL_CLASS_CANVAS);
    std::vector<double> medidas;
    bool abaTrocada = false;
    for (int passo = 0; passo < 20000 && processos_numero() > 0; ++passo) {
      KelLoopStep();
      if (processos_numero() == 0)
        break;
      medidas.push_back(KelGetFloat(medidor, "VALUE"));
      if (!abaTrocada && medidas.back() > 0.2) {
        fotografa(janelaProcesso, "filtro_processo.png");
        // A click on the Horizontes tab while the filter runs.
        KelTabsData* d = kelTabsData(janela->abas);
        const int ao = d->tabs[0].length + d->tabs[1].length + d->tabs[2].length + d->tabs[3].length / 2;
        keltest::click(kelgtkWidget(janela->abas), d->thickness / 2, ao);
        abaTrocada = janela->abaCorrente == janela->aba<AbaHorizontes>()->getPagina();
      }
    }
    EXPECT_TRUE(std::any_of(medidas.begin(), medidas.end(), [](double m) { return m > 0.0 && m < 1.0; }));
    EXPECT_TRUE(abaTrocada);
    EXPECT_EQ(processos_numero(), 0);
    settle();
    ASSERT_EQ(p->getVolumes()->getNumero(), 1 + vez);
    EXPECT_STREQ(p->getVolumes()->get(vez)->getNome(), "Laplaciano_vol");
    EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaVolumes>()->getLista(), std::to_string(1 + vez).c_str())), "Laplaciano_vol");
    pagina(janela->aba<AbaVolumes>()->getPagina());
    seleciona(janela->aba<AbaVolumes>()->getLista(), 0);
  }
}

// What a filter makes reaches the recovery copy once it is saved to a file: after each filter of
// the window's own list has run from "Filtro" and handed its volume over, and that volume is saved
// ("Salvar" of its popup) and its file joins the project, the project's next snapshot is, file
// for file, what "Salvar" then writes. (A volume without a file is not part of a save.)
TEST_F(JanelaProjetoObjetosTest, CadaFiltroChegaAoInstantaneo)
{
  Projeto* p = instala(GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 60.0f, 4.0f));
  const std::string pastaDoProjeto = p->getDiretorio();
  // The files a save writes: the project's own two and the objects'.
  auto salvos = [&] {
    std::map<std::string, std::string> m;
    if (DIR* d = opendir(pastaDoProjeto.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "objetos.pcq" || n == "objetos.grid" || (n.size() > 4 && n.compare(n.size() - 4, 4, ".ocq") == 0))
          m[n] = leArquivo(pastaDoProjeto + "/" + n);
      }
      closedir(d);
    }
    return m;
  };
  // The next snapshot against the save that follows it; the snapshot's text, all files joined.
  auto copiaESalvo = [&] {
    std::map<std::string, std::string> copia;
    for (const CopiaDeRecuperacao::Pedaco& c : p->instantaneo())
      copia[c.nome] = c.conteudo();
    p->salva();
    const std::map<std::string, std::string> gravados = salvos();
    std::string diferentes, texto;
    for (const auto& a : gravados)
      if (!copia.count(a.first) || copia.at(a.first) != a.second)
        diferentes += a.first + " ";
    for (const auto& c : copia) {
      if (!gravados.count(c.first))
        diferentes += c.first + " ";
      texto += c.second;
    }
    EXPECT_EQ(diferentes, "");
    return texto;
  };
  p->instantaneo();
  const Lista* filtros = janela->getExecucoes().getPrototiposFiltro();
  ASSERT_GT(filtros->getNumero(), 0);
  for (int i = 0; i < filtros->getNumero(); ++i) {
    SCOPED_TRACE(filtros->get(i)->getNome());
    settle();
    pagina(janela->aba<AbaVolumes>()->getPagina());
    seleciona(janela->aba<AbaVolumes>()->getLista(), 0);
    const int antes = p->getVolumes()->getNumero();
    cliqueComRoteiro(botaoDe(janela->aba<AbaVolumes>()->getPagina(), "Filtro"), {lista("Filtro", {i}, true)});
    ASSERT_TRUE(stepUntil([&] { return processos_numero() == 0 && p->getVolumes()->getNumero() > antes; }, 120));
    VolumeUChar* feito = static_cast<VolumeUChar*>(p->getVolumes()->get(p->getVolumes()->getNumero() - 1));
    const std::string arquivo = pastaDoProjeto + "/filtrado_" + std::to_string(i) + ".dvp";
    std::remove(arquivo.c_str());
    std::remove((pastaDoProjeto + "/filtrado_" + std::to_string(i) + ".dat").c_str());
    const int arquivos = p->getArquivos()->getNumero();
    encadeia({salvarComo(arquivo, nullptr)});
    janela->salvaVolume(p, feito);
    keltest::endPendingSteps();
    ASSERT_TRUE(stepUntil([&] { return processos_numero() == 0 && p->getArquivos()->getNumero() > arquivos; }, 120));
    EXPECT_NE(copiaESalvo().find(arquivo), std::string::npos) << arquivo << " is in the copy";
  }
  // The project window goes while the last save's process window may still have its report to
  // it pending: the loop turned after must not reach the window that went.
  janela.reset();
  settle();
}

// Leaving while filter runs go on, in the program's order: the runs leave the scheduler with
// the prototypes, the scheduler deletes what it still holds, then the window deletes each run,
// its process window and results once. A prototype started by nobody stays ready.
TEST_F(JanelaProjetoObjetosTest, FiltrosEmExecucaoLiberadosUmaVezAoSair)
{
  instala(GridVolumetrico(1, 40, 1, 1, 32, 1, 0.0f, 252.0f, 4.0f));
  VolumeUChar* v = volume;
  for (int i = 0; i < 2; ++i)
    janela->getExecucoes().iniciaFiltro(dynamic_cast<FiltroVolumetrico*>(janela->getExecucoes().getPrototiposFiltro()->get(i)), v);
  ASSERT_EQ(processos_numero(), 2);
  KelLoopStep();
  janela->getExecucoes().retiraPrototiposDoEscalonador();
  EXPECT_EQ(processos_numero(), 0);
  processos_finaliza();
  janela.reset();
}

// The Horizontes page: steps typed key by key (0 and negatives are 1; the other field's value
// is kept), the display mode clicked, the description, and every "Edição" opening one more
// editor window, listed until the editor is deleted.
TEST_F(JanelaProjetoObjetosTest, HorizontesPassosModoEEditores)
{
  Projeto* p = instala();
  Horizonte* h = new Horizonte();
  h->setNome("topo");
  p->adicionaHorizonte(h);
  janela->atualizaListas();
  pagina(janela->aba<AbaHorizontes>()->getPagina());
  seleciona(janela->aba<AbaHorizontes>()->getLista(), 0);

  struct Caso {
    const char* inlineTexto;
    const char* crosslineTexto;
    int inlineQuer, crosslineQuer;
  };
  const Caso casos[] = {{"0", "2", 1, 2}, {"4", "2", 4, 2}, {"-3", "-7", 1, 1}, {"4", "x", 4, 1}};
  for (const Caso& c : casos) {
    digita(janela->aba<AbaHorizontes>()->getTextoIncCrossline(), c.crosslineTexto);
    digita(janela->aba<AbaHorizontes>()->getTextoIncInline(), c.inlineTexto);
    int i = 0, x = 0;
    h->getIncrementos(&i, &x);
    EXPECT_EQ(i, c.inlineQuer) << c.inlineTexto << " " << c.crosslineTexto;
    EXPECT_EQ(x, c.crosslineQuer) << c.inlineTexto << " " << c.crosslineTexto;
  }

  clique(KelGetHandle("altura"));
  EXPECT_EQ(h->getVisualizacao(), 1);
  clique(KelGetHandle("valor"));
  EXPECT_EQ(h->getVisualizacao(), 0);
  janela->aba<AbaHorizontes>()->setVisualizacaoHorizonte(1);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaHorizontes>()->getRadioVisualizacao(), "VALUE")), "altura");
  janela->aba<AbaHorizontes>()->setVisualizacaoHorizonte(7);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaHorizontes>()->getRadioVisualizacao(), "VALUE")), "altura");

  std::string vista;
  cliqueComRoteiro(botaoDe(janela->aba<AbaHorizontes>()->getPagina(), "Propriedades"),
                   {mensagem(&vista, "horizontes_propriedades.png")});
  char descricao[Item::TAMANHO_DESCRICAO];
  h->getDescricao(descricao);
  EXPECT_EQ(vista, std::string("Horizontes|") + descricao);

  clique(botaoDe(janela->aba<AbaHorizontes>()->getPagina(), "Edição"));
  clique(botaoDe(janela->aba<AbaHorizontes>()->getPagina(), "Edição"));
  ASSERT_EQ(janela->editoresHorizonte.getNumero(), 2);
  JanelaEdHorizonte* editores[2];
  for (int i = 0; i < 2; ++i) {
    editores[i] = dynamic_cast<JanelaEdHorizonte*>(janela->editoresHorizonte.get(i));
    ASSERT_NE(editores[i], nullptr);
    EXPECT_EQ(editores[i]->getHorizonte(), h);
  }
  EXPECT_EQ(janelasDeTitulo("Janela de Edição de Horizontes -> topo", true), 2);
  EXPECT_NE(editores[0], editores[1]);
  // A closed editor takes itself out of the list.
  delete editores[0];
  ASSERT_EQ(janela->editoresHorizonte.getNumero(), 1);
  EXPECT_EQ(janela->editoresHorizonte.get(0), editores[1]);
  delete editores[1];
  EXPECT_EQ(janela->editoresHorizonte.getNumero(), 0);
}

// Horizon editors opened from the page go when the project closes (hidden, then deleted: the
// horizon they edit goes with the project) and when the project window itself goes while they
// are open, the one hidden by its close box included; none calls back into a deleted window.
TEST_F(JanelaProjetoObjetosTest, EditoresDeHorizonteSaemComOProjetoEComAJanela)
{
  const std::string titulo = "Janela de Edição de Horizontes -> base";
  auto abreDois = [&](Projeto* p) {
    Horizonte* h = new Horizonte();
    h->setNome("base");
    ASSERT_TRUE(h->setGrid(gridPadrao()));
    h->setVolume(volume);
    p->adicionaHorizonte(h);
    janela->atualizaListas();
    pagina(janela->aba<AbaHorizontes>()->getPagina());
    seleciona(janela->aba<AbaHorizontes>()->getLista(), 0);
    clique(botaoDe(janela->aba<AbaHorizontes>()->getPagina(), "Edição"));
    clique(botaoDe(janela->aba<AbaHorizontes>()->getPagina(), "Edição"));
    ASSERT_EQ(janela->editoresHorizonte.getNumero(), 2);
    EXPECT_EQ(janelasDeTitulo(titulo, true), 2);
    // The close box only hides: the editor stays listed.
    auto* primeiro = static_cast<JanelaEdHorizonte*>(janela->editoresHorizonte.get(0));
    keltest::closeBox(kelgtkWidget(primeiro->getDialogo()));
    settle();
    EXPECT_EQ(janelasDeTitulo(titulo, true), 1);
    EXPECT_EQ(janelasDeTitulo(titulo), 2);
    EXPECT_EQ(janela->editoresHorizonte.getNumero(), 2);
  };

  abreDois(instala());
  roteiro({alarme("Projeto", 1)});
  ASSERT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  settle();
  EXPECT_EQ(janela->editoresHorizonte.getNumero(), 0);
  EXPECT_EQ(janelasDeTitulo(titulo), 0);

  abreDois(instala());
  janela.reset();
  settle();
  EXPECT_EQ(janelasDeTitulo(titulo), 0);
}

// The Fatias page: "+" and "-" and the arrow keys on them step the selected slice by the step
// field, clamped to the volume, and rename it after its position in survey units; the list
// shows the new name and keeps the slice selected.
TEST_F(JanelaProjetoObjetosTest, FatiasAndamERenomeiam)
{
  Projeto* p = instala();
  // Crosslines from 100 every 2 (21 of them); a second volume whose times start at 1234.5.
  GridVolumetrico gt(10, 40, 1, 100, 140, 2, 1234.5f, 1274.5f, 4.0f);
  VolumeUChar* tempo = volumeDe("vt", gt);
  p->adicionaVolume(tempo);
  janela->getJanelaVisualizacao()->tornaCorrente();
  Fatia* crossline = new Fatia(volume, p->getLut1DPadrao(), Fatia::CROSSLINE, 3);
  crossline->setNome("c");
  Fatia* fatiaTempo = new Fatia(tempo, p->getLut1DPadrao(), Fatia::TEMPO, 0);
  fatiaTempo->setNome("t");
  p->adicionaFatia(crossline);
  p->adicionaFatia(fatiaTempo);
  janela->atualizaAbaProjeto();
  pagina(janela->aba<AbaFatias>()->getPagina());
  KelElement* mais = botaoDe(janela->aba<AbaFatias>()->getPagina(), "+");
  KelElement* menos = botaoDe(janela->aba<AbaFatias>()->getPagina(), "-");

  seleciona(janela->aba<AbaFatias>()->getLista(), 0);
  digita(janela->aba<AbaFatias>()->getTextoIncremento(), "5");
  clique(mais);
  EXPECT_EQ(crossline->getPosicao(), 8);
  EXPECT_STREQ(crossline->getNome(), "vol_CROSSLINE_116");
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaFatias>()->getLista(), "1")), "vol_CROSSLINE_116");
  EXPECT_EQ(KelGetInt(janela->aba<AbaFatias>()->getLista(), "VALUE"), 1);

  clique(menos);
  EXPECT_EQ(crossline->getPosicao(), 3);
  EXPECT_STREQ(crossline->getNome(), "vol_CROSSLINE_106");

  // The arrows on a step button step by the field's value too.
  gtk_widget_grab_focus(kelgtkWidget(mais));
  keltest::key(kelgtkWidget(janela->getDialogo()), GDK_KEY_Up);
  settle();
  EXPECT_EQ(crossline->getPosicao(), 8);
  keltest::key(kelgtkWidget(janela->getDialogo()), GDK_KEY_Down);
  settle();
  EXPECT_EQ(crossline->getPosicao(), 3);

  // Past the last crossline it stops there; once more, it keeps its place and its name.
  digita(janela->aba<AbaFatias>()->getTextoIncremento(), "100");
  clique(mais);
  EXPECT_EQ(crossline->getPosicao(), 20);
  EXPECT_STREQ(crossline->getNome(), "vol_CROSSLINE_140");
  clique(mais);
  EXPECT_EQ(crossline->getPosicao(), 20);
  EXPECT_STREQ(crossline->getNome(), "vol_CROSSLINE_140");

  // A time is written as a whole number with three zero decimals.
  seleciona(janela->aba<AbaFatias>()->getLista(), 1);
  digita(janela->aba<AbaFatias>()->getTextoIncremento(), "0");
  clique(mais);
  EXPECT_STREQ(fatiaTempo->getNome(), "vt_TEMPO_1234.000");
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaFatias>()->getLista(), "2")), "vt_TEMPO_1234.000");
  EXPECT_EQ(KelGetInt(janela->aba<AbaFatias>()->getLista(), "VALUE"), 2);

  std::string vista;
  cliqueComRoteiro(botaoDe(janela->aba<AbaFatias>()->getPagina(), "Propriedades"), {mensagem(&vista, "fatia_propriedades.png")});
  EXPECT_EQ(vista.rfind("Fatia|Volume: vt\n", 0), 0u) << vista;
}

// "Criar" on the Poligonal page: the volume chosen, the name form (cancelled: nothing made),
// then the new polygonal slice in the current table, in the view, the project and the list;
// the main view's tools create and remove through the same members.
TEST_F(JanelaProjetoObjetosTest, PoligonalCriadaPeloNome)
{
  Projeto* p = instala();
  pagina(janela->aba<AbaPoligonal>()->getPagina());
  KelElement* criar = botaoDe(janela->aba<AbaPoligonal>()->getPagina(), "Criar");
  std::vector<std::string> nomeOferecido;
  cliqueComRoteiro(criar, {lista("Poligonal -- Selecionar Volume", {0}, true),
                           formulario("Nome da Nova Poligonal", {"perdida"}, &nomeOferecido, false)});
  EXPECT_EQ(p->getPoligonais()->getNumero(), 0);
  EXPECT_EQ(nomeOferecido, std::vector<std::string>{"vol_"});
  cliqueComRoteiro(criar, {lista("Poligonal -- Selecionar Volume", {}, false)});
  EXPECT_EQ(p->getPoligonais()->getNumero(), 0);

  Lut1D* outra = dynamic_cast<Lut1D*>(p->getLuts1D()->get(3));
  janela->lut1DCorrente = outra;
  cliqueComRoteiro(criar, {lista("Poligonal -- Selecionar Volume", {0}, true),
                           formulario("Nome da Nova Poligonal", {"vol_corte"}, nullptr, true,
                                      "poligonal_nome.png")});
  ASSERT_EQ(p->getPoligonais()->getNumero(), 1);
  Poligonal* pol = dynamic_cast<Poligonal*>(p->getPoligonais()->get(0));
  ASSERT_NE(pol, nullptr);
  EXPECT_STREQ(pol->getNome(), "vol_corte");
  EXPECT_EQ(pol->getLut1D(), outra);
  EXPECT_EQ(pol->getNumeroPontos(), 0);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaPoligonal>()->getLista(), "1")), "vol_corte");
  JanelaVisualizacao* vista = janela->getJanelaVisualizacao();
  EXPECT_EQ(vista->getManipulaveis()->get(pol->ScnManipulatable::getId()), pol);

  seleciona(janela->aba<AbaPoligonal>()->getLista(), 0);
  std::string descricao;
  cliqueComRoteiro(botaoDe(janela->aba<AbaPoligonal>()->getPagina(), "Propriedades"), {mensagem(&descricao, nullptr)});
  EXPECT_EQ(descricao, std::string("Propriedades da Poligonal|Volume: vol\nLut1D: ") + outra->getNome() + "\n");

  // The main view's tools: through the window, listed at once.
  Poligonal* daVista = vista->criaPoligonal(volume, "da_vista");
  ASSERT_NE(daVista, nullptr);
  EXPECT_EQ(daVista->getLut1D(), outra);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaPoligonal>()->getLista(), "2")), "da_vista");
  const int id = daVista->ScnManipulatable::getId();
  vista->removePoligonal(daVista);
  EXPECT_EQ(p->getPoligonais()->getNumero(), 1);
  EXPECT_EQ(vista->getManipulaveis()->get(id), nullptr);
  EXPECT_EQ(KelGetAttribute(janela->aba<AbaPoligonal>()->getLista(), "2"), nullptr);
  janela->removePoligonal(nullptr);
  EXPECT_EQ(p->getPoligonais()->getNumero(), 1);
}

// "Criar de Semente": the seeds chosen give the vertices in list order; none chosen, or one
// outside the volume's inlines or crosslines, makes nothing.
TEST_F(JanelaProjetoObjetosTest, PoligonalDeSementes)
{
  Projeto* p = instala();
  // Volume inlines 10..40, crosslines 100..140.
  const int posicoes[][2] = {{5, 110}, {20, 120}, {30, 130}, {25, 150}};
  for (const auto& s : posicoes)
    p->adicionaSemente(new Semente(s[0], s[1], 1100.0f));
  janela->atualizaListas();
  pagina(janela->aba<AbaPoligonal>()->getPagina());
  KelElement* criar = botaoDe(janela->aba<AbaPoligonal>()->getPagina(), "Criar de Semente");
  const char* titulo = "Selecionar Sementes (inline,crossline,tempo)";
  struct Caso {
    std::vector<int> linhas;
    const char* mensagem;
  };
  const Caso casos[] = {
      {{}, "Poligonal|Não foram selecionadas sementes, a poligonal não foi criada!"},
      {{0, 1},
       "Poligonal|Existem algumas sementes fora do grid do volume, tente trocar de volume ou escolher outras "
       "sementes que estejam dentro do volume escolhido, a poligonal não será criada!"},
      {{1, 3},
       "Poligonal|Existem algumas sementes fora do grid do volume, tente trocar de volume ou escolher outras "
       "sementes que estejam dentro do volume escolhido, a poligonal não será criada!"},
  };
  for (const Caso& c : casos) {
    std::string vista;
    cliqueComRoteiro(criar, {lista("Poligonal -- Selecionar Volume", {0}, true),
                             formulario("Nome da Nova Poligonal", {"s"}, nullptr), lista(titulo, c.linhas, true),
                             mensagem(&vista)});
    EXPECT_EQ(vista, c.mensagem);
    EXPECT_EQ(p->getPoligonais()->getNumero(), 0);
  }

  std::vector<std::string> sementes;
  cliqueComRoteiro(criar, {lista("Poligonal -- Selecionar Volume", {0}, true),
                           formulario("Nome da Nova Poligonal", {"das_sementes"}, nullptr),
                           lista(titulo, {2, 1}, true, &sementes, "poligonal_sementes.png")});
  EXPECT_EQ(sementes.size(), 4u);
  ASSERT_EQ(p->getPoligonais()->getNumero(), 1);
  Poligonal* pol = dynamic_cast<Poligonal*>(p->getPoligonais()->get(0));
  EXPECT_STREQ(pol->getNome(), "das_sementes");
  ASSERT_EQ(pol->getNumeroPontos(), 2);
  EXPECT_EQ(pol->getPontos()[0].x, 20);
  EXPECT_EQ(pol->getPontos()[0].y, 120);
  EXPECT_EQ(pol->getPontos()[1].x, 30);
  EXPECT_EQ(pol->getPontos()[1].y, 130);
}

// "+ Vertice", "- Vertice" and "Editar": the forms offer the slice's range, bounds included;
// a vertex off the range is refused with its message; the vertex list names each vertex with
// the crossline's blank flag; without vertices the lists say so.
TEST_F(JanelaProjetoObjetosTest, VerticesDaPoligonal)
{
  Projeto* p = instala();
  Poligonal* pol = janela->criaPoligonal(volume, "v");
  ASSERT_NE(pol, nullptr);
  pagina(janela->aba<AbaPoligonal>()->getPagina());
  seleciona(janela->aba<AbaPoligonal>()->getLista(), 0);
  KelElement* mais = botaoDe(janela->aba<AbaPoligonal>()->getPagina(), "+ Vertice");
  KelElement* menos = botaoDe(janela->aba<AbaPoligonal>()->getPagina(), "- Vertice");
  KelElement* editar = botaoDe(janela->aba<AbaPoligonal>()->getPagina(), "Editar");

  std::string vista;
  cliqueComRoteiro(menos, {mensagem(&vista)});
  EXPECT_EQ(vista, "Lista vazia|Não há pontos para eliminar na lista");
  cliqueComRoteiro(editar, {mensagem(&vista)});
  EXPECT_EQ(vista, "Lista vazia|Não há pontos para editar na lista");

  std::vector<std::string> oferecido;
  std::string rotulos;
  roteiro({[&]() {
             KelElement* d = popupDeTitulo("Adicionar Ponto");
             if (!d)
               return false;
             for (KelElement* l : doTipo(d, KEL_CLASS_LABEL))
               rotulos += texto(KelGetAttribute(l, "TITLE")) + ";";
             return true;
           },
           formulario("Adicionar Ponto", {"40", "140"}, &oferecido, true, "adicionar_ponto.png")});
  clique(mais);
  keltest::endPendingSteps();
  EXPECT_EQ(pol->getNumeroPontos(), 1) << pol->getInlineInicial() << " " << pol->getInlineFinal() << " "
                                       << pol->getCrosslineInicial() << " " << pol->getCrosslineFinal();
  EXPECT_EQ(oferecido, (std::vector<std::string>{"10", "100"}));
  EXPECT_NE(rotulos.find("Inline   10...40="), std::string::npos) << rotulos;
  EXPECT_NE(rotulos.find("Crossline 100...140="), std::string::npos) << rotulos;
  cliqueComRoteiro(mais, {formulario("Adicionar Ponto", {"41", "120"}, nullptr), mensagem(&vista)});
  EXPECT_EQ(vista, "Poligonal|Ponto fora do grid do volume, o ponto não foi inserido");
  cliqueComRoteiro(mais, {formulario("Adicionar Ponto", {"10", "99"}, nullptr), mensagem(&vista)});
  EXPECT_EQ(vista, "Poligonal|Ponto fora do grid do volume, o ponto não foi inserido");
  cliqueComRoteiro(mais, {formulario("Adicionar Ponto", {"20", "110"}, nullptr)});
  ASSERT_EQ(pol->getNumeroPontos(), 2);
  EXPECT_EQ(pol->getPontos()[0].x, 40);
  EXPECT_EQ(pol->getPontos()[0].y, 140);

  std::vector<std::string> linhas;
  cliqueComRoteiro(editar, {lista("Selecionar ponto (inline,crossline)", {1}, true, &linhas, "selecionar_ponto.png"),
                            formulario("Editar Ponto", {"30", "130"}, &oferecido, true, "editar_ponto.png")});
  EXPECT_EQ(linhas, (std::vector<std::string>{" 1:  ( 40  ,  140 )", " 2:  ( 20  ,  110 )"}));
  EXPECT_EQ(oferecido, (std::vector<std::string>{"20", "110"}));
  EXPECT_EQ(pol->getPontos()[1].x, 30);
  EXPECT_EQ(pol->getPontos()[1].y, 130);
  cliqueComRoteiro(editar, {lista("Selecionar ponto (inline,crossline)", {0}, true),
                            formulario("Editar Ponto", {"5", "130"}, nullptr), mensagem(&vista)});
  EXPECT_EQ(vista, "Poligonal|Novo ponto fora do grid do volume, o ponto não foi editado");
  EXPECT_EQ(pol->getPontos()[0].x, 40);

  cliqueComRoteiro(menos, {lista("Selecionar ponto (inline,crossline)", {}, false)});
  EXPECT_EQ(pol->getNumeroPontos(), 2);
  cliqueComRoteiro(menos, {lista("Selecionar ponto (inline,crossline)", {0}, true)});
  ASSERT_EQ(pol->getNumeroPontos(), 1);
  EXPECT_EQ(pol->getPontos()[0].x, 30);

  janela->aba<AbaPoligonal>()->removerPoligonal();
  EXPECT_EQ(p->getPoligonais()->getNumero(), 0);
  EXPECT_EQ(KelGetAttribute(janela->aba<AbaPoligonal>()->getLista(), "1"), nullptr);
}

// The Raios page: the rays loaded through the file chooser and the sub-grid dialog, a header
// that cannot be read refused with its message and nothing added, a ray file that fails while
// the fronts are read shown and what was read added; the steps typed, the mode
// clicked and the arrow keys on the radio in one-front mode.
class JanelaProjetoRaiosTest : public JanelaProjetoObjetosTest {
protected:
  // A 3 x 3 mesh: rays grid inline 1..4, crossline 1..4.
  std::string cabecalho() { return preparaRaios(pasta, "malha", malha(3, 3, [](int, int, int) { return 0.0f; }), 3, 8); }

  // The sub-grid dialog confirmed as it opens (after the step antes, when given).
  static Passo subGrid(const char* foto, std::function<void()> antes = nullptr)
  {
    return [=]() {
      KelElement* d = popupDeTitulo("Definicao do Grid de Raios");
      if (!d)
        return false;
      if (foto)
        fotografa(d, foto);
      if (antes)
        antes();
      for (KelElement* b : doTipo(d, KEL_CLASS_BUTTON))
        if (texto(KelGetAttribute(b, "TITLE")) == "Confirma") {
          clica(b);
          return true;
        }
      return false;
    };
  }
};

TEST_F(JanelaProjetoRaiosTest, CarregaPassosModoETeclas)
{
  Projeto* p = instala(GridVolumetrico(1, 4, 1, 1, 4, 1, 0.0f, 200.0f, 4.0f));
  const std::string cab = cabecalho();
  pagina(janela->aba<AbaRaios>()->getPagina());
  KelElement* carregar = botaoDe(janela->aba<AbaRaios>()->getPagina(), "Carregar");

  std::string vista;
  escreveArquivo(pasta + "/ruim.raio", "arq_raios = " + pasta + "/nenhum.bin\n");
  cliqueComRoteiro(carregar, {arquivo(pasta + "/ruim.raio"), mensagem(&vista)});
  EXPECT_EQ(vista.rfind("Erro ao Carregar Raios|", 0), 0u) << vista;
  EXPECT_GT(vista.size(), std::string("Erro ao Carregar Raios|").size()) << "the reading's own message";
  EXPECT_EQ(p->getRaios()->getNumero(), 0);

  std::string seletor;
  auto fotoDoSeletor = [&]() {
    GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
    if (!d)
      return false;
    seletor = gtk_window_get_title(GTK_WINDOW(d));
    GdkPixbuf* p = keltest::grabWidget(d);
    keltest::savePng(p, "raios_abrir.png");
    g_object_unref(p);
    return true;
  };
  cliqueComRoteiro(carregar, {fotoDoSeletor, arquivo(cab), subGrid("raios_subgrid.png")});
  EXPECT_EQ(seletor, "Abrir arquivo de raios");
  // The rays join the project once the process that reads them has ended, its window gone.
  ASSERT_TRUE(stepUntil(
      [&] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr && p->getRaios()->getNumero() == 1; },
      60));
  Raios* raios = dynamic_cast<Raios*>(p->getRaios()->get(0));
  EXPECT_EQ(raios->getLut1D(), janela->lut1DCorrente);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaRaios>()->getLista(), "1")), cab);
  EXPECT_NE(janela->getJanelaVisualizacao()->getManipulaveis()->get(raios->ScnManipulatable::getId()), nullptr);
  const int frentes = raios->getNumeroFrentes();
  ASSERT_GE(frentes, 3);

  // The process window had the focus; without a window manager nothing gives it back to the
  // project window, as the user's click there would.
  gtk_window_present(GTK_WINDOW(kelgtkWidget(janela->getDialogo())));
  settle();
  seleciona(janela->aba<AbaRaios>()->getLista(), 0);
  cliqueComRoteiro(botaoDe(janela->aba<AbaRaios>()->getPagina(), "Propriedades"), {mensagem(&vista, "raios_propriedades.png")});
  char descricao[Item::TAMANHO_DESCRICAO];
  raios->descreve(descricao);
  EXPECT_EQ(vista, std::string("Raios|") + descricao);

  digita(janela->aba<AbaRaios>()->getTextoIncInline(), "3");
  digita(janela->aba<AbaRaios>()->getTextoIncCrossline(), "-3");
  digita(janela->aba<AbaRaios>()->getTextoIncTempo(), "0");
  int i, x, t;
  raios->getIncrementos(&i, &x, &t);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(t, 1);

  // "Raios": the arrows are consumed and change nothing.
  clique(KelGetHandle("raios"));
  EXPECT_EQ(raios->getVisualizacao(), Raios::RAIOS);
  raios->setFrenteAtual(1);
  EXPECT_EQ(janela->aba<AbaRaios>()->teclaRaios(336), KEL_RESULT_IGNORE);
  EXPECT_EQ(raios->getFrenteAtual(), 1);
  clique(KelGetHandle("frentes"));
  EXPECT_EQ(raios->getVisualizacao(), Raios::FRENTES);
  EXPECT_EQ(janela->aba<AbaRaios>()->teclaRaios(328), KEL_RESULT_IGNORE);
  EXPECT_EQ(raios->getFrenteAtual(), 1);

  // One front: the down arrow on the radio moves two fronts on, past the last to the first.
  clique(KelGetHandle("frente"));
  EXPECT_EQ(raios->getVisualizacao(), Raios::FRENTE_ATUAL);
  gtk_widget_grab_focus(kelgtkWidget(KelGetHandle("frente")));
  keltest::key(kelgtkWidget(janela->getDialogo()), GDK_KEY_Down);
  settle();
  EXPECT_EQ(raios->getFrenteAtual(), 3);
  EXPECT_EQ(raios->getVisualizacao(), Raios::FRENTE_ATUAL);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaRaios>()->getRadioVisualizacao(), "VALUE")), "frente") << "the key is consumed";
  raios->setFrenteAtual(frentes - 1);
  keltest::key(kelgtkWidget(janela->getDialogo()), GDK_KEY_Down);
  settle();
  EXPECT_EQ(raios->getFrenteAtual(), 0);
  keltest::key(kelgtkWidget(janela->getDialogo()), GDK_KEY_Up);
  settle();
  EXPECT_EQ(raios->getFrenteAtual(), frentes - 1);

  janela->aba<AbaRaios>()->setVisualizacaoRaios(0);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaRaios>()->getRadioVisualizacao(), "VALUE")), "raios");
  janela->aba<AbaRaios>()->setVisualizacaoRaios(3);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaRaios>()->getRadioVisualizacao(), "VALUE")), "raios");

  cliqueComRoteiro(botaoDe(janela->aba<AbaRaios>()->getPagina(), "Lut 1D"), {lista("Lut1D", {4}, true)});
  EXPECT_EQ(raios->getLut1D(), p->getLuts1D()->get(4));

  const int id = raios->ScnManipulatable::getId();
  janela->aba<AbaRaios>()->removerRaios();
  EXPECT_EQ(p->getRaios()->getNumero(), 0);
  EXPECT_EQ(janela->getJanelaVisualizacao()->getManipulaveis()->get(id), nullptr);

  // The ray file cut short once the grid was read: the failure is shown, and the rays read
  // before it are added.
  const std::string bin = pasta + "/malha.bin";
  auto corta = [bin]() { escreveArquivo(bin, leArquivo(bin).substr(0, 500)); };
  // The failure is said when the process that reads the rays hands them over.
  roteiro({arquivo(cab), subGrid(nullptr, corta), mensagem(&vista)});
  clique(carregar);
  ASSERT_TRUE(stepUntil(
      [&] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr && p->getRaios()->getNumero() == 1; },
      60));
  keltest::endPendingSteps();
  EXPECT_EQ(vista.rfind("Erro ao Carregar os Raios|", 0), 0u) << vista;
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaRaios>()->getLista(), "1")), cab);
}

// The Sementes page: the colour confirmed in the colour dialog becomes the seed's and the
// colour of the seeds made afterwards with "Nova", cancelled changes nothing; "Propriedades"
// gives the value of the volume holding the seed after a tab; "+"/"-" move by the step
// times the grid's increments and never off the grid; the size field scales every seed;
// "Remover" removes without a question.
TEST_F(JanelaProjetoObjetosTest, SementesCorMovimentoTamanho)
{
  Projeto* p = instala();
  Semente* s = new Semente(40, 120, 1200.0f);
  s->setCor(1.0f, 0.5f, 0.0f);
  p->adicionaSemente(s);
  janela->atualizaAbaProjeto();
  pagina(janela->aba<AbaSementes>()->getPagina());
  seleciona(janela->aba<AbaSementes>()->getLista(), 0);
  KelElement* cor = botaoDe(janela->aba<AbaSementes>()->getPagina(), "Cor");

  auto dialogoDeCor = [](bool ok, std::string* vermelho) -> Passo {
    return [=]() {
      KelElement* d = keltest::shownPopup();
      KelElement* botaoOk = KelGetHandle("KelGetColorOkButton");
      if (!d || !botaoOk || !gtk_widget_get_mapped(kelgtkWidget(botaoOk)))
        return false;
      settle();
      KelGetColorData* dados = kelGetColorData(botaoOk);
      *vermelho = texto(KelGetAttribute(dados->fields[KEL_GETCOLOR_RED], "VALUE"));
      if (ok) {
        fotografa(d, "semente_cor.png");
        gtk_widget_grab_focus(kelgtkWidget(dados->fields[KEL_GETCOLOR_GREEN]));
        drain();
        keltest::retype(kelgtkWidget(d), "51");
        keltest::key(kelgtkWidget(d), GDK_KEY_Return);
        drain();
      }
      clica(KelGetHandle(ok ? "KelGetColorOkButton" : "KelGetColorCancelButton"));
      return true;
    };
  };
  std::string vermelho;
  cliqueComRoteiro(cor, {dialogoDeCor(false, &vermelho)});
  EXPECT_EQ(vermelho, "255");
  float r, g, b;
  s->getCor(&r, &g, &b);
  EXPECT_FLOAT_EQ(g, 0.5f);
  cliqueComRoteiro(cor, {dialogoDeCor(true, &vermelho)});
  s->getCor(&r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(g, 51 / 255.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_FLOAT_EQ(janela->aba<AbaSementes>()->getCorSemente()[1], 51 / 255.0f);

  // "Nova": the position form, and the new seed in the colour confirmed last.
  std::vector<std::string> oferecido;
  cliqueComRoteiro(botaoDe(janela->aba<AbaSementes>()->getPagina(), "Nova"),
                   {formulario("Semente", {"20", "110", "1100"}, &oferecido, true, "semente_nova.png")});
  EXPECT_EQ(oferecido.size(), 3u);
  ASSERT_EQ(p->getSementes()->getNumero(), 2);
  Semente* nova = dynamic_cast<Semente*>(p->getSementes()->get(1));
  nova->getCor(&r, &g, &b);
  EXPECT_FLOAT_EQ(g, 51 / 255.0f);
  EXPECT_STREQ(nova->getNome(), "(20, 110, 1100.000)");
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaSementes>()->getLista(), "2")), "(20, 110, 1100.000)");
  EXPECT_NE(janela->getJanelaVisualizacao()->getManipulaveis()->get(nova->ScnManipulatable::getId()), nullptr);
  cliqueComRoteiro(botaoDe(janela->aba<AbaSementes>()->getPagina(), "Nova"), {formulario("Semente", {"1", "2", "3"}, nullptr, false)});
  EXPECT_EQ(p->getSementes()->getNumero(), 2);

  // "Propriedades": the description, then the value in each volume holding the seed.
  seleciona(janela->aba<AbaSementes>()->getLista(), 1);
  std::string vista;
  cliqueComRoteiro(botaoDe(janela->aba<AbaSementes>()->getPagina(), "Propriedades"),
                   {mensagem(&vista, "sementes_propriedades.png")});
  char descricao[Item::TAMANHO_DESCRICAO];
  nova->getDescricao(descricao);
  char linha[128];
  std::snprintf(linha, sizeof linha, "\nvalor em vol:\t%f", volume->getValorReal(20, 110, 1100.0f));
  EXPECT_EQ(vista, std::string("Sementes|") + descricao + linha);
  seleciona(janela->aba<AbaSementes>()->getLista(), 0);

  // At the last inline "+" is refused; "-" with step 3 moves 3 inlines; crossline steps are 2;
  // times 4.
  digita(janela->aba<AbaSementes>()->getTextoIncremento(), "3");
  struct Caso {
    int botao;
    int inlineQuer, crosslineQuer;
    float tempoQuer;
  };
  const Caso casos[] = {{0, 40, 120, 1200.0f}, {1, 37, 120, 1200.0f}, {2, 37, 126, 1200.0f},
                        {5, 37, 126, 1188.0f}, {4, 37, 126, 1200.0f}};
  for (const Caso& c : casos) {
    clique(janela->aba<AbaSementes>()->getBotaoPosicao(c.botao));
    int i, x;
    float t;
    s->getPosicao(&i, &x, &t);
    EXPECT_EQ(i, c.inlineQuer) << c.botao;
    EXPECT_EQ(x, c.crosslineQuer) << c.botao;
    EXPECT_FLOAT_EQ(t, c.tempoQuer) << c.botao;
    EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaSementes>()->getLista(), "1")), s->getNome());
    EXPECT_EQ(KelGetInt(janela->aba<AbaSementes>()->getLista(), "VALUE"), 1);
  }

  digita(janela->aba<AbaSementes>()->getTextoTamanho(), "3");
  EXPECT_EQ(Semente::getTamanho(), 3);
  digita(janela->aba<AbaSementes>()->getTextoTamanho(), "0");
  EXPECT_EQ(Semente::getTamanho(), 3);
  Semente::setTamanho(1);

  const int id = s->ScnManipulatable::getId();
  clique(botaoDe(janela->aba<AbaSementes>()->getPagina(), "Remover"));
  EXPECT_EQ(p->getSementes()->getNumero(), 1);
  EXPECT_EQ(janela->getJanelaVisualizacao()->getManipulaveis()->get(id), nullptr);
  EXPECT_EQ(texto(KelGetAttribute(janela->aba<AbaSementes>()->getLista(), "1")), nova->getNome());
  EXPECT_EQ(KelGetAttribute(janela->aba<AbaSementes>()->getLista(), "2"), nullptr);
}

// The Probes page: each of the twelve buttons moves or resizes the box by its step times the
// project grid's increment, in survey units: a time step of 4 with size step 2 extends the last
// time by 8, also where the increment is not whole.
TEST_F(JanelaProjetoObjetosTest, ProbesAndamEmUnidadesDoLevantamento)
{
  const GridVolumetrico meio(10, 40, 1, 100, 140, 2, 0.0f, 100.0f, 0.5f);
  for (const GridVolumetrico& g : {gridPadrao(), meio}) {
    SCOPED_TRACE(g.getTempoIncremento());
    janela.reset();
    janela = std::make_unique<JanelaProjetoDeTeste>();
    Projeto* p = instala(g);
    janela->getJanelaVisualizacao()->tornaCorrente();
    Probe* probe = new Probe(volume, p->getLut1DPadrao(), 2, 6, 3, 8, 10, 20);
    probe->setNome("caixa");
    p->adicionaProbe(probe);
    janela->atualizaAbaProjeto();
    pagina(janela->aba<AbaProbes>()->getPagina());
    seleciona(janela->aba<AbaProbes>()->getLista(), 0);
    digita(janela->aba<AbaProbes>()->getTextoIncTamanho(), "2");
    digita(janela->aba<AbaProbes>()->getTextoIncPosicao(), "1");
    double antes[6], depois[6];
    probe->getLimitesReais(&antes[0], &antes[1], &antes[2], &antes[3], &antes[4], &antes[5]);
    clique(janela->aba<AbaProbes>()->getBotaoTamanho(4));
    probe->getLimitesReais(&depois[0], &depois[1], &depois[2], &depois[3], &depois[4], &depois[5]);
    EXPECT_DOUBLE_EQ(depois[5], antes[5] + 2 * g.getTempoIncremento());
    EXPECT_DOUBLE_EQ(depois[4], antes[4]);
    EXPECT_EQ(KelGetInt(janela->aba<AbaProbes>()->getLista(), "VALUE"), 1);

    // Position: both limits of the axis; size: the last one.
    struct Caso {
      int botao;
      bool tamanho;
      int limite;  // the first limit that moves
      int limites; // how many move
      double passo;
    };
    const Caso casos[] = {{0, false, 0, 2, 1.0},  {1, false, 0, 2, -1.0}, {2, false, 2, 2, 2.0},
                          {3, false, 2, 2, -2.0}, {5, false, 4, 2, -g.getTempoIncremento()},
                          {0, true, 1, 1, 2.0},   {3, true, 3, 1, -4.0}};
    for (const Caso& c : casos) {
      probe->getLimitesReais(&antes[0], &antes[1], &antes[2], &antes[3], &antes[4], &antes[5]);
      clique(c.tamanho ? janela->aba<AbaProbes>()->getBotaoTamanho(c.botao) : janela->aba<AbaProbes>()->getBotaoPosicao(c.botao));
      probe->getLimitesReais(&depois[0], &depois[1], &depois[2], &depois[3], &depois[4], &depois[5]);
      for (int k = 0; k < 6; ++k) {
        const bool move = k >= c.limite && k < c.limite + c.limites;
        EXPECT_DOUBLE_EQ(depois[k], antes[k] + (move ? c.passo : 0.0)) << c.botao << " " << c.tamanho << " " << k;
      }
    }

    std::string vista;
    cliqueComRoteiro(botaoDe(janela->aba<AbaProbes>()->getPagina(), "Propriedades"), {mensagem(&vista, "probe_propriedades.png")});
    char descricao[Item::TAMANHO_DESCRICAO];
    probe->getDescricao(descricao);
    EXPECT_EQ(vista, std::string("Probe|") + descricao);

    janela->aba<AbaProbes>()->removerProbe();
    EXPECT_EQ(p->getProbes()->getNumero(), 0);
  }
}

// The about box: the program's lines, then the OpenGL strings of the main view's context, the
// extensions in lines of at most 80 characters that put the whole string back together.
TEST_F(JanelaProjetoObjetosTest, SobreMostraAPlacaGrafica)
{
  instala();
  std::string texto, titulo, botao;
  roteiro({[&]() {
    KelElement* d = popupDeTitulo("Tarn");
    if (!d)
      return false;
    titulo = passos::texto(KelGetAttribute(d, "TITLE"));
    texto = passos::texto(KelGetAttribute(keltest::findOfClass(d, KEL_CLASS_MULTILINE), "VALUE"));
    KelElement* ok = keltest::findOfClass(d, KEL_CLASS_BUTTON);
    botao = passos::texto(KelGetAttribute(ok, "TITLE"));
    fotografa(d, "sobre.png");
    clica(ok);
    return true;
  }});
  janela->sobre();
  keltest::endPendingSteps();
  EXPECT_EQ(botao, "    Ok    ");

  // The toolkit's "APPEND" starts a multi-line text on a new line.
  ASSERT_EQ(texto.rfind("\n", 0), 0u);
  texto.erase(0, 1);
  std::vector<std::string> linhas;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);)
    linhas.push_back(l);
  ASSERT_GT(linhas.size(), 14u) << texto;
  EXPECT_EQ(linhas[0], ":: Tarn - Visualizador para Controle de Qualidade de Dados Sísmicos 3D");
  EXPECT_EQ(linhas[1].rfind(":: ", 0), 0u);
  EXPECT_EQ(linhas[2], ":: Morvath/Quenby");
  EXPECT_EQ(linhas[3].rfind(":: Versão 2_0_beta - ", 0), 0u);
  EXPECT_EQ(linhas[4], "-----");
  EXPECT_EQ(linhas[5], "Informações sobre a placa gráfica");
  EXPECT_EQ(linhas[7], "Vendor:");
  janela->getJanelaVisualizacao()->tornaCorrente();
  auto gl = [](GLenum n) { return std::string(reinterpret_cast<const char*>(glGetString(n))); };
  EXPECT_EQ(linhas[8], "\t" + gl(GL_VENDOR));
  EXPECT_EQ(linhas[10], "\t" + gl(GL_RENDERER));
  EXPECT_EQ(linhas[12], "\t" + gl(GL_VERSION));
  EXPECT_EQ(linhas[13], "Extensions:");
  std::string extensoes;
  for (size_t i = 14; i < linhas.size(); ++i) {
    EXPECT_LE(linhas[i].size(), 80u) << i;
    if (i + 1 < linhas.size()) {
      EXPECT_EQ(linhas[i].size(), 80u) << i;
    }
    extensoes += linhas[i];
  }
  EXPECT_EQ(extensoes, gl(GL_EXTENSIONS));
}

} // namespace
