// The editing protocol of text fields (texts, multilines and the edit boxes of lists), and
// their input masks.
//
// Every user edit runs under the field's callback ("ACTION", "EDIT_CB" for a list): the
// widget edits first; then the callback gets the key code and the new text, while the
// element's "VALUE", "CARET" and "SELECTION" still read as they were before the edit
// ("IGNORE_DRIVER_KELWIN" makes the getters step aside). Its result: -1 puts the text, the
// selection and the caret back; -2 lets the edit stand; -3 puts it back and closes; any other
// value is a character typed instead of the user's. Keys that do not edit (arrows, Home, End,
// Enter, Escape, Control with a letter) reach the callback too, with the text unchanged.
//
// An edit begins with the key press that makes it; edits that come without one (a paste that
// arrives later, an input method's commit, a drop) are gathered until GTK is idle. Changes the
// driver makes itself are quiet and reach no callback.
//
// After an accepted edit a text's mask is checked: a text the mask refuses is put back and
// "MASK_CB" (text, 0) tells the application; a unique completion is appended.
#include "kelgtkint.h"

#include <cstring>
#include <string>

namespace
{

typedef int (*TextCallback)(KelElement*, int, char*);
typedef int (*MaskCallback)(KelElement*, int);

// A text's mask record. Its first byte is zero, so that a listing of the element's attributes
// reads it as an empty text.
struct MaskRecord
{
  char empty;
  KelMask* mask;
  int status; // of the last match: 0 no match, 1 complete, 2 a beginning
};

const char kRecordName[] = "__KELWIN_TXTINFO__";
const char kOpenKey[] = "kel-edit-open";
const char kClipKey[] = "kel-edit-clipboard";

struct Snapshot
{
  std::string text;
  std::string caret, selection;
  bool hasCaret = false, hasSelection = false;
  int cursor = 0, bound = 0; // character offsets of the caret and the other end of the selection
  double hscroll = -1.0, vscroll = -1.0;
};

struct Edit
{
  KelElement* e = nullptr;
  GtkWidget* field = nullptr;
  Snapshot before;
  int code = 0;
  bool keyed = false;
  bool edited = false;
  int inserted = 0;
  gunichar lastInserted = 0;
  int clipboard = 0; // 22 paste, 24 cut
  guint idle = 0;
};

MaskRecord* recordOf(KelElement* e)
{
  return e && e->className == KEL_CLASS_TEXT ? static_cast<MaskRecord*>(kelTableGet(e->attributes, kRecordName))
                                              : nullptr;
}

bool isView(GtkWidget* field)
{
  return GTK_IS_TEXT_VIEW(field);
}

GtkTextBuffer* bufferOf(GtkWidget* view)
{
  return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
}

std::string fieldText(GtkWidget* field)
{
  if (isView(field))
  {
    GtkTextIter s, e;
    gtk_text_buffer_get_bounds(bufferOf(field), &s, &e);
    gchar* t = gtk_text_buffer_get_text(bufferOf(field), &s, &e, TRUE);
    std::string r(t ? t : "");
    g_free(t);
    return r;
  }
  const char* t = gtk_entry_get_text(GTK_ENTRY(field));
  return t ? t : "";
}

void setFieldText(GtkWidget* field, const std::string& text)
{
  KelgtkQuiet quiet;
  gchar* valid = g_utf8_make_valid(text.c_str(), -1);
  if (isView(field))
    gtk_text_buffer_set_text(bufferOf(field), valid, -1);
  else
    gtk_entry_set_text(GTK_ENTRY(field), valid);
  g_free(valid);
}

void getCursor(GtkWidget* field, int* cursor, int* bound)
{
  if (isView(field))
  {
    GtkTextBuffer* b = bufferOf(field);
    GtkTextIter i;
    gtk_text_buffer_get_iter_at_mark(b, &i, gtk_text_buffer_get_insert(b));
    *cursor = gtk_text_iter_get_offset(&i);
    gtk_text_buffer_get_iter_at_mark(b, &i, gtk_text_buffer_get_selection_bound(b));
    *bound = gtk_text_iter_get_offset(&i);
    return;
  }
  int s = 0, e = 0;
  const int pos = gtk_editable_get_position(GTK_EDITABLE(field));
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(field), &s, &e))
  {
    *cursor = pos;
    *bound = pos == s ? e : s;
  }
  else
    *cursor = *bound = pos;
}

