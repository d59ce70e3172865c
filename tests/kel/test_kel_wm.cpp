// Dialogs under a window manager (openbox, on an X server of this program's own): a modal popup and
// the file chooser opened from a window by a real click are transient for that window (the
// WM_TRANSIENT_FOR hint read back from the X server, as xprop shows it), stacked above it,
// centred on it and, frame included, inside the work area (_NET_WORKAREA); a dialog kept between
// showings is centred again on each window it is opened from; while a modal popup
// or message box is up, the part of another window it uncovers is drawn again; in a save
// chooser opened right after a question, Return typed at once after the name saves.
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"
#include "ServidorX.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{

Display* xdpy()
{
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

ServidorX servidor()
{
  return ServidorX(xdpy());
}

Window xidOf(GtkWidget* w)
{
  GdkWindow* g = w ? gtk_widget_get_window(w) : nullptr;
  return g ? GDK_WINDOW_XID(g) : None;
}

// An X server of this program's own: a window manager changes how every window is placed and
// leaves its marks on the root window, which the other tests' servers must never see.
class ServidorProprio : public ::testing::Environment
{
public:
  void SetUp() override
  {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
      return;
    pid = iniciaXvfb("1280x1024", 20);
  }
  void TearDown() override
  {
    if (pid > 0)
    {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

private:
  pid_t pid = -1;
};

::testing::Environment* const ambiente = ::testing::AddGlobalTestEnvironment(new ServidorProprio);

// The window manager for one test: started, and ended with the test.
class Openbox
{
public:
  static bool instalado() { return std::system("command -v openbox >/dev/null 2>&1") == 0; }
  // Whether it came up (its work area and check window set) within 30 s, for a loaded machine.
  bool inicia()
  {
    pid = iniciaOpenbox();
    const Window raiz = DefaultRootWindow(xdpy());
    for (const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC; g_get_monotonic_time() < limite;)
    {
      if (servidor().propriedade(raiz, "_NET_WORKAREA").size() >= 4 &&
          !servidor().propriedade(raiz, "_NET_SUPPORTING_WM_CHECK").empty())
        return true;
      g_usleep(10000);
      while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
    }
    return false;
  }
  ~Openbox()
  {
    if (pid > 0)
    {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

private:
  pid_t pid = -1;
};

// A click as the hand gives it: the pointer moved onto the widget's centre, pressed, released.
void cliqueReal(GtkWidget* w)
{
  const GdkRectangle r = {0, 0, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w)};
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
  int dx = 0, dy = 0;
  gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, &dx, &dy);
  if (!gtk_widget_get_has_window(w))
  {
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    dx = a.x;
    dy = a.y;
  }
  // From elsewhere first: the button learns that the pointer came in.
  // A button still lit from an earlier click (the leave reaches it only when the server sends
  // it, late on a loaded machine) would let the press below go before the pointer is over it.
  XTestFakeMotionEvent(xdpy(), -1, 0, 0, 0);
  XFlush(xdpy());
  const gint64 fora = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  do
  {
    g_usleep(2000);
    while (g_main_context_pending(nullptr))
      g_main_context_iteration(nullptr, FALSE);
  } while (GTK_IS_BUTTON(w) && (gtk_widget_get_state_flags(w) & GTK_STATE_FLAG_PRELIGHT) &&
           g_get_monotonic_time() < fora);
  XTestFakeMotionEvent(xdpy(), -1, x + dx + r.width / 2, y + dy + r.height / 2, 0);
  XFlush(xdpy());
  // The press goes where the server sees the pointer: while the frame of a dialog that has just
  // closed still covers the button, it would land there. The button lights up once the pointer
  // is really over it.
  const gint64 fim = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  do
  {
    g_usleep(2000);
    while (g_main_context_pending(nullptr))
      g_main_context_iteration(nullptr, FALSE);
  } while (GTK_IS_BUTTON(w) && !(gtk_widget_get_state_flags(w) & GTK_STATE_FLAG_PRELIGHT) &&
           g_get_monotonic_time() < fim);
  XTestFakeButtonEvent(xdpy(), 1, True, 0);
  XTestFakeButtonEvent(xdpy(), 1, False, 0);
  XFlush(xdpy());
}

std::function<void()> acaoDoBotao;

int abre_act(KelElement*)
{
  if (acaoDoBotao)
    acaoDoBotao();
  return KEL_RESULT_DEFAULT;
}

// The window manager has framed the window and it is on screen.
bool emolduradaEVisivel(GtkWidget* w)
{
  return w && gtk_widget_get_mapped(w) && servidor().propriedade(xidOf(w), "_NET_FRAME_EXTENTS").size() == 4;
}

class KelSobGerenciador : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    if (!Openbox::instalado())
      GTEST_SKIP() << "openbox is missing";
    ASSERT_TRUE(wm.inicia()) << "openbox did not start";
    area = servidor().areaDeTrabalho();
    KelSetFunction("wm_abre_act", KelToCallback(abre_act));
  }
  void TearDown() override
  {
    keltest::endPendingSteps();
    acaoDoBotao = nullptr;
    KelGuiFixture::TearDown();
  }

  // A real click on the button, whose action is acao (it opens what the test's steps answer);
  // events are handled until the action has returned, then the steps left are dropped.
  void clicaEEspera(KelElement* botao, const std::function<void()>& acao, const char* o_que)
  {
    acaoTerminou = false;
    acaoDoBotao = [this, acao]() {
      acao();
      acaoTerminou = true;
    };
    cliqueReal(kelgtkWidget(botao));
    espera([this]() { return acaoTerminou; }, o_que);
    keltest::endPendingSteps();
  }

  // A window with one button, framed and on screen at (x, y).
  KelElement* janelaComBotao(int x, int y, KelElement** botao)
  {
    *botao = KelButton("Abrir", "wm_abre_act");
    KelSetAttribute(*botao, "SIZE", "80x");
    KelElement* d = keep(KelDialog(KelVbox(*botao, nullptr)));
    KelSetAttributes(d, "RASTERSIZE=240x120, TITLE=Dono");
    showAndWait(d, x, y);
    espera([d]() { return emolduradaEVisivel(kelgtkWidget(d)); });
    return d;
  }

  // Handles events until the condition holds (a generous deadline; failure when it never does).
  static void espera(const std::function<bool()>& condicao, const char* o_que = "condition")
  {
    const gint64 fim = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!condicao() && g_get_monotonic_time() < fim)
    {
      while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
      g_usleep(2000);
    }
    EXPECT_TRUE(condicao()) << o_que;
  }

  Openbox wm;
  Retangulo area;
  bool acaoTerminou = false; // the button's action has returned
};

} // namespace

