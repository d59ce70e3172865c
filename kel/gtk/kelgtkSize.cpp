// Measures for the layout, the natural sizes of the built-in controls, and the moving of
// widgets to the layout. Texts are measured with Pango in the element's font; the screen is
// the primary monitor's work area. A dialog's size is that of its client area: the window
// manager's frame lies outside it, and only a menu bar is added.
#include "kelgtkint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

int atLeastOne(int v)
{
  return v > 0 ? v : 1;
}

// Only a result of exactly 1 from kelGetBoolean counts as set; every other result reads as off.
bool isYesOrOnSize(KelElement* e, const char* name)
{
  return kelGetBoolean(e, name) == 1;
}

void workArea(int* width, int* height)
{
  int x, y;
  kelgtkWorkArea(&x, &y, width, height);
}

// An image element that a control names, given its native form first.
KelElement* namedImage(KelElement* e, const char* name)
{
  KelElement* img = KelGetHandle(KelGetAttribute(e, name));
  // Classes are compared by address here and throughout, so className must hold the KEL_CLASS_
  // constant itself, not an equal string.
  if (!img || img->className != KEL_CLASS_IMAGE)
    return nullptr;
  if (!img->nativeHandle)
    kelgtkMapElement(img);
  return img;
}

// The number of lines of a text, where a line feed and the two characters backslash and n
// both end a line.
int countLines(const char* t)
{
  // Counting starts at 1, so an empty text still takes one line, and a text ending in a line feed
  // counts the empty line after it.
  int lines = 1;
  for (const char* p = t; *p; ++p)
  {
    if (*p == '\n')
      ++lines;
    else if (p[0] == '\\' && p[1] == 'n')
    {
      ++lines;
      ++p;
    }
  }
  return lines;
}

// Like the other measuring functions, takes the size given by the attributes in w and h and fills
// in what is missing. In the result, bit 1 means the width was measured here and bit 2 the height.
// A button with an image takes its size from the image even when a size was given.
int buttonSize(KelElement* e, int* w, int* h)
{
  KelElement* img = namedImage(e, "IMAGE");
  if (img)
  {
    // A 16 by 16 image makes a button of 24 by 24, or of exactly 16 by 16 when IMPRESS is set too.
    const int p = (KelGetAttribute(e, "IMAGE") && KelGetAttribute(e, "IMPRESS")) ? 0 : 8;
    *w = KelGetInt(img, "WIDTH") + p;
    *h = KelGetInt(img, "HEIGHT") + p;
    return 3;
  }
  int cw, ch, flags = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  if (*w <= 0)
  {
    *w = kelgtkTextWidth(e, KelGetAttribute(e, "TITLE")) + 4 * cw;
    flags |= 1;
  }
  if (*h <= 0)
  {
    *h = ch + 13;
    flags |= 2;
  }
  return flags;
}

int canvasSize(KelElement* e, int* w, int* h)
{
  int cw, ch, flags = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  if (*w <= 0)
  {
    *w = 2 * cw;
    flags |= 1;
  }
  if (*h <= 0)
  {
    *h = 2 * ch;
    flags |= 2;
  }
  return flags;
}

int labelSize(KelElement* e, int* w, int* h)
{
  int cw, ch, flags = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  const char* title = KelGetAttribute(e, "TITLE");
  if (*w <= 0)
  {
    *w = kelgtkTextBlockWidth(e, title) + 1;
    flags |= 1;
  }
  // Without a title the height is left as it came in and bit 2 stays clear; only the image below
  // can then raise it.
  if (*h <= 0 && title)
  {
    *h = ch * countLines(title);
    flags |= 2;
  }
  KelElement* img = namedImage(e, "IMAGE");
  if (img)
  {
    const int iw = KelGetInt(img, "WIDTH");
    const int ih = KelGetInt(img, "HEIGHT");
    // The image can only enlarge the label: with a text 40 wide, an image 32 wide changes nothing
    // and one 60 wide gives 60. This applies to a size given by the attributes too.
    if (*w < iw)
      *w = iw;
    if (*h < ih)
      *h = ih;
  }
  return flags;
}

