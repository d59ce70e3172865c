// The tabs control on screen: sizes on each side, pixels read back (the current tab standing
// out and open into the page, grey inactive titles, torn overflow tabs, the scroll buttons),
// and the tab changed by real clicks, keys and the tab-list menu, with TABCHANGE_CB refusing.
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"
#include "kelcore.h"
#include "kelctrl.h"
#include "keltabs.h"

#include <string>
#include <vector>

namespace
{

using keltest::button;
using keltest::click;
using keltest::key;

struct Change
{
  KelElement* newPage;
  KelElement* oldPage;
};
std::vector<Change> changes;
int answer = -2;

int onTabChange(KelElement*, KelElement* newPage, KelElement* oldPage)
{
  changes.push_back({newPage, oldPage});
  return answer;
}

// The popup menu on screen, or null.
GtkWidget* shownMenu()
{
  GtkWidget* menu = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next)
  {
    GtkWidget* w = GTK_WIDGET(l->data);
    GtkWidget* child = GTK_IS_WINDOW(w) && gtk_widget_get_mapped(w) ? gtk_bin_get_child(GTK_BIN(w)) : nullptr;
    if (child && GTK_IS_MENU(child))
      menu = child;
  }
  g_list_free(tops);
  return menu;
}

class KelTabsTest : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelControlsOpen();
    changes.clear();
    answer = -2;
    KelSetFunction("teste_tab_change", KelToCallback(onTabChange));
  }

  void TearDown() override
  {
    KelGuiFixture::TearDown();
    KelControlsClose();
  }

  // A tabs control of pages titled as given (a null title leaves the page without one), each
  // page a label of the given size, in a dialog shown on screen.
  KelElement* build(const std::vector<const char*>& titles, const char* type, const char* pageSize = "300x120",
                    const char* dialogSize = nullptr)
  {
    pages.clear();
    std::vector<KelElement*> list;
    for (const char* t : titles)
    {
      KelElement* page = KelLabel("");
      KelStoreAttribute(page, "RASTERSIZE", pageSize);
      if (t)
        KelStoreAttribute(page, "TABTITLE", t);
      pages.push_back(page);
      list.push_back(page);
    }
    list.push_back(nullptr);
    tabs = KelTabsFromArray(list.data());
    EXPECT_NE(tabs, nullptr);
    KelSetAttribute(tabs, "TABTYPE", type);
    KelSetAttribute(tabs, "TABCHANGE_CB", "teste_tab_change");
    KelSetAttribute(tabs, "BGCOLOR", "192 192 192");
    dialog = keep(KelDialog(KelHbox(tabs, nullptr)));
    KelSetAttribute(dialog, "BGCOLOR", "160 160 200");
    if (dialogSize)
      KelStoreAttribute(dialog, "RASTERSIZE", dialogSize);
    showAndWait(dialog);
    settle();
    data = kelTabsData(tabs);
    EXPECT_NE(data, nullptr);
    EXPECT_NE(data->canvas, nullptr) << "the control made its 2D canvas once mapped";
    return tabs;
  }

  GtkWidget* area() { return kelgtkWidget(tabs); }

  // The control's pixels, in canvas coordinates (origin at the bottom left), as 0xRRGGBB.
  struct Pixels
  {
    GdkPixbuf* p = nullptr;
    int x0 = 0, y0 = 0, h = 0;
    unsigned at(int x, int y) const
    {
      const int wx = x0 + x, wy = y0 + (h - 1 - y);
      const guchar* px = gdk_pixbuf_get_pixels(p) + wy * gdk_pixbuf_get_rowstride(p) + wx * gdk_pixbuf_get_n_channels(p);
      return (px[0] << 16) | (px[1] << 8) | px[2];
    }
  };

  Pixels read()
  {
    settle();
    Pixels r;
    r.p = grab(dialog);
    shots.push_back(r.p);
    const GdkRectangle rect = rectInWindow(area());
    r.x0 = rect.x;
    r.y0 = rect.y;
    r.h = data->height;
    return r;
  }

  void save(const char* name)
  {
    settle();
    GdkPixbuf* p = grab(dialog);
    savePicture(p, name);
    g_object_unref(p);
  }

  int currentIndex()
  {
    const char* v = KelGetAttribute(tabs, "VALUE");
    for (size_t i = 0; i < pages.size(); ++i)
    {
      if (v && KelGetName(pages[i]) && std::string(v) == KelGetName(pages[i]))
        return static_cast<int>(i);
    }
    return -1;
  }

  // A window point of the control on the strip, from along and across (0 next to the page).
  void stripPoint(int along, int across, int* x, int* y)
  {
    const int t = data->thickness;
    switch (data->type)
    {
    case KEL_TABS_BOTTOM:
      *x = along;
      *y = data->height - t + across;
      break;
    case KEL_TABS_LEFT:
      *x = t - 1 - across;
      *y = along;
      break;
    case KEL_TABS_RIGHT:
      *x = data->width - t + across;
      *y = along;
      break;
    default:
      *x = along;
      *y = t - 1 - across;
      break;
    }
  }

  // The middle of tab i as drawn (it must be shown in full).
  int tabMiddle(int i)
  {
    int p = data->current != 0 ? 1 : 0;
    if (data->leadingTab)
      p += data->leadingLength;
    for (int k = data->firstShown; k < i; ++k)
      p += data->tabs[k].length;
    return p + data->tabs[i].length / 2;
  }

  void clickTab(int i)
  {
    int x, y;
    stripPoint(tabMiddle(i), data->thickness / 2, &x, &y);
    click(area(), x, y);
    settle();
  }

  ~KelTabsTest() override
  {
    for (GdkPixbuf* p : shots)
      g_object_unref(p);
  }

  std::vector<KelElement*> pages;
  std::vector<GdkPixbuf*> shots;
  KelElement* tabs = nullptr;
  KelElement* dialog = nullptr;
  KelTabsData* data = nullptr;
};

