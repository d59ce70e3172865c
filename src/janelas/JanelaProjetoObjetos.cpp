// The project window's pages of the project's objects (volumes, horizons, slices, polygonal
// slices, rays, seeds and probes), the "Janelas" menu's windows and the about box.
#include "JanelaProjeto.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "FiltroVolumetrico.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "JanelaEdHorizonte.h"
#include "JanelaProcesso.h"
#include "JanelaVV.h"
#include "Lut1D.h"
#include "Poligonal.h"
#include "Ponto.h"
#include "PopupSemente.h"
#include "PopupVolume.h"
#include "Probe.h"
#include "Projeto.h"
#include "Raios.h"
#include "Semente.h"
#include "Volume.h"
#include "VolumeUChar.h"
#include "carregaRaios.h"
#include "escolheItemLista.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "mensagem.h"
#include "processos.h"
#include "recusaRemocao.h"
#include "textoFormatado.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The release year the about box shows.
const int ANO_DA_VERSAO = 2026;
// The width of the lines of the OpenGL extensions in the about box.
const size_t LARGURA_EXTENSOES = 80;

// The window's address travels in the element's "THIS" attribute as a plain pointer, with no type
// check on the way back. Whoever sets it must store a JanelaProjeto pointer exactly, not one to a
// base class. An element without the attribute gives null, which the handlers below test before
// use.
JanelaProjeto* janelaDe(KelElement* e)
{
  return reinterpret_cast<JanelaProjeto*>(KelGetAttribute(e, "THIS"));
}

// A button's or a menu item's action: the member of the window that the element carries.
template <void (JanelaProjeto::*membro)()>
int acao_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    (j->*membro)();
  return KEL_RESULT_DEFAULT;
}

// The element itself is passed on, so one member can serve a group of buttons and find out which
// was pressed, as posicaoSemente and posicaoProbe do through indiceDoBotao.
template <void (JanelaProjeto::*membro)(KelElement*)>
int botao_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    (j->*membro)(e);
  return KEL_RESULT_DEFAULT;
}

// A step field's edit: the member hears the field and the number the field would hold.
template <void (JanelaProjeto::*membro)(KelElement*, int)>
int passo_act(KelElement* campo, int, char* depois)
{
  // A null text, an emptied field or text that does not start with a number arrives as 0. Each
  // receiving member settles that case: passoDoCampo turns it into a step of 1, while
  // tamanhoSemente ignores it.
  if (JanelaProjeto* j = janelaDe(campo))
    (j->*membro)(campo, depois ? std::atoi(depois) : 0);
  return KEL_RESULT_DEFAULT;
}

// A radio's toggle changed: both toggles of a change call it, and each time the radio's value
// is read again.
template <void (JanelaProjeto::*membro)()>
int toggle_act(KelElement* e, int)
{
  if (JanelaProjeto* j = janelaDe(e))
    (j->*membro)();
  return KEL_RESULT_DEFAULT;
}

// moveFatia takes a direction, so the two step buttons need handlers of their own instead of an
// instance of acao_act, which calls members without arguments.
int JanelaProjeto_inc_fatia_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    j->moveFatia(+1);
  return KEL_RESULT_DEFAULT;
}

int JanelaProjeto_dec_fatia_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    j->moveFatia(-1);
  return KEL_RESULT_DEFAULT;
}

// The up and down arrows on the slice's step buttons step it as "+" and "-" do.
int keyboard_fatia_act(KelElement* e, int tecla)
{
  JanelaProjeto* j = janelaDe(e);
  if (!j)
    return KEL_RESULT_DEFAULT;
  // Code 328 is the up arrow and 336 the down arrow, the same codes teclaRaios tests. A key used
  // here returns KEL_RESULT_IGNORE; other keys return KEL_RESULT_DEFAULT.
  if (tecla == 328) {
    j->moveFatia(+1);
    return KEL_RESULT_IGNORE;
  }
  if (tecla == 336) {
    j->moveFatia(-1);
    return KEL_RESULT_IGNORE;
  }
  return KEL_RESULT_DEFAULT;
}

// The result comes from teclaRaios unchanged, because that member decides which keys are consumed.
// Only an element without a window falls back to the default result.
int keyboard_radio_act(KelElement* e, int tecla)
{
  JanelaProjeto* j = janelaDe(e);
  return j ? j->teclaRaios(tecla) : KEL_RESULT_DEFAULT;
}

int JanelaProjeto_ok_sobre_act(KelElement*)
{
  return KEL_RESULT_CLOSE;
}

// The handle names of the display radios' toggles, by display mode.
const std::vector<const char*> MODOS_HORIZONTE = {"valor", "altura"};
// A name's position is the mode number handed to setVisualizacao: "frentes" on gives 1. Reordering
// the names, or adding one in the middle, would silently select other modes.
const std::vector<const char*> MODOS_RAIOS = {"raios", "frentes", "frente"};

// The mode whose toggle is on, or -1.
int modoDoRadio(KelElement* radio, const std::vector<const char*>& nomes)
{
  // A radio without a value gives null here; the loop condition then fails at once and the result
  // is -1, the same as for an unknown name.
  const char* valor = KelGetAttribute(radio, "VALUE");
  for (size_t i = 0; valor && i < nomes.size(); ++i)
    if (std::strcmp(valor, nomes[i]) == 0)
      return static_cast<int>(i);
  return -1;
}

// The mode's toggle put on; another number changes nothing.
void poeModoNoRadio(KelElement* radio, const std::vector<const char*>& nomes, int modo)
{
  if (modo >= 0 && modo < static_cast<int>(nomes.size()))
    KelSetAttribute(radio, "VALUE", nomes[static_cast<size_t>(modo)]);
}

// Text longer than the destination is cut, and the result is still terminated. Passing the text
// through "%s" keeps any percent sign in it from being read as a conversion.
void escreveEm(char* destino, size_t tamanho, const std::string& texto)
{
  std::snprintf(destino, tamanho, "%s", texto.c_str());
}

std::string descricao(Item* item)
{
  // getDescricao receives no size, so the buffer must have the length Item declares for
  // descriptions. It starts as an empty string, so an item that writes nothing yields an empty
  // text.
  char texto[Item::TAMANHO_DESCRICAO] = "";
  item->getDescricao(texto);
  return texto;
}

