// Attribute setters on live widgets, read back through the getters (and the widgets where no
// getter reports the effect); focus navigation.
#include "KelGuiFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// One entry for each run of recordText. Nothing empties it, so another test that uses it has to
// clear it first.
std::vector<std::string> typed;

// Receives the character's code and the text as it will be once the character is in. Returning
// KEL_RESULT_DEFAULT lets the change go ahead. Text too long for the buffer is cut off by
// snprintf, not written past its end.
int recordText(KelElement*, int code, char* after)
{
  char b[256];
  std::snprintf(b, sizeof b, "%d [%s]", code, after);
  typed.push_back(b);
  return KEL_RESULT_DEFAULT;
}

class KelSetters : public KelGuiFixture
{
protected:
  // Puts the child in a dialog, fixes the size before the first show and waits until it is up, so
  // that the setters under test act on live widgets. The dialog is returned for tests that go on
  // to change it.
  KelElement* shown(KelElement* child, const char* size = "360x260")
  {
    KelElement* d = keep(KelDialog(child));
    KelSetAttribute(d, "RASTERSIZE", size);
    showAndWait(d);
    return d;
  }

  static bool visible(KelElement* e) { return str(KelGetAttribute(e, "VISIBLE")) == "YES"; }

  // Counts what the widget really holds, not what the attributes say. A drop-down has a combo box;
  // for other lists kelgtkCombo gives null and the model comes from the tree view. The null parent
  // asks for the top-level rows.
  static int rows(KelElement* list)
  {
    GtkWidget* combo = kelgtkCombo(list);
    GtkTreeModel* m = combo ? gtk_combo_box_get_model(GTK_COMBO_BOX(combo))
                            : gtk_tree_view_get_model(GTK_TREE_VIEW(kelgtkListView(list)));
    return gtk_tree_model_iter_n_children(m, nullptr);
  }

  // The index starts at 0 while item numbers start at 1, so row(list, 2) is item "3". An index
  // without a row gives "(none)", which no test text equals.
  static std::string row(KelElement* list, int i)
  {
    GtkWidget* combo = kelgtkCombo(list);
    GtkTreeModel* m = combo ? gtk_combo_box_get_model(GTK_COMBO_BOX(combo))
                            : gtk_tree_view_get_model(GTK_TREE_VIEW(kelgtkListView(list)));
    GtkTreeIter it;
    if (!gtk_tree_model_iter_nth_child(m, &it, nullptr, i))
      return "(none)";
    gchar* t = nullptr;
    // The model hands out a newly allocated copy of the text, which is why it is freed below; -1
    // closes the column list. A row without text leaves t null, which both the string and g_free
    // allow for.
    gtk_tree_model_get(m, &it, 0, &t, -1);
    std::string s(t ? t : "");
    g_free(t);
    return s;
  }
};

} // namespace

TEST_F(KelSetters, VisibilityFollowsBoxesAndParents)
{
  KelElement* inside = KelButton("Dentro", nullptr);
  KelElement* other = KelButton("Outro", nullptr);
  KelElement* box = KelVbox(inside, nullptr);
  KelElement* lone = KelButton("Só", nullptr);
  shown(KelHbox(box, other, lone, nullptr));
  ASSERT_TRUE(visible(inside));

  // Only the exact name runs the setter.
  KelSetAttribute(other, "Visible", "NO");
  EXPECT_TRUE(visible(other));
  KelSetAttribute(other, "VISIBLE", "NO");
  EXPECT_FALSE(visible(other));

  // Hiding a box hides what is in it, although the button has no VISIBLE of its own.
  KelSetAttribute(box, "VISIBLE", "NO");
  EXPECT_FALSE(visible(inside));
  EXPECT_STREQ(kelGetInheritedAttribute(box, "DRV_VISIBLE"), "NO");
  KelSetAttribute(inside, "VISIBLE", "YES"); // its box is hidden: it stays hidden
  EXPECT_FALSE(visible(inside));
  KelSetAttribute(box, "VISIBLE", "YES");
  EXPECT_TRUE(visible(inside));

  KelSetAttribute(lone, "VISIBLE", "NO");
  EXPECT_FALSE(visible(lone));
  KelSetAttribute(lone, "VISIBLE", nullptr); // follows its parents, which say nothing: shown
  EXPECT_TRUE(visible(lone));
  // A value that is neither YES nor NO does not hide the button.
  KelSetAttribute(lone, "VISIBLE", "talvez");
  EXPECT_TRUE(visible(lone));
}

