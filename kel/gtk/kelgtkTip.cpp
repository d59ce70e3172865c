// Tooltips: a control shows its "TIP" text while the pointer rests on it. GTK keeps one tooltip
// window for the program and shows it after the usual delay. A null text takes the tip away
// and hides it if it is being shown.
#include "kelgtkint.h"

#include <string>

void kelgtkSetTip(KelElement* e, const char*, const char* value)
{
  if (!e)
    return;
  const char* c = e->className;
  // Boxes, fills, radios and zboxes have their dialog's window as their handle: a tip there
  // would be the whole dialog's. A frame's tip is left alone as well.
  if (c == KEL_CLASS_FILL || c == KEL_CLASS_HBOX || c == KEL_CLASS_VBOX || c == KEL_CLASS_FRAME ||
      c == KEL_CLASS_RADIO || c == KEL_CLASS_ZBOX)
    return;
  GtkWidget* w = kelgtkOuter(e);
  if (!w || !GTK_IS_WIDGET(w))
    return;
  if (!value)
  {
    gtk_widget_set_tooltip_text(w, nullptr);
    GdkDisplay* d = gtk_widget_get_display(w);
    if (d)
      gtk_tooltip_trigger_tooltip_query(d); // a tip being shown goes
    return;
  }
  // Windows' line ends are plain line feeds here.
  std::string text;
  for (const char* p = value; *p; ++p)
  {
    if (!(p[0] == '\r' && p[1] == '\n'))
      text += *p;
  }
  gchar* valid = g_utf8_make_valid(text.c_str(), -1);
  gtk_widget_set_tooltip_text(w, valid);
  g_free(valid);
}
