#include "JanelaProjeto.h"

#include "AcaoZep.h"
#include "AcoesLut.h"
#include "AnimacaoFatia.h"
#include "ArquivoGDVP.h"
#include "ArquivoVolumetrico.h"
#include "ArquivosDeSaida.h"
#include "ArquivosDoProjeto.h"
#include "AtributoProcesso.h"
#include "CampoDeNormais.h"
#include "CoerenciaDirecional.h"
#include "ComparacaoFatia.h"
#include "ConversorDVP.h"
#include "Eigenstructure.h"
#include "Envelope.h"
#include "ExcecaoBase.h"
#include "ExcecaoProjetoAberto.h"
#include "FaseAjustada.h"
#include "FaseInstantanea.h"
#include "FiltroVolumetrico.h"
#include "FrequenciaInstantanea.h"
#include "Gradiente.h"
#include "Gradiente1D.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Horizonte.h"
#include "Horizonte.h"
#include "Item.h"
#include "JanelaAnimacao.h"
#include "JanelaComparacao.h"
#include "JanelaEdHorizonte.h"
#include "JanelaLut1D.h"
#include "JanelaLut2D.h"
#include "JanelaNovoProjeto.h"
#include "JanelaProcesso.h"
#include "JanelaQuantizacao.h"
#include "JanelaSuperficie.h"
#include "JanelaVV.h"
#include "Laplaciano.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Lut2DComEstatistica.h"
#include "Objeto.h"
#include "Processo.h"
#include "Projeto.h"
#include "QuantizaProcesso.h"
#include "Quantizador.h"
#include "Raios.h"
#include "Rastreador.h"
#include "Semente.h"
#include "VarreduraValores.h"
#include "Volume.h"
#include "VolumeUChar.h"
#include "VolumeUChar.h"
#include "criaArquivoVolumetrico.h"
#include "escolheItemLista.h"
#include "executaComJanelaCancela.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "kelparamdlg.h"
#include "keltabs.h"
#include "mensagem.h"
#include "pedeConexao.h"
#include "processos.h"
#include "recusaRemocao.h"
#include "textoFormatado.h"
#include "zepFileDialog.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

JanelaProjeto* janelaDe(KelElement* e)
{
  return reinterpret_cast<JanelaProjeto*>(KelGetAttribute(e, "THIS"));
}

// "Sair" and the close box.
int JanelaProjeto_exit_act(KelElement* e)
{
  JanelaProjeto* j = janelaDe(e);
  return j ? j->pedeSaida() : KEL_RESULT_CLOSE;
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
  return j ? j->mudouAba(nova) : KEL_RESULT_DEFAULT;
}

int JanelaProjeto_fechar_projeto_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    j->fecharProjeto();
  return KEL_RESULT_DEFAULT;
}

// The "Projeto" menu: each flow runs inside its item's callback.
template <void (JanelaProjeto::*fluxo)()>
int fluxo_act(KelElement* e)
{
  if (JanelaProjeto* j = janelaDe(e))
    (j->*fluxo)();
  return KEL_RESULT_DEFAULT;
}

int JanelaProjeto_list_act(KelElement* lista, char*, int, int)
{
  if (JanelaProjeto* j = janelaDe(lista))
    j->atualizaPainel();
  return KEL_RESULT_DEFAULT;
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

void copiaTexto(char* destino, int tamanho, const char* texto)
{
  std::snprintf(destino, static_cast<size_t>(tamanho), "%s", texto ? texto : "");
}

} // namespace

JanelaProjeto::JanelaProjeto(Construcao construcao)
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
      mensagensErro{}, servidorConexao{}, portaConexao{}, usuarioConexao{}, senha{}, limitesGrid{}, temposGrid{},
      cantosGrid{}, servidorCriacao{}, portaCriacao{}, usuarioCriacao{}, prototiposAtributo(), prototiposFiltro(), rotulosEixo{},
      execucoes(), varrendo(false), saidaConfirmada(false), perguntandoSaida(false)
{
  criaDialogo();
  if (construcao == COMPLETA)
    criaJanelas();
  criaPrototiposAtributo();
}

void JanelaProjeto::criaJanelas()
{
  if (janelaVisualizacao)
    return;
  janelaLut1D = new JanelaLut1D(this);
  janelaLut2D = new JanelaLut2D(this);
  janelaVV = new JanelaVV(this);
  janelaSuperficie = new JanelaSuperficie(this);
  janelaVisualizacao = new JanelaVisualizacao(this);
  janelaVisualizacao->setJanelaVV(dynamic_cast<JanelaVV*>(janelaVV));
  janelaVisualizacao->setJanelasLut(janelaLut1D, janelaLut2D);
}

JanelaProjeto::~JanelaProjeto()
{
  // The editors still open first: their canvases hold the project's horizons.
  fechaEditoresHorizonte();
  liberaFiltros();
  liberaExecucoes();
  KelDestroy(menu);
  KelDestroy(dialogo);
  delete janelaLut1D;
  delete janelaLut2D;
  delete janelaVV;
  delete janelaSuperficie;
  delete janelaVisualizacao;
  delete projeto;
  for (int i = 0; i < prototiposAtributo.getNumero(); ++i)
    delete prototiposAtributo.get(i);
  for (int i = 0; i < prototiposFiltro.getNumero(); ++i)
    delete prototiposFiltro.get(i);
}

void JanelaProjeto::criaDialogo()
{
  corSemente[0] = 1.0f;
  corSemente[1] = 1.0f;
  corSemente[2] = 0.0f;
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
  abaCorrente = abaProjeto;

  const char* este = reinterpret_cast<const char*>(this);
  abas = KelTabs(abaProjeto, abaArquivos, abaVolumes, abaHorizontes, abaFatias, abaPoligonal, abaRaios, abaLuts1D,
                 abaLuts2D, abaSementes, abaProbes, nullptr);
  KelSetAttribute(abas, "TABCHANGE_CB", "JanelaProjeto_tab_change_act");
  KelSetAttribute(abas, "THIS", este);
  KelSetAttribute(abas, "TABTYPE", "LEFT");
  KelSetFunction("JanelaProjeto_tab_change_act", KelToCallback(JanelaProjeto_tab_change_act));
  KelSetFunction("JanelaProjeto_list_act", KelToCallback(JanelaProjeto_list_act));
  registraAcoesObjetos();
  prototiposFiltro.adiciona(new Laplaciano());
  prototiposFiltro.adiciona(new Eigenstructure());
  registraAcoesTabelas();

  dialogo = KelDialog(KelHbox(abas, nullptr));
  KelSetAttribute(dialogo, "TITLE", "Tarn - Visualizacao para Controle de Qualidade");
  KelSetAttribute(dialogo, "MENU", "JanelaProjeto_main_menu");
  KelSetAttribute(dialogo, "SIZE", nullptr);
  KelSetAttribute(dialogo, "CLOSE_CB", "JanelaProjeto_exit_act");
  KelSetAttribute(dialogo, "THIS", este);
  KelMap(dialogo);

  copiaTexto(servidorConexao, TAMANHO_TEXTO, SERVIDOR_PADRAO);
  copiaTexto(portaConexao, TAMANHO_TEXTO, "7779");
  copiaTexto(usuarioConexao, TAMANHO_TEXTO, "");
  copiaTexto(servidorCriacao, TAMANHO_TEXTO, SERVIDOR_PADRAO);
  copiaTexto(portaCriacao, TAMANHO_TEXTO, "7779");
  copiaTexto(usuarioCriacao, TAMANHO_TEXTO, "");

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
  KelElement* barra = KelMenu(KelSubmenu("Projeto", KelMenuFromArray(itensProjeto)), KelSubmenu("Janelas", janelas),
                              KelSubmenu("Ajuda", ajuda), nullptr);
  KelSetHandleName("JanelaProjeto_main_menu", barra);
  KelSetFunction("JanelaProjeto_exit_act", KelToCallback(JanelaProjeto_exit_act));
  KelSetFunction("JanelaProjeto_novo_projeto_act", KelToCallback(fluxo_act<&JanelaProjeto::novoProjeto>));
  KelSetFunction("JanelaProjeto_criar_projeto_act", KelToCallback(fluxo_act<&JanelaProjeto::criarProjetoDeArquivo>));
  KelSetFunction("JanelaProjeto_criar_projetoGM_act",
                 KelToCallback(fluxo_act<&JanelaProjeto::criarProjetoDeArquivoRemoto>));
  KelSetFunction("JanelaProjeto_abrir_projeto_act", KelToCallback(fluxo_act<&JanelaProjeto::abrirProjeto>));
  KelSetFunction("JanelaProjeto_salvar_projeto_act", KelToCallback(fluxo_act<&JanelaProjeto::salvarProjeto>));
  KelSetFunction("JanelaProjeto_fechar_projeto_act", KelToCallback(JanelaProjeto_fechar_projeto_act));
  KelSetFunction("Janela_visualizacao_act", KelToCallback(Janela_visualizacao_act));
  KelSetFunction("JanelaProjeto_surface_act", KelToCallback(fluxo_act<&JanelaProjeto::mostraSuperficie>));
  return barra;
}

KelElement* JanelaProjeto::botao(const char* titulo, const char* acao)
{
  KelElement* b = KelButton(titulo, acao);
  KelSetAttribute(b, "EXPAND", "HORIZONTAL");
  KelSetAttribute(b, "THIS", reinterpret_cast<const char*>(this));
  return b;
}

