// The file dialog element on GTK's file chooser: filters and "FILTERUSED", new names and
// overwriting, several files, the callback with its preview, the folder dialog and KelGetFile,
// the desktop's list of recent files written as the chooser closes, GTK's own texts in the
// toolkit's language, driven with real key and mouse events from inside the chooser's own loop.
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace keltest;

namespace
{

// GTK's chooser keeps its settings (window size, last folder) in GSettings: a test keeps them
// in memory, before GTK starts.
const bool settingsInMemory = setenv("GSETTINGS_BACKEND", "memory", 0) == 0;

// The user's data folder, where GTK keeps the desktop's list of recent files, is the tests' own:
// made before GTK starts, removed at the end.
struct DataHome
{
  std::string path;
  DataHome()
  {
    char pattern[] = "/tmp/kel-data-XXXXXX";
    if (mkdtemp(pattern))
    {
      path = pattern;
      setenv("XDG_DATA_HOME", pattern, 1);
    }
  }
  ~DataHome()
  {
    std::error_code ignored;
    if (!path.empty())
      std::filesystem::remove_all(path, ignored);
  }
};
const DataHome dataHome;

// Whether the tests run under continuous integration, where a missing requirement fails.
bool underCi()
{
  const char* ci = std::getenv("CI");
  return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

// Whether the system has the locale compiled (asked without touching the process's own).
bool localeExists(const char* name)
{
  locale_t l = newlocale(LC_MESSAGES_MASK, name, static_cast<locale_t>(0));
  if (l == static_cast<locale_t>(0))
    return false;
  freelocale(l);
  return true;
}

// The texts of every label and tree column title inside a widget, internal children included.
void collectTexts(GtkWidget* w, std::vector<std::string>* texts)
{
  if (GTK_IS_LABEL(w))
    texts->push_back(gtk_label_get_text(GTK_LABEL(w)));
  if (GTK_IS_TREE_VIEW(w))
    for (int i = 0; GtkTreeViewColumn* c = gtk_tree_view_get_column(GTK_TREE_VIEW(w), i); ++i)
      if (gtk_tree_view_column_get_title(c))
        texts->push_back(gtk_tree_view_column_get_title(c));
  if (GTK_IS_CONTAINER(w))
    gtk_container_forall(
      GTK_CONTAINER(w),
      [](GtkWidget* child, gpointer data) { collectTexts(child, static_cast<std::vector<std::string>*>(data)); },
      texts);
}

bool has(const std::vector<std::string>& texts, const std::string& t)
{
  for (const std::string& x : texts)
    if (x == t)
      return true;
  return false;
}

std::vector<std::string> fileCalls;
std::vector<int> okAnswers; // answers of "OK" in turn; -2 when none is left
std::string paintDc, paintWidth;

int onFile(KelElement* e, char* file, char* status)
{
  fileCalls.push_back(std::string(status) + (file ? std::string(" ") + file : std::string()));
  if (std::string(status) == "PAINT")
  {
    paintDc = KelGetAttribute(e, "PREVIEWDC") ? "dc" : "none";
    const char* w = KelGetAttribute(e, "PREVIEWWIDTH");
    paintWidth = w ? w : "";
  }
  if (std::string(status) == "OK" && !okAnswers.empty())
  {
    const int r = okAnswers.front();
    okAnswers.erase(okAnswers.begin());
    return r;
  }
  return KEL_RESULT_DEFAULT;
}

class KelFileDialogs : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    char pattern[] = "/tmp/kel-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* name : {"alfa.txt", "beta.txt", "gama.dat"})
      std::ofstream(dir + "/" + name) << "x\n";
    fileCalls.clear();
    okAnswers.clear();
    paintDc.clear();
    paintWidth.clear();
    KelSetFunction("on_file", KelToCallback(onFile));
  }

  void TearDown() override
  {
    endPendingSteps();
    KelGuiFixture::TearDown();
    const std::string rm = "rm -rf '" + dir + "'";
    if (std::system(rm.c_str()) != 0)
      ADD_FAILURE() << rm;
  }

