// Removing an object while something still holds it, in a project window on Xvfb: each row of the
// table removes the object the way the user does (the object's popup "Remover", run as the click
// runs it; the Volumes, Horizontes and Fatias pages have no removal of their own; a colour table
// through the "Remover" of its Luts page) and then drives the holder (a redraw, a key of the
// editor, a slice step, a process step, clicks on a player's toggles, a key and a drag on the
// volume-rendering window's canvas, clicks and a drag on a table editor). In the sanitizer build
// every row must pass without a memory error; in any build a holder that read the deleted object
// would fault on the freed pages of the volume (megabytes, so given back to the system at once).
// Closing the project deletes all of it at once: the tables' holders are driven after the close,
// and after "Abrir" the volume-rendering window and the main view draw as they did before.
// In sanitizer builds the leak check is on: nothing of the program's own may be left at the end
// (GTK's, Mesa's and their libraries' blocks left aside).
#define CENA_VERIFICA_VAZAMENTOS
#include "SupressoesMesa.h"
#include "janelaprojeto/Execucoes.h"
#include "janelaprojeto/AbaLuts2D.h"
#include "janelaprojeto/AbaLuts1D.h"
#define KEL_SUPRESSOES_EXTRAS \
  KEL_SUPRESSOES_MESA \
  "leak:libglut\n"
#include "KelCtlLeakSuppressions.h"

#include "ApoioCena.h"

#include "AnimacaoFatia.h"
#include "ApoioDVPUmByte.h"
#include "ApoioPassos.h"
#include "ArquivoDVP.h"
#include "CanvasEdHorizonte.h"
#include "ComparacaoFatia.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "JanelaAnimacao.h"
#include "JanelaComparacao.h"
#include "JanelaEdHorizonte.h"
#include "JanelaLut1D.h"
#include "JanelaLut2D.h"
#include "JanelaProcesso.h"
#include "JanelaVV.h"
#include "Laplaciano.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Poligonal.h"
#include "PopupFatia.h"
#include "PopupHorizonte.h"
#include "PopupLut1D.h"
#include "PopupLut2D.h"
#include "PopupVolume.h"
#include "Probe.h"
#include "RastreadorOtimizador.h"
#include "ScnKelView.h"
#include "Semente.h"
#include "despachaPopup.h"
#include "objbrowser.h"
#include "manipulacao/ObjectSelectionHandler.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

class RemocaoSeguraTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    abreProjetoComVista();
    volume = criaVolume("v", gridProjeto());
  }

  // The popup of the object opened as a pick opens it, its menu dismissed, then its "Remover"
  // entry run as the click runs it; the message box the removal shows, when one is awaited, is
  // noted and answered. logoApos runs as soon as the entry's action has returned, before any
  // other event is handled.
  void removePeloPopup(Objeto* objeto, Popup* (*popup)(), bool comMensagem,
                       const std::function<void()>& logoApos = nullptr)
  {
    bool mostrado = false;
    fechaMenu(popup, &mostrado);
    abrePopupPicado(vista, objeto, 8.0f, 20.0f, 150.0f);
    keltest::endPendingSteps();
    ASSERT_TRUE(mostrado);
    KelElement* remover = entrada(popup()->getMenu(), "Remover");
    ASSERT_NE(remover, nullptr);
    titulo.clear();
    texto.clear();
    if (comMensagem)
      encadeia({caixa(&titulo, &texto, nullptr)});
    aciona(remover);
    if (logoApos)
      logoApos();
    keltest::endPendingSteps();
  }

  // A horizon over the whole grid of the volume, at time 100, added and announced.
  Horizonte* criaHorizonte(const char* nome)
  {
    Horizonte* h = new Horizonte();
    h->setNome(nome);
    EXPECT_TRUE(h->setGrid(gridProjeto()));
    for (int i = 0; i < h->getLinhas(); ++i)
      for (int j = 0; j < h->getColunas(); ++j)
        h->setAltura(i, j, 100.0f);
    h->setVolume(volume);
    h->setLut1D(projeto->getLut1DPadrao());
    projeto->adicionaHorizonte(h);
    anuncia(h);
    return h;
  }

  Fatia* criaFatia(VolumeUChar* v, const char* nome)
  {
    vista->tornaCorrente();
    Fatia* f = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, 20);
    f->setNome(nome);
    projeto->adicionaFatia(f);
    anuncia(f);
    return f;
  }

  // Draws the main view now, as an idle pass does.
  void redesenhaVista()
  {
    vista->redesenha();
    for (int n = 0; n < 100 && scnIdleRedraw() != KEL_RESULT_WAIT; ++n) {
    }
    settle();
  }

  bool noProjeto(const Lista* lista, Item* item) { return lista->indiceDe(item) >= 0; }

  // A real click on the player's toggle of the title.
  static void clicaToggle(JanelaPlayer* player, const char* titulo)
  {
    for (KelElement* t : todos(player->getDialogo(), KEL_CLASS_TOGGLE))
      if (str(KelGetAttribute(t, "TITLE")) == titulo) {
        GtkWidget* w = kelgtkWidget(t);
        keltest::click(w, gtk_widget_get_allocated_width(w) / 2, gtk_widget_get_allocated_height(w) / 2);
        return;
      }
    ADD_FAILURE() << "no toggle " << titulo;
  }

  // The volume-rendering window on screen (Mesa offers what its renderer needs).
  JanelaVV* janelaVV()
  {
    JanelaVV* vv = dynamic_cast<JanelaVV*>(janela->janelaVV);
    EXPECT_NE(vv, nullptr);
    if (!vv || !vv->getVisualizador())
      return nullptr;
    if (!gtk_widget_get_visible(kelgtkWidget(vv->getDialogo()))) {
      vv->mostra();
      showAndWait(vv->getDialogo(), 600, 20);
    }
    return vv;
  }

  // Drives the volume-rendering window: a redraw at once, then a key and a drag on its canvas.
  static void conduzVV(JanelaVV* vv)
  {
    vv->desenha();
    GtkWidget* canvas = kelgtkWidget(vv->getCanvas());
    gtk_widget_grab_focus(canvas);
    keltest::key(kelgtkWidget(vv->getDialogo()), GDK_KEY_a);
    const int l = gtk_widget_get_allocated_width(canvas), a = gtk_widget_get_allocated_height(canvas);
    keltest::button(canvas, GDK_BUTTON_PRESS, 1, l / 2, a / 2);
    keltest::motion(canvas, l / 2 + 20, a / 2 + 10, GDK_BUTTON1_MASK);
    keltest::button(canvas, GDK_BUTTON_RELEASE, 1, l / 2 + 20, a / 2 + 10, GDK_BUTTON1_MASK);
  }

  // Whether the condition comes true while the toolkit's events (its timers included) are
  // handled, within a deadline generous enough for a loaded machine.
  static bool ate(const std::function<bool()>& condicao)
  {
    for (int i = 0; i < 4000; ++i) {
      if (condicao())
        return true;
      drain();
      g_usleep(5000);
    }
    return condicao();
  }

  // A table of the project, named, as the pages' "Nova" adds one: orange (marks, so that it
  // is saved), opacity rising with the code.
  Lut1D* novaLut1D(const char* nome)
  {
    Lut1D* t = new Lut1D(256);
    t->insereMarca(1, 1.0f, 0.5f, 0.0f);
    t->insereMarca(254, 1.0f, 0.5f, 0.0f);
    for (int i = 0; i < 256; ++i)
      t->setOpacidade(i, i / 255.0f);
    t->setNome(nome);
    projeto->adicionaLut1D(t);
    janela->atualizaListas();
    return t;
  }
  Lut2DComEstatistica* novaLut2D(const char* nome)
  {
    auto* t = new Lut2DComEstatistica(256, 256);
    t->setNome(nome);
    projeto->adicionaLut2D(t);
    janela->atualizaListas();
    return t;
  }

  // The Luts 1D or Luts 2D page's "Remover" on the table, as its button runs it: the table's row
  // selected, the question answered "Ok".
  void removePelaPagina(Item* tabela)
  {
    const bool doisD = dynamic_cast<Lut2D*>(tabela) != nullptr;
    const Lista* itens = doisD ? projeto->getLuts2D() : projeto->getLuts1D();
    const int linha = itens->indiceDe(tabela) + 1;
    ASSERT_GT(linha, 0);
    const std::string nome = tabela->getNome();
    KelStoreAttribute(doisD ? janela->aba<AbaLuts2D>()->getLista() : janela->aba<AbaLuts1D>()->getLista(), "VALUE", std::to_string(linha).c_str());
    std::vector<std::string> pergunta;
    encadeia({alarme(1, &pergunta, nullptr)});
    if (doisD)
      janela->aba<AbaLuts2D>()->remover();
    else
      janela->aba<AbaLuts1D>()->remover();
    keltest::endPendingSteps();
    ASSERT_GE(pergunta.size(), 2u);
    EXPECT_EQ(pergunta[1], "Remover " + nome + " do projeto?");
    EXPECT_EQ(itens->indiceDe(tabela), -1);
  }

  // A chooser of the project's tables (the window's "Lut 1D", "Lut 2D", the horizon editor's
  // "Lut") answered with the table's row.
  void escolheTabela(const Lista* itens, Item* tabela, const std::function<void()>& abre)
  {
    const int linha = itens->indiceDe(tabela);
    ASSERT_GE(linha, 0);
    RespostaDeLista r;
    respondeLista(&r, linha, "ok");
    abre();
    keltest::endPendingSteps();
  }

  // The table's popup, as a right click on its leaf of the browser's "Dados" tab opens it; its
  // menu dismissed.
  void abrePopupDeTabela(Item* tabela, int tipo)
  {
    bool mostrado = false;
    if (tipo == Item::LUT1D)
      fechaMenu([]() -> Popup* { return PopupLut1D::instancia(); }, &mostrado);
    else
      fechaMenu([]() -> Popup* { return PopupLut2D::instancia(); }, &mostrado);
    abrePopupObjeto(vista, tabela, tipo);
    keltest::endPendingSteps();
    EXPECT_TRUE(mostrado);
  }

  JanelaLut1D* editor1D() const { return static_cast<JanelaLut1D*>(janela->janelaLut1D); }
  JanelaLut2D* editor2D() const { return static_cast<JanelaLut2D*>(janela->janelaLut2D); }

  // The editors driven as their canvases' callbacks drive them: a redraw, a press, a drag and a
  // release (and for the 2D editor the repaint of its table and a key).
  void conduzEditor1D()
  {
    JanelaLut1D* e = editor1D();
    e->desenha();
    e->botao('1', 1, 40, 60);
    e->movimento(80, 90);
    e->botao('1', 0, 80, 90);
  }
  void conduzEditor2D()
  {
    JanelaLut2D* e = editor2D();
    e->desenha();
    e->botao('1', 1, 100, 100);
    e->movimento(120, 120);
    e->botao('1', 0, 120, 120);
    e->notifica(nullptr);
    e->teclado(339);
  }

  // The editor of a table, shown with it.
  void editaTabela(Lut1D* t)
  {
    editor1D()->setLut1D(t);
    editor1D()->mostra();
    showAndWait(editor1D()->getDialogo(), 20, 20);
  }
  void editaTabela(Lut2DComEstatistica* t)
  {
    editor2D()->setLut2D(t);
    editor2D()->mostra();
    showAndWait(editor2D()->getDialogo(), 20, 20);
  }

  // The volume-rendering window over the volume with a slice of its own, in 1D mode with the
  // table or, given a 2D table, in 2D mode over a second volume.
  JanelaVV* vvComTabelas(Lut1D* t1, Lut2DComEstatistica* t2)
  {
    JanelaVV* vv = janelaVV();
    if (!vv)
      return nullptr;
    vv->setVolume(volume, 1);
    escolheTabela(projeto->getLuts1D(), t1, [vv]() { vv->escolheLut1D(); });
    EXPECT_EQ(vv->getLut1D(), t1);
    KelSetAttribute(vv->getElemento("Inline"), "VALUE", "ON");
    vv->alternaFatia(vv->getElemento("Inline"), 1);
    EXPECT_EQ(vv->getFatia(0)->getLut1D(), t1);
    if (t2) {
      vv->setVolume(criaVolume("secundario das tabelas", gridProjeto()), 2);
      escolheTabela(projeto->getLuts2D(), t2, [vv]() { vv->escolheLut2D(); });
      EXPECT_EQ(vv->getLut2D(), t2);
      EXPECT_EQ(vv->getModoTF(), 1);
    }
    return vv;
  }

  VolumeUChar* volume = nullptr;
  std::string titulo, texto;
};

