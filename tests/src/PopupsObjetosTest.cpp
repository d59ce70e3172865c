// The popups of transfer functions, slices, horizons, wells, polygonal slices and probes in a
// project window on Xvfb: opened by real right clicks on the object browser's branches and
// leaves (and, for picked objects, at a picked point), their entries chosen by real clicks, a
// picture of every menu saved with its check marks.
#include "ApoioCena.h"
#include "janelaprojeto/AbaVolumes.h"
#include "janelaprojeto/AbaHorizontes.h"
#include "janelaprojeto/AbaFatias.h"

#include "ApoioDVPUmByte.h"
#include "ApoioPassos.h"
#include "ArquivoDVP.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "JanelaEdHorizonte.h"
#include "JanelaLut1D.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Poco.h"
#include "Poligonal.h"
#include "PopupArquivo.h"
#include "PopupCamada.h"
#include "PopupFatia.h"
#include "PopupHorizonte.h"
#include "PopupLut1D.h"
#include "PopupLut2D.h"
#include "PopupPoco.h"
#include "PopupPoligonal.h"
#include "PopupProbe.h"
#include "PopupVolume.h"
#include "Probe.h"
#include "ScnKelView.h"
#include "Semente.h"
#include "despachaPopup.h"
#include "keltree.h"
#include "keltreeint.h"
#include "objbrowser.h"

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace {

class PopupsObjetosTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    abreProjetoComVista();
  }

  // The id of the first node of the tree with the name, -1 when none.
  static int idDe(KelElement* arvore, const std::string& nome)
  {
    for (int id = 0;; ++id) {
      const char* n = KelGetAttribute(arvore, ("NAME" + std::to_string(id)).c_str());
      if (!n)
        return -1;
      if (nome == n)
        return id;
    }
  }

  // A real right click on the picture of the node named so, its branches opened first.
  void cliqueDireito(KelElement* arvore, const std::string& nome)
  {
    const int id = idDe(arvore, nome);
    ASSERT_GE(id, 0) << nome;
    // The tree's page of the browser on show.
    KelElement* pagina = KelGetParent(arvore);
    if (!KelGetName(pagina))
      KelSetHandleName(arvore == dados() ? "teste_pagina_dados" : "teste_pagina_objetos", pagina);
    KelSetAttribute(vista->getBrowser()->getAbas(), "VALUE", KelGetName(pagina));
    settle();
    KelTreeData* d = kelTreeData(arvore);
    for (KelTreeNode* p = kelTreeParent(d, kelTreeNodeAt(d, id)); p; p = kelTreeParent(d, p))
      KelSetAttribute(arvore, ("STATE" + std::to_string(kelTreeIdOf(d, p))).c_str(), "EXPANDED");
    drain();
    kelTreeComputeShown(d);
    const KelTreeView v = kelTreeViewOf(d);
    int y = v.top;
    for (KelTreeNode* n = d->first; n; n = n->next) {
      if (!n->shown)
        continue;
      y -= 18;
      if (kelTreeIdOf(d, n) == id) {
        keltest::click(kelgtkWidget(arvore), v.x0 + 20 * n->depth + 8, d->height - (y + 8), 0, 3);
        drain();
        return;
      }
    }
    ADD_FAILURE() << "node not shown: " << nome;
  }

  // When the popup's menu is on screen: its description noted, its picture saved, then the entry
  // of the path ("Visualização/Altura") clicked, or the menu dismissed for an empty path.
  static PassoDeComando escolhe(Popup* (*popup)(), const std::string& caminho, std::string* descricao, const char* foto)
  {
    auto etapa = std::make_shared<int>(0);
    return {"menu " + caminho, [=]() {
              Popup* p = popup();
              GtkWidget* w = p && p->getMenu() ? kelgtkWidget(p->getMenu()) : nullptr;
              if (!w || !gtk_widget_get_mapped(w))
                return false;
              if (*etapa == 0) {
                *descricao = descreveMenu(p->getMenu());
                if (foto) {
                  GdkPixbuf* px = keltest::grabWidget(gtk_widget_get_toplevel(w));
                  keltest::savePng(px, foto);
                  g_object_unref(px);
                }
                *etapa = 1;
              }
              if (caminho.empty()) {
                gtk_menu_shell_deactivate(GTK_MENU_SHELL(w));
                return true;
              }
              // A submenu's entry opens it first; then the entry is clicked.
              const size_t barra = caminho.find('/');
              KelElement* alvo = entrada(p->getMenu(), caminho.substr(barra == std::string::npos ? 0 : barra + 1));
              if (barra != std::string::npos) {
                KelElement* sub = nullptr;
                for (KelElement* c = p->getMenu()->firstChild; c; c = c->nextSibling)
                  if (str(KelGetAttribute(c, "TITLE")) == caminho.substr(0, barra))
                    sub = c;
                GtkWidget* ws = sub ? kelgtkWidget(sub) : nullptr;
                GtkWidget* wa = alvo ? kelgtkWidget(alvo) : nullptr;
                if (!ws)
                  return false;
                if (!wa || !gtk_widget_get_mapped(wa)) {
                  if (*etapa == 1) {
                    // The submenu's entry selected and opened with the Right key.
                    gtk_menu_shell_select_item(GTK_MENU_SHELL(w), ws);
                    keltest::key(gtk_widget_get_toplevel(w), GDK_KEY_Right);
                    *etapa = 2;
                  }
                  return false;
                }
              }
              GtkWidget* wi = alvo ? kelgtkWidget(alvo) : nullptr;
              if (!wi || !gtk_widget_get_mapped(wi))
                return false;
              // The click comes from a source of its own, so that the steps of the dialogs the
              // entry opens are waiting when it runs.
              keltest::answerLater("clique " + caminho, [wi]() {
                const int l = gtk_widget_get_allocated_width(wi), a = gtk_widget_get_allocated_height(wi);
                passaTempo();
                keltest::button(wi, GDK_BUTTON_PRESS, 1, l / 2, a / 2);
                keltest::button(wi, GDK_BUTTON_RELEASE, 1, l / 2, a / 2, GDK_BUTTON1_MASK);
                return true;
              });
              return true;
            }};
  }

  // A menu takes no release in the first half second after the click that opened it: the events'
  // clock is moved past it, as a user's hand would be.
  static void passaTempo()
  {
    for (int i = 0; i < 60; ++i)
      keltest::nextTime();
  }

  KelElement* dados() { return vista->getBrowser()->getArvoreDados(); }
  KelElement* objetos() { return vista->getBrowser()->getArvoreObjetos(); }
  int numeroDeNos(KelElement* arvore) { return kelTreeCount(kelTreeData(arvore)); }

  // The tree's pixels as the screen shows them, read back from the X server.
  static GdkPixbuf* naTela(KelElement* arvore)
  {
    GtkWidget* w = kelgtkWidget(arvore);
    GtkWidget* topo = gtk_widget_get_toplevel(w);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(w, topo, 0, 0, &x, &y);
    return gdk_pixbuf_get_from_window(gtk_widget_get_window(topo), x, y, gtk_widget_get_allocated_width(w),
                                      gtk_widget_get_allocated_height(w));
  }

  // Pixels that differ between the rectangle of a at (ax, ay) and that of b at (bx, by); a pixel
  // outside either picture differs.
  static int diferentes(GdkPixbuf* a, int ax, int ay, GdkPixbuf* b, int bx, int by, int largura, int altura)
  {
    auto pixel = [](GdkPixbuf* p, int x, int y) -> const guchar* {
      if (x < 0 || y < 0 || x >= gdk_pixbuf_get_width(p) || y >= gdk_pixbuf_get_height(p))
        return nullptr;
      return gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
    };
    int n = 0;
    for (int y = 0; y < altura; ++y)
      for (int x = 0; x < largura; ++x) {
        const guchar* pa = pixel(a, ax + x, ay + y);
        const guchar* pb = pixel(b, bx + x, by + y);
        n += !pa || !pb || pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2];
      }
    return n;
  }

  // Whether the screen comes to show what the tree holds (drawn apart from the screen) while the
  // events are handled; both pictures saved.
  bool telaMostraAArvore(const std::string& foto)
  {
    GdkPixbuf* conteudo = keltest::grabWidget(kelgtkWidget(objetos()));
    keltest::savePng(conteudo, (foto + "_conteudo.png").c_str());
    const int l = gdk_pixbuf_get_width(conteudo), a = gdk_pixbuf_get_height(conteudo);
    const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC; // a loaded machine
    bool igual = false;
    for (;;) {
      settle();
      GdkPixbuf* tela = naTela(objetos());
      igual = tela && diferentes(tela, 0, 0, conteudo, 0, 0, l, a) == 0;
      if (igual || g_get_monotonic_time() > limite) {
        if (tela)
          keltest::savePng(tela, (foto + "_tela.png").c_str());
      }
      if (tela)
        g_object_unref(tela);
      if (igual || g_get_monotonic_time() > limite)
        break;
    }
    g_object_unref(conteudo);
    return igual;
  }

  // The text band of the n-th row of the tree from the top (0 the root), in the tree's widget
  // pixels, as the tree lays out its rows of 18 pixels: the top of the band.
  int topoDaLinha(int n)
  {
    KelTreeData* d = kelTreeData(objetos());
    return d->height - (kelTreeViewOf(d).top - 18 * (n + 1)) - 15;
  }

  // The row of the tree's shown node of the id, -1 when it is not shown.
  int linhaDoNo(int id)
  {
    KelTreeData* d = kelTreeData(objetos());
    kelTreeComputeShown(d);
    int linha = 0;
    for (KelTreeNode* n = d->first; n; n = n->next) {
      if (!n->shown)
        continue;
      if (kelTreeIdOf(d, n) == id)
        return linha;
      ++linha;
    }
    return -1;
  }

  // The left edge of the text of a node of the depth.
  int textoNaProfundidade(int profundidade)
  {
    return kelTreeViewOf(kelTreeData(objetos())).x0 + 20 * profundidade + 18;
  }

  // When the horizons' or the volume's menu is on screen: which one it is and its entries noted,
  // the menu dismissed.
  static PassoDeComando menuAberto(std::string* qual, std::string* descricao)
  {
    return {"menu aberto", [=]() {
              const std::pair<const char*, Popup*> popups[] = {{"horizonte", PopupHorizonte::instancia()},
                                                               {"volume", PopupVolume::instancia()}};
              for (const auto& [nome, p] : popups) {
                GtkWidget* w = p && p->getMenu() ? kelgtkWidget(p->getMenu()) : nullptr;
                if (!w || !gtk_widget_get_mapped(w))
                  continue;
                *qual = nome;
                *descricao = descreveMenu(p->getMenu());
                gtk_menu_shell_deactivate(GTK_MENU_SHELL(w));
                return true;
              }
              return false;
            }};
  }
};

