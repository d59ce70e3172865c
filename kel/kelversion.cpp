// The toolkit's version.
#include "kelcore.h"

#include <cstdio>

const char* KelVersion(void)
{
  return "1.4.0";
}

const char* KelVersionDate(void)
{
  return "2004/11/15";
}

int KelVersionNumber(void)
{
  return 104000;
}

// Reports the version when the toolkit opens with KEL_VERSION set. The predefined dialogs
// replace this report on the console by the toolkit's version dialog.
void KelVersionShow(void)
{
  std::printf("Kel %s (%s), driver %s\n", KelVersion(), KelVersionDate(),
              KelGetGlobal("DRIVER") ? KelGetGlobal("DRIVER") : "");
  std::fflush(stdout);
}