// A modal popup placed "at the pointer" and the save chooser, opened by a real click in their
// window, wherever that window is: transient for it, above it, inside the work area, and the
// popup centred on it when there is room.
TEST_F(KelSobGerenciador, PopupEEscolhaDeArquivoPertencemAJanelaQueOsAbriu)
{
  struct Caso
  {
    const char* nome;
    int x, y;
    bool centrado;
  };
  const Caso casos[] = {
    {"meio", area.x + area.largura / 2 - 120, area.y + area.altura / 2 - 60, true},
    {"canto", area.x + area.largura - 250, area.y + area.altura - 150, false},
  };
  for (const Caso& c : casos)
  {
    SCOPED_TRACE(c.nome);
    KelElement* botao;
    KelElement* dono = janelaComBotao(c.x, c.y, &botao);
    KelElement* popup = keep(KelDialog(KelVbox(KelLabel("popup"), nullptr)));
    KelSetAttributes(popup, "RASTERSIZE=600x480, TITLE=Popup");
    const Window xDono = xidOf(kelgtkWidget(dono));

    Window transiente = None;
    Retangulo visto, molduraVista;
    int acima = -1, abaixo = -1;
    clicaEEspera(botao, [&]() {
      keltest::answerLater("popup", [&]() {
        GtkWidget* w = kelgtkWidget(popup);
        if (!emolduradaEVisivel(w))
          return false;
        XGetTransientForHint(xdpy(), xidOf(w), &transiente);
        visto = servidor().cliente(xidOf(w));
        molduraVista = servidor().moldura(xidOf(w));
        acima = servidor().ordem(xidOf(w));
        abaixo = servidor().ordem(xDono);
        kelgtkCloseLoop(w);
        return true;
      });
      KelPopup(popup, KEL_POS_MOUSE, KEL_POS_MOUSE);
    }, "the popup ran");
    EXPECT_EQ(transiente, xDono);
    EXPECT_GT(acima, abaixo);
    EXPECT_GE(molduraVista.x, area.x);
    EXPECT_GE(molduraVista.y, area.y);
    EXPECT_LE(molduraVista.x + molduraVista.largura, area.x + area.largura);
    EXPECT_LE(molduraVista.y + molduraVista.altura, area.y + area.altura);
    if (c.centrado)
    {
      const Retangulo d = servidor().moldura(xDono);
      EXPECT_NEAR(molduraVista.cx(), d.cx(), 2);
      EXPECT_NEAR(molduraVista.cy(), d.cy(), 2);
    }

    // The save chooser from the same window.
    KelElement* escolha = keep(KelFileDialog());
    KelSetAttribute(escolha, "DIALOGTYPE", "SAVE");
    KelSetAttribute(escolha, "TITLE", "Salvar arquivo");
    Window transienteEscolha = None;
    Retangulo molduraEscolha;
    clicaEEspera(botao, [&]() {
      keltest::answerLater("escolha", [&]() {
        GtkWidget* w = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
        if (!emolduradaEVisivel(w))
          return false;
        XGetTransientForHint(xdpy(), xidOf(w), &transienteEscolha);
        molduraEscolha = servidor().moldura(xidOf(w));
        gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CANCEL);
        return true;
      });
      KelPopup(escolha, KEL_POS_MOUSE, KEL_POS_MOUSE);
    }, "the chooser ran");
    EXPECT_EQ(transienteEscolha, xDono);
    EXPECT_GE(molduraEscolha.x, area.x);
    EXPECT_GE(molduraEscolha.y, area.y);
    EXPECT_LE(molduraEscolha.x + molduraEscolha.largura, area.x + area.largura);
    EXPECT_LE(molduraEscolha.y + molduraEscolha.altura, area.y + area.altura);
    KelHide(dono);
    settle();
  }
}

