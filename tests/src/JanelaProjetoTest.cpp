// The project window as it is built: page titles in order, every page's buttons and fields with
// their callback names, the menu, the start state; its list services, index chooser and rename
// form driven by real input; tab changes; and the shut-down with a filter prototype running.
#include "ApoioArquivos.h"
#include "ApoioDialogos.h"
#include "ArquivoMemoria.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/Execucoes.h"
#include "janelaprojeto/AbaVolumes.h"
#include "janelaprojeto/AbaSementes.h"
#include "janelaprojeto/AbaRaios.h"
#include "janelaprojeto/AbaProjeto.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "janelaprojeto/AbaHorizontes.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Poco.h"
#include "Processo.h"
#include "Projeto.h"
#include "Raios.h"
#include "VolumeUChar.h"
#include "keltabs.h"
#include "processos.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace {

using keltest::answerLater;
using keltest::shownPopup;

// The window with its members in reach of the tests.
class JanelaProjetoDeTeste : public JanelaProjeto {
public:
  // With no arguments this builds the whole window with the program's own pages. Tests pass
  // JANELAS_ADIADAS to leave the child windows for criaJanelas, or a longer factory list to add a
  // page.
  explicit JanelaProjetoDeTeste(Construcao c = COMPLETA, const std::vector<FabricaDeAba>& paginas = abasPadrao())
      : JanelaProjeto(c, paginas)
  {
  }
  using JanelaProjeto::abaCorrente;
  using JanelaProjeto::abas;
  using JanelaProjeto::paginas;
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::mensagensErro;
  using JanelaProjeto::menu;
  using JanelaProjeto::rotulosEixo;
  KelElement* getDialogo() const { return dialogo; }
};

// A filter as the window keeps it: a process with an Item part.
class FiltroDeTeste : public Processo, public Item {
public:
  // Keeps a pointer to the test's counter, not a copy, so the counter has to outlive the filter.
  explicit FiltroDeTeste(int* apagados) : apagados(apagados) {}
  // Counts deletions instead of setting a flag, so a filter deleted twice would not pass for one
  // deleted once.
  ~FiltroDeTeste() override { ++*apagados; }
  int* apagados;
};

// A page the program does not have: the project's wells, with their list and one button.
class AbaPocos : public AbaDoProjeto {
public:
  // The kind and the getter of the project's list are what the base needs to refill this page:
  // preencheListaDoTipo(Item::POCO) reaches it with no code of its own here.
  explicit AbaPocos(JanelaProjeto& janela) : AbaDoProjeto(janela, Item::POCO, &Projeto::getPocos) {}
  KelElement* cria() override
  {
    // The number passed to colunaDeBotoes has to match the length of this array, here 1.
    KelElement* botoes[] = {botao("Propriedades", "JanelaProjeto_propriedades_poco_act")};
    return criaPagina("Poços", listaDeAba(), colunaDeBotoes(botoes, 1));
  }
};

// The strip shows the window's pages, each tab the page of the list at its place, in order.
void esperaFaixaDaLista(JanelaProjetoDeTeste& janela)
{
  // Read from the strip on each call, since a test may have replaced the window in the meantime.
  KelTabsData* d = kelTabsData(janela.abas);
  ASSERT_NE(d, nullptr);
  // Checked before the loop, because i indexes both the tabs and paginas. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  ASSERT_EQ(d->count, static_cast<int>(janela.paginas.size())) << "every page of the list has its tab";
  for (int i = 0; i < d->count; ++i)
    EXPECT_EQ(d->tabs[i].page, janela.paginas[static_cast<size_t>(i)]->getPagina()) << "tab " << i;
  EXPECT_EQ(janela.abaCorrente, janela.paginas.front()->getPagina()) << "the first page is shown";
}

// Gives each test a newly built, complete window that is not yet on screen. Tests that need real
// input or drawing call mostraEEspera first, and tests of another kind of construction replace
// janela.
class JanelaProjetoTest : public DialogoFixture {
protected:
  // The window comes last: the base fixture and the scheduler are both set up before it is built.
  void SetUp() override
  {
    DialogoFixture::SetUp();
    processos_inicia();
    janela = std::make_unique<JanelaProjetoDeTeste>();
  }

  // The window goes before the fixture it was built on. A test may already have released it, as
  // the shut-down test does; reset on an empty pointer does nothing.
  void TearDown() override
  {
    janela.reset();
    DialogoFixture::TearDown();
  }

  // Every element of the page with its text: buttons "title=action", fields "[action]",
  // toggles "(title:handle=action)", lists "list=action", labels their title.
  static std::vector<std::string> descreve(KelElement* e)
  {
    // Walks the tree depth first, so the result is the reading order of the page. Boxes and other
    // classes without a branch below add no line of their own, but their children are still
    // visited. A null element gives an empty vector.
    std::vector<std::string> d;
    for (KelElement* c = e ? e->firstChild : nullptr; c; c = c->nextSibling) {
      // A frame without a title is still listed, which is why the Fatias page expects "frame
      // (null):".
      const std::string titulo = str(KelGetAttribute(c, "TITLE"));
      const std::string acao = str(kelGetInheritedAttribute(c, "ACTION"));
      if (c->className == KEL_CLASS_BUTTON)
        d.push_back(titulo + "=" + acao);
      else if (c->className == KEL_CLASS_TEXT)
        d.push_back("[" + acao + "]");
      else if (c->className == KEL_CLASS_TOGGLE)
        d.push_back("(" + titulo + ":" + str(KelGetName(c)) + "=" + acao + ")");
      else if (c->className == KEL_CLASS_LIST)
        d.push_back("list=" + acao);
      else if (c->className == KEL_CLASS_LABEL)
        d.push_back(titulo);
      else if (c->className == KEL_CLASS_FRAME)
        d.push_back("frame " + titulo + ":");
      // The children come right after their parent's line: a frame "Incrementos" holding a label
      // and a field gives "frame Incrementos:", "Inline", "[action]".
      const std::vector<std::string> dentro = descreve(c);
      d.insert(d.end(), dentro.begin(), dentro.end());
    }
    return d;
  }

