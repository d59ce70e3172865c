// Input masks on real text fields under Xvfb: ranges of integer and real masks, autofill (also
// before the typed text), ignore-case, pastes and cuts, the previous edit callback and the
// match callback, and reading finished values.
#include "KelCtlLeakSuppressions.h"
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "kelinputmask.h"

#include <string>
#include <vector>

namespace
{

using keltest::key;

std::vector<std::string> calls;
int appAnswer = KEL_RESULT_DEFAULT;

int appAction(KelElement*, int code, char* text)
{
  calls.push_back(std::to_string(code) + " [" + text + "]");
  return appAnswer;
}

int appMatch(KelElement*)
{
  calls.push_back("match");
  return KEL_RESULT_DEFAULT;
}

class KelInputMask : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    calls.clear();
    appAnswer = KEL_RESULT_DEFAULT;
    KelSetFunction("app_action", KelToCallback(appAction));
    KelSetFunction("app_match", KelToCallback(appMatch));
  }

  // A shown dialog with one text field, focused, its caret at the end.
  KelElement* field(const char* value = "")
  {
    KelElement* t = KelText(nullptr);
    KelSetAttribute(t, "SIZE", "120x");
    dialog = keep(KelDialog(t));
    KelStoreAttribute(t, "VALUE", value);
    showAndWait(dialog);
    focus(t);
    return t;
  }

  void focus(KelElement* t)
  {
    GtkWidget* entry = kelgtkWidget(t);
    gtk_widget_grab_focus(entry);
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  }

  // Types the keys one by one ('\b' is Backspace) and gives the value after each.
  std::vector<std::string> typeEach(KelElement* t, const std::string& keys)
  {
    std::vector<std::string> values;
    for (char c : keys)
    {
      if (c == '\b')
        key(window(), GDK_KEY_BackSpace);
      else
        key(window(), gdk_unicode_to_keyval(static_cast<unsigned char>(c)));
      values.push_back(str(KelGetAttribute(t, "VALUE")));
    }
    return values;
  }

  GtkWidget* window() { return kelgtkWidget(dialog); }

  // Runs the loop until the edit gathered from a paste or a cut has been handled.
  static void settleEdit()
  {
    // The clipboard's answers come in the order asked: once an answer to a later request has
    // come, the paste's has too.
    g_free(gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)));
    for (int i = 0; i < 20; ++i)
    {
      drain();
      g_usleep(2000);
    }
  }

  KelElement* dialog = nullptr;
};

TEST_F(KelInputMask, IntegerAndRealRangesKeyByKey)
{
  struct Case
  {
    char type; // 'I' or 'F'
    double min, max;
    const char* initial;
    const char* keys;
    std::vector<std::string> values;
  };
  const Case cases[] = {
    {'I', 0, 100, "", "150-", {"1", "15", "15", "15"}},             // 150 is above; no sign
    {'I', -50, 50, "", "-510", {"-", "-5", "-5", "-50"}},           // a lone minus reads as 0
    {'I', 10, 99, "", "5", {""}},                                   // every text on the way must fit
    {'I', 10, 99, "", "", {}},
    {'I', 1, 9, "5", "\b", {"5"}},                                  // the empty text reads as 0
    {'I', 1, 9, "5", "\b4", {"5", "5"}},
    {'F', 0, 10, "", "1.2.5", {"1", "1.", "1.2", "1.2", "1.25"}},   // a second point is refused
    {'F', 0, 10, "", ".5", {".", ".5"}},
    {'F', 0, 10, "", "11", {"1", "1"}},
    {'F', -10, 10, "", "-9.5x", {"-", "-9", "-9.", "-9.5", "-9.5"}},
    {'F', 0, 10, "", "-", {""}},
  };
  for (const Case& c : cases)
  {
    KelElement* t = field(c.initial);
    const int attached = c.type == 'I' ? KelMaskSetInt(t, 0, static_cast<int>(c.min), static_cast<int>(c.max))
                                       : KelMaskSetFloat(t, 0, static_cast<float>(c.min), static_cast<float>(c.max));
    ASSERT_EQ(attached, 1);
    EXPECT_STREQ(KelGetAttribute(t, "ACTION"), "kelmaskACTION");
    EXPECT_STREQ(static_cast<const char*>(kelTableGet(t->attributes, "kelmaskTYPE")), c.type == 'I' ? "I" : "F");
    EXPECT_EQ(typeEach(t, c.keys), c.values) << c.type << " " << c.min << ".." << c.max << " " << c.keys;
    KelDestroy(dialog);
    owned.pop_back();
  }
}

