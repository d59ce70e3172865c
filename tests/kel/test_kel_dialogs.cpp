// The predefined dialogs the toolkit builds itself (alarm, list chooser, formatted input, text
// editor, version dialog) and the system's message box, answered with real key and mouse events
// from inside their own modal loops.
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace keltest;

namespace
{

class KelDialogs : public KelGuiFixture
{
protected:
  void TearDown() override
  {
    endPendingSteps();
    KelGuiFixture::TearDown();
  }

  // The label texts of a dialog, in tree order.
  static std::vector<std::string> labels(KelElement* d)
  {
    std::vector<std::string> out;
    for (int i = 0;; ++i)
    {
      KelElement* l = findOfClass(d, KEL_CLASS_LABEL, i);
      if (!l)
        break;
      const char* t = KelGetAttribute(l, "TITLE");
      out.push_back(t ? t : "");
    }
    return out;
  }

  static void clickButton(KelElement* b)
  {
    GtkWidget* w = kelgtkWidget(b);
    click(w, gtk_widget_get_allocated_width(w) / 2, gtk_widget_get_allocated_height(w) / 2);
  }

  // The area of a list's row, false while the rows are not measured yet.
  static bool rowArea(KelElement* list, int row, GdkRectangle* r)
  {
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(kelgtkListView(list)), path, nullptr, r);
    gtk_tree_path_free(path);
    return r->height > 0 && r->y > 0;
  }

  // Clicks a list's row with the mouse (twice: a double click); false while the rows are not
  // measured yet.
  static bool clickRow(KelElement* list, int row, int clicks = 1)
  {
    GdkRectangle r;
    if (!rowArea(list, row, &r))
      return false;
    GtkWidget* view = kelgtkListView(list);
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view));
    for (int i = 0; i < clicks; ++i)
    {
      button(view, GDK_BUTTON_PRESS, 1, r.x + 5, r.y + r.height / 2, 0, false, bin);
      button(view, GDK_BUTTON_RELEASE, 1, r.x + 5, r.y + r.height / 2, GDK_BUTTON1_MASK, false, bin);
    }
    return true;
  }

  // Reads the version dialog's labels and title once it is on screen, then clicks its button.
  static void answerVersionDialog(std::vector<std::string>* shownLabels, std::string* title)
  {
    answerLater("version", [shownLabels, title]() {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      *shownLabels = labels(d);
      *title = str(KelGetAttribute(d, "TITLE"));
      clickButton(findOfClass(d, KEL_CLASS_BUTTON));
      return true;
    });
  }

  // Answers the next popup with a key once it is on screen.
  static void pressLater(guint keyval, const char* what)
  {
    answerLater(what, [keyval]() {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      key(kelgtkWidget(d), keyval);
      return true;
    });
  }
};

} // namespace

TEST_F(KelDialogs, AlarmAnswersWithTheButtonPressed)
{
  // Buttons 1 and 3 only: Enter gives the first, Escape the last; both as wide as the wider.
  std::vector<std::string> shownLines;
  int width1 = 0, width3 = -1;
  answerLater("alarm, Enter", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    shownLines = labels(d);
    width1 = KelGetHandle("KelAlarmButton1")->currentWidth;
    width3 = KelGetHandle("KelAlarmButton3")->currentWidth;
    EXPECT_EQ(KelGetHandle("KelAlarmButton2"), nullptr);
    EXPECT_STREQ(KelGetAttribute(d, "TITLE"), "Aviso");
    key(kelgtkWidget(d), GDK_KEY_Return);
    return true;
  });
  EXPECT_EQ(KelAlarm("Aviso", "Primeira linha\n\nTerceira", "Sim", nullptr, "Cancelar tudo agora"), 1);
  EXPECT_EQ(shownLines, (std::vector<std::string>{"Primeira linha", "", "Terceira"}));
  EXPECT_GT(width1, 0);
  EXPECT_EQ(width1, width3);

  pressLater(GDK_KEY_Escape, "alarm, Escape");
  EXPECT_EQ(KelAlarm("Aviso", "Texto", "Sim", nullptr, "Não"), 3);

  // A click on the second button; the close box answers 0.
  answerLater("alarm, click", []() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    clickButton(KelGetHandle("KelAlarmButton2"));
    return true;
  });
  EXPECT_EQ(KelAlarm(nullptr, nullptr, "Um", "Dois", "Três"), 2);
  answerLater("alarm, close box", []() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    closeBox(kelgtkWidget(d));
    return true;
  });
  EXPECT_EQ(KelAlarm("Aviso", "Texto", "Sim", "Não", nullptr), 0);

  EXPECT_EQ(KelAlarm("Aviso", "Texto", nullptr, "Não", nullptr), 0); // no first button: no dialog
  EXPECT_EQ(kelgtkShownCount(), 0);
}

