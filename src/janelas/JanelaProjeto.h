// The program's main window: a menu bar and, on the left side of a tabs control, eleven pages,
// one per kind of project object, each with the list of the project's objects of that kind and
// the buttons and fields that act on the selected one. It owns the open project, the child
// windows and the prototypes of the attributes and filters that can be computed.
//
// Every element whose callback needs the window carries it under "THIS" (the others inherit it
// from the tabs control or the dialog). A callback name under which nothing is registered is an
// absent callback: the fields that only hold values carry such names.
#ifndef JANELA_PROJETO_H
#define JANELA_PROJETO_H

#include "Janela.h"
#include "Lista.h"
#include "ServicosEditorLut.h"

#include <string>
#include <vector>

class ArquivoVolumetrico;
class Atributo;
class Item;
class JanelaProcesso;
class Processo;
class Quantizador;
struct KelElement;
class Projeto;
class FiltroVolumetrico;
class JanelaProcesso;
class Objeto;
class Poligonal;
struct Ponto;
class Horizonte;
class Lut1D;
class Lut2D;
class JanelaSuperficie;
class JanelaVisualizacao;
class VolumeUChar;
class JanelaEdHorizonte;
namespace zepapi {
class ZEPFileSystem;
}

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
  // Builds the dialog (mapped, not shown) with its menu and pages, the child windows (unless
  // adiadas) and the prototypes. No project is open.
  explicit JanelaProjeto(Construcao construcao = COMPLETA);
  // The child windows, once; nothing when they are built. No project may be open before them.
  void criaJanelas();
  // Destroys the menu and the dialog, deletes the child windows, the open project and the
  // prototypes. Open horizon editors are not deleted.
  ~JanelaProjeto() override;

  // Shows the dialog; -2.
  int mostra();
  // The surface window, shown ("Janelas" / "Superficie").
  void mostraSuperficie();
  // The main 3D view in its isometric position, shown; nothing while there is no main view.
  void mostraVisualizacao();
  void cursorOcupado() override;
  void cursorNormal() override;

  // The label of the fastest axis on the Raios, Sementes and Probes pages reads the name.
  void atualizaTitulo(const char* eixo);
  // The list element shows the names of the Lista's items (copies), in order.
  static void preencheLista(KelElement* lista, Lista* itens);
  // preencheLista for the Arquivos and Luts pages, the main view's data tab made to show the same.
  void preencheDados(KelElement* lista, Lista* itens);
  // The item of the Lista at the list's selected line, or null (nothing selected, or a line
  // beyond the Lista).
  Item* itemSelecionado(KelElement* lista, Lista* itens);
  // A single choice among the items' names, at least 29 characters wide and 8 lines high, one
  // line per item beyond 8; the chosen position, or -1 (cancelled, or an empty list).
  int escolheIndice(const char* titulo, Lista* itens);
  // The form "Renomear" with the item's name; unless cancelled, the item takes the typed name.
  void renomeia(Item* item);

  // The "Projeto" menu's flows. Each shows its own failures in a message box.
  void novoProjeto();
  void criarProjetoDeArquivo();
  void criarProjetoDeArquivoRemoto();
  void abrirProjeto();
  void salvarProjeto();
  // Closes the project without saving, after confirmation; false when refused (processes still
  // registered with the scheduler) or cancelled.
  bool fecharProjeto();
  // The exit decision, offering to save (a read-only project is left without the question: it
  // cannot be saved): -3 to leave, -2 to stay. Refused while processes are registered with the
  // scheduler; a request while its question is on the screen asks nothing and stays.
  int sair();
  // The question of sair at the desktop session's logout: true when the session may end (the
  // project saved, or given up by the user), false to stay (the logout cancelled).
  bool perguntaFimDeSessao();
  // At an end the user did not ask for through the window (a signal, the display lost, the
  // session's end), once every run's threads are stopped (FimExterno): the open project's
  // unsaved state is kept in its recovery copy unless alteracoes is false (the user gave it up),
  // what happened is said on the standard error, and the folder's lock is let go. The runs'
  // outputs, which the copy does not name, are closed next. It makes no toolkit, X or OpenGL
  // call, and deletes nothing: the process ends next.
  void guardaTrabalho(bool alteracoes = true);
  // What "Sair" (in this window's menu and in the main view's) and this window's close box do:
  // the exit decision and, when the user confirmed the end, the end of the program from
  // whatever loop runs. The callback's answer: -3 in a callback of the main loop (the loop ends
  // and executa returns), -1 when staying (a close box's window stays on the screen). Asked from
  // a callback of a nested loop (a modal dialog, a scan's steps) the program ends here, its
  // project's lock let go, without returning.
  int pedeSaida();
  // Runs the toolkit's main loop until the user has confirmed the end (sair answered -3). The
  // toolkit's loop also stops when no window is left shown; the program does not end then: the
  // project window comes back and the loop goes on.
  void executa();
  // The Projeto page's summary, the connection buttons and the ten lists brought in line with
  // the open project, or with the absence of one.
  void atualizaAbaProjeto();
  // The ten tab lists refilled from the open project (emptied without one).
  void atualizaListas();
  JanelaVisualizacao* getJanelaVisualizacao() const { return janelaVisualizacao; }
  JanelaSuperficie* getJanelaSuperficie() const { return janelaSuperficie; }
  // Links the open project to the remote repository with the texts typed in the connection
  // dialog (remembered for the next time, the password excepted); a failure is shown and the
  // project stays unlinked.
  void conectar();
  // After confirmation, unlinks the open project and drops its remote volume files.
  void desconectar();

  // The tabs control shows another page.
  int mudouAba(KelElement* novaAba);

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
  // The panel of the page on show brought in line with its list's selection: the Raios page's
  // steps and display mode (its frames inactive while nothing is selected), the Horizontes
  // page's steps and display mode.
  void atualizaPainel();

  // The Luts 1D and Luts 2D pages' buttons, on the selected table. The project's first ten 1D
  // tables are its defaults: they are neither renamed nor removed, and edited only through a
  // copy.
  void novaLut1D();
  void carregarLut1D();
  void salvarLut1D();
  void editarLut1D();
  void renomearLut1D();
  void removerLut1D();
  void novaLut2D();
  void carregarLut2D();
  void salvarLut2D();
  void editarLut2D();
  void renomearLut2D();
  void removerLut2D();
  // An open horizon editor leaves the list of open editors (its destructor calls this).
  void removeEditorHorizonte(JanelaEdHorizonte* editor);

  // Before the scheduler deletes the processes it still holds at shut-down: the prototypes
  // that are processes (a filter may be running) leave its table, so that they are deleted
  // once, with the window.
  void retiraPrototiposDoEscalonador();

  // The pages of the project's objects. Each member does nothing without a project, and those
  // acting on the selection of their page's list do nothing without one.
  // Volumes: the message box "Volume" with the selected volume's name, file and grid ranges;
  // "Filtro": a filter chosen and run on the selected volume.
  void propriedadesVolume();
  void filtrarVolume();
  // Runs a new instance of the filter prototype on the volume as a background process watched
  // by a process window of this window; a failure to start is shown and nothing runs. When the
  // window reports the run finished, the window and the instance go, and the result volumes of a
  // completed run join the project (those of a cancelled one are freed). The volume popup's
  // "Filtrar" comes here too.
  void iniciaFiltro(FiltroVolumetrico* prototipo, VolumeUChar* volume);
  // Horizontes: the description; an editor window on the horizon (every call opens one more);
  // the display steps from the two step fields, the value standing for the field being edited
  // (a step below 1 is 1); the display mode from the radio.
  void propriedadesHorizonte();
  void editarHorizonte();
  // A new editor window on the horizon, listed and shown; the page's "Edição" and the horizon
  // popup's "Editar" open it here. Null without a project or when it could not be made.
  JanelaEdHorizonte* abreEditorHorizonte(Horizonte* horizonte);
  void incrementoHorizonte(KelElement* campo, int valor);
  void visualizacaoHorizonte();
  // The horizon display radio set from a mode: 0 "valor", 1 "altura"; others change nothing.
  void setVisualizacaoHorizonte(int modo);
  // Fatias: the description; the selected slice moved by direcao (+1 or -1) times the step
  // field's value, renamed after its new position and kept selected.
  void propriedadesFatia();
  void moveFatia(int direcao);
  // Poligonal: creation from a name (empty) or from seeds' positions, the description, and the
  // vertices added, removed and moved through forms.
  void criarPoligonal();
  void criarPoligonalDeSementes();
  void propriedadesPoligonal();
  void adicionaVertice();
  void removeVertice();
  void editaVertice();
  // A new polygonal slice on the volume in the current 1D table, named, in the main view and
  // the project, the list refilled; null without a project or a volume. The main view's
  // polygonal-slice tools come here too.
  Poligonal* criaPoligonal(VolumeUChar* volume, const char* nome);
  // Out of the main view and the project (which deletes it); null does nothing.
  void removePoligonal(Poligonal* poligonal);
  // The selected polygonal slice removed as removePoligonal does.
  void removerPoligonal();
  void atualizaListaPoligonais();
  // Raios.
  void carregarRaios();
  void lut1DRaios();
  void propriedadesRaios();
  void incrementoRaios(KelElement* campo, int valor);
  void visualizacaoRaios();
  // The arrow keys on the display radio step the current front by two in one-front mode; the
  // key is always consumed (-1).
  int teclaRaios(int tecla);
  // The rays display radio from a mode: 0 "raios", 1 "frentes", 2 "frente"; others nothing.
  void setVisualizacaoRaios(int modo);
  // The selected rays out of the main view and the project, the list refilled.
  void removerRaios();
  // Sementes: the colour dialog over the selected seed's colour (confirmed, it becomes the
  // colour of the seed and of the next ones); removal without a question; a move by the pressed
  // button's step times the project grid's increment, refused off the grid; the drawing scale
  // of every seed from the size field (below 1 changes nothing).
  // "Nova": the position form (the popups' "Criar" too), then criaSemente; "Propriedades": the
  // description with the value of every volume holding the seed.
  void novaSemente();
  void propriedadesSemente();
  void mudaCorSemente();
  void removerSemente();
  void posicaoSemente(KelElement* botao);
  void tamanhoSemente(KelElement* campo, int valor);
  // Probes: the description; the selected probe moved or resized by the pressed button's step
  // times the project grid's increment, in survey units.
  void propriedadesProbe();
  void posicaoProbe(KelElement* botao);
  void removerProbe();
  // The "Janelas" menu's volume-rendering window; the about box.
  void mostraVV();
  void sobre();

  // What the windows this one owns report (Janela::notifica). From a horizon editor: the
  // horizon's time range, mesh and normals are brought up to date and the views that show it
  // redrawn. A process window reporting its process finished hands the run over: the window
  // goes, and what the run made joins the project or is freed. Each run is handed over once: its
  // window is gone afterwards.
  void notifica(Janela* janela) override;
  // Frees every run not yet handed over: its window, its process (ended first when it still
  // runs) and what the run made. At shut-down before the scheduler deletes its processes, and
  // from the destructor.
  void liberaExecucoes();

  // The Arquivos page. Each does nothing without a project; the last four do nothing without a
  // selected file.
  void associarArquivo();
  void associarArquivoRemoto();
  void propriedadesArquivo();
  void removerArquivo();
  void calcularAtributo();
  void quantizarArquivo();
  // The parameter callback of the dialogs that define a one-byte file's quantisation interval
  // (minimum "PARAM0", maximum "PARAM1"); simetrico points to the int flag. Non-zero accepts.
  static int intervaloQuantizacaoCb(KelElement* dialogo, int acao, void* simetrico);

  // The steps behind "Associar", "Atributo" and "Quantizar", which the volume-file popup takes
  // with its own differences: where the file chooser shows and the text of a missing file; the
  // name whose extension the output takes and that the messages show.
  // The chosen file attached to the project (the Arquivos list refilled), or null.
  ArquivoVolumetrico* associaArquivo(int x, int y, const char* textoInexistente);
  void calculaAtributo(ArquivoVolumetrico* arquivo, Atributo* prototipo, const char* nomeEntrada);
  void quantiza(ArquivoVolumetrico* arquivo, const char* nomeEntrada);
  Lista* getPrototiposAtributo() { return &prototiposAtributo; }

  // Seeds and the popups' needs. A new seed at the position in the current seed colour, in the
  // main 3D view and the project; the Sementes list refilled and the view redrawn. No grid
  // check; nothing without a project.
  void criaSemente(int inlineNum, int crossline, float tempo);
  // The list of a type code (1 probes, 2 seeds, 3 rays, 4 slices, 5 polygonal slices, 8
  // horizons, 10 volumes) refilled from the project; other codes change nothing.
  void preencheListaDoTipo(int tipo);
  Lista* getPrototiposFiltro() { return &prototiposFiltro; }