Popup* lut1D()
{
  return PopupLut1D::instancia();
}
Popup* lut2D()
{
  return PopupLut2D::instancia();
}
Popup* fatia()
{
  return PopupFatia::instancia();
}
Popup* horizonte()
{
  return PopupHorizonte::instancia();
}
Popup* poco()
{
  return PopupPoco::instancia();
}
Popup* poligonal()
{
  return PopupPoligonal::instancia();
}
Popup* probe()
{
  return PopupProbe::instancia();
}
Popup* arquivo()
{
  return PopupArquivo::instancia();
}
Popup* camada()
{
  return PopupCamada::instancia();
}

} // namespace

// Tables from the "Dados" tab: a 1D table created there shows its leaf at once, a 2D one does not;
// a default table is edited through a named copy, which the editor opens.
TEST_F(PopupsObjetosTest, TabelasPeloNavegador)
{
  std::string menu;
  std::vector<std::string> form;
  const int nos = numeroDeNos(dados());
  encadeia({escolhe(lut1D, "Criar", &menu, "popup_lut1d_lista.png"), formulario({"criada"}, &form, nullptr)});
  cliqueDireito(dados(), "Luts 1D");
  EXPECT_EQ(menu, "Criar|Carregar");
  ASSERT_EQ(projeto->getLuts1D()->getNumero(), 11);
  EXPECT_GE(idDe(dados(), "criada"), 0) << "the leaf is shown at once";
  EXPECT_EQ(numeroDeNos(dados()), nos + 1);

  encadeia({escolhe(lut2D, "Criar", &menu, "popup_lut2d_lista.png"), formulario({"plano"}, &form, nullptr)});
  cliqueDireito(dados(), "Luts 2D");
  EXPECT_EQ(menu, "Criar|Carregar");
  EXPECT_EQ(projeto->getLuts2D()->getNumero(), 1);
  EXPECT_EQ(idDe(dados(), "plano"), -1) << "the browser is not told";

  // The third default table: " Não " adds nothing and opens no editor.
  const std::string padrao = projeto->getLuts1D()->get(2)->getNome();
  std::vector<std::string> alarme;
  encadeia({escolhe(lut1D, "Editar", &menu, "popup_lut1d_objeto.png"), ComandoFixture::alarme(2, &alarme, nullptr)});
  cliqueDireito(dados(), padrao);
  EXPECT_EQ(menu, "Editar|Salvar");
  EXPECT_EQ(alarme[1], "Esta Lut é padrão e não pode ser editada.");
  EXPECT_EQ(projeto->getLuts1D()->getNumero(), 11);
  JanelaLut1D* editor = dynamic_cast<JanelaLut1D*>(vista->getJanelaLut1D());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getLut1D(), nullptr);

  // " Sim " and a name: the copy is added and edited, not the default table.
  encadeia({escolhe(lut1D, "Editar", &menu, nullptr), ComandoFixture::alarme(1, &alarme, nullptr),
            formulario({"minha"}, &form, nullptr)});
  cliqueDireito(dados(), padrao);
  ASSERT_EQ(projeto->getLuts1D()->getNumero(), 12);
  Lut1D* copia = static_cast<Lut1D*>(projeto->getLuts1D()->get(11));
  EXPECT_STREQ(copia->getNome(), "minha");
  EXPECT_EQ(editor->getLut1D(), copia);
  EXPECT_EQ(static_cast<PopupLut1D*>(lut1D())->getLut(), copia);
  editor->esconde();
}

