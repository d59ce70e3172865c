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

// The container inside a dialog's window into which its controls are placed (a GtkFixed).
GtkWidget* kelgtkClientArea(KelElement* dialog);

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

// Signal handlers of dialogs and canvases (kelgtkEvents.cpp).
gboolean kelgtkDialogDeleteEvent(GtkWidget* window, GdkEvent* event, gpointer data);
void kelgtkCanvasResize(KelElement* canvas);

// Creates the popup-menu form of a menu element that has none yet (kelgtkCreate.cpp).
void kelgtkCreatePopupMenu(KelElement* menu);

// A key event to a key code: with Control or Alt held the key is taken at its unshifted level,
// so that Alt+Shift+1 is Alt+1 as on the PC keyboard.
int kelgtkTranslateKeyEvent(const GdkEventKey* event);
