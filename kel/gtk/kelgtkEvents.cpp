// Signal handlers that turn GTK events into the toolkit's callbacks.
#include "kelgtkint.h"

void kelgtkConnectEvents(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w)
    return;
  if (e->className == KEL_CLASS_DIALOG)
    g_signal_connect(w, "delete-event", G_CALLBACK(kelgtkDialogDeleteEvent), nullptr);
}

// The close box of a dialog (or the window manager's close): "CLOSE_CB" may keep the dialog
// (-1) or close it (-3); otherwise the dialog ends its modal popup, or is hidden. GTK never
// destroys the window itself: the toolkit owns it.
gboolean kelgtkDialogDeleteEvent(GtkWidget* window, GdkEvent*, gpointer)
{
  KelElement* dialog = kelgtkElementFromWindow(window);
  if (!dialog)
    return TRUE;
  kelgtkSetLastWindow(window);
  KelCallback fn = KelGetFunction(KelGetAttribute(dialog, "CLOSE_CB"));
  const int r = fn ? fn(dialog) : KEL_RESULT_DEFAULT;
  if (r == KEL_RESULT_IGNORE)
    return TRUE;
  if (r == KEL_RESULT_CLOSE || kelgtkModalFlag())
    kelgtkCloseLoop(window);
  else
    KelHide(dialog);
  return TRUE;
}

// A canvas's size reached its widget: "MAP_CB" while its tree is being mapped, then
// "RESIZE_CB" with the client size (the layout's size, which the widget has been given).
void kelgtkCanvasResize(KelElement* canvas)
{
  GtkWidget* w = kelgtkWidget(canvas);
  if (!w)
    return;
  if (kelGetInheritedAttribute(canvas, "KELWIN_IS_MAPPING"))
  {
    KelCallback map = KelGetFunction(KelGetAttribute(canvas, "MAP_CB"));
    if (map)
      map(canvas);
  }
  KelCallback fn = KelGetFunction(KelGetAttribute(canvas, "RESIZE_CB"));
  if (fn)
    KelCallbackAs<int (*)(KelElement*, int, int)>(fn)(canvas, canvas->currentWidth, canvas->currentHeight);
}
