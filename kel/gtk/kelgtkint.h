// The GTK 3 driver's own declarations, with GTK types (driver files only).
#pragma once

#include <gtk/gtk.h>

#include "../kelcore.h"
#include "kelgtk.h"

#include <vector>

// The element's native widget, or null. An image's native handle is its image form, never a
// widget.
inline GtkWidget* kelgtkWidget(KelElement* e)
{
  return e && e->className != KEL_CLASS_IMAGE ? static_cast<GtkWidget*>(e->nativeHandle) : nullptr;
}

// Widgets of an element. The native handle is the widget the element works through (the
// drawing area of a canvas, the entry of a text, the text view of a multiline, the tree view
// or combo box of a list, the menu item of an item); its outer widget is the one the layout
// places and sizes (a canvas's frame, the scrolled window around a multiline or list), the
// handle itself when there is no such wrapper.
GtkWidget* kelgtkOuter(KelElement* e);
GtkWidget* kelgtkOuterOf(GtkWidget* handle);
void kelgtkSetOuter(GtkWidget* handle, GtkWidget* outer);

// The container inside a dialog's window into which its controls are placed.
GtkWidget* kelgtkClientArea(KelElement* dialog);
// A dialog's window: its menu bar, or null; whether it was made with an owner of its own
// ("PARENTDIALOG" or "NATIVEPARENT"), which it keeps.
GtkWidget* kelgtkMenuBarOf(GtkWidget* window);
int kelgtkHasOwnOwner(GtkWidget* window);

// The container for the widgets created in a native parent: a dialog's client area, or for a
// canvas a layer above its drawing area (made the first time a control maps elements into it).
GtkWidget* kelgtkHostArea(GtkWidget* nativeParent);

// The client area: a container that places each child exactly at the rectangle the layout
// gave it and reports the dialog's client size as its natural size (kelgtkArea.cpp).
typedef void (*KelgtkAreaResized)(GtkWidget* area, int width, int height, gpointer data);
GtkWidget* kelgtkAreaNew(void);
int kelgtkIsArea(GtkWidget* w);
void kelgtkAreaPut(GtkWidget* area, GtkWidget* child);
void kelgtkAreaPlace(GtkWidget* child, int x, int y, int width, int height);
int kelgtkAreaGetPlace(GtkWidget* child, int* x, int* y, int* width, int* height); // 0 when never placed
void kelgtkAreaSetSize(GtkWidget* area, int width, int height);
void kelgtkAreaGetSize(GtkWidget* area, int* width, int* height);
void kelgtkAreaOnResize(GtkWidget* area, KelgtkAreaResized fn, gpointer data);

// The window of the most recent event handled for a dialog, canvas or button: the owner of
// popup menus, and the window activated again when the last modal popup ends.
void kelgtkSetLastWindow(GtkWidget* window);
GtkWidget* kelgtkLastWindow(void);

// Enables or disables a dialog's window for input.
void kelgtkEnableDialog(KelElement* dialog, int enable);

// Tells the driver's VISIBLE setter "YES" for a dialog that has just been shown, while the
// dialog carries "KELWIN_SHOWING" (so the setter does not show it again).
void kelgtkTellShowing(KelElement* e);

// The pointer device of the default seat.
GdkDevice* kelgtkPointer(void);