TEST_F(KelTabsTest, SizesAndPagePlaceOnEachSide)
{
  struct Case
  {
    const char* type;
    bool side;
  };
  const Case cases[] = {{"TOP", false}, {"BOTTOM", false}, {"LEFT", true}, {"RIGHT", true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    build({"Um", "Dois", "Tres"}, c.type);
    int cw, chh;
    kelgtkGetCharSize(pages[0], &cw, &chh);
    const int longest = std::max({kelgtkTextWidth(pages[0], "Um"), kelgtkTextWidth(pages[1], "Dois"),
                                  kelgtkTextWidth(pages[2], "Tres")});
    const int t = c.side ? std::max(std::max(chh, longest) + 22, 51) + 1 : chh + 7;
    EXPECT_EQ(data->thickness, t);
    const int pw = 300, ph = 120;
    EXPECT_EQ(tabs->naturalWidth, pw + 20 + (c.side ? t : 0));
    EXPECT_EQ(tabs->naturalHeight, ph + 20 + (c.side ? 0 : t));
    const int px = std::string(c.type) == "LEFT" ? t + 10 : 10;
    const int py = std::string(c.type) == "TOP" ? t + 10 : 10;
    const GdkRectangle canvas = rectInWindow(area());
    const GdkRectangle page = rectInWindow(kelgtkWidget(pages[0]));
    EXPECT_EQ(page.x - canvas.x, px);
    EXPECT_EQ(page.y - canvas.y, py);
    EXPECT_EQ(page.width, pw);
    EXPECT_EQ(page.height, ph);
    // Tab lengths along the strip: the title + 20 across a top or bottom strip, the title's
    // height + 4 along a side strip; the current (first) tab 2 more, its neighbour 1.
    const int base0 = c.side ? chh + 4 : kelgtkTextWidth(pages[0], "Um") + 20;
    EXPECT_EQ(data->tabs[0].length, base0 + 2);
    const int base1 = c.side ? chh + 4 : kelgtkTextWidth(pages[1], "Dois") + 20;
    EXPECT_EQ(data->tabs[1].length, base1 + 1);
    std::string name = std::string("tabs_") + c.type + ".png";
    for (char& ch : name)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    save(name.c_str());
    owned.erase(std::find(owned.begin(), owned.end(), dialog));
    KelDestroy(dialog);
  }
}

TEST_F(KelTabsTest, ATabWithoutTitleIsThreeBlanksLong)
{
  build({"Um", nullptr, "Tres"}, "TOP");
  EXPECT_STREQ(KelGetAttribute(pages[1], "TABTITLE"), "   ");
  EXPECT_STREQ(KelGetAttribute(pages[1], "TABSIZE"), "0");
  EXPECT_EQ(data->tabs[1].base, kelgtkTextWidth(pages[1], "   ") + 20);
  EXPECT_EQ(data->tabs[1].length, data->tabs[1].base + 1);
}

TEST_F(KelTabsTest, TheCurrentTabStandsOutAndOpensIntoThePage)
{
  build({"Primeira", "Segunda", "Terceira"}, "TOP");
  const unsigned light = 0xFFFFFF, background = 0xC0C0C0;
  const int t = data->thickness, h = data->height;
  const int outerCurrent = h - 2, outerOther = h - 3, pageTop = h - t - 2;

  KelSetAttribute(tabs, "VALUE", KelGetName(pages[1]));
  EXPECT_EQ(currentIndex(), 1);
  EXPECT_TRUE(changes.empty()) << "VALUE changes the tab without asking";
  const Pixels p = read();
  const int m0 = tabMiddle(0), m1 = tabMiddle(1), m2 = tabMiddle(2);
  EXPECT_EQ(p.at(m1, outerCurrent), light) << "the current tab's outer edge";
  EXPECT_EQ(p.at(m0, outerOther), light);
  EXPECT_EQ(p.at(m2, outerOther), light);
  EXPECT_NE(p.at(m0, outerCurrent), light) << "the others stand one pixel lower";
  EXPECT_EQ(p.at(m1, pageTop), background) << "no page edge under the current tab";
  EXPECT_EQ(p.at(m0, pageTop), light);
  EXPECT_EQ(p.at(m2, pageTop), light);
  // The first tab starts one pixel in when it is not current: its light start side at x = 1.
  EXPECT_EQ(p.at(1, outerOther - 3), light);
  EXPECT_NE(p.at(0, outerOther - 3), light);

  KelSetAttribute(tabs, "VALUE", KelGetName(pages[0]));
  const Pixels q = read();
  EXPECT_EQ(q.at(0, outerCurrent - 3), light) << "the current first tab starts at the strip's start";
  save("tabs_current_first.png");
}

TEST_F(KelTabsTest, InactiveTitlesAreGreyAndCannotBeChosen)
{
  build({"Ativa", "Inativa", "Outra"}, "TOP");
  KelSetAttribute(pages[1], "ACTIVE", "NO");
  KelSetAttribute(tabs, "FGCOLOR", "0 0 255");
  KelSetAttribute(tabs, "REPAINT", "YES");
  const Pixels p = read();
  // Titles are drawn smoothed: told apart by hue (blue) and by how dark they get (the grey
  // title never darker than its grey, the others much darker in some channel).
  struct Ink
  {
    int blue = 0, dark = 0, grey = 0;
  };
  auto inkOf = [&](int i) {
    Ink k;
    const int s = tabMiddle(i) - data->tabs[i].length / 2;
    for (int x = s + 2; x < s + data->tabs[i].length - 2; ++x)
      for (int y = data->height - data->thickness + 1; y < data->height - 4; ++y)
      {
        const unsigned c = p.at(x, y);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        k.blue += b - r > 60;
        k.dark += std::min({r, g}) < 0x70;
        k.grey += r == g && g == b && r < 0xB0;
      }
    return k;
  };
  const Ink inactive = inkOf(1), first = inkOf(0), third = inkOf(2);
  EXPECT_GT(inactive.grey, 0) << "a grey title";
  EXPECT_EQ(inactive.blue, 0);
  EXPECT_EQ(inactive.dark, 0);
  EXPECT_GT(first.blue, 0) << "titles in FGCOLOR";
  EXPECT_GT(third.blue, 0);
  clickTab(1);
  EXPECT_EQ(currentIndex(), 0);
  KelSetFocus(tabs);
  key(kelgtkWidget(dialog), GDK_KEY_Right);
  settle();
  EXPECT_EQ(currentIndex(), 0);
  EXPECT_TRUE(changes.empty()) << "an inactive page is refused before the callback";
  save("tabs_inactive.png");
}

TEST_F(KelTabsTest, ClicksAndKeysChangeTabsThroughTabChange)
{
  build({"Um", "Dois", "Tres"}, "TOP");
  clickTab(2);
  EXPECT_EQ(currentIndex(), 2);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].newPage, pages[2]);
  EXPECT_EQ(changes[0].oldPage, pages[0]);

  // Right on the last tab wraps to the first; Left back; the arrows across do nothing here.
  KelSetFocus(tabs);
  GtkWidget* window = kelgtkWidget(dialog);
  struct Step
  {
    guint key;
    int want;
  };
  const Step steps[] = {{GDK_KEY_Right, 0}, {GDK_KEY_Left, 2}, {GDK_KEY_Left, 1}, {GDK_KEY_Down, 1}, {GDK_KEY_Up, 1}};
  for (const Step& s : steps)
  {
    key(window, s.key);
    settle();
    EXPECT_EQ(currentIndex(), s.want) << gdk_keyval_name(s.key);
  }

  // A callback that answers -1 keeps the tab, on clicks and keys; VALUE still changes it.
  answer = -1;
  changes.clear();
  clickTab(2);
  key(window, GDK_KEY_Right);
  settle();
  EXPECT_EQ(currentIndex(), 1);
  ASSERT_FALSE(changes.empty());
  for (const Change& c : changes)
  {
    EXPECT_EQ(c.oldPage, pages[1]);
    EXPECT_EQ(c.newPage, pages[2]) << "the click asked for its tab, the key for the next";
  }
  KelSetAttribute(tabs, "VALUE", KelGetName(pages[0]));
  EXPECT_EQ(currentIndex(), 0);
  // A name that is no page changes nothing.
  KelSetAttribute(tabs, "VALUE", "nenhuma_pagina");
  EXPECT_EQ(currentIndex(), 0);
}