// Slices: nine entries in the browser's popup, eleven when picked; the seed lands at the picked
// point placed on the nearest grid lines.
TEST_F(PopupsObjetosTest, FatiaPeloNavegadorEPicada)
{
  VolumeUChar* v = criaVolume("v", gridProjeto());
  vista->tornaCorrente();
  Fatia* f = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, 120);
  f->setNome("fatia");
  projeto->adicionaFatia(f);
  anuncia(f);
  std::string menu;
  encadeia({escolhe(fatia, "", &menu, "popup_fatia_objeto.png")});
  cliqueDireito(objetos(), "fatia");
  const std::string luts = menu.substr(0, menu.find('}') + 1);
  EXPECT_EQ(menu, luts + "|Renomear|Remover|Propriedades|Animar|Comparar|-|Visível*|Mostrar Grade");
  EXPECT_EQ(std::count(menu.begin() + static_cast<long>(luts.size()), menu.end(), '|'), 8) << "nine entries";

  std::string lista;
  encadeia({escolhe(fatia, "", &lista, "popup_fatia_lista.png")});
  cliqueDireito(objetos(), "Fatias");
  EXPECT_EQ(lista, "Criar");

  encadeia({escolhe(fatia, "Adicionar Semente", &menu, "popup_fatia_picada.png")});
  abrePopupPicado(vista, f, 8.0f, 120.7f, 45.9f);
  EXPECT_EQ(menu, luts + "|Renomear|Remover|Propriedades|Animar|Comparar|-|Visível*|Mostrar Grade|-|Adicionar Semente");
  ASSERT_EQ(projeto->getSementes()->getNumero(), 1);
  int il, xl;
  float t;
  static_cast<Semente*>(projeto->getSementes()->get(0))->getPosicao(&il, &xl, &t);
  EXPECT_EQ((std::vector<int>{il, xl}), (std::vector<int>{46, 121}));
  EXPECT_FLOAT_EQ(t, 8.0f);
}

