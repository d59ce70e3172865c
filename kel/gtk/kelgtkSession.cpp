// The X session management client (XSMP, over ICE): what most desktop sessions on X (Xfce, MATE,
// GNOME, Cinnamon, LXDE) use to tell their programs of a logout and to let them ask the user
// first.
//
// At a logout (SaveYourself with shutdown) that allows interaction, the client asks for its turn;
// when the session gives it, the program's question runs from the loop (never inside the ICE
// dispatch, whose loop a modal question would re-enter), and its answer either lets the session
// go on or cancels the logout. Die ends the program; ShutdownCancelled undoes an answer that let
// the logout go on. The program asks not to be restarted by the session: it starts with no
// project and reads no argument, so a restart would bring nothing back.
#include "kelgtkint.h"
#include "../kelend.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

KelSessionFunctions functions = {};
SmcConn connection = nullptr;
guint iceSource = 0;
// The turn to interact was asked for and the question has not yet been answered.
bool asking = false;

void closeConnection()
{
  if (iceSource)
    g_source_remove(iceSource);
  iceSource = 0;
  if (connection)
    SmcCloseConnection(connection, 0, nullptr);
  connection = nullptr;
  asking = false;
}

// A session manager that goes away must not end the program (ICE's own handler exits).
void iceIOError(IceConn) {}

gboolean iceReadable(GIOChannel*, GIOCondition, gpointer)
{
  if (!connection)
    return G_SOURCE_REMOVE;
  IceConn ice = SmcGetIceConnection(connection);
  if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError)
  {
    // The session manager is gone: the program goes on without one.
    iceSource = 0;
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    connection = nullptr;
    asking = false;
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

gboolean askInLoop(gpointer)
{
  int leave = 1;
  kelgtkGuardVoid([&] { leave = functions.ask ? functions.ask() : 1; });
  asking = false;
  if (connection)
  {
    SmcInteractDone(connection, leave ? False : True);
    SmcSaveYourselfDone(connection, True);
  }
  return G_SOURCE_REMOVE;
}

void interact(SmcConn, SmPointer)
{
  g_idle_add(askInLoop, nullptr);
}

void saveYourself(SmcConn c, SmPointer, int, Bool shutdown, int interactStyle, Bool)
{
  // A checkpoint keeps nothing: the program is not restarted by the session. A logout that
  // allows no question ends in Die, where the program keeps its work.
  if (!shutdown || interactStyle == SmInteractStyleNone || !functions.ask || asking)
  {
    if (!asking)
      SmcSaveYourselfDone(c, True);
    return;
  }
  if (SmcInteractRequest(c, SmDialogNormal, interact, nullptr))
    asking = true;
  else
    SmcSaveYourselfDone(c, True);
}

void die(SmcConn, SmPointer)
{
  kelgtkGuardVoid([] {
    if (functions.end)
      functions.end();
  });
  KelEndSession();
}

void saveComplete(SmcConn, SmPointer) {}

void shutdownCancelled(SmcConn, SmPointer)
{
  kelgtkGuardVoid([] {
    if (functions.cancelled)
      functions.cancelled();
  });
}

void setProperties(SmcConn c)
{
  char program[] = "tarn";
  std::string user;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[1024];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
    user = found->pw_name;
  else
    user = std::to_string(getuid());
  std::string pid = std::to_string(getpid());
  char never = SmRestartNever;

  SmPropValue programValue = {static_cast<int>(std::strlen(program)), program};
  SmPropValue userValue = {static_cast<int>(user.size()), &user[0]};
  SmPropValue pidValue = {static_cast<int>(pid.size()), &pid[0]};
  SmPropValue hintValue = {1, &never};
  char cProgram[] = SmProgram, cUser[] = SmUserID, cRestart[] = SmRestartCommand, cClone[] = SmCloneCommand,
       cPid[] = SmProcessID, cHint[] = SmRestartStyleHint, tArray[] = SmLISTofARRAY8, tArray8[] = SmARRAY8,
       tCard8[] = SmCARD8;
  SmProp props[] = {
      {cProgram, tArray8, 1, &programValue}, {cUser, tArray8, 1, &userValue},
      {cRestart, tArray, 1, &programValue},  {cClone, tArray, 1, &programValue},
      {cPid, tArray8, 1, &pidValue},         {cHint, tCard8, 1, &hintValue},
  };
  SmProp* list[] = {&props[0], &props[1], &props[2], &props[3], &props[4], &props[5]};
  SmcSetProperties(c, static_cast<int>(sizeof list / sizeof list[0]), list);
}

} // namespace

int KelSessionOpen(const KelSessionFunctions* fns)
{
  if (connection || !fns)
    return connection ? 1 : 0;
  const char* manager = std::getenv("SESSION_MANAGER");
  if (!manager || !*manager)
    return 0;
  functions = *fns;
  IceSetIOErrorHandler(iceIOError);
  SmcCallbacks callbacks = {};
  callbacks.save_yourself.callback = saveYourself;
  callbacks.die.callback = die;
  callbacks.save_complete.callback = saveComplete;
  callbacks.shutdown_cancelled.callback = shutdownCancelled;
  char* id = nullptr;
  char error[256] = "";
  connection = SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                 SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                     SmcShutdownCancelledProcMask,
                                 &callbacks, nullptr, &id, sizeof error, error);
  if (!connection)
    return 0;
  if (id)
    std::free(id);
  IceConn ice = SmcGetIceConnection(connection);
  const int fd = IceConnectionNumber(ice);
  // The descriptor must not leak into the programs this one starts.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  GIOChannel* channel = g_io_channel_unix_new(fd);
  iceSource = g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), iceReadable, nullptr);
  g_io_channel_unref(channel);
  setProperties(connection);
  return 1;
}

void KelSessionClose(void)
{
  closeConnection();
}

void KelEndSession(void)
{
  closeConnection();
  KelEndProcess(0);
}
