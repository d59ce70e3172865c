// Steps of the tests that run the program itself and drive it from outside: a command's output,
// a window's geometry as xdotool gives it, and a window's picture as the X server shows it.
#ifndef APOIO_PROGRAMA_H
#define APOIO_PROGRAMA_H

#include "ApoioSanitizador.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <signal.h>
#include <spawn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

extern char** environ;

// Under ThreadSanitizer the program and the test run several times slower (every memory access
// checked): a wait for either has its bound stretched by this factor there, so that a loaded
// machine does not fail a wait the program would have met.
#ifdef TARN_COM_TSAN
constexpr int kFatorDeEspera = 4;
#else
constexpr int kFatorDeEspera = 1;
#endif

// The output of a command, without its last newline.
inline std::string saidaDe(const std::string& comando)
{
  std::string r;
  FILE* p = popen(comando.c_str(), "r");
  if (!p)
    return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p))
    r += buf;
  pclose(p);
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r'))
    r.pop_back();
  return r;
}

// The ids of the visible windows of the exact title, a line each, into *ids; false when the search
// died: xdotool ends on an X error when a window it walks past goes away meanwhile (a dialog
// closing as the next one opens), having found nothing or part of the list.
inline bool janelasDeTitulo(const std::string& titulo, std::string* ids)
{
  *ids = saidaDe("xdotool search --onlyvisible --name '^" + titulo + "$' 2>&1");
  return ids->find("X Error") == std::string::npos && ids->find("BadWindow") == std::string::npos;
}

// The first visible window of the exact title, or "" when none came within the seconds (a search
// that died is run again).
inline std::string janelaDeTitulo(const std::string& titulo, int segundos)
{
  const gint64 limite = g_get_monotonic_time() + static_cast<gint64>(segundos) * G_USEC_PER_SEC;
  for (;;) {
    std::string ids;
    if (janelasDeTitulo(titulo, &ids) && !ids.empty())
      return ids.substr(0, ids.find('\n'));
    if (g_get_monotonic_time() >= limite)
      return std::string();
    g_usleep(50000);
  }
}

// Whether the window id is among the visible ones of the title (a search that died is run again).
inline bool janelaVisivel(const std::string& titulo, const std::string& id)
{
  std::string ids;
  for (int tentativa = 0; tentativa < 20 && !janelasDeTitulo(titulo, &ids); ++tentativa)
    g_usleep(50000);
  return ids.find(id) != std::string::npos;
}

// A program started as a user starts it: the signals it may be sent (SIGTERM, SIGHUP, SIGINT)
// at their defaults, none blocked, whatever this test was started with. posix_spawn's answer.
inline int lancaComoUsuario(pid_t* pid, const char* caminho, char* const argv[])
{
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  sigset_t sinais, nenhum;
  sigemptyset(&sinais);
  for (int s : {SIGTERM, SIGHUP, SIGINT})
    sigaddset(&sinais, s);
  sigemptyset(&nenhum);
  posix_spawnattr_setsigdefault(&atributos, &sinais);
  posix_spawnattr_setsigmask(&atributos, &nenhum);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int r = posix_spawn(pid, caminho, nullptr, &atributos, argv, environ);
  posix_spawnattr_destroy(&atributos);
  return r;
}

// "xdotool getwindowgeometry --shell" of the window: "X", "Y", "WIDTH", "HEIGHT" and the rest.
inline std::map<std::string, int> geometriaDaJanela(const std::string& janela)
{
  std::map<std::string, int> geo;
  const std::string linhas = saidaDe("xdotool getwindowgeometry --shell " + janela);
  size_t inicio = 0;
  while (inicio < linhas.size()) {
    const size_t fim = linhas.find('\n', inicio);
    const std::string l = linhas.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    const size_t igual = l.find('=');
    if (igual != std::string::npos)
      geo[l.substr(0, igual)] = std::atoi(l.c_str() + igual + 1);
    inicio = fim == std::string::npos ? linhas.size() : fim + 1;
  }
  return geo;
}

// The window's picture, saved under the name in the test output and read back.
inline GdkPixbuf* fotoDaJanela(const std::string& janela, const char* nome)
{
  g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
  const std::string caminho = std::string(TARN_TEST_OUTPUT) + "/" + nome;
  std::system(("xwd -id " + janela + " -silent | /usr/bin/convert xwd:- " + caminho).c_str());
  return gdk_pixbuf_new_from_file(caminho.c_str(), nullptr);
}

// Checks the condition until it holds, at most the seconds (times kFatorDeEspera); answers
// whether it held. A passing test waits no longer than the program takes; a loaded machine gets a
// generous deadline.
template <class Condicao>
bool esperaAte(Condicao condicao, int segundos = 30)
{
  const gint64 fim =
      g_get_monotonic_time() + static_cast<gint64>(segundos) * kFatorDeEspera * G_USEC_PER_SEC;
  while (!condicao()) {
    if (g_get_monotonic_time() > fim)
      return false;
    g_usleep(50000);
  }
  return true;
}

// Whether one of the program's popup menus is on the screen.
inline bool menuAberto()
{
  const std::string ids = saidaDe("xdotool search --onlyvisible --class '^tarn$' 2>/dev/null");
  size_t inicio = 0;
  while (inicio < ids.size()) {
    size_t fim = ids.find('\n', inicio);
    if (fim == std::string::npos)
      fim = ids.size();
    const std::string id = ids.substr(inicio, fim - inicio);
    if (saidaDe("xprop -id " + id + " _NET_WM_WINDOW_TYPE 2>/dev/null").find("POPUP_MENU") != std::string::npos)
      return true;
    inicio = fim + 1;
  }
  return false;
}

// Whether the picture has been drawn: more than one colour in it.
inline bool desenhada(GdkPixbuf* p)
{
  if (!p)
    return false;
  const int canais = gdk_pixbuf_get_n_channels(p), passo = gdk_pixbuf_get_rowstride(p);
  const guchar* base = gdk_pixbuf_get_pixels(p);
  for (int y = 0; y < gdk_pixbuf_get_height(p); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(p); ++x) {
      const guchar* c = base + y * passo + x * canais;
      if (c[0] != base[0] || c[1] != base[1] || c[2] != base[2])
        return true;
    }
  return false;
}

#endif
