// The keyboard handler of every dialog's window. It sees each key press before the control
// that has the focus and offers it to the key callbacks: the element's callback for the key's
// name ("K_F1"), else for "K_ANY", looked up with inheritance and passed on to the parent
// while the callback answers -4. A callback's -1 drops the key, -3 asks the dialog to close.
// Then the dialog's own keys: F1 calls "HELP_CB", Enter and Escape run the default buttons
// ("DEFAULTENTER", "DEFAULTESC", or the focused button on Enter).
//
// GTK reports each typed character in one key event, so a key reaches the callbacks once.
#include "kelgtkint.h"

#include <string>

namespace
{

typedef int (*KeyCallbackHook)(KelElement*, int);

bool isEnter(guint kv)
{
  return kv == GDK_KEY_Return || kv == GDK_KEY_KP_Enter || kv == GDK_KEY_ISO_Enter;
}

// The element that receives the window's keys: that of the focused widget, else the dialog.
KelElement* keyElement(GtkWidget* window, KelElement* dialog, GtkWidget** focus)
{
  *focus = gtk_window_get_focus(GTK_WINDOW(window));
  KelElement* e = *focus ? kelgtkElementOf(*focus) : nullptr;
  return e ? e : dialog;
}

// Whether a text field of the element has the focus: a text, or the edit box of a list.
bool singleLineField(KelElement* e, GtkWidget* focus)
{
  if (e->className == KEL_CLASS_TEXT)
    return true;
  return e->className == KEL_CLASS_LIST && focus && focus == kelgtkEditBox(e);
}

// The button a dialog names by handle in an attribute, when it is a button.
KelElement* namedButton(KelElement* dialog, const char* attribute)
{
  KelElement* b = KelGetHandle(KelGetAttribute(dialog, attribute));
  return b && b->className == KEL_CLASS_BUTTON ? b : nullptr;
}

void runDefault(GtkWidget* window, KelElement* dialog, const char* attribute)
{
  KelElement* b = namedButton(dialog, attribute);
  if (b)
    kelgtkDefaultAction(window, b);
}

bool dialogAlive(GtkWidget* window, KelElement* dialog)
{
  return kelgtkElementFromWindow(window) == dialog;
}

gboolean windowKeyPress(GtkWidget* window, GdkEventKey* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* dialog = kelgtkElementFromWindow(window);
    if (!dialog || kelgtkHookSuspended())
      return FALSE;
    kelgtkSetLastWindow(window);
    GtkWidget* focus = nullptr;
    KelElement* e = keyElement(window, dialog, &focus);
    const char* c = e->className;
    const guint kv = ev->keyval;
    const bool enterOrEscape = isEnter(kv) || kv == GDK_KEY_Escape;

    // A canvas sees the Enter and Escape that the dialog's defaults take.
    if (enterOrEscape && c == KEL_CLASS_CANVAS)
    {
      kelgtkCanvasKey(e, ev, 1);
      if (!dialogAlive(window, dialog))
        return TRUE;
      e = keyElement(window, dialog, &focus);
      c = e->className;
    }

    const int code = kelgtkTranslateKeyEvent(ev);
    if (code && c != KEL_CLASS_LABEL && c != KEL_CLASS_FRAME && c != KEL_CLASS_ITEM && c != KEL_CLASS_RADIO)
    {
      const int r = kelgtkCallKeyCallback(e, code);
      if (!dialogAlive(window, dialog))
        return TRUE;
      if (r == KEL_RESULT_IGNORE)
        return TRUE;
      if (r == KEL_RESULT_CLOSE)
      {
        kelgtkDialogClose(dialog);
        return TRUE;
      }
      e = keyElement(window, dialog, &focus);
      c = e->className;
    }

    if (kv == GDK_KEY_F1 && !(ev->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK)))
    {
      KelCallback fn = kelgtkCallback(e, "HELP_CB");
      if (fn && fn(e) == KEL_RESULT_CLOSE)
        kelgtkCloseLoop(window);
      return TRUE;
    }

    if (!enterOrEscape)
      return FALSE;
    if (c == KEL_CLASS_MULTILINE)
    {
      // A multiline keeps Enter; Escape runs the default and still reaches it.
      if (kv == GDK_KEY_Escape)
        runDefault(window, dialog, "DEFAULTESC");
      return FALSE;
    }
    const bool field = singleLineField(e, focus);
    if (isEnter(kv))
    {
      if (c == KEL_CLASS_BUTTON)
        kelgtkDefaultAction(window, e);
      else
        runDefault(window, dialog, "DEFAULTENTER");
    }
    else
      runDefault(window, dialog, "DEFAULTESC");
    // The field hears the key as a typed character after the dialog took it.
    if (field && dialogAlive(window, dialog) && kelgtkWidget(e))
      kelgtkTextKey(e, isEnter(kv) ? 13 : 27);
    return TRUE;
  });
}

} // namespace

int kelgtkCallKeyCallback(KelElement* e, int code)
{
  if (!e)
    return 0;
  const std::string name = kelKeyName(code); // the name's buffer is shared
  for (KelElement* level = e; level; level = level->parent)
  {
    const char* callback = KelGetAttribute(level, name.c_str());
    if (!callback)
      callback = KelGetAttribute(level, "K_ANY");
    if (!callback)
      continue;
    KelCallback fn = KelGetFunction(callback);
    if (!fn)
      return 0;
    const int r = KelCallbackAs<KeyCallbackHook>(fn)(e, code);
    if (r != KEL_RESULT_CONTINUE)
      return r;
  }
  return 0;
}

void kelgtkConnectKeyHandler(GtkWidget* window)
{
  g_signal_connect(window, "key-press-event", G_CALLBACK(windowKeyPress), nullptr);
}