TEST_F(KelInputMask, AttributesOfTheMasks)
{
  KelElement* t = keep(KelText(nullptr));
  auto own = [&](const char* name) { return str(static_cast<const char*>(kelTableGet(t->attributes, name))); };
  ASSERT_EQ(KelMaskSetInt(t, 1, -5, 7), 1);
  EXPECT_EQ(own("kelmaskMASK"), "[+/-]?/d+");
  EXPECT_EQ(own("kelmaskInternalMask"), "[+/-]?/d+");
  EXPECT_EQ(own("kelmaskMIN"), "-5");
  EXPECT_EQ(own("kelmaskMAX"), "7");
  EXPECT_EQ(own("kelmaskAUTOFILL"), "YES");
  EXPECT_EQ(own("kelmaskCASE"), "(null)");
  EXPECT_NE(kelTableGet(t->attributes, "kelmaskInternalMachine"), nullptr);
  ASSERT_EQ(KelMaskSetFloat(t, 0, 0.5f, 2.0f), 1);
  EXPECT_EQ(own("kelmaskMASK"), "(/d+/.?/d*|/./d+)([eE][+/-]?/d+)?"); // also the exponent form
  EXPECT_EQ(own("kelmaskMIN"), "0.500000");
  EXPECT_EQ(own("kelmaskMAX"), "2.000000");
  EXPECT_EQ(own("kelmaskTYPE"), "F");
  EXPECT_EQ(own("kelmaskAUTOFILL"), "(null)");
  ASSERT_EQ(KelMaskSetInt(t, 0, 0, 3), 1);
  EXPECT_EQ(own("kelmaskMASK"), "/d+");
  ASSERT_EQ(KelMaskSetFloat(t, 0, -1.0f, 3.0f), 1);
  EXPECT_EQ(own("kelmaskMASK"), "[+/-]?(/d+/.?/d*|/./d+)([eE][+/-]?/d+)?");
  ASSERT_EQ(KelMaskSet(t, "[a-z]+", 0, 1), 1);
  EXPECT_EQ(own("kelmaskTYPE"), "(null)");
  EXPECT_EQ(own("kelmaskCASE"), "YES");
  // A pattern that does not compile changes nothing.
  EXPECT_EQ(KelMaskSet(t, "a**", 1, 0), 0);
  EXPECT_EQ(own("kelmaskMASK"), "[a-z]+");
  EXPECT_EQ(own("kelmaskCASE"), "YES");
  EXPECT_EQ(own("kelmaskAUTOFILL"), "(null)");
  // Matrix cells keep their masks under names with line and column.
  KelElement* m = keep(KelUser());
  ASSERT_EQ(KelMaskMatSetInt(m, 0, 1, 9, 2, 3), 1);
  EXPECT_STREQ(static_cast<const char*>(kelTableGet(m->attributes, "kelmaskMASK2:3")), "/d+");
  EXPECT_STREQ(static_cast<const char*>(kelTableGet(m->attributes, "kelmaskMAX2:3")), "9");
  EXPECT_STREQ(static_cast<const char*>(kelTableGet(m->attributes, "kelmaskTYPE2:3")), "I");
  EXPECT_NE(kelTableGet(m->attributes, "kelmaskInternalMachine2:3"), nullptr);
  EXPECT_EQ(KelMaskMatSet(m, "[", 0, 0, 2, 3), 0);
  // The tables go with their elements (the sanitizer's leak check watches).
  KelDestroy(m);
  owned.pop_back();
}

