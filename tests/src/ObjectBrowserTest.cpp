// The object browser in the main 3D view of a project window: the branches of both trees in
// order, leaves following the project's notifications (slices by orientation, one leaf per
// object, the right leaf removed among namesakes, the text kept after a rename), right clicks
// opening the list and object popups, the widths of the panel, the data tab, the types without
// a branch, pictures of the view on each tab, a whole project shown at once as one object at a
// time would show it, and a hand-over that changes only its own leaves; the pages after objects
// came, went and were renamed one at a time, as a whole refill shows them.
#include "ApoioCena.h"

#include "ApoioPassos.h"
#include "ArquivoDVP.h"
#include "Aviso.h"
#include "AvisoDados.h"
#include "CmdRemoverObj.h"
#include "Fatia.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Poligonal.h"
#include "Popup.h"
#include "PopupArquivo.h"
#include "PopupSemente.h"
#include "PopupVolume.h"
#include "Semente.h"
#include "despachaPopup.h"
#include "keltabs.h"
#include "keltree.h"
#include "keltreeutil.h"
#include "janelaprojeto/AbaArquivos.h"
#include "janelaprojeto/AbaFatias.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "janelaprojeto/AbaPoligonal.h"
#include "janelaprojeto/AbaSementes.h"
#include "janelaprojeto/AbaVolumes.h"
#include "objbrowser.h"

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

using Linhas = std::vector<std::string>;

std::string str(const char* v)
{
  return v ? v : "";
}

// One line per node: depth dots, the name, "+" for a branch.
Linhas contorno(KelElement* tree)
{
  Linhas linhas;
  for (int id = 0;; ++id) {
    const std::string n = std::to_string(id);
    const std::string depth = str(KelGetAttribute(tree, ("DEPTH" + n).c_str()));
    if (depth.empty() || depth == "-1")
      break;
    linhas.push_back(std::string(static_cast<size_t>(std::stoi(depth)), '.') +
                     str(KelGetAttribute(tree, ("NAME" + n).c_str())) + (isLeaf(tree, id) ? "" : "+"));
  }
  return linhas;
}

// The id of the first node with the name.
int idDe(KelElement* tree, const std::string& nome)
{
  for (int id = 0;; ++id) {
    const char* n = KelGetAttribute(tree, ("NAME" + std::to_string(id)).c_str());
    if (!n)
      return -1;
    if (nome == n)
      return id;
  }
}

// The tree's right click on the node, as the control calls it.
int cliqueDireito(KelElement* tree, int id)
{
  KelCallback f = KelGetFunction(str(KelGetAttribute(tree, "RIGHTCLICK_CB")).c_str());
  EXPECT_NE(f, nullptr);
  return f ? KelCallbackAs<int (*)(KelElement*, int, char*)>(f)(tree, id, nullptr) : 0;
}

// An object of a type code without a branch.
class ObjetoDeTipo : public Objeto {
public:
  explicit ObjetoDeTipo(int tipo) : Objeto(tipo) { setNome("sem ramo"); }
  void desenha(OpcoesDesenho*) override {}
};

class ObjectBrowserTest : public CenaFixture {
protected:
  // Dark pixels on the screen where the element lies (none when it is not shown).
  int escuros(KelElement* e)
  {
    GtkWidget* w = kelgtkWidget(e);
    if (!gtk_widget_is_drawable(w))
      return 0;
    GtkWidget* topo = gtk_widget_get_toplevel(w);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(w, topo, 0, 0, &x, &y);
    const int l = gtk_widget_get_allocated_width(w), a = gtk_widget_get_allocated_height(w);
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gtk_widget_get_window(topo), x, y, l, a);
    if (!p)
      return 0;
    int n = 0;
    const int canais = gdk_pixbuf_get_n_channels(p), passo = gdk_pixbuf_get_rowstride(p);
    const guchar* px = gdk_pixbuf_get_pixels(p);
    for (int j = 0; j < a; ++j)
      for (int i = 0; i < l; ++i) {
        const guchar* c = px + j * passo + i * canais;
        n += c[0] + c[1] + c[2] < 200;
      }
    g_object_unref(p);
    return n;
  }

  ObjectBrowser* browser() { return vista->getBrowser(); }
  KelElement* objetos() { return browser()->getArvoreObjetos(); }
};

} // namespace

TEST_F(ObjectBrowserTest, RamosDasDuasArvoresEmOrdem)
{
  ObjectBrowser* b = browser();
  EXPECT_EQ(contorno(objetos()), (Linhas{"Objetos+", ".Volumes+", ".Horizontes+", ".Poços+", ".Fatias+", "..Inline+",
                                         "..Crossline+", "..Tempo+", "..Poligonais+", ".Raios+", ".Sementes+",
                                         ".Probes+"}));
  EXPECT_EQ(contorno(b->getArvoreDados()), (Linhas{"Dados+", ".Arquivos+", ".Luts 1D+", ".Luts 2D+"}));
  EXPECT_EQ(str(KelGetAttribute(b->getAbas(), "TABTYPE")), "BOTTOM");
  EXPECT_EQ(str(KelGetAttribute(objetos(), "TABTITLE")), "Objetos");
  EXPECT_EQ(str(KelGetAttribute(b->getArvoreDados(), "TABTITLE")), "Dados");
  EXPECT_EQ(str(KelGetAttribute(b->getRotulo(), "TABTITLE")), "Projeto");
  EXPECT_EQ(str(KelGetAttribute(b->getRotulo(), "TITLE")), "Informações do Projeto:\n<sem projeto>");
  // The browser sits in the view's middle row, right of the canvas.
  EXPECT_EQ(KelGetParent(b->getElemento()), KelGetParent(vista->getCanvas()));

  // A project shown: its default tables under "Luts 1D", in order.
  abreProjeto();
  Linhas dados = contorno(b->getArvoreDados());
  ASSERT_EQ(dados.size(), 4u + 10u);
  EXPECT_EQ(dados[2], ".Luts 1D+");
  EXPECT_EQ(dados[3], std::string("..") + projeto->getLuts1D()->get(0)->getNome());
  EXPECT_EQ(dados[13], ".Luts 2D+");
  // Refreshed from the project's file list, the tab is rebuilt, not doubled.
  vista->atualizaDados();
  EXPECT_EQ(contorno(b->getArvoreDados()), dados);
  // Any other item given to the data tab adds nothing.
  Semente s(100, 10, 0.0f);
  b->addDataObject(&s);
  EXPECT_EQ(contorno(b->getArvoreDados()), dados);
}

