/*
 * Runs the main window: it builds the menu and the tab pages, owns the current project and the
 * tool windows, and keeps lists, views and editors in step with that project. Toolkit callbacks
 * find the window through the element they fire on and call a member, which often hands the work
 * to a page or to the parts for flows, exit and runs. A project comes in through instalaProjeto
 * and goes out through fechaProjetoAberto, while atualizaAbaProjeto rebuilds what is shown. Other
 * windows report through notifica, which passes their changes to the views. Windows must let go of
 * the project's objects before the project is deleted, and long lists are filled in steps by a
 * scheduler task.
 */
#include "JanelaProjeto.h"

#include "AnimacaoFatia.h"
#include "ArquivoVolumetrico.h"
#include "CmdSalvarVolume.h"
#include "ComparacaoFatia.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "JanelaAnimacao.h"
#include "JanelaComparacao.h"
#include "JanelaEdHorizonte.h"
#include "JanelaLut1D.h"
#include "JanelaLut2D.h"
#include "JanelaProcesso.h"
#include "JanelaSuperficie.h"
#include "JanelaVV.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "LinhasDaLista.h"
#include "Objeto.h"
#include "Processo.h"
#include "Projeto.h"
#include "Relogio.h"
#include "VolumeUChar.h"
#include "chamadasJanela.h"
#include "escolheItemLista.h"
#include "janela_visualizacao.h"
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
#include "janelaprojeto/FluxosDoProjeto.h"
#include "janelaprojeto/SaidaERecuperacao.h"
#include "janelaprojeto/SobreOPrograma.h"
#include "janelaprojeto/copiaTexto.h"
#include "kel.h"
#include "keltabs.h"
#include "mensagem.h"
#include "processos.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// "Sair" and the close box.
int JanelaProjeto_exit_act(KelElement* e)
{
  // An element with no window behind it has nothing to ask the user, so the close goes ahead.
  JanelaProjeto* j = janelaDe<JanelaProjeto>(e);
  return j ? j->pedeSaida() : KEL_RESULT_CLOSE;
}

int Janela_visualizacao_act(KelElement* e)
{
  JanelaProjeto* j = janelaDe<JanelaProjeto>(e);
  if (j)
    j->mostraVisualizacao();
  return KEL_RESULT_DEFAULT;
}

int JanelaProjeto_tab_change_act(KelElement* abas, KelElement* nova, KelElement*)
{
  JanelaProjeto* j = janelaDe<JanelaProjeto>(abas);
  return j ? j->mudouAba(nova) : KEL_RESULT_DEFAULT;
}

// A process window's entry of the "Janelas" menu: the window, when it still exists, brought back.
int JanelaProjeto_janela_processo_act(KelElement* e)
{
  // The attribute holds a bare pointer stored when the menu was last filled, and the window may
  // have been deleted since. It must pass existe before it is followed.
  JanelaProcesso* janela = reinterpret_cast<JanelaProcesso*>(KelGetAttribute(e, "JANELA_PROCESSO"));
  if (JanelaProcesso::existe(janela))
    janela->mostra();
  return KEL_RESULT_DEFAULT;
}

int JanelaProjeto_fechar_projeto_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe<JanelaProjeto>(e))
    j->fecharProjeto();
  return KEL_RESULT_DEFAULT;
}

// The clicked line is not used: the current page refreshes its own panel.
int JanelaProjeto_list_act(KelElement* lista, char*, int, int)
{
  if (JanelaProjeto* j = janelaDe<JanelaProjeto>(lista))
    j->atualizaPainel();
  return KEL_RESULT_DEFAULT;
}

} // namespace

// The order here is the order of the tabs, and the first entry is the page that starts as current.
std::vector<JanelaProjeto::FabricaDeAba> JanelaProjeto::abasPadrao()
{
  return {
      &fazAba<AbaProjeto>, &fazAba<AbaArquivos>, &fazAba<AbaVolumes>,  &fazAba<AbaHorizontes>,
      &fazAba<AbaFatias>,  &fazAba<AbaPoligonal>, &fazAba<AbaRaios>,   &fazAba<AbaLuts1D>,
      &fazAba<AbaLuts2D>,  &fazAba<AbaSementes>, &fazAba<AbaProbes>,
  };
}

// The flows and exit parts are made in the initialiser list, before the dialog exists, so they may
// keep the reference but not use the window yet. The runs' part is made inside criaDialogo, which
// is why its prototypes are created last. Unless the construction is COMPLETA, the tool windows
// stay null until criaJanelas is called; that is why other members test those pointers before
// using them.
JanelaProjeto::JanelaProjeto(Construcao construcao, const std::vector<FabricaDeAba>& listaDeAbas)
    : Janela(), mensagem{}, projeto(nullptr), lut1DCorrente(nullptr), menu(nullptr), menuJanelas(nullptr), itensProcesso(), editoresHorizonte(),
      abas(nullptr), paginas(), abaCorrente(nullptr), janelaLut1D(nullptr), janelaLut2D(nullptr), janelaVV(nullptr),
      janelaSuperficie(nullptr), janelaVisualizacao(nullptr), mensagensErro{}, rotulosEixo{}, execucoes(),
      fluxos(std::make_unique<FluxosDoProjeto>(*this)), saida(std::make_unique<SaidaERecuperacao>(*this))
{
  criaDialogo(listaDeAbas);
  if (construcao == COMPLETA)
    criaJanelas();
  execucoes->criaPrototiposAtributo();
}

