// The popups of rays, seeds and volumes in a project window: each menu's entries in order with
// their marks, the actions run through their callbacks as the toolkit runs them (the choice
// among the tables and volumes, also of one that is gone, visibility, display mode, rename,
// removal of a seed and of a volume with what was built on it, properties, seed creation, the
// seed at a picked point), the dispatch of the types without a popup, loading rays, and
// pictures of each menu.
#include "ApoioCena.h"
#include "janelaprojeto/AbaVolumes.h"
#include "janelaprojeto/AbaSementes.h"
#include "janelaprojeto/AbaRaios.h"

#include "ApoioArquivos.h"
#include "ApoioProjeto.h"
#include "ApoioPassos.h"
#include "FaixasDoMenu.h"
#include "GeneroDeObjeto.h"
#include "Fatia.h"
#include "Lut1D.h"
#include "Poligonal.h"
#include "PopupDoGenero.h"
#include "PopupRaio.h"
#include "PopupSemente.h"
#include "PopupVolume.h"
#include "Probe.h"
#include "Processo.h"
#include "Raios.h"
#include "ScnManipulatableContainer.h"
#include "Semente.h"
#include "despachaPopup.h"
#include "objbrowser.h"
#include "ApoioRequisitos.h"

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <tuple>

namespace {

// A popup of another type, for the base's point and seed action.
class PopupDeTeste : public Popup {
public:
  PopupDeTeste() : Popup(Item::FATIA) {}
  using Popup::guardaPonto;
};

// Ray files: a 3 x 3 mesh of 8-sample rays going down one cell a sample, in the model's units
// (cells d3 = 10 inline, d2 = 2 crossline, d1 = 4 in depth): its grid is inline 1..4, crossline
// 1..4, time 1..50.
std::string arquivosDeRaios(const std::string& nome)
{
  const std::string pasta = pastaDeTeste("popup_raios");
  std::string b;
  auto palavra = [&b](float v) {
    uint32_t w;
    std::memcpy(&w, &v, 4);
    for (int k = 3; k >= 0; --k)
      b.push_back(static_cast<char>((w >> (8 * k)) & 0xff));
  };
  for (int l = 0; l < 3; ++l)
    for (int r = 0; r < 3; ++r) {
      for (int s = 0; s < 8; ++s)
        palavra(10.0f * (1 + l + 0.05f * s));
      for (int s = 0; s < 8; ++s)
        palavra(2.0f * (1 + r + 0.05f * s));
      for (int s = 0; s < 8; ++s)
        palavra(4.0f * (s + 0.5f));
    }
  const std::string bin = pasta + "/" + nome + ".bin", cab = pasta + "/" + nome + ".raio";
  escreveArquivo(bin, b);
  std::ofstream f(cab);
  f << "arq_raios = " << bin << "\nn_raios_por_linha = 3\nn_amostras_por_raio = 8\nposicao_inicialX = 0\n"
    << "posicao_inicialY = 0\nn1 = 50\nd1 = 4\nn2 = 40\nd2 = 2\nn3 = 30\nd3 = 10\n";
  return cab;
}

class PopupTest : public CenaFixture {
protected:
  // Shows a popup and dismisses it; its menu described.
  template <typename P>
  std::string mostra(P* (*instancia)(), const std::function<void(P*)>& abre, const char* foto = nullptr)
  {
    bool mostrado = false;
    fechaMenu(reinterpret_cast<Popup* (*)()>(instancia), &mostrado, foto);
    abre(instancia());
    EXPECT_TRUE(mostrado);
    return descreveMenu(instancia()->getMenu());
  }

  // The sub-grid dialog in rays mode confirmed, or cancelled.
  static PassoDeComando subGridRaios(bool confirma)
  {
    return {"subgrid raios", [=]() {
              KelElement* d = keltest::shownPopup();
              if (!d || str(KelGetAttribute(d, "TITLE")) != "Definicao do Grid de Raios")
                return false;
              for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
                if (str(KelGetAttribute(b, "TITLE")) == (confirma ? "Confirma" : "Cancela")) {
                  clicaBotao(b);
                  return true;
                }
              return false;
            }};
  }

  static std::string linha(KelElement* lista, int n)
  {
    const char* v = KelGetAttribute(lista, std::to_string(n).c_str());
    return v ? v : "";
  }

  // The file chooser answered with the path.
  static PassoDeComando arquivo(const std::string& caminho) { return {"arquivo", passos::arquivo(caminho)}; }
};

PopupRaio* raio()
{
  return PopupRaio::instancia();
}
PopupSemente* semente()
{
  return PopupSemente::instancia();
}
PopupVolume* volume()
{
  return PopupVolume::instancia();
}

} // namespace

// No popup exists before the popups have a context; then each type has one instance.
TEST_F(PopupTest, InstanciasDepoisDoContexto)
{
  if (Popup::temContexto())
    FALTA_REQUISITO("um processo sem o contexto dos popups (o ctest roda cada teste no seu)");
  EXPECT_EQ(PopupRaio::instancia(), nullptr);
  EXPECT_EQ(PopupSemente::instancia(), nullptr);
  EXPECT_EQ(PopupVolume::instancia(), nullptr);
  defineContextoPopup(vista);
  ASSERT_NE(PopupVolume::instancia(), nullptr);
  EXPECT_EQ(PopupVolume::instancia(), PopupVolume::instancia(janela.get()));
  EXPECT_EQ(PopupRaio::instancia()->getTipo(), Item::RAIO);
  EXPECT_EQ(PopupSemente::instancia()->getTipo(), Item::SEMENTE);
  EXPECT_EQ(Popup::getJanelaVisualizacao(), vista);
  EXPECT_EQ(Popup::getJanelaProjeto(), janela.get());
  EXPECT_NE(Popup::getJanelaLut1D(), nullptr);
  EXPECT_NE(Popup::getJanelaLut2D(), nullptr);
  EXPECT_EQ(Popup::getJanelaLut1D(), vista->getJanelaLut1D());
}