std::string glTexto(GLenum nome)
{
  // glGetString gives null when no context is current or the name is not accepted. The null
  // becomes an empty text, since building a std::string from it would be undefined.
  const GLubyte* s = glGetString(nome);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// The temporary named items of a choice, freed when the choice ends.
struct ItensTemporarios {
  // The vector owns the items while the list only points at them. The destructor's body runs
  // before the members are destroyed, so the list is emptied while its items still exist.
  std::vector<std::unique_ptr<Item>> itens;
  Lista lista;
  ~ItensTemporarios() { lista.limpa(); }
  void adiciona(const std::string& nome)
  {
    itens.push_back(std::make_unique<Item>());
    itens.back()->setNome(nome.c_str());
    lista.adiciona(itens.back().get());
  }
};

} // namespace

// The object of the type selected in a page's list over the project's objects of that kind;
// null without a project, without a selection, or of another type.
template <class T>
T* JanelaProjeto::selecionado(KelElement* lista, Lista* (Projeto::*itens)())
{
  // The cast happens after the lookup, so a row holding an object of another class reads as no
  // selection. A non-null result also proves that projeto is set, which callers rely on when they
  // use projeto afterwards without a test.
  return projeto ? dynamic_cast<T*>(itemSelecionado(lista, (projeto->*itens)())) : nullptr;
}

// An object out of the main view and the project (which deletes it), its page's list refilled.
template <class T>
void JanelaProjeto::retira(T* objeto, void (Projeto::*remove)(T*), KelElement* lista, Lista* (Projeto::*itens)())
{
  // A null object is accepted, so callers can pass the result of selecionado directly.
  // recusaRemocao can veto the removal, and it is asked before anything has been changed.
  if (!objeto || !projeto || recusaRemocao(objeto))
    return;
  // The view must let go of the object first: the next call deletes it, and a later redraw would
  // otherwise follow a dangling pointer. From that call on, objeto must not be used.
  removeObjetoDaVisualizacao(objeto);
  (projeto->*remove)(objeto);
  preencheLista(lista, (projeto->*itens)());
  redesenhaVisualizacao();
}

// Binds the action names to their handlers. An element finds its handler by name, so the strings
// here must match those used where the elements are created, character by character.
void JanelaProjeto::registraAcoesObjetos()
{
  struct Registro {
    const char* nome;
    KelCallback funcao;
  };
  // KelToCallback brings handlers of different signatures to one type, so the compiler cannot tell
  // whether a handler suits its element. Plain actions use acao_act, fields being edited use
  // passo_act with its number and text, and toggles use toggle_act with its state.
  const Registro registros[] = {
      {"JanelaProjeto_propriedades_volume_act", KelToCallback(acao_act<&JanelaProjeto::propriedadesVolume>)},
      {"JanelaProjeto_filtro_volume_act", KelToCallback(acao_act<&JanelaProjeto::filtrarVolume>)},
      {"JanelaProjeto_propriedades_horizonte_act", KelToCallback(acao_act<&JanelaProjeto::propriedadesHorizonte>)},
      {"JanelaProjeto_editar_horizonte_act", KelToCallback(acao_act<&JanelaProjeto::editarHorizonte>)},
      {"JanelaProjeto_incremento_horizonte_act", KelToCallback(passo_act<&JanelaProjeto::incrementoHorizonte>)},
      {"JanelaProjeto_visualizacao_horizonte_act", KelToCallback(toggle_act<&JanelaProjeto::visualizacaoHorizonte>)},
      {"JanelaProjeto_propriedades_fatia_act", KelToCallback(acao_act<&JanelaProjeto::propriedadesFatia>)},
      {"JanelaProjeto_inc_fatia_act", KelToCallback(JanelaProjeto_inc_fatia_act)},
      {"JanelaProjeto_dec_fatia_act", KelToCallback(JanelaProjeto_dec_fatia_act)},
      {"keyboard_fatia_act", KelToCallback(keyboard_fatia_act)},
      {"JanelaProjeto_criar_poligonal_act", KelToCallback(acao_act<&JanelaProjeto::criarPoligonal>)},
      {"JanelaProjeto_criardS_poligonal_act", KelToCallback(acao_act<&JanelaProjeto::criarPoligonalDeSementes>)},
      {"JanelaProjeto_propriedades_poligonal_act", KelToCallback(acao_act<&JanelaProjeto::propriedadesPoligonal>)},
      {"JanelaProjeto_+vertice_poligonal_act", KelToCallback(acao_act<&JanelaProjeto::adicionaVertice>)},
      {"JanelaProjeto_-vertice_poligonal_act", KelToCallback(acao_act<&JanelaProjeto::removeVertice>)},
      {"JanelaProjeto_editar_poligonal_act", KelToCallback(acao_act<&JanelaProjeto::editaVertice>)},
      {"JanelaProjeto_carregar_raios_act", KelToCallback(acao_act<&JanelaProjeto::carregarRaios>)},
      {"JanelaProjeto_lut1d_raios_act", KelToCallback(acao_act<&JanelaProjeto::lut1DRaios>)},
      {"JanelaProjeto_propriedades_raios_act", KelToCallback(acao_act<&JanelaProjeto::propriedadesRaios>)},
      {"JanelaProjeto_incremento_raios_act", KelToCallback(passo_act<&JanelaProjeto::incrementoRaios>)},
      {"JanelaProjeto_visualizacao_raios_act", KelToCallback(toggle_act<&JanelaProjeto::visualizacaoRaios>)},
      {"keyboard_radio_act", KelToCallback(keyboard_radio_act)},
      {"JanelaProjeto_nova_semente_act", KelToCallback(acao_act<&JanelaProjeto::novaSemente>)},
      {"JanelaProjeto_propriedades_semente_act", KelToCallback(acao_act<&JanelaProjeto::propriedadesSemente>)},
      {"JanelaProjeto_cor_semente_act", KelToCallback(acao_act<&JanelaProjeto::mudaCorSemente>)},
      {"JanelaProjeto_remover_semente_act", KelToCallback(acao_act<&JanelaProjeto::removerSemente>)},
      {"JanelaProjeto_posicao_semente_act", KelToCallback(botao_act<&JanelaProjeto::posicaoSemente>)},
      {"JanelaProjeto_tamanho_semente_act", KelToCallback(passo_act<&JanelaProjeto::tamanhoSemente>)},
      {"JanelaProjeto_propriedades_probe_act", KelToCallback(acao_act<&JanelaProjeto::propriedadesProbe>)},
      {"JanelaProjeto_posicao_probe_act", KelToCallback(botao_act<&JanelaProjeto::posicaoProbe>)},
      {"JanelaProjeto_volume_act", KelToCallback(acao_act<&JanelaProjeto::mostraVV>)},
      {"JanelaProjeto_sobre_act", KelToCallback(acao_act<&JanelaProjeto::sobre>)},
  };
  for (const Registro& r : registros)
    KelSetFunction(r.nome, r.funcao);
}