TEST_F(KelSetters, ListItemsByNumber)
{
  KelElement* list = KelList(nullptr);
  KelSetAttributes(list, "1=um, RASTERSIZE=80x90"); // room for the items to come
  KelElement* drop = KelList(nullptr);
  KelSetAttribute(drop, "DROPDOWN", "YES");
  KelElement* multi = KelList(nullptr);
  KelSetAttributes(multi, "MULTIPLE=YES, 1=a, 2=b, RASTERSIZE=80x90");
  shown(KelHbox(list, drop, multi, nullptr));

  // The list has one item, so setting the third must create two rows: item 2 as a single blank and
  // item 3 with the text.
  KelSetAttribute(list, "3", "tres"); // a blank item fills the gap
  ASSERT_EQ(rows(list), 3);
  EXPECT_EQ(row(list, 1), " ");
  EXPECT_EQ(row(list, 2), "tres");
  KelSetAttribute(list, "2", "dois");
  EXPECT_EQ(row(list, 1), "dois");
  KelSetAttribute(list, "VALUE", "3");
  EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "3");
  KelSetAttribute(list, "3", nullptr); // removes 3 and up, and the selection there
  EXPECT_EQ(rows(list), 2);
  // The stored selection has to go with its item, or it would point at a row that no longer
  // exists.
  EXPECT_EQ(kelTableGet(list->attributes, "LISTSEL_KELWIN"), nullptr);
  // Removing from the first item on empties the list.
  KelSetAttribute(list, "1", nullptr);
  EXPECT_EQ(rows(list), 0);

  // A drop-down always has an item chosen.
  KelSetAttribute(drop, "1", "primeiro");
  KelSetAttribute(drop, "2", "segundo");
  EXPECT_STREQ(KelGetAttribute(drop, "VALUE"), "1");
  KelSetAttribute(drop, "VALUE", "2");
  KelSetAttribute(drop, "2", "outro"); // replaced, still chosen
  EXPECT_STREQ(KelGetAttribute(drop, "VALUE"), "2");
  EXPECT_EQ(row(drop, 1), "outro");

  // A multiple list has one mark for each item, "+" for chosen and "-" for not; here b alone is
  // chosen.
  KelSetAttribute(multi, "VALUE", "-+");
  EXPECT_STREQ(KelGetAttribute(multi, "VALUE"), "-+");
  // Item 4 in a list of two also creates a blank item 3. Both new items come in unchosen, so "-+"
  // grows to "-+--" in the stored selection and in the widget.
  KelSetAttribute(multi, "4", "d");
  EXPECT_STREQ(kelGetInheritedAttribute(multi, "LISTSEL_KELWIN"), "-+--");
  EXPECT_STREQ(KelGetAttribute(multi, "VALUE"), "-+--");
}

