// Signals handled in the GLib main context, and the loss of the X display.
//
// A signal is taken by GLib's own handler, which only notes it; the program's function runs
// later in the loop, where it may write files and call the toolkit. The loss of the display
// reaches Xlib's I/O error handler, which GDK sets to end the process at once; ours calls the
// program's function first (it makes no X call), then ends the process with status 1.
#include "kelgtkint.h"
#include "../kelend.h"

#include <X11/Xlib.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{

KelDisplayLostFunction displayLost = nullptr;

struct Watch
{
  int signal;
  KelSignalFunction fn;
};

gboolean signalArrived(gpointer data)
{
  const Watch* w = static_cast<const Watch*>(data);
  kelgtkGuardVoid([&] { w->fn(w->signal); });
  return G_SOURCE_CONTINUE;
}

int ioError(Display*)
{
  // Xlib has given up the connection: nothing may be asked of it any more.
  if (displayLost)
    displayLost();
  KelEndProcess(1);
}

// The standard streams flushed when no thread holds them: flushing every stream (fflush of null)
// takes each one's lock in turn, and waits forever for one held by a thread stopped inside its
// write.
void flushStandardStreams()
{
  for (FILE* f : {stdout, stderr})
    if (ftrylockfile(f) == 0) {
      fflush_unlocked(f);
      funlockfile(f);
    }
}

} // namespace

int KelWatchSignal(int signal, KelSignalFunction fn)
{
  if (!fn)
    return 0;
  struct sigaction atual = {};
  if (sigaction(signal, nullptr, &atual) != 0 || atual.sa_handler == SIG_IGN)
    return 0;
  // Watched for the life of the process.
  Watch* w = new Watch{signal, fn};
  return g_unix_signal_add(signal, signalArrived, w) != 0 ? 1 : 0;
}

void KelEndBySignal(int signal)
{
  flushStandardStreams();
  struct sigaction padrao = {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  sigaction(signal, &padrao, nullptr);
  sigset_t so;
  sigemptyset(&so);
  sigaddset(&so, signal);
  pthread_sigmask(SIG_UNBLOCK, &so, nullptr);
  raise(signal);
  // A signal whose default action does not end the process.
  _exit(128 + signal);
}

void KelEndProcess(int status)
{
  flushStandardStreams();
  _exit(status);
}

void KelOnDisplayLost(KelDisplayLostFunction fn)
{
  displayLost = fn;
  XSetIOErrorHandler(ioError);
}