TEST_F(KelTabsTest, SideStripKeysFollowTheStrip)
{
  build({"Um", "Dois", "Tres"}, "LEFT");
  KelSetFocus(tabs);
  GtkWidget* window = kelgtkWidget(dialog);
  const std::pair<guint, int> steps[] = {{GDK_KEY_Up, 2}, {GDK_KEY_Down, 0}, {GDK_KEY_Down, 1}, {GDK_KEY_Right, 1}};
  for (const auto& s : steps)
  {
    key(window, s.first);
    settle();
    EXPECT_EQ(currentIndex(), s.second) << gdk_keyval_name(s.first);
  }
  clickTab(2);
  EXPECT_EQ(currentIndex(), 2);
}

// Eleven tabs on a left strip too short for them: the current one is shown, the scroll buttons
// sit in the last 17 pixels across the strip, "next" moves on, torn partial tabs show the rest.
TEST_F(KelTabsTest, OverflowOnALeftStrip)
{
  std::vector<const char*> titles = {"Projeto", "Arquivos", "Volumes", "Horizontes", "Fatias", "Poligonal",
                                     "Raios",   "Luts 1D",  "Luts 2D", "Sementes",   "Probes"};
  build(titles, "LEFT", "120x100");
  EXPECT_EQ(data->overflow, 1);
  const int t = data->thickness, h = data->height;
  KelSetAttribute(tabs, "VALUE", KelGetName(pages[5]));
  Pixels p = read();
  EXPECT_LE(data->firstShown, 5);
  EXPECT_GE(data->lastShown, 5);
  EXPECT_EQ(data->leadingTab, 1);
  EXPECT_EQ(data->trailingTab, 1);
  // The three buttons: 17 x 17 each, across the strip next to the page, in the last 17 rows.
  const int bx = t - 52, by = 0;
  for (int k = 0; k < 3; ++k)
  {
    const int x = bx + 17 * k;
    EXPECT_EQ(p.at(x + 8, by + 16), 0xFFFFFFu) << "light top of button " << k;
    EXPECT_EQ(p.at(x + 8, by), static_cast<unsigned>(data->shadow)) << "dark bottom of button " << k;
    EXPECT_EQ(p.at(x + 16, by + 8), static_cast<unsigned>(data->shadow)) << "dark right of button " << k;
  }
  EXPECT_EQ(p.at(bx + 8, by + 11), 0u) << "first button: an up-pointing arrow's apex";
  EXPECT_EQ(p.at(bx + 34 + 8, by + 5), 0u) << "third button: a down-pointing arrow's apex";
  EXPECT_EQ(p.at(bx + 19, by + 7), 0u) << "the tab list's dots";
  save("tabs_overflow_left.png");

  // "next" (third button, next to the page) moves to the following tab, "previous" back.
  int x, y;
  stripPoint(h - 9, 8, &x, &y); // along within the last 17 pixels, across on the third button
  click(area(), x, y);
  settle();
  EXPECT_EQ(currentIndex(), 6);
  stripPoint(h - 9, 49 - 8, &x, &y);
  click(area(), x, y);
  settle();
  EXPECT_EQ(currentIndex(), 5);

  // A refusing callback keeps the tab on the scroll buttons too.
  answer = -1;
  stripPoint(h - 9, 8, &x, &y);
  click(area(), x, y);
  settle();
  EXPECT_EQ(currentIndex(), 5);
  answer = -2;

  // The leading partial tab selects the tab before the run.
  const int before = data->firstShown - 1;
  stripPoint(1 + data->leadingLength / 2, t / 2, &x, &y);
  click(area(), x, y);
  settle();
  EXPECT_EQ(currentIndex(), before);
  p = read();
}