TEST_F(KelInputMask, AutofillAddsFixedCharactersWithTheCaretAfterThem)
{
  KelElement* t = field();
  ASSERT_EQ(KelMaskSet(t, "/d/d-/d/d", 1, 0), 1);
  EXPECT_EQ(typeEach(t, "1"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(typeEach(t, "2"), (std::vector<std::string>{"12-"}));
  EXPECT_STREQ(KelGetAttribute(t, "CARET"), "4");
  EXPECT_EQ(typeEach(t, "34a5"), (std::vector<std::string>{"12-3", "12-34", "12-34", "12-34"}));
  // Deleting does not fill the separator in again; typing after it fills it in before the
  // typed digit.
  EXPECT_EQ(typeEach(t, "\b\b\b"), (std::vector<std::string>{"12-3", "12-", "12"}));
  EXPECT_EQ(typeEach(t, "7"), (std::vector<std::string>{"12-7"}));
  EXPECT_STREQ(KelGetAttribute(t, "CARET"), "5");
  // In the middle: the rest of the text follows the typed digit.
  KelStoreAttribute(t, "VALUE", "1234");
  gtk_editable_set_position(GTK_EDITABLE(kelgtkWidget(t)), 2);
  EXPECT_EQ(typeEach(t, "x"), (std::vector<std::string>{"1234"}));
  KelStoreAttribute(t, "VALUE", "12");
  gtk_editable_set_position(GTK_EDITABLE(kelgtkWidget(t)), 2);
  EXPECT_EQ(typeEach(t, "9"), (std::vector<std::string>{"12-9"}));
  // Without autofill nothing is added.
  KelElement* u = field();
  ASSERT_EQ(KelMaskSet(u, "/d/d-/d/d", 0, 0), 1);
  EXPECT_EQ(typeEach(u, "123-4"), (std::vector<std::string>{"1", "12", "12", "12-", "12-4"}));
}

TEST_F(KelInputMask, IgnoreCaseAcceptsUpperCase)
{
  KelElement* t = field();
  ASSERT_EQ(KelMaskSet(t, "[a-c]+x", 0, 1), 1);
  EXPECT_EQ(typeEach(t, "AbCdX"), (std::vector<std::string>{"A", "Ab", "AbC", "AbC", "AbCX"}));
  KelElement* u = field();
  ASSERT_EQ(KelMaskSet(u, "[a-c]+x", 0, 0), 1);
  EXPECT_EQ(typeEach(u, "Aab"), (std::vector<std::string>{"", "a", "ab"}));
}

TEST_F(KelInputMask, PreviousCallbackAndMatchCallback)
{
  KelElement* t = KelText("app_action");
  dialog = keep(KelDialog(t));
  showAndWait(dialog);
  focus(t);
  ASSERT_EQ(KelMaskSet(t, "/d/d-/d", 1, 0), 1);
  KelSetAttribute(t, "kelmaskMATCH_CB", "app_match");
  // Setting the mask again keeps the application's callback.
  ASSERT_EQ(KelMaskSet(t, "/d/d-/d", 1, 0), 1);
  typeEach(t, "12x3");
  EXPECT_EQ(calls, (std::vector<std::string>{"49 [1]", "50 [12-]", "51 [12-3]", "match"}));
  // The application may still refuse a key the mask accepts.
  calls.clear();
  KelStoreAttribute(t, "VALUE", "");
  appAnswer = KEL_RESULT_IGNORE;
  EXPECT_EQ(typeEach(t, "4"), (std::vector<std::string>{""}));
  EXPECT_EQ(calls, (std::vector<std::string>{"52 [4]"}));
  // A mask set directly is compiled at the next key; removing it switches the pattern off
  // while the range of an integer mask stays.
  appAnswer = KEL_RESULT_DEFAULT;
  calls.clear();
  KelStoreAttribute(t, "kelmaskMASK", "[ab]+");
  EXPECT_EQ(typeEach(t, "a1b"), (std::vector<std::string>{"a", "a", "ab"}));
  KelStoreAttribute(t, "VALUE", "");
  ASSERT_EQ(KelMaskSetInt(t, 0, 0, 50), 1);
  KelSetAttribute(t, "kelmaskMASK", nullptr);
  EXPECT_EQ(typeEach(t, "60x"), (std::vector<std::string>{"6", "6", "6x"}));
  // A pattern set directly that does not compile is no mask.
  KelStoreAttribute(t, "VALUE", "");
  KelMaskSet(t, "/d", 0, 0);
  KelStoreAttribute(t, "kelmaskMASK", "(");
  EXPECT_EQ(typeEach(t, "zz"), (std::vector<std::string>{"z", "zz"}));
}

TEST_F(KelInputMask, PastesAndCutsAreCheckedWhole)
{
  KelElement* t = KelText("app_action");
  dialog = keep(KelDialog(t));
  showAndWait(dialog);
  focus(t);
  ASSERT_EQ(KelMaskSetInt(t, 0, 0, 1000000), 1);
  GtkWidget* entry = kelgtkWidget(t);
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  struct Paste
  {
    const char* text;
    const char* value;
  };
  const std::string longer(5000, '7');
  const Paste pastes[] = {{"42", "42"}, {"4a", "42"}, {"3", "423"}, {"9999", "423"}, {longer.c_str(), "423"}};
  for (const Paste& p : pastes)
  {
    gtk_clipboard_set_text(clipboard, p.text, -1);
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    g_signal_emit_by_name(entry, "paste-clipboard");
    settleEdit();
    EXPECT_STREQ(KelGetAttribute(t, "VALUE"), p.value) << p.text;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"22 [42]", "22 [423]"}));
  // A cut that leaves a number in range is accepted; one below the minimum is refused.
  calls.clear();
  ASSERT_EQ(KelMaskSetInt(t, 0, 4, 1000), 1);
  gtk_editable_select_region(GTK_EDITABLE(entry), 2, 3);
  g_signal_emit_by_name(entry, "cut-clipboard");
  settleEdit();
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "42");
  gtk_editable_select_region(GTK_EDITABLE(entry), 0, 1);
  g_signal_emit_by_name(entry, "cut-clipboard");
  settleEdit();
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "42");
  EXPECT_EQ(calls, (std::vector<std::string>{"24 [42]"}));
}