// Leaves follow the notifications; a crossline slice goes under "Fatias" / "Crossline"; two
// seeds of one name have a leaf each and a removal takes away its own; a rename the object tells
// of shows on its leaf.
TEST_F(ObjectBrowserTest, FolhasSeguemOProjeto)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("volume", gridProjeto());
  Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::CROSSLINE, 20);
  fatia->setNome("xl 20");
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  Semente* a = new Semente(120, 20, 8.0f);
  Semente* b = new Semente(140, 30, 12.0f);
  a->setNome("igual");
  b->setNome("igual");
  for (Semente* s : {a, b}) {
    projeto->adicionaSemente(s);
    anuncia(s);
  }
  // The same object announced again keeps one leaf.
  anuncia(a);
  EXPECT_EQ(contorno(objetos()), (Linhas{"Objetos+", ".Volumes+", "..volume", ".Horizontes+", ".Poços+", ".Fatias+",
                                         "..Inline+", "..Crossline+", "...xl 20", "..Tempo+", "..Poligonais+",
                                         ".Raios+", ".Sementes+", "..igual", "..igual", ".Probes+"}));

  a->setNome("renomeada");
  a->notificaObservadores(nullptr);
  CmdRemoverObj(b, projeto, Item::SEMENTE).executa();
  const int id = idDe(objetos(), "renomeada");
  ASSERT_GT(id, 0);
  EXPECT_EQ(static_cast<KelLeafWrapper*>(KelTreeGetNodeData(objetos(), id))->getObjeto(), static_cast<Item*>(a));
  EXPECT_EQ(idDe(objetos(), "igual"), -1);

  // Closing the project's scene empties the tab.
  vista->limpaObjetos();
  EXPECT_EQ(contorno(objetos()).size(), 12u);
}

// A right click on a branch opens the type's list popup, on a leaf the object's popup; a right
// click on a branch whose popup is not part of the program yet, or on the root, opens nothing.
TEST_F(ObjectBrowserTest, CliqueDireitoAbreOsPopups)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("volume", gridProjeto());
  Semente* s = new Semente(120, 20, 8.0f);
  projeto->adicionaSemente(s);
  anuncia(s);
  vista->mostra();

  bool mostrado = false;
  fechaMenu([]() -> Popup* { return PopupVolume::instancia(); }, &mostrado);
  EXPECT_EQ(cliqueDireito(objetos(), idDe(objetos(), "Volumes")), KEL_RESULT_DEFAULT);
  EXPECT_TRUE(mostrado);
  EXPECT_EQ(descreveMenu(PopupVolume::instancia()->getMenu()), "Carregar");

  fechaMenu([]() -> Popup* { return PopupVolume::instancia(); }, &mostrado);
  EXPECT_EQ(cliqueDireito(objetos(), idDe(objetos(), "volume")), KEL_RESULT_DEFAULT);
  EXPECT_TRUE(mostrado);
  EXPECT_EQ(PopupVolume::instancia()->getVolume(), v);
  EXPECT_EQ(PopupVolume::instancia()->getObjeto(), v);

  fechaMenu([]() -> Popup* { return PopupSemente::instancia(); }, &mostrado);
  EXPECT_EQ(cliqueDireito(objetos(), idDe(objetos(), s->getNome())), KEL_RESULT_DEFAULT);
  EXPECT_TRUE(mostrado);
  EXPECT_EQ(PopupSemente::instancia()->getSemente(), s);

  KelElement* antes = PopupSemente::instancia()->getMenu();
  // The root has no popup.
  EXPECT_EQ(cliqueDireito(objetos(), idDe(objetos(), "Objetos")), KEL_RESULT_DEFAULT);
  EXPECT_EQ(PopupSemente::instancia()->getMenu(), antes);
  EXPECT_EQ(keltest::pendingSteps().size(), 0u);
}

// Widths of the panel: never below 1, a collapse remembers the width, a second collapse
// remembers 1; every element of the panel takes the width.
TEST_F(ObjectBrowserTest, LargurasDoPainel)
{
  ObjectBrowser* b = browser();
  struct Caso {
    std::function<void()> faz;
    int largura;
  };
  const Caso casos[] = {{[&] { b->resize(-1000); }, 1},
                        {[&] { b->resize(50); }, 51},
                        {[&] { b->resize(149); }, 200},
                        {[&] { b->collapse(); }, 1},
                        {[&] { b->expand(); }, 200},
                        {[&] { b->collapse(); }, 1},
                        {[&] { b->collapse(); }, 1},
                        {[&] { b->expand(); }, 1},
                        {[&] { b->resize(50); }, 51}};
  int passo = 0;
  for (const Caso& c : casos) {
    c.faz();
    EXPECT_EQ(b->getLargura(), c.largura) << passo;
    const std::string esperado = std::to_string(c.largura) + "x";
    for (KelElement* e : {b->getAbas(), b->getArvoreDados(), b->getArvoreObjetos(), b->getRotulo()})
      EXPECT_EQ(str(kelGetInheritedAttribute(e, "RASTERSIZE")), esperado) << passo; // as set
    ++passo;
  }
}

// Types without a branch: a surface or a layer added, or a transfer function removed, is
// reported and changes no tree.
TEST_F(ObjectBrowserTest, TiposSemRamo)
{
  ObjectBrowser* b = browser();
  const Linhas antes = contorno(objetos());
  ObjetoDeTipo superficie(Item::SUPERFICIE), camada(Item::CAMADA);
  Lut1D lut;
  std::string titulo, texto;
  struct Caso {
    std::function<void()> faz;
    const char* mensagem;
  };
  const Caso casos[] = {{[&] { b->addObject(&superficie); }, "Tipo de objeto desconhecido"},
                        {[&] { b->addObject(&camada); }, "Tipo de objeto desconhecido"},
                        {[&] { b->removeObject(&superficie); }, "ObjectBrowser::removeObject -> Tipo de objeto desconhecido"},
                        {[&] { b->removeObject(&lut); }, "ObjectBrowser::removeObject -> Tipo de objeto desconhecido"}};
  for (const Caso& c : casos) {
    encadeia({caixa(&titulo, &texto, nullptr)});
    c.faz();
    EXPECT_EQ(titulo, "Erro");
    EXPECT_EQ(texto, c.mensagem);
    EXPECT_EQ(contorno(objetos()), antes);
  }
}

// The view with the browser on each of its tabs.
TEST_F(ObjectBrowserTest, FotosDasAbas)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("volume", gridProjeto());
  Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, 40);
  fatia->setNome("inline 180");
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  vista->vistaIsometrica();
  vista->mostra();
  showAndWait(vista->getDialogo());
  KelTabsData* abas = kelTabsData(browser()->getAbas());
  ASSERT_NE(abas, nullptr);
  const char* fotos[] = {"browser_objetos.png", "browser_dados.png", "browser_projeto.png"};
  // Shown and left alone, the trees paint no more: a tree that sets its scroll position while it
  // paints does not make itself paint again.
  int pinturas = 0;
  GtkWidget* area = kelgtkWidget(browser()->getArvoreObjetos());
  const gulong id = g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer n) {
                                       ++*static_cast<int*>(n);
                                       return FALSE;
                                     }),
                                     &pinturas);
  for (int i = 0; i < 30; ++i) {
    g_usleep(10000);
    drain();
  }
  g_signal_handler_disconnect(area, id);
  EXPECT_LE(pinturas, 2);

  // Each tab twice, the second time coming back from the others.
  for (int volta = 0; volta < 2; ++volta)
    for (int i = 0; i < 3; ++i) {
      kelTabsChange(abas, i);
      drain();
      fotografaTela(vista->getDialogo(), fotos[i]);
      // On screen: the tree of the tab shown has its dark texts; the label shows on its own tab only.
      EXPECT_EQ(escuros(browser()->getArvoreObjetos()) > 200, i == 0) << volta << " " << i;
      EXPECT_EQ(escuros(browser()->getArvoreDados()) > 200, i == 1) << volta << " " << i;
      EXPECT_EQ(gtk_widget_is_visible(kelgtkWidget(browser()->getRotulo())) != 0, i == 2) << volta << " " << i;
    }
}