int listSize(KelElement* e, int* w, int* h)
{
  int cw, ch, flags = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  const bool dropdown = isYesOrOnSize(e, "DROPDOWN");
  const bool editbox = isYesOrOnSize(e, "EDITBOX");
  const int edge = 2; // the sunken edge around the list
  // Items are the attributes of the list's own table whose names read as numbers above 0.
  int items = 0, widest = 0;
  void* state = nullptr;
  for (void* key = kelTableNext(e->attributes, &state); key; key = kelTableNext(e->attributes, &state))
  {
    int n = 0;
    // Names such as VALUE fail to convert and are skipped, as is "0".
    if (std::sscanf(static_cast<const char*>(key), "%d", &n) != 1 || n <= 0)
      continue;
    ++items;
    // Item widths are kept in whole average characters, rounded down: a text of 50 pixels with cw
    // 8 counts as 6.
    const int chars = kelgtkTextWidth(e, static_cast<const char*>(kelTableGetCurrent(e->attributes, state))) / cw;
    if (chars > widest)
      widest = chars;
  }
  // The walk's state belongs to this function, and kelTableGetCurrent needs it for each item, so
  // it is released only after the loop.
  std::free(state);
  // With the widest item at 6 characters and cw 8 the width is (6 + 3) * 8 = 72, plus the scroll
  // bar's width for a dropdown or an edit box.
  if (*w <= 0)
  {
    *w = (widest + 3) * cw + (dropdown || editbox ? kelgtkScrollBarWidth() : 0);
    flags |= 1;
  }
  if (*h <= 0)
  {
    // A dropdown is one line high whatever its items, and EDITBOX adds nothing to it. With ch 16
    // that is 16 + 4 + 4 = 24. An open list of 3 items, or an empty one, is 48 + 4 + 2 = 54 high,
    // and 80 with an edit box.
    if (dropdown)
      *h = ch + 2 * edge + 4;
    else
    {
      *h = (items > 0 ? items : 3) * ch + 2 * edge + 2;
      if (editbox)
        *h += ch + 10;
    }
    flags |= 2;
  }
  return flags;
}

int multilineSize(KelElement* e, int* w, int* h)
{
  // Measured only while the widget is being created; afterwards the size stays as it was, so
  // that typing does not change the layout.
  if (!kelGetInheritedAttribute(e, "KELWIN_IS_MAPPING"))
  {
    *w = e->naturalWidth;
    *h = e->naturalHeight;
    return 0;
  }
  int cw, ch, flags = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  // The stored value is read straight from the element's table, not through the attribute getter.
  const char* value = static_cast<const char*>(kelTableGet(e->attributes, "VALUE"));
  int lines = 1;
  long long widest = 0, line = 0;
  if (value)
  {
    for (const char* p = value; *p; ++p)
    {
      if (*p == '\n' || (p[0] == '\\' && p[1] == 'n'))
      {
        // Steps onto the n, so that neither character of the pair adds to the next line's width.
        if (*p == '\\')
          ++p;
        ++lines;
        line = 0;
        continue;
      }
      // Taking both backslashes at once also keeps the second from pairing with a following n: two
      // backslashes and an n are two characters, not a line end.
      if (p[0] == '\\' && p[1] == '\\')
        ++p; // two backslashes show as one character
      else if ((static_cast<unsigned char>(*p) & 0xC0) == 0x80)
        continue; // a continuation byte of a character already counted
      // Each character counts as one average width, without asking Pango. "abc", a line feed and
      // "de" with cw 8 and ch 16 give a widest line of 24 and a height of 2 * 16 + 8 + 2 = 42.
      line += cw;
      if (line > widest)
        widest = line;
    }
  }
  if (*w == 0)
  {
    *w = value ? static_cast<int>(widest) + 2 * cw + kelgtkScrollBarWidth() : 6 * cw + 2;
    flags |= 1;
  }
  if (*h == 0)
  {
    *h = value ? lines * ch + ch / 2 + 2 : ch + ch / 2 + 2;
    flags |= 2;
  }
  return flags;
}

