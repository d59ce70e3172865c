// Setters of text fields (texts, multilines, edit-box lists): the value, caret and selection
// (1-based positions; "line,column" in a multiline), inserted, appended and typed text, tab
// stops, the length limit and read-only state.
#include "kelgtkint.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// A null widget gives false, which lets kelgtkSetTabSize pass null for an element that is not a
// multiline.
bool isViewTextSetters(GtkWidget* w)
{
  return w && GTK_IS_TEXT_VIEW(w);
}

GtkTextBuffer* bufferOfTextSetters(GtkWidget* view)
{
  return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
}

// The class names are compared as pointers, not as text, so className must hold the KEL_CLASS_
// pointer itself; an equal string at another address does not match.
bool textClass(KelElement* e)
{
  const char* c = e->className;
  return c == KEL_CLASS_TEXT || c == KEL_CLASS_MULTILINE || c == KEL_CLASS_LIST;
}

// The field takes the keyboard focus; an entry keeps its selection as it is.
void focus(GtkWidget* field)
{
  if (gtk_widget_has_focus(field))
    return;
  if (GTK_IS_ENTRY(field))
    gtk_entry_grab_focus_without_selecting(GTK_ENTRY(field));
  else
    gtk_widget_grab_focus(field);
}

int lineCount(GtkTextBuffer* b)
{
  return gtk_text_buffer_get_line_count(b);
}

// The iterator of a 1-based line and column; the column is limited to the line's length plus
// one, a line past the end is the last line.
void lineColumn(GtkTextBuffer* b, int line, int column, GtkTextIter* it)
{
  if (line < 1)
    line = 1;
  if (line > lineCount(b))
    line = lineCount(b);
  gtk_text_buffer_get_iter_at_line(b, it, line - 1);
  // The length is measured on a copy, so the caller's iterator stays at the line start. The test
  // below matters for an empty line: moving to the line end from a line end would go on to the
  // next line's end.
  GtkTextIter end = *it;
  if (!gtk_text_iter_ends_line(&end))
    gtk_text_iter_forward_to_line_end(&end);
  const int length = gtk_text_iter_get_line_offset(&end);
  if (column < 1)
    column = 1;
  // In the line "hello" column 9 becomes 6, which is offset 5, just after the last letter.
  if (column > length + 1)
    column = length + 1;
  gtk_text_iter_set_line_offset(it, column - 1);
}

// GTK takes only valid UTF-8, so invalid bytes are replaced first; null becomes an empty text.
std::string validTextTextSetters(const char* text)
{
  gchar* v = g_utf8_make_valid(text ? text : "", -1);
  std::string s(v);
  g_free(v);
  return s;
}

} // namespace

void kelgtkSetTextValue(KelElement* e, const char* value)
{
  if (e->className == KEL_CLASS_MULTILINE)
  {
    kelgtkSetFieldText(e, value);
    return;
  }
  // A value the mask refuses stays in the element's table but is not shown.
  if (kelgtkMaskAccepts(e, value))
    kelgtkSetFieldText(e, value);
}

void kelgtkSetCaret(KelElement* e, const char*, const char* value)
{
  GtkWidget* field = textClass(e) ? kelgtkTextField(e) : nullptr;
  if (!field || !value)
    return;
  KelgtkQuiet quiet;
  if (isViewTextSetters(field))
  {
    int line = 1, column = 1;
    if (std::strchr(value, ','))
      std::sscanf(value, "%i,%i", &line, &column);
    GtkTextBuffer* b = bufferOfTextSetters(field);
    GtkTextIter it;
    if (line > lineCount(b))
      gtk_text_buffer_get_end_iter(b, &it); // past the last line: the end of the last line
    else
      lineColumn(b, line, column, &it);
    focus(field);
    gtk_text_buffer_place_cursor(b, &it);
    // Placing the cursor does not scroll the view, so the caret could otherwise stay out of sight.
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(field), gtk_text_buffer_get_insert(b));
    return;
  }
  int p = 0;
  if (std::sscanf(value, "%i", &p) != 1)
    return;
  focus(field);
  // Position 1 is offset 0. Zero and below also go to 0, because GTK reads a negative position as
  // the end of the text.
  gtk_editable_set_position(GTK_EDITABLE(field), p - 1 < 0 ? 0 : p - 1);
}

