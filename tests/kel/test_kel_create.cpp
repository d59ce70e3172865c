// Native creation of every element class and the driver's getters on live widgets: a dialog
// holding one element of each class is mapped and shown, its widgets are checked, and a picture
// of it is saved. Runs under Xvfb.
#include "KelGuiFixture.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{

class KelCreate : public KelGuiFixture
{
protected:
  KelElement* named(const char* name, KelElement* e)
  {
    KelSetHandleName(name, e);
    return e;
  }

  KelElement* list(const char* attributes)
  {
    KelElement* l = KelList(nullptr);
    KelSetAttributes(l, "1=Primeiro, 2=Segundo, 3=Terceiro");
    if (attributes)
      KelSetAttributes(l, attributes);
    return l;
  }

  // One element of every class, in boxes, with a menu bar.
  void build()
  {
    saveA = KelItem("Save", "save_act");
    KelSetAttribute(saveA, "KEY", "K_a");
    saveZ = KelItem("Save", nullptr);
    KelSetAttribute(saveZ, "KEY", "K_z");
    grid = KelItem("Grade", nullptr);
    KelSetAttributes(grid, "VALUE=ON, ACTIVE=NO");
    subItem = KelItem("Um", nullptr);
    submenu = KelSubmenu("Mais", KelMenu(subItem, nullptr));
    separator = KelSeparator();
    menu = keep(named("create_menu", KelMenu(saveA, saveZ, separator, grid, submenu, nullptr)));

    canvas = KelCanvas(nullptr);
    KelSetAttributes(canvas, "RASTERSIZE=120x80, SCROLLBAR=YES, XMIN=0, XMAX=100, POSX=50, DX=10, BGCOLOR=\"40 110 170\"");
    button = KelButton("&Ok", nullptr);
    inactive = KelButton("Inativo", nullptr);
    KelSetAttribute(inactive, "ACTIVE", "NO");
    label = KelLabel("Rótulo\nsegunda linha");
    rule = KelLabel(nullptr);
    KelSetAttribute(rule, "SEPARATOR", "HORIZONTAL");
    text = KelText(nullptr);
    KelSetAttribute(text, "VALUE", "abcdef");
    multi = KelMultiLine(nullptr);
    KelSetAttribute(multi, "VALUE", "a\nbb, a linha mais larga");
    single = list(nullptr);
    multiple = list("MULTIPLE=YES, VALUE=+-+");
    dropdown = list("DROPDOWN=YES, VALUE=2");
    dropFirst = list("DROPDOWN=YES");
    editDrop = list("DROPDOWN=YES, EDITBOX=YES, VALUE=3");
    editOpen = list("EDITBOX=YES");
    check = KelToggle("Marca", nullptr);
    KelSetAttribute(check, "VALUE", "ON");
    a = named("create_a", KelToggle("A", nullptr));
    b = named("create_b", KelToggle("B", nullptr));
    c = named("create_c", KelToggle("C", nullptr));
    KelSetAttribute(b, "VALUE", "ON");
    radio = KelRadio(KelVbox(a, b, c, nullptr));
    x = named("create_x", KelToggle("X", nullptr));
    y = named("create_y", KelToggle("Y", nullptr));
    radioOff = KelRadio(KelVbox(x, y, nullptr));
    frame = KelFrame(KelVbox(check, text, nullptr));
    KelSetAttribute(frame, "TITLE", "Moldura");
    zA = named("create_za", KelLabel("a"));
    zB = named("create_zb", KelLabel("b"));
    zbox = KelZbox(zA, zB, nullptr);
    KelSetAttribute(zbox, "VALUE", "create_zb");
    fill = KelFill();

    dialog = keep(KelDialog(KelVbox(KelHbox(canvas, KelVbox(button, inactive, label, rule, nullptr), nullptr),
                                    KelHbox(frame, KelVbox(single, multiple, nullptr),
                                            KelVbox(dropdown, dropFirst, editDrop, editOpen, nullptr), nullptr),
                                    KelHbox(radio, radioOff, zbox, fill, multi, nullptr), nullptr)));
    KelSetAttributes(dialog, "TITLE=\"Todos os elementos\", MENU=create_menu, MARGIN=5x5, GAP=4");
  }

  KelElement *saveA, *saveZ, *grid, *subItem, *submenu, *separator, *menu;
  KelElement *canvas, *button, *inactive, *label, *rule, *text, *multi;
  KelElement *single, *multiple, *dropdown, *dropFirst, *editDrop, *editOpen;
  KelElement *check, *a, *b, *c, *radio, *x, *y, *radioOff, *frame, *zA, *zB, *zbox, *fill;
  KelElement* dialog;
};

std::string sizeText(int w, int h)
{
  char b[48];
  std::snprintf(b, sizeof b, "%dx%d", w, h);
  return b;
}

} // namespace