int textSize(KelElement* e, int* w, int* h)
{
  int cw, ch, flags = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  if (*w <= 0)
  {
    const char* value = static_cast<const char*>(kelTableGet(e->attributes, "VALUE"));
    *w = value ? kelgtkTextWidth(e, value) + 8 : 6 * cw + 8;
    flags |= 1;
  }
  if (*h <= 0)
  {
    *h = ch + 10;
    flags |= 2;
  }
  return flags;
}

int toggleSize(KelElement* e, int* w, int* h)
{
  KelElement* img = KelGetAttribute(e, "IMAGE") ? namedImage(e, "IMAGE") : nullptr;
  if (img)
  {
    *w = KelGetInt(img, "WIDTH") + 8;
    *h = KelGetInt(img, "HEIGHT") + 8;
    return 3;
  }
  int cw, ch, flags = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  if (*w <= 0)
  {
    *w = kelgtkTextWidth(e, KelGetAttribute(e, "TITLE")) + 24;
    flags |= 1;
  }
  // The height never falls below 16 pixels, even in a small font.
  if (*h <= 0)
  {
    *h = ch > 16 ? ch : 16;
    flags |= 2;
  }
  return flags;
}

// A fill's size counts only along the nearest enclosing box: its own first number is a width
// in an hbox and a height in a vbox.
int fillSize(KelElement* e, int* w, int* h)
{
  *w = *h = 0;
  // RASTERSIZE wins over SIZE and is in pixels; SIZE is in quarters of a character's width or
  // eighths of its height. A SIZE of 20 gives 20 * 8 / 4 = 40 in an hbox with cw 8, and 20 * 16 /
  // 8 = 40 in a vbox with ch 16.
  const char* raster = static_cast<const char*>(kelTableGet(e->attributes, "RASTERSIZE"));
  const char* size = raster ? nullptr : static_cast<const char*>(kelTableGet(e->attributes, "SIZE"));
  const char* value = raster ? raster : size;
  KelElement* box = e->parent;
  while (box && box->className != KEL_CLASS_HBOX && box->className != KEL_CLASS_VBOX &&
         box->className != KEL_CLASS_ZBOX)
    box = box->parent;
  if (!value || !box || box->className == KEL_CLASS_ZBOX)
    return 0;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  // strtol stops at the first character that is no digit, so "10x20" gives 10, while "x20" has no
  // first number and leaves the fill at 0 by 0.
  if (end == value)
    return 0;
  int cw, ch;
  kelgtkGetCharSize(e, &cw, &ch);
  // The limit keeps a pixel size within an int and the products below within a long long.
  const long long v = static_cast<long long>(n < -1000000000L ? -1000000000L : (n > 1000000000L ? 1000000000L : n));
  if (box->className == KEL_CLASS_HBOX)
  {
    *w = static_cast<int>(raster ? v : v * cw / 4);
    return 1;
  }
  *h = static_cast<int>(raster ? v : v * ch / 8);
  return 2;
}

void placeOuter(KelElement* e)
{
  GtkWidget* o = kelgtkOuter(e);
  if (o)
    kelgtkAreaPlace(o, e->x, e->y, e->currentWidth, e->currentHeight);
}

} // namespace

int kelgtkDecorWidth(KelElement*)
{
  // The window manager's frame lies outside the window GTK sizes.
  return 0;
}

