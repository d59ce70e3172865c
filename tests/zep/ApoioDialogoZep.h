// Driving the remote dialogs under Xvfb with real clicks, from steps that run inside their
// modal loops.
#ifndef APOIODIALOGOZEP_H
#define APOIODIALOGOZEP_H

#include "../kel/KelGuiFixture.h"
#include "../kel/KelModalHelpers.h"
#include "ApoioZep.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs the steps in order from inside whatever modal loop runs; each is retried until it
// answers true.
inline void roteiro(const std::string& nome, std::vector<std::function<bool()>> passos)
{
  auto indice = std::make_shared<size_t>(0);
  auto lista = std::make_shared<std::vector<std::function<bool()>>>(std::move(passos));
  keltest::answerLater(nome, [indice, lista]() {
    while (*indice < lista->size()) {
      if (!(*lista)[*indice]())
        return false;
      ++*indice;
    }
    return true;
  });
}

// Presses (and releases) the mouse on row n (from 0) of a list, vezes times; a second press
// also comes as a double press, as the mouse gives it. False while the rows are not measured.
inline bool clicaLinha(KelElement* lista, int n, int vezes = 1)
{
  GtkWidget* view = kelgtkListView(lista);
  GtkTreePath* path = gtk_tree_path_new_from_indices(n, -1);
  GdkRectangle r;
  gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path, nullptr, &r);
  gtk_tree_path_free(path);
  if (r.height <= 0)
    return false;
  GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view));
  const int x = r.x + 5, y = r.y + r.height / 2;
  for (int i = 0; i < vezes; ++i) {
    keltest::button(view, GDK_BUTTON_PRESS, 1, x, y, 0, false, bin);
    if (i > 0)
      keltest::button(view, GDK_2BUTTON_PRESS, 1, x, y, 0, false, bin);
    keltest::button(view, GDK_BUTTON_RELEASE, 1, x, y, GDK_BUTTON1_MASK, false, bin);
  }
  return true;
}

inline bool duploClique(KelElement* lista, int n)
{
  return clicaLinha(lista, n, 2);
}

// A flag that turns true once every double-click window opened before this call has closed:
// GTK's own (a press that comes while it is open counts as the second of a double click, however
// far apart the events' times are) and the dialog's 400 ms timer. Both are wall-clock timeouts of
// the default priority, and the loop runs sources of one priority in the order they were added:
// when this one, added later and no shorter, runs, those have run already, however late a
// loaded machine runs the loop. A wall-clock wait alone may see its deadline pass in the same loop
// iteration that was about to close GTK's window, and click while it is still open.
inline std::shared_ptr<bool> fimDoDuploClique(KelElement* lista)
{
  gint gtkMs = 0;
  g_object_get(gtk_widget_get_settings(kelgtkListView(lista)), "gtk-double-click-time", &gtkMs, nullptr);
  const guint ms = static_cast<guint>(std::max(gtkMs, 400)) + 1;
  auto fechado = std::make_shared<bool>(false);
  g_timeout_add_full(G_PRIORITY_DEFAULT, ms,
                     [](gpointer p) {
                       *static_cast<std::shared_ptr<bool>*>(p)->get() = true;
                       return G_SOURCE_REMOVE;
                     },
                     new std::shared_ptr<bool>(fechado),
                     [](gpointer p) { delete static_cast<std::shared_ptr<bool>*>(p); });
  return fechado;
}

inline void clicaBotao(KelElement* b)
{
  GtkWidget* w = kelgtkWidget(b);
  keltest::click(w, gtk_widget_get_allocated_width(w) / 2, gtk_widget_get_allocated_height(w) / 2);
}

// The items of a list, in order.
inline std::vector<std::string> itensDe(KelElement* lista)
{
  std::vector<std::string> r;
  for (int i = 1;; ++i) {
    const char* v = KelGetAttribute(lista, std::to_string(i).c_str());
    if (v == nullptr)
      break;
    r.push_back(v);
  }
  return r;
}

inline std::string textoDe(KelElement* e, const char* atributo = "VALUE")
{
  const char* v = KelGetAttribute(e, atributo);
  return v != nullptr ? v : "";
}

// The toolkit on Xvfb in Portuguese, the broker, and the loopback service over the test tree
// (the subclass adds to it in preparaArvore); the service's objects all ended at the end.
class ZepGuiFixture : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    iniciaOrbDeTeste();
    raiz = arvoreZep(nomeArvore());
    preparaArvore();
    servidor.reset(new ServidorZep(raiz));
    KelSetLanguage("PORTUGUESE");
  }
  void TearDown() override
  {
    keltest::endPendingSteps();
    ContagemZep c = servidor->contagem();
    EXPECT_EQ(c.projetos, 0);
    EXPECT_EQ(c.arquivos, 0);
    KelGuiFixture::TearDown();
  }
  virtual const char* nomeArvore() const = 0;
  virtual void preparaArvore() {}

  std::string raiz;
  std::unique_ptr<ServidorZep> servidor;
};

#endif