TEST_F(KelDialogs, ListChooserSingleSelection)
{
  std::vector<std::string> texts;
  for (int i = 1; i <= 1500; ++i)
    texts.push_back("Item " + std::to_string(i));
  std::vector<const char*> items;
  for (const std::string& t : texts)
    items.push_back(t.c_str());

  // 1,500 items show 999; an initial number of 0 selects item 1; Escape cancels.
  int rows = 0;
  std::string value;
  answerLater("list, Escape", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* list = findOfClass(d, KEL_CLASS_LIST);
    rows = gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(kelgtkListView(list))), nullptr);
    value = str(KelGetAttribute(list, "VALUE"));
    key(kelgtkWidget(d), GDK_KEY_Escape);
    return true;
  });
  EXPECT_EQ(KelListDialog(1, "Escolha", 1500, items.data(), 0, 20, 6, nullptr), -1);
  EXPECT_EQ(rows, 999);
  EXPECT_EQ(value, "1");

  // A double click on item 4 confirms it: two presses of the mouse on its row.
  answerLater("list, double click", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* list = findOfClass(d, KEL_CLASS_LIST);
    GdkRectangle r;
    if (!rowArea(list, 3, &r))
      return false;
    GdkPixbuf* p = grabWidget(kelgtkWidget(d));
    savePng(p, "kel_list_dialog.png");
    g_object_unref(p);
    return clickRow(list, 3, 2);
  });
  EXPECT_EQ(KelListDialog(1, "Escolha", 10, items.data(), 2, 20, 6, nullptr), 3);

  // Enter confirms the item selected at the start; OK the one chosen with a click.
  pressLater(GDK_KEY_Return, "list, Enter");
  EXPECT_EQ(KelListDialog(1, "Escolha", 10, items.data(), 7, 20, 1, nullptr), 6);
  answerLater("list, click and OK", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    if (!clickRow(findOfClass(d, KEL_CLASS_LIST), 6))
      return false; // the rows are not measured yet
    clickButton(KelGetHandle("KelListOkButton"));
    return true;
  });
  EXPECT_EQ(KelListDialog(1, "Escolha", 10, items.data(), 5, 20, 8, nullptr), 6);
}

TEST_F(KelDialogs, ListChooserMarksSeveralItems)
{
  const char* items[] = {"um", "dois", "três", "quatro"};
  int marks[] = {1, 0, 0, 1};
  std::string startValue, shownValue;
  answerLater("marks, OK", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* list = findOfClass(d, KEL_CLASS_LIST);
    startValue = str(KelGetAttribute(list, "VALUE"));
    // A click on item 3 chooses it alone.
    if (!clickRow(list, 2))
      return false; // the rows are not measured yet
    shownValue = str(KelGetAttribute(list, "VALUE"));
    clickButton(KelGetHandle("KelListOkButton"));
    return true;
  });
  EXPECT_EQ(KelListDialog(2, "Marque", 4, items, 0, 20, 4, marks), 1);
  EXPECT_EQ(startValue, "+--+");
  EXPECT_EQ(shownValue, "--+-");
  EXPECT_EQ(std::vector<int>(marks, marks + 4), (std::vector<int>{0, 0, 1, 0}));

  pressLater(GDK_KEY_Escape, "marks, Escape");
  EXPECT_EQ(KelListDialog(2, "Marque", 4, items, 0, 20, 4, marks), -1);
}

