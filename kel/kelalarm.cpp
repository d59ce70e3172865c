// The alarm: a message of one or more lines above up to three buttons; the answer is the
// number of the button pressed. Enter presses the first button, Escape the last one.
#include "kelcore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

KelElement* centred(KelElement* e)
{
  return KelHbox(KelFill(), e, KelFill(), nullptr);
}

// Each line of the message becomes a centred label; a last line without a line feed counts
// only when it is not empty.
KelElement* messageLines(const char* message)
{
  std::vector<KelElement*> rows;
  std::string line;
  for (const char* p = message; *p; ++p)
  {
    if (*p == '\n')
    {
      rows.push_back(centred(KelLabel(line.c_str())));
      line.clear();
    }
    else
      line += *p;
  }
  if (!line.empty())
    rows.push_back(centred(KelLabel(line.c_str())));
  rows.push_back(nullptr);
  KelElement* lines = KelVboxFromArray(rows.data());
  if (lines)
    KelSetAttributes(lines, "MARGIN=0x0, GAP=0, ALIGNMENT=ACENTER");
  return lines;
}

} // namespace

int KelAlarm(const char* title, const char* message, const char* b1, const char* b2, const char* b3)
{
  if (!b1)
    return 0;
  kelDialogRegisterCallbacks();
  const char* titles[3] = {b1, b2, b3};
  static const char* const actions[3] = {"kel_cb_button1", "kel_cb_button2", "kel_cb_button3"};
  static const char* const handles[3] = {"KelAlarmButton1", "KelAlarmButton2", "KelAlarmButton3"};
  static const char* const numbers[3] = {"1", "2", "3"};
  std::vector<KelElement*> row;
  std::vector<KelElement*> buttons;
  const char* lastHandle = handles[0];
  for (int i = 0; i < 3; ++i)
  {
    if (!titles[i])
      continue;
    KelElement* b = KelButton(titles[i], actions[i]);
    if (!b)
      continue;
    KelSetHandleName(handles[i], b);
    KelSetAttribute(b, "_BUTTON_NUMBER", numbers[i]);
    row.push_back(KelFill());
    row.push_back(b);
    buttons.push_back(b);
    lastHandle = handles[i];
  }
  row.push_back(KelFill());
  row.push_back(nullptr);

  KelElement* body = KelVbox(KelSetAttributes(KelFill(), "SIZE=1x"), messageLines(message ? message : ""),
                             KelSetAttributes(KelFill(), "SIZE=1x"), KelHboxFromArray(row.data()), nullptr);
  if (body)
    KelSetAttributes(body, "MARGIN=10x10, GAP=5");
  KelElement* d = kelDialogMake(body, title ? title : "", handles[0], lastHandle, 0);
  if (!d)
    return 0;

  // Every button as wide as the widest.
  KelMap(d);
  int widest = 0;
  for (KelElement* b : buttons)
  {
    const int w = KelGetInt(b, "SIZE");
    if (w > widest)
      widest = w;
  }
  char size[32];
  std::snprintf(size, sizeof size, "%dx", widest);
  for (KelElement* b : buttons)
    KelStoreAttribute(b, "SIZE", size);
  KelSetAttribute(d, "RASTERSIZE", nullptr); // the dialog's size follows its contents again

  kelDialogRun(d);
  const int answer = KelGetInt(d, "_BUTTON_NUMBER");
  KelDestroy(d);
  return answer;
}