TEST_F(KelCreate, EveryClassBecomesItsWidget)
{
  build();
  ASSERT_EQ(KelMap(dialog), 0);

  EXPECT_TRUE(GTK_IS_WINDOW(kelgtkWidget(dialog)));
  EXPECT_TRUE(GTK_IS_MENU_BAR(kelgtkWidget(menu)));
  EXPECT_TRUE(GTK_IS_CHECK_MENU_ITEM(kelgtkWidget(saveA)));
  EXPECT_TRUE(GTK_IS_MENU_ITEM(kelgtkWidget(submenu)));
  EXPECT_TRUE(GTK_IS_MENU(kelgtkWidget(submenu->firstChild)));
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(kelgtkWidget(separator)));
  EXPECT_TRUE(GTK_IS_DRAWING_AREA(kelgtkWidget(canvas)));
  EXPECT_TRUE(GTK_IS_BUTTON(kelgtkWidget(button)));
  EXPECT_TRUE(GTK_IS_LABEL(kelgtkWidget(label)));
  EXPECT_TRUE(GTK_IS_SEPARATOR(kelgtkWidget(rule)));
  EXPECT_TRUE(GTK_IS_ENTRY(kelgtkWidget(text)));
  EXPECT_TRUE(GTK_IS_TEXT_VIEW(kelgtkWidget(multi)));
  EXPECT_TRUE(GTK_IS_TREE_VIEW(kelgtkWidget(single)));
  EXPECT_TRUE(GTK_IS_COMBO_BOX(kelgtkWidget(dropdown)));
  EXPECT_TRUE(GTK_IS_CHECK_BUTTON(kelgtkWidget(check)));
  EXPECT_TRUE(GTK_IS_RADIO_BUTTON(kelgtkWidget(a)));
  EXPECT_TRUE(GTK_IS_FRAME(kelgtkWidget(frame)));
  // Boxes, fills and radios live in their dialog's window.
  EXPECT_EQ(fill->nativeHandle, dialog->nativeHandle);
  EXPECT_EQ(radio->nativeHandle, dialog->nativeHandle);
  EXPECT_EQ(zbox->nativeHandle, dialog->nativeHandle);
  // Every widget leads back to its element.
  for (KelElement* e : {dialog, canvas, button, text, multi, single, editDrop, check, a, frame, saveA, submenu})
    EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(e)), e) << kelGetClassName(e);
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkEditBox(editDrop)), editDrop);
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkOuter(multi)), multi);
  // Frames do not hold their children: the children are placed in the client area too.
  EXPECT_EQ(gtk_widget_get_parent(kelgtkOuter(text)), kelgtkClientArea(dialog));

  // Menus: the labels and the command identifiers.
  EXPECT_STREQ(KelGetAttribute(saveA, "WIN_MENULABEL"), "S&ave");
  EXPECT_STREQ(KelGetAttribute(saveZ, "WIN_MENULABEL"), "Save");
  GtkWidget* saveLabel = gtk_bin_get_child(GTK_BIN(kelgtkWidget(saveA)));
  EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(saveLabel)), "S_ave");
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(saveLabel)), static_cast<guint>('a'));
  EXPECT_EQ(menu->slot, 10);
  EXPECT_EQ(saveA->slot, 11);
  EXPECT_EQ(kelgtkMenuIdElement(10), menu);
  EXPECT_EQ(kelgtkMenuIdElement(9), nullptr);
  EXPECT_EQ(KelGetDialog(saveA), dialog);
  EXPECT_STREQ(KelGetAttribute(grid, "VALUE"), "ON"); // checked and greyed
  EXPECT_FALSE(gtk_widget_get_sensitive(kelgtkWidget(grid)));
  EXPECT_STREQ(KelGetAttribute(saveA, "VALUE"), "OFF");

  // Radios: the toggle that is on, else the first, is the radio's last toggle.
  EXPECT_EQ(reinterpret_cast<KelElement*>(KelGetAttribute(radio, "WIN_LASTTOGGLE")), b);
  EXPECT_EQ(reinterpret_cast<KelElement*>(KelGetAttribute(radioOff, "WIN_LASTTOGGLE")), x);
  EXPECT_STREQ(KelGetAttribute(radio, "VALUE"), "create_b");
  EXPECT_EQ(KelGetAttribute(radioOff, "VALUE"), nullptr);
  EXPECT_STREQ(KelGetAttribute(a, "VALUE"), "OFF");
  EXPECT_STREQ(KelGetAttribute(b, "VALUE"), "ON");
  EXPECT_STREQ(KelGetAttribute(x, "VALUE"), "OFF");
  EXPECT_STREQ(KelGetAttribute(y, "VALUE"), "OFF");
  // Turning another toggle on turns the one before off.
  KelSetAttribute(c, "VALUE", "ON");
  EXPECT_STREQ(KelGetAttribute(b, "VALUE"), "OFF");
  EXPECT_STREQ(KelGetAttribute(radio, "VALUE"), "create_c");
  EXPECT_EQ(reinterpret_cast<KelElement*>(KelGetAttribute(radio, "WIN_LASTTOGGLE")), c);
  KelSetAttribute(radio, "VALUE", "create_a");
  EXPECT_STREQ(KelGetAttribute(radio, "VALUE"), "create_a");
  EXPECT_STREQ(KelGetAttribute(c, "VALUE"), "OFF");

  // The zbox shows the child its "VALUE" names.
  EXPECT_STREQ(KelGetAttribute(zA, "VISIBLE"), "NO");
  EXPECT_STREQ(KelGetAttribute(zbox, "VALUE"), "create_zb");

  // Canvas: a window of its own (made native when realized), both scroll bars set up.
  GtkWidget* hbar = kelgtkScrollBar(canvas, 1);
  ASSERT_NE(hbar, nullptr);
  ASSERT_NE(kelgtkScrollBar(canvas, 0), nullptr);
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(hbar));
  EXPECT_EQ(gtk_adjustment_get_value(adj), 15000);
  EXPECT_EQ(gtk_adjustment_get_page_size(adj), 3000);
  EXPECT_EQ(gtk_adjustment_get_lower(adj), 1);
  EXPECT_EQ(gtk_widget_get_has_window(kelgtkWidget(canvas)), TRUE);

  // Values of the controls as created.
  EXPECT_STREQ(KelGetAttribute(single, "VALUE"), "0");
  EXPECT_STREQ(KelGetAttribute(multiple, "VALUE"), "+-+");
  EXPECT_STREQ(KelGetAttribute(dropdown, "VALUE"), "2");
  EXPECT_STREQ(KelGetAttribute(dropFirst, "VALUE"), "1"); // a combo box selects its first item
  EXPECT_STREQ(KelGetAttribute(editDrop, "VALUE"), "Terceiro"); // an edit box answers its text
  EXPECT_STREQ(KelGetAttribute(text, "VALUE"), "abcdef");
  EXPECT_STREQ(KelGetAttribute(multi, "VALUE"), "a\nbb, a linha mais larga");
  EXPECT_STREQ(KelGetAttribute(check, "VALUE"), "ON");
  EXPECT_STREQ(KelGetAttribute(inactive, "ACTIVE"), "NO");
  EXPECT_STREQ(KelGetAttribute(button, "ACTIVE"), "YES");
  GtkWidget* okLabel = gtk_bin_get_child(GTK_BIN(kelgtkWidget(button)));
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(okLabel)), static_cast<guint>('o'));

  // While unshown, a control is not visible; its "RASTERSIZE" is the rectangle the layout gave.
  EXPECT_STREQ(KelGetAttribute(button, "VISIBLE"), "NO");
  EXPECT_EQ(str(KelGetAttribute(button, "RASTERSIZE")), sizeText(button->currentWidth, button->currentHeight));

  showAndWait(dialog);
  GdkPixbuf* shot = grab(dialog);
  ASSERT_NE(shot, nullptr);
  savePicture(shot, "kel_every_element.png");
  g_object_unref(shot);

  EXPECT_STREQ(KelGetAttribute(button, "VISIBLE"), "YES");
  EXPECT_STREQ(KelGetAttribute(zA, "VISIBLE"), "NO");
  EXPECT_STREQ(KelGetAttribute(zB, "VISIBLE"), "YES");
  EXPECT_STREQ(KelGetAttribute(dialog, "VISIBLE"), "YES");

  // Every control sits where the layout put it, at the size it gave.
  for (KelElement* e : {canvas, button, label, text, multi, single, multiple, dropdown, editOpen, check, a, frame})
  {
    const GdkRectangle r = rectInWindow(kelgtkOuter(e));
    const int menuHeight = kelgtkDecorHeight(dialog);
    EXPECT_EQ(r.x, e->x) << kelGetClassName(e);
    EXPECT_EQ(r.y, e->y + menuHeight) << kelGetClassName(e);
    EXPECT_EQ(str(KelGetAttribute(e, "RASTERSIZE")), sizeText(r.width, r.height)) << kelGetClassName(e);
  }
  // A dialog's "RASTERSIZE" is its client area; the window also holds the menu bar.
  GtkWidget* win = kelgtkWidget(dialog);
  EXPECT_GT(kelgtkDecorHeight(dialog), 0);
  EXPECT_EQ(str(KelGetAttribute(dialog, "RASTERSIZE")), sizeText(dialog->currentWidth, dialog->currentHeight));
  EXPECT_EQ(gtk_widget_get_allocated_height(win), dialog->currentHeight + kelgtkDecorHeight(dialog));
  // "DRAWSIZE" is the canvas's client area.
  GtkWidget* area = kelgtkWidget(canvas);
  EXPECT_EQ(str(KelGetAttribute(canvas, "DRAWSIZE")),
            sizeText(gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area)));
  // Only an OpenGL canvas needs an X window of its own; a plain canvas paints through its
  // dialog's, or what it paints would not show.
  EXPECT_FALSE(gdk_window_has_native(gtk_widget_get_window(area)));
  // "SIZE" in character units of the element's font.
  int cw, ch;
  kelgtkGetCharSize(button, &cw, &ch);
  EXPECT_EQ(str(KelGetAttribute(button, "SIZE")), sizeText(button->currentWidth * 4 / cw, button->currentHeight * 8 / ch));

  // Screen positions.
  int ox, oy;
  gdk_window_get_origin(gtk_widget_get_window(win), &ox, &oy);
  EXPECT_STREQ(KelGetAttribute(dialog, "X"), "20");
  EXPECT_STREQ(KelGetAttribute(dialog, "Y"), "20");
  EXPECT_EQ(KelGetInt(button, "X"), ox + button->x);
  EXPECT_EQ(KelGetInt(button, "Y"), oy + button->y + kelgtkDecorHeight(dialog));

  // Handles.
  char conid[40];
  std::snprintf(conid, sizeof conid, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                reinterpret_cast<uintptr_t>(canvas->nativeHandle));
  EXPECT_STREQ(KelGetAttribute(canvas, "CONID"), conid);
  EXPECT_EQ(KelGetAttribute(canvas, "WID"), reinterpret_cast<char*>(area));
  EXPECT_STREQ(KelGetAttribute(dialog, "FULLSCREEN"), "NO");

  // Carets and selections, 1-based.
  gtk_editable_select_region(GTK_EDITABLE(kelgtkWidget(text)), 1, 4);
  EXPECT_STREQ(KelGetAttribute(text, "CARET"), "2");
  EXPECT_STREQ(KelGetAttribute(text, "SELECTION"), "2:5");
  EXPECT_STREQ(KelGetAttribute(text, "SELECTEDTEXT"), "bcd");
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(kelgtkWidget(multi)));
  GtkTextIter from, to;
  gtk_text_buffer_get_iter_at_line_offset(buffer, &from, 0, 1);
  gtk_text_buffer_get_iter_at_line_offset(buffer, &to, 1, 1);
  gtk_text_buffer_select_range(buffer, &from, &to);
  EXPECT_STREQ(KelGetAttribute(multi, "CARET"), "1,2");
  EXPECT_STREQ(KelGetAttribute(multi, "SELECTION"), "1,2:2,2");
  EXPECT_STREQ(KelGetAttribute(multi, "SELECTEDTEXT"), "\nb");
  // While a text's callback runs, the driver steps aside for the element's own values (which
  // the driver sets in the element's table only).
  KelStoreAttribute(text, "IGNORE_DRIVER_KELWIN", "YES");
  kelStoreOwnAttribute(text, "VALUE", "antes");
  EXPECT_STREQ(KelGetAttribute(text, "VALUE"), "antes");
  EXPECT_EQ(KelGetAttribute(text, "CARET"), nullptr);
  KelStoreAttribute(text, "IGNORE_DRIVER_KELWIN", nullptr);
  EXPECT_STREQ(KelGetAttribute(text, "VALUE"), "abcdef");
  // "value" and "VALUE" are the same name to the getter.
  EXPECT_STREQ(KelGetAttribute(text, "value"), "abcdef");

  // Lists follow the user's selection.
  GtkTreeSelection* sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(kelgtkWidget(multiple)));
  gtk_tree_selection_unselect_all(sel);
  GtkTreePath* second = gtk_tree_path_new_from_indices(1, -1);
  gtk_tree_selection_select_path(sel, second);
  gtk_tree_path_free(second);
  EXPECT_STREQ(KelGetAttribute(multiple, "VALUE"), "-+-");
}

