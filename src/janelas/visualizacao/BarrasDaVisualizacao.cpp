#include "BarrasDaVisualizacao.h"

#include "JanelaProjeto.h"
#include "kel.h"

namespace {

const char* const ATRIBUTO_JANELA = "JANELA_VISUALIZACAO";

JanelaVisualizacao* janelaDeBarras(KelElement* e)
{
  return reinterpret_cast<JanelaVisualizacao*>(KelGetAttribute(e, ATRIBUTO_JANELA));
}

// The buttons' and the menu's dispatchers: the commands behind the ids come with the view's
// interaction modes.
int JV_CANVAS_ACTION(KelElement* e)
{
  if (JanelaVisualizacao* janela = janelaDeBarras(e))
    janela->executaBotao(KelGetInt(e, "ID_BOTAO"));
  return KEL_RESULT_DEFAULT;
}

int JV_MENU_ACTION(KelElement* e)
{
  if (JanelaVisualizacao* janela = janelaDeBarras(e))
    return janela->executaMenu(KelGetInt(e, "ID_MENU"));
  return KEL_RESULT_DEFAULT;
}

} // namespace

BarrasDaVisualizacao::BarrasDaVisualizacao(JanelaVisualizacao& janela_)
    : ParteDaVisualizacao(janela_), botoes{}, menu(nullptr), itensMenu{}
{
}

KelElement* BarrasDaVisualizacao::criaBotao(const char* titulo, int id, const char* dica, const char* imagem,
                                            const char* imagemInativa, const char* imagemPressionada)
{
  KelElement* b = KelButton(titulo, "JV_CANVAS_ACTION");
  KelSetAttribute(b, ATRIBUTO_JANELA, reinterpret_cast<const char*>(&janela));
  KelSetAttributeFormatted(b, "ID_BOTAO", "%d", id);
  KelSetAttributeFormatted(b, "SIZE", "%dx%d", 80, 20);
  if (dica)
    KelSetAttribute(b, "TIP", dica);
  if (imagem)
    KelSetAttribute(b, "IMAGE", imagem);
  if (imagemInativa)
    KelSetAttribute(b, "IMINACTIVE", imagemInativa);
  if (imagemPressionada)
    KelSetAttribute(b, "IMPRESS", imagemPressionada);
  if (id >= 0 && id < NUMERO_BOTOES)
    botoes[id] = b;
  return b;
}

KelElement* BarrasDaVisualizacao::criaItemMenu(const char* titulo, int id)
{
  KelElement* i = KelItem(titulo, "JV_MENU_ACTION");
  KelSetAttribute(i, ATRIBUTO_JANELA, reinterpret_cast<const char*>(&janela));
  KelSetAttributeFormatted(i, "ID_MENU", "%d", id);
  if (id >= 0 && id < NUMERO_ITENS)
    itensMenu[id] = i;
  return i;
}

KelElement* BarrasDaVisualizacao::criaEspacador(int n, bool expande)
{
  KelElement* f = KelFill();
  KelSetAttributeFormatted(f, "SIZE", "%dx%d", n, n);
  KelSetAttribute(f, "EXPAND", expande ? "YES" : "NO");
  return f;
}

KelElement* BarrasDaVisualizacao::criaBarraModos()
{
  struct Botao {
    int id;
    const char *titulo, *dica, *imagem;
  };
  const Botao visiveis[] = {{0, "Observacao", "Observação", "cursor_arrow"},
                            {16, "Consulta de Valor", "Consulta de Valor", "cursor_arrow_question"},
                            {1, "Navegacao", "Navegação", "tugboat"},
                            {10, "Fatia Inline", "Insere Fatia Inline", "fatia_inline"},
                            {11, "Fatia Crossline", "Insere Fatia Crossline", "fatia_crossline"},
                            {12, "Fatia Tempo", "Insere Fatia Tempo", "fatia_tempo"},
                            {13, "Fatia Poligonal", "Insere Fatia Poligonal", "fatia_poligonal"},
                            {14, "Edita Poligonal", "Edita Fatia Poligonal", "fatia_poligonal"},
                            {15, "Probe", "Manipulação de Probe", "probe"}};
  KelElement* barra = KelVbox(nullptr);
  for (const Botao& b : visiveis)
    KelAppend(barra, criaBotao(b.titulo, b.id, b.dica, b.imagem));
  // Kept for the mode dispatch, placed in no bar.
  criaBotao("Translacao 1d", 5, "Translação 1D", "1d");
  criaBotao("Translacao 2d", 6, "Translação 2D", "2d");
  criaBotao("Resize", 9, "Resize", "resize");
  return barra;
}

KelElement* BarrasDaVisualizacao::criaBarraVista()
{
  return KelHbox(criaBotao("Proj. Perspectiva", 22, "Projeção Perspectiva", "perspective"),
                 criaBotao("Proj. Ortografica", 23, "Projeção Ortográfica", "orthographic"), criaEspacador(20, false),
                 criaBotao("Vista Isometrica", 21, "Vista Isométrica", "isometric_isometric_green"),
                 criaBotao("Vista Esquerda", 18, "Vista Esquerda", "isometric_left_green"),
                 criaBotao("Vista Superior", 20, "Vista Superior", "isometric_top_green"),
                 criaBotao("Vista Direita", 19, "Vista Direita", "isometric_right_green"), criaEspacador(20, false),
                 criaBotao("Fit", 17, "Fit", "fitview"), criaBotao("Zoom Window", 2, "Zoom Window", "zoomwindow"),
                 criaBotao("Zoom In", 3, "Zoom In", "zoomin"), criaBotao("Zoom Out", 4, "Zoom Out", "zoomout"),
                 nullptr);
}