  // The file chooser once it is on screen with its folder read, else null.
  static GtkWidget* chooser()
  {
    GtkWidget* d = shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
    if (!d || shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG))
      return nullptr;
    gchar* f = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d));
    g_free(f);
    return f ? d : nullptr;
  }

  // The chooser once its name entry has the focus (a save dialog), else null.
  static GtkWidget* chooserWithName()
  {
    GtkWidget* d = chooser();
    GtkWidget* f = d ? gtk_window_get_focus(GTK_WINDOW(d)) : nullptr;
    return f && GTK_IS_ENTRY(f) ? d : nullptr;
  }

  // The first widget of a type inside the window (internal children included) that is shown.
  static GtkWidget* findInside(GtkWidget* w, GType type)
  {
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, type) && gtk_widget_is_visible(w))
      return w;
    if (!GTK_IS_CONTAINER(w))
      return nullptr;
    struct Search
    {
      GType type;
      GtkWidget* found;
    } s{type, nullptr};
    gtk_container_forall(
      GTK_CONTAINER(w),
      [](GtkWidget* child, gpointer data) {
        Search* s = static_cast<Search*>(data);
        if (!s->found)
          s->found = findInside(child, s->type);
      },
      &s);
    return s.found;
  }

  // Presses Enter in the chooser until it answers: it closes or asks a question. GTK's name
  // field takes no Enter while it still reads the folder for completing a name just typed, and
  // Enter starts a check of the file that a further key would cancel: so Enter is pressed again
  // only after a while without an answer.
  static void enterUntilAnswered()
  {
    auto presses = std::make_shared<int>(0);
    answerLater("Enter until the chooser answers", [presses]() {
      GtkWidget* d = shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
      if (!d || shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG))
        return true;
      if ((*presses)++ % 40 == 0)
        key(d, GDK_KEY_Return);
      return false;
    });
  }

  // Types a path into the chooser's location field and confirms it, in two steps: Control+L
  // opens the field (stage 1), then the path is typed (the step is done).
  static bool typeLocation(GtkWidget* d, int* stage, const std::string& path)
  {
    if (*stage <= 1)
    {
      key(d, GDK_KEY_l, GDK_CONTROL_MASK);
      *stage = 2;
      return false;
    }
    retype(d, path.c_str());
    enterUntilAnswered();
    return true;
  }

  std::string dir;
};

} // namespace

TEST_F(KelFileDialogs, FiltersAndTheOneUsed)
{
  KelElement* e = keep(KelFileDialog());
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(kelGetClassName(e), "filedlg");
  KelSetAttribute(e, "EXTFILTER", "Text|*.txt|All|*.*|");
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  KelSetAttribute(e, "TITLE", "Escolha");
  std::vector<std::string> names;
  std::string first, title, folder;
  const std::string target = dir + "/gama.dat";
  int stage = 0;
  answerLater("filters", [&]() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    if (stage == 0)
    {
      gchar* f = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d));
      if (!f)
        return false; // the folder is still being read
      folder = f;
      g_free(f);
      title = gtk_window_get_title(GTK_WINDOW(d));
      GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(d));
      for (GSList* l = filters; l; l = l->next)
        names.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(l->data)));
      g_slist_free(filters);
      first = gtk_file_filter_get_name(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(d)));
      // The second filter, with the keyboard on the filter list.
      GtkWidget* combo = findInside(d, GTK_TYPE_COMBO_BOX);
      EXPECT_NE(combo, nullptr);
      if (!combo)
        return true;
      gtk_widget_grab_focus(combo);
      key(d, GDK_KEY_Down);
      stage = 1;
      return false;
    }
    return typeLocation(d, &stage, target);
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Text", "All"}));
  EXPECT_EQ(first, "Text");
  EXPECT_EQ(title, "Escolha");
  EXPECT_EQ(folder, dir);
  EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), target);
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "0");
  EXPECT_STREQ(KelGetAttribute(e, "FILEEXIST"), "YES");
  EXPECT_STREQ(KelGetAttribute(e, "FILTERUSED"), "2");
  EXPECT_STREQ(KelGetAttribute(e, "_SH_X"), "-1");

  // Shown again starting at the filter it reported; Escape cancels and clears the answer.
  answerLater("filters again", [&]() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    first = gtk_file_filter_get_name(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(d)));
    key(d, GDK_KEY_Escape);
    return true;
  });
  EXPECT_EQ(KelPopup(e, 10, 10), 0);
  EXPECT_EQ(first, "All");
  EXPECT_EQ(KelGetAttribute(e, "VALUE"), nullptr);
  EXPECT_EQ(KelGetAttribute(e, "FILEEXIST"), nullptr);
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "-1");
}