TEST_F(KelCreate, DefaultsByClass)
{
  build();
  ASSERT_EQ(KelMap(dialog), 0);
  KelElement* plain = KelCanvas(nullptr);
  KelAppend(fill->parent, plain);
  EXPECT_STREQ(KelGetAttribute(plain, "BGCOLOR"), "TRANSPARENT");
  const unsigned window = kelgtkSystemColor(kelgtkSystemColorNumber("COLOR_WINDOW"));
  char windowText[40];
  std::snprintf(windowText, sizeof windowText, "%u %u %u", window & 0xFF, (window >> 8) & 0xFF, (window >> 16) & 0xFF);
  EXPECT_STREQ(KelGetAttribute(single, "BGCOLOR"), windowText);
  EXPECT_STREQ(KelGetAttribute(text, "BGCOLOR"), windowText);
  EXPECT_STREQ(KelGetAttribute(dialog, "BGCOLOR"), kelgtkSystemColorText(15));
  EXPECT_STREQ(KelGetAttribute(button, "FGCOLOR"), kelgtkSystemColorText(kelgtkSystemColorNumber("COLOR_BTNTEXT")));
  EXPECT_STREQ(KelGetAttribute(label, "FGCOLOR"), kelgtkSystemColorText(kelgtkSystemColorNumber("COLOR_WINDOWTEXT")));
  EXPECT_EQ(KelGetAttribute(fill, "BGCOLOR"), nullptr);
  EXPECT_STREQ(KelGetAttribute(button, "EXPAND"), "NO");
  EXPECT_STREQ(KelGetAttribute(frame, "EXPAND"), "YES");
  EXPECT_STREQ(KelGetAttribute(canvas, "CURSOR"), "ARROW");
  EXPECT_STREQ(KelGetAttribute(text, "NC"), "32767");
  EXPECT_STREQ(KelGetAttribute(text, "DX"), "0.1");
  EXPECT_STREQ(KelGetAttribute(button, "BORDER"), "YES");
  EXPECT_STREQ(KelGetAttribute(single, "MULTIPLE"), "NO");
  // Every control was given the default font.
  EXPECT_STREQ(KelGetAttribute(button, "WINFONT"), KelGetGlobal("WIN_DEFAULTFONT"));
  EXPECT_STREQ(KelGetAttribute(button, "FONT"), KelGetGlobal("WIN_DEFAULTFONT"));
  EXPECT_NE(KelGetAttribute(button, "HFONT"), nullptr);
  // A canvas without a bar of a direction has its position there at "0.0".
  EXPECT_STREQ(kelGetInheritedAttribute(canvas, "POSX"), "50");
}