void kelgtkSetSelection(KelElement* e, const char*, const char* value)
{
  GtkWidget* field = textClass(e) ? kelgtkTextField(e) : nullptr;
  if (!field || !value)
    return;
  KelgtkQuiet quiet;
  if (isViewTextSetters(field))
  {
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    // All four numbers must be present and at least 1; otherwise the old selection stays.
    if (std::sscanf(value, "%d,%d:%d,%d", &l1, &c1, &l2, &c2) != 4 || l1 < 1 || c1 < 1 || l2 < 1 || c2 < 1)
      return;
    GtkTextBuffer* b = bufferOfTextSetters(field);
    GtkTextIter s, end;
    lineColumn(b, l1, c1, &s);
    lineColumn(b, l2, c2, &end);
    focus(field);
    // The first iterator gets the caret and the second the anchor, so the caret ends at the second
    // position given.
    gtk_text_buffer_select_range(b, &end, &s);
    return;
  }
  int s = 0, end = 0;
  if (std::sscanf(value, "%d:%d", &s, &end) != 2 || s < 1 || end < 1)
    return;
  focus(field);
  // The end is exclusive: "2:5" becomes offsets 1 to 4 and selects the characters 2, 3 and 4.
  gtk_editable_select_region(GTK_EDITABLE(field), s - 1, end - 1);
}

void kelgtkSetInsert(KelElement* e, const char*, const char* value)
{
  GtkWidget* field = textClass(e) ? kelgtkTextField(e) : nullptr;
  if (!field)
    return;
  const std::string text = validTextTextSetters(value);
  KelgtkQuiet quiet;
  if (isViewTextSetters(field))
  {
    GtkTextBuffer* b = bufferOfTextSetters(field);
    // The selection is replaced by the text. FALSE makes the deletion non-interactive, so it also
    // works in a read-only view.
    gtk_text_buffer_delete_selection(b, FALSE, TRUE);
    gtk_text_buffer_insert_at_cursor(b, text.c_str(), -1);
    return;
  }
  GtkEditable* ed = GTK_EDITABLE(field);
  gtk_editable_delete_selection(ed);
  // The position is read after the deletion, which can move the caret; the insertion then advances
  // it past the new text.
  int pos = gtk_editable_get_position(ed);
  gtk_editable_insert_text(ed, text.c_str(), -1, &pos);
  gtk_editable_set_position(ed, pos);
}

// The joined text goes back through "VALUE" instead of into the widget directly: "ab" with "c"
// gives "abc", or "ab", a line feed and "c" in a multiline.
void kelgtkSetAppend(KelElement* e, const char*, const char* value)
{
  if (!textClass(e))
    return;
  const char* current = KelGetAttribute(e, "VALUE");
  std::string joined = current ? current : "";
  if (e->className == KEL_CLASS_MULTILINE)
    joined += '\n';
  if (value)
    joined += value;
  KelStoreAttribute(e, "VALUE", joined.c_str());
}

void kelgtkSetSelectedText(KelElement* e, const char*, const char* value)
{
  if (value && textClass(e))
    kelgtkTextType(e, std::string(value).c_str());
}

void kelgtkSetTabSize(KelElement* e, const char*, const char* value)
{
  GtkWidget* view = e->className == KEL_CLASS_MULTILINE ? kelgtkWidget(e) : nullptr;
  if (!isViewTextSetters(view))
    return;
  int n = 0;
  int cw = 0, ch = 0;
  kelgtkGetCharSize(e, &cw, &ch);
  // Tab stops are counted in quarters of the average character width; one stop repeats.
  if (!value || std::sscanf(value, "%i", &n) != 1 || n * cw / 4 <= 0)
  {
    gtk_text_view_set_tabs(GTK_TEXT_VIEW(view), nullptr);
    gtk_widget_queue_draw(view);
    return;
  }
  // TRUE means pixels: 8 with a character width of 10 gives a stop every 20. A product below 4
  // divides to 0 and took the default stops above.
  PangoTabArray* tabs = pango_tab_array_new_with_positions(1, TRUE, PANGO_TAB_LEFT, n * cw / 4);
  gtk_text_view_set_tabs(GTK_TEXT_VIEW(view), tabs);
  // The view keeps its own copy of the tabs.
  pango_tab_array_free(tabs);
  gtk_widget_queue_draw(view);
}

void kelgtkSetTextLimit(KelElement* e, const char*, const char* value)
{
  GtkWidget* field = textClass(e) ? kelgtkTextField(e) : nullptr;
  if (!field || !value)
    return;
  long n = std::strtol(value, nullptr, 10);
  // 70000 becomes 65535, the most an entry accepts; text without digits reads as 0, which for an
  // entry means no limit.
  const int limit = n <= 0 ? 0 : (n > 65535 ? 65535 : static_cast<int>(n));
  if (GTK_IS_ENTRY(field))
    gtk_entry_set_max_length(GTK_ENTRY(field), limit);
  else
    kelgtkLimitText(field, limit);
}

void kelgtkSetReadOnly(KelElement* e, const char*, const char* value)
{
  GtkWidget* field = textClass(e) ? kelgtkTextField(e) : nullptr;
  if (!field)
    return;
  // Only the exact "YES" locks the field; any other value, null included, makes it editable.
  const bool readOnly = value && std::strcmp(value, "YES") == 0;
  if (isViewTextSetters(field))
    gtk_text_view_set_editable(GTK_TEXT_VIEW(field), !readOnly);
  else
    gtk_editable_set_editable(GTK_EDITABLE(field), !readOnly);
}
