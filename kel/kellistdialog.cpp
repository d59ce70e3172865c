// The list chooser: type 1 picks one item (OK, Enter or a double click confirm it), type 2
// marks several; Cancel, Escape and the close box answer -1. A double click is two selections
// of one item less than 500 ms apart, timed with a monotonic clock and remembered across
// dialogs.
#include "kelcore.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace
{

long long lastSelectionTime = 0; // milliseconds of the monotonic clock
int lastSelectionItem = 0;

long long nowMilliseconds()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const int kMaxItems = 999;

} // namespace

int kel_cb_lista(KelElement* list, char*, int item, int state)
{
  if (state == 0)
    return KEL_RESULT_DEFAULT;
  char number[16];
  std::snprintf(number, sizeof number, "%d", item - 1);
  KelStoreAttribute(KelGetDialog(list), "_LIST_NUMBER", number);
  const long long now = nowMilliseconds();
  if (now - lastSelectionTime < 500 && item == lastSelectionItem)
    return KEL_RESULT_CLOSE; // a double click confirms
  lastSelectionTime = now;
  lastSelectionItem = item;
  return KEL_RESULT_DEFAULT;
}

int KelListDialog(int type, const char* title, int n, const char** items, int initial, int columns, int lines,
                  int* marks)
{
  if (n > kMaxItems)
    n = kMaxItems;
  if (n < 0 || (n > 0 && !items))
    return -1;
  kelDialogRegisterCallbacks();
  KelElement* list = KelList("kel_cb_lista");
  if (!list)
    return -1;
  char name[16];
  for (int i = 0; i < n; ++i)
  {
    std::snprintf(name, sizeof name, "%d", i + 1);
    KelStoreAttribute(list, name, items[i] ? items[i] : "");
  }
  std::snprintf(name, sizeof name, "%d", n + 1);
  KelSetAttribute(list, name, nullptr);

  KelElement* ok = kelDialogOkButton("KelListOkButton");
  KelElement* cancel = kelDialogCancelButton("kel_cb_cancela", "KelListCancelButton");
  KelElement* d = kelDialogMake(kelDialogBody(list, ok, cancel), title, "KelListOkButton", "KelListCancelButton", 0);
  if (!d)
  {
    KelDestroy(list);
    return -1;
  }
  // The close box cancels, as Cancel and Escape do: the highlighted item is no answer.
  KelSetAttribute(d, "CLOSE_CB", "kel_cb_cancela");

  if (type == 1)
  {
    if (initial < 1 || initial > n)
      initial = 1;
    KelSetAttributeFormatted(d, "_LIST_NUMBER", "%d", initial - 1);
    KelSetAttributeFormatted(list, "VALUE", "%d", initial);
    KelSetFunction("kel_cb_lista", KelToCallback(kel_cb_lista));
  }
  else if (type == 2 && marks)
  {
    KelSetAttribute(list, "MULTIPLE", "YES");
    std::string value(static_cast<size_t>(n), '-');
    for (int i = 0; i < n; ++i)
    {
      if (marks[i])
        value[static_cast<size_t>(i)] = '+';
    }
    KelStoreAttribute(list, "VALUE", value.c_str());
  }
  KelSetAttributeFormatted(list, "SIZE", "%dx%d", 5 * columns, lines == 1 ? 16 : 9 * lines + 4);

  kelDialogRun(d);

  if (type == 2 && marks)
  {
    const char* v = KelGetAttribute(list, "VALUE");
    const std::string chosen = v ? v : "";
    for (int i = 0; i < n; ++i)
      marks[i] = static_cast<size_t>(i) < chosen.size() && chosen[static_cast<size_t>(i)] == '+' ? 1 : 0;
  }
  int result = KelGetInt(d, "STATUS");
  if (type == 1 && result != -1)
    result = KelGetInt(d, "_LIST_NUMBER");
  KelDestroy(d);
  return result;
}
