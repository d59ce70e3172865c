// Opening and closing of the toolkit: the core's registries and global element around the
// driver's own steps.
#include "gtk/kelgtk.h"
#include "kelcore.h"

namespace
{

const char kDefaultLanguage[] = "PORTUGUESE";

} // namespace

void kelCoreOpen(void)
{
  kelTableOpen();
  kelNamesOpen();
  kelFunctionsOpen();
  kelKovNamesOpen();
  kelClassOpen();
  kelGlobalsOpen();
  kelgtkWindowTableOpen();
  if (!KelGetLanguage()[0])
    KelSetLanguage(kDefaultLanguage);
}

void kelCoreClose(void)
{
  kelGlobalsClose();
  kelgtkWindowTableClose();
  kelNamesClose();
  kelKovNamesClose();
  kelClassClose();
  kelFunctionsClose();
  kelTableClose();
}

int KelOpen(void)
{
  if (kelgtkInit() != 0)
    return 1;
  kelCoreOpen();
  kelgtkDriverOpen();
  return 0;
}

void KelClose(void)
{
  // The images the application kept to its end go while the driver still knows them.
  kelDestroyLiveImages();
  kelgtkDriverClose();
  kelCoreClose();
}