int kelgtkDecorHeight(KelElement* dialog)
{
  GtkWidget* w = kelgtkWidget(dialog);
  if (!w || !dialog || dialog->className != KEL_CLASS_DIALOG)
    return 0;
  GtkWidget* bar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), "kel-menubar"));
  if (!bar)
    return 0;
  int minimum = 0, natural = 0;
  // The menu bar hangs on the window under "kel-menubar"; its natural height is what the window
  // needs beyond the client area.
  gtk_widget_get_preferred_height(bar, &minimum, &natural);
  return natural;
}

// An n of 0 or less counts as 1, which avoids a division by zero. A work area 1919 wide with n 2
// gives 1920 / 2 = 960.
int kelgtkScreenFractionWidth(KelElement* e, int n)
{
  int w, h;
  workArea(&w, &h);
  return (w + 1) / (n > 0 ? n : 1) - kelgtkDecorWidth(e);
}

// The menu bar comes off the fraction, so the result is a client height: 1080 with n 2 and a bar
// of 25 gives 540 - 25 = 515.
int kelgtkScreenFractionHeight(KelElement* e, int n)
{
  int w, h;
  workArea(&w, &h);
  return (h + 1) / (n > 0 ? n : 1) - kelgtkDecorHeight(e);
}

int kelgtkScrollBarWidth(void)
{
  // Measured once and kept for the life of the process; -1 means not measured yet.
  static int width = -1;
  if (width < 0)
  {
    GtkWidget* bar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
    // A new widget has a floating reference. Sinking it makes this function the owner, so the bar,
    // which never gets a parent, is released by the destroy and unref below.
    g_object_ref_sink(bar);
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(bar, &minimum, &natural);
    width = natural > 0 ? natural : 16;
    gtk_widget_destroy(bar);
    g_object_unref(bar);
  }
  return width;
}

// Applies the canvas rules to e without looking at its class, unlike kelgtkNaturalSize.
int kelgtkCanvasSize(KelElement* e, int* width, int* height)
{
  int w = 0, h = 0;
  kelParseSize(e, &w, &h);
  const int flags = canvasSize(e, &w, &h);
  *width = w;
  *height = h;
  return flags;
}

// Chooses the measuring function by class and passes on its flags. A null element, or a class not
// listed here, gets 0 by 0 and flags 0.
int kelgtkNaturalSize(KelElement* e, int* width, int* height)
{
  int w = 0, h = 0, flags = 0;
  if (e)
  {
    const char* c = e->className;
    if (c == KEL_CLASS_FILL)
      flags = fillSize(e, &w, &h);
    else
    {
      // This must come first, because the functions below measure only what the attributes left
      // open. A fill is kept apart since it reads its attributes itself.
      kelParseSize(e, &w, &h);
      if (c == KEL_CLASS_BUTTON)
        flags = buttonSize(e, &w, &h);
      else if (c == KEL_CLASS_CANVAS)
        flags = canvasSize(e, &w, &h);
      else if (c == KEL_CLASS_LABEL)
        flags = labelSize(e, &w, &h);
      else if (c == KEL_CLASS_LIST)
        flags = listSize(e, &w, &h);
      else if (c == KEL_CLASS_MULTILINE)
        flags = multilineSize(e, &w, &h);
      else if (c == KEL_CLASS_TEXT)
        flags = textSize(e, &w, &h);
      else if (c == KEL_CLASS_TOGGLE)
        flags = toggleSize(e, &w, &h);
      else
        w = h = 0;
    }
  }
  *width = w;
  *height = h;
  return flags;
}

void kelgtkResizeDialog(KelElement* dialog)
{
  GtkWidget* w = kelgtkWidget(dialog);
  if (!w || !GTK_IS_WINDOW(w))
    return;
  kelgtkAreaSetSize(kelgtkClientArea(dialog), dialog->currentWidth, dialog->currentHeight);
  // The window is asked for the client size plus the menu bar: a client height of 300 and a bar of
  // 25 give 325. GTK rejects sizes below 1, hence the lower limit.
  gtk_window_resize(GTK_WINDOW(w), atLeastOne(dialog->currentWidth + kelgtkDecorWidth(dialog)),
                    atLeastOne(dialog->currentHeight + kelgtkDecorHeight(dialog)));
}

