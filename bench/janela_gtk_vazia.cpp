// The peer of the start-up benchmark: a bare GTK 3 program that maps one empty window and waits
// to be ended.
#include <gtk/gtk.h>

int main(int argc, char** argv)
{
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w), "janela vazia");
  gtk_window_set_default_size(GTK_WINDOW(w), 200, 100);
  g_signal_connect(w, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show(w);
  gtk_main();
  return 0;
}
