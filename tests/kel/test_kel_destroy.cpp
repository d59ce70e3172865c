// Native destruction: a mapped dialog destroyed by the toolkit and mapped again, never taken
// for the user closing it; controls detached and appended elsewhere; the window table left
// without entries for destroyed widgets.
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"

#include <vector>

using namespace keltest;

namespace
{

int closeCalls = 0;
int actions = 0;

int onClose(KelElement*)
{
  ++closeCalls;
  return KEL_RESULT_DEFAULT;
}

int onAction(KelElement*)
{
  ++actions;
  return KEL_RESULT_DEFAULT;
}

class KelDestroyTest : public KelGuiFixture
{
protected:
  void TearDown() override
  {
    endPendingSteps();
    KelGuiFixture::TearDown();
  }

  void SetUp() override
  {
    KelGuiFixture::SetUp();
    closeCalls = actions = 0;
    KelSetFunction("on_close", KelToCallback(onClose));
    KelSetFunction("on_action", KelToCallback(onAction));
  }

  // Every element of the tree with its native handle.
  static void handles(KelElement* e, std::vector<std::pair<KelElement*, void*>>* out)
  {
    out->push_back({e, e->nativeHandle});
    for (KelElement* c = e->firstChild; c; c = c->nextSibling)
      handles(c, out);
  }
};

} // namespace

TEST_F(KelDestroyTest, MapDestroyMapADialog)
{
  KelElement* button = KelButton("Botão", "on_action");
  KelElement* list = KelList(nullptr);
  KelSetAttributes(list, "EDITBOX=YES, 1=um, 2=dois");
  KelElement* canvas = KelCanvas(nullptr);
  KelSetAttribute(canvas, "RASTERSIZE", "60x40");
  KelElement* d = keep(KelDialog(KelVbox(button, KelText(nullptr), list, KelFrame(KelLabel("Quadro")), canvas,
                                         KelRadio(KelHbox(KelToggle("a", nullptr), KelToggle("b", nullptr), nullptr)),
                                         nullptr)));
  KelSetAttribute(d, "CLOSE_CB", "on_close");
  KelElement* other = keep(KelDialog(KelVbox(KelLabel("Outra"), nullptr)));
  showAndWait(other, 400, 20);
  showAndWait(d);
  ASSERT_EQ(kelgtkShownCount(), 2);

  std::vector<std::pair<KelElement*, void*>> before;
  handles(d, &before);
  GtkWidget* edit = kelgtkEditBox(list);
  ASSERT_NE(edit, nullptr);
  GtkWidget* oldWindow = kelgtkWidget(d);

  kelgtkDestroyNative(d);
  settle();
  EXPECT_EQ(closeCalls, 0); // the toolkit's destruction is not the user's close
  EXPECT_EQ(kelgtkShownCount(), 1);
  EXPECT_FALSE(kelgtkShownDialogContains(d));
  EXPECT_STREQ(KelGetAttribute(d, "NOT_WM_DESTROY"), "YES");
  for (const auto& h : before)
  {
    const char* c = h.first->className;
    if (c == KEL_CLASS_RADIO)
      continue; // a radio keeps its parent's window as its handle
    EXPECT_EQ(h.first->nativeHandle, nullptr) << c;
    if (h.second)
    {
      EXPECT_EQ(kelgtkElementFromWindow(h.second), nullptr) << c;
    }
  }
  EXPECT_EQ(kelgtkElementFromWindow(edit), nullptr); // the edit box left the table too
  EXPECT_EQ(kelgtkElementFromWindow(oldWindow), nullptr);

  // Mapped again: new windows, working events.
  showAndWait(d);
  EXPECT_EQ(kelgtkShownCount(), 2);
  ASSERT_NE(kelgtkWidget(button), nullptr);
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(button)), button);
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(d)), d);
  EXPECT_EQ(KelGetAttribute(d, "NOT_WM_DESTROY"), nullptr);
  click(kelgtkWidget(button), 5, 5);
  EXPECT_EQ(actions, 1);
  GdkPixbuf* p = grab(d);
  EXPECT_GT(gdk_pixbuf_get_width(p), 10);
  g_object_unref(p);

  // The new window destroyed from outside is noticed as such: the elements give it up.
  gtk_widget_destroy(kelgtkWidget(d));
  settle();
  EXPECT_EQ(kelgtkWidget(d), nullptr);
  EXPECT_EQ(kelgtkWidget(button), nullptr);
  EXPECT_EQ(kelgtkShownCount(), 1);
}