void setCursor(GtkWidget* field, int cursor, int bound)
{
  KelgtkQuiet quiet;
  if (isView(field))
  {
    GtkTextBuffer* b = bufferOf(field);
    GtkTextIter ci, bi;
    gtk_text_buffer_get_iter_at_offset(b, &ci, cursor);
    gtk_text_buffer_get_iter_at_offset(b, &bi, bound);
    gtk_text_buffer_select_range(b, &ci, &bi);
    return;
  }
  if (cursor == bound)
    gtk_editable_set_position(GTK_EDITABLE(field), cursor);
  else
    gtk_editable_select_region(GTK_EDITABLE(field), bound, cursor);
}

GtkAdjustment* scrollOf(GtkWidget* field, bool vertical)
{
  if (!isView(field))
    return nullptr;
  GtkScrollable* s = GTK_SCROLLABLE(field);
  return vertical ? gtk_scrollable_get_vadjustment(s) : gtk_scrollable_get_hadjustment(s);
}

Snapshot snapshot(KelElement* e, GtkWidget* field)
{
  Snapshot s;
  s.text = fieldText(field);
  const char* caret = KelGetAttribute(e, "CARET");
  s.hasCaret = caret != nullptr;
  if (caret)
    s.caret = caret;
  const char* selection = KelGetAttribute(e, "SELECTION");
  s.hasSelection = selection != nullptr;
  if (selection)
    s.selection = selection;
  getCursor(field, &s.cursor, &s.bound);
  if (GtkAdjustment* h = scrollOf(field, false))
    s.hscroll = gtk_adjustment_get_value(h);
  if (GtkAdjustment* v = scrollOf(field, true))
    s.vscroll = gtk_adjustment_get_value(v);
  return s;
}

// Puts the state of before back: the text when it still is the one given (the callback set no
// other) or when none is given; then the selection, the caret and the scroll positions.
void restore(const Edit& ed, const std::string* text)
{
  if (!text || fieldText(ed.field) == *text)
    setFieldText(ed.field, ed.before.text);
  setCursor(ed.field, ed.before.cursor, ed.before.bound);
  KelgtkQuiet quiet;
  if (GtkAdjustment* h = scrollOf(ed.field, false))
    gtk_adjustment_set_value(h, ed.before.hscroll);
  if (GtkAdjustment* v = scrollOf(ed.field, true))
    gtk_adjustment_set_value(v, ed.before.vscroll);
}

bool fieldEditable(GtkWidget* field)
{
  return isView(field) ? gtk_text_view_get_editable(GTK_TEXT_VIEW(field))
                       : gtk_editable_get_editable(GTK_EDITABLE(field));
}

// The field receives the character c as if it had been typed.
void typeNative(GtkWidget* field, int c)
{
  if (!fieldEditable(field))
    return;
  KelgtkQuiet quiet;
  if (isView(field))
  {
    GtkTextBuffer* b = bufferOf(field);
    if (c == 8)
    {
      if (!gtk_text_buffer_delete_selection(b, TRUE, TRUE))
      {
        GtkTextIter i;
        gtk_text_buffer_get_iter_at_mark(b, &i, gtk_text_buffer_get_insert(b));
        gtk_text_buffer_backspace(b, &i, TRUE, TRUE);
      }
      return;
    }
    char utf8[8] = {0};
    if (c == 13 || c == 10)
      utf8[0] = '\n';
    else if (c == 9)
      utf8[0] = '\t';
    else if (c >= 32 && g_unichar_validate(static_cast<gunichar>(c)))
      g_unichar_to_utf8(static_cast<gunichar>(c), utf8);
    else
      return;
    gtk_text_buffer_delete_selection(b, TRUE, TRUE);
    gtk_text_buffer_insert_interactive_at_cursor(b, utf8, -1, TRUE);
    return;
  }
  GtkEditable* ed = GTK_EDITABLE(field);
  int s = 0, e = 0;
  const bool selected = gtk_editable_get_selection_bounds(ed, &s, &e);
  if (c == 8)
  {
    if (selected)
      gtk_editable_delete_selection(ed);
    else if (s > 0)
      gtk_editable_delete_text(ed, s - 1, s);
    return;
  }
  if (c < 32 || !g_unichar_validate(static_cast<gunichar>(c)))
    return;
  char utf8[8] = {0};
  g_unichar_to_utf8(static_cast<gunichar>(c), utf8);
  if (selected)
    gtk_editable_delete_selection(ed);
  int pos = gtk_editable_get_position(ed);
  gtk_editable_insert_text(ed, utf8, -1, &pos);
  gtk_editable_set_position(ed, pos);
}

