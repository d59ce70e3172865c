/*
 * Builds the project window, a menu and eleven tabbed pages, and keeps its summary and lists in
 * step with the project. The constructor runs criaDialogo, which makes the menu, the pages and
 * then the dialog that holds them. Elements carry the window's address under "THIS", and the free
 * callbacks read it back to call the matching method. conectar and desconectar change the project
 * and then run atualizaAbaProjeto, which rewrites the summary, the two connection buttons and the
 * ten lists from the project's state.
 */
#include "interface/JanelaProjeto.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Processo.h"
#include "Projeto.h"
#include "interface/escolheItemLista.h"
#include "interface/pedeConexao.h"
#include "kel.h"
#include "keltabs.h"
#include "processos.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// The attribute holds the object's address itself and not a text, which is why the builders set
// "THIS" with KelSetAttribute and never with the storing call used for texts.
JanelaProjeto* janelaDe(KelElement* e)
{
  return reinterpret_cast<JanelaProjeto*>(KelGetAttribute(e, "THIS"));
}

int JanelaProjeto_exit_act(KelElement* e)
{
  JanelaProjeto* j = janelaDe(e);
  // Without a window behind the element there is nothing to ask, and the answer is still to close.
  return j ? j->sair() : KEL_RESULT_CLOSE;
}

int Janela_visualizacao_act(KelElement* e)
{
  JanelaProjeto* j = janelaDe(e);
  if (j)
    j->mostraVisualizacao();
  return KEL_RESULT_DEFAULT;
}

int JanelaProjeto_tab_change_act(KelElement* abas, KelElement* nova, KelElement*)
{
  JanelaProjeto* j = janelaDe(abas);
  // nova is the page that was turned to; mudouAba keeps it as the current one.
  return j ? j->mudouAba(nova) : KEL_RESULT_DEFAULT;
}

int JanelaProjeto_conectar_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    j->conectar();
  return KEL_RESULT_DEFAULT;
}

int JanelaProjeto_desconectar_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    j->desconectar();
  return KEL_RESULT_DEFAULT;
}

// printf into a text of any length.
std::string formata(const char* formato, ...) __attribute__((format(printf, 1, 2)));
// Works in two passes: the first only measures the text, the second writes it into a string of
// exactly that length. A format that fails or gives nothing returns an empty string.
std::string formata(const char* formato, ...)
{
  va_list args;
  va_start(args, formato);
  // A va_list is used up by the call that reads it, so the measuring pass gets a copy and args is
  // left for the writing pass.
  va_list copia;
  va_copy(copia, args);
  const int n = std::vsnprintf(nullptr, 0, formato, copia);
  va_end(copia);
  std::string texto(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The size passed is n + 1 because vsnprintf also writes the closing zero, which falls on the
  // string's own terminator.
  if (n > 0)
    std::vsnprintf(&texto[0], static_cast<size_t>(n) + 1, formato, args);
  va_end(args);
  return texto;
}

// Copies into a fixed buffer, always closed by a zero: with tamanho 5, "Arquivo" is cut to "Arqu".
// A null text gives an empty one. tamanho must be the whole size of the buffer, at least 1.
void copiaTexto(char* destino, int tamanho, const char* texto)
{
  std::snprintf(destino, static_cast<size_t>(tamanho), "%s", texto ? texto : "");
}

} // namespace

// Sets the pointers to null and the buffers to zeros before criaDialogo runs. That call fills in
// the elements; the project and the child windows stay null, so the methods that use them test for
// null first.
JanelaProjeto::JanelaProjeto()
    : Janela(), mensagem{}, projeto(nullptr), lut1DCorrente(nullptr), resumo(nullptr), menu(nullptr),
      listaArquivos(nullptr), listaVolumes(nullptr), listaHorizontes(nullptr), listaFatias(nullptr),
      listaRaios(nullptr), listaLuts1D(nullptr), listaLuts2D(nullptr), listaSementes(nullptr),
      listaPoligonais(nullptr), listaProbes(nullptr), editoresHorizonte(), tamanhoLista{}, abas(nullptr),
      abaProjeto(nullptr), abaArquivos(nullptr), abaVolumes(nullptr), abaHorizontes(nullptr), abaFatias(nullptr),
      abaPoligonal(nullptr), abaRaios(nullptr), abaLuts1D(nullptr), abaLuts2D(nullptr), abaSementes(nullptr),
      abaProbes(nullptr), abaCorrente(nullptr), textoIncInlineHorizonte(nullptr),
      textoIncCrosslineHorizonte(nullptr), valorIncInlineHorizonte{}, valorIncCrosslineHorizonte{},
      radioVisualizacaoHorizonte(nullptr), valorVisualizacaoHorizonte{}, textoIncFatia(nullptr),
      molduraPoligonal(nullptr), textoIncInlineRaios(nullptr), textoIncCrosslineRaios(nullptr),
      textoIncTempoRaios(nullptr), valorIncInlineRaios{}, valorIncCrosslineRaios{}, valorIncTempoRaios{},
      radioVisualizacaoRaios(nullptr), molduraIncrementosRaios(nullptr), molduraVisualizacaoRaios(nullptr),
      botaoConectar(nullptr), botaoDesconectar(nullptr), botoesPosicaoSemente{}, textoIncSemente(nullptr),
      textoTamanhoSemente(nullptr), corSemente{}, botaoPropriedadesProbe(nullptr), botoesPosicaoProbe{},
      botoesTamanhoProbe{}, textoIncPosicaoProbe(nullptr), textoIncTamanhoProbe(nullptr), janelaLut1D(nullptr),
      janelaLut2D(nullptr), janelaVV(nullptr), janelaSuperficie(nullptr), janelaVisualizacao(nullptr),
      mensagensErro{}, servidorConexao{}, portaConexao{}, usuarioConexao{}, senha{}, prototiposAtributo(), prototiposFiltro(), rotulosEixo{}
{
  criaDialogo();
}