  // Looks the data up in the current window. A pointer taken before janela is replaced belongs to
  // the old strip, so tests call this again after building another window.
  KelTabsData* abas() { return kelTabsData(janela->abas); }
  // A click on tab i, in the strip along its middle.
  void clicaAba(int i)
  {
    // The tabs lie one after the other down the left side, so the distance along the strip is the
    // length of the tabs before i plus half of tab i. With lengths 40, 30 and 20, tab 2 is clicked
    // at 40 + 30 + 10 = 80. i must be below the tab count.
    KelTabsData* d = abas();
    int along = d->tabs[i].length / 2;
    for (int k = 0; k < i; ++k)
      along += d->tabs[k].length;
    keltest::click(kelgtkWidget(janela->abas), d->thickness / 2, along);
  }

  // Clicks, visibility checks and pictures depend on this: the window is shown, waited for, and
  // then left to settle before the test goes on.
  void mostraEEspera()
  {
    janela->mostra();
    showAndWait(janela->getDialogo());
    settle();
  }

  // Owned by the fixture but replaceable. Tests call reset before make_unique, because a plain
  // assignment would build the new window while the old one still existed.
  std::unique_ptr<JanelaProjetoDeTeste> janela;
};

// Compares each page as a whole vector, so a missing, extra or moved element fails as surely as a
// wrong callback name.
TEST_F(JanelaProjetoTest, PaginasEmOrdemComSeusElementosECallbacks)
{
  KelTabsData* d = abas();
  ASSERT_NE(d, nullptr);
  const std::vector<std::string> titulos = {"Projeto", "Arquivos", "Volumes",  "Horizontes", "Fatias", "Poligonal",
                                            "Raios",   "Luts 1D",  "Luts 2D", "Sementes",   "Probes"};
  // Stops here on a wrong count, since the loop below uses the tab index on titulos and esperado.
  ASSERT_EQ(d->count, static_cast<int>(titulos.size()));
  const std::string lista = "list=JanelaProjeto_list_act";
  const std::string passo = "[JanelaProjeto_inc_semente_act]";
  const std::string posSemente = "JanelaProjeto_posicao_semente_act", posProbe = "JanelaProjeto_posicao_probe_act";
  // The two step buttons of one axis share a callback name, so a pair is described by that name
  // alone.
  auto par = [](const std::string& acao) { return std::vector<std::string>{"+=" + acao, "-=" + acao}; };
  // Joins the pieces into one flat list, which lets par be used in the middle of a page's
  // description.
  auto junta = [](std::initializer_list<std::vector<std::string>> partes) {
    std::vector<std::string> r;
    for (const auto& p : partes)
      r.insert(r.end(), p.begin(), p.end());
    return r;
  };
  // Row i describes the page titled titulos[i]. Only the size of titulos is checked against the
  // strip, so a new page needs an entry at the same place in both tables.
  const std::vector<std::vector<std::string>> esperado = {
      {"<Sem Projeto>", "frame Galmora:", "Conectar=JanelaProjeto_conectar_act",
       "Desconectar=JanelaProjeto_desconectar_act"},
      {lista, "Associar=JanelaProjeto_associar_arquivo_act", "Galmora=JanelaProjeto_associar_arquivo_galmora_act",
       "Propriedades=JanelaProjeto_propriedade_arquivo_act", "Remover=JanelaProjeto_remover_arquivo_act",
       "Atributo=JanelaProjeto_atributo_arquivo_act", "Quantizar=JanelaProjeto_quantizar_arquivo_act"},
      {lista, "Propriedades=JanelaProjeto_propriedades_volume_act", "Filtro=JanelaProjeto_filtro_volume_act"},
      {lista, "Propriedades=JanelaProjeto_propriedades_horizonte_act", "Edição=JanelaProjeto_editar_horizonte_act",
       "frame Incrementos:", "Inline", "[JanelaProjeto_incremento_horizonte_act]", "Crossline",
       "[JanelaProjeto_incremento_horizonte_act]", "frame Visualização:",
       "(Valor:valor=JanelaProjeto_visualizacao_horizonte_act)",
       "(Altura:altura=JanelaProjeto_visualizacao_horizonte_act)"},
      {lista, "Propriedades=JanelaProjeto_propriedades_fatia_act", "frame (null):", "+=JanelaProjeto_inc_fatia_act",
       "-=JanelaProjeto_dec_fatia_act", "Incremento", "[JanelaProjeto_fatia_text_act]", "\n\n"},
      {lista, "Criar=JanelaProjeto_criar_poligonal_act", "Criar de Semente=JanelaProjeto_criardS_poligonal_act",
       "Propriedades=JanelaProjeto_propriedades_poligonal_act", "frame Poligonal:",
       "+ Vertice=JanelaProjeto_+vertice_poligonal_act", "- Vertice=JanelaProjeto_-vertice_poligonal_act",
       "Editar=JanelaProjeto_editar_poligonal_act"},
      {lista, "Carregar=JanelaProjeto_carregar_raios_act", "Lut 1D=JanelaProjeto_lut1d_raios_act",
       "Propriedades=JanelaProjeto_propriedades_raios_act", "frame Incrementos:", "Inline",
       "[JanelaProjeto_incremento_raios_act]", "Crossline", "[JanelaProjeto_incremento_raios_act]", "Tempo",
       "[JanelaProjeto_incremento_raios_act]", "frame Visualização:",
       "(Raios:raios=JanelaProjeto_visualizacao_raios_act)",
       "(Mult Frentes:frentes=JanelaProjeto_visualizacao_raios_act)",
       "(Frente:frente=JanelaProjeto_visualizacao_raios_act)"},
      {lista, "Nova=JanelaProjeto_nova_lut1d_act", "Carregar=JanelaProjeto_carregar_lut1d_act",
       "Salvar=JanelaProjeto_salvar_lut1d_act", "Editar=JanelaProjeto_editar_lut1d_act",
       "Renomear=JanelaProjeto_renomear_lut1d_act", "Remover=JanelaProjeto_remover_lut1d_act"},
      {lista, "Nova=JanelaProjeto_nova_lut2d_act", "Carregar=JanelaProjeto_carregar_lut2d_act",
       "Salvar=JanelaProjeto_salvar_lut2d_act", "Editar=JanelaProjeto_editar_lut2d_act",
       "Renomear=JanelaProjeto_renomear_lut2d_act", "Remover=JanelaProjeto_remover_lut2d_act"},
      junta({{lista, "Nova=JanelaProjeto_nova_semente_act", "Cor=JanelaProjeto_cor_semente_act",
              "Propriedades=JanelaProjeto_propriedades_semente_act", "Remover=JanelaProjeto_remover_semente_act",
              "frame Posição:", "Inline"},
             par(posSemente), {"Crossline"}, par(posSemente), {"Tempo"}, par(posSemente),
             {"Incremento", passo, "frame Tamanho:", "[JanelaProjeto_tamanho_semente_act]"}}),
      junta({{lista, "Propriedades=JanelaProjeto_propriedades_probe_act", "frame Posição:", "Inline"}, par(posProbe),
             {"Crossline"}, par(posProbe), {"Tempo"}, par(posProbe),
             {"Incremento", "[JanelaProjeto_inc_probe_act]", "frame Tamanho:", "Inline"}, par(posProbe),
             {"Crossline"}, par(posProbe), {"Tempo"}, par(posProbe),
             {"Incremento", "[JanelaProjeto_inc_probe_act]"}}),
  };
  for (int i = 0; i < d->count; ++i) {
    KelElement* pagina = d->tabs[i].page;
    EXPECT_EQ(str(KelGetAttribute(pagina, "TABTITLE")), titulos[static_cast<size_t>(i)]);
    EXPECT_EQ(descreve(pagina), esperado[static_cast<size_t>(i)]) << titulos[static_cast<size_t>(i)];
  }
  // Every list is 240x240 and empty; every step field starts at 1.
  for (KelElement* l : todos(janela->abas, KEL_CLASS_LIST)) {
    EXPECT_EQ(str(kelGetInheritedAttribute(l, "SIZE")), "240x240");
    // List entries are numbered from 1, so a null "1" means the list has no entries.
    EXPECT_EQ(KelGetAttribute(l, "1"), nullptr);
  }
  for (KelElement* t : todos(janela->abas, KEL_CLASS_TEXT))
    EXPECT_EQ(str(KelGetAttribute(t, "VALUE")), "1");
  // The slice step buttons answer keys through a name of their own.
  int comTeclas = 0;
  // Each comparison adds 0 or 1, so the sum is the number of buttons with that key callback: the +
  // and - of the Fatias page.
  for (KelElement* b : todos(janela->abas, KEL_CLASS_BUTTON))
    comTeclas += str(KelGetAttribute(b, "K_ANY")) == "keyboard_fatia_act";
  EXPECT_EQ(comTeclas, 2);
}

