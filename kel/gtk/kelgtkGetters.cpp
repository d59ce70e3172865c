// The attribute getters and defaults: asked by KelGetAttribute first (the live state of a
// mapped widget: what the user typed, the size the window has) and last (the default when
// neither the element nor its ancestors hold a value). Names match without regard to case.
// Texts are answered in the driver's reusable string buffer, or in static buffers (the colour
// texts, "X", "Y"), valid until the next getter call that writes them.
#include "kelgtkint.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Null means that the driver has no answer, and the look-up goes on to stored values and defaults.
// The pointer is borrowed: it may lead to the shared buffer, a static text or a stored attribute,
// so the caller must not free it.
typedef char* (*Getter)(KelElement* e);

// A row with no getter and no default, such as "IMAGE", answers null just as an unknown name does.
struct GetEntry
{
  const char* name;
  Getter getter;           // live value, null when the driver computes none
  const char* defaultText; // default, or null
  Getter defaultOperation; // default computed per element, or null
};

char kYes[] = "YES";
char kNo[] = "NO";
char kOnGetters[] = "ON";
char kOffGetters[] = "OFF";
char kTransparent[] = "TRANSPARENT";
// The longest int, "-2147483648", needs 12 bytes with its terminator. X and Y have a buffer each,
// so a caller can hold both answers at once.
char xBuffer[16];
char yBuffer[16];

// Compares addresses, not characters: className must be the very KEL_CLASS_ pointer, and a copy of
// the same text would not match.
bool isOneOf(const char* c, std::initializer_list<const char*> names)
{
  for (const char* n : names)
  {
    if (c == n)
      return true;
  }
  return false;
}

// Classes that have a window of their own.
bool windowClass(const char* c)
{
  return isOneOf(c, {KEL_CLASS_BUTTON, KEL_CLASS_CANVAS, KEL_CLASS_TOGGLE, KEL_CLASS_FRAME, KEL_CLASS_LABEL,
                     KEL_CLASS_LIST, KEL_CLASS_MULTILINE, KEL_CLASS_TEXT, KEL_CLASS_DIALOG});
}

// The flag counts by its presence, whatever its value, and may sit on an ancestor.
bool beingMapped(KelElement* e)
{
  return kelGetInheritedAttribute(e, "KELWIN_IS_MAPPING") != nullptr;
}

// A text into the reusable buffer.
char* answer(const std::string& s)
{
  // The buffer is asked for by length without the terminator, as in kelgtkGetGlobal, which asks
  // for 21 and writes up to 22 bytes. The copy below therefore takes size() + 1 bytes.
  char* buf = kelgtkStringBuffer(static_cast<int>(s.size()));
  if (!buf)
    return nullptr;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return buf;
}

char* answerSize(int w, int h)
{
  char b[48];
  std::snprintf(b, sizeof b, "%dx%d", w, h);
  return answer(b);
}

// Line breaks come out as a bare "\n", whatever the widget's text holds. A null text counts as
// empty.
std::string withoutCarriageReturns(const char* t)
{
  std::string s;
  for (const char* p = t ? t : ""; *p; ++p)
  {
    if (*p != '\r')
      s += *p;
  }
  return s;
}

// While this attribute is present on the element or an ancestor, the getters of edit texts, caret
// and selection answer null, so the look-up goes on to the stored value instead of the widget.
bool ignoresDriver(KelElement* e)
{
  return kelGetInheritedAttribute(e, "IGNORE_DRIVER_KELWIN") != nullptr;
}