// The close box cancels both choosers, as Cancel does: the item clicked last is no answer.
TEST_F(KelDialogs, ListChooserClosedByItsBoxCancels)
{
  const char* items[] = {"um", "dois", "três", "quatro"};
  for (int type : {1, 2})
  {
    int marks[] = {1, 0, 0, 1};
    answerLater("list, close box", [&]() {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      if (!clickRow(findOfClass(d, KEL_CLASS_LIST), 2))
        return false; // the rows are not measured yet
      closeBox(kelgtkWidget(d));
      return true;
    });
    EXPECT_EQ(KelListDialog(type, "Escolha", 4, items, 1, 20, 4, type == 2 ? marks : nullptr), -1) << type;
  }
}

TEST_F(KelDialogs, FormattedInputReadsWhatWasTyped)
{
  // One float field: 10 characters at most, 13 wide, showing the value in its own format.
  float factor = 2.5f;
  std::string shown, size, limit, prompt;
  answerLater("factor 1,5", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* text = findOfClass(d, KEL_CLASS_TEXT);
    shown = str(KelGetAttribute(text, "VALUE"));
    size = str(static_cast<const char*>(kelTableGet(text->attributes, "SIZE")));
    limit = str(KelGetAttribute(text, "NC"));
    prompt = labels(d).at(0);
    GdkPixbuf* p = grabWidget(kelgtkWidget(d));
    savePng(p, "kel_formatted_input.png");
    g_object_unref(p);
    retype(kelgtkWidget(d), "1,5");
    key(kelgtkWidget(d), GDK_KEY_Return);
    return true;
  });
  EXPECT_EQ(KelFormattedInput("Valores\nFactor%10.12%f\n", &factor), 0); // a decimal comma is refused
  EXPECT_EQ(factor, 0.0f);
  EXPECT_EQ(shown, "2.500000");
  EXPECT_EQ(size, "52");
  EXPECT_EQ(limit, "10");
  EXPECT_EQ(prompt, "Factor");

  answerLater("factor 1.5", []() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    retype(kelgtkWidget(d), "1.5");
    key(kelgtkWidget(d), GDK_KEY_Return);
    return true;
  });
  EXPECT_EQ(KelFormattedInput("Valores\nFactor%10.12%f\n", &factor), 1);
  EXPECT_FLOAT_EQ(factor, 1.5f);

  // Cancel keeps every value.
  factor = 4.0f;
  pressLater(GDK_KEY_Escape, "factor, Escape");
  EXPECT_EQ(KelFormattedInput("Valores\nFactor%10.12%f\n", &factor), -1);
  EXPECT_EQ(factor, 4.0f);
}