KelElement* JanelaProjeto::listaDeAba(KelElement** lista)
{
  KelElement* l = KelList("JanelaProjeto_list_act");
  KelSetAttribute(l, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttributes(l, "DROPDOWN=NO, MULTIPLE=NO, EXPAND=YES");
  KelSetAttribute(l, "SIZE", tamanhoLista);
  *lista = l;
  return l;
}

KelElement* JanelaProjeto::campoPasso(const char* acao)
{
  KelElement* t = KelText(acao);
  KelSetAttributes(t, "VALUE=1, EXPAND=HORIZONTAL");
  KelSetAttribute(t, "THIS", reinterpret_cast<const char*>(this));
  return t;
}

KelElement* JanelaProjeto::rotuloEixo(int indice)
{
  rotulosEixo[indice] = KelLabel("Tempo");
  return rotulosEixo[indice];
}

KelElement* JanelaProjeto::moldura(const char* titulo, KelElement* conteudo)
{
  KelElement* f = KelFrame(conteudo);
  if (titulo)
    KelSetAttribute(f, "TITLE", titulo);
  return f;
}

KelElement* JanelaProjeto::pagina(const char* titulo, KelElement* esquerda, KelElement* direita)
{
  KelElement* p = KelHbox(esquerda, direita, nullptr);
  KelSetAttribute(p, "TABTITLE", titulo);
  return p;
}

// A vertical box of buttons ending with a filler, as the pages of files, volumes and tables
// have it.
static KelElement* colunaDeBotoes(KelElement** botoes, int n)
{
  KelElement* coluna = KelVbox(nullptr);
  for (int i = 0; i < n; ++i)
    KelAppend(coluna, botoes[i]);
  KelAppend(coluna, KelFill());
  KelSetAttribute(coluna, "EXPAND", "VERTICAL");
  KelSetAttribute(coluna, "SIZE", nullptr);
  return coluna;
}

KelElement* JanelaProjeto::criaAbaProjeto()
{
  resumo = KelLabel("<Sem Projeto>");
  KelSetAttributes(resumo, "ALIGNMENT=ALEFT, EXPAND=YES");
  botaoConectar = botao("Conectar", "JanelaProjeto_conectar_act");
  botaoDesconectar = botao("Desconectar", "JanelaProjeto_desconectar_act");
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
  KelSetFunction("JanelaProjeto_associar_arquivo_act", KelToCallback(fluxo_act<&JanelaProjeto::associarArquivo>));
  KelSetFunction("JanelaProjeto_associar_arquivo_galmora_act",
                 KelToCallback(fluxo_act<&JanelaProjeto::associarArquivoRemoto>));
  KelSetFunction("JanelaProjeto_propriedade_arquivo_act", KelToCallback(fluxo_act<&JanelaProjeto::propriedadesArquivo>));
  KelSetFunction("JanelaProjeto_remover_arquivo_act", KelToCallback(fluxo_act<&JanelaProjeto::removerArquivo>));
  KelSetFunction("JanelaProjeto_atributo_arquivo_act", KelToCallback(fluxo_act<&JanelaProjeto::calcularAtributo>));
  KelSetFunction("JanelaProjeto_quantizar_arquivo_act", KelToCallback(fluxo_act<&JanelaProjeto::quantizarArquivo>));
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
  textoIncInlineHorizonte = campoPasso("JanelaProjeto_incremento_horizonte_act");
  textoIncCrosslineHorizonte = campoPasso("JanelaProjeto_incremento_horizonte_act");
  KelElement* passos = KelVbox(KelLabel("Inline"), textoIncInlineHorizonte, KelLabel("Crossline"),
                               textoIncCrosslineHorizonte, nullptr);
  KelSetAttribute(passos, "EXPAND", "HORIZONTAL");
  KelElement* valor = KelToggle("Valor", "JanelaProjeto_visualizacao_horizonte_act");
  KelElement* altura = KelToggle("Altura", "JanelaProjeto_visualizacao_horizonte_act");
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
  KelElement* passos = KelVbox(KelLabel("Inline"), textoIncInlineRaios, KelLabel("Crossline"), textoIncCrosslineRaios,
                               rotuloEixo(0), textoIncTempoRaios, nullptr);
  KelSetAttribute(passos, "EXPAND", "HORIZONTAL");
  const char* modos[][2] = {{"Raios", "raios"}, {"Mult Frentes", "frentes"}, {"Frente", "frente"}};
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

KelElement* JanelaProjeto::paginaDeTabelas(const char* titulo, const char* tipo, KelElement** lista)
{
  const char* acoes[][2] = {{"Nova", "nova"},         {"Carregar", "carregar"}, {"Salvar", "salvar"},
                            {"Editar", "editar"},     {"Renomear", "renomear"}, {"Remover", "remover"}};
  KelElement* botoes[6];
  char acao[64];
  for (int i = 0; i < 6; ++i) {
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
  for (int i = 0; i < 6; ++i)
    botoesPosicaoSemente[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_semente_act");
  textoIncSemente = campoPasso("JanelaProjeto_inc_semente_act");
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
  for (int i = 0; i < 6; ++i) {
    botoesPosicaoProbe[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_probe_act");
    botoesTamanhoProbe[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_probe_act");
  }
  textoIncPosicaoProbe = campoPasso("JanelaProjeto_inc_probe_act");
  textoIncTamanhoProbe = campoPasso("JanelaProjeto_inc_probe_act");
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

void JanelaProjeto::mostraSuperficie()
{
  if (janelaSuperficie)
    janelaSuperficie->mostra();
}

void JanelaProjeto::mostraVisualizacao()
{
  if (!janelaVisualizacao)
    return;
  janelaVisualizacao->vistaIsometrica();
  janelaVisualizacao->mostra();
}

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

void JanelaProjeto::preencheLista(KelElement* lista, Lista* itens)
{
  const int n = itens ? itens->getNumero() : 0;
  // The lists are refilled after every notice: the chosen line stays chosen (the Fatias page
  // steps the slice chosen on it).
  const int escolhida = KelGetInt(lista, "VALUE");
  char chave[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(chave, sizeof chave, "%d", i + 1);
    Item* item = itens->get(i);
    KelStoreAttribute(lista, chave, item ? item->getNome() : "");
  }
  std::snprintf(chave, sizeof chave, "%d", n + 1);
  KelSetAttribute(lista, chave, nullptr);
  if (escolhida > 0 && escolhida <= n && KelGetInt(lista, "VALUE") != escolhida) {
    std::snprintf(chave, sizeof chave, "%d", escolhida);
    KelSetAttribute(lista, "VALUE", chave);
  }
}

void JanelaProjeto::preencheDados(KelElement* lista, Lista* itens)
{
  preencheLista(lista, itens);
  // The main view's data tab shows the files and tables these pages show, whenever they change.
  if (janelaVisualizacao)
    janelaVisualizacao->atualizaDados();
}

Item* JanelaProjeto::itemSelecionado(KelElement* lista, Lista* itens)
{
  const int linha = KelGetInt(lista, "VALUE");
  if (!itens || linha <= 0 || linha > itens->getNumero())
    return nullptr;
  return itens->get(linha - 1);
}

int JanelaProjeto::escolheIndice(const char* titulo, Lista* itens)
{
  if (!itens || itens->getNumero() <= 0)
    return -1;
  return escolhePosicaoLista(titulo, itens, 29);
}

void JanelaProjeto::renomeia(Item* item)
{
  if (!item)
    return;
  char nome[Item::TAMANHO_NOME + 1];
  copiaTexto(nome, sizeof nome, item->getNome());
  if (KelFormattedInput("Renomear\nNome = %256.40%s\n", nome) != -1 && aceitaNomeDigitado(nome))
    item->setNome(nome);
}

void JanelaProjeto::atualizaAbaProjeto()
{
  // The surface window's objects belong to the project that was shown: its list lets them go.
  if (janelaSuperficie)
    janelaSuperficie->limpaLista();
  if (!projeto) {
    KelSetAttribute(resumo, "TITLE", "<Sem Projeto>");
    atualizaListas();
    if (janelaVisualizacao) {
      janelaVisualizacao->setResumoProjeto(nullptr);
      GridVolumetrico vazio;
      vazio.setLimites(0, 0, 1, 0, 0, 1, 0.0f, 0.0f, 1.0f);
      janelaVisualizacao->setGrid(vazio);
    }
    return;
  }

  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  // A loaded project keeps its folder with the separator at the end: shown as when created.
  std::string pasta = projeto->getDiretorio() ? projeto->getDiretorio() : "";
  if (pasta.size() > 1 && pasta.back() == '/')
    pasta.pop_back();
  double p[8];
  grid.getCantosGrid(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]);
  std::string texto = textoFormatado(
      "Projeto: %s\nCaminho: %s\n[Grid]\n  [Inline]\n    inicial = %d\n    final = %d\n    incremento = %d\n"
      "  [Crossline]\n    inicial = %d\n    final = %d\n    incremento = %d\n  [%s]\n    inicial = %.3f\n"
      "    final = %.3f\n    incremento = %.3f\n  [Posicionamento]\n    P1 = (%.2f, %.2f)\n    P2 = (%.2f, %.2f)\n"
      "    P3 = (%.2f, %.2f)\n    P4 = (%.2f, %.2f)\n",
      (std::string(projeto->getNome()) + (projeto->isSomenteLeitura() ? " (somente leitura)" : "") +
       (projeto->isRecuperado() ? " (alterações recuperadas, não salvo)" : ""))
          .c_str(),
      pasta.c_str(), grid.getInlineInicial(), grid.getInlineFinal(),
      grid.getInlineIncremento(), grid.getCrosslineInicial(), grid.getCrosslineFinal(), grid.getCrosslineIncremento(),
      projeto->getEixoX(), grid.getTempoInicial(), grid.getTempoFinal(), grid.getTempoIncremento(), p[0], p[1], p[2],
      p[3], p[4], p[5], p[6], p[7]);
  const bool remoto = projeto->isRemoto();
  if (remoto) {
    char servidor[TAMANHO_TEXTO], porta[TAMANHO_TEXTO], usuario[TAMANHO_TEXTO], semSenha[TAMANHO_TEXTO];
    projeto->getDadosConexao(servidor, porta, usuario, semSenha);
    std::memset(semSenha, 0, sizeof semSenha);
    texto = textoFormatado("%s[Conexão com o Galmora]\n  Servidor = %s\n  Porta = %s\n  Usuário = %s\n", texto.c_str(),
                    servidor, porta, usuario);
  }
  KelSetAttribute(botaoConectar, "ACTIVE", remoto ? "NO" : "YES");
  KelSetAttribute(botaoDesconectar, "ACTIVE", remoto ? "YES" : "NO");
  KelStoreAttribute(resumo, "TITLE", texto.c_str());

  atualizaListas();
  if (!janelaVisualizacao)
    return;
  janelaVisualizacao->setResumoProjeto(texto.c_str());
  // The scene rebuilt from the project: emptied first, so that nothing is there twice.
  JanelaVisualizacao* vista = janelaVisualizacao;
  vista->limpaObjetos();
  vista->limpaDados();
  auto adiciona = [vista](Lista* lista) {
    for (int i = 0; i < lista->getNumero(); ++i)
      if (Objeto* objeto = dynamic_cast<Objeto*>(lista->get(i)))
        vista->adicionaObjeto(objeto);
  };
  for (Lista* lista : {projeto->getFatias(), projeto->getPoligonais(), projeto->getHorizontes(),
                       projeto->getSementes(), projeto->getRaios(), projeto->getVolumes(), projeto->getProbes()})
    adiciona(lista);
  vista->redesenha();
  adiciona(projeto->getPocos());
  for (Lista* lista : {projeto->getArquivos(), projeto->getLuts1D(), projeto->getLuts2D()})
    for (int i = 0; i < lista->getNumero(); ++i)
      vista->adicionaDado(lista->get(i));
}

void JanelaProjeto::atualizaListas()
{
  KelElement* listas[] = {listaLuts1D, listaLuts2D, listaArquivos, listaVolumes, listaFatias,
                          listaSementes, listaHorizontes, listaRaios, listaPoligonais, listaProbes};
  if (!projeto) {
    for (KelElement* lista : listas)
      preencheLista(lista, nullptr);
    return;
  }
  Lista* itens[] = {projeto->getLuts1D(), projeto->getLuts2D(), projeto->getArquivos(), projeto->getVolumes(),
                    projeto->getFatias(), projeto->getSementes(), projeto->getHorizontes(), projeto->getRaios(),
                    projeto->getPoligonais(), projeto->getProbes()};
  for (size_t i = 0; i < sizeof listas / sizeof listas[0]; ++i)
    preencheLista(listas[i], itens[i]);
  if (janelaVisualizacao)
    janelaVisualizacao->atualizaDados();
}

void JanelaProjeto::conectar()
{
  senha[0] = '\0';
  if (!projeto)
    return;
  const int resposta = pedeConexao(servidorConexao, portaConexao, usuarioConexao, senha);
  if (resposta == 1) {
    // The requests run on this thread: the busy cursor shows while they are out.
    cursorOcupado();
    try {
      projeto->conecta(servidorConexao, portaConexao, usuarioConexao, senha);
    } catch (ExcecaoBase& e) {
      cursorNormal();
      std::memset(senha, 0, sizeof senha);
      copiaTexto(mensagem, TAMANHO_MENSAGEM, e.getMensagem());
      KelMessage("Falha na conexão com o Galmora", e.getMensagem());
      return;
    }
  }
  std::memset(senha, 0, sizeof senha);
  if (resposta == 1) {
    cursorNormal();
    atualizaAbaProjeto();
  }
}

void JanelaProjeto::desconectar()
{
  if (!projeto)
    return;
  std::string texto;
  Lista* arquivos = projeto->getArquivos();
  for (int i = 0; i < arquivos->getNumero(); ++i) {
    ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(arquivos->get(i));
    if (arquivo && arquivo->ehRemoto())
      texto = textoFormatado("%s%s\n", texto.c_str(), arquivo->getNome());
  }
  texto += "\nDeseja remover os arquivos acima?\n";
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  if (KelAlarm("Desconectar", texto.c_str(), " Sim ", "Cancelar", nullptr) != 1)
    return;
  projeto->desconecta();
  KelSetAttribute(botaoConectar, "ACTIVE", "YES");
  KelSetAttribute(botaoDesconectar, "ACTIVE", "NO");
  atualizaAbaProjeto();
}

int JanelaProjeto::mudouAba(KelElement* novaAba)
{
  abaCorrente = novaAba;
  return KEL_RESULT_DEFAULT;
}

const char* JanelaProjeto::getEixo() const
{
  return projeto ? projeto->getEixoX() : nullptr;
}

namespace {

// One item of a non-empty list, chosen by name; null without asking when there is none.
Item* escolheDe(const char* titulo, Lista* itens)
{
  if (!itens || itens->getNumero() <= 0)
    return nullptr;
  return escolheItemLista(titulo, itens);
}

} // namespace

VolumeUChar* JanelaProjeto::escolheVolume()
{
  return projeto ? dynamic_cast<VolumeUChar*>(escolheDe("Volume", projeto->getVolumes())) : nullptr;
}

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
  Lista normais;
  Lista* arquivos = projeto->getArquivos();
  for (int i = 0; i < arquivos->getNumero(); ++i) {
    ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(arquivos->get(i));
    if (arquivo && arquivo->getAtributosPorAmostra() == 3)
      normais.adiciona(arquivo);
  }
  ArquivoVolumetrico* escolhido = dynamic_cast<ArquivoVolumetrico*>(escolheDe("Arquivo de Normais", &normais));
  normais.limpa();
  return escolhido;
}

void JanelaProjeto::atualizaPainel()
{
  if (!projeto)
    return;
  // A step written into its value text and shown in its field.
  auto escreve = [](KelElement* campo, char* valor, size_t tamanho, int passo) {
    std::snprintf(valor, tamanho, "%d", passo);
    KelStoreAttribute(campo, "VALUE", valor);
  };
  if (abaCorrente == abaRaios) {
    Raios* raios = dynamic_cast<Raios*>(itemSelecionado(listaRaios, projeto->getRaios()));
    const char* ativo = raios ? "YES" : "NO";
    KelSetAttribute(molduraIncrementosRaios, "ACTIVE", ativo);
    KelSetAttribute(molduraVisualizacaoRaios, "ACTIVE", ativo);
    if (!raios)
      return;
    int inl, xl, tempo;
    raios->getIncrementos(&inl, &xl, &tempo);
    escreve(textoIncInlineRaios, valorIncInlineRaios, sizeof valorIncInlineRaios, inl);
    escreve(textoIncCrosslineRaios, valorIncCrosslineRaios, sizeof valorIncCrosslineRaios, xl);
    escreve(textoIncTempoRaios, valorIncTempoRaios, sizeof valorIncTempoRaios, tempo);
    const int modo = raios->getVisualizacao();
    KelSetAttribute(radioVisualizacaoRaios, "VALUE", modo == 0 ? "raios" : modo == 1 ? "frentes" : "frente");
  } else if (abaCorrente == abaHorizontes) {
    Horizonte* horizonte = dynamic_cast<Horizonte*>(itemSelecionado(listaHorizontes, projeto->getHorizontes()));
    if (!horizonte)
      return;
    int inl, xl;
    horizonte->getIncrementos(&inl, &xl);
    escreve(textoIncInlineHorizonte, valorIncInlineHorizonte, sizeof valorIncInlineHorizonte, inl);
    escreve(textoIncCrosslineHorizonte, valorIncCrosslineHorizonte, sizeof valorIncCrosslineHorizonte, xl);
    KelSetAttribute(radioVisualizacaoHorizonte, "VALUE", horizonte->getVisualizacao() != 0 ? "altura" : "valor");
  }
}

void JanelaProjeto::retiraPrototiposDoEscalonador()
{
  for (const ExecucaoFiltro& execucao : filtrosEmExecucao)
    processos_remove(execucao.filtro);
  for (Lista* prototipos : {&prototiposAtributo, &prototiposFiltro}) {
    for (int i = 0; i < prototipos->getNumero(); ++i) {
      Processo* processo = dynamic_cast<Processo*>(prototipos->get(i));
      if (processo)
        processos_remove(processo);
    }
  }
}

// The project's lifecycle.

namespace {

const char* const AVISO_VOLUMES_SEM_ARQUIVO =
    "Os volumes acima não possuem arquivos associados.\nAo salvar o projeto esses volumes e os objetos derivados "
    "deles serão removidos.\nSalvar?";

// The suffixes of the volume files a project can be made from, compared exactly.
bool sufixoAceito(const std::string& caminho)
{
  if (caminho.size() < 4)
    return false;
  const std::string sufixo = caminho.substr(caminho.size() - 4);
  for (const char* s : {".dvp", ".sgy", ".msy", "segy", "msgy", ".DVP", ".SGY", ".MSY", "SEGY", "MSGY"})
    if (sufixo == s)
      return true;
  return false;
}

std::string str(const char* texto)
{
  return texto ? texto : "";
}

// The toolkit's file dialog, for opening unless told otherwise, at the mouse position unless
// told otherwise: its "STATUS" (-1 cancelled, also when the dialog could not be made) and the
// chosen path. A value, when given, is the dialog's starting "VALUE".
int escolheArquivo(const char* titulo, const char* filtro, std::string* caminho, const char* tipo = "OPEN",
                   const char* valor = nullptr, int x = KEL_POS_MOUSE, int y = KEL_POS_MOUSE,
                   const char* arquivo = nullptr)
{
  KelElement* seletor = KelFileDialog();
  if (!seletor)
    return -1;
  KelSetAttribute(seletor, "DIALOGTYPE", tipo);
  // A save asks its own question about the files it will write (pedeArquivoSaida).
  KelSetAttribute(seletor, "NOOVERWRITEPROMPT", "YES");
  KelSetAttribute(seletor, "TITLE", titulo);
  KelSetAttribute(seletor, "FILTER", filtro);
  if (valor)
    KelSetAttribute(seletor, "VALUE", valor);
  // The file the chooser starts at (its folder opened, its name in the name field).
  if (arquivo)
    KelStoreAttribute(seletor, "FILE", arquivo);
  KelPopup(seletor, x, y);
  const int estado = KelGetInt(seletor, "STATUS");
  *caminho = str(KelGetAttribute(seletor, "VALUE"));
  KelDestroy(seletor);
  return estado;
}

// Why the new project's own folder cannot be made in the folder typed as "Caminho", naming the
// field to mend; empty when it can.
std::string problemaDaPastaNova(const std::string& caminho, const std::string& nome)
{
  if (nome.empty())
    return "Nome inválido: o nome do projeto está vazio.";
  if (nome.find_first_of("/\\") != std::string::npos || nome == "." || nome == "..")
    return textoFormatado("Nome inválido: \"%s\" não pode ser nome de pasta.\n"
                          "O nome do projeto é também o nome da sua pasta.", nome.c_str());
  struct stat s;
  if (caminho.empty() || ::stat(caminho.c_str(), &s) != 0 || !S_ISDIR(s.st_mode))
    return textoFormatado("Caminho inválido: a pasta \"%s\" não existe.\n"
                          "O caminho é a pasta, já existente, onde a pasta %s do projeto será criada.",
                          caminho.c_str(), nome.c_str());
  if (::access(caminho.c_str(), W_OK | X_OK) != 0)
    return textoFormatado("Caminho inválido: não é permitido criar pastas em %s.", caminho.c_str());
  const std::string pasta = caminho + "/" + nome;
  if (::stat(pasta.c_str(), &s) == 0)
    return textoFormatado("Nome inválido: a pasta %s já existe.\nEscolha outro nome ou outro caminho.", pasta.c_str());
  // The name is also the folder's: the project's files must fit the system's limits in it.
  return Projeto::problemaDeLimite(pasta, nome);
}

// The output of a run that is not handed over (cancelled, failed, or never started). What it
// wrote went when its writing was given up (or goes now, with the object, which removes its
// temporaries); the files under its names are the old ones, which the run leaves as they were,
// or a whole output.
void descartaSaida(ArquivoVolumetrico* saida)
{
  delete saida;
}

// A text of the remote client (new[]) taken over.
std::string textoZep(char* texto)
{
  std::string s = texto ? texto : "";
  delete[] texto;
  return s;
}

} // namespace

void JanelaProjeto::semProjeto()
{
  projeto = nullptr;
  lut1DCorrente = nullptr;
  atualizaAbaProjeto();
}

void JanelaProjeto::instalaProjeto(Projeto* novo)
{
  projeto = novo;
  // From now on the unsaved work is kept as the user works.
  projeto->mantemRecuperacao();
  atualizaTitulo(projeto->getEixoX());
  lut1DCorrente = projeto->getLut1DPadrao();
  if (JanelaVV* vv = dynamic_cast<JanelaVV*>(janelaVV))
    vv->setLut1D(lut1DCorrente);
  if (janelaVisualizacao) {
    GridVolumetrico grid;
    projeto->copiaGrid(&grid);
    janelaVisualizacao->setGrid(grid);
    janelaVisualizacao->setProjeto(projeto);
    // The new box leaves the camera framed for it unscaled; the scale factors the user typed stay
    // on the camera, so the survey is framed as they show it, as "Enquadra" frames it.
    janelaVisualizacao->enquadra();
  }
}

bool JanelaProjeto::pedeNovoProjeto(std::string* nome, std::string* pasta, std::string* eixo)
{
  std::unique_ptr<JanelaNovoProjeto> dialogo;
  try {
    dialogo = std::make_unique<JanelaNovoProjeto>();
  } catch (ExcecaoBase& e) {
    KelMessage("Erro na Criação de Novo Projeto", e.getMensagem());
    return false;
  }
  // A refused field brings the form back with what was typed: the flow keeps what it read before.
  for (;;) {
    if (dialogo->executa() != 0)
      return false;
    *nome = dialogo->getNomeProjeto() ? dialogo->getNomeProjeto() : "";
    const std::string caminho = dialogo->getCaminho() ? dialogo->getCaminho() : "";
    *pasta = caminho + "/" + *nome;
    *eixo = dialogo->getEixo() ? dialogo->getEixo() : "Tempo";
    const std::string problema = problemaDaPastaNova(caminho, *nome);
    if (problema.empty())
      return true;
    copiaTexto(mensagem, TAMANHO_MENSAGEM, problema.c_str());
    KelMessage("Novo Projeto", problema.c_str());
  }
}

bool JanelaProjeto::criaPastaDoProjeto(const std::string& pasta)
{
  if (::mkdir(pasta.c_str(), 0777) == 0)
    return true;
  const std::string texto =
      textoFormatado("Caminho inválido.\nNão foi possível criar a pasta %s.\n%s", pasta.c_str(), std::strerror(errno));
  semProjeto();
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  KelMessage("Projeto", texto.c_str());
  return false;
}

bool JanelaProjeto::pedeGrid(int limites[6], float tempos[3])
{
  for (;;) {
    const int r = KelFormattedInput(
        "Grid do projeto\n"
        "Inline Inicial = %20.10%d\nInline Final = %20.10%d\nIncremento de Inline = %20.10%d\n"
        "Crossline Inicial = %20.10%d\nCrossline Final = %20.10%d\nIncremento de Crossline = %20.10%d\n"
        "Tempo Inicial (ms) = %20.10%f\nTempo Final (ms) = %20.10%f\nIncremento de Tempo (ms) = %20.10%f\n",
        &limites[0], &limites[1], &limites[2], &limites[3], &limites[4], &limites[5], &tempos[0], &tempos[1],
        &tempos[2]);
    if (r == -1)
      return false;
    // A zero step makes a grid without a size: the form comes back with what was typed.
    if (limites[2] != 0 && limites[5] != 0 && tempos[2] != 0.0f)
      return true;
    KelMessage("Grid do projeto", "Incremento inválido.");
  }
}

bool JanelaProjeto::pedeCantos(double cantos[8])
{
  return KelFormattedInput(
             "Posicionamento do Grid\n"
             "P1 Coordenada X = %256.30%lf\nP1 Coordenada Y = %256.30%lf\nP2 Coordenada X = %256.30%lf\n"
             "P2 Coordenada Y = %256.30%lf\nP3 Coordenada X = %256.30%lf\nP3 Coordenada Y = %256.30%lf\n"
             "P4 Coordenada X = %256.30%lf\nP4 Coordenada Y = %256.30%lf\n",
             &cantos[0], &cantos[1], &cantos[2], &cantos[3], &cantos[4], &cantos[5], &cantos[6], &cantos[7]) != -1;
}

bool JanelaProjeto::salvaComCursor()
{
  cursorOcupado();
  // Saving drops the volumes without files and their slices: their textures go in the context
  // they were made in.
  tornaCorrenteVisualizacao();
  try {
    projeto->salva();
  } catch (ExcecaoBase& e) {
    cursorNormal();
    // Saving failed: said so, never taken for done.
    KelMessage("Projeto", e.getMensagem());
    return false;
  }
  cursorNormal();
  // A recovered project is no longer marked as not saved.
  atualizaAbaProjeto();
  return true;
}

std::string JanelaProjeto::volumesSemArquivo()
{
  std::string nomes;
  Lista* volumes = projeto->getVolumes();
  for (int i = 0; i < volumes->getNumero(); ++i) {
    Volume* v = dynamic_cast<Volume*>(volumes->get(i));
    if (v && !v->getArquivo())
      nomes = textoFormatado("%s%s\n", nomes.c_str(), v->getNome());
  }
  return nomes;
}

void JanelaProjeto::novoProjeto()
{
  if (projeto && !fecharProjeto())
    return;
  std::string nome, pasta, eixo;
  if (!pedeNovoProjeto(&nome, &pasta, &eixo) || !pedeGrid(limitesGrid, temposGrid) || !pedeCantos(cantosGrid)) {
    semProjeto();
    return;
  }
  if (!criaPastaDoProjeto(pasta))
    return;
  GridVolumetrico grid;
  grid.setLimites(limitesGrid[0], limitesGrid[1], limitesGrid[2], limitesGrid[3], limitesGrid[4], limitesGrid[5],
                  temposGrid[0], temposGrid[1], temposGrid[2]);
  grid.setCantos(cantosGrid[0], cantosGrid[1], cantosGrid[2], cantosGrid[3], cantosGrid[4], cantosGrid[5],
                 cantosGrid[6], cantosGrid[7]);
  instalaProjeto(new Projeto(nome.c_str(), pasta.c_str(), eixo.c_str(), grid));
  salvaComCursor();
  atualizaAbaProjeto();
}

void JanelaProjeto::criarProjetoDeArquivo()
{
  std::string caminho;
  if (escolheArquivo("Criar projeto a partir de arquivo", "*.dvp;*.sgy;*.segy;*.msgy;*.msy;*.cam", &caminho) == -1)
    return;

  if (!sufixoAceito(caminho)) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, "Tipo de arquivo invalido");
    KelMessage("Arquivo", mensagem);
    return;
  }
  const std::string recusa = Projeto::motivoCaminhoRecusado(caminho);
  if (!recusa.empty()) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, recusa.c_str());
    KelMessage("Arquivo", recusa.c_str());
    return;
  }
  if (FILE* f = std::fopen(caminho.c_str(), "rb")) {
    std::fclose(f);
  } else {
    const std::string texto = textoFormatado("Erro na abertura do arquivo: %s\nMensagem do sistema operacional:\n\"%s\"",
                                      caminho.c_str(), std::strerror(errno));
    copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
    KelMessage("Arquivo", texto.c_str());
    return;
  }

  cursorOcupado();
  std::unique_ptr<ArquivoVolumetrico> arquivo;
  try {
    arquivo.reset(criaArquivoVolumetrico(caminho.c_str()));
  } catch (ExcecaoBase& e) {
    cursorNormal();
    KelMessage("Arquivo", e.getMensagem());
    return;
  }
  cursorNormal();
  if (!arquivo)
    return;
  GridVolumetrico grid(*arquivo->getGrid());
  arquivo->setNome(caminho.c_str());

  if (projeto && !fecharProjeto())
    return;
  std::string nome, pasta, eixo;
  if (!pedeNovoProjeto(&nome, &pasta, &eixo)) {
    semProjeto();
    return;
  }
  if (!criaPastaDoProjeto(pasta))
    return;
  int limites[6];
  float tempos[3];
  double cantos[8];
  grid.getLimites(&limites[0], &limites[1], &limites[2], &limites[3], &limites[4], &limites[5], &tempos[0],
                  &tempos[1], &tempos[2]);
  if (!pedeGrid(limites, tempos)) {
    semProjeto();
    return;
  }
  grid.getCantos(limites[0], limites[1], limites[3], limites[4], &cantos[0], &cantos[1], &cantos[2], &cantos[3],
                 &cantos[4], &cantos[5], &cantos[6], &cantos[7]);
  if (!pedeCantos(cantos)) {
    semProjeto();
    return;
  }
  grid.setLimites(limites[0], limites[1], limites[2], limites[3], limites[4], limites[5], tempos[0], tempos[1],
                  tempos[2]);
  grid.setCantos(cantos[0], cantos[1], cantos[2], cantos[3], cantos[4], cantos[5], cantos[6], cantos[7]);
  instalaProjeto(new Projeto(nome.c_str(), pasta.c_str(), eixo.c_str(), grid));
  projeto->adicionaArquivo(arquivo.release());
  salvaComCursor();
  atualizaAbaProjeto();
}

void JanelaProjeto::criarProjetoDeArquivoRemoto()
{
  std::memset(senha, 0, sizeof senha);
  // The temporary project holds the connection until the new project has its own.
  std::unique_ptr<Projeto> temporario(new Projeto());
  struct LimpaSenha {
    char* s;
    ~LimpaSenha() { std::memset(s, 0, TAMANHO_TEXTO); }
  } limpaSenha{senha};
  if (pedeConexao(servidorCriacao, portaCriacao, usuarioCriacao, senha) != 1)
    return;
  try {
    temporario->conecta(servidorCriacao, portaCriacao, usuarioCriacao, senha);
  } catch (ExcecaoBase& e) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, e.getMensagem());
    KelMessage("Falha na conexão com o Galmora", e.getMensagem());
    return;
  }
  zepapi::ZEPFileSystem* sistema = temporario->getSistemaArquivos();
  if (!sistema) {
    KelMessage("Projeto Galmora", "Não foi possível estabelecer conecção Galmora");
    return;
  }
  auto mostraFalha = [this](const char* titulo, const std::string& texto) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
    KelMessage(titulo, texto.c_str());
  };
  std::unique_ptr<ArquivoVolumetrico> arquivo(escolheArquivoRemoto(
      sistema, servidorCriacao, portaCriacao, usuarioCriacao, senha,
      "Erro na criacao de projeto a partir de arquivo do Galmora"));
  if (!arquivo)
    return;
  GridVolumetrico grid(*arquivo->getGrid());

  if (projeto && !fecharProjeto())
    return;
  std::string nome, pasta, eixo;
  if (!pedeNovoProjeto(&nome, &pasta, &eixo)) {
    semProjeto();
    return;
  }
  cursorOcupado();
  if (!criaPastaDoProjeto(pasta)) {
    cursorNormal();
    return;
  }
  std::unique_ptr<Projeto> novo(new Projeto(nome.c_str(), pasta.c_str(), eixo.c_str(), grid));
  try {
    novo->conecta(servidorCriacao, portaCriacao, usuarioCriacao, senha);
  } catch (ExcecaoBase& e) {
    // The repository went away after the temporary project connected: nothing is kept.
    cursorNormal();
    semProjeto();
    mostraFalha("Falha na conexão com o Galmora", e.getMensagem());
    return;
  }
  cursorNormal();
  temporario.reset();
  instalaProjeto(novo.release());
  projeto->adicionaArquivo(arquivo.release());
  preencheDados(listaArquivos, projeto->getArquivos());
  atualizaAbaProjeto();
  salvaComCursor();
  atualizaAbaProjeto();
}