TEST_F(KelFileDialogs, FilterPatternsMatchLikeWindows)
{
  // "*.*" takes every file, several patterns are separated by ';', case does not matter.
  KelElement* e = keep(KelFileDialog());
  KelSetAttribute(e, "EXTFILTER", "Dados|*.DAT;*.txt|Tudo|*.*|Vazio");
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  std::vector<std::vector<bool>> results;
  answerLater("patterns", [&]() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(d));
    for (GSList* l = filters; l; l = l->next)
    {
      std::vector<bool> r;
      for (const char* name : {"a.dat", "b.TXT", "semponto", "c.doc"})
      {
        GtkFileFilterInfo info = {};
        info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
        info.display_name = name;
        r.push_back(gtk_file_filter_filter(GTK_FILE_FILTER(l->data), &info));
      }
      results.push_back(r);
    }
    g_slist_free(filters);
    key(d, GDK_KEY_Escape);
    return true;
  });
  KelPopup(e, KEL_POS_CURRENT, KEL_POS_CURRENT);
  // A description without its pattern ends the list.
  EXPECT_EQ(results, (std::vector<std::vector<bool>>{{true, true, false, false}, {true, true, true, true}}));
}

TEST_F(KelFileDialogs, SaveTakesNewNamesAndAsksOnceBeforeOverwriting)
{
  KelElement* e = keep(KelFileDialog());
  KelSetAttribute(e, "DIALOGTYPE", "SAVE");
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  KelSetAttribute(e, "FILE", "sugestao.txt");
  std::string suggested;
  int perguntas = 0;
  // A new name in a save dialog is simply taken: no question.
  answerLater("save a new name", [&]() {
    GtkWidget* d = chooserWithName();
    if (!d)
      return false;
    gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(d));
    suggested = name ? name : "";
    g_free(name);
    retype(d, "novo.txt");
    answerLater("no question for a new name", [&]() {
      if (GtkWidget* q = shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG)) {
        ++perguntas;
        key(q, GDK_KEY_Return);
        return false;
      }
      return shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG) == nullptr;
    });
    enterUntilAnswered();
    return true;
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(suggested, "sugestao.txt");
  EXPECT_EQ(perguntas, 0);
  EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), dir + "/novo.txt");
  EXPECT_STREQ(KelGetAttribute(e, "FILEEXIST"), "NO");
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "1");
  EXPECT_STREQ(KelGetAttribute(e, "FILTERUSED"), "0"); // no filter list

  // An existing name: one question, in the toolkit's language, before it is replaced;
  // refusing there keeps the chooser open (then cancelled), accepting takes the file.
  KelSetAttribute(e, "FILE", nullptr);
  int asked = 0;
  std::string question;
  for (bool aceita : {false, true}) {
    answerLater("overwrite", [&, aceita]() {
      GtkWidget* d = chooserWithName();
      if (!d)
        return false;
      retype(d, "alfa.txt");
      answerLater("the question", [&, aceita]() {
        GtkWidget* q = shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
        if (!q)
          return false;
        ++asked;
        gchar* t = nullptr;
        g_object_get(q, "text", &t, nullptr);
        question = t ? t : "";
        g_free(t);
        gtk_dialog_response(GTK_DIALOG(q), aceita ? GTK_RESPONSE_YES : GTK_RESPONSE_NO);
        if (!aceita)
          answerLater("still open, then cancelled", [&]() {
            GtkWidget* d2 = chooser();
            if (!d2 || shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG))
              return false;
            gtk_dialog_response(GTK_DIALOG(d2), GTK_RESPONSE_CANCEL);
            return true;
          });
        return true;
      });
      enterUntilAnswered();
      return true;
    });
    KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER);
    EXPECT_EQ(asked, aceita ? 2 : 1);
    EXPECT_EQ(question, dir + "/alfa.txt\nEste arquivo já existe. Deseja substituí-lo?");
    EXPECT_STREQ(KelGetAttribute(e, "STATUS"), aceita ? "0" : "-1");
  }
  EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), dir + "/alfa.txt");
  EXPECT_STREQ(KelGetAttribute(e, "FILEEXIST"), "YES");

  // "NOOVERWRITEPROMPT" yes: no question.
  KelSetAttribute(e, "NOOVERWRITEPROMPT", "yes");
  KelSetAttribute(e, "FILE", "beta.txt");
  answerLater("no overwrite question", [&]() {
    if (!chooserWithName())
      return false;
    enterUntilAnswered();
    return true;
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), dir + "/beta.txt");
}