void JanelaProjeto::mostraMensagem(const char* titulo, const std::string& texto)
{
  // The field keeps a copy cut to its own size, while the message box shows the whole text.
  escreveEm(mensagem, sizeof mensagem, texto);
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

// Volumes and horizons.

void JanelaProjeto::propriedadesVolume()
{
  // projeto can be passed on untested, because selecionado gives null when there is no project.
  if (VolumeUChar* volume = selecionado<VolumeUChar>(listaVolumes, &Projeto::getVolumes))
    mostraMensagem("Volume", PopupVolume::texto(volume, projeto));
}

void JanelaProjeto::filtrarVolume()
{
  VolumeUChar* volume = selecionado<VolumeUChar>(listaVolumes, &Projeto::getVolumes);
  if (!volume)
    return;
  if (FiltroVolumetrico* prototipo = dynamic_cast<FiltroVolumetrico*>(escolheItemLista("Filtro", &prototiposFiltro)))
    iniciaFiltro(prototipo, volume);
}

void JanelaProjeto::iniciaFiltro(FiltroVolumetrico* prototipo, VolumeUChar* volume)
{
  // The run passes through three stages: configura prepares the filter for the volume, a process
  // window is attached, and inicia starts it. Until the start succeeds this method owns what it
  // made and must undo it on each way out.
  if (!projeto || !prototipo || !volume)
    return;
  // Each run is a filter of its own: a run going on is never re-targeted, and the prototype is
  // only ever deleted with the window.
  std::unique_ptr<FiltroVolumetrico> filtro(prototipo->novaInstancia());
  if (!filtro)
    return;
  try {
    filtro->configura(volume);
  } catch (const ExcecaoBase& e) {
    // A configuration that fails midway may have left result volumes behind. They are deleted
    // explicitly, while the filter that holds their array is still alive; the unique_ptr then
    // deletes the filter on return.
    liberaResultados(filtro.get());
    mostraMensagem("Erro na filtragem do volume", e.getMensagem());
    return;
  } catch (const std::bad_alloc&) {
    liberaResultados(filtro.get());
    mostraMensagem("Erro na filtragem do volume", "Memoria insuficiente");
    return;
  }
  preencheLista(listaVolumes, projeto->getVolumes());
  // The window keeps watching the filter it is given, so the filter has to outlive it. The pointer
  // is only lent here; ownership stays with the unique_ptr.
  JanelaProcesso* janela = new JanelaProcesso(filtro.get(), this);
  janela->mostra();
  try {
    // Eigenstructure's buffers are made here: their failure comes as the program's exception.
    if (!filtro->inicia())
      throw ExcecaoBase("A tabela de processos está cheia: o processo não foi iniciado.");
  } catch (const ExcecaoBase& e) {
    // A refused start and an exception from inicia end up here alike, since the refusal is thrown
    // as an ExcecaoBase. The window goes before the results and the filter because it observes the
    // filter.
    delete janela;
    liberaResultados(filtro.get());
    mostraMensagem("Erro na filtragem do volume", e.getMensagem());
    return;
  }
  // Only a started run is recorded. From here the record owns both the window and the filter,
  // until entregaFiltro collects a finished run or liberaFiltros drops it.
  filtrosEmExecucao.push_back({janela, filtro.release()});
}

// Deletes the volumes still in the filter's result array and clears their slots, so a second call
// finds nothing to delete. A slot set to null beforehand is spared, which is how entregaFiltro
// keeps the volumes it has given to the project.
void JanelaProjeto::liberaResultados(FiltroVolumetrico* filtro)
{
  Volume** resultados = nullptr;
  filtro->getResultados(&resultados);
  for (int i = 0; resultados && i < filtro->getNumResultados(); ++i) {
    delete resultados[i];
    resultados[i] = nullptr;
  }
}

// Tells whether the window belongs to a recorded filter run, and collects that run if it has
// ended. The answer is true for a run still going on too, so true does not mean that results were
// delivered.
bool JanelaProjeto::entregaFiltro(Janela* janela)
{
  for (size_t i = 0; i < filtrosEmExecucao.size(); ++i) {
    // A copy, not a reference: the record is erased below while its window and filter are still
    // needed.
    const ExecucaoFiltro execucao = filtrosEmExecucao[i];
    if (execucao.janela != janela)
      continue;
    // A process that has not ended keeps its window, its filter and its record untouched.
    if (execucao.janela->getEstado() != Processo::ENCERRADO)
      return true;
    // The record leaves the list before its objects are deleted, so the list does not hold
    // pointers to freed ones.
    filtrosEmExecucao.erase(filtrosEmExecucao.begin() + static_cast<long>(i));
    // The window observes the filter: it goes first.
    delete execucao.janela;
    FiltroVolumetrico* filtro = execucao.filtro;
    // Results reach the project only from a filter that reports itself concluded. Those of a run
    // that ended otherwise stay in the array and are deleted below with the filter.
    if (projeto && filtro->concluido()) {
      Volume** resultados = nullptr;
      filtro->getResultados(&resultados);
      for (int k = 0; resultados && k < filtro->getNumResultados(); ++k) {
        if (VolumeUChar* v = dynamic_cast<VolumeUChar*>(resultados[k])) {
          projeto->adicionaVolume(v);
          // The project now owns this volume. Clearing the slot keeps liberaResultados from
          // deleting it a second time; a result that is not a VolumeUChar stays in its slot and is
          // deleted there.
          resultados[k] = nullptr;
        }
      }
      preencheLista(listaVolumes, projeto->getVolumes());
    }
    liberaResultados(filtro);
    delete filtro;
    return true;
  }
  return false;
}

void JanelaProjeto::liberaFiltros()
{
  for (const ExecucaoFiltro& execucao : filtrosEmExecucao) {
    // The filter leaves the process table before anything is freed, so the table is not left with
    // a pointer to a deleted process. The window, the results and the filter then follow in the
    // same order as in entregaFiltro, but no result is delivered.
    processos_remove(execucao.filtro);
    delete execucao.janela;
    liberaResultados(execucao.filtro);
    delete execucao.filtro;
  }
  filtrosEmExecucao.clear();
}

void JanelaProjeto::propriedadesHorizonte()
{
  // Asking for a plain Item is enough, as the description comes from the base class; an object of
  // any class in the list can be described.
  if (Item* horizonte = selecionado<Item>(listaHorizontes, &Projeto::getHorizontes))
    mostraMensagem("Horizontes", descricao(horizonte));
}

void JanelaProjeto::editarHorizonte()
{
  if (Horizonte* horizonte = selecionado<Horizonte>(listaHorizontes, &Projeto::getHorizontes))
    abreEditorHorizonte(horizonte);
}

JanelaEdHorizonte* JanelaProjeto::abreEditorHorizonte(Horizonte* horizonte)
{
  // Returns the editor it opened, or null without a project, without a horizon or when the
  // allocation fails. The editor also goes into editoresHorizonte, through which
  // fechaEditoresHorizonte can delete it.
  if (!projeto || !horizonte)
    return nullptr;
  // Every call opens one more editor; each takes itself out of the list when deleted.
  JanelaEdHorizonte* editor = new (std::nothrow) JanelaEdHorizonte(horizonte, this, projeto);
  if (!editor)
    return nullptr;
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
    // Removing the last entry first leaves the lower indexes where they were, so the countdown
    // meets each remaining editor once.
    editoresHorizonte.removeIndice(i);
    editor->soltaDono();
    editor->esconde();
    delete editor;
  }
}