void JanelaProjeto::abrirProjeto()
{
  std::string caminho;
  if (escolheArquivo("Abrir projeto", "*.pcq", &caminho) != 0)
    return;
  if (projeto && !fecharProjeto())
    return;

  cursorOcupado();
  char servidor[TAMANHO_TEXTO] = {}, porta[TAMANHO_TEXTO] = {}, usuario[TAMANHO_TEXTO] = {};
  std::memset(senha, 0, sizeof senha);
  Projeto* aberto = nullptr;
  try {
    if (Projeto::leDadosConexao(caminho.c_str(), servidor, porta, usuario)) {
      cursorNormal();
      const int resposta = pedeConexao(servidor, porta, usuario, senha);
      if (resposta != 1) {
        std::memset(senha, 0, sizeof senha);
        semProjeto();
        return;
      }
      cursorOcupado();
    }
    // The loaded slices make their textures and programs in the current context: the main
    // view's, which draws them, and never another window's (whose names they would reuse).
    try {
      tornaCorrenteVisualizacao();
      aberto = new Projeto(caminho.c_str(), senha, Projeto::ESCRITA);
    } catch (ExcecaoProjetoAberto& e) {
      // Another copy of the program writes this folder: it may still be read.
      cursorNormal();
      const std::string pergunta = std::string(e.getMensagem()) + "\n\nAbrir somente para leitura?";
      copiaTexto(mensagem, TAMANHO_MENSAGEM, pergunta.c_str());
      if (KelAlarm("Projeto", pergunta.c_str(), "Sim", "Não", nullptr) != 1) {
        std::memset(senha, 0, sizeof senha);
        semProjeto();
        return;
      }
      cursorOcupado();
      tornaCorrenteVisualizacao();
      aberto = new Projeto(caminho.c_str(), senha, Projeto::LEITURA);
    }
  } catch (ExcecaoBase& e) {
    std::memset(senha, 0, sizeof senha);
    cursorNormal();
    semProjeto();
    KelMessage("Erro na carga de projeto", e.getMensagem());
    return;
  } catch (std::bad_alloc&) {
    std::memset(senha, 0, sizeof senha);
    cursorNormal();
    semProjeto();
    KelMessage("Erro na carga de projeto",
               textoFormatado("Nao conseguiu alocar memoria para projeto %s.", caminho.c_str()).c_str());
    return;
  }
  aberto = ofereceRecuperacao(aberto);
  std::memset(senha, 0, sizeof senha);
  if (!aberto) {
    cursorNormal();
    semProjeto();
    return;
  }
  instalaProjeto(aberto);
  atualizaAbaProjeto();
  cursorNormal();
}