// Every menu's entries in order, with the marks of the object's state.
TEST_F(PopupTest, MenusEmOrdem)
{
  abreProjeto();
  VolumeUChar* a = criaVolume("a", gridProjeto());
  VolumeUChar* b = criaVolume("b", gridProjeto());
  Raios* r = new Raios(arquivosDeRaios("menu").c_str());
  r->setLut1D(projeto->getLuts1D()->get(2) ? static_cast<Lut1D*>(projeto->getLuts1D()->get(2)) : nullptr);
  r->setVisualizacao(Raios::FRENTES);
  projeto->adicionaRaios(r);
  anuncia(r);
  Semente* s = new Semente(120, 20, 8.0f);
  projeto->adicionaSemente(s);
  anuncia(s);
  vista->mostra();
  defineContextoPopup(vista);

  std::string luts;
  for (int i = 0; i < projeto->getLuts1D()->getNumero(); ++i)
    luts += (i ? "|" : "") + str(projeto->getLuts1D()->get(i)->getNome()) + (i == 2 ? "*" : "");

  EXPECT_EQ(mostra<PopupRaio>(raio, [](PopupRaio* p) { p->mostraPopupLista(); }, "popup_raios_lista.png"),
            "Carregar");
  EXPECT_EQ(mostra<PopupSemente>(semente, [](PopupSemente* p) { p->mostraPopupLista(); }, "popup_sementes_lista.png"),
            "Criar");
  EXPECT_EQ(mostra<PopupVolume>(volume, [](PopupVolume* p) { p->mostraPopupLista(); }, "popup_volumes_lista.png"),
            "Carregar");
  EXPECT_EQ(mostra<PopupRaio>(raio, [&](PopupRaio* p) { p->mostraPopupObjeto(r); }, "popup_raios.png"),
            "Luts 1D{" + luts + "}|Renomear|Remover|Propriedades|Visualização{Raios|Frentes|MultiFrentes*}|-|Visível*");
  EXPECT_EQ(mostra<PopupSemente>(semente, [&](PopupSemente* p) { p->mostraPopupObjeto(s); }, "popup_semente.png"),
            "Remover|Propriedades|Cor|-|Visível*");
  a->mostraGrid();
  b->esconde();
  EXPECT_EQ(mostra<PopupVolume>(volume, [&](PopupVolume* p) { p->mostraPopupObjeto(a); }, "popup_volume.png"),
            "Remover|Propriedades|Filtrar{Laplaciano|Eigenstructure}|Combinar Linearmente com{b}|Criar a partir "
            "deste|Salvar|-|Visível*|Mostrar Grade*");
  EXPECT_EQ(mostra<PopupVolume>(volume, [&](PopupVolume* p) { p->mostraPopupObjeto(b); }),
            "Remover|Propriedades|Filtrar{Laplaciano|Eigenstructure}|Combinar Linearmente com{a}|Criar a partir "
            "deste|Salvar|-|Visível|Mostrar Grade");
  // Every entry reaches its popup; the submenus' entries through their menu.
  for (const char* t : {"Remover", "Laplaciano", "a", "Salvar", "Visível"})
    EXPECT_EQ(Popup::daAcao(entrada(volume()->getMenu(), t)), volume()) << t;
  EXPECT_EQ(str(KelGetAttribute(entrada(volume()->getMenu(), "Laplaciano"), "ACTION")), "filtrar_vol_popup_act");
  EXPECT_EQ(str(KelGetAttribute(entrada(volume()->getMenu(), "a"), "ACTION")), "combinar_volume_popup_act");

  // The display mode's mark, for each mode and for none.
  const std::pair<int, const char*> modos[] = {{Raios::RAIOS, "Raios*|Frentes|MultiFrentes"},
                                               {Raios::FRENTE_ATUAL, "Raios|Frentes*|MultiFrentes"},
                                               {7, "Raios|Frentes|MultiFrentes"}};
  for (const auto& m : modos) {
    r->setVisualizacao(m.first);
    const std::string d = mostra<PopupRaio>(raio, [&](PopupRaio* p) { p->mostraPopupObjeto(r); });
    EXPECT_NE(d.find("Visualização{" + std::string(m.second) + "}"), std::string::npos) << d;
  }
}

