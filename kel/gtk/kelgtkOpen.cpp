// Opening and closing of the GTK driver (with the language of GTK's own texts), and the system
// information of the global attributes.
#include "kelgtkint.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void* programHandle = nullptr;
char screenDepth[16];
char screenSize[32];
char dialogBackground[8];

const char kCopyright[] = "Kel GUI toolkit, Tarn project";
const char kDefaultFont[] = "Sans::8";

// Each text is made in the reusable string buffer and stored as a copy at once.
void storeGlobal(const char* name, const std::string& value)
{
  if (value.empty())
    return;
  char* buf = kelgtkStringBuffer(static_cast<int>(value.size()));
  if (!buf)
    return;
  std::memcpy(buf, value.c_str(), value.size() + 1);
  KelStoreGlobal(name, buf);
}

std::string systemName()
{
  struct utsname u;
  return uname(&u) == 0 ? std::string(u.sysname) : std::string();
}

// "major.minor.patch" of the kernel release, then the kernel's build text.
std::string systemVersion()
{
  struct utsname u;
  if (uname(&u) != 0)
    return std::string();
  int major = 0, minor = 0, patch = 0;
  std::string v;
  if (std::sscanf(u.release, "%d.%d.%d", &major, &minor, &patch) >= 2)
    v = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  else
    v = u.release;
  if (u.version[0])
    v += std::string(" ") + u.version;
  return v;
}

std::string computerName()
{
  char host[256] = {0};
  if (gethostname(host, sizeof host - 1) != 0)
    return std::string();
  return host;
}

std::string userName()
{
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[1024];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
    return found->pw_name;
  const char* env = std::getenv("USER");
  return env ? env : "";
}

void screenInfo()
{
  GdkScreen* s = gdk_screen_get_default();
  GdkVisual* v = s ? gdk_screen_get_system_visual(s) : nullptr;
  std::snprintf(screenDepth, sizeof screenDepth, "%d", v ? gdk_visual_get_depth(v) : 0);

  int x, y, width, height;
  kelgtkWorkArea(&x, &y, &width, &height);
  std::snprintf(screenSize, sizeof screenSize, "%dx%d", width, height);
}

// A locale name of the Portuguese language ("pt", "pt_BR.UTF-8", "pt_PT@euro").
bool portuguese(const char* name)
{
  return name && std::strncmp(name, "pt", 2) == 0 && std::strchr("_.@", name[2]) != nullptr;
}

// GTK's own texts (the file chooser's places, columns and questions) in the language of the
// toolkit's dialogs: Portuguese, unless the application chose English. A user whose own locale
// is Portuguese keeps it; otherwise Brazilian Portuguese where the system has it compiled. The
// translations (the system's messages quoted in the program's own among them) then need a UTF-8
// character type, "C.UTF-8"; numbers keep the "C" conventions the program's text files are
// written in. Where either locale is missing, everything stays "C", quietly. Runs before any
// thread exists (it may change the environment) and before GTK's first translated text.
void messagesLanguage()
{
  if (kelDialogEnglish())
    return;
  const char* messages = std::setlocale(LC_MESSAGES, "");
  const bool own = portuguese(messages);
  if (!own)
  {
    messages = nullptr;
    for (const char* name : {"pt_BR.UTF-8", "pt_BR.utf8"})
      if ((messages = std::setlocale(LC_MESSAGES, name)) != nullptr)
        break;
  }
  const char* type = nullptr;
  if (messages)
    for (const char* name : {"C.UTF-8", "C.utf8"})
      if ((type = std::setlocale(LC_CTYPE, name)) != nullptr)
        break;
  if (!messages || !type)
  {
    std::setlocale(LC_MESSAGES, "C");
    return;
  }
  // A language list in the environment (a desktop's "en_US:en") would still come first.
  const char* list = std::getenv("LANGUAGE");
  if (!own && list && list[0])
    setenv("LANGUAGE", "pt_BR:pt", 1);
}

} // namespace

int kelgtkInit(void)
{
  static bool prepared = false;
  if (!prepared)
  {
    // The X11 backend (the OpenGL canvases bind GLX to X windows), and no setlocale by GTK:
    // every text file of the program is written with "%f" in the "C" locale.
    messagesLanguage();
    gdk_set_allowed_backends("x11");
    gtk_disable_setlocale();
    // The font map GTK's texts will use, made before GTK opens the display: making it starts
    // Pango's thread that reads fontconfig's configuration and font caches, which the first text
    // measured waits for. Started here, that reading goes on while GTK opens the display and
    // loads its theme, instead of holding back the first window built.
    pango_cairo_font_map_get_default();
    prepared = true;
  }
  return gtk_init_check(nullptr, nullptr) ? 0 : 1;
}

void kelgtkDriverOpen(void)
{
  kelgtkLoopReset();
  kelgtkModalReset();
  kelgtkCreateOpen();
  kelgtkCanvasReset();
  kelgtkOwnerOpen();

  // The program itself, as the nearest counterpart of a module handle.
  programHandle = dlopen(nullptr, RTLD_LAZY);
  KelSetGlobal("HINSTANCE", static_cast<const char*>(programHandle));
  KelSetGlobal("VERSION", KelVersion());
  KelSetGlobal("COPYRIGHT", kCopyright);
  KelSetGlobal("DRIVER", "GTK");
  storeGlobal("SYSTEM", systemName());
  storeGlobal("SYSTEMVERSION", systemVersion());
  screenInfo();
  KelStoreGlobal("SCREENDEPTH", screenDepth);
  KelStoreGlobal("SCREENSIZE", screenSize);
  storeGlobal("COMPUTERNAME", computerName());
  storeGlobal("USERNAME", userName());
  KelSetGlobal("WIN_DEFAULTFONT", kDefaultFont);

  kelgtkFileDialogOpen();
  kelTimerOpen();

  std::snprintf(dialogBackground, sizeof dialogBackground, "%d", 15);
  KelSetGlobal("WIN_DLGBGCOLOR", dialogBackground);

  if (std::getenv("KEL_VERSION"))
    KelVersionShow();
  kelgtkShownDialogClear();
}

void kelgtkDriverClose(void)
{
  kelgtkOwnerClose();
  kelgtkFileDialogClose();
  kelTimerClose();
  kelgtkCreateClose();
  kelgtkFontsClose();
  kelgtkColorsClose();
  kelgtkCursorsClose();
  kelgtkModalReset();
  kelgtkLoopReset();
  if (programHandle)
    dlclose(programHandle);
  programHandle = nullptr;
}
