// Every window the project window and the main 3D view open, as a user meets them under a window
// manager. The program is built as its entry builds it (the project window, its child windows,
// the main loop) on an X server of this test's own, 1600 x 1200 or 1024 x 768, with openbox; a
// second thread acts as the user: it clicks menus, buttons and the browser's rows with real
// events (XTest), types with xdotool, and asks the X server about each window that comes up.
//
// The table below lists every dialog, chooser, message box, process window and secondary window
// the walk opens: how the user reaches it and the window it belongs to. Each is checked through
// the X server: WM_TRANSIENT_FOR names its parent; its frame (_NET_FRAME_EXTENTS) lies wholly
// inside the work area (_NET_WORKAREA); a dialog is centred on its parent (unless the work area
// moved it); a window that stays up beside the others hides no menu of another of the program's
// windows. A report of every row (geometry, parent, result) is written to the test output.
// Two windows of the program have no row, as nothing a user does opens them: the volume
// window's "Salvar video" chooser and the floating toolbar window.
// Rows without a title look at the screen instead: the main view's side tabs, read back from the
// X server, follow the project (its summary, a file added to it).
//
// After the walk, two project flows at one screen size: a survey with a vertical scale saved,
// closed and opened again (the main view's picture before "Fechar" and after "Abrir" compared),
// and the read-only copy of a project that a second process holds ("Salvar" refused at once,
// "Sair" and the close box asking nothing).
#include "AnunciaObjeto.h"
#include "ApoioArquivos.h"
#include "ApoioCopiaESalvar.h"
#include "ApoioRaios.h"
#include "ApoioSegY.h"
#include "CapturaGL.h"
#include "CopiaDeRecuperacao.h"

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "GeneroDeObjeto.h"
#include "JanelaProjeto.h"
#include "PopupDoGenero.h"
#include "janelaprojeto/AbaArquivos.h"
#include "janelaprojeto/AbaFatias.h"
#include "janelaprojeto/AbaHorizontes.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "janelaprojeto/AbaLuts2D.h"
#include "janelaprojeto/AbaPoligonal.h"
#include "janelaprojeto/AbaProbes.h"
#include "janelaprojeto/AbaProjeto.h"
#include "janelaprojeto/AbaRaios.h"
#include "janelaprojeto/AbaSementes.h"
#include "janelaprojeto/AbaVolumes.h"
#include "janelaprojeto/Execucoes.h"
#include "criaImagens.h"
#include "despachaPopup.h"
#include "janela_visualizacao.h"
#include "kelctrl.h"
#include "manipulacao/ObjectValuePicking.h"
#include "kelgl.h"
#include "keltabs.h"
#include "keltree.h"
#include "keltreeint.h"
#include "objbrowser.h"
#include "Poco.h"
#include "Processo.h"
#include "Projeto.h"
#include "ScnKelCanvas.h"
#include "VolumeUChar.h"
#include "processos.h"

#include "KelGuiFixture.h"
#include "KelModalHelpers.h"
#include "ServidorX.h"
#include "ApoioRequisitos.h"

#include <GL/glut.h>
// (after glut.h, which defines what it needs)
#include <GL/freeglut_ext.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Mesa's driver and the toolkit's images made once keep a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kProjeto[] = "Tarn - Visualizacao para Controle de Qualidade";
const char kVista[] = "Janela de Visualizacao";

// The value read-out's box as the screen shows it: its place (as the view computes it for its
// lines) and the share of its pixels in the colour that fills most of it.
struct Leitura {
  Retangulo caixa;
  unsigned long cor = 0;
  double parte = 0;
};

// --- The X server, as the user's side sees it (a connection of its own). ---------------------

class Servidor : public ServidorX {
public:
  explicit Servidor(Display* d) : ServidorX(d) {}

  void move(int x, int y)
  {
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XFlush(dpy);
  }

  void clica(int botao)
  {
    XTestFakeButtonEvent(dpy, static_cast<unsigned>(botao), True, 0);
    XTestFakeButtonEvent(dpy, static_cast<unsigned>(botao), False, 0);
    XFlush(dpy);
  }

};

// --- The program's side: calls made on its own thread. ---------------------------------------

// Runs the function on the program's thread (from whatever loop it is in) and waits for it.
template <class F>
auto naTela(F f) -> decltype(f())
{
  using R = decltype(f());
  std::packaged_task<R()> tarefa(std::move(f));
  std::future<R> resultado = tarefa.get_future();
  // A source of the default context, which only the thread iterating it (the program's) runs:
  // g_main_context_invoke runs the call on this thread whenever the program's thread holds no
  // iteration, as while it draws from its idle function.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::packaged_task<R()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      &tarefa, nullptr);
  if (resultado.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
    std::fprintf(stderr, "the program's thread answers no more\n");
    std::abort();
  }
  return resultado.get();
}

// The centre of a widget on the screen; (-1, -1) when it is not shown.
std::pair<int, int> centroDe(GtkWidget* w)
{
  GdkWindow* g = w && gtk_widget_get_mapped(w) ? gtk_widget_get_window(w) : nullptr;
  if (!g)
    return {-1, -1};
  // A widget without a window of its own lies at its allocation in its parent's window.
  int ox = 0, oy = 0;
  gdk_window_get_origin(g, &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  if (a.width <= 1 || a.height <= 1 || a.x < 0 || a.y < 0)
    return {-1, -1}; // not laid out yet
  if (!gtk_widget_get_has_window(w)) {
    ox += a.x;
    oy += a.y;
  }
  return {ox + a.width / 2, oy + a.height / 2};
}

std::string rotulo(GtkWidget* item)
{
  const char* t = GTK_IS_MENU_ITEM(item) ? gtk_menu_item_get_label(GTK_MENU_ITEM(item)) : nullptr;
  std::string s = t ? t : "";
  s.erase(std::remove(s.begin(), s.end(), '_'), s.end());
  return s;
}

// The entry of the title in a menu shell, or null.
GtkWidget* entrada(GtkWidget* menu, const std::string& titulo)
{
  GtkWidget* achada = nullptr;
  GList* itens = menu ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
  for (GList* i = itens; i && !achada; i = i->next)
    if (rotulo(GTK_WIDGET(i->data)) == titulo)
      achada = GTK_WIDGET(i->data);
  g_list_free(itens);
  return achada;
}

// The popup menu on the screen that holds an entry of the title, or null.
GtkWidget* menuAbertoCom(const std::string& titulo)
{
  GtkWidget* achada = nullptr;
  GList* topos = gtk_window_list_toplevels();
  for (GList* l = topos; l && !achada; l = l->next) {
    GtkWidget* filho = gtk_bin_get_child(GTK_BIN(l->data));
    if (filho && GTK_IS_MENU(filho) && gtk_widget_get_mapped(filho))
      achada = entrada(filho, titulo);
  }
  g_list_free(topos);
  return achada;
}

// Every window of the program with a menu bar: its X window and the room its items take.
std::vector<std::pair<Window, Retangulo>> menusDasJanelas()
{
  std::vector<std::pair<Window, Retangulo>> r;
  GList* topos = gtk_window_list_toplevels();
  for (GList* l = topos; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    GtkWidget* barra = kelgtkMenuBarOf(w);
    if (!barra || !gtk_widget_get_mapped(barra))
      continue;
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(w), &ox, &oy);
    GList* itens = gtk_container_get_children(GTK_CONTAINER(barra));
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (GList* i = itens; i; i = i->next) {
      GtkWidget* item = GTK_WIDGET(i->data);
      int dx = 0, dy = 0;
      if (!gtk_widget_get_visible(item) || !gtk_widget_translate_coordinates(item, w, 0, 0, &dx, &dy))
        continue;
      x0 = std::min(x0, ox + dx);
      y0 = std::min(y0, oy + dy);
      x1 = std::max(x1, ox + dx + gtk_widget_get_allocated_width(item));
      y1 = std::max(y1, oy + dy + gtk_widget_get_allocated_height(item));
    }
    g_list_free(itens);
    if (x1 > x0)
      r.push_back({GDK_WINDOW_XID(gtk_widget_get_window(w)), {x0, y0, x1 - x0, y1 - y0}});
  }
  g_list_free(topos);
  return r;
}

// The button of the title in an element tree (the first, or the one after as many others of the
// title as "pula" says), or null.
KelElement* botaoEm(KelElement* raiz, const std::string& titulo, int* pula)
{
  for (KelElement* c = raiz ? raiz->firstChild : nullptr; c; c = c->nextSibling) {
    const char* t = KelGetAttribute(c, "TITLE");
    if (c->className == KEL_CLASS_BUTTON && t && titulo == t && (*pula)-- == 0)
      return c;
    if (KelElement* b = botaoEm(c, titulo, pula))
      return b;
  }
  return nullptr;
}

KelElement* botaoEm(KelElement* raiz, const std::string& titulo, int ordem = 0)
{
  return botaoEm(raiz, titulo, &ordem);
}

// The program, as its entry builds it, with what the test needs to reach.
class Programa : public JanelaProjeto {
public:
  Programa()
      : abaArquivos(aba<AbaArquivos>()->getPagina()), abaLuts1D(aba<AbaLuts1D>()->getPagina()),
        abaLuts2D(aba<AbaLuts2D>()->getPagina()), abaProjeto(aba<AbaProjeto>()->getPagina()),
        abaVolumes(aba<AbaVolumes>()->getPagina()), abaSementes(aba<AbaSementes>()->getPagina()),
        listaArquivos(aba<AbaArquivos>()->getLista()), listaLuts1D(aba<AbaLuts1D>()->getLista()),
        listaSementes(aba<AbaSementes>()->getLista()), listaLuts2D(aba<AbaLuts2D>()->getLista()),
        listaVolumes(aba<AbaVolumes>()->getLista()), abaRaios(aba<AbaRaios>()->getPagina()),
        listaRaios(aba<AbaRaios>()->getLista()), resumo(aba<AbaProjeto>()->getResumo())
  {
  }
  // The pages the walk presses buttons on, and their lists.
  KelElement* abaArquivos;
  KelElement* abaLuts1D;
  KelElement* abaLuts2D;
  KelElement* abaProjeto;
  KelElement* abaVolumes;
  KelElement* abaSementes;
  KelElement* listaArquivos;
  KelElement* listaLuts1D;
  KelElement* listaSementes;
  KelElement* listaLuts2D;
  KelElement* listaVolumes;
  KelElement* abaRaios;
  KelElement* listaRaios;
  KelElement* resumo;
  using JanelaProjeto::abas;
  using JanelaProjeto::dialogo;
  using JanelaProjeto::janelaVisualizacao;
  using JanelaProjeto::paginas;
  using JanelaProjeto::projeto;
};

// --- The windows' own lists of actions. ----------------------------------------------------------

// An action's name: an entry of the project window's menu bar, a button of one of its pages, a
// button or menu item of the main view (by its id).
std::string acaoDoMenu(const std::string& topo, const std::string& item)
{
  return "Projeto | " + topo + " > " + item;
}

std::string acaoDaPagina(KelElement* pagina, const std::string& botao)
{
  const char* t = KelGetAttribute(pagina, "TABTITLE");
  return std::string("página ") + (t ? t : "?") + " | " + botao;
}

std::string acaoDaVista(int id)
{
  return "Vista | " + std::to_string(id);
}

// The view's menu item of that title (on the program's thread).
std::string acaoDaVistaNoMenu(Programa* p, const std::string& titulo)
{
  for (int id = 0; id < 256; ++id)
    if (KelElement* e = p->janelaVisualizacao->getItemMenu(id))
      if (const char* t = KelGetAttribute(e, "TITLE"); t && titulo == t)
        return acaoDaVista(id);
  return "";
}

void botoesEm(KelElement* raiz, std::vector<std::string>& titulos)
{
  for (KelElement* c = raiz ? raiz->firstChild : nullptr; c; c = c->nextSibling) {
    const char* t = KelGetAttribute(c, "TITLE");
    if (c->className == KEL_CLASS_BUTTON && t && *t)
      titulos.push_back(t);
    botoesEm(c, titulos);
  }
}

// A button of a page by its title and, when the page has more than one of that title (a probe's
// "+" of each axis), by its place among them on the page, from 1: "+ (3)" (on the program's
// thread).
std::string acaoDoBotao(KelElement* pagina, const std::string& titulo, int ordem)
{
  std::vector<std::string> titulos;
  botoesEm(pagina, titulos);
  const long mesmos = std::count(titulos.begin(), titulos.end(), titulo);
  return acaoDaPagina(pagina, mesmos > 1 ? titulo + " (" + std::to_string(ordem + 1) + ")" : titulo);
}

// A kind's popups by the kind's folder in the browser: "Popup Horizontes | Renomear" an entry of an
// object's popup (in the browser or picked in the view), "Popup Horizontes (pasta) | Rastrear" of
// the folder's.
std::string nomeDoPopup(int tipo)
{
  const GeneroDeObjeto* g = GeneroDeObjeto::doTipo(tipo);
  if (g && g->pasta)
    return std::string("Popup ") + g->pasta;
  return tipo == Item::CAMADA ? "Popup Camadas" : "Popup tipo " + std::to_string(tipo);
}

std::string acaoDoPopup(int tipo, bool pasta, const std::string& entrada)
{
  return nomeDoPopup(tipo) + (pasta ? " (pasta)" : "") + " | " + entrada;
}

// The entries of a menu: "Título", a submenu's "Submenu > Título" (a submenu filled only as it
// opens, from the project's lists, is one entry of its title).
void entradasDoMenu(GtkWidget* menu, const std::string& antes, std::vector<std::string>& r)
{
  GList* itens = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* i = itens; i; i = i->next) {
    const std::string t = rotulo(GTK_WIDGET(i->data));
    if (t.empty())
      continue; // a separator
    GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(i->data));
    GList* filhos = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
    if (filhos)
      entradasDoMenu(sub, antes + t + " > ", r);
    else
      r.push_back(antes + t);
    g_list_free(filhos);
  }
  g_list_free(itens);
}

// The entries of the popup menu the call shows, read as the toolkit shows it, then dismissed (on
// the program's thread; the call returns once the menu has closed). None when it shows no menu
// (a kind's message instead, which is dismissed).
std::vector<std::string> entradasDoPopup(const std::function<void()>& mostra)
{
  struct Leitura {
    std::vector<std::string> entradas;
    bool feita = false;
  } leitura;
  const guint fonte = g_timeout_add(
      10,
      [](gpointer d) -> gboolean {
        auto* l = static_cast<Leitura*>(d);
        GtkWidget* menu = nullptr;
        bool mensagem = kelgtkModalTop() != nullptr;
        GList* topos = gtk_window_list_toplevels();
        for (GList* t = topos; t; t = t->next) {
          mensagem = mensagem || (GTK_IS_DIALOG(t->data) && gtk_widget_get_visible(GTK_WIDGET(t->data)));
          GtkWidget* f = gtk_bin_get_child(GTK_BIN(t->data));
          // The popup's own menu (a submenu hangs on its entry), shown, if not yet on the screen
          // (its grab still to come).
          if (f && GTK_IS_MENU(f) && !gtk_menu_get_attach_widget(GTK_MENU(f)) && gtk_widget_get_visible(f) &&
              gtk_widget_get_visible(GTK_WIDGET(t->data)))
            menu = f;
        }
        g_list_free(topos);
        if (menu) {
          entradasDoMenu(menu, "", l->entradas);
          // Taken down, and its end told to whoever waits for it, whether or not its grab (and
          // with it the menu's own deactivation) has come yet.
          gtk_menu_popdown(GTK_MENU(menu));
          g_signal_emit_by_name(menu, "deactivate");
        } else if (mensagem) {
          keltest::abandonDialogs();
        } else {
          return G_SOURCE_CONTINUE;
        }
        l->feita = true;
        return G_SOURCE_REMOVE;
      },
      &leitura);
  mostra();
  if (!leitura.feita)
    g_source_remove(fonte);
  // The menu's grab let go before the next one asks for its own.
  gdk_display_flush(gdk_display_get_default());
  while (gtk_events_pending())
    gtk_main_iteration();
  return leitura.entradas;
}