TEST_F(KelFileDialogs, SeveralFilesChosen)
{
  KelElement* e = keep(KelFileDialog());
  KelSetAttribute(e, "MULTIPLEFILES", "YES");
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  KelSetAttribute(e, "FILTER", "*.txt");
  answerLater("two files", [&]() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    GtkWidget* view = findInside(d, GTK_TYPE_TREE_VIEW);
    if (!view)
      return false;
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
    if (!model || gtk_tree_model_iter_n_children(model, nullptr) < 2)
      return false; // the folder is still being read
    GdkRectangle r[2];
    for (int i = 0; i < 2; ++i)
    {
      GtkTreePath* path = gtk_tree_path_new_from_indices(i, -1);
      gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path, nullptr, &r[i]);
      gtk_tree_path_free(path);
      if (r[i].height <= 0)
        return false;
    }
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view));
    button(view, GDK_BUTTON_PRESS, 1, r[0].x + 20, r[0].y + r[0].height / 2, 0, false, bin);
    button(view, GDK_BUTTON_RELEASE, 1, r[0].x + 20, r[0].y + r[0].height / 2, GDK_BUTTON1_MASK, false, bin);
    button(view, GDK_BUTTON_PRESS, 1, r[1].x + 20, r[1].y + r[1].height / 2, GDK_CONTROL_MASK, false, bin);
    button(view, GDK_BUTTON_RELEASE, 1, r[1].x + 20, r[1].y + r[1].height / 2, GDK_CONTROL_MASK | GDK_BUTTON1_MASK,
           false, bin);
    // On a busy machine the view may still be settling and drop a click: the two clicks are
    // made again until both rows are selected.
    if (gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(GTK_TREE_VIEW(view))) != 2)
      return false;
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
    return true;
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), dir + "|alfa.txt|beta.txt|");
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "0");
  EXPECT_STREQ(KelGetAttribute(e, "FILEEXIST"), "YES");
  EXPECT_STREQ(KelGetAttribute(e, "FILTERUSED"), "1");
}

TEST_F(KelFileDialogs, CallbackMayRefuseAFile)
{
  KelElement* e = keep(KelFileDialog());
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  KelSetAttribute(e, "FILE_CB", "on_file");
  KelSetAttribute(e, "SHOWPREVIEW", "YES");
  okAnswers = {KEL_RESULT_IGNORE};
  const std::string target = dir + "/beta.txt";
  // The first Enter is refused and the chooser stays open; Enter again is taken.
  int stage = 0;
  answerLater("refused then taken", [&]() {
    GtkWidget* d = chooser();
    return d && typeLocation(d, &stage, target);
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), target);
  ASSERT_FALSE(fileCalls.empty());
  EXPECT_EQ(fileCalls.front(), "INIT");
  EXPECT_EQ(fileCalls.back(), "FINISH");
  int oks = 0;
  for (const std::string& c : fileCalls)
    oks += c == "OK " + target;
  EXPECT_EQ(oks, 2);
  EXPECT_EQ(paintDc, "dc");
  EXPECT_FALSE(paintWidth.empty());
  EXPECT_EQ(KelGetAttribute(e, "PREVIEWDC"), nullptr);
}

