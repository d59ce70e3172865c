// The message box: GTK's message dialog with one OK button and the title as caption. While the
// main loop runs it belongs to the dialog the global "PARENTDIALOG" names, else to the window
// the user acted in (kelgtkOwner.cpp), and is centred on it; before the main loop it has no
// owner. The toolkit's key handling steps aside while
// it waits for its answer (on the toolkit's loop: kelgtkRunDialog).
#include "kelgtkint.h"

#include <string>

namespace
{

std::string validText(const char* text)
{
  if (!text)
    return std::string();
  gchar* v = g_utf8_make_valid(text, -1);
  std::string s(v);
  g_free(v);
  return s;
}

GtkWindow* toplevelOf(GtkWidget* w)
{
  GtkWidget* top = w ? gtk_widget_get_toplevel(w) : nullptr;
  return top && GTK_IS_WINDOW(top) && gtk_widget_get_visible(top) ? GTK_WINDOW(top) : nullptr;
}

} // namespace

GtkWindow* kelgtkActiveWindow(void)
{
  GtkWindow* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l && !found; l = l->next)
  {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (gtk_window_is_active(w) && gtk_widget_get_visible(GTK_WIDGET(w)))
      found = w;
  }
  g_list_free(tops);
  // Without a window manager no window is active: the one that had the last event stands in.
  return found ? found : toplevelOf(kelgtkLastWindow());
}

GtkWindow* kelgtkOwnerWindow(const char* parentDialog)
{
  KelElement* owner = parentDialog ? KelGetHandle(parentDialog) : nullptr;
  GtkWindow* w = owner && owner->className == KEL_CLASS_DIALOG ? toplevelOf(kelgtkWidget(owner)) : nullptr;
  return w ? w : kelgtkDialogParent(nullptr, 1);
}

void KelMessage(const char* title, const char* text)
{
  if (!gdk_display_get_default())
    return;
  GtkWindow* owner = kelgtkLoopRunning() ? kelgtkOwnerWindow(KelGetGlobal("PARENTDIALOG")) : nullptr;
  const std::string message = validText(text);
  GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                          message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), validText(title).c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  kelgtkPlaceSystemDialog(GTK_WINDOW(box));
  const bool wasSuspended = kelgtkHookSuspended() != 0;
  kelgtkHookSuspend();
  kelgtkRunDialog(GTK_DIALOG(box));
  if (!wasSuspended)
    kelgtkHookResume();
  gtk_widget_destroy(box);
}