TEST_F(KelDialogs, FormattedInputFieldKinds)
{
  // Each kind reads back what it showed when the user only confirms.
  int count = 7;
  short small = -3;
  long big = 1234567890L;
  double ratio = 0.125;
  int mask = 0xff;
  char name[6] = "abc";
  std::vector<std::string> defaults;
  answerLater("kinds, OK", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    for (int i = 0; i < 6; ++i)
      defaults.push_back(str(KelGetAttribute(findOfClass(d, KEL_CLASS_TEXT, i), "VALUE")));
    clickButton(KelGetHandle("kelDataEntryOkButton"));
    return true;
  });
  EXPECT_EQ(KelFormattedInput("Tudo\nN%5.5%d\nS%5.5%hd\nL%12.12%ld\nR%8.8%lg\nX%4.4%x\nNome%5.5%s\n", &count, &small,
                              &big, &ratio, &mask, name),
            6);
  EXPECT_EQ(defaults, (std::vector<std::string>{"7", "-3", "1234567890", "0.125", "ff", "abc"}));
  EXPECT_EQ(count, 7);
  EXPECT_EQ(small, -3);
  EXPECT_EQ(big, 1234567890L);
  EXPECT_EQ(ratio, 0.125);
  EXPECT_EQ(mask, 0xff);
  EXPECT_STREQ(name, "abc");

  // Typed values; a text field fills its buffer no further than its length; a number that
  // does not read stops at its field.
  answerLater("kinds, typed", []() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    GtkWidget* w = kelgtkWidget(d);
    const char* typed[] = {"42", "12", "9", "2.5e3", "1a", "vwxyz"};
    for (int i = 0; i < 6; ++i)
    {
      KelSetFocus(findOfClass(d, KEL_CLASS_TEXT, i));
      retype(w, typed[i]);
    }
    key(w, GDK_KEY_Return);
    return true;
  });
  EXPECT_EQ(KelFormattedInput("Tudo\nN%5.5%d\nS%5.5%hd\nL%12.12%ld\nR%8.8%lg\nX%4.4%x\nNome%5.5%s\n", &count, &small,
                              &big, &ratio, &mask, name),
            6);
  EXPECT_EQ(count, 42);
  EXPECT_EQ(small, 12);
  EXPECT_EQ(big, 9L);
  EXPECT_EQ(ratio, 2500.0);
  EXPECT_EQ(mask, 0x1a);
  EXPECT_STREQ(name, "vwxyz");

  answerLater("kinds, a bad number", []() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelSetFocus(findOfClass(d, KEL_CLASS_TEXT, 1));
    retype(kelgtkWidget(d), "x");
    key(kelgtkWidget(d), GDK_KEY_Return);
    return true;
  });
  EXPECT_EQ(KelFormattedInput("Dois\nN%5.5%d\nS%5.5%hd\n", &count, &small), 1);

  // Numbers the type cannot hold are refused at their field, never wrapped into range (2^32 + 2
  // would read as 2, 70000 as a short as 4464).
  const struct
  {
    const char* format;
    const char* typed;
    void* target;
  } beyond[] = {{"Um\nN%12.12%d\n", "4294967298", &count},
                {"Um\nS%12.12%hd\n", "70000", &small},
                {"Um\nX%12.12%x\n", "100000000", &mask},
                {"Um\nL%24.24%ld\n", "9223372036854775808", &big}};
  for (const auto& b : beyond)
  {
    answerLater(b.typed, [&]() {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      retype(kelgtkWidget(d), b.typed);
      key(kelgtkWidget(d), GDK_KEY_Return);
      return true;
    });
    count = 42;
    small = 12;
    mask = 0x1a;
    big = 9L;
    EXPECT_EQ(KelFormattedInput(b.format, b.target), 0) << b.typed;
  }
  EXPECT_EQ(count, 42);
  EXPECT_EQ(small, 12);
  EXPECT_EQ(mask, 0x1a);
  EXPECT_EQ(big, 9L);

  // A default longer than the field is cut to the field's length.
  double longValue = 3.14159265358979;
  std::string cut;
  answerLater("kinds, long default", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    cut = str(KelGetAttribute(findOfClass(d, KEL_CLASS_TEXT), "VALUE"));
    key(kelgtkWidget(d), GDK_KEY_Escape);
    return true;
  });
  EXPECT_EQ(KelFormattedInput("Pi\nPi%4.6%.12lf\n", &longValue), -1);
  EXPECT_EQ(cut, "3.14");
}

TEST_F(KelDialogs, FormattedInputRefusesFormatsItCannotRead)
{
  float f = 1.0f;
  int i = 1;
  char s[8] = "";
  // Nothing is shown for any of these: a popup would meet this step inside its loop.
  answerLater("no dialog expected", []() {
    if (kelgtkModalTop())
    {
      ADD_FAILURE() << "a dialog was shown";
      abandonDialogs();
    }
    return true;
  });
  const char* const bad[] = {
    "Valores\nFactor%10.12f\n",     // no second '%'
    "Valores\nFactor%10%f\n",       // no width
    "Valores\nFactor\n",            // no '%'
    "Valores\nFactor%10.12%c\n",    // a type it does not read
    "Valores\nFactor%10.12%f%n\n",  // more than one conversion
    "Valores\nFactor%10.12%*f\n",   // a width taken from the arguments
    "Valores\nFactor%10.12%ls\n",   // a wide text
    "Valores\nFactor%-1.12%f\n",    // a negative length
    "Valores",                       // no field
    "Valores\n",                     // no field
  };
  for (const char* format : bad)
    EXPECT_EQ(KelFormattedInput(format, &f, &i, s), -1) << format;
  EXPECT_EQ(KelFormattedInput(nullptr), -1);
  EXPECT_EQ(f, 1.0f);
  g_usleep(20000);
  drain();
}