// A page is its class and one line in the window's list: the program's strip is its list, and a
// window made with a twelfth page shows it last, lists the project's objects of its kind on it,
// and refills it by its kind as the other pages are refilled.
TEST_F(JanelaProjetoTest, FaixaFeitaDaListaDePaginas)
{
  // Starts with the default window, so the same check covers both the program's own list and the
  // longer one below.
  esperaFaixaDaLista(*janela);
  EXPECT_EQ(janela->paginas.size(), JanelaProjeto::abasPadrao().size());

  // A copy of the default list; the page is added to it at the end, which is what gives it the
  // last tab.
  std::vector<JanelaProjeto::FabricaDeAba> doze = JanelaProjeto::abasPadrao();
  doze.push_back(&fazAba<AbaPocos>);
  // Releases the eleven-page window first, so that the two never exist together.
  janela.reset();
  janela = std::make_unique<JanelaProjetoDeTeste>(JanelaProjeto::COMPLETA, doze);
  ASSERT_EQ(janela->paginas.size(), 12u);
  esperaFaixaDaLista(*janela);
  // Taken only now, from the strip of the new window.
  KelTabsData* d = abas();
  EXPECT_EQ(str(KelGetAttribute(d->tabs[11].page, "TABTITLE")), "Poços");
  EXPECT_EQ(str(KelGetAttribute(d->tabs[10].page, "TABTITLE")), "Probes") << "the program's pages keep their places";
  // Finds the page by its class, not by its place in the strip.
  AbaPocos* pocos = janela->aba<AbaPocos>();
  ASSERT_NE(pocos, nullptr);
  EXPECT_EQ(pocos->getTipo(), Item::POCO);

  GridVolumetrico g(1, 4, 1, 1, 4, 1, 0.0f, 12.0f, 4.0f);
  Projeto* projeto = new Projeto("pocos", "/tmp/pocos", "Tempo", g);
  // From here on the project is in the window's hands: the test does not delete it, and closes it
  // through fechaProjetoAberto below.
  janela->instalaProjeto(projeto);
  Poco* poco = new Poco();
  poco->setNome("poco_1");
  projeto->adicionaPoco(poco);
  // Adding a well to the project does not touch the page; the entry appears only with the refill
  // on the next line.
  EXPECT_EQ(KelGetAttribute(pocos->getLista(), "1"), nullptr);
  janela->preencheListaDoTipo(Item::POCO);
  EXPECT_EQ(str(KelGetAttribute(pocos->getLista(), "1")), "poco_1") << "its kind finds the page";
  // The refill went to one kind only, so the Volumes list is still empty.
  EXPECT_EQ(KelGetAttribute(janela->aba<AbaVolumes>()->getLista(), "1"), nullptr);
  janela->fechaProjetoAberto();
  EXPECT_EQ(KelGetAttribute(pocos->getLista(), "1"), nullptr) << "emptied with the other pages";
}