// During an edit the edited field's new number comes in valor, while the other fields are read
// from their attributes. With 4 typed in the inline field and 2 standing in the crossline one, the
// steps are 4 and 2. Zero, negative or missing numbers become 1, so a field being emptied does not
// produce a step of 0.
int JanelaProjeto::passoDoCampo(KelElement* campo, KelElement* editado, int valor)
{
  const int passo = campo == editado ? valor : KelGetInt(campo, "VALUE");
  return passo > 0 ? passo : 1;
}

void JanelaProjeto::incrementoHorizonte(KelElement* campo, int valor)
{
  Horizonte* horizonte = selecionado<Horizonte>(listaHorizontes, &Projeto::getHorizontes);
  if (!horizonte)
    return;
  // Both steps are set in one call, so each is resolved through passoDoCampo even though only one
  // field was edited.
  horizonte->setIncrementos(passoDoCampo(textoIncInlineHorizonte, campo, valor),
                            passoDoCampo(textoIncCrosslineHorizonte, campo, valor));
  redesenhaVisualizacao();
}

void JanelaProjeto::visualizacaoHorizonte()
{
  Horizonte* horizonte = selecionado<Horizonte>(listaHorizontes, &Projeto::getHorizontes);
  if (!horizonte)
    return;
  const int modo = modoDoRadio(radioVisualizacaoHorizonte, MODOS_HORIZONTE);
  // With no toggle on, the horizon keeps the mode it had; the view is redrawn in either case.
  if (modo >= 0)
    horizonte->setVisualizacao(modo);
  redesenhaVisualizacao();
}

// Puts the radio in step with a mode chosen elsewhere. The horizon itself is not changed here, and
// a number outside the table leaves the radio as it is.
void JanelaProjeto::setVisualizacaoHorizonte(int modo)
{
  poeModoNoRadio(radioVisualizacaoHorizonte, MODOS_HORIZONTE, modo);
}

// Slices and polygonal slices.

void JanelaProjeto::propriedadesFatia()
{
  if (Item* fatia = selecionado<Item>(listaFatias, &Projeto::getFatias))
    mostraMensagem("Fatia", descricao(fatia));
}

// Moves the selected slice by the field's step times the direction, then renames it after its new
// place and updates its row in the list. A slice without a volume is left alone, since the name
// needs the volume's grid.
void JanelaProjeto::moveFatia(int direcao)
{
  Fatia* fatia = selecionado<Fatia>(listaFatias, &Projeto::getFatias);
  if (!fatia || !fatia->getVolume())
    return;
  const int passo = KelGetInt(textoIncFatia, "VALUE");
  // The slice rebuilds its picture in the view that shows it.
  tornaCorrenteVisualizacao();
  fatia->setPosicao(direcao * passo + fatia->getPosicao());
  // The position is read back instead of being computed again, so the name follows whatever
  // position the slice actually holds after the move.
  const int posicao = fatia->getPosicao();
  VolumeUChar* volume = fatia->getVolume();
  int ii, fi, pi, ic, fc, pc;
  float it, ft, pt;
  volume->getLimitesGrid(&ii, &fi, &pi, &ic, &fc, &pc, &it, &ft, &pt);
  std::string nome;
  // The position counts grid steps from the volume's first line, and the name shows the survey
  // number. At position 12, with a first inline of 100 and an increment of 2, the name ends in
  // INLINE_124.
  switch (fatia->getTipo()) {
  case Fatia::INLINE:
    nome = textoFormatado("%s_%s_%d", volume->getNome(), "INLINE", posicao * pi + ii);
    break;
  case Fatia::CROSSLINE:
    nome = textoFormatado("%s_%s_%d", volume->getNome(), "CROSSLINE", posicao * pc + ic);
    break;
  default:
    nome = textoFormatado("%s_%s_%.3f", volume->getNome(), "TEMPO", std::trunc(posicao * pt + it));
    break;
  }
  fatia->setNome(nome.c_str());
  // Only the selected row is rewritten, under its line number as the attribute name, and then
  // selected again. The list is not refilled, so the user can go on stepping the same slice.
  const int linha = KelGetInt(listaFatias, "VALUE");
  const std::string chave = textoFormatado("%d", linha);
  KelStoreAttribute(listaFatias, chave.c_str(), fatia->getNome());
  KelStoreAttribute(listaFatias, "VALUE", chave.c_str());
  redesenhaVisualizacao();
}

