// Native creation: mapping element trees to GTK widgets, the window table that leads from a
// widget back to its element, and the driver's reusable string buffer.
//
// A dialog is a GtkWindow holding a GtkFixed, its client area, into which its controls are
// placed at the positions the layout computes; boxes, fills and radios have no widget and take
// their dialog's window as handle. Creating the controls themselves (buttons, canvases, texts,
// lists, toggles, frames, labels, menus) is done class by class in kelgtkCreateNative.
#include "kelgtkint.h"

#include <cstdlib>
#include <initializer_list>

namespace
{

KelTable* windowTable = nullptr; // GtkWidget -> element

// Creation state: the window into which child widgets go and the dialog being mapped.
GtkWidget* currentParent = nullptr;
KelElement* currentDialog = nullptr;

char* stringBuffer = nullptr;
int stringCapacity = 0;

const char kClientKey[] = "kel-client-area";

struct CreationState
{
  GtkWidget* parent;
  KelElement* dialog;
};

CreationState saveState()
{
  return CreationState{currentParent, currentDialog};
}

void restoreState(const CreationState& s)
{
  currentParent = s.parent;
  currentDialog = s.dialog;
}

void mapChildren(KelElement* e)
{
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
    kelgtkMapElement(c);
}

void createDialog(KelElement* e)
{
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  const char* title = static_cast<const char*>(kelTableGet(e->attributes, "TITLE"));
  gtk_window_set_title(GTK_WINDOW(win), title ? title : "");
  gtk_window_set_default_size(GTK_WINDOW(win), e->currentWidth + kelgtkDecorWidth(e) > 0 ? e->currentWidth + kelgtkDecorWidth(e) : 1,
                              e->currentHeight + kelgtkDecorHeight(e) > 0 ? e->currentHeight + kelgtkDecorHeight(e) : 1);
  GtkWidget* client = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(win), client);
  gtk_widget_show(client);
  g_object_set_data(G_OBJECT(win), kClientKey, client);
  g_signal_connect(win, "delete-event", G_CALLBACK(kelgtkDialogDeleteEvent), nullptr);
  e->nativeHandle = win;
  kelgtkRegisterWindow(win, e);

  const CreationState outer = saveState();
  currentParent = win;
  currentDialog = e;
  mapChildren(e);
  restoreState(outer);
}

bool isOneOf(const char* cls, std::initializer_list<const char*> names)
{
  for (const char* n : names)
  {
    if (cls == n)
      return true;
  }
  return false;
}

} // namespace

GtkWidget* kelgtkClientArea(KelElement* dialog)
{
  GtkWidget* w = kelgtkWidget(dialog);
  return w ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), kClientKey)) : nullptr;
}

void kelgtkWindowTableOpen(void)
{
  if (!windowTable)
    windowTable = kelTableCreateDefault(KEL_TABLE_POINTER_KEYS);
}

void kelgtkWindowTableClose(void)
{
  kelTableFree(windowTable);
  windowTable = nullptr;
  currentParent = nullptr;
  currentDialog = nullptr;
}

void kelgtkRegisterWindow(void* window, KelElement* e)
{
  kelTableSet(windowTable, window, e, 0);
}

void kelgtkUnregisterWindow(KelElement* e)
{
  if (e && e->nativeHandle && kelTableGet(windowTable, e->nativeHandle) == e)
    kelTableRemove(windowTable, e->nativeHandle);
}

KelElement* kelgtkElementFromWindow(void* window)
{
  KelElement* e = static_cast<KelElement*>(kelTableGet(windowTable, window));
  return e && e->className ? e : nullptr;
}

char* kelgtkStringBuffer(int length)
{
  if (length < 0)
  {
    std::free(stringBuffer);
    stringBuffer = nullptr;
    stringCapacity = 0;
    return nullptr;
  }
  if (stringBuffer && stringCapacity >= length)
    return stringBuffer;
  std::free(stringBuffer);
  stringBuffer = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  stringCapacity = stringBuffer ? length : 0;
  if (stringBuffer)
    stringBuffer[0] = '\0';
  return stringBuffer;
}

int kelgtkMapElement(KelElement* e)
{
  if (!e)
    return 0;
  bool setState = false;
  if (!currentParent && !isOneOf(e->className, {KEL_CLASS_DIALOG, KEL_CLASS_COLOR, KEL_CLASS_IMAGE, KEL_CLASS_MENU}))
  {
    KelElement* dialog = KelGetDialog(e);
    GtkWidget* w = kelgtkWidget(dialog);
    if (w)
    {
      currentDialog = dialog;
      currentParent = w;
      setState = true;
    }
  }
  if (e->controlClass)
  {
    if (e->controlClass->map)
      e->controlClass->map(e, currentDialog);
  }
  else
    kelgtkCreateNative(e);
  if (setState)
  {
    currentDialog = nullptr;
    currentParent = nullptr;
  }
  return 0;
}

int kelgtkMapUnder(KelElement* e, KelElement* parent)
{
  const CreationState outer = saveState();
  currentParent = kelgtkWidget(parent);
  currentDialog = parent;
  kelgtkMapElement(e);
  restoreState(outer);
  return 0;
}

void kelgtkCreateNative(KelElement* e)
{
  if (!e)
    return;
  const char* cls = e->className;
  if (cls == KEL_CLASS_DIALOG)
  {
    createDialog(e);
    return;
  }
  if (isOneOf(cls, {KEL_CLASS_FILL, KEL_CLASS_HBOX, KEL_CLASS_VBOX, KEL_CLASS_ZBOX, KEL_CLASS_RADIO, KEL_CLASS_FRAME}))
  {
    // No widget of their own (yet, for frames): they live in the dialog's window.
    if (!currentParent)
      return;
    e->nativeHandle = currentParent;
    mapChildren(e);
    return;
  }
  // Controls, menus and images get their widgets with the driver's creation of each class.
}

void kelgtkCreatePopupMenu(KelElement*)
{
  // Menus get their GtkMenu with the creation of menus.
}