// Carries the computed positions and sizes to the widgets, going down the tree. It computes
// nothing itself, so kelLayoutCompute must have run before. Classes not named here are passed
// over.
void kelgtkUpdateLayout(KelElement* e)
{
  if (!e)
    return;
  const char* c = e->className;
  if (c == KEL_CLASS_DIALOG)
  {
    static char yes[] = "YES";
    // While this is set, kelgtkDialogResize returns at once, so a resize made here is not stored
    // as a new RASTERSIZE.
    kelSetOwnAttribute(e, "KELWIN_NOT_WM_SIZE", yes);
    kelgtkResizeDialog(e);
    kelSetOwnAttribute(e, "KELWIN_NOT_WM_SIZE", nullptr);
    kelgtkUpdateLayout(e->firstChild);
    GtkWidget* w = kelgtkWidget(e);
    if (w)
      gtk_widget_queue_draw(w);
  }
  else if (c == KEL_CLASS_HBOX || c == KEL_CLASS_VBOX || c == KEL_CLASS_ZBOX)
  {
    // Boxes visit all their children, whereas a dialog, a radio or a frame passes on only its
    // first child.
    for (KelElement* child = e->firstChild; child; child = child->nextSibling)
      kelgtkUpdateLayout(child);
  }
  else if (c == KEL_CLASS_RADIO)
    kelgtkUpdateLayout(e->firstChild);
  else if (c == KEL_CLASS_FRAME)
  {
    placeOuter(e);
    kelgtkUpdateLayout(e->firstChild);
  }
  else if (c == KEL_CLASS_BUTTON || c == KEL_CLASS_LABEL || c == KEL_CLASS_LIST || c == KEL_CLASS_MULTILINE ||
           c == KEL_CLASS_TEXT || c == KEL_CLASS_TOGGLE)
    placeOuter(e);
  else if (c == KEL_CLASS_CANVAS)
  {
    placeOuter(e);
    GtkWidget* w = kelgtkWidget(e);
    if (w)
      gtk_widget_queue_draw(w);
  }
}

void kelgtkLayoutDialog(KelElement* dialog)
{
  // Widgets are moved only when the dialog has its native window and the computation reports
  // success with 0.
  if (dialog && kelgtkWidget(dialog) && kelLayoutCompute(dialog) == 0)
    kelgtkUpdateLayout(dialog);
}

void kelgtkDialogResize(KelElement* dialog, int width, int height)
{
  if (!dialog || kelGetBoolean(dialog, "KELWIN_NOT_WM_SIZE") == 1)
    return;
  // The new client size becomes the dialog's own size, and the dialog is laid out in it.
  char size[48];
  std::snprintf(size, sizeof size, "%ix%i", width, height);
  kelStoreOwnAttribute(dialog, "RASTERSIZE", size);
  kelSetOwnAttribute(dialog, "SIZE", nullptr);
  kelgtkAreaSetSize(kelgtkClientArea(dialog), width, height);
  if (kelLayoutCompute(dialog) != 0)
    return;
  // Starts at the child, because the dialog's own branch would resize the window again while it is
  // being resized.
  kelgtkUpdateLayout(dialog->firstChild);
  GtkWidget* w = kelgtkWidget(dialog);
  if (w)
    gtk_widget_queue_draw(w);
}

int kelgtkCallMapCallback(KelElement* e)
{
  // Without a MAP_CB function the result is the default one, as if a callback had accepted.
  KelCallback fn = KelGetFunction(KelGetAttribute(e, "MAP_CB"));
  return fn ? fn(e) : KEL_RESULT_DEFAULT;
}