// The popup of a kind of object.
template <class P>
Popup* popupDe()
{
  return P::instancia();
}

} // namespace

// Object kind by holder: each row's holder is driven right after the removal.
TEST_F(RemocaoSeguraTest, CadaDetentorSoltaOObjetoRemovido)
{
  struct Linha {
    const char* objeto;
    const char* detentor;
    // Builds the holder; answers the object to remove, its popup, what drives the holder at once
    // after the removal (before any event) and what checks it afterwards.
    std::function<void(Objeto**, Popup* (**)(), std::function<void()>*, std::function<void()>*)> prepara;
    // For a colour table, which no popup removes: builds the holder and answers the table.
    std::function<void(Item**, std::function<void()>*, std::function<void()>*)> preparaTabela = nullptr;
  };
  const std::vector<Linha> tabela = {
      {"horizonte", "janela de edição",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* logo, std::function<void()>* depois) {
         Horizonte* h = criaHorizonte("editado");
         JanelaEdHorizonte* editor = janela->abreEditorHorizonte(h);
         ASSERT_NE(editor, nullptr);
         settle();
         *o = h;
         *p = popupDe<PopupHorizonte>;
         // Redrawn at once, before anything else ran: the editor no longer reads the horizon.
         *logo = [editor]() { editor->repinta(); };
         *depois = [this]() {
           EXPECT_TRUE(ate([&]() { return janela->editoresHorizonte.getNumero() == 0; }))
               << "the editor closes";
         };
       }},
      {"volume", "janela de edição (tecla >)",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* logo, std::function<void()>* depois) {
         Horizonte* h = criaHorizonte("sobre o volume");
         JanelaEdHorizonte* editor = janela->abreEditorHorizonte(h);
         ASSERT_NE(editor, nullptr);
         settle();
         *o = volume;
         *p = popupDe<PopupVolume>;
         *logo = [editor]() { editor->getCanvas()->avanca(); };
         *depois = [this, h]() {
           EXPECT_TRUE(ate([&]() { return janela->editoresHorizonte.getNumero() == 0; }))
               << "the editor closes";
           EXPECT_TRUE(noProjeto(projeto->getHorizontes(), h)) << "the horizon stays, without its volume";
           EXPECT_EQ(h->getVolume(), nullptr);
         };
       }},
      {"volume comparado", "fatia de outro volume",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* /*logo*/, std::function<void()>* depois) {
         VolumeUChar* outro = criaVolume("comparado", gridProjeto());
         Fatia* f = criaFatia(volume, "propria");
         vista->tornaCorrente();
         f->setVolumeExibido(outro);
         *o = outro;
         *p = popupDe<PopupVolume>;
         *depois = [this, f]() {
           EXPECT_EQ(f->getVolumeExibido(), volume) << "back to its own volume";
           vista->tornaCorrente();
           f->setPosicao(f->getPosicao() + 3);
           redesenhaVista();
         };
       }},
      {"fatia", "rótulo de informação da vista",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* /*logo*/, std::function<void()>* depois) {
         Fatia* f = criaFatia(volume, "informada");
         vista->setInformacao(ObjectSelectionHandler::rotulo(f->getTipo(), f->ScnManipulatable::getId()).c_str(), f);
         EXPECT_NE(str(KelGetAttribute(vista->getRotuloInformacao(), "TITLE")), "");
         *o = f;
         *p = popupDe<PopupFatia>;
         *depois = [this]() {
           EXPECT_EQ(str(KelGetAttribute(vista->getRotuloInformacao(), "TITLE")), "") << "the label forgets it";
           redesenhaVista();
         };
       }},
      {"volume", "vista, fatia, probe e poligonal",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* /*logo*/, std::function<void()>* depois) {
         Fatia* f = criaFatia(volume, "dependente");
         vista->tornaCorrente();
         Probe* probe = new Probe(volume, projeto->getLut1DPadrao(), 110, 150, 15, 30, 10, 40);
         probe->setNome("probe");
         projeto->adicionaProbe(probe);
         anuncia(probe);
         Poligonal* poligonal = vista->criaPoligonal(volume, "poligonal");
         ASSERT_NE(poligonal, nullptr);
         redesenhaVista();
         *o = volume;
         *p = popupDe<PopupVolume>;
         *depois = [this, f, probe, poligonal]() {
           EXPECT_FALSE(noProjeto(projeto->getFatias(), f));
           EXPECT_FALSE(noProjeto(projeto->getProbes(), probe));
           EXPECT_FALSE(noProjeto(projeto->getPoligonais(), poligonal));
           redesenhaVista();
         };
       }},
      {"fatia", "player (animação)",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* logo, std::function<void()>* depois) {
         Fatia* f = criaFatia(volume, "animada");
         auto* animacao = new AnimacaoFatia();
         animacao->configura(0, 1, 1, 41, 2);
         animacao->iniciaAnimacao(f, 101);
         auto* player = new JanelaAnimacao(animacao);
         player->mostra();
         showAndWait(player->getDialogo(), 20, 500);
         processos_executa_passo();
         const std::weak_ptr<bool> vida = animacao->getVida();
         *o = f;
         *p = popupDe<PopupFatia>;
         // Its toggles clicked and a step taken at once, before any event.
         *logo = [this, player]() {
           clicaToggle(player, "fim");
           clicaToggle(player, "Continua");
           processos_executa_passo();
           drain();
         };
         *depois = [this, vida]() {
           EXPECT_TRUE(ate([&]() { return !Observavel::existe(vida); })) << "the player ends and is released";
           EXPECT_EQ(processos_numero(), 0);
           redesenhaVista();
         };
       }},
      {"volume comparado", "player (comparação)",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* logo, std::function<void()>* depois) {
         VolumeUChar* outro = criaVolume("comparado no player", gridProjeto());
         Fatia* f = criaFatia(volume, "comparada");
         auto* comparacao = new ComparacaoFatia();
         auto* volumes = new Lista();
         volumes->adiciona(volume);
         volumes->adiciona(outro);
         comparacao->configura(0, volumes);
         vista->tornaCorrente();
         comparacao->iniciaComparacao(f);
         auto* player = new JanelaComparacao(comparacao);
         player->mostra();
         showAndWait(player->getDialogo(), 20, 500);
         vista->tornaCorrente();
         for (int n = 0; n < 4 && f->getVolumeExibido() != outro; ++n)
           processos_executa_passo();
         ASSERT_EQ(f->getVolumeExibido(), outro);
         const std::weak_ptr<bool> vida = comparacao->getVida();
         *o = outro;
         *p = popupDe<PopupVolume>;
         *logo = [this, player]() {
           vista->tornaCorrente();
           clicaToggle(player, "fim");
           clicaToggle(player, "Continua");
           processos_executa_passo();
           processos_executa_passo();
           drain();
         };
         *depois = [this, f, player, vida]() {
           EXPECT_EQ(f->getVolumeExibido(), volume) << "the slice shows its own volume";
           EXPECT_TRUE(Observavel::existe(vida)) << "the comparison goes on over the volumes left";
           redesenhaVista();
           clicaToggle(player, "Cancela");
           EXPECT_TRUE(ate([&]() { return !Observavel::existe(vida); })) << "cancelled, the player is released";
         };
       }},
      {"volume", "janela de visualização volumétrica",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* logo, std::function<void()>* depois) {
         JanelaVV* vv = janelaVV();
         ASSERT_NE(vv, nullptr);
         vv->setVolume(volume, 1);
         ASSERT_EQ(vv->getVolume(), volume);
         // A slice of its own over the volume.
         KelSetAttribute(vv->getElemento("Inline"), "VALUE", "ON");
         vv->alternaFatia(vv->getElemento("Inline"), 1);
         *o = volume;
         *p = popupDe<PopupVolume>;
         *logo = [vv]() { conduzVV(vv); };
         *depois = [this, vv]() {
           EXPECT_EQ(vv->getVolume(), nullptr) << "the window lets the volume go";
           conduzVV(vv);
           settle();
         };
       }},
      {"volume secundário", "janela de visualização volumétrica",
       [&](Objeto** o, Popup* (**p)(), std::function<void()>* logo, std::function<void()>* depois) {
         JanelaVV* vv = janelaVV();
         ASSERT_NE(vv, nullptr);
         VolumeUChar* secundario = criaVolume("secundario", gridProjeto());
         vv->setVolume(volume, 1);
         vv->setVolume(secundario, 2);
         *o = secundario;
         *p = popupDe<PopupVolume>;
         *logo = [vv]() { conduzVV(vv); };
         *depois = [this, vv]() {
           EXPECT_EQ(vv->getVolume(), volume) << "the primary volume stays";
           conduzVV(vv);
           settle();
           vv->setVolume(nullptr, 1);
         };
       }},
      {"Lut1D", "editor de tabela 1D", nullptr,
       [&](Item** t, std::function<void()>* logo, std::function<void()>* depois) {
         Lut1D* lut = novaLut1D("editada");
         editaTabela(lut);
         *t = lut;
         *logo = [this]() { conduzEditor1D(); };
         *depois = [this]() {
           EXPECT_EQ(editor1D()->getLut1D(), nullptr);
           conduzEditor1D();
         };
       }},
      {"Lut2D", "editor de tabela 2D", nullptr,
       [&](Item** t, std::function<void()>* logo, std::function<void()>* depois) {
         Lut2DComEstatistica* lut = novaLut2D("editada 2D");
         editaTabela(lut);
         *t = lut;
         *logo = [this]() { conduzEditor2D(); };
         *depois = [this]() {
           EXPECT_EQ(editor2D()->getLut2D(), nullptr);
           conduzEditor2D();
         };
       }},
      {"Lut1D", "janela de edição de horizonte (seu \"Lut\", tecla >)", nullptr,
       [&](Item** t, std::function<void()>* logo, std::function<void()>* depois) {
         Lut1D* lut = novaLut1D("do editor");
         JanelaEdHorizonte* editor = janela->abreEditorHorizonte(criaHorizonte("colorido"));
         ASSERT_NE(editor, nullptr);
         settle();
         CanvasEdHorizonte* canvas = editor->getCanvas();
         escolheTabela(projeto->getLuts1D(), lut, [canvas]() { canvas->escolheLut(); });
         ASSERT_EQ(canvas->getLut(), lut);
         *t = lut;
         *logo = [canvas]() { canvas->avanca(); };
         *depois = [this, editor, canvas]() {
           canvas->avanca();
           EXPECT_EQ(canvas->getLut(), projeto->getLut1DPadrao()) << "back to the project's default table";
           EXPECT_EQ(janela->editoresHorizonte.getNumero(), 1) << "the editor stays";
           editor->esconde();
         };
       }},
      {"Lut1D", "janela de visualização volumétrica (modo 1D, fatia)", nullptr,
       [&](Item** t, std::function<void()>* logo, std::function<void()>* depois) {
         Lut1D* lut = novaLut1D("volumetrica");
         JanelaVV* vv = vvComTabelas(lut, nullptr);
         ASSERT_NE(vv, nullptr);
         *t = lut;
         *logo = [vv]() { conduzVV(vv); };
         *depois = [this, vv]() {
           EXPECT_EQ(vv->getLut1D(), projeto->getLut1DPadrao());
           EXPECT_EQ(vv->getFatia(0)->getLut1D(), projeto->getLut1DPadrao());
           conduzVV(vv);
           vv->setVolume(nullptr, 1);
         };
       }},
      {"Lut1D", "janela de visualização volumétrica (modo 2D, fatia)", nullptr,
       [&](Item** t, std::function<void()>* logo, std::function<void()>* depois) {
         Lut1D* lut = novaLut1D("sob a 2D");
         JanelaVV* vv = vvComTabelas(lut, novaLut2D("por cima"));
         ASSERT_NE(vv, nullptr);
         *t = lut;
         *logo = [vv]() { conduzVV(vv); };
         *depois = [this, vv]() {
           EXPECT_EQ(vv->getModoTF(), 1) << "still rendering with its 2D table";
           EXPECT_EQ(vv->getFatia(0)->getLut1D(), projeto->getLut1DPadrao()) << "the slice lets the table go";
           conduzVV(vv);
           vv->setVolume(nullptr, 1);
         };
       }},
      {"Lut2D", "janela de visualização volumétrica", nullptr,
       [&](Item** t, std::function<void()>* logo, std::function<void()>* depois) {
         Lut2DComEstatistica* lut = novaLut2D("renderizada");
         JanelaVV* vv = vvComTabelas(novaLut1D("sob a renderizada"), lut);
         ASSERT_NE(vv, nullptr);
         *t = lut;
         *logo = [vv]() { conduzVV(vv); };
         *depois = [vv]() {
           EXPECT_EQ(vv->getLut2D(), nullptr);
           EXPECT_EQ(vv->getModoTF(), 0) << "back to its 1D table";
           conduzVV(vv);
           vv->setVolume(nullptr, 1);
         };
       }},
      {"Lut1D", "popup da tabela (aba Dados do navegador)", nullptr,
       [&](Item** t, std::function<void()>* /*logo*/, std::function<void()>* depois) {
         Lut1D* lut = novaLut1D("do popup");
         abrePopupDeTabela(lut, Item::LUT1D);
         ASSERT_EQ(PopupLut1D::instancia()->getLut(), lut);
         *t = lut;
         *depois = [this]() {
           EXPECT_EQ(PopupLut1D::instancia()->getLut(), nullptr);
           Lut1D* editada = editor1D()->getLut1D();
           PopupLut1D::instancia()->editar();
           PopupLut1D::instancia()->salvar();
           EXPECT_EQ(editor1D()->getLut1D(), editada) << "nothing is edited";
         };
       }},
      {"Lut2D", "popup da tabela (aba Dados do navegador)", nullptr,
       [&](Item** t, std::function<void()>* /*logo*/, std::function<void()>* depois) {
         Lut2DComEstatistica* lut = novaLut2D("do popup 2D");
         abrePopupDeTabela(lut, Item::LUT2D);
         ASSERT_EQ(PopupLut2D::instancia()->getLut(), lut);
         *t = lut;
         *depois = [this]() {
           EXPECT_EQ(PopupLut2D::instancia()->getLut(), nullptr);
           Lut2DComEstatistica* editada = editor2D()->getLut2D();
           PopupLut2D::instancia()->editar();
           PopupLut2D::instancia()->salvar();
           EXPECT_EQ(editor2D()->getLut2D(), editada) << "nothing is edited";
         };
       }},
      {"Lut1D", "aba Dados do navegador", nullptr,
       [&](Item** t, std::function<void()>* /*logo*/, std::function<void()>* depois) {
         Lut1D* lut = novaLut1D("no navegador");
         vista->adicionaDado(lut);
         ASSERT_NE(vista->getBrowser()->getRaizDados()->findLeaf(lut, true), nullptr);
         *t = lut;
         *depois = [this, lut]() {
           EXPECT_EQ(vista->getBrowser()->getRaizDados()->findLeaf(lut, true), nullptr) << "its leaf goes";
         };
       }},
  };
  for (const Linha& linha : tabela) {
    SCOPED_TRACE(std::string(linha.objeto) + " / " + linha.detentor);
    if (!noProjeto(projeto->getVolumes(), volume))
      volume = criaVolume("v", gridProjeto());
    if (linha.preparaTabela) {
      Item* t = nullptr;
      std::function<void()> logo, depois;
      linha.preparaTabela(&t, &logo, &depois);
      ASSERT_NE(t, nullptr);
      removePelaPagina(t);
      if (logo)
        logo();
      keltest::endPendingSteps();
      depois();
      continue;
    }
    Objeto* objeto = nullptr;
    Popup* (*popup)() = nullptr;
    std::function<void()> logo, depois;
    linha.prepara(&objeto, &popup, &logo, &depois);
    ASSERT_NE(objeto, nullptr);
    removePeloPopup(objeto, popup, false, logo);
    depois();
  }
}