// The project window's pages follow the project whichever window changes it: a volume announced
// as its load does, a slice made from the view's Fatias popup by real clicks, a horizon added and
// a slice renamed show on the Volumes, Fatias and Horizontes pages at once.
TEST_F(PopupsObjetosTest, PaginasSeguemOProjeto)
{
  auto linha = [](KelElement* lista, int n) { return str(KelGetAttribute(lista, std::to_string(n).c_str())); };
  VolumeUChar* v = criaVolume("v", gridProjeto());
  EXPECT_EQ(linha(janela->aba<AbaVolumes>()->getLista(), 1), "v");

  vista->tornaCorrente();
  std::string menu, tituloLista;
  std::vector<std::string> alarmeVisto, formularioVisto;
  encadeia({escolhe(fatia, "Criar", &menu, nullptr), lista(&tituloLista, true, nullptr),
            alarme(2, &alarmeVisto, nullptr), formulario({"30"}, &formularioVisto, nullptr)});
  cliqueDireito(objetos(), "Fatias");
  keltest::endPendingSteps();
  ASSERT_EQ(projeto->getFatias()->getNumero(), 1);
  EXPECT_EQ(linha(janela->aba<AbaFatias>()->getLista(), 1), "v_CROSSLINE_30");

  Horizonte* h = new Horizonte();
  h->setNome("topo");
  h->setVolume(v);
  projeto->adicionaHorizonte(h);
  anuncia(h);
  EXPECT_EQ(linha(janela->aba<AbaHorizontes>()->getLista(), 1), "topo");

  Fatia* f = static_cast<Fatia*>(projeto->getFatias()->get(0));
  f->setNome("renomeada");
  f->notificaObservadores(nullptr);
  EXPECT_EQ(linha(janela->aba<AbaFatias>()->getLista(), 1), "renomeada");
}

