/*
 * Builds the companion window's buttons and object tree, and routes clicks and scene objects to
 * the right place. A click reaches one shared callback, which reads the window pointer and command
 * id stored on the button and calls executa, which turns the id into a call on the main view.
 * Objects arriving through adicionaObjeto are mapped by type code to a branch and hung there as
 * leaves. RAMOS, the header's branch enum and the ramos array share one index, so their order must
 * change together.
 */
#include "JanelaVisualizacao_Toolbar.h"

#include "Fatia.h"
#include "Objeto.h"
#include "janela_visualizacao.h"
#include "keltreeutil.h"

#include "kel.h"
#include "keltree.h"

#include <cstring>

namespace {

int JV_TOOLBAR_CANVAS_ACTION(KelElement* botao)
{
  auto* janela = reinterpret_cast<JanelaVisualizacao_Toolbar*>(KelGetAttribute(botao, "TOOLBAR"));
  if (janela != nullptr)
    janela->executa(KelGetInt(botao, "ID_BOTAO"));
  return KEL_RESULT_DEFAULT;
}

// The branches: text, and the index of the parent (-1 for the root).
const struct {
  // Each pai is an index into this same table: "Inline" has 5, the position of "Fatias", so it
  // sits one level deeper.
  const char* texto;
  int pai;
} RAMOS[] = {{"Objetos", -1},   {"Volumes", 0},  {"Horizontes", 0}, {"Superfícies", 0}, {"Poços", 0},
             {"Fatias", 0},     {"Inline", 5},   {"Crossline", 5},  {"Tempo", 5},        {"Poligonais", 5},
             {"Raios", 0},      {"Sementes", 0}, {"Probes", 0}};

} // namespace

JanelaVisualizacao_Toolbar::JanelaVisualizacao_Toolbar(JanelaVisualizacao* jv)
    : Janela(jv), janelaVisualizacao(jv), botoes{}, arvore(nullptr), ramos{}
{
  criaDialogo();
}

JanelaVisualizacao_Toolbar::~JanelaVisualizacao_Toolbar()
{
  destroiDialogo();
}

KelElement* JanelaVisualizacao_Toolbar::criaBotao(const char* titulo, int id)
{
  KelElement* b = KelButton(titulo, "JV_TOOLBAR_CANVAS_ACTION");
  // The attribute carries the window's address rather than text, and the callback casts it back,
  // so the window has to outlive its buttons.
  KelSetAttribute(b, "TOOLBAR", reinterpret_cast<const char*>(this));
  KelSetAttributeFormatted(b, "ID_BOTAO", "%d", id);
  KelSetAttributeFormatted(b, "SIZE", "%dx%d", 80, 20);
  return b;
}

void JanelaVisualizacao_Toolbar::criaDialogo()
{
  // Row order sets the layout and the getBotao index, which is not the id: "Fit" is at index 2 but
  // carries id 17.
  static const struct {
    const char* titulo;
    int id;
  } BOTOES[NUMERO_BOTOES] = {
      {"Observacao", 0},        {"Navegacao", 1},        {"Fit", 17},            {"Zoom Window", 2},
      {"Zoom In", 3},           {"Zoom Out", 4},         {"Vista Isometrica", 21}, {"Vista Superior", 20},
      {"Vista Esquerda", 18},   {"Vista Direita", 19},   {"Proj. Perspectiva", 22}, {"Proj. Ortografica", 23},
      {"Translacao 1d", 5},     {"Translacao 2d", 6},    {"Resize", 9},          {"Fatia Inline", 10},
      {"Fatia Crossline", 11},  {"Fatia Tempo", 12},     {"Fatia Poligonal", 13}, {"Edita Poligonal", 14},
      {"Probe", 15}};
  KelElement* coluna = KelVbox(nullptr);
  for (int i = 0; i < NUMERO_BOTOES; ++i) {
    botoes[i] = criaBotao(BOTOES[i].titulo, BOTOES[i].id);
    KelAppend(coluna, botoes[i]);
  }
  KelTreeOpen();
  arvore = KelTree();
  dialogo = KelDialog(KelHbox(coluna, arvore, nullptr));
  KelMap(dialogo);
  criaArvore();
  KelSetFunction("JV_TOOLBAR_CANVAS_ACTION", KelToCallback(JV_TOOLBAR_CANVAS_ACTION));
}

