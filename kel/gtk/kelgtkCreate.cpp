// Native creation: mapping element trees to GTK widgets, the window table that leads from a
// widget back to its element, and the driver's reusable string buffer.
//
// A dialog is a GtkWindow holding its menu bar and its client area (a KelgtkArea), into which
// its controls are placed at the positions the layout computes. Controls are created one after
// the other in child order, each in the client area of the dialog being mapped: frames do not
// hold their children, and boxes, fills and radios have no widget of their own (their handle
// is the dialog's window). A control class may map elements into its own canvas: they go to a
// layer above the canvas's drawing area.
//
// Widgets are made before the layout runs: they take the element's present rectangle (empty
// before the first layout) and the layout then moves and sizes them.
//
// While deferring is on (KelDeferHiddenChildren), a zbox leaves its hidden children without
// widgets: they are made by KelMapDeferred, or as soon as the zbox is to show one of them, in
// the place the layout gave them. Their elements, attributes and layout are there all along.
#include "kelgtkint.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

KelTable* windowTable = nullptr; // GtkWidget -> element

// Creation state: the widget into which controls go (a dialog's window, or a canvas's drawing
// area while a control class maps into it) and the element being mapped as their dialog.
GtkWidget* currentParent = nullptr;
KelElement* currentDialog = nullptr;

// Radios: while a radio's children are created, its toggles join one group. The group has a
// hidden member, checked while none of the toggles is, since GTK keeps one member of a group
// checked.
bool inRadio = false;
bool groupPending = false;        // no toggle of the radio created yet
KelElement* firstToggle = nullptr; // the first toggle of the radio being created
GtkWidget* radioNone = nullptr;

KelgtkCanvasHook canvasHook = nullptr; // see kelgtkSetCanvasHook

bool deferHidden = false;
std::vector<KelElement*> deferredChildren; // hidden zbox children without widgets yet, in order

char* stringBuffer = nullptr;
int stringCapacity = 0;

const char kClientKey[] = "kel-client-area";
const char kOuterKey[] = "kel-outer";
const char kOverlayKey[] = "kel-overlay";
const char kHostKey[] = "kel-host";
const char kBarKey[2][12] = {"kel-vbar", "kel-hbar"};
const char kListViewKey[] = "kel-list-view";
const char kComboKey[] = "kel-combo";
const char kEditKey[] = "kel-edit";
const char kRadioNoneKey[] = "kel-radio-none";
const char kMenuBarKey[] = "kel-menubar";
const char kOwnOwnerKey[] = "kel-own-owner";
const char kTextLimitKey[] = "kel-text-limit";

struct CreationState
{
  GtkWidget* parent;
  KelElement* dialog;
};

CreationState saveState()
{
  return CreationState{currentParent, currentDialog};
}

void restoreState(const CreationState& s)
{
  currentParent = s.parent;
  currentDialog = s.dialog;
}

void mapChildren(KelElement* e)
{
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
    kelgtkMapElement(c);
}

bool isOneOfCreate(const char* cls, std::initializer_list<const char*> names)
{
  for (const char* n : names)
  {
    if (cls == n)
      return true;
  }
  return false;
}

bool isExactlyCreate(const char* v, const char* word)
{
  return v && std::strcmp(v, word) == 0;
}

// "NO" or "OFF" (any case).
bool isNoOrOffCreate(const char* v)
{
  return v && (!kelStrEqualNoCase(v, "NO") || !kelStrEqualNoCase(v, "OFF"));
}

bool hidden(KelElement* e)
{
  return kelGetBoolean(e, "VISIBLE") == 0;
}

std::string validTextCreate(const char* text)
{
  if (!text)
    return std::string();
  gchar* v = g_utf8_make_valid(text, -1);
  std::string s(v);
  g_free(v);
  return s;
}

// Image elements that a control names are given their native form first.
void mapImage(KelElement* e, const char* name)
{
  KelElement* img = KelGetHandle(KelGetAttribute(e, name));
  if (img && img->className == KEL_CLASS_IMAGE && !img->nativeHandle)
    kelgtkMapElement(img);
}

void markKel(GtkWidget* w)
{
  gtk_style_context_add_class(gtk_widget_get_style_context(w), "kel");
}

// The container a control is created in: that of the native parent, else that of its dialog.
GtkWidget* hostFor(KelElement* e)
{
  GtkWidget* host = kelgtkHostArea(currentParent);
  if (!host)
    host = kelgtkClientArea(currentDialog);
  if (!host)
    host = kelgtkClientArea(KelGetDialog(e));
  return host;
}

// Registers the control's widgets, puts its outer widget into the native parent at the
// element's rectangle and shows it unless the element is hidden.
void placeControl(KelElement* e, GtkWidget* handle, GtkWidget* outer, bool visible)
{
  kelgtkSetOuter(handle, outer);
  e->nativeHandle = handle;
  kelgtkRegisterWindow(handle, e);
  if (outer != handle)
    kelgtkRegisterWindow(outer, e);
  markKel(handle);
  if (outer != handle)
    markKel(outer);
  kelgtkAreaPut(hostFor(e), outer);
  kelgtkAreaPlace(outer, e->x, e->y, e->currentWidth, e->currentHeight);
  if (visible)
    gtk_widget_show(outer);
}

void disableUnlessActive(KelElement* e)
{
  if (kelgtkAttributeBoolean(e, "ACTIVE") == 0)
    gtk_widget_set_sensitive(kelgtkOuter(e), FALSE);
}