TEST_F(KelDestroyTest, DestructionInTheLoopDoesNotEndIt)
{
  KelElement* a = keep(KelDialog(KelVbox(KelLabel("A"), nullptr)));
  KelElement* b = keep(KelDialog(KelVbox(KelLabel("B"), nullptr)));
  KelSetAttribute(a, "CLOSE_CB", "on_close");
  showAndWait(a);
  showAndWait(b, 300, 20);
  static KelElement* first;
  static KelElement* second;
  static int passes;
  first = a;
  second = b;
  passes = 0;
  // Destroying a shown dialog leaves the loop running while another is shown; hiding the last
  // one ends it.
  answerLater("destroy in the loop", []() {
    if (++passes == 1)
    {
      kelgtkDestroyNative(first);
      return false;
    }
    if (passes < 5)
      return false;
    EXPECT_TRUE(kelgtkLoopRunning());
    KelHide(second);
    return true;
  });
  EXPECT_EQ(KelMainLoop(), 0);
  EXPECT_EQ(passes, 5);
  EXPECT_EQ(closeCalls, 0);
  EXPECT_EQ(kelgtkShownCount(), 0);
}

TEST_F(KelDestroyTest, DestroyingARunningPopupEndsIt)
{
  KelElement* d = keep(KelDialog(KelVbox(KelLabel("Modal"), nullptr)));
  KelSetAttribute(d, "CLOSE_CB", "on_close");
  answerLater("destroy the popup", [d]() {
    if (!shownPopup())
      return false;
    kelgtkDestroyNative(d);
    return true;
  });
  EXPECT_EQ(KelPopup(d, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(closeCalls, 0);
  EXPECT_EQ(kelgtkModalDepth(), 0);
  EXPECT_EQ(kelgtkShownCount(), 0);
  EXPECT_EQ(kelgtkWidget(d), nullptr);
}

TEST_F(KelDestroyTest, DetachAndAppendElsewhere)
{
  KelElement* button = KelButton("Viajante", "on_action");
  KelElement* from = KelVbox(button, nullptr);
  KelElement* to = KelVbox(KelLabel("Destino"), nullptr);
  KelElement* d = keep(KelDialog(KelHbox(from, to, nullptr)));
  showAndWait(d);
  GtkWidget* old = kelgtkWidget(button);
  ASSERT_NE(old, nullptr);
  KelDetach(button);
  EXPECT_EQ(button->nativeHandle, nullptr);
  EXPECT_EQ(kelgtkElementFromWindow(old), nullptr);
  KelAppend(to, button);
  ASSERT_NE(kelgtkWidget(button), nullptr);
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(button)), button);
  kelgtkLayoutDialog(d);
  settle();
  click(kelgtkWidget(button), 3, 3);
  EXPECT_EQ(actions, 1);
}

TEST_F(KelDestroyTest, ADialogsMenuOutlivesIt)
{
  // The menu a dialog names is no child of it: destroyed after the dialog, it must not reach
  // back to it, whether it is the dialog's bar or one replaced by another.
  KelElement* first = KelMenu(KelItem("Abrir", nullptr), nullptr);
  KelElement* second = KelMenu(KelItem("Fechar", nullptr), nullptr);
  KelSetHandleName("menu_a", first);
  KelSetHandleName("menu_b", second);
  KelElement* d = KelDialog(KelVbox(KelLabel("Com menu"), nullptr));
  KelSetAttribute(d, "MENU", "menu_a");
  showAndWait(d);
  ASSERT_EQ(first->parent, d);
  KelSetAttribute(d, "MENU", "menu_b");
  EXPECT_EQ(first->parent, nullptr);
  EXPECT_EQ(second->parent, d);
  KelDestroy(d);
  EXPECT_EQ(second->parent, nullptr);
  KelDestroy(first);
  KelDestroy(second);
}