void JanelaProjeto::salvarProjeto()
{
  if (!projeto)
    return;
  const std::string semArquivo = volumesSemArquivo();
  // A read-only project is refused at once, with its reason, before any question about it.
  if (semArquivo.empty() || projeto->isSomenteLeitura()) {
    salvaComCursor();
    return;
  }
  const std::string texto = semArquivo + AVISO_VOLUMES_SEM_ARQUIVO;
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  if (KelAlarm("Projeto", texto.c_str(), "Sim", "Não", nullptr) != 1)
    return;
  // The project announces each object it drops, and the view lets it go before it is deleted.
  salvaComCursor();
  atualizaAbaProjeto();
  if (janelaVisualizacao)
    janelaVisualizacao->redesenha();
}

bool JanelaProjeto::fecharProjeto()
{
  if (processos_numero() > 0) {
    KelMessage("Projeto", "Existem processos em andamento.\nPor favor encerre os processos antes de fechar o projeto.");
    return false;
  }
  if (KelAlarm("Projeto", "Fechar o projeto corrente (sem salvar) ?", "Ok", "Cancela", nullptr) != 1)
    return false;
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
  projeto->desisteDaRecuperacao();
  delete projeto;
  projeto = nullptr;
  lut1DCorrente = nullptr;
  atualizaAbaProjeto();
  KelSetAttribute(botaoConectar, "ACTIVE", "YES");
  KelSetAttribute(botaoDesconectar, "ACTIVE", "NO");
  return true;
}