// The volume and the name of a new polygonal slice; false when either is not given.
bool JanelaProjeto::pedeVolumeENome(VolumeUChar** volume, std::string* nome)
{
  *volume = dynamic_cast<VolumeUChar*>(escolheItemLista("Poligonal -- Selecionar Volume", projeto->getVolumes()));
  // The callers test projeto beforehand, because the choice above reads its volumes. A choice that
  // yields no VolumeUChar ends the dialogue before a name is asked for.
  if (!*volume)
    return false;
  char texto[TAMANHO_TEXTO + 1];
  std::snprintf(texto, sizeof texto, "%s_", (*volume)->getNome());
  // The field opens with the volume's name and an underscore as a suggestion. A cancelled dialogue
  // gives -1, and only then is aceitaNomeDigitado skipped; the name is written to the caller's
  // string only after both tests pass.
  if (KelFormattedInput("Nome da Nova Poligonal\nNome = %256.40%s\n", texto) == -1 || !aceitaNomeDigitado(texto))
    return false;
  *nome = texto;
  return true;
}

void JanelaProjeto::criarPoligonal()
{
  if (!projeto)
    return;
  VolumeUChar* volume;
  std::string nome;
  if (pedeVolumeENome(&volume, &nome))
    criaPoligonal(volume, nome.c_str());
}

Poligonal* JanelaProjeto::criaPoligonal(VolumeUChar* volume, const char* nome)
{
  // An empty vertex list makes novaPoligonal use the constructor without points; vertices can then
  // be added through adicionaVertice.
  return novaPoligonal(volume, nome, std::vector<Ponto>());
}

Poligonal* JanelaProjeto::novaPoligonal(VolumeUChar* volume, const char* nome, const std::vector<Ponto>& pontos)
{
  if (!projeto || !volume)
    return nullptr;
  // The view's context is made current before the polygonal slice is built and stays so while the
  // slice joins the view and the project.
  tornaCorrenteVisualizacao();
  Poligonal* poligonal = pontos.empty() ? new Poligonal(volume, lut1DCorrente)
                                        : new Poligonal(volume, lut1DCorrente, static_cast<int>(pontos.size()),
                                                        pontos.data());
  poligonal->setNome(nome ? nome : "");
  if (janelaVisualizacao)
    janelaVisualizacao->adicionaObjeto(poligonal);
  // The project becomes the owner: the pointer returned to the caller is only for use, and
  // removePoligonal is the way to get rid of the object.
  projeto->adicionaPoligonal(poligonal);
  atualizaListaPoligonais();
  redesenhaVisualizacao();
  return poligonal;
}

// Builds a polygonal slice whose vertices are the chosen seeds, in the order of the returned list.
// Volume and name are asked first because the seeds are checked against that volume's grid.
void JanelaProjeto::criarPoligonalDeSementes()
{
  if (!projeto)
    return;
  VolumeUChar* volume;
  std::string nome;
  if (!pedeVolumeENome(&volume, &nome))
    return;
  int ii, fi, pi, ic, fc, pc;
  float it, ft, pt;
  volume->getLimitesGrid(&ii, &fi, &pi, &ic, &fc, &pc, &it, &ft, &pt);
  Lista escolhidas;
  escolheItensLista("Selecionar Sementes (inline,crossline,tempo)", projeto->getSementes(), &escolhidas);
  std::vector<Ponto> pontos;
  bool fora = false;
  for (int i = 0; i < escolhidas.getNumero(); ++i) {
    Semente* semente = dynamic_cast<Semente*>(escolhidas.get(i));
    if (!semente)
      continue;
    int inlineNum, crossline;
    float tempo;
    semente->getPosicao(&inlineNum, &crossline, &tempo);
    Ponto p;
    // In a vertex x is the inline and y the crossline, the convention escolheVertice and
    // editaVertice also read. The seed's time is dropped.
    p.x = inlineNum;
    p.y = crossline;
    pontos.push_back(p);
    // The limits are inclusive, and one seed outside is enough to refuse the whole slice. With
    // inlines from 100 to 200, a seed at 200 passes and one at 201 stops the creation.
    fora = fora || inlineNum < ii || inlineNum > fi || crossline < ic || crossline > fc;
  }
  // This empties only the list of the choice; the seeds remain the project's, and their
  // coordinates have already been copied into pontos.
  escolhidas.limpa();
  if (pontos.empty()) {
    mostraMensagem("Poligonal", "Não foram selecionadas sementes, a poligonal não foi criada!");
    return;
  }
  if (fora) {
    mostraMensagem("Poligonal", "Existem algumas sementes fora do grid do volume, tente trocar de volume ou escolher "
                                "outras sementes que estejam dentro do volume escolhido, a poligonal não será criada!");
    return;
  }
  novaPoligonal(volume, nome.c_str(), pontos);
}

void JanelaProjeto::propriedadesPoligonal()
{
  if (Item* poligonal = selecionado<Item>(listaPoligonais, &Projeto::getPoligonais))
    mostraMensagem("Propriedades da Poligonal", descricao(poligonal));
}

// The inlines and crosslines a vertex may take: the volume's grid. The polygonal slice's own
// range closes around its vertices once it has one, which would refuse every vertex that
// widens it.
static void limitesDosVertices(Poligonal* poligonal, int limites[4])
{
  // A missing volume or grid falls back to the polygonal slice's own range. The array holds the
  // first and last inline, then the first and last crossline; the callers index it in that order.
  const GridVolumetrico* g = poligonal->getVolume() ? poligonal->getVolume()->getGrid() : nullptr;
  limites[0] = g ? g->getInlineInicial() : poligonal->getInlineInicial();
  limites[1] = g ? g->getInlineFinal() : poligonal->getInlineFinal();
  limites[2] = g ? g->getCrosslineInicial() : poligonal->getCrosslineInicial();
  limites[3] = g ? g->getCrosslineFinal() : poligonal->getCrosslineFinal();
}

bool JanelaProjeto::pedeVertice(const char* titulo, Poligonal* poligonal, int* inlineNum, int* crossline)
{
  int l[4];
  limitesDosVertices(poligonal, l);
  // The format is made in two passes. This one writes the title and limits and turns each doubled
  // percent sign into a single one, so limits 100 and 200 give "100...200= %40.10%d" for the
  // dialogue to interpret. A title containing a percent sign would therefore be read as a field.
  const std::string formato = textoFormatado("%s\nInline   %d...%d= %%40.10%%d\nCrossline %d...%d= %%40.10%%d\n",
                                             titulo, l[0], l[1], l[2], l[3]);
  // The two numbers go in as the values first shown and come back as typed. True means confirmed,
  // not valid: the callers still have to ask verticeNoGrid.
  return KelFormattedInput(formato.c_str(), inlineNum, crossline) != -1;
}