void JanelaProjeto::criaJanelas()
{
  // The main view is the last window made, so its pointer tells that the whole set exists. A
  // second call does nothing instead of leaking the first set.
  if (janelaVisualizacao)
    return;
  janelaLut1D = new JanelaLut1D(this);
  janelaLut2D = new JanelaLut2D(this);
  janelaVV = new JanelaVV(this);
  janelaSuperficie = new JanelaSuperficie(this);
  janelaVisualizacao = new JanelaVisualizacao(this);
  // The view is given the other windows, so they have to be created before it.
  janelaVisualizacao->setJanelaVV(dynamic_cast<JanelaVV*>(janelaVV));
  janelaVisualizacao->setJanelasLut(janelaLut1D, janelaLut2D);
}

JanelaProjeto::~JanelaProjeto()
{
  // The editors still open first: their canvases hold the project's horizons.
  fechaEditoresHorizonte();
  // The runs are released while the dialogs, the tool windows and the project they work with still
  // exist.
  execucoes->liberaFiltros();
  execucoes->liberaExecucoes();
  // A run started elsewhere (a volume being saved, a horizon tracked) may still have its report
  // to this window pending.
  JanelaProcesso::largaDono(this);
  // The scheduler holds this window's address as the task's argument. Left registered, the task
  // would run on a deleted object.
  processos_remove_tarefa(tarefaDasListas, this);
  KelDestroy(menu);
  KelDestroy(dialogo);
  // The tool windows go before the project, because they may still refer to its tables, volumes
  // and objects.
  delete janelaLut1D;
  delete janelaLut2D;
  delete janelaVV;
  delete janelaSuperficie;
  delete janelaVisualizacao;
  delete projeto;
  // The prototypes go with the runs' part, after the project.
  execucoes.reset();
}

// Makes the page objects first and their widgets in a second loop, so a page can count on the
// others existing when its cria runs. The strip of tabs, the named callbacks, the runs' part and
// the dialog follow, and mapping comes after the dialog's attributes are set.
void JanelaProjeto::criaDialogo(const std::vector<FabricaDeAba>& fabricas)
{
  menu = criaMenu();

  // The pages in the strip's order, built from the last to the first.
  for (FabricaDeAba faz : fabricas)
    paginas.push_back(faz(*this));
  for (auto a = paginas.rbegin(); a != paginas.rend(); ++a)
    (*a)->cria();
  std::vector<KelElement*> faixa;
  for (const std::unique_ptr<AbaDoProjeto>& a : paginas)
    faixa.push_back(a->getPagina());
  // KelTabsFromArray takes no count, so the array ends with a null.
  faixa.push_back(nullptr);
  // Read after the terminator was added: with an empty list of factories this is null rather than
  // an access past the end.
  abaCorrente = faixa[0];

  // The attribute carries the window's address itself and not text, so it must not be treated as a
  // string.
  const char* este = reinterpret_cast<const char*>(this);
  abas = KelTabsFromArray(faixa.data());
  KelSetAttribute(abas, "TABCHANGE_CB", "JanelaProjeto_tab_change_act");
  // The window is attached to the tabs as well as to the dialog, since the tab callback receives
  // the tabs element.
  KelSetAttribute(abas, "THIS", este);
  KelSetAttribute(abas, "TABTYPE", "LEFT");
  KelSetFunction("JanelaProjeto_tab_change_act", KelToCallback(JanelaProjeto_tab_change_act));
  KelSetFunction("JanelaProjeto_list_act", KelToCallback(JanelaProjeto_list_act));
  KelSetFunction("JanelaProjeto_volume_act", KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::mostraVV>));
  KelSetFunction("JanelaProjeto_sobre_act", KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::sobre>));
  execucoes = std::make_unique<Execucoes>(*this);

  dialogo = KelDialog(KelHbox(abas, nullptr));
  KelSetAttribute(dialogo, "TITLE", "Tarn - Visualizacao para Controle de Qualidade");
  KelSetAttribute(dialogo, "MENU", "JanelaProjeto_main_menu");
  KelSetAttribute(dialogo, "SIZE", nullptr);
  KelSetAttribute(dialogo, "CLOSE_CB", "JanelaProjeto_exit_act");
  KelSetAttribute(dialogo, "THIS", este);
  KelMap(dialogo);

  copiaTexto(mensagensErro[0], TAMANHO_TEXTO, "Não existe projeto corrente");
  copiaTexto(mensagensErro[1], TAMANHO_TEXTO, "Nome inválido");
  copiaTexto(mensagensErro[2], TAMANHO_TEXTO, "Arquivo inexistente");
  copiaTexto(mensagensErro[3], TAMANHO_TEXTO, "Arquivo inválido");
}