// Covers what holds right after construction, with no project and nothing on screen.
TEST_F(JanelaProjetoTest, EstadoInicialMenuECallbacksRegistrados)
{
  KelElement* dialogo = janela->getDialogo();
  EXPECT_EQ(str(KelGetAttribute(dialogo, "TITLE")), "Tarn - Visualizacao para Controle de Qualidade");
  EXPECT_EQ(str(KelGetAttribute(dialogo, "MENU")), "JanelaProjeto_main_menu");
  EXPECT_EQ(str(KelGetAttribute(dialogo, "CLOSE_CB")), "JanelaProjeto_exit_act");
  // The dialog refers to its menu by name, so that name has to lead to this very menu.
  EXPECT_EQ(KelGetHandle("JanelaProjeto_main_menu"), janela->menu);
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaProjeto>()->getResumo(), "TITLE")), "<Sem Projeto>");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaProjeto>()->getBotaoDesconectar(), "ACTIVE")), "NO");
  EXPECT_EQ(janela->abaCorrente, janela->aba<AbaProjeto>()->getPagina());
  // The strip's VALUE is the name of the shown page, so it has to agree with abaCorrente, checked
  // above.
  EXPECT_EQ(str(KelGetAttribute(janela->abas, "VALUE")), str(KelGetName(janela->aba<AbaProjeto>()->getPagina())));
  EXPECT_EQ(str(KelGetAttribute(janela->abas, "TABCHANGE_CB")), "JanelaProjeto_tab_change_act");
  EXPECT_EQ(str(KelGetAttribute(janela->abas, "TABTYPE")), "LEFT");
  // The seed colour starts with red and green full and blue at zero, which is yellow.
  EXPECT_EQ(janela->aba<AbaSementes>()->getCorSemente()[0], 1.0f);
  EXPECT_EQ(janela->aba<AbaSementes>()->getCorSemente()[1], 1.0f);
  EXPECT_EQ(janela->aba<AbaSementes>()->getCorSemente()[2], 0.0f);
  // Messages are picked by their index in this table, so moving an entry would show the wrong
  // text; two places, 0 and 3, are pinned here.
  EXPECT_STREQ(janela->mensagensErro[0], "Não existe projeto corrente");
  EXPECT_STREQ(janela->mensagensErro[3], "Arquivo inválido");

  // The menu: titles and actions, submenu by submenu.
  std::vector<std::string> itens;
  // Submenu titles are not in the result, since only elements of the item class are collected; the
  // order is that of the menu tree.
  for (KelElement* i : todos(janela->menu, KEL_CLASS_ITEM))
    itens.push_back(str(KelGetAttribute(i, "TITLE")) + "=" + str(KelGetAttribute(i, "ACTION")));
  const std::vector<std::string> menu = {
      "Novo=JanelaProjeto_novo_projeto_act", "Criar de arquivo=JanelaProjeto_criar_projeto_act",
      "Criar de arquivo GM=JanelaProjeto_criar_projetoGM_act", "Abrir=JanelaProjeto_abrir_projeto_act",
      "Salvar=JanelaProjeto_salvar_projeto_act", "Fechar=JanelaProjeto_fechar_projeto_act",
      "Sair=JanelaProjeto_exit_act", "Superficie=JanelaProjeto_surface_act", "Volume=JanelaProjeto_volume_act",
      "Visualizacao=Janela_visualizacao_act", "Sobre...=JanelaProjeto_sobre_act"};
  EXPECT_EQ(itens, menu);

  // Registered now: the exit flow, the 3D view's menu item and the tab change. Names that only
  // hold values in their fields stay unregistered (an absent callback).
  for (const char* nome : {"JanelaProjeto_exit_act", "Janela_visualizacao_act", "JanelaProjeto_tab_change_act"})
    EXPECT_NE(KelGetFunction(nome), nullptr) << nome;
  for (const char* nome : {"JanelaProjeto_fatia_text_act", "JanelaProjeto_inc_semente_act",
                           "JanelaProjeto_inc_probe_act", "JanelaNovoProjeto_text_act", "JanelaNovoProjeto_eixo_act"})
    EXPECT_EQ(KelGetFunction(nome), nullptr) << nome;
  // sair only returns its answer here; the window stays until TearDown releases it.
  EXPECT_EQ(janela->sair(), KEL_RESULT_CLOSE) << "no project: leave";
}