// The pixel size of a mapped element that is not being mapped: a dialog's client area, any
// other element's rectangle.
bool pixelSize(KelElement* e, int* w, int* h)
{
  // On false the outputs are left unset, so callers must test the result before they read them.
  if (!e->nativeHandle || !windowClass(e->className) || beingMapped(e))
    return false;
  if (e->className == KEL_CLASS_DIALOG)
  {
    GtkWidget* client = kelgtkClientArea(e);
    if (!client)
      return false;
    kelgtkAreaGetSize(client, w, h);
    return true;
  }
  int x, y;
  GtkWidget* o = kelgtkOuter(e);
  // The place given by the driver's own layout is preferred, because GTK's allocation may still
  // lag behind it; the allocation serves elements without such a place.
  if (kelgtkAreaGetPlace(o, &x, &y, w, h))
    return true;
  GtkAllocation a;
  gtk_widget_get_allocation(o, &a);
  *w = a.width;
  *h = a.height;
  return true;
}

char* getRasterSize(KelElement* e)
{
  int w, h;
  return pixelSize(e, &w, &h) ? answerSize(w, h) : nullptr;
}

char* getSize(KelElement* e)
{
  int w, h;
  if (!pixelSize(e, &w, &h))
    return nullptr;
  int cw, ch;
  kelgtkGetCharSize(e, &cw, &ch);
  // Converts pixels to units of a quarter of the character width and an eighth of its height. With
  // characters of 8x16 pixels, 160x48 gives 80x24. Division rounds down, and kelgtkGetCharSize
  // gives no zero to divide by.
  return answerSize(w * 4 / cw, h * 8 / ch);
}

// The client size of a canvas: its drawing area, or before the area has its allocation the
// canvas's rectangle less its border and scroll bars.
char* getDrawSize(KelElement* e)
{
  int w, h;
  if (beingMapped(e) || !kelgtkCanvasClientSize(e, &w, &h))
    return nullptr;
  return answerSize(w, h);
}

char* getVisible(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w)
    return nullptr;
  // A dialog is asked for its own flag. Other windowed elements are asked with
  // gtk_widget_is_visible, which also checks the parents, so a shown button in a hidden dialog
  // answers "NO".
  if (e->className == KEL_CLASS_DIALOG)
    return gtk_widget_get_visible(w) ? kYes : kNo;
  if (windowClass(e->className))
    return gtk_widget_is_visible(kelgtkOuter(e)) ? kYes : kNo;
  // Elements without a window of their own have no state to ask, so the stored or inherited value
  // counts, and "YES" when there is none.
  char* v = kelGetInheritedAttribute(e, "VISIBLE");
  return v ? v : kYes;
}

std::string entryText(GtkWidget* entry)
{
  return withoutCarriageReturns(gtk_entry_get_text(GTK_ENTRY(entry)));
}

std::string bufferText(GtkTextBuffer* b, const GtkTextIter* start, const GtkTextIter* end)
{
  // TRUE includes text that tags have made invisible. GTK hands over a new string, hence the
  // g_free after the copy.
  gchar* t = gtk_text_buffer_get_text(b, start, end, TRUE);
  std::string s = withoutCarriageReturns(t);
  g_free(t);
  return s;
}

std::string viewText(GtkWidget* view)
{
  GtkTextBuffer* b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter s, e;
  gtk_text_buffer_get_bounds(b, &s, &e);
  return bufferText(b, &s, &e);
}

// The handle name of the first checked toggle below, depth first through frames and boxes.
KelElement* checkedToggle(KelElement* e)
{
  // A nested radio is not entered, so its checked toggle does not count for the outer one. Toggles
  // that have no widget yet are skipped.
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    if (c->className == KEL_CLASS_TOGGLE)
    {
      GtkWidget* w = kelgtkWidget(c);
      if (w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)))
        return c;
    }
    else if (isOneOf(c->className, {KEL_CLASS_FRAME, KEL_CLASS_VBOX, KEL_CLASS_HBOX, KEL_CLASS_ZBOX}))
    {
      KelElement* found = checkedToggle(c);
      if (found)
        return found;
    }
  }
  return nullptr;
}