// A running process keeps what it reads: the removal is refused with a message naming the
// process, and once the process is cancelled the same removal goes through.
TEST_F(RemocaoSeguraTest, ProcessoEmExecucaoRecusaARemocao)
{
  // A filter through the project window, as its Volumes page starts it.
  Laplaciano prototipo;
  janela->getExecucoes().iniciaFiltro(&prototipo, volume);
  ASSERT_EQ(processos_numero(), 1);
  Processo* filtro = processos_processo(0);
  char nome[Processo::TAMANHO_NOME];
  filtro->getNome(nome);
  removePeloPopup(volume, popupDe<PopupVolume>, true);
  EXPECT_EQ(titulo, "Remover");
  EXPECT_NE(texto.find(nome), std::string::npos) << texto;
  EXPECT_NE(texto.find("em uso pelo processo"), std::string::npos) << texto;
  ASSERT_TRUE(noProjeto(projeto->getVolumes(), volume));
  processos_executa_passo();
  filtro->termina();
  settle();
  removePeloPopup(volume, popupDe<PopupVolume>, false);
  EXPECT_FALSE(noProjeto(projeto->getVolumes(), volume));
  processos_executa_passo();

  // A tracking: neither its horizon nor its volume leaves while it runs.
  volume = criaVolume("rastreado", gridProjeto());
  Horizonte* h = new Horizonte();
  h->setNome("rastreado");
  projeto->adicionaHorizonte(h);
  anuncia(h);
  Semente s(150, 30, 100.0f);
  Lista sementes;
  sementes.adiciona(&s);
  auto* rastreador = new RastreadorOtimizador();
  auto* janelaProcesso = new JanelaProcesso(rastreador, janela.get());
  rastreador->inicia(h, volume, &sementes);
  sementes.limpa();
  rastreador->getNome(nome);
  const std::weak_ptr<bool> vida = rastreador->getVida();
  for (Objeto* o : std::vector<Objeto*>{h, volume}) {
    removePeloPopup(o, o == h ? popupDe<PopupHorizonte> : popupDe<PopupVolume>, true);
    EXPECT_EQ(titulo, "Remover");
    EXPECT_NE(texto.find(nome), std::string::npos) << texto;
  }
  EXPECT_TRUE(noProjeto(projeto->getHorizontes(), h));
  EXPECT_TRUE(noProjeto(projeto->getVolumes(), volume));
  processos_executa_passo();
  // Cancelled: the project window lets go of the tracker and its window (no leak), and the
  // horizon can go. Over a flat volume the tracker may have found its end by itself in the
  // loop's passes of the popups, and the window let go of it then.
  if (Observavel::existe(vida))
    rastreador->termina();
  EXPECT_TRUE(ate([&]() { return !Observavel::existe(vida); })) << "the tracker is deleted";
  (void)janelaProcesso;
  removePeloPopup(h, popupDe<PopupHorizonte>, false);
  EXPECT_FALSE(noProjeto(projeto->getHorizontes(), h));
}