// Common steps after the class's own: fonts, icon, tip, topmost, full screen.
void commonSteps(KelElement* e)
{
  const char* cls = e->className;
  const char* font = kelGetInheritedAttribute(e, "FONT");
  if (font)
    kelgtkRecordFont(e, std::string(font).c_str());
  const char* winfont = kelGetInheritedAttribute(e, "WINFONT");
  if (winfont)
    kelgtkSetWinFont(e, "WINFONT", std::string(winfont).c_str());
  else
    kelgtkDefaultFont(e);
  if (cls == KEL_CLASS_DIALOG)
  {
    const char* icon = kelGetInheritedAttribute(e, "ICON");
    if (icon)
      kelgtkCallSetter(e, "ICON", std::string(icon).c_str());
  }
  const char* tip = kelGetInheritedAttribute(e, "TIP");
  if (tip && e->nativeHandle && !isOneOfCreate(cls, {KEL_CLASS_FILL, KEL_CLASS_HBOX, KEL_CLASS_VBOX, KEL_CLASS_FRAME}))
    kelgtkCallSetter(e, "TIP", std::string(tip).c_str());
  if (cls == KEL_CLASS_DIALOG)
  {
    const char* topmost = kelGetInheritedAttribute(e, "TOPMOST");
    kelgtkCallSetter(e, "TOPMOST", topmost ? std::string(topmost).c_str() : nullptr);
    kelgtkReapplyAttribute(e, "FULLSCREEN");
  }
}

// Dialogs.

void decorateOnRealize(GtkWidget* w, gpointer)
{
  if (KelElement* e = kelgtkElementFromWindow(w))
    kelgtkDecorateDialog(e);
}

void clientResized(GtkWidget*, int width, int height, gpointer window)
{
  KelElement* dialog = kelgtkElementFromWindow(window);
  if (dialog)
    kelgtkDialogResize(dialog, width, height);
}

} // namespace

GtkWidget* kelgtkDialogMenuBar(KelElement* e)
{
  KelElement* menu = KelGetHandle(kelGetInheritedAttribute(e, "MENU"));
  if (!menu || menu->className != KEL_CLASS_MENU)
    return nullptr;
  kelSetOwnAttribute(menu, "KELWIN_DIALOG", reinterpret_cast<const char*>(e));
  menu->parent = e;
  kelgtkCreateNative(menu);
  GtkWidget* bar = kelgtkWidget(menu);
  return bar && GTK_IS_MENU_BAR(bar) && !gtk_widget_get_parent(bar) ? bar : nullptr;
}

namespace
{

void createDialog(KelElement* e)
{
  const bool caption = kelTableGet(e->attributes, "TITLE") || !isNoOrOffCreate(KelGetAttribute(e, "MAXBOX")) ||
                       !isNoOrOffCreate(KelGetAttribute(e, "MINBOX")) || !isNoOrOffCreate(KelGetAttribute(e, "MENUBOX"));
  GtkWidget* menuBar = kelgtkDialogMenuBar(e);

  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  markKel(win);
  // A window without a caption has no frame of the window manager at all.
  gtk_window_set_decorated(GTK_WINDOW(win), caption ? TRUE : FALSE);
  gtk_window_set_resizable(GTK_WINDOW(win), isNoOrOffCreate(KelGetAttribute(e, "RESIZE")) ? FALSE : TRUE);
  const std::string title = validTextCreate(static_cast<const char*>(kelTableGet(e->attributes, "TITLE")));
  gtk_window_set_title(GTK_WINDOW(win), title.c_str());

  GtkWindow* owner = nullptr;
  KelElement* parentDialog = KelGetHandle(KelGetAttribute(e, "PARENTDIALOG"));
  if (parentDialog && parentDialog->className == KEL_CLASS_DIALOG && parentDialog != e)
  {
    if (!parentDialog->nativeHandle)
      KelMap(parentDialog);
    GtkWidget* p = kelgtkWidget(parentDialog);
    owner = p && GTK_IS_WINDOW(p) ? GTK_WINDOW(p) : nullptr;
  }
  else if (!KelGetAttribute(e, "PARENTDIALOG"))
  {
    void* native = KelGetAttribute(e, "NATIVEPARENT");
    if (native && G_TYPE_CHECK_INSTANCE_TYPE(native, GTK_TYPE_WINDOW))
      owner = GTK_WINDOW(native);
  }
  if (owner)
  {
    gtk_window_set_transient_for(GTK_WINDOW(win), owner);
    g_object_set_data(G_OBJECT(win), kOwnOwnerKey, owner);
    if (kelGetBoolean(e, "TOOLBOX") == 1)
      gtk_window_set_type_hint(GTK_WINDOW(win), GDK_WINDOW_TYPE_HINT_UTILITY);
  }
  if (isNoOrOffCreate(KelGetAttribute(e, "ACTIVE")))
    gtk_widget_set_sensitive(win, FALSE);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  if (menuBar)
    gtk_box_pack_start(GTK_BOX(column), menuBar, FALSE, FALSE, 0);
  GtkWidget* client = kelgtkAreaNew();
  gtk_box_pack_start(GTK_BOX(column), client, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(win), column);
  gtk_widget_show(column);
  gtk_widget_show(client);
  g_object_set_data(G_OBJECT(win), kClientKey, client);
  g_object_set_data(G_OBJECT(win), kMenuBarKey, menuBar);
  kelgtkAreaOnResize(client, clientResized, win);
  kelgtkAreaSetSize(client, e->currentWidth, e->currentHeight);
  gtk_window_set_default_size(GTK_WINDOW(win), e->currentWidth + kelgtkDecorWidth(e) > 0 ? e->currentWidth + kelgtkDecorWidth(e) : 1,
                              e->currentHeight + kelgtkDecorHeight(e) > 0 ? e->currentHeight + kelgtkDecorHeight(e) : 1);
  g_signal_connect(win, "realize", G_CALLBACK(decorateOnRealize), nullptr);
  // A destruction the toolkit made of an earlier window is over: the new window's own
  // destruction is told apart again.
  kelSetOwnAttribute(e, "NOT_WM_DESTROY", nullptr);
  e->nativeHandle = win;
  kelgtkRegisterWindow(win, e);

  const CreationState outer = saveState();
  currentParent = win;
  currentDialog = e;
  mapChildren(e);
  restoreState(outer);

  kelgtkSetClassBackground(e);
  kelgtkApplyCursor(e);
  kelgtkReapplyAttribute(e, "TRAY");
  kelgtkReapplyAttribute(e, "TRAYTIP");
  kelgtkReapplyAttribute(e, "TRAYIMAGE");
}

// Canvases.

void ensureNative(GtkWidget* w, gpointer)
{
  // A window of its own on the X server, to which OpenGL can bind.
  GdkWindow* win = gtk_widget_get_window(w);
  if (win)
    gdk_window_ensure_native(win);
}

void createCanvas(KelElement* e)
{
  const bool hbar = kelgtkCanvasHasBar(e, 1) != 0;
  const bool vbar = kelgtkCanvasHasBar(e, 0) != 0;

  GtkWidget* area = gtk_drawing_area_new();
  if (canvasHook)
    canvasHook(e, area);
  gtk_widget_set_can_focus(area, TRUE);
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
  // Only the OpenGL canvases (made through the hook) need an X window of their own: GTK does not
  // show what it paints into the native window of any other canvas.
  if (canvasHook)
    g_signal_connect(area, "realize", G_CALLBACK(ensureNative), nullptr);
  gtk_widget_set_hexpand(area, TRUE);
  gtk_widget_set_vexpand(area, TRUE);
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), area);
  gtk_widget_set_hexpand(overlay, TRUE);
  gtk_widget_set_vexpand(overlay, TRUE);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_attach(GTK_GRID(grid), overlay, 0, 0, 1, 1);
  GtkWidget* bars[2] = {nullptr, nullptr};
  if (vbar)
  {
    bars[0] = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, gtk_adjustment_new(1, 1, 30001, 1, 1, 1));
    gtk_grid_attach(GTK_GRID(grid), bars[0], 1, 0, 1, 1);
  }
  if (hbar)
  {
    bars[1] = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, gtk_adjustment_new(1, 1, 30001, 1, 1, 1));
    gtk_grid_attach(GTK_GRID(grid), bars[1], 0, 1, 1, 1);
  }
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), isNoOrOffCreate(KelGetAttribute(e, "BORDER")) ? GTK_SHADOW_NONE : GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(frame), grid);
  gtk_widget_show_all(grid);
  g_object_set_data(G_OBJECT(area), kOverlayKey, overlay);
  placeControl(e, area, frame, !hidden(e));
  for (int i = 0; i < 2; ++i)
  {
    g_object_set_data(G_OBJECT(area), kBarKey[i], bars[i]);
    if (bars[i])
      kelgtkRegisterWindow(bars[i], e);
  }

  kelgtkSetClassBackground(e);
  kelgtkApplyCursor(e);
  static char zero[] = "0.0";
  if (hbar)
    kelgtkSetScrollBar(e, 1);
  else
    KelSetAttribute(e, "POSX", zero);
  if (vbar)
    kelgtkSetScrollBar(e, 0);
  else
    KelSetAttribute(e, "POSY", zero);
  if (kelGetBoolean(e, "ACTIVE") == 0)
    gtk_widget_set_sensitive(frame, FALSE);
}

