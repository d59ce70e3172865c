// The file dialog element (control class "filedlg"): its popup runs GTK's file chooser (open,
// save, or folder) with the element's attributes and leaves the answer in them: "VALUE" (the
// path; with several files the folder and each name, every one followed by '|'), "STATUS"
// (0 an existing file or a folder, 1 a new file, -1 cancelled), "FILEEXIST" and "FILTERUSED".
//
// Filters are Windows-style patterns, ';' between several, matched without regard to case;
// "*.*" takes every file. New names and missing files are confirmed or refused here, in the
// toolkit's language, as the element's "ALLOWNEW" asks: a save dialog takes a new name without
// a question unless "ALLOWNEW" is yes. Before an existing file is chosen in a save dialog the
// question is asked here too, once and in the toolkit's language (not GTK's own), unless
// "NOOVERWRITEPROMPT" is yes.
// The optional "FILE_CB" hears "INIT", "SELECT" and "OK" (-1 refuses the file and the chooser
// stays open), "PAINT" while the preview area ("SHOWPREVIEW" "YES") is drawn, with the Cairo
// context in "PREVIEWDC", and "FINISH".
// GTK's chooser adds what it accepts to the desktop's list of recent files; that list is written
// as the chooser closes, before the caller goes on (KelgtkRecentSave).
#include "kelgtkint.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

KelClass* fileDialogClass = nullptr;

typedef int (*FileCallback)(KelElement*, char*, char*);

const int kMaxPath = 260;   // longer paths reach the callback as none
const int kMaxFile = 2000;  // of the starting file name

struct Filter
{
  std::string description;
  std::vector<std::string> patterns;
};

struct Popup
{
  KelElement* element = nullptr;
  GtkWidget* dialog = nullptr;
  GtkWidget* preview = nullptr;
  KelCallback callback = nullptr;
  std::vector<GtkFileFilter*> filters;
  int x = 0, y = 0;
  bool place = false;
  bool initDone = false;
};

bool isExactlyFileDialog(const char* v, const char* word)
{
  return v && std::strcmp(v, word) == 0;
}

const char* text(const char* english, const char* portuguese)
{
  return kelDialogText(english, portuguese);
}

std::string validTextFileDialog(const char* t)
{
  if (!t)
    return std::string();
  gchar* v = g_utf8_make_valid(t, -1);
  std::string s(v);
  g_free(v);
  return s;
}

bool exists(const std::string& path)
{
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> splitPatterns(const std::string& list)
{
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size())
  {
    size_t end = list.find(';', start);
    if (end == std::string::npos)
      end = list.size();
    std::string p = list.substr(start, end - start);
    const size_t a = p.find_first_not_of(" \t");
    const size_t b = p.find_last_not_of(" \t");
    if (a != std::string::npos)
      out.push_back(p.substr(a, b - a + 1));
    start = end + 1;
  }
  return out;
}

// The filter list: "EXTFILTER" (descriptions and patterns alternating, each followed by '|'),
// else "FILTER" with "FILTERINFO"; an empty description ends the list.
std::vector<Filter> filterList(KelElement* e, bool* given)
{
  std::vector<Filter> list;
  *given = false;
  const char* ext = KelGetAttribute(e, "EXTFILTER");
  if (ext)
  {
    *given = true;
    std::vector<std::string> parts;
    std::string all(ext);
    size_t start = 0;
    for (size_t bar = all.find('|'); bar != std::string::npos; bar = all.find('|', start))
    {
      parts.push_back(all.substr(start, bar - start));
      start = bar + 1;
    }
    if (start < all.size())
      parts.push_back(all.substr(start));
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2)
      list.push_back(Filter{parts[i], splitPatterns(parts[i + 1])});
    return list;
  }
  const char* filter = KelGetAttribute(e, "FILTER");
  if (filter)
  {
    *given = true;
    const std::string pattern(filter);
    const char* info = KelGetAttribute(e, "FILTERINFO");
    list.push_back(Filter{info ? std::string(info) : pattern, splitPatterns(pattern)});
  }
  return list;
}

gboolean matchesFilter(const GtkFileFilterInfo* info, gpointer data)
{
  const Filter* f = static_cast<const Filter*>(data);
  const char* name = info->display_name;
  if (!name)
    return FALSE;
  for (const std::string& p : f->patterns)
  {
    if (p == "*.*" || p == "*" || fnmatch(p.c_str(), name, FNM_CASEFOLD) == 0)
      return TRUE;
  }
  return FALSE;
}