namespace {

// A tree as the application meets it: the outline, the object behind each leaf, the current
// node and the anchor.
struct EstadoArvore {
  Linhas linhas;
  std::vector<void*> objetos;
  std::string corrente, ancora;
  bool operator==(const EstadoArvore& o) const
  {
    return linhas == o.linhas && objetos == o.objetos && corrente == o.corrente && ancora == o.ancora;
  }
};

std::ostream& operator<<(std::ostream& s, const EstadoArvore& e)
{
  for (const std::string& l : e.linhas)
    s << l << "|";
  return s << " corrente " << e.corrente << " ancora " << e.ancora;
}

EstadoArvore estado(KelElement* tree)
{
  EstadoArvore e;
  e.linhas = contorno(tree);
  for (int id = 0; id < static_cast<int>(e.linhas.size()); ++id)
    e.objetos.push_back(isLeaf(tree, id) ? static_cast<KelLeafWrapper*>(KelTreeGetNodeData(tree, id))->getObjeto()
                                         : KelTreeGetNodeData(tree, id));
  e.corrente = str(KelGetAttribute(tree, "VALUE"));
  e.ancora = str(KelGetAttribute(tree, "STARTING"));
  return e;
}

// The leaf objects of a tree, by node id.
std::vector<KelLeafWrapper*> folhas(KelElement* tree)
{
  std::vector<KelLeafWrapper*> f;
  for (int id = 0; KelGetAttribute(tree, ("KIND" + std::to_string(id)).c_str()); ++id)
    f.push_back(isLeaf(tree, id) ? static_cast<KelLeafWrapper*>(KelTreeGetNodeData(tree, id)) : nullptr);
  return f;
}

// A page's list as the user sees it: its rows and the chosen one.
Linhas linhasDaLista(KelElement* lista)
{
  Linhas l;
  GtkWidget* vista = kelgtkListView(lista);
  GtkTreeModel* modelo = vista ? gtk_tree_view_get_model(GTK_TREE_VIEW(vista)) : nullptr;
  const int n = modelo ? gtk_tree_model_iter_n_children(modelo, nullptr) : 0;
  for (int i = 1; i <= n; ++i)
    l.push_back(str(KelGetAttribute(lista, std::to_string(i).c_str())));
  l.push_back("escolhida " + str(KelGetAttribute(lista, "VALUE")));
  return l;
}

} // namespace

// A project of every kind of object shown at once ("Abrir" brings the window in line with it):
// both trees hold the same nodes, in the same order, over the same objects, with the same current
// node, as when each object and each item is handed to the view one at a time; the objects' tree
// in the order of the project's lists.
TEST_F(ObjectBrowserTest, AbrirMostraOQueUmAUmMostraria)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("volume", gridProjeto());
  const struct {
    int tipo, posicao;
    const char* nome;
  } fatias[] = {{Fatia::TEMPO, 100, "t 400"}, {Fatia::INLINE, 20, "il 140"}, {Fatia::CROSSLINE, 10, "xl 20"},
                {Fatia::INLINE, 30, "il 160"}};
  for (const auto& f : fatias) {
    Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), f.tipo, f.posicao);
    fatia->setNome(f.nome);
    projeto->adicionaFatia(fatia);
  }
  for (int i = 0; i < 3; ++i) {
    Semente* s = new Semente(120 + 2 * i, 20 + i, 8.0f);
    s->setNome(i == 2 ? "semente 0" : ("semente " + std::to_string(i)).c_str());
    projeto->adicionaSemente(s);
    Lut1D* l = new Lut1D(256);
    l->setNome(("tabela " + std::to_string(i)).c_str());
    projeto->adicionaLut1D(l);
  }
  janela->atualizaAbaProjeto();
  const EstadoArvore objetosAbrir = estado(objetos()), dadosAbrir = estado(browser()->getArvoreDados());
  EXPECT_EQ(objetosAbrir.linhas,
            (Linhas{"Objetos+", ".Volumes+", "..volume", ".Horizontes+", ".Poços+", ".Fatias+", "..Inline+",
                    "...il 140", "...il 160", "..Crossline+", "...xl 20", "..Tempo+", "...t 400", "..Poligonais+",
                    ".Raios+", ".Sementes+", "..semente 0", "..semente 1", "..semente 0", ".Probes+"}));
  const Linhas dados = dadosAbrir.linhas;
  ASSERT_EQ(dados.size(), 4u + 10u + 3u);
  EXPECT_EQ(dados[13], "..tabela 0");
  EXPECT_EQ(dados[15], "..tabela 2");
  EXPECT_EQ(dados[16], ".Luts 2D+");

  // The same objects one at a time, in the order of the lists, as the view takes them one by one.
  vista->limpaObjetos();
  vista->limpaDados();
  for (const Lista* lista : {projeto->getFatias(), projeto->getPoligonais(), projeto->getHorizontes(),
                             projeto->getSementes(), projeto->getRaios(), projeto->getVolumes(), projeto->getProbes(),
                             projeto->getPocos()})
    for (int i = 0; i < lista->getNumero(); ++i)
      vista->adicionaObjeto(dynamic_cast<Objeto*>(lista->get(i)));
  for (const Lista* lista : {projeto->getArquivos(), projeto->getLuts1D(), projeto->getLuts2D()})
    for (int i = 0; i < lista->getNumero(); ++i)
      vista->adicionaDado(lista->get(i));
  EXPECT_EQ(estado(objetos()), objetosAbrir);
  EXPECT_EQ(estado(browser()->getArvoreDados()), dadosAbrir);

  // Opened again over a shown scene: nothing twice.
  janela->atualizaAbaProjeto();
  EXPECT_EQ(estado(objetos()), objetosAbrir);
  EXPECT_EQ(estado(browser()->getArvoreDados()), dadosAbrir);
  // Handed over again in one batch, a shown object keeps its single leaf.
  vista->adicionaObjetos({v, v});
  EXPECT_EQ(estado(objetos()), objetosAbrir);
}

