// The X server as the user's side sees it, for tests under a window manager: window properties
// (as xprop shows them), a window's client area and frame on the root window (as xwininfo and
// _NET_FRAME_EXTENTS give them), its transient-for hint, the work area and the stacking order;
// and a child process that ends with the test program.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <functional>
#include <string>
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

class ServidorX
{
public:
  explicit ServidorX(Display* d) : dpy(d) {}

  Atom atomo(const char* nome) { return XInternAtom(dpy, nome, False); }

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

  Display* dpy;
};