TEST_F(KelCreate, DrawSizeIsTheClientAreaBeforeAndAfterShowing)
{
  // The resize callbacks ask for "DRAWSIZE" before the widgets have their allocation.
  for (const char* attributes : {"SCROLLBAR=YES", "BORDER=NO", "SBH=YES, BORDER=NO", ""})
  {
    KelElement* cv = KelCanvas(nullptr);
    KelSetAttributes(cv, attributes);
    KelElement* d = keep(KelDialog(KelHbox(cv, KelButton("Ok", nullptr), nullptr)));
    KelSetAttribute(d, "RASTERSIZE", "301x157");
    ASSERT_EQ(KelMap(d), 0);
    const std::string before = str(KelGetAttribute(cv, "DRAWSIZE"));
    showAndWait(d);
    GtkWidget* area = kelgtkWidget(cv);
    EXPECT_EQ(before, sizeText(gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area)))
      << attributes;
    EXPECT_EQ(str(KelGetAttribute(cv, "DRAWSIZE")), before) << attributes;
    KelHide(d);
  }
}

TEST_F(KelCreate, CanvasScrollBarsByAttribute)
{
  struct Case
  {
    const char* attributes;
    bool horizontal, vertical;
  };
  const Case cases[] = {
    {"SBH=YES, SCROLLBAR=VERTICAL", true, true},
    {"SCROLLBAR=HORIZONTAL", true, false},
    {"SBV=YES", false, true},
    {"SCROLLBAR=yes", false, false}, // exact case
    {"SCROLLBAR=YES", true, true},
  };
  for (const Case& k : cases)
  {
    KelElement* cv = KelCanvas(nullptr);
    KelSetAttributes(cv, k.attributes);
    KelElement* d = keep(KelDialog(cv));
    ASSERT_EQ(KelMap(d), 0);
    EXPECT_EQ(kelgtkScrollBar(cv, 1) != nullptr, k.horizontal) << k.attributes;
    EXPECT_EQ(kelgtkScrollBar(cv, 0) != nullptr, k.vertical) << k.attributes;
    if (!k.vertical)
    {
      EXPECT_STREQ(kelGetInheritedAttribute(cv, "POSY"), "0.0") << k.attributes;
    }
    if (!k.horizontal)
    {
      EXPECT_STREQ(kelGetInheritedAttribute(cv, "POSX"), "0.0") << k.attributes;
    }
  }
  // A page wider than the range fills the bar and puts it at its start.
  KelElement* wide = KelCanvas(nullptr);
  KelSetAttributes(wide, "SBH=YES, XMIN=0, XMAX=100, POSX=50, DX=200");
  KelElement* d = keep(KelDialog(wide));
  ASSERT_EQ(KelMap(d), 0);
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(kelgtkScrollBar(wide, 1)));
  EXPECT_EQ(gtk_adjustment_get_page_size(adj), 30000);
  EXPECT_EQ(gtk_adjustment_get_value(adj), 1);
}