KelElement* JanelaProjeto::criaMenu()
{
  const char* este = reinterpret_cast<const char*>(this);
  struct Entrada {
    const char* titulo;
    const char* acao;
  };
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
  // Six entries, the separator, "Sair" and the closing null make exactly 9. One more entry in
  // projetoMenu needs a larger array.
  KelElement* itensProjeto[9];
  int n = 0;
  for (const Entrada& e : projetoMenu)
    itensProjeto[n++] = item(e);
  itensProjeto[n++] = KelSeparator();
  itensProjeto[n++] = item({"Sair", "JanelaProjeto_exit_act"});
  itensProjeto[n] = nullptr;
  KelElement* janelas = KelMenu(item({"Superficie", "JanelaProjeto_surface_act"}),
                                item({"Volume", "JanelaProjeto_volume_act"}),
                                item({"Visualizacao", "Janela_visualizacao_act"}), nullptr);
  KelElement* ajuda = KelMenu(item({"Sobre...", "JanelaProjeto_sobre_act"}), nullptr);
  // Kept in a member because listaJanelasDeProcesso appends its entries to this submenu.
  menuJanelas = KelSubmenu("Janelas", janelas);
  // The process windows come and go, so their entries are rebuilt as the menu opens instead of
  // being tracked.
  KelSetAttribute(menuJanelas, "OPEN_CB", "JanelaProjeto_janelas_act");
  KelSetAttribute(menuJanelas, "THIS", este);
  KelElement* barra =
      KelMenu(KelSubmenu("Projeto", KelMenuFromArray(itensProjeto)), menuJanelas, KelSubmenu("Ajuda", ajuda), nullptr);
  // The dialog finds the menu bar by this name, which has to match the MENU attribute set in
  // criaDialogo.
  KelSetHandleName("JanelaProjeto_main_menu", barra);
  KelSetFunction("JanelaProjeto_exit_act", KelToCallback(JanelaProjeto_exit_act));
  KelSetFunction("JanelaProjeto_novo_projeto_act", KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::novoProjeto>));
  KelSetFunction("JanelaProjeto_criar_projeto_act",
                 KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::criarProjetoDeArquivo>));
  KelSetFunction("JanelaProjeto_criar_projetoGM_act",
                 KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::criarProjetoDeArquivoRemoto>));
  KelSetFunction("JanelaProjeto_abrir_projeto_act",
                 KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::abrirProjeto>));
  KelSetFunction("JanelaProjeto_salvar_projeto_act",
                 KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::salvarProjeto>));
  KelSetFunction("JanelaProjeto_fechar_projeto_act", KelToCallback(JanelaProjeto_fechar_projeto_act));
  KelSetFunction("Janela_visualizacao_act", KelToCallback(Janela_visualizacao_act));
  KelSetFunction("JanelaProjeto_surface_act", KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::mostraSuperficie>));
  KelSetFunction("JanelaProjeto_janelas_act",
                 KelToCallback(chamada<JanelaProjeto, &JanelaProjeto::listaJanelasDeProcesso>));
  KelSetFunction("JanelaProjeto_janela_processo_act", KelToCallback(JanelaProjeto_janela_processo_act));
  return barra;
}

// Makes an axis label for a page and remembers it, so that atualizaTitulo can rename it when a
// project is installed. The index must lie within rotulosEixo and be used by one label only, since
// a second call with it would drop the first label from the renaming.
KelElement* JanelaProjeto::rotuloEixo(int indice)
{
  rotulosEixo[indice] = KelLabel("Tempo");
  return rotulosEixo[indice];
}

int JanelaProjeto::mostra()
{
  KelShow(dialogo);
  return KEL_RESULT_DEFAULT;
}

void JanelaProjeto::mostraSuperficie()
{
  if (janelaSuperficie)
    janelaSuperficie->mostra();
}

void JanelaProjeto::mostraVisualizacao()
{
  if (!janelaVisualizacao)
    return;
  // The view direction is reset each time the window is opened from here, before it is shown.
  janelaVisualizacao->vistaIsometrica();
  janelaVisualizacao->mostra();
}

// The volume-rendering window gets the busy cursor besides this one. Pair the call with
// cursorNormal, which restores both.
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

void JanelaProjeto::atualizaTitulo(const char* eixo)
{
  for (KelElement* rotulo : rotulosEixo)
    KelStoreAttribute(rotulo, "TITLE", eixo);
}

Item* JanelaProjeto::itemSelecionado(KelElement* lista, const Lista* itens)
{
  const int linha = KelGetInt(lista, "VALUE");
  if (!itens || linha <= 0 || linha > itens->getNumero())
    return nullptr;
  return itens->get(linha - 1);
}

// Returns -1 without opening a dialog when the list is null or empty.
int JanelaProjeto::escolheIndice(const char* titulo, const Lista* itens)
{
  if (!itens || itens->getNumero() <= 0)
    return -1;
  return escolhePosicaoLista(titulo, itens, 29);
}