// Every action the windows offer, as the windows themselves list them (on the program's thread,
// before any run: the "Janelas" menu then lists no run's window): the project window's menu bar
// and each of its pages' buttons, the main view's declared buttons and menu items. The name
// leads to what the user sees (the view's ids with their titles).
std::map<std::string, std::string> acoesDaJanela(Programa* p)
{
  std::map<std::string, std::string> acoes;
  GtkWidget* barra = kelgtkMenuBarOf(kelgtkWidget(p->dialogo));
  GList* topos = barra ? gtk_container_get_children(GTK_CONTAINER(barra)) : nullptr;
  for (GList* t = topos; t; t = t->next) {
    GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
    GList* itens = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
    for (GList* i = itens; i; i = i->next)
      if (!rotulo(GTK_WIDGET(i->data)).empty())
        acoes[acaoDoMenu(rotulo(GTK_WIDGET(t->data)), rotulo(GTK_WIDGET(i->data)))] = "";
    g_list_free(itens);
  }
  g_list_free(topos);
  for (const auto& aba : p->paginas) {
    KelElement* pg = aba->getPagina();
    std::vector<std::string> titulos;
    botoesEm(pg, titulos);
    std::map<std::string, int> antes;
    for (const std::string& b : titulos)
      acoes[acaoDoBotao(pg, b, antes[b]++)] = "";
  }
  for (int id = 0; id < 256; ++id) {
    KelElement* e = p->janelaVisualizacao->getBotao(id);
    if (!e)
      e = p->janelaVisualizacao->getItemMenu(id);
    // A button kept only for its command, in no bar, is nothing the user can press.
    if (!e || !kelgtkWidget(e))
      continue;
    const char* t = KelGetAttribute(e, "TITLE");
    const char* d = KelGetAttribute(e, "TIP");
      acoes[acaoDaVista(id)] = std::string(t ? t : "") + (d && *d ? std::string(" (") + d + ")" : "");
  }
  // Every kind's popups, from the program's table of them: its folder's, its object's (with no
  // object: the entries are the same) and its object's when picked in the view.
  defineContextoPopup(p->janelaVisualizacao);
  for (const PopupDoGenero& g : PopupDoGenero::tabela()) {
    for (const std::string& e : entradasDoPopup(g.lista))
      acoes[acaoDoPopup(g.tipo, true, e)] = "";
    for (const std::string& e : entradasDoPopup([&g] { g.objeto(nullptr); }))
      acoes[acaoDoPopup(g.tipo, false, e)] = "";
    if (g.picado)
      for (const std::string& e : entradasDoPopup([&g] { g.picado(nullptr, 0, 0, 0); }))
        acoes[acaoDoPopup(g.tipo, false, e)] = "";
  }
  return acoes;
}

// --- The walk. ---------------------------------------------------------------------------------

enum Tipo { DIALOGO, ESCOLHA, MENSAGEM, PROCESSO, JANELA };

const char* nomeDoTipo(Tipo t)
{
  switch (t) {
  case DIALOGO: return "diálogo";
  case ESCOLHA: return "escolha de arquivo";
  case MENSAGEM: return "mensagem";
  case PROCESSO: return "janela de processo";
  default: return "janela";
  }
}

class Usuario;

// A row of the table: the window, how the user reaches it and the window it belongs to. "abre"
// brings it up (empty: the row before leads to it); "deixa" is what the user does with it, by
// default its close box.
struct Linha {
  std::string titulo;
  Tipo tipo;
  std::string caminho;
  std::string pai;
  std::function<void(Usuario&)> abre;
  std::function<void(Usuario&, Window)> deixa;
  bool fica = false; // the window stays after "deixa" (it opened another from it)
};

// The user's side: the actions and the checks, on its own connection to the X server.
class Usuario {
public:
  Usuario(Programa* p, Display* d, std::ostream& r) : programa(p), x(d), relatorio(r) {}

