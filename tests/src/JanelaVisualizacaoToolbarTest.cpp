// The main view's companion window under Xvfb: its column of buttons clicked for real drives the
// main view (fit, zoom, the translation and resize modes, the id without a command), and its tree
// files the scene's objects under the branch of their kind. A picture is saved.
#include "ApoioComandos.h"

#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "JanelaVisualizacao_Toolbar.h"
#include "Poligonal.h"
#include "ScnAABBManipulator.h"
#include "ScnHandler.h"
#include "ScnKelCanvas.h"
#include "Semente.h"
#include "TarnCamera.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "keltreeutil.h"
#include "processos.h"

#include <memory>
#include <string>
#include <vector>

// The blocks GTK, Mesa and the libraries under them keep to the end of the process are left out
// of the leak check of sanitizer builds; what the windows allocate is still watched.
#include "SupressoesMesa.h"
#define KEL_SUPRESSOES_EXTRAS KEL_SUPRESSOES_MESA
#include "KelCtlLeakSuppressions.h"

namespace {

class JanelaVisualizacaoToolbarTest : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    KelGLCanvasOpen();
    criaImagens();
    processos_inicia();
    janela = std::make_unique<JanelaVisualizacao>();
    janela->setGrid(grid());
    janela->vistaIsometrica();
    janela->mostra();
    showAndWait(janela->getDialogo());
    barra = std::make_unique<JanelaVisualizacao_Toolbar>(janela.get());
    barra->mostra();
    showAndWait(barra->getDialogo(), 700, 20);
  }
  void TearDown() override
  {
    barra.reset();
    janela.reset();
    ComandoFixture::TearDown();
  }

  // Inlines 100..110 every 2, crosslines 1..4, times 0..0.2 every 0.004.
  static GridVolumetrico grid() { return GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f); }

  KelElement* botao(const char* titulo) const
  {
    for (int i = 0; i < JanelaVisualizacao_Toolbar::NUMERO_BOTOES; ++i)
      if (str(KelGetAttribute(barra->getBotao(i), "TITLE")) == titulo)
        return barra->getBotao(i);
    ADD_FAILURE() << "no button " << titulo;
    return nullptr;
  }

  ScnHandler* unico() const
  {
    DsListNode<ScnHandler*>* n = janela->getCanvas3D()->getFirstHandler();
    return n && !n->next ? n->value : nullptr;
  }

  std::vector<float> quadro() const
  {
    const ScnMatrix4 m = janela->getCamera()->getModelviewMatrix();
    float l, b, n, r, t, f;
    janela->getCamera()->getFrustum(&l, &b, &n, &r, &t, &f);
    std::vector<float> v(m.m, m.m + 16);
    v.insert(v.end(), {l, b, n, r, t, f});
    return v;
  }

  static std::vector<std::string> folhas(KelTreeWrapper* ramo)
  {
    std::vector<std::string> nomes;
    for (KelLeafWrapper* f : ramo->_leaves)
      nomes.push_back(f->_name);
    return nomes;
  }

  std::unique_ptr<JanelaVisualizacao> janela;
  std::unique_ptr<JanelaVisualizacao_Toolbar> barra;
};

} // namespace

TEST_F(JanelaVisualizacaoToolbarTest, BotoesComandamAVistaPrincipal)
{
  const char* titulos[] = {"Observacao",      "Navegacao",         "Fit",           "Zoom Window",   "Zoom In",
                           "Zoom Out",        "Vista Isometrica",  "Vista Superior", "Vista Esquerda", "Vista Direita",
                           "Proj. Perspectiva", "Proj. Ortografica", "Translacao 1d", "Translacao 2d", "Resize",
                           "Fatia Inline",    "Fatia Crossline",   "Fatia Tempo",   "Fatia Poligonal", "Edita Poligonal",
                           "Probe"};
  const int ids[] = {0, 1, 17, 2, 3, 4, 21, 20, 18, 19, 22, 23, 5, 6, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < JanelaVisualizacao_Toolbar::NUMERO_BOTOES; ++i) {
    EXPECT_EQ(str(KelGetAttribute(barra->getBotao(i), "TITLE")), titulos[i]);
    EXPECT_EQ(KelGetInt(barra->getBotao(i), "ID_BOTAO"), ids[i]);
    EXPECT_EQ(str(KelGetAttribute(barra->getBotao(i), "SIZE")), "80x20");
  }
  EXPECT_EQ(barra->getJanelaVisualizacao(), janela.get());
  fotografaTela(barra->getDialogo(), "janela_visualizacao_toolbar.png");

  // The translation and resize modes, which the main view shows no button for.
  const struct {
    const char* titulo;
    int modo;
  } modos[] = {{"Translacao 1d", 0}, {"Translacao 2d", 1}, {"Resize", 2}};
  for (const auto& m : modos) {
    clicaBotao(botao(m.titulo));
    drain();
    ScnAABBManipulator* h = dynamic_cast<ScnAABBManipulator*>(unico());
    ASSERT_NE(h, nullptr) << m.titulo;
    EXPECT_EQ(h->getMode(), m.modo) << m.titulo;
  }
  ScnHandler* antes = unico();

  // Zoom In leaves the fitted view; Fit brings it back; neither changes the mode.
  const std::vector<float> ajustado = quadro();
  const int zooms = janela->getCamera()->getZoomCount();
  clicaBotao(botao("Zoom In"));
  drain();
  EXPECT_EQ(janela->getCamera()->getZoomCount(), zooms + 1);
  clicaBotao(botao("Fit"));
  drain();
  EXPECT_EQ(quadro(), ajustado);
  EXPECT_EQ(unico(), antes);

  // Id 16 ("Consulta de Valor", no button here) and ids out of range do nothing.
  for (int id : {16, 24, -1}) {
    barra->executa(id);
    drain();
    EXPECT_EQ(unico(), antes) << id;
    EXPECT_EQ(quadro(), ajustado) << id;
  }
}