// Editing happens in a local copy, so a cancelled dialog or a refused name leaves the item as it
// was. The name is checked only when the dialog was not cancelled.
void JanelaProjeto::renomeia(Item* item)
{
  if (!item)
    return;
  char nome[Item::TAMANHO_NOME + 1];
  copiaTexto(nome, sizeof nome, item->getNome());
  if (KelFormattedInput("Renomear\nNome = %256.40%s\n", nome) != -1 && aceitaNomeDigitado(nome))
    item->setNome(nome);
}

void JanelaProjeto::atualizaResumo()
{
  // The page is refreshed even without a project, but the view is then given null instead of this
  // text.
  const std::string texto = aba<AbaProjeto>()->atualiza();
  if (janelaVisualizacao)
    janelaVisualizacao->setResumoProjeto(projeto ? texto.c_str() : nullptr);
}

// Rebuilds everything shown from the current project, or empties it when there is none. It is the
// heavy refresh, for a project opened or closed; atualizaListas and atualizaResumo serve smaller
// changes.
void JanelaProjeto::atualizaAbaProjeto()
{
  // The surface window's objects belong to the project that was shown: its list lets them go.
  if (janelaSuperficie)
    janelaSuperficie->limpaLista();
  const std::string texto = aba<AbaProjeto>()->atualiza();
  if (!projeto) {
    atualizaListas();
    if (janelaVisualizacao) {
      janelaVisualizacao->setResumoProjeto(nullptr);
      // Without a project the view gets this minimal grid, so that the limits of the closed survey
      // do not linger.
      GridVolumetrico vazio;
      vazio.setLimites(0, 0, 1, 0, 0, 1, 0.0f, 0.0f, 1.0f);
      janelaVisualizacao->setGrid(vazio);
    }
    return;
  }

  atualizaListas();
  if (!janelaVisualizacao)
    return;
  janelaVisualizacao->setResumoProjeto(texto.c_str());
  // The scene rebuilt from the project: emptied first, so that nothing is there twice.
  JanelaVisualizacao* vista = janelaVisualizacao;
  vista->limpaObjetos();
  vista->limpaDados();
  // The objects go to the view's browser in two batches, its tree filled and drawn once for
  // each; the order the leaves take is the order below.
  std::vector<Objeto*> objetos;
  // Items that are not an Objeto are skipped without notice, since the scene can take only
  // objects. The lists must not be null.
  auto junta = [&objetos](const Lista* lista) {
    for (int i = 0; i < lista->getNumero(); ++i)
      if (Objeto* objeto = dynamic_cast<Objeto*>(lista->get(i)))
        objetos.push_back(objeto);
  };
  for (const Lista* lista : {projeto->getFatias(), projeto->getPoligonais(), projeto->getHorizontes(),
                       projeto->getSementes(), projeto->getRaios(), projeto->getVolumes(), projeto->getProbes()})
    junta(lista);
  vista->adicionaObjetos(objetos);
  vista->redesenha();
  // The vector is reused for the second batch. Without this the objects of the first one would be
  // added to the view twice.
  objetos.clear();
  junta(projeto->getPocos());
  vista->adicionaObjetos(objetos);
  // Files and transfer functions are data and not scene objects, so they go to the view by a
  // separate call and need no cast.
  std::vector<Item*> dados;
  for (const Lista* lista : {projeto->getArquivos(), projeto->getLuts1D(), projeto->getLuts2D()})
    for (int i = 0; i < lista->getNumero(); ++i)
      dados.push_back(lista->get(i));
  vista->adicionaDados(dados);
}

// Corrects the shown lines, then adds a first portion at once. A task is asked for only if lines
// are still missing after that portion, and enchendo records whether the scheduler accepted it. If
// it refused, a second call with the largest int as its budget fills everything before returning.
void JanelaProjeto::atualizaListas()
{
  // What a list shows is brought in line at once (a look at each line, one written only where it
  // differs); what it lacks comes LinhasDaLista::POR_PASSO lines a pass.
  for (const std::unique_ptr<AbaDoProjeto>& a : paginas)
    a->refazMostradas();
  // Without a place in the scheduler's table the lists are filled whole now.
  if (completaListas(LinhasDaLista::POR_PASSO) &&
      !(enchendo = processos_adiciona_tarefa("listas do projeto", tarefaDasListas, this)))
    completaListas(std::numeric_limits<int>::max());
  // The view's data entries are refreshed only while a project is open; without one,
  // atualizaAbaProjeto does the emptying.
  if (projeto && janelaVisualizacao)
    janelaVisualizacao->atualizaDados();
}

// Adds at most maximo lines over all the pages together and tells whether some page still lacks
// lines. With a budget of 100, if the first page adds 70, the second is offered 30, and once those
// are used the later pages are offered 0. Pages that come first in the strip are therefore
// completed first.
bool JanelaProjeto::completaListas(int maximo)
{
  bool faltam = false;
  for (const std::unique_ptr<AbaDoProjeto>& a : paginas) {
    maximo -= a->acrescentaLinhas(maximo);
    // The short circuit spares only the question: acrescentaLinhas has already been called for
    // this page.
    faltam = faltam || a->faltamLinhas();
  }
  return faltam;
}