// The three forms of a list are tried in turn: an edit box answers its typed text, a drop-down the
// number of its row, and a plain list its marks or row number.
char* listValue(KelElement* e)
{
  GtkWidget* edit = kelgtkEditBox(e);
  if (edit)
    return ignoresDriver(e) ? nullptr : answer(entryText(edit));
  GtkWidget* combo = kelgtkCombo(e);
  // GTK counts rows from 0 and gives -1 when none is active, so adding 1 makes the first row "1"
  // and no choice "0".
  if (combo)
    return answer(std::to_string(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) + 1));
  GtkWidget* view = kelgtkListView(e);
  if (!view)
    return nullptr;
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  GtkTreeSelection* sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  const int n = gtk_tree_model_iter_n_children(model, nullptr);
  if (kelGetBoolean(e, "MULTIPLE") == 1)
  {
    // One mark per row in model order: with rows 1 and 3 of 4 selected the answer is "+-+-". An
    // empty list gives an empty text, not null.
    std::string marks;
    for (int i = 0; i < n; ++i)
    {
      GtkTreePath* p = gtk_tree_path_new_from_indices(i, -1);
      marks += gtk_tree_selection_path_is_selected(sel, p) ? '+' : '-';
      gtk_tree_path_free(p);
    }
    return answer(marks);
  }
  // A list of one choice asks the selection for its row: a list of thousands of items is read
  // after every change of one of them.
  return answer(std::to_string(kelgtkSelectedRow(sel) + 1));
}

// Zboxes and radios are answered from the element tree before the widget test, so they don't
// depend on having a widget of their own. The remaining classes need one and answer null without
// it.
char* getValue(KelElement* e)
{
  const char* c = e->className;
  if (c == KEL_CLASS_ZBOX)
  {
    char* own = static_cast<char*>(kelTableGet(e->attributes, "VALUE"));
    // Without a stored "VALUE" the first child is the current one; a zbox with no children answers
    // null.
    return own ? own : (e->firstChild ? KelGetName(e->firstChild) : nullptr);
  }
  if (c == KEL_CLASS_RADIO)
  {
    KelElement* t = checkedToggle(e);
    return t ? KelGetName(t) : nullptr;
  }
  GtkWidget* w = kelgtkWidget(e);
  if (!w)
    return nullptr;
  if (c == KEL_CLASS_TEXT)
    return ignoresDriver(e) ? nullptr : answer(entryText(w));
  if (c == KEL_CLASS_MULTILINE)
    return ignoresDriver(e) ? nullptr : answer(viewText(w));
  if (c == KEL_CLASS_TOGGLE)
    return GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? kOnGetters : kOffGetters;
  if (c == KEL_CLASS_ITEM)
    return GTK_IS_CHECK_MENU_ITEM(w) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w)) ? kOnGetters : kOffGetters;
  if (c == KEL_CLASS_LIST)
    return listValue(e);
  return nullptr;
}

char* getActive(KelElement* e)
{
  const char* c = e->className;
  // A toggle with an image answers from the attribute "WIN_TOGGLE_ACTIVE" and not from the
  // widget's sensitivity. If that is absent, the null lets the look-up go on, at the end to the
  // default "YES".
  if (c == KEL_CLASS_TOGGLE && KelGetAttribute(e, "IMAGE"))
    return kelGetInheritedAttribute(e, "WIN_TOGGLE_ACTIVE");
  GtkWidget* w = kelgtkWidget(e);
  if (!w || !isOneOf(c, {KEL_CLASS_TOGGLE, KEL_CLASS_BUTTON, KEL_CLASS_TEXT, KEL_CLASS_MULTILINE, KEL_CLASS_LIST,
                         KEL_CLASS_CANVAS}))
    return nullptr;
  return gtk_widget_get_sensitive(kelgtkOuter(e)) ? kYes : kNo;
}

char* getConId(KelElement* e)
{
  // The handle as upper-case hexadecimal digits, as many as a pointer has.
  char b[40];
  // The width is two digits per byte, so a pointer of 8 bytes gives 16 digits padded with zeros,
  // and a null handle gives only zeros.
  std::snprintf(b, sizeof b, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                reinterpret_cast<uintptr_t>(e->nativeHandle));
  return answer(b);
}