// Signal handlers (kelgtkEvents.cpp). kelgtkConnectEvents runs once for every element whose
// widget creation made: the place where each class's signals are connected to the toolkit's
// callbacks. Callbacks are looked up by name at every event.
void kelgtkConnectEvents(KelElement* e);
gboolean kelgtkDialogDeleteEvent(GtkWidget* window, GdkEvent* event, gpointer data);
void kelgtkDialogClose(KelElement* dialog); // the close box: "CLOSE_CB", then hide or end the popup
void kelgtkCanvasResize(KelElement* canvas);
void kelgtkCanvasMapped(KelElement* canvas); // its "MAP_CB", the result ignored
KelElement* kelgtkElementOf(GtkWidget* w);  // of the widget or its nearest registered ancestor
// An element recorded by pointer ("LASTFOCUS_KELWIN", "WIN_LASTTOGGLE"), when it still is in
// the tree; one destroyed since is never read.
KelElement* kelgtkElementBelow(KelElement* root, const void* recorded);
KelCallback kelgtkCallback(KelElement* e, const char* attribute); // the function the attribute names
void kelgtkCallGetFocus(KelElement* e);
void kelgtkCallKillFocus(KelElement* e);
int kelgtkDefaultAction(GtkWidget* window, KelElement* e); // the element's "ACTION"; -3 closes
// A point of an event in the widget's own coordinates (its allocation's top left is 0, 0).
void kelgtkEventPoint(GtkWidget* w, GdkWindow* eventWindow, double ex, double ey, int* x, int* y);
// Files dropped on a dialog or canvas: "DROPFILES_CB" for each while it answers -2.
int kelgtkDropFiles(KelElement* e, const char* const* names, int count, int x, int y);
void kelgtkAcceptDrops(KelElement* e, GtkWidget* w);
// A dialog's window was destroyed by someone other than the toolkit.
void kelgtkDialogDestroyed(KelElement* dialog);

// Canvas events and scroll bars (kelgtkCanvas.cpp).
void kelgtkConnectCanvas(KelElement* canvas);
void kelgtkCanvasReset(void); // when the driver opens: the pointer is in no canvas
void kelgtkCanvasKey(KelElement* canvas, const GdkEventKey* event, int down);
// "S" Shift, "C" Control, "1" "2" "3" the buttons down (and the event's own), "D" a double click.
const char* kelgtkStatusText(char* buffer, guint state, int button, int doubleClick);
int kelgtkPressBeforeDoubleClick(const GdkEventButton* event);
enum
{
  KEL_SCROLL_LINEUP,
  KEL_SCROLL_LINEDOWN,
  KEL_SCROLL_PAGEUP,
  KEL_SCROLL_PAGEDOWN,
  KEL_SCROLL_THUMBTRACK,
  KEL_SCROLL_ENDSCROLL,
  KEL_SCROLL_OTHER
};
// A scroll request on a canvas's horizontal or vertical bar; the thumb position for a track.
void kelgtkScroll(KelElement* canvas, int horizontal, int request, int thumb);

// The key handler of every dialog's window, which sees each key before the control that has
// the focus (kelgtkHook.cpp).
void kelgtkConnectKeyHandler(GtkWidget* window);
int kelgtkCallKeyCallback(KelElement* e, int code); // through the key name, "K_ANY" and parents

// Text fields (kelgtkText.cpp): the editing protocol of texts, multilines and edit-box lists,
// and their input masks.
void kelgtkConnectText(KelElement* e, GtkWidget* field);
GtkWidget* kelgtkTextField(KelElement* e); // the entry or text view edited, or null
void kelgtkTextKey(KelElement* e, int code); // a key the dialog took that the field sees as typed
void kelgtkTextType(KelElement* e, const char* text); // each character as if typed
void kelgtkTextCancelPending(GtkWidget* field); // an edit the program made, not the user
void kelgtkTextFocusOut(KelElement* e);
void kelgtkSetMask(KelElement* e, const char* value);
int kelgtkMaskAccepts(KelElement* e, const char* value); // 1 without a mask
void kelgtkSetFieldText(KelElement* e, const char* value); // quietly, in the live widget
void kelgtkTextElementFreed(KelElement* e); // the mask record of a freed element goes

// Changes the driver makes to widgets itself (setters, restores) are no user events: the
// handlers let them pass while the driver is quiet.
void kelgtkQuietBegin(void);
void kelgtkQuietEnd(void);
int kelgtkQuiet(void);
struct KelgtkQuiet
{
  KelgtkQuiet() { kelgtkQuietBegin(); }
  ~KelgtkQuiet() { kelgtkQuietEnd(); }
  KelgtkQuiet(const KelgtkQuiet&) = delete;
  KelgtkQuiet& operator=(const KelgtkQuiet&) = delete;
};