protected:
  // Every listed horizon editor hidden and deleted, the list emptied: the horizons they edit go
  // with the project, and none of them calls back into this window.
  void fechaEditoresHorizonte();

  void criaDialogo();
  KelElement* criaMenu();
  KelElement* criaAbaProjeto();
  KelElement* criaAbaArquivos();
  KelElement* criaAbaVolumes();
  KelElement* criaAbaHorizontes();
  KelElement* criaAbaFatias();
  KelElement* criaAbaPoligonal();
  KelElement* criaAbaRaios();
  KelElement* criaAbaLuts1D();
  KelElement* criaAbaLuts2D();
  KelElement* criaAbaSementes();
  KelElement* criaAbaProbes();

  // Steps shared by the flows. The new-project dialog's answers (false when cancelled or when the
  // dialog could not be made); the folder path is parent + "/" + name. A name or folder that
  // cannot make the project's folder is refused with a message naming the field and why, and the
  // dialog comes back with what was typed.
  bool pedeNovoProjeto(std::string* nome, std::string* pasta, std::string* eixo);
  // The project's own folder made; a failure leaves no project and says why (false).
  bool criaPastaDoProjeto(const std::string& pasta);
  // The grid form over the nine values (refused while an increment is 0) and the corner form
  // over the eight; false when cancelled.
  bool pedeGrid(int limites[6], float tempos[3]);
  bool pedeCantos(double cantos[8]);
  // The project becomes the window's: axis labels, default 1D table, page, and the main view
  // framed on its survey with the view's scale factors.
  void instalaProjeto(Projeto* novo);
  // The window without a project after a cancelled creation.
  void semProjeto();
  // The names of the volumes without a file, one per line.
  std::string volumesSemArquivo();
  // Projeto::salva under the busy cursor; a failure is shown. False when it failed.
  bool salvaComCursor();
  // The questions of sair and its answer.
  int perguntaSaida();
  // A project just opened for writing whose recovery copy is there: the question whether to take
  // the copy back. Answers the project to install: the one loaded from the copy ("Sim"; the copy
  // is then removed), the saved one ("Não"; the copy removed), or null ("Cancelar", the question
  // closed: nothing is opened and the copy stays for the next time). A copy that cannot be
  // loaded is said, kept, and the saved project answered.
  Projeto* ofereceRecuperacao(Projeto* aberto);
  // The program's end from inside a nested loop, once the user's answer is carried out.
  [[noreturn]] void terminaJa();

  // One prototype of each attribute, in the order the "Atributo" list offers them.
  void criaPrototiposAtributo();
  // A remote DVP file chosen by the user in a project of the repository, named
  // "[GM][project]path"; null after a failure (shown) or a cancel. tituloTipo titles the
  // refusal of a file that is not a DVP.
  ArquivoVolumetrico* escolheArquivoRemoto(zepapi::ZEPFileSystem* sistema, const char* servidor, const char* porta,
                                           const char* usuario, const char* senhaRemota, const char* tituloTipo);
  // Finds a file's smallest and largest values, scanning it step by step under a process window
  // when it would scan in one call; false when the user cancelled the scan.
  bool varreValores(ArquivoVolumetrico* arquivo);
  // The output path of an attribute or a quantisation: the save chooser, the extension rule,
  // the refusal of the input file itself and the overwrite question, a refused name going back
  // to the chooser; false when the chooser is cancelled.
  bool pedeArquivoSaida(const char* titulo, const std::string& extensao, const char* tituloErro,
                        const char* erroSufixo, ArquivoVolumetrico* entrada, std::string* caminho);
  // A run started by this window: its process window, the process, the input copy it reads and,
  // for a quantisation, the quantiser the copy uses until the end.
  struct Execucao {
    JanelaProcesso* janela;
    Processo* processo;
    ArquivoVolumetrico* entrada;
    Quantizador* quantizador;
  };
  void entregaExecucao(const Execucao& execucao, bool concluida);
  // Frees the run's window-less remains: its process, input copy, quantiser, attribute, and the
  // output it made unless that is the one handed to the project.
  static void liberaExecucao(const Execucao& execucao, const ArquivoVolumetrico* entregue = nullptr);

  // Element builders shared by the pages.
  KelElement* botao(const char* titulo, const char* acao);
  KelElement* listaDeAba(KelElement** lista);
  KelElement* campoPasso(const char* acao);
  KelElement* rotuloEixo(int indice);
  KelElement* moldura(const char* titulo, KelElement* conteudo);
  KelElement* pagina(const char* titulo, KelElement* esquerda, KelElement* direita);
  // The page of a kind of transfer function: its list and the six buttons acting on them.
  KelElement* paginaDeTabelas(const char* titulo, const char* tipo, KelElement** lista);
  // The callbacks of the Luts 1D and Luts 2D pages' buttons.
  static void registraAcoesTabelas();

  char mensagem[TAMANHO_MENSAGEM];
  Projeto* projeto;
  Lut1D* lut1DCorrente;
  KelElement* resumo;
  KelElement* menu;
  KelElement* listaArquivos;
  KelElement* listaVolumes;
  KelElement* listaHorizontes;
  KelElement* listaFatias;
  KelElement* listaRaios;
  KelElement* listaLuts1D;
  KelElement* listaLuts2D;
  KelElement* listaSementes;
  KelElement* listaPoligonais;
  KelElement* listaProbes;
  Lista editoresHorizonte;
  char tamanhoLista[16];
  KelElement* abas;
  KelElement* abaProjeto;
  KelElement* abaArquivos;
  KelElement* abaVolumes;
  KelElement* abaHorizontes;
  KelElement* abaFatias;
  KelElement* abaPoligonal;
  KelElement* abaRaios;
  KelElement* abaLuts1D;
  KelElement* abaLuts2D;
  KelElement* abaSementes;
  KelElement* abaProbes;
  KelElement* abaCorrente;
  // Horizontes.
  KelElement* textoIncInlineHorizonte;
  KelElement* textoIncCrosslineHorizonte;
  char valorIncInlineHorizonte[16];
  char valorIncCrosslineHorizonte[16];
  KelElement* radioVisualizacaoHorizonte;
  char valorVisualizacaoHorizonte[64];
  // Fatias.
  KelElement* textoIncFatia;
  // Poligonal.
  KelElement* molduraPoligonal;
  // Raios.
  KelElement* textoIncInlineRaios;
  KelElement* textoIncCrosslineRaios;
  KelElement* textoIncTempoRaios;
  char valorIncInlineRaios[64];
  char valorIncCrosslineRaios[64];
  char valorIncTempoRaios[64];
  KelElement* radioVisualizacaoRaios;
  KelElement* molduraIncrementosRaios;
  KelElement* molduraVisualizacaoRaios;
  // Projeto.
  KelElement* botaoConectar;
  KelElement* botaoDesconectar;
  // Sementes: "+" and "-" for inline, crossline and the fastest axis.
  KelElement* botoesPosicaoSemente[6];
  KelElement* textoIncSemente;
  KelElement* textoTamanhoSemente;
  float corSemente[3];
  // Probes: "+" and "-" for the position and for the size along the three axes.
  KelElement* botaoPropriedadesProbe;
  KelElement* botoesPosicaoProbe[6];
  KelElement* botoesTamanhoProbe[6];
  KelElement* textoIncPosicaoProbe;
  KelElement* textoIncTamanhoProbe;
  // The child windows, owned (none is built yet when its class is not part of the program).
  Janela* janelaLut1D;
  Janela* janelaLut2D;
  Janela* janelaVV;
  JanelaSuperficie* janelaSuperficie;
  JanelaVisualizacao* janelaVisualizacao;
  char mensagensErro[4][TAMANHO_TEXTO];
  // The connection texts typed last for "Conectar" (the password is never kept past a call).
  char servidorConexao[TAMANHO_TEXTO];
  char portaConexao[TAMANHO_TEXTO];
  char usuarioConexao[TAMANHO_TEXTO];
  char senha[TAMANHO_TEXTO];
  // The creation flows' values typed last: the grid's nine values and the corners, and the
  // connection texts of the creation from a remote file.
  int limitesGrid[6];
  float temposGrid[3];
  double cantosGrid[8];
  char servidorCriacao[TAMANHO_TEXTO];
  char portaCriacao[TAMANHO_TEXTO];
  char usuarioCriacao[TAMANHO_TEXTO];
  Lista prototiposAtributo;
  Lista prototiposFiltro;
  KelElement* rotulosEixo[4];

  // The registry names of the object pages' actions.
  static void registraAcoesObjetos();
  // The steps of the rays, horizon or probe fields: each field's value, the one being edited
  // replaced by valor, below 1 taken as 1.
  static int passoDoCampo(KelElement* campo, KelElement* editado, int valor);
  // The form of a vertex inside the polygonal slice's grid range; false when cancelled.
  bool pedeVertice(const char* titulo, Poligonal* poligonal, int* inlineNum, int* crossline);
  // The vertex chosen from the polygonal slice's list, from 0; -1 when none (a slice without
  // vertices says so with semVertices).
  int escolheVertice(Poligonal* poligonal, const char* semVertices);
  // A filter run: its process window and the filter instance it watches.
  struct ExecucaoFiltro {
    JanelaProcesso* janela;
    FiltroVolumetrico* filtro;
  };
  // The hand-over of a filter run whose window reports; false when the window is not one of
  // them.
  bool entregaFiltro(Janela* janela);
  // Every filter run still going ended and freed with its window and results (at shut-down).
  void liberaFiltros();
  static void liberaResultados(FiltroVolumetrico* filtro);
  std::vector<ExecucaoFiltro> filtrosEmExecucao;
  // The object of type T selected in a page's list over the project's objects of that kind
  // (null without a project or a selection); an object taken out of the main view and the
  // project (which deletes it) and its list refilled. Used by the object pages only.
  template <class T>
  T* selecionado(KelElement* lista, Lista* (Projeto::*itens)());
  template <class T>
  void retira(T* objeto, void (Projeto::*remove)(T*), KelElement* lista, Lista* (Projeto::*itens)());
  // The text kept in the message scratch text and shown in a message box.
  void mostraMensagem(const char* titulo, const std::string& texto);
  void tornaCorrenteVisualizacao();
  void redesenhaVisualizacao();
  // The object leaves the main view (its context current first).
  void removeObjetoDaVisualizacao(Objeto* objeto);
  // The volume chosen and the name typed for a new polygonal slice; false when cancelled.
  bool pedeVolumeENome(VolumeUChar** volume, std::string* nome);
  Poligonal* novaPoligonal(VolumeUChar* volume, const char* nome, const std::vector<Ponto>& pontos);
  static bool verticeNoGrid(Poligonal* poligonal, int inlineNum, int crossline);
  // The about box's text, with the main view's OpenGL strings.
  std::string textoSobre();

  std::vector<Execucao> execucoes;
  // A scan of sample values runs: the file actions wait for it to end.
  bool varrendo;
  // sair answered -3: the end of the main loop is the end the user asked for.
  bool saidaConfirmada;
  // sair's questions are on the screen.
  bool perguntandoSaida;
};

#endif
