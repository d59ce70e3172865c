// The split box control: its class methods, its attributes and the dragging of its bar.
#include "kelsbox.h"

#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Wraps a child in a canvas and lets the user resize it by dragging a thin bar on one side. The
// layout calls the class methods: the natural size sets the minimum and raises the stored size to
// it, the current size applies the stored size, and the position places child box and bar. The
// bar's callbacks share one drag record: a press notes the start, each motion works out a new size
// from it and lays the dialog out again, and a release or loss of focus ends it. KelSboxOpen must
// run before KelSbox.
const char kClassNameSbox[] = "sbox";
const char kDataNameSbox[] = "sbox_internal_data";
const int kBar = 5;

// The one drag under way (one split box at a time): its bar, where the pointer was on the
// screen and the box's size when it began.
struct Drag
{
  KelElement* bar = nullptr;
  int x = 0, y = 0;
  int width = 0, height = 0;
};
// A null bar means that no drag is under way; the other fields count only while it is set.
Drag drag;

// True when the bar stands on the left or right side, so that dragging changes the width;
// otherwise it changes the height.
bool sideways(const KelSboxData* d)
{
  return d->direction == KEL_SBOX_EAST || d->direction == KEL_SBOX_WEST;
}

// The record a bar's callbacks reach through the box, the bar's parent.
KelSboxData* barData(KelElement* bar)
{
  return bar ? kelSboxData(bar->parent) : nullptr;
}

// Screen coordinates are used because the bar itself moves while the box is resized, so positions
// relative to it would shift under the pointer. An unreadable position gives 0, 0.
void pointer(int* x, int* y)
{
  *x = *y = 0;
  const char* pos = KelGetGlobal("CURSORPOS");
  if (!pos || std::sscanf(pos, "%dx%d", x, y) != 2)
    *x = *y = 0;
}

// The child box's size and offset from the box's size.
void placeChild(KelSboxData* d)
{
  // With the bar on the east or west, a 150x40 box leaves 145x40 for the child. Before the first
  // layout the size is -1, which would give a negative result, hence the clamping to 0 below.
  d->childWidth = d->width - (sideways(d) ? kBar : 0);
  d->childHeight = d->height - (sideways(d) ? 0 : kBar);
  if (d->childWidth < 0)
    d->childWidth = 0;
  if (d->childHeight < 0)
    d->childHeight = 0;
  // Only a bar on the west or north pushes the child box away from the origin; on the other two
  // sides the bar comes after it.
  d->childX = d->direction == KEL_SBOX_WEST ? kBar : 0;
  d->childY = d->direction == KEL_SBOX_NORTH ? kBar : 0;
}

// The bar is as long as the box and kBar thick. The natural pass sets both sizes, the current pass
// leaves the natural one alone.
void barSize(KelSboxData* d, bool natural)
{
  const int w = sideways(d) ? kBar : d->width;
  const int h = sideways(d) ? d->height : kBar;
  if (natural)
  {
    d->bar->naturalWidth = w;
    d->bar->naturalHeight = h;
  }
  d->bar->currentWidth = w;
  d->bar->currentHeight = h;
}

// Callers change width, height or both first; the whole dialog is laid out because the box's
// neighbours may have to move too.
void relayout(KelSboxData* d)
{
  placeChild(d);
  kelgtkLayoutDialog(KelGetDialog(d->box));
}

void endDrag()
{
  drag.bar = nullptr;
}

// ---- Class methods ------------------------------------------------------------------------