TEST_F(KelDialogs, TextEditorCopiesBackWithinTheBuffer)
{
  char text[8] = "Olá";
  std::string font;
  answerLater("text, typed", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* m = findOfClass(d, KEL_CLASS_MULTILINE);
    font = str(static_cast<const char*>(kelTableGet(m->attributes, "FONT")));
    KelSetFocus(m);
    key(kelgtkWidget(d), GDK_KEY_End, GDK_CONTROL_MASK);
    type(kelgtkWidget(d), "abcdefgh");
    key(kelgtkWidget(d), GDK_KEY_Return); // a line feed in the text, not OK
    EXPECT_EQ(shownPopup(), d);
    clickButton(KelGetHandle("KelGetTextOkButton"));
    return true;
  });
  EXPECT_EQ(KelGetText("Texto", text, sizeof text), 1);
  // "Olá" is four bytes; three more fit before the terminator.
  EXPECT_STREQ(text, "Oláabc");
  EXPECT_EQ(font, "Courier::12"); // the named font, as the driver records it

  pressLater(GDK_KEY_Escape, "text, Escape");
  EXPECT_EQ(KelGetText("Texto", text, sizeof text), -1);
  EXPECT_STREQ(text, "Oláabc");
  EXPECT_EQ(KelGetText("Texto", nullptr, 8), 0);
}

TEST_F(KelDialogs, EnglishOnlyWhenTheLanguageIsExactlyEnglish)
{
  std::vector<std::string> titles;
  auto record = [&]() {
    answerLater("language", [&]() {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      titles.push_back(str(KelGetAttribute(KelGetHandle("KelGetTextOkButton"), "TITLE")) + "/" +
                       str(KelGetAttribute(KelGetHandle("KelGetTextCancelButton"), "TITLE")));
      key(kelgtkWidget(d), GDK_KEY_Escape);
      return true;
    });
  };
  char text[4] = "";
  for (const char* language : {"ENGLISH", "English", "PORTUGUESE"})
  {
    KelSetLanguage(language);
    record();
    KelGetText("T", text, sizeof text);
  }
  KelSetLanguage("PORTUGUESE");
  EXPECT_EQ(titles, (std::vector<std::string>{"OK/Cancel", "Confirma/Cancela", "Confirma/Cancela"}));
}