// Horizons: the display modes marked (the picked popup offers only "Valor" and "Altura"),
// "Altura" switching the mode with a redraw, "Editar" without a volume refused with a message.
TEST_F(PopupsObjetosTest, HorizonteModosEEdicao)
{
  Horizonte* h = new Horizonte();
  h->setNome("topo");
  h->setVisualizacao(3);
  projeto->adicionaHorizonte(h);
  anuncia(h);
  const std::string inicio = "Volume{}|Luts 1D{";
  std::string menu;
  encadeia({escolhe(horizonte, "", &menu, "popup_horizonte_objeto.png")});
  cliqueDireito(objetos(), "topo");
  EXPECT_NE(menu.find("|Renomear|Remover|Propriedades|Editar|Compor|Visualização{Valor|Altura|Correlação|Semente*}|"
                      "Salvar|Exportar|-|Visível*|Mostrar Grade"),
            std::string::npos)
      << menu;

  encadeia({escolhe(horizonte, "", &menu, "popup_horizonte_picado.png")});
  abrePopupPicado(vista, h, 100.0f, 20.0f, 150.0f);
  EXPECT_NE(menu.find("|Visualização{Valor|Altura}|"), std::string::npos) << menu;
  EXPECT_NE(menu.find("|Mostrar Grade|-|Adicionar Semente"), std::string::npos) << menu;

  std::string lista;
  encadeia({escolhe(horizonte, "", &lista, "popup_horizonte_lista.png")});
  cliqueDireito(objetos(), "Horizontes");
  EXPECT_EQ(lista, "Rastrear|Carregar|Importar");

  // "Correlação" changes nothing; "Altura" sets mode 1 and asks for a redraw.
  h->setVisualizacao(0);
  encadeia({escolhe(horizonte, "Visualização/Correlação", &menu, nullptr)});
  cliqueDireito(objetos(), "topo");
  EXPECT_EQ(h->getVisualizacao(), 0);
  for (int n = 0; n < 100 && scnIdleRedraw() != KEL_RESULT_WAIT; ++n) {
  }
  encadeia({escolhe(horizonte, "Visualização/Altura", &menu, nullptr)});
  cliqueDireito(objetos(), "topo");
  EXPECT_EQ(h->getVisualizacao(), 1);
  EXPECT_NE(scnIdleRedraw(), KEL_RESULT_WAIT) << "a redraw was asked for";

  std::string titulo, texto;
  encadeia({escolhe(horizonte, "Editar", &menu, nullptr), caixa(&titulo, &texto, nullptr)});
  cliqueDireito(objetos(), "topo");
  EXPECT_EQ(titulo, "Horizonte");
  EXPECT_EQ(texto, "Ainda não há suporte para a edição de horizontes sem volume associado");
}

// "Editar" on a horizon over a volume opens one more editor window each time, on screen with the
// horizon's name in its title and listed by the project window, which releases them when it goes.
TEST_F(PopupsObjetosTest, HorizonteEditadoPeloNavegador)
{
  VolumeUChar* v = criaVolume("sismica", gridProjeto());
  Horizonte* h = new Horizonte();
  h->setNome("topo");
  ASSERT_TRUE(h->setGrid(gridProjeto()));
  h->setVolume(v);
  projeto->adicionaHorizonte(h);
  anuncia(h);
  std::string menu;
  for (int vez = 1; vez <= 2; ++vez) {
    encadeia({escolhe(horizonte, "Editar", &menu, nullptr)});
    cliqueDireito(objetos(), "topo");
    settle();
    ASSERT_EQ(janela->editoresHorizonte.getNumero(), vez);
    auto* editor = dynamic_cast<JanelaEdHorizonte*>(janela->editoresHorizonte.get(vez - 1));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getHorizonte(), h);
    EXPECT_EQ(str(KelGetAttribute(editor->getDialogo(), "TITLE")), "Janela de Edição de Horizontes -> topo");
    EXPECT_TRUE(gtk_widget_get_visible(kelgtkWidget(editor->getDialogo())));
  }
  EXPECT_NE(janela->editoresHorizonte.get(0), janela->editoresHorizonte.get(1));
}

// A horizon renamed from its leaf's "Renomear": the leaf shows the new name, on screen too, as the
// project window's Horizontes page does.
TEST_F(PopupsObjetosTest, HorizonteRenomeadoPeloNavegador)
{
  Horizonte* h = new Horizonte();
  h->setNome("topo");
  projeto->adicionaHorizonte(h);
  anuncia(h);
  std::string menu;
  std::vector<std::string> visto;
  encadeia({escolhe(horizonte, "Renomear", &menu, nullptr), formulario({"base"}, &visto, nullptr)});
  cliqueDireito(objetos(), "topo");
  keltest::endPendingSteps();
  EXPECT_EQ(visto, std::vector<std::string>{"Nome = "});
  EXPECT_STREQ(h->getNome(), "base");
  EXPECT_EQ(idDe(objetos(), "topo"), -1);
  const int id = idDe(objetos(), "base");
  ASSERT_GT(id, 0);
  EXPECT_EQ(static_cast<KelLeafWrapper*>(KelTreeGetNodeData(objetos(), id))->getObjeto(), static_cast<Item*>(h));
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaHorizontes>()->getLista(), "1")), "base");
  EXPECT_TRUE(telaMostraAArvore("arvore_horizonte_renomeado"));
}

// Wells have "Mostrar Grade" and no "Visível", and their unfinished items say so.
TEST_F(PopupsObjetosTest, PocoSemVisivel)
{
  Poco* p = new Poco();
  p->setNome("poco1");
  projeto->adicionaPoco(p);
  anuncia(p);
  std::string menu, titulo, texto;
  encadeia({escolhe(poco, "Propriedades", &menu, "popup_poco_objeto.png"), caixa(&titulo, &texto, nullptr)});
  cliqueDireito(objetos(), "poco1");
  EXPECT_EQ(menu, "Renomear|Remover|Propriedades|Cor|Atualizar|-|Associar Las|-|Mostrar Grade");
  EXPECT_EQ(titulo, "Poço");
  EXPECT_EQ(texto, "O Botão de Menu para Propriedades de Poço\nainda não está disponível");
  std::string lista;
  encadeia({escolhe(poco, "", &lista, "popup_poco_lista.png")});
  cliqueDireito(objetos(), "Poços");
  EXPECT_EQ(lista, "Trajetória|Trajetória GM");
}