// The window owns its elements, its child windows, the project and the filter and attribute
// prototypes. Child windows that were never made are null, and deleting them does nothing.
JanelaProjeto::~JanelaProjeto()
{
  // The menu is destroyed by itself because the dialog refers to it by handle name and does not
  // contain it.
  KelDestroy(menu);
  KelDestroy(dialogo);
  delete janelaLut1D;
  delete janelaLut2D;
  delete janelaVV;
  delete janelaSuperficie;
  delete janelaVisualizacao;
  delete projeto;
  // The entries are deleted here one at a time, so a prototype must not be in both lists or twice
  // in one.
  for (int i = 0; i < prototiposAtributo.getNumero(); ++i)
    delete prototiposAtributo.get(i);
  for (int i = 0; i < prototiposFiltro.getNumero(); ++i)
    delete prototiposFiltro.get(i);
}

// Runs once, from the constructor. The order matters in two places: the list size is set before
// the pages, and the menu's handle name is registered before the dialog refers to it.
void JanelaProjeto::criaDialogo()
{
  corSemente[0] = 1.0f;
  corSemente[1] = 1.0f;
  corSemente[2] = 0.0f;
  // listaDeAba gives this text to the lists as their size, so it has to be filled before the first
  // page is built.
  copiaTexto(tamanhoLista, sizeof tamanhoLista, "240x240");

  menu = criaMenu();

  // The pages are built from the last to the first.
  abaProbes = criaAbaProbes();
  abaSementes = criaAbaSementes();
  abaLuts2D = criaAbaLuts2D();
  abaLuts1D = criaAbaLuts1D();
  abaRaios = criaAbaRaios();
  abaPoligonal = criaAbaPoligonal();
  abaFatias = criaAbaFatias();
  abaHorizontes = criaAbaHorizontes();
  abaVolumes = criaAbaVolumes();
  abaArquivos = criaAbaArquivos();
  abaProjeto = criaAbaProjeto();
  // The project page also comes first in KelTabs below; from here on mudouAba follows the user's
  // choice.
  abaCorrente = abaProjeto;

  const char* este = reinterpret_cast<const char*>(this);
  // This order, not the order of building, is the one in which the tabs receive the pages. The
  // closing nullptr ends the argument list and must stay last.
  abas = KelTabs(abaProjeto, abaArquivos, abaVolumes, abaHorizontes, abaFatias, abaPoligonal, abaRaios, abaLuts1D,
                 abaLuts2D, abaSementes, abaProbes, nullptr);
  KelSetAttribute(abas, "TABCHANGE_CB", "JanelaProjeto_tab_change_act");
  KelSetAttribute(abas, "THIS", este);
  KelSetAttribute(abas, "TABTYPE", "LEFT");
  // The attribute above holds just a name; this call ties the name to the function.
  KelSetFunction("JanelaProjeto_tab_change_act", KelToCallback(JanelaProjeto_tab_change_act));

  dialogo = KelDialog(KelHbox(abas, nullptr));
  KelSetAttribute(dialogo, "TITLE", "Tarn - Visualizacao para Controle de Qualidade");
  KelSetAttribute(dialogo, "MENU", "JanelaProjeto_main_menu");
  KelSetAttribute(dialogo, "SIZE", nullptr);
  KelSetAttribute(dialogo, "CLOSE_CB", "JanelaProjeto_exit_act");
  KelSetAttribute(dialogo, "THIS", este);
  // The dialog is mapped here but not shown; mostra does that.
  KelMap(dialogo);

  // Starting values for the connection. conectar passes these same buffers to pedeConexao and then
  // to the project, so they are members and not locals.
  copiaTexto(servidorConexao, TAMANHO_TEXTO, SERVIDOR_PADRAO);
  copiaTexto(portaConexao, TAMANHO_TEXTO, "7779");
  copiaTexto(usuarioConexao, TAMANHO_TEXTO, "");

  copiaTexto(mensagensErro[0], TAMANHO_TEXTO, "Não existe projeto corrente");
  copiaTexto(mensagensErro[1], TAMANHO_TEXTO, "Nome inválido");
  copiaTexto(mensagensErro[2], TAMANHO_TEXTO, "Arquivo inexistente");
  copiaTexto(mensagensErro[3], TAMANHO_TEXTO, "Arquivo inválido");
}

