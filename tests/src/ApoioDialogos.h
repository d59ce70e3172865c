// Shared steps of the tests of the program's windows: the toolkit open on the test's own X
// server, modal dialogs answered from inside their loops, and elements found in a dialog.
#ifndef APOIO_DIALOGOS_H
#define APOIO_DIALOGOS_H

#include "KelGuiFixture.h"
#include "KelModalHelpers.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class DialogoFixture : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelControlsOpen();
  }

  void TearDown() override
  {
    keltest::endPendingSteps();
    // The controls go while the toolkit is still open: the colour dialog they built is a
    // toolkit dialog.
    KelControlsClose();
    KelGuiFixture::TearDown();
  }

  static void clicaBotao(KelElement* b)
  {
    GtkWidget* w = kelgtkWidget(b);
    ASSERT_NE(w, nullptr);
    keltest::click(w, gtk_widget_get_allocated_width(w) / 2, gtk_widget_get_allocated_height(w) / 2);
  }

  // The popup on screen: its list's row i clicked.
  static bool clicaLinha(KelElement* lista, int linha)
  {
    GtkWidget* view = kelgtkListView(lista);
    GtkTreePath* path = gtk_tree_path_new_from_indices(linha, -1);
    GdkRectangle r;
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path, nullptr, &r);
    gtk_tree_path_free(path);
    if (r.height <= 0)
      return false;
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view));
    keltest::button(view, GDK_BUTTON_PRESS, 1, r.x + 5, r.y + r.height / 2, 0, false, bin);
    keltest::button(view, GDK_BUTTON_RELEASE, 1, r.x + 5, r.y + r.height / 2, GDK_BUTTON1_MASK, false, bin);
    return true;
  }

  // What a list dialog showed when it was answered.
  struct RespostaDeLista {
    std::string tamanho; // "SIZE" as the chooser set it
    std::string valor;   // "VALUE" at the start
  };

  // Answers the next list dialog: notes what it shows, clicks row linha (when not negative),
  // saves a picture when named, then leaves by saida: "ok", "cancela" or "fecha" (the close
  // box).
  static void respondeLista(RespostaDeLista* r, int linha, const std::string& saida, const char* foto = nullptr)
  {
    keltest::answerLater("lista: " + saida, [=]() {
      KelElement* d = keltest::shownPopup();
      if (!d)
        return false;
      KelElement* l = keltest::findOfClass(d, KEL_CLASS_LIST);
      r->tamanho = str(kelGetInheritedAttribute(l, "SIZE"));
      r->valor = str(KelGetAttribute(l, "VALUE"));
      if (linha >= 0 && !clicaLinha(l, linha))
        return false;
      if (foto)
        fotografa(d, foto);
      if (saida == "fecha")
        keltest::closeBox(kelgtkWidget(d));
      else
        clicaBotao(KelGetHandle(saida == "ok" ? "KelListOkButton" : "KelListCancelButton"));
      return true;
    });
  }

  // Saves a picture of the popup on screen.
  static void fotografa(KelElement* dialogo, const char* nome)
  {
    GdkPixbuf* p = keltest::grabWidget(kelgtkWidget(dialogo));
    keltest::savePng(p, nome);
    g_object_unref(p);
  }

  // Draws the shown window again and handles events until that drawing has reached the X server
  // (at most 30 s, for a loaded machine): a picture read from the screen then shows the window
  // as it stands, nothing of an earlier state left on it.
  static void redesenhaETermina(GtkWidget* w)
  {
    GdkFrameClock* relogio = gtk_widget_get_mapped(w) ? gtk_widget_get_frame_clock(w) : nullptr;
    bool pintou = relogio == nullptr;
    const gulong id = relogio ? g_signal_connect(relogio, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer p) {
                                                   *static_cast<bool*>(p) = true;
                                                 }),
                                                 &pintou)
                              : 0;
    gtk_widget_queue_draw(w);
    for (const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
         !pintou && g_get_monotonic_time() < limite;) {
      drain();
      if (!pintou)
        g_usleep(1000);
    }
    if (id)
      g_signal_handler_disconnect(relogio, id);
    gdk_display_sync(gdk_display_get_default());
    drain();
  }

  // Saves a picture of a window as the X server shows it, OpenGL views included.
  static void fotografaTela(KelElement* dialogo, const char* nome)
  {
    GtkWidget* w = kelgtkWidget(dialogo);
    redesenhaETermina(w);
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gtk_widget_get_window(w), 0, 0, gtk_widget_get_allocated_width(w),
                                              gtk_widget_get_allocated_height(w));
    ASSERT_NE(p, nullptr) << nome;
    keltest::savePng(p, nome);
    g_object_unref(p);
  }

  // The pixel (x, y from the top left) of a widget's window as the X server shows it, OpenGL
  // views included (finish their drawing first); -1s when it cannot be read.
  static std::array<int, 3> pixelDaJanela(GtkWidget* w, int x, int y)
  {
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gtk_widget_get_window(w), x, y, 1, 1);
    if (p == nullptr)
      return {-1, -1, -1};
    const guchar* px = gdk_pixbuf_get_pixels(p);
    std::array<int, 3> c = {px[0], px[1], px[2]};
    g_object_unref(p);
    return c;
  }

  // Every element of a class under root, in tree order.
  static std::vector<KelElement*> todos(KelElement* root, const char* classe)
  {
    std::vector<KelElement*> encontrados;
    for (int i = 0;; ++i) {
      KelElement* e = keltest::findOfClass(root, classe, i);
      if (!e)
        break;
      encontrados.push_back(e);
    }
    return encontrados;
  }
};

#endif