// The hand-over of a saved volume (its new file added and the project's files announced, code
// 7): the data tree gains that one leaf under "Arquivos"; every other leaf stays the same object,
// the node the user chose stays chosen, and the pages keep their rows and chosen rows. A renamed
// table and a table taken out change their own leaves only.
TEST_F(ObjectBrowserTest, EntregaMudaSoOQueMudou)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("volume", gridProjeto());
  for (int i = 0; i < 4; ++i) {
    Lut1D* l = new Lut1D(256);
    l->setNome(("tabela " + std::to_string(i)).c_str());
    projeto->adicionaLut1D(l);
  }
  janela->atualizaAbaProjeto();
  KelElement* dados = browser()->getArvoreDados();
  KelElement* listaLuts = janela->aba<AbaLuts1D>()->getLista();
  KelStoreAttribute(listaLuts, "VALUE", "3");
  const int escolhido = idDe(dados, "tabela 2");
  ASSERT_GT(escolhido, 0);
  KelStoreAttribute(dados, "VALUE", std::to_string(escolhido).c_str());
  const Linhas paginaAntes = linhasDaLista(listaLuts);
  const std::vector<KelLeafWrapper*> antes = folhas(dados);
  const Linhas contornoAntes = contorno(dados);

  ArquivoDVP* arquivo = new ArquivoDVP(v);
  arquivo->setNome("salvo");
  projeto->adicionaArquivo(arquivo);
  Aviso aviso(7);
  projeto->notificaObservadores(&aviso);

  Linhas esperado = contornoAntes;
  esperado.insert(esperado.begin() + 2, "..salvo");
  EXPECT_EQ(contorno(dados), esperado);
  std::vector<KelLeafWrapper*> depois = folhas(dados);
  ASSERT_EQ(depois.size(), antes.size() + 1);
  EXPECT_EQ(depois[2]->getObjeto(), static_cast<Item*>(arquivo));
  depois.erase(depois.begin() + 2);
  EXPECT_EQ(depois, antes) << "the other leaves are the same objects";
  EXPECT_EQ(KelGetInt(dados, "VALUE"), escolhido + 1) << "the chosen leaf stays chosen";
  EXPECT_EQ(linhasDaLista(listaLuts), paginaAntes);

  // A table renamed and the files announced: its leaf alone is made again.
  Item* tabela1 = projeto->getLuts1D()->get(projeto->getLuts1D()->getNumero() - 3);
  ASSERT_STREQ(tabela1->getNome(), "tabela 1");
  tabela1->setNome("renomeada");
  const std::vector<KelLeafWrapper*> antesDoNome = folhas(dados);
  projeto->notificaObservadores(&aviso);
  const std::vector<KelLeafWrapper*> depoisDoNome = folhas(dados);
  ASSERT_EQ(depoisDoNome.size(), antesDoNome.size());
  int trocadas = 0;
  for (size_t i = 0; i < depoisDoNome.size(); ++i)
    trocadas += depoisDoNome[i] != antesDoNome[i];
  EXPECT_EQ(trocadas, 1);
  EXPECT_GT(idDe(dados, "renomeada"), 0);
  EXPECT_EQ(idDe(dados, "tabela 1"), -1);
  EXPECT_EQ(static_cast<KelLeafWrapper*>(KelTreeGetNodeData(dados, KelGetInt(dados, "VALUE")))->getObjeto(),
            static_cast<void*>(projeto->getLuts1D()->get(projeto->getLuts1D()->getNumero() - 2)))
      << "still on tabela 2";

  // The file taken out: its leaf goes, the rest stays.
  const std::vector<KelLeafWrapper*> comArquivo = folhas(dados);
  projeto->removeArquivo(arquivo);
  projeto->notificaObservadores(&aviso);
  std::vector<KelLeafWrapper*> semArquivo = comArquivo;
  semArquivo.erase(semArquivo.begin() + 2);
  EXPECT_EQ(folhas(dados), semArquivo);
}

namespace {

// A page's list as the toolkit's model holds it (the texts on screen), with its chosen row.
Linhas linhasNaTela(KelElement* lista)
{
  Linhas l;
  GtkWidget* vista = kelgtkListView(lista);
  GtkTreeModel* modelo = vista ? gtk_tree_view_get_model(GTK_TREE_VIEW(vista)) : nullptr;
  GtkTreeIter it;
  for (bool ha = modelo && gtk_tree_model_get_iter_first(modelo, &it); ha; ha = gtk_tree_model_iter_next(modelo, &it)) {
    gchar* texto = nullptr;
    gtk_tree_model_get(modelo, &it, 0, &texto, -1);
    l.push_back(texto ? texto : "");
    g_free(texto);
  }
  int escolhida = 0;
  GtkTreeSelection* selecao = vista ? gtk_tree_view_get_selection(GTK_TREE_VIEW(vista)) : nullptr;
  for (int i = 0; selecao && i + 1 < static_cast<int>(l.size()) + 1 && escolhida == 0; ++i) {
    GtkTreePath* caminho = gtk_tree_path_new_from_indices(i, -1);
    if (gtk_tree_selection_path_is_selected(selecao, caminho))
      escolhida = i + 1;
    gtk_tree_path_free(caminho);
  }
  l.push_back("escolhida " + std::to_string(escolhida));
  return l;
}

// A popup's own "Remover" on an object given here, as the user reaches it on the object's leaf.
class PopupDeRemocao : public Popup {
public:
  PopupDeRemocao() : Popup(Item::NENHUM) {}
  void remove(JanelaVisualizacao* vista, Objeto* o)
  {
    defineContextoPopup(vista);
    iniciaObjeto(o, o->getTipo());
    remover();
  }
};

} // namespace