// The levels of a menu of many entries: opened all the way down, the runs hold every entry once,
// in order; no level holds more than the limit; there are as few levels as the limit allows (the
// least d with maximo^d >= n); the runs of a level differ by one entry at most.
TEST(FaixasDoMenu, NiveisLimitadosEmOrdem)
{
  // The entries met under inicio..fim - 1, the deepest level reached (1: the entries themselves).
  std::function<int(int, int, int, std::vector<int>*)> abre = [&](int inicio, int fim, int maximo,
                                                                 std::vector<int>* vistas) {
    const std::vector<FaixasDoMenu::Faixa> faixas = FaixasDoMenu::divide(inicio, fim, maximo);
    if (faixas.empty()) {
      EXPECT_LE(fim - inicio, maximo);
      for (int i = inicio; i < fim; ++i)
        vistas->push_back(i);
      return 1;
    }
    EXPECT_LE(faixas.size(), static_cast<size_t>(maximo));
    int fundo = 0, menor = fim, maior = 0;
    for (const FaixasDoMenu::Faixa& f : faixas) {
      EXPECT_LT(f.inicio, f.fim);
      menor = std::min(menor, f.fim - f.inicio);
      maior = std::max(maior, f.fim - f.inicio);
      fundo = std::max(fundo, 1 + abre(f.inicio, f.fim, maximo, vistas));
    }
    EXPECT_LE(maior - menor, 1) << inicio << ".." << fim;
    return fundo;
  };
  for (const int maximo : {2, 3, 10, FaixasDoMenu::MAXIMO})
    for (const int n : {0, 1, 2, 3, 4, 9, 10, 11, 99, 100, 101, 150, 1000, 5010, 10000, 10001, 20000}) {
      SCOPED_TRACE(std::to_string(maximo) + " " + std::to_string(n));
      const int inicio = 7;
      std::vector<int> vistas;
      const int niveis = abre(inicio, inicio + n, maximo, &vistas);
      std::vector<int> esperadas(n);
      std::iota(esperadas.begin(), esperadas.end(), inicio);
      EXPECT_EQ(vistas, esperadas);
      int menos = 1;
      for (long long cabe = maximo; cabe < n; cabe *= maximo)
        ++menos;
      EXPECT_EQ(niveis, menos);
    }
  // The project's tables at the benches' sizes: 5,010 in 51 runs of 98 or 99, 10,010 in two
  // runs that split again.
  EXPECT_EQ(FaixasDoMenu::divide(0, 5010).size(), 51u);
  EXPECT_EQ(FaixasDoMenu::divide(0, 10010), (std::vector<FaixasDoMenu::Faixa>{{0, 5005}, {5005, 10010}}));
}

// The tables' submenu as GTK shows it, walked as the user opens it: "Luts 1D" chosen, then each
// entry of it that is a submenu (a run of tables) chosen in turn and opened with the Right key,
// each run's tables read once it is on the screen. tabelas gets the tables in the order met, a
// checked one with "*"; faixas each run's title with its first and last table met; niveis the
// size of every level opened. With escolhida, the walk stops at that table and activates its
// entry as a click does.
struct PasseioDasTabelas {
  std::vector<std::string> tabelas;
  std::vector<std::pair<std::string, std::string>> faixas;
  std::vector<size_t> niveis;
  bool lido = false;
  std::string escolhida;

  static std::string rotulo(GtkWidget* entrada)
  {
    GtkWidget* r = gtk_bin_get_child(GTK_BIN(entrada));
    return GTK_IS_LABEL(r) ? gtk_label_get_text(GTK_LABEL(r)) : "?";
  }

  void caminha(PopupRaio* (*popup)())
  {
    struct Nivel {
      GtkWidget* menu;
      std::vector<GtkWidget*> entradas;
      size_t proxima;
      size_t primeiraTabela;
    };
    auto pilha = std::make_shared<std::vector<Nivel>>();
    auto esperado = std::make_shared<GtkWidget*>(nullptr);
    keltest::answerLater("tables submenu walk", [=]() {
      GtkWidget* menu = popup()->getMenu() ? kelgtkWidget(popup()->getMenu()) : nullptr;
      if (!menu || !gtk_widget_get_mapped(menu))
        return false;
      if (pilha->empty()) {
        KelElement* sub = nullptr;
        for (KelElement* c = popup()->getMenu()->firstChild; c && !sub; c = c->nextSibling)
          if (c->className == KEL_CLASS_SUBMENU && KelGetAttribute(c, "TITLE") &&
              std::string(KelGetAttribute(c, "TITLE")) == "Luts 1D")
            sub = c;
        if (!sub || !kelgtkWidget(sub))
          return false;
        pilha->push_back({menu, {kelgtkWidget(sub)}, 0, 0});
      }
      if (*esperado) {
        if (!gtk_widget_get_mapped(*esperado))
          return false;
        std::vector<GtkWidget*> entradas;
        GList* filhos = gtk_container_get_children(GTK_CONTAINER(*esperado));
        for (GList* l = filhos; l; l = l->next)
          entradas.push_back(GTK_WIDGET(l->data));
        g_list_free(filhos);
        niveis.push_back(entradas.size());
        pilha->push_back({*esperado, entradas, 0, tabelas.size()});
        *esperado = nullptr;
      }
      while (!pilha->empty()) {
        Nivel& n = pilha->back();
        if (n.proxima < n.entradas.size()) {
          GtkWidget* e = n.entradas[n.proxima++];
          if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(e))) {
            if (pilha->size() > 1)
              faixas.push_back({rotulo(e), ""});
            gtk_menu_shell_select_item(GTK_MENU_SHELL(n.menu), e);
            g_signal_emit_by_name(n.menu, "move-current", GTK_MENU_DIR_CHILD);
            *esperado = sub;
            return false;
          }
          const std::string t = rotulo(e);
          if (!escolhida.empty() && t == escolhida) {
            lido = true;
            gtk_menu_shell_activate_item(GTK_MENU_SHELL(n.menu), e, TRUE);
            return true;
          }
          tabelas.push_back(t + (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(e)) ? "*" : ""));
          continue;
        }
        // A run read: its title goes with the first and last tables read under it.
        if (pilha->size() > 2 && tabelas.size() > n.primeiraTabela) {
          auto nome = [](std::string t) { return !t.empty() && t.back() == '*' ? t.substr(0, t.size() - 1) : t; };
          for (auto f = faixas.rbegin(); f != faixas.rend(); ++f)
            if (f->second.empty()) {
              f->second = nome(tabelas[n.primeiraTabela]) + " … " + nome(tabelas.back());
              break;
            }
        }
        pilha->pop_back();
      }
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
      lido = true;
      return true;
    });
  }
};