// Hands out the native handle itself in the guise of a char pointer; it must not be read as text.
char* getWid(KelElement* e)
{
  return static_cast<char*>(e->nativeHandle);
}

char* getForeground(KelElement* e)
{
  // A colour set on the element or an ancestor wins. Otherwise the system text colour is computed
  // here, which is why the table has no default for "FGCOLOR".
  char* v = kelGetInheritedAttribute(e, "FGCOLOR");
  if (v)
    return v;
  return kelgtkSystemColorText(kelgtkSystemColorNumber(e->className == KEL_CLASS_BUTTON ? "COLOR_BTNTEXT"
                                                                                          : "COLOR_WINDOWTEXT"));
}

// The edit field of a text, multiline or edit-box list: an entry or a text view.
GtkWidget* editField(KelElement* e)
{
  // A null here makes getCaret and getSelection answer null too, so both follow the same rule
  // about "IGNORE_DRIVER_KELWIN".
  if (!e->nativeHandle || ignoresDriver(e))
    return nullptr;
  if (e->className == KEL_CLASS_TEXT || e->className == KEL_CLASS_MULTILINE)
    return kelgtkWidget(e);
  if (e->className == KEL_CLASS_LIST)
    return kelgtkEditBox(e);
  return nullptr;
}

// GTK gives the bounds in ascending order. With nothing selected both stand at the cursor, so
// getCaret can use the start.
void viewSelection(GtkWidget* view, GtkTextIter* start, GtkTextIter* end)
{
  GtkTextBuffer* b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  gtk_text_buffer_get_selection_bounds(b, start, end);
}

char* getCaret(KelElement* e)
{
  GtkWidget* f = editField(e);
  if (!f)
    return nullptr;
  char b[48];
  if (GTK_IS_TEXT_VIEW(f))
  {
    GtkTextIter s, end;
    viewSelection(f, &s, &end);
    // GTK counts lines and characters from 0 and the attribute from 1: the start of the text is
    // "1,1". While text is selected, this is the start of the selection.
    std::snprintf(b, sizeof b, "%i,%i", gtk_text_iter_get_line(&s) + 1, gtk_text_iter_get_line_offset(&s) + 1);
    return answer(b);
  }
  int s = 0, end = 0;
  gtk_editable_get_selection_bounds(GTK_EDITABLE(f), &s, &end);
  // An entry has one line, so the caret is a single number; before the first character it is "1".
  std::snprintf(b, sizeof b, "%i", s + 1);
  return answer(b);
}

char* getSelection(KelElement* e)
{
  GtkWidget* f = editField(e);
  if (!f)
    return nullptr;
  char b[96];
  if (GTK_IS_TEXT_VIEW(f))
  {
    GtkTextIter s, end;
    viewSelection(f, &s, &end);
    std::snprintf(b, sizeof b, "%i,%i:%i,%i", gtk_text_iter_get_line(&s) + 1, gtk_text_iter_get_line_offset(&s) + 1,
                  gtk_text_iter_get_line(&end) + 1, gtk_text_iter_get_line_offset(&end) + 1);
    return answer(b);
  }
  int s = 0, end = 0;
  gtk_editable_get_selection_bounds(GTK_EDITABLE(f), &s, &end);
  if (s < 0 || end < 0)
    return nullptr;
  // The end is the position after the last selected character: with the first three selected the
  // bounds 0 and 3 give "1:4". Without a selection both numbers are equal.
  std::snprintf(b, sizeof b, "%i:%i", s + 1, end + 1);
  return answer(b);
}