// Seeds and slices added (a hand-over: appended, then announced), removed (as their popup's
// "Remover" does, the popup's own "Remover", and a page's "Remover" button) and renamed (their own
// notice), a volume removed by its popup with the slices and the polygonal slice on it, volume
// files handed over (as "Salvar volume" does: appended, then the project's data announced) and
// taken out, and a table taken out (the project announces its data), one at a time, with a row
// chosen; files and tables handed over with the notice that names them, files taken out by the
// Arquivos page's "Remover" and by their popup's, tables by their page's "Remover" and by the
// project alone; some removals of an item whose page no longer shows its name (renamed unannounced):
// after each change every page shows, on screen and in its records, exactly what a refill of every
// page from the project shows, the object browser's trees (objects and data) the objects a whole
// rebuild shows, in its order, the chosen row stays on its object, and the popup that removed an
// object holds it no more.
TEST_F(ObjectBrowserTest, PaginasAposMudancasUmaAUmaIguaisAoPreenchimentoTodo)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("volume", gridProjeto());
  // A second volume, with two slices among the first one's.
  VolumeUChar* segundo = criaVolume("segundo", gridProjeto());
  std::vector<Semente*> sementes;
  std::vector<Fatia*> fatias;
  for (int i = 0; i < 5; ++i) {
    Semente* s = new Semente(120 + i, 20 + i, 8.0f);
    s->setNome(("semente " + std::to_string(i)).c_str());
    projeto->adicionaSemente(s);
    sementes.push_back(s);
    Fatia* f = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, 10 + i);
    f->setNome(("fatia " + std::to_string(i)).c_str());
    projeto->adicionaFatia(f);
    fatias.push_back(f);
    if (i == 1 || i == 3) {
      Fatia* g = new Fatia(segundo, projeto->getLut1DPadrao(), Fatia::CROSSLINE, 5 + i);
      g->setNome(("do segundo " + std::to_string(i)).c_str());
      projeto->adicionaFatia(g);
    }
  }
  std::vector<Lut1D*> tabelas;
  for (int i = 0; i < 3; ++i) {
    tabelas.push_back(new Lut1D(256));
    tabelas.back()->setNome(("tabela " + std::to_string(i)).c_str());
    projeto->adicionaLut1D(tabelas.back());
  }
  // A polygonal slice on the second volume between two on the first; the last chosen on its page.
  std::vector<Poligonal*> poligonais;
  for (int i = 0; i < 3; ++i) {
    Poligonal* p = new Poligonal(i == 1 ? segundo : v, projeto->getLut1DPadrao());
    p->setNome(("poligonal " + std::to_string(i)).c_str());
    projeto->adicionaPoligonal(p);
    poligonais.push_back(p);
  }
  janela->atualizaAbaProjeto();
  KelElement* listaSementes = janela->aba<AbaSementes>()->getLista();
  KelElement* listaFatias = janela->aba<AbaFatias>()->getLista();
  KelElement* listaArquivos = janela->aba<AbaArquivos>()->getLista();
  KelElement* listaTabelas = janela->aba<AbaLuts1D>()->getLista();
  KelElement* listaVolumes = janela->aba<AbaVolumes>()->getLista();
  KelElement* listaPoligonais = janela->aba<AbaPoligonal>()->getLista();
  KelSetAttribute(listaSementes, "VALUE", "3");
  KelStoreAttribute(listaSementes, "VALUE", "3");
  KelSetAttribute(listaPoligonais, "VALUE", "3");
  KelStoreAttribute(listaPoligonais, "VALUE", "3");
  const std::vector<KelElement*> paginas = {listaSementes, listaFatias,  listaArquivos,
                                            listaTabelas,  listaVolumes, listaPoligonais};
  PopupDeRemocao popup;
  auto removePeloPopup = [&](Objeto* o) {
    popup.remove(vista, o);
    EXPECT_EQ(popup.getObjeto(), nullptr);
  };
  // The seed on its page's row chosen and the page's "Remover" pressed; the seed chosen before
  // chosen again.
  auto removePelaPagina = [&](Semente* s) {
    const std::string antes = str(KelGetAttribute(listaSementes, "VALUE"));
    const int linha = projeto->getSementes()->indiceDe(s) + 1;
    ASSERT_GT(linha, 0);
    KelSetAttribute(listaSementes, "VALUE", std::to_string(linha).c_str());
    janela->aba<AbaSementes>()->removerSemente();
    const int escolhida = projeto->getSementes()->indiceDe(sementes[2]) + 1;
    KelSetAttribute(listaSementes, "VALUE", std::to_string(escolhida).c_str());
  };

  auto adiciona = [&](Objeto* o) {
    if (Semente* s = dynamic_cast<Semente*>(o))
      projeto->adicionaSemente(s);
    else
      projeto->adicionaFatia(static_cast<Fatia*>(o));
    AvisoObjeto aviso(1, o);
    projeto->notificaObservadores(&aviso);
  };
  auto remove = [&](Objeto* o) {
    const int tipo = o->getTipo();
    CmdRemoverObj(o, projeto, tipo).executa();
    janela->preencheListaDoTipo(tipo);
  };
  auto renomeia = [&](Objeto* o, const char* nome) {
    o->setNome(nome);
    o->notificaObservadores(nullptr);
  };
  int novos = 0;
  auto novaSemente = [&] {
    Semente* s = new Semente(130, 25, 4.0f);
    s->setNome(("nova " + std::to_string(novos++)).c_str());
    return s;
  };
  auto novaFatia = [&] {
    Fatia* f = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, 30 + novos);
    f->setNome(("nova " + std::to_string(novos++)).c_str());
    return f;
  };
  auto entregaArquivo = [&](const char* nome) {
    ArquivoDVP* a = new ArquivoDVP(v);
    a->setNome(nome);
    projeto->adicionaArquivo(a);
    Aviso aviso(7);
    projeto->notificaObservadores(&aviso);
    return a;
  };
  // A file or table handed over with the notice that names it.
  auto entregaPeloNome = [&](Item* item) {
    if (ArquivoVolumetrico* a = dynamic_cast<ArquivoVolumetrico*>(item))
      projeto->adicionaArquivo(a);
    else
      projeto->adicionaLut1D(static_cast<Lut1D*>(item));
    AvisoDados aviso(AvisoDados::CHEGOU, item);
    projeto->notificaObservadores(&aviso);
  };
  auto arquivoNovo = [&](const char* nome) {
    ArquivoDVP* a = new ArquivoDVP(v);
    a->setNome(nome);
    return a;
  };
  auto tabelaNova = [&](const char* nome) {
    Lut1D* l = new Lut1D(256);
    l->setNome(nome);
    return l;
  };
  auto arquivoDeNome = [&](const char* nome) {
    const Lista* arquivos = projeto->getArquivos();
    return static_cast<ArquivoVolumetrico*>(arquivos->get(arquivos->indiceDoNome(nome)));
  };
  // A file or table taken out by faz: the leaf of its item alone leaves the "Dados" tab, every
  // other leaf of both trees stays the same node object (nothing else was made again).
  auto soSaiSuaFolha = [&](Item* item, const std::function<void()>& faz) {
    KelElement* dados = browser()->getArvoreDados();
    const std::vector<KelLeafWrapper*> objetosAntes = folhas(objetos());
    std::vector<KelLeafWrapper*> dadosAntes = folhas(dados);
    const auto dele = std::find_if(dadosAntes.begin(), dadosAntes.end(), [item](KelLeafWrapper* f) {
      return f && f->getObjeto() == static_cast<void*>(item);
    });
    ASSERT_NE(dele, dadosAntes.end());
    dadosAntes.erase(dele);
    faz();
    EXPECT_EQ(folhas(objetos()), objetosAntes);
    EXPECT_EQ(folhas(dados), dadosAntes);
  };
  // The row of the item chosen on its page, its page's "Remover" pressed and its question
  // answered "Ok".
  auto removePeloBotao = [&](KelElement* lista, Item* item, const char* titulo, std::function<void()> remover) {
    const Lista* itens = item->getTipo() == Item::ARQUIVO_VOLUMETRICO ? projeto->getArquivos() : projeto->getLuts1D();
    KelSetAttribute(lista, "VALUE", std::to_string(itens->indiceDe(item) + 1).c_str());
    soSaiSuaFolha(item, [&] {
      encadeia({{"alarme", passos::alarme(titulo, 1)}});
      remover();
    });
    EXPECT_EQ(itens->indiceDe(item), -1);
  };
  auto removeArquivoPelaPagina = [&](ArquivoVolumetrico* a) {
    removePeloBotao(listaArquivos, a, "Arquivo", [&] { janela->aba<AbaArquivos>()->removerArquivo(); });
  };
  auto removeTabelaPelaPagina = [&](Lut1D* l) {
    removePeloBotao(listaTabelas, l, "Lut1D", [&] { janela->aba<AbaLuts1D>()->remover(); });
  };
  // The file's leaf right-clicked in the "Dados" tab, its popup's "Remover" chosen.
  auto removeArquivoPeloPopup = [&](ArquivoVolumetrico* a) {
    // The leaf by its item: a leaf keeps its text after a rename.
    KelElement* dados = browser()->getArvoreDados();
    int id = -1;
    for (int i = 1; id < 0 && KelGetAttribute(dados, ("NAME" + std::to_string(i)).c_str()); ++i) {
      KelLeafWrapper* folha = isLeaf(dados, i) ? static_cast<KelLeafWrapper*>(KelTreeGetNodeData(dados, i)) : nullptr;
      if (folha && folha->getObjeto() == static_cast<void*>(static_cast<Item*>(a)))
        id = i;
    }
    ASSERT_GT(id, 0);
    bool mostrado = false;
    fechaMenu(+[]() -> Popup* { return PopupArquivo::instancia(); }, &mostrado);
    cliqueDireito(dados, id);
    ASSERT_TRUE(mostrado);
    ASSERT_EQ(PopupArquivo::instancia()->getArquivo(), a);
    KelElement* remover = entrada(PopupArquivo::instancia()->getMenu(), "Remover");
    ASSERT_NE(remover, nullptr);
    soSaiSuaFolha(a, [&] { aciona(remover); });
    EXPECT_EQ(projeto->getArquivos()->indiceDe(a), -1);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> passos = {
      {"semente nova", [&] { adiciona(novaSemente()); }},
      {"fatia nova", [&] { adiciona(novaFatia()); }},
      {"semente escolhida renomeada", [&] { renomeia(sementes[2], "escolhida"); }},
      {"primeira semente removida", [&] { remove(sementes[0]); }},
      {"fatia do meio renomeada ao nome de outra", [&] { renomeia(fatias[2], "fatia 4"); }},
      {"ultima fatia removida", [&] { remove(fatias[4]); }},
      {"semente renomeada ao mesmo nome", [&] { renomeia(sementes[4], "semente 4"); }},
      {"duas sementes novas",
       [&] {
         adiciona(novaSemente());
         adiciona(novaSemente());
       }},
      {"semente depois da escolhida removida", [&] { remove(sementes[3]); }},
      {"semente nova renomeada",
       [&] {
         Semente* s = novaSemente();
         adiciona(s);
         renomeia(s, "renomeada");
       }},
      {"fatia nova removida",
       [&] {
         Fatia* f = novaFatia();
         adiciona(f);
         remove(f);
       }},
      {"arquivo salvo entregue", [&] { entregaArquivo("salvo 1"); }},
      {"segundo arquivo entregue e o primeiro retirado",
       [&] {
         entregaArquivo("salvo 2");
         projeto->removeArquivo(static_cast<ArquivoVolumetrico*>(projeto->getArquivos()->get(0)));
         Aviso aviso(7);
         projeto->notificaObservadores(&aviso);
       }},
      {"tabela do meio retirada", [&] { projeto->removeLut1D(tabelas[1]); }},
      {"semente antes da escolhida removida pelo popup", [&] { removePeloPopup(sementes[1]); }},
      {"fatia do meio removida pelo popup", [&] { removePeloPopup(fatias[1]); }},
      {"semente nova removida pelo botao da pagina",
       [&] {
         Semente* s = novaSemente();
         adiciona(s);
         removePelaPagina(s);
       }},
      {"primeira poligonal removida pela pagina", [&] { janela->aba<AbaPoligonal>()->removePoligonal(poligonais[0]); }},
      {"semente renomeada sem aviso e removida pelo popup",
       [&] {
         sementes[4]->setNome("sem aviso");
         removePeloPopup(sementes[4]);
       }},
      {"semente nova renomeada sem aviso e removida pelo botao da pagina",
       [&] {
         Semente* s = novaSemente();
         adiciona(s);
         s->setNome("sem aviso");
         removePelaPagina(s);
       }},
      {"semente nova removida pelo popup, outra acrescentada so ao projeto e a vista",
       [&] {
         Semente* a = novaSemente();
         adiciona(a);
         // As a page's "Nova" does before it refills its page.
         Semente* b = novaSemente();
         vista->adicionaObjeto(b);
         projeto->adicionaSemente(b);
         removePeloPopup(a);
       }},
      {"volume com fatias e poligonal removido pelo popup", [&] { removePeloPopup(segundo); }},
      {"quatro arquivos entregues pelo nome",
       [&] {
         for (const char* nome : {"a1", "a2", "a3", "a4"})
           entregaPeloNome(arquivoNovo(nome));
       }},
      {"arquivo do meio removido pelo botao da pagina", [&] { removeArquivoPelaPagina(arquivoDeNome("a2")); }},
      {"primeiro arquivo removido pelo botao da pagina", [&] { removeArquivoPelaPagina(arquivoDeNome("salvo 2")); }},
      {"arquivo renomeado sem aviso e removido pelo botao da pagina",
       [&] {
         ArquivoVolumetrico* a = arquivoDeNome("a3");
         a->setNome("sem aviso");
         removeArquivoPelaPagina(a);
       }},
      {"arquivo entregue pelo nome, o ultimo removido pelo popup",
       [&] {
         entregaPeloNome(arquivoNovo("a5"));
         removeArquivoPeloPopup(arquivoDeNome("a5"));
       }},
      {"primeiro arquivo removido pelo popup", [&] { removeArquivoPeloPopup(arquivoDeNome("a1")); }},
      {"arquivo renomeado sem aviso e removido pelo popup",
       [&] {
         entregaPeloNome(arquivoNovo("a6"));
         entregaPeloNome(arquivoNovo("a7"));
         ArquivoVolumetrico* a = arquivoDeNome("a6");
         a->setNome("sem aviso");
         removeArquivoPeloPopup(a);
       }},
      {"arquivo acrescentado sem aviso, outro entregue pelo nome",
       [&] {
         projeto->adicionaArquivo(arquivoNovo("calado"));
         entregaPeloNome(arquivoNovo("a8"));
       }},
      {"tres tabelas entregues pelo nome",
       [&] {
         for (const char* nome : {"t1", "t2", "t3"})
           entregaPeloNome(tabelaNova(nome));
       }},
      {"tabela do meio removida pelo botao da pagina",
       [&] {
         const Lista* luts = projeto->getLuts1D();
         removeTabelaPelaPagina(static_cast<Lut1D*>(luts->get(luts->indiceDoNome("t2"))));
       }},
      {"tabela renomeada sem aviso e removida pelo botao da pagina",
       [&] {
         const Lista* luts = projeto->getLuts1D();
         Lut1D* l = static_cast<Lut1D*>(luts->get(luts->indiceDoNome("t1")));
         l->setNome("sem aviso");
         removeTabelaPelaPagina(l);
       }},
      {"primeira tabela do usuario removida pelo projeto",
       [&] { soSaiSuaFolha(tabelas[0], [&] { projeto->removeLut1D(tabelas[0]); }); }},
      {"terceiro volume removido pelo popup, sua fatia renomeada sem aviso",
       [&] {
         VolumeUChar* terceiro = criaVolume("terceiro", gridProjeto());
         Fatia* f = new Fatia(terceiro, projeto->getLut1DPadrao(), Fatia::TEMPO, 3);
         f->setNome("do terceiro");
         adiciona(f);
         f->setNome("sem aviso");
         removePeloPopup(terceiro);
       }},
  };
  for (const auto& [nome, passo] : passos) {
    SCOPED_TRACE(nome);
    passo();
    std::vector<Linhas> telas, registros;
    for (KelElement* l : paginas) {
      telas.push_back(linhasNaTela(l));
      registros.push_back(linhasDaLista(l));
      // The rows on screen are the rows the list records.
      EXPECT_EQ(Linhas(telas.back().begin(), telas.back().end() - 1),
                Linhas(registros.back().begin(), registros.back().end() - 1));
    }
    // The trees by the objects their leaves stand for (a leaf keeps its text after a rename).
    auto deQuem = [](KelElement* arvore) {
      std::vector<void*> itens;
      for (KelLeafWrapper* f : folhas(arvore))
        itens.push_back(f ? f->getObjeto() : nullptr);
      return itens;
    };
    const std::vector<void*> arvoreObjetos = deQuem(objetos()), arvoreDados = deQuem(browser()->getArvoreDados());
    janela->atualizaListas();
    size_t k = 0;
    for (KelElement* l : paginas) {
      EXPECT_EQ(linhasNaTela(l), telas[k]);
      EXPECT_EQ(linhasDaLista(l), registros[k]);
      ++k;
    }
    janela->atualizaAbaProjeto();
    EXPECT_EQ(deQuem(objetos()), arvoreObjetos);
    EXPECT_EQ(deQuem(browser()->getArvoreDados()), arvoreDados);
  }
  // The chosen seed ("semente 2", renamed) is still the chosen row, whatever went before it, and
  // the pages hold the project's objects.
  const Lista* lista = projeto->getSementes();
  const int escolhida = lista->indiceDe(sementes[2]) + 1;
  ASSERT_GT(escolhida, 0);
  EXPECT_EQ(linhasNaTela(listaSementes).back(), "escolhida " + std::to_string(escolhida));
  EXPECT_EQ(linhasNaTela(listaSementes).size(), static_cast<size_t>(projeto->getSementes()->getNumero()) + 1);
  EXPECT_EQ(linhasNaTela(listaFatias).size(), static_cast<size_t>(projeto->getFatias()->getNumero()) + 1);
  EXPECT_EQ(linhasNaTela(listaArquivos), (Linhas{"a4", "a7", "calado", "a8", "escolhida 1"}));
  Linhas tabelasNoFim;
  for (int i = 0; i < projeto->getLuts1D()->getNumero(); ++i)
    tabelasNoFim.push_back(projeto->getLuts1D()->get(i)->getNome());
  EXPECT_EQ(Linhas(tabelasNoFim.end() - 2, tabelasNoFim.end()), (Linhas{"tabela 2", "t3"}));
  const Linhas naPagina = linhasNaTela(listaTabelas);
  EXPECT_EQ(Linhas(naPagina.begin(), naPagina.end() - 1), tabelasNoFim);
  // The volumes removed took their slices and polygonal slice along; the polygonal slice chosen
  // ("poligonal 2") is still the chosen row.
  EXPECT_EQ(linhasNaTela(listaVolumes), (Linhas{"volume", "escolhida 0"}));
  EXPECT_EQ(linhasNaTela(listaPoligonais), (Linhas{"poligonal 2", "escolhida 1"}));
  for (int i = 0; i < projeto->getFatias()->getNumero(); ++i)
    EXPECT_EQ(static_cast<Fatia*>(projeto->getFatias()->get(i))->getVolume(), v);
}

