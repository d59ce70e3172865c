// The tabs control's class: creation, attributes, measures and layout, mapping and destruction.
// Input is in keltabsinput.cpp, the fitting in keltabsfit.cpp, the drawing in keltabsdraw.cpp.
#include "keltabs.h"

#include "KelCtlImage.h"
#include "gr.h"
#include "gtk/kelgtk.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Shows one of several pages inside a canvas that paints its own strip of tabs. Creation puts the
// pages into a stacked box and builds one tab record for each; the layout measures the titles,
// works out the strip's thickness and gives the rest of the canvas to the page box. The 2D canvas
// is made only when the native window exists, and the off-screen image only when a repaint needs
// it; a change of size drops that image. All methods share the record found by kelTabsData, and
// the measuring has to come before sizes and positions are set.
const char kClassNameTabs[] = "tabs";
const char kDataNameTabs[] = "TABS_DATA";
const char kRepaint[] = "keltabs_repaint_cb";
const char kMapCb[] = "keltabs_map_cb";
const char kButtonCb[] = "keltabs_button_cb";
const char kGetFocusCb[] = "keltabs_getfocus_cb";
const char kKillFocusCb[] = "keltabs_killfocus_cb";
const char kKeyCb[] = "keltabs_k_any_cb";
const char kBlanks[] = "   ";
const char kZero[] = "0";
// Room around the page box, on each side.
const int kMargin = 10;

// Handle names given to pages that have none (program-wide).
int pageNameCounter = 0;

// The copy comes from malloc and is released with free; null for a null text or when memory runs
// out.
char* copyText(const char* v)
{
  if (!v)
    return nullptr;
  const size_t n = std::strlen(v) + 1;
  char* c = static_cast<char*>(std::malloc(n));
  if (c)
    std::memcpy(c, v, n);
  return c;
}

// Replaces an owned font text; a null value leaves it.
void replaceFont(char** slot, const char* value)
{
  if (!value)
    return;
  // The copy is made before the old text is freed, so a value pointing into the old text still
  // works and a failed allocation keeps the old font.
  char* c = copyText(value);
  if (!c)
    return;
  std::free(*slot);
  *slot = c;
}

// The native description a toolkit font name stands for, or null.
const char* mappedFont(const char* name)
{
  return name ? kelgtkMapFontName(name) : nullptr;
}

// The three edge shades are derived from the background, so they must be renewed together with it.
void setBackground(KelTabsData* d, int colour)
{
  d->background = colour;
  kelCtlShadeColors(colour, &d->light, &d->mid, &d->shadow);
}

bool sideStripTabs(const KelTabsData* d)
{
  return d->type == KEL_TABS_LEFT || d->type == KEL_TABS_RIGHT;
}

// Any word other than the three tested, "TOP" included, puts the strip on top.
void setType(KelTabsData* d, const char* value)
{
  int t = KEL_TABS_TOP;
  if (kelCtlIsWord(value, "BOTTOM"))
    t = KEL_TABS_BOTTOM;
  else if (kelCtlIsWord(value, "LEFT"))
    t = KEL_TABS_LEFT;
  else if (kelCtlIsWord(value, "RIGHT"))
    t = KEL_TABS_RIGHT;
  d->type = t;
  // The pointer refers to a field of this same record, so the record must not be copied or moved,
  // and the type must change only through here.
  d->extent = sideStripTabs(d) ? &d->height : &d->width;
}