void JanelaVisualizacao_Toolbar::criaArvore()
{
  // Only the root is built on the tree element; the others start detached and gain their place
  // through appendBranch.
  ramos[RAIZ] = new KelTreeWrapper(arvore, RAMOS[RAIZ].texto, 0);
  for (int i = 1; i < NUMERO_RAMOS; ++i)
    ramos[i] = new KelTreeWrapper(RAMOS[i].texto, 0);
  // A branch joins its parent while still empty; the sub-branches of "Fatias" after it.
  for (int pai : {static_cast<int>(RAIZ), static_cast<int>(FATIAS)})
    for (int i = 1; i < NUMERO_RAMOS; ++i)
      if (RAMOS[i].pai == pai)
        ramos[pai]->appendBranch(ramos[i]);
}

void JanelaVisualizacao_Toolbar::destroiDialogo()
{
  if (ramos[RAIZ] != nullptr) {
    ramos[RAIZ]->removeBranches(true, true);
    ramos[RAIZ]->removeLeaves(false, true);
    delete ramos[RAIZ];
  }
  // The loop variable is a reference, so the array's own entries are cleared.
  for (KelTreeWrapper*& r : ramos)
    r = nullptr;
  KelDestroy(dialogo);
  dialogo = nullptr;
}

void JanelaVisualizacao_Toolbar::mostra()
{
  KelShow(dialogo);
}

void JanelaVisualizacao_Toolbar::esconde()
{
  KelHide(dialogo);
}

KelTreeWrapper* JanelaVisualizacao_Toolbar::getRamo(const char* texto) const
{
  // The match is exact, accents included, and a null text finds nothing.
  for (int i = 0; i < NUMERO_RAMOS; ++i)
    if (texto != nullptr && std::strcmp(RAMOS[i].texto, texto) == 0)
      return ramos[i];
  return nullptr;
}

void JanelaVisualizacao_Toolbar::adicionaObjeto(Objeto* objeto)
{
  int ramo = -1;
  switch (objeto->getTipo()) {
  case 10: ramo = VOLUMES; break;
  case 8: ramo = HORIZONTES; break;
  case 7: ramo = SUPERFICIES; break;
  case 6: ramo = POCOS; break;
  case 5: ramo = POLIGONAIS; break;
  case 3: ramo = RAIOS; break;
  case 2: ramo = SEMENTES; break;
  case 1: ramo = PROBES; break;
  case 4: {
    // The cast selects the slice's own getTipo. Its values 0 to 2 follow the enum order from
    // INLINE, so 2 gives 6 + 2 = 8, TEMPO; other values leave ramo at -1 and end in the error
    // message.
    const int tipo = static_cast<Fatia*>(objeto)->getTipo();
    if (tipo >= 0 && tipo <= 2)
      ramo = INLINE + tipo;
    break;
  }
  default: break;
  }
  if (ramo < 0) {
    KelMessage("Erro", "Tipo de objeto desconhecido");
    return;
  }
  ramos[ramo]->appendLeaf(new KelLeafWrapper(objeto->getNome(), objeto));
}

void JanelaVisualizacao_Toolbar::limpaArvore()
{
  // The leaf objects are this window's; the scene objects behind them are not touched.
  ramos[RAIZ]->removeLeaves(true, true);
}

void JanelaVisualizacao_Toolbar::executa(int id)
{
  JanelaVisualizacao* jv = janelaVisualizacao;
  if (jv == nullptr || id < 0 || id > 23)
    return;
  switch (id) {
  case 3: jv->zoomIn(); break;
  case 4: jv->zoomOut(); break;
  case 16: break;
  case 17: jv->enquadra(); break;
  case 18: jv->vistaEsquerda(); break;
  case 19: jv->vistaDireita(); break;
  case 20: jv->vistaSuperior(); break;
  case 21: jv->vistaIsometrica(); break;
  case 22: jv->projecaoPerspectiva(); break;
  case 23: jv->projecaoOrtografica(); break;
  // Remaining ids pass through unchanged as mode numbers: "Probe" calls setModo(15).
  default: jv->setModo(id); break;
  }
}