namespace {

// The names of a list of the project, in order.
Linhas nomesDe(const Lista* lista)
{
  Linhas l;
  for (int i = 0; i < lista->getNumero(); ++i)
    l.push_back(lista->get(i)->getNome());
  return l;
}

// The leaves' names of a branch of the browser, in order.
Linhas folhasDoRamo(const KelTreeWrapper* ramo)
{
  Linhas l;
  for (const KelLeafWrapper* f : ramo->_leaves)
    l.push_back(str(f->_name));
  return l;
}

} // namespace

// A project of more objects than a pass of the loop writes into the pages (as "Abrir" of a large
// project hands it over): right after the hand-over each page shows the first objects of its kind,
// on screen as in its records; once the loop has turned, every page holds exactly the project's
// objects, in order, and a chosen row reaches its object; the browser's folders hold them all from
// the start. The same when, while the pages are being filled, objects are renamed, removed (by
// their popup's "Remover") and added (handed over and announced), among the rows shown and beyond
// them: at no moment does a page show an object that is gone. A project closed before its pages
// are full leaves them empty, and the next one fills them in its turn.
TEST_F(ObjectBrowserTest, PaginasDeUmProjetoGrandeEnchidasAosPoucos)
{
  const int N = 2000;
  auto abreGrande = [&](const std::string& prefixo) {
    char modelo[] = "/tmp/tarn_cena_XXXXXX";
    diretorios.push_back(mkdtemp(modelo));
    projeto = new Projeto("grande", diretorios.back().c_str(), "Tempo", gridProjeto());
    for (int i = 0; i < N; ++i) {
      Semente* s = new Semente(120 + i % 50, 20 + i % 20, 8.0f);
      s->setNome((prefixo + " semente " + std::to_string(i)).c_str());
      projeto->adicionaSemente(s);
      Lut1D* l = new Lut1D(256);
      l->setNome((prefixo + " tabela " + std::to_string(i)).c_str());
      projeto->adicionaLut1D(l);
    }
    janela->instalaProjeto(projeto);
    janela->atualizaAbaProjeto();
  };
  KelElement* listaSementes = janela->aba<AbaSementes>()->getLista();
  KelElement* listaTabelas = janela->aba<AbaLuts1D>()->getLista();
  auto semEscolha = [](Linhas l) {
    l.pop_back();
    return l;
  };
  // The page shows the first objects of the list, on screen as in its records: how many.
  auto inicioMostrado = [&](KelElement* pagina, const Lista* itens) {
    const Linhas tela = semEscolha(linhasNaTela(pagina));
    EXPECT_EQ(tela, semEscolha(linhasDaLista(pagina)));
    const Linhas todas = nomesDe(itens);
    EXPECT_LE(tela.size(), todas.size());
    const size_t n = std::min(tela.size(), todas.size());
    EXPECT_EQ(tela, Linhas(todas.begin(), todas.begin() + static_cast<std::ptrdiff_t>(n)));
    return tela.size();
  };
  auto paginasInteiras = [&] {
    EXPECT_EQ(semEscolha(linhasNaTela(listaSementes)), nomesDe(projeto->getSementes()));
    EXPECT_EQ(semEscolha(linhasDaLista(listaSementes)), nomesDe(projeto->getSementes()));
    EXPECT_EQ(semEscolha(linhasNaTela(listaTabelas)), nomesDe(projeto->getLuts1D()));
    EXPECT_EQ(semEscolha(linhasDaLista(listaTabelas)), nomesDe(projeto->getLuts1D()));
  };
  auto ramoDeDados = [&](const char* nome) -> KelTreeWrapper* {
    for (KelTreeWrapper* r : browser()->getRaizDados()->_branches)
      if (str(r->_name) == nome)
        return r;
    return nullptr;
  };
  auto browserInteiro = [&] {
    Semente* umaSemente = static_cast<Semente*>(projeto->getSementes()->get(0));
    EXPECT_EQ(folhasDoRamo(browser()->ramoDoObjeto(umaSemente)), nomesDe(projeto->getSementes()));
    ASSERT_NE(ramoDeDados("Luts 1D"), nullptr);
    EXPECT_EQ(folhasDoRamo(ramoDeDados("Luts 1D")), nomesDe(projeto->getLuts1D()));
  };

  // The main view on the screen, as the program shows it: its canvas's idle tasks turn the
  // scheduler.
  vista->mostra();
  showAndWait(vista->getDialogo());
  abreGrande("a");
  EXPECT_TRUE(janela->listasIncompletas());
  const size_t sementesNoInicio = inicioMostrado(listaSementes, projeto->getSementes());
  const size_t tabelasNoInicio = inicioMostrado(listaTabelas, projeto->getLuts1D());
  EXPECT_LT(sementesNoInicio + tabelasNoInicio, static_cast<size_t>(2 * N)) << "the pages are filled over passes";
  browserInteiro();
  ASSERT_TRUE(stepUntil([&] { return !janela->listasIncompletas(); }, 30));
  paginasInteiras();
  // A row chosen on the page reaches the object the project holds at that place.
  KelSetAttribute(listaSementes, "VALUE", "450");
  EXPECT_EQ(janela->itemSelecionado(listaSementes, projeto->getSementes()), projeto->getSementes()->get(449));
  EXPECT_STREQ(janela->itemSelecionado(listaSementes, projeto->getSementes())->getNome(), "a semente 449");

  // Changes while the pages are being filled, each at a row shown and at one not shown yet.
  janela->fechaProjetoAberto();
  abreGrande("b");
  ASSERT_TRUE(janela->listasIncompletas());
  // The loop's idle passes, one at a time, until the seeds' page shows some of them.
  for (int passo = 0; passo < 20 && linhasNaTela(listaSementes).size() < 5; ++passo)
    processos_executa_tarefas();
  const size_t mostradas = inicioMostrado(listaSementes, projeto->getSementes());
  ASSERT_GT(mostradas, 3u);
  ASSERT_LT(mostradas + 10, static_cast<size_t>(N));
  const Lista* sementes = projeto->getSementes();
  auto semente = [&](int i) { return static_cast<Semente*>(sementes->get(i)); };
  Semente* chosen = semente(2);
  KelSetAttribute(listaSementes, "VALUE", "3");
  PopupDeRemocao popup;
  const std::vector<std::pair<std::string, std::function<void()>>> mudancas = {
      {"renomeada entre as mostradas",
       [&] {
         semente(1)->setNome("renomeada 1");
         semente(1)->notificaObservadores(nullptr);
       }},
      {"renomeada adiante",
       [&] {
         semente(N - 5)->setNome("renomeada adiante");
         semente(N - 5)->notificaObservadores(nullptr);
       }},
      {"removida entre as mostradas", [&] { popup.remove(vista, semente(0)); }},
      {"removida adiante", [&] { popup.remove(vista, semente(N - 20)); }},
      {"acrescentada",
       [&] {
         Semente* s = new Semente(130, 25, 4.0f);
         s->setNome("nova");
         projeto->adicionaSemente(s);
         AvisoObjeto aviso(1, s);
         projeto->notificaObservadores(&aviso);
       }},
      {"tabela entregue",
       [&] {
         Lut1D* l = new Lut1D(256);
         l->setNome("tabela nova");
         projeto->adicionaLut1D(l);
         AvisoDados aviso(AvisoDados::CHEGOU, l);
         projeto->notificaObservadores(&aviso);
       }},
  };
  for (const auto& [nome, muda] : mudancas) {
    SCOPED_TRACE(nome);
    muda();
    EXPECT_TRUE(janela->listasIncompletas());
    inicioMostrado(listaSementes, projeto->getSementes());
    inicioMostrado(listaTabelas, projeto->getLuts1D());
    // A pass of the loop's idle tasks between two changes.
    processos_executa_tarefas();
  }
  ASSERT_TRUE(stepUntil([&] { return !janela->listasIncompletas(); }, 30));
  paginasInteiras();
  browserInteiro();
  EXPECT_EQ(semEscolha(linhasNaTela(listaSementes)).back(), "nova");
  EXPECT_EQ(semEscolha(linhasNaTela(listaTabelas)).back(), "tabela nova");
  // The row chosen before the removal above it stays on its seed.
  EXPECT_EQ(janela->itemSelecionado(listaSementes, sementes), chosen);
  EXPECT_EQ(linhasNaTela(listaSementes).back(), "escolhida " + std::to_string(sementes->indiceDe(chosen) + 1));

  // Closed before its pages are full: they are emptied, and the passes that follow add nothing.
  janela->fechaProjetoAberto();
  abreGrande("c");
  ASSERT_TRUE(janela->listasIncompletas());
  janela->fechaProjetoAberto();
  projeto = nullptr;
  EXPECT_FALSE(janela->listasIncompletas());
  processos_executa_tarefas();
  EXPECT_EQ(linhasNaTela(listaSementes), (Linhas{"escolhida 0"}));
  EXPECT_EQ(linhasDaLista(listaSementes), (Linhas{"escolhida 0"}));
  EXPECT_EQ(linhasNaTela(listaTabelas), (Linhas{"escolhida 0"}));
  abreGrande("d");
  ASSERT_TRUE(stepUntil([&] { return !janela->listasIncompletas(); }, 30));
  paginasInteiras();
  browserInteiro();
}