TEST_F(KelCreate, DialogOwnerAndBarePopup)
{
  KelElement* owner = keep(KelDialog(KelVbox(KelFill(), nullptr)));
  KelSetHandleName("create_owner", owner);
  KelElement* owned = keep(KelDialog(KelVbox(KelFill(), nullptr)));
  KelSetAttributes(owned, "PARENTDIALOG=create_owner, RASTERSIZE=100x50");
  ASSERT_EQ(KelMap(owned), 0);
  // The owner was never shown: it is mapped first.
  ASSERT_NE(kelgtkWidget(owner), nullptr);
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(kelgtkWidget(owned))), GTK_WINDOW(kelgtkWidget(owner)));

  KelElement* bare = keep(KelDialog(KelVbox(KelFill(), nullptr)));
  KelSetAttributes(bare, "MAXBOX=NO, MINBOX=NO, MENUBOX=NO, BORDER=NO, RESIZE=NO, RASTERSIZE=60x40");
  ASSERT_EQ(KelMap(bare), 0);
  EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(kelgtkWidget(bare))));
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(kelgtkWidget(bare))));
  showAndWait(bare);
  EXPECT_EQ(gtk_widget_get_allocated_width(kelgtkWidget(bare)), 60);
  EXPECT_EQ(gtk_widget_get_allocated_height(kelgtkWidget(bare)), 40);
}