// "REMOVEITEM" takes one item out: the rows after it and their records move up, the choice
// stays on its item (none when the chosen item went), an item out of range changes nothing, and
// the action leaves no record of its own.
TEST_F(KelSetters, RemoveItemMovesTheRestUp)
{
  KelElement* list = KelList(nullptr);
  KelSetAttributes(list, "1=a, 2=b, 3=c, 4=d, RASTERSIZE=80x90");
  KelElement* multi = KelList(nullptr);
  KelSetAttributes(multi, "MULTIPLE=YES, 1=a, 2=b, 3=c, RASTERSIZE=80x90");
  shown(KelHbox(list, multi, nullptr));
  // Joins each row's text with the attribute of the same item number, so "b=b" proves that the row
  // and its record moved together. The + 1 turns the row index into an item number.
  auto texts = [](KelElement* l) {
    std::string t;
    for (int i = 0; i < rows(l); ++i)
      t += row(l, i) + "=" + str(KelGetAttribute(l, std::to_string(i + 1).c_str())) + " ";
    return t;
  };

  // Item 3 is c. With item 1 gone c becomes item 2, so VALUE must change from "3" to "2" for the
  // choice to stay on it.
  KelSetAttribute(list, "VALUE", "3");
  KelStoreAttribute(list, "REMOVEITEM", "1");
  EXPECT_EQ(texts(list), "b=b c=c d=d ");
  EXPECT_EQ(KelGetAttribute(list, "4"), nullptr);
  EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "2");
  EXPECT_EQ(KelGetAttribute(list, "REMOVEITEM"), nullptr);
  // Now d goes, which stands after the chosen item: VALUE stays "2".
  KelStoreAttribute(list, "REMOVEITEM", "3");
  EXPECT_EQ(texts(list), "b=b c=c ");
  EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "2");
  // Removes the chosen c itself; "0" means that nothing is chosen.
  KelStoreAttribute(list, "REMOVEITEM", "2");
  EXPECT_EQ(texts(list), "b=b ");
  EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "0");
  // One item is left, so 5 is past the end and 0 before the start. Neither may touch it.
  KelStoreAttribute(list, "REMOVEITEM", "5");
  KelStoreAttribute(list, "REMOVEITEM", "0");
  EXPECT_EQ(texts(list), "b=b ");

  // Items a and c are chosen. Removing b takes the middle mark out, so "+-+" becomes "++" and both
  // choices survive.
  KelSetAttribute(multi, "VALUE", "+-+");
  KelStoreAttribute(multi, "REMOVEITEM", "2");
  EXPECT_EQ(texts(multi), "a=a c=c ");
  EXPECT_STREQ(KelGetAttribute(multi, "VALUE"), "++");
  EXPECT_STREQ(kelGetInheritedAttribute(multi, "LISTSEL_KELWIN"), "++");
}

TEST_F(KelSetters, ColoursReachTheChildrenWithoutTheirOwn)
{
  KelElement* plain = KelText(nullptr);
  KelElement* own = KelText(nullptr);
  KelSetAttribute(own, "BGCOLOR", "0 0 255");
  KelElement* title = KelLabel("Título");
  KelElement* d = shown(KelVbox(plain, own, title, nullptr), "200x100");
  // Set on the dialog, two levels above the fields. It reaches plain through the box, while own
  // keeps its blue.
  KelSetAttribute(d, "BGCOLOR", "255 0 0");
  KelSetAttribute(KelGetParent(plain), "TITLE", "caixa"); // not passed on: the label keeps its text
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(kelgtkWidget(title))), "Título");
  EXPECT_STREQ(KelGetAttribute(plain, "BGCOLOR"), "255 0 0");
  EXPECT_STREQ(KelGetAttribute(own, "BGCOLOR"), "0 0 255");
  GdkPixbuf* p = nullptr;
  // Reads the middle of an element from the latest picture; p is captured by reference, so each
  // new grab is seen. The colours compared with it have red in the low byte: "255 0 0" is 0x0000FF
  // and "0 0 255" is 0xFF0000.
  auto centre = [&](KelElement* e) {
    const GdkRectangle r = rectInWindow(kelgtkWidget(e));
    return pixel(p, r.x + r.width / 2, r.y + r.height / 2);
  };
  // The theme fades a field's background to its new colour.
  for (int i = 0; i < 100; ++i)
  {
    settle();
    if (p)
      g_object_unref(p);
    p = grab(d);
    if (centre(plain) == 0x0000FFu)
      break;
  }
  EXPECT_EQ(centre(plain), 0x0000FFu);
  EXPECT_EQ(centre(own), 0xFF0000u);
  EXPECT_EQ(pixel(p, 1, gdk_pixbuf_get_height(p) - 2), 0x0000FFu); // the dialog itself
  savePicture(p, "kel_setter_colours.png");
  g_object_unref(p);
}