void maskCallback(KelElement* e, int n)
{
  KelCallback fn = kelgtkCallback(e, "MASK_CB");
  if (fn)
    KelCallbackAs<MaskCallback>(fn)(e, n);
}

// After an accepted edit: a text the mask refuses is put back; a unique completion is appended
// (not after a backspace) and the caret goes to the end.
void maskCheck(const Edit& ed, int code)
{
  MaskRecord* rec = recordOf(ed.e);
  if (!rec || !rec->mask)
    return;
  const std::string now = fieldText(ed.field);
  std::string fill;
  rec->status = kelMaskMatch(rec->mask, now.c_str(), &fill);
  if (rec->status == KelMask::NO_MATCH)
  {
    setFieldText(ed.field, ed.before.text);
    setCursor(ed.field, ed.before.cursor, ed.before.bound);
    maskCallback(ed.e, 0);
    return;
  }
  if (code == 8)
  {
    rec->status = KelMask::BEGINNING;
    return;
  }
  if (fill.empty())
    return;
  setFieldText(ed.field, now + fill);
  KelgtkQuiet quiet;
  gtk_editable_set_position(GTK_EDITABLE(ed.field), -1);
}

bool alive(const Edit& ed)
{
  return kelgtkElementFromWindow(ed.field) == ed.e;
}

// Own values of the element while its callback runs, and what they were before.
struct OwnValue
{
  explicit OwnValue(const char* n) : name(n) {}
  const char* name;
  bool had = false;
  std::string previous;
  const char* stored = nullptr;
};

void holdOwn(KelElement* e, OwnValue& v, const std::string* value)
{
  const char* p = static_cast<const char*>(kelTableGet(e->attributes, v.name));
  v.had = p != nullptr;
  if (p)
    v.previous = p;
  kelStoreOwnAttribute(e, v.name, value ? value->c_str() : nullptr);
  v.stored = static_cast<const char*>(kelTableGet(e->attributes, v.name));
}

// Gives the element its own value back, unless the callback set one of its own.
void releaseOwn(KelElement* e, const OwnValue& v)
{
  if (static_cast<const char*>(kelTableGet(e->attributes, v.name)) != v.stored)
    return;
  kelStoreOwnAttribute(e, v.name, v.had ? v.previous.c_str() : nullptr);
}

void finish(Edit& ed)
{
  KelElement* e = ed.e;
  int code = ed.code;
  if (ed.clipboard)
    code = ed.clipboard;
  else if (ed.inserted == 1 && (!ed.keyed || code >= 32))
    code = static_cast<int>(ed.lastInserted); // what an input method made of the key
  if (code == 0)
    code = ed.inserted ? 22 : 8;

  KelCallback fn = kelgtkCallback(e, e->className == KEL_CLASS_LIST ? "EDIT_CB" : "ACTION");
  if (!fn)
  {
    maskCheck(ed, code);
    return;
  }
  const std::string after = fieldText(ed.field);
  OwnValue value("VALUE"), caret("CARET"), selection("SELECTION");
  holdOwn(e, value, &ed.before.text);
  holdOwn(e, caret, ed.before.hasCaret ? &ed.before.caret : nullptr);
  holdOwn(e, selection, ed.before.hasSelection ? &ed.before.selection : nullptr);
  kelSetOwnAttribute(e, "IGNORE_DRIVER_KELWIN", "YES");
  std::string argument = after;
  g_object_ref(ed.field);
  const int r = KelCallbackAs<TextCallback>(fn)(e, code, &argument[0]);
  const bool live = alive(ed);
  if (live)
  {
    kelSetOwnAttribute(e, "IGNORE_DRIVER_KELWIN", nullptr);
    releaseOwn(e, value);
    releaseOwn(e, caret);
    releaseOwn(e, selection);
  }
  if (!live)
  {
    g_object_unref(ed.field);
    return;
  }
  if (r == KEL_RESULT_IGNORE || r == KEL_RESULT_CLOSE)
  {
    restore(ed, &after);
    if (r == KEL_RESULT_CLOSE)
      kelgtkCloseLoop(ed.field);
  }
  else if (r == KEL_RESULT_DEFAULT)
    maskCheck(ed, code);
  else
  {
    restore(ed, nullptr);
    typeNative(ed.field, r);
    maskCheck(ed, r);
  }
  g_object_unref(ed.field);
}