// Signal handlers are C: no C++ exception may leave one. The body runs guarded; an exception
// is reported on standard error and the handler answers its fallback.
void kelgtkReportException(void);
template <typename R, typename F>
R kelgtkGuard(R fallback, F body) noexcept
{
  try
  {
    return body();
  }
  catch (...)
  {
    kelgtkReportException();
    return fallback;
  }
}
template <typename F>
void kelgtkGuardVoid(F body) noexcept
{
  try
  {
    body();
  }
  catch (...)
  {
    kelgtkReportException();
  }
}

// Native creation (kelgtkCreate.cpp).
void kelgtkCreatePopupMenu(KelElement* menu);
GtkWidget* kelgtkDialogMenuBar(KelElement* dialog); // creates the bar of the dialog's "MENU", or null
int kelgtkReapplyAttribute(KelElement* e, const char* name);
int kelgtkAttributeBoolean(KelElement* e, const char* name); // 1 yes/on, 0 no/off, -1 other
void kelgtkSetScrollBar(KelElement* canvas, int horizontal);
GtkWidget* kelgtkScrollBar(KelElement* canvas, int horizontal); // null without that bar
int kelgtkCanvasHasBar(KelElement* canvas, int horizontal);     // by the creation rule
GtkWidget* kelgtkEditBox(KelElement* list);                      // the edit box of a list, or null
GtkWidget* kelgtkListView(KelElement* list);                     // the tree view of a list, or null
int kelgtkSelectedRow(GtkTreeSelection* sel);                   // a list view's chosen row (from 0), -1 for none or a multiple list
GtkWidget* kelgtkCombo(KelElement* list);                        // the combo box of a drop-down, or null
void kelgtkSetToggleState(KelElement* toggle, int on);          // checks or unchecks the widget
void kelgtkLimitText(GtkWidget* view, int limit);                // characters a text view holds, 0 any

// Menus (kelgtkMenu.cpp).
void kelgtkMenuIdsClear(void);
KelElement* kelgtkMenuIdAlloc(KelElement* e);
int kelgtkMenuIdFree(int id);
KelElement* kelgtkMenuIdElement(int id);
char* kelgtkMenuLabel(KelElement* e, const char* title);
GtkWidget* kelgtkCreateMenu(KelElement* menu, int bar); // a menu bar or a popup menu, filled
char* kelgtkMnemonic(const char* title); // "&" mnemonics to GTK's "_" form; g_free the result

// Setter rows callable on their own, without passing the value on to the children.
void kelgtkCallSetter(KelElement* e, const char* name, const char* value);
int kelgtkParseBoolean(const char* value); // 0 "NO"/"OFF", 1 "YES"/"ON" (any case), -1 else
void kelgtkSetVisible(KelElement* e, const char* value); // kelgtkVisible.cpp
void kelgtkVisibleSetter(KelElement* e, const char* name, const char* value);
void kelgtkSetListItem(KelElement* e, int n, const char* value); // kelgtkList.cpp
void kelgtkRemoveListItem(KelElement* e, int n);                 // kelgtkList.cpp
void kelgtkSetListValue(KelElement* e, const char* value);
void kelgtkListSelectionChanged(KelElement* list, int doubleClick);
// Text setters (kelgtkTextSetters.cpp).
void kelgtkSetTextValue(KelElement* e, const char* value);
void kelgtkSetCaret(KelElement* e, const char* name, const char* value);
void kelgtkSetSelection(KelElement* e, const char* name, const char* value);
void kelgtkSetInsert(KelElement* e, const char* name, const char* value);
void kelgtkSetAppend(KelElement* e, const char* name, const char* value);
void kelgtkSetSelectedText(KelElement* e, const char* name, const char* value);
void kelgtkSetTabSize(KelElement* e, const char* name, const char* value);
void kelgtkSetTextLimit(KelElement* e, const char* name, const char* value);
void kelgtkSetReadOnly(KelElement* e, const char* name, const char* value);

// Colours (kelgtkColor.cpp). Colours are 0x00BBGGRR values.
int kelgtkSystemColorNumber(const char* name); // -1 for a text that names none
unsigned kelgtkSystemColor(int number);
char* kelgtkSystemColorText(int number);
int kelgtkGetColorRef(KelElement* e, const char* name, unsigned* colour);
int kelgtkColorFromText(const char* text, unsigned* colour);
void kelgtkSetClassBackground(KelElement* e);
void kelgtkApplyColors(KelElement* e);
void kelgtkColorsClose(void);