TEST_F(KelSetters, RadioToggleTakesOverFromThePreviousOne)
{
  KelElement* a = KelToggle("A", nullptr);
  KelElement* b = KelToggle("B", nullptr);
  // The toggles need names because the radio's VALUE is the handle name of the toggle that is on.
  KelSetHandleName("sa", a);
  KelSetHandleName("sb", b);
  KelSetAttribute(a, "VALUE", "ON");
  KelElement* radio = KelRadio(KelVbox(a, b, nullptr));
  shown(radio);
  // Turning b on must turn a off in the widget and in the stored VALUE; both are checked below.
  KelSetAttribute(b, "VALUE", "ON");
  EXPECT_STREQ(KelGetAttribute(a, "VALUE"), "OFF");
  EXPECT_STREQ(KelGetAttribute(b, "VALUE"), "ON");
  EXPECT_STREQ(kelGetInheritedAttribute(a, "VALUE"), "OFF");
  // This attribute holds the element pointer itself, not text, so it is compared by address and
  // must not be read as a string.
  EXPECT_EQ(kelGetInheritedAttribute(radio, "WIN_LASTTOGGLE"), reinterpret_cast<char*>(b));
  KelSetAttribute(b, "VALUE", "ON"); // already on: nothing changes
  EXPECT_STREQ(KelGetAttribute(radio, "VALUE"), "sb");
  KelSetAttribute(radio, "VALUE", "sa");
  EXPECT_STREQ(KelGetAttribute(radio, "VALUE"), "sa");
}

TEST_F(KelSetters, CanvasScrollBarFromPosition)
{
  KelElement* cv = KelCanvas(nullptr);
  KelSetAttributes(cv, "SBH=YES, XMIN=0, XMAX=100, DX=10");
  shown(cv);
  KelSetAttribute(cv, "POSX", "50");
  GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(kelgtkScrollBar(cv, 1)));
  // The bar works on a scale of 30000 steps: position 50 of 0 to 100 gives 15000, and DX 10 of 100
  // gives a page of 3000.
  EXPECT_EQ(gtk_adjustment_get_value(a), 15000);
  EXPECT_EQ(gtk_adjustment_get_page_size(a), 3000);
  EXPECT_EQ(gtk_adjustment_get_lower(a), 1);
  KelSetAttribute(cv, "DX", "200"); // no setter of its own: the bar follows at the next position
  KelSetAttribute(cv, "POSX", "50");
  // 200 of 100 would be 60000, so the page is held at the full 30000. That leaves no room to move,
  // and the value falls back to the lower bound 1 even though POSX is 50.
  EXPECT_EQ(gtk_adjustment_get_page_size(a), 30000);
  EXPECT_EQ(gtk_adjustment_get_value(a), 1);
}