bool JanelaProjeto::listasIncompletas() const
{
  for (const std::unique_ptr<AbaDoProjeto>& a : paginas)
    if (a->faltamLinhas())
      return true;
  return false;
}

// The scheduler calls this with the window's address and takes the result as the time of the next
// pass.
int64_t JanelaProjeto::tarefaDasListas(void* janela)
{
  // Each pass reads the project as it is then: one closed or replaced meanwhile leaves nothing
  // to add, and the lines the notices took out or added are counted again.
  JanelaProjeto* j = static_cast<JanelaProjeto*>(janela);
  // Giving the present moment as the deadline asks for another pass right away, yet lets the
  // scheduler attend to other work in between.
  if (j->completaListas(LinhasDaLista::POR_PASSO))
    return Relogio::agoraMs();
  // The task takes itself out once the lists are complete, and a later atualizaListas registers it
  // again if lines are missing.
  j->enchendo = false;
  processos_remove_tarefa(tarefaDasListas, janela);
  return Processo::SEM_PRAZO;
}

int JanelaProjeto::mudouAba(KelElement* novaAba)
{
  // Only the handle is remembered; atualizaPainel later compares it with each page's own to find
  // the one to refresh.
  abaCorrente = novaAba;
  return KEL_RESULT_DEFAULT;
}

const char* JanelaProjeto::getEixo() const
{
  return projeto ? projeto->getEixoX() : nullptr;
}

namespace {

// One item of a non-empty list, chosen by name; null without asking when there is none.
Item* escolheDe(const char* titulo, const Lista* itens)
{
  if (!itens || itens->getNumero() <= 0)
    return nullptr;
  return escolheItemLista(titulo, itens);
}

} // namespace

VolumeUChar* JanelaProjeto::escolheVolume()
{
  // No project, an empty list and an item of another type all end in null, because dynamic_cast
  // lets a null through.
  return projeto ? dynamic_cast<VolumeUChar*>(escolheDe("Volume", projeto->getVolumes())) : nullptr;
}

// Lets a window that kept a volume ask whether it still belongs to the current project before
// using it.
bool JanelaProjeto::contemVolume(const VolumeUChar* volume)
{
  return projeto != nullptr && volume != nullptr && projeto->getVolumes()->indiceDe(volume) >= 0;
}

Lut1D* JanelaProjeto::escolheLut1D()
{
  return projeto ? dynamic_cast<Lut1D*>(escolheDe("Lut1D", projeto->getLuts1D())) : nullptr;
}

Lut2D* JanelaProjeto::escolheLut2D()
{
  return projeto ? dynamic_cast<Lut2D*>(escolheDe("Lut2D", projeto->getLuts2D())) : nullptr;
}

Lut1D* JanelaProjeto::getLut1DPadrao() const
{
  return projeto ? projeto->getLut1DPadrao() : nullptr;
}

ArquivoVolumetrico* JanelaProjeto::escolheArquivoNormais()
{
  if (!projeto)
    return nullptr;
  // A passing selection for the dialog: it borrows the project's files and does not own them.
  Lista normais;
  const Lista* arquivos = projeto->getArquivos();
  for (int i = 0; i < arquivos->getNumero(); ++i) {
    ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(arquivos->get(i));
    // Normals are files with three values per sample; the others are not offered.
    if (arquivo && arquivo->getAtributosPorAmostra() == 3)
      normais.adiciona(arquivo);
  }
  ArquivoVolumetrico* escolhido = dynamic_cast<ArquivoVolumetrico*>(escolheDe("Arquivo de Normais", &normais));
  // The list is emptied before its destructor runs, because the files in it remain the project's.
  normais.limpa();
  return escolhido;
}

void JanelaProjeto::atualizaPainel()
{
  if (!projeto)
    return;
  for (const std::unique_ptr<AbaDoProjeto>& a : paginas)
    if (a->getPagina() == abaCorrente)
      a->atualizaPainel();
}


// The project's lifecycle.


void JanelaProjeto::semProjeto()
{
  // The pointer is dropped without deleting the project, unlike in fechaProjetoAberto. It has to
  // be null before the refresh, which then takes its empty branch.
  projeto = nullptr;
  lut1DCorrente = nullptr;
  atualizaAbaProjeto();
}

// Takes over a project that must not be null; the window deletes it later. The one before must
// already have been closed, since its pointer is simply overwritten here. The lists and the scene
// are not filled: that takes a call to atualizaAbaProjeto afterwards.
void JanelaProjeto::instalaProjeto(Projeto* novo)
{
  projeto = novo;
  // From now on the unsaved work is kept as the user works.
  projeto->mantemRecuperacao();
  atualizaTitulo(projeto->getEixoX());
  // The project's default table becomes the current one and is handed to the volume rendering, so
  // that window does not go on with a table of the previous project.
  lut1DCorrente = projeto->getLut1DPadrao();
  if (JanelaVV* vv = dynamic_cast<JanelaVV*>(janelaVV))
    vv->setLut1D(lut1DCorrente);
  if (janelaVisualizacao) {
    // The grid is copied into a local one and given to the view before the framing below, which
    // depends on it.
    GridVolumetrico grid;
    projeto->copiaGrid(&grid);
    janelaVisualizacao->setGrid(grid);
    janelaVisualizacao->setProjeto(projeto);
    // The new box leaves the camera framed for it unscaled; the scale factors the user typed stay
    // on the camera, so the survey is framed as they show it, as "Enquadra" frames it.
    janelaVisualizacao->enquadra();
  }
}