  // A click as the hand gives it: the pointer from elsewhere, onto the point, then the button.
  void clicaEm(std::pair<int, int> p, int botao = 1, const std::function<bool()>& pronto = nullptr)
  {
    ASSERT_GE(p.first, 0) << "nothing to click on the screen";
    x.move(p.first + 40, p.second + 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    x.move(p.first, p.second);
    if (pronto) {
      EXPECT_TRUE(esperaAte(pronto)) << "the widget never saw the pointer at " << p.first << "," << p.second;
    }
    x.clica(botao);
  }

  // A window of the program brought to the front, as a click on its frame brings it (the window
  // manager is asked; the program sees no input).
  void traz(const std::string& titulo)
  {
    const Window w = x.janela(titulo);
    ASSERT_NE(w, None) << titulo;
    if (foco() != w)
      std::system(("xdotool windowactivate --sync " + std::to_string(w) + " >/dev/null 2>&1").c_str());
  }

  // A button of the project window's page, the window and the page brought to the front first.
  void botao(KelElement* Programa::*pagina, const std::string& titulo)
  {
    botao(naTela([p = programa, pagina] { return p->*pagina; }), titulo);
  }

  // (The first of its title on the page, or as many others after as "ordem" says.)
  void botao(KelElement* pg, const std::string& titulo, int ordem = 0)
  {
    traz(kProjeto);
    Programa* p = programa;
    GtkWidget* w = naTela([p, pg, titulo, ordem]() -> GtkWidget* {
      if (!KelGetName(pg))
        KelSetHandleName(("teste_pagina_" + std::to_string(reinterpret_cast<uintptr_t>(pg))).c_str(), pg);
      KelSetAttribute(p->abas, "VALUE", KelGetName(pg));
      KelElement* b = botaoEm(pg, titulo, ordem);
      return b ? kelgtkWidget(b) : nullptr;
    });
    ASSERT_NE(w, nullptr) << titulo;
    feitas.insert(naTela([pg, titulo, ordem] { return acaoDoBotao(pg, titulo, ordem); }));
    std::pair<int, int> c;
    ASSERT_TRUE(esperaAte([&] { return (c = naTela([w] { return centroDe(w); })).first >= 0; }));
    clicaEm(c, 1, [w] { return naTela([w] { return (gtk_widget_get_state_flags(w) & GTK_STATE_FLAG_PRELIGHT) != 0; }); });
  }

  // What the walk did, named as acoesDaJanela names the windows' own actions.
  std::set<std::string> feitas;

  // An entry of a window's menu bar: the menu opened, then its entry clicked.
  // An entry of a window's menu bar (or, given sub, of that entry's submenu, the pointer held on
  // the entry until its submenu shows): the menu opened, then its entry clicked.
  void menu(const std::string& janela, const std::string& topo, const std::string& item, const std::string& sub = "")
  {
    traz(janela);
    const Window xid = x.janela(janela);
    ASSERT_NE(xid, None) << janela;
    GtkWidget* barra = naTela([xid]() -> GtkWidget* {
      GList* topos = gtk_window_list_toplevels();
      GtkWidget* achada = nullptr;
      for (GList* l = topos; l; l = l->next) {
        GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(l->data));
        if (g && GDK_WINDOW_XID(g) == xid)
          achada = kelgtkMenuBarOf(GTK_WIDGET(l->data));
      }
      g_list_free(topos);
      return achada;
    });
    ASSERT_NE(barra, nullptr) << janela;
    if (janela == kProjeto)
      feitas.insert(acaoDoMenu(topo, item));
    else if (janela == kVista)
      acaoNoMenuDaVista(item);
    GtkWidget* t = naTela([barra, topo] { return entrada(barra, topo); });
    ASSERT_NE(t, nullptr) << topo;
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
      clicaEm(naTela([t] { return centroDe(t); }));
      GtkWidget* i = nullptr;
      const std::string primeiro = sub.empty() ? item : sub;
      if (esperaAte([&] { return (i = naTela([primeiro] { return menuAbertoCom(primeiro); })) != nullptr; }, 10)) {
        if (!sub.empty()) {
          const std::pair<int, int> c = naTela([i] { return centroDe(i); });
          x.move(c.first + 20, c.second);
          x.move(c.first, c.second);
          ASSERT_TRUE(esperaAte([&] {
            return naTela([i] {
              GtkWidget* m = gtk_menu_item_get_submenu(GTK_MENU_ITEM(i));
              return m && gtk_widget_get_mapped(m);
            });
          })) << "the submenu " << sub << " never showed";
          ASSERT_TRUE(esperaAte([&] { return (i = naTela([item] { return menuAbertoCom(item); })) != nullptr; }))
              << item;
        }
        escolhe(i);
        return;
      }
      std::system("xdotool key Escape");
    }
    ADD_FAILURE() << "the menu " << topo << " never opened";
  }

  // An entry of the popup menu on the screen.
  void escolhe(GtkWidget* i)
  {
    std::pair<int, int> c;
    ASSERT_TRUE(esperaAte([&] { return (c = naTela([i] { return centroDe(i); })).first >= 0; }));
    clicaEm(c, 1, [i] {
      return naTela([i] {
        GtkWidget* m = gtk_widget_get_parent(i);
        return GTK_IS_MENU_SHELL(m) && gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(m)) == i;
      });
    });
  }

  // The view's menu item of that title, when it is one (a submenu's entry is none).
  void acaoNoMenuDaVista(const std::string& item)
  {
    const std::string a = naTela([p = programa, item] { return acaoDaVistaNoMenu(p, item); });
    if (!a.empty())
      feitas.insert(a);
  }

  // The submenu of the title in the popup on the screen shown, the pointer held on its entry.
  void abreSubmenu(const std::string& titulo)
  {
    GtkWidget* i = nullptr;
    ASSERT_TRUE(esperaAte([&] { return (i = naTela([titulo] { return menuAbertoCom(titulo); })) != nullptr; }))
        << titulo;
    std::pair<int, int> c;
    ASSERT_TRUE(esperaAte([&] { return (c = naTela([i] { return centroDe(i); })).first >= 0; }));
    x.move(c.first + 20, c.second);
    x.move(c.first, c.second);
    ASSERT_TRUE(esperaAte([&] {
      return naTela([i] {
        GtkWidget* m = gtk_menu_item_get_submenu(GTK_MENU_ITEM(i));
        return m && gtk_widget_get_mapped(m);
      });
    })) << "the submenu " << titulo << " never showed";
  }

  void escolhe(const std::string& item)
  {
    GtkWidget* i = nullptr;
    ASSERT_TRUE(esperaAte([&] { return (i = naTela([item] { return menuAbertoCom(item); })) != nullptr; })) << item;
    escolhe(i);
  }

  // Keys and text typed into the window that has the keyboard.
  void teclas(const std::string& t) { std::system(("xdotool key --delay 20 " + t).c_str()); }
  void digita(const std::string& t)
  {
    std::string aspas;
    for (char c : t)
      aspas += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::system(("xdotool type --delay 10 -- '" + aspas + "'").c_str());
  }

  // The window has the keyboard (under a window manager a new window takes it at once, but not
  // always before the test's first key).
  void ativa(Window w)
  {
    if (!esperaAte([&] { return foco() == w; }, 3)) {
      std::system(("xdotool windowactivate --sync " + std::to_string(w) + " >/dev/null 2>&1").c_str());
      esperaAte([&] { return foco() == w; }, 10);
    }
  }

  Window foco()
  {
    const std::vector<long> a = x.propriedade(DefaultRootWindow(x.dpy), "_NET_ACTIVE_WINDOW");
    return a.empty() ? None : static_cast<Window>(a[0]);
  }

  // The text of the field that has the focus in the window, or "" for none.
  std::string textoEmFoco(Window w)
  {
    return naTela([w]() -> std::string {
      std::string r;
      GList* topos = gtk_window_list_toplevels();
      for (GList* l = topos; l; l = l->next) {
        GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(l->data));
        GtkWidget* f = g && GDK_WINDOW_XID(g) == w ? gtk_window_get_focus(GTK_WINDOW(l->data)) : nullptr;
        if (f && GTK_IS_ENTRY(f))
          r = gtk_entry_get_text(GTK_ENTRY(f));
      }
      g_list_free(topos);
      return r;
    });
  }

  // The chooser on the screen: the path typed in its location field, then Return. Keys typed
  // while the window manager is still giving the chooser the keyboard are lost: the typing is
  // done again until the field holds the path.
  void escolheArquivo(Window w, const std::string& caminho)
  {
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      ativa(w);
      teclas("ctrl+l");
      esperaAte([&] { return naTela([w] { return dialogoDeGtk(w) != nullptr; }); }, 5);
      teclas("ctrl+a");
      digita(caminho);
      if (!esperaAte([&] { return textoEmFoco(w) == caminho; }, 5))
        continue;
      teclas("Return");
      if (esperaAte([&] { return !x.visivel(w); }, 10))
        return;
    }
    ADD_FAILURE() << "the chooser never took " << caminho << " (its field holds \"" << textoEmFoco(w) << "\")";
  }

  // The name in the save chooser's field.
  std::string nomeNaEscolha(Window w)
  {
    return naTela([w]() -> std::string {
      GtkWidget* d = dialogoDeGtk(w);
      if (!d || !GTK_IS_FILE_CHOOSER(d))
        return "";
      gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(d));
      std::string r = n ? n : "";
      g_free(n);
      return r;
    });
  }

  static GtkWidget* dialogoDeGtk(Window w)
  {
    GtkWidget* r = nullptr;
    GList* topos = gtk_window_list_toplevels();
    for (GList* l = topos; l; l = l->next) {
      GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(l->data));
      if (g && GDK_WINDOW_XID(g) == w && GTK_IS_DIALOG(l->data))
        r = GTK_WIDGET(l->data);
    }
    g_list_free(topos);
    return r;
  }

  // The page of the title brought to the front in the dialog's tabs (as a click on its tab does).
  void naAba(Window w, const std::string& pagina)
  {
    const bool achou = naTela([w, pagina] {
      std::function<KelElement*(KelElement*)> acha = [&](KelElement* e) -> KelElement* {
        for (KelElement* c = e ? e->firstChild : nullptr; c; c = c->nextSibling) {
          const char* t = KelGetAttribute(c, "TABTITLE");
          if (t && pagina == t)
            return c;
          if (KelElement* k = acha(c))
            return k;
        }
        return nullptr;
      };
      KelElement* p = acha(dialogoDe(w));
      KelElement* abas = p ? KelGetParent(p) : nullptr;
      while (abas && !kelTabsData(abas))
        abas = KelGetParent(abas);
      if (!abas)
        return false;
      if (!KelGetName(p))
        KelSetHandleName(("teste_aba_" + std::to_string(reinterpret_cast<uintptr_t>(p))).c_str(), p);
      KelSetAttribute(abas, "VALUE", KelGetName(p));
      return true;
    });
    ASSERT_TRUE(achou) << "no page " << pagina;
  }

  // A button of the toolkit dialog of the window (the innermost popup, or the window itself).
  // (A title the toolkit's own dialogs give their buttons by handle name, as
  // "kelDataEntryOkButton", names that button.)
  void botaoDoDialogo(Window w, const std::string& titulo, int ordem = 0)
  {
    GtkWidget* b = naTela([w, titulo, ordem]() -> GtkWidget* {
      GList* topos = gtk_window_list_toplevels();
      KelElement* d = nullptr;
      for (GList* l = topos; l; l = l->next) {
        GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(l->data));
        if (g && GDK_WINDOW_XID(g) == w)
          d = kelgtkElementFromWindow(l->data);
      }
      g_list_free(topos);
      KelElement* e = botaoEm(d, titulo, ordem);
      if (!e && KelGetHandle(titulo.c_str()) && KelGetDialog(KelGetHandle(titulo.c_str())) == d)
        e = KelGetHandle(titulo.c_str());
      return e ? kelgtkWidget(e) : nullptr;
    });
    ASSERT_NE(b, nullptr) << titulo;
    std::pair<int, int> c;
    ASSERT_TRUE(esperaAte([&] { return (c = naTela([b] { return centroDe(b); })).first >= 0; })) << titulo;
    clicaEm(c, 1,
            [b] { return naTela([b] { return (gtk_widget_get_state_flags(b) & GTK_STATE_FLAG_PRELIGHT) != 0; }); });
  }

  // The toolkit dialog of an X window (on the program's thread).
  static KelElement* dialogoDe(Window w)
  {
    GList* topos = gtk_window_list_toplevels();
    KelElement* d = nullptr;
    for (GList* l = topos; l; l = l->next) {
      GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(l->data));
      if (g && GDK_WINDOW_XID(g) == w)
        d = kelgtkElementFromWindow(l->data);
    }
    g_list_free(topos);
    return d;
  }

  // The text of the message box in the window, or of the toolkit's alarm (its lines).
  std::string textoDoDialogo(Window w)
  {
    return naTela([w]() -> std::string {
      GtkWidget* g = dialogoDeGtk(w);
      if (g && GTK_IS_MESSAGE_DIALOG(g)) {
        gchar* t = nullptr;
        g_object_get(g, "text", &t, nullptr);
        const std::string r = t ? t : "";
        g_free(t);
        return r;
      }
      std::string r;
      KelElement* d = dialogoDe(w);
      for (int i = 0; KelElement* l = keltest::findOfClass(d, KEL_CLASS_LABEL, i); ++i) {
        const char* t = KelGetAttribute(l, "TITLE");
        r += (i > 0 ? "\n" : "") + std::string(t ? t : "");
      }
      return r;
    });
  }

  // A real click on a toolkit element (found on the program's thread).
  void clicaElemento(const std::function<KelElement*()>& acha, const std::string& oque)
  {
    GtkWidget* b = naTela([acha]() -> GtkWidget* {
      KelElement* e = acha();
      return e ? kelgtkWidget(e) : nullptr;
    });
    ASSERT_NE(b, nullptr) << oque;
    std::pair<int, int> c;
    ASSERT_TRUE(esperaAte([&] { return (c = naTela([b] { return centroDe(b); })).first >= 0; })) << oque;
    clicaEm(c, 1,
            [b] { return naTela([b] { return (gtk_widget_get_state_flags(b) & GTK_STATE_FLAG_PRELIGHT) != 0; }); });
  }

  // The texts of the dialog filled in order (through the toolkit), then its button clicked.
  void preenche(Window w, const std::vector<std::string>& valores)
  {
    naTela([w, valores] {
      KelElement* d = dialogoDe(w);
      size_t i = 0;
      std::function<void(KelElement*)> anda = [&](KelElement* e) {
        for (KelElement* c = e ? e->firstChild : nullptr; c && i < valores.size(); c = c->nextSibling) {
          if (c->className == KEL_CLASS_TEXT)
            KelStoreAttribute(c, "VALUE", valores[i++].c_str());
          anda(c);
        }
      };
      anda(d);
      return i;
    });
  }

  // A line (from 1) of the dialog's list clicked.
  void escolheLinha(Window w, int linha)
  {
    std::pair<int, int> c{-1, -1};
    ASSERT_TRUE(esperaAte([&] {
      c = naTela([w, linha]() -> std::pair<int, int> {
        KelElement* l = keltest::findOfClass(dialogoDe(w), KEL_CLASS_LIST);
        GtkWidget* v = l ? kelgtkListView(l) : nullptr;
        if (!v || !gtk_widget_get_mapped(v))
          return {-1, -1};
        GtkTreePath* path = gtk_tree_path_new_from_indices(linha - 1, -1);
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(v), path, nullptr, FALSE, 0, 0);
        GdkRectangle r;
        gtk_tree_view_get_background_area(GTK_TREE_VIEW(v), path, nullptr, &r);
        gtk_tree_path_free(path);
        if (r.height <= 0)
          return {-1, -1};
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(v)), &ox, &oy);
        return {ox + r.x + 10, oy + r.y + r.height / 2};
      });
      return c.first >= 0;
    })) << "line " << linha;
    clicaEm(c);
  }

  // The running processes paused as soon as they run, so that their window stays to be looked at.
  void pausaAoIniciar()
  {
    EXPECT_TRUE(esperaAte([] {
      return naTela([] {
        int n = 0;
        for (int i = 0; i < processos_numero(); ++i) {
          Processo* p = processos_processo(i);
          if (p && p->getEstado() == Processo::EXECUTANDO) {
            p->pausa();
            ++n;
          }
        }
        return n > 0;
      });
    })) << "no process started";
  }

  // The screen as the X server shows it, saved under the name in the test output.
  void fotografa(const std::string& nome)
  {
    g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
    std::system(("xwd -root -silent | /usr/bin/convert xwd:- '" + std::string(TARN_TEST_OUTPUT) + "/" + nome + "'").c_str());
  }

  // A click on the row of the node of the name in the main view's tree of objects (or of data),
  // its tab in front and its branches open (right button: the node's popup menu).
  void cliqueNaArvore(const std::string& no, int botao = 3)
  {
    traz(kVista);
    Programa* p = programa;
    std::pair<int, int> c{-1, -1};
    ASSERT_TRUE(esperaAte([&] {
      c = naTela([p, no]() -> std::pair<int, int> {
        ObjectBrowser* b = p->janelaVisualizacao->getBrowser();
        // The tree of objects, or the tree of data for what it lists (the tables).
        KelElement* arvore = nullptr;
        int id = -1;
        for (KelElement* a : {b->getArvoreObjetos(), b->getArvoreDados()})
          for (int i = 0; id < 0; ++i) {
            const char* n = KelGetAttribute(a, ("NAME" + std::to_string(i)).c_str());
            if (!n)
              break;
            if (no == n) {
              id = i;
              arvore = a;
            }
          }
        if (id < 0)
          return {-1, -1};
        KelElement* pagina = KelGetParent(arvore);
        if (!KelGetName(pagina))
          KelSetHandleName(("teste_pagina_" + std::to_string(reinterpret_cast<uintptr_t>(pagina))).c_str(), pagina);
        KelSetAttribute(b->getAbas(), "VALUE", KelGetName(pagina));
        KelTreeData* d = kelTreeData(arvore);
        if (id < 0 || !d)
          return {-1, -1};
        for (KelTreeNode* q = kelTreeParent(d, kelTreeNodeAt(d, id)); q; q = kelTreeParent(d, q))
          KelSetAttribute(arvore, ("STATE" + std::to_string(kelTreeIdOf(d, q))).c_str(), "EXPANDED");
        kelTreeComputeShown(d);
        const KelTreeView v = kelTreeViewOf(d);
        int y = v.top;
        for (KelTreeNode* n = d->first; n; n = n->next) {
          if (!n->shown)
            continue;
          y -= 18;
          if (kelTreeIdOf(d, n) != id)
            continue;
          GtkWidget* area = kelgtkWidget(arvore);
          const std::pair<int, int> centro = centroDe(area);
          if (centro.first < 0)
            return {-1, -1};
          return {centro.first - gtk_widget_get_allocated_width(area) / 2 + v.x0 + 20 * n->depth + 8,
                  centro.second - gtk_widget_get_allocated_height(area) / 2 + d->height - (y + 8)};
        }
        return {-1, -1};
      });
      return c.first >= 0;
    })) << "the tree shows no " << no;
    clicaEm(c, botao);
  }

  // What the X server shows of an element of the main view's side tabs (the project's summary,
  // the tree of data with its branches open), its tab in front, once the drawing has settled.
  std::vector<unsigned long> aba(KelElement* (ObjectBrowser::*elemento)() const)
  {
    traz(kVista);
    Programa* p = programa;
    Retangulo r;
    EXPECT_TRUE(esperaAte([&] {
      r = naTela([p, elemento]() -> Retangulo {
        ObjectBrowser* b = p->janelaVisualizacao->getBrowser();
        KelElement* e = (b->*elemento)();
        KelElement* pagina = KelGetParent(e);
        if (!KelGetName(pagina))
          KelSetHandleName(("teste_aba_" + std::to_string(reinterpret_cast<uintptr_t>(pagina))).c_str(), pagina);
        KelSetAttribute(b->getAbas(), "VALUE", KelGetName(pagina));
        if (KelTreeData* d = e->className == KEL_CLASS_LABEL ? nullptr : kelTreeData(e)) {
          for (KelTreeNode* n = d->first; n; n = n->next)
            KelSetAttribute(e, ("STATE" + std::to_string(kelTreeIdOf(d, n))).c_str(), "EXPANDED");
          KelSetAttribute(e, "REDRAW", "YES");
        }
        GtkWidget* w = kelgtkWidget(e);
        const std::pair<int, int> c = centroDe(w);
        if (c.first < 0)
          return {};
        const int l = gtk_widget_get_allocated_width(w), a = gtk_widget_get_allocated_height(w);
        return {c.first - l / 2, c.second - a / 2, l, a};
      });
      return r.largura > 1 && r.altura > 1;
    })) << "the side tab is not shown";
    std::vector<unsigned long> antes, agora = tela(r);
    // Settled: two looks a moment apart the same.
    EXPECT_TRUE(esperaAte([&] {
      antes = agora;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      agora = tela(r);
      return !agora.empty() && agora == antes;
    })) << "the side tab never settled at " << r.texto();
    return agora;
  }

  // The pixels of the screen in the rectangle, as the X server has them.
  std::vector<unsigned long> tela(Retangulo r)
  {
    std::vector<unsigned long> v;
    const int lt = DisplayWidth(x.dpy, DefaultScreen(x.dpy)), at = DisplayHeight(x.dpy, DefaultScreen(x.dpy));
    r.largura = std::min(r.x + r.largura, lt) - std::max(r.x, 0);
    r.altura = std::min(r.y + r.altura, at) - std::max(r.y, 0);
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    XImage* i = r.largura > 0 ? XGetImage(x.dpy, DefaultRootWindow(x.dpy), r.x, r.y, static_cast<unsigned>(r.largura),
                                          static_cast<unsigned>(r.altura), AllPlanes, ZPixmap)
                              : nullptr;
    if (!i)
      return v;
    for (int yy = 0; yy < r.altura; ++yy)
      for (int xx = 0; xx < r.largura; ++xx)
        v.push_back(XGetPixel(i, xx, yy));
    XDestroyImage(i);
    return v;
  }

  std::vector<unsigned long> resumoSemProjeto, dadosDoProjeto;
  Leitura leitura;

  // The row: the window brought up, checked, left. False when the walk cannot go on.
  bool percorre(const Linha& l)
  {
    const bool ok = percorreLinha(l);
    if (!ok)
      fotografa("janelas_gerenciador_falha_" + std::to_string(++falhasFotografadas) + ".png");
    return ok;
  }

  // Whatever the row did, the recovery copy's next snapshot is, file for file, what "Salvar"
  // would write now: a change the project was not told of would leave the copy behind.
  void confereInstantaneo(const Linha& l)
  {
    const std::string diferentes = naTela([p = programa]() -> std::string {
      Projeto* projeto = p->projeto;
      if (projeto == nullptr)
        return "";
      return diferencasDaCopia(*projeto);
    });
    EXPECT_EQ(diferentes, "") << "after " << l.caminho;
  }

  int falhasFotografadas = 0;

  bool percorreLinha(const Linha& l)
  {
    SCOPED_TRACE(l.titulo + " (" + l.caminho + ")");
    auto falhas = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    const int antes = falhas();
    if (l.abre)
      l.abre(*this);
    if (falhas() != antes)
      return false;
    if (l.titulo.empty()) // a look at the screen, no window
      return true;
    Window w = None;
    if (!esperaAte([&] { return (w = x.janela(l.titulo)) != None; })) {
      ADD_FAILURE() << "never came up: " << l.titulo;
      relatorio << l.titulo << " | " << l.caminho << " | NÃO APARECEU\n";
      return false;
    }
    confere(l, w);
    const int depois = falhas();
    if (l.deixa)
      l.deixa(*this, w);
    else
      x.fecha(w);
    if (falhas() != depois)
      return false;
    if (!l.fica && !esperaAte([&] { return !x.visivel(w); })) {
      ADD_FAILURE() << "never went: " << l.titulo;
      return false;
    }
    return true;
  }

  // Whether the window is where it belongs: wholly in the work area and, for a dialog, centred on
  // its parent on each axis where the work area did not push it.
  bool noLugar(const Linha& l, Window w, Window pai)
  {
    const Retangulo m = x.moldura(w), a = x.areaDeTrabalho(), p = x.moldura(pai);
    if (m.x < a.x || m.y < a.y || m.x + m.largura > a.x + a.largura || m.y + m.altura > a.y + a.altura)
      return false;
    if (l.tipo != DIALOGO && l.tipo != ESCOLHA && l.tipo != MENSAGEM)
      return true;
    const bool livreX = m.x > a.x && m.x + m.largura < a.x + a.largura;
    const bool livreY = m.y > a.y && m.y + m.altura < a.y + a.altura;
    return (!livreX || std::abs(m.cx() - p.cx()) <= 3) && (!livreY || std::abs(m.cy() - p.cy()) <= 3);
  }

  void confere(const Linha& l, Window w)
  {
    const Window pai = x.janela(l.pai);
    // A dialog of GTK's own takes its size as it is mapped, and is placed again then: what is
    // checked is where it settles.
    if (pai != None)
      esperaAte([&] { return noLugar(l, w, pai); }, 10);
    const Window t = x.transiente(w);
    const Retangulo m = x.moldura(w), a = x.areaDeTrabalho();
    std::ostringstream nota;
    nota << l.titulo << " | " << nomeDoTipo(l.tipo) << " | " << l.caminho << " | pai: " << l.pai << " | " << m.texto();
    EXPECT_NE(pai, None) << "the parent is not on the screen: " << l.pai;
    EXPECT_EQ(t, pai) << l.titulo << " is transient for \"" << (t ? x.titulo(t) : "nothing") << "\", not for \""
                      << l.pai << "\"";
    const bool dentro = m.x >= a.x && m.y >= a.y && m.x + m.largura <= a.x + a.largura &&
                        m.y + m.altura <= a.y + a.altura;
    EXPECT_TRUE(dentro) << l.titulo << " at " << m.texto() << " leaves the work area " << a.texto();
    if (l.tipo == DIALOGO || l.tipo == ESCOLHA || l.tipo == MENSAGEM) {
      // Centred on its parent, on each axis where the work area did not push it.
      const Retangulo p = x.moldura(pai);
      if (m.x > a.x && m.x + m.largura < a.x + a.largura) {
        EXPECT_NEAR(m.cx(), p.cx(), 3) << l.titulo << " is not centred on " << l.pai;
      }
      if (m.y > a.y && m.y + m.altura < a.y + a.altura) {
        EXPECT_NEAR(m.cy(), p.cy(), 3) << l.titulo << " is not centred on " << l.pai;
      }
    } else {
      // A window that stays up hides no menu of the others.
      const int acima = x.ordem(w);
      for (const auto& menu : naTela([] { return menusDasJanelas(); })) {
        if (menu.first == w || !x.visivel(menu.first))
          continue;
        const bool esconde = m.cruza(menu.second) && acima > x.ordem(menu.first);
        EXPECT_FALSE(esconde) << l.titulo << " at " << m.texto() << " hides the menu of \""
                              << x.titulo(menu.first) << "\" at " << menu.second.texto();
      }
    }
    nota << " | transiente: " << (t == pai ? "sim" : "NÃO") << " | na área: " << (dentro ? "sim" : "NÃO") << "\n";
    relatorio << nota.str();
  }

  Programa* programa;
  Servidor x;
  std::ostream& relatorio;
};