// Picked at crossline 120.7, inline 45.9: the probe's seed goes to 120 / 45 (truncated), the
// polygonal slice's to 121 / 46 (rounded).
TEST_F(PopupsObjetosTest, SementeDeProbeEPoligonal)
{
  VolumeUChar* v = criaVolume("v", gridProjeto());
  vista->tornaCorrente();
  Probe* pr = new Probe(v, projeto->getLut1DPadrao(), 120, 140, 20, 30, 10, 20);
  pr->setNome("probe1");
  projeto->adicionaProbe(pr);
  anuncia(pr);
  Poligonal* pol = vista->criaPoligonal(v, "pol");
  std::string menu;
  encadeia({escolhe(probe, "Adicionar Semente", &menu, "popup_probe_picado.png")});
  abrePopupPicado(vista, pr, 8.0f, 120.7f, 45.9f);
  EXPECT_NE(menu.find("|Renomear|Remover|Propriedades|Maximizar|-|Visível*|Mostrar Grade|-|Adicionar Semente"),
            std::string::npos)
      << menu;
  EXPECT_EQ(menu.rfind("Luts 1D{", 0), 0u) << "the probe's tables come before its volume";
  encadeia({escolhe(poligonal, "Adicionar Semente", &menu, "popup_poligonal_picado.png")});
  abrePopupPicado(vista, pol, 8.0f, 120.7f, 45.9f);
  EXPECT_EQ(menu.rfind("Volume{", 0), 0u) << "the polygonal slice's volume comes before its tables";
  ASSERT_EQ(projeto->getSementes()->getNumero(), 2);
  int il, xl;
  float t;
  static_cast<Semente*>(projeto->getSementes()->get(0))->getPosicao(&il, &xl, &t);
  EXPECT_EQ((std::vector<int>{xl, il}), (std::vector<int>{120, 45}));
  static_cast<Semente*>(projeto->getSementes()->get(1))->getPosicao(&il, &xl, &t);
  EXPECT_EQ((std::vector<int>{xl, il}), (std::vector<int>{121, 46}));

  // From the browser there is no seed item.
  encadeia({escolhe(probe, "", &menu, "popup_probe_objeto.png")});
  cliqueDireito(objetos(), "probe1");
  EXPECT_EQ(menu.find("Adicionar Semente"), std::string::npos);
}

// "Criar de Sementes": the seeds chooser's title, seeds on the volume's first inline accepted;
// none chosen refused with a message.
TEST_F(PopupsObjetosTest, PoligonalDeSementes)
{
  criaVolume("v", gridProjeto());
  for (int xl : {12, 30, 45}) {
    Semente* s = new Semente(100, xl, 8.0f);
    projeto->adicionaSemente(s);
    anuncia(s);
  }
  std::string menu, titulo, nomeVolume;
  std::vector<std::string> form;
  RespostaDeLista volumes, sementes;
  std::string tituloSementes;
  PassoDeComando marcaTodas = {"sementes", [&]() {
                        KelElement* d = keltest::shownPopup();
                        if (!d || str(KelGetAttribute(d, "TITLE")) != "Selecionar Sementes (inline, crossline, tempo)")
                          return false;
                        tituloSementes = str(KelGetAttribute(d, "TITLE"));
                        KelElement* l = keltest::findOfClass(d, KEL_CLASS_LIST);
                        KelSetAttribute(l, "VALUE", "+++");
                        fotografa(d, "popup_poligonal_sementes.png");
                        clicaBotao(KelGetHandle("KelListOkButton"));
                        return true;
                      }};
  encadeia({escolhe(poligonal, "Criar de Sementes", &menu, "popup_poligonal_lista.png"),
            lista(&titulo, true, nullptr), formulario({}, &form, nullptr), marcaTodas});
  cliqueDireito(objetos(), "Poligonais");
  EXPECT_EQ(menu, "Criar|Criar de Sementes");
  EXPECT_EQ(titulo, "Poligonal -- Selecionar Volume");
  EXPECT_EQ(tituloSementes, "Selecionar Sementes (inline, crossline, tempo)");
  ASSERT_EQ(projeto->getPoligonais()->getNumero(), 1);
  Poligonal* p = static_cast<Poligonal*>(projeto->getPoligonais()->get(0));
  EXPECT_STREQ(p->getNome(), "v_");
  EXPECT_EQ(p->getNumeroPontos(), 3);

  // No seed chosen: the refusal, nothing added.
  std::string texto;
  PassoDeComando nenhuma = {"nenhuma", [&]() {
                     KelElement* d = keltest::shownPopup();
                     if (!d || str(KelGetAttribute(d, "TITLE")) != "Selecionar Sementes (inline, crossline, tempo)")
                       return false;
                     clicaBotao(KelGetHandle("KelListOkButton"));
                     return true;
                   }};
  encadeia({escolhe(poligonal, "Criar de Sementes", &menu, nullptr), lista(&titulo, true, nullptr),
            formulario({}, &form, nullptr), nenhuma, caixa(&titulo, &texto, nullptr)});
  cliqueDireito(objetos(), "Poligonais");
  EXPECT_EQ(titulo, "Fatia Poligonal");
  EXPECT_EQ(texto, "Não foram selecionadas sementes, a poligonal não foi criada!");
  EXPECT_EQ(projeto->getPoligonais()->getNumero(), 1);
}