// Fonts (kelgtkFont.cpp).
const char* kelgtkUnmapFontName(const char* winfont);
void kelgtkRecordFont(KelElement* e, const char* text);
void kelgtkDefaultFont(KelElement* e);
void kelgtkSetWinFont(KelElement* e, const char* name, const char* value);
void kelgtkSetFont(KelElement* e, const char* name, const char* value);
PangoFontDescription* kelgtkElementFont(KelElement* e); // "HFONT", else the default font
PangoFontDescription* kelgtkFontFromText(const char* winfont); // null when unreadable
PangoContext* kelgtkPangoContext(void);
int kelgtkFontCount(void);
void kelgtkFontsClose(void);

// Cursors (kelgtkCursor.cpp).
GdkCursor* kelgtkCursorForName(const char* name); // one cursor per shape; "NONE" is blank
void kelgtkSetCursor(KelElement* e, const char* name, const char* value);
void kelgtkApplyCursor(KelElement* e);
void kelgtkCursorsClose(void);

// A key event to a key code: with Control or Alt held the key is taken at its unshifted level,
// so that Alt+Shift+1 is Alt+1 as on the PC keyboard.
int kelgtkTranslateKeyEvent(const GdkEventKey* event);

// Images (kelgtkImage.cpp). The native form of an image element: its palette (blue, green, red,
// 0 per entry), its indices as the rows of a bottom-up bitmap of 4 or 8 bits per pixel, each row
// padded to a multiple of 4 bytes, and its transparency mask (one bit per pixel, most
// significant first, 1 where the index is the transparent one; top row first, rows padded to a
// multiple of 2 bytes).
struct KelgtkImageForm
{
  int width = 0, height = 0;
  int bits = 4;         // 4 (up to 16 colours) or 8
  int paletteSize = 16; // 16 to 256
  int transparent = -1; // the transparent index, -1 for none
  int rowBytes = 0;
  int maskRowBytes = 0;
  unsigned char palette[256][4];
  std::vector<unsigned char> pixels; // bottom row first
  std::vector<unsigned char> mask;   // top row first
};
void kelgtkCreateImage(KelElement* image);             // the native form, when it can be made
KelgtkImageForm* kelgtkImageForm(KelElement* image);   // made on first use; null when it cannot be
int kelgtkImagePalette(KelElement* image, unsigned char (*palette)[4], int size, int* transparent);
// A new picture of the image for drawing on the control (null: transparent pixels black); the
// caller destroys it. "_MAKE_INACTIVE" on the image asks for the greyed picture.
cairo_surface_t* kelgtkImageBitmap(KelElement* image, KelElement* control);
// The picture of the named image cached for controls (greyed while "_MAKE_INACTIVE"); the
// image owns it.
cairo_surface_t* kelgtkControlBitmap(const char* name, KelElement* control);
GdkPixbuf* kelgtkMakeIcon(KelElement* image);    // new; transparent pixels clear
GdkCursor* kelgtkMakeCursor(KelElement* image);  // new; hot spot from "HOTSPOT"
GdkPixbuf* kelgtkImageIcon(const char* name);    // cached on the named image
GdkCursor* kelgtkImageCursor(const char* name);  // cached on the named image
void kelgtkReleaseImage(KelElement* image);      // the form and everything cached

// Painters of buttons and image labels (kelgtkImageButton.cpp): every button, and every label
// that shows an image, is drawn by them.
void kelgtkConnectPainter(KelElement* e);
void kelgtkDrawImageButton(KelElement* button, cairo_t* cr, int width, int height, int selected, int focused,
                           int disabled);
void kelgtkDrawImageLabel(KelElement* label, cairo_t* cr, int width, int height);
// The picture an image toggle shows for its state (kelgtkImageButton.cpp).
void kelgtkSetToggleImage(KelElement* toggle);
void kelgtkFitButtonTitle(KelElement* button); // hides the title's label while the button names an image
// The picture of a menu item with "IMAGE": the pressed image while it is checked, else its
// image; checked without a pressed image it shows the check mark alone (kelgtkImageButton.cpp).
void kelgtkSetItemImage(KelElement* item);