void freeFilter(gpointer data)
{
  delete static_cast<Filter*>(data);
}

// A path of at most the length the callback is given, naming an existing file; else empty.
std::string callbackPath(const char* path)
{
  if (!path || std::strlen(path) >= static_cast<size_t>(kMaxPath))
    return std::string();
  const std::string p(path);
  return exists(p) && !isFolder(p) ? p : std::string();
}

int callCallback(Popup* p, const std::string& path, const char* status)
{
  if (!p->callback)
    return KEL_RESULT_DEFAULT;
  std::string file = path;
  std::string st(status);
  return KelCallbackAs<FileCallback>(p->callback)(p->element, path.empty() ? nullptr : &file[0], &st[0]);
}

std::string currentPath(Popup* p)
{
  gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(p->dialog));
  std::string path = callbackPath(f);
  g_free(f);
  return path;
}

void repaintPreview(Popup* p)
{
  if (p->preview)
    gtk_widget_queue_draw(p->preview);
}

// The dialog is on screen: "INIT".
void dialogMapped(GtkWidget*, gpointer data)
{
  kelgtkGuardVoid([&] {
    Popup* p = static_cast<Popup*>(data);
    if (!p->initDone)
    {
      p->initDone = true;
      callCallback(p, std::string(), "INIT");
      repaintPreview(p);
    }
  });
}

void selectionChanged(GtkFileChooser*, gpointer data)
{
  kelgtkGuardVoid([&] {
    Popup* p = static_cast<Popup*>(data);
    const std::string path = currentPath(p);
    if (!path.empty())
      callCallback(p, path, "SELECT");
    repaintPreview(p);
  });
}

gboolean previewDraw(GtkWidget* w, cairo_t* cr, gpointer data)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    Popup* p = static_cast<Popup*>(data);
    kelSetOwnAttribute(p->element, "PREVIEWDC", reinterpret_cast<const char*>(cr));
    KelSetAttributeFormatted(p->element, "PREVIEWWIDTH", "%d", gtk_widget_get_allocated_width(w));
    KelSetAttributeFormatted(p->element, "PREVIEWHEIGHT", "%d", gtk_widget_get_allocated_height(w));
    callCallback(p, currentPath(p), "PAINT");
    kelSetOwnAttribute(p->element, "PREVIEWDC", nullptr);
    return FALSE;
  });
}

// Return in the name or location field takes the name typed, whenever it is pressed. The
// chooser makes its accept button insensitive while it catches up with the typing (the field
// empty for a moment as a selection is typed over), and the default button it would press
// then does nothing: the key would be lost.
gboolean keyPressed(GtkWidget* w, GdkEventKey* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    const bool enter = ev->keyval == GDK_KEY_Return || ev->keyval == GDK_KEY_KP_Enter || ev->keyval == GDK_KEY_ISO_Enter;
    if (!enter || (ev->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK)))
      return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(w));
    if (!focus || !GTK_IS_ENTRY(focus) || gtk_entry_get_text_length(GTK_ENTRY(focus)) == 0 ||
        !gtk_entry_get_activates_default(GTK_ENTRY(focus)))
      return FALSE;
    GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT);
    if (accept && !gtk_widget_get_sensitive(accept))
      gtk_widget_set_sensitive(accept, TRUE);
    return FALSE;
  });
}

void previewResized(GtkWidget*, GdkRectangle* a, gpointer data)
{
  Popup* p = static_cast<Popup*>(data);
  KelSetAttributeFormatted(p->element, "PREVIEWWIDTH", "%d", a->width);
  KelSetAttributeFormatted(p->element, "PREVIEWHEIGHT", "%d", a->height);
}

// A question with Yes and No, answered by the user; Yes is the default.
bool confirm(GtkWidget* owner, const std::string& question)
{
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(owner), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                          GTK_BUTTONS_NONE, "%s", question.c_str());
  gtk_dialog_add_button(GTK_DIALOG(box), text("_No", "_Não"), GTK_RESPONSE_NO);
  gtk_dialog_add_button(GTK_DIALOG(box), text("_Yes", "_Sim"), GTK_RESPONSE_YES);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
  const int r = kelgtkRunDialog(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return r == GTK_RESPONSE_YES;
}