char* getSelectedText(KelElement* e)
{
  // For a list the text is in its edit box, so a list without one has no field here and answers
  // null.
  GtkWidget* f = e->nativeHandle ? (e->className == KEL_CLASS_LIST ? kelgtkEditBox(e) : kelgtkWidget(e)) : nullptr;
  if (!f || !isOneOf(e->className, {KEL_CLASS_TEXT, KEL_CLASS_MULTILINE, KEL_CLASS_LIST}))
    return nullptr;
  if (GTK_IS_TEXT_VIEW(f))
  {
    GtkTextIter s, end;
    viewSelection(f, &s, &end);
    return answer(bufferText(gtk_text_view_get_buffer(GTK_TEXT_VIEW(f)), &s, &end));
  }
  int s = 0, end = 0;
  gtk_editable_get_selection_bounds(GTK_EDITABLE(f), &s, &end);
  // Equal bounds give an empty string, so no selection answers an empty text and not null. The
  // string is a new one and is freed once answer has its copy.
  gchar* t = gtk_editable_get_chars(GTK_EDITABLE(f), s, end);
  char* r = answer(withoutCarriageReturns(t));
  g_free(t);
  return r;
}

char* getFont(KelElement* e)
{
  // Serves both "FONT" and "WINFONT", so a font set by its portable name reads back in WINFONT
  // form: "HELVETICA_BOLD_12" comes out as "Helvetica:BOLD:12".
  return kelGetInheritedAttribute(e, "WINFONT");
}

// The screen position of the element's top left corner; a dialog's is that of its window in
// its normal placement.
bool screenPosition(KelElement* e, int* x, int* y)
{
  // Images keep a picture, not a widget, as their native form.
  GtkWidget* w = kelgtkWidget(e);
  if (!w || isOneOf(e->className, {KEL_CLASS_IMAGE, KEL_CLASS_COLOR, KEL_CLASS_USER, KEL_CLASS_KEYACTION}))
    return false;
  if (e->className == KEL_CLASS_DIALOG && GTK_IS_WINDOW(w))
  {
    if (gtk_window_is_maximized(GTK_WINDOW(w)))
    {
      *x = *y = 0;
      return true;
    }
    gtk_window_get_position(GTK_WINDOW(w), x, y);
    return true;
  }
  GtkWidget* o = kelgtkOuter(e);
  GtkWidget* top = gtk_widget_get_toplevel(o);
  if (!gtk_widget_get_realized(o) || !top || !gtk_widget_get_window(top))
    return false;
  int ox, oy, dx, dy;
  // Adds the widget's offset within its top-level window to that window's origin on the screen: an
  // origin of 300,200 and an offset of 10,25 give 310,225. Both steps need realized windows, hence
  // the test above.
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  if (!gtk_widget_translate_coordinates(o, top, 0, 0, &dx, &dy))
    return false;
  *x = ox + dx;
  *y = oy + dy;
  return true;
}

char* getX(KelElement* e)
{
  int x, y;
  if (!screenPosition(e, &x, &y))
    return nullptr;
  std::snprintf(xBuffer, sizeof xBuffer, "%d", x);
  return xBuffer;
}

char* getY(KelElement* e)
{
  int x, y;
  if (!screenPosition(e, &x, &y))
    return nullptr;
  std::snprintf(yBuffer, sizeof yBuffer, "%d", y);
  return yBuffer;
}

char* getFullScreen(KelElement* e)
{
  // The presence of "BEFOREFULLSCREEN" in the element's own table is the state; its value is not
  // read here.
  return kelTableGet(e->attributes, "BEFOREFULLSCREEN") ? kYes : kNo;
}

char* defaultBackground(KelElement* e)
{
  const char* c = e->className;
  if (c == KEL_CLASS_CANVAS)
    return kTransparent;
  if (c == KEL_CLASS_BUTTON || c == KEL_CLASS_IMAGE)
    return kelgtkSystemColorText(kelgtkSystemColorNumber("COLOR_BTNFACE"));
  if (isOneOf(c, {KEL_CLASS_DIALOG, KEL_CLASS_FRAME, KEL_CLASS_LABEL, KEL_CLASS_TOGGLE}))
  {
    // The global attribute, when set, is a colour number in decimal and replaces the system's face
    // colour for these four classes.
    const char* n = KelGetGlobal("WIN_DLGBGCOLOR");
    return kelgtkSystemColorText(n ? std::atoi(n) : kelgtkSystemColorNumber("COLOR_BTNFACE"));
  }
  if (isOneOf(c, {KEL_CLASS_TEXT, KEL_CLASS_MULTILINE, KEL_CLASS_LIST}))
    return kelgtkSystemColorText(kelgtkSystemColorNumber("COLOR_WINDOW"));
  if (c == KEL_CLASS_ITEM)
    return kelgtkSystemColorText(kelgtkSystemColorNumber("COLOR_MENU"));
  return nullptr;
}

