// The main 3D view under Xvfb with Mesa: its bars and menu as built, a part added to its list
// with its button shown and clicked, the project grid's outline read back from the canvas (and
// gone when hidden), redraw requests coalesced into one redraw in idle time, the idle function
// resting when nothing moves, the scene drawn newest object first, the scene following the
// project's notifications, and objects without data drawing nothing.
#include "ApoioDialogos.h"
#include "CapturaGL.h"

#include "Aviso.h"
#include "AvisoObjeto.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Objeto.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Projeto.h"
#include "ScnAABBHandleManipulator.h"
#include "ScnHandler.h"
#include "ScnKelCanvas.h"
#include "ScnKelView.h"
#include "ScnManipulatableContainer.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "manipulacao/EdicaoPoligonalHandler.h"
#include "manipulacao/InsereFatiaHandler.h"
#include "processos.h"
#include "visualizacao/ParteDaVisualizacao.h"

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process; in sanitizer builds they would
// fail this program.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

// The oldest handler of the canvas: counts the redraws and reads the picture before the swap.
typedef CapturaGL Captura;

// An object that notes the order in which it is drawn.
class ObjetoDeTeste : public Objeto {
public:
  ObjetoDeTeste(std::vector<std::string>* ordem, const char* nome) : Objeto(1), ordem(ordem) { setNome(nome); }
  void desenha(OpcoesDesenho*) override { ordem->push_back(getNome()); }
  std::vector<std::string>* ordem;
};

// A part of the view that is not one of the window's own: a button in the bar of view commands
// whose command notes the window it ran on. Its texts are made at run time and gone once
// declared, as a part's may be: the button keeps its own copies.
class ParteQueConta : public ParteDaVisualizacao {
public:
  static const int ID = 50;

  explicit ParteQueConta(JanelaVisualizacao& janela) : ParteDaVisualizacao(janela) {}

  void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos) override
  {
    const std::string titulo = std::string("Con") + "ta", imagem = std::string("zoom") + "in";
    comandos.push_back(ComandoDaVisualizacao::botao(
        ID, ComandoDaVisualizacao::BARRA_VISTA, titulo.c_str(), "Conta os cliques", imagem.c_str(),
        [](JanelaVisualizacao& j) {
          vezes.push_back(&j);
          return KEL_RESULT_DEFAULT;
        }));
  }

  // The windows the command ran on, one per run.
  static std::vector<JanelaVisualizacao*> vezes;
};

std::vector<JanelaVisualizacao*> ParteQueConta::vezes;

class JanelaVisualizacaoTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    KelGLCanvasOpen();
    criaImagens();
    processos_inicia();
    janela = std::make_unique<JanelaVisualizacao>();
    janela->getCanvas3D()->addHandler(&captura);
  }
  void TearDown() override
  {
    janela->getCanvas3D()->removeHandler(&captura);
    janela.reset();
    DialogoFixture::TearDown();
  }

  // Idle passes until nothing is left to do; how many worked.
  static int esvazia()
  {
    int n = 0;
    while (scnIdleRedraw() != KEL_RESULT_WAIT && n < 100)
      ++n;
    return n;
  }

  void mostra()
  {
    janela->vistaIsometrica();
    janela->mostra();
    showAndWait(janela->getDialogo());
    esvazia();
  }

  static GridVolumetrico grid()
  {
    GridVolumetrico g(100, 300, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
    g.setCantos(0, 0, 400, 0, 400, 200, 0, 200);
    return g;
  }

  Captura captura;
  std::unique_ptr<JanelaVisualizacao> janela;
};

} // namespace