TEST_F(KelTabsTest, OverflowOnATopStripIsTornAndTheTabListMenuChanges)
{
  std::vector<const char*> titles = {"Primeira aba", "Segunda aba", "Terceira aba", "Quarta aba", "Quinta aba",
                                     "Sexta aba"};
  build(titles, "TOP", "200x60");
  ASSERT_EQ(data->overflow, 1);
  KelSetAttribute(tabs, "VALUE", KelGetName(pages[2]));
  Pixels p = read();
  const int w = data->width, t = data->thickness, h = data->height;
  ASSERT_EQ(data->leadingTab, 1);
  ASSERT_EQ(data->trailingTab, 1);
  // The leading tab's start side is torn: shadow pixels off its line (part 2 one column left).
  // Its first pixel along is 1 (the current tab is not the first).
  const int s = 1, g = t - 1, base = h - t - 1;
  const int q = (g - 1 - 1) / 5;
  bool torn = false;
  for (int y = base + 1 + q; y <= base + 1 + 2 * q; ++y)
    torn = torn || p.at(s - 1, y) == static_cast<unsigned>(data->shadow);
  EXPECT_TRUE(torn) << "a torn start side";
  // The scroll buttons' block at the strip's end, its corner at (a, H - t).
  const int a = w - 51;
  EXPECT_EQ(p.at(a + 8, h - t + 16), 0xFFFFFFu);
  EXPECT_EQ(p.at(a + 4 + 1, h - t + 8), 0u) << "left-pointing arrow's apex";
  EXPECT_EQ(p.at(a + 34 + 12 - 1, h - t + 8), 0u) << "right-pointing arrow's apex";
  save("tabs_overflow_top.png");

  // The tab list: press and release on the middle button; an item chooses the tab.
  int x, y;
  stripPoint(a + 17 + 8, 8, &x, &y);
  keltest::answerLater("the tab-list menu", [&]() {
    GtkWidget* menu = shownMenu();
    if (!menu)
      return false;
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* fifth = GTK_WIDGET(g_list_nth_data(items, 4));
    g_list_free(items);
    if (!fifth)
      return false;
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), fifth, TRUE);
    return true;
  });
  button(area(), GDK_BUTTON_PRESS, 1, x, y);
  button(area(), GDK_BUTTON_RELEASE, 1, x, y, GDK_BUTTON1_MASK);
  keltest::endPendingSteps();
  settle();
  EXPECT_EQ(currentIndex(), 4);
}

