// What the user waits for in the real program with a large project: build/src/tarn run on an X
// server of the bench's own (Xvfb) under openbox, driven with xdotool, while a probe pings its
// project window as a window manager does (_NET_WM_PING in a WM_PROTOCOLS client message, which
// the toolkit answers from the window's loop), 5 ms after each answer, and logs how long each
// answer took. For projects of 1,000, 10,000 and 20,000 objects (half user 1D tables, half small
// horizons, a file each, made as the other benches make them) it prints, per action, the time
// until the window answers again with the action done and the longest time the window did not
// answer within it:
//   - Abrir: from Return in the chooser to a window that answers with the project shown (the
//     3D view's object tree holds its objects, no chooser or progress window left);
//   - a right click on a horizon in the 3D view's object tree, to its popup shown;
//   - a drag of the 3D view in its "Observacao" mode (button 1 down, 120 moves about 16 ms
//     apart, up), to the view turned, with the median answer during the drag (its wait holds the
//     drag's own two seconds);
//   - a horizon renamed from its popup ("Renomear"), from Return in the name form to the new
//     name in the tree;
//   - Salvar from the "Projeto" menu, from Return on the entry to the project file written and
//     no progress window left.
// Then the growth from 10,000 to 20,000 objects of each figure, and the load average beside
// every size (the machine may be shared: the figures are what that load allowed). Nothing here
// is a verdict; an action that could not be driven says so and the run goes on with the next
// size. Sizes may be given on the command line (bench_programa_ping 1000); TARN_BENCH_MANTEM
// keeps the folder of the projects, the program's output and each size's log of pings and
// actions (pings.txt). Needs Xvfb, openbox and xdotool:
//   build/bench/bench_programa_ping
#include "ApoioLaco.h"
#include "ApoioMedida.h"
#include "ApoioProjetoGrande.h"
#include "ExcecaoBase.h"
#include "JanelaProjeto.h"
#include "Projeto.h"
#include "janela_visualizacao.h"
#include "objbrowser.h"

#include "ServidorX.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

const char kProjeto[] = "Tarn - Visualizacao para Controle de Qualidade";
const char kVista[] = "Janela de Visualizacao";
// A tree row's height in the object tree, as the toolkit draws it.
const int ALTURA_LINHA = 18;
// Generous bounds for a wait on a loaded machine: a step that takes longer has failed.
const int PRAZO = 600;