// The program's start: the window shown and mapped before its child windows are made, which come
// once, whatever the calls, and then serve as those of a window built whole.
TEST_F(JanelaProjetoTest, MostradaAntesDasJanelasFilhas)
{
  // The fixture's window was built complete, with its child windows, so it cannot serve for this
  // case.
  janela.reset();
  janela = std::make_unique<JanelaProjetoDeTeste>(JanelaProjeto::JANELAS_ADIADAS);
  // Both getters give null until criaJanelas has run, so code running before it has to allow for
  // that.
  EXPECT_EQ(janela->getJanelaVisualizacao(), nullptr);
  EXPECT_EQ(janela->getJanelaSuperficie(), nullptr);
  mostraEEspera();
  EXPECT_TRUE(gtk_widget_get_mapped(kelgtkWidget(janela->getDialogo())));
  janela->criaJanelas();
  // Kept so that the second criaJanelas can be told from a rebuild: the same pointer has to come
  // back.
  JanelaVisualizacao* vista = janela->getJanelaVisualizacao();
  ASSERT_NE(vista, nullptr);
  EXPECT_NE(janela->getJanelaSuperficie(), nullptr);
  janela->criaJanelas();
  EXPECT_EQ(janela->getJanelaVisualizacao(), vista);
  // The view made late has to open without an error, and the main window still has to show that
  // there is no project.
  janela->mostraVisualizacao();
  settle();
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaProjeto>()->getResumo(), "TITLE")), "<Sem Projeto>");
}

// Built as the program builds it at start (the pages not shown get their widgets after the
// window is on screen), the window is the same as one built in one go: every element in the same
// place, every page drawn with the same pixels, a tab clicked before the rest are made showing
// its page at once.
TEST_F(JanelaProjetoTest, PaginasOcultasFeitasDepoisDeMostradaIguaisAsFeitasDeUmaVez)
{
  // Pictures without a blinking caret or a transition half way.
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, "gtk-enable-animations", FALSE, nullptr);
  // What is compared for one shown page: the layout of the whole dialog and its picture.
  struct Pagina {
    std::vector<std::array<int, 8>> lugares; // element x, y, w, h; widget x, y, w, h (or -1)
    std::vector<guchar> pixels;
  };
  // A std::function captured by reference, because the lambda calls itself for the children; a
  // plain auto lambda could not name itself.
  std::function<void(KelElement*, std::vector<std::array<int, 8>>*)> lugares =
      [&lugares](KelElement* e, std::vector<std::array<int, 8>>* v) {
        for (KelElement* c = e->firstChild; c; c = c->nextSibling) {
          // Boxes, fills and radios are left out of the widget comparison and get -1 there, but
          // their own position and size are still recorded.
          GtkWidget* w = c->nativeHandle && c->className != KEL_CLASS_HBOX && c->className != KEL_CLASS_VBOX &&
                                 c->className != KEL_CLASS_FILL && c->className != KEL_CLASS_ZBOX &&
                                 c->className != KEL_CLASS_RADIO
                             ? kelgtkWidget(c)
                             : nullptr;
          // Widgets not shown keep whatever allocation they had: only those shown are compared.
          const GdkRectangle r = w && gtk_widget_is_visible(w) ? rectInWindow(w) : GdkRectangle{-1, -1, -1, -1};
          // One entry per element in tree order, so two windows match only if their trees have the
          // same shape too.
          v->push_back({c->x, c->y, c->currentWidth, c->currentHeight, r.x, r.y, r.width, r.height});
          lugares(c, v);
        }
      };
  // Shows the pages one after the other and records the dialog for each. It changes the shown page
  // and gives hidden pages their widgets, so checks on pages still waiting have to come before it.
  auto paginas = [&](JanelaProjetoDeTeste* j, const std::string& prefixo) {
    std::vector<Pagina> todas;
    KelTabsData* d = kelTabsData(j->abas);
    for (int i = 0; i < d->count; ++i) {
      // The page is chosen through VALUE, without a click, and the settle after it lets the layout
      // finish before anything is measured.
      KelSetAttribute(j->abas, "VALUE", KelGetName(d->tabs[i].page));
      settle();
      Pagina p;
      lugares(j->getDialogo(), &p.lugares);
      GdkPixbuf* imagem = grab(j->getDialogo());
      savePicture(imagem, (prefixo + std::to_string(i) + ".png").c_str());
      const guchar* px = gdk_pixbuf_get_pixels(imagem);
      // Copies the bytes, since px points into the picture that is released on the next line.
      p.pixels.assign(px, px + gdk_pixbuf_get_byte_length(imagem));
      g_object_unref(imagem);
      todas.push_back(p);
    }
    return todas;
  };

  janela.reset();
  // Switched on only around the construction and off again before the window is shown. The pages
  // built in between stay without widgets until they are shown or KelMapDeferred runs.
  KelDeferHiddenChildren(1);
  janela = std::make_unique<JanelaProjetoDeTeste>(JanelaProjeto::JANELAS_ADIADAS);
  KelDeferHiddenChildren(0);
  mostraEEspera();
  EXPECT_NE(kelgtkWidget(janela->aba<AbaProjeto>()->getResumo()), nullptr);
  EXPECT_EQ(kelgtkWidget(janela->aba<AbaVolumes>()->getLista()), nullptr) << "a hidden page waits for its widgets";
  // The "Luts 1D" tab clicked while its page has no widgets yet.
  clicaAba(7);
  settle();
  EXPECT_EQ(janela->abaCorrente, janela->aba<AbaLuts1D>()->getPagina());
  // The click made widgets for the clicked page alone; Volumes is still waiting.
  EXPECT_EQ(kelgtkWidget(janela->aba<AbaVolumes>()->getLista()), nullptr);
  // Eleven pages less Projeto, shown at start, and Luts 1D, shown by the click, leaves 9.
  EXPECT_EQ(KelMapDeferred(), 9) << "the nine pages never shown";
  ASSERT_NE(kelgtkWidget(janela->aba<AbaVolumes>()->getLista()), nullptr);
  const std::vector<Pagina> adiadas = paginas(janela.get(), "janela_projeto_adiada_");

  // The second window is built without deferral and otherwise in the same way, so the moment its
  // pages get their widgets is the only difference in construction.
  janela.reset();
  janela = std::make_unique<JanelaProjetoDeTeste>(JanelaProjeto::JANELAS_ADIADAS);
  mostraEEspera();
  const std::vector<Pagina> deUmaVez = paginas(janela.get(), "janela_projeto_de_uma_vez_");
  ASSERT_EQ(adiadas.size(), deUmaVez.size());
  for (size_t i = 0; i < adiadas.size(); ++i) {
    EXPECT_EQ(adiadas[i].lugares, deUmaVez[i].lugares) << "page " << i;
    // Compared inside EXPECT_TRUE, so a failure gives the page number and not a dump of the pixel
    // bytes.
    EXPECT_TRUE(adiadas[i].pixels == deUmaVez[i].pixels) << "page " << i << " is drawn otherwise";
  }
}