// Buttons, labels, frames.

void createButton(KelElement* e)
{
  mapImage(e, "IMAGE");
  mapImage(e, "IMINACTIVE");
  mapImage(e, "IMPRESS");
  const char* title = KelGetAttribute(e, "TITLE");
  GtkWidget* b;
  if (title)
  {
    gchar* m = kelgtkMnemonic(validTextCreate(title).c_str());
    b = gtk_button_new_with_mnemonic(m);
    g_free(m);
  }
  else
    b = gtk_button_new();
  gtk_widget_set_can_focus(b, TRUE);
  placeControl(e, b, b, !hidden(e));
  kelgtkFitButtonTitle(e);
  disableUnlessActive(e);
}

void createLabel(KelElement* e)
{
  const char* separator = kelGetInheritedAttribute(e, "SEPARATOR");
  GtkWidget* w;
  bool insensitive = false;
  if (isExactlyCreate(separator, "HORIZONTAL") || isExactlyCreate(separator, "VERTICAL"))
    w = gtk_separator_new(isExactlyCreate(separator, "HORIZONTAL") ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL);
  else if (KelGetAttribute(e, "IMAGE"))
  {
    // An image label: a surface that the image painter draws on; it takes no input.
    mapImage(e, "IMAGE");
    w = gtk_drawing_area_new();
    insensitive = true;
  }
  else
  {
    gchar* m = kelgtkMnemonic(validTextCreate(KelGetAttribute(e, "TITLE")).c_str());
    w = gtk_label_new_with_mnemonic(m);
    g_free(m);
    const char* a = KelGetAttribute(e, "ALIGNMENT");
    float x = 0.0f;
    GtkJustification j = GTK_JUSTIFY_LEFT;
    if (isExactlyCreate(a, "ARIGHT"))
    {
      x = 1.0f;
      j = GTK_JUSTIFY_RIGHT;
    }
    else if (isExactlyCreate(a, "ACENTER"))
    {
      x = 0.5f;
      j = GTK_JUSTIFY_CENTER;
    }
    gtk_label_set_xalign(GTK_LABEL(w), x);
    gtk_label_set_yalign(GTK_LABEL(w), 0.0f);
    gtk_label_set_justify(GTK_LABEL(w), j);
  }
  placeControl(e, w, w, !hidden(e));
  if (insensitive)
    gtk_widget_set_sensitive(w, FALSE);
  else
    disableUnlessActive(e);
  const char* font = kelGetInheritedAttribute(e, "FONT");
  if (font)
    kelgtkRecordFont(e, std::string(font).c_str());
}

void createFrame(KelElement* e)
{
  const char* title = static_cast<const char*>(kelTableGet(e->attributes, "TITLE"));
  GtkWidget* f = gtk_frame_new(nullptr);
  if (title)
  {
    gchar* m = kelgtkMnemonic(validTextCreate(title).c_str());
    GtkWidget* label = gtk_label_new_with_mnemonic(m);
    g_free(m);
    gtk_widget_show(label);
    gtk_frame_set_label_widget(GTK_FRAME(f), label);
  }
  gtk_frame_set_shadow_type(GTK_FRAME(f), GTK_SHADOW_ETCHED_IN);
  placeControl(e, f, f, !hidden(e));
  disableUnlessActive(e);
}