// --- The screen sizes, each in a process of its own. ------------------------------------------

class JanelasSobGerenciador : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override
  {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1") != 0)
      FALTA_REQUISITO("Xvfb ou openbox");
    if (gdk_display_get_default())
      FALTA_REQUISITO("um processo para cada tamanho de tela (como o ctest o roda)");
    XInitThreads();
    iniciaServidor(GetParam());
    ASSERT_FALSE(std::getenv("DISPLAY") == nullptr);
    usuarioDpy = XOpenDisplay(nullptr);
    ASSERT_NE(usuarioDpy, nullptr);
    iniciaGerenciador();
    pasta = pastaDeTeste(std::string("janelas_gerenciador_") + GetParam());
    std::system(("rm -rf '" + pasta + "'/*").c_str());
  }

  void TearDown() override
  {
    if (usuarioDpy)
      XCloseDisplay(usuarioDpy);
    for (pid_t p : {gerenciador, servidor})
      if (p > 0) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
      }
  }

  void iniciaServidor(const std::string& tela)
  {
    servidor = iniciaXvfb(tela);
    ASSERT_GT(servidor, 0) << "Xvfb did not start";
  }

  void iniciaGerenciador()
  {
    gerenciador = iniciaOpenbox();
    Servidor x(usuarioDpy);
    ASSERT_TRUE(esperaAte([&] {
      return x.propriedade(DefaultRootWindow(usuarioDpy), "_NET_WORKAREA").size() >= 4 &&
             !x.propriedade(DefaultRootWindow(usuarioDpy), "_NET_SUPPORTING_WM_CHECK").empty();
    })) << "openbox did not start";
  }

  // The program as its entry builds it (the project window, its child windows, the main loop),
  // walked through the rows by a user on a thread of its own; the last row ends it ("Sair"). The
  // report of the rows is written under the name in the test output.
  // When asked, the windows' own actions (acoesDaJanela, taken before the first row) and those
  // the walk did.
  void percorrePrograma(const std::vector<Linha>& tabela, const std::string& relatorioNome,
                        std::map<std::string, std::string>* acoes = nullptr, std::set<std::string>* feitas = nullptr);

  pid_t servidor = -1, gerenciador = -1;
  Display* usuarioDpy = nullptr;
  std::string pasta;
};

void JanelasSobGerenciador::percorrePrograma(const std::vector<Linha>& tabela, const std::string& relatorioNome,
                                             std::map<std::string, std::string>* acoes, std::set<std::string>* feitas)
{
  ASSERT_EQ(KelOpen(), 0);
  KelControlsOpen();
  processos_inicia();
  KelGLCanvasOpen();
  KelTabsOpen();
  int argumentos = 1;
  char nomePrograma[] = "tarn";
  char* vetor[] = {nomePrograma, nullptr};
  glutInit(&argumentos, vetor);
  criaImagens();
  Programa* programa = new Programa();
  programa->mostraVisualizacao();
  programa->mostra();

  const std::string P = kProjeto, V = kVista;
  std::ostringstream relatorio;
  std::atomic<bool> terminou{false};
  std::atomic<guint> limpeza{0};
  relatorio << "# " << GetParam() << "\n# janela | tipo | como chegar | pai | moldura | transiente | na área\n";
  std::thread usuario([&] {
    Usuario u(programa, usuarioDpy, relatorio);
    u.x.janela(P);
    esperaAte([&] { return u.x.janela(P) != None && u.x.janela(V) != None; });
    if (acoes)
      *acoes = naTela([programa] { return acoesDaJanela(programa); });
    for (size_t i = 0; i < tabela.size(); ++i) {
      if (!u.percorre(tabela[i]))
        break;
      // The last row ends the program: no project is left to look at.
      if (i + 1 < tabela.size())
        u.confereInstantaneo(tabela[i]);
    }
    if (feitas)
      *feitas = u.feitas;
    // The last row ("Sair") ended the program; should it still run (a row failed), its dialogs
    // are given up and its loop ended from its own thread.
    if (esperaAte([&] { return u.x.janela(P) == None; }))
      return;
    ADD_FAILURE() << "the program did not end with Projeto > Sair";
    limpeza = g_timeout_add(50, [](gpointer) -> gboolean {
      // Menus closed, dialogs given up, then the innermost loop ended, until the main one is.
      GList* topos = gtk_window_list_toplevels();
      for (GList* l = topos; l; l = l->next) {
        GtkWidget* m = gtk_bin_get_child(GTK_BIN(l->data));
        if (m && GTK_IS_MENU(m) && gtk_widget_get_mapped(m))
          gtk_menu_shell_deactivate(GTK_MENU_SHELL(m));
      }
      g_list_free(topos);
      keltest::abandonDialogs();
      kelgtkCloseLoop(nullptr);
      return G_SOURCE_CONTINUE;
    }, nullptr);
    if (!esperaAte([&] { return terminou.load(); }, 60)) {
      std::fprintf(stderr, "the program's loop never ended\n");
      std::_Exit(1);
    }
  });
  KelMainLoop();
  // What the last callbacks asked of the X server (the alarm of "Sair" taken away) reaches it.
  gdk_display_flush(gdk_display_get_default());
  terminou = true;
  usuario.join();
  if (limpeza)
    g_source_remove(limpeza);

  g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
  escreveArquivo(std::string(TARN_TEST_OUTPUT) + "/" + relatorioNome, relatorio.str());

  programa->getExecucoes().retiraPrototiposDoEscalonador();
  programa->getExecucoes().liberaExecucoes();
  processos_finaliza();
  delete programa;
  KelControlsClose();
  KelClose();
  // GLUT's display is closed while this test's X server still runs (at the process's exit the
  // server is gone, and Xlib would end the process with an error).
  glutExit();
}

// Where a row leaves a dialog: by its close box (the default), or by the steps given.
std::function<void(Usuario&, Window)> comBotao(const std::string& titulo)
{
  return [titulo](Usuario& u, Window w) { u.botaoDoDialogo(w, titulo); };
}

// A button of a page of the dialog's tabs (the first of its title, or as many others after as
// "ordem" says, counted over every page).
std::function<void(Usuario&, Window)> naAbaComBotao(const std::string& pagina, const std::string& titulo, int ordem = 0)
{
  return [=](Usuario& u, Window w) {
    u.naAba(w, pagina);
    u.botaoDoDialogo(w, titulo, ordem);
  };
}

std::function<void(Usuario&, Window)> comArquivo(const std::string& caminho, bool pausa = false)
{
  return [caminho, pausa](Usuario& u, Window w) {
    u.escolheArquivo(w, caminho);
    if (pausa)
      u.pausaAoIniciar();
  };
}

// The dialog's texts filled, then its button (by title, or by the toolkit's handle name).
std::function<void(Usuario&, Window)> comCampos(const std::vector<std::string>& valores, const std::string& botao)
{
  return [valores, botao](Usuario& u, Window w) {
    u.preenche(w, valores);
    u.botaoDoDialogo(w, botao);
  };
}

std::function<void(Usuario&, Window)> comElemento(const std::string& nome)
{
  return [nome](Usuario& u, Window) { u.clicaElemento([nome] { return KelGetHandle(nome.c_str()); }, nome); };
}

std::function<void(Usuario&, Window)> comLinha(int linha)
{
  return [linha](Usuario& u, Window w) {
    u.escolheLinha(w, linha);
    u.clicaElemento([] { return KelGetHandle("KelListOkButton"); }, "Ok");
  };
}

// The paused run goes on to its end (its window goes with it).
void continuaAteOFim(Usuario&, Window)
{
  naTela([] {
    for (int i = 0; i < processos_numero(); ++i)
      if (Processo* p = processos_processo(i))
        if (p->getEstado() == Processo::SUSPENSO)
          p->continua();
    return 0;
  });
}

// The main view's side tabs as the screen shows them: the summary without a project noted; the
// summary of a project made (it must differ); the tree of data noted; the tree once a file was
// added to the project (it must differ: the file is listed).
void notaResumoSemProjeto(Usuario& u)
{
  u.resumoSemProjeto = u.aba(&ObjectBrowser::getRotulo);
}

void resumoMostraOProjeto(Usuario& u)
{
  std::vector<unsigned long> agora;
  EXPECT_TRUE(esperaAte([&] { return (agora = u.aba(&ObjectBrowser::getRotulo)) != u.resumoSemProjeto; }))
      << "the view's Projeto tab shows the same as without a project";
  u.fotografa("janelas_gerenciador_aba_projeto.png");
}

void notaDados(Usuario& u)
{
  u.dadosDoProjeto = u.aba(&ObjectBrowser::getArvoreDados);
}

void dadosMostramOArquivoNovo(Usuario& u)
{
  std::vector<unsigned long> agora;
  EXPECT_TRUE(esperaAte([&] { return (agora = u.aba(&ObjectBrowser::getArvoreDados)) != u.dadosDoProjeto; }))
      << "the view's Dados tab does not show the file added to the project";
  u.fotografa("janelas_gerenciador_aba_dados.png");
}

// A button of the main view's bars, by its id.
std::function<void(Usuario&)> naVista(int id)
{
  return [id](Usuario& u) {
    u.traz(kVista);
    Programa* p = u.programa;
    u.feitas.insert(acaoDaVista(id));
    u.clicaElemento([p, id] { return p->janelaVisualizacao->getBotao(id); }, "botão " + std::to_string(id));
  };
}

// The popup action of an entry of the node's popup: the node is a kind's folder or one of the
// project's objects (on the program's thread).
std::string acaoNoNo(Programa* p, const std::string& no, const std::string& entrada)
{
  for (const GeneroDeObjeto& g : GeneroDeObjeto::tabela()) {
    if (g.pasta && no == g.pasta)
      return acaoDoPopup(g.tipo, true, entrada);
    const Lista* l = p->projeto ? p->projeto->getLista(g) : nullptr;
    for (int i = 0; l && i < l->getNumero(); ++i)
      if (no == l->get(i)->getNome())
        return acaoDoPopup(g.tipo, false, entrada);
  }
  return "";
}

// An entry of the popup menu of a node of the main view's tree of objects ("Submenu > Entrada":
// the pointer held on the submenu's entry until it shows, then its entry). A submenu the popup
// fills from the project's lists as it opens (a table, a volume) is one action of its title: the
// entry is given apart, as "item", by its object's name.
std::function<void(Usuario&)> naArvore(const std::string& no, const std::string& entrada, const std::string& item = "")
{
  return [no, entrada, item](Usuario& u) {
    u.cliqueNaArvore(no);
    // (The node on the screen, its object is in the project, once the last step the user took,
    // which may rename it, has come through.)
    std::string a;
    EXPECT_TRUE(esperaAte([&] { return !(a = naTela([p = u.programa, no, entrada] { return acaoNoNo(p, no, entrada); })).empty(); }))
        << "no popup of a kind for " << no;
    u.feitas.insert(a);
    if (!item.empty()) {
      // (The menu shows a name's underscores as mnemonics.)
      std::string titulo = item;
      titulo.erase(std::remove(titulo.begin(), titulo.end(), '_'), titulo.end());
      u.abreSubmenu(entrada);
      u.escolhe(titulo);
      return;
    }
    const size_t seta = entrada.find(" > ");
    if (seta == std::string::npos) {
      u.escolhe(entrada);
      return;
    }
    u.abreSubmenu(entrada.substr(0, seta));
    u.escolhe(entrada.substr(seta + 3));
  };
}

// The same, for the node of the first object of a list of the project (its name as the program
// gave it), once there is one (a load hands its object over when its process ends).
std::function<void(Usuario&)> naArvore(const Lista* (Projeto::*lista)() const, const std::string& entrada,
                                       const std::string& item = "")
{
  return [lista, entrada, item](Usuario& u) {
    std::string no;
    esperaAte([&] {
      no = naTela([p = u.programa, lista]() -> std::string {
        // The project is taken apart from the call: gcc 12's vptr check of a member access that
        // is the object of a member-function pointer call, inside a lambda, checks a temporary it
        // never set, and reports an invalid vptr on a sound object.
        Projeto* projeto = p->projeto;
        const Lista* l = (projeto->*lista)();
        return l && l->getNumero() > 0 ? l->get(0)->getNome() : "";
      });
      return !no.empty();
    });
    naArvore(no, entrada, item)(u);
  };
}

// Waits until the project's list holds as many objects as given (a load hands its object over
// when its process ends).
std::function<void(Usuario&)> esperaNaLista(const Lista* (Projeto::*lista)() const, int numero)
{
  return [lista, numero](Usuario& u) {
    int ha = -1;
    EXPECT_TRUE(esperaAte([&] {
      ha = naTela([p = u.programa, lista] {
        Projeto* projeto = p->projeto;
        const Lista* l = (projeto->*lista)();
        return l ? l->getNumero() : -1;
      });
      return ha == numero;
    })) << "the project's list holds " << ha << " objects, not " << numero;
  };
}

// A horizon over the loaded volume and a well, added to the project as their loads add them (a
// horizon is tracked or read from a file, a well's path read from a file or a remote service).
void criaHorizonteEPoco(Usuario& u)
{
  naTela([p = u.programa] {
    Projeto* projeto = p->projeto;
    VolumeUChar* v = dynamic_cast<VolumeUChar*>(projeto->getVolumes()->get(0));
    Horizonte* h = new Horizonte();
    h->setNome("topo");
    h->setGrid(*v->getGrid());
    h->setVolume(v);
    projeto->adicionaHorizonte(h);
    anunciaObjeto(projeto, h);
    Poco* poco = new Poco();
    poco->setNome("poco1");
    projeto->adicionaPoco(poco);
    anunciaObjeto(projeto, poco);
    return 0;
  });
}

// The read-out's box where the view draws it, and the share of its pixels in the colour given (or
// in the colour most of it has).
Leitura leituraNaTela(Usuario& u, unsigned long cor, bool corDada, const std::function<bool(unsigned long)>& aceita = nullptr)
{
  Leitura l;
  Programa* p = u.programa;
  l.caixa = naTela([p]() -> Retangulo {
    JanelaVisualizacao* jv = p->janelaVisualizacao;
    ObjectValuePicking* h = jv->getObjectValuePicking();
    GtkWidget* area = kelgtkWidget(jv->getCanvas());
    const std::pair<int, int> c = centroDe(area);
    const std::vector<std::string> linhas = h->linhas();
    if (c.first < 0 || linhas.empty())
      return {};
    size_t maior = 0;
    for (const std::string& s : linhas)
      maior = std::max(maior, s.size());
    const int w = gtk_widget_get_allocated_width(area), a = gtk_widget_get_allocated_height(area);
    double esquerda, direita, topo, base;
    ObjectValuePicking::caixa(static_cast<int>(linhas.size()), static_cast<int>(maior), w, a, &esquerda, &direita,
                              &topo, &base);
    // From the view's -1..1 (y up) to the screen's pixels (y down), a few pixels inside the frame.
    const int x0 = c.first - w / 2 + static_cast<int>((esquerda + 1.0) / 2.0 * w) + 3;
    const int x1 = c.first - w / 2 + static_cast<int>((direita + 1.0) / 2.0 * w) - 3;
    const int y0 = c.second - a / 2 + static_cast<int>((1.0 - std::max(topo, base)) / 2.0 * a) + 3;
    const int y1 = c.second - a / 2 + static_cast<int>((1.0 - std::min(topo, base)) / 2.0 * a) - 3;
    return {x0, y0, x1 - x0, y1 - y0};
  });
  if (l.caixa.largura <= 0 || l.caixa.altura <= 0)
    return l;
  const std::vector<unsigned long> v = u.tela(l.caixa);
  if (v.empty())
    return l;
  std::map<unsigned long, size_t> contagem;
  for (unsigned long px : v)
    ++contagem[px];
  if (!corDada) {
    size_t mais = 0;
    for (const auto& [c, n] : contagem)
      if (n > mais && (!aceita || aceita(c))) {
        mais = n;
        cor = c;
      }
  }
  l.cor = cor;
  l.parte = static_cast<double>(contagem[cor]) / static_cast<double>(v.size());
  return l;
}