// The tables' submenu as the user sees it (the entries GTK shows once the submenu and its runs
// open, in their order) is the project's list of tables: a table added, renamed and removed
// between two popups is there as it is, with the object's table marked; and a table chosen in
// it becomes the object's. So with the project's few tables, shown as entries of the submenu
// itself, and with more than one level of the menu holds, shown in runs of consecutive tables,
// no level holding more than that.
TEST_F(PopupTest, OSubmenuDeTabelasSegueOProjeto)
{
  abreProjeto();
  Raios* r = new Raios(arquivosDeRaios("tabelas").c_str());
  Lut1D* daRaio = static_cast<Lut1D*>(projeto->getLuts1D()->get(1));
  r->setLut1D(daRaio);
  projeto->adicionaRaios(r);
  anuncia(r);
  vista->mostra();
  defineContextoPopup(vista);
  const auto vistas = [&]() {
    PasseioDasTabelas p;
    p.caminha(raio);
    raio()->mostraPopupObjeto(r);
    EXPECT_TRUE(p.lido);
    for (size_t n : p.niveis)
      EXPECT_LE(n, static_cast<size_t>(FaixasDoMenu::MAXIMO));
    // Every run is titled with its first and last tables.
    for (const auto& f : p.faixas)
      EXPECT_EQ(f.first, f.second);
    return p;
  };
  const auto doProjeto = [&]() {
    std::vector<std::string> d;
    for (int i = 0; i < projeto->getLuts1D()->getNumero(); ++i) {
      Item* t = projeto->getLuts1D()->get(i);
      d.push_back(str(t->getNome()) + (t == daRaio ? "*" : ""));
    }
    return d;
  };
  const auto tem = [](const std::vector<std::string>& v, const std::string& t) {
    return std::find(v.begin(), v.end(), t) != v.end();
  };

  // The project's own tables; then over two levels' worth, in runs.
  for (const int alem : {0, 2 * FaixasDoMenu::MAXIMO + 7}) {
    SCOPED_TRACE(alem);
    for (int i = 0; i < alem; ++i)
      projeto->adicionaLut1D(novaLut1D("tabela_" + std::to_string(i)));
    const PasseioDasTabelas antes = vistas();
    ASSERT_EQ(antes.tabelas, doProjeto());
    EXPECT_EQ(antes.faixas.empty(), alem == 0);
    Lut1D* nova = novaLut1D("tabela_nova");
    projeto->adicionaLut1D(nova);
    const std::vector<std::string> comNova = vistas().tabelas;
    EXPECT_EQ(comNova, doProjeto());
    ASSERT_EQ(comNova.size(), antes.tabelas.size() + 1);
    EXPECT_EQ(comNova.back(), "tabela_nova");

    nova->setNome("tabela_renomeada");
    const PasseioDasTabelas renomeada = vistas();
    EXPECT_EQ(renomeada.tabelas, doProjeto());
    EXPECT_TRUE(tem(renomeada.tabelas, "tabela_renomeada"));
    EXPECT_FALSE(tem(renomeada.tabelas, "tabela_nova"));
    if (alem) {
      const std::string ultima = renomeada.faixas.back().first;
      EXPECT_EQ(ultima.substr(ultima.rfind(' ') + 1), "tabela_renomeada");
    }

    projeto->removeLut1D(nova);
    const std::vector<std::string> depois = vistas().tabelas;
    EXPECT_EQ(depois, antes.tabelas);
    EXPECT_FALSE(tem(depois, "tabela_renomeada"));

    // A table chosen, in the last run when there are runs: the object's table is that one.
    Item* escolhida = projeto->getLuts1D()->get(projeto->getLuts1D()->getNumero() - 2);
    PasseioDasTabelas escolha;
    escolha.escolhida = str(escolhida->getNome());
    escolha.caminha(raio);
    raio()->mostraPopupObjeto(r);
    EXPECT_TRUE(escolha.lido);
    EXPECT_EQ(r->getLut1D(), escolhida);
    EXPECT_EQ(escolha.faixas.size(), alem ? 3u : 0u) << "the walk went through every run to the last";
    r->setLut1D(daRaio);
  }
}

// Within one popup, the tables' submenu opened, left (the pointer on another entry), and opened
// again after a table joined the project (as a load ending under the open menu hands it over):
// the second opening shows the project's tables then, each once.
TEST_F(PopupTest, OSubmenuAbertoDeNovoSegueOProjeto)
{
  abreProjeto();
  Raios* r = new Raios(arquivosDeRaios("reabre").c_str());
  r->setLut1D(projeto->getLut1DPadrao());
  projeto->adicionaRaios(r);
  anuncia(r);
  vista->mostra();
  defineContextoPopup(vista);
  std::vector<std::vector<std::string>> vistas;
  int fase = 0;
  keltest::answerLater("tables submenu twice", [&]() {
    GtkWidget* menu = raio()->getMenu() ? kelgtkWidget(raio()->getMenu()) : nullptr;
    if (!menu || !gtk_widget_get_mapped(menu))
      return false;
    GtkWidget* tabelas = nullptr;
    GtkWidget* outra = nullptr;
    for (KelElement* c = raio()->getMenu()->firstChild; c; c = c->nextSibling) {
      if (c->className == KEL_CLASS_SUBMENU && str(KelGetAttribute(c, "TITLE")) == "Luts 1D")
        tabelas = kelgtkWidget(c);
      if (str(KelGetAttribute(c, "TITLE")) == "Renomear")
        outra = kelgtkWidget(c);
    }
    GtkWidget* submenu = tabelas ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(tabelas)) : nullptr;
    if (!submenu || !outra)
      return false;
    const bool aberto = gtk_widget_get_mapped(submenu);
    if (fase == 0 || fase == 3) {
      gtk_menu_shell_select_item(GTK_MENU_SHELL(menu), tabelas);
      ++fase;
    } else if ((fase == 1 || fase == 4) && aberto) {
      std::vector<std::string> d;
      GList* filhos = gtk_container_get_children(GTK_CONTAINER(submenu));
      for (GList* l = filhos; l; l = l->next) {
        GtkWidget* rotulo = gtk_bin_get_child(GTK_BIN(l->data));
        d.push_back(GTK_IS_LABEL(rotulo) ? gtk_label_get_text(GTK_LABEL(rotulo)) : "?");
      }
      g_list_free(filhos);
      vistas.push_back(d);
      if (fase == 4) {
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return true;
      }
      gtk_menu_shell_select_item(GTK_MENU_SHELL(menu), outra);
      fase = 2;
    } else if (fase == 2 && !aberto) {
      projeto->adicionaLut1D(novaLut1D("chegou_com_o_menu_aberto"));
      fase = 3;
    }
    return false;
  });
  raio()->mostraPopupObjeto(r);
  ASSERT_EQ(vistas.size(), 2u);
  std::vector<std::string> doProjeto;
  for (int i = 0; i < projeto->getLuts1D()->getNumero(); ++i)
    doProjeto.push_back(str(projeto->getLuts1D()->get(i)->getNome()));
  EXPECT_EQ(vistas[1], doProjeto);
  EXPECT_EQ(vistas[1].size(), vistas[0].size() + 1);
  EXPECT_EQ(vistas[1].back(), "chegou_com_o_menu_aberto");
}