// Needs an open project. The views, the horizon editors and the table editors let go of its
// objects first, then the main view's context is made current, and only then is the project
// deleted. Moving the deletion earlier would leave those windows with dangling pointers.
void JanelaProjeto::fechaProjetoAberto()
{
  if (janelaVisualizacao) {
    janelaVisualizacao->limpaObjetos();
    janelaVisualizacao->limpaDados();
    janelaVisualizacao->redesenha();
    janelaVisualizacao->setProjeto(nullptr);
  }
  if (JanelaVV* vv = dynamic_cast<JanelaVV*>(janelaVV))
    vv->setVolume(nullptr, 1);
  fechaEditoresHorizonte();
  // The table editors hide and let their tables go before the project deletes them.
  if (JanelaLut1D* editor = dynamic_cast<JanelaLut1D*>(janelaLut1D))
    editor->esconde();
  if (JanelaLut2D* editor = dynamic_cast<JanelaLut2D*>(janelaLut2D))
    editor->esconde();
  // The scene objects' textures and programs were made in the main view's context and are
  // deleted in it: in another window's context (the volume-rendering window's, current since
  // its clear above) the same names are that window's own objects.
  tornaCorrenteVisualizacao();
  // Ends what mantemRecuperacao began in instalaProjeto, while the project still exists.
  projeto->desisteDaRecuperacao();
  delete projeto;
  // Cleared before the refresh below, which reads the pointer and would otherwise walk through
  // deleted lists.
  projeto = nullptr;
  lut1DCorrente = nullptr;
  atualizaAbaProjeto();
  aba<AbaProjeto>()->mostraDesconectado();
}

void JanelaProjeto::novoProjeto()
{
  fluxos->novoProjeto();
}

void JanelaProjeto::criarProjetoDeArquivo()
{
  fluxos->criarProjetoDeArquivo();
}

void JanelaProjeto::criarProjetoDeArquivoRemoto()
{
  fluxos->criarProjetoDeArquivoRemoto();
}

void JanelaProjeto::abrirProjeto()
{
  fluxos->abrirProjeto();
}

void JanelaProjeto::salvarProjeto()
{
  fluxos->salvarProjeto();
}

bool JanelaProjeto::fecharProjeto()
{
  return fluxos->fecharProjeto();
}

int JanelaProjeto::sair()
{
  return saida->sair();
}

bool JanelaProjeto::perguntaFimDeSessao()
{
  return saida->perguntaFimDeSessao();
}

void JanelaProjeto::guardaTrabalho(bool alteracoes)
{
  saida->guardaTrabalho(alteracoes);
}

int JanelaProjeto::pedeSaida()
{
  return saida->pedeSaida();
}

void JanelaProjeto::executa()
{
  saida->executa();
}



// Only takes the editor off the list and deletes nothing: an editor calls it when it is itself
// going away.
void JanelaProjeto::removeEditorHorizonte(JanelaEdHorizonte* editor)
{
  editoresHorizonte.remove(editor);
}

// Sorts reports by sender, and the first match ends the work. The runs' part is asked first; the
// table editors are then recognised by their address, horizon editors by their type and the slice
// players by their name.
void JanelaProjeto::notifica(Janela* janela)
{
  if (!janela)
    return;
  // The process windows: the runs started here are handed over, the others followed
  // (Execucoes).
  if (execucoes->notifica(janela))
    return;
  // The transfer-function editors: a table in use by the volume rendering is handed to it again
  // so that it rebuilds what depends on it; a 1D table may colour what the main view shows.
  JanelaVV* vv = dynamic_cast<JanelaVV*>(janelaVV);
  // Only a table the volume rendering is using is passed on, so editing another one costs it no
  // rebuild. The main view is redrawn in either case, as it may show objects coloured by the
  // edited table.
  if (janela == janelaLut1D) {
    if (JanelaLut1D* editor = dynamic_cast<JanelaLut1D*>(janelaLut1D))
      if (vv && editor->getLut1D() && editor->getLut1D() == vv->getLut1D())
        vv->setLut1D(editor->getLut1D());
    if (janelaVisualizacao)
      janelaVisualizacao->redesenha();
    return;
  }
  if (janela == janelaLut2D) {
    if (JanelaLut2D* editor = dynamic_cast<JanelaLut2D*>(janelaLut2D))
      if (vv && editor->getLut2D() && editor->getLut2D() == vv->getLut2D())
        vv->setLut2D(editor->getLut2D());
    return;
  }
  // A horizon editor: the horizon it changed is brought up to date and redrawn.
  if (JanelaEdHorizonte* editor = dynamic_cast<JanelaEdHorizonte*>(janela)) {
    Horizonte* h = editor->getHorizonte();
    if (h == nullptr)
      return;
    // The observers are told last, when the time range, the mesh and the normals already match the
    // edited horizon.
    h->atualizaFaixaTempo();
    h->atualizaMalha();
    h->atualizaNormais();
    h->notificaObservadores(nullptr);
    if (janelaVisualizacao)
      janelaVisualizacao->redesenha();
    return;
  }
  // The slice players: the main view follows the slice they move or the volume they show. A
  // player releases its process itself once the process has ended, so it is not deleted here.
  if (std::strcmp(janela->getNome(), "Animacao") == 0 || std::strcmp(janela->getNome(), "Comparacao") == 0) {
    // A redraw is asked for when the slice moved or the volume changed, and once more at the end
    // of the process to show the final state. The process is tested first because a player may no
    // longer have one.
    bool redesenhar = false;
    if (JanelaAnimacao* animacao = dynamic_cast<JanelaAnimacao*>(janela))
      redesenhar = animacao->getProcesso() &&
                   (animacao->getProcesso()->moveu() || animacao->getEstadoProcesso() == Processo::ENCERRADO);
    else if (JanelaComparacao* comparacao = dynamic_cast<JanelaComparacao*>(janela))
      redesenhar = comparacao->getProcesso() &&
                   (comparacao->getProcesso()->mudou() || comparacao->getEstadoProcesso() == Processo::ENCERRADO);
    if (redesenhar && janelaVisualizacao)
      janelaVisualizacao->redesenha();
    return;
  }
}