// Measures every tab: its title (given three blanks and size "0" when the page has none),
// the base of its length along the strip, and the strip's thickness.
void measure(KelTabsData* d)
{
  KelElement* e = d->element;
  const int tabsSize = KelGetInt(e, "TABSIZE");
  int titleHeight = 0;
  // The first page's character height stands for every title; without pages it stays 0.
  if (d->count > 0)
  {
    int cw = 0;
    kelgtkGetCharSize(d->tabs[0].page, &cw, &titleHeight);
  }
  int longest = 0;
  for (int i = 0; i < d->count; ++i)
  {
    KelElement* page = d->tabs[i].page;
    // The defaults are stored on the page itself, so the text passed on for measuring is not null.
    if (!KelGetAttribute(page, "TABTITLE"))
      KelSetAttribute(page, "TABTITLE", kBlanks);
    if (!KelGetAttribute(page, "TABSIZE"))
      KelSetAttribute(page, "TABSIZE", kZero);
    int title = kelgtkTextWidth(page, KelGetAttribute(page, "TABTITLE"));
    const int pageSize = KelGetInt(page, "TABSIZE");
    // A page's own size, once larger than its title, wins over the control's: title 30, page 40
    // and control 60 give 40, but a page size of 0 gives 60.
    if (pageSize > title)
      title = pageSize;
    else if (tabsSize > title)
      title = tabsSize;
    longest = std::max(longest, title);
    // On a side strip the tabs are stacked, so the text's height counts along the strip; on top or
    // bottom its width does. An 80 pixel title, 16 high, gives 20 on a side and 100 on top.
    d->tabs[i].base = sideStripTabs(d) ? titleHeight + 2 * 2 : title + 2 * 10;
  }
  kelTabsLengths(d);
  // A side strip must be as wide as its longest title: 80 gives 80 + 22 + 1 = 103, while a title
  // of 20 falls under the least width and gives 52. On top or bottom a height of 16 gives 23.
  if (sideStripTabs(d))
    d->thickness = std::max(std::max(titleHeight, longest) + 22, 51) + 1;
  else
    d->thickness = titleHeight + 7;
}

// The page box's size and position from the control's size.
void placePageBox(KelTabsData* d)
{
  // With a 300x200 control and a thickness of 23 on top, the page box is 280x157 at 10, 33. At the
  // bottom the size is the same but the offset is 10, 10, as the strip then comes after the pages.
  const int t = d->thickness;
  d->pageWidth = d->width - 2 * kMargin - (sideStripTabs(d) ? t : 0);
  d->pageHeight = d->height - 2 * kMargin - (sideStripTabs(d) ? 0 : t);
  d->pageX = kMargin + (d->type == KEL_TABS_LEFT ? t : 0);
  d->pageY = kMargin + (d->type == KEL_TABS_TOP ? t : 0);
}

// Lets the off-screen image go: the next repaint makes one at the control's size.
void dropOffscreen(KelTabsData* d)
{
  // The canvas draws on the image, so it goes first. The null pointers let kelTabsMakeOffscreen
  // build a new pair.
  if (d->offscreenCanvas)
    grDestroyCanvas(d->offscreenCanvas);
  if (d->offscreenImage)
    grDestroyServerImage(d->offscreenImage);
  d->offscreenCanvas = nullptr;
  d->offscreenImage = nullptr;
}

} // namespace

// The off-screen image every drawing goes to first, at the control's size. It is made by the
// first repaint that needs it, not when the control gets its size: a window shows sooner when
// the control's megabyte of pixels is not written before it is mapped.
void kelTabsMakeOffscreen(KelTabsData* d)
{
  if (!d->canvas || d->offscreenCanvas || d->width <= 0 || d->height <= 0)
    return;
  // The caller's active canvas is noted here and made active again on every way out from this
  // point.
  GrCanvas* active = grGetActiveCanvas();
  if (grActivateCanvas(d->canvas) != 0)
  {
    grActivateCanvas(active);
    return;
  }
  // An image can be left without a canvas when an earlier attempt failed halfway; it is released
  // before its pointer is overwritten.
  if (d->offscreenImage)
    grDestroyServerImage(d->offscreenImage);
  d->offscreenImage = grCreateServerImage(d->width, d->height);
  if (d->offscreenImage)
    d->offscreenCanvas = grCreateCanvas(grDriverServerImage(), d->offscreenImage);
  if (d->offscreenCanvas && grActivateCanvas(d->offscreenCanvas) == 0)
  {
    // These settings belong to the canvas, so each newly made one needs them again.
    grSetBackOpacity(1);
    if (d->font)
      grSetNativeFont(d->font);
  }
  grActivateCanvas(active);
}

