// The tabs control's input: tab changes through the application's "TABCHANGE_CB", the arrow
// keys, the pointer on the strip and its scroll buttons, and the tab-list menu.
#include "keltabs.h"

#include "kelcore.h"

#include <cstring>
#include <vector>

namespace
{

// Turns keyboard and pointer input on the strip into changes of the current tab. The arrow keys, a
// click on a tab, the scroll buttons and the tab-list menu all end in kelTabsChange, which asks
// the application, moves the current index, recomputes the lengths and has kelTabsShowCurrent
// repaint. The repaint refits the run, so later hit tests go by the run it leaves in the record. A
// click is followed over two events through the record's pressedButton and the file-wide
// changedByPress.
typedef int (*TabChangeCallback)(KelElement* tabs, KelElement* newPage, KelElement* oldPage);

const int kButtonSize = 17;

// The control whose tab the last press changed: the release of that click selects nothing
// more. (Over a partial tab the run has moved under the pointer by then, and the release
// would move one tab further.)
const KelTabsData* changedByPress = nullptr;

bool sideStrip(const KelTabsData* d)
{
  return d->type == KEL_TABS_LEFT || d->type == KEL_TABS_RIGHT;
}

// A page without ACTIVE counts as active, and only the exact text NO keeps a tab from being
// selected.
bool inactive(KelElement* page)
{
  const char* v = KelGetAttribute(page, "ACTIVE");
  return v && std::strcmp(v, "NO") == 0;
}

// The tab-list menu: one item per tab, the current one checked; the chosen item changes the
// tab from its callback.
void popupTabList(KelTabsData* d)
{
  std::vector<KelElement*> items;
  for (int i = 0; i < d->count; ++i)
  {
    const char* title = KelGetAttribute(d->tabs[i].page, "TABTITLE");
    static char action[] = "keltabs_popup_menu";
    KelElement* item = KelItem(nullptr, action);
    if (!item)
      continue;
    KelStoreAttribute(item, "TITLE", title ? title : "");
    // The item carries its tab index as text, because items that could not be created are skipped
    // and the position in the menu may then differ from the index.
    KelSetAttributeFormatted(item, "KELTABS_ID", "%d", i);
    KelSetAttribute(item, "TABS_DATA", reinterpret_cast<const char*>(d));
    if (i == d->current)
    {
      static char on[] = "ON";
      KelSetAttribute(item, "VALUE", on);
    }
    items.push_back(item);
  }
  items.push_back(nullptr);
  KelElement* menu = KelMenuFromArray(items.data());
  if (!menu)
    return;
  KelPopup(menu, KEL_POS_MOUSE, KEL_POS_MOUSE);
  // keltabs_popup_menu reads the record and the index from the item, so the menu has to live until
  // KelPopup returns.
  KelDestroy(menu);
}

// The scroll button under a point of the strip (along, across), or 0.
int scrollButtonAt(const KelTabsData* d, int along, int across)
{
  if (!d->overflow)
    return 0;
  const int length = d->extent ? *d->extent : 0;
  int p;
  if (sideStrip(d))
  {
    if (along < length - (kButtonSize + 1))
      return 0;
    p = 49 - across;
  }
  else
  {
    if (across > kButtonSize)
      return 0;
    // With a length of 300, along 250 gives p 1 and 266 gives 17, the previous button; 267 to 283
    // give the list, and from 284 on it is the next button.
    p = along - (length - 51);
  }
  if (p < 1)
    return 0;
  if (p <= kButtonSize)
    return KEL_TABS_BUTTON_PREVIOUS;
  if (p <= 2 * kButtonSize)
    return KEL_TABS_BUTTON_LIST;
  return KEL_TABS_BUTTON_NEXT;
}

void pressButton(KelTabsData* d, int button)
{
  const int n = d->count;
  if (button == KEL_TABS_BUTTON_PREVIOUS)
    kelTabsChange(d, (d->current - 1 + n) % n);
  else if (button == KEL_TABS_BUTTON_NEXT)
    kelTabsChange(d, (d->current + 1) % n);
  else if (button == KEL_TABS_BUTTON_LIST)
    popupTabList(d);
}

// The tab drawn under a position along the strip, or -1.
int tabAt(const KelTabsData* d, int along)
{
  int pos = d->current != 0 ? 1 : 0;
  // hit moves pos past each piece it tests, so the pieces must be tried in drawing order. With
  // current tab 1, no leading tab and lengths 40 and 50, along 41 misses 1..40 and falls in
  // 41..90, giving tab 1.
  auto hit = [&](int length) {
    const bool in = along >= pos && along < pos + length;
    pos += length;
    return in;
  };
  if (d->leadingTab && hit(d->leadingLength))
    return d->firstShown - 1;
  for (int i = d->firstShown; i <= d->lastShown && i < d->count; ++i)
  {
    if (hit(d->cut ? d->spare : d->tabs[i].length))
      return i;
  }
  if (d->trailingTab && hit(d->trailingLength))
    return d->lastShown + 1;
  return -1;
}

} // namespace