namespace
{

// The window manager has let the window go (it is back on the root window, unframed).
bool devolvidaARaiz(GtkWidget* w)
{
  Window raiz = None, pai = None, *filhos = nullptr;
  unsigned n = 0;
  if (!XQueryTree(xdpy(), xidOf(w), &raiz, &pai, &filhos, &n))
    return false;
  if (filhos)
    XFree(filhos);
  return pai == raiz;
}

// On the screen in the window manager's frame: viewable, and not on the root window (a window
// the window manager let go keeps the frame property it had).
bool emolduradaDeNovo(GtkWidget* w)
{
  XWindowAttributes a;
  return emolduradaEVisivel(w) && !devolvidaARaiz(w) && XGetWindowAttributes(xdpy(), xidOf(w), &a) &&
         a.map_state == IsViewable;
}

} // namespace

// A dialog kept between showings (built once, hidden, shown again), opened by a real click from
// one window, then another, then the first again: each time transient for the window it came
// from and centred on it, not left where the window manager had it the time before. Both ways a
// program shows a dialog: as a modal popup and beside the others.
TEST_F(KelSobGerenciador, DialogoMostradoDeNovoCentraNaJanelaDeOnde)
{
  KelElement *botaoA, *botaoB;
  KelElement* a = janelaComBotao(area.x + 100, area.y + 100, &botaoA);
  KelElement* b = janelaComBotao(area.x + area.largura - 400, area.y + area.altura - 300, &botaoB);
  for (const bool popup : {true, false})
  {
    SCOPED_TRACE(popup ? "popup" : "beside the others");
    KelElement* dialogo = keep(KelDialog(KelVbox(KelLabel("guardado"), nullptr)));
    KelSetAttributes(dialogo, "RASTERSIZE=200x100, TITLE=Guardado");
    GtkWidget* w = kelgtkWidget(dialogo);
    const std::pair<KelElement*, KelElement*> vezes[] = {{a, botaoA}, {b, botaoB}, {a, botaoA}};
    int vez = 0;
    for (const auto& [dono, botao] : vezes)
    {
      SCOPED_TRACE(++vez);
      Window transiente = None;
      Retangulo moldura;
      auto olha = [&]() {
        w = kelgtkWidget(dialogo);
        if (!emolduradaDeNovo(w))
          return false;
        XGetTransientForHint(xdpy(), xidOf(w), &transiente);
        moldura = servidor().moldura(xidOf(w));
        return true;
      };
      clicaEEspera(botao, [&]() {
        if (popup)
        {
          keltest::answerLater("guardado", [&]() {
            if (!olha())
              return false;
            kelgtkCloseLoop(w);
            return true;
          });
          KelPopup(dialogo, KEL_POS_MOUSE, KEL_POS_MOUSE);
        }
        else
          KelShowAt(dialogo, KEL_POS_CENTER, KEL_POS_CENTER);
      }, "the dialog was shown");
      if (!popup)
      {
        espera(olha, "the dialog on the screen");
        KelHide(dialogo);
      }
      const Retangulo d = servidor().moldura(xidOf(kelgtkWidget(dono)));
      EXPECT_EQ(transiente, xidOf(kelgtkWidget(dono)));
      EXPECT_NEAR(moldura.cx(), d.cx(), 2) << moldura.texto() << " over " << d.texto();
      EXPECT_NEAR(moldura.cy(), d.cy(), 2) << moldura.texto() << " over " << d.texto();
      // Hidden, and let go by the window manager, before it is shown again.
      espera([&]() { return devolvidaARaiz(kelgtkWidget(dialogo)); }, "the window manager let the dialog go");
    }
  }
}