TEST_F(KelCreate, DestroyingTakesEveryWidgetOutOfTheTable)
{
  build();
  ASSERT_EQ(KelMap(dialog), 0);
  GtkWidget* edit = kelgtkEditBox(editDrop);
  GtkWidget* item = kelgtkWidget(saveA);
  KelDetach(button);
  EXPECT_EQ(button->nativeHandle, nullptr);
  KelDestroy(button);
  owned.erase(std::find(owned.begin(), owned.end(), dialog));
  KelDestroy(dialog);
  EXPECT_EQ(kelgtkElementFromWindow(edit), nullptr);
  // The menu bar went with the dialog's window, and its command identifiers with it.
  EXPECT_EQ(menu->nativeHandle, nullptr);
  EXPECT_EQ(kelgtkMenuIdElement(10), nullptr);
  EXPECT_EQ(kelgtkMenuIdElement(11), nullptr);
  KelDestroy(menu);
  owned.erase(std::find(owned.begin(), owned.end(), menu));
  EXPECT_EQ(kelgtkElementFromWindow(item), nullptr);
}

namespace
{

// A control class whose element maps a button into its own canvas, as the tab control does
// with its pages.
int hostMap(KelElement* e, KelElement* parent)
{
  kelClassDefaultMap(e, parent);
  kelCallMap(e->firstChild, e);
  return 0;
}

void hostPosition(KelElement* e, int, int)
{
  KelElement* child = e->firstChild;
  kelLayoutNaturalSize(child);
  kelLayoutCurrentSize(child, child->naturalWidth, child->naturalHeight);
  kelLayoutPosition(child, 10, 7); // in the canvas's own pixels
  kelgtkUpdateLayout(child);
}

} // namespace

TEST_F(KelCreate, ControlsMappedIntoACanvas)
{
  KelClass* host = kelClassRegister("create_host", nullptr);
  ASSERT_NE(host, nullptr);
  kelClassSetMethod(host, "MAP", reinterpret_cast<KelMethod>(hostMap));
  kelClassSetMethod(host, "SETPOSITION", reinterpret_cast<KelMethod>(hostPosition));
  KelElement* e = kelClassCreateElement(host, nullptr);
  ASSERT_NE(e, nullptr);
  KelSetAttributes(e, "RASTERSIZE=150x90, BORDER=NO");
  KelElement* inner = KelButton("Dentro", nullptr);
  KelAppend(e, inner);
  KelElement* d = keep(KelDialog(KelVbox(e, nullptr)));
  KelSetAttribute(d, "MARGIN", "6x4");
  showAndWait(d);
  ASSERT_TRUE(GTK_IS_DRAWING_AREA(kelgtkWidget(e)));
  ASSERT_TRUE(GTK_IS_BUTTON(kelgtkWidget(inner)));
  const GdkRectangle canvasRect = rectInWindow(kelgtkWidget(e));
  const GdkRectangle buttonRect = rectInWindow(kelgtkWidget(inner));
  EXPECT_EQ(buttonRect.x, canvasRect.x + 10);
  EXPECT_EQ(buttonRect.y, canvasRect.y + 7);
  EXPECT_EQ(buttonRect.width, inner->currentWidth);
  EXPECT_TRUE(gtk_widget_is_visible(kelgtkWidget(inner)));
}

