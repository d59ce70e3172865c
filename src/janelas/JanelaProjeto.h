// The program's main window: a menu bar and, on the left side of a tabs control, its pages: the
// project's, then one per kind of project object, each with the list of the project's objects
// of that kind and the buttons and fields that act on the selected one. It owns the open
// project and the child windows, and ties its parts together (src/janelas/janelaprojeto/):
//   the pages (AbaProjeto, AbaArquivos, AbaVolumes, AbaHorizontes, AbaFatias, AbaPoligonal,
//     AbaRaios, AbaLuts1D, AbaLuts2D, AbaSementes, AbaProbes, all AbaDoProjeto), made from the
//     window's list of them (abasPadrao): a new page is its class and one line there;
//   the "Projeto" menu's flows (FluxosDoProjeto);
//   the program's end and the recovery copy's offer (SaidaERecuperacao);
//   the save both of them ask (SalvamentoDoProjeto);
//   the runs it starts: attributes, quantisations, filters (Execucoes), which also follows the
//     runs started elsewhere that report to it.
// Code outside janelaprojeto/ reaches the parts through the window's public operations below,
// never through a part's header.
// The window keeps what they share: the open project (only the window installs and closes it),
// the child windows, the horizon editors, the message scratch text, the axis labels, the strip
// of pages and which page is on show. The parts reach it through ParteDaJanelaProjeto.
//
// Every element whose callback needs the window carries it under "THIS" (the others inherit it
// from the tabs control or the dialog). A callback name under which nothing is registered is an
// absent callback: the fields that only hold values carry such names.
#ifndef JANELA_PROJETO_H
#define JANELA_PROJETO_H

#include "Janela.h"
#include "LinhasDaLista.h"
#include "Lista.h"
#include "ServicosEditorLut.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AbaDoProjeto;
class ArquivoVolumetrico;
class Atributo;
class Execucoes;
class FiltroVolumetrico;
class FluxosDoProjeto;
class Horizonte;
class Item;
class JanelaEdHorizonte;
class JanelaSuperficie;
class JanelaVisualizacao;
class Lut1D;
class Lut2D;
class Poligonal;
class Projeto;
class SaidaERecuperacao;
class VolumeUChar;
struct KelElement;

class JanelaProjeto : public Janela, public ServicosEditorLut {
public:
  // Size of the scratch text of the message boxes, and of names, paths and connection texts.
  static const int TAMANHO_MENSAGEM = 1024;
  static const int TAMANHO_TEXTO = 256;
  // The remote repository's host offered until the user types another.
  static constexpr const char* SERVIDOR_PADRAO = "localhost";

  // How much the constructor builds: everything, or all but the child windows (the lookup-table
  // editors, the volume-rendering, surface and main views), which criaJanelas then builds; the
  // program shows its window in between, so that it appears before the children are made.
  enum Construcao { COMPLETA, JANELAS_ADIADAS };
  // How the window's list of pages makes one page (fazAba<A>, with the pages' base).
  using FabricaDeAba = std::unique_ptr<AbaDoProjeto> (*)(JanelaProjeto& janela);
  // The program's pages in the strip's order, Projeto first.
  static std::vector<FabricaDeAba> abasPadrao();
  // Builds the dialog (mapped, not shown) with its menu and the pages of the list, in its order
  // in the strip, the child windows (unless adiadas) and the prototypes. No project is open.
  explicit JanelaProjeto(Construcao construcao = COMPLETA,
                         const std::vector<FabricaDeAba>& listaDeAbas = abasPadrao());
  // The child windows, once; nothing when they are built. No project may be open before them.
  void criaJanelas();
  // Destroys the menu and the dialog, deletes the child windows, the open project and the
  // parts (the runs freed first). Open horizon editors are not deleted.
  ~JanelaProjeto() override;

  // Shows the dialog; -2.
  int mostra();
  // The surface window, shown ("Janelas" / "Superficie").
  void mostraSuperficie();
  // The main 3D view in its isometric position, shown; nothing while there is no main view.
  void mostraVisualizacao();
  void cursorOcupado() override;
  void cursorNormal() override;

  // The page of type A (AbaRaios, AbaSementes...), never null once the window is built; defined
  // with the pages' base (janelaprojeto/AbaDoProjeto.h).
  template <class A>
  A* aba();
  Execucoes& getExecucoes() { return *execucoes; }
  FluxosDoProjeto& getFluxos() { return *fluxos; }
  SaidaERecuperacao& getSaida() { return *saida; }