TEST_F(KelInputMask, CheckingAndReadingFinishedValues)
{
  KelElement* t = keep(KelText(nullptr));
  struct Case
  {
    const char* value;
    int check;
    int asInt;
    double asDouble;
  };
  // No mask: every value passes.
  KelStoreAttribute(t, "VALUE", "abc");
  EXPECT_EQ(KelMaskCheck(t), 1);
  ASSERT_EQ(KelMaskSetFloat(t, 0, -1.0f, 2.5f), 1);
  const Case cases[] = {
    {"1.5", 1, 1, 1.5}, {"-1", 1, -1, -1.0}, {"2.6", 0, 0, 0.0}, {"1.", 1, 1, 1.0},
    {".", 0, 0, 0.0},   {"1x", 0, 0, 0.0},   {"", 1, 0, 0.0},    {nullptr, 1, 0, 0.0},
  };
  for (const Case& c : cases)
  {
    KelStoreAttribute(t, "VALUE", c.value);
    EXPECT_EQ(KelMaskCheck(t), c.check) << str(c.value);
    char* s = nullptr;
    EXPECT_EQ(KelMaskGetStr(t, &s), c.check);
    EXPECT_EQ(str(s), str(c.value));
    int i = 7;
    double d = 7;
    float f = 7;
    const int readable = c.value && *c.value && c.check;
    EXPECT_EQ(KelMaskGetInt(t, &i), readable) << str(c.value);
    EXPECT_EQ(KelMaskGetDouble(t, &d), readable);
    EXPECT_EQ(KelMaskGetFloat(t, &f), readable);
    EXPECT_EQ(i, c.asInt) << str(c.value);
    EXPECT_DOUBLE_EQ(d, c.asDouble);
    EXPECT_FLOAT_EQ(f, static_cast<float>(c.asDouble));
  }
  // Ignore-case counts in the check.
  ASSERT_EQ(KelMaskSet(t, "ab", 0, 1), 1);
  KelStoreAttribute(t, "VALUE", "AB");
  EXPECT_EQ(KelMaskCheck(t), 1);
  // A matrix cell: its value attribute is "line:column".
  KelElement* m = keep(KelUser());
  ASSERT_EQ(KelMaskMatSetInt(m, 0, 1, 9, 1, 2), 1);
  KelSetAttribute(m, "1:2", "7");
  int v = 0;
  EXPECT_EQ(KelMaskMatCheck(m, 1, 2), 1);
  EXPECT_EQ(KelMaskMatGetInt(m, 1, 2, &v), 1);
  EXPECT_EQ(v, 7);
  KelSetAttribute(m, "1:2", "12");
  EXPECT_EQ(KelMaskMatCheck(m, 1, 2), 0);
  EXPECT_EQ(KelMaskMatGetInt(m, 1, 2, &v), 0);
  EXPECT_EQ(v, 0);
  char* s = nullptr;
  EXPECT_EQ(KelMaskMatGetStr(m, 1, 2, &s), 0);
  EXPECT_STREQ(s, "12");
  EXPECT_EQ(KelMaskMatCheck(m, 4, 4), 1);
}

