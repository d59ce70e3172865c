/*
 * Turns the commands declared by the window's parts into toolkit buttons and menu items, and runs
 * the right command when one is used. constroi gathers the declarations, makes the elements and
 * keeps each beside its command in feitos, with porId giving the index for an id; the bars and the
 * menu only place those elements. An event travels the other way: a dispatcher reads the window
 * and the id from the element's attributes, and executaBotao or executaMenu finds the command
 * through porId. So constroi must run before a bar, a lookup or a dispatch can give anything.
 */
#include "BarrasDaVisualizacao.h"

#include "JanelaProjeto.h"
#include "kel.h"

#include <memory>

namespace {

const char* const ATRIBUTO_JANELA = "JANELA_VISUALIZACAO";

// The attribute holds the window's address itself, not text, as criaBotao and criaItemMenu set it.
// The cast back therefore means something only for elements made by those two.
JanelaVisualizacao* janelaDeBarras(KelElement* e)
{
  return reinterpret_cast<JanelaVisualizacao*>(KelGetAttribute(e, ATRIBUTO_JANELA));
}

// The buttons' and the menu's dispatchers: the commands behind the ids come with the parts.
int JV_CANVAS_ACTION(KelElement* e)
{
  if (JanelaVisualizacao* janela = janelaDeBarras(e))
    janela->executaBotao(KelGetInt(e, "ID_BOTAO"));
  // The command's own answer stops at executaBotao, so a button cannot end the loop by what it
  // returns; a menu item's answer is passed on.
  return KEL_RESULT_DEFAULT;
}

int JV_MENU_ACTION(KelElement* e)
{
  if (JanelaVisualizacao* janela = janelaDeBarras(e))
    return janela->executaMenu(KelGetInt(e, "ID_MENU"));
  return KEL_RESULT_DEFAULT;
}

// A command of the view that answers the menu's default.
template <typename F>
std::function<int(JanelaVisualizacao&)> faz(F f)
{
  return [f](JanelaVisualizacao& j) {
    f(j);
    return KEL_RESULT_DEFAULT;
  };
}

// "Sair", "Sobre...", "Janela Volume..." and the two connection items are the project window's
// own: the view has no flow of its own for them, and without a project window they do nothing.
template <typename F>
std::function<int(JanelaVisualizacao&)> doProjeto(F f)
{
  // The project window is looked up at each run, not when the command is declared. Here f gives
  // the answer itself, which is why the lambdas passed in return an int.
  return [f](JanelaVisualizacao& j) {
    JanelaProjeto* p = j.getJanelaProjeto();
    return p ? f(*p) : KEL_RESULT_DEFAULT;
  };
}

// A menu of the menu bar being made: its items and submenus, in their order.
struct MenuEmFeitura {
  std::string titulo;
  std::vector<KelElement*> itens;
  std::vector<std::unique_ptr<MenuEmFeitura>> submenus;
  // Where each submenu goes among the items (its index in itens, left null until made).
  std::vector<size_t> lugares;

  // Finds the submenu by title or makes it, so items that name the same path share one menu. The
  // null pushed into itens holds its position: with two items already there, lugares gets 2 and
  // later items start at 3. The pointer returned stays good while submenus grows, because each
  // menu is held by its own unique_ptr.
  MenuEmFeitura* submenu(const std::string& t)
  {
    for (auto& s : submenus)
      if (s->titulo == t)
        return s.get();
    submenus.push_back(std::make_unique<MenuEmFeitura>());
    submenus.back()->titulo = t;
    lugares.push_back(itens.size());
    itens.push_back(nullptr);
    return submenus.back().get();
  }

  KelElement* faz()
  {
    // Works depth first: a submenu is complete before it is wrapped and put in the slot kept for
    // it. Every slot has to be filled before the list is handed over, since a null marks the
    // list's end.
    for (size_t i = 0; i < submenus.size(); ++i)
      itens[lugares[i]] = KelSubmenu(submenus[i]->titulo.c_str(), submenus[i]->faz());
    std::vector<KelElement*> lista = itens;
    lista.push_back(nullptr);
    return KelMenuFromArray(lista.data());
  }
};

} // namespace