Edit* openEdit(GtkWidget* field)
{
  return static_cast<Edit*>(g_object_get_data(G_OBJECT(field), kOpenKey));
}

void setOpen(GtkWidget* field, Edit* ed)
{
  g_object_set_data(G_OBJECT(field), kOpenKey, ed);
}

gboolean finishLater(gpointer data)
{
  Edit* ed = static_cast<Edit*>(data);
  kelgtkGuardVoid([&] {
    if (openEdit(ed->field) == ed)
      setOpen(ed->field, nullptr);
    if (alive(*ed))
      finish(*ed);
  });
  g_object_unref(ed->field);
  delete ed;
  return G_SOURCE_REMOVE;
}

// An edit of the widget: it joins the edit under way, or begins one that ends when GTK is
// idle.
void edited(GtkWidget* field, const gchar* text, gint length)
{
  if (kelgtkQuiet())
    return;
  KelElement* e = kelgtkElementOf(field);
  if (!e)
    return;
  Edit* ed = openEdit(field);
  if (!ed)
  {
    ed = new Edit;
    ed->e = e;
    ed->field = field;
    ed->before = snapshot(e, field);
    ed->clipboard = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(field), kClipKey));
    g_object_set_data(G_OBJECT(field), kClipKey, nullptr);
    g_object_ref(field);
    setOpen(field, ed);
    ed->idle = g_idle_add_full(G_PRIORITY_HIGH_IDLE, finishLater, ed, nullptr);
  }
  ed->edited = true;
  if (text)
  {
    const glong n = g_utf8_strlen(text, length);
    ed->inserted += static_cast<int>(n);
    if (n > 0)
      ed->lastInserted = g_utf8_get_char_validated(text, length);
  }
}

void entryInserted(GtkEditable* editable, gchar* text, gint length, gint*, gpointer)
{
  kelgtkGuardVoid([&] { edited(GTK_WIDGET(editable), text, length); });
}

void entryDeleted(GtkEditable* editable, gint, gint, gpointer)
{
  kelgtkGuardVoid([&] { edited(GTK_WIDGET(editable), nullptr, 0); });
}

void bufferInserted(GtkTextBuffer*, GtkTextIter*, gchar* text, gint length, gpointer view)
{
  kelgtkGuardVoid([&] { edited(GTK_WIDGET(view), text, length); });
}

void bufferDeleted(GtkTextBuffer*, GtkTextIter*, GtkTextIter*, gpointer view)
{
  kelgtkGuardVoid([&] { edited(GTK_WIDGET(view), nullptr, 0); });
}

void clipboardAction(GtkWidget* field, int code)
{
  Edit* ed = openEdit(field);
  if (ed)
    ed->clipboard = code;
  else
    g_object_set_data(G_OBJECT(field), kClipKey, GINT_TO_POINTER(code));
}

void pasted(GtkWidget* field, gpointer)
{
  clipboardAction(field, 22);
}

void cut(GtkWidget* field, gpointer)
{
  clipboardAction(field, 24);
}

bool navigationKey(guint kv)
{
  switch (kv)
  {
  case GDK_KEY_Delete:
  case GDK_KEY_KP_Delete:
  case GDK_KEY_Up:
  case GDK_KEY_KP_Up:
  case GDK_KEY_Down:
  case GDK_KEY_KP_Down:
  case GDK_KEY_Left:
  case GDK_KEY_KP_Left:
  case GDK_KEY_Right:
  case GDK_KEY_KP_Right:
  case GDK_KEY_Page_Up:
  case GDK_KEY_KP_Page_Up:
  case GDK_KEY_Page_Down:
  case GDK_KEY_KP_Page_Down:
  case GDK_KEY_Home:
  case GDK_KEY_KP_Home:
  case GDK_KEY_End:
  case GDK_KEY_KP_End:
    return true;
  default:
    return false;
  }
}

bool tabKey(guint kv)
{
  return kv == GDK_KEY_Tab || kv == GDK_KEY_ISO_Left_Tab || kv == GDK_KEY_KP_Tab;
}