bool JanelaProjeto::verticeNoGrid(Poligonal* poligonal, int inlineNum, int crossline)
{
  int l[4];
  limitesDosVertices(poligonal, l);
  return inlineNum >= l[0] && inlineNum <= l[1] && crossline >= l[2] && crossline <= l[3];
}

void JanelaProjeto::adicionaVertice()
{
  Poligonal* poligonal = selecionado<Poligonal>(listaPoligonais, &Projeto::getPoligonais);
  if (!poligonal)
    return;
  int l[4];
  limitesDosVertices(poligonal, l);
  // The dialogue starts at the grid's first inline and first crossline, so confirming it unchanged
  // passes the range test.
  int inlineNum = l[0], crossline = l[2];
  if (!pedeVertice("Adicionar Ponto", poligonal, &inlineNum, &crossline))
    return;
  if (!verticeNoGrid(poligonal, inlineNum, crossline)) {
    mostraMensagem("Poligonal", "Ponto fora do grid do volume, o ponto não foi inserido");
    return;
  }
  tornaCorrenteVisualizacao();
  poligonal->adicionaPonto(inlineNum, crossline);
  redesenhaVisualizacao();
}

// Returns the chosen vertex as an index from 0, or -1 when there are no vertices, after showing
// semVertices. The labels count from 1, so the row marked 1 returns 0.
int JanelaProjeto::escolheVertice(Poligonal* poligonal, const char* semVertices)
{
  if (poligonal->getNumeroPontos() <= 0) {
    mostraMensagem("Lista vazia", semVertices);
    return -1;
  }
  // The items must live until escolheIndice returns. They are freed on leaving the method, after
  // the index has been obtained, and the index does not depend on them.
  ItensTemporarios vertices;
  const Ponto* pontos = poligonal->getPontos();
  for (int i = 0; i < poligonal->getNumeroPontos(); ++i)
    vertices.adiciona(textoFormatado(" %d:  ( %d  , % d )", i + 1, static_cast<int>(pontos[i].x),
                                     static_cast<int>(pontos[i].y)));
  return escolheIndice("Selecionar ponto (inline,crossline)", &vertices.lista);
}

void JanelaProjeto::removeVertice()
{
  Poligonal* poligonal = selecionado<Poligonal>(listaPoligonais, &Projeto::getPoligonais);
  if (!poligonal)
    return;
  const int p = escolheVertice(poligonal, "Não há pontos para eliminar na lista");
  if (p < 0)
    return;
  tornaCorrenteVisualizacao();
  // removePonto counts vertices from 1 while p counts from 0: the first row gives p = 0 and
  // removes vertex 1.
  poligonal->removePonto(p + 1);
  redesenhaVisualizacao();
}

void JanelaProjeto::editaVertice()
{
  Poligonal* poligonal = selecionado<Poligonal>(listaPoligonais, &Projeto::getPoligonais);
  if (!poligonal)
    return;
  const int p = escolheVertice(poligonal, "Não há pontos para editar na lista");
  if (p < 0)
    return;
  // The vertex's present coordinates are offered as the starting values, so the user can change
  // just one of them.
  int inlineNum = static_cast<int>(poligonal->getPontos()[p].x);
  int crossline = static_cast<int>(poligonal->getPontos()[p].y);
  if (!pedeVertice("Editar Ponto", poligonal, &inlineNum, &crossline))
    return;
  if (!verticeNoGrid(poligonal, inlineNum, crossline)) {
    mostraMensagem("Poligonal", "Novo ponto fora do grid do volume, o ponto não foi editado");
    return;
  }
  tornaCorrenteVisualizacao();
  // As in removeVertice, the vertex number passed on is p + 1. The vertex is moved only after the
  // new place has passed the grid test, so a refused edit leaves it where it was.
  poligonal->movePonto(inlineNum, crossline, p + 1);
  redesenhaVisualizacao();
}

void JanelaProjeto::removeObjetoDaVisualizacao(Objeto* objeto)
{
  // The context is made current before the view drops the object and is not released here, so it
  // is still the one in use when retira goes on to delete the object.
  tornaCorrenteVisualizacao();
  if (janelaVisualizacao)
    janelaVisualizacao->removeObjeto(objeto);
}

void JanelaProjeto::removePoligonal(Poligonal* poligonal)
{
  retira(poligonal, &Projeto::removePoligonal, listaPoligonais, &Projeto::getPoligonais);
}

void JanelaProjeto::removerPoligonal()
{
  // With nothing selected this passes null, which retira takes as nothing to do.
  removePoligonal(selecionado<Poligonal>(listaPoligonais, &Projeto::getPoligonais));
}

void JanelaProjeto::atualizaListaPoligonais()
{
  if (projeto)
    preencheLista(listaPoligonais, projeto->getPoligonais());
}

// Rays.

void JanelaProjeto::carregarRaios()
{
  if (!projeto)
    return;
  // The ray list is refilled only when the loading reports success; otherwise the page stays as it
  // was.
  if (carregaRaios(projeto, lut1DCorrente, janelaVisualizacao, this))
    preencheLista(listaRaios, projeto->getRaios());
}

void JanelaProjeto::lut1DRaios()
{
  Raios* raios = selecionado<Raios>(listaRaios, &Projeto::getRaios);
  if (!raios)
    return;
  // When no table comes back from the choice, the rays keep their present one and nothing is
  // redrawn.
  if (Lut1D* lut = escolheLut1D()) {
    raios->setLut1D(lut);
    redesenhaVisualizacao();
  }
}

void JanelaProjeto::propriedadesRaios()
{
  Raios* raios = selecionado<Raios>(listaRaios, &Projeto::getRaios);
  if (!raios)
    return;
  char texto[Item::TAMANHO_DESCRICAO] = "";
  raios->descreve(texto);
  mostraMensagem("Raios", texto);
}