TEST_F(KelDialogs, MessageBoxWaitsForTheUser)
{
  // Before the main loop the box has no owner.
  KelElement* owner = keep(KelDialog(KelVbox(KelLabel("Dono"), nullptr)));
  KelSetHandleName("dono", owner);
  showAndWait(owner);
  KelSetGlobal("PARENTDIALOG", "dono");
  std::string title, text;
  GtkWindow* transientFor = reinterpret_cast<GtkWindow*>(1);
  answerLater("message box", [&]() {
    GtkWidget* box = shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
    if (!box)
      return false;
    title = gtk_window_get_title(GTK_WINDOW(box));
    gchar* t = nullptr;
    g_object_get(box, "text", &t, nullptr);
    text = t ? t : "";
    g_free(t);
    transientFor = gtk_window_get_transient_for(GTK_WINDOW(box));
    GdkPixbuf* p = grabWidget(box);
    savePng(p, "kel_message_box.png");
    g_object_unref(p);
    key(box, GDK_KEY_Return);
    return true;
  });
  KelMessage("Erro na carga de projeto", "Arquivo não encontrado.");
  EXPECT_EQ(title, "Erro na carga de projeto");
  EXPECT_EQ(text, "Arquivo não encontrado.");
  EXPECT_EQ(transientFor, nullptr);

  // In the main loop it belongs to the dialog the global names; a formatted message longer
  // than the shared buffer is cut to it.
  static GtkWindow* seenOwner;
  static size_t seenLength;
  seenOwner = nullptr;
  seenLength = 0;
  answerLater("message in the loop", []() {
    std::string big;
    while (big.size() < 40000)
      big += "palavras ";
    answerLater("answer it", []() {
      GtkWidget* box = shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
      if (!box)
        return false;
      seenOwner = gtk_window_get_transient_for(GTK_WINDOW(box));
      gchar* t = nullptr;
      g_object_get(box, "text", &t, nullptr);
      seenLength = t ? std::strlen(t) : 0;
      g_free(t);
      key(box, GDK_KEY_Escape);
      return true;
    });
    KelMessagef("Aviso", "%s fim", big.c_str());
    kelgtkCloseLoop(nullptr);
    return true;
  });
  KelMainLoop();
  EXPECT_EQ(seenOwner, GTK_WINDOW(kelgtkWidget(owner)));
  EXPECT_EQ(seenLength, 32767u);
  KelSetGlobal("PARENTDIALOG", nullptr);
}

TEST_F(KelDialogs, VersionDialogWhenAskedFor)
{
  KelClose();
  setenv("KEL_VERSION", "", 1);
  std::vector<std::string> shownLabels;
  std::string title;
  answerVersionDialog(&shownLabels, &title);
  ASSERT_EQ(KelOpen(), 0);
  unsetenv("KEL_VERSION");
  ASSERT_GE(shownLabels.size(), 5u);
  EXPECT_EQ(shownLabels[1], "versão 1.4.0");
  EXPECT_EQ(shownLabels[2], KelVersionDate());
  EXPECT_EQ(title, "Sobre o Kel");
  EXPECT_EQ(kelgtkShownCount(), 0);
  EXPECT_EQ(kelgtkModalDepth(), 0);
}

TEST_F(KelDialogs, VersionDialogOnRequestWaitsForOk)
{
  struct Case
  {
    const char* language;
    std::vector<std::string> labels;
    const char* title;
  } cases[] = {
      {"PORTUGUESE",
       {"Kel para GTK", "versão 1.4.0", "2004/11/15", "Feito pela equipe Tarn", "Parte do projeto Tarn"},
       "Sobre o Kel"},
      {"ENGLISH", {"Kel for GTK", "version 1.4.0", "2004/11/15", "Made by the Tarn team", "Part of the Tarn project"},
       "About Kel"},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.language);
    KelSetLanguage(k.language);
    std::vector<std::string> shownLabels;
    std::string title;
    answerVersionDialog(&shownLabels, &title);
    KelVersionShow(); // returns only once its dialog has been answered
    EXPECT_EQ(shownLabels, k.labels);
    EXPECT_EQ(title, k.title);
    EXPECT_EQ(kelgtkModalDepth(), 0);
    EXPECT_EQ(kelgtkShownCount(), 0);
  }
  KelSetLanguage("PORTUGUESE");
}

TEST_F(KelDialogs, DialogsOwnedByTheGlobalParent)
{
  KelElement* owner = keep(KelDialog(KelVbox(KelLabel("Dono"), nullptr)));
  KelSetHandleName("dono", owner);
  showAndWait(owner);
  KelSetGlobal("PARENTDIALOG", "dono");
  GtkWindow* transientFor = nullptr;
  answerLater("owned alarm", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    transientFor = gtk_window_get_transient_for(GTK_WINDOW(kelgtkWidget(d)));
    key(kelgtkWidget(d), GDK_KEY_Return);
    return true;
  });
  EXPECT_EQ(KelAlarm("A", "B", "Ok", nullptr, nullptr), 1);
  EXPECT_EQ(transientFor, GTK_WINDOW(kelgtkWidget(owner)));
  KelSetGlobal("PARENTDIALOG", nullptr);
}