void kelTabsShowCurrent(KelTabsData* d)
{
  if (!d)
    return;
  keltabs_repaint_cb(d->element);
  if (d->current >= 0 && d->current < d->count)
    KelStoreAttribute(d->pageBox, "VALUE", KelGetName(d->tabs[d->current].page));
}

int kelTabsChange(KelTabsData* d, int index)
{
  if (!d || index < 0 || index >= d->count || index == d->current || d->current < 0 || d->current >= d->count)
    return 0;
  KelElement* page = d->tabs[index].page;
  if (inactive(page))
    return 0;
  KelElement* e = d->element;
  // The application is asked before the record is touched, so a KEL_RESULT_IGNORE needs nothing
  // undone.
  KelCallback fn = KelGetFunction(KelGetAttribute(e, "TABCHANGE_CB"));
  if (fn && KelCallbackAs<TabChangeCallback>(fn)(e, page, d->tabs[d->current].page) == KEL_RESULT_IGNORE)
    return 0;
  d->current = index;
  // The lengths depend on which tab is current, and the refit during the repaint uses them, so
  // this step comes between the two.
  kelTabsLengths(d);
  kelTabsShowCurrent(d);
  return 1;
}

int keltabs_k_any_cb(KelElement* e, int key)
{
  KelTabsData* d = kelTabsData(e);
  if (!d || d->count <= 0)
    return KEL_RESULT_CONTINUE;
  const int n = d->count;
  const bool side = sideStrip(d);
  int step = 0;
  if ((!side && key == 333) || (side && key == 336)) // K_RIGHT, K_DOWN
    step = 1;
  else if ((!side && key == 331) || (side && key == 328)) // K_LEFT, K_UP
    step = -1;
  if (!step)
    return KEL_RESULT_CONTINUE;
  kelTabsChange(d, (d->current + step + n) % n);
  return KEL_RESULT_IGNORE;
}

int keltabs_button_cb(KelElement* e, int button, int pressed, int x, int y, char*)
{
  KelTabsData* d = kelTabsData(e);
  if (!d || button != '1' || d->count <= 0)
    return KEL_RESULT_DEFAULT;
  const int w = d->width, h = d->height, t = d->thickness;
  const int length = d->extent ? *d->extent : 0;
  int along = sideStrip(d) ? y : x;
  int across;
  // Pointer rows count downwards from the window's top, whereas toCanvas counts them upwards. On a
  // top strip of thickness 24, y 23 gives across 0, next to the page, and y 0 gives 23.
  switch (d->type)
  {
  case KEL_TABS_BOTTOM:
    across = y - (h - t);
    break;
  case KEL_TABS_LEFT:
    across = t - 1 - x;
    break;
  case KEL_TABS_RIGHT:
    across = x - (w - t);
    break;
  default:
    across = t - 1 - y;
    break;
  }
  if (along < 0 || along >= length || across < 0 || across >= t)
  {
    if (!pressed)
      d->pressedButton = 0;
    return KEL_RESULT_DEFAULT;
  }
  const int scroll = scrollButtonAt(d, along, across);
  if (scroll)
  {
    if (pressed)
      d->pressedButton = scroll;
    else if (d->pressedButton == scroll)
    {
      // Values 4 to 6 mark a finished click, so a later release on the strip is not taken for the
      // end of a pending press, 1 to 3.
      d->pressedButton = scroll + 3;
      pressButton(d, scroll);
    }
    return KEL_RESULT_DEFAULT;
  }
  if (!pressed && d->pressedButton >= 1 && d->pressedButton <= 3)
  {
    // The pointer left the button before the release: the click is dropped, and the tab under the
    // pointer is not selected.
    d->pressedButton = 0;
    kelTabsShowCurrent(d);
    return KEL_RESULT_DEFAULT;
  }
  const bool afterChange = !pressed && changedByPress == d;
  changedByPress = nullptr;
  if (across > t - 2 || afterChange)
    return KEL_RESULT_DEFAULT;
  const int tab = tabAt(d, along);
  if (tab >= 0 && tab != d->current && kelTabsChange(d, tab) && pressed)
    changedByPress = d;
  return KEL_RESULT_DEFAULT;
}

int keltabs_popup_menu(KelElement* item)
{
  KelTabsData* d = reinterpret_cast<KelTabsData*>(KelGetAttribute(item, "TABS_DATA"));
  const char* id = KelGetAttribute(item, "KELTABS_ID");
  if (d && id)
  {
    const int index = KelGetInt(item, "KELTABS_ID");
    if (index != d->current)
      kelTabsChange(d, index);
  }
  return KEL_RESULT_DEFAULT;
}