void JanelaProjeto::incrementoRaios(KelElement* campo, int valor)
{
  Raios* raios = selecionado<Raios>(listaRaios, &Projeto::getRaios);
  if (!raios)
    return;
  // The three steps are set together: the edited field supplies the number just typed and the
  // other two supply their current values.
  raios->setIncrementos(passoDoCampo(textoIncInlineRaios, campo, valor),
                        passoDoCampo(textoIncCrosslineRaios, campo, valor),
                        passoDoCampo(textoIncTempoRaios, campo, valor));
  redesenhaVisualizacao();
}

void JanelaProjeto::visualizacaoRaios()
{
  Raios* raios = selecionado<Raios>(listaRaios, &Projeto::getRaios);
  if (!raios)
    return;
  // The toggles in the order of the modes RAIOS, FRENTES and FRENTE_ATUAL.
  const int modo = modoDoRadio(radioVisualizacaoRaios, MODOS_RAIOS);
  if (modo >= 0)
    raios->setVisualizacao(modo);
  redesenhaVisualizacao();
}

int JanelaProjeto::teclaRaios(int tecla)
{
  const int modo = modoDoRadio(radioVisualizacaoRaios, MODOS_RAIOS);
  // Only in one-front mode (also when no toggle is on); the key never goes further.
  if (!projeto || modo == Raios::RAIOS || modo == Raios::FRENTES)
    return KEL_RESULT_IGNORE;
  // The down arrow adds 2 to the current front and the up arrow subtracts 2: from front 10 they
  // ask for 12 and 8. Without selected rays the key changes nothing.
  if (tecla == 328 || tecla == 336) {
    if (Raios* raios = selecionado<Raios>(listaRaios, &Projeto::getRaios))
      raios->setFrenteAtual(raios->getFrenteAtual() + (tecla == 336 ? 2 : -2));
  }
  // Reapplies the radio's mode to the selected rays and redraws, which also shows the front just
  // set. It runs for other keys too.
  visualizacaoRaios();
  return KEL_RESULT_IGNORE;
}

void JanelaProjeto::setVisualizacaoRaios(int modo)
{
  poeModoNoRadio(radioVisualizacaoRaios, MODOS_RAIOS, modo);
}

void JanelaProjeto::removerRaios()
{
  Raios* raios = selecionado<Raios>(listaRaios, &Projeto::getRaios);
  retira(raios, &Projeto::removeRaios, listaRaios, &Projeto::getRaios);
}

// Seeds.

void JanelaProjeto::novaSemente()
{
  if (!projeto)
    return;
  // The label of the third field is the project's name for its vertical axis, or nothing when that
  // is null. It becomes part of a format, so a percent sign in the name would be read as a field.
  const std::string formato = std::string("Semente\nInline = %40.10%d\nCrossline = %40.10%d\n") +
                              (projeto->getEixoX() ? projeto->getEixoX() : "") + " = %40.10%f\n";
  // Printed through "%s" so that the field markers come out as text instead of consuming
  // arguments.
  std::printf("%s", formato.c_str());
  int inlineNum = 0, crossline = 0;
  float tempo = 0.0f;
  // Cancelling leaves without a seed. The values typed are not checked here before criaSemente
  // receives them.
  if (KelFormattedInput(formato.c_str(), &inlineNum, &crossline, &tempo) == -1)
    return;
  criaSemente(inlineNum, crossline, tempo);
}

void JanelaProjeto::propriedadesSemente()
{
  if (Semente* semente = selecionado<Semente>(listaSementes, &Projeto::getSementes))
    mostraMensagem("Sementes", PopupSemente::texto(semente, projeto, PopupSemente::DA_JANELA));
}

void JanelaProjeto::mudaCorSemente()
{
  Semente* semente = selecionado<Semente>(listaSementes, &Projeto::getSementes);
  if (!semente)
    return;
  // Confirmed, the colour is also the one of the seeds made afterwards.
  if (PopupSemente::escolheCor(semente, KEL_POS_MOUSE, KEL_POS_MOUSE))
    semente->getCor(&corSemente[0], &corSemente[1], &corSemente[2]);
  redesenhaVisualizacao();
}

void JanelaProjeto::removerSemente()
{
  Semente* semente = selecionado<Semente>(listaSementes, &Projeto::getSementes);
  retira(semente, &Projeto::removeSemente, listaSementes, &Projeto::getSementes);
}

// The index (0 to 5) of the button in the three "+"/"-" pairs, or -1.
static int indiceDoBotao(KelElement* const botoes[6], KelElement* botao)
{
  // Compares addresses, so the array's order gives a button its meaning: index / 2 is the axis
  // (inline, crossline, time), an even index is "+" and an odd one "-".
  for (int i = 0; i < 6; ++i)
    if (botoes[i] == botao)
      return i;
  return -1;
}

void JanelaProjeto::posicaoSemente(KelElement* botao)
{
  Semente* semente = selecionado<Semente>(listaSementes, &Projeto::getSementes);
  const int k = indiceDoBotao(botoesPosicaoSemente, botao);
  if (!semente || k < 0)
    return;
  // The selected row is noted before the change because the list is refilled afterwards; it is put
  // back at the end, so repeated presses keep moving the same seed.
  const int linha = KelGetInt(listaSementes, "VALUE");
  const int passo = KelGetInt(textoIncSemente, "VALUE");
  int inlineNum, crossline;
  float tempo;
  semente->getPosicao(&inlineNum, &crossline, &tempo);
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  // Button 3 gives axis 1 and sign -1: with a step of 2 and a crossline increment of 4, the seed
  // moves 8 crosslines down.
  const int sinal = k % 2 ? -1 : 1;
  if (k / 2 == 0)
    inlineNum += sinal * passo * grid.getInlineIncremento();
  else if (k / 2 == 1)
    crossline += sinal * passo * grid.getCrosslineIncremento();
  else
    tempo += sinal * passo * grid.getTempoIncremento();
  // The new place is tested before it is stored, so a step that would leave the project's grid is
  // dropped whole and the seed stays where it was.
  if (!grid.contemPonto(inlineNum, crossline, tempo))
    return;
  semente->setPosicao(inlineNum, crossline, tempo);
  preencheLista(listaSementes, projeto->getSementes());
  KelStoreAttribute(listaSementes, "VALUE", textoFormatado("%d", linha).c_str());
  redesenhaVisualizacao();
}