// The code a key gives the text callback, and whether the field takes the key (a character,
// or a key that moves in the text); 0 and false for other keys.
bool textKeyCode(KelElement* e, const GdkEventKey* ev, int* code)
{
  const guint kv = ev->keyval;
  const bool control = (ev->state & GDK_CONTROL_MASK) != 0;
  const bool alt = (ev->state & GDK_MOD1_MASK) != 0;
  const bool multiline = e->className == KEL_CLASS_MULTILINE;
  *code = 0;
  if (navigationKey(kv))
  {
    *code = kelgtkTranslateKeyEvent(ev);
    return true;
  }
  if (alt)
    return false;
  if (kv == GDK_KEY_BackSpace)
  {
    *code = control ? 0 : 8;
    return !control;
  }
  if (kv == GDK_KEY_Return || kv == GDK_KEY_KP_Enter || kv == GDK_KEY_ISO_Enter)
  {
    *code = 13;
    return !control;
  }
  if (kv == GDK_KEY_Escape)
  {
    *code = 27;
    return true;
  }
  if (tabKey(kv))
  {
    *code = 9;
    return multiline && !control;
  }
  if (control)
  {
    const int c = kelgtkTranslateKeyEvent(ev);
    if (c >= 1 && c <= 26)
    {
      *code = c;
      return true;
    }
    return false;
  }
  const gunichar u = gdk_keyval_to_unicode(kv);
  if (u >= 32)
  {
    *code = static_cast<int>(u);
    return true;
  }
  return false;
}

gboolean fieldKeyPress(GtkWidget* field, GdkEventKey* ev, gpointer)
{
  return kelgtkGuard(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementOf(field);
    if (!e)
      return FALSE;
    const bool control = (ev->state & GDK_CONTROL_MASK) != 0;
    // Control+Tab leaves a multiline; Tab leaves the edit box of a list: to the next field.
    if (tabKey(ev->keyval) && !(ev->state & GDK_SHIFT_MASK) &&
        ((e->className == KEL_CLASS_MULTILINE && control) || (e->className == KEL_CLASS_LIST && !control)))
    {
      KelNextField(e);
      return TRUE;
    }
    int code = 0;
    const bool textKey = textKeyCode(e, ev, &code);
    g_object_set_data(G_OBJECT(field), kClipKey, nullptr);
    Edit ed;
    ed.e = e;
    ed.field = field;
    ed.before = snapshot(e, field);
    ed.code = code;
    ed.keyed = true;
    Edit* outer = openEdit(field);
    setOpen(field, &ed);
    g_object_ref(field);
    gboolean handled = FALSE;
    GtkWidgetClass* cls = GTK_WIDGET_GET_CLASS(field);
    if (cls->key_press_event)
      handled = cls->key_press_event(field, ev);
    if (openEdit(field) == &ed)
      setOpen(field, outer);
    if ((textKey || ed.edited) && alive(ed))
      finish(ed);
    g_object_unref(field);
    return textKey ? TRUE : handled;
  });
}

} // namespace

GtkWidget* kelgtkTextField(KelElement* e)
{
  if (!e || !e->nativeHandle)
    return nullptr;
  if (e->className == KEL_CLASS_TEXT || e->className == KEL_CLASS_MULTILINE)
    return kelgtkWidget(e);
  if (e->className == KEL_CLASS_LIST)
    return kelgtkEditBox(e);
  return nullptr;
}

void kelgtkConnectText(KelElement*, GtkWidget* field)
{
  g_signal_connect(field, "key-press-event", G_CALLBACK(fieldKeyPress), nullptr);
  g_signal_connect(field, "paste-clipboard", G_CALLBACK(pasted), nullptr);
  g_signal_connect(field, "cut-clipboard", G_CALLBACK(cut), nullptr);
  if (isView(field))
  {
    GtkTextBuffer* b = bufferOf(field);
    g_signal_connect(b, "insert-text", G_CALLBACK(bufferInserted), field);
    g_signal_connect(b, "delete-range", G_CALLBACK(bufferDeleted), field);
  }
  else
  {
    g_signal_connect(field, "insert-text", G_CALLBACK(entryInserted), nullptr);
    g_signal_connect(field, "delete-text", G_CALLBACK(entryDeleted), nullptr);
  }
}

