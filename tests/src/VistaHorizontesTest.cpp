// The main 3D view keeps its horizons ready to draw from one frame to the next: after each change
// of one horizon (its nodes, its table's colours, another table, its mode, its increments, its
// place, hidden and shown again, its outline shown and hidden, removed, deleted) or a horizon
// added, the view that drew the frames before shows on its next frame exactly what a view made anew
// over the same scene shows, pixel for pixel, and the change is seen. The horizons' changes are
// made through their own operations alone, with no notice to the window: the redraw is asked as any
// other. A scene of 250 small horizons on two tables, so that the kept draws are cut into several
// blocks; Xvfb with Mesa, the pictures read back before the swap.
#include "ApoioDialogos.h"
#include "CapturaGL.h"

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "ScnKelCanvas.h"
#include "ScnKelView.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "processos.h"

#include <functional>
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

const int TIRAS_INLINE = 25, TIRAS_CROSSLINE = 10;

GridVolumetrico gridDoProjeto()
{
  GridVolumetrico g(100, 300, 2, 10, 50, 1, 0.0f, 100.0f, 4.0f);
  g.setCantos(0, 0, 400, 0, 400, 200, 0, 200);
  return g;
}

// A view with its picture taken at each frame.
struct Vista {
  Vista() : janela(new JanelaVisualizacao()) { janela->getCanvas3D()->addHandler(&captura); }
  ~Vista()
  {
    janela->getCanvas3D()->removeHandler(&captura);
    janela.reset();
  }
  CapturaGL captura;
  std::unique_ptr<JanelaVisualizacao> janela;
};

class VistaHorizontesTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    KelGLCanvasOpen();
    criaImagens();
    processos_inicia();
    tabelaB.insereMarca(0, 1.0f, 0.2f, 0.1f);
    tabelaB.insereMarca(255, 0.1f, 0.9f, 0.3f);
  }
  void TearDown() override
  {
    for (auto& h : horizontes)
      h.reset();
    DialogoFixture::TearDown();
  }

  // Idle passes until nothing is left to do.
  static void esvazia()
  {
    for (int n = 0; n < 100 && scnIdleRedraw() != KEL_RESULT_WAIT; ++n) {
    }
  }

  // The view shown from the top, fitted to the survey, over the scene (in the order given); one
  // frame drawn.
  void prepara(Vista& v, const std::vector<Horizonte*>& cena)
  {
    v.janela->setGrid(gridDoProjeto());
    for (Horizonte* h : cena)
      v.janela->adicionaObjeto(h);
    v.janela->mostra();
    showAndWait(v.janela->getDialogo());
    v.janela->vistaSuperior();
    v.janela->enquadra();
    esvazia();
  }

  std::vector<unsigned char> quadro(Vista& v)
  {
    v.captura.desenhos = 0;
    v.janela->redesenha();
    esvazia();
    EXPECT_EQ(v.captura.desenhos, 1);
    return v.captura.rgb;
  }

  // A 4 x 4 lattice over a tile of the survey, its attribute and height from its place.
  Horizonte* novoHorizonte(int a, int b, Lut1D* tabela)
  {
    horizontes.emplace_back(new Horizonte());
    Horizonte* h = horizontes.back().get();
    h->setNome(("h_" + std::to_string(a) + "_" + std::to_string(b)).c_str());
    h->setGrid(GridVolumetrico(100 + 8 * a, 106 + 8 * a, 2, 10 + 4 * b, 13 + 4 * b, 1, 0.0f, 100.0f, 4.0f));
    for (int r = 0; r < h->getLinhas(); ++r)
      for (int c = 0; c < h->getColunas(); ++c) {
        h->setAtributo(r, c, (a * 10 + b * 25 + r * 3) % 256);
        h->setAltura(r, c, 5.0f + 3.0f * a + 2.0f * b + c);
      }
    h->atualizaFaixaTempo();
    h->atualizaMalha();
    h->atualizaVertices();
    h->setLut1D(tabela);
    return h;
  }

  Lut1D tabelaA{256}, tabelaB{256};
  std::vector<std::unique_ptr<Horizonte>> horizontes;
};

size_t diferentes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
  if (a.size() != b.size())
    return a.size() + b.size();
  size_t n = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3)
    n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return n;
}

} // namespace

