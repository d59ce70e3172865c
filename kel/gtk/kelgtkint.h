// The GTK 3 driver's own declarations, with GTK types (driver files only).
#pragma once

#include <gtk/gtk.h>

#include "../kelcore.h"
#include "kelgtk.h"

// The element's native widget, or null.
inline GtkWidget* kelgtkWidget(KelElement* e)
{
  return e ? static_cast<GtkWidget*>(e->nativeHandle) : nullptr;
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

// Signal handlers of dialogs and canvases (kelgtkEvents.cpp). kelgtkConnectEvents runs once
// for every element whose widget creation made: the place where each class's signals are
// connected to the toolkit's callbacks.
void kelgtkConnectEvents(KelElement* e);
gboolean kelgtkDialogDeleteEvent(GtkWidget* window, GdkEvent* event, gpointer data);
void kelgtkCanvasResize(KelElement* canvas);

// Native creation (kelgtkCreate.cpp).
void kelgtkCreatePopupMenu(KelElement* menu);
int kelgtkReapplyAttribute(KelElement* e, const char* name);
int kelgtkAttributeBoolean(KelElement* e, const char* name); // 1 yes/on, 0 no/off, -1 other
void kelgtkSetScrollBar(KelElement* canvas, int horizontal);
GtkWidget* kelgtkScrollBar(KelElement* canvas, int horizontal); // null without that bar
int kelgtkCanvasHasBar(KelElement* canvas, int horizontal);     // by the creation rule
GtkWidget* kelgtkEditBox(KelElement* list);                      // the edit box of a list, or null
GtkWidget* kelgtkListView(KelElement* list);                     // the tree view of a list, or null
GtkWidget* kelgtkCombo(KelElement* list);                        // the combo box of a drop-down, or null
void kelgtkSetToggleState(KelElement* toggle, int on);          // checks or unchecks the widget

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
const char* kelgtkMapFontName(const char* name);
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