double agoraMs()
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void xdo(const std::string& args)
{
  std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

std::string id(Window w)
{
  return std::to_string(static_cast<unsigned long>(w));
}

// One ping: when it was sent and when its answer came (0 while none came), in ms.
struct Ping {
  double enviado = 0, respondido = 0;
};

// Pings the window from a connection of its own, 5 ms after each answer, until it is destroyed.
class Sonda {
public:
  explicit Sonda(Window janela) : alvo(janela), fio([this] { roda(); }) {}
  ~Sonda()
  {
    fim = true;
    fio.join();
  }
  Sonda(const Sonda&) = delete;
  Sonda& operator=(const Sonda&) = delete;

  // The time the first ping sent at or after t was answered; 0 when none was within the bound.
  double respostaApos(double t)
  {
    std::unique_lock<std::mutex> trava(m);
    double r = 0;
    mudou.wait_for(trava, std::chrono::seconds(PRAZO), [&] {
      // One ping in flight at a time: the earliest answered of those sent from t on.
      r = 0;
      for (auto it = pings.rbegin(); it != pings.rend() && it->enviado >= t; ++it)
        if (it->respondido > 0)
          r = it->respondido;
      return r > 0;
    });
    return r;
  }

  // The pings answered at or after t0 and sent before t1.
  std::vector<Ping> entre(double t0, double t1)
  {
    std::lock_guard<std::mutex> trava(m);
    std::vector<Ping> r;
    for (const Ping& p : pings)
      if (p.respondido >= t0 && p.enviado <= t1)
        r.push_back(p);
    return r;
  }


private:
  void roda()
  {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
      return;
    const Window raiz = DefaultRootWindow(d);
    // The answers come to the root window, as to a window manager.
    XSelectInput(d, raiz, SubstructureNotifyMask);
    const Atom protocolos = XInternAtom(d, "WM_PROTOCOLS", False), ping = XInternAtom(d, "_NET_WM_PING", False);
    const long marca = 0x70696e67; // tells this probe's pings from the window manager's
    long numero = 0;
    while (!fim) {
      XEvent e = {};
      e.xclient.type = ClientMessage;
      e.xclient.window = alvo;
      e.xclient.message_type = protocolos;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(ping);
      e.xclient.data.l[1] = ++numero;
      e.xclient.data.l[2] = static_cast<long>(alvo);
      e.xclient.data.l[3] = marca;
      {
        std::lock_guard<std::mutex> trava(m);
        pings.push_back({agoraMs(), 0});
      }
      XSendEvent(d, alvo, False, NoEventMask, &e);
      XFlush(d);
      bool respondido = false;
      while (!fim && !respondido) {
        pollfd p = {ConnectionNumber(d), POLLIN, 0};
        if (XPending(d) == 0)
          poll(&p, 1, 50);
        while (XPending(d) > 0) {
          XEvent r;
          XNextEvent(d, &r);
          if (r.type == ClientMessage && r.xclient.message_type == protocolos &&
              r.xclient.data.l[0] == static_cast<long>(ping) && r.xclient.data.l[3] == marca &&
              r.xclient.data.l[1] == numero) {
            const double agora = agoraMs();
            std::lock_guard<std::mutex> trava(m);
            pings.back().respondido = agora;
            respondido = true;
          }
        }
      }
      mudou.notify_all();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(d);
  }

  Window alvo;
  std::atomic<bool> fim{false};
  std::mutex m;
  std::condition_variable mudou;
  std::vector<Ping> pings;
  std::thread fio;
};

// What one action cost: the time until the window answered with it done, the longest time the
// window did not answer within that, and the median answer (the drag's). Negative: not measured.
struct Figura {
  double espera = -1, maiorPausa = -1, mediana = -1;
};

Figura figuraDe(Sonda& sonda, double t0, double t1)
{
  Figura f;
  f.espera = t1 - t0;
  f.maiorPausa = 0;
  std::vector<double> respostas;
  for (const Ping& p : sonda.entre(t0, t1)) {
    f.maiorPausa = std::max(f.maiorPausa, p.respondido - std::max(p.enviado, t0));
    respostas.push_back(p.respondido - p.enviado);
  }
  f.mediana = mediana(respostas);
  return f;
}

// Where to click, measured on the same windows built in this process.
struct Medidas {
  int arvoreX = 0, arvoreY = 0;
  int canvasX = 0, canvasY = 0, canvasL = 0, canvasA = 0;
  int observacaoX = 0, observacaoY = 0; // the centre of the "Observacao" mode's button
};

// The button of the view's mode bar with the id.
KelElement* botaoDoModo(KelElement* raiz, const char* modo)
{
  for (KelElement* k = raiz ? raiz->firstChild : nullptr; k; k = k->nextSibling) {
    const char* i = k->className == KEL_CLASS_BUTTON ? KelGetAttribute(k, "ID_BOTAO") : nullptr;
    if (i && std::strcmp(i, modo) == 0)
      return k;
    if (KelElement* b = botaoDoModo(k, modo))
      return b;
  }
  return nullptr;
}

void posicao(KelElement* e, int* x, int* y)
{
  GtkWidget* w = kelgtkWidget(e);
  gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, x, y);
}

Medidas medeJanelas()
{
  Medidas m;
  KelOpen();
  KelControlsOpen();
  processos_inicia();
  KelGLCanvasOpen();
  criaImagens();
  {
    JanelaProjeto projeto;
    JanelaVisualizacao* v = projeto.getJanelaVisualizacao();
    v->mostra();
    GtkWidget* canvas = kelgtkWidget(v->getCanvas());
    esperaAte([&] {
      while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
      return gtk_widget_get_mapped(canvas) && gtk_widget_get_allocated_width(canvas) > 1;
    });
    posicao(v->getBrowser()->getArvoreObjetos(), &m.arvoreX, &m.arvoreY);
    posicao(v->getCanvas(), &m.canvasX, &m.canvasY);
    m.canvasL = gtk_widget_get_allocated_width(canvas);
    m.canvasA = gtk_widget_get_allocated_height(canvas);
    // "Observacao" (mode 0): button 1 turns the view.
    if (KelElement* b = botaoDoModo(v->getDialogo(), "0")) {
      posicao(b, &m.observacaoX, &m.observacaoY);
      m.observacaoX += gtk_widget_get_allocated_width(kelgtkWidget(b)) / 2;
      m.observacaoY += gtk_widget_get_allocated_height(kelgtkWidget(b)) / 2;
    }
  }
  while (g_main_context_pending(nullptr))
    g_main_context_iteration(nullptr, FALSE);
  return m;
}

// One size's run of the program: its windows, its probe, the actions.
class Sessao {
public:
  Sessao(Display* d, const Medidas& medidas, const std::string& pasta, int n)
      : x(d), m(medidas), pasta(pasta), n(n)
  {
  }
  ~Sessao()
  {
    sonda.reset();
    if (tarn > 0) {
      kill(tarn, SIGKILL);
      waitpid(tarn, nullptr, 0);
    }
  }

  // The program started in the folder that holds the project's; false (said why) when its
  // windows did not come or the project window does not take pings.
  bool inicia()
  {
    const std::string comando = "cd '" + pasta + "' && XDG_STATE_HOME='" + pasta + "/estado' XDG_DATA_HOME='" +
                                pasta + "/dados' exec '" TARN_EXECUTAVEL "' >'" + pasta + "/tarn.log' 2>&1";
    // A child that ends with the bench, should the bench be stopped.
    tarn = filho([&] { execl("/bin/sh", "sh", "-c", comando.c_str(), static_cast<char*>(nullptr)); });
    if (tarn <= 0)
      return falha("o programa não partiu");
    if (!esperaAte([&] { return (projeto = doPrograma(kProjeto)) != None && (vista = doPrograma(kVista)) != None; },
                   PRAZO))
      return falha("as janelas do programa não vieram");
    Atom* protocolos = nullptr;
    int quantos = 0;
    bool pinga = false;
    if (XGetWMProtocols(x.dpy, projeto, &protocolos, &quantos)) {
      for (int i = 0; i < quantos; ++i)
        pinga = pinga || protocolos[i] == x.atomo("_NET_WM_PING");
      XFree(protocolos);
    }
    if (!pinga)
      return falha("a janela do projeto não lista _NET_WM_PING em WM_PROTOCOLS");
    // Apart, the view to the right: the project window's dialogs, centred on it, never cover the
    // view's object tree.
    xdo("windowmove --sync " + id(projeto) + " 0 0");
    const Retangulo tela{0, 0, DisplayWidth(x.dpy, DefaultScreen(x.dpy)), DisplayHeight(x.dpy, DefaultScreen(x.dpy))};
    xdo("windowmove --sync " + id(vista) + " " + std::to_string(tela.largura - x.moldura(vista).largura) + " 0");
    sonda.reset(new Sonda(projeto));
    if (sonda->respostaApos(agoraMs()) == 0)
      return falha("a janela do projeto não respondeu ao ping");
    return true;
  }

  // "Projeto" > "Abrir" with the project file typed into the chooser.
  bool abre(const std::string& pcq, Figura* f)
  {
    const std::vector<unsigned> antes = quieta([this] { return arvore(); });
    if (!entradaDoMenu(4))
      return falha("o menu Projeto não abriu");
    Window seletor = None;
    if (!esperaAte([&] { return (seletor = x.janela("Abrir projeto")) != None; }, 60))
      return falha("o seletor \"Abrir projeto\" não veio");
    double t0 = 0;
    for (int tentativa = 0; tentativa < 4 && x.janela("Abrir projeto") != None; ++tentativa) {
      // A path typed into the chooser before it took keys leaves a message on it ("Arquivo não
      // encontrado"): answered, then the path typed again.
      for (Window w : x.clientes())
        if (w != projeto && w != vista && w != seletor && x.visivel(w)) {
          xdo("windowactivate --sync " + id(w));
          xdo("key Return");
          esperaAte([&] { return !x.visivel(w); }, 10);
        }
      xdo("windowactivate --sync " + id(seletor));
      xdo("key --window " + id(seletor) + " ctrl+l");
      xdo("key ctrl+a");
      xdo("type --delay 20 '" + pcq + "'");
      t0 = agoraMs();
      xdo("key Return");
      esperaAte([&] { return x.janela("Abrir projeto") == None; }, 10 + 10 * tentativa);
      // A window held by the open keeps its chooser on the screen: the path is typed again only
      // once the window answers with the chooser still there.
      sonda->respostaApos(agoraMs());
    }
    if (x.janela("Abrir projeto") != None)
      return falha("o seletor não levou o caminho");
    if (!esperaAte([&] { return soAsDuas() && arvore() != antes; }, PRAZO))
      return falha("o projeto não apareceu na árvore da vista");
    return mede("Abrir", t0, f);
  }

  // A right click on the first horizon of the view's object tree, to its popup shown.
  bool cliqueDireito(Figura* f)
  {
    double t0 = 0;
    if (!popupDaFolha(&t0))
      return falha("o popup do horizonte não veio");
    const bool ok = mede("Clique direito", t0, f);
    xdo("key Escape");
    esperaAte([&] { return !menuAberto(); }, 30);
    return ok;
  }

  // A drag of the 3D view with button 1, 120 moves of a few pixels about 16 ms apart (as a hand
  // moves the mouse), to the view turned.
  bool arrasta(Figura* f)
  {
    const Retangulo v = x.cliente(vista);
    // One way only: a drag that came back to where it began would leave the view as it was.
    std::string passos = "mousemove --sync " + std::to_string(v.x + m.canvasX + m.canvasL / 4) + " " +
                         std::to_string(v.y + m.canvasY + m.canvasA / 3) + " mousedown 1";
    for (int i = 0; i < 120; ++i)
      passos += " mousemove_relative -- 2 1 sleep 0.016";
    passos += " mouseup 1";
    // The view turns in the "Observacao" mode, chosen first on its button; a click that reached
    // the bar before it took clicks leaves the view still after the drag: both are made again.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
      xdo("mousemove --sync " + std::to_string(v.x + m.observacaoX) + " " + std::to_string(v.y + m.observacaoY) +
          " click 1");
      if (sonda->respostaApos(agoraMs()) == 0)
        return falha("a janela parou de responder");
      const std::vector<unsigned> antes = cena();
      const double t0 = agoraMs();
      xdo(passos);
      if (esperaAte([&] { return cena() != antes; }, 10 + 20 * tentativa) ||
          (sonda->respostaApos(agoraMs()) > 0 && cena() != antes))
        return mede("Arrasto", t0, f);
    }
    return falha("a vista não girou com o arrasto");
  }

  // The first horizon renamed from its popup's "Renomear": from Return in the name form to the
  // new name in the tree.
  bool renomeia(Figura* f)
  {
    if (!popupDaFolha())
      return falha("o popup do horizonte não veio");
    // "Volume", "Luts 1D", "Renomear".
    xdo("key Down Down Down Return");
    Window forma = None;
    if (!esperaAte([&] { return (forma = x.janela("Renomear")) != None; }, 60))
      return falha("a forma \"Renomear\" não veio");
    // Over the project window, where it covers nothing the wait below reads.
    xdo("windowmove --sync " + id(forma) + " 0 0");
    xdo("windowactivate --sync " + id(forma));
    xdo("key ctrl+a");
    xdo("type --delay 20 renomeado_" + std::to_string(n));
    // The tree as it stands with its row chosen and the popup gone, drawn again where the popup
    // and the form covered it.
    const std::vector<unsigned> antes = quieta([this] { return arvore(); });
    const double t0 = agoraMs();
    xdo("key Return");
    if (!esperaAte([&] { return x.janela("Renomear") == None && soAsDuas() && arvore() != antes; }, PRAZO))
      return falha("o nome novo não apareceu na árvore");
    return mede("Renomear horizonte", t0, f);
  }

  // "Projeto" > "Salvar": from Return on the entry to the project file written again and no
  // progress window left.
  bool salva(const std::string& pcq, Figura* f)
  {
    struct stat antes = {};
    ::stat(pcq.c_str(), &antes);
    auto escrito = [&] {
      struct stat agora = {};
      return ::stat(pcq.c_str(), &agora) == 0 &&
             (agora.st_ino != antes.st_ino || agora.st_mtim.tv_sec != antes.st_mtim.tv_sec ||
              agora.st_mtim.tv_nsec != antes.st_mtim.tv_nsec);
    };
    double t0 = 0;
    if (!entradaDoMenu(5, &t0))
      return falha("o menu Projeto não abriu");
    if (!esperaAte([&] { return escrito() && soAsDuas(); }, PRAZO))
      return falha("o arquivo do projeto não foi escrito");
    return mede("Salvar", t0, f);
  }

  // Every ping of the session (when sent, how long its answer took) and every action's start
  // and end, in ms from the first ping, into the file: where the window stopped answering can be
  // read there.
  void gravaRegistro(const std::string& caminho)
  {
    if (!sonda)
      return;
    const std::vector<Ping> pings = sonda->entre(0, agoraMs());
    FILE* f = std::fopen(caminho.c_str(), "w");
    if (!f || pings.empty()) {
      if (f)
        std::fclose(f);
      return;
    }
    const double zero = pings.front().enviado;
    for (const Acao& a : acoes)
      std::fprintf(f, "acao %.1f %.1f %s\n", a.t0 - zero, a.t1 - zero, a.nome.c_str());
    for (const Ping& p : pings)
      std::fprintf(f, "ping %.1f %.2f\n", p.enviado - zero, p.respondido - p.enviado);
    std::fclose(f);
  }

  std::string porque;

private:
  struct Acao {
    std::string nome;
    double t0, t1;
  };
  std::vector<Acao> acoes;

  // The figure of an action begun at t0 and done now: until the first ping sent from now on is
  // answered.
  bool mede(const char* acao, double t0, Figura* f)
  {
    const double t1 = sonda->respostaApos(agoraMs());
    if (t1 == 0)
      return falha("a janela parou de responder");
    *f = figuraDe(*sonda, t0, t1);
    acoes.push_back({acao, t0, t1});
    return true;
  }

  bool falha(const std::string& texto)
  {
    porque = texto;
    return false;
  }

  // The entry n (1 "Novo" ... 4 "Abrir", 5 "Salvar") of the "Projeto" menu from the keyboard,
  // the menu awaited before the keys; *t0 the moment of the Return.
  bool entradaDoMenu(int entrada, double* t0 = nullptr)
  {
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      xdo("windowactivate --sync " + id(projeto));
      xdo("key Escape F10");
      if (!esperaAte([&] { return menuAberto(); }, 10 + 10 * tentativa) &&
          !(sonda->respostaApos(agoraMs()) > 0 && menuAberto()))
        continue;
      std::string teclas = "key";
      for (int i = 0; i < entrada; ++i)
        teclas += " Down";
      xdo(teclas);
      if (t0)
        *t0 = agoraMs();
      xdo("key Return");
      return true;
    }
    return false;
  }

  // The first horizon's popup from a right click on its row; *t0 the moment of the click that
  // brought it. A click can reach the tree before it takes it (a popup that never came): the
  // click is made again, as a user does.
  bool popupDaFolha(double* t0 = nullptr)
  {
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      xdo("mousemove --sync " + std::to_string(folhaX()) + " " + std::to_string(folhaY()));
      if (t0)
        *t0 = agoraMs();
      xdo("click 3");
      if (esperaAte([&] { return menuAberto(); }, 10 + 20 * tentativa))
        return true;
      // Clicked again only once the window answers without the popup.
      if (sonda->respostaApos(agoraMs()) > 0 && menuAberto())
        return true;
      xdo("key Escape");
    }
    return false;
  }

  // The program's window of the title on the screen (by its process: the windows this bench
  // measured bore the same titles), or None.
  Window doPrograma(const char* titulo)
  {
    for (Window w : x.clientes())
      if (x.emoldurada(w) && x.titulo(w) == titulo) {
        const std::vector<long> processo = x.propriedade(w, "_NET_WM_PID");
        if (!processo.empty() && processo[0] == tarn)
          return w;
      }
    return None;
  }

  // Whether one of the program's popup menus is on the screen.
  bool menuAberto()
  {
    Window r, p, *filhos = nullptr;
    unsigned quantos = 0;
    bool aberto = false;
    if (!XQueryTree(x.dpy, DefaultRootWindow(x.dpy), &r, &p, &filhos, &quantos))
      return false;
    const Atom tipo = x.atomo("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    for (unsigned i = 0; i < quantos && !aberto; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(x.dpy, filhos[i], &a) && a.override_redirect && a.map_state == IsViewable)
        for (long t : x.propriedade(filhos[i], "_NET_WM_WINDOW_TYPE"))
          aberto = aberto || static_cast<Atom>(t) == tipo;
    }
    if (filhos)
      XFree(filhos);
    return aberto;
  }

  // No window of the program on the screen but the project window and the view.
  bool soAsDuas()
  {
    for (Window w : x.clientes())
      if (w != projeto && w != vista && x.visivel(w))
        return false;
    return true;
  }

  // The picture once it holds still: the same in three reads, each after a ping answered (the
  // loop has had its turns to draw what was pending).
  std::vector<unsigned> quieta(const std::function<std::vector<unsigned>()>& le)
  {
    std::vector<unsigned> antes = le(), agora;
    for (int iguais = 0, voltas = 0; iguais < 3 && voltas < 1000; ++voltas) {
      sonda->respostaApos(agoraMs());
      agora = le();
      iguais = agora == antes ? iguais + 1 : 0;
      antes = agora;
    }
    return antes;
  }

  // The pixels of the view's object tree as the screen shows them.
  std::vector<unsigned> arvore()
  {
    const Retangulo v = x.cliente(vista);
    return x.tela({v.x + m.arvoreX, v.y + m.arvoreY, 190, ALTURA_LINHA * 12});
  }

  // The pixels of the 3D view's canvas as the screen shows them.
  std::vector<unsigned> cena()
  {
    const Retangulo v = x.cliente(vista);
    return x.tela({v.x + m.canvasX, v.y + m.canvasY, m.canvasL, m.canvasA});
  }

  // The first horizon's row: the tree's root, "Volumes" (empty), "Horizontes", then its leaves.
  int folhaX() { return x.cliente(vista).x + m.arvoreX + 80; }
  int folhaY() { return x.cliente(vista).y + m.arvoreY + ALTURA_LINHA / 2 + 3 * ALTURA_LINHA; }

  ServidorX x;
  Medidas m;
  std::string pasta;
  int n;
  pid_t tarn = -1;
  Window projeto = None, vista = None;
  std::unique_ptr<Sonda> sonda;
};

