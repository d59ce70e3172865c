// Answering modal dialogs from inside their own loop: a step runs from a timeout every few
// milliseconds in whatever loop is running (a toolkit popup's, or the loop of a GTK dialog),
// until it reports that it has done its part. A step that never gets there gives up after a
// minute (a loaded machine can be slow to bring a dialog up), records a failure and ends the
// dialogs, so that a broken dialog cannot hang a test.
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "KelEventHelpers.h"
#include "gtk/kelgtkint.h"
#include "kel.h"

#include <functional>
#include <map>
#include <string>

namespace keltest
{

struct ModalStep
{
  std::function<bool()> fn;
  std::string what;
  gint64 limit; // the monotonic time at which the step gives up
  guint id;
};

// The steps still waiting, by source, so that a test can end them.
inline std::map<guint, std::string>& pendingSteps()
{
  static std::map<guint, std::string> steps;
  return steps;
}

// Ends every GTK dialog and the innermost toolkit popup.
inline void abandonDialogs()
{
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next)
  {
    if (GTK_IS_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_CANCEL);
  }
  g_list_free(tops);
  if (kelgtkModalTop())
    kelgtkCloseLoop(nullptr);
}

inline gboolean runModalStep(gpointer data)
{
  ModalStep* s = static_cast<ModalStep*>(data);
  if (s->fn())
    return G_SOURCE_REMOVE;
  if (g_get_monotonic_time() > s->limit)
  {
    ADD_FAILURE() << "the step never got its dialog: " << s->what;
    abandonDialogs();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// Runs fn every 10 ms from the loop that runs, until it returns true.
inline void answerLater(const std::string& what, std::function<bool()> fn)
{
  ModalStep* step = new ModalStep{std::move(fn), what, g_get_monotonic_time() + 60 * G_USEC_PER_SEC, 0};
  step->id = g_timeout_add_full(G_PRIORITY_DEFAULT, 10, runModalStep, step, [](gpointer p) {
    ModalStep* s = static_cast<ModalStep*>(p);
    pendingSteps().erase(s->id);
    delete s;
  });
  pendingSteps()[step->id] = what;
}

// Ends the steps still waiting when a test ends: each is a failure (its dialog never came).
inline void endPendingSteps()
{
  // Steps that only wait to see their dialog gone finish at their next run; on a loaded
  // machine that run can come late, so they get 30 seconds (a passing test waits no longer
  // than its steps take).
  const gint64 until = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (!pendingSteps().empty() && g_get_monotonic_time() < until)
    g_main_context_iteration(nullptr, FALSE) ? void() : g_usleep(1000);
  const std::map<guint, std::string> steps = pendingSteps();
  for (const auto& s : steps)
  {
    GSource* source = g_main_context_find_source_by_id(nullptr, s.first);
    if (source)
    {
      ADD_FAILURE() << "a step was still waiting at the end of the test: " << s.second;
      g_source_destroy(source);
    }
  }
  pendingSteps().clear();
}

// The innermost toolkit popup once its window is on screen, its widgets placed, else null.
inline KelElement* shownPopup()
{
  KelElement* d = kelgtkModalTop();
  GtkWidget* w = kelgtkWidget(d);
  if (!w || !gtk_widget_get_mapped(w))
    return nullptr;
  gtk_container_check_resize(GTK_CONTAINER(w)); // a size change still waiting is made now
  return d;
}

// A visible GTK window of the type once it is on screen (the newest first), else null.
inline GtkWidget* shownWindowOfType(GType type)
{
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next)
  {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, type) && gtk_widget_get_mapped(w))
      found = w;
  }
  g_list_free(tops);
  if (found)
    gtk_container_check_resize(GTK_CONTAINER(found));
  return found;
}

// The n-th element (from 0) of a class in the tree, in tree order.
inline KelElement* findOfClass(KelElement* root, const char* className, int n = 0)
{
  struct Walk
  {
    static KelElement* find(KelElement* e, const char* c, int* n)
    {
      for (KelElement* k = e ? e->firstChild : nullptr; k; k = k->nextSibling)
      {
        if (k->className == c && (*n)-- == 0)
          return k;
        KelElement* f = find(k, c, n);
        if (f)
          return f;
      }
      return nullptr;
    }
  };
  return Walk::find(root, className, &n);
}

// The pixels of any widget's window drawn apart from the screen (the caller unrefs them).
inline GdkPixbuf* grabWidget(GtkWidget* w)
{
  if (GTK_IS_CONTAINER(w))
    gtk_container_check_resize(GTK_CONTAINER(w));
  const int width = gtk_widget_get_allocated_width(w), height = gtk_widget_get_allocated_height(w);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  gtk_widget_draw(w, cr);
  cairo_destroy(cr);
  GdkPixbuf* p = gdk_pixbuf_get_from_surface(s, 0, 0, width, height);
  cairo_surface_destroy(s);
  return p;
}

inline void savePng(GdkPixbuf* p, const char* name)
{
  g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
  const std::string path = std::string(TARN_TEST_OUTPUT) + "/" + name;
  EXPECT_TRUE(gdk_pixbuf_save(p, path.c_str(), "png", nullptr, nullptr)) << path;
}

// Replaces the text of the focused entry of the window by typing: the old text is selected
// with Home and Shift+End, and the new one typed over it.
inline void retype(GtkWidget* window, const char* text)
{
  key(window, GDK_KEY_Home);
  key(window, GDK_KEY_End, GDK_SHIFT_MASK);
  key(window, GDK_KEY_Delete);
  type(window, text);
}

} // namespace keltest