int JanelaProjeto::sair()
{
  // A second request (the close box pressed again) while the question is on the screen is
  // answered by that question.
  if (perguntandoSaida)
    return KEL_RESULT_DEFAULT;
  perguntandoSaida = true;
  struct Fim {
    bool& b;
    ~Fim() { b = false; }
  } fim{perguntandoSaida};
  const int r = perguntaSaida();
  saidaConfirmada = r == KEL_RESULT_CLOSE;
  return r;
}

int JanelaProjeto::pedeSaida()
{
  if (sair() != KEL_RESULT_CLOSE)
    return KEL_RESULT_IGNORE; // the close box's window stays on the screen
  // In a callback of the main loop, ending that loop ends the program (executa returns).
  if (KelLoopDepth() <= 1)
    return KEL_RESULT_CLOSE;
  // Asked from inside a loop that a flow under way runs (a modal dialog, a scan between its
  // steps): ending that loop would only hand the flow its next step, and the main loop would
  // never hear of the end. The program ends here: what the user chose to save is saved, and no
  // process runs (sair refuses while one does).
  terminaJa();
}

void JanelaProjeto::terminaJa()
{
  // The folder's lock goes with its file, as when the project is deleted: the next open reads
  // no holder that is gone.
  if (projeto)
    projeto->liberaTrava();
  std::fflush(nullptr);
  _exit(0);
}

void JanelaProjeto::executa()
{
  saidaConfirmada = false;
  for (;;) {
    KelMainLoop();
    if (saidaConfirmada)
      return;
    // The loop stopped without the user's word (its last window was hidden, or a callback
    // answered the close): ending now would drop the project unsaved.
    mostra();
  }
}

int JanelaProjeto::perguntaSaida()
{
  if (!projeto)
    return KEL_RESULT_CLOSE;
  // Leaving deletes the scheduler's processes: not while one may still be writing a file.
  if (processos_numero() > 0) {
    KelMessage("Projeto", "Existem processos em andamento.\nPor favor encerre os processos antes de fechar o projeto.");
    return KEL_RESULT_DEFAULT;
  }
  // A read-only copy cannot save: nothing to offer, nothing to lose by leaving.
  if (projeto->isSomenteLeitura())
    return KEL_RESULT_CLOSE;
  // Escape answers the last button: "Cancelar" keeps the program and the work, as the
  // question's close box (0) does.
  const int salvar = KelAlarm("Projeto", "Salvar o projeto?", "Sim", "Não", "Cancelar");
  if (salvar == 2) {
    projeto->desisteDaRecuperacao();
    return KEL_RESULT_CLOSE;
  }
  if (salvar != 1)
    return KEL_RESULT_DEFAULT;
  const std::string semArquivo = volumesSemArquivo();
  if (!semArquivo.empty()) {
    const std::string texto = semArquivo + AVISO_VOLUMES_SEM_ARQUIVO;
    copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
    const int r = KelAlarm("Projeto", texto.c_str(), "Sim", "Não", "Cancelar");
    if (r == 2) {
      projeto->desisteDaRecuperacao();
      return KEL_RESULT_CLOSE;
    }
    if (r != 1)
      return KEL_RESULT_DEFAULT;
  }
  // A save that failed keeps the program open, so that nothing is lost without a word.
  return salvaComCursor() ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT;
}

// The Arquivos page and the hand-over of the runs it starts.

namespace {

// The message box of a failure, its text kept in the window's scratch text.
void mostraFalha(char* mensagem, const char* titulo, const std::string& texto)
{
  copiaTexto(mensagem, JanelaProjeto::TAMANHO_MENSAGEM, texto.c_str());
  KelMessage(titulo, texto.c_str());
}

// The server's message of a remote failure, quoted; the exception is deleted.
std::string textoServidor(zepapi::Exception* e)
{
  std::string s = std::string("\"") + str(e->getServerMessage()) + "\"";
  delete e;
  return s;
}

// The extension of a path, lower-cased ("" without one).
std::string extensaoDe(const char* caminho)
{
  std::string extensao;
  separaCaminho(str(caminho), nullptr, nullptr, &extensao);
  return extensao;
}

// A parameter of the interval dialog set to v: the record's text and both its controls.
void defineParametro(KelElement* dialogo, int indice, int v)
{
  KelElement* registro = reinterpret_cast<KelElement*>(KelGetAttribute(dialogo, indice ? "PARAM1" : "PARAM0"));
  if (!registro)
    return;
  char valor[32];
  std::snprintf(valor, sizeof valor, "%d", v);
  KelStoreAttribute(registro, "VALUE", valor);
  for (const char* controle : {"CONTROL", "AUXCONTROL"})
    if (KelElement* c = reinterpret_cast<KelElement*>(KelGetAttribute(registro, controle)))
      KelSetAttribute(c, "VALUE", valor);
}

int valorParametro(KelElement* dialogo, int indice)
{
  KelElement* registro = reinterpret_cast<KelElement*>(KelGetAttribute(dialogo, indice ? "PARAM1" : "PARAM0"));
  return registro ? KelGetInt(registro, "VALUE") : 0;
}

} // namespace

void JanelaProjeto::criaPrototiposAtributo()
{
  Atributo* prototipos[] = {new Gradiente1D(),           new FaseInstantanea(), new FaseAjustada(),
                            new Envelope(),              new FrequenciaInstantanea(), new CoerenciaDirecional(),
                            new CampoDeNormais(),        new Gradiente(),       new ConversorDVP()};
  for (Atributo* a : prototipos)
    prototiposAtributo.adiciona(a);
}

int JanelaProjeto::intervaloQuantizacaoCb(KelElement* dialogo, int acao, void* simetrico)
{
  if (acao < 0)
    return 1;
  const int minimo = valorParametro(dialogo, 0), maximo = valorParametro(dialogo, 1);
  if (simetrico && *static_cast<int*>(simetrico)) {
    if (acao == 0 && minimo <= 0) {
      defineParametro(dialogo, 1, -minimo);
      return 1;
    }
    if (acao == 1 && maximo >= 0) {
      defineParametro(dialogo, 0, -maximo);
      return 1;
    }
    return 0;
  }
  if (minimo < maximo)
    return 1;
  if (acao == 0)
    defineParametro(dialogo, 1, minimo + 1);
  else
    defineParametro(dialogo, 0, maximo - 1);
  return 1;
}

void JanelaProjeto::associarArquivo()
{
  associaArquivo(KEL_POS_MOUSE, KEL_POS_MOUSE, mensagensErro[2]);
}