// Answers "YES" or "NO" for every class, never null, so a look-up of "EXPAND" that gets this far
// ends here.
char* defaultExpand(KelElement* e)
{
  const char* c = e->className;
  const bool expands = c == KEL_CLASS_CANVAS || c == KEL_CLASS_FILL || c == KEL_CLASS_FRAME || c == KEL_CLASS_HBOX ||
                       c == KEL_CLASS_RADIO || c == KEL_CLASS_VBOX || c == KEL_CLASS_ZBOX;
  return expands ? kYes : kNo;
}

// Each row holds a name, a live getter, a default text and a default operation. findGetter returns
// the first match, so a second row with the same name would never be reached.
const GetEntry kGetters[] = {
  {"SIZE", getSize, nullptr, nullptr},
  {"VALUE", getValue, nullptr, nullptr},
  {"VISIBLE", getVisible, nullptr, nullptr},
  {"ACTIVE", getActive, "YES", nullptr},
  {"POSY", nullptr, "0.0", nullptr},
  {"POSX", nullptr, "0.0", nullptr},
  {"MULTIPLE", nullptr, "NO", nullptr},
  {"CONID", getConId, nullptr, nullptr},
  {"DRAWSIZE", getDrawSize, nullptr, nullptr},
  {"IMAGE", nullptr, nullptr, nullptr},
  {"IMINACTIVE", nullptr, nullptr, nullptr},
  {"IMPRESS", nullptr, nullptr, nullptr},
  {"BGCOLOR", nullptr, nullptr, defaultBackground},
  {"FGCOLOR", getForeground, nullptr, nullptr},
  {"CURSOR", nullptr, "ARROW", nullptr},
  {"TITLE", nullptr, nullptr, nullptr},
  {"NC", nullptr, "32767", nullptr},
  {"ICON", nullptr, nullptr, nullptr},
  {"KEY", nullptr, nullptr, nullptr},
  {"MENU", nullptr, nullptr, nullptr},
  {"VERTICAL", nullptr, "NO", nullptr},
  {"MIN", nullptr, "0.0", nullptr},
  {"MAX", nullptr, "1.0", nullptr},
  {"BORDER", nullptr, "YES", nullptr},
  {"XMIN", nullptr, "0.0", nullptr},
  {"XMAX", nullptr, "1.0", nullptr},
  {"YMAX", nullptr, "1.0", nullptr},
  {"YMIN", nullptr, "0.0", nullptr},
  {"DY", nullptr, "0.1", nullptr},
  {"DX", nullptr, "0.1", nullptr},
  {"WID", getWid, nullptr, nullptr},
  {"SCROLLBAR", nullptr, "NO", nullptr},
  {"CARET", getCaret, nullptr, nullptr},
  {"EXPAND", nullptr, nullptr, defaultExpand},
  {"FONT", getFont, nullptr, nullptr},
  {"WINFONT", getFont, nullptr, nullptr},
  {"X", getX, nullptr, nullptr},
  {"Y", getY, nullptr, nullptr},
  {"SELECTEDTEXT", getSelectedText, nullptr, nullptr},
  {"SELECTION", getSelection, nullptr, nullptr},
  {"RASTERSIZE", getRasterSize, nullptr, nullptr},
  {"FULLSCREEN", getFullScreen, nullptr, nullptr},
};