// Closing the project deletes every table it holds: each window that kept one lets it go, and is
// driven right after the close as the user would (the editors' canvases drawn, clicked and
// dragged; the volume-rendering window's canvas drawn, a key and a drag). The table editors are
// hidden without a table, the horizon editor that had chosen a table closes, and the
// volume-rendering window keeps neither volume, tables nor slices.
TEST_F(RemocaoSeguraTest, FecharProjetoSoltaAsTabelas)
{
  Lut1D* t1 = novaLut1D("editada");
  Lut2DComEstatistica* t2 = novaLut2D("editada 2D");
  editaTabela(t1);
  editaTabela(t2);
  JanelaEdHorizonte* editorHorizonte = janela->abreEditorHorizonte(criaHorizonte("colorido"));
  ASSERT_NE(editorHorizonte, nullptr);
  settle();
  escolheTabela(projeto->getLuts1D(), t1, [editorHorizonte]() { editorHorizonte->getCanvas()->escolheLut(); });
  JanelaVV* vv = vvComTabelas(t1, t2);
  ASSERT_NE(vv, nullptr);

  std::vector<std::string> pergunta;
  encadeia({alarme(1, &pergunta, nullptr)});
  ASSERT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  projeto = nullptr;
  conduzEditor1D();
  conduzEditor2D();
  conduzVV(vv);
  settle();

  EXPECT_EQ(editor1D()->getLut1D(), nullptr);
  EXPECT_EQ(editor2D()->getLut2D(), nullptr);
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(editor1D()->getDialogo()))) << "the 1D editor is hidden";
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(editor2D()->getDialogo()))) << "the 2D editor is hidden";
  EXPECT_EQ(janela->editoresHorizonte.getNumero(), 0);
  EXPECT_EQ(vv->getVolume(), nullptr);
  EXPECT_EQ(vv->getLut1D(), nullptr);
  EXPECT_EQ(vv->getLut2D(), nullptr);
  EXPECT_EQ(vv->getFatia(0), nullptr);
}