// Hands a finished product to the first page of its type. False means that no page took it and the
// item stays with the caller. Pages of type NENHUM are left out, or an untyped item would match
// them.
bool JanelaProjeto::recebeProduto(Item* item)
{
  if (!projeto || !item)
    return false;
  for (const std::unique_ptr<AbaDoProjeto>& pagina : paginas) {
    if (pagina->getTipo() == item->getTipo() && pagina->getTipo() != Item::NENHUM) {
      pagina->recebe(item);
      return true;
    }
  }
  return false;
}




// Seeds and the popups' needs.

void JanelaProjeto::preencheListaDoTipo(int tipo)
{
  if (!projeto || tipo == Item::NENHUM)
    return;
  for (const std::unique_ptr<AbaDoProjeto>& pagina : paginas)
    if (pagina->getTipo() == tipo)
      pagina->preenche();
}

// A page counts only if it has a list; false tells the caller that the item was shown nowhere.
bool JanelaProjeto::mostraItem(Item* item, bool novo)
{
  if (!projeto || !item)
    return false;
  for (const std::unique_ptr<AbaDoProjeto>& pagina : paginas)
    if (pagina->getTipo() == item->getTipo() && pagina->getLista()) {
      pagina->mostraItem(item, novo);
      return true;
    }
  return false;
}

bool JanelaProjeto::retiraItem(Item* item)
{
  // True for a null item, and also without a project, since there is then no line left to take
  // out. False means that the page could not remove the line and its list has to be refilled.
  return !item || retiraItens({item}).empty();
}

// Groups the items by type so that a page takes out its share in one call, and returns the types
// whose pages could not do it. Two horizons and one file become one call with two items and one
// with a single item; if only the horizons' page fails, the result holds just that type. Null
// items are passed over.
std::vector<int> JanelaProjeto::retiraItens(const std::vector<Item*>& itens)
{
  std::vector<int> aRefazer;
  if (!projeto)
    return aRefazer;
  for (const std::unique_ptr<AbaDoProjeto>& pagina : paginas) {
    if (pagina->getTipo() == Item::NENHUM || !pagina->getLista())
      continue;
    std::vector<Item*> doTipo;
    for (Item* item : itens)
      if (item && item->getTipo() == pagina->getTipo())
        doTipo.push_back(item);
    if (!doTipo.empty() && !pagina->retiraItens(doTipo))
      aRefazer.push_back(pagina->getTipo());
  }
  return aRefazer;
}

// The transfer-function pages.

// The runs' part.

void JanelaProjeto::atualizaListaArquivos()
{
  if (projeto)
    aba<AbaArquivos>()->preencheDados();
}

void JanelaProjeto::conectar()
{
  aba<AbaProjeto>()->conectar();
}

void JanelaProjeto::desconectar()
{
  aba<AbaProjeto>()->desconectar();
}

Poligonal* JanelaProjeto::criaPoligonal(VolumeUChar* volume, const char* nome)
{
  return aba<AbaPoligonal>()->criaPoligonal(volume, nome);
}

void JanelaProjeto::removePoligonal(Poligonal* poligonal)
{
  aba<AbaPoligonal>()->removePoligonal(poligonal);
}

void JanelaProjeto::atualizaListaPoligonais()
{
  aba<AbaPoligonal>()->atualizaListaPoligonais();
}

void JanelaProjeto::criaSemente(int inlineNum, int crossline, float tempo)
{
  aba<AbaSementes>()->criaSemente(inlineNum, crossline, tempo);
}

void JanelaProjeto::novaSemente()
{
  aba<AbaSementes>()->novaSemente();
}