// Texts.

int textLimit(KelElement* e)
{
  const char* nc = kelGetInheritedAttribute(e, "NC");
  if (!nc)
    return -1;
  long n = std::strtol(nc, nullptr, 10);
  return n <= 0 ? 0 : (n > 65535 ? 65535 : static_cast<int>(n));
}

void limitInsert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer)
{
  const int limit = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(buffer), kTextLimitKey));
  if (limit <= 0)
    return;
  const glong have = gtk_text_buffer_get_char_count(buffer);
  const glong adding = g_utf8_strlen(text, length);
  if (have + adding <= limit)
    return;
  g_signal_stop_emission_by_name(buffer, "insert-text");
  const glong room = limit - have;
  if (room <= 0)
    return;
  const gchar* end = g_utf8_offset_to_pointer(text, room);
  g_signal_handlers_block_by_func(buffer, reinterpret_cast<gpointer>(limitInsert), nullptr);
  gtk_text_buffer_insert(buffer, location, text, static_cast<gint>(end - text));
  g_signal_handlers_unblock_by_func(buffer, reinterpret_cast<gpointer>(limitInsert), nullptr);
}

void createText(KelElement* e)
{
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
  const char* value = static_cast<const char*>(kelTableGet(e->attributes, "VALUE"));
  gtk_entry_set_text(GTK_ENTRY(entry), validTextCreate(value).c_str());
  const int limit = textLimit(e);
  if (limit >= 0)
    gtk_entry_set_max_length(GTK_ENTRY(entry), limit);
  if (kelGetBoolean(e, "READONLY") == 1)
    gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
  gtk_widget_set_can_focus(entry, TRUE);
  placeControl(e, entry, entry, !hidden(e));
  disableUnlessActive(e);
}

void createMultiline(KelElement* e)
{
  GtkWidget* view = gtk_text_view_new();
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_NONE);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  const char* value = static_cast<const char*>(kelTableGet(e->attributes, "VALUE"));
  gtk_text_buffer_set_text(buffer, validTextCreate(value).c_str(), -1);
  const int limit = textLimit(e);
  if (limit > 0)
    kelgtkLimitText(view, limit);
  if (kelGetBoolean(e, "READONLY") == 1)
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_widget_show(view);
  placeControl(e, view, scrolled, !hidden(e));
  disableUnlessActive(e);
  const char* tab = kelGetInheritedAttribute(e, "TABSIZE");
  if (tab)
    kelgtkCallSetter(e, "TABSIZE", std::string(tab).c_str());
}

// Lists.

void editFollowsSelection(GtkTreeSelection* selection, gpointer entry)
{
  KelgtkQuiet quiet; // the program's edit, not the user's
  GtkTreeModel* model = nullptr;
  GtkTreeIter it;
  if (!gtk_tree_selection_get_selected(selection, &model, &it))
    return;
  gchar* text = nullptr;
  gtk_tree_model_get(model, &it, 0, &text, -1);
  gtk_entry_set_text(GTK_ENTRY(entry), text ? text : "");
  g_free(text);
}

void createList(KelElement* e)
{
  const bool dropdown = kelGetBoolean(e, "DROPDOWN") == 1;
  const bool editbox = kelGetBoolean(e, "EDITBOX") == 1;
  const bool multiple = kelGetBoolean(e, "MULTIPLE") == 1;

  GtkWidget* handle = nullptr;
  GtkWidget* outer = nullptr;
  GtkWidget* edit = nullptr;
  GtkWidget* combo = nullptr;
  GtkWidget* view = nullptr;
  if (dropdown)
  {
    combo = editbox ? gtk_combo_box_text_new_with_entry() : gtk_combo_box_text_new();
    handle = outer = combo;
    if (editbox)
    {
      edit = gtk_bin_get_child(GTK_BIN(combo));
      gtk_entry_set_width_chars(GTK_ENTRY(edit), 1);
    }
  }
  else
  {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    gtk_tree_view_set_enable_search(GTK_TREE_VIEW(view), FALSE);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    gtk_cell_renderer_set_padding(cell, 2, 0); // one line of text per item, as tall as the font
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", cell, "text", 0, nullptr);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)),
                                multiple && !editbox ? GTK_SELECTION_MULTIPLE : GTK_SELECTION_SINGLE);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // No horizontal bar, and items wider than the list are cut.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_EXTERNAL, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_widget_show(view);
    handle = view;
    outer = scrolled;
    if (editbox)
    {
      // An edit box above an open list, which puts the chosen item into it.
      edit = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(edit), 1);
      GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_box_pack_start(GTK_BOX(column), edit, FALSE, FALSE, 0);
      gtk_box_pack_start(GTK_BOX(column), scrolled, TRUE, TRUE, 0);
      gtk_widget_show(edit);
      gtk_widget_show(scrolled);
      g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), "changed", G_CALLBACK(editFollowsSelection),
                       edit);
      outer = column;
    }
  }
  if (view)
    g_object_set_data(G_OBJECT(handle), kListViewKey, view);
  if (combo)
    g_object_set_data(G_OBJECT(handle), kComboKey, combo);
  g_object_set_data(G_OBJECT(handle), kEditKey, edit);
  placeControl(e, handle, outer, kelgtkAttributeBoolean(e, "VISIBLE") != 0);
  if (view && outer != gtk_widget_get_parent(view))
    kelgtkRegisterWindow(gtk_widget_get_parent(view), e);

  // Items "1", "2", "3" ... up to the first number without a value.
  int count = 0;
  for (int n = 1;; ++n)
  {
    char name[16];
    std::snprintf(name, sizeof name, "%d", n);
    const char* text = kelGetInheritedAttribute(e, name);
    if (!text)
      break;
    const std::string item = validTextCreate(text);
    if (combo)
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), item.c_str());
    else
    {
      GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view)));
      GtkTreeIter it;
      gtk_list_store_append(store, &it);
      gtk_list_store_set(store, &it, 0, item.c_str(), -1);
    }
    ++count;
  }

  // The selection: "+" and "-" per item for a multiple list, else an item number.
  const char* value = static_cast<const char*>(kelTableGet(e->attributes, "VALUE"));
  if (multiple && view && !editbox)
  {
    GtkTreeSelection* sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    for (int i = 0; value && value[i] && i < count; ++i)
    {
      if (value[i] == '+')
      {
        GtkTreePath* path = gtk_tree_path_new_from_indices(i, -1);
        gtk_tree_selection_select_path(sel, path);
        gtk_tree_path_free(path);
      }
    }
  }
  else
  {
    int n = 0;
    const bool numbered = value && std::sscanf(value, "%d", &n) == 1;
    if (combo)
    {
      if (numbered && n >= 1 && n <= count)
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), n - 1);
      else if (!value && count > 0)
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
      else if (value && !numbered && edit)
        gtk_entry_set_text(GTK_ENTRY(edit), validTextCreate(value).c_str());
    }
    else if (numbered && n >= 1 && n <= count)
    {
      GtkTreePath* path = gtk_tree_path_new_from_indices(n - 1, -1);
      gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), path);
      gtk_tree_path_free(path);
    }
    else if (value && !numbered && edit)
      gtk_entry_set_text(GTK_ENTRY(edit), validTextCreate(value).c_str());
  }
  disableUnlessActive(e);

  if (edit)
  {
    markKel(edit);
    const int limit = textLimit(e);
    if (limit >= 0)
      gtk_entry_set_max_length(GTK_ENTRY(edit), limit);
    kelgtkRegisterWindow(edit, e);
    kelSetOwnAttribute(e, "_EDITBOX_KELWIN", reinterpret_cast<const char*>(edit));
    if (isExactlyCreate(kelGetInheritedAttribute(e, "READONLY"), "YES"))
      gtk_editable_set_editable(GTK_EDITABLE(edit), FALSE);
  }
}