// The tab-list menu: one item per tab titled as the tab, the current one checked; a refusing
// TABCHANGE_CB keeps the tab there too.
TEST_F(KelTabsTest, TabListMenuItemsAndRefusal)
{
  std::vector<const char*> titles = {"Primeira aba", "Segunda aba", "Terceira aba", "Quarta aba", "Quinta aba",
                                     "Sexta aba"};
  build(titles, "TOP", "200x60");
  ASSERT_EQ(data->overflow, 1);
  answer = -1;
  std::vector<std::string> shown;
  keltest::answerLater("the tab-list menu", [&]() {
    GtkWidget* menu = shownMenu();
    if (!menu)
      return false;
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = items; l; l = l->next)
    {
      GtkWidget* item = GTK_WIDGET(l->data);
      const bool checked = GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
      shown.push_back(std::string(checked ? "* " : "") + str(gtk_menu_item_get_label(GTK_MENU_ITEM(item))));
    }
    GtkWidget* third = GTK_WIDGET(g_list_nth_data(items, 2));
    g_list_free(items);
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), third, TRUE);
    return true;
  });
  int x, y;
  stripPoint(data->width - 51 + 17 + 8, 8, &x, &y);
  click(area(), x, y);
  keltest::endPendingSteps();
  settle();
  EXPECT_EQ(shown, (std::vector<std::string>{"* Primeira aba", "Segunda aba", "Terceira aba", "Quarta aba",
                                             "Quinta aba", "Sexta aba"}));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].newPage, pages[2]);
  EXPECT_EQ(currentIndex(), 0) << "refused";
}

