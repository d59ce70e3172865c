// The toolkit's version.
#include "kelcore.h"

#include <cstdio>

// Gives the version as text, date and number, and shows the text and the date in a centred dialog
// whose wording follows the toolkit's language. The three values are separate literals with
// nothing deriving one from another, so they must be changed together.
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

namespace
{

// The fills on both sides share the spare width, which keeps the element in the middle.
KelElement* centredRow(KelElement* e)
{
  return KelHbox(KelFill(), e, KelFill(), nullptr);
}

} // namespace

// The toolkit's version dialog, shown when the toolkit opens with KEL_VERSION set.
void KelVersionShow(void)
{
  // The button below finds its callback by name, so the name must be registered before the dialog
  // runs; that callback's close result ends KelPopup.
  kelDialogRegisterCallbacks();
  char version[64];
  std::snprintf(version, sizeof version, kelDialogText("version %s", "versão %s"), KelVersion());
  char banner[64];
  const char* driver = KelGetGlobal("DRIVER");
  std::snprintf(banner, sizeof banner, kelDialogText("Kel for %s", "Kel para %s"), driver ? driver : "GTK");
  KelElement* ok = KelButton("Ok", "okbuttonversion_cb");
  KelElement* body = KelVbox(KelFill(), centredRow(KelLabel(banner)), centredRow(KelLabel(version)),
                             centredRow(KelLabel(KelVersionDate())),
                             centredRow(KelLabel(kelDialogText("Made by the Tarn team", "Feito pela equipe Tarn"))),
                             centredRow(KelLabel(kelDialogText("Part of the Tarn project", "Parte do projeto Tarn"))),
                             centredRow(ok), KelFill(), nullptr);
  KelElement* d = KelDialog(body);
  if (!d)
    return;
  KelStoreAttribute(d, "TITLE", kelDialogText("About Kel", "Sobre o Kel"));
  KelSetAttributes(d, "MENUBOX=NO, MINBOX=NO, MAXBOX=NO, GAP=3, RESIZE=NO");
  KelPopup(d, KEL_POS_CENTER, KEL_POS_CENTER);
  KelDestroy(d);
}