// A single volume: nothing to combine it with. The menu stays after it closed, until the next
// popup of the same type.
TEST_F(PopupTest, UmVolumeSoEMenuQueFica)
{
  abreProjeto();
  VolumeUChar* a = criaVolume("a", gridProjeto());
  a->escondeGrid();
  vista->mostra();
  defineContextoPopup(vista);
  EXPECT_EQ(mostra<PopupVolume>(volume, [&](PopupVolume* p) { p->mostraPopupObjeto(a); }),
            "Remover|Propriedades|Filtrar{Laplaciano|Eigenstructure}|Combinar Linearmente com{}|Criar a partir "
            "deste|Salvar|-|Visível*|Mostrar Grade");
  KelElement* primeiro = volume()->getMenu();
  EXPECT_EQ(str(KelGetAttribute(entrada(primeiro, "Salvar"), "TITLE")), "Salvar");
  mostra<PopupVolume>(volume, [](PopupVolume* p) { p->mostraPopupLista(); });
  EXPECT_NE(volume()->getMenu(), primeiro);
  EXPECT_EQ(volume()->getVolume(), a); // the object stays until the next object popup
}

// The choices of the submenus and the toggles, through the callbacks.
TEST_F(PopupTest, AcoesPelosCallbacks)
{
  abreProjeto();
  VolumeUChar* a = criaVolume("a", gridProjeto());
  Raios* r = new Raios(arquivosDeRaios("acoes").c_str());
  r->setLut1D(projeto->getLut1DPadrao());
  projeto->adicionaRaios(r);
  anuncia(r);
  vista->mostra();
  defineContextoPopup(vista);
  mostra<PopupRaio>(raio, [&](PopupRaio* p) { p->mostraPopupObjeto(r); });
  KelElement* menu = raio()->getMenu();

  Lut1D* terceira = static_cast<Lut1D*>(projeto->getLuts1D()->get(3));
  aciona(entrada(menu, terceira->getNome()));
  EXPECT_EQ(r->getLut1D(), terceira);

  struct Caso {
    const char* valor;
    int modo;
  };
  const Caso casos[] = {{"popup_rai_vis_frentes", Raios::FRENTE_ATUAL},
                        {"popup_rai_vis_mfrentes", Raios::FRENTES},
                        {"popup_rai_vis_raios", Raios::RAIOS},
                        {"popup_rai_vis_outro", Raios::RAIOS}};
  KelElement* frentes = entrada(menu, "Frentes");
  for (const Caso& c : casos) {
    KelStoreAttribute(frentes, "VALOR", c.valor);
    EXPECT_EQ(aciona(frentes), KEL_RESULT_DEFAULT);
    EXPECT_EQ(r->getVisualizacao(), c.modo) << c.valor;
  }

  EXPECT_TRUE(r->isVisivel());
  aciona(entrada(menu, "Visível"));
  EXPECT_FALSE(r->isVisivel());

  // Entries whose object left the project meanwhile: reported, nothing changes.
  Lut1D solta;
  std::string titulo, texto;
  KelSetAttribute(entrada(menu, terceira->getNome()), "ITEM", reinterpret_cast<const char*>(&solta));
  encadeia({caixa(&titulo, &texto, nullptr)});
  aciona(entrada(menu, terceira->getNome()));
  EXPECT_EQ(titulo + "|" + texto, "Erro|Lut 1D não encontrada.");
  EXPECT_EQ(r->getLut1D(), terceira);

  KelElement* sub = volume()->criaSubmenuVolume(a);
  KelElement* item = sub->firstChild->firstChild;
  EXPECT_EQ(str(KelGetAttribute(item, "VALUE")), "ON");
  VolumeUChar outro(1, 1, 1);
  KelSetAttribute(item, "ITEM", reinterpret_cast<const char*>(&outro));
  encadeia({caixa(&titulo, &texto, nullptr)});
  aciona(item);
  EXPECT_EQ(titulo + "|" + texto, "Erro|Volume não encontrado.");
  KelDestroy(sub);

  // Volume grid toggle.
  a->mostraGrid();
  mostra<PopupVolume>(volume, [&](PopupVolume* p) { p->mostraPopupObjeto(a); });
  EXPECT_TRUE(a->isGridVisivel());
  aciona(entrada(volume()->getMenu(), "Mostrar Grade"));
  EXPECT_FALSE(a->isGridVisivel());
}