TEST_F(KelSetters, TextCaretSelectionAndEditing)
{
  KelElement* t = KelText("typed");
  KelSetAttribute(t, "VALUE", "abcdef");
  KelElement* m = KelMultiLine(nullptr);
  KelSetAttribute(m, "VALUE", "primeira linha\nab");
  shown(KelVbox(t, m, nullptr));
  // The action is stored as a name, so the function can be registered after the field was made and
  // shown.
  KelSetFunction("typed", KelToCallback(recordText));

  // Positions start at 1 and the end is not included: 2:4 in "abcdef" is "bc".
  KelSetAttribute(t, "SELECTION", "2:4");
  EXPECT_STREQ(KelGetAttribute(t, "SELECTION"), "2:4");
  EXPECT_STREQ(KelGetAttribute(t, "SELECTEDTEXT"), "bc");
  KelSetAttribute(t, "INSERT", "XY"); // replaces the selection, without the callback
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "aXYdef");
  // Caret 3 stands before the third character, between X and Y, which is where the next text goes
  // in.
  KelSetAttribute(t, "CARET", "3");
  EXPECT_STREQ(KelGetAttribute(t, "CARET"), "3");
  KelSetAttribute(t, "SELECTEDTEXT", "12"); // typed: the callback hears each character
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "aX12Ydef");
  // 49 and 50 are the codes of '1' and '2'. Each entry shows the text with that one character
  // added. There is no entry for INSERT, which confirms that it bypasses the callback.
  EXPECT_EQ(typed, (std::vector<std::string>{"49 [aX1Ydef]", "50 [aX12Ydef]"}));
  // In a single-line field the text is simply added at the end; the multiline below puts it on a
  // new line of its own.
  KelSetAttribute(t, "APPEND", "!");
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "aX12Ydef!");
  KelSetAttribute(t, "READONLY", "YES");
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(kelgtkWidget(t))));
  KelSetAttribute(t, "CARET", "6"); // a new value put the caret at the start
  KelSetAttribute(t, "SELECTEDTEXT", "z"); // typed into a read-only field all the same
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "aX12Yzdef!");
  // However the text got in, the field must be read-only again afterwards.
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(kelgtkWidget(t))));
  // GTK cuts an entry's text when its new maximum is shorter, so this comes after the checks on
  // the ten-character value.
  KelSetAttribute(t, "NC", "4");
  EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(kelgtkWidget(t))), 4);

  // A multiline: line and column, a line past the last is the end of the last line.
  KelSetAttribute(m, "CARET", "3,1");
  EXPECT_STREQ(KelGetAttribute(m, "CARET"), "2,3");
  KelSetAttribute(m, "CARET", "2,9"); // past the end of a short line: its end
  EXPECT_STREQ(KelGetAttribute(m, "CARET"), "2,3");
  KelSetAttribute(m, "CARET", "1,4");
  EXPECT_STREQ(KelGetAttribute(m, "CARET"), "1,4");
  KelSetAttribute(m, "SELECTION", "1,2:2,2");
  EXPECT_STREQ(KelGetAttribute(m, "SELECTION"), "1,2:2,2");
  EXPECT_STREQ(KelGetAttribute(m, "SELECTEDTEXT"), "rimeira linha\na");
  KelSetAttribute(m, "APPEND", "fim");
  EXPECT_STREQ(KelGetAttribute(m, "VALUE"), "primeira linha\nab\nfim");
  KelSetAttribute(m, "TABSIZE", "16");
  PangoTabArray* tabs = gtk_text_view_get_tabs(GTK_TEXT_VIEW(kelgtkWidget(m)));
  ASSERT_NE(tabs, nullptr);
  int cw = 0, ch = 0;
  kelgtkGetCharSize(m, &cw, &ch);
  PangoTabAlign align;
  gint at = 0;
  pango_tab_array_get_tab(tabs, 0, &align, &at);
  // A TABSIZE of 16 stands for four character widths (16 / 4). The width is asked from the driver,
  // so the check holds for whatever font is in use.
  EXPECT_EQ(at, 16 * cw / 4);
  // GTK returns a copy of the tab array, which the caller has to free.
  pango_tab_array_free(tabs);
  KelSetAttribute(m, "TABSIZE", nullptr);
  EXPECT_EQ(gtk_text_view_get_tabs(GTK_TEXT_VIEW(kelgtkWidget(m))), nullptr);
}