namespace {

// A project saved, closed and opened again through the project window, its volume read from a
// one-byte file, so that it comes back.
class ReaberturaTest : public RemocaoSeguraTest {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    abreProjetoComVista();
    const GridVolumetrico g(100, 160, 2, 10, 40, 1, 0.0f, 240.0f, 4.0f);
    auto* arquivo = new ArquivoDVP(escreveDVPUmByte(diretorio + "/bytes.dvp", g).c_str());
    arquivo->setNome("bytes");
    projeto->adicionaArquivo(arquivo);
    volume = new VolumeUChar(arquivo, g);
    volume->setNome("lido");
    anuncia(volume);
  }

  // The GL canvas as the X server shows it, rows top-down, once its drawing is finished.
  static std::vector<unsigned char> tela(KelElement* canvas)
  {
    glFinish();
    settle();
    GtkWidget* c = kelgtkWidget(canvas);
    return rgbOnScreen(c);
  }

  // Pixels that differ by more than the tolerance in some channel.
  static int diferentes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerancia = 2)
  {
    if (a.size() != b.size())
      return -1;
    int n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
      n += std::abs(a[i] - b[i]) > tolerancia || std::abs(a[i + 1] - b[i + 1]) > tolerancia ||
           std::abs(a[i + 2] - b[i + 2]) > tolerancia;
    return n;
  }

  // Pixels other than the background's (the first pixel's).
  static int desenhados(const std::vector<unsigned char>& a)
  {
    int n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
      n += a[i] != a[0] || a[i + 1] != a[1] || a[i + 2] != a[2];
    return n;
  }

  // The window's volume and 1D table chosen through its buttons' choosers, then drawn.
  std::vector<unsigned char> desenhaVV(JanelaVV* vv, Lut1D* lut)
  {
    escolheTabela(projeto->getVolumes(), projeto->getVolumes()->get(0), [vv]() { vv->escolheVolume(1); });
    EXPECT_NE(vv->getVolume(), nullptr);
    escolheTabela(projeto->getLuts1D(), lut, [vv]() { vv->escolheLut1D(); });
    EXPECT_EQ(vv->getLut1D(), lut);
    vv->desenha();
    return tela(vv->getCanvas());
  }

  // The entry of the project window's "Projeto" menu, activated as a click activates it.
  void aciona(const std::string& titulo)
  {
    KelElement* item = itemDeMenu(janela->menu, titulo);
    ASSERT_NE(item, nullptr) << titulo;
    gtk_menu_item_activate(GTK_MENU_ITEM(kelgtkWidget(item)));
  }
  static KelElement* itemDeMenu(KelElement* menu, const std::string& titulo)
  {
    for (KelElement* c = menu ? menu->firstChild : nullptr; c; c = c->nextSibling) {
      const char* t = KelGetAttribute(c, "TITLE");
      if (t && titulo == t && c->className != KEL_CLASS_SUBMENU)
        return c;
      if (KelElement* e = itemDeMenu(c, titulo))
        return e;
    }
    return nullptr;
  }

  // The main view in its isometric position framing the project, as its buttons put it.
  std::vector<unsigned char> desenhaVista()
  {
    vista->vistaIsometrica();
    vista->enquadra();
    redesenhaVista();
    return tela(vista->getCanvas());
  }
};

} // namespace