TEST_F(KelFileDialogs, FolderDialog)
{
  KelElement* e = keep(KelFileDialog());
  KelSetAttribute(e, "DIALOGTYPE", "DIR");
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  answerLater("folder", []() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(d)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
    return true;
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), dir);
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "0");
  EXPECT_EQ(KelGetAttribute(e, "FILEEXIST"), nullptr);

  answerLater("folder cancelled", []() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    key(d, GDK_KEY_Escape);
    return true;
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(KelGetAttribute(e, "VALUE"), nullptr);
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "-1");
}

TEST_F(KelFileDialogs, GetFileStartsFromThePathAndWritesItBack)
{
  std::string start = dir + "/*.txt";
  char path[512];
  std::snprintf(path, sizeof path, "%s", start.c_str());
  std::string folder, filter;
  int stage = 0;
  answerLater("get file", [&]() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    if (stage == 0)
    {
      gchar* f = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d));
      if (!f)
        return false;
      folder = f;
      g_free(f);
      GtkFileFilter* current = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(d));
      filter = current ? gtk_file_filter_get_name(current) : "";
      stage = 1;
    }
    return typeLocation(d, &stage, dir + "/alfa.txt");
  });
  EXPECT_EQ(KelGetFile(path, sizeof path), 0);
  EXPECT_EQ(folder, dir);
  EXPECT_EQ(filter, "*.txt");
  EXPECT_EQ(std::string(path), dir + "/alfa.txt");

  // The answer is cut to the caller's buffer.
  char small[8] = "x/*.txt";
  stage = 0;
  answerLater("get file, small buffer", [&]() {
    GtkWidget* d = chooser();
    return d && typeLocation(d, &stage, dir + "/beta.txt");
  });
  EXPECT_EQ(KelGetFile(small, sizeof small), 0);
  EXPECT_EQ(std::string(small), (dir + "/beta.txt").substr(0, 7));

  EXPECT_EQ(KelGetFile(nullptr, 10), -3);
}