void kelgtkTextKey(KelElement* e, int code)
{
  GtkWidget* field = kelgtkTextField(e);
  if (!field)
    return;
  Edit ed;
  ed.e = e;
  ed.field = field;
  ed.before = snapshot(e, field);
  ed.code = code;
  ed.keyed = true;
  finish(ed);
}

void kelgtkTextType(KelElement* e, const char* text)
{
  GtkWidget* field = kelgtkTextField(e);
  if (!field || !text)
    return;
  g_object_ref(field);
  // A read-only field takes the characters too.
  const bool readOnly = !fieldEditable(field);
  auto setEditable = [field](bool on) {
    if (isView(field))
      gtk_text_view_set_editable(GTK_TEXT_VIEW(field), on);
    else
      gtk_editable_set_editable(GTK_EDITABLE(field), on);
  };
  if (readOnly)
    setEditable(true);
  gchar* valid = g_utf8_make_valid(text, -1);
  for (const gchar* p = valid; *p && kelgtkElementFromWindow(field) == e; p = g_utf8_next_char(p))
  {
    const int c = static_cast<int>(g_utf8_get_char(p));
    Edit ed;
    ed.e = e;
    ed.field = field;
    ed.before = snapshot(e, field);
    ed.code = c;
    ed.keyed = true;
    typeNative(field, c);
    finish(ed);
  }
  g_free(valid);
  if (readOnly && kelgtkElementFromWindow(field) == e)
    setEditable(false);
  g_object_unref(field);
}

void kelgtkTextCancelPending(GtkWidget* field)
{
  Edit* ed = field ? openEdit(field) : nullptr;
  if (!ed || ed->keyed)
    return;
  setOpen(field, nullptr);
  g_source_remove(ed->idle);
  g_object_unref(ed->field);
  delete ed;
}

void kelgtkTextFocusOut(KelElement* e)
{
  MaskRecord* rec = recordOf(e);
  GtkWidget* field = kelgtkTextField(e);
  if (rec && rec->mask && field)
  {
    if (rec->status != KelMask::BEGINNING)
      rec->status = kelMaskMatch(rec->mask, fieldText(field).c_str(), nullptr);
    if (rec->status == KelMask::BEGINNING)
      maskCallback(e, 1);
  }
  if (kelgtkTextField(e))
    kelgtkCallKillFocus(e);
}

void kelgtkSetMask(KelElement* e, const char* value)
{
  if (!e || e->className != KEL_CLASS_TEXT)
    return;
  MaskRecord* rec = recordOf(e);
  KelMask* mask = kelMaskCompile(value);
  if (!mask)
  {
    // No mask, or a malformed one: the text keeps none.
    if (rec)
    {
      kelSetOwnAttribute(e, kRecordName, nullptr);
      kelMaskFree(rec->mask);
      delete rec;
    }
    return;
  }
  // The record is detached while the value is made to fit, so that the value is shown as is.
  kelSetOwnAttribute(e, kRecordName, nullptr);
  if (!rec)
    rec = new MaskRecord{'\0', nullptr, KelMask::COMPLETE};
  kelMaskFree(rec->mask);
  rec->mask = mask;
  const char* v = KelGetAttribute(e, "VALUE");
  const std::string current(v ? v : "");
  std::string fill;
  rec->status = kelMaskMatch(mask, current.c_str(), &fill);
  if (rec->status == KelMask::NO_MATCH)
  {
    kelMaskMatch(mask, "", &fill);
    KelStoreAttribute(e, "VALUE", fill.c_str());
  }
  else if (!fill.empty())
    KelStoreAttribute(e, "VALUE", (current + fill).c_str());
  kelSetOwnAttribute(e, kRecordName, reinterpret_cast<const char*>(rec));
}

int kelgtkMaskAccepts(KelElement* e, const char* value)
{
  MaskRecord* rec = recordOf(e);
  return !value || !rec || !rec->mask || kelMaskMatch(rec->mask, value, nullptr) != KelMask::NO_MATCH ? 1 : 0;
}

void kelgtkSetFieldText(KelElement* e, const char* value)
{
  GtkWidget* field = kelgtkTextField(e);
  if (field)
    setFieldText(field, value ? value : "");
}

void kelgtkTextElementFreed(KelElement* e)
{
  MaskRecord* rec = recordOf(e);
  if (!rec)
    return;
  kelSetOwnAttribute(e, kRecordName, nullptr);
  kelMaskFree(rec->mask);
  delete rec;
}