// With the volume-rendering window open on the project's volume and a table of its own, and a
// slice in the main view: the "Projeto" menu's "Salvar", "Fechar", "Abrir" (the dialogs
// answered), then the same volume and table chosen again. The window and the view draw what
// they drew before the close.
TEST_F(ReaberturaTest, JanelasDesenhamComoAntesDeFechar)
{
  Lut1D* laranja = novaLut1D("laranja");
  Fatia* fatia = criaFatia(volume, "inline");
  fatia->setLut1D(laranja);
  JanelaVV* vv = janelaVV();
  ASSERT_NE(vv, nullptr);
  const std::vector<unsigned char> vvAntes = desenhaVV(vv, laranja);
  const std::vector<unsigned char> vistaAntes = desenhaVista();
  EXPECT_GT(desenhados(vvAntes), 1000) << "the volume is drawn";
  EXPECT_GT(desenhados(vistaAntes), 1000) << "the slice is drawn";
  fotografaTela(vv->getDialogo(), "reabertura_vv_antes.png");
  fotografaTela(vista->getDialogo(), "reabertura_vista_antes.png");

  aciona("Salvar");
  const std::string pcq = diretorio + "/cena.pcq";
  ASSERT_EQ(access(pcq.c_str(), F_OK), 0) << pcq;
  passos::roteiro({passos::alarme("Projeto", 1)});
  aciona("Fechar");
  keltest::endPendingSteps();
  ASSERT_EQ(janela->projeto, nullptr);
  // Drawn while the project is closed (a key or a drag would move its camera).
  vv->desenha();
  passos::roteiro({passos::arquivo(pcq)});
  aciona("Abrir");
  keltest::endPendingSteps();
  // Its volume is read again from its file as a process: the project comes with its end.
  ASSERT_TRUE(stepUntil([&] { return processos_numero() == 0 && janela->projeto != nullptr; }));
  projeto = janela->projeto;
  ASSERT_NE(projeto, nullptr);
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
  Lut1D* reaberta = nullptr;
  for (int i = 0; i < projeto->getLuts1D()->getNumero(); ++i)
    if (std::string(projeto->getLuts1D()->get(i)->getNome()) == "laranja")
      reaberta = static_cast<Lut1D*>(projeto->getLuts1D()->get(i));
  ASSERT_NE(reaberta, nullptr);
  ASSERT_EQ(projeto->getFatias()->getNumero(), 1);
  EXPECT_EQ(static_cast<Fatia*>(projeto->getFatias()->get(0))->getLut1D(), reaberta) << "the slice keeps its table";

  const std::vector<unsigned char> vvDepois = desenhaVV(vv, reaberta);
  const std::vector<unsigned char> vistaDepois = desenhaVista();
  fotografaTela(vv->getDialogo(), "reabertura_vv_depois.png");
  fotografaTela(vista->getDialogo(), "reabertura_vista_depois.png");
  EXPECT_EQ(diferentes(vvAntes, vvDepois), 0) << "the volume-rendering window draws as before";
  EXPECT_EQ(diferentes(vistaAntes, vistaDepois), 0) << "the main view's slice draws as before";
}