namespace
{

int desenhos = 0;

int pinta_act(KelElement* canvas, double, double)
{
  ++desenhos;
  cairo_t* cr = reinterpret_cast<cairo_t*>(KelGetAttribute(canvas, "HDC_WMPAINT"));
  if (cr)
  {
    cairo_set_source_rgb(cr, 0.0, 0.8, 0.2);
    cairo_paint(cr);
  }
  return KEL_RESULT_DEFAULT;
}

// The colour on screen at a root point.
unsigned corNaTela(int x, int y)
{
  XImage* i = XGetImage(xdpy(), DefaultRootWindow(xdpy()), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!i)
    return 0;
  const unsigned long p = XGetPixel(i, 0, 0);
  XDestroyImage(i);
  return static_cast<unsigned>(p & 0xFFFFFF);
}

} // namespace

// A window of the program under a modal popup and under a message box: when the dialog moves
// off it, the part it uncovers is drawn again while the dialog is still up.
TEST_F(KelSobGerenciador, JanelaDescobertaEhRedesenhadaDuranteODialogo)
{
  KelSetFunction("wm_pinta_act", KelToCallback(pinta_act));
  KelElement* canvas = KelCanvas("wm_pinta_act");
  KelSetAttribute(canvas, "RASTERSIZE", "400x300");
  KelElement* fundo = keep(KelDialog(KelVbox(canvas, nullptr)));
  KelSetAttribute(fundo, "TITLE", "Fundo");
  showAndWait(fundo, area.x + 20, area.y + 20);
  espera([fundo]() { return emolduradaEVisivel(kelgtkWidget(fundo)); });
  KelElement* botao;
  janelaComBotao(area.x + area.largura - 300, area.y + area.altura - 200, &botao);
  const Retangulo tela = servidor().cliente(xidOf(kelgtkWidget(canvas)));
  const unsigned verde = 0x00CC33;
  espera([&]() { return corNaTela(tela.x + 40, tela.y + 40) == verde; }, "the canvas painted");

  for (const bool mensagem : {false, true})
  {
    SCOPED_TRACE(mensagem ? "message box" : "popup");
    KelElement* popup = keep(KelDialog(KelVbox(KelLabel("por cima"), nullptr)));
    KelSetAttributes(popup, "RASTERSIZE=300x240, TITLE=Por cima");
    bool redesenhado = false;
    clicaEEspera(botao, [&]() {
      auto etapa = std::make_shared<int>(0);
      auto antes = std::make_shared<int>(0);
      keltest::answerLater("por cima", [&, etapa, antes]() {
        GtkWidget* w = mensagem ? keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG) : kelgtkWidget(popup);
        if (!emolduradaEVisivel(w))
          return false;
        if (*etapa == 0)
        {
          // Over the canvas first, then moved off it.
          gtk_window_move(GTK_WINDOW(w), tela.x + 10, tela.y + 10);
          *etapa = 1;
          return false;
        }
        const Retangulo r = servidor().moldura(xidOf(w));
        if (*etapa == 1)
        {
          if (r.x > tela.x + 60 || r.y > tela.y + 60)
            return false;
          *antes = desenhos;
          gtk_window_move(GTK_WINDOW(w), area.x + area.largura - 400, area.y + 40);
          *etapa = 2;
          return false;
        }
        if (r.x < tela.x + tela.largura)
          return false;
        if (desenhos == *antes || corNaTela(tela.x + 40, tela.y + 40) != verde)
          return false;
        redesenhado = true;
        if (mensagem)
          gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_OK);
        else
          kelgtkCloseLoop(w);
        return true;
      });
      if (mensagem)
        KelMessage("Mensagem", "Por cima da janela");
      else
        KelPopup(popup, 60, 60);
    }, "the dialog ran");
    EXPECT_TRUE(redesenhado);
  }
}