KelElement* BarrasDaVisualizacao::criaBarraProjeto()
{
  return KelHbox(criaBotao("Novo Projeto", 28, "Novo Projeto", "new"),
                 criaBotao("Abrir Projeto", 27, "Abrir Projeto", "open"),
                 criaBotao("Salvar Projeto", 29, "Salvar Projeto", "save"), nullptr);
}

KelElement* BarrasDaVisualizacao::criaMenu()
{
  KelElement* projetoMenu =
      KelMenu(criaItemMenu("Novo", 30), criaItemMenu("Criar de Arquivo...", 33),
              criaItemMenu("Criar de Arquivo Galmora...", 34), criaItemMenu("Abrir...", 32),
              criaItemMenu("Salvar", 31), criaItemMenu("Fechar", 35), KelSeparator(), criaItemMenu("Sair", 36),
              nullptr);
  KelElement* janelas = KelMenu(criaItemMenu("Janela Volume...", 38), nullptr);
  KelElement* fundo = KelMenu(criaItemMenu("Fundo Branco", 41), criaItemMenu("Fundo Preto", 42), nullptr);
  KelElement* grid = KelMenu(criaItemMenu("Grid Visível", 43), criaItemMenu("Grid Invisível", 44), nullptr);
  KelElement* opcoesMenu =
      KelMenu(KelSubmenu("Cor de fundo", fundo), KelSubmenu("Grid do Projeto", grid),
              criaItemMenu("Direção de Iluminação", 45), criaItemMenu("Fatores de Escala...", 46),
              criaItemMenu("Estereo...", 47), nullptr);
  KelElement* conexoes =
      KelMenu(criaItemMenu("Conectar com Galmora...", 39), criaItemMenu("Desconectar com Galmora", 40), nullptr);
  KelElement* ajuda = KelMenu(criaItemMenu("Sobre...", 37), nullptr);
  KelElement* barra = KelMenu(KelSubmenu("Projeto", projetoMenu), KelSubmenu("Janelas", janelas),
                              KelSubmenu("Opções", opcoesMenu), KelSubmenu("Conexões", conexoes),
                              KelSubmenu("Ajuda", ajuda), nullptr);
  KelSetHandleName("JV_MAIN_MENU", barra);
  menu = barra;
  return barra;
}

void BarrasDaVisualizacao::registraCallbacks()
{
  KelSetFunction("JV_CANVAS_ACTION", KelToCallback(JV_CANVAS_ACTION));
  KelSetFunction("JV_MENU_ACTION", KelToCallback(JV_MENU_ACTION));
}

KelElement* BarrasDaVisualizacao::getBotao(int id) const
{
  return id >= 0 && id < NUMERO_BOTOES ? botoes[id] : nullptr;
}

KelElement* BarrasDaVisualizacao::getItemMenu(int id) const
{
  return id >= 0 && id < NUMERO_ITENS ? itensMenu[id] : nullptr;
}

void BarrasDaVisualizacao::executaBotao(int id)
{
  switch (id) {
  case 3: janela.zoomIn(); break;
  case 4: janela.zoomOut(); break;
  case 17: janela.enquadra(); break;
  case 18: janela.vistaEsquerda(); break;
  case 19: janela.vistaDireita(); break;
  case 20: janela.vistaSuperior(); break;
  case 21: janela.vistaIsometrica(); break;
  case 22: janela.projecaoPerspectiva(); break;
  case 23: janela.projecaoOrtografica(); break;
  case 24: janela.alargaPainel(); break;
  case 25: janela.estreitaPainel(); break;
  case 26: janela.alternaPainel(); break;
  case 27: janela.abrirProjeto(); break;
  case 28: janela.novoProjeto(); break;
  case 29: janela.salvarProjeto(); break;
  default:
    if ((id >= 0 && id <= 2) || (id >= 5 && id <= 16))
      janela.setModo(id);
    break;
  }
}

int BarrasDaVisualizacao::executaMenu(int id)
{
  // "Sair", "Sobre...", "Janela Volume..." and the two connection items are the project
  // window's own: the view has no flow of its own for them.
  JanelaProjeto* janelaProjeto = janela.getJanelaProjeto();
  if (janelaProjeto && id >= 36 && id <= 40) {
    switch (id) {
    case 36: return janelaProjeto->pedeSaida();
    case 37: janelaProjeto->sobre(); break;
    case 38: janelaProjeto->mostraVV(); break;
    case 39: janelaProjeto->conectar(); break;
    default: janelaProjeto->desconectar(); break;
    }
    return KEL_RESULT_DEFAULT;
  }
  switch (id) {
  case 30: janela.novoProjeto(); break;
  case 31: janela.salvarProjeto(); break;
  case 32: janela.abrirProjeto(); break;
  case 33: janela.criarProjetoDeArquivo(); break;
  case 34: janela.criarProjetoDeArquivoRemoto(); break;
  case 35: janela.fecharProjeto(); break;
  case 41: janela.setFundo(true); break;
  case 42: janela.setFundo(false); break;
  case 43: janela.setGridVisivel(true); break;
  case 44: janela.setGridVisivel(false); break;
  case 45: janela.mostraDirecaoLuz(); break;
  case 46: janela.fatoresDeEscala(); break;
  case 47: janela.estereo(); break;
  default: break;
  }
  return KEL_RESULT_DEFAULT;
}