// Toggles and radios.

void destroyRadioNone(gpointer w)
{
  gtk_widget_destroy(GTK_WIDGET(w));
  g_object_unref(w);
}

void createToggle(KelElement* e)
{
  mapImage(e, "IMAGE");
  mapImage(e, "IMINACTIVE");
  mapImage(e, "IMPRESS");
  const char* title = KelGetAttribute(e, "TITLE");
  gchar* m = kelgtkMnemonic(validTextCreate(title).c_str());
  GtkWidget* t;
  if (KelGetAttribute(e, "IMAGE"))
    t = gtk_toggle_button_new_with_mnemonic(m); // a push-like toggle that shows its image
  else if (inRadio && radioNone)
    t = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(radioNone), m);
  else
    t = gtk_check_button_new_with_mnemonic(m);
  g_free(m);
  gtk_widget_set_can_focus(t, TRUE);
  placeControl(e, t, t, !hidden(e));
  if (groupPending)
  {
    groupPending = false;
    firstToggle = e;
  }
  kelgtkReapplyAttribute(e, "VALUE");
  kelgtkReapplyAttribute(e, "IMAGE");
  kelgtkReapplyAttribute(e, "ACTIVE");
}

void createRadio(KelElement* e)
{
  if (!currentParent)
    return;
  e->nativeHandle = currentParent;
  const bool outerInRadio = inRadio;
  const bool outerPending = groupPending;
  KelElement* outerFirst = firstToggle;
  GtkWidget* outerNone = radioNone;

  radioNone = gtk_radio_button_new(nullptr);
  g_object_ref_sink(radioNone);
  inRadio = true;
  groupPending = true;
  firstToggle = nullptr;
  mapChildren(e);
  if (!kelGetInheritedAttribute(e, "WIN_LASTTOGGLE") && firstToggle)
    kelSetOwnAttribute(e, "WIN_LASTTOGGLE", reinterpret_cast<const char*>(firstToggle));
  GtkWidget* first = firstToggle ? kelgtkWidget(firstToggle) : nullptr;
  if (first)
    g_object_set_data_full(G_OBJECT(first), kRadioNoneKey, radioNone, destroyRadioNone);
  else
    destroyRadioNone(radioNone);

  inRadio = outerInRadio;
  groupPending = outerPending;
  firstToggle = outerFirst;
  radioNone = outerNone;
}

// Zbox: every child is created; only the one named by "VALUE" (else the first) is shown.
bool createZbox(KelElement* e)
{
  const char* value = KelGetAttribute(e, "VALUE");
  if (!value || !currentParent)
    return false;
  const std::string shown(value);
  e->nativeHandle = currentParent;
  kelStoreOwnAttribute(e, "DRV_ZBOX_OLDVALUE", shown.c_str());
  static char no[] = "NO";
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    const char* name = KelGetName(c);
    const bool visible = name && shown == name;
    if (!visible)
      kelSetOwnAttribute(c, "VISIBLE", no);
    if (!visible && deferHidden)
      deferredChildren.push_back(c);
    else
      kelgtkMapElement(c);
  }
  return true;
}

void unregisterOnDestroy(GtkWidget* w, gpointer)
{
  if (windowTable)
    kelTableRemove(windowTable, w);
}

} // namespace

GtkWidget* kelgtkOuterOf(GtkWidget* handle)
{
  if (!handle)
    return nullptr;
  GtkWidget* o = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(handle), kOuterKey));
  return o ? o : handle;
}

GtkWidget* kelgtkOuter(KelElement* e)
{
  return kelgtkOuterOf(kelgtkWidget(e));
}

void kelgtkSetOuter(GtkWidget* handle, GtkWidget* outer)
{
  if (handle)
    g_object_set_data(G_OBJECT(handle), kOuterKey, outer != handle ? outer : nullptr);
}

GtkWidget* kelgtkMenuBarOf(GtkWidget* window)
{
  return window ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), kMenuBarKey)) : nullptr;
}