TEST_F(KelInputMask, IntegersBeyondTheIntRangeAreRefusedNotWrapped)
{
  // Key by key: the last digit takes the number past the int range (and 2^32 + 2 would wrap
  // to 2, inside the range).
  KelElement* t = field();
  ASSERT_EQ(KelMaskSetInt(t, 0, 0, 2147483647), 1);
  EXPECT_EQ(typeEach(t, "4294967298").back(), "429496729");
  KelDestroy(dialog);
  owned.pop_back();
  // Whole values, as a paste or a finished field is checked.
  KelElement* q = keep(KelText(nullptr));
  ASSERT_EQ(KelMaskSetInt(q, 0, 0, 254), 1);
  const struct
  {
    const char* value;
    int check;
  } cases[] = {{"254", 1},         {"255", 0},          {"4294967296", 0}, {"4294967550", 0},
               {"18446744073709551616", 0}, {"99999999999999999999999", 0}, {"0", 1}};
  for (const auto& c : cases)
  {
    KelStoreAttribute(q, "VALUE", c.value);
    EXPECT_EQ(KelMaskCheck(q), c.check) << c.value;
    int v = 7;
    EXPECT_EQ(KelMaskGetInt(q, &v), c.check) << c.value;
  }
  KelElement* s = keep(KelText(nullptr));
  ASSERT_EQ(KelMaskSetInt(s, 0, -2147483647 - 1, 2147483647), 1);
  for (const char* value : {"-2147483649", "2147483648", "-9223372036854775809"})
  {
    KelStoreAttribute(s, "VALUE", value);
    EXPECT_EQ(KelMaskCheck(s), 0) << value;
  }
  KelStoreAttribute(s, "VALUE", "-2147483648");
  EXPECT_EQ(KelMaskCheck(s), 1);
}

TEST_F(KelInputMask, RealMasksTakeTheExponentForm)
{
  KelElement* t = keep(KelText(nullptr));
  ASSERT_EQ(KelMaskSetFloat(t, 0, -1e10f, 1e10f), 1);
  for (const char* value : {"1.23457e+06", "-1.5E-05", "2e3", ".5e1", "1.e+2"})
  {
    KelStoreAttribute(t, "VALUE", value);
    EXPECT_EQ(KelMaskCheck(t), 1) << value;
  }
  for (const char* value : {"1e", "e5", "1e+", "1.5e+11", "1e5.5"})
  {
    KelStoreAttribute(t, "VALUE", value);
    EXPECT_EQ(KelMaskCheck(t), 0) << value;
  }
}

TEST_F(KelInputMask, MatrixEditCallbackForOneCell)
{
  // A matrix's edit callback as the matrix calls it: the cell's mask and the application's
  // callback (named by "KEL_MATRIX_APP_ACTION" on a real matrix; here, the plain "ACTION").
  KelElement* m = keep(KelUser());
  KelSetFunction("app_mat", KelToCallback(+[](KelElement*, int key, int line, int column, int editing, char* text) {
                   calls.push_back(std::to_string(key) + " " + std::to_string(line) + ":" + std::to_string(column) + " " +
                                   std::to_string(editing) + " [" + text + "]");
                   return static_cast<int>(KEL_RESULT_DEFAULT);
                 }));
  KelSetAttribute(m, "ACTION", "app_mat");
  ASSERT_EQ(KelMaskMatSet(m, "/d/d:/d/d", 1, 0, 3, 1), 1);
  auto action = KelCallbackAs<int (*)(KelElement*, int, int, int, int, char*)>(KelGetFunction("kelmaskMATACTION"));
  ASSERT_NE(action, nullptr);
  char t1[] = "12";
  EXPECT_EQ(action(m, '2', 3, 1, 0, t1), KEL_RESULT_DEFAULT);
  char t2[] = "12a";
  EXPECT_EQ(action(m, 'a', 3, 1, 0, t2), KEL_RESULT_IGNORE);
  char t3[] = "anything";
  EXPECT_EQ(action(m, 'g', 2, 1, 0, t3), KEL_RESULT_DEFAULT); // a cell without a mask
  EXPECT_EQ(calls, (std::vector<std::string>{"50 3:1 0 [12:]", "103 2:1 0 [anything]"}));
  EXPECT_STREQ(KelGetAttribute(m, "VALUE"), "12:");
  EXPECT_STREQ(KelGetAttribute(m, "CARET"), "4");
}

} // namespace