// Rename through its form: the object takes the name, and so does its leaf.
TEST_F(PopupTest, RenomearMudaAFolha)
{
  abreProjeto();
  Raios* r = new Raios(arquivosDeRaios("renomear").c_str());
  r->setNome("antigo");
  projeto->adicionaRaios(r);
  anuncia(r);
  vista->mostra();
  defineContextoPopup(vista);
  mostra<PopupRaio>(raio, [&](PopupRaio* p) { p->mostraPopupObjeto(r); });
  std::vector<std::string> visto;
  encadeia({formulario({"novo"}, &visto, nullptr)});
  aciona(entrada(raio()->getMenu(), "Renomear"));
  EXPECT_EQ(visto, std::vector<std::string>{"Nome = "});
  EXPECT_STREQ(r->getNome(), "novo");
  KelTreeWrapper* ramo = vista->getBrowser()->ramoDoObjeto(r);
  ASSERT_NE(ramo->findLeaf(r, false), nullptr);
  EXPECT_STREQ(ramo->findLeaf(r, false)->_name, "novo");
}

// A seed removed leaves the view, the browser, the project and the list; a volume removed takes
// its slices, probes and polygonal slices along, and does not come back with the next refresh.
TEST_F(PopupTest, RemoverSementeEVolume)
{
  abreProjeto();
  VolumeUChar* a = criaVolume("a", gridProjeto());
  VolumeUChar* b = criaVolume("b", gridProjeto());
  Fatia* fatia = new Fatia(a, projeto->getLut1DPadrao(), Fatia::TEMPO, 10);
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  Probe* probe = new Probe(a, projeto->getLut1DPadrao(), 120, 140, 20, 30, 10, 20);
  projeto->adicionaProbe(probe);
  anuncia(probe);
  Poligonal* poligonal = vista->criaPoligonal(a, "pol");
  Fatia* deB = new Fatia(b, projeto->getLut1DPadrao(), Fatia::INLINE, 3);
  projeto->adicionaFatia(deB);
  anuncia(deB);
  Semente* s = new Semente(120, 20, 8.0f);
  projeto->adicionaSemente(s);
  anuncia(s);
  janela->atualizaListas();
  EXPECT_EQ(linha(janela->aba<AbaSementes>()->getLista(), 1), s->getNome());
  vista->mostra();
  defineContextoPopup(vista);

  mostra<PopupSemente>(semente, [&](PopupSemente* p) { p->mostraPopupObjeto(s); });
  aciona(entrada(semente()->getMenu(), "Remover"));
  EXPECT_EQ(projeto->getSementes()->getNumero(), 0);
  EXPECT_EQ(linha(janela->aba<AbaSementes>()->getLista(), 1), "");
  EXPECT_EQ(semente()->getSemente(), nullptr);
  EXPECT_EQ(semente()->getObjeto(), nullptr);

  mostra<PopupVolume>(volume, [&](PopupVolume* p) { p->mostraPopupObjeto(a); });
  aciona(entrada(volume()->getMenu(), "Remover"));
  EXPECT_EQ(volume()->getVolume(), nullptr);
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
  EXPECT_EQ(projeto->getVolumes()->get(0), b);
  EXPECT_EQ(projeto->getFatias()->getNumero(), 1);
  EXPECT_EQ(projeto->getProbes()->getNumero(), 0);
  EXPECT_EQ(projeto->getPoligonais()->getNumero(), 0);
  EXPECT_EQ(linha(janela->aba<AbaVolumes>()->getLista(), 1), "b");
  EXPECT_EQ(linha(janela->aba<AbaVolumes>()->getLista(), 2), "");
  (void)poligonal;
  (void)probe;
  (void)fatia;
  // What is left in the scene: b and its slice; the browser shows the same, twice refreshed.
  for (int vez = 0; vez < 2; ++vez) {
    int n = 0;
    for (ScnManipulatable* m = vista->getManipulaveis()->first(); m; m = vista->getManipulaveis()->next())
      ++n;
    EXPECT_EQ(n, 2) << vez;
    ObjectBrowser* browser = vista->getBrowser();
    EXPECT_NE(browser->ramoDoObjeto(b)->findLeaf(b, false), nullptr);
    EXPECT_EQ(browser->getRaizObjetos()->findLeaf(a, true), nullptr);
    EXPECT_EQ(browser->getRaizObjetos()->findLeaf(probe, true), nullptr);
    janela->atualizaAbaProjeto();
  }
}