void JanelaProjeto::tamanhoSemente(KelElement*, int valor)
{
  // A field being emptied arrives as 0 and is ignored, so the last size stays in force until a
  // positive number is typed.
  if (!projeto || valor <= 0)
    return;
  // The size is a static setting of Semente, so it applies to the seeds as a class and needs no
  // selection.
  Semente::setTamanho(valor);
  redesenhaVisualizacao();
}

// Probes.

void JanelaProjeto::propriedadesProbe()
{
  if (Item* probe = selecionado<Item>(listaProbes, &Projeto::getProbes))
    mostraMensagem("Probe", descricao(probe));
}

void JanelaProjeto::posicaoProbe(KelElement* botao)
{
  Probe* probe = selecionado<Probe>(listaProbes, &Projeto::getProbes);
  // One handler serves both groups of six buttons. The index in the group that does not hold the
  // button is -1, and this tells a move from a resize.
  const int posicao = indiceDoBotao(botoesPosicaoProbe, botao);
  const int tamanho = indiceDoBotao(botoesTamanhoProbe, botao);
  if (!probe || (posicao < 0 && tamanho < 0))
    return;
  const int linha = KelGetInt(listaProbes, "VALUE");
  // The limits in survey units, moved by whole steps of the project's grid: a sample index
  // plus a step in survey units would move a probe of fractional time increment wrongly.
  double limites[6];
  probe->getLimitesReais(&limites[0], &limites[1], &limites[2], &limites[3], &limites[4], &limites[5]);
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  const double incrementos[3] = {static_cast<double>(grid.getInlineIncremento()),
                                 static_cast<double>(grid.getCrosslineIncremento()),
                                 static_cast<double>(grid.getTempoIncremento())};
  // The index splits as for the seeds: k / 2 is the axis and k % 2 the sign. The limits lie in
  // pairs, so axis 2 has its first limit at index 4 and its last at 5.
  const int k = posicao >= 0 ? posicao : tamanho;
  const int eixo = k / 2;
  const double sinal = k % 2 ? -1.0 : 1.0;
  if (posicao >= 0) {
    // A move shifts both limits by the same amount, so the probe keeps its size. With a step of 3
    // and a time increment of 0.5, the "+" button adds 1.5 to each time limit.
    const double d = sinal * KelGetInt(textoIncPosicaoProbe, "VALUE") * incrementos[eixo];
    limites[2 * eixo] += d;
    limites[2 * eixo + 1] += d;
  } else {
    // A resize changes only the last limit of the axis; the first one stays as the fixed end.
    limites[2 * eixo + 1] += sinal * KelGetInt(textoIncTamanhoProbe, "VALUE") * incrementos[eixo];
  }
  tornaCorrenteVisualizacao();
  probe->setLimitesReais(limites[0], limites[1], limites[2], limites[3], limites[4], limites[5]);
  preencheLista(listaProbes, projeto->getProbes());
  // Refilling the list would lose the selection, so the row noted above is selected again and the
  // next press acts on the same probe.
  KelStoreAttribute(listaProbes, "VALUE", textoFormatado("%d", linha).c_str());
  redesenhaVisualizacao();
}

void JanelaProjeto::removerProbe()
{
  Probe* probe = selecionado<Probe>(listaProbes, &Projeto::getProbes);
  retira(probe, &Projeto::removeProbe, listaProbes, &Projeto::getProbes);
}

// The "Janelas" and "Ajuda" menus.

void JanelaProjeto::mostraVV()
{
  // Nothing happens when the window is null or is not a JanelaVV.
  if (JanelaVV* vv = dynamic_cast<JanelaVV*>(janelaVV))
    vv->mostra();
}

std::string JanelaProjeto::textoSobre()
{
  // The strings of the main view's context: the one the program draws its scene with.
  tornaCorrenteVisualizacao();
  std::string texto = ":: Tarn - Visualizador para Controle de Qualidade de Dados Sísmicos 3D\n"
                      ":: Geofísica de Reservatórios\n"
                      ":: Morvath/Quenby\n";
  texto += textoFormatado(":: Versão 2_0_beta - %d\n", ANO_DA_VERSAO);
  texto += "-----\nInformações sobre a placa gráfica\n-----\n";
  texto += "Vendor:\n\t" + glTexto(GL_VENDOR) + "\n";
  texto += "Renderer:\n\t" + glTexto(GL_RENDERER) + "\n";
  texto += "Version:\n\t" + glTexto(GL_VERSION) + "\n";
  texto += "Extensions:\n";
  const std::string extensoes = glTexto(GL_EXTENSIONS);
  // The extensions come as one long string, cut every 80 characters without regard to spaces, so a
  // name may run over two lines. A string of 200 characters gives lines of 80, 80 and 40; an empty
  // one gives none.
  for (size_t i = 0; i < extensoes.size(); i += LARGURA_EXTENSOES)
    texto += extensoes.substr(i, LARGURA_EXTENSOES) + "\n";
  return texto;
}

void JanelaProjeto::sobre()
{
  KelElement* texto = KelMultiLine("multiline_act");
  KelSetAttributes(texto, "SIZE=400x200, SCROLLBAR=YES, EXPAND=YES, READONLY=YES, BORDER=YES");
  KelStoreAttribute(texto, "APPEND", textoSobre().c_str());
  // The button refers to its action by name only; the call below ties that name to the handler,
  // before the dialog is shown.
  KelElement* ok = KelButton("    Ok    ", "JanelaProjeto_ok_sobre_act");
  KelSetFunction("JanelaProjeto_ok_sobre_act", KelToCallback(JanelaProjeto_ok_sobre_act));
  // The null pointers end the variable lists of children of the two boxes; without them the calls
  // could not tell where their arguments stop.
  KelElement* caixa = KelDialog(KelVbox(texto, KelHbox(KelFill(), ok, KelFill(), nullptr), nullptr));
  KelSetAttribute(caixa, "RESIZE", "NO");
  KelSetAttribute(caixa, "TITLE", "Tarn");
  // The popup holds the program here until the Ok handler returns KEL_RESULT_CLOSE. The dialog is
  // built anew on each call, so it is destroyed as soon as the popup returns.
  KelPopup(caixa, KEL_POS_MOUSE, KEL_POS_MOUSE);
  KelDestroy(caixa);
}