// The "ICON" setter: a dialog window's icon from the named image (kelgtkImage.cpp).
void kelgtkSetIcon(KelElement* e, const char* name, const char* value);

// Tooltips (kelgtkTip.cpp): the "TIP" setter.
void kelgtkSetTip(KelElement* e, const char* name, const char* value);

// Owners of the system's dialogs (kelgtkMessage.cpp): the active window (without a window
// manager, the window of the last event), and the window of the dialog a handle name names,
// else the window the user acted in (kelgtkDialogParent).
GtkWindow* kelgtkActiveWindow(void);
GtkWindow* kelgtkOwnerWindow(const char* parentDialog);
// The window a dialog belongs to (kelgtkOwner.cpp). The driver watches every press and key:
// the window they went to (for a menu, the window of its bar or button) and the windows that
// one belonged to at that moment are remembered.
void kelgtkOwnerOpen(void);
void kelgtkOwnerClose(void);
void kelgtkNoteUserWindow(GtkWidget* w); // as if the user had acted in the widget's window
// The window the user acted in last, or the nearest of its owners still shown; null for none.
GtkWindow* kelgtkUserWindow(void);
// The parent of a dialog about to be shown: the window the user acted in (or the nearest of its
// owners still shown); while a toolkit popup runs, that popup unless the user acted in a window
// of its own. With fallBack, when there is none, the active window. Never the dialog itself
// (own, null for a dialog not made yet) nor a window that belongs to it.
GtkWindow* kelgtkDialogParent(GtkWidget* own, int fallBack);
// Where a dialog goes (kelgtkShow.cpp). Position codes are resolved for the window's outer size
// (its frame included): the centre and pointer codes centre it on its transient parent when it
// has one shown; whatever the position, the whole window is kept inside the work area. A window
// that stays up beside the others (not a popup) and is placed by a code is moved, when there it
// would hide the menu of another of the program's windows, to the place nearest to that which
// hides none (beside the other windows, or below their menus).
void kelgtkPlaceOnParent(GtkWindow* window, int* x, int* y, int width, int height, int keepMenusFree = 0);
// Whether a window manager runs on the screen (it frames the windows and gives the keyboard
// back when a dialog closes).
int kelgtkWindowManagerRuns(void);
// The same for a dialog of GTK's own (a message box, a chooser) about to be shown or just shown,
// at a position code or point: its size read from it and cut to the work area less its frame.
void kelgtkPlaceSystemDialog(GtkWindow* window, int x = KEL_POS_CENTER, int y = KEL_POS_CENTER);

// Runs a dialog of GTK's own (a message box, a chooser, their questions) until it answers, as
// gtk_dialog_run does (the same answer), but on the toolkit's loop (kelgtkLoop.cpp): the idle
// function is called while it waits, as in a modal popup. Its close effect ends the caller's
// loop once the dialog has answered.
int kelgtkRunDialog(GtkDialog* dialog);

// The desktop's list of recent files, to which GTK's file chooser adds what it accepts, written
// as the chooser closes rather than by the list's own timer once the caller has started its work
// (kelgtkRecentSave.cpp says why). Made with the chooser dialog; finish() once it is hidden,
// before it is destroyed: after an accepted response it runs the loop until GTK holds the
// chooser's adds (at most a couple of seconds), then has GTK write the list.
class KelgtkRecentSave
{
public:
  explicit KelgtkRecentSave(GtkWidget* chooserDialog);
  ~KelgtkRecentSave();
  KelgtkRecentSave(const KelgtkRecentSave&) = delete;
  KelgtkRecentSave& operator=(const KelgtkRecentSave&) = delete;
  void finish();

private:
  static void responded(GtkDialog* dialog, gint response, gpointer self);
  unsigned references() const; // the manager's references: one more for each add on its way
  void stopWatching();

  GtkWidget* dialog_;
  GtkRecentManager* manager_;
  unsigned references_; // as the chooser was made
  gulong responseId_ = 0;
  bool accepted_ = false;
};