void tell(GtkWidget* owner, const std::string& message)
{
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(owner), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
                                          "%s", message.c_str());
  kelgtkRunDialog(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

std::string baseName(const std::string& path)
{
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string folderOf(const std::string& path)
{
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos)
    return std::string(".");
  return cut == 0 ? std::string("/") : path.substr(0, cut);
}

// The starting folder and file: "FILE" (a name, or a path whose folder comes first) and
// "DIRECTORY".
void setStart(GtkFileChooser* chooser, KelElement* e, GtkFileChooserAction action)
{
  const char* dir = KelGetAttribute(e, "DIRECTORY");
  const std::string directory = dir ? std::string(dir) : std::string();
  const char* fileText = KelGetAttribute(e, "FILE");
  std::string file = fileText ? std::string(fileText).substr(0, kMaxFile) : std::string();
  std::string folder = directory;
  std::string name = file;
  const size_t cut = file.find_last_of("/\\");
  if (cut != std::string::npos)
  {
    folder = file.substr(0, cut + 1);
    if (folder[0] != '/' && !directory.empty())
      folder = directory + "/" + folder;
    name = file.substr(cut + 1);
  }
  // Without a folder that exists the chooser starts in the process's current folder (GTK's
  // own default would be the list of recent files).
  if (folder.empty() || !isFolder(folder))
  {
    gchar* here = g_get_current_dir();
    folder = here;
    g_free(here);
  }
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  // A save chooser's name field is given its text, empty or not: without one it takes no
  // typed name.
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE)
    gtk_file_chooser_set_current_name(chooser, validTextFileDialog(name.c_str()).c_str());
  else if (!name.empty())
  {
    const std::string path = (folder.empty() ? std::string() : folder + "/") + name;
    if (exists(path) && !isFolder(path))
      gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

void setCancelled(KelElement* e, bool fileResults)
{
  KelSetAttribute(e, "VALUE", nullptr);
  if (fileResults)
    KelSetAttribute(e, "FILEEXIST", nullptr);
  KelSetAttribute(e, "STATUS", "-1");
}

// The folder dialog: the folder chosen, starting at "DIRECTORY".
void folderDialog(Popup* p)
{
  KelElement* e = p->element;
  const char* title = KelGetAttribute(e, "TITLE");
  const std::string caption = title ? validTextFileDialog(title) : std::string(text("Browse for Folder", "Procurar pasta"));
  GtkWidget* d = gtk_file_chooser_dialog_new(caption.c_str(), kelgtkOwnerWindow(KelGetAttribute(e, "PARENTDIALOG")),
                                             GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, text("_Cancel", "_Cancelar"),
                                             GTK_RESPONSE_CANCEL, text("_Select", "_Selecionar"),
                                             GTK_RESPONSE_ACCEPT, nullptr);
  p->dialog = d;
  KelgtkRecentSave recent(d);
  gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
  const char* dir = KelGetAttribute(e, "DIRECTORY");
  gchar* start = dir && isFolder(dir) ? g_strdup(dir) : g_get_current_dir();
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), start);
  g_free(start);
  g_signal_connect(d, "map", G_CALLBACK(dialogMapped), p);
  g_signal_connect(d, "key-press-event", G_CALLBACK(keyPressed), p);
  gtk_widget_realize(d);
  kelgtkPlaceSystemDialog(GTK_WINDOW(d), p->x, p->y);
  const int r = kelgtkRunDialog(GTK_DIALOG(d));
  gchar* chosen = r == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d)) : nullptr;
  if (chosen)
  {
    KelStoreAttribute(e, "VALUE", chosen);
    KelSetAttribute(e, "STATUS", "0");
  }
  else
    setCancelled(e, false);
  g_free(chosen);
  gtk_widget_hide(d);
  recent.finish();
  gtk_widget_destroy(d);
}