// Builds the menu bar and registers it under the name that the dialog's "MENU" attribute uses. The
// bar is returned as well, because the destructor needs the element to destroy it.
KelElement* JanelaProjeto::criaMenu()
{
  const char* este = reinterpret_cast<const char*>(this);
  struct Entrada {
    const char* titulo;
    const char* acao;
  };
  // Each item gets "THIS" for itself, since a callback is handed the item and looks the window up
  // from there.
  auto item = [este](const Entrada& e) {
    KelElement* i = KelItem(e.titulo, e.acao);
    KelSetAttribute(i, "THIS", este);
    return i;
  };
  const Entrada projetoMenu[] = {{"Novo", "JanelaProjeto_novo_projeto_act"},
                                 {"Criar de arquivo", "JanelaProjeto_criar_projeto_act"},
                                 {"Criar de arquivo GM", "JanelaProjeto_criar_projetoGM_act"},
                                 {"Abrir", "JanelaProjeto_abrir_projeto_act"},
                                 {"Salvar", "JanelaProjeto_salvar_projeto_act"},
                                 {"Fechar", "JanelaProjeto_fechar_projeto_act"}};
  // Nine places: the six entries, the separator, "Sair" and the closing null. Another entry in
  // projetoMenu needs a larger array.
  KelElement* itensProjeto[9];
  int n = 0;
  for (const Entrada& e : projetoMenu)
    itensProjeto[n++] = item(e);
  itensProjeto[n++] = KelSeparator();
  itensProjeto[n++] = item({"Sair", "JanelaProjeto_exit_act"});
  // KelMenuFromArray is given no count, so the null marks where the items end.
  itensProjeto[n] = nullptr;
  KelElement* janelas = KelMenu(item({"Superficie", "JanelaProjeto_surface_act"}),
                                item({"Volume", "JanelaProjeto_volume_act"}),
                                item({"Visualizacao", "Janela_visualizacao_act"}), nullptr);
  KelElement* ajuda = KelMenu(item({"Sobre...", "JanelaProjeto_sobre_act"}), nullptr);
  KelElement* barra = KelMenu(KelSubmenu("Projeto", KelMenuFromArray(itensProjeto)), KelSubmenu("Janelas", janelas),
                              KelSubmenu("Ajuda", ajuda), nullptr);
  KelSetHandleName("JanelaProjeto_main_menu", barra);
  // The flows behind the other items come with the project's lifecycle and the child windows.
  KelSetFunction("JanelaProjeto_exit_act", KelToCallback(JanelaProjeto_exit_act));
  KelSetFunction("Janela_visualizacao_act", KelToCallback(Janela_visualizacao_act));
  return barra;
}

// Makes a button that stretches across its column and carries the window, so its callback can find
// the object. acao is the name of the callback, not the function.
KelElement* JanelaProjeto::botao(const char* titulo, const char* acao)
{
  KelElement* b = KelButton(titulo, acao);
  KelSetAttribute(b, "EXPAND", "HORIZONTAL");
  KelSetAttribute(b, "THIS", reinterpret_cast<const char*>(this));
  return b;
}