namespace
{

std::vector<KelElement*> canvasesMapped;

int recordCanvasMapped(KelElement* canvas)
{
  canvasesMapped.push_back(canvas);
  return KEL_RESULT_DEFAULT;
}

} // namespace

// Pages of a zbox mapped while deferring is on: the one shown gets its widgets with the dialog,
// the hidden ones when the zbox shows them or at KelMapDeferred, each in the place the layout
// gave it and its canvas told of its mapping; a dialog destroyed with pages still deferred
// leaves nothing behind.
TEST_F(KelCreate, HiddenZboxChildrenGetTheirWidgetsWhenShownOrLater)
{
  canvasesMapped.clear();
  KelSetFunction("record_canvas_mapped", KelToCallback(recordCanvasMapped));
  KelElement* buttons[3];
  KelElement* lists[3];
  KelElement* canvases[3];
  KelElement* pages[3];
  for (int i = 0; i < 3; ++i)
  {
    buttons[i] = KelButton(i == 0 ? "Primeira" : i == 1 ? "Segunda" : "Terceira", nullptr);
    lists[i] = list(nullptr);
    canvases[i] = KelCanvas(nullptr);
    KelSetAttributes(canvases[i], "RASTERSIZE=60x40, MAP_CB=record_canvas_mapped");
    pages[i] = named(i == 0 ? "page_a" : i == 1 ? "page_b" : "page_c", KelVbox(buttons[i], lists[i], canvases[i], nullptr));
  }
  KelElement* box = KelZbox(pages[0], pages[1], pages[2], nullptr);
  KelSetAttribute(box, "VALUE", "page_a");
  KelElement* d = keep(KelDialog(KelVbox(box, nullptr)));

  KelDeferHiddenChildren(1);
  ASSERT_EQ(KelMap(d), 0);
  KelDeferHiddenChildren(0);
  EXPECT_TRUE(GTK_IS_BUTTON(kelgtkWidget(buttons[0])));
  for (int i = 1; i < 3; ++i)
  {
    EXPECT_EQ(kelgtkWidget(buttons[i]), nullptr) << i;
    EXPECT_EQ(kelgtkWidget(lists[i]), nullptr) << i;
    EXPECT_GT(buttons[i]->currentWidth, 0) << "laid out all the same";
  }
  EXPECT_EQ(canvasesMapped, std::vector<KelElement*>{canvases[0]});
  showAndWait(d);
  // Mapping the dialog again leaves the hidden pages as they are.
  ASSERT_EQ(KelMap(d), 0);
  EXPECT_EQ(kelgtkWidget(buttons[2]), nullptr);

  // The zbox shows the third page: its widgets first, at the layout's places.
  KelSetAttribute(box, "VALUE", "page_c");
  settle();
  ASSERT_TRUE(GTK_IS_BUTTON(kelgtkWidget(buttons[2])));
  EXPECT_TRUE(gtk_widget_is_visible(kelgtkWidget(buttons[2])));
  EXPECT_FALSE(gtk_widget_is_visible(kelgtkWidget(buttons[0])));
  const GdkRectangle first = rectInWindow(kelgtkWidget(buttons[0]));
  const GdkRectangle third = rectInWindow(kelgtkWidget(buttons[2]));
  EXPECT_EQ(third.x, first.x);
  EXPECT_EQ(third.y, first.y);
  EXPECT_EQ(third.width, buttons[2]->currentWidth);
  EXPECT_EQ(third.height, buttons[2]->currentHeight);
  EXPECT_EQ(canvasesMapped, (std::vector<KelElement*>{canvases[0], canvases[2]}));
  EXPECT_EQ(kelgtkWidget(buttons[1]), nullptr);

  // The rest now; a second call finds nothing left.
  EXPECT_EQ(KelMapDeferred(), 1);
  EXPECT_EQ(KelMapDeferred(), 0);
  ASSERT_TRUE(GTK_IS_BUTTON(kelgtkWidget(buttons[1])));
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(buttons[1])));
  EXPECT_EQ(canvasesMapped.size(), 3u);
  KelSetAttribute(box, "VALUE", "page_b");
  settle();
  EXPECT_TRUE(gtk_widget_is_visible(kelgtkWidget(buttons[1])));
  EXPECT_TRUE(gtk_widget_is_visible(kelgtkWidget(lists[1])));
  EXPECT_FALSE(gtk_widget_is_visible(kelgtkWidget(buttons[2])));
  EXPECT_EQ(rectInWindow(kelgtkWidget(lists[1])).y - rectInWindow(kelgtkWidget(buttons[1])).y,
            rectInWindow(kelgtkWidget(lists[0])).y - rectInWindow(kelgtkWidget(buttons[0])).y);

  // A dialog destroyed while its hidden pages wait: nothing is left to map.
  KelElement* other = KelZbox(named("page_d", KelVbox(KelButton("D", nullptr), nullptr)),
                              named("page_e", KelVbox(KelButton("E", nullptr), nullptr)), nullptr);
  KelSetAttribute(other, "VALUE", "page_d");
  KelElement* d2 = KelDialog(KelVbox(other, nullptr));
  KelDeferHiddenChildren(1);
  ASSERT_EQ(KelMap(d2), 0);
  KelDeferHiddenChildren(0);
  KelDestroy(d2);
  EXPECT_EQ(KelMapDeferred(), 0);
}