// "Consulta de Valor", the top view fitted, a click in the middle of the view (on the time slice
// made before): the read-out's box comes up, filled with one colour.
void mostraLeitura(Usuario& u)
{
  for (int id : {20, 17, 16})
    naVista(id)(u);
  Programa* p = u.programa;
  // The view before the click, to tell which pixels the box changed.
  const Retangulo vista = naTela([p]() -> Retangulo {
    GtkWidget* area = kelgtkWidget(p->janelaVisualizacao->getCanvas());
    const std::pair<int, int> c = centroDe(area);
    const int l = gtk_widget_get_allocated_width(area), a = gtk_widget_get_allocated_height(area);
    return {c.first - l / 2, c.second - a / 2, l, a};
  });
  const std::vector<unsigned long> antesV = u.tela(vista);
  u.clicaEm({vista.cx(), vista.cy()});
  EXPECT_TRUE(esperaAte([&] {
    if (!naTela([p] { return p->janelaVisualizacao->getObjectValuePicking()->isMostrado(); }))
      return false;
    // The pixels of the box's place that the click changed: most of them show the box's fill.
    // (Objects of the view may be drawn across the box, and elsewhere in its colour.)
    const Retangulo caixa = leituraNaTela(u, 0, false).caixa;
    const std::vector<unsigned long> depois = u.tela(caixa);
    if (caixa.largura <= 0 || caixa.x < vista.x || caixa.y < vista.y || caixa.x + caixa.largura > vista.x + vista.largura ||
        caixa.y + caixa.altura > vista.y + vista.altura ||
        antesV.size() != static_cast<size_t>(vista.largura) * static_cast<size_t>(vista.altura) ||
        depois.size() != static_cast<size_t>(caixa.largura) * static_cast<size_t>(caixa.altura))
      return false;
    std::map<unsigned long, size_t> novas;
    size_t mudou = 0;
    for (int y = 0; y < caixa.altura; ++y)
      for (int x = 0; x < caixa.largura; ++x) {
        const unsigned long a = antesV[static_cast<size_t>(caixa.y - vista.y + y) * static_cast<size_t>(vista.largura) +
                                       static_cast<size_t>(caixa.x - vista.x + x)];
        const unsigned long d = depois[static_cast<size_t>(y) * static_cast<size_t>(caixa.largura) + static_cast<size_t>(x)];
        if (a != d) {
          ++mudou;
          ++novas[d];
        }
      }
    unsigned long cor = 0;
    size_t mais = 0;
    for (const auto& [c, n] : novas)
      if (n > mais) {
        mais = n;
        cor = c;
      }
    u.leitura = leituraNaTela(u, cor, true);
    return mudou > depois.size() / 10 && mais > mudou * 7 / 10;
  })) << "the read-out's box is not on the screen (" << u.leitura.parte << " of " << u.leitura.caixa.texto()
      << " in one colour)";
  u.fotografa("janelas_gerenciador_leitura.png");
}

// Where the box was, hardly a pixel of its colour is left.
void leituraSaiu(Usuario& u)
{
  ASSERT_GT(u.leitura.caixa.largura, 0) << "no read-out was shown";
  Leitura agora;
  EXPECT_TRUE(esperaAte([&] {
    const std::vector<unsigned long> v = u.tela(u.leitura.caixa);
    const size_t n = static_cast<size_t>(std::count(v.begin(), v.end(), u.leitura.cor));
    agora.parte = v.empty() ? 1.0 : static_cast<double>(n) / static_cast<double>(v.size());
    return agora.parte < 0.05;
  })) << "the read-out's box stays on the screen (" << agora.parte << " of " << u.leitura.caixa.texto()
          << " in its colour)";
  u.fotografa("janelas_gerenciador_sem_leitura.png");
}

// The project's file in its folder, once saved.
std::function<void(Usuario&, Window)> comProjetoSalvo(const std::string& pasta)
{
  return [pasta](Usuario& u, Window w) {
    std::string pcq;
    EXPECT_TRUE(esperaAte([&] {
      GDir* d = g_dir_open(pasta.c_str(), 0, nullptr);
      for (const char* n = d ? g_dir_read_name(d) : nullptr; n; n = g_dir_read_name(d))
        if (g_str_has_suffix(n, ".pcq"))
          pcq = pasta + "/" + n;
      if (d)
        g_dir_close(d);
      return !pcq.empty();
    })) << "no project saved in " << pasta;
    comArquivo(pcq)(u, w);
  };
}

// A button of the project window's page, a line of its list chosen first.
std::function<void(Usuario&)> naPagina(KelElement* Programa::*pagina, KelElement* Programa::*lista, int linha,
                                       const std::string& botao)
{
  return [=](Usuario& u) {
    if (lista)
      naTela([&u, lista, linha] {
        KelSetAttributeFormatted(u.programa->*lista, "VALUE", "%d", linha);
        return 0;
      });
    u.botao(pagina, botao);
  };
}

std::function<void(Usuario&)> pelaBarra(const std::string& janela, const std::string& topo, const std::string& item)
{
  return [=](Usuario& u) { u.menu(janela, topo, item); };
}

// An entry of a submenu of the main view's menu bar.
std::function<void(Usuario&)> noSubmenuDaVista(const std::string& topo, const std::string& submenu,
                                               const std::string& item)
{
  return [=](Usuario& u) { u.menu(kVista, topo, item, submenu); };
}

// A button of one of the project window's pages, by the page's class (a line of its list chosen
// first, when linha is not 0).
// (The first button of its title on the page, or as many others after as "ordem" says.)
template <class A>
std::function<void(Usuario&)> naAba(int linha, const std::string& botao, int ordem = 0)
{
  return [=](Usuario& u) {
    Programa* p = u.programa;
    KelElement* pg = naTela([p, linha] {
      A* a = p->template aba<A>();
      if (linha)
        KelSetAttributeFormatted(a->getLista(), "VALUE", "%d", linha);
      return a->getPagina();
    });
    u.botao(pg, botao, ordem);
  };
}

