// The X server as the user's side sees it, for tests under a window manager: window properties
// (as xprop shows them), a window's client area and frame on the root window (as xwininfo and
// _NET_FRAME_EXTENTS give them), its transient-for hint, the work area, the stacking order and
// the pixels the screen shows; and a child process that ends with the test program.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct Retangulo
{
  int x = 0, y = 0, largura = 0, altura = 0;
  int cx() const { return x + largura / 2; }
  int cy() const { return y + altura / 2; }
  bool cruza(const Retangulo& o) const
  {
    return x < o.x + o.largura && o.x < x + largura && y < o.y + o.altura && o.y < y + altura;
  }
  std::string texto() const
  {
    return std::to_string(largura) + "x" + std::to_string(altura) + "+" + std::to_string(x) + "+" + std::to_string(y);
  }
};

// A child process that ends with this one.
inline pid_t filho(const std::function<void()>& executa)
{
  const pid_t pai = getpid();
  const pid_t pid = fork();
  if (pid == 0)
  {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != pai)
      _exit(1);
    executa();
    _exit(127);
  }
  return pid;
}

// Checks the condition until it holds, at most the seconds (a loaded machine gets a generous
// deadline; a passing test waits no longer than the program takes).
inline bool esperaAte(const std::function<bool()>& condicao, int segundos = 30)
{
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  while (!condicao())
  {
    if (std::chrono::steady_clock::now() > fim)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// An X server of the test's own (Xvfb, screen tela as "WxH", output to /dev/null), which ends
// with the test program: its number is put in DISPLAY. Answers its process, or -1 with DISPLAY
// unchanged when it did not start within segundos.
inline pid_t iniciaXvfb(const std::string& tela, int segundos = 30)
{
  int fd[2];
  if (pipe(fd) != 0)
    return -1;
  const pid_t pid = filho([&]() {
    close(fd[0]);
    const int nada = open("/dev/null", O_WRONLY);
    dup2(nada, 1);
    dup2(nada, 2);
    const std::string n = std::to_string(fd[1]), s = tela + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", n.c_str(), "-screen", "0", s.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
  });
  close(fd[1]);
  std::string numero;
  char c;
  pollfd p = {fd[0], POLLIN, 0};
  while (poll(&p, 1, segundos * 1000) > 0 && read(fd[0], &c, 1) == 1 && c != '\n')
    numero += c;
  close(fd[0]);
  if (numero.empty())
    return -1;
  setenv("DISPLAY", (":" + numero).c_str(), 1);
  return pid;
}

// openbox on the display DISPLAY names, output to /dev/null, ending with the test program.
inline pid_t iniciaOpenbox()
{
  return filho([]() {
    const int nada = open("/dev/null", O_WRONLY);
    dup2(nada, 1);
    dup2(nada, 2);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
  });
}

class ServidorX
{
public:
  explicit ServidorX(Display* d) : dpy(d) {}

  Atom atomo(const char* nome) { return XInternAtom(dpy, nome, False); }

  // The window's title (_NET_WM_NAME, UTF-8); empty when it has none.
  std::string titulo(Window w)
  {
    Atom tipo;
    int formato;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    std::string r;
    if (XGetWindowProperty(dpy, w, atomo("_NET_WM_NAME"), 0, 1024, False, atomo("UTF8_STRING"), &tipo, &formato, &n,
                           &resto, &dados) == Success &&
        dados)
      r.assign(reinterpret_cast<char*>(dados), n);
    if (dados)
      XFree(dados);
    return r;
  }

  // A property of type CARDINAL or WINDOW as longs; empty when it is not there.
  std::vector<long> propriedade(Window w, const char* nome)
  {
    Atom tipo;
    int formato;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    std::vector<long> r;
    if (XGetWindowProperty(dpy, w, atomo(nome), 0, 1024, False, AnyPropertyType, &tipo, &formato, &n, &resto,
                           &dados) == Success &&
        dados && formato == 32)
    {
      const long* v = reinterpret_cast<const long*>(dados);
      r.assign(v, v + n);
    }
    if (dados)
      XFree(dados);
    return r;
  }

  // The windows the window manager manages.
  std::vector<Window> clientes()
  {
    std::vector<Window> r;
    for (long w : propriedade(DefaultRootWindow(dpy), "_NET_CLIENT_LIST"))
      r.push_back(static_cast<Window>(w));
    return r;
  }

  bool visivel(Window w)
  {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
  }

  // On the screen in its frame.
  bool emoldurada(Window w) { return visivel(w) && propriedade(w, "_NET_FRAME_EXTENTS").size() == 4; }

  // The managed, viewable window of the title, framed; None when there is none.
  Window janela(const std::string& t)
  {
    for (Window w : clientes())
      if (emoldurada(w) && titulo(w) == t)
        return w;
    return None;
  }

  // Asks the window manager to close the window, as its close box does.
  void fecha(Window w)
  {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atomo("_NET_CLOSE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
  }

  // Asks the window manager to minimise the window, as its own key and menu entry do
  // (WM_CHANGE_STATE to IconicState).
  void minimiza(Window w)
  {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atomo("WM_CHANGE_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = IconicState;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
  }

  // The client area on the root window, and with the frame the window manager put around it.
  Retangulo cliente(Window w)
  {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    Window filho;
    Retangulo r;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &r.x, &r.y, &filho);
    r.largura = a.width;
    r.altura = a.height;
    return r;
  }

  Retangulo moldura(Window w)
  {
    Retangulo r = cliente(w);
    const std::vector<long> e = propriedade(w, "_NET_FRAME_EXTENTS"); // left, right, top, bottom
    if (e.size() == 4)
    {
      r.x -= static_cast<int>(e[0]);
      r.y -= static_cast<int>(e[2]);
      r.largura += static_cast<int>(e[0] + e[1]);
      r.altura += static_cast<int>(e[2] + e[3]);
    }
    return r;
  }

  Window transiente(Window w)
  {
    Window t = None;
    XGetTransientForHint(dpy, w, &t);
    return t;
  }

  Retangulo areaDeTrabalho()
  {
    const std::vector<long> a = propriedade(DefaultRootWindow(dpy), "_NET_WORKAREA");
    if (a.size() < 4)
      return {};
    return {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
  }

  // The place of the window's frame (the child of the root that holds it) in the stacking order
  // (higher is above); -1 when it is not there.
  int ordem(Window w)
  {
    Window raiz = DefaultRootWindow(dpy), topo = w, r, p, *filhos = nullptr;
    unsigned n = 0;
    for (Window atual = w; atual != raiz && atual != None;)
    {
      topo = atual;
      if (!XQueryTree(dpy, atual, &r, &p, &filhos, &n))
        return -1;
      if (filhos)
        XFree(filhos);
      atual = p;
    }
    XQueryTree(dpy, raiz, &r, &p, &filhos, &n);
    int k = -1;
    for (unsigned i = 0; i < n; ++i)
      if (filhos[i] == topo)
        k = static_cast<int>(i);
    if (filhos)
      XFree(filhos);
    return k;
  }

  // The pixels the screen shows in the rectangle (0xRRGGBB, row after row), read from the root
  // window: what the user sees, whatever window draws it. Empty when the rectangle is not on the
  // screen. (xwd is no stand-in here: with windows of a visual other than the root's, as GDK
  // gives its windows when GLX is there, it reads each visual's part from the lowest window of
  // that visual, whose own pixels under the windows above it are not the screen's.)
  std::vector<unsigned> tela(const Retangulo& r)
  {
    const int largura = DisplayWidth(dpy, DefaultScreen(dpy)), altura = DisplayHeight(dpy, DefaultScreen(dpy));
    if (r.largura <= 0 || r.altura <= 0 || r.x < 0 || r.y < 0 || r.x + r.largura > largura || r.y + r.altura > altura)
      return {};
    XImage* imagem = XGetImage(dpy, DefaultRootWindow(dpy), r.x, r.y, static_cast<unsigned>(r.largura),
                               static_cast<unsigned>(r.altura), AllPlanes, ZPixmap);
    if (!imagem)
      return {};
    std::vector<unsigned> p;
    p.reserve(static_cast<size_t>(r.largura) * static_cast<size_t>(r.altura));
    for (int y = 0; y < r.altura; ++y)
      for (int x = 0; x < r.largura; ++x)
      {
        const unsigned long v = XGetPixel(imagem, x, y);
        const auto canal = [v](unsigned long mascara) {
          unsigned long m = mascara, c = v & mascara;
          while (m && !(m & 1))
          {
            m >>= 1;
            c >>= 1;
          }
          return static_cast<unsigned>(m ? c * 255 / m : 0);
        };
        p.push_back(canal(imagem->red_mask) << 16 | canal(imagem->green_mask) << 8 | canal(imagem->blue_mask));
      }
    XDestroyImage(imagem);
    return p;
  }

  Display* dpy;
};