namespace
{

// The labels of a GTK menu's entries in the menu's order ("-" a separator), a submenu's with its
// entries in braces.
std::string gtkEntries(GtkWidget* shell)
{
  std::string d;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = children; l; l = l->next)
  {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (!d.empty())
      d += "|";
    if (GTK_IS_SEPARATOR_MENU_ITEM(w))
    {
      d += "-";
      continue;
    }
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(w));
    d += GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "?";
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(w)))
      d += "{" + gtkEntries(sub) + "}";
  }
  g_list_free(children);
  return d;
}

} // namespace

// A popup menu's entries are in the order of its elements, a long submenu's too, and an entry
// added to a menu already made goes to its end. The command identifiers a destroyed menu held
// are given again, the lowest first, before new ones.
TEST_F(KelCreate, PopupMenuEntriesInOrderAndIdentifiersReused)
{
  const int n = 300;
  std::vector<KelElement*> items;
  std::string expected;
  for (int i = 0; i < n; ++i)
  {
    const std::string t = "tabela_" + std::to_string(i);
    items.push_back(KelItem(t.c_str(), nullptr));
    expected += (i ? "|" : "") + t;
  }
  items.push_back(nullptr);
  KelElement* first = KelItem("Renomear", nullptr);
  KelElement* menu = keep(KelMenu(KelSubmenu("Luts 1D", KelMenuFromArray(items.data())), first, KelSeparator(),
                                  KelItem("Visível", nullptr), nullptr));
  kelgtkCreatePopupMenu(menu);
  GtkWidget* shell = kelgtkWidget(menu);
  ASSERT_TRUE(shell && GTK_IS_MENU(shell));
  EXPECT_EQ(gtkEntries(shell), "Luts 1D{" + expected + "}|Renomear|-|Visível");
  KelAppend(menu, KelItem("Remover", nullptr));
  EXPECT_EQ(gtkEntries(shell), "Luts 1D{" + expected + "}|Renomear|-|Visível|Remover");
  // Many at once, after the entries the menu has, each still leading back to its element.
  KelElement* more[] = {KelItem("Salvar", nullptr), KelSeparator(), KelItem("Exportar", nullptr), nullptr};
  KelAppendArray(menu, more);
  EXPECT_EQ(gtkEntries(shell), "Luts 1D{" + expected + "}|Renomear|-|Visível|Remover|Salvar|-|Exportar");
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(more[2])), more[2]);
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(first)), first);
  // Each entry still leads back to its element.
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(items[0])), items[0]);
  EXPECT_EQ(kelgtkElementFromWindow(kelgtkWidget(items[n - 1])), items[n - 1]);

  // Identifiers: the menu, the submenu's menu and entries, then the menu's own entries.
  const int menuId = menu->slot, firstId = first->slot;
  EXPECT_GE(menuId, 10);
  EXPECT_EQ(kelgtkMenuIdElement(menuId), menu);
  EXPECT_EQ(kelgtkMenuIdElement(firstId), first);
  KelElement* other = keep(KelMenu(KelItem("Outro", nullptr), nullptr));
  kelgtkCreatePopupMenu(other);
  const int past = other->firstChild->slot;
  EXPECT_GT(past, firstId);
  // The two identifiers freed by a destroyed item and its menu's sibling come back lowest first.
  KelElement* second = first->nextSibling; // the separator
  const int secondId = second->slot;
  KelDestroy(second);
  KelDestroy(first);
  EXPECT_EQ(kelgtkMenuIdElement(firstId), nullptr);
  KelElement* again = keep(KelMenu(KelItem("a", nullptr), KelItem("b", nullptr), KelItem("c", nullptr), nullptr));
  kelgtkCreatePopupMenu(again);
  EXPECT_EQ(again->slot, std::min(firstId, secondId));
  EXPECT_EQ(again->firstChild->slot, std::max(firstId, secondId));
  EXPECT_GT(again->firstChild->nextSibling->slot, past); // none freed left: past the highest
  EXPECT_EQ(kelgtkMenuIdElement(again->slot), again);
}