TEST_F(VistaHorizontesTest, CadaMudancaApareceComoNumaVistaNova)
{
  std::vector<Horizonte*> cena;
  // Runs of horizons on one table, then on the other.
  for (int a = 0; a < TIRAS_INLINE; ++a)
    for (int b = 0; b < TIRAS_CROSSLINE; ++b)
      cena.push_back(novoHorizonte(a, b, (a / 3) % 2 == 0 ? &tabelaA : &tabelaB));
  Vista mantida;
  prepara(mantida, cena);
  std::vector<unsigned char> antes = quadro(mantida);
  ASSERT_FALSE(antes.empty());
  ASSERT_TRUE(mantida.captura.temOutraCor(0, 0, 0)) << "the horizons are drawn";

  Horizonte* h = cena[37];
  Horizonte* outro = cena[180];
  Horizonte* novo = nullptr;
  Horizonte* contornado = cena[60];
  struct Mudanca {
    const char* nome;
    std::function<void()> faz;
  };
  const std::vector<Mudanca> mudancas = {
      {"nodes",
       [&] {
         for (int r = 0; r < h->getLinhas(); ++r)
           for (int c = 0; c < h->getColunas(); ++c)
             h->setAtributo(r, c, 250 - h->getAtributo(r, c));
       }},
      {"nodes, a frame, and nodes again",
       [&] {
         // The second change comes after the kept view took the first one's notice.
         outro->setAtributo(1, 1, 255);
         quadro(mantida);
         outro->setAtributo(1, 2, 0);
       }},
      {"an undefined node",
       [&] {
         outro->setAtributo(2, 2, -1);
       }},
      {"table's colours",
       [&] {
         tabelaB.insereMarca(128, 0.9f, 0.9f, 0.0f);
         tabelaB.notificaObservadores(nullptr);
       }},
      {"another table",
       [&] {
         h->setLut1D(&tabelaA);
       }},
      {"no table",
       [&] {
         outro->setLut1D(nullptr);
       }},
      {"mode by height",
       [&] {
         h->setVisualizacao(1);
       }},
      {"heights",
       [&] {
         for (int r = 0; r < h->getLinhas(); ++r)
           for (int c = 0; c < h->getColunas(); ++c)
             h->setAltura(r, c, 90.0f - 5.0f * r);
         h->atualizaFaixaTempo();
         h->atualizaMalha();
         h->atualizaVertices();
       }},
      {"increments",
       [&] {
         outro->setIncrementos(2, 1);
       }},
      {"moved",
       [&] {
         GridVolumetrico* g = h->getGrid();
         g->setCrosslineInicial(g->getCrosslineInicial() + 1);
       }},
      {"hidden",
       [&] {
         cena[100]->esconde();
       }},
      {"shown again",
       [&] {
         cena[100]->mostra();
       }},
      {"outline shown",
       [&] {
         contornado->mostraGrid();
       }},
      {"outline hidden and a neighbour's nodes",
       [&] {
         contornado->escondeGrid();
         for (int c = 0; c < cena[61]->getColunas(); ++c)
           cena[61]->setAltura(1, c, 99.0f);
         cena[61]->atualizaMalha();
         cena[61]->atualizaVertices();
       }},
      {"removed",
       [&] {
         mantida.janela->removeObjeto(cena[120]);
         cena.erase(cena.begin() + 120);
       }},
      {"deleted",
       [&] {
         Horizonte* fim = cena[140];
         mantida.janela->removeObjeto(fim);
         cena.erase(cena.begin() + 140);
         for (auto& u : horizontes)
           if (u.get() == fim)
             u.reset();
       }},
      {"added",
       [&] {
         novo = novoHorizonte(12, 0, &tabelaA);
         for (int r = 0; r < novo->getLinhas(); ++r)
           for (int c = 0; c < novo->getColunas(); ++c)
             novo->setAltura(r, c, 99.0f);
         novo->atualizaFaixaTempo();
         novo->atualizaMalha();
         novo->atualizaVertices();
         novo->setAtributo(1, 1, 255);
         mantida.janela->adicionaObjeto(novo);
         cena.push_back(novo);
       }},
  };
  for (const Mudanca& m : mudancas) {
    m.faz();
    const std::vector<unsigned char> depois = quadro(mantida);
    EXPECT_GT(diferentes(antes, depois), 0u) << m.nome << ": the change is seen";
    Vista nova;
    prepara(nova, cena);
    const std::vector<unsigned char> certo = quadro(nova);
    const size_t erros = diferentes(depois, certo);
    EXPECT_EQ(erros, 0u) << m.nome << ": the kept view shows what a new view shows";
    if (erros != 0) {
      fotografaTela(mantida.janela->getDialogo(), "vista_horizontes_mantida.png");
      fotografaTela(nova.janela->getDialogo(), "vista_horizontes_nova.png");
    }
    antes = depois;
  }
}