ArquivoVolumetrico* JanelaProjeto::associaArquivo(int x, int y, const char* textoInexistente)
{
  if (!projeto || varrendo)
    return nullptr;
  std::string caminho;
  if (escolheArquivo("Associar arquivo", "*.*", &caminho, "OPEN", nullptr, x, y) == -1)
    return nullptr;
  const std::string recusa = Projeto::motivoCaminhoRecusado(caminho);
  if (!recusa.empty()) {
    mostraFalha(mensagem, "Arquivo", recusa);
    return nullptr;
  }
  if (FILE* f = std::fopen(caminho.c_str(), "rb")) {
    std::fclose(f);
  } else {
    mostraFalha(mensagem, "Arquivo", textoInexistente);
    return nullptr;
  }
  std::unique_ptr<ArquivoVolumetrico> arquivo(criaArquivoVolumetrico(caminho.c_str()));
  if (!arquivo)
    return nullptr;

  if (arquivo->getBytesPorAtributo() == 1 && !arquivo->getQuantizador()) {
    const int tipo = KelAlarm("Associar Arquivo", "O arquivo possui quantizador desconhecido. \nSelecione a quantizacao",
                              "Simetrica", "Assimetrica", "Cancelar");
    if (tipo != 1 && tipo != 2)
      return nullptr;
    int simetrico = tipo == 1 ? 1 : 0;
    int minimo = simetrico ? -127 : 0, maximo = simetrico ? 127 : 255;
    const int r = simetrico ? KelParamDialog("Definir Quantização Simétrica", intervaloQuantizacaoCb, &simetrico,
                                             "Valor Mínimo: %i[-127,127]\nValor Máximo: %i[-127,127]\n", &minimo,
                                             &maximo, nullptr)
                            : KelParamDialog("Definir Quantização Assimétrica", intervaloQuantizacaoCb, &simetrico,
                                             "Valor Mínimo: %i[0,254]\nValor Máximo: %i[1,255]\n", &minimo, &maximo,
                                             nullptr);
    if (r == 0)
      return nullptr;
    const Quantizador q(static_cast<float>(minimo), static_cast<float>(maximo), static_cast<float>(minimo),
                        static_cast<float>(maximo), simetrico);
    arquivo->setQuantizador(&q);
  }

  GridVolumetrico gridProjeto;
  projeto->copiaGrid(&gridProjeto);
  const GridVolumetrico gridArquivo(*arquivo->getGrid());
  if (!gridProjeto.intercepta(gridArquivo)) {
    mostraFalha(mensagem, "Arquivo", "O arquivo está fora do Grid do Projeto");
    return nullptr;
  }
  arquivo->setNome(caminho.c_str());
  ArquivoVolumetrico* associado = arquivo.release();
  projeto->adicionaArquivo(associado);
  preencheDados(listaArquivos, projeto->getArquivos());
  return associado;
}

ArquivoVolumetrico* JanelaProjeto::escolheArquivoRemoto(zepapi::ZEPFileSystem* sistema, const char* servidor,
                                                        const char* porta, const char* usuario,
                                                        const char* senhaRemota, const char* tituloTipo)
{
  cursorOcupado();
  std::vector<std::string> projetos;
  try {
    int n = 0;
    char** nomes = sistema->getProjects(usuario, senhaRemota, &n);
    for (int i = 0; i < n && nomes; ++i) {
      projetos.push_back(str(nomes[i]));
      delete[] nomes[i];
    }
    delete[] nomes;
  } catch (zepapi::Exception* e) {
    cursorNormal();
    mostraFalha(mensagem, "Erro na obtenção da lista de projetos", "Galmora: " + textoServidor(e));
    return nullptr;
  }
  std::vector<const char*> itens;
  for (const std::string& p : projetos)
    itens.push_back(p.c_str());
  itens.push_back(nullptr);
  const int escolhido = KelListDialog(1, "Projetos", static_cast<int>(projetos.size()), itens.data(), 1, 64, 8,
                                      nullptr);
  if (escolhido < 0 || escolhido >= static_cast<int>(projetos.size())) {
    cursorNormal();
    return nullptr;
  }
  const std::string nomeRemoto = projetos[static_cast<size_t>(escolhido)];

  std::string caminho;
  try {
    caminho = textoZep(zepFileDialog(servidor, porta, usuario, senhaRemota, nomeRemoto.c_str(), usuario, 0, nullptr));
  } catch (zepapi::Exception* e) {
    cursorNormal();
    mostraFalha(mensagem, "Erro na obtenção do nome do arquivo", "Galmora: " + textoServidor(e));
    return nullptr;
  }
  cursorNormal();
  if (caminho.empty())
    return nullptr;
  if (caminho == "/") {
    KelMessage("Erro na obtenção do nome do arquivo", "Nenhum arquivo foi selecionado.");
    return nullptr;
  }
  const std::string relativo = caminho[0] == '/' ? caminho.substr(1) : caminho;

  cursorOcupado();
  // Opening the chosen file is one action on the service: a server that falls silent holds it
  // for the call timeout at most, the ending of what it opened included.
  AcaoZep::Vigente acao;
  std::unique_ptr<zepapi::ZEPProject> remoto;
  try {
    remoto.reset(sistema->openProject(usuario, senhaRemota, nomeRemoto.c_str()));
  } catch (zepapi::Exception* e) {
    mostraFalha(mensagem, "Erro na abertura do projeto",
                textoFormatado("Projeto: %s\nGalmora: ", nomeRemoto.c_str()) + textoServidor(e));
    cursorNormal();
    return nullptr;
  }
  std::unique_ptr<zepapi::ZEPFile> remotoArquivo;
  try {
    remotoArquivo.reset(remoto->getFile(relativo.c_str()));
  } catch (zepapi::Exception* e) {
    mostraFalha(mensagem, "Erro na abertura do arquivo",
                textoFormatado("Projeto: %s\nArquivo: %s\nGalmora: ", nomeRemoto.c_str(), caminho.c_str()) +
                    textoServidor(e) + "\n");
    cursorNormal();
    return nullptr;
  }
  // Only DVP descriptions make a volume here (".cam" files included: nothing reads them).
  std::string tipo;
  try {
    tipo = textoZep(remotoArquivo->getFileType());
  } catch (zepapi::Exception* e) {
    delete e;
  }
  if (tipo.compare(0, 3, "DVP") != 0) {
    KelMessage(tituloTipo, "Tipo de arquivo invalido.");
    cursorNormal();
    return nullptr;
  }
  ArquivoVolumetrico* arquivo = nullptr;
  try {
    arquivo = new ArquivoGDVP(remoto.release(), remotoArquivo.release(), servidor, porta);
  } catch (ExcecaoBase& e) {
    mostraFalha(mensagem, "Arquivo", std::string("Erro na criacao do arquivo\n\"") + e.getMensagem() + "\"");
    cursorNormal();
    return nullptr;
  }
  cursorNormal();
  arquivo->setNome(textoFormatado("[GM][%s]%s", nomeRemoto.c_str(), relativo.c_str()).c_str());
  return arquivo;
}

void JanelaProjeto::associarArquivoRemoto()
{
  if (!projeto || varrendo)
    return;
  zepapi::ZEPFileSystem* sistema = projeto->getSistemaArquivos();
  if (!sistema) {
    mostraFalha(mensagem, "Arquivo", "Este projeto não está conectado ao Galmora");
    return;
  }
  char servidor[TAMANHO_TEXTO] = {}, porta[TAMANHO_TEXTO] = {}, usuario[TAMANHO_TEXTO] = {};
  char senhaRemota[TAMANHO_TEXTO] = {};
  projeto->getDadosConexao(servidor, porta, usuario, senhaRemota);
  std::unique_ptr<ArquivoVolumetrico> arquivo(
      escolheArquivoRemoto(sistema, servidor, porta, usuario, senhaRemota, "Erro na associacao de arquivo do Galmora"));
  std::memset(senhaRemota, 0, sizeof senhaRemota);
  if (!arquivo)
    return;
  GridVolumetrico gridProjeto;
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intercepta(GridVolumetrico(*arquivo->getGrid()))) {
    mostraFalha(mensagem, "Arquivo", "O arquivo está fora do Grid do Projeto");
    return;
  }
  projeto->adicionaArquivo(arquivo.release());
  preencheDados(listaArquivos, projeto->getArquivos());
}

void JanelaProjeto::propriedadesArquivo()
{
  if (!projeto)
    return;
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado(listaArquivos, projeto->getArquivos()));
  if (!arquivo)
    return;
  arquivo->getDescricao(mensagem, TAMANHO_MENSAGEM);
  KelMessage("Propriedades do arquivo", mensagem);
}

void JanelaProjeto::removerArquivo()
{
  if (!projeto || varrendo)
    return;
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado(listaArquivos, projeto->getArquivos()));
  if (!arquivo || recusaRemocao(arquivo))
    return;
  const std::string texto = textoFormatado("Remover o arquivo %s do projeto?", arquivo->getNome());
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  if (KelAlarm("Arquivo", texto.c_str(), "Ok", "Cancelar", nullptr) != 1)
    return;
  projeto->removeArquivo(arquivo);
  atualizaAbaProjeto();
}

void JanelaProjeto::calcularAtributo()
{
  if (!projeto || varrendo)
    return;
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado(listaArquivos, projeto->getArquivos()));
  if (!arquivo)
    return;
  Atributo* prototipo = dynamic_cast<Atributo*>(escolheItemLista("Atributo", &prototiposAtributo));
  if (!prototipo)
    return;
  calculaAtributo(arquivo, prototipo, arquivo->getNome());
}

bool JanelaProjeto::pedeArquivoSaida(const char* titulo, const std::string& extensao, const char* tituloErro,
                                     const char* erroSufixo, ArquivoVolumetrico* entrada, std::string* caminho)
{
  const std::string filtro = "*." + extensao, valor = "." + extensao;
  // A name refused (its suffix, a file the input reads, a file not to be replaced) is said why,
  // and the chooser comes back with the name kept: what was chosen before it stays.
  std::string recusado;
  for (;;) {
    if (escolheArquivo(titulo, filtro.c_str(), caminho, "SAVE", valor.c_str(), KEL_POS_MOUSE, KEL_POS_MOUSE,
                       recusado.empty() ? nullptr : recusado.c_str()) < 0)
      return false;
    recusado = *caminho;
    const std::string sufixo = extensaoDe(caminho->c_str());
    if (!sufixo.empty() && sufixo != extensao) {
      mostraFalha(mensagem, tituloErro, erroSufixo);
      continue;
    }
    if (sufixo.empty())
      *caminho += "." + extensao;
    // The output enters the project: its path must come back from the project file.
    const std::string recusa = Projeto::motivoCaminhoRecusado(*caminho);
    if (!recusa.empty()) {
      mostraFalha(mensagem, tituloErro, recusa);
      continue;
    }
    // Writing over a file being read (the description or the samples) would destroy it before
    // it is read.
    const std::vector<std::string> escritos = ArquivosDeSaida::escritos(*caminho);
    const std::string lido = ArquivosDeSaida::lidoPelaEntrada(escritos, entrada);
    if (!lido.empty()) {
      mostraFalha(mensagem, tituloErro, ArquivosDeSaida::textoRecusa(lido).c_str());
      continue;
    }
    // Nor a file the project holds: its own files would be replaced under it, a volume file of
    // the Arquivos page (perhaps loaded as a volume) under its readers, and the output would be
    // listed twice.
    const std::string doProjeto = ArquivosDoProjeto::doProjeto(projeto, escritos);
    if (!doProjeto.empty()) {
      mostraFalha(mensagem, tituloErro, ArquivosDoProjeto::textoRecusa(projeto, doProjeto));
      continue;
    }
    // A folder or a file that refuses the writing is told before the question and the run.
    const std::string impedimento = ArquivosDeSaida::impedimento(escritos);
    if (!impedimento.empty()) {
      mostraFalha(mensagem, tituloErro, impedimento);
      continue;
    }
    const std::string texto = ArquivosDeSaida::perguntaSobrescrita(escritos);
    if (!texto.empty()) {
      copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
      if (KelAlarm("Arquivo", texto.c_str(), "Sim", "Não", nullptr) != 1)
        continue;
    }
    return true;
  }
}

