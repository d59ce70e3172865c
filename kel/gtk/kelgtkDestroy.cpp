// Native destruction: children first, then the element's own widget; the handles are cleared
// so that the elements can be mapped again. A widget is destroyed only by the element it
// belongs to in the window table: boxes and fills share their dialog's window and leave it.
// An image gives up its native form and the pictures, icons and cursors made of it. Every
// element the toolkit destroys carries "NOT_WM_DESTROY", so that no handler takes the
// destruction for the user closing a dialog.
#include "kelgtkint.h"

namespace
{

void release(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (e->className == KEL_CLASS_DIALOG)
  {
    kelgtkShownDialogRemove(e);
    // A shown dialog is no longer shown: its count goes back, so that the loop can still end
    // when nothing else is shown. None of this is the user closing it: no callback is called.
    if (kelTableGet(e->attributes, "KELWIN_COUNTED"))
    {
      kelSetOwnAttribute(e, "KELWIN_COUNTED", nullptr);
      kelgtkShownDecrement();
    }
    // A modal popup whose dialog goes ends, rather than wait for a window that is gone.
    if (kelgtkModalTop() == e)
      kelgtkCloseLoop(nullptr);
  }
  else if (e->controlClass)
  {
    kelCallUnmap(e);
    kelCallDestroy(e);
  }
  GtkWidget* outer = kelgtkOuterOf(w);
  kelgtkUnregisterWindow(e);
  gtk_widget_destroy(outer);
}

void clearHandles(KelElement* e)
{
  const char* cls = e->className;
  if (cls == KEL_CLASS_RADIO || cls == KEL_CLASS_COLOR || cls == KEL_CLASS_USER || cls == KEL_CLASS_KEYACTION)
    return;
  e->nativeHandle = nullptr;
}

} // namespace

void kelgtkDestroyNative(KelElement* e)
{
  if (!e)
    return;
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
    kelgtkDestroyNative(c);
  const char* cls = e->className;
  if (cls == KEL_CLASS_DIALOG && kelgtkWidget(e))
  {
    // The menu bar goes with the window: its elements give their widgets and identifiers up.
    KelElement* menu = kelgtkElementFromWindow(g_object_get_data(G_OBJECT(kelgtkWidget(e)), "kel-menubar"));
    if (menu)
    {
      kelgtkDestroyNative(menu);
      // The menu lives on apart from the dialog (it is no child of it): it must not keep a
      // dialog that may be freed before it as its parent.
      if (menu->parent == e)
        menu->parent = nullptr;
    }
  }
  if ((cls == KEL_CLASS_MENU || cls == KEL_CLASS_SUBMENU || cls == KEL_CLASS_ITEM || cls == KEL_CLASS_SEPARATOR) &&
      kelgtkMenuIdElement(e->slot) == e)
  {
    kelgtkMenuIdFree(e->slot);
    e->slot = -1;
  }
  if (cls == KEL_CLASS_IMAGE && e->nativeHandle)
  {
    kelSetOwnAttribute(e, "NOT_WM_DESTROY", "YES");
    kelgtkReleaseImage(e);
  }
  else if (e->nativeHandle && kelgtkElementFromWindow(e->nativeHandle) == e)
  {
    // The toolkit destroys this window itself: no handler may take it for the user's close.
    kelSetOwnAttribute(e, "NOT_WM_DESTROY", "YES");
    release(e);
  }
  clearHandles(e);
}

void kelgtkElementFreed(KelElement* e)
{
  if (!e)
    return;
  // A timer stops before its element goes: no tick may reach a freed element.
  if (kelTimerIsTimer(e))
    kelTimerStop(e);
  kelgtkTextElementFreed(e);
  kelgtkForgetDeferred(e);
}