// Properties: the seed's values in the volumes that hold it, whatever the length of their names;
// nothing but the description for a seed outside them; a volume without a file.
TEST_F(PopupTest, Propriedades)
{
  abreProjeto();
  GridVolumetrico metade(100, 200, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
  const std::string longo(250, 'v');
  VolumeUChar* a = criaVolume((longo + "1").c_str(), gridProjeto());
  VolumeUChar* b = criaVolume((longo + "2").c_str(), metade);
  VolumeUChar* c = criaVolume((longo + "3").c_str(), gridProjeto());
  Semente* dentro = new Semente(150, 20, 8.0f);
  Semente* fora = new Semente(260, 20, 8.0f);
  vista->mostra();
  defineContextoPopup(vista);

  char descricao[Item::TAMANHO_DESCRICAO];
  dentro->getDescricao(descricao);
  std::string esperado = std::string(descricao) + "\n";
  for (VolumeUChar* v : {a, b, c}) {
    char l[64];
    std::snprintf(l, sizeof l, ":  %f", v->getValorReal(150, 20, 8.0f));
    esperado += "\nValor em " + std::string(v->getNome()) + l;
  }
  EXPECT_EQ(PopupSemente::texto(dentro, projeto, PopupSemente::DO_POPUP), esperado);
  fora->getDescricao(descricao);
  std::string soDescricao = std::string(descricao) + "\n";
  char l[64];
  std::snprintf(l, sizeof l, ":  %f", a->getValorReal(260, 20, 8.0f));
  EXPECT_EQ(PopupSemente::texto(fora, projeto, PopupSemente::DO_POPUP), soDescricao + "\nValor em " + a->getNome() + l + "\nValor em " +
                                                    c->getNome() + [&] {
                                                      char m[64];
                                                      std::snprintf(m, sizeof m, ":  %f", c->getValorReal(260, 20, 8.0f));
                                                      return std::string(m);
                                                    }());
  Semente longe(900, 20, 8.0f);
  longe.getDescricao(descricao);
  EXPECT_EQ(PopupSemente::texto(&longe, projeto, PopupSemente::DO_POPUP), std::string(descricao) + "\n");

  // The message box of the menu's entry.
  projeto->adicionaSemente(dentro);
  anuncia(dentro);
  mostra<PopupSemente>(semente, [&](PopupSemente* p) { p->mostraPopupObjeto(dentro); });
  std::string titulo, texto;
  encadeia({caixa(&titulo, &texto, "popup_semente_propriedades.png")});
  aciona(entrada(semente()->getMenu(), "Propriedades"));
  EXPECT_EQ(titulo, "Sementes");
  EXPECT_EQ(texto, esperado);
  delete fora;

  a->setNome("a");
  EXPECT_EQ(PopupVolume::texto(a, projeto),
            "Nome = a\nArquivo = \nInline inicial = 100\nInline final = 300\nInline incremento = 2\n"
            "Crossline inicial = 10\nCrossline final = 50\nCrossline incremento = 1\nTempo inicial = 0.00\n"
            "Tempo final = 2000.00\nTempo incremento = 4.00\n");
  mostra<PopupVolume>(volume, [&](PopupVolume* p) { p->mostraPopupObjeto(a); });
  encadeia({caixa(&titulo, &texto, nullptr)});
  aciona(entrada(volume()->getMenu(), "Propriedades"));
  EXPECT_EQ(titulo, "Volume");
  EXPECT_EQ(texto, PopupVolume::texto(a, projeto));
}

// Seeds: created from the form (cancelled: none), and at a picked point rounded to the nearest
// inline and crossline, halves upward; nothing without a project.
TEST_F(PopupTest, CriarSementes)
{
  vista->mostra();
  defineContextoPopup(vista);
  PopupDeTeste ponto;
  ponto.guardaPonto(8.0f, 20.0f, 120.0f);
  ponto.adicionaSemente(); // no project
  abreProjeto();
  defineContextoPopup(vista);

  mostra<PopupSemente>(semente, [](PopupSemente* p) { p->mostraPopupLista(); });
  std::vector<std::string> visto;
  encadeia({formulario({"130", "25", "40.0"}, &visto, "popup_semente_criar.png")});
  aciona(entrada(semente()->getMenu(), "Criar"));
  EXPECT_EQ(visto, (std::vector<std::string>{"Inline = ", "Crossline = ", "Tempo = "}));
  encadeia({formulario({"1", "1", "1"}, &visto, nullptr, false)});
  aciona(entrada(semente()->getMenu(), "Criar"));
  ASSERT_EQ(projeto->getSementes()->getNumero(), 1);
  int i, x;
  float t;
  static_cast<Semente*>(projeto->getSementes()->get(0))->getPosicao(&i, &x, &t);
  EXPECT_EQ(std::make_tuple(i, x, t), std::make_tuple(130, 25, 40.0f));

  struct Caso {
    float x, y, z;
    int inlineNum, crossline;
  };
  const Caso casos[] = {{8.0f, 120.5f, 120.5f, 121, 121}, {4.0f, -3.5f, -3.5f, -3, -3}, {0.0f, 20.49f, 131.6f, 132, 20}};
  for (const Caso& c : casos) {
    ponto.guardaPonto(c.x, c.y, c.z);
    EXPECT_EQ(ponto.getInlinePonto(), c.inlineNum);
    EXPECT_EQ(ponto.getCrosslinePonto(), c.crossline);
    ponto.adicionaSemente();
    Semente* nova = static_cast<Semente*>(projeto->getSementes()->get(projeto->getSementes()->getNumero() - 1));
    nova->getPosicao(&i, &x, &t);
    EXPECT_EQ(std::make_tuple(i, x, t), std::make_tuple(c.inlineNum, c.crossline, c.x));
    EXPECT_NE(vista->getBrowser()->ramoDoObjeto(nova)->findLeaf(nova, false), nullptr);
  }
  EXPECT_EQ(projeto->getSementes()->getNumero(), 4);
  EXPECT_EQ(linha(janela->aba<AbaSementes>()->getLista(), 4), projeto->getSementes()->get(3)->getNome());
}

// Every kind of the project's table has its popups: from the browser's folder and from one of its
// objects, each right click opens the kind's own popup (the one whose actions the menu carries),
// on screen.
TEST_F(PopupTest, CadaGeneroAbreOSeu)
{
  abreProjeto();
  vista->mostra();
  // The popup whose menu is on screen, from the actions its entries carry; the menu closed.
  auto fechaQualquer = [](Popup** visto) {
    *visto = nullptr;
    keltest::answerLater("popup menu", [=]() {
      GtkWidget* w = gtk_grab_get_current();
      KelElement* menu = w && GTK_IS_MENU(w) && gtk_widget_get_mapped(w) ? kelgtkElementFromWindow(w) : nullptr;
      if (!menu)
        return false;
      // The first entry, or submenu's menu, that carries its popup.
      std::function<Popup*(KelElement*)> dono = [&](KelElement* e) -> Popup* {
        for (; e; e = e->nextSibling) {
          if (Popup* p = Popup::daAcao(e))
            return p;
          if (Popup* p = dono(e->firstChild))
            return p;
        }
        return nullptr;
      };
      *visto = dono(menu->firstChild);
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(w));
      return true;
    });
  };
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela()) {
    SCOPED_TRACE(genero.chave);
    const PopupDoGenero* popup = PopupDoGenero::doTipo(genero.tipo);
    ASSERT_NE(popup, nullptr) << "a kind without popups";
    Popup* visto = nullptr;
    fechaQualquer(&visto);
    abrePopupLista(vista, genero.tipo);
    ASSERT_NE(visto, nullptr);
    EXPECT_EQ(visto->getTipo(), genero.tipo);
    fechaQualquer(&visto);
    abrePopupObjeto(vista, nullptr, genero.tipo);
    ASSERT_NE(visto, nullptr);
    EXPECT_EQ(visto->getTipo(), genero.tipo);
  }
  EXPECT_EQ(keltest::pendingSteps().size(), 0u);
}