int kelgtkHasOwnOwner(GtkWidget* window)
{
  return window && g_object_get_data(G_OBJECT(window), kOwnOwnerKey) ? 1 : 0;
}

GtkWidget* kelgtkClientArea(KelElement* dialog)
{
  GtkWidget* w = kelgtkWidget(dialog);
  return w ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), kClientKey)) : nullptr;
}

GtkWidget* kelgtkHostArea(GtkWidget* nativeParent)
{
  if (!nativeParent)
    return nullptr;
  GtkWidget* area = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(nativeParent), kClientKey));
  if (area)
    return area;
  area = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(nativeParent), kHostKey));
  if (area)
    return area;
  GtkWidget* overlay = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(nativeParent), kOverlayKey));
  if (!overlay)
    return nullptr;
  // Input that reaches no control placed here goes on to the canvas below.
  area = kelgtkAreaNew();
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), area);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), area, TRUE);
  gtk_widget_show(area);
  g_object_set_data(G_OBJECT(nativeParent), kHostKey, area);
  return area;
}

GtkWidget* kelgtkScrollBar(KelElement* canvas, int horizontal)
{
  GtkWidget* w = kelgtkWidget(canvas);
  return w ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), kBarKey[horizontal ? 1 : 0])) : nullptr;
}

GtkWidget* kelgtkEditBox(KelElement* list)
{
  GtkWidget* w = kelgtkWidget(list);
  return w && list->className == KEL_CLASS_LIST ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), kEditKey))
                                                : nullptr;
}

GtkWidget* kelgtkListView(KelElement* list)
{
  GtkWidget* w = kelgtkWidget(list);
  return w && list->className == KEL_CLASS_LIST ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), kListViewKey))
                                                : nullptr;
}

GtkWidget* kelgtkCombo(KelElement* list)
{
  GtkWidget* w = kelgtkWidget(list);
  return w && list->className == KEL_CLASS_LIST ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), kComboKey))
                                                : nullptr;
}

int kelgtkCanvasHasBar(KelElement* canvas, int horizontal)
{
  const char* sb = KelGetAttribute(canvas, "SCROLLBAR");
  if (isExactlyCreate(sb, "YES"))
    return 1;
  if (horizontal)
    return isExactlyCreate(KelGetAttribute(canvas, "SBH"), "YES") || isExactlyCreate(sb, "HORIZONTAL");
  return isExactlyCreate(KelGetAttribute(canvas, "SBV"), "YES") || isExactlyCreate(sb, "VERTICAL");
}

void kelgtkSetScrollBar(KelElement* canvas, int horizontal)
{
  GtkWidget* bar = kelgtkScrollBar(canvas, horizontal);
  if (!bar)
    return;
  // The bar works on a scale of 1 to 30,000: the real range maps onto it, the page is the
  // visible fraction.
  const char* kMin = horizontal ? "XMIN" : "YMIN";
  const char* kMax = horizontal ? "XMAX" : "YMAX";
  const char* kPos = horizontal ? "POSX" : "POSY";
  const char* kPage = horizontal ? "DX" : "DY";
  const float mn = KelGetAttribute(canvas, kMin) ? KelGetFloat(canvas, kMin) : 0.0f;
  const float mx = KelGetAttribute(canvas, kMax) ? KelGetFloat(canvas, kMax) : 1.0f;
  const float pos = KelGetAttribute(canvas, kPos) ? KelGetFloat(canvas, kPos) : 0.0f;
  float page = KelGetFloat(canvas, kPage);
  if (page == 0.0f)
    page = 1.0f;
  const float range = mx - mn;
  auto toUnits = [](double v) -> long long {
    if (!(v == v))
      return 0; // not a number
    if (v > 1e15)
      return static_cast<long long>(1e15);
    if (v < -1e15)
      return static_cast<long long>(-1e15);
    return static_cast<long long>(v);
  };
  unsigned position = 1;
  unsigned pageUnits = 30000;
  if (range != 0.0f)
  {
    position = static_cast<uint16_t>(toUnits(static_cast<double>((pos - mn) / range * 30000.0f)));
    pageUnits = static_cast<uint32_t>(toUnits(static_cast<double>(page / range * 30000.0f)));
  }
  if (position < 1)
    position = 1;
  if (pageUnits == 0)
    pageUnits = 1;
  if (pageUnits > 30000)
  {
    pageUnits = 30000;
    position = 1;
  }
  GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(bar));
  // A bar told what it already shows is left alone: reconfiguring it lays the window out and
  // paints it again, and a control that sets its position while it paints would never rest.
  if (gtk_adjustment_get_value(a) == position && gtk_adjustment_get_lower(a) == 1 &&
      gtk_adjustment_get_upper(a) == 30001 && gtk_adjustment_get_step_increment(a) == 1 &&
      gtk_adjustment_get_page_increment(a) == pageUnits && gtk_adjustment_get_page_size(a) == pageUnits)
    return;
  gtk_adjustment_configure(a, position, 1, 30001, 1, pageUnits, pageUnits);
}

void kelgtkLimitText(GtkWidget* view, int limit)
{
  if (!view || !GTK_IS_TEXT_VIEW(view))
    return;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  g_object_set_data(G_OBJECT(buffer), kTextLimitKey, GINT_TO_POINTER(limit > 0 ? limit : 0));
  if (!g_object_get_data(G_OBJECT(buffer), "kel-limit-connected"))
  {
    // Connected before the toolkit's own handlers, so that they see the text as it is kept.
    g_signal_connect(buffer, "insert-text", G_CALLBACK(limitInsert), nullptr);
    g_object_set_data(G_OBJECT(buffer), "kel-limit-connected", GINT_TO_POINTER(1));
  }
}