TEST_P(JanelasSobGerenciador, CadaJanelaPertenceASeuPaiEFicaNaTela)
{
  // The files the walk opens.
  // Large enough that a run started on it is still running when the user looks at its window.
  apoio_segy::Cubo cubo;
  cubo.grade(10, 69, 1, 100, 159, 1, 0);
  cubo.amostras = 200;
  cubo.byteLine = 193;
  cubo.byteCrossline = 197;
  const std::string segy = pasta + "/cubo.sgy";
  cubo.grava(segy);
  // Every trace at the same inline and crossline: no grid can be made of it.
  apoio_segy::Cubo semGrade;
  semGrade.nos.assign(4, {10, 100});
  const std::string repetido = pasta + "/repetido.sgy";
  semGrade.grava(repetido);
  // A 3 x 3 mesh of rays whose velocity model lies under the cube's corner: the rays' cells are
  // inlines 11..14 and crosslines 101..104, and the model's depth holds the cube's times.
  Modelo modelo;
  modelo.posX = -100;
  modelo.posY = -200;
  modelo.n1 = 600;
  modelo.n2 = 300;
  modelo.n3 = 100;
  const std::string raios = preparaRaios(pasta, "malha", malha(3, 3, [](int, int, int) { return 0.0f; }), 3, 8, modelo);

  // A horizon's points, one a line (inline, crossline, time), over the cube's first lines.
  std::string linhas;
  for (int il = 10; il < 13; ++il)
    for (int xl = 100; xl < 103; ++xl)
      linhas += std::to_string(il) + " " + std::to_string(xl) + " " + std::to_string(100 + il + xl) + "\n";
  const std::string pontos = pasta + "/pontos.xyz";
  escreveArquivo(pontos, linhas);

  const std::string P = kProjeto, V = kVista;
  const std::string N = "Novo Projeto", Q = "Salvar arquivo quantizado";
  const std::string editor = "Janela de Edição de Horizontes -> topo";
  const std::string G = "Definicao do Grid do Volume";
  const std::vector<Linha> tabela = {
      {"", DIALOGO, "Vista: aba Projeto, sem projeto", V, notaResumoSemProjeto, nullptr},
      // The project window, without a project: a new project given up at its last form.
      {N, DIALOGO, "Projeto > Novo", P, pelaBarra(P, "Projeto", "Novo"), comBotao("..."), true},
      {"Selecione um Diretório para a Criação da Pasta do Novo Projeto", ESCOLHA, "Novo Projeto > ...", N, nullptr,
       nullptr},
      {N, DIALOGO, "(de volta)", P, nullptr, comCampos({"sem_uso", pasta}, "Ok")},
      {"Grid do projeto", DIALOGO, "Novo Projeto > Ok", P, nullptr, comElemento("kelDataEntryOkButton")},
      {"Grid do projeto", MENSAGEM, "Grid do projeto > Ok com incrementos 0", P, nullptr, nullptr},
      {"Grid do projeto", DIALOGO, "(de volta)", P, nullptr,
       comCampos({"10", "29", "1", "100", "119", "1", "0", "196", "4"}, "kelDataEntryOkButton")},
      {"Posicionamento do Grid", DIALOGO, "Grid do projeto > Ok", P, nullptr, nullptr},
      {"Abrir projeto", ESCOLHA, "Projeto > Abrir", P, pelaBarra(P, "Projeto", "Abrir"), nullptr},
      {"Conexão com o Galmora", DIALOGO, "Projeto > Criar de arquivo GM", P,
       pelaBarra(P, "Projeto", "Criar de arquivo GM"), nullptr},
      {"Tarn", DIALOGO, "Ajuda > Sobre...", P, pelaBarra(P, "Ajuda", "Sobre..."), nullptr},
      {"Visualização de Superfície", JANELA, "Janelas > Superficie", P, pelaBarra(P, "Janelas", "Superficie"),
       nullptr},
      {"Visualização Volumétrica", JANELA, "Janelas > Volume", P, pelaBarra(P, "Janelas", "Volume"), nullptr},
      // A SEG-Y file of which no grid can be made: the error said, the reading parameters back,
      // given up by their close box.
      {"Criar projeto a partir de arquivo", ESCOLHA, "Projeto > Criar de arquivo (traços sem grade)", P,
       pelaBarra(P, "Projeto", "Criar de arquivo"), comArquivo(repetido)},
      {"Parâmetros de Leitura de Arquivo SEGY", DIALOGO, "Criar de arquivo, traços sem grade", P, nullptr,
       comBotao("Ok")},
      {"Erro na criacao do arquivo SegY", MENSAGEM, "Parâmetros de Leitura > Ok, traços sem grade", P, nullptr,
       nullptr},
      {"Parâmetros de Leitura de Arquivo SEGY", DIALOGO, "(de volta)", P, nullptr, nullptr},
      // A project made from a SEG-Y file.
      {"Criar projeto a partir de arquivo", ESCOLHA, "Projeto > Criar de arquivo", P,
       pelaBarra(P, "Projeto", "Criar de arquivo"), comArquivo(segy)},
      {"Parâmetros de Leitura de Arquivo SEGY", DIALOGO, "Criar de arquivo, um SEG-Y escolhido", P, nullptr,
       comBotao("Ok")},
      {N, DIALOGO, "Parâmetros de Leitura > Ok", P, nullptr, comCampos({"caminhada", pasta}, "Ok")},
      {"Grid do projeto", DIALOGO, "Novo Projeto > Ok (a grade do arquivo)", P, nullptr,
       comElemento("kelDataEntryOkButton")},
      {"Posicionamento do Grid", DIALOGO, "Grid do projeto > Ok (os cantos do arquivo)", P, nullptr,
       comElemento("kelDataEntryOkButton")},
      {"", DIALOGO, "Vista: aba Projeto, com o projeto", V, resumoMostraOProjeto, nullptr},
      {"", DIALOGO, "Vista: aba Dados, com o projeto", V, notaDados, nullptr},
      // The project window's pages, with the project.
      {"Propriedades do arquivo", MENSAGEM, "Arquivos > Propriedades", P,
       naPagina(&Programa::abaArquivos, &Programa::listaArquivos, 1, "Propriedades"), nullptr},
      {"Associar arquivo", ESCOLHA, "Arquivos > Associar", P, naAba<AbaArquivos>(0, "Associar"), nullptr},
      {"Arquivo", DIALOGO, "Arquivos > Remover", P,
       naPagina(&Programa::abaArquivos, &Programa::listaArquivos, 1, "Remover"), nullptr},
      {"Atributo", DIALOGO, "Arquivos > Atributo", P,
       naPagina(&Programa::abaArquivos, &Programa::listaArquivos, 1, "Atributo"), comLinha(6)},
      {"Selecionar arquivo de atributo", ESCOLHA, "Atributo > Coerência Direcional", P, nullptr,
       comArquivo(pasta + "/coerencia.sgy", true)},
      {"Processo", PROCESSO, "Selecionar arquivo de atributo > Salvar", P, nullptr, comBotao("Cancela")},
      {"Quantizacao", DIALOGO, "Arquivos > Quantizar", P,
       naPagina(&Programa::abaArquivos, &Programa::listaArquivos, 1, "Quantizar"), comBotao("Ok")},
      {Q, ESCOLHA, "Quantizacao > Ok", P, nullptr, comArquivo(pasta + "/quantizado.dvp")},
      {"Erro na Quantização", MENSAGEM, "Salvar arquivo quantizado, outro sufixo", P, nullptr, nullptr},
      {Q, ESCOLHA, "(de volta, com o nome)", P, nullptr,
       [d = pasta](Usuario& u, Window w) {
         EXPECT_EQ(u.nomeNaEscolha(w), "quantizado.dvp") << "the refused name is not kept";
         comArquivo(d + "/quantizado.sgy", true)(u, w);
       }},
      {"Processo", PROCESSO, "Salvar arquivo quantizado > Salvar", P, nullptr, continuaAteOFim},
      {"", DIALOGO, "Vista: aba Dados, com o arquivo quantizado", V, dadosMostramOArquivoNovo, nullptr},
      // The files through their popups in the view's tree of data: one attribute run to its end.
      {"Propriedades do arquivo", MENSAGEM, "Vista: Dados > arquivo > Propriedades", V,
       naArvore(&Projeto::getArquivos, "Propriedades"), nullptr},
      {"Associar arquivo", ESCOLHA, "Vista: Dados > Arquivos > Associar", V, naArvore("Arquivos", "Associar"), nullptr},
      {"Selecionar arquivo de atributo", ESCOLHA, "Vista: Dados > arquivo > Atributo > Envelope", V,
       naArvore(&Projeto::getArquivos, "Atributo > Envelope"), comArquivo(pasta + "/envelope.sgy", true)},
      {"Processo", PROCESSO, "Selecionar arquivo de atributo > Salvar (Envelope)", V, nullptr, continuaAteOFim},
      {"Selecionar arquivo de atributo", ESCOLHA, "Vista: Dados > arquivo > Atributo > Fase Instantânea", V,
       naArvore(&Projeto::getArquivos, "Atributo > Fase Instantânea"), comArquivo(pasta + "/fase.sgy", true)},
      {"Processo", PROCESSO, "Selecionar arquivo de atributo > Salvar (Fase Instantânea)", V, nullptr, continuaAteOFim},
      {"Selecionar arquivo de atributo", ESCOLHA, "Vista: Dados > arquivo > Atributo > Freqüência Instantânea", V,
       naArvore(&Projeto::getArquivos, "Atributo > Freqüência Instantânea"), comArquivo(pasta + "/frequencia.sgy", true)},
      {"Processo", PROCESSO, "Selecionar arquivo de atributo > Salvar (Freqüência Instantânea)", V, nullptr, continuaAteOFim},
      {"Selecionar arquivo de atributo", ESCOLHA, "Vista: Dados > arquivo > Atributo > Fase (ajustada)", V,
       naArvore(&Projeto::getArquivos, "Atributo > Fase (ajustada)"), comArquivo(pasta + "/fase_ajustada.sgy", true)},
      {"Processo", PROCESSO, "Selecionar arquivo de atributo > Salvar (Fase (ajustada))", V, nullptr, continuaAteOFim},
      {"Quantizacao", DIALOGO, "Vista: Dados > arquivo > Quantizar", V, naArvore(&Projeto::getArquivos, "Quantizar"),
       comBotao("Ok")},
      {Q, ESCOLHA, "Quantizacao > Ok", V, nullptr, comArquivo(pasta + "/quantizado_popup.sgy", true)},
      {"Processo", PROCESSO, "Salvar arquivo quantizado > Salvar", V, nullptr, continuaAteOFim},
      {"Conexão com o Galmora", DIALOGO, "Projeto > Conectar", P, naPagina(&Programa::abaProjeto, nullptr, 0, "Conectar"),
       nullptr},
      {"Semente", DIALOGO, "Sementes > Nova", P, naPagina(&Programa::abaSementes, nullptr, 0, "Nova"),
       comCampos({"40", "130", "100"}, "kelDataEntryOkButton")},
      {"Seleção de cor", DIALOGO, "Sementes > Cor", P,
       naPagina(&Programa::abaSementes, &Programa::listaSementes, 1, "Cor"), nullptr},
      {"Sementes", MENSAGEM, "Sementes > Propriedades", P,
       naPagina(&Programa::abaSementes, &Programa::listaSementes, 1, "Propriedades"), nullptr},
      {"Lut1D", DIALOGO, "Luts 1D > Nova", P, naPagina(&Programa::abaLuts1D, nullptr, 0, "Nova"),
       comCampos({"nova"}, "kelDataEntryOkButton")},
      {"Lut1D_Padrao", DIALOGO, "Luts 1D > Editar (uma tabela padrão)", P,
       naPagina(&Programa::abaLuts1D, &Programa::listaLuts1D, 1, "Editar"), comBotao(" Sim ")},
      {"Lut1D", DIALOGO, "Lut1D_Padrao > Sim (o nome da cópia)", P, nullptr, comElemento("kelDataEntryOkButton")},
      {"Cópia de Lut1D_Padrao", JANELA, "Lut1D > Ok", P, nullptr, nullptr},
      {"Renomear", DIALOGO, "Luts 1D > Renomear (a tabela nova)", P,
       naPagina(&Programa::abaLuts1D, &Programa::listaLuts1D, Projeto::NUMERO_LUTS_PADRAO + 1, "Renomear"), nullptr},
      {"Lut1D", MENSAGEM, "Luts 1D > Remover (a tabela nova)", P,
       naAba<AbaLuts1D>(Projeto::NUMERO_LUTS_PADRAO + 1, "Remover"), nullptr},
      {"Salvar arquivo Lut 1D", ESCOLHA, "Luts 1D > Salvar", P, naAba<AbaLuts1D>(1, "Salvar"), nullptr},
      {"Abrir arquivo Lut 1D", ESCOLHA, "Luts 1D > Carregar", P,
       naPagina(&Programa::abaLuts1D, nullptr, 0, "Carregar"), nullptr},
      {"Lut2D", DIALOGO, "Luts 2D > Nova", P, naPagina(&Programa::abaLuts2D, nullptr, 0, "Nova"),
       comCampos({"nova2d"}, "kelDataEntryOkButton")},
      {"Tabela de Cores e Opacidade 2D", JANELA, "Luts 2D > Editar", P, naPagina(&Programa::abaLuts2D, &Programa::listaLuts2D, 1, "Editar"),
       nullptr},
      {"Renomear", DIALOGO, "Luts 2D > Renomear", P, naAba<AbaLuts2D>(1, "Renomear"), nullptr},
      {"Lut2D", MENSAGEM, "Luts 2D > Remover", P, naAba<AbaLuts2D>(1, "Remover"), nullptr},
      {"Salvar arquivo Lut 2D", ESCOLHA, "Luts 2D > Salvar", P, naAba<AbaLuts2D>(1, "Salvar"), nullptr},
      {"Abrir arquivo Lut 2D", ESCOLHA, "Luts 2D > Carregar", P, naAba<AbaLuts2D>(0, "Carregar"), nullptr},
      {"Abrir arquivo de raios", ESCOLHA, "Raios > Carregar", P, naPagina(&Programa::abaRaios, nullptr, 0, "Carregar"),
       nullptr},
      // The main view's menus and buttons.
      {"Projeto", DIALOGO, "Vista: Projeto > Novo", V, pelaBarra(V, "Projeto", "Novo"), nullptr},
      {"Projeto", DIALOGO, "Vista: botão Novo Projeto", V, naVista(28), nullptr},
      {"Conexão com o Galmora", DIALOGO, "Vista: Projeto > Criar de Arquivo Galmora...", V,
       pelaBarra(V, "Projeto", "Criar de Arquivo Galmora..."), nullptr},
      {"Criar projeto a partir de arquivo", ESCOLHA, "Vista: Projeto > Criar de Arquivo...", V,
       pelaBarra(V, "Projeto", "Criar de Arquivo..."), nullptr},
      {"Abrir projeto", ESCOLHA, "Vista: Projeto > Abrir...", V, pelaBarra(V, "Projeto", "Abrir..."), nullptr},
      {"Projeto", DIALOGO, "Vista: Projeto > Fechar", V, pelaBarra(V, "Projeto", "Fechar"), nullptr},
      {"Projeto", DIALOGO, "Projeto > Fechar", P, pelaBarra(P, "Projeto", "Fechar"), nullptr},
      {"", DIALOGO, "Janelas > Visualizacao", P, pelaBarra(P, "Janelas", "Visualizacao"), nullptr},
      // The view's options, each undone by the next.
      {"", DIALOGO, "Vista: Opções > Cor de fundo > Fundo Branco", V,
       noSubmenuDaVista("Opções", "Cor de fundo", "Fundo Branco"), nullptr},
      {"", DIALOGO, "Vista: Opções > Cor de fundo > Fundo Preto", V,
       noSubmenuDaVista("Opções", "Cor de fundo", "Fundo Preto"), nullptr},
      {"", DIALOGO, "Vista: Opções > Grid do Projeto > Grid Invisível", V,
       noSubmenuDaVista("Opções", "Grid do Projeto", "Grid Invisível"), nullptr},
      {"", DIALOGO, "Vista: Opções > Grid do Projeto > Grid Visível", V,
       noSubmenuDaVista("Opções", "Grid do Projeto", "Grid Visível"), nullptr},
      {"Visualização Volumétrica", JANELA, "Vista: Janelas > Janela Volume...", V,
       pelaBarra(V, "Janelas", "Janela Volume..."), nullptr},
      {"Selecao de Ponto de Luz", JANELA, "Vista: Opções > Direção de Iluminação", V,
       pelaBarra(V, "Opções", "Direção de Iluminação"), nullptr},
      {"Fatores de Escala", DIALOGO, "Vista: Opções > Fatores de Escala...", V,
       pelaBarra(V, "Opções", "Fatores de Escala..."), nullptr},
      {"Visao Estereo", DIALOGO, "Vista: Opções > Estereo...", V, pelaBarra(V, "Opções", "Estereo..."), nullptr},
      {"Conexão com o Galmora", DIALOGO, "Vista: Conexões > Conectar com Galmora...", V,
       pelaBarra(V, "Conexões", "Conectar com Galmora..."), nullptr},
      {"Tarn", DIALOGO, "Vista: Ajuda > Sobre...", V, pelaBarra(V, "Ajuda", "Sobre..."), nullptr},
      {"Abrir projeto", ESCOLHA, "Vista: botão Abrir Projeto", V, naVista(27), nullptr},
      // The main view's browser: a volume loaded from the quantised file, then looked at.
      {"Arquivo", DIALOGO, "Vista: Objetos > Volumes > Carregar", V, naArvore("Volumes", "Carregar"), comLinha(1)},
      {G, DIALOGO, "Arquivo > Ok", V, nullptr, naAbaComBotao("Area", "Editar..."), true},
      {"Editar Inline e Xline", DIALOGO, "Definicao do Grid do Volume > Area > Editar...", G, nullptr,
       comBotao("Fechar")},
      {G, DIALOGO, "(de volta)", V, nullptr, naAbaComBotao("Tempo", "Editar...", 1), true},
      {"Editar Tempo", DIALOGO, "Definicao do Grid do Volume > Tempo > Editar...", G, nullptr, comBotao("Fechar")},
      {G, DIALOGO, "(de volta)", V, nullptr, comBotao("Confirma")},
      {"Volume", DIALOGO, "Definicao do Grid do Volume > Confirma (o nome)", V, nullptr,
       comCampos({"volume"}, "kelDataEntryOkButton")},
      {"Volume", MENSAGEM, "Vista: Objetos > volume > Propriedades", V, naArvore("volume", "Propriedades"), nullptr},
      {"Salvar volume", ESCOLHA, "Vista: Objetos > volume > Salvar", V, naArvore("volume", "Salvar"), nullptr},
      {"Volume", MENSAGEM, "Volumes > Propriedades", P,
       naPagina(&Programa::abaVolumes, &Programa::listaVolumes, 1, "Propriedades"), nullptr},
      {"Filtro", DIALOGO, "Volumes > Filtro", P, naAba<AbaVolumes>(1, "Filtro"), nullptr},
      // Objects made from the view's tree of objects, then looked at through their popups.
      {"Fatia", DIALOGO, "Vista: Objetos > Fatias > Criar", V, naArvore("Fatias", "Criar"), comLinha(1)},
      {"Fatia", MENSAGEM, "Fatia > Ok (a orientação)", V, nullptr,
       [](Usuario& u, Window w) {
         u.botaoDoDialogo(w, naTela([p = u.programa] { return std::string(p->projeto->getEixoX()); }));
       }},
      {"Fatia", DIALOGO, "Fatia > Tempo (a posição)", V, nullptr, comElemento("kelDataEntryOkButton")},
      {"Fatia", MENSAGEM, "Vista: Objetos > fatia > Propriedades", V, naArvore(&Projeto::getFatias, "Propriedades"), nullptr},
      {"Renomear", DIALOGO, "Vista: Objetos > fatia > Renomear", V, naArvore(&Projeto::getFatias, "Renomear"), nullptr},
      {"Animação", JANELA, "Vista: Objetos > fatia > Animar", V, naArvore(&Projeto::getFatias, "Animar"), nullptr},
      {"Volumes para Comparação", DIALOGO, "Vista: Objetos > fatia > Comparar", V, naArvore(&Projeto::getFatias, "Comparar"),
       comLinha(1)},
      {"Comparação", JANELA, "Volumes para Comparação > Ok", V, nullptr, nullptr},
      {"Probe -- Selecionar Volume", DIALOGO, "Vista: Objetos > Probes > Criar", V, naArvore("Probes", "Criar"),
       comLinha(1)},
      {"Probe (Posição)", DIALOGO, "Probe -- Selecionar Volume > Ok", V, nullptr,
       comElemento("kelDataEntryOkButton")},
      {"Probe", MENSAGEM, "Vista: Objetos > probe > Propriedades", V, naArvore(&Projeto::getProbes, "Propriedades"),
       nullptr},
      {"Poligonal -- Selecionar Volume", DIALOGO, "Vista: Objetos > Poligonais > Criar", V,
       naArvore("Poligonais", "Criar"), comLinha(1)},
      {"Nome da Nova Poligonal", DIALOGO, "Poligonal -- Selecionar Volume > Ok", V, nullptr,
       comCampos({"pol"}, "kelDataEntryOkButton")},
      {"Propriedades da Fatia Poligonal", MENSAGEM, "Vista: Objetos > pol > Propriedades", V,
       naArvore("pol", "Propriedades"), nullptr},
      // The switches of the objects' popups, each turned and turned back: each is a change the
      // copy must hold.
      {"", DIALOGO, "Vista: Objetos > fatia > Visível", V, naArvore(&Projeto::getFatias, "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > fatia > Visível (de volta)", V, naArvore(&Projeto::getFatias, "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > fatia > Mostrar Grade", V, naArvore(&Projeto::getFatias, "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > fatia > Mostrar Grade (de volta)", V, naArvore(&Projeto::getFatias, "Mostrar Grade"),
       nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Visível", V, naArvore(&Projeto::getProbes, "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Visível (de volta)", V, naArvore(&Projeto::getProbes, "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Mostrar Grade", V, naArvore(&Projeto::getProbes, "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Mostrar Grade (de volta)", V, naArvore(&Projeto::getProbes, "Mostrar Grade"),
       nullptr},
      {"", DIALOGO, "Vista: Objetos > pol > Visível", V, naArvore("pol", "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > pol > Visível (de volta)", V, naArvore("pol", "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > pol > Mostrar Grade", V, naArvore("pol", "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > pol > Mostrar Grade (de volta)", V, naArvore("pol", "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > volume > Visível", V, naArvore("volume", "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > volume > Visível (de volta)", V, naArvore("volume", "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > volume > Mostrar Grade", V, naArvore("volume", "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > volume > Mostrar Grade (de volta)", V, naArvore("volume", "Mostrar Grade"), nullptr},
      {"Renomear", DIALOGO, "Vista: Objetos > probe > Renomear", V, naArvore(&Projeto::getProbes, "Renomear"), nullptr},
      {"Renomear", DIALOGO, "Vista: Objetos > pol > Renomear", V, naArvore("pol", "Renomear"), nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Maximizar", V, naArvore(&Projeto::getProbes, "Maximizar"), nullptr},
      // Another table and the volume (the one there is) chosen from the objects' submenus.
      {"", DIALOGO, "Vista: Objetos > fatia > Luts 1D > Lut1D_Padrao_Inv", V,
       naArvore(&Projeto::getFatias, "Luts 1D", "Lut1D_Padrao_Inv"), nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Luts 1D > Lut1D_Padrao_Inv", V,
       naArvore(&Projeto::getProbes, "Luts 1D", "Lut1D_Padrao_Inv"), nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Volume > volume", V, naArvore(&Projeto::getProbes, "Volume", "volume"),
       nullptr},
      {"", DIALOGO, "Vista: Objetos > pol > Luts 1D > Lut1D_Padrao_Inv", V,
       naArvore("pol", "Luts 1D", "Lut1D_Padrao_Inv"), nullptr},
      {"", DIALOGO, "Vista: Objetos > pol > Volume > volume", V, naArvore("pol", "Volume", "volume"), nullptr},
      // The pages of the objects just made: each step of a slice, a probe or a seed is a change
      // the copy must hold.
      {"", DIALOGO, "Fatias > +", P, naAba<AbaFatias>(1, "+"), nullptr},
      {"", DIALOGO, "Fatias > -", P, naAba<AbaFatias>(1, "-"), nullptr},
      {"Fatia", MENSAGEM, "Fatias > Propriedades", P, naAba<AbaFatias>(1, "Propriedades"), nullptr},
      // The position's "+" and "-" of each axis, then the size's: each button its own row.
      {"", DIALOGO, "Probes > Posição > Inline +", P, naAba<AbaProbes>(1, "+", 0), nullptr},
      {"", DIALOGO, "Probes > Posição > Inline -", P, naAba<AbaProbes>(1, "-", 0), nullptr},
      {"", DIALOGO, "Probes > Posição > Crossline +", P, naAba<AbaProbes>(1, "+", 1), nullptr},
      {"", DIALOGO, "Probes > Posição > Crossline -", P, naAba<AbaProbes>(1, "-", 1), nullptr},
      {"", DIALOGO, "Probes > Posição > Tempo +", P, naAba<AbaProbes>(1, "+", 2), nullptr},
      {"", DIALOGO, "Probes > Posição > Tempo -", P, naAba<AbaProbes>(1, "-", 2), nullptr},
      {"", DIALOGO, "Probes > Tamanho > Inline +", P, naAba<AbaProbes>(1, "+", 3), nullptr},
      {"", DIALOGO, "Probes > Tamanho > Inline -", P, naAba<AbaProbes>(1, "-", 3), nullptr},
      {"", DIALOGO, "Probes > Tamanho > Crossline +", P, naAba<AbaProbes>(1, "+", 4), nullptr},
      {"", DIALOGO, "Probes > Tamanho > Crossline -", P, naAba<AbaProbes>(1, "-", 4), nullptr},
      {"", DIALOGO, "Probes > Tamanho > Tempo +", P, naAba<AbaProbes>(1, "+", 5), nullptr},
      {"", DIALOGO, "Probes > Tamanho > Tempo -", P, naAba<AbaProbes>(1, "-", 5), nullptr},
      {"Probe", MENSAGEM, "Probes > Propriedades", P, naAba<AbaProbes>(1, "Propriedades"), nullptr},
      {"", DIALOGO, "Sementes > Inline +", P, naAba<AbaSementes>(1, "+", 0), nullptr},
      {"", DIALOGO, "Sementes > Inline -", P, naAba<AbaSementes>(1, "-", 0), nullptr},
      {"", DIALOGO, "Sementes > Crossline +", P, naAba<AbaSementes>(1, "+", 1), nullptr},
      {"", DIALOGO, "Sementes > Crossline -", P, naAba<AbaSementes>(1, "-", 1), nullptr},
      {"", DIALOGO, "Sementes > Tempo +", P, naAba<AbaSementes>(1, "+", 2), nullptr},
      {"", DIALOGO, "Sementes > Tempo -", P, naAba<AbaSementes>(1, "-", 2), nullptr},
      {"Propriedades da Poligonal", MENSAGEM, "Poligonal > Propriedades", P,
       naAba<AbaPoligonal>(1, "Propriedades"), nullptr},
      // A vertex added, moved and taken out again through the page's own dialogs.
      {"Adicionar Ponto", DIALOGO, "Poligonal > + Vertice", P, naAba<AbaPoligonal>(1, "+ Vertice"),
       comElemento("kelDataEntryOkButton")},
      {"Selecionar ponto (inline,crossline)", DIALOGO, "Poligonal > Editar", P, naAba<AbaPoligonal>(1, "Editar"),
       comLinha(1)},
      {"Editar Ponto", DIALOGO, "Selecionar ponto > Ok", P, nullptr, comElemento("kelDataEntryOkButton")},
      {"Selecionar ponto (inline,crossline)", DIALOGO, "Poligonal > - Vertice", P,
       naAba<AbaPoligonal>(1, "- Vertice"), comLinha(1)},
      {"Poligonal -- Selecionar Volume", DIALOGO, "Poligonal > Criar", P, naAba<AbaPoligonal>(0, "Criar"), nullptr},
      {"Poligonal -- Selecionar Volume", DIALOGO, "Poligonal > Criar de Semente", P,
       naAba<AbaPoligonal>(0, "Criar de Semente"), nullptr},
      {"Sementes", MENSAGEM, "Vista: Objetos > semente > Propriedades", V,
       naArvore("(40, 130, 100.000)", "Propriedades"), nullptr},
      // The colour dialog is kept between showings: shown again from another window, it belongs
      // to that one and is centred on it.
      {"Seleção de cor", DIALOGO, "Vista: Objetos > semente > Cor", V, naArvore("(40, 130, 100.000)", "Cor"),
       nullptr},
      {"", DIALOGO, "Vista: Objetos > semente > Visível", V, naArvore("(40, 130, 100.000)", "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > semente > Visível (de volta)", V, naArvore("(40, 130, 100.000)", "Visível"),
       nullptr},
      {"Semente", DIALOGO, "Vista: Objetos > Sementes > Criar", V, naArvore("Sementes", "Criar"),
       comCampos({"41", "131", "104"}, "kelDataEntryOkButton")},
      {"", DIALOGO, "Um horizonte e um poço no projeto", V, criaHorizonteEPoco, nullptr},
      {"Horizonte", MENSAGEM, "Vista: Objetos > horizonte > Propriedades", V, naArvore("topo", "Propriedades"),
       nullptr},
      {"Horizontes", MENSAGEM, "Horizontes > Propriedades", P, naAba<AbaHorizontes>(1, "Propriedades"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Visível", V, naArvore("topo", "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Visível (de volta)", V, naArvore("topo", "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Mostrar Grade", V, naArvore("topo", "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Mostrar Grade (de volta)", V, naArvore("topo", "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Visualização > Altura", V, naArvore("topo", "Visualização > Altura"),
       nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Visualização > Correlação", V,
       naArvore("topo", "Visualização > Correlação"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Visualização > Semente", V, naArvore("topo", "Visualização > Semente"),
       nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Visualização > Valor", V, naArvore("topo", "Visualização > Valor"),
       nullptr},
      {"Renomear", DIALOGO, "Vista: Objetos > horizonte > Renomear", V, naArvore("topo", "Renomear"), nullptr},
      {editor, JANELA, "Horizontes > Edição", P, naAba<AbaHorizontes>(1, "Edição"), nullptr},
      {editor, JANELA, "Vista: Objetos > horizonte > Editar", V, naArvore("topo", "Editar"), comBotao("LUT"), true},
      {"Selecciona Lut1D", DIALOGO, "Edição de Horizontes > LUT", editor, nullptr, nullptr},
      {editor, JANELA, "(de volta)", V, nullptr, comBotao("Cor"), true},
      {"Seleção de cor", DIALOGO, "Edição de Horizontes > Cor", editor, nullptr, nullptr},
      {editor, JANELA, "(de volta)", V, nullptr, nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Luts 1D > Lut1D_Padrao_Inv", V,
       naArvore("topo", "Luts 1D", "Lut1D_Padrao_Inv"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Volume > volume", V, naArvore("topo", "Volume", "volume"), nullptr},
      // Written outside the project, then read back into it.
      {"Salvar arquivo de horizonte", ESCOLHA, "Vista: Objetos > horizonte > Salvar", V, naArvore("topo", "Salvar"),
       comArquivo(pasta + "/topo.hzn")},
      {"Formato", DIALOGO, "Vista: Objetos > horizonte > Exportar", V, naArvore("topo", "Exportar"), comLinha(1)},
      {"Salvar arquivo de horizonte", ESCOLHA, "Formato > Ok (inline, crossline, tempo)", V, nullptr,
       comArquivo(pasta + "/topo.xyz")},
      {"Formato", DIALOGO, "Vista: Objetos > Horizontes > Importar", V, naArvore("Horizontes", "Importar"),
       comLinha(1)},
      {"Abrir arquivo de horizonte", ESCOLHA, "Formato > Ok (inline, crossline, tempo)", V, nullptr,
       comArquivo(pontos)},
      {"", DIALOGO, "Importar: o horizonte lido no projeto", V, esperaNaLista(&Projeto::getHorizontes, 2), nullptr},
      {"Horizontes", DIALOGO, "Vista: Objetos > horizonte > Compor", V, naArvore("topo", "Compor"), comLinha(1)},
      {"Abrir arquivo de horizonte", ESCOLHA, "Vista: Objetos > Horizontes > Carregar", V,
       naArvore("Horizontes", "Carregar"), nullptr},
      {"Poço", MENSAGEM, "Vista: Objetos > poço > Propriedades", V, naArvore("poco1", "Propriedades"), nullptr},
      {"", DIALOGO, "Vista: Objetos > poço > Mostrar Grade", V, naArvore("poco1", "Mostrar Grade"), nullptr},
      {"", DIALOGO, "Vista: Objetos > poço > Mostrar Grade (de volta)", V, naArvore("poco1", "Mostrar Grade"), nullptr},
      {"Renomear", DIALOGO, "Vista: Objetos > poço > Renomear", V, naArvore("poco1", "Renomear"), nullptr},
      {"Poço", MENSAGEM, "Vista: Objetos > poço > Cor", V, naArvore("poco1", "Cor"), nullptr},
      {"Poço", MENSAGEM, "Vista: Objetos > poço > Atualizar", V, naArvore("poco1", "Atualizar"), nullptr},
      {"Carregar trajetoria", ESCOLHA, "Vista: Objetos > Poços > Trajetória", V, naArvore("Poços", "Trajetória"),
       nullptr},
      {"Arquivo LAS", ESCOLHA, "Vista: Objetos > poço > Associar Las", V, naArvore("poco1", "Associar Las"), nullptr},
      {"", DIALOGO, "Vista: Objetos > poço > Remover", V, naArvore("poco1", "Remover"), nullptr},
      {"", DIALOGO, "Vista: Objetos > horizonte > Remover", V, naArvore(&Projeto::getHorizontes, "Remover"), nullptr},
      // The value read-out of a project goes with it: the project saved, closed, opened again.
      // The view's modes, cameras and panel (the read-out's row after them sets what it needs;
      // the panel is hidden and shown again), each pressed through the toolkit: they open no
      // window, and what is checked after them is the copy, not the place of a click.
      {"", DIALOGO, "Vista: botões de modo e de câmera", V,
       [](Usuario& u) {
         for (int id : {20, 18, 19, 21, 23, 22, 3, 4, 24, 25, 26, 26, 1, 2, 10, 11, 12, 13, 14, 15, 0}) {
           u.feitas.insert(acaoDaVista(id));
           naTela([p = u.programa, id] {
             gtk_button_clicked(GTK_BUTTON(kelgtkWidget(p->janelaVisualizacao->getBotao(id))));
             return 0;
           });
         }
       },
       nullptr},
      {"", DIALOGO, "Vista: botão Salvar Projeto", V, naVista(29), nullptr},
      {"", DIALOGO, "Vista: Projeto > Salvar", V, pelaBarra(V, "Projeto", "Salvar"), nullptr},
      {"", DIALOGO, "Vista: Consulta de Valor na fatia", V, mostraLeitura, nullptr},
      {"", DIALOGO, "Projeto > Salvar", P, pelaBarra(P, "Projeto", "Salvar"), nullptr},
      {"Projeto", MENSAGEM, "Vista: Projeto > Fechar (Ok)", V, pelaBarra(V, "Projeto", "Fechar"), comBotao("Ok")},
      {"", DIALOGO, "Vista: a leitura sai com o projeto", V, leituraSaiu, nullptr},
      {"Abrir projeto", ESCOLHA, "Projeto > Abrir (o projeto salvo)", P, pelaBarra(P, "Projeto", "Abrir"),
       comProjetoSalvo(pasta + "/caminhada")},
      {"", DIALOGO, "Vista: a leitura não volta com o projeto aberto", V, leituraSaiu, nullptr},
      // Rays, loaded from the view's tree (last: their lines cross the whole view), then looked
      // at through their popup and the project window's page.
      {"Abrir arquivo de raios", ESCOLHA, "Vista: Objetos > Raios > Carregar", V, naArvore("Raios", "Carregar"),
       comArquivo(raios)},
      {"Definicao do Grid de Raios", DIALOGO, "Abrir arquivo de raios > Abrir", V, nullptr, comBotao("Confirma")},
      {"Raios", MENSAGEM, "Vista: Objetos > raios > Propriedades", V, naArvore(&Projeto::getRaios, "Propriedades"),
       nullptr},
      {"", DIALOGO, "Vista: Objetos > raios > Visível", V, naArvore(&Projeto::getRaios, "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > raios > Visível (de volta)", V, naArvore(&Projeto::getRaios, "Visível"), nullptr},
      {"", DIALOGO, "Vista: Objetos > raios > Visualização > Frentes", V,
       naArvore(&Projeto::getRaios, "Visualização > Frentes"), nullptr},
      {"", DIALOGO, "Vista: Objetos > raios > Visualização > MultiFrentes", V,
       naArvore(&Projeto::getRaios, "Visualização > MultiFrentes"), nullptr},
      {"", DIALOGO, "Vista: Objetos > raios > Visualização > Raios", V,
       naArvore(&Projeto::getRaios, "Visualização > Raios"), nullptr},
      {"Renomear", DIALOGO, "Vista: Objetos > raios > Renomear", V, naArvore(&Projeto::getRaios, "Renomear"), nullptr},
      {"Raios", MENSAGEM, "Raios > Propriedades", P,
       naPagina(&Programa::abaRaios, &Programa::listaRaios, 1, "Propriedades"), nullptr},
      {"Lut1D", DIALOGO, "Raios > Lut 1D", P, naAba<AbaRaios>(1, "Lut 1D"), comLinha(2)},
      {"", DIALOGO, "Vista: Objetos > raios > Luts 1D > Lut1D_Padrao_Inv", V,
       naArvore(&Projeto::getRaios, "Luts 1D", "Lut1D_Padrao_Inv"), nullptr},
      // A filter run from the volume's popup (its volume, with no file of its own, is left unsaved:
      // the walk saves the project no more), waited for until its volume is handed over.
      {"", DIALOGO, "Vista: Objetos > volume > Filtrar > Laplaciano", V,
       [](Usuario& u) {
         naArvore("volume", "Filtrar > Laplaciano")(u);
         esperaNaLista(&Projeto::getVolumes, 2)(u);
       },
       nullptr},
      // Tables made, edited, written outside the project and read back, from the tree's popups.
      {"Lut1D", DIALOGO, "Vista: Objetos > Luts 1D > Criar", V, naArvore("Luts 1D", "Criar"),
       comCampos({"criada"}, "kelDataEntryOkButton")},
      {"criada", JANELA, "Vista: Objetos > criada > Editar", V, naArvore("criada", "Editar"), nullptr},
      {"Salvar arquivo Lut 1D", ESCOLHA, "Vista: Objetos > criada > Salvar", V, naArvore("criada", "Salvar"),
       comArquivo(pasta + "/criada.lut")},
      {"Abrir arquivo Lut 1D", ESCOLHA, "Vista: Objetos > Luts 1D > Carregar", V, naArvore("Luts 1D", "Carregar"),
       comArquivo(pasta + "/criada.lut")},
      {"Lut2D", DIALOGO, "Vista: Objetos > Luts 2D > Criar", V, naArvore("Luts 2D", "Criar"),
       comCampos({"criada2d"}, "kelDataEntryOkButton")},
      // The objects taken out of the project through their popups, the volume last (with what
      // was built on it).
      {"", DIALOGO, "Vista: Objetos > raios > Remover", V, naArvore(&Projeto::getRaios, "Remover"), nullptr},
      {"", DIALOGO, "Vista: Objetos > semente > Remover", V, naArvore(&Projeto::getSementes, "Remover"), nullptr},
      {"", DIALOGO, "Vista: Objetos > fatia > Remover", V, naArvore(&Projeto::getFatias, "Remover"), nullptr},
      {"", DIALOGO, "Vista: Objetos > probe > Remover", V, naArvore(&Projeto::getProbes, "Remover"), nullptr},
      {"", DIALOGO, "Vista: Objetos > pol > Remover", V, naArvore(&Projeto::getPoligonais, "Remover"), nullptr},
      {"", DIALOGO, "Vista: Objetos > volume > Remover", V, naArvore(&Projeto::getVolumes, "Remover"), nullptr},
      {"", DIALOGO, "Vista: Dados > arquivo > Remover", V, naArvore(&Projeto::getArquivos, "Remover"), nullptr},
      {"", DIALOGO, "Sementes > Remover", P, naAba<AbaSementes>(1, "Remover"), nullptr},
      // The end: "Sair", not saving.
      {"Projeto", DIALOGO, "Projeto > Sair", P, pelaBarra(P, "Projeto", "Sair"), comBotao("Não")},
  };

  std::map<std::string, std::string> acoes;
  std::set<std::string> feitas;
  percorrePrograma(tabela, std::string("janelas_gerenciador_") + GetParam() + ".txt", &acoes, &feitas);

  // Every action the windows list is a row of the walk (and so followed by the check of the
  // copy against the save), or is named here with why it has none; a new command of a window
  // fails until it is one or the other. An entry here that the walk does, or that the windows
  // no longer list, fails too, so the list only shrinks.
  const std::map<std::string, const char*> semLinha = {
      {acaoDaVista(36), "ends the program, as the walk's last row (the project window's Sair) does, through the "
                        "same question"},
      {acaoDaVista(40), "a remote repository's session: no repository server in this walk"},
      {"página Projeto | Desconectar", "a remote repository's session: no repository server in this walk"},
      {"página Arquivos | Galmora", "a remote repository's session: no repository server in this walk"},
      {"Popup Poços (pasta) | Trajetória GM", "a remote repository's session: no repository server in this walk"},
      {"Popup Camadas (pasta) | Carregar", "a layer's popup: no project lists a layer, so no node of the browser opens it"},
      {"Popup Camadas | Luts 1D", "a layer's popup: no project lists a layer, so no node of the browser opens it"},
      {"Popup Camadas | Mostrar Grade", "a layer's popup: no project lists a layer, so no node of the browser opens it"},
      {"Popup Camadas | Tabela de Cores", "a layer's popup: no project lists a layer, so no node of the browser opens it"},
      {"Popup Camadas | Visível", "a layer's popup: no project lists a layer, so no node of the browser opens it"},
  };
  // The popups' entries the walk does not do yet: each is to become a row (the entry chosen from
  // its node's popup, what it opens answered, then the check of the copy). Kept apart from the
  // exemptions above, which have a reason; like them, an entry here that the walk comes to do, or
  // that the popups no longer offer, fails, so the list only shrinks.
  const std::set<std::string> aindaSemLinha = {
      "Popup Arquivos | Atributo > Campo de Normais",
      "Popup Arquivos | Atributo > Coerência Direcional",
      "Popup Arquivos | Atributo > Conversor (DVP)",
      "Popup Arquivos | Atributo > Gradiente",
      "Popup Arquivos | Atributo > Gradiente 1D",
      "Popup Fatias | Adicionar Semente",
      "Popup Horizontes (pasta) | Rastrear",
      "Popup Horizontes | Adicionar Semente",
      "Popup Luts 2D (pasta) | Carregar",
      "Popup Luts 2D | Editar",
      "Popup Luts 2D | Salvar",
      "Popup Poligonais (pasta) | Criar de Sementes",
      "Popup Poligonais | Adicionar Semente",
      "Popup Probes | Adicionar Semente",
      "Popup Volumes | Combinar Linearmente com",
      "Popup Volumes | Criar a partir deste",
      "Popup Volumes | Filtrar > Eigenstructure",
  };
  ASSERT_FALSE(acoes.empty()) << "the windows' actions were not read";
  for (const auto& [acao, titulo] : acoes)
    EXPECT_TRUE(feitas.count(acao) || semLinha.count(acao) || aindaSemLinha.count(acao))
        << "no row of the walk for " << acao << (titulo.empty() ? "" : " " + titulo);
  for (const std::string& f : feitas)
    EXPECT_TRUE(acoes.count(f)) << "the walk did " << f << ", which the windows do not list";
  for (const std::string& acao : aindaSemLinha) {
    EXPECT_TRUE(acoes.count(acao)) << acao << " is listed as not walked yet, but the windows no longer offer it";
    EXPECT_FALSE(feitas.count(acao)) << acao << " is listed as not walked yet, but the walk does it";
  }
  for (const auto& [acao, porque] : semLinha) {
    EXPECT_TRUE(acoes.count(acao)) << acao << " is listed as without a row, but the windows no longer offer it";
    EXPECT_FALSE(feitas.count(acao)) << acao << " is listed as without a row (" << porque << "), but the walk does it";
  }
}

// The tests of a screen size are named after its width.
std::string nomeDaTela(const ::testing::TestParamInfo<const char*>& i)
{
  return std::string("Tela") + std::string(i.param).substr(0, std::string(i.param).find('x'));
}

INSTANTIATE_TEST_SUITE_P(Telas, JanelasSobGerenciador, ::testing::Values("1600x1200", "1024x768"), nomeDaTela);

// --- The project reopened, and the read-only copy. ----------------------------------------------

// One screen size is enough for these flows; their projects have a folder of their own.
class ProjetoSobGerenciador : public JanelasSobGerenciador {
protected:
  void SetUp() override
  {
    JanelasSobGerenciador::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    pasta = pastaDeTeste("projeto_gerenciador");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
  }

  void somenteLeitura(bool pelaCaixa);
};

// The main view's picture, read back before the swap (from the bottom row up).
struct Quadro {
  int largura = 0, altura = 0;
  std::vector<unsigned char> rgb;
};

// The main view drawn once more from now on, with the capture among its canvas's handlers; its
// picture read back and saved as a PNG under the name in the test output.
Quadro quadroDaVista(Usuario& u, CapturaGL* captura, const std::string& nome)
{
  Programa* p = u.programa;
  const int antes = naTela([p, captura] {
    ScnKelCanvas* canvas = p->janelaVisualizacao->getCanvas3D();
    canvas->removeHandler(captura);
    canvas->addHandler(captura);
    p->janelaVisualizacao->redesenha();
    return captura->desenhos;
  });
  EXPECT_TRUE(esperaAte([&] { return naTela([captura, antes] { return captura->desenhos > antes; }); }))
      << "the main view was not drawn again";
  Quadro q = naTela([captura] { return Quadro{captura->largura, captura->altura, captura->rgb}; });
  if (q.largura <= 0 || q.altura <= 0 || q.rgb.size() != static_cast<size_t>(q.largura) * q.altura * 3)
    return q;
  GdkPixbuf* foto = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, q.largura, q.altura);
  const size_t linha = static_cast<size_t>(q.largura) * 3;
  for (int y = 0; y < q.altura; ++y)
    std::copy_n(&q.rgb[static_cast<size_t>(q.altura - 1 - y) * linha], linha,
                gdk_pixbuf_get_pixels(foto) + y * gdk_pixbuf_get_rowstride(foto));
  keltest::savePng(foto, nome.c_str());
  g_object_unref(foto);
  return q;
}

// The share of the pixels whose colours differ by more than two levels in a channel (1 when the
// sizes differ). Two drawings of one scene framed alike differ in a few pixels at most, where a
// line's rasterisation turns on the last bits of the fit.
double parteDiferente(const Quadro& a, const Quadro& b)
{
  if (a.largura != b.largura || a.altura != b.altura || a.rgb.size() != b.rgb.size() || a.rgb.empty())
    return 1.0;
  size_t diferentes = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 2) {
        ++diferentes;
        break;
      }
  return static_cast<double>(diferentes) / static_cast<double>(a.rgb.size() / 3);
}

// Waits until the project window's Projeto page begins with the text (its summary is the last
// step of putting a project into the window).
void esperaResumo(Usuario& u, const std::string& inicio)
{
  std::string resumo;
  EXPECT_TRUE(esperaAte([&] {
    resumo = naTela([p = u.programa]() -> std::string {
      const char* t = KelGetAttribute(p->resumo, "TITLE");
      return t ? t : "";
    });
    return resumo.rfind(inicio, 0) == 0;
  })) << "the Projeto page shows \"" << resumo << "\", not \"" << inicio << "...\"";
}

// A survey seen with a vertical scale of 0.08 is saved, closed and opened again: the main view
// shows it as before it was closed, framed for the scaled survey (not for the unscaled box, in
// which the survey would sit small in the middle).
TEST_P(ProjetoSobGerenciador, ReabertoComoFoiSalvo)
{
  const std::string P = kProjeto, V = kVista, N = "Novo Projeto";
  const std::string pcq = pasta + "/reaberto/reaberto.pcq";
  CapturaGL captura;
  Quadro salvo;
  const std::vector<Linha> tabela = {
      {N, DIALOGO, "Projeto > Novo", P, pelaBarra(P, "Projeto", "Novo"), comCampos({"reaberto", pasta}, "Ok")},
      // Two seconds of time over 20 inlines and 20 crosslines: the scale makes it a flat slab.
      {"Grid do projeto", DIALOGO, "Novo Projeto > Ok", P, nullptr,
       comCampos({"10", "29", "1", "100", "119", "1", "0", "2000", "4"}, "kelDataEntryOkButton")},
      {"Posicionamento do Grid", DIALOGO, "Grid do projeto > Ok", P, nullptr, comElemento("kelDataEntryOkButton")},
      {"Fatores de Escala", DIALOGO, "Vista: Opções > Fatores de Escala... (Tempo 0.08)", V,
       pelaBarra(V, "Opções", "Fatores de Escala..."), comCampos({"1", "1", "0.08"}, "kelDataEntryOkButton")},
      {"", DIALOGO, "Projeto > Salvar", P, pelaBarra(P, "Projeto", "Salvar"), nullptr},
      {"", DIALOGO, "Vista: o projeto salvo", V,
       [&](Usuario& u) {
         salvo = quadroDaVista(u, &captura, "projeto_reaberto_antes.png");
         const bool desenhado = std::any_of(salvo.rgb.begin(), salvo.rgb.end(), [](unsigned char c) { return c != 0; });
         EXPECT_TRUE(desenhado) << "the view shows nothing of the survey";
       },
       nullptr},
      {"Projeto", DIALOGO, "Projeto > Fechar (Ok)", P, pelaBarra(P, "Projeto", "Fechar"), comBotao("Ok")},
      {"Abrir projeto", ESCOLHA, "Projeto > Abrir (o projeto salvo)", P, pelaBarra(P, "Projeto", "Abrir"),
       comArquivo(pcq)},
      {"", DIALOGO, "Vista: o projeto aberto", V,
       [&](Usuario& u) {
         esperaResumo(u, "Projeto: reaberto\n");
         const Quadro aberto = quadroDaVista(u, &captura, "projeto_reaberto_depois.png");
         naTela([p = u.programa, &captura] { return p->janelaVisualizacao->getCanvas3D()->removeHandler(&captura); });
         EXPECT_LE(parteDiferente(salvo, aberto), 0.001)
             << "the view after Abrir (projeto_reaberto_depois.png) is not the view before Fechar "
                "(projeto_reaberto_antes.png): "
             << aberto.largura << "x" << aberto.altura << " against " << salvo.largura << "x" << salvo.altura;
       },
       nullptr},
      {"Projeto", DIALOGO, "Projeto > Sair", P, pelaBarra(P, "Projeto", "Sair"), comBotao("Não")},
  };
  percorrePrograma(tabela, "projeto_reaberto.txt");
}

// "Sair" (the menu's entry, or the project window's close box as the window manager gives it)
// ends the program at once: no window titled "Projeto" (the question "Salvar o projeto?") comes
// up on the way.
std::function<void(Usuario&)> saiSemPergunta(bool pelaCaixa)
{
  return [pelaCaixa](Usuario& u) {
    if (pelaCaixa)
      u.x.fecha(u.x.janela(kProjeto));
    else
      u.menu(kProjeto, "Projeto", "Sair");
    Window pergunta = None;
    EXPECT_TRUE(esperaAte([&] { return (pergunta = u.x.janela("Projeto")) != None || u.x.janela(kProjeto) == None; }))
        << "the program neither ended nor asked";
    EXPECT_EQ(pergunta, None) << "a question came up at Sair: \"" << u.textoDoDialogo(pergunta) << "\"";
    if (pergunta != None)
      u.botaoDoDialogo(pergunta, "Não");
  };
}

// A second process holds the project open for writing, as another copy of the program does. The
// program opens it read-only; "Salvar" is refused at once with the read-only reason, even with a
// volume without a file (whose question would come first for a project that can be saved); and
// leaving asks nothing, since the copy cannot save. The project's file stays as it was.
void ProjetoSobGerenciador::somenteLeitura(bool pelaCaixa)
{
  const std::string pastaProjeto = pasta + "/partilhado";
  ASSERT_EQ(::mkdir(pastaProjeto.c_str(), 0777), 0);
  {
    Projeto p("partilhado", pastaProjeto.c_str(), "Tempo", GridVolumetrico(10, 29, 1, 100, 119, 1, 0.0f, 200.0f, 4.0f));
    p.salva();
  }
  const std::string pcq = pastaProjeto + "/partilhado.pcq";
  const std::string gravado = leArquivo(pcq);
  int pronto[2], fim[2];
  ASSERT_EQ(pipe(pronto), 0);
  ASSERT_EQ(pipe(fim), 0);
  const pid_t outro = filho([&] {
    close(pronto[0]);
    close(fim[1]);
    try {
      Projeto escritor(pcq.c_str());
      (void)!write(pronto[1], "1", 1);
      char c;
      (void)!read(fim[0], &c, 1); // until the test lets go
    } catch (...) {
    }
    _exit(0);
  });
  close(pronto[1]);
  close(fim[0]);
  char c = 0;
  const bool segura = read(pronto[0], &c, 1) == 1;
  close(pronto[0]);

  char maquina[HOST_NAME_MAX + 1] = "";
  gethostname(maquina, sizeof maquina);
  const std::string dono =
      "está aberto por outro processo (máquina " + std::string(maquina) + ", processo " + std::to_string(outro) + ").";
  const std::string motivo = "O projeto " + pcq + " foi aberto somente para leitura.\nO projeto não foi gravado.";
  const std::string P = kProjeto;
  const std::vector<Linha> tabela = {
      {"Abrir projeto", ESCOLHA, "Projeto > Abrir (aberto por outro processo)", P, pelaBarra(P, "Projeto", "Abrir"),
       comArquivo(pcq)},
      {"Projeto", DIALOGO, "Abrir > Abrir somente para leitura? (Sim)", P, nullptr,
       [dono](Usuario& u, Window w) {
         const std::string t = u.textoDoDialogo(w);
         EXPECT_NE(t.find(dono), std::string::npos) << t;
         EXPECT_NE(t.find("\n\nAbrir somente para leitura?"), std::string::npos) << t;
         u.botaoDoDialogo(w, "Sim");
       }},
      {"", DIALOGO, "Projeto: somente leitura, com um volume sem arquivo", P,
       [](Usuario& u) {
         esperaResumo(u, "Projeto: partilhado (somente leitura)\n");
         naTela([p = u.programa] {
           VolumeUChar* v = new VolumeUChar(2, 2, 2);
           v->setNome("sem_arquivo");
           anunciaObjeto(p->projeto, v);
           return 0;
         });
       },
       nullptr},
      {"Projeto", MENSAGEM, "Projeto > Salvar (recusado)", P, pelaBarra(P, "Projeto", "Salvar"),
       [motivo](Usuario& u, Window w) {
         EXPECT_EQ(u.textoDoDialogo(w), motivo);
         u.x.fecha(w);
       }},
      {"", DIALOGO, pelaCaixa ? "Projeto: caixa de fechar (sem pergunta)" : "Projeto > Sair (sem pergunta)", P,
       saiSemPergunta(pelaCaixa), nullptr},
  };
  if (segura)
    percorrePrograma(tabela, std::string("projeto_somente_leitura_") + (pelaCaixa ? "caixa" : "menu") + ".txt");
  close(fim[1]);
  waitpid(outro, nullptr, 0);
  ASSERT_TRUE(segura) << "the other process could not open the project";
  EXPECT_EQ(leArquivo(pcq), gravado);
}

TEST_P(ProjetoSobGerenciador, SomenteLeituraSaiPeloMenuSemPerguntar)
{
  somenteLeitura(false);
}

TEST_P(ProjetoSobGerenciador, SomenteLeituraSaiPelaCaixaSemPerguntar)
{
  somenteLeitura(true);
}

INSTANTIATE_TEST_SUITE_P(Tela, ProjetoSobGerenciador, ::testing::Values("1600x1200"), nomeDaTela);

} // namespace