// Fills a page's list from a plain Lista with no project open, then reads selections back through
// the same pair.
TEST_F(JanelaProjetoTest, ListasPreenchidasComCopiasESelecao)
{
  // The vector owns the items and the Lista holds plain pointers to them. Declared first, the
  // vector is destroyed last, so the pointers stay valid for the life of the Lista.
  std::vector<std::unique_ptr<Item>> itens;
  Lista lista;
  for (const char* n : {"vol_a", "vol_b", "vol_c"}) {
    itens.push_back(std::make_unique<Item>());
    itens.back()->setNome(n);
    lista.adiciona(itens.back().get());
  }
  KelElement* l = janela->aba<AbaVolumes>()->getLista();
  janela->preencheLista(l, &lista);
  // Renamed after the fill: if the list held a pointer to the item's name, entry 1 could change
  // with it.
  itens[0]->setNome("renomeado");
  EXPECT_EQ(str(KelGetAttribute(l, "1")), "vol_a") << "the list keeps its own copy";
  EXPECT_EQ(str(KelGetAttribute(l, "3")), "vol_c");
  EXPECT_EQ(KelGetAttribute(l, "4"), nullptr);
  struct Caso {
    const char* valor;
    int indice; // -1 none
  };
  // The list counts from 1 and the items from 0, so "3" gives itens[2]. With three items, "0", a
  // negative number and anything from "4" up select nothing and have to give null, not a read
  // outside the list.
  const Caso casos[] = {{"0", -1}, {"1", 0}, {"3", 2}, {"4", -1}, {"999", -1}, {"-2", -1}};
  for (const Caso& c : casos) {
    KelSetAttribute(l, "VALUE", c.valor);
    KelStoreAttribute(l, "VALUE", c.valor);
    Item* quer = c.indice < 0 ? nullptr : itens[static_cast<size_t>(c.indice)].get();
    EXPECT_EQ(janela->itemSelecionado(l, &lista), quer) << c.valor;
  }
  // A shorter list ends where its items end.
  lista.remove(itens[2].get());
  // Refilled with two items over a list that showed three; the old third entry has to be cleared,
  // or it could still be selected.
  janela->preencheLista(l, &lista);
  EXPECT_EQ(KelGetAttribute(l, "3"), nullptr);

  // One call renames the axis on all the labels kept in rotulosEixo, so a label left out of that
  // list would keep its old text.
  janela->atualizaTitulo("Profundidade");
  for (KelElement* r : janela->rotulosEixo)
    EXPECT_EQ(str(KelGetAttribute(r, "TITLE")), "Profundidade");
}

// Both dialogs hold the call until they are answered, so each answer is queued before the call
// that opens the dialog.
TEST_F(JanelaProjetoTest, EscolheIndiceERenomeia)
{
  Lista vazia;
  // No answer is queued for this call, since it returns -1 before opening anything.
  EXPECT_EQ(janela->escolheIndice("Vertice", &vazia), -1) << "an empty list shows no dialog";

  struct Caso {
    std::vector<std::string> nomes;
    // The row to pick, counted from 0, and also the expected result: a cancelled choice returns -1
    // too.
    int linha; // -1 cancels
    std::string tamanho;
  };
  std::vector<std::string> doze;
  for (int i = 0; i < 12; ++i)
    doze.push_back("v" + std::to_string(i));
  // The sizes follow 5 units per character and 9 per line plus 4. Width is 29 * 5 = 145 at least,
  // or 40 * 5 = 200 for the long name; height is 8 * 9 + 4 = 76 at least, or 12 * 9 + 4 = 112 for
  // twelve items.
  const Caso casos[] = {
      {{"a", "b"}, 1, "145x76"},                          // 29 characters, 8 lines
      {{"a", std::string(40, 'x'), "c"}, -1, "200x76"},   // the longest name
      {doze, 10, "145x112"},                              // one line per item beyond 8
  };
  for (const Caso& c : casos) {
    std::vector<std::unique_ptr<Item>> itens;
    Lista lista;
    for (const std::string& n : c.nomes) {
      itens.push_back(std::make_unique<Item>());
      itens.back()->setNome(n.c_str());
      lista.adiciona(itens.back().get());
    }
    // Filled in while the dialog is open, so r.tamanho is read only after the choice has returned
    // and the pending steps have ended.
    RespostaDeLista r;
    respondeLista(&r, c.linha, c.linha >= 0 ? "ok" : "cancela");
    EXPECT_EQ(janela->escolheIndice("Vertice", &lista), c.linha);
    keltest::endPendingSteps();
    EXPECT_EQ(r.tamanho, c.tamanho);
  }

  // Rename: the form shows the name; OK takes the typed one, Cancel keeps the old.
  Item item;
  item.setNome("antigo");
  // The order matters: the cancelled round starts from the name the confirmed one left, so it has
  // to show "novo_nome" and keep it.
  for (bool confirma : {true, false}) {
    std::string mostrado;
    answerLater("renomear", [&]() {
      KelElement* d = shownPopup();
      // Returning false says the form is not up yet; true says the answer has been given.
      if (!d)
        return false;
      KelElement* campo = keltest::findOfClass(d, KEL_CLASS_TEXT);
      mostrado = str(KelGetAttribute(campo, "VALUE"));
      // The keys are sent to the dialog, so the field needs the focus for the typed name to land
      // in it.
      KelSetFocus(campo);
      keltest::retype(kelgtkWidget(d), confirma ? "novo_nome" : "descartado");
      keltest::key(kelgtkWidget(d), confirma ? GDK_KEY_Return : GDK_KEY_Escape);
      return true;
    });
    janela->renomeia(&item);
    keltest::endPendingSteps();
    EXPECT_EQ(mostrado, confirma ? "antigo" : "novo_nome");
    EXPECT_STREQ(item.getNome(), "novo_nome");
  }
}