// Types without a popup: a surface is answered "Tarn" from all three places, a volume file
// picked in the view too; the rest open nothing.
TEST_F(PopupTest, TiposSemPopup)
{
  abreProjeto();
  vista->mostra();
  class Superficie : public Objeto {
  public:
    Superficie() : Objeto(Item::SUPERFICIE) {}
    void desenha(OpcoesDesenho*) override {}
  } superficie;
  class Arquivo : public Objeto {
  public:
    Arquivo() : Objeto(Item::ARQUIVO_VOLUMETRICO) {}
    void desenha(OpcoesDesenho*) override {}
  } arquivo;
  std::string titulo, texto;
  struct Caso {
    std::function<void()> faz;
    const char* mensagem;
  };
  const Caso casos[] = {
      {[&] { abrePopupLista(vista, Item::SUPERFICIE); }, "Popup Superficie não disponível"},
      {[&] { abrePopupObjeto(vista, &superficie, Item::SUPERFICIE); }, "Popup Superficie não disponível"},
      {[&] { abrePopupPicado(vista, &superficie, 0, 0, 0); }, "Popup Superficie não disponível"},
      {[&] { abrePopupPicado(vista, &arquivo, 0, 0, 0); }, "Popup Arquivo não disponível"}};
  for (const Caso& c : casos) {
    titulo = texto = "";
    encadeia({caixa(&titulo, &texto, nullptr)});
    c.faz();
    EXPECT_EQ(titulo + "|" + texto, std::string("Tarn|") + c.mensagem);
  }
  for (int tipo : {0, 14, -1}) {
    abrePopupLista(vista, tipo);
    abrePopupObjeto(vista, nullptr, tipo);
  }
  EXPECT_EQ(keltest::pendingSteps().size(), 0u);
}

// Loading rays: a grid outside the project's, a missing file and a cancelled sub-grid add
// nothing; inside it, the rays join the project, the list, the view and the browser.
TEST_F(PopupTest, CarregarRaios)
{
  abreProjeto();
  vista->mostra();
  defineContextoPopup(vista);
  mostra<PopupRaio>(raio, [](PopupRaio* p) { p->mostraPopupLista(); });
  KelElement* carregar = entrada(raio()->getMenu(), "Carregar");
  const std::string fora = arquivosDeRaios("fora");
  std::string titulo, texto;
  encadeia({arquivo(fora), caixa(&titulo, &texto, nullptr)});
  aciona(carregar);
  EXPECT_EQ(titulo + "|" + texto, "Erro ao Carregar Raios|Grids do projeto e dos raios nao se intersectam!");
  const std::string semBinario = arquivosDeRaios("sem_binario");
  std::remove((pastaDeTeste("popup_raios") + "/sem_binario.bin").c_str());
  encadeia({arquivo(semBinario), caixa(&titulo, &texto, nullptr)});
  aciona(carregar);
  EXPECT_EQ(titulo, "Erro ao Carregar Raios");
  EXPECT_NE(texto.find("Arquivo de raios inexistente!"), std::string::npos) << texto;
  EXPECT_EQ(projeto->getRaios()->getNumero(), 0);
  EXPECT_EQ(linha(janela->aba<AbaRaios>()->getLista(), 1), "");

  // A project over the rays' cells.
  janela.reset();
  janela = std::make_unique<JanelaProjetoDeCena>();
  vista = janela->getJanelaVisualizacao();
  abreProjeto(GridVolumetrico(1, 10, 1, 1, 10, 1, 0.0f, 200.0f, 4.0f));
  vista->mostra();
  defineContextoPopup(vista);
  mostra<PopupRaio>(raio, [](PopupRaio* p) { p->mostraPopupLista(); });
  carregar = entrada(raio()->getMenu(), "Carregar");
  const std::string dentro = arquivosDeRaios("dentro");
  encadeia({arquivo(dentro), subGridRaios(false)});
  aciona(carregar);
  EXPECT_EQ(projeto->getRaios()->getNumero(), 0);
  encadeia({arquivo(dentro), subGridRaios(true)});
  aciona(carregar);
  // The rays join the project once the process that reads them has ended, its window gone.
  ASSERT_TRUE(stepUntil(
      [&] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr && projeto->getRaios()->getNumero() == 1; },
      60))
      << projeto->getRaios()->getNumero() << " rays, " << processos_numero() << " processes";
  Raios* r = static_cast<Raios*>(projeto->getRaios()->get(0));
  EXPECT_EQ(r->getLut1D(), projeto->getLut1DPadrao());
  EXPECT_GT(r->getNumRaiosCarregados(), 0);
  EXPECT_EQ(linha(janela->aba<AbaRaios>()->getLista(), 1), r->getNome());
  EXPECT_EQ(vista->getManipulaveis()->get(static_cast<unsigned>(r->ScnManipulatable::getId())), r);
  EXPECT_NE(vista->getBrowser()->ramoDoObjeto(r)->findLeaf(r, false), nullptr);
}