// Volume files from the "Dados" tab: "Quantizar" greyed for a one-byte file, "Remover" taking the
// file out of the project, its list and the browser without a message; the layers' own entries
// do nothing.
TEST_F(PopupsObjetosTest, ArquivoECamada)
{
  const std::string caminho = escreveDVPUmByte(diretorio + "/um_byte.dvp", GridVolumetrico(100, 110, 2, 10, 14, 1, 0.0f, 40.0f, 4.0f));
  ArquivoDVP* dvp = new ArquivoDVP(caminho.c_str());
  dvp->setNome(caminho.c_str());
  projeto->adicionaArquivo(dvp);
  janela->atualizaAbaProjeto();
  std::string menu;
  encadeia({escolhe(arquivo, "", &menu, "popup_arquivo_lista.png")});
  cliqueDireito(dados(), "Arquivos");
  EXPECT_EQ(menu, "Associar");

  encadeia({escolhe(arquivo, "", &menu, "popup_arquivo_objeto.png")});
  cliqueDireito(dados(), caminho);
  EXPECT_EQ(menu.substr(0, 30), "Remover|Propriedades|Atributo{") << menu;
  EXPECT_EQ(menu.substr(menu.size() - 10), "|Quantizar");
  KelElement* quantizar = entrada(arquivo()->getMenu(), "Quantizar");
  ASSERT_NE(quantizar, nullptr);
  EXPECT_EQ(str(KelGetAttribute(quantizar, "ACTIVE")), "NO");

  encadeia({escolhe(arquivo, "Remover", &menu, nullptr)});
  cliqueDireito(dados(), caminho);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 0);
  EXPECT_EQ(idDe(dados(), caminho), -1);
  EXPECT_EQ(keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG), nullptr);

  // Layers: a list popup and an object popup whose own entries change nothing.
  encadeia({escolhe(camada, "Carregar", &menu, "popup_camada_lista.png")});
  abrePopupLista(vista, Item::CAMADA);
  EXPECT_EQ(menu, "Carregar");
  encadeia({escolhe(camada, "Tabela de Cores", &menu, "popup_camada_objeto.png")});
  abrePopupObjeto(vista, nullptr, Item::CAMADA);
  EXPECT_EQ(menu.substr(menu.find('}') + 1), "|Tabela de Cores|-|Visível|Mostrar Grade");
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 0);
}