TEST_F(KelSetters, TitlesActiveStatesAndMenus)
{
  KelElement* b = KelButton("Abrir", nullptr);
  KelElement* l = KelLabel("Nome");
  KelElement* f = KelFrame(KelToggle("Opção", nullptr));
  KelElement* item = KelItem("Salvar", nullptr);
  KelElement* other = KelItem("Fechar", nullptr);
  // This menu is not passed to keep(), because the test destroys it itself at the end, once
  // another bar has replaced it.
  KelSetHandleName("menu1", KelMenu(item, nullptr));
  KelSetHandleName("menu2", keep(KelMenu(other, nullptr))); // destroyed after the dialog
  KelElement* d = keep(KelDialog(KelVbox(b, l, f, nullptr)));
  KelSetAttribute(d, "MENU", "menu1");
  showAndWait(d);

  KelSetAttribute(d, "TITLE", "Janela");
  KelSetAttribute(b, "TITLE", "&Fechar");
  KelSetAttribute(l, "TITLE", "Sobrenome");
  KelSetAttribute(f, "TITLE", "Grupo");
  KelSetAttribute(item, "TITLE", "Salvar como");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(kelgtkWidget(d))), "Janela");
  // "&" marks the access key in a title; GTK uses an underscore for that, so the setter has to
  // translate it.
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(kelgtkWidget(b))), "_Fechar");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(kelgtkWidget(l))), "Sobrenome");
  EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(kelgtkWidget(f))), "Grupo");
  // A GTK menu item has its text in a child label, so the check goes one widget down.
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(kelgtkWidget(item))))), "Salvar como");

  KelSetAttribute(b, "ACTIVE", "NO");
  EXPECT_STREQ(KelGetAttribute(b, "ACTIVE"), "NO");
  KelSetAttribute(item, "ACTIVE", "NO");
  EXPECT_FALSE(gtk_widget_get_sensitive(kelgtkWidget(item)));
  // An inactive item can still be switched on by the program.
  KelSetAttribute(item, "VALUE", "ON");
  EXPECT_STREQ(KelGetAttribute(item, "VALUE"), "ON");

  // Another menu bar.
  KelSetAttribute(d, "MENU", "menu2");
  EXPECT_EQ(item->nativeHandle, nullptr); // the old bar went with its widgets
  // The window keeps its current bar under this key. The checks below lead from the widget back to
  // menu2 and show that its item got a native widget without the dialog being shown again.
  GtkWidget* bar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(kelgtkWidget(d)), "kel-menubar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(kelgtkElementFromWindow(bar), KelGetHandle("menu2"));
  EXPECT_NE(other->nativeHandle, nullptr);
  KelDestroy(KelGetHandle("menu1"));
}

TEST_F(KelSetters, SizesZboxesSeparatorsAndFullScreen)
{
  KelElement* pa = KelButton("A", nullptr);
  KelElement* pb = KelButton("B", nullptr);
  KelSetHandleName("pa", pa);
  KelSetHandleName("pb", pb);
  KelElement* z = KelZbox(pa, pb, nullptr);
  KelElement* sep = KelLabel(nullptr);
  KelElement* d = shown(KelVbox(z, sep, nullptr), "300x200");
  EXPECT_STREQ(KelGetAttribute(d, "RASTERSIZE"), "300x200");
  // With no VALUE set, the zbox shows its first child and hides the other.
  EXPECT_TRUE(visible(pa));
  EXPECT_FALSE(visible(pb));
  // VALUE names the child to show by its handle name, which is why both buttons were given one.
  KelSetAttribute(z, "VALUE", "pb");
  EXPECT_FALSE(visible(pa));
  EXPECT_TRUE(visible(pb));

  KelSetAttribute(d, "RASTERSIZE", "320x210");
  EXPECT_STREQ(KelGetAttribute(d, "RASTERSIZE"), "320x210");
  KelSetAttribute(d, "SIZE", "100x40"); // the other kind of size goes
  EXPECT_EQ(kelTableGet(d->attributes, "RASTERSIZE"), nullptr);

  KelSetAttribute(sep, "SEPARATOR", "HORIZONTAL");
  // "x2" gives a height and no width: the line is 2 high and its length comes from EXPAND.
  EXPECT_STREQ(kelGetInheritedAttribute(sep, "RASTERSIZE"), "x2");
  EXPECT_STREQ(kelGetInheritedAttribute(sep, "EXPAND"), "HORIZONTAL");
  KelSetAttribute(sep, "SEPARATOR", nullptr);
  EXPECT_EQ(kelTableGet(sep->attributes, "RASTERSIZE"), nullptr);

  KelSetAttribute(d, "FULLSCREEN", "YES");
  EXPECT_STREQ(KelGetAttribute(d, "FULLSCREEN"), "YES");
  // Keeps the address of the saved state, not its contents. A second save would put the
  // full-screen state over the one to go back to; an unchanged pointer shows that it did not
  // happen.
  const void* saved = kelTableGet(d->attributes, "BEFOREFULLSCREEN");
  KelSetAttribute(d, "FULLSCREEN", "YES"); // the state of before is kept from the first time
  EXPECT_EQ(kelTableGet(d->attributes, "BEFOREFULLSCREEN"), saved);
  int sx, sy, sw, sh;
  kelgtkScreenRect(&sx, &sy, &sw, &sh);
  // The stored size has to match the screen's; the screen's position is fetched with it but not
  // checked.
  EXPECT_EQ(str(kelGetInheritedAttribute(d, "RASTERSIZE")), std::to_string(sw) + "x" + std::to_string(sh));
  EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(kelgtkWidget(d))));
  KelSetAttribute(d, "FULLSCREEN", "NO");
  EXPECT_STREQ(KelGetAttribute(d, "FULLSCREEN"), "NO");
  // Leaving full screen drops the screen-sized RASTERSIZE, and the SIZE set earlier is gone as
  // well.
  EXPECT_EQ(kelTableGet(d->attributes, "SIZE"), nullptr);
  EXPECT_EQ(kelTableGet(d->attributes, "RASTERSIZE"), nullptr);
}