const GetEntry* findGetter(const char* name)
{
  // Every look-up of an attribute passes here: the first letter decides before the texts are
  // compared.
  const int first = std::tolower(static_cast<unsigned char>(name[0]));
  for (const GetEntry& g : kGetters)
  {
    // The address test is a shortcut for callers that pass the table's own pointer.
    // kelStrEqualNoCase returns 0 for equal texts, like strcmp. An empty name has 0 as its first
    // letter and matches no row.
    if (g.name == name ||
        (std::tolower(static_cast<unsigned char>(g.name[0])) == first && kelStrEqualNoCase(g.name, name) == 0))
      return &g;
  }
  return nullptr;
}

} // namespace

// Returns 1 with both sizes set, or 0 with the outputs untouched when the element is not a canvas
// or has no widget.
int kelgtkCanvasClientSize(KelElement* e, int* width, int* height)
{
  GtkWidget* area = kelgtkWidget(e);
  if (!area || e->className != KEL_CLASS_CANVAS)
    return 0;
  GtkWidget* frame = kelgtkOuter(e);
  int x, y, w, h;
  if (!kelgtkAreaGetPlace(frame, &x, &y, &w, &h))
  {
    GtkAllocation a;
    gtk_widget_get_allocation(frame, &a);
    w = a.width;
    h = a.height;
  }
  GtkAllocation fa;
  gtk_widget_get_allocation(frame, &fa);
  // The drawing area's allocation is current only if the frame has already been allocated at the
  // size it was placed at. After a resize the two differ until GTK catches up, and the old size
  // would be reported.
  if (gtk_widget_get_realized(area) && fa.width == w && fa.height == h)
  {
    *width = gtk_widget_get_allocated_width(area);
    *height = gtk_widget_get_allocated_height(area);
    return 1;
  }
  // Placed but not yet allocated by GTK: the place less the frame's border and the scrollbars.
  GtkWidget* grid = gtk_bin_get_child(GTK_BIN(frame));
  int frameMin, frameNat, gridMin, gridNat;
  gtk_widget_get_preferred_width(frame, &frameMin, &frameNat);
  gtk_widget_get_preferred_width(grid, &gridMin, &gridNat);
  // The grid sits inside the frame, so the difference of their minimum widths is what the frame
  // adds around it. With minimums of 52 and 50 and a bar of 15, a place 200 wide leaves 200 - 2 -
  // 15 = 183.
  int borderW = frameMin - gridMin;
  gtk_widget_get_preferred_height(frame, &frameMin, &frameNat);
  gtk_widget_get_preferred_height(grid, &gridMin, &gridNat);
  int borderH = frameMin - gridMin;
  GtkWidget* vbar = kelgtkScrollBar(e, 0);
  GtkWidget* hbar = kelgtkScrollBar(e, 1);
  int barMin = 0, barNat = 0;
  if (vbar)
  {
    gtk_widget_get_preferred_width(vbar, &barMin, &barNat);
    borderW += barMin;
  }
  if (hbar)
  {
    gtk_widget_get_preferred_height(hbar, &barMin, &barNat);
    borderH += barMin;
  }
  *width = w - borderW > 0 ? w - borderW : 0;
  *height = h - borderH > 0 ? h - borderH : 0;
  return 1;
}

// The live half of the look-up. An unknown name, a row without a getter and a getter without an
// answer all give null.
char* kelgtkGetAttribute(KelElement* e, const char* name)
{
  if (!e || !name)
    return nullptr;
  const GetEntry* g = findGetter(name);
  return g && g->getter ? g->getter(e) : nullptr;
}

char* kelgtkGetDefault(KelElement* e, const char* name)
{
  if (!e || !name)
    return nullptr;
  const GetEntry* g = findGetter(name);
  if (!g)
    return nullptr;
  // A computed default goes before a fixed one, so a row that had both would never use its text.
  if (g->defaultOperation)
    return g->defaultOperation(e);
  // The cast only fits the return type: the text is a string literal, and the caller must not
  // write to it.
  return const_cast<char*>(g->defaultText);
}