TEST_F(JanelaVisualizacaoToolbarTest, ArvoreAgrupaPorTipo)
{
  janela->tornaCorrente();
  Fatia::forcaCaminho(1);
  VolumeUChar volume(51, 4, 6);
  volume.setGrid(grid());
  Fatia inl(&volume, nullptr, Fatia::INLINE, 102);
  inl.setNome("i102");
  Fatia tempo(&volume, nullptr, Fatia::TEMPO, 0);
  tempo.setNome("t0");
  Poligonal poligonal(&volume, nullptr);
  poligonal.setNome("pol");
  Horizonte horizonte;
  horizonte.setNome("topo");
  Semente semente(100, 2, 0.1f);
  for (Objeto* o : std::vector<Objeto*>{&inl, &tempo, &poligonal, &horizonte, &semente})
    barra->adicionaObjeto(o);
  EXPECT_EQ(folhas(barra->getRamo("Horizontes")), std::vector<std::string>{"topo"});
  EXPECT_EQ(folhas(barra->getRamo("Poligonais")), std::vector<std::string>{"pol"});
  EXPECT_EQ(barra->getRamo("Poligonais")->_parent, barra->getRamo("Fatias"));
  EXPECT_EQ(folhas(barra->getRamo("Inline")), std::vector<std::string>{"i102"});
  EXPECT_EQ(folhas(barra->getRamo("Tempo")), std::vector<std::string>{"t0"});
  EXPECT_TRUE(folhas(barra->getRamo("Crossline")).empty());
  EXPECT_EQ(folhas(barra->getRamo("Sementes")).size(), 1u);
  EXPECT_EQ(barra->getRamo("Horizontes")->_leaves[0]->getObjeto(), &horizonte);
  // The branches in order under the root, the four kinds of slice under "Fatias".
  std::vector<std::string> ramos;
  for (KelTreeWrapper* r : barra->getRamo("Objetos")->_branches)
    ramos.push_back(r->_name);
  EXPECT_EQ(ramos, (std::vector<std::string>{"Volumes", "Horizontes", "Superfícies", "Poços", "Fatias", "Raios",
                                             "Sementes", "Probes"}));
  ramos.clear();
  for (KelTreeWrapper* r : barra->getRamo("Fatias")->_branches)
    ramos.push_back(r->_name);
  EXPECT_EQ(ramos, (std::vector<std::string>{"Inline", "Crossline", "Tempo", "Poligonais"}));
  fotografaTela(barra->getDialogo(), "janela_visualizacao_toolbar_arvore.png");

  // An object of a kind without a branch: a message, and no leaf.
  class Camada : public Objeto {
  public:
    Camada() : Objeto(9) { setNome("camada"); }
    void desenha(OpcoesDesenho*) override {}
  } camada;
  std::string titulo, texto;
  encadeia({caixa(&titulo, &texto, nullptr)});
  barra->adicionaObjeto(&camada);
  drain();
  EXPECT_EQ(titulo, "Erro");
  EXPECT_EQ(texto, "Tipo de objeto desconhecido");
  EXPECT_EQ(barra->getRamo("Objetos")->findLeaf(&camada, true), nullptr);

  // Cleared: no leaf anywhere, the branches stay.
  barra->limpaArvore();
  EXPECT_EQ(barra->getRamo("Objetos")->findLeaf(&horizonte, true), nullptr);
  EXPECT_EQ(barra->getRamo("Objetos")->findLeaf(&poligonal, true), nullptr);
  EXPECT_EQ(barra->getRamo("Fatias")->_branches.size(), 4u);
  Fatia::forcaCaminho(-1);
}