ArquivoVolumetrico* JanelaProjeto::associaArquivo(int x, int y, const char* textoInexistente)
{
  return aba<AbaArquivos>()->associaArquivo(x, y, textoInexistente);
}

Lista* JanelaProjeto::getPrototiposAtributo()
{
  return execucoes->getPrototiposAtributo();
}

Lista* JanelaProjeto::getPrototiposFiltro()
{
  return execucoes->getPrototiposFiltro();
}

void JanelaProjeto::calculaAtributo(ArquivoVolumetrico* arquivo, Atributo* prototipo, const char* nomeEntrada)
{
  execucoes->calculaAtributo(arquivo, prototipo, nomeEntrada);
}

void JanelaProjeto::quantiza(ArquivoVolumetrico* arquivo, const char* nomeEntrada)
{
  execucoes->quantiza(arquivo, nomeEntrada);
}

void JanelaProjeto::iniciaFiltro(FiltroVolumetrico* prototipo, VolumeUChar* volume)
{
  execucoes->iniciaFiltro(prototipo, volume);
}

void JanelaProjeto::salvaVolume(Projeto* doProjeto, VolumeUChar* volume)
{
  // The command is a temporary, gone when this statement ends, and the run reports to this window
  // later. The project is passed in, so it need not be the current one.
  CmdSalvarVolume(doProjeto, volume, this, execucoes->getObservadorSalvamento()).executa();
}

void JanelaProjeto::encerraExecucoes()
{
  // The prototypes leave the scheduler before the runs are released.
  execucoes->retiraPrototiposDoEscalonador();
  execucoes->liberaExecucoes();
}

// The horizon editors, the views, the "Janelas" and "Ajuda" menus.

void JanelaProjeto::mostraMensagem(const char* titulo, const std::string& texto)
{
  // A bounded copy stays in the window after the dialog is closed, while the dialog itself
  // receives the full text.
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  KelMessage(titulo, texto.c_str());
}

void JanelaProjeto::tornaCorrenteVisualizacao()
{
  if (janelaVisualizacao)
    janelaVisualizacao->tornaCorrente();
}

void JanelaProjeto::redesenhaVisualizacao()
{
  if (janelaVisualizacao)
    janelaVisualizacao->redesenha();
}

JanelaEdHorizonte* JanelaProjeto::abreEditorHorizonte(Horizonte* horizonte)
{
  if (!projeto || !horizonte)
    return nullptr;
  // Every call opens one more editor; each takes itself out of the list when deleted.
  JanelaEdHorizonte* editor = new (std::nothrow) JanelaEdHorizonte(horizonte, this, projeto);
  if (!editor)
    return nullptr;
  // The window owns the listed editors: fechaEditoresHorizonte deletes those still open when the
  // project closes or the window goes away.
  editoresHorizonte.adiciona(editor);
  editor->mostra();
  return editor;
}

void JanelaProjeto::fechaEditoresHorizonte()
{
  // Back to front, each one hidden and then deleted; the editor no longer reports to this
  // window, which may itself be going away.
  for (int i = editoresHorizonte.getNumero() - 1; i >= 0; --i) {
    JanelaEdHorizonte* editor = static_cast<JanelaEdHorizonte*>(editoresHorizonte.get(i));
    // Taken off the list before the deletion, so the list never holds a deleted editor. Going from
    // the last index down, with three editors 2, 1, 0, keeps the removal from shifting those still
    // to be visited.
    editoresHorizonte.removeIndice(i);
    // The owner is released before hiding and deleting, since either could otherwise call back
    // into this window.
    editor->soltaDono();
    editor->esconde();
    delete editor;
  }
}

void JanelaProjeto::listaJanelasDeProcesso()
{
  KelElement* janelas = menuJanelas ? menuJanelas->firstChild : nullptr;
  if (!janelas)
    return;
  // Only the entries added at the last opening are destroyed. The fixed ones for the surface,
  // volume and main view windows are not in this vector and stay.
  for (KelElement* item : itensProcesso)
    KelDestroy(item);
  itensProcesso.clear();
  const char* este = reinterpret_cast<const char*>(this);
  for (JanelaProcesso* janela : JanelaProcesso::naTela()) {
    KelElement* item = KelItem(janela->getTituloComProcesso().c_str(), "JanelaProjeto_janela_processo_act");
    KelSetAttribute(item, "THIS", este);
    // The bare address is stored beside the entry, and the entry's callback checks it again,
    // because the window may be gone by the time it is chosen.
    KelSetAttribute(item, "JANELA_PROCESSO", reinterpret_cast<const char*>(janela));
    KelAppend(janelas, item);
    // Remembered so that the next opening can remove it; otherwise the entries would pile up.
    itensProcesso.push_back(item);
  }
}

void JanelaProjeto::mostraVV()
{
  if (JanelaVV* vv = dynamic_cast<JanelaVV*>(janelaVV))
    vv->mostra();
}

std::string JanelaProjeto::textoSobre()
{
  // The helper is built afresh for each call, so the text reflects the window's state at that
  // moment.
  return SobreOPrograma(*this).texto();
}

void JanelaProjeto::sobre()
{
  SobreOPrograma(*this).mostra();
}