// "Abrir" through its file chooser, which lay over the lower rows of the tree: the expose where
// the chooser was comes in before the program is idle, and the screen still shows every row of the
// opened project (it once kept the rows of the empty tree above the chooser's place). The row
// drawn "Horizontes", right-clicked, opens the horizons' menu, not the volume's.
TEST_F(PopupsObjetosTest, ArvoreDesenhadaAposAbrir)
{
  // A project with a volume read from its file and a horizon, saved; then closed.
  const std::string dvp = escreveDVPUmByte(diretorio + "/sismica.dvp", gridProjeto());
  ArquivoDVP* arquivoDVP = new ArquivoDVP(dvp.c_str());
  arquivoDVP->setNome("sismica.dvp");
  projeto->adicionaArquivo(arquivoDVP);
  VolumeUChar* v = new VolumeUChar(arquivoDVP, gridProjeto());
  v->setNome("amplitude");
  projeto->adicionaVolume(v);
  Horizonte* h = new Horizonte();
  h->setNome("topo");
  ASSERT_TRUE(h->setGrid(gridProjeto()));
  projeto->adicionaHorizonte(h);
  projeto->salva();
  passos::roteiro({passos::alarme("Projeto", 1)});
  ASSERT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  projeto = nullptr;
  ASSERT_TRUE(telaMostraAArvore("arvore_sem_projeto"));

  // The chooser moved over the tree from its eighth row down (where a user may have it), the
  // project's file given.
  auto posto = std::make_shared<bool>(false);
  passos::Passo sobreAArvore = [this, posto]() {
    GtkWidget* seletor = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
    if (!seletor)
      return false;
    GtkWidget* arvore = kelgtkWidget(objetos());
    int x = 0, y = 0, ox = 0, oy = 0, sx = 0, sy = 0;
    gtk_widget_translate_coordinates(arvore, gtk_widget_get_toplevel(arvore), 0, 0, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(arvore)), &ox, &oy);
    const int alvoX = ox + x - 20, alvoY = oy + y + topoDaLinha(8);
    if (!*posto) {
      gtk_window_move(GTK_WINDOW(seletor), alvoX, alvoY);
      *posto = true;
    }
    gdk_window_get_origin(gtk_widget_get_window(seletor), &sx, &sy);
    return std::abs(sx - alvoX) < 40 && std::abs(sy - alvoY) < 40;
  };
  passos::roteiro({sobreAArvore, passos::arquivo(diretorio + "/cena.pcq")});
  janela->abrirProjeto();
  // The X server's answers (the expose where the chooser was) come in first.
  settle();
  keltest::endPendingSteps();
  // Its volume is read again from its file as a process: the project comes with its end.
  ASSERT_TRUE(stepUntil([&] { return processos_numero() == 0 && vista->getProjeto() != nullptr; }));
  projeto = vista->getProjeto();
  ASSERT_NE(projeto, nullptr);
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
  EXPECT_TRUE(telaMostraAArvore("arvore_apos_abrir")) << "the screen shows the opened project's rows";

  // The row drawn "Horizontes": the band of the screen that shows the text the tree draws for it.
  const int linhaCerta = linhaDoNo(idDe(objetos(), "Horizontes"));
  ASSERT_GE(linhaCerta, 0);
  GdkPixbuf* conteudo = keltest::grabWidget(kelgtkWidget(objetos()));
  GdkPixbuf* tela = naTela(objetos());
  ASSERT_NE(tela, nullptr);
  const int x = textoNaProfundidade(1);
  int desenhada = -1;
  for (int linha = 0; linha < 20 && desenhada < 0; ++linha)
    if (diferentes(tela, x, topoDaLinha(linha), conteudo, x, topoDaLinha(linhaCerta), 80, 16) == 0)
      desenhada = linha;
  g_object_unref(tela);
  g_object_unref(conteudo);
  ASSERT_GE(desenhada, 0) << "no row of the screen shows \"Horizontes\"";
  EXPECT_EQ(desenhada, linhaCerta);

  std::string qual, menu;
  encadeia({menuAberto(&qual, &menu)});
  keltest::click(kelgtkWidget(objetos()), x + 25, topoDaLinha(desenhada) + 8, 0, 3);
  drain();
  keltest::endPendingSteps();
  EXPECT_EQ(qual, "horizonte") << menu;
  EXPECT_EQ(menu, "Rastrear|Carregar|Importar");
}

// Every change of the tree reaches the screen, even when a window that lay over part of the tree
// goes away right after the change, before the program is idle: a volume and a horizon announced
// as their loads do, the volume removed by its popup's "Remover", the project closed.
TEST_F(PopupsObjetosTest, ArvoreRedesenhadaACadaMudanca)
{
  VolumeUChar* v = nullptr;
  const std::pair<const char*, std::function<void()>> mudancas[] = {
      {"volume_criado", [&]() { v = criaVolume("amplitude", gridProjeto()); }},
      {"horizonte_criado",
       [&]() {
         Horizonte* h = new Horizonte();
         h->setNome("topo");
         projeto->adicionaHorizonte(h);
         anuncia(h);
       }},
      {"volume_removido",
       [&]() {
         bool mostrado = false;
         fechaMenu([]() -> Popup* { return PopupVolume::instancia(); }, &mostrado);
         abrePopupObjeto(vista, v, Item::VOLUME);
         keltest::endPendingSteps();
         ASSERT_TRUE(mostrado);
         KelElement* remover = entrada(PopupVolume::instancia()->getMenu(), "Remover");
         ASSERT_NE(remover, nullptr);
         aciona(remover);
       }},
      {"projeto_fechado",
       [&]() {
         passos::roteiro({passos::alarme("Projeto", 1)});
         ASSERT_TRUE(janela->fecharProjeto());
         projeto = nullptr;
       }},
  };
  for (const auto& [nome, muda] : mudancas) {
    SCOPED_TRACE(nome);
    // A window over the tree's rows, on screen before the change.
    GtkWidget* capa = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_default_size(GTK_WINDOW(capa), 90, 120);
    GtkWidget* arvore = kelgtkWidget(objetos());
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(arvore, gtk_widget_get_toplevel(arvore), 0, 0, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(arvore)), &ox, &oy);
    gtk_window_move(GTK_WINDOW(capa), ox + x + 30, oy + y + 20);
    gtk_widget_show(capa);
    const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!gtk_widget_get_mapped(capa) && g_get_monotonic_time() < limite)
      drain();
    settle();
    muda();
    gtk_widget_destroy(capa);
    // The expose where the window was comes in first.
    settle();
    keltest::endPendingSteps();
    EXPECT_TRUE(telaMostraAArvore(std::string("arvore_") + nome));
  }
}