// The answer of an accepted file dialog, or false when the choice is refused and the dialog
// must stay open.
bool takeChoice(Popup* p, bool multiple, bool createPrompt, bool mustExist, bool overwritePrompt,
                std::string* value, bool* fileExists)
{
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(p->dialog);
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  std::vector<std::string> paths;
  for (GSList* l = files; l; l = l->next)
    paths.emplace_back(static_cast<char*>(l->data));
  g_slist_free_full(files, g_free);
  if (paths.empty())
    return false;
  const std::string& first = paths[0];
  if (paths.size() == 1 && !exists(first))
  {
    if (mustExist)
    {
      tell(p->dialog, validTextFileDialog(first.c_str()) + "\n" +
                        text("File not found. Check the file name.", "Arquivo não encontrado. Verifique o nome."));
      return false;
    }
    if (createPrompt &&
        !confirm(p->dialog, validTextFileDialog(first.c_str()) + "\n" +
                              text("This file does not exist. Create it?", "Este arquivo não existe. Deseja criá-lo?")))
      return false;
  }
  if (paths.size() == 1 && overwritePrompt && exists(first) && !isFolder(first.c_str()) &&
      !confirm(p->dialog, validTextFileDialog(first.c_str()) + "\n" +
                            text("This file already exists. Replace it?", "Este arquivo já existe. Deseja substituí-lo?")))
    return false;
  // The callback hears "OK" only for a file that exists (and whose path is not too long).
  const std::string checked = callbackPath(first.c_str());
  if (p->callback && !checked.empty() && callCallback(p, checked, "OK") == KEL_RESULT_IGNORE)
    return false;
  if (multiple && paths.size() > 1)
  {
    std::string v = folderOf(first) + "|";
    for (const std::string& path : paths)
      v += baseName(path) + "|";
    *value = v;
    *fileExists = exists(folderOf(first));
  }
  else
  {
    *value = first;
    *fileExists = exists(first);
  }
  return true;
}

void fileDialog(Popup* p, bool save)
{
  KelElement* e = p->element;
  const int allowNew = kelGetBoolean(e, "ALLOWNEW");
  const bool createPrompt = allowNew == 1;
  const bool mustExist = allowNew == 0 || (allowNew == -1 && !save);
  const bool overwritePrompt = save && kelGetBoolean(e, "NOOVERWRITEPROMPT") != 1;
  const bool multiple = !save && kelGetBoolean(e, "MULTIPLEFILES") == 1;
  // GTK's open chooser takes only files that exist: an open dialog that accepts new names is
  // GTK's save chooser with the open dialog's title and button (and no question before an
  // existing file is taken).
  const GtkFileChooserAction action =
    save || (createPrompt && !multiple) ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* title = KelGetAttribute(e, "TITLE");
  const std::string caption =
    title ? validTextFileDialog(title) : std::string(save ? text("Save As", "Salvar como") : text("Open", "Abrir"));
  GtkWindow* owner = kelgtkOwnerWindow(KelGetAttribute(e, "PARENTDIALOG"));
  GtkWidget* d = gtk_file_chooser_dialog_new(caption.c_str(), owner, action, text("_Cancel", "_Cancelar"),
                                             GTK_RESPONSE_CANCEL,
                                             save ? text("_Save", "_Salvar") : text("_Open", "_Abrir"),
                                             GTK_RESPONSE_ACCEPT, nullptr);
  p->dialog = d;
  KelgtkRecentSave recent(d);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
  gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);

  // Filters, and the one selected at the start ("FILTERUSED", 1 when absent).
  bool given = false;
  std::vector<Filter> list = filterList(e, &given);
  for (const Filter& f : list)
  {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, validTextFileDialog(f.description.c_str()).c_str());
    gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, matchesFilter, new Filter(f), freeFilter);
    gtk_file_chooser_add_filter(chooser, filter);
    p->filters.push_back(filter);
  }
  if (!p->filters.empty())
  {
    const char* used = KelGetAttribute(e, "FILTERUSED");
    const int start = used ? std::atoi(used) : 1;
    gtk_file_chooser_set_filter(chooser, p->filters[start >= 1 && start <= static_cast<int>(p->filters.size())
                                                       ? static_cast<size_t>(start - 1)
                                                       : 0]);
  }
  setStart(chooser, e, action);

  gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);

  if (p->callback)
  {
    g_signal_connect(d, "selection-changed", G_CALLBACK(selectionChanged), p);
    if (isExactlyFileDialog(KelGetAttribute(e, "SHOWPREVIEW"), "YES"))
    {
      p->preview = gtk_drawing_area_new();
      gtk_widget_set_size_request(p->preview, 200, 200);
      g_signal_connect(p->preview, "draw", G_CALLBACK(previewDraw), p);
      g_signal_connect(p->preview, "size-allocate", G_CALLBACK(previewResized), p);
      gtk_file_chooser_set_preview_widget(chooser, p->preview);
      gtk_file_chooser_set_preview_widget_active(chooser, TRUE);
      gtk_file_chooser_set_use_preview_label(chooser, FALSE);
      KelSetAttributeFormatted(e, "PREVIEWWIDTH", "%d", 200);
      KelSetAttributeFormatted(e, "PREVIEWHEIGHT", "%d", 200);
    }
  }
  g_signal_connect(d, "map", G_CALLBACK(dialogMapped), p);
  g_signal_connect(d, "key-press-event", G_CALLBACK(keyPressed), p);
  // It is put in place, whole on the screen, before it shows, and again as it takes its own
  // size (the centre and pointer codes centre it on the window it belongs to).
  gtk_widget_realize(d);
  if (p->place)
    kelgtkPlaceSystemDialog(GTK_WINDOW(d), p->x, p->y);

  std::string value;
  bool fileExists = false;
  bool accepted = false;
  for (;;)
  {
    if (kelgtkRunDialog(GTK_DIALOG(d)) != GTK_RESPONSE_ACCEPT)
      break;
    if (takeChoice(p, multiple, createPrompt, mustExist, overwritePrompt, &value, &fileExists))
    {
      accepted = true;
      break;
    }
  }
  int used = 0;
  GtkFileFilter* chosenFilter = gtk_file_chooser_get_filter(chooser);
  for (size_t i = 0; i < p->filters.size(); ++i)
  {
    if (p->filters[i] == chosenFilter)
      used = static_cast<int>(i) + 1;
  }
  gtk_widget_hide(d);
  recent.finish();
  if (p->callback)
    callCallback(p, std::string(), "FINISH");
  gtk_widget_destroy(d);

  if (!accepted)
  {
    setCancelled(e, true);
    return;
  }
  KelStoreAttribute(e, "VALUE", value.c_str());
  KelSetAttribute(e, "FILEEXIST", fileExists ? "YES" : "NO");
  KelSetAttribute(e, "STATUS", fileExists ? "0" : "1");
  KelSetAttributeFormatted(e, "FILTERUSED", "%d", used);
  // Only "NOCHANGEDIR" "NO" lets the dialog move the process into the chosen folder.
  if (kelgtkParseBoolean(KelGetAttribute(e, "NOCHANGEDIR")) == 0)
  {
    const std::string folder = multiple && value.find('|') != std::string::npos ? value.substr(0, value.find('|'))
                                                                                : folderOf(value);
    if (chdir(folder.c_str()) != 0)
    {
      // The folder went away meanwhile: the process stays where it was.
    }
  }
}

} // namespace

