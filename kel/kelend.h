// The end of the program asked from outside it: a signal (a desktop session's logout sends
// SIGTERM, a terminal's hang-up SIGHUP, Ctrl+C SIGINT), the loss of the display, and the end of
// the desktop session, which may first ask the program whether it can end.
//
// Each is handed to the program as a call it can keep its work in; none of them ends the program
// before that call has returned.
#pragma once

// A signal handled in the loop, not in a signal handler: the function runs on the loop's thread,
// from whichever loop runs (a modal popup's too), and may call anything. It answers nothing: the
// program ends itself (KelEndBySignal) or goes on. A signal that the program was started with
// ignored (nohup's SIGHUP, a background job's SIGINT) stays ignored: answers 0 then, 1 when the
// function will be called.
typedef void (*KelSignalFunction)(int signal);
int KelWatchSignal(int signal, KelSignalFunction fn);
// Ends the process as the signal's default action does (its conventional status), after the
// program has kept its work. What the program wrote to its standard output and error goes first,
// as with KelEndProcess.
[[noreturn]] void KelEndBySignal(int signal);
// Ends the process at once with status, what the program wrote to its standard output and error
// flushed first unless another thread holds either. No other stream is flushed, and no stream's
// lock is waited for: a thread held in the middle of a write (an output on a hung disk) keeps its
// stream's lock for as long as it is held, and the end must come anyway.
[[noreturn]] void KelEndProcess(int status);

// The display's connection is lost (the X server ended or the link to it broke). The function
// runs from inside the call that met the loss, and must make no call of the toolkit, of the
// display or of OpenGL: it keeps what it must with plain file calls. The process ends with
// status 1 when it returns.
typedef void (*KelDisplayLostFunction)(void);
void KelOnDisplayLost(KelDisplayLostFunction fn);

// The desktop session (X session management, found through SESSION_MANAGER). At a logout that
// lets programs ask, ask runs in the loop and answers 1 when the session may end (the work saved,
// or given up by the user), 0 to cancel the logout. end runs when the session ends the program
// (after ask answered 1, or without a question where the session allows none); the program keeps
// its work and ends with status 0 (KelEndSession). cancelled runs when the logout was cancelled
// after ask answered 1 (by another program or by the session). Answers 1 when connected, 0 when
// no session manager is reachable (nothing is then called).
struct KelSessionFunctions
{
  int (*ask)(void);
  void (*end)(void);
  void (*cancelled)(void);
};
int KelSessionOpen(const KelSessionFunctions* functions);
// Lets the session manager go (the program ends by other means).
void KelSessionClose(void);
// Tells the session manager the program is gone and ends the process with status 0.
[[noreturn]] void KelEndSession(void);