namespace
{

// A key as the hand types it, through the X server (Control held for ctrl).
void teclaReal(KeySym k, bool ctrl = false)
{
  const KeyCode controle = XKeysymToKeycode(xdpy(), XK_Control_L), codigo = XKeysymToKeycode(xdpy(), k);
  if (ctrl)
    XTestFakeKeyEvent(xdpy(), controle, True, 0);
  XTestFakeKeyEvent(xdpy(), codigo, True, 0);
  XTestFakeKeyEvent(xdpy(), codigo, False, 0);
  if (ctrl)
    XTestFakeKeyEvent(xdpy(), controle, False, 0);
}

// The window of GTK's own of the type that has the keyboard, or null.
GtkWidget* ativaDoTipo(GType tipo)
{
  GtkWidget* w = keltest::shownWindowOfType(tipo);
  return w && emolduradaEVisivel(w) && gtk_window_is_active(GTK_WINDOW(w)) ? w : nullptr;
}

} // namespace

// A save chooser opened right after a question answered with Return (as the program asks before
// it offers the output file): the name typed and Return pressed at once, with no pause, saves.
TEST_F(KelSobGerenciador, ReturnLogoAposONomeSalva)
{
  KelElement* botao;
  janelaComBotao(area.x + 100, area.y + 100, &botao);
  const std::string pasta = std::string(TARN_TEST_OUTPUT) + "/kel_wm_return";
  g_mkdir_with_parents(pasta.c_str(), 0755);
  for (int vez = 0; vez < 3; ++vez)
  {
    SCOPED_TRACE(vez);
    KelElement* escolha = keep(KelFileDialog());
    KelSetAttribute(escolha, "DIALOGTYPE", "SAVE");
    KelSetAttribute(escolha, "NOOVERWRITEPROMPT", "YES");
    KelSetAttribute(escolha, "TITLE", "Salvar arquivo quantizado");
    KelSetAttribute(escolha, "FILTER", "*.sgy");
    KelStoreAttribute(escolha, "DIRECTORY", pasta.c_str());
    clicaEEspera(botao, [&]() {
      keltest::answerLater("pergunta", [&]() {
        KelElement* d = kelgtkModalTop();
        GtkWidget* w = kelgtkWidget(d);
        if (!d || !emolduradaEVisivel(w) || !gtk_window_is_active(GTK_WINDOW(w)))
          return false;
        teclaReal(XK_Return);
        XFlush(xdpy());
        return true;
      });
      KelAlarm("Pergunta", "Continuar?", "Ok", "Cancelar", nullptr);
      auto ate = std::make_shared<gint64>(0);
      keltest::answerLater("nome", [&, ate]() {
        GtkWidget* w = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
        if (*ate != 0)
        {
          // Typed: the chooser takes the name, or Return was lost and it is given up.
          if (!w)
            return true;
          if (g_get_monotonic_time() < *ate)
            return false;
          ADD_FAILURE() << "Return typed at once after the name did not save";
          gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CANCEL);
          return true;
        }
        w = ativaDoTipo(GTK_TYPE_FILE_CHOOSER_DIALOG);
        GtkWidget* foco = w ? gtk_window_get_focus(GTK_WINDOW(w)) : nullptr;
        if (!foco || !GTK_IS_ENTRY(foco))
          return false;
        // Everything in one go: select all, the name over it, Return.
        teclaReal(XK_a, true);
        for (KeySym k : {XK_s, XK_a, XK_i, XK_d, XK_a})
          teclaReal(k);
        teclaReal(XK_Return);
        XFlush(xdpy());
        *ate = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
        return false;
      });
      KelPopup(escolha, KEL_POS_MOUSE, KEL_POS_MOUSE);
    }, "the chooser ended");
    EXPECT_STREQ(KelGetAttribute(escolha, "STATUS"), "1");
    const char* valor = KelGetAttribute(escolha, "VALUE");
    EXPECT_EQ(std::string(valor ? valor : ""), pasta + "/saida");
  }
}

