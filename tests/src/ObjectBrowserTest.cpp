// The object browser in the main 3D view of a project window: the branches of both trees in
// order, leaves following the project's notifications (slices by orientation, one leaf per
// object, the right leaf removed among namesakes, the text kept after a rename), right clicks
// opening the list and object popups, the widths of the panel, the data tab, the types without
// a branch, and pictures of the view on each tab.
#include "ApoioCena.h"

#include "CmdRemoverObj.h"
#include "Fatia.h"
#include "Lut1D.h"
#include "PopupSemente.h"
#include "PopupVolume.h"
#include "Semente.h"
#include "keltabs.h"
#include "keltree.h"
#include "keltreeutil.h"
#include "objbrowser.h"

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
// seeds of one name have a leaf each and a removal takes away its own; a rename leaves the text.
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
  const int id = idDe(objetos(), "igual");
  ASSERT_GT(id, 0);
  EXPECT_EQ(static_cast<KelLeafWrapper*>(KelTreeGetNodeData(objetos(), id))->getObjeto(), static_cast<Item*>(a));
  EXPECT_EQ(idDe(objetos(), "renomeada"), -1);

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