  // The label of the fastest axis on the Raios, Sementes and Probes pages reads the name.
  void atualizaTitulo(const char* eixo);
  // The label of the fastest axis number indice (0 Raios, 1 Sementes, 2 and 3 Probes), made
  // for its page, which atualizaTitulo then names.
  KelElement* rotuloEixo(int indice);
  // The list element shows the names of the Lista's items (copies), in order.
  static void preencheLista(KelElement* lista, const Lista* itens)
  {
    LinhasDaLista::preenche(lista, itens, itens ? itens->getNumero() : 0);
  }
  // (The first items only, a line at a time, and the count of lines: LinhasDaLista.)
  // The item of the Lista at the list's selected line, or null (nothing selected, or a line
  // beyond the Lista).
  Item* itemSelecionado(KelElement* lista, const Lista* itens);
  // A single choice among the items' names, at least 29 characters wide and 8 lines high, one
  // line per item beyond 8; the chosen position, or -1 (cancelled, or an empty list).
  int escolheIndice(const char* titulo, const Lista* itens);
  // The form "Renomear" with the item's name; unless cancelled, the item takes the typed name.
  void renomeia(Item* item);
  // The text kept in the message scratch text and shown in a message box.
  void mostraMensagem(const char* titulo, const std::string& texto);
  // The window's fixed error texts: 0 no project, 1 invalid name, 2 missing file, 3 invalid file.
  const char* getMensagemErro(int indice) const { return mensagensErro[indice]; }

  // The project becomes the window's: axis labels, default 1D table, page, and the main view
  // framed on its survey with the view's scale factors.
  void instalaProjeto(Projeto* novo);
  // The window without a project after a cancelled creation.
  void semProjeto();
  // The open project closed without a question: the views and editors let its objects go, the
  // project is deleted and the pages emptied.
  void fechaProjetoAberto();
  // The Projeto page's summary, the connection buttons and the ten lists brought in line with
  // the open project, or with the absence of one; the main view's scene rebuilt from it.
  void atualizaAbaProjeto();
  // Only the Projeto page's summary and the main view's copy of it (what a save changes: the
  // saved state), without refilling lists or rebuilding the scene.
  void atualizaResumo();
  // The ten tab lists brought in line with the open project (emptied without one): the lines
  // they show at once, the lines they lack a pass of the loop at a time (a list shows the first
  // objects of its kind meanwhile, the project's notices keeping it so), the first pass now.
  void atualizaListas();
  // Whether a list still lacks lines for some of the project's objects.
  bool listasIncompletas() const;
  // Whether the lists are being filled a pass at a time: a list that lacks lines then gets them
  // in its turn, rather than refilled whole at a change.
  bool enchendoListas() const { return enchendo; }
  // The list of the page of a kind of item (an Item code) refilled from the project; a kind no
  // page lists changes nothing.
  void preencheListaDoTipo(int tipo);
  // One item's line on its kind's page brought in line with it, the other lines untouched: a
  // new item at the end of its kind's list (novo) gets its line added, an item that stays (its
  // name changed, or nothing a page shows) gets its line rewritten only when its name differs;
  // a page that does not show the list as it was before the change is refilled. False for a
  // kind no page lists (nothing is done).
  bool mostraItem(Item* item, bool novo);
  // The line of an item about to leave the project taken out of its kind's page alone (see
  // AbaDoProjeto::retiraItem); false when that page is to be refilled once the item has gone
  // (preencheListaDoTipo). True without a project or for a kind no page lists.
  bool retiraItem(Item* item);
  // The lines of items about to leave the project together taken out of their kinds' pages;
  // the kinds whose page is to be refilled once they have gone.
  std::vector<int> retiraItens(const std::vector<Item*>& itens);
  // An item a run made joins the open project through the page of its kind, which shows it;
  // false (the item still the caller's) without a project or a page of its kind.
  bool recebeProduto(Item* item);
  // The Arquivos list refilled (nothing without a project), the main view's data tab made to
  // show the same.
  void atualizaListaArquivos();
  // The panel of the page on show brought in line with its list's selection (the Raios and
  // Horizontes pages'); nothing without a project.
  void atualizaPainel();
  // The tabs control shows another page.
  int mudouAba(KelElement* novaAba);

  JanelaVisualizacao* getJanelaVisualizacao() const { return janelaVisualizacao; }
  JanelaSuperficie* getJanelaSuperficie() const { return janelaSuperficie; }
  // Reading the open project for the other windows. The fastest axis's name, null without a
  // project.
  const char* getEixo() const;
  // A single choice among the project's volumes ("Volume"), 1D tables ("Lut1D"), 2D tables
  // ("Lut2D") or volume files of three values per sample ("Arquivo de Normais"): the chosen
  // one, or null without asking when there is no project or nothing to choose, or null when
  // cancelled.
  VolumeUChar* escolheVolume() override;
  // The volume is one of the open project's (the transfer-function editors ask before using one).
  bool contemVolume(const VolumeUChar* volume) override;
  Lut1D* escolheLut1D();
  Lut2D* escolheLut2D();
  // The open project's default 1D table (what a window goes back to when its table is removed),
  // null without a project.
  Lut1D* getLut1DPadrao() const;
  ArquivoVolumetrico* escolheArquivoNormais();

  // What the main view's menus and tools ask of the window, carried out by its parts: the
  // "Projeto" menu's flows (FluxosDoProjeto), the connection (AbaProjeto), the polygonal slices
  // (AbaPoligonal).
  void novoProjeto();
  void criarProjetoDeArquivo();
  void criarProjetoDeArquivoRemoto();
  void abrirProjeto();
  void salvarProjeto();
  bool fecharProjeto();
  void conectar();
  void desconectar();
  Poligonal* criaPoligonal(VolumeUChar* volume, const char* nome);
  void removePoligonal(Poligonal* poligonal);
  void atualizaListaPoligonais();