void JanelaProjeto::calculaAtributo(ArquivoVolumetrico* arquivo, Atributo* prototipo, const char* nomeEntrada)
{
  if (!projeto || !arquivo || !prototipo || varrendo)
    return;
  std::unique_ptr<Atributo> atributo(prototipo->novaInstancia());
  if (!atributo) {
    mostraFalha(mensagem, "Erro em calculo de atributo", "Nao foi possivel cirar uma instancia do atributo");
    return;
  }
  GridVolumetrico gridProjeto, intersecao;
  projeto->copiaGrid(&gridProjeto);
  const GridVolumetrico gridArquivo(*arquivo->getGrid());
  const bool conversor = dynamic_cast<ConversorDVP*>(atributo.get()) != nullptr;
  const std::string extensao = conversor ? "dvp" : extensaoDe(nomeEntrada);
  std::string caminho;
  if (!pedeArquivoSaida("Selecionar arquivo de atributo", extensao, "Erro no Calculo de Atributo",
                        conversor ? "Nome do arquivo de saida deve ter sufixo \".dvp\"."
                                  : "Nome do arquivo de saida deve ter mesmo sufixo do arquivo de entrada.",
                        arquivo, &caminho))
    return;

  cursorOcupado();
  if (!gridProjeto.intersecao(gridArquivo, &intersecao)) {
    cursorNormal();
    mostraFalha(mensagem, "Erro em calculo de atributo",
                "Erro grave: grids do projeto e do arquivo nao se intersectam !");
    return;
  }
  std::unique_ptr<ArquivoVolumetrico> copia;
  std::unique_ptr<AtributoProcesso> processo;
  try {
    copia.reset(arquivo->criaCopia());
    if (!copia) {
      cursorNormal();
      mostraFalha(mensagem, "Arquivo", "Não foi possível criar uma copia do arquivo de entrada");
      return;
    }
    processo.reset(new (std::nothrow) AtributoProcesso(atributo.get()));
    if (!processo) {
      cursorNormal();
      mostraFalha(mensagem, "Atributo", "Não foi possível criar o atributo como um processo");
      return;
    }
    if (!processo->configura(copia.get(), &intersecao, caminho.c_str())) {
      cursorNormal();
      mostraFalha(mensagem, "Arquivo", "Não foi possível calcular o atributo");
      return;
    }
    if (processo->getEstado() == Processo::PRONTO) {
      // It could not start (the message was shown): nothing would ever run or hand it over.
      descartaSaida(atributo->getArquivoSaida());
      cursorNormal();
      return;
    }
    JanelaProcesso* janela = new JanelaProcesso(processo.get(), this);
    execucoes.push_back({janela, processo.release(), copia.release(), nullptr});
    atributo.release();
    janela->mostra();
  } catch (ExcecaoBase& e) {
    if (processo && processo->getEstado() != Processo::ENCERRADO && processo->getEstado() != Processo::PRONTO)
      processo->termina();
    if (atributo)
      descartaSaida(atributo->getArquivoSaida());
    cursorNormal();
    mostraFalha(mensagem, "Erro no calculo do atributo", e.getMensagem());
    return;
  }
  cursorNormal();
}

void JanelaProjeto::quantizarArquivo()
{
  if (!projeto || varrendo)
    return;
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado(listaArquivos, projeto->getArquivos()));
  if (!arquivo)
    return;
  quantiza(arquivo, arquivo->getNome());
}

bool JanelaProjeto::varreValores(ArquivoVolumetrico* arquivo)
{
  std::unique_ptr<VarreduraValores> varredura(arquivo->criaVarreduraValores());
  if (!varredura)
    return true;
  struct Varrendo {
    bool& b;
    ~Varrendo() { b = false; }
  } marca{varrendo};
  varrendo = true;
  executaComJanelaCancela(varredura.get());
  return varredura->isConcluida();
}

void JanelaProjeto::quantiza(ArquivoVolumetrico* arquivo, const char* nomeEntrada)
{
  if (!projeto || !arquivo || varrendo)
    return;
  if (arquivo->getBytesPorAtributo() == 1) {
    mostraFalha(mensagem, "Erro na quantizacao", textoFormatado("Arquivo \"%s\" já está quantizado.", str(nomeEntrada).c_str()));
    return;
  }
  std::unique_ptr<Quantizador> quantizador(new Quantizador());
  cursorOcupado();
  float maior = 0.0f, menor = 0.0f;
  try {
    if (!varreValores(arquivo)) {
      cursorNormal();
      return;
    }
    maior = arquivo->getMaiorValor();
    menor = arquivo->getMenorValor();
  } catch (ExcecaoBase& e) {
    cursorNormal();
    mostraFalha(mensagem, "Erro na quantizacao", e.getMensagem());
    return;
  }
  quantizador->setMenorValorOriginal(menor);
  quantizador->setMaiorValorOriginal(maior);
  if (menor * maior < 0.0f) {
    quantizador->setSimetrico(1);
    quantizador->setLimiarSuperior(std::max(std::fabs(menor), std::fabs(maior)));
    quantizador->setLimiarInferior(0.0f);
  } else {
    quantizador->setSimetrico(0);
    quantizador->setLimiarInferior(menor);
    quantizador->setLimiarSuperior(maior);
  }
  GridVolumetrico gridProjeto, intersecao;
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intersecao(GridVolumetrico(*arquivo->getGrid()), &intersecao)) {
    cursorNormal();
    mostraFalha(mensagem, "Erro na quantizacao", "Erro grave: grids do projeto e do arquivo nao se intersectam !");
    return;
  }
  std::unique_ptr<JanelaQuantizacao> janelaQuantizacao;
  try {
    janelaQuantizacao.reset(new JanelaQuantizacao(quantizador.get(), arquivo, intersecao));
  } catch (ExcecaoBase& e) {
    cursorNormal();
    mostraFalha(mensagem, "Erro na quantizacao", e.getMensagem());
    return;
  }
  if (janelaQuantizacao->executa() != 0) {
    cursorNormal();
    return;
  }
  cursorNormal();
  const std::string extensao = extensaoDe(nomeEntrada);
  std::string caminho;
  if (!pedeArquivoSaida("Salvar arquivo quantizado", extensao, "Erro na Quantização",
                        "Nome do arquivo quantizado deve ter mesmo sufixo do arquivo de entrada.", arquivo, &caminho))
    return;

  cursorOcupado();
  std::unique_ptr<ArquivoVolumetrico> copia;
  std::unique_ptr<QuantizaProcesso> processo;
  try {
    copia.reset(arquivo->criaCopia());
    if (!copia) {
      cursorNormal();
      mostraFalha(mensagem, "Quantização", "Não foi possível criar uma copia do arquivo de entrada");
      return;
    }
    if (!copia->iniciaLeitura(intersecao)) {
      cursorNormal();
      mostraFalha(mensagem, "Quantização", "Não foi possível iniciar o procedimento de quantização");
      return;
    }
    processo.reset(new (std::nothrow) QuantizaProcesso(copia.get()));
    if (!processo) {
      copia->terminaLeitura();
      cursorNormal();
      mostraFalha(mensagem, "Quantização", "Não foi possível criar estrutura de quantização");
      return;
    }
    if (!processo->iniciaQuantizacao(quantizador.get(), caminho.c_str())) {
      // A copy prepared for a process that could not start is the caller's.
      descartaSaida(copia->getCopiaQuantizada());
      copia->terminaLeitura();
      cursorNormal();
      mostraFalha(mensagem, "Quantização", "Não foi possível iniciar o procedimento de quantização");
      return;
    }
    JanelaProcesso* janela = new JanelaProcesso(processo.get(), this);
    execucoes.push_back({janela, processo.release(), copia.release(), quantizador.release()});
    janela->mostra();
  } catch (ExcecaoBase& e) {
    if (processo && processo->getEstado() != Processo::ENCERRADO && processo->getEstado() != Processo::PRONTO)
      processo->termina();
    if (copia) {
      descartaSaida(copia->getCopiaQuantizada());
      copia->terminaLeitura();
    }
    cursorNormal();
    mostraFalha(mensagem, "Erro na quantizacao", e.getMensagem());
    return;
  }
  cursorNormal();
}

void JanelaProjeto::removeEditorHorizonte(JanelaEdHorizonte* editor)
{
  editoresHorizonte.remove(editor);
}

void JanelaProjeto::notifica(Janela* janela)
{
  if (!janela)
    return;
  // The filter runs started here: their own hand-over.
  if (entregaFiltro(janela))
    return;
  // The transfer-function editors: a table in use by the volume rendering is handed to it again
  // so that it rebuilds what depends on it; a 1D table may colour what the main view shows.
  JanelaVV* vv = dynamic_cast<JanelaVV*>(janelaVV);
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
  if (std::strcmp(janela->getNome(), "Processo") != 0)
    return;
  JanelaProcesso* janelaProcesso = dynamic_cast<JanelaProcesso*>(janela);
  if (!janelaProcesso)
    return;
  Processo* processo = janelaProcesso->getProcesso();
  const bool encerrado = janelaProcesso->getEstado() == Processo::ENCERRADO;

  if (Rastreador* rastreador = dynamic_cast<Rastreador*>(processo)) {
    Horizonte* horizonte = rastreador->getHorizonte();
    if (horizonte && (encerrado || horizonte->isVisivel())) {
      horizonte->atualizaFaixaTempo();
      horizonte->atualizaMalha();
      horizonte->atualizaNormais();
      if (janelaVisualizacao)
        janelaVisualizacao->redesenha();
    }
    if (encerrado) {
      // The window observes the process: it goes first.
      delete janelaProcesso;
      delete rastreador;
    }
    return;
  }
  if (!encerrado)
    return;
  for (size_t i = 0; i < execucoes.size(); ++i) {
    if (execucoes[i].janela != janelaProcesso)
      continue;
    const Execucao execucao = execucoes[i];
    execucoes.erase(execucoes.begin() + static_cast<long>(i));
    delete execucao.janela;
    bool concluida = false;
    if (AtributoProcesso* a = dynamic_cast<AtributoProcesso*>(execucao.processo))
      concluida = a->getAtributo() && a->getAtributo()->concluido() && !a->isErro();
    else if (QuantizaProcesso* q = dynamic_cast<QuantizaProcesso*>(execucao.processo))
      concluida = q->isConcluido();
    entregaExecucao(execucao, concluida);
    return;
  }
}