// Hands the list back twice: through lista, for the member that later fills it, and as the result,
// so that a caller can make it inside the call to pagina.
KelElement* JanelaProjeto::listaDeAba(KelElement** lista)
{
  KelElement* l = KelList("JanelaProjeto_list_act");
  KelSetAttribute(l, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttributes(l, "DROPDOWN=NO, MULTIPLE=NO, EXPAND=YES");
  KelSetAttribute(l, "SIZE", tamanhoLista);
  *lista = l;
  return l;
}

// A text field for a step or a size that starts at 1 and reports its edits to the callback named
// acao.
KelElement* JanelaProjeto::campoPasso(const char* acao)
{
  KelElement* t = KelText(acao);
  KelSetAttributes(t, "VALUE=1, EXPAND=HORIZONTAL");
  KelSetAttribute(t, "THIS", reinterpret_cast<const char*>(this));
  return t;
}

// Remembers the label under indice so that atualizaTitulo can rename it later. The ray page uses
// 0, the seed page 1 and the probe page 2 and 3; using an index twice would leave the earlier
// label with its first text.
KelElement* JanelaProjeto::rotuloEixo(int indice)
{
  rotulosEixo[indice] = KelLabel("Tempo");
  return rotulosEixo[indice];
}

KelElement* JanelaProjeto::moldura(const char* titulo, KelElement* conteudo)
{
  KelElement* f = KelFrame(conteudo);
  // A null titulo leaves the frame bare, as the slice page wants for its step box.
  if (titulo)
    KelSetAttribute(f, "TITLE", titulo);
  return f;
}

KelElement* JanelaProjeto::pagina(const char* titulo, KelElement* esquerda, KelElement* direita)
{
  KelElement* p = KelHbox(esquerda, direita, nullptr);
  // The title is set on the page itself, where the tabs element looks for it.
  KelSetAttribute(p, "TABTITLE", titulo);
  return p;
}

// A vertical box of buttons ending with a filler, as the pages of files, volumes and tables
// have it.
static KelElement* colunaDeBotoes(KelElement** botoes, int n)
{
  // The box starts empty, the null ending its list at once, because the number of buttons is known
  // only from n.
  KelElement* coluna = KelVbox(nullptr);
  for (int i = 0; i < n; ++i)
    KelAppend(coluna, botoes[i]);
  KelAppend(coluna, KelFill());
  KelSetAttribute(coluna, "EXPAND", "VERTICAL");
  KelSetAttribute(coluna, "SIZE", nullptr);
  return coluna;
}

// The summary label starts with the text that atualizaAbaProjeto also shows when there is no
// project.
KelElement* JanelaProjeto::criaAbaProjeto()
{
  resumo = KelLabel("<Sem Projeto>");
  KelSetAttributes(resumo, "ALIGNMENT=ALEFT, EXPAND=YES");
  botaoConectar = botao("Conectar", "JanelaProjeto_conectar_act");
  botaoDesconectar = botao("Desconectar", "JanelaProjeto_desconectar_act");
  // No connection exists yet, so only "Conectar" can be pressed; atualizaAbaProjeto swaps the two
  // according to isRemoto.
  KelSetAttribute(botaoDesconectar, "ACTIVE", "NO");
  KelSetFunction("JanelaProjeto_conectar_act", KelToCallback(JanelaProjeto_conectar_act));
  KelSetFunction("JanelaProjeto_desconectar_act", KelToCallback(JanelaProjeto_desconectar_act));
  KelElement* coluna = KelVbox(botaoConectar, botaoDesconectar, KelFill(), nullptr);
  KelSetAttribute(coluna, "EXPAND", "VERTICAL");
  KelElement* galmora = moldura("Galmora", coluna);
  KelSetAttribute(galmora, "EXPAND", "VERTICAL");
  return pagina("Projeto", resumo, galmora);
}

KelElement* JanelaProjeto::criaAbaArquivos()
{
  KelElement* botoes[] = {botao("Associar", "JanelaProjeto_associar_arquivo_act"),
                          botao("Galmora", "JanelaProjeto_associar_arquivo_galmora_act"),
                          botao("Propriedades", "JanelaProjeto_propriedade_arquivo_act"),
                          botao("Remover", "JanelaProjeto_remover_arquivo_act"),
                          botao("Atributo", "JanelaProjeto_atributo_arquivo_act"),
                          botao("Quantizar", "JanelaProjeto_quantizar_arquivo_act")};
  // The 6 must match the array above, as colunaDeBotoes receives a bare pointer and cannot tell
  // its length.
  return pagina("Arquivos", listaDeAba(&listaArquivos), colunaDeBotoes(botoes, 6));
}

KelElement* JanelaProjeto::criaAbaVolumes()
{
  KelElement* botoes[] = {botao("Propriedades", "JanelaProjeto_propriedades_volume_act"),
                          botao("Filtro", "JanelaProjeto_filtro_volume_act")};
  return pagina("Volumes", listaDeAba(&listaVolumes), colunaDeBotoes(botoes, 2));
}

KelElement* JanelaProjeto::criaAbaHorizontes()
{
  KelElement* botoes = KelVbox(botao("Propriedades", "JanelaProjeto_propriedades_horizonte_act"),
                               botao("Edição", "JanelaProjeto_editar_horizonte_act"), nullptr);
  // The two fields name the same callback, so what handles it has to tell them apart by element or
  // read both.
  textoIncInlineHorizonte = campoPasso("JanelaProjeto_incremento_horizonte_act");
  textoIncCrosslineHorizonte = campoPasso("JanelaProjeto_incremento_horizonte_act");
  KelElement* passos = KelVbox(KelLabel("Inline"), textoIncInlineHorizonte, KelLabel("Crossline"),
                               textoIncCrosslineHorizonte, nullptr);
  KelSetAttribute(passos, "EXPAND", "HORIZONTAL");
  KelElement* valor = KelToggle("Valor", "JanelaProjeto_visualizacao_horizonte_act");
  KelElement* altura = KelToggle("Altura", "JanelaProjeto_visualizacao_horizonte_act");
  // The handle names identify the two toggles and must stay different from those that criaAbaRaios
  // gives its own.
  KelSetHandleName("valor", valor);
  KelSetHandleName("altura", altura);
  KelElement* modos = KelVbox(valor, altura, nullptr);
  KelSetAttribute(modos, "EXPAND", "HORIZONTAL");
  radioVisualizacaoHorizonte = KelRadio(modos);
  KelElement* direita = KelVbox(botoes, moldura("Incrementos", passos),
                                moldura("Visualização", radioVisualizacaoHorizonte), nullptr);
  KelSetAttribute(direita, "EXPAND", "VERTICAL");
  return pagina("Horizontes", listaDeAba(&listaHorizontes), direita);
}

KelElement* JanelaProjeto::criaAbaFatias()
{
  KelElement* botoes = KelVbox(botao("Propriedades", "JanelaProjeto_propriedades_fatia_act"), nullptr);
  KelElement* mais = botao("+", "JanelaProjeto_inc_fatia_act");
  KelElement* menos = botao("-", "JanelaProjeto_dec_fatia_act");
  // Both buttons name the same key callback, so keys are handled alike whichever of the two has
  // the focus.
  KelSetAttribute(mais, "K_ANY", "keyboard_fatia_act");
  KelSetAttribute(menos, "K_ANY", "keyboard_fatia_act");
  textoIncFatia = campoPasso("JanelaProjeto_fatia_text_act");
  KelElement* espaco = KelLabel("\n\n");
  KelSetAttribute(espaco, "SIZE", "10x3");
  KelElement* passo = KelVbox(KelHbox(mais, menos, nullptr), KelLabel("Incremento"), textoIncFatia, espaco, nullptr);
  KelSetAttribute(passo, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, moldura(nullptr, passo), nullptr);
  return pagina("Fatias", listaDeAba(&listaFatias), direita);
}

KelElement* JanelaProjeto::criaAbaPoligonal()
{
  KelElement* botoes = KelVbox(botao("Criar", "JanelaProjeto_criar_poligonal_act"),
                               botao("Criar de Semente", "JanelaProjeto_criardS_poligonal_act"),
                               botao("Propriedades", "JanelaProjeto_propriedades_poligonal_act"), nullptr);
  KelElement* vertices = KelVbox(botao("+ Vertice", "JanelaProjeto_+vertice_poligonal_act"),
                                 botao("- Vertice", "JanelaProjeto_-vertice_poligonal_act"),
                                 botao("Editar", "JanelaProjeto_editar_poligonal_act"), nullptr);
  molduraPoligonal = moldura("Poligonal", vertices);
  KelSetAttribute(molduraPoligonal, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, molduraPoligonal, nullptr);
  return pagina("Poligonal", listaDeAba(&listaPoligonais), direita);
}

KelElement* JanelaProjeto::criaAbaRaios()
{
  KelElement* botoes = KelVbox(botao("Carregar", "JanelaProjeto_carregar_raios_act"),
                               botao("Lut 1D", "JanelaProjeto_lut1d_raios_act"),
                               botao("Propriedades", "JanelaProjeto_propriedades_raios_act"), nullptr);
  textoIncInlineRaios = campoPasso("JanelaProjeto_incremento_raios_act");
  textoIncCrosslineRaios = campoPasso("JanelaProjeto_incremento_raios_act");
  textoIncTempoRaios = campoPasso("JanelaProjeto_incremento_raios_act");
  // The third step runs along the axis whose name can change, hence a label from rotuloEixo
  // instead of a fixed one.
  KelElement* passos = KelVbox(KelLabel("Inline"), textoIncInlineRaios, KelLabel("Crossline"), textoIncCrosslineRaios,
                               rotuloEixo(0), textoIncTempoRaios, nullptr);
  KelSetAttribute(passos, "EXPAND", "HORIZONTAL");
  // In each pair the first text is the caption and the second the handle name of the toggle.
  const char* modos[][2] = {{"Raios", "raios"}, {"Mult Frentes", "frentes"}, {"Frente", "frente"}};
  // Filled in the loop below and only then wrapped in the radio, which makes the toggles exclude
  // each other.
  KelElement* caixa = KelVbox(nullptr);
  for (const auto& m : modos) {
    KelElement* t = KelToggle(m[0], "JanelaProjeto_visualizacao_raios_act");
    KelSetHandleName(m[1], t);
    KelAppend(caixa, t);
  }
  KelSetAttribute(caixa, "EXPAND", "HORIZONTAL");
  radioVisualizacaoRaios = KelRadio(caixa);
  KelSetAttribute(radioVisualizacaoRaios, "K_ANY", "keyboard_radio_act");
  molduraIncrementosRaios = moldura("Incrementos", passos);
  molduraVisualizacaoRaios = moldura("Visualização", radioVisualizacaoRaios);
  KelElement* direita = KelVbox(botoes, molduraIncrementosRaios, molduraVisualizacaoRaios, nullptr);
  return pagina("Raios", listaDeAba(&listaRaios), direita);
}

// The pages of 1D and 2D tables differ in title, callback names and list member alone, so one
// method builds both.
KelElement* JanelaProjeto::paginaDeTabelas(const char* titulo, const char* tipo, KelElement** lista)
{
  const char* acoes[][2] = {{"Nova", "nova"},         {"Carregar", "carregar"}, {"Salvar", "salvar"},
                            {"Editar", "editar"},     {"Renomear", "renomear"}, {"Remover", "remover"}};
  KelElement* botoes[6];
  char acao[64];
  for (int i = 0; i < 6; ++i) {
    // "nova" and "lut1d" give "JanelaProjeto_nova_lut1d_act". The longest of these names has 32
    // characters, so the buffer of 64 holds them; a new tipo should be short enough to keep it so.
    std::snprintf(acao, sizeof acao, "JanelaProjeto_%s_%s_act", acoes[i][1], tipo);
    botoes[i] = botao(acoes[i][0], acao);
  }
  return pagina(titulo, listaDeAba(lista), colunaDeBotoes(botoes, 6));
}

KelElement* JanelaProjeto::criaAbaLuts1D()
{
  return paginaDeTabelas("Luts 1D", "lut1d", &listaLuts1D);
}

KelElement* JanelaProjeto::criaAbaLuts2D()
{
  return paginaDeTabelas("Luts 2D", "lut2d", &listaLuts2D);
}

// Three "+"/"-" pairs under the labels "Inline", "Crossline" and the fastest axis, as the seed
// and probe pages move their objects.
static KelElement* paresDeEixos(KelElement* botoes[6], KelElement* rotuloEixo)
{
  // Row i takes buttons 2 * i and 2 * i + 1, so the crossline has 2 and 3. Callers put "+" at the
  // even places and "-" at the odd ones.
  KelElement* caixa = KelVbox(nullptr);
  KelElement* rotulos[] = {KelLabel("Inline"), KelLabel("Crossline"), rotuloEixo};
  for (int i = 0; i < 3; ++i) {
    KelAppend(caixa, rotulos[i]);
    KelAppend(caixa, KelHbox(botoes[2 * i], botoes[2 * i + 1], nullptr));
  }
  return caixa;
}

KelElement* JanelaProjeto::criaAbaSementes()
{
  KelElement* botoes = KelVbox(botao("Nova", "JanelaProjeto_nova_semente_act"),
                               botao("Cor", "JanelaProjeto_cor_semente_act"),
                               botao("Propriedades", "JanelaProjeto_propriedades_semente_act"),
                               botao("Remover", "JanelaProjeto_remover_semente_act"), nullptr);
  KelSetAttribute(botoes, "EXPAND", "HORIZONTAL");
  // The six share one callback name, so the array's order is what tells axis and direction: button
  // 5 is the "-" of the third axis.
  for (int i = 0; i < 6; ++i)
    botoesPosicaoSemente[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_semente_act");
  textoIncSemente = campoPasso("JanelaProjeto_inc_semente_act");
  // The step field is appended below the pairs, as the box that paresDeEixos returns is still open
  // to additions.
  KelElement* posicao = paresDeEixos(botoesPosicaoSemente, rotuloEixo(1));
  KelAppend(posicao, KelLabel("Incremento"));
  KelAppend(posicao, textoIncSemente);
  KelElement* molduraPosicao = moldura("Posição", posicao);
  KelSetAttribute(molduraPosicao, "EXPAND", "HORIZONTAL");
  textoTamanhoSemente = campoPasso("JanelaProjeto_tamanho_semente_act");
  KelElement* tamanho = KelVbox(textoTamanhoSemente, nullptr);
  KelSetAttribute(tamanho, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, molduraPosicao, moldura("Tamanho", tamanho), KelFill(), nullptr);
  return pagina("Sementes", listaDeAba(&listaSementes), direita);
}

KelElement* JanelaProjeto::criaAbaProbes()
{
  botaoPropriedadesProbe = botao("Propriedades", "JanelaProjeto_propriedades_probe_act");
  KelElement* botoes = KelVbox(botaoPropriedadesProbe, nullptr);
  // Position and size buttons name the same callback as well; the two arrays keep them apart, with
  // the same order of axes and signs in both.
  for (int i = 0; i < 6; ++i) {
    botoesPosicaoProbe[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_probe_act");
    botoesTamanhoProbe[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_probe_act");
  }
  textoIncPosicaoProbe = campoPasso("JanelaProjeto_inc_probe_act");
  textoIncTamanhoProbe = campoPasso("JanelaProjeto_inc_probe_act");
  // The position and size boxes each need a label of their own for the third axis, as one element
  // cannot stand in two boxes.
  KelElement* posicao = paresDeEixos(botoesPosicaoProbe, rotuloEixo(2));
  KelAppend(posicao, KelLabel("Incremento"));
  KelAppend(posicao, textoIncPosicaoProbe);
  KelElement* tamanho = paresDeEixos(botoesTamanhoProbe, rotuloEixo(3));
  KelAppend(tamanho, KelLabel("Incremento"));
  KelAppend(tamanho, textoIncTamanhoProbe);
  KelElement* molduraPosicao = moldura("Posição", posicao);
  KelSetAttribute(molduraPosicao, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, KelFill(), molduraPosicao, KelFill(), moldura("Tamanho", tamanho), KelFill(),
                                nullptr);
  return pagina("Probes", listaDeAba(&listaProbes), direita);
}

int JanelaProjeto::mostra()
{
  KelShow(dialogo);
  return KEL_RESULT_DEFAULT;
}

void JanelaProjeto::mostraVisualizacao()
{
  // Without a main 3D view (janelaVisualizacao stays null until its window class exists) there
  // is nothing to put in position or show.
}

// The volume window, when there is one, gets the busy cursor first, then the base class handles
// this window. cursorNormal undoes it in the same order.
void JanelaProjeto::cursorOcupado()
{
  if (janelaVV)
    janelaVV->cursorOcupado();
  Janela::cursorOcupado();
}

void JanelaProjeto::cursorNormal()
{
  if (janelaVV)
    janelaVV->cursorNormal();
  Janela::cursorNormal();
}

// Renames the third axis on the ray, seed and probe pages. The four labels are made by
// criaDialogo, so it must have run.
void JanelaProjeto::atualizaTitulo(const char* eixo)
{
  for (KelElement* rotulo : rotulosEixo)
    KelStoreAttribute(rotulo, "TITLE", eixo);
}

// Writes the names under the attributes "1", "2" and so on, then closes the list after the last. A
// null itens counts as empty, which is how the lists are cleared when no project is open.
void JanelaProjeto::preencheLista(KelElement* lista, Lista* itens)
{
  const int n = itens ? itens->getNumero() : 0;
  char chave[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(chave, sizeof chave, "%d", i + 1);
    Item* item = itens->get(i);
    // The name is stored as a copy, so a later renaming shows in the list only after it is filled
    // again. A null entry keeps its row, with an empty text, so that rows and positions still
    // agree.
    KelStoreAttribute(lista, chave, item ? item->getNome() : "");
  }
  std::snprintf(chave, sizeof chave, "%d", n + 1);
  // Ends the list where the new content ends: with three items, "4" is set to null and longer
  // earlier content does not show.
  KelSetAttribute(lista, chave, nullptr);
}

// Rows count from 1 and the items from 0, so row 3 gives get(2). No row chosen, a row past the end
// or a null itens gives null, which callers must test.
Item* JanelaProjeto::itemSelecionado(KelElement* lista, Lista* itens)
{
  const int linha = KelGetInt(lista, "VALUE");
  if (!itens || linha <= 0 || linha > itens->getNumero())
    return nullptr;
  return itens->get(linha - 1);
}

// Returns -1 without asking when there is nothing to choose from.
int JanelaProjeto::escolheIndice(const char* titulo, Lista* itens)
{
  if (!itens || itens->getNumero() <= 0)
    return -1;
  return escolhePosicaoLista(titulo, itens, 29);
}

// Edits a copy, so the item keeps its name when the prompt answers -1. The lists are not refreshed
// here; a caller that shows the name has to do it.
void JanelaProjeto::renomeia(Item* item)
{
  if (!item)
    return;
  char nome[Item::TAMANHO_NOME + 1];
  copiaTexto(nome, sizeof nome, item->getNome());
  if (KelFormattedInput("Renomear\nNome = %256.40%s\n", nome) != -1)
    item->setNome(nome);
}

int JanelaProjeto::sair()
{
  // No project can be open yet: leaving never has anything to save.
  return KEL_RESULT_CLOSE;
}

// Rebuilds what the window shows of the project, and can be called again at any time. Without a
// project it shows the placeholder text, empties the lists and stops before anything that reads
// the project.
void JanelaProjeto::atualizaAbaProjeto()
{
  // The order must match that of itens further down, since the last loop pairs the two arrays by
  // position. A new kind of object goes at the same place in both.
  KelElement* listas[] = {listaLuts1D, listaLuts2D, listaArquivos, listaVolumes, listaFatias,
                          listaSementes, listaHorizontes, listaRaios, listaPoligonais, listaProbes};
  if (!projeto) {
    KelSetAttribute(resumo, "TITLE", "<Sem Projeto>");
    for (KelElement* lista : listas)
      preencheLista(lista, nullptr);
    return;
  }

  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  // Four corners as pairs: p[0] and p[1] are printed as P1, p[6] and p[7] as P4.
  double p[8];
  grid.getCantosGrid(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]);
  std::string texto = formata(
      "Projeto: %s\nCaminho: %s\n[Grid]\n  [Inline]\n    inicial = %d\n    final = %d\n    incremento = %d\n"
      "  [Crossline]\n    inicial = %d\n    final = %d\n    incremento = %d\n  [%s]\n    inicial = %.3f\n"
      "    final = %.3f\n    incremento = %.3f\n  [Posicionamento]\n    P1 = (%.2f, %.2f)\n    P2 = (%.2f, %.2f)\n"
      "    P3 = (%.2f, %.2f)\n    P4 = (%.2f, %.2f)\n",
      projeto->getNome(), projeto->getDiretorio(), grid.getInlineInicial(), grid.getInlineFinal(),
      grid.getInlineIncremento(), grid.getCrosslineInicial(), grid.getCrosslineFinal(), grid.getCrosslineIncremento(),
      projeto->getEixoX(), grid.getTempoInicial(), grid.getTempoFinal(), grid.getTempoIncremento(), p[0], p[1], p[2],
      p[3], p[4], p[5], p[6], p[7]);
  const bool remoto = projeto->isRemoto();
  if (remoto) {
    char servidor[TAMANHO_TEXTO], porta[TAMANHO_TEXTO], usuario[TAMANHO_TEXTO], semSenha[TAMANHO_TEXTO];
    // The call takes four texts, but the summary prints just the first three; the fourth is
    // cleared straight after.
    projeto->getDadosConexao(servidor, porta, usuario, semSenha);
    std::memset(semSenha, 0, sizeof semSenha);
    // The old text is an argument of the call that replaces it. This works because formata returns
    // a new string before the assignment touches texto.
    texto = formata("%s[Conexão com o Galmora]\n  Servidor = %s\n  Porta = %s\n  Usuário = %s\n", texto.c_str(),
                    servidor, porta, usuario);
  }
  KelSetAttribute(botaoConectar, "ACTIVE", remoto ? "NO" : "YES");
  KelSetAttribute(botaoDesconectar, "ACTIVE", remoto ? "YES" : "NO");
  // texto ends with this method, so the label is given a copy; the fixed text used without a
  // project needs none.
  KelStoreAttribute(resumo, "TITLE", texto.c_str());

  Lista* itens[] = {projeto->getLuts1D(), projeto->getLuts2D(), projeto->getArquivos(), projeto->getVolumes(),
                    projeto->getFatias(), projeto->getSementes(), projeto->getHorizontes(), projeto->getRaios(),
                    projeto->getPoligonais(), projeto->getProbes()};
  for (size_t i = 0; i < sizeof listas / sizeof listas[0]; ++i)
    preencheLista(listas[i], itens[i]);
}

// Asks for the connection data and connects. An answer other than 1 leaves the project as it was,
// and a failure is shown to the user and kept in mensagem. The window is refreshed only after a
// connection was made.
void JanelaProjeto::conectar()
{
  // Emptied first so that the prompt does not open with a password from before.
  senha[0] = '\0';
  if (!projeto)
    return;
  const int resposta = pedeConexao(servidorConexao, portaConexao, usuarioConexao, senha);
  if (resposta == 1) {
    try {
      projeto->conecta(servidorConexao, portaConexao, usuarioConexao, senha);
    } catch (ExcecaoBase& e) {
      // This path returns early, so it clears the password itself; the success and cancel paths
      // share the memset below.
      std::memset(senha, 0, sizeof senha);
      copiaTexto(mensagem, TAMANHO_MENSAGEM, e.getMensagem());
      KelMessage("Falha na conexão com o Galmora", e.getMensagem());
      return;
    }
  }
  std::memset(senha, 0, sizeof senha);
  if (resposta == 1)
    atualizaAbaProjeto();
}

// Lists the remote files, asks for confirmation and disconnects. The names are gathered beforehand
// because the question shows them to the user.
void JanelaProjeto::desconectar()
{
  if (!projeto)
    return;
  std::string texto;
  Lista* arquivos = projeto->getArquivos();
  for (int i = 0; i < arquivos->getNumero(); ++i) {
    ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(arquivos->get(i));
    // Entries of another type and local files are left out, so the question names just the remote
    // ones.
    if (arquivo && arquivo->ehRemoto())
      texto = formata("%s%s\n", texto.c_str(), arquivo->getNome());
  }
  texto += "\nDeseja remover os arquivos acima?\n";
  // mensagem keeps at most its own length of the text, while the question below shows it whole.
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  // 1 stands for the first button, " Sim "; with another answer the connection stays.
  if (KelAlarm("Desconectar", texto.c_str(), " Sim ", "Cancelar", nullptr) != 1)
    return;
  projeto->desconecta();
  KelSetAttribute(botaoConectar, "ACTIVE", "YES");
  KelSetAttribute(botaoDesconectar, "ACTIVE", "NO");
  // Runs after desconecta so that the summary and the lists show the project as it is afterwards.
  atualizaAbaProjeto();
}

int JanelaProjeto::mudouAba(KelElement* novaAba)
{
  abaCorrente = novaAba;
  return KEL_RESULT_DEFAULT;
}

// Takes the attribute and filter prototypes out of the scheduler but neither deletes them nor
// empties the lists; the destructor does the deleting.
void JanelaProjeto::retiraPrototiposDoEscalonador()
{
  for (Lista* prototipos : {&prototiposAtributo, &prototiposFiltro}) {
    for (int i = 0; i < prototipos->getNumero(); ++i) {
      // The lists hold general items, so the cast picks those that are processes and passes over
      // the rest, null results included.
      Processo* processo = dynamic_cast<Processo*>(prototipos->get(i));
      if (processo)
        processos_remove(processo);
    }
  }
}