TEST_F(KelTabsTest, AttributesOfTheControl)
{
  build({"Um", "Dois", "Tres"}, "TOP");
  // "ACTION" always names the control's own paint; "ALIGNMENT" reaches the page box.
  KelSetAttribute(tabs, "ACTION", "outra_pintura");
  EXPECT_STREQ(KelGetAttribute(tabs, "ACTION"), "keltabs_repaint_cb");
  KelSetAttribute(tabs, "ALIGNMENT", "ACENTER");
  EXPECT_STREQ(KelGetAttribute(data->pageBox, "ALIGNMENT"), "ACENTER");
  // Fonts: a toolkit name is mapped, an unknown one changes nothing, a native text is taken.
  KelSetAttribute(tabs, "FONT", "HELVETICA_BOLD_10");
  ASSERT_NE(data->font, nullptr);
  EXPECT_STREQ(data->font, "Helvetica:BOLD:10");
  KelSetAttribute(tabs, "FONT", "NO_SUCH_FONT");
  EXPECT_STREQ(data->font, "Helvetica:BOLD:10");
  KelSetAttribute(tabs, "WIN_FONT_ACTIVE", "Courier::12");
  EXPECT_STREQ(data->activeFont, "Courier::12");
  KelSetAttribute(tabs, "FONT_INACTIVE", "TIMES_ITALIC_8");
  EXPECT_STREQ(data->inactiveFont, "Times New Roman:ITALIC:8");
  // Colours: the background gives light, mid and shadow.
  KelSetAttribute(tabs, "BGCOLOR", "0 0 0");
  EXPECT_EQ(data->background, 0);
  EXPECT_EQ(data->light, 0xFFFFFF);
  EXPECT_EQ(data->shadow, 0);
  KelSetAttribute(tabs, "BGCOLOR", "192 192 192");
  KelSetAttribute(tabs, "REPAINT", "YES");
  // "TABTYPE" after mapping lays the dialog out again: the page moves beside a left strip.
  KelSetAttribute(tabs, "TABTYPE", "LEFT");
  settle();
  const GdkRectangle canvas = rectInWindow(area());
  const GdkRectangle page = rectInWindow(kelgtkWidget(pages[0]));
  EXPECT_EQ(data->type, KEL_TABS_LEFT);
  EXPECT_EQ(page.x - canvas.x, data->thickness + 10);
  EXPECT_EQ(page.y - canvas.y, 10);
  KelSetAttribute(tabs, "TABTYPE", "SIDEWAYS");
  EXPECT_EQ(data->type, KEL_TABS_TOP) << "any other value means TOP";
  save("tabs_fonts.png");
}

// The control draws through an image of its own size, made when it first paints: a control whose
// window grew paints as one built at the new size does, pixel for pixel.
TEST_F(KelTabsTest, AGrownControlPaintsAsOneBuiltAtItsSize)
{
  build({"Um", "Dois", "Tres"}, "TOP", "300x120", "360x200");
  read();
  gtk_window_resize(GTK_WINDOW(kelgtkWidget(dialog)), 480, 260);
  for (int i = 0; i < 100 && data->width < 400; i++)
    settle();
  ASSERT_GE(data->width, 400) << "the toolkit did not give the control the window's new size";
  const int w = data->width, h = data->height;
  const Pixels grown = read();

  build({"Um", "Dois", "Tres"}, "TOP", "300x120", "480x260");
  ASSERT_EQ(data->width, w);
  ASSERT_EQ(data->height, h);
  const Pixels built = read();
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      differ += grown.at(x, y) != built.at(x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(KelTabsTest, ATabsControlWithoutPagesDrawsAnEmptyStrip)
{
  tabs = KelTabs(nullptr);
  ASSERT_NE(tabs, nullptr);
  KelStoreAttribute(tabs, "RASTERSIZE", "100x60");
  dialog = keep(KelDialog(KelHbox(tabs, nullptr)));
  showAndWait(dialog);
  data = kelTabsData(tabs);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->count, 0);
  EXPECT_EQ(keltabs_k_any_cb(tabs, 333), KEL_RESULT_CONTINUE);
  EXPECT_EQ(kelTabsChange(data, 0), 0);
  click(area(), 5, 2);
  settle();
}

} // namespace