namespace
{

// Class methods.

KelElement* tabsCreate(KelClass*, void** args)
{
  static char empty[] = "";
  KelElement* e = KelCanvas(empty);
  if (!e)
    return nullptr;
  KelTabsData* d = static_cast<KelTabsData*>(std::calloc(1, sizeof(KelTabsData)));
  KelElement* box = d ? KelZbox(nullptr) : nullptr;
  if (!box)
  {
    // The record may be null here, which free accepts.
    std::free(d);
    KelDestroy(e);
    return nullptr;
  }
  d->element = e;
  d->pageBox = box;
  KelAppend(e, box);
  for (int i = 0; args && args[i]; ++i)
  {
    KelElement* page = static_cast<KelElement*>(args[i]);
    // The page box selects its page by handle name through "VALUE", so a page without a name could
    // not be shown.
    if (!KelGetName(page))
    {
      char name[40];
      std::snprintf(name, sizeof name, "##$$@TABSNAME%d", pageNameCounter++);
      KelSetHandleName(name, page);
    }
    KelAppend(box, page);
  }
  // Counting the box's children and not the arguments keeps the tab array in step with the pages
  // the box really holds.
  for (KelElement* c = box->firstChild; c; c = c->nextSibling)
    ++d->count;
  if (d->count > 0)
  {
    d->tabs = static_cast<KelTabsTab*>(std::calloc(static_cast<size_t>(d->count), sizeof(KelTabsTab)));
    if (!d->tabs)
    {
      std::free(d);
      KelDestroy(e);
      return nullptr;
    }
    int i = 0;
    for (KelElement* c = box->firstChild; c; c = c->nextSibling)
      d->tabs[i++].page = c;
    // Matches the current index, which calloc left at 0.
    KelStoreAttribute(box, "VALUE", KelGetName(d->tabs[0].page));
  }
  // Callbacks are given by name and resolved through the functions that KelTabsOpen registers.
  // Resizing and mapping share one, which does its work once.
  kelSetOwnAttribute(e, "ACTION", kRepaint);
  kelSetOwnAttribute(e, "RESIZE_CB", kMapCb);
  kelSetOwnAttribute(e, "MAP_CB", kMapCb);
  kelSetOwnAttribute(e, "BUTTON_CB", kButtonCb);
  kelSetOwnAttribute(e, "GETFOCUS_CB", kGetFocusCb);
  kelSetOwnAttribute(e, "KILLFOCUS_CB", kKillFocusCb);
  kelSetOwnAttribute(e, "K_ANY", kKeyCb);
  // -1 means that no background was set; tabsMap then takes the inherited one. The shades below
  // serve until setBackground replaces them.
  d->background = -1;
  d->textColor = 0x000000;
  d->light = 0xFFFFFF;
  d->mid = 0xC0C0C0;
  d->shadow = 0x808080;
  // Attached only after the last step that can fail, so the error paths above can free the record
  // directly.
  kelSetOwnAttribute(e, kDataNameTabs, reinterpret_cast<const char*>(d));
  setType(d, "TOP");
  return e;
}

void tabsDestroy(KelElement* e)
{
  KelTabsData* d = kelTabsData(e);
  if (d)
  {
    GrCanvas* active = grGetActiveCanvas();
    // The active canvas is put back only if it is not one of the two destroyed here, since
    // activating a destroyed one would use freed memory.
    const bool keepActive = active != d->offscreenCanvas && active != d->canvas;
    if (d->offscreenCanvas)
      grDestroyCanvas(d->offscreenCanvas);
    if (d->offscreenImage)
      grDestroyServerImage(d->offscreenImage);
    if (d->canvas)
      grDestroyCanvas(d->canvas);
    if (keepActive && active)
      grActivateCanvas(active);
    std::free(d->tabs);
    std::free(d->font);
    std::free(d->activeFont);
    std::free(d->inactiveFont);
    std::free(d);
    // Cleared before the default method runs, so that nothing called from there finds the freed
    // record.
    kelSetOwnAttribute(e, kDataNameTabs, nullptr);
  }
  kelClassDefaultDestroy(e);
}

int tabsNaturalSize(KelElement* e)
{
  KelTabsData* d = kelTabsData(e);
  if (!d)
    return kelClassDefaultSetNaturalSize(e);
  // Must come first: the thickness used below is set by it. A 200x100 page with a thickness of 23
  // on top gives 220x143.
  measure(d);
  kelLayoutNaturalSize(d->pageBox);
  const int pw = d->pageBox->naturalWidth, ph = d->pageBox->naturalHeight;
  const int t = d->thickness;
  e->naturalWidth = pw + 2 * kMargin + (sideStripTabs(d) ? t : 0);
  e->naturalHeight = ph + 2 * kMargin + (sideStripTabs(d) ? 0 : t);
  return static_cast<int>(e->expand);
}

void tabsCurrentSize(KelElement* e, int width, int height)
{
  KelTabsData* d = kelTabsData(e);
  if (!d)
  {
    kelClassDefaultSetCurrentSize(e, width, height);
    return;
  }
  // The offered width counts only when one of the 0xC0 bits of expand is set, the height only with
  // one of 0x30; neither goes below the natural size.
  e->currentWidth = (e->expand & 0xC0) ? std::max(width, e->naturalWidth) : e->naturalWidth;
  e->currentHeight = (e->expand & 0x30) ? std::max(height, e->naturalHeight) : e->naturalHeight;
  // An unchanged size keeps the off-screen image, so repeated layouts do not make a new one each
  // time.
  const bool resized = d->width != e->currentWidth || d->height != e->currentHeight;
  d->width = e->currentWidth;
  d->height = e->currentHeight;
  placePageBox(d);
  kelLayoutCurrentSize(d->pageBox, d->pageWidth, d->pageHeight);
  if (resized)
    dropOffscreen(d);
}

void tabsPosition(KelElement* e, int, int)
{
  KelTabsData* d = kelTabsData(e);
  if (!d)
    return;
  // The pages live in the canvas: their positions are the canvas's own pixels.
  kelLayoutPosition(d->pageBox, d->pageX, d->pageY);
  if (e->nativeHandle)
    kelgtkUpdateLayout(d->pageBox);
}

int tabsMap(KelElement* e, KelElement* parent)
{
  KelTabsData* d = kelTabsData(e);
  if (!d)
    return kelClassDefaultMap(e, parent);
  if (d->background == -1)
    setBackground(d, kelCtlStringToColor(kelCtlBgColor(e)));
  const char* found = kelGetInheritedAttribute(e, "BGCOLOR");
  // Copied because the attribute is stored anew below, which may replace the text found here.
  const std::string before = found ? std::string(found) : std::string();
  static char no[] = "NO";
  kelSetOwnAttribute(e, "BORDER", no);
  // Without a colour of its own or an inherited one, the canvas is mapped with its parent's, which
  // is taken away again afterwards. A colour that was found is stored as the element's own.
  if (!found)
    kelStoreOwnAttribute(e, "BGCOLOR", std::string(kelCtlParentBgColor(e)).c_str());
  kelClassDefaultMap(e, parent);
  kelStoreOwnAttribute(e, "BGCOLOR", found ? before.c_str() : nullptr);
  kelSetOwnAttribute(e, "BORDER", nullptr);
  // The pages can be mapped only now, because the canvas is their native parent.
  kelCallMap(d->pageBox, e);
  return 0;
}

void tabsSetAttribute(KelElement* e, const char* name, const char* value)
{
  KelTabsData* d = kelTabsData(e);
  if (!d || !name)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  if (!std::strcmp(name, "ALIGNMENT"))
  {
    // The page box does the aligning, while the element keeps the value too.
    KelStoreAttribute(d->pageBox, "ALIGNMENT", value);
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  if (!std::strcmp(name, "TABTYPE"))
  {
    if (!value)
      return;
    setType(d, value);
    // Before the canvas exists only the type is kept and the first layout uses it. Later the
    // dialog must be laid out before the repaint, because lengths and thickness depend on the
    // side.
    if (d->canvas)
    {
      kelgtkLayoutDialog(KelGetDialog(e));
      keltabs_repaint_cb(e);
    }
    return;
  }
  if (!std::strcmp(name, "VALUE"))
  {
    // The application's "TABCHANGE_CB" is not asked on this path. A name that is not one of the
    // pages' changes nothing.
    KelElement* page = value ? KelGetHandle(value) : nullptr;
    for (int i = 0; page && i < d->count; ++i)
    {
      if (d->tabs[i].page == page)
      {
        d->current = i;
        // The current tab and its neighbours are longer, so the lengths are worked out again
        // before anything is drawn.
        kelTabsLengths(d);
        kelTabsShowCurrent(d);
        break;
      }
    }
    return;
  }
  if (!std::strcmp(name, "ACTION"))
  {
    // Whatever the caller gives, the control's own paint callback is put back, as the strip is
    // drawn there.
    kelSetOwnAttribute(e, "ACTION", kRepaint);
    return;
  }
  // The plain names take toolkit fonts and map them, the "WIN_" ones take native descriptions as
  // they are. Fonts and colours only go into the record here, without a repaint.
  if (!std::strcmp(name, "FONT"))
    replaceFont(&d->font, mappedFont(value));
  else if (!std::strcmp(name, "WIN_FONT"))
    replaceFont(&d->font, value);
  else if (!std::strcmp(name, "FONT_ACTIVE"))
    replaceFont(&d->activeFont, mappedFont(value));
  else if (!std::strcmp(name, "WIN_FONT_ACTIVE"))
    replaceFont(&d->activeFont, value);
  else if (!std::strcmp(name, "FONT_INACTIVE"))
    replaceFont(&d->inactiveFont, mappedFont(value));
  else if (!std::strcmp(name, "WIN_FONT_INACTIVE"))
    replaceFont(&d->inactiveFont, value);
  else if (!std::strcmp(name, "BGCOLOR"))
  {
    if (value)
      setBackground(d, kelCtlStringToColor(value));
  }
  else if (!std::strcmp(name, "FGCOLOR"))
  {
    if (value)
      d->textColor = kelCtlStringToColor(value);
  }
  else if (!std::strcmp(name, "REPAINT"))
  {
    if (kelCtlIsWord(value, "YES"))
      kelTabsShowCurrent(d);
  }
  else
    kelClassDefaultSetAttribute(e, name, value);
}

char* tabsGetAttribute(KelElement* e, const char* name)
{
  KelTabsData* d = kelTabsData(e);
  // The page box is asked, so the answer is the page it really shows.
  if (d && name && !std::strcmp(name, "VALUE"))
    return KelGetAttribute(d->pageBox, "VALUE");
  return kelClassDefaultGetAttribute(e, name);
}

// "MAP_CB" and "RESIZE_CB": the 2D canvas once the native window exists, then the layout again,
// unless the whole dialog is being mapped: its layout was made just before its canvases heard
// of the mapping, and the canvas changes none of it.
int keltabs_map_cb(KelElement* e)
{
  KelTabsData* d = kelTabsData(e);
  // Returns at once when the canvas exists, so later resizes do nothing here, and waits while
  // there is no native window to draw on.
  if (!d || d->canvas || !KelGetAttribute(e, "WID"))
    return KEL_RESULT_DEFAULT;
  GrCanvas* active = grGetActiveCanvas();
  d->canvas = grCreateCanvas(grDriverKelCanvas(), e);
  // Creating a canvas may change the active one, so the caller's is put back.
  if (active)
    grActivateCanvas(active);
  d->pressedButton = 0;
  KelElement* dialog = KelGetDialog(e);
  if (!dialog || !kelGetInheritedAttribute(dialog, "KELWIN_IS_MAPPING"))
    kelgtkLayoutDialog(dialog);
  return KEL_RESULT_DEFAULT;
}

// Serves both focus callbacks: gaining or losing the focus changes nothing in the control.
int keltabs_focus_cb(KelElement*)
{
  return KEL_RESULT_DEFAULT;
}

} // namespace

KelTabsData* kelTabsData(KelElement* e)
{
  return static_cast<KelTabsData*>(kelCtlRecord(e, kClassNameTabs, kDataNameTabs));
}

void KelTabsOpen(void)
{
  if (kelClassFind(kClassNameTabs))
    return;
  KelClass* c = kelClassRegister(kClassNameTabs, "C");
  if (!c)
    return;
  // The casts switch off the compiler's check, so each method's signature must stay the one the
  // toolkit calls for that name.
  kelClassSetMethod(c, "SETNATURALSIZE", reinterpret_cast<KelMethod>(tabsNaturalSize));
  kelClassSetMethod(c, "SETCURRENTSIZE", reinterpret_cast<KelMethod>(tabsCurrentSize));
  kelClassSetMethod(c, "SETPOSITION", reinterpret_cast<KelMethod>(tabsPosition));
  kelClassSetMethod(c, "CREATE", reinterpret_cast<KelMethod>(tabsCreate));
  kelClassSetMethod(c, "DESTROY", reinterpret_cast<KelMethod>(tabsDestroy));
  kelClassSetMethod(c, "MAP", reinterpret_cast<KelMethod>(tabsMap));
  kelClassSetMethod(c, "UNMAP", reinterpret_cast<KelMethod>(kelClassDefaultUnmap));
  kelClassSetMethod(c, "SETATTR", reinterpret_cast<KelMethod>(tabsSetAttribute));
  kelClassSetMethod(c, "GETATTR", reinterpret_cast<KelMethod>(tabsGetAttribute));
  KelSetFunction(kRepaint, KelToCallback(keltabs_repaint_cb));
  KelSetFunction(kMapCb, KelToCallback(keltabs_map_cb));
  KelSetFunction(kButtonCb, KelToCallback(keltabs_button_cb));
  KelSetFunction(kGetFocusCb, KelToCallback(keltabs_focus_cb));
  KelSetFunction(kKillFocusCb, KelToCallback(keltabs_focus_cb));
  KelSetFunction(kKeyCb, KelToCallback(keltabs_k_any_cb));
  KelSetFunction("keltabs_popup_menu", KelToCallback(keltabs_popup_menu));
}

// Copies the pages up to the first null into a list with its own end mark, which tabsCreate relies
// on. A null array gives a control without tabs.
KelElement* KelTabsFromArray(KelElement** pages)
{
  std::vector<void*> args;
  for (int i = 0; pages && pages[i]; ++i)
    args.push_back(pages[i]);
  args.push_back(nullptr);
  return KelCreateFromArray(kClassNameTabs, args.data());
}

KelElement* KelTabs(KelElement* page, ...)
{
  std::vector<KelElement*> pages;
  va_list ap;
  va_start(ap, page);
  // The list must end with a null of pointer type: a plain 0 is passed as an int, which va_arg may
  // not read as a pointer. A null first page ends the loop before any argument is read.
  for (KelElement* p = page; p; p = va_arg(ap, KelElement*))
    pages.push_back(p);
  va_end(ap);
  pages.push_back(nullptr);
  return KelTabsFromArray(pages.data());
}