  // What the popups and the surface window ask of the window, carried out by its parts. A seed
  // made at a position, or at one asked for (AbaSementes); a volume file attached (AbaArquivos:
  // the chooser at x, y; the attached file, or null).
  void criaSemente(int inlineNum, int crossline, float tempo);
  void novaSemente();
  ArquivoVolumetrico* associaArquivo(int x, int y, const char* textoInexistente);
  // The runs (Execucoes): the attribute and filter prototypes, an attribute, a quantisation, a
  // filter started, and a volume of the project saved ("Salvar volume"), the save watched by
  // this window; at the end of the main loop, before the scheduler deletes the processes it
  // still holds, the prototypes and filter runs leave it and the runs not handed over are freed.
  Lista* getPrototiposAtributo();
  Lista* getPrototiposFiltro();
  void calculaAtributo(ArquivoVolumetrico* arquivo, Atributo* prototipo, const char* nomeEntrada);
  void quantiza(ArquivoVolumetrico* arquivo, const char* nomeEntrada);
  void iniciaFiltro(FiltroVolumetrico* prototipo, VolumeUChar* volume);
  void salvaVolume(Projeto* doProjeto, VolumeUChar* volume);
  void encerraExecucoes();

  // The program's end (SaidaERecuperacao): the exit decision, the logout's question, the work
  // kept at an end from outside, what "Sair" and the close box do, and the main loop.
  int sair();
  bool perguntaFimDeSessao();
  void guardaTrabalho(bool alteracoes = true);
  int pedeSaida();
  void executa();

  // The horizon editors, child windows of this one: a new editor window on the horizon, listed
  // and shown (the Horizontes page's "Edição" and the horizon popup's "Editar" open it here;
  // every call opens one more), null without a project or when it could not be made; an open
  // editor leaves the list (its destructor calls this).
  JanelaEdHorizonte* abreEditorHorizonte(Horizonte* horizonte);
  void removeEditorHorizonte(JanelaEdHorizonte* editor);

  // The "Janelas" menu's volume-rendering window; the about box.
  void mostraVV();
  // The "Janelas" menu as it opens: after its fixed entries, one entry per process window on
  // the screen, named by its title and its process, that brings that window back (out of the
  // minimised state, raised, inside the work area).
  void listaJanelasDeProcesso();
  void sobre();

  // What the windows this one owns report (Janela::notifica). From a horizon editor: the
  // horizon's time range, mesh and normals are brought up to date and the views that show it
  // redrawn. A process window goes to the runs' part (Execucoes): a run reporting it finished
  // is handed over, the window goes, and what the run made joins the project or is freed; what
  // a run reports while it runs is shown. Each run is handed over once: its window is gone
  // afterwards.
  void notifica(Janela* janela) override;

protected:
  friend class ParteDaJanelaProjeto;

  // Every listed horizon editor hidden and deleted, the list emptied: the horizons they edit go
  // with the project, and none of them calls back into this window.
  void fechaEditoresHorizonte();
  void criaDialogo(const std::vector<FabricaDeAba>& fabricas);
  KelElement* criaMenu();
  void tornaCorrenteVisualizacao();
  void redesenhaVisualizacao();
  // The about box's text, with the main view's OpenGL strings.
  std::string textoSobre();
  // At most maximo lines added to the lists that lack some, in the pages' order; whether some
  // list still lacks lines. The scheduler's idle task that calls it while they do.
  bool completaListas(int maximo);
  static int64_t tarefaDasListas(void* janela);

  char mensagem[TAMANHO_MENSAGEM];
  Projeto* projeto;
  Lut1D* lut1DCorrente;
  KelElement* menu;
  // The "Janelas" submenu and the process windows' entries it shows now.
  KelElement* menuJanelas;
  std::vector<KelElement*> itensProcesso;
  Lista editoresHorizonte;
  // The strip of pages, its pages in order (Projeto first) and the page on show.
  KelElement* abas;
  std::vector<std::unique_ptr<AbaDoProjeto>> paginas;
  KelElement* abaCorrente;
  // The child windows, owned (none is built yet when its class is not part of the program).
  Janela* janelaLut1D;
  Janela* janelaLut2D;
  Janela* janelaVV;
  JanelaSuperficie* janelaSuperficie;
  JanelaVisualizacao* janelaVisualizacao;
  char mensagensErro[4][TAMANHO_TEXTO];
  KelElement* rotulosEixo[4];
  // The lists are being filled by the scheduler's task (atualizaListas).
  bool enchendo = false;
  // The window's other parts: the runs it starts, the "Projeto" menu's flows, the program's end.
  std::unique_ptr<Execucoes> execucoes;
  std::unique_ptr<FluxosDoProjeto> fluxos;
  std::unique_ptr<SaidaERecuperacao> saida;
};

#endif