KelElement* sboxCreate(KelClass*, void** args)
{
  KelElement* child = args ? static_cast<KelElement*>(args[0]) : nullptr;
  KelSboxData* d = static_cast<KelSboxData*>(std::calloc(1, sizeof(KelSboxData)));
  if (!d)
    return nullptr;
  static char empty[] = "";
  // Each step is tried only when the one before succeeded, so a null bar below stands for a
  // failure at any of them.
  KelElement* childBox = KelHbox(child, nullptr);
  KelElement* box = childBox ? KelCanvas(empty) : nullptr;
  KelElement* bar = box ? KelCanvas(nullptr) : nullptr;
  if (!bar)
  {
    // The two are not joined yet, so each has to be destroyed by itself.
    if (box)
      KelDestroy(box);
    if (childBox)
      KelDestroy(childBox);
    std::free(d);
    return nullptr;
  }
  d->bar = bar;
  d->childBox = childBox;
  d->box = box;
  // -1 is below any minimum, so the first natural size pass replaces it with the child's size plus
  // the bar.
  d->width = d->height = -1;
  d->direction = KEL_SBOX_EAST;
  KelAppend(box, childBox);
  KelAppend(box, bar);
  static char yes[] = "YES";
  static char no[] = "NO";
  KelSetAttribute(bar, "BORDER", yes);
  KelSetAttribute(bar, "EXPAND", no);
  KelStoreAttribute(bar, "BGCOLOR", "200 200 200");
  KelSetAttribute(bar, "BUTTON_CB", "kelsbox_button_cb");
  KelSetAttribute(bar, "MOTION_CB", "kelsbox_motion_cb");
  KelSetAttribute(bar, "KILLFOCUS_CB", "kelsbox_killfocus_cb");
  KelSetAttribute(box, "BORDER", no);
  // The attribute carries the record's address, not text; kelSboxData casts it back.
  kelSetOwnAttribute(box, kDataNameSbox, reinterpret_cast<const char*>(d));
  return box;
}

void sboxDestroy(KelElement* e)
{
  KelSboxData* d = kelSboxData(e);
  if (!d)
    return;
  // A drag of this box ends with it, so that no later event reaches the freed bar.
  if (drag.bar == d->bar)
    endDrag();
  // The child box (with the child) and the bar are the box's children: the toolkit destroys
  // them just before it.
  std::free(d->savedCursor);
  std::free(d);
  // Once the attribute is cleared, kelSboxData answers null and a method called later on this
  // element does not touch the freed record.
  kelSetOwnAttribute(e, kDataNameSbox, nullptr);
}

// On the bar's axis a size chosen earlier is kept unless it is below the minimum; the other axis
// follows the child. With a 100x40 child and the bar on the east, the minimum is 105x40: a width
// of -1 becomes 105, while a dragged 150 stays.
int sboxNaturalSize(KelElement* e)
{
  KelSboxData* d = kelSboxData(e);
  if (!d)
    return kelClassDefaultSetNaturalSize(e);
  kelLayoutNaturalSize(d->childBox);
  d->minWidth = d->childBox->naturalWidth + (sideways(d) ? kBar : 0);
  d->minHeight = d->childBox->naturalHeight + (sideways(d) ? 0 : kBar);
  if (sideways(d))
  {
    if (d->width < d->minWidth)
      d->width = d->minWidth;
    d->height = d->minHeight;
  }
  else
  {
    if (d->height < d->minHeight)
      d->height = d->minHeight;
    d->width = d->minWidth;
  }
  barSize(d, true);
  placeChild(d);
  // The child box gets the enlarged size as its natural one, so the room gained by dragging goes
  // to the child and not to a gap.
  d->childBox->naturalWidth = d->childWidth;
  d->childBox->naturalHeight = d->childHeight;
  e->naturalWidth = d->width;
  e->naturalHeight = d->height;
  return static_cast<int>(e->expand);
}

void sboxCurrentSize(KelElement* e, int width, int height)
{
  KelSboxData* d = kelSboxData(e);
  if (!d)
  {
    kelClassDefaultSetCurrentSize(e, width, height);
    return;
  }
  // The size chosen by dragging wins over what the layout offers on the bar's axis.
  if (sideways(d) && d->width >= 0)
    width = d->width;
  if (!sideways(d) && d->height >= 0)
    height = d->height;
  d->width = width;
  d->height = height;
  e->currentWidth = width;
  e->currentHeight = height;
  placeChild(d);
  kelLayoutCurrentSize(d->childBox, d->childWidth, d->childHeight);
  barSize(d, false);
}

// The offered position is ignored here. In a box 150 wide, an east bar goes to x 145 with the
// child at 0; a west bar goes to 0 with the child at 5.
void sboxPosition(KelElement* e, int, int)
{
  KelSboxData* d = kelSboxData(e);
  if (!d)
    return;
  // The child box and the bar live in the box's canvas: positions are the box's own pixels.
  int bx = 0, by = 0;
  if (d->direction == KEL_SBOX_EAST)
    bx = d->width - kBar;
  else if (d->direction == KEL_SBOX_SOUTH)
    by = d->height - kBar;
  kelLayoutPosition(d->bar, bx, by);
  kelLayoutPosition(d->childBox, d->childX, d->childY);
  if (e->nativeHandle)
  {
    kelgtkUpdateLayout(d->childBox);
    kelgtkUpdateLayout(d->bar);
  }
}