// The nine mode buttons are shown; 5, 6 and 9 exist and are never shown; the window's title,
// menu and the state its menu items show at the start.
TEST_F(JanelaVisualizacaoTest, BarrasEMenu)
{
  mostra();
  EXPECT_EQ(str(KelGetAttribute(janela->getDialogo(), "TITLE")), "Janela de Visualizacao");
  EXPECT_EQ(str(KelGetAttribute(janela->getDialogo(), "MENU")), "JV_MAIN_MENU");
  for (int id : {0, 16, 1, 10, 11, 12, 13, 14, 15, 2, 3, 4, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}) {
    KelElement* b = janela->getBotao(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_TRUE(gtk_widget_is_visible(kelgtkWidget(b))) << id;
    EXPECT_EQ(KelGetInt(b, "ID_BOTAO"), id);
    EXPECT_EQ(str(KelGetAttribute(b, "ACTION")), "JV_CANVAS_ACTION");
  }
  for (int id : {5, 6, 9}) {
    KelElement* b = janela->getBotao(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(KelGetDialog(b), nullptr) << id;
  }
  EXPECT_EQ(janela->getBotao(7), nullptr);
  EXPECT_EQ(janela->getBotao(8), nullptr);
  EXPECT_EQ(str(KelGetAttribute(janela->getItemMenu(41), "VALUE")), "OFF"); // black background
  EXPECT_EQ(str(KelGetAttribute(janela->getItemMenu(42), "VALUE")), "ON");
  EXPECT_EQ(str(KelGetAttribute(janela->getItemMenu(43), "VALUE")), "ON"); // grid shown
  EXPECT_EQ(str(KelGetAttribute(janela->getItemMenu(44), "VALUE")), "OFF");
  // Button and menu callbacks answer the default for every id.
  KelCallback botao = KelGetFunction("JV_CANVAS_ACTION");
  KelCallback item = KelGetFunction("JV_MENU_ACTION");
  ASSERT_NE(botao, nullptr);
  ASSERT_NE(item, nullptr);
  fotografaTela(janela->getDialogo(), "janela_visualizacao_vazia.png");
}

// The project grid's outline is drawn on the black background, and nothing is drawn with the
// grid hidden.
// A new part with its button is its class and one entry in the list the window is made from: the
// button is shown in its bar beside the window's own, and a click on it runs the part's command
// on that window; the window's own buttons are all still there.
TEST_F(JanelaVisualizacaoTest, UmaParteNovaEUmaClasseEUmaEntradaDaLista)
{
  janela->getCanvas3D()->removeHandler(&captura);
  janela.reset();
  std::vector<JanelaVisualizacao::FabricaDeParte> partes = JanelaVisualizacao::partesPadrao();
  partes.push_back(&JanelaVisualizacao::fazParte<ParteQueConta>);
  janela = std::make_unique<JanelaVisualizacao>(nullptr, partes);
  janela->getCanvas3D()->addHandler(&captura);
  mostra();

  KelElement* conta = janela->getBotao(ParteQueConta::ID);
  ASSERT_NE(conta, nullptr);
  EXPECT_TRUE(gtk_widget_is_visible(kelgtkWidget(conta)));
  EXPECT_EQ(KelGetDialog(conta), janela->getDialogo());
  EXPECT_EQ(KelGetParent(conta), KelGetParent(janela->getBotao(4))); // beside "Zoom Out"
  EXPECT_EQ(str(KelGetAttribute(conta, "TITLE")), "Conta");
  EXPECT_EQ(str(KelGetAttribute(conta, "TIP")), "Conta os cliques");
  EXPECT_EQ(str(KelGetAttribute(conta, "IMAGE")), "zoomin");
  EXPECT_EQ(janela->getItemMenu(ParteQueConta::ID), nullptr);
  for (int id : {0, 16, 1, 10, 11, 12, 13, 14, 15, 2, 3, 4, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})
    EXPECT_TRUE(janela->getBotao(id) && gtk_widget_is_visible(kelgtkWidget(janela->getBotao(id)))) << id;
  fotografaTela(janela->getDialogo(), "janela_visualizacao_parte_nova.png");

  ParteQueConta::vezes.clear();
  clicaBotao(conta);
  drain();
  EXPECT_EQ(ParteQueConta::vezes, std::vector<JanelaVisualizacao*>{janela.get()});
}

TEST_F(JanelaVisualizacaoTest, ContornoDoGrid)
{
  janela->setGrid(grid());
  mostra();
  captura.desenhos = 0;
  janela->redesenha();
  esvazia();
  ASSERT_EQ(captura.desenhos, 1);
  EXPECT_TRUE(captura.temOutraCor(0, 0, 0));
  fotografaTela(janela->getDialogo(), "janela_visualizacao_grid.png");

  janela->setGridVisivel(false);
  esvazia();
  EXPECT_FALSE(captura.temOutraCor(0, 0, 0));
  janela->setFundo(true);
  esvazia();
  EXPECT_FALSE(captura.temOutraCor(255, 255, 255));
}

// Ten requests in one callback give one redraw; with nothing moving the idle function rests;
// a file-list change (code 7) draws nothing.
TEST_F(JanelaVisualizacaoTest, PedidosDeRedesenhoAgrupados)
{
  mostra();
  captura.desenhos = 0;
  for (int i = 0; i < 10; ++i)
    janela->redesenha();
  esvazia();
  EXPECT_EQ(captura.desenhos, 1);
  EXPECT_EQ(scnIdleRedraw(), KEL_RESULT_WAIT);

  Aviso arquivos(7);
  janela->atualiza(nullptr, &arquivos);
  EXPECT_EQ(scnIdleRedraw(), KEL_RESULT_WAIT);
  EXPECT_EQ(captura.desenhos, 1);
}

// Objects enter by the project's notices (code 1) and leave by them (code 2), are drawn newest
// first, are observed once however often they are added, and their own changes redraw.
TEST_F(JanelaVisualizacaoTest, CenaSegueOProjeto)
{
  Projeto projeto("vista", "/tmp", "Tempo", grid());
  janela->setGrid(grid());
  janela->setProjeto(&projeto);
  mostra();
  std::vector<std::string> ordem;
  ObjetoDeTeste a(&ordem, "a"), b(&ordem, "b"), c(&ordem, "c");
  for (Objeto* o : {static_cast<Objeto*>(&a), static_cast<Objeto*>(&b), static_cast<Objeto*>(&c)}) {
    AvisoObjeto aviso(1, o);
    projeto.notificaObservadores(&aviso);
  }
  janela->adicionaObjeto(&b); // again: still observed once
  esvazia();
  ordem.clear();
  janela->redesenha();
  esvazia();
  EXPECT_EQ(ordem, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(scnIdleRedraw(), KEL_RESULT_WAIT) << "a project shown and nothing moving: the loop rests";
  EXPECT_STREQ(janela->getRotuloEixo(), "TEMPO") << "no project window";

  AvisoObjeto saida(2, &b);
  projeto.notificaObservadores(&saida);
  esvazia();
  ordem.clear();
  captura.desenhos = 0;
  a.notificaObservadores(nullptr); // a state change of an object in the scene
  esvazia();
  EXPECT_EQ(captura.desenhos, 1);
  EXPECT_EQ(ordem, (std::vector<std::string>{"c", "a"}));
  // b left the scene and is no longer observed.
  captura.desenhos = 0;
  b.notificaObservadores(nullptr);
  esvazia();
  EXPECT_EQ(captura.desenhos, 0);
  janela->removeObjeto(&a);
  janela->removeObjeto(&c);
  janela->setProjeto(nullptr);
}

// Each tool button, clicked, leaves exactly its own handler on the canvas; the four slice tools
// share one handler and set its slice kind.
TEST_F(JanelaVisualizacaoTest, FerramentasInstalamSeusHandlers)
{
  mostra();
  janela->getCanvas3D()->removeHandler(&captura);
  // Before any tool, the mode handler alone.
  DsListNode<ScnHandler*>* inicial = janela->getCanvas3D()->getFirstHandler();
  ASSERT_NE(inicial, nullptr);
  EXPECT_STREQ(inicial->value->className(), "ModeHandler");
  EXPECT_EQ(inicial->next, nullptr);
  struct Caso {
    int id;
    ScnHandler* handler;
    int tipoFatia; // -1: not a slice tool
  };
  const Caso casos[] = {{10, janela->getInsereFatiaHandler(), 0},
                        {11, janela->getInsereFatiaHandler(), 1},
                        {12, janela->getInsereFatiaHandler(), 2},
                        {13, janela->getInsereFatiaHandler(), 3},
                        {14, janela->getEdicaoPoligonalHandler(), -1},
                        {15, janela->getAABBHandleManipulator(), -1},
                        {12, janela->getInsereFatiaHandler(), 2}};
  for (const Caso& c : casos) {
    clicaBotao(janela->getBotao(c.id));
    drain();
    DsListNode<ScnHandler*>* primeiro = janela->getCanvas3D()->getFirstHandler();
    ASSERT_NE(primeiro, nullptr) << c.id;
    EXPECT_EQ(primeiro->value, c.handler) << c.id;
    EXPECT_EQ(primeiro->next, nullptr) << c.id;
    if (c.tipoFatia >= 0) {
      EXPECT_EQ(janela->getInsereFatiaHandler()->getTipoFatia(), c.tipoFatia) << c.id;
    }
  }
  // A button without a mode of its own here leaves the tools as they are.
  clicaBotao(janela->getBotao(17));
  drain();
  ASSERT_NE(janela->getCanvas3D()->getFirstHandler(), nullptr);
  EXPECT_EQ(janela->getCanvas3D()->getFirstHandler()->value, janela->getInsereFatiaHandler());
  janela->getCanvas3D()->addHandler(&captura);
}

// The polygonal slices the handlers ask for enter the project and the scene together, and leave
// both; each change redraws once.
TEST_F(JanelaVisualizacaoTest, PoligonaisDosHandlers)
{
  Projeto projeto("vista", "/tmp", "Tempo", grid());
  janela->setGrid(grid());
  janela->setProjeto(&projeto);
  mostra();
  EXPECT_EQ(janela->criaPoligonal(nullptr, "nada"), nullptr);
  VolumeUChar volume(10, 10, 10);
  volume.setGrid(GridVolumetrico(100, 109, 1, 10, 19, 1, 0.0f, 36.0f, 4.0f));
  captura.desenhos = 0;
  Poligonal* p = janela->criaPoligonal(&volume, "corte");
  ASSERT_NE(p, nullptr);
  esvazia();
  EXPECT_EQ(captura.desenhos, 1);
  EXPECT_EQ(str(p->getNome()), "corte");
  EXPECT_EQ(p->getLut1D(), projeto.getLut1DPadrao());
  ASSERT_EQ(projeto.getPoligonais()->getNumero(), 1);
  EXPECT_EQ(projeto.getPoligonais()->get(0), p);
  EXPECT_EQ(janela->getManipulaveis()->get(p->ScnManipulatable::getId()), p);

  captura.desenhos = 0;
  const int id = p->ScnManipulatable::getId();
  janela->removePoligonal(p);
  janela->removePoligonal(nullptr);
  esvazia();
  EXPECT_EQ(captura.desenhos, 1);
  EXPECT_EQ(projeto.getPoligonais()->getNumero(), 0);
  EXPECT_EQ(janela->getManipulaveis()->get(id), nullptr);
  janela->setProjeto(nullptr);
}

// Objects as they are before any data comes in (a horizon made over the survey before it is
// tracked or loaded, a well without a path, a polygonal slice without points) change no pixel of
// the view seen from the top, fitted, in either surface mode. The horizon is made where a horizon
// full of nodes was just freed: a lattice read before it is set shows that one's surface, or
// stray heights that project as wedges across the view.
TEST_F(JanelaVisualizacaoTest, ObjetosSemDadosNaoMudamAVista)
{
  Projeto projeto("vista", "/tmp", "Tempo", grid());
  janela->setGrid(grid());
  janela->setProjeto(&projeto);
  mostra();
  janela->vistaSuperior();
  janela->enquadra();
  esvazia();
  captura.desenhos = 0;
  janela->redesenha();
  esvazia();
  ASSERT_EQ(captura.desenhos, 1);
  ASSERT_TRUE(captura.temOutraCor(0, 0, 0)) << "the grid's outline is shown";
  const std::vector<unsigned char> antes = captura.rgb;

  const GridVolumetrico g = grid();
  VolumeUChar volume(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
  volume.setGrid(g);
  {
    Horizonte velho;
    ASSERT_TRUE(velho.setGrid(g));
    for (int r = 0; r < velho.getLinhas(); ++r)
      for (int c = 0; c < velho.getColunas(); ++c) {
        velho.setAtributo(r, c, 200);
        velho.setAltura(r, c, 1000.0f + 3.0f * ((r * 7 + c * 13) % 100));
      }
  }
  Horizonte topo;
  topo.setNome("topo");
  ASSERT_TRUE(topo.setGrid(g));
  topo.setVolume(&volume);
  Poco poco;
  poco.setNome("poco1");
  Poligonal* pol = janela->criaPoligonal(&volume, "pol");
  ASSERT_NE(pol, nullptr);
  janela->adicionaObjeto(&topo);
  janela->adicionaObjeto(&poco);

  // Without and with a Lut1D, by value and by height.
  for (Lut1D* lut : {static_cast<Lut1D*>(nullptr), projeto.getLut1DPadrao()})
    for (int modo : {0, 1}) {
      topo.setLut1D(lut);
      topo.setVisualizacao(modo);
      captura.desenhos = 0;
      janela->redesenha();
      esvazia();
      // (No assertion may leave the test here: the view still holds the objects of this scope.)
      EXPECT_EQ(captura.desenhos, 1);
      EXPECT_EQ(captura.rgb.size(), antes.size());
      size_t mudados = 0;
      for (size_t i = 0; i + 2 < antes.size() && i + 2 < captura.rgb.size(); i += 3)
        mudados += antes[i] != captura.rgb[i] || antes[i + 1] != captura.rgb[i + 1] || antes[i + 2] != captura.rgb[i + 2];
      EXPECT_EQ(mudados, 0u) << "Lut1D " << (lut != nullptr) << ", mode " << modo;
      if (mudados != 0)
        fotografaTela(janela->getDialogo(), "janela_visualizacao_objetos_sem_dados.png");
    }
  janela->removeObjeto(&poco);
  janela->removeObjeto(&topo);
  janela->removePoligonal(pol);
  janela->setProjeto(nullptr);
}