TEST_F(KelFileDialogs, OpenDialogNewNamesByAllowNew)
{
  // "ALLOWNEW" yes (as KelGetFile sets it): a name that does not exist is taken after a question.
  char path[512];
  std::snprintf(path, sizeof path, "%s/*.las", dir.c_str());
  std::string question;
  int stage = 0;
  answerLater("open a new name", [&]() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    if (!typeLocation(d, &stage, dir + "/novo.las"))
      return false;
    answerLater("yes, create it", [&]() {
      GtkWidget* q = shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
      if (!q)
        return false;
      gchar* t = nullptr;
      g_object_get(q, "text", &t, nullptr);
      question = t ? t : "";
      g_free(t);
      key(q, GDK_KEY_Return);
      return true;
    });
    return true;
  });
  EXPECT_EQ(KelGetFile(path, sizeof path), 1);
  EXPECT_EQ(std::string(path), dir + "/novo.las");
  EXPECT_NE(question.find("Deseja criá-lo?"), std::string::npos) << question;

  // "ALLOWNEW" no: the file must exist; the user is told and the chooser stays open.
  KelElement* e = keep(KelFileDialog());
  KelSetAttribute(e, "DIALOGTYPE", "SAVE");
  KelSetAttribute(e, "ALLOWNEW", "NO");
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  int told = 0;
  answerLater("a missing file", [&]() {
    GtkWidget* d = chooserWithName();
    if (!d)
      return false;
    retype(d, "falta.txt");
    answerLater("told it is missing", [&]() {
      GtkWidget* q = shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
      if (!q)
        return false;
      ++told;
      key(q, GDK_KEY_Return);
      answerLater("then cancelled", []() {
        GtkWidget* d2 = chooser();
        if (!d2)
          return false;
        gtk_dialog_response(GTK_DIALOG(d2), GTK_RESPONSE_CANCEL);
        return true;
      });
      return true;
    });
    enterUntilAnswered();
    return true;
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(told, 1);
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "-1");

  // An open dialog without it wants a file that exists as well.
  KelElement* open = keep(KelFileDialog());
  KelStoreAttribute(open, "DIRECTORY", dir.c_str());
  stage = 0;
  int gtkTold = 0, escapes = 0;
  answerLater("open a missing file", [&]() {
    GtkWidget* q = shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
    if (q)
    {
      ++gtkTold;
      key(q, GDK_KEY_Return);
      return false;
    }
    if (gtkTold && !shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG))
      return true; // cancelled
    GtkWidget* d = chooser();
    if (!d)
      return false;
    if (stage < 3)
    {
      if (typeLocation(d, &stage, dir + "/falta.txt"))
        stage = 3;
      return false;
    }
    if (!gtkTold)
      return false;
    // The first Escape may only close the location field.
    if (escapes++ % 40 == 0)
      key(d, GDK_KEY_Escape);
    return false;
  });
  EXPECT_EQ(KelPopup(open, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  EXPECT_EQ(gtkTold, 1);
  EXPECT_STREQ(KelGetAttribute(open, "STATUS"), "-1");
}

// GTK's chooser adds the file it takes to the desktop's list of recent files, and the list is
// written by the time the popup answers, with other programs' entries kept; nothing is left for
// GTK's own timer to write later (its write syncs the file, and would wait behind whatever the
// caller has started writing by then).
TEST_F(KelFileDialogs, RecentListWrittenAsTheChooserCloses)
{
  ASSERT_FALSE(dataHome.path.empty());
  const std::string list = dataHome.path + "/recently-used.xbel";
  const std::string other = "file:///srv/outro/relatorio.pdf";
  {
    // Another program's entry, written as GLib writes the list.
    GBookmarkFile* b = g_bookmark_file_new();
    g_bookmark_file_load_from_file(b, list.c_str(), nullptr); // none yet in a first test
    g_bookmark_file_set_mime_type(b, other.c_str(), "application/pdf");
    g_bookmark_file_add_application(b, other.c_str(), "Outro", "outro %u");
    GError* error = nullptr;
    EXPECT_TRUE(g_bookmark_file_to_file(b, list.c_str(), &error)) << (error ? error->message : "");
    g_clear_error(&error);
    g_bookmark_file_free(b);
  }
  GtkRecentManager* manager = gtk_recent_manager_get_default();
  ASSERT_TRUE(stepUntil([&] { return gtk_recent_manager_has_item(manager, other.c_str()) == TRUE; }))
    << "GTK never read the list";

  // A save, an open and a folder chooser, each accepted with one click on its button, as the
  // user does: the chooser adds the file as it closes.
  struct Case
  {
    const char* type;
    const char* name; // chosen in the folder of the test ("" for the folder itself)
  };
  for (const Case& c : {Case{"SAVE", "saida.dvp"}, Case{"OPEN", "gama.dat"}, Case{"DIR", ""}})
  {
    SCOPED_TRACE(c.type);
    KelElement* e = keep(KelFileDialog());
    KelSetAttribute(e, "DIALOGTYPE", c.type);
    KelStoreAttribute(e, "DIRECTORY", dir.c_str());
    KelSetAttribute(e, "FILE", c.name);
    const std::string path = *c.name ? dir + "/" + c.name : dir;
    answerLater("accept", [&]() {
      GtkWidget* d = chooser();
      if (!d)
        return false;
      gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
      const bool chosen = f && path == f;
      g_free(f);
      GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
      if (!chosen || !accept || !gtk_widget_is_sensitive(accept) || !gtk_widget_get_mapped(accept))
        return false;
      click(accept, gtk_widget_get_allocated_width(accept) / 2, gtk_widget_get_allocated_height(accept) / 2);
      return true;
    });
    EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
    EXPECT_EQ(str(KelGetAttribute(e, "VALUE")), path);

    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    GBookmarkFile* b = g_bookmark_file_new();
    EXPECT_TRUE(g_bookmark_file_load_from_file(b, list.c_str(), nullptr));
    EXPECT_TRUE(g_bookmark_file_has_application(b, uri, g_get_application_name(), nullptr))
      << "the chosen file is not in the list yet";
    EXPECT_TRUE(g_bookmark_file_has_application(b, other.c_str(), "Outro", nullptr));
    g_bookmark_file_free(b);
    g_free(uri);

    // Nothing is left for GTK to write: its timer's "changed", whenever it comes, finds the list
    // written (GTK replaces the file with a new one each time it writes it).
    struct stat written, later;
    ASSERT_EQ(stat(list.c_str(), &written), 0);
    g_signal_emit_by_name(manager, "changed");
    ASSERT_EQ(stat(list.c_str(), &later), 0);
    EXPECT_EQ(later.st_ino, written.st_ino) << "the list was left to be written after the chooser closed";
    EXPECT_TRUE(later.st_mtim.tv_sec == written.st_mtim.tv_sec && later.st_mtim.tv_nsec == written.st_mtim.tv_nsec);
  }
}

TEST_F(KelFileDialogs, ChooserSpeaksPortugueseAndNumbersKeepThePoint)
{
  if (!localeExists("pt_BR.UTF-8"))
  {
    if (underCi())
      GTEST_FAIL() << "no pt_BR.UTF-8 locale (scripts/setup generates it)";
    GTEST_SKIP() << "no pt_BR.UTF-8 locale here (scripts/setup generates it)";
  }
  std::vector<std::string> sidebar, files;
  KelElement* e = keep(KelFileDialog());
  KelSetAttribute(e, "DIALOGTYPE", "OPEN");
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  answerLater("the chooser's texts", [&]() {
    GtkWidget* d = chooser();
    if (!d)
      return false;
    GtkWidget* places = findInside(d, GTK_TYPE_PLACES_SIDEBAR);
    GtkWidget* view = findInside(d, GTK_TYPE_TREE_VIEW);
    if (!places || !view)
      return false;
    collectTexts(places, &sidebar);
    collectTexts(view, &files);
    key(d, GDK_KEY_Escape);
    return true;
  });
  EXPECT_EQ(KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  for (const char* t : {"Recentes", "Outros locais"})
    EXPECT_TRUE(has(sidebar, t)) << t;
  for (const char* t : {"Recent", "Other Locations"})
    EXPECT_FALSE(has(sidebar, t)) << t;
  EXPECT_TRUE(has(files, "Nome"));
  EXPECT_FALSE(has(files, "Name"));
  // Numbers are still written with a decimal point.
  char number[16];
  std::snprintf(number, sizeof number, "%.2f", 1.25);
  EXPECT_STREQ(number, "1.25");
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
}

// Which language GTK's texts take at the toolkit's opening, by the user's environment and the
// application's language; each case in a process of its own, where GTK starts afresh.
TEST(KelMessagesLanguage, PortugueseUnlessEnglishOrMissingAndTheUsersOwnKept)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool brazilian = localeExists("pt_BR.UTF-8");
  // The system's locale folder without its archive, where the generated pt_BR.UTF-8 lies; then a
  // European Portuguese locale of the user's in a folder of its own.
  const std::string system = "/usr/lib/locale";
  const std::string european = std::string(TARN_TEST_OUTPUT) + "/kel-locales-pt_PT";
  bool europeanMade = std::filesystem::exists(european + "/pt_PT.UTF-8/LC_MESSAGES");
  if (!europeanMade)
  {
    const std::string make = "localedef -i pt_PT -f UTF-8 " + european + "/pt_PT.UTF-8 >/dev/null 2>&1";
    std::filesystem::create_directories(european);
    europeanMade = std::system(make.c_str()) == 0;
  }
  struct Case
  {
    const char* what;
    std::vector<std::pair<const char*, std::string>> env;
    const char* language; // the application's choice before the toolkit opens
    const char* messages; // the messages locale then
    const char* otherLocations; // GTK's text
    bool needsBrazilian, needsEuropean;
  };
  const Case cases[] = {
    {"no locale set", {}, nullptr, "pt_BR.UTF-8", "Outros locais", true, false},
    {"another language", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en_US:en"}}, nullptr, "pt_BR.UTF-8", "Outros locais", true,
     false},
    {"a locale not installed", {{"LC_ALL", "xx_YY.UTF-8"}}, nullptr, "pt_BR.UTF-8", "Outros locais", true, false},
    {"English chosen", {}, "ENGLISH", "C", "Other Locations", true, false},
    {"no Portuguese on the system", {{"LOCPATH", system}}, nullptr, "C", "Other Locations", false, false},
    {"the user's own Portuguese", {{"LOCPATH", european + ":" + system}, {"LANG", "pt_PT.UTF-8"}}, nullptr,
     "pt_PT.UTF-8", nullptr, false, true},
  };
  for (const Case& c : cases)
  {
    const char* missing = c.needsBrazilian && !brazilian ? "the pt_BR.UTF-8 locale"
                          : c.needsEuropean && !europeanMade ? "localedef for pt_PT"
                                                             : nullptr;
    if (missing)
    {
      if (underCi())
        ADD_FAILURE() << c.what << ": no " << missing;
      else
        std::printf("  (%s: skipped, no %s)\n", c.what, missing);
      continue;
    }
    // In the child: the toolkit opened under the case's environment, then what it set.
    auto child = [&c]() {
      for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "LOCPATH"})
        unsetenv(v);
      for (const auto& v : c.env)
        setenv(v.first, v.second.c_str(), 1);
      if (c.language)
        KelSetLanguage(c.language);
      if (KelOpen() != 0)
      {
        std::error_code ignored;
        std::filesystem::remove_all(dataHome.path, ignored);
        std::fprintf(stderr, "no display\n");
        std::_Exit(2);
      }
      std::string wrong;
      const std::string messages = setlocale(LC_MESSAGES, nullptr);
      if (messages != c.messages)
        wrong += "messages locale " + messages + "; ";
      const std::string type = setlocale(LC_CTYPE, nullptr);
      if (type != (messages == "C" ? "C" : "C.UTF-8"))
        wrong += "character type " + type + "; ";
      const std::string other = g_dgettext("gtk30", "Other Locations");
      if (c.otherLocations && other != c.otherLocations)
        wrong += "GTK says " + other + "; ";
      // The system's messages in UTF-8, in Portuguese where the messages are.
      const char* error = std::strerror(ENOENT);
      if (!g_utf8_validate(error, -1, nullptr) ||
          (messages == "pt_BR.UTF-8" && std::string(error) != "Arquivo ou diretório inexistente"))
        wrong += std::string("strerror ") + error + "; ";
      char number[16];
      std::snprintf(number, sizeof number, "%.1f", 1.5);
      if (std::string(number) != "1.5" || std::string(setlocale(LC_NUMERIC, nullptr)) != "C")
        wrong += std::string("number ") + number + "; ";
      std::fprintf(stderr, "%s\n", wrong.c_str());
      std::error_code ignored;
      std::filesystem::remove_all(dataHome.path, ignored); // the child's own, made as it started
      std::_Exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << c.what;
  }
}