namespace
{

int fechouVista = 0;
int vista_fecha_act(KelElement*)
{
  ++fechouVista;
  return KEL_RESULT_DEFAULT;
}

// Asks the window manager to activate the window, as a click on it or a task bar does.
void ativa(Window w)
{
  Display* d = xdpy();
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2; // a pager: the user's own request
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

bool contem(const std::vector<long>& v, long x)
{
  return std::find(v.begin(), v.end(), x) != v.end();
}

} // namespace

// A modal popup, opened from one window while another of the program's windows (a view that
// does not belong to it) is on the screen: the window manager offers no minimise for it (a
// minimised popup would take its window along and leave the others blocked with nothing to
// answer), the view raised by the user stays below it, and the view's close box leaves the
// popup running.
TEST_F(KelSobGerenciador, PopupModalSemMinimizarFicaAcimaDaJanelaQueBloqueia)
{
  KelSetFunction("wm_vista_fecha_act", KelToCallback(vista_fecha_act));
  fechouVista = 0;
  KelElement* vista = keep(KelDialog(KelVbox(KelLabel("vista"), nullptr)));
  KelSetAttributes(vista, "RASTERSIZE=700x500, TITLE=Vista, CLOSE_CB=wm_vista_fecha_act");
  showAndWait(vista, area.x + 10, area.y + 10);
  espera([vista]() { return emolduradaEVisivel(kelgtkWidget(vista)); });
  KelElement* botao;
  KelElement* dono = janelaComBotao(area.x + 300, area.y + 200, &botao);
  (void)dono;
  KelElement* popup = keep(KelDialog(KelVbox(KelLabel("popup"), nullptr)));
  KelSetAttributes(popup, "RASTERSIZE=300x200, TITLE=Popup");
  const Window xVista = xidOf(kelgtkWidget(vista));
  const long minimizar =static_cast<long>(XInternAtom(xdpy(), "_NET_WM_ACTION_MINIMIZE", False));
  const long tipoDialogo = static_cast<long>(XInternAtom(xdpy(), "_NET_WM_WINDOW_TYPE_DIALOG", False));

  std::vector<long> acoes, tipo;
  int acima = -1, abaixo = -1, etapa = 0;
  bool popupDepoisDoFechamento = false;
  clicaEEspera(botao, [&]() {
    keltest::answerLater("popup", [&]() {
      GtkWidget* w = kelgtkWidget(popup);
      const Window xPopup = xidOf(w);
      const Window raiz = DefaultRootWindow(xdpy());
      switch (etapa)
      {
      case 0: // framed, with what the window manager allows it
        if (!emolduradaEVisivel(w) || servidor().propriedade(xPopup, "_NET_WM_ALLOWED_ACTIONS").empty())
          return false;
        acoes = servidor().propriedade(xPopup, "_NET_WM_ALLOWED_ACTIONS");
        tipo = servidor().propriedade(xPopup, "_NET_WM_WINDOW_TYPE");
        ativa(xVista);
        etapa = 1;
        return false;
      case 1: // the view activated and raised by the window manager
      {
        const std::vector<long> ativa = servidor().propriedade(raiz, "_NET_ACTIVE_WINDOW");
        if (ativa.empty() || static_cast<Window>(ativa[0]) != xVista)
          return false;
        acima = servidor().ordem(xPopup);
        abaixo = servidor().ordem(xVista);
        servidor().fecha(xVista);
        etapa = 2;
        return false;
      }
      case 2: // the view's close box heard
        if (fechouVista == 0)
          return false;
        etapa = 3;
        return false;
      default: // what the close box did has run: the popup still runs
        popupDepoisDoFechamento = !acaoTerminou && emolduradaEVisivel(w);
        kelgtkCloseLoop(w);
        return true;
      }
    });
    KelPopup(popup, KEL_POS_MOUSE, KEL_POS_MOUSE);
  }, "the popup ran");
  EXPECT_FALSE(acoes.empty());
  // openbox keeps its own minimise action for a window that asks for no minimise box, unless
  // it is a dialog, which it then keeps in front of its owner.
  EXPECT_TRUE(!contem(acoes, minimizar) || contem(tipo, tipoDialogo))
      << "the modal popup is a window the window manager offers to minimise";
  EXPECT_GT(acima, abaixo) << "the view raised hides the modal popup";
  EXPECT_EQ(fechouVista, 1);
  EXPECT_TRUE(popupDepoisDoFechamento) << "the view's close box ended the modal popup";
  EXPECT_TRUE(emolduradaEVisivel(kelgtkWidget(vista))) << "a blocked window closed";
}