// Works on the shown window with a real click, where other tests set VALUE directly.
TEST_F(JanelaProjetoTest, AbasMudamPorCliqueEPaginaProjetoMostrada)
{
  mostraEEspera();
  KelTabsData* d = abas();
  ASSERT_NE(d->canvas, nullptr);
  // clicaAba measures along the vertical direction, which is right only for tabs on the left.
  EXPECT_EQ(d->type, KEL_TABS_LEFT);
  EXPECT_EQ(d->overflow, 0) << "the eleven tabs fit beside the pages";
  EXPECT_TRUE(gtk_widget_is_visible(kelgtkWidget(janela->aba<AbaProjeto>()->getResumo())));
  // The pages share one place, so while Projeto is shown the list of Volumes must not be visible.
  EXPECT_FALSE(gtk_widget_is_visible(kelgtkWidget(janela->aba<AbaVolumes>()->getLista())));
  {
    GdkPixbuf* p = grab(janela->getDialogo());
    savePicture(p, "janela_projeto_projeto.png");
    g_object_unref(p);
  }
  // A click on the "Luts 1D" tab.
  clicaAba(7);
  settle();
  // The click has to reach the window's own record of the page, the strip's VALUE and the visible
  // widgets; the three are checked in turn.
  EXPECT_EQ(janela->abaCorrente, janela->aba<AbaLuts1D>()->getPagina());
  EXPECT_EQ(str(KelGetAttribute(janela->abas, "VALUE")), str(KelGetName(janela->aba<AbaLuts1D>()->getPagina())));
  EXPECT_FALSE(gtk_widget_is_visible(kelgtkWidget(janela->aba<AbaProjeto>()->getResumo())));
  GdkPixbuf* p = grab(janela->getDialogo());
  savePicture(p, "janela_projeto_luts1d.png");
  g_object_unref(p);
}

// What the other windows read of the open project: nothing (and no dialog) without one; the
// axis name; single choices among the volumes, the tables and only the files of three values
// per sample.
TEST_F(JanelaProjetoTest, LeituraDoProjetoParaAsOutrasJanelas)
{
  // No answer is queued for these calls, so each has to return null without waiting for a dialog.
  EXPECT_EQ(janela->getEixo(), nullptr);
  EXPECT_EQ(janela->escolheVolume(), nullptr);
  EXPECT_EQ(janela->escolheLut1D(), nullptr);
  EXPECT_EQ(janela->escolheLut2D(), nullptr);
  EXPECT_EQ(janela->escolheArquivoNormais(), nullptr);

  GridVolumetrico g(1, 4, 1, 1, 4, 1, 0.0f, 12.0f, 4.0f);
  Projeto* projeto = new Projeto("leitura", "/tmp/leitura", "Profundidade", g);
  janela->instalaProjeto(projeto);
  EXPECT_STREQ(janela->getEixo(), "Profundidade");
  EXPECT_EQ(janela->escolheLut2D(), nullptr) << "no 2D table: no dialog";
  EXPECT_EQ(janela->escolheVolume(), nullptr) << "no volume: no dialog";
  EXPECT_EQ(janela->escolheArquivoNormais(), nullptr) << "no file: no dialog";

  // The project takes the volumes and the test never deletes them; the array only keeps the
  // pointers for comparison.
  VolumeUChar* volumes[2];
  for (int i = 0; i < 2; ++i) {
    volumes[i] = new VolumeUChar(4, 4, 4);
    volumes[i]->setGrid(g);
    volumes[i]->setNome(i ? "v1" : "v0");
    projeto->adicionaVolume(volumes[i]);
  }
  ArquivoMemoria* amplitude = new ArquivoMemoria(g, 1);
  amplitude->setNome("amplitude");
  ArquivoMemoria* normais = new ArquivoMemoria(g, 1);
  normais->setNome("normais");
  // The one thing besides the name that sets this file apart from amplitude, and what makes it a
  // choice for the normals.
  normais->setAtributosPorAmostra(3);
  projeto->adicionaArquivo(amplitude);
  projeto->adicionaArquivo(normais);

  RespostaDeLista r;
  // Row 1, counted from 0, is the second volume added, "v1".
  respondeLista(&r, 1, "ok");
  EXPECT_EQ(janela->escolheVolume(), volumes[1]);
  keltest::endPendingSteps();

  // A cancelled choice returns null, the same result as having nothing to choose from.
  respondeLista(&r, 0, "cancela");
  EXPECT_EQ(janela->escolheLut1D(), nullptr);
  keltest::endPendingSteps();

  std::string itens;
  keltest::answerLater("normais", [&]() {
    KelElement* d = keltest::shownPopup();
    if (!d)
      return false;
    KelElement* l = keltest::findOfClass(d, KEL_CLASS_LIST);
    itens = str(KelGetAttribute(d, "TITLE")) + ":" + str(KelGetAttribute(l, "1"));
    // A second entry is added to the text if there is one, so a list that let amplitude in would
    // read "Arquivo de Normais:amplitude,normais" and fail below.
    if (KelGetAttribute(l, "2"))
      itens += "," + str(KelGetAttribute(l, "2"));
    clicaBotao(KelGetHandle("KelListOkButton"));
    return true;
  });
  EXPECT_EQ(janela->escolheArquivoNormais(), normais);
  keltest::endPendingSteps();
  EXPECT_EQ(itens, "Arquivo de Normais:normais");
  // Choosing among some of the files must not take the others out of the project's own list.
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 2) << "the files stay in the project";
}