namespace
{

int idleCalls = 0;

int countingIdle()
{
  ++idleCalls;
  return KEL_RESULT_DEFAULT;
}

} // namespace

// A dialog of GTK's own (the message box, the file chooser) waits for its answer on the toolkit's
// loop: the idle function goes on being called meanwhile, as in the toolkit's own popups, and the
// answer is the one given.
TEST_F(KelFileDialogs, TheIdleFunctionRunsWhileASystemDialogWaits)
{
  KelElement* e = keep(KelFileDialog());
  KelStoreAttribute(e, "DIRECTORY", dir.c_str());
  const struct
  {
    const char* what;
    GType type;
    std::function<void()> run;
  } cases[] = {
    {"message box", GTK_TYPE_MESSAGE_DIALOG, [] { KelMessage("Mensagem", "Espera"); }},
    {"file chooser", GTK_TYPE_FILE_CHOOSER_DIALOG, [e] { KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER); }},
  };
  KelSetFunction("kel-idle", KelToCallback(countingIdle));
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    int seen = -1;
    bool answered = false;
    answerLater(c.what, [&]() {
      GtkWidget* d = shownWindowOfType(c.type);
      if (!d)
        return false;
      if (seen < 0)
        seen = idleCalls;
      if (idleCalls < seen + 5)
        return false;
      gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
      answered = true;
      return true;
    });
    c.run();
    EXPECT_TRUE(answered) << "the idle function was not called while the dialog waited";
  }
  KelSetFunction("kel-idle", nullptr);
  EXPECT_STREQ(KelGetAttribute(e, "STATUS"), "-1");
  EXPECT_EQ(KelGetAttribute(e, "VALUE"), nullptr);
}