int sboxMap(KelElement* e, KelElement* parent)
{
  KelSboxData* d = kelSboxData(e);
  kelClassDefaultMap(e, parent);
  if (!d || !e->nativeHandle)
    return 0;
  // The children need the native canvas as their parent, so they are mapped after it, and measured
  // again once they are mapped themselves.
  kelCallMap(d->childBox, e);
  kelCallMap(d->bar, e);
  kelLayoutNaturalSize(d->childBox);
  kelLayoutNaturalSize(d->bar);
  return 0;
}

void sboxSetAttribute(KelElement* e, const char* name, const char* value)
{
  KelSboxData* d = kelSboxData(e);
  if (!d || !name)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  if (!std::strcmp(name, "DIRECTION"))
  {
    static const struct
    {
      const char* word;
      int code;
    } kSides[] = {{"NORTH", KEL_SBOX_NORTH}, {"SOUTH", KEL_SBOX_SOUTH}, {"WEST", KEL_SBOX_WEST}, {"EAST", KEL_SBOX_EAST}};
    // An unknown word or null leaves the side as it was. The new side counts from the next layout,
    // as none is started here.
    for (const auto& s : kSides)
    {
      if (value && !std::strcmp(value, s.word))
        d->direction = s.code;
    }
    return;
  }
  if (!std::strcmp(name, "COLOR"))
  {
    if (value)
      KelStoreAttribute(d->bar, "BGCOLOR", value);
    return;
  }
  if (!std::strcmp(name, "RASTERSIZE"))
  {
    int w = 0, h = 0;
    // "300x200" on a mapped box with an east bar sets both sizes, but the next natural size pass
    // keeps only the 300 and puts the height back to the child's. In any other case -1 makes that
    // pass start again from the minimum.
    if (e->nativeHandle && value && std::sscanf(value, "%dx%d", &w, &h) == 2)
    {
      d->width = w < 0 ? 0 : w;
      d->height = h < 0 ? 0 : h;
      relayout(d);
    }
    else
      d->width = d->height = -1;
    return;
  }
  if (!std::strcmp(name, "SIZE"))
  {
    // Unlike "RASTERSIZE", an unmapped box or a null value leaves the stored size alone.
    if (!e->nativeHandle || !value)
      return;
    int w = 0, h = 0;
    kelSetOwnAttribute(e, "RASTERSIZE", nullptr);
    kelParseSize(e, &w, &h);
    d->width = w < 0 ? 0 : w;
    d->height = h < 0 ? 0 : h;
    relayout(d);
    return;
  }
  kelClassDefaultSetAttribute(e, name, value);
}

char* sboxGetAttribute(KelElement* e, const char* name)
{
  static char no[] = "NO";
  static char zero[] = "0";
  static char margin[] = "0x0";
  // These answers are fixed, whatever was set on the element.
  if (name && (!std::strcmp(name, "EXPAND") || !std::strcmp(name, "SCROLLBAR")))
    return no;
  if (name && !std::strcmp(name, "GAP"))
    return zero;
  if (name && !std::strcmp(name, "MARGIN"))
    return margin;
  return kelClassDefaultGetAttribute(e, name);
}

// ---- The bar's callbacks ------------------------------------------------------------------

int kelsbox_button_cb(KelElement* bar, int, int pressed, int, int, char*)
{
  KelSboxData* d = barData(bar);
  if (!d)
    return KEL_RESULT_DEFAULT;
  // The box's size is noted with the pointer so that every motion is measured from the start of
  // the drag. A second press during a drag does not restart it.
  if (!drag.bar && pressed)
  {
    // GTK keeps the pointer on the bar from the press to the release.
    drag.bar = bar;
    pointer(&drag.x, &drag.y);
    drag.width = d->width;
    drag.height = d->height;
  }
  else if (drag.bar && !pressed)
    endDrag();
  return KEL_RESULT_DEFAULT;
}