int kelgtkFileDialogPopup(KelElement* e, int x, int y)
{
  if (!e)
    return 0;
  KelSetAttributeFormatted(e, "_SH_X", "%d", x);
  KelSetAttributeFormatted(e, "_SH_Y", "%d", y);
  Popup p;
  p.element = e;
  p.x = x;
  p.y = y;
  p.callback = kelgtkCallback(e, "FILE_CB");
  const char* type = KelGetAttribute(e, "DIALOGTYPE");
  // The folder dialog is always placed; a file dialog unless asked for -4 without a callback.
  p.place = isExactlyFileDialog(type, "DIR") || p.callback || (x != KEL_POS_CURRENT && y != KEL_POS_CURRENT);
  // The system's chooser runs its own loop: the toolkit's key handling steps aside.
  const bool wasSuspended = kelgtkHookSuspended() != 0;
  kelgtkHookSuspend();
  kelgtkGuardVoid([&] {
    if (isExactlyFileDialog(type, "DIR"))
      folderDialog(&p);
    else
      fileDialog(&p, isExactlyFileDialog(type, "SAVE"));
  });
  if (!wasSuspended)
    kelgtkHookResume();
  return 0;
}

void kelgtkFileDialogOpen(void)
{
  fileDialogClass = kelClassRegister("filedlg", nullptr);
  if (fileDialogClass)
    kelClassSetMethod(fileDialogClass, "POPUP", reinterpret_cast<KelMethod>(kelgtkFileDialogPopup));
}

void kelgtkFileDialogClose(void)
{
  kelClassFree(fileDialogClass);
  fileDialogClass = nullptr;
}
