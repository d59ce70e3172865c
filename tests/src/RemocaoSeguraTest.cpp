// Removing an object while something still holds it, in a project window on Xvfb: each row of the
// table removes the object the way the user does (the object's popup "Remover", run as the click
// runs it; the Volumes, Horizontes and Fatias pages have no removal of their own) and then drives
// the holder (a redraw, a key of the editor, a slice step, a process step, clicks on a player's
// toggles, a key and a drag on the volume-rendering window's canvas). In the sanitizer build every
// row must pass without a memory error; in any build a holder that read the deleted object would
// fault on the freed pages of the volume (megabytes, so given back to the system at once).
#include "ApoioCena.h"

#include "AnimacaoFatia.h"
#include "ApoioPassos.h"
#include "CanvasEdHorizonte.h"
#include "ComparacaoFatia.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "JanelaAnimacao.h"
#include "JanelaComparacao.h"
#include "JanelaEdHorizonte.h"
#include "JanelaProcesso.h"
#include "JanelaVV.h"
#include "Laplaciano.h"
#include "Lista.h"
#include "Poligonal.h"
#include "PopupFatia.h"
#include "PopupHorizonte.h"
#include "PopupVolume.h"
#include "Probe.h"
#include "RastreadorOtimizador.h"
#include "ScnKelView.h"
#include "Semente.h"
#include "despachaPopup.h"
#include "manipulacao/ObjectSelectionHandler.h"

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

  bool noProjeto(Lista* lista, Item* item) { return lista->indiceDe(item) >= 0; }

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
  };
  for (const Linha& linha : tabela) {
    SCOPED_TRACE(std::string(linha.objeto) + " / " + linha.detentor);
    if (!noProjeto(projeto->getVolumes(), volume))
      volume = criaVolume("v", gridProjeto());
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
  janela->iniciaFiltro(&prototipo, volume);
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
  for (Objeto* o : std::vector<Objeto*>{h, volume}) {
    removePeloPopup(o, o == h ? popupDe<PopupHorizonte> : popupDe<PopupVolume>, true);
    EXPECT_EQ(titulo, "Remover");
    EXPECT_NE(texto.find(nome), std::string::npos) << texto;
  }
  EXPECT_TRUE(noProjeto(projeto->getHorizontes(), h));
  EXPECT_TRUE(noProjeto(projeto->getVolumes(), volume));
  processos_executa_passo();
  // Cancelled: the project window lets go of the tracker and its window (no leak), and the
  // horizon can go.
  const std::weak_ptr<bool> vida = rastreador->getVida();
  rastreador->termina();
  EXPECT_TRUE(ate([&]() { return !Observavel::existe(vida); })) << "the tracker is deleted";
  (void)janelaProcesso;
  removePeloPopup(h, popupDe<PopupHorizonte>, false);
  EXPECT_FALSE(noProjeto(projeto->getHorizontes(), h));
}