// Dragging away from the child always enlarges the box, hence the changed signs for west and
// north. From width 150 with the pointer at 500, moving to 530 gives 180 with an east bar, and so
// does 470 with a west one.
void resizeSbox(KelSboxData* d)
{
  int x, y;
  pointer(&x, &y);
  int dx = x - drag.x, dy = y - drag.y;
  if (d->direction == KEL_SBOX_WEST)
    dx = -dx;
  if (d->direction == KEL_SBOX_NORTH)
    dy = -dy;
  int* size = sideways(d) ? &d->width : &d->height;
  const int minimum = sideways(d) ? d->minWidth : d->minHeight;
  const int wanted = (sideways(d) ? drag.width + dx : drag.height + dy);
  if (wanted == *size)
    return;
  // Below the minimum the size stops there once; further motion beyond it returns without another
  // layout.
  if (wanted >= minimum)
    *size = wanted;
  else if (*size != minimum)
    *size = minimum;
  else
    return;
  relayout(d);
}

int kelsbox_motion_cb(KelElement* bar, int, int, char*)
{
  KelSboxData* d = barData(bar);
  if (!d || (drag.bar && drag.bar != bar))
    return KEL_RESULT_DEFAULT;
  if (drag.bar == bar)
  {
    resizeSbox(d);
    return KEL_RESULT_DEFAULT;
  }
  // Read before the first resize cursor is set, since afterwards the attribute would give that
  // one. The flag is needed because the cursor may be null.
  if (!d->cursorSaved)
  {
    const char* cursor = KelGetAttribute(bar, "CURSOR");
    d->savedCursor = cursor ? strdup(cursor) : nullptr;
    d->cursorSaved = 1;
  }
  static char horizontal[] = "RESIZE_W";
  static char vertical[] = "RESIZE_N";
  KelSetAttribute(bar, "CURSOR", sideways(d) ? horizontal : vertical);
  return KEL_RESULT_DEFAULT;
}

// Ends the drag whichever box it belongs to, so that a release the bar does not get cannot leave
// it hanging.
int kelsbox_killfocus_cb(KelElement*)
{
  if (drag.bar)
    endDrag();
  return KEL_RESULT_DEFAULT;
}

} // namespace

KelSboxData* kelSboxData(KelElement* e)
{
  // The class is compared by name first, so only a split box's entry is ever cast to the record.
  if (!e || !e->controlClass || std::strcmp(kelClassGetName(e->controlClass), kClassNameSbox) != 0)
    return nullptr;
  return static_cast<KelSboxData*>(kelTableGet(e->attributes, kDataNameSbox));
}

void KelSboxOpen(void)
{
  if (kelClassFind(kClassNameSbox))
    return;
  KelClass* c = kelClassRegister(kClassNameSbox, "C");
  if (!c)
    return;
  // The casts hide the signatures from the compiler: a method changed here must still match what
  // the toolkit calls under that name.
  kelClassSetMethod(c, "SETNATURALSIZE", reinterpret_cast<KelMethod>(sboxNaturalSize));
  kelClassSetMethod(c, "SETCURRENTSIZE", reinterpret_cast<KelMethod>(sboxCurrentSize));
  kelClassSetMethod(c, "SETPOSITION", reinterpret_cast<KelMethod>(sboxPosition));
  kelClassSetMethod(c, "CREATE", reinterpret_cast<KelMethod>(sboxCreate));
  kelClassSetMethod(c, "DESTROY", reinterpret_cast<KelMethod>(sboxDestroy));
  kelClassSetMethod(c, "MAP", reinterpret_cast<KelMethod>(sboxMap));
  kelClassSetMethod(c, "UNMAP", reinterpret_cast<KelMethod>(kelClassDefaultUnmap));
  kelClassSetMethod(c, "SETATTR", reinterpret_cast<KelMethod>(sboxSetAttribute));
  kelClassSetMethod(c, "GETATTR", reinterpret_cast<KelMethod>(sboxGetAttribute));
  KelSetFunction("kelsbox_button_cb", KelToCallback(kelsbox_button_cb));
  KelSetFunction("kelsbox_motion_cb", KelToCallback(kelsbox_motion_cb));
  KelSetFunction("kelsbox_killfocus_cb", KelToCallback(kelsbox_killfocus_cb));
}

KelElement* KelSbox(KelElement* child)
{
  // The child becomes args[0] of sboxCreate; a null child gives a box with an empty child box.
  return KelCreateWithArgs(kClassNameSbox, child, nullptr);
}