TEST_F(KelSetters, FocusOrderSkipsWhatCannotTakeTheFocus)
{
  KelElement* text = KelText(nullptr);
  KelElement* off = KelButton("Inativo", nullptr);
  KelSetAttribute(off, "ACTIVE", "NO");
  KelElement* list = KelList(nullptr);
  KelSetAttribute(list, "1", "um");
  KelElement* label = KelLabel("Rótulo");
  shown(KelVbox(label, text, off, list, nullptr));

  // The inactive button between the two is passed over. The call also moves the focus itself, as
  // the next line checks, and answers with the element that got it.
  EXPECT_EQ(KelNextField(text), list);
  EXPECT_TRUE(gtk_widget_is_focus(kelgtkWidget(list)));
  EXPECT_EQ(KelNextField(list), text); // round to the first
  // Backwards from the first field goes round to the last; the label in front of it is no stop.
  EXPECT_EQ(KelPreviousField(text), list);
  EXPECT_EQ(KelPreviousField(list), text);
  EXPECT_EQ(KelPreviousField(off), text); // not a stop itself: the one before where it stands
  // Starting at an element that cannot take the focus works too: the search goes on from its place
  // in the tree.
  EXPECT_EQ(KelNextField(label), text);
}

TEST_F(KelSetters, ARadioIsOneStopAtItsSelectedToggle)
{
  KelElement* a = KelToggle("A", nullptr);
  KelElement* b = KelToggle("B", nullptr);
  KelElement* c = KelToggle("C", nullptr);
  KelSetAttribute(b, "VALUE", "ON");
  KelElement* before = KelButton("Antes", nullptr);
  KelElement* after = KelButton("Depois", nullptr);
  KelElement* d = shown(KelVbox(before, KelRadio(KelVbox(a, b, c, nullptr)), after, nullptr));
  // Showing a dialog gives the focus to its first field, or to the one "STARTFOCUS" names.
  EXPECT_TRUE(gtk_widget_is_focus(kelgtkWidget(before)));
  // Among the toggles of a radio only the one that is on can take the focus. Moving through the
  // dialog therefore goes from before to b, past a, and from b to after, past c.
  EXPECT_EQ(kelCanFocus(a), 0);
  EXPECT_EQ(kelCanFocus(b), 1);
  EXPECT_EQ(kelCanFocus(c), 0);
  EXPECT_EQ(KelNextField(before), b);
  EXPECT_EQ(KelNextField(b), after);
  EXPECT_EQ(KelPreviousField(after), b);
  // The starting field is chosen when the dialog is shown, so it is hidden and shown again for
  // STARTFOCUS to take effect.
  KelHide(d);
  KelSetHandleName("depois", after);
  KelSetAttribute(d, "STARTFOCUS", "depois");
  KelShow(d);
  EXPECT_TRUE(gtk_widget_is_focus(kelgtkWidget(after)));
}