const char* const BarrasDaVisualizacao::MENUS[] = {"Projeto", "Janelas", "Opções", "Conexões", "Ajuda", nullptr};

BarrasDaVisualizacao::BarrasDaVisualizacao(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

void BarrasDaVisualizacao::declaraComandos(std::vector<ComandoDaVisualizacao>& c)
{
  using C = ComandoDaVisualizacao;
  // A button and a menu item that run the same command, such as 28 and 30 for a new project, need
  // ids of their own, because constroi keeps one element for each id.
  c.push_back(C::botao(28, C::BARRA_PROJETO, "Novo Projeto", "Novo Projeto", "new", faz([](JanelaVisualizacao& j) {
                         j.novoProjeto();
                       })));
  c.push_back(C::botao(27, C::BARRA_PROJETO, "Abrir Projeto", "Abrir Projeto", "open",
                       faz([](JanelaVisualizacao& j) { j.abrirProjeto(); })));
  c.push_back(C::botao(29, C::BARRA_PROJETO, "Salvar Projeto", "Salvar Projeto", "save",
                       faz([](JanelaVisualizacao& j) { j.salvarProjeto(); })));
  c.push_back(C::item(30, "Projeto", "Novo", faz([](JanelaVisualizacao& j) { j.novoProjeto(); })));
  c.push_back(C::item(33, "Projeto", "Criar de Arquivo...", faz([](JanelaVisualizacao& j) {
                        j.criarProjetoDeArquivo();
                      })));
  c.push_back(C::item(34, "Projeto", "Criar de Arquivo Galmora...", faz([](JanelaVisualizacao& j) {
                        j.criarProjetoDeArquivoRemoto();
                      })));
  c.push_back(C::item(32, "Projeto", "Abrir...", faz([](JanelaVisualizacao& j) { j.abrirProjeto(); })));
  c.push_back(C::item(31, "Projeto", "Salvar", faz([](JanelaVisualizacao& j) { j.salvarProjeto(); })));
  c.push_back(C::item(35, "Projeto", "Fechar", faz([](JanelaVisualizacao& j) { j.fecharProjeto(); })));
  // The answer of pedeSaida goes back through executaMenu to the toolkit, so it decides whether
  // the loop ends. The last argument asks for a separator above the item.
  c.push_back(C::item(36, "Projeto", "Sair", doProjeto([](JanelaProjeto& p) { return p.pedeSaida(); }), true));
  c.push_back(C::item(38, "Janelas", "Janela Volume...", doProjeto([](JanelaProjeto& p) {
                        p.mostraVV();
                        return KEL_RESULT_DEFAULT;
                      })));
  c.push_back(C::item(39, "Conexões", "Conectar com Galmora...", doProjeto([](JanelaProjeto& p) {
                        p.conectar();
                        return KEL_RESULT_DEFAULT;
                      })));
  c.push_back(C::item(40, "Conexões", "Desconectar com Galmora", doProjeto([](JanelaProjeto& p) {
                        p.desconectar();
                        return KEL_RESULT_DEFAULT;
                      })));
  c.push_back(C::item(37, "Ajuda", "Sobre...", doProjeto([](JanelaProjeto& p) {
                        p.sobre();
                        return KEL_RESULT_DEFAULT;
                      })));
}

void BarrasDaVisualizacao::constroi(const std::vector<ParteDaVisualizacao*>& partes)
{
  std::vector<ComandoDaVisualizacao> comandos;
  for (ParteDaVisualizacao* p : partes)
    p->declaraComandos(comandos);
  feitos.reserve(comandos.size());
  std::vector<const ComandoDaVisualizacao*> itens;
  for (ComandoDaVisualizacao& c : comandos) {
    // Ids are the elements' names for the dispatch: a second declaration of one would never run.
    if (porId.count(c.id))
      continue;
    // The element is made while c still has its texts; the move into feitos below takes them away.
    KelElement* e = c.lugar == ComandoDaVisualizacao::MENU ? criaItemMenu(c) : criaBotao(c);
    // This is the index the push_back below will fill, 0 for the first command. It stays right
    // because feitos is only appended to.
    porId[c.id] = feitos.size();
    feitos.push_back({std::move(c), e});
  }
  // Pointers into feitos are taken only once it has stopped growing. criaMenu also needs porId
  // complete, as it fetches each element by its id.
  for (const Feito& f : feitos)
    if (f.comando.lugar == ComandoDaVisualizacao::MENU)
      itens.push_back(&f.comando);
  criaMenu(itens);
}

KelElement* BarrasDaVisualizacao::criaBotao(const ComandoDaVisualizacao& c)
{
  KelElement* b = KelButton(c.titulo.c_str(), "JV_CANVAS_ACTION");
  // Set without a copy, unlike the texts below: the value is an address, and copying it as a
  // string would read the window's bytes as characters.
  KelSetAttribute(b, ATRIBUTO_JANELA, reinterpret_cast<const char*>(&janela));
  KelSetAttributeFormatted(b, "ID_BOTAO", "%d", c.id);
  KelSetAttributeFormatted(b, "SIZE", "%dx%d", 80, 20);
  // The texts are copied into the element: KelSetAttribute would keep a pointer into the
  // declaration, whose strings move or go before the button is mapped.
  if (!c.dica.empty())
    KelStoreAttribute(b, "TIP", c.dica.c_str());
  if (!c.imagem.empty())
    KelStoreAttribute(b, "IMAGE", c.imagem.c_str());
  if (!c.imagemInativa.empty())
    KelStoreAttribute(b, "IMINACTIVE", c.imagemInativa.c_str());
  if (!c.imagemPressionada.empty())
    KelStoreAttribute(b, "IMPRESS", c.imagemPressionada.c_str());
  return b;
}

KelElement* BarrasDaVisualizacao::criaItemMenu(const ComandoDaVisualizacao& c)
{
  KelElement* i = KelItem(c.titulo.c_str(), "JV_MENU_ACTION");
  KelSetAttribute(i, ATRIBUTO_JANELA, reinterpret_cast<const char*>(&janela));
  KelSetAttributeFormatted(i, "ID_MENU", "%d", c.id);
  return i;
}

KelElement* BarrasDaVisualizacao::criaEspacador(int n, bool expande)
{
  KelElement* f = KelFill();
  KelSetAttributeFormatted(f, "SIZE", "%dx%d", n, n);
  KelSetAttribute(f, "EXPAND", expande ? "YES" : "NO");
  return f;
}

KelElement* BarrasDaVisualizacao::criaBarra(ComandoDaVisualizacao::Lugar lugar)
{
  return acrescenta(lugar == ComandoDaVisualizacao::BARRA_MODOS ? KelVbox(nullptr) : KelHbox(nullptr), lugar);
}

KelElement* BarrasDaVisualizacao::acrescenta(KelElement* caixa, ComandoDaVisualizacao::Lugar lugar)
{
  // Follows the order of declaration, so the order of the parts decides the order within a bar. A
  // place without buttons leaves the box as it came.
  for (const Feito& f : feitos) {
    if (f.comando.lugar != lugar)
      continue;
    if (f.comando.separado)
      KelAppend(caixa, criaEspacador(20, false));
    KelAppend(caixa, f.elemento);
  }
  return caixa;
}

void BarrasDaVisualizacao::criaMenu(const std::vector<const ComandoDaVisualizacao*>& itens)
{
  MenuEmFeitura barra;
  // The bar's own menus are made first, still empty, so they keep the order of MENUS whichever
  // items come first.
  for (int i = 0; MENUS[i]; ++i)
    barra.submenu(MENUS[i]);
  for (const ComandoDaVisualizacao* c : itens) {
    MenuEmFeitura* m = &barra;
    size_t de = 0;
    // Goes down one menu for each title. With "A/B" the slash is at 1, so "A" is taken and de
    // becomes 2; the next search finds no slash, "B" is taken and the loop ends with m at the menu
    // that receives the item.
    for (;;) {
      const size_t barraNoNome = c->menu.find('/', de);
      m = m->submenu(c->menu.substr(de, barraNoNome == std::string::npos ? std::string::npos : barraNoNome - de));
      if (barraNoNome == std::string::npos)
        break;
      de = barraNoNome + 1;
    }
    // A menu never starts with a separator. The slot kept for a submenu counts as an item here.
    if (c->separado && !m->itens.empty())
      m->itens.push_back(KelSeparator());
    m->itens.push_back(getItemMenu(c->id));
  }
  // A menu of the bar's own list that no item names is left out.
  for (size_t i = barra.submenus.size(); i-- > 0;) {
    if (!barra.submenus[i]->itens.empty())
      continue;
    // Going from the last menu to the first keeps the indexes still to visit unchanged. The slots
    // after the removed one move down: if menu 2 of 5 is empty, itens loses slot 2 and the places
    // 3 and 4 become 2 and 3. Without that, faz would write the later submenus into the wrong
    // slots.
    barra.itens.erase(barra.itens.begin() + static_cast<std::ptrdiff_t>(barra.lugares[i]));
    for (size_t k = i + 1; k < barra.lugares.size(); ++k)
      --barra.lugares[k];
    barra.submenus.erase(barra.submenus.begin() + static_cast<std::ptrdiff_t>(i));
    barra.lugares.erase(barra.lugares.begin() + static_cast<std::ptrdiff_t>(i));
  }
  menu = barra.faz();
  KelSetHandleName("JV_MAIN_MENU", menu);
}

void BarrasDaVisualizacao::registraCallbacks()
{
  // These names must match the ones criaBotao and criaItemMenu give their elements, since the
  // elements refer to the functions by name.
  KelSetFunction("JV_CANVAS_ACTION", KelToCallback(JV_CANVAS_ACTION));
  KelSetFunction("JV_MENU_ACTION", KelToCallback(JV_MENU_ACTION));
}

KelElement* BarrasDaVisualizacao::getBotao(int id) const
{
  // Buttons and items share porId, so the place is checked as well as the id: asking for 30, a
  // menu item, gives null here.
  auto i = porId.find(id);
  return i != porId.end() && feitos[i->second].comando.lugar != ComandoDaVisualizacao::MENU
             ? feitos[i->second].elemento
             : nullptr;
}

KelElement* BarrasDaVisualizacao::getItemMenu(int id) const
{
  auto i = porId.find(id);
  return i != porId.end() && feitos[i->second].comando.lugar == ComandoDaVisualizacao::MENU
             ? feitos[i->second].elemento
             : nullptr;
}

std::vector<KelElement*> BarrasDaVisualizacao::botoesSemBarra() const
{
  std::vector<KelElement*> r;
  for (const Feito& f : feitos)
    if (f.comando.lugar == ComandoDaVisualizacao::SEM_BARRA)
      r.push_back(f.elemento);
  return r;
}

void BarrasDaVisualizacao::executaBotao(int id)
{
  auto i = porId.find(id);
  // Only menu items are refused, so a button kept outside the bars can still be run by its id.
  if (i != porId.end() && feitos[i->second].comando.lugar != ComandoDaVisualizacao::MENU)
    feitos[i->second].comando.acao(janela);
}

int BarrasDaVisualizacao::executaMenu(int id)
{
  auto i = porId.find(id);
  if (i != porId.end() && feitos[i->second].comando.lugar == ComandoDaVisualizacao::MENU)
    return feitos[i->second].comando.acao(janela);
  return KEL_RESULT_DEFAULT;
}