// A click in the Raios list fills the page's steps and display mode, and leaves its frames
// inactive while nothing is selected; a click in the Horizontes list fills that page's.
TEST_F(JanelaProjetoTest, PainelSegueASelecao)
{
  // The two files are written first, because Raios is built from the path of the .raio file, which
  // names the data file by its full path.
  const std::string pasta = pastaDeTeste("painel_raios");
  escreveArquivo(pasta + "/r.bin", std::string(48, '\0'));
  escreveArquivo(pasta + "/r.raio", "arq_raios = " + pasta + "/r.bin\nn_raios_por_linha = 2\n"
                                    "n_amostras_por_raio = 2\nposicao_inicialX = 0\nposicao_inicialY = 0\n"
                                    "n1 = 20\nd1 = 4\nn2 = 20\nd2 = 2\nn3 = 20\nd3 = 10\n");
  GridVolumetrico g(1, 4, 1, 1, 4, 1, 0.0f, 12.0f, 4.0f);
  Projeto* projeto = new Projeto("painel", pasta.c_str(), "Tempo", g);
  janela->instalaProjeto(projeto);
  Raios* raios = new Raios((pasta + "/r.raio").c_str());
  // Three different steps, so a field filled from the wrong axis shows up: inline has to read 2
  // and time 5.
  raios->setIncrementos(2, 3, 5);
  // Mode 1 is the toggle "frentes"; for the horizon below, mode 0 is "valor".
  raios->setVisualizacao(1);
  projeto->adicionaRaios(raios);
  Horizonte* horizonte = new Horizonte();
  horizonte->setNome("h");
  horizonte->setIncrementos(4, 6);
  horizonte->setVisualizacao(0);
  projeto->adicionaHorizonte(horizonte);
  // The objects went straight into the project, so the pages' lists have to be refilled before a
  // row can be clicked.
  janela->atualizaListas();
  mostraEEspera();

  KelSetAttribute(janela->abas, "VALUE", KelGetName(janela->aba<AbaRaios>()->getPagina()));
  // The page is changed from code here, so the test also calls mudouAba itself to tell the window
  // which page is now current.
  janela->mudouAba(janela->aba<AbaRaios>()->getPagina());
  settle();
  janela->atualizaPainel(); // nothing selected yet
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaRaios>()->getMolduraIncrementos(), "ACTIVE")), "NO");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaRaios>()->getMolduraVisualizacao(), "ACTIVE")), "NO");
  // Asserted, since without a row to click the checks that follow would say nothing about the
  // selection.
  ASSERT_TRUE(clicaLinha(janela->aba<AbaRaios>()->getLista(), 0));
  settle();
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaRaios>()->getMolduraIncrementos(), "ACTIVE")), "YES");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaRaios>()->getTextoIncInline(), "VALUE")), "2");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaRaios>()->getTextoIncTempo(), "VALUE")), "5");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaRaios>()->getRadioVisualizacao(), "VALUE")), "frentes");

  // The same steps on another page, with other values, show that each page reads its own selected
  // object.
  KelSetAttribute(janela->abas, "VALUE", KelGetName(janela->aba<AbaHorizontes>()->getPagina()));
  janela->mudouAba(janela->aba<AbaHorizontes>()->getPagina());
  settle();
  ASSERT_TRUE(clicaLinha(janela->aba<AbaHorizontes>()->getLista(), 0));
  settle();
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaHorizontes>()->getTextoIncInline(), "VALUE")), "4");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaHorizontes>()->getTextoIncCrossline(), "VALUE")), "6");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaHorizontes>()->getRadioVisualizacao(), "VALUE")), "valor");
}

// Ending the program while a filter runs: its prototype leaves the scheduler's table before the
// scheduler deletes what it holds, and goes with the window, once.
TEST_F(JanelaProjetoTest, FiltroEmExecucaoApagadoUmaVezNoEncerramento)
{
  // The filter's destructor writes here, so the window that deletes the filter has to go before
  // this test ends, not in TearDown.
  int apagados = 0;
  FiltroDeTeste* filtro = new FiltroDeTeste(&apagados);
  // The window's list of prototypes holds the filter while the scheduler's table holds it too once
  // it starts; this double hold is what the shut-down has to undo.
  janela->getExecucoes().getPrototiposFiltro()->adiciona(filtro);
  ASSERT_TRUE(filtro->inicia());
  // A process that is no prototype: it has to stay in the table and be deleted by the scheduler.
  Processo* outro = new Processo();
  ASSERT_TRUE(outro->inicia());
  ASSERT_EQ(processos_numero(), 2);

  // Must come before processos_finaliza. Left in the table, the filter would be deleted there and
  // then again with the window.
  janela->getExecucoes().retiraPrototiposDoEscalonador();
  EXPECT_EQ(processos_numero(), 1) << "only the prototype left the table";
  processos_finaliza(); // deletes the other process
  // Still alive after the scheduler has ended, so the window's list does not hold a dangling
  // pointer.
  EXPECT_EQ(apagados, 0);
  // Deletes the prototype with the window that held it, taking the counter from 0 to 1; TearDown
  // then finds janela empty.
  janela.reset();
  EXPECT_EQ(apagados, 1);
}

} // namespace