void JanelaProjeto::entregaExecucao(const Execucao& execucao, bool concluida)
{
  ArquivoVolumetrico* resultado = nullptr;
  if (AtributoProcesso* processo = dynamic_cast<AtributoProcesso*>(execucao.processo)) {
    if (concluida)
      resultado = processo->getArquivoSaida();
  } else if (QuantizaProcesso* processo = dynamic_cast<QuantizaProcesso*>(execucao.processo)) {
    if (concluida) {
      execucao.entrada->terminaLeitura();
      if (!execucao.entrada->getErroQuantizacao() && !processo->isErro())
        resultado = execucao.entrada->getCopiaQuantizada();
    }
  }
  if (projeto && resultado) {
    projeto->adicionaArquivo(resultado);
    preencheDados(listaArquivos, projeto->getArquivos());
  } else {
    resultado = nullptr;
  }
  liberaExecucao(execucao, resultado);
}

void JanelaProjeto::liberaExecucao(const Execucao& execucao, const ArquivoVolumetrico* entregue)
{
  ArquivoVolumetrico* saida = nullptr;
  if (AtributoProcesso* processo = dynamic_cast<AtributoProcesso*>(execucao.processo)) {
    saida = processo->getArquivoSaida();
    delete processo->getAtributo();
  } else if (execucao.entrada) {
    saida = execucao.entrada->getCopiaQuantizada();
  }
  if (saida != entregue)
    descartaSaida(saida);
  delete execucao.entrada;
  delete execucao.processo;
  delete execucao.quantizador;
}

void JanelaProjeto::liberaExecucoes()
{
  std::vector<Execucao> pendentes;
  pendentes.swap(execucoes);
  for (const Execucao& e : pendentes) {
    delete e.janela;
    if (e.processo->getEstado() != Processo::ENCERRADO && e.processo->getEstado() != Processo::PRONTO)
      e.processo->termina();
    liberaExecucao(e);
  }
}

// Seeds and the popups' needs.

void JanelaProjeto::criaSemente(int inlineNum, int crossline, float tempo)
{
  if (!projeto)
    return;
  Semente* semente = new (std::nothrow) Semente(inlineNum, crossline, tempo);
  if (!semente)
    return;
  semente->setCor(corSemente[0], corSemente[1], corSemente[2]);
  if (janelaVisualizacao)
    janelaVisualizacao->adicionaObjeto(semente);
  projeto->adicionaSemente(semente);
  preencheLista(listaSementes, projeto->getSementes());
  if (janelaVisualizacao)
    janelaVisualizacao->redesenha();
}

void JanelaProjeto::preencheListaDoTipo(int tipo)
{
  if (!projeto)
    return;
  switch (tipo) {
  case Item::PROBE:
    preencheLista(listaProbes, projeto->getProbes());
    break;
  case Item::SEMENTE:
    preencheLista(listaSementes, projeto->getSementes());
    break;
  case Item::RAIO:
    preencheLista(listaRaios, projeto->getRaios());
    break;
  case Item::FATIA:
    preencheLista(listaFatias, projeto->getFatias());
    break;
  case Item::FATIA_POLIGONAL:
    preencheLista(listaPoligonais, projeto->getPoligonais());
    break;
  case Item::HORIZONTE:
    preencheLista(listaHorizontes, projeto->getHorizontes());
    break;
  case Item::VOLUME:
    preencheLista(listaVolumes, projeto->getVolumes());
    break;
  default:
    break;
  }
}

// The transfer-function pages.

void JanelaProjeto::registraAcoesTabelas()
{
  const struct {
    const char* nome;
    KelCallback funcao;
  } acoes[] = {
      {"JanelaProjeto_nova_lut1d_act", KelToCallback(fluxo_act<&JanelaProjeto::novaLut1D>)},
      {"JanelaProjeto_carregar_lut1d_act", KelToCallback(fluxo_act<&JanelaProjeto::carregarLut1D>)},
      {"JanelaProjeto_salvar_lut1d_act", KelToCallback(fluxo_act<&JanelaProjeto::salvarLut1D>)},
      {"JanelaProjeto_editar_lut1d_act", KelToCallback(fluxo_act<&JanelaProjeto::editarLut1D>)},
      {"JanelaProjeto_renomear_lut1d_act", KelToCallback(fluxo_act<&JanelaProjeto::renomearLut1D>)},
      {"JanelaProjeto_remover_lut1d_act", KelToCallback(fluxo_act<&JanelaProjeto::removerLut1D>)},
      {"JanelaProjeto_nova_lut2d_act", KelToCallback(fluxo_act<&JanelaProjeto::novaLut2D>)},
      {"JanelaProjeto_carregar_lut2d_act", KelToCallback(fluxo_act<&JanelaProjeto::carregarLut2D>)},
      {"JanelaProjeto_salvar_lut2d_act", KelToCallback(fluxo_act<&JanelaProjeto::salvarLut2D>)},
      {"JanelaProjeto_editar_lut2d_act", KelToCallback(fluxo_act<&JanelaProjeto::editarLut2D>)},
      {"JanelaProjeto_renomear_lut2d_act", KelToCallback(fluxo_act<&JanelaProjeto::renomearLut2D>)},
      {"JanelaProjeto_remover_lut2d_act", KelToCallback(fluxo_act<&JanelaProjeto::removerLut2D>)},
  };
  for (const auto& a : acoes)
    KelSetFunction(a.nome, a.funcao);
}

void JanelaProjeto::novaLut1D()
{
  if (projeto && AcoesLut::criaLut1D(projeto))
    preencheDados(listaLuts1D, projeto->getLuts1D());
}

void JanelaProjeto::carregarLut1D()
{
  if (projeto && AcoesLut::carregaLut1D(projeto, mensagensErro[3]))
    preencheDados(listaLuts1D, projeto->getLuts1D());
}

void JanelaProjeto::salvarLut1D()
{
  if (projeto)
    AcoesLut::salvaLut1D(projeto, static_cast<Lut1D*>(itemSelecionado(listaLuts1D, projeto->getLuts1D())));
}

void JanelaProjeto::editarLut1D()
{
  if (!projeto)
    return;
  Lut1D* selecionada = static_cast<Lut1D*>(itemSelecionado(listaLuts1D, projeto->getLuts1D()));
  if (!selecionada)
    return;
  Lut1D* lut = AcoesLut::tabelaEditavel(projeto, selecionada);
  if (!lut)
    return;
  if (lut != selecionada)
    preencheDados(listaLuts1D, projeto->getLuts1D());
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  editor->setLut1D(lut);
  editor->mostra();
}

void JanelaProjeto::renomearLut1D()
{
  if (!projeto)
    return;
  Lut1D* lut = static_cast<Lut1D*>(itemSelecionado(listaLuts1D, projeto->getLuts1D()));
  if (!lut || AcoesLut::ehPadrao(projeto, lut))
    return;
  renomeia(lut);
  preencheDados(listaLuts1D, projeto->getLuts1D());
  // The editor's title follows the name.
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  if (editor->getLut1D() == lut)
    editor->setLut1D(lut);
}

void JanelaProjeto::removerLut1D()
{
  if (!projeto)
    return;
  Lut1D* lut = static_cast<Lut1D*>(itemSelecionado(listaLuts1D, projeto->getLuts1D()));
  if (!lut || AcoesLut::ehPadrao(projeto, lut))
    return;
  const std::string pergunta = textoFormatado("Remover %s do projeto?", lut->getNome());
  if (KelAlarm("Lut1D", pergunta.c_str(), "Ok", "Cancelar", nullptr) != 1)
    return;
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janelaLut1D);
  if (editor->getLut1D() == lut) {
    editor->setLut1D(nullptr);
    editor->esconde();
  }
  JanelaVV* vv = static_cast<JanelaVV*>(janelaVV);
  if (vv && vv->getLut1D() == lut) {
    vv->setLut1D(projeto->getLut1DPadrao());
    vv->desenha();
  }
  projeto->removeLut1D(lut);
  preencheDados(listaLuts1D, projeto->getLuts1D());
}

void JanelaProjeto::novaLut2D()
{
  if (projeto && AcoesLut::criaLut2D(projeto))
    preencheDados(listaLuts2D, projeto->getLuts2D());
}

void JanelaProjeto::carregarLut2D()
{
  if (projeto && AcoesLut::carregaLut2D(projeto))
    preencheDados(listaLuts2D, projeto->getLuts2D());
}

void JanelaProjeto::salvarLut2D()
{
  if (projeto)
    AcoesLut::salvaLut2D(projeto, static_cast<Lut2D*>(itemSelecionado(listaLuts2D, projeto->getLuts2D())));
}

void JanelaProjeto::editarLut2D()
{
  if (!projeto)
    return;
  auto* lut = dynamic_cast<Lut2DComEstatistica*>(itemSelecionado(listaLuts2D, projeto->getLuts2D()));
  if (!lut)
    return;
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  editor->setLut2D(lut);
  editor->mostra();
}

void JanelaProjeto::renomearLut2D()
{
  if (!projeto)
    return;
  Lut2D* lut = static_cast<Lut2D*>(itemSelecionado(listaLuts2D, projeto->getLuts2D()));
  if (!lut)
    return;
  renomeia(lut);
  preencheDados(listaLuts2D, projeto->getLuts2D());
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  if (editor->getLut2D() == lut)
    editor->setLut2D(editor->getLut2D());
}

void JanelaProjeto::removerLut2D()
{
  if (!projeto)
    return;
  Lut2D* lut = static_cast<Lut2D*>(itemSelecionado(listaLuts2D, projeto->getLuts2D()));
  if (!lut)
    return;
  const std::string pergunta = textoFormatado("Remover %s do projeto?", lut->getNome());
  if (KelAlarm("Lut2D", pergunta.c_str(), "Ok", "Cancelar", nullptr) != 1)
    return;
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janelaLut2D);
  if (editor->getLut2D() == lut) {
    editor->setLut2D(nullptr);
    editor->esconde();
  }
  // The volume-rendering window never keeps a deleted table: it goes back to its 1D table.
  if (JanelaVV* vv = static_cast<JanelaVV*>(janelaVV))
    vv->retiraLut2D(lut);
  projeto->removeLut2D(lut);
  preencheDados(listaLuts2D, projeto->getLuts2D());
}