void kelgtkSetToggleState(KelElement* toggle, int on)
{
  GtkWidget* w = kelgtkWidget(toggle);
  if (!w || !GTK_IS_TOGGLE_BUTTON(w))
    return;
  // GTK reports a change it is told of as a click: the program's change makes no callback.
  KelgtkQuiet quiet;
  if (on || !GTK_IS_RADIO_BUTTON(w))
  {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on ? TRUE : FALSE);
    return;
  }
  // A radio toggle goes off when the group's hidden member is checked in its place.
  if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)))
    return;
  for (GSList* g = gtk_radio_button_get_group(GTK_RADIO_BUTTON(w)); g; g = g->next)
  {
    GtkWidget* member = GTK_WIDGET(g->data);
    if (!gtk_widget_get_parent(member))
    {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(member), TRUE);
      return;
    }
  }
}

void kelgtkCreateOpen(void)
{
  // The layout gives controls the sizes of the toolkit's own measures, which are tighter than
  // the theme's minimums: the toolkit's widgets drop those minimums and most of their padding.
  static GtkCssProvider* compact = nullptr;
  GdkScreen* screen = gdk_screen_get_default();
  if (!compact && screen)
  {
    compact = gtk_css_provider_new();
    gtk_css_provider_load_from_data(compact,
                                    "button.kel { min-height: 0; min-width: 0; padding: 0 4px; }\n"
                                    "entry.kel { min-height: 0; padding: 0 3px; }\n"
                                    "treeview.view.kel { -GtkTreeView-vertical-separator: 0; }\n"
                                    "menu menuitem.kel check:not(:checked) { -gtk-icon-source: none; "
                                    "background-image: none; background-color: transparent; border-color: "
                                    "transparent; box-shadow: none; }\n"
                                    "menubar > menuitem.kel > check { -gtk-icon-source: none; background-image: none; "
                                    "background-color: transparent; border: none; box-shadow: none; min-width: 0; "
                                    "min-height: 0; margin: 0; }\n"
                                    "combobox.kel button, combobox.kel entry { min-height: 0; padding-top: 0; "
                                    "padding-bottom: 0; }\n"
                                    "checkbutton.kel, radiobutton.kel { min-height: 0; padding: 0; }\n"
                                    "checkbutton.kel check, radiobutton.kel radio { margin: 0 4px 0 0; }\n"
                                    "combobox.kel button { padding: 0 2px; }\n"
                                    ".kel scrollbar.vertical slider { min-height: 12px; }\n"
                                    ".kel scrollbar.horizontal slider { min-width: 12px; }\n",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(compact),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION - 1);
  }
  kelgtkMenuIdsClear();
  currentParent = nullptr;
  currentDialog = nullptr;
  inRadio = groupPending = false;
  firstToggle = nullptr;
  radioNone = nullptr;
}

void kelgtkCreateClose(void)
{
  kelgtkStringBuffer(-1);
}

void kelgtkWindowTableOpen(void)
{
  if (!windowTable)
    windowTable = kelTableCreateDefault(KEL_TABLE_POINTER_KEYS);
}

void kelgtkWindowTableClose(void)
{
  kelTableFree(windowTable);
  windowTable = nullptr;
  currentParent = nullptr;
  currentDialog = nullptr;
}

void kelgtkRegisterWindow(void* window, KelElement* e)
{
  if (!windowTable || !window)
    return;
  kelTableSet(windowTable, window, e, 0);
  // A widget that goes leaves the table, however it goes.
  GObject* o = static_cast<GObject*>(window);
  if (G_IS_OBJECT(o) && !g_object_get_data(o, "kel-registered"))
  {
    g_object_set_data(o, "kel-registered", GINT_TO_POINTER(1));
    g_signal_connect(o, "destroy", G_CALLBACK(unregisterOnDestroy), nullptr);
  }
}

void kelgtkUnregisterWindow(KelElement* e)
{
  if (e && e->nativeHandle && kelTableGet(windowTable, e->nativeHandle) == e)
    kelTableRemove(windowTable, e->nativeHandle);
}

KelElement* kelgtkElementFromWindow(void* window)
{
  KelElement* e = static_cast<KelElement*>(kelTableGet(windowTable, window));
  return e && e->className ? e : nullptr;
}

char* kelgtkStringBuffer(int length)
{
  if (length < 0)
  {
    std::free(stringBuffer);
    stringBuffer = nullptr;
    stringCapacity = 0;
    return nullptr;
  }
  if (stringBuffer && stringCapacity >= length)
    return stringBuffer;
  std::free(stringBuffer);
  stringBuffer = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  stringCapacity = stringBuffer ? length : 0;
  if (stringBuffer)
    stringBuffer[0] = '\0';
  return stringBuffer;
}

int kelgtkAttributeBoolean(KelElement* e, const char* name)
{
  const char* v = kelGetInheritedAttribute(e, name);
  if (!v)
    v = kelgtkGetDefault(e, name);
  if (!v)
    return -1;
  if (!kelStrEqualNoCase(v, "NO") || !kelStrEqualNoCase(v, "OFF"))
    return 0;
  if (!kelStrEqualNoCase(v, "YES") || !kelStrEqualNoCase(v, "ON"))
    return 1;
  return -1;
}

int kelgtkReapplyAttribute(KelElement* e, const char* name)
{
  const char* v = kelGetInheritedAttribute(e, name);
  if (!v)
    return 0;
  const std::string copy(v);
  kelgtkSetAttribute(e, name, copy.c_str());
  return 1;
}

int kelgtkIsDeferred(KelElement* e)
{
  return e && std::find(deferredChildren.begin(), deferredChildren.end(), e) != deferredChildren.end();
}

void kelgtkForgetDeferred(KelElement* e)
{
  deferredChildren.erase(std::remove(deferredChildren.begin(), deferredChildren.end(), e), deferredChildren.end());
}