// The saved project of n objects in the folder; its .pcq file, or "" when it could not be saved.
std::string projetoSalvo(const std::string& pasta, int n)
{
  permiteArquivosAbertos(n);
  std::filesystem::create_directories(pasta);
  std::unique_ptr<Projeto> p(projetoGrande(pasta, n / 2, n - n / 2));
  try {
    p->salva();
  } catch (const ExcecaoBase& e) {
    std::fprintf(stderr, "projeto de %d objetos não salvo: %s\n", n, e.getMensagem());
    return "";
  }
  return pasta + "/medida.pcq";
}

const char* const ACOES[] = {"Abrir", "Clique direito", "Arrasto", "Renomear horizonte", "Salvar"};

std::string ms(double v)
{
  if (v < 0)
    return "-";
  char t[32];
  std::snprintf(t, sizeof t, v < 10 ? "%.1f" : "%.0f", v);
  return t;
}

} // namespace

int main(int argc, char** argv)
{
  XInitThreads();
  std::vector<int> tamanhos;
  for (int i = 1; i < argc; ++i)
    tamanhos.push_back(std::atoi(argv[i]));
  if (tamanhos.empty())
    tamanhos = {1000, 10000, 20000};
  if (std::system("command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null") !=
      0) {
    std::fprintf(stderr, "faltam Xvfb, openbox ou xdotool\n");
    return 1;
  }
  const pid_t servidor = iniciaXvfb("2400x1200");
  if (servidor <= 0) {
    std::fprintf(stderr, "o Xvfb não partiu\n");
    return 1;
  }
  const pid_t gerenciador = iniciaOpenbox();
  Display* dpy = XOpenDisplay(nullptr);
  ServidorX x(dpy);
  if (!dpy || !esperaAte([&] { return !x.propriedade(DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK").empty(); })) {
    std::fprintf(stderr, "o openbox não tomou a tela\n");
    return 1;
  }
  // Typed keys are pressed and released by separate requests: on a loaded machine the gap
  // between them can outlast the server's repeat delay, and a path typed into the chooser would
  // come out with letters doubled.
  XAutoRepeatOff(dpy);
  XSync(dpy, False);
  RecentesProprios recentes;
  const Medidas medidas = medeJanelas();
  if (medidas.arvoreY <= 0 || medidas.canvasL <= 0 || medidas.observacaoY <= 0) {
    std::fprintf(stderr, "a janela da vista não pôde ser medida (árvore, canvas, botão \"Observacao\")\n");
    return 1;
  }
  // The program's windows come and go between a listing of them and a look at one: an error
  // about a window gone is no failure here (the toolkit's own handler, set as it opened, would
  // end the bench on it).
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  char modelo[] = "/tmp/tarn_bench_ping_XXXXXX";
  const std::string raiz = mkdtemp(modelo) ? modelo : "/tmp";

  std::map<int, std::map<std::string, Figura>> figuras;
  std::map<int, std::string> cargas;
  for (int n : tamanhos) {
    const std::string pasta = raiz + "/p" + std::to_string(n);
    const std::string pcq = projetoSalvo(pasta + "/projeto", n);
    if (pcq.empty())
      continue;
    cargas[n] = textoCarga();
    std::printf("%d objetos (%s, tela %s)\n", n, cargas[n].c_str(), std::getenv("DISPLAY"));
    std::fflush(stdout);
    Sessao sessao(dpy, medidas, pasta, n);
    std::map<std::string, Figura>& f = figuras[n];
    bool ok = sessao.inicia() && sessao.abre(pcq, &f["Abrir"]) && sessao.cliqueDireito(&f["Clique direito"]) &&
              sessao.arrasta(&f["Arrasto"]) && sessao.renomeia(&f["Renomear horizonte"]) &&
              sessao.salva(pcq, &f["Salvar"]);
    sessao.gravaRegistro(pasta + "/pings.txt");
    if (!ok)
      std::printf("  interrompido: %s (saída do programa em %s/tarn.log)\n", sessao.porque.c_str(), pasta.c_str());
    for (const char* a : ACOES) {
      const Figura& g = f[a];
      std::printf("  %-20s espera %7s ms, maior pausa %6s ms%s%s\n", a, ms(g.espera).c_str(), ms(g.maiorPausa).c_str(),
                  std::string(a) == "Arrasto" ? ", resposta mediana " : "",
                  std::string(a) == "Arrasto" ? (ms(g.mediana) + " ms").c_str() : "");
    }
    std::fflush(stdout);
  }

  // The table, and the growth from 10,000 to 20,000 objects.
  std::printf("\n%-20s %-22s", "acao (ms)", "figura");
  for (int n : tamanhos)
    std::printf(" %9d", n);
  std::printf("   20k/10k\n");
  auto linha = [&](const char* acao, const char* nome, double Figura::*campo) {
    std::printf("%-20s %-22s", acao, nome);
    for (int n : tamanhos)
      std::printf(" %9s", ms(figuras[n][acao].*campo).c_str());
    const double a = figuras[10000][acao].*campo, b = figuras[20000][acao].*campo;
    if (a > 0 && b >= 0)
      std::printf("   %.2f", b / a);
    std::printf("\n");
  };
  for (const char* a : ACOES) {
    linha(a, std::string(a) == "Abrir" ? "janela usavel" : "espera", &Figura::espera);
    linha(a, "maior pausa", &Figura::maiorPausa);
    if (std::string(a) == "Arrasto")
      linha(a, "resposta mediana", &Figura::mediana);
  }
  for (const auto& c : cargas)
    std::printf("carga com %d objetos: %s\n", c.first, c.second.c_str());
  std::printf("metas a 10000 objetos numa maquina quieta: maior pausa < 100 ms em cada acao, janela usavel do "
              "Abrir < 1 s, resposta mediana do arrasto < 20 ms, 20k/10k <= 2.2\n");

  if (std::getenv("TARN_BENCH_MANTEM") == nullptr) {
    std::error_code erro;
    std::filesystem::remove_all(raiz, erro);
  } else {
    std::printf("projetos e saídas mantidos em %s\n", raiz.c_str());
  }
  XCloseDisplay(dpy);
  for (pid_t p : {gerenciador, servidor})
    if (p > 0) {
      kill(p, SIGTERM);
      waitpid(p, nullptr, 0);
    }
  return 0;
}