int kelgtkMapDeferredChild(KelElement* e)
{
  if (!kelgtkIsDeferred(e))
    return 0;
  kelgtkForgetDeferred(e);
  KelElement* box = e->parent;
  if (!box || !box->nativeHandle)
    return 0;
  const CreationState outer = saveState();
  currentParent = static_cast<GtkWidget*>(box->nativeHandle);
  currentDialog = KelGetDialog(box);
  kelgtkMapElement(e);
  restoreState(outer);
  // The layout placed the child's elements when its zbox was mapped: the new widgets go there,
  // and its canvases hear of their mapping and size as those mapped with the dialog did.
  kelgtkUpdateLayout(e);
  kelgtkCanvasesMapped(e);
  if (KelElement* dialog = KelGetDialog(box))
  {
    GtkWidget* w = kelgtkWidget(dialog);
    if (w && gtk_widget_get_visible(w))
      kelgtkSizeCanvases(e);
  }
  return 1;
}

void KelDeferHiddenChildren(int on)
{
  deferHidden = on != 0;
}

int KelMapDeferred(void)
{
  int mapped = 0;
  while (!deferredChildren.empty())
    mapped += kelgtkMapDeferredChild(deferredChildren.front());
  return mapped;
}

int kelgtkMapElement(KelElement* e)
{
  if (!e)
    return 0;
  bool setState = false;
  if (!currentParent && !isOneOfCreate(e->className, {KEL_CLASS_DIALOG, KEL_CLASS_COLOR, KEL_CLASS_IMAGE, KEL_CLASS_MENU}))
  {
    KelElement* dialog = KelGetDialog(e);
    GtkWidget* w = kelgtkWidget(dialog);
    if (w)
    {
      currentDialog = dialog;
      currentParent = w;
      setState = true;
    }
  }
  if (e->controlClass)
  {
    if (e->controlClass->map)
      e->controlClass->map(e, currentDialog);
  }
  else
    kelgtkCreateNative(e);
  if (setState)
  {
    currentDialog = nullptr;
    currentParent = nullptr;
  }
  return 0;
}

KelgtkCanvasHook kelgtkSetCanvasHook(KelgtkCanvasHook hook)
{
  KelgtkCanvasHook previous = canvasHook;
  canvasHook = hook;
  return previous;
}

int kelgtkMapUnder(KelElement* e, KelElement* parent)
{
  const CreationState outer = saveState();
  currentParent = kelgtkWidget(parent);
  currentDialog = parent;
  kelgtkMapElement(e);
  restoreState(outer);
  return 0;
}

void kelgtkCreateNative(KelElement* e)
{
  if (!e)
    return;
  const char* cls = e->className;
  if (cls == KEL_CLASS_COLOR || cls == KEL_CLASS_USER || cls == KEL_CLASS_KEYACTION)
    return;
  if (cls == KEL_CLASS_IMAGE)
  {
    kelgtkCreateImage(e); // a picture, not a widget
    return;
  }
  if (cls == KEL_CLASS_DIALOG)
    createDialog(e);
  else if (cls == KEL_CLASS_MENU)
    kelgtkCreateMenu(e, 1);
  else if (cls == KEL_CLASS_FILL)
  {
    if (!currentParent)
      return;
    e->nativeHandle = currentParent;
  }
  else if (cls == KEL_CLASS_HBOX || cls == KEL_CLASS_VBOX)
  {
    if (!currentParent)
      return;
    e->nativeHandle = currentParent;
    mapChildren(e);
  }
  else if (cls == KEL_CLASS_RADIO)
  {
    if (!currentParent)
      return;
    createRadio(e);
  }
  else if (cls == KEL_CLASS_ZBOX)
  {
    if (!createZbox(e))
      return;
  }
  else if (cls == KEL_CLASS_ITEM || cls == KEL_CLASS_SEPARATOR || cls == KEL_CLASS_SUBMENU)
  {
    // Made with their menu, or added to a menu that has its widgets already.
    kelgtkMenuAddEntry(e);
    return;
  }
  else
  {
    // Controls need the native parent they are created in.
    if (!currentParent || !hostFor(e))
      return;
    if (cls == KEL_CLASS_CANVAS)
      createCanvas(e);
    else if (cls == KEL_CLASS_BUTTON)
      createButton(e);
    else if (cls == KEL_CLASS_LABEL)
      createLabel(e);
    else if (cls == KEL_CLASS_FRAME)
      createFrame(e);
    else if (cls == KEL_CLASS_TEXT)
      createText(e);
    else if (cls == KEL_CLASS_MULTILINE)
      createMultiline(e);
    else if (cls == KEL_CLASS_LIST)
      createList(e);
    else if (cls == KEL_CLASS_TOGGLE)
      createToggle(e);
    else
      return; // items, submenus and separators are made with their menu
    if (cls == KEL_CLASS_FRAME)
      mapChildren(e);
  }
  commonSteps(e);
  kelgtkApplyColors(e);
  if (cls != KEL_CLASS_MENU)
    kelgtkConnectEvents(e);
}

void kelgtkDecorateDialog(KelElement* e)
{
  GtkWidget* w = e ? kelgtkWidget(e) : nullptr;
  GdkWindow* win = w && GTK_IS_WINDOW(w) ? gtk_widget_get_window(w) : nullptr;
  if (!win)
    return;
  // The window manager's buttons and sizing follow "MAXBOX", "MINBOX", "MENUBOX", "RESIZE".
  int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
  int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
  if (!isNoOrOffCreate(KelGetAttribute(e, "MAXBOX")))
  {
    functions |= GDK_FUNC_MAXIMIZE;
    decorations |= GDK_DECOR_MAXIMIZE;
  }
  if (!isNoOrOffCreate(KelGetAttribute(e, "MINBOX")) && !kelgtkModalRunning(e))
  {
    functions |= GDK_FUNC_MINIMIZE;
    decorations |= GDK_DECOR_MINIMIZE;
  }
  if (!isNoOrOffCreate(KelGetAttribute(e, "MENUBOX")))
    decorations |= GDK_DECOR_MENU;
  if (!isNoOrOffCreate(KelGetAttribute(e, "RESIZE")))
  {
    functions |= GDK_FUNC_RESIZE;
    decorations |= GDK_DECOR_RESIZEH;
  }
  gdk_window_set_functions(win, static_cast<GdkWMFunction>(functions));
  gdk_window_set_decorations(win, static_cast<GdkWMDecoration>(decorations));
}
