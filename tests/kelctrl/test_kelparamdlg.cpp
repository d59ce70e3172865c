// The parameter dialog, driven through its own modal loop with real keys and clicks: formats
// that are refused before anything is shown, the records of each type, the quantisation
// bounds, lists, the angle dial, refusals by the parameter callback, Escape, both languages
// and a picture of a dialog holding every type.
#include "KelCtlLeakSuppressions.h"
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"
#include "keldial.h"
#include "kelinputmask.h"
#include "kelparamdlg.h"
#include "kelvaluator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using keltest::answerLater;
using keltest::key;
using keltest::shownPopup;

// The user data handed to KelParamDialog. It lives in the test body, so it outlasts the modal
// call, and a step can change the answer while the dialog is up.
struct Log
{
  // One text per callback: the action alone when negative, otherwise the action and the record's
  // VALUE, so "0 30" means record 0 held 30 when it was announced.
  std::vector<std::string> calls;
  // Left empty, paramCallback accepts by answering 1; a step sets it to refuse chosen actions with
  // 0.
  std::function<int(KelElement*, int)> answer;
};

// The PARAM attributes carry an element pointer in the guise of a string, so the result must be
// cast back and never read as text. The index counts from 0.
KelElement* record(KelElement* dialog, int index)
{
  return reinterpret_cast<KelElement*>(KelGetAttribute(dialog, ("PARAM" + std::to_string(index)).c_str()));
}

// Works for a record's LABEL, CONTROL and AUXCONTROL as well as for the dialog's own OK and
// CANCEL, which are also pointers passed as strings.
KelElement* part(KelElement* e, const char* name)
{
  return reinterpret_cast<KelElement*>(KelGetAttribute(e, name));
}

// A non-negative action is the index of the record that changed. The negative ones concern the
// whole dialog: the tests see -2 first, -1 at the confirmation and -3 after Escape.
int paramCallback(KelElement* dialog, int action, void* user)
{
  Log* log = static_cast<Log*>(user);
  std::string entry = std::to_string(action);
  if (action >= 0)
  {
    // Building a std::string from a null pointer is undefined, so an absent VALUE is logged as a
    // marker instead.
    const char* v = KelGetAttribute(record(dialog, action), "VALUE");
    entry += " " + std::string(v ? v : "(null)");
  }
  // Logged before the answer is worked out, so a refused change leaves its entry too, with the
  // value that was proposed.
  log->calls.push_back(entry);
  return log->answer ? log->answer(dialog, action) : 1;
}

// KelParamDialog blocks in its modal loop, so each test queues a step with answerLater first, then
// makes the call. The step finds the dialog, drives it and closes it; what was written back is
// checked after the call returns. Inside a step only EXPECT checks fit, because ASSERT returns
// without a value and the steps return bool.
class KelParamDlg : public KelGuiFixture
{
protected:
  void TearDown() override
  {
    // Steps hold references to locals of the test body, which has ended by now, so they are
    // dropped before the base class takes down the rest.
    keltest::endPendingSteps();
    KelGuiFixture::TearDown();
  }

  static GtkWidget* windowOf(KelElement* dialog) { return kelgtkWidget(dialog); }

  // Taking the focus may select the whole text of a GTK entry, and the next key would then replace
  // it. Position -1 puts the cursor after the last character and clears the selection, so typing
  // "2" into "4" gives "42".
  static void focusField(KelElement* field)
  {
    gtk_widget_grab_focus(kelgtkWidget(field));
    gtk_editable_set_position(GTK_EDITABLE(kelgtkWidget(field)), -1);
  }

  // Emits the button's clicked signal directly, with no pointer events, so the result doesn't
  // depend on where the button was laid out. Toggles are clicked this way too.
  static void click(KelElement* button) { gtk_button_clicked(GTK_BUTTON(kelgtkWidget(button))); }

  // Fails when a dialog shows up: the format must be refused before anything is shown.
  static void expectNoDialog()
  {
    answerLater("no dialog", [] {
      if (shownPopup())
      {
        // Nobody would answer this dialog and the call under test would stay in its modal loop, so
        // it is abandoned after the failure is recorded.
        ADD_FAILURE() << "a dialog was shown";
        keltest::abandonDialogs();
      }
      return true;
    });
  }
};

// A refusal is judged by three things: the answer 0, no dialog on screen, and the variables behind
// the pointers keeping their values.
TEST_F(KelParamDlg, UnusableFormatsAnswerZeroAndWriteNothing)
{
  // Separators take no pointer, so fifty of them can be passed with an empty pointer list and the
  // line count is the only thing wrong.
  std::string fifty;
  for (int i = 0; i < 50; ++i)
    fifty += "Linha%t\n";
  std::string fortyNine;
  for (int i = 0; i < 48; ++i)
    fortyNine += "Linha%t\n";
  fortyNine += "A: %q\n";
  struct Case
  {
    std::string format;
    // How many value pointers to pass, 0, 1 or 2, independent of how many the format needs.
    int pointers;
  };
  const Case cases[] = {
    {"A: %i\nB: %i", 2},            // the last line lacks its '\n'
    {"A: %i\n", 0},                 // fewer pointers than parameters
    {"A: %i\n", 2},                 // more
    {"A: %q\n", 1},                 // no such type
    {"L: %lX|Y|\n", 1},             // a list must begin with '|'
    {"%i\n", 1},                    // no label
    {"A: \n", 1},                   // no type mark
    {"A: %\n", 1},
    {fifty, 0},                     // more than 49 lines
    {fortyNine + "B: %i\n", 1},     // a bad line among many: its records go too
  };
  for (const Case& c : cases)
  {
    int a = 7, b = 8;
    expectNoDialog();
    // A variable argument list can't be built at run time, so each pointer count has its own call.
    // The closing nullptr ends the list, which is how too few or too many pointers can be noticed.
    const int r = c.pointers == 0   ? KelParamDialog("T", nullptr, nullptr, c.format.c_str(), nullptr)
                  : c.pointers == 1 ? KelParamDialog("T", nullptr, nullptr, c.format.c_str(), &a, nullptr)
                                    : KelParamDialog("T", nullptr, nullptr, c.format.c_str(), &a, &b, nullptr);
    // The cut keeps the message short for the formats of many lines.
    EXPECT_EQ(r, 0) << c.format.substr(0, 40);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    // A refused call may return before the queued step has run; ended here, it can't fire during
    // the next case.
    keltest::endPendingSteps();
  }
  int a = 1;
  EXPECT_EQ(KelParamDialog(nullptr, nullptr, nullptr, "A: %i\n", &a, nullptr), 0);
  EXPECT_EQ(KelParamDialog("T", nullptr, nullptr, nullptr, &a, nullptr), 0);
}

// Calls the parser directly, without a dialog, one line at a time. A missing bound or item shows
// as an absent attribute: "[5]" and "[5,]" give a MIN and PARTIAL, "[,5]" gives no bound at all. A
// list item counts only when a '|' closes it, so "|X|Y|Z" yields X and Y, and an empty item ends
// the list.
TEST_F(KelParamDlg, RecordsOfEachType)
{
  struct Case
  {
    const char* line;
    std::vector<std::pair<const char*, const char*>> attributes; // value null: absent
  };
  const std::string longLabel(20000, 'x');
  const Case cases[] = {
    {"Nome: %s/d+-/d\n", {{"TITLE", "Nome: "}, {"TYPE", "STRING"}, {"DATA_TYPE", "0"}, {"MASK", "/d+-/d"},
                           {"MULTILINE", nullptr}}},
    {"Texto%m\n", {{"TYPE", "STRING"}, {"MULTILINE", "1"}, {"MASK", nullptr}}},
    {"Ativo: %b[Nao,Sim]\n", {{"TYPE", "BOOLEAN"}, {"DATA_TYPE", "1"}, {"_FALSE", "Nao"}, {"_TRUE", "Sim"}}},
    {"Ativo: %b\n", {{"_FALSE", "Falso"}, {"_TRUE", "Verdadeiro"}}},
    {"Ativo: %b[Nunca]\n", {{"_FALSE", "Nunca"}, {"_TRUE", "Verdadeiro"}}},
    {"N: %i[0,254]\n", {{"TYPE", "INTEGER"}, {"INTERVAL", "1"}, {"MIN", "0"}, {"MAX", "254"}, {"PARTIAL", nullptr}}},
    {"N: %i[5]\n", {{"PARTIAL", "1"}, {"MIN", "5"}, {"MAX", nullptr}, {"INTERVAL", nullptr}}},
    {"N: %i[5,]\n", {{"PARTIAL", "1"}, {"MIN", "5"}, {"MAX", nullptr}}},
    {"N: %i[,5]\n", {{"PARTIAL", nullptr}, {"MIN", nullptr}, {"MAX", nullptr}}},
    {"X: %r[-1.5,2.5]\n", {{"TYPE", "REAL"}, {"DATA_TYPE", "2"}, {"MIN", "-1.5"}, {"MAX", "2.5"}}},
    {"A: %a[-90,90]\n", {{"TYPE", "REAL"}, {"DATA_TYPE", "2"}, {"ANGLE", "1"}, {"INTERVAL", "1"}}},
    {"L: %l|X|Y|Z|\n", {{"TYPE", "LIST"}, {"DATA_TYPE", "1"}, {"1", "X"}, {"2", "Y"}, {"3", "Z"}, {"4", nullptr}}},
    {"L: %l|X|Y|Z\n", {{"1", "X"}, {"2", "Y"}, {"3", nullptr}}},
    {"L: %l|X||Y|\n", {{"1", "X"}, {"2", nullptr}}},
    {"Taxa 50% %r\n", {{"TITLE", "Taxa 50% "}, {"TYPE", "REAL"}}},
    {"Secao%t\n", {{"TITLE", "Secao"}, {"TYPE", "SEPARATOR"}, {"DATA_TYPE", "-1"}}},
  };
  for (const Case& c : cases)
  {
    std::vector<KelElement*> records;
    // The parser answers the number of parameters that need a pointer, not the number of records:
    // a separator adds a record but counts 0.
    ASSERT_EQ(kelParamParse(c.line, &records), std::string(c.line).find("%t") == std::string::npos ? 1 : 0) << c.line;
    ASSERT_EQ(records.size(), 1u);
    for (const auto& a : c.attributes)
      EXPECT_EQ(str(static_cast<const char*>(kelTableGet(records[0]->attributes, a.first))), str(a.second))
        << c.line << " " << a.first;
    // The records belong to the caller once parsing has succeeded.
    KelDestroy(records[0]);
  }
  // Lines of any length; English titles.
  std::vector<KelElement*> records;
  // The default texts of a boolean are fixed at parsing, so the language is set before the call.
  KelSetLanguage("ENGLISH");
  ASSERT_EQ(kelParamParse((longLabel + "%b\n" + longLabel + "%t\n").c_str(), &records), 1);
  EXPECT_EQ(str(KelGetAttribute(records[0], "TITLE")).size(), longLabel.size());
  EXPECT_STREQ(KelGetAttribute(records[0], "_TRUE"), "True");
  EXPECT_STREQ(KelGetAttribute(records[0], "_FALSE"), "False");
  for (KelElement* r : records)
    KelDestroy(r);
  // The language is shared by the whole process, and other tests expect Portuguese texts such as
  // "Confirma".
  KelSetLanguage("PORTUGUESE");
}

// Follows one number through field, record, valuator, callback and the caller's variable, to show
// that they agree after typing and after a valuator step.
TEST_F(KelParamDlg, QuantisationBoundsRefuseTheLastZeroOf300)
{
  Log log;
  int low = 10, high = 200;
  answerLater("bounds", [&] {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    EXPECT_STREQ(KelGetAttribute(d, "TITLE"), "Quantização");
    EXPECT_STREQ(KelGetAttribute(part(d, "OK"), "TITLE"), "Confirma");
    EXPECT_STREQ(KelGetAttribute(part(d, "CANCEL"), "TITLE"), "Cancela");
    KelElement* r0 = record(d, 0);
    KelElement* field = part(r0, "CONTROL");
    KelElement* valuator = part(r0, "AUXCONTROL");
    EXPECT_STREQ(KelGetAttribute(r0, "TITLE"), "Valor Mínimo: ");
    EXPECT_STREQ(KelGetAttribute(field, "VALUE"), "10");
    EXPECT_NE(kelValuatorData(valuator), nullptr);
    EXPECT_STREQ(KelGetAttribute(valuator, "MIN"), "0");
    EXPECT_STREQ(KelGetAttribute(valuator, "MAX"), "254");
    EXPECT_STREQ(KelGetAttribute(valuator, "VALUE"), "10.000000");
    // The labels are evened out to the widest.
    EXPECT_EQ(KelGetInt(part(r0, "LABEL"), "SIZE"), KelGetInt(part(record(d, 1), "LABEL"), "SIZE"));
    focusField(field);
    // Typed digit by digit: "3" and "30" lie within 0 to 254, "300" doesn't, so the last zero is
    // dropped and 30 stays.
    keltest::retype(windowOf(d), "300");
    EXPECT_STREQ(KelGetAttribute(field, "VALUE"), "30");
    EXPECT_STREQ(KelGetAttribute(r0, "VALUE"), "30");
    EXPECT_STREQ(KelGetAttribute(valuator, "VALUE"), "30.000000");
    // The valuator steps by one unit and feeds the field.
    gtk_widget_grab_focus(kelgtkWidget(valuator));
    // The valuator needs the focus first; in the field the same key would only move the cursor.
    key(windowOf(d), GDK_KEY_Right);
    EXPECT_STREQ(KelGetAttribute(field, "VALUE"), "31");
    EXPECT_STREQ(KelGetAttribute(r0, "VALUE"), "31");
    // Return confirms just as the OK button does: the last action logged is -1 and the values are
    // written back.
    key(windowOf(d), GDK_KEY_Return);
    return true;
  });
  EXPECT_EQ(KelParamDialog("Quantização", paramCallback, &log, "Valor Mínimo: %i[0,254]\nValor Máximo: %i[1,255]\n",
                           &low, &high, nullptr),
            1);
  EXPECT_EQ(low, 31);
  EXPECT_EQ(high, 200);
  // Calling front or back on an empty vector is undefined, so the test stops here if the callback
  // was never called.
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.front(), "-2");
  EXPECT_EQ(log.calls.back(), "-1");
  for (const std::string& c : log.calls)
    EXPECT_NE(c, "0 300");
}

// The five parameters are two reals left alone, one edited in its exponent, and two integers typed
// past their limits.
TEST_F(KelParamDlg, NumbersComeBackAsTheyWereOrAsTyped)
{
  // Reals nobody edits come back to the bit; a value shown in the exponent form can be edited;
  // an integer typed beyond the int range is refused, not wrapped.
  Log log;
  float untouched = 1234.5678f, small = 1.0f / 3.0f, big = 1.5e10f;
  int count = 7, bounded = 10;
  std::vector<std::string> shown;
  answerLater("numbers", [&] {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    for (int i = 0; i < 5; ++i)
      shown.push_back(str(KelGetAttribute(part(record(d, i), "CONTROL"), "VALUE")));
    // Every shown text passes its own mask.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(KelMaskCheck(part(record(d, i), "CONTROL")), 1) << shown[i];
    KelElement* bigField = part(record(d, 2), "CONTROL");
    focusField(bigField);
    // "1.5e+10" loses its last digit and gets a "1", giving "1.5e+11"; the text in between,
    // "1.5e+1", has to be acceptable as well.
    key(windowOf(d), GDK_KEY_BackSpace);
    keltest::type(windowOf(d), "1");
    KelElement* countField = part(record(d, 3), "CONTROL");
    focusField(countField);
    // This is 2 to the 32nd plus 2, which would wrap to 2. The first nine digits make 429496729,
    // still below the int maximum of 2147483647; the tenth would pass it and is refused.
    keltest::retype(windowOf(d), "4294967298");
    KelElement* boundedField = part(record(d, 4), "CONTROL");
    focusField(boundedField);
    // Wrapped, this would be 0 and slip inside the bounds. Instead "4" and "42" are taken, and
    // each later digit would give a number from 422 to 429, above 254, so 42 remains.
    keltest::retype(windowOf(d), "4294967296");
    click(part(d, "OK"));
    return true;
  });
  ASSERT_EQ(KelParamDialog("Números", paramCallback, &log,
                           "A: %r\nB: %r[0,1]\nC: %r\nPassos: %i\nValor: %i[0,254]\n", &untouched, &small, &big,
                           &count, &bounded, nullptr),
            1);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0], "1234.5677");
  EXPECT_EQ(shown[2], "1.5e+10");
  // Compared exactly on purpose: a tolerance would hide a value that had been rounded on its way
  // through the text.
  EXPECT_EQ(untouched, 1234.5678f);
  EXPECT_EQ(small, 1.0f / 3.0f);
  EXPECT_EQ(big, 1.5e11f);
  EXPECT_EQ(count, 429496729);
  EXPECT_EQ(bounded, 42);
}

// Two numberings meet here: the caller's variable and the record count items from 0, the list
// control counts from 1. So choice 1 shows as "2" in the control and as "1" in the record.
TEST_F(KelParamDlg, ListShowsTheValueAndWritesTheChoiceBack)
{
  Log log;
  int choice = 1;
  answerLater("list", [&] {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* list = part(record(d, 0), "CONTROL");
    EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "2");
    EXPECT_STREQ(KelGetAttribute(list, "DROPDOWN"), "YES");
    // A refused choice goes back to the previous item.
    log.answer = [](KelElement*, int action) { return action == 0 ? 0 : 1; };
    // The combo box counts from 0, so this picks X. The callback is told of it as "0 0" and
    // refuses; control and record then return to Y.
    gtk_combo_box_set_active(GTK_COMBO_BOX(kelgtkWidget(list)), 0);
    EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "2");
    EXPECT_STREQ(KelGetAttribute(record(d, 0), "VALUE"), "1");
    log.answer = nullptr;
    gtk_combo_box_set_active(GTK_COMBO_BOX(kelgtkWidget(list)), 2);
    EXPECT_STREQ(KelGetAttribute(record(d, 0), "VALUE"), "2");
    click(part(d, "OK"));
    return true;
  });
  EXPECT_EQ(KelParamDialog("Lista", paramCallback, &log, "Eixo: %l|X|Y|Z|\n", &choice, nullptr), 1);
  EXPECT_EQ(choice, 2);
  // The exact log also shows that putting the refused choice back is silent: there is no "0 1"
  // between the two changes.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"-2", "0 0", "0 2", "-1"}));
}

// The dial works in radians and the field in degrees, with 57.296 as the factor. A drag of 20
// pixels turns the dial by 20 / radius radians. The bounds are in degrees, like the field.
TEST_F(KelParamDlg, AngleDialTurnsTheValueWithinTheBounds)
{
  Log log;
  float angle = 90.0f, free = 10.0f;
  double radius = 0;
  std::vector<std::string> texts;
  answerLater("angle", [&] {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    KelElement* r0 = record(d, 0);
    KelElement* field = part(r0, "CONTROL");
    KelElement* dial = keltest::findOfClass(d, KEL_CLASS_CANVAS, 0);
    EXPECT_NE(kelDialData(dial), nullptr);
    EXPECT_EQ(std::strtod(KelGetAttribute(dial, "VALUE"), nullptr), 90 / 57.296);
    EXPECT_STREQ(KelGetAttribute(dial, "TYPE"), "HORIZONTAL");
    // Copied now, because the expected angles are computed after the call has returned and the
    // dialog is no longer there to ask.
    radius = kelDialData(dial)->radius;
    GtkWidget* w = kelgtkWidget(dial);
    keltest::button(w, GDK_BUTTON_PRESS, 1, 10, 5);
    keltest::motion(w, 30, 5, GDK_BUTTON1_MASK);
    texts.push_back(KelGetAttribute(field, "VALUE"));
    // The angle follows from the distance to the press, not from the previous motion, so returning
    // to x = 10 must give 90 again without drift, and x = 30 the same text as before.
    keltest::motion(w, 10, 5, GDK_BUTTON1_MASK); // back to the press: the angle it had then
    texts.push_back(KelGetAttribute(field, "VALUE"));
    keltest::motion(w, 30, 5, GDK_BUTTON1_MASK);
    texts.push_back(KelGetAttribute(field, "VALUE"));
    keltest::button(w, GDK_BUTTON_RELEASE, 1, 30, 5, GDK_BUTTON1_MASK);
    // The wheel turns on from the angle reached.
    keltest::wheel(w, GDK_SCROLL_UP, 10, 5, 0, 0);
    texts.push_back(KelGetAttribute(field, "VALUE"));
    // A drag far beyond the maximum stops at it; a new drag starts from the value reached.
    keltest::button(w, GDK_BUTTON_PRESS, 1, 0, 5);
    keltest::motion(w, 400, 5, GDK_BUTTON1_MASK);
    keltest::button(w, GDK_BUTTON_RELEASE, 1, 400, 5, GDK_BUTTON1_MASK);
    texts.push_back(KelGetAttribute(field, "VALUE"));
    keltest::button(w, GDK_BUTTON_PRESS, 1, 20, 5);
    // Twenty pixels back from 360. Had the overshoot of the previous drag been kept, the angle
    // would still be at its maximum here.
    keltest::motion(w, 0, 5, GDK_BUTTON1_MASK);
    keltest::button(w, GDK_BUTTON_RELEASE, 1, 0, 5, GDK_BUTTON1_MASK);
    texts.push_back(KelGetAttribute(field, "VALUE"));
    // With only a minimum, the angle is raised to it.
    KelElement* other = keltest::findOfClass(d, KEL_CLASS_CANVAS, 1);
    GtkWidget* ow = kelgtkWidget(other);
    keltest::button(ow, GDK_BUTTON_PRESS, 1, 40, 5);
    // Forty pixels back from 10 degrees goes below the minimum of 5, so the field must stop at
    // "5".
    keltest::motion(ow, 0, 5, GDK_BUTTON1_MASK);
    keltest::button(ow, GDK_BUTTON_RELEASE, 1, 0, 5, GDK_BUTTON1_MASK);
    texts.push_back(KelGetAttribute(part(record(d, 1), "CONTROL"), "VALUE"));
    click(part(d, "OK"));
    return true;
  });
  EXPECT_EQ(KelParamDialog("Ângulo", paramCallback, &log, "Ângulo: %a[0,360]\nGiro: %a[5]\n", &angle, &free, nullptr), 1);
  // Also stops the test when the step never reached the dial, before the divisions by radius
  // below.
  ASSERT_GT(radius, 0.0);
  // The field shows each angle in digits that read back to the float it becomes.
  auto near = [](const std::string& text, double expected) {
    return std::fabs(std::strtod(text.c_str(), nullptr) - expected) <= 1e-4 * std::fabs(expected);
  };
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_TRUE(near(texts[0], 90 + 20 / radius * 57.296)) << texts[0];
  EXPECT_EQ(texts[1], "90");
  EXPECT_EQ(texts[2], texts[0]);
  // One wheel notch adds 0.31416 radians, about 18 degrees, to the 20 pixels already turned.
  EXPECT_TRUE(near(texts[3], 90 + (20 / radius + 0.31416) * 57.296)) << texts[3];
  EXPECT_EQ(texts[4], "360");
  EXPECT_TRUE(near(texts[5], 360 - 20 / radius * 57.296)) << texts[5];
  EXPECT_EQ(texts[6], "5");
  // The caller receives the float that the field's last text reads back to, so the two must match
  // exactly.
  EXPECT_EQ(angle, std::strtof(texts[5].c_str(), nullptr));
  EXPECT_FLOAT_EQ(free, 5.0f);
}

// Edits reach the records at once, but the caller's variables are written only on confirmation.
// The record already holds "42" when Escape is pressed, while n must still be 4.
TEST_F(KelParamDlg, EscapeCancelsAndWritesNothingBack)
{
  Log log;
  int n = 4;
  std::string name = "abc";
  answerLater("escape", [&] {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    focusField(part(record(d, 0), "CONTROL"));
    keltest::type(windowOf(d), "2");
    focusField(part(record(d, 1), "CONTROL"));
    keltest::type(windowOf(d), "d");
    EXPECT_STREQ(KelGetAttribute(record(d, 0), "VALUE"), "42");
    key(windowOf(d), GDK_KEY_Escape);
    return true;
  });
  EXPECT_EQ(KelParamDialog("Cancelar", paramCallback, &log, "N: %i\nNome: %s\n", &n, &name, nullptr), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(name, "abc");
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.back(), "-3");
}

// A refusal has to undo the change in both the control and the record, and a refused confirmation
// must leave the dialog usable for a second try.
TEST_F(KelParamDlg, TheCallbackRefusesChangesAndTheConfirmation)
{
  Log log;
  int flag = 0, count = 3;
  float real = 1.5f;
  int confirmations = 0;
  answerLater("refusals", [&] {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    log.answer = [&](KelElement* dialog, int action) {
      // The first confirmation is refused and the second accepted, so OK has to be clicked twice.
      if (action == -1)
        return ++confirmations > 1 ? 1 : 0;
      if (action == 0)
        return 0; // the toggle never changes
      // The record already holds the proposed value when the callback is asked, which lets it
      // judge the text as it would become.
      if (action == 1)
        return std::string(KelGetAttribute(record(dialog, 1), "VALUE")).find('9') == std::string::npos ? 1 : 0;
      return 1;
    };
    KelElement* toggle = part(record(d, 0), "CONTROL");
    EXPECT_STREQ(KelGetAttribute(toggle, "TITLE"), "Nao");
    click(toggle);
    EXPECT_STREQ(KelGetAttribute(toggle, "VALUE"), "OFF");
    EXPECT_STREQ(KelGetAttribute(record(d, 0), "VALUE"), "0");
    KelElement* field = part(record(d, 1), "CONTROL");
    focusField(field);
    // Typed after the "3": "31" is accepted, "319" is refused for its 9, and the 5 then follows
    // "31", giving "315".
    keltest::type(windowOf(d), "195");
    EXPECT_STREQ(KelGetAttribute(field, "VALUE"), "315");
    EXPECT_STREQ(KelGetAttribute(record(d, 1), "VALUE"), "315");
    // A refused confirmation keeps the dialog open.
    click(part(d, "OK"));
    EXPECT_STREQ(KelGetAttribute(d, "STATUS"), "1");
    EXPECT_TRUE(gtk_widget_get_visible(windowOf(d)));
    // A real valuator feeds its field.
    KelElement* valuator = part(record(d, 2), "AUXCONTROL");
    // The track leaves 12 pixels free at each end, so this is its middle: with a width of 124, x
    // is 12 + 100 / 2 = 62. Halfway between 1 and 3 is 2.
    keltest::click(kelgtkWidget(valuator), 12 + (kelValuatorData(valuator)->picture.width - 24) / 2, 10);
    EXPECT_STREQ(KelGetAttribute(part(record(d, 2), "CONTROL"), "VALUE"), "2");
    click(part(d, "OK"));
    return true;
  });
  EXPECT_EQ(KelParamDialog("Recusas", paramCallback, &log, "Ativo: %b[Nao,Sim]\nN: %i\nX: %r[1,3]\n", &flag, &count,
                           &real, nullptr),
            1);
  EXPECT_EQ(confirmations, 2);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(count, 315);
  EXPECT_FLOAT_EQ(real, 2.0f);
}

// The pointers pass through a variable argument list, where the compiler can't check them, so each
// type must match its mark: int for %b, %i and %l, float for %r and %a, std::string for %s and %m.
TEST_F(KelParamDlg, EveryTypeInBothLanguages)
{
  // Portuguese comes last, so the process is left in the language the other tests expect.
  for (const char* language : {"ENGLISH", "PORTUGUESE"})
  {
    KelSetLanguage(language);
    const bool english = std::string(language) == "ENGLISH";
    Log log;
    int on = 1, n = 7, item = 2;
    float x = 0.25f, a = 45.0f;
    std::string code = "12-3", notes = "linha";
    answerLater("every type", [&] {
      KelElement* d = shownPopup();
      if (!d)
        return false;
      EXPECT_STREQ(KelGetAttribute(part(d, "OK"), "TITLE"), english ? "OK" : "Confirma");
      EXPECT_STREQ(KelGetAttribute(part(d, "CANCEL"), "TITLE"), english ? "Cancel" : "Cancela");
      KelElement* toggle = part(record(d, 0), "CONTROL");
      EXPECT_STREQ(KelGetAttribute(toggle, "TITLE"), english ? "True" : "Verdadeiro");
      click(toggle);
      EXPECT_STREQ(KelGetAttribute(toggle, "TITLE"), english ? "False" : "Falso");
      // Index 5 although this is the seventh line of the format: the separator "Valores" takes no
      // parameter number.
      KelElement* codeField = part(record(d, 5), "CONTROL");
      focusField(codeField);
      // The mask wants a digit in the last place, so the "x" is refused and only the "4" is added
      // to "12-3".
      keltest::type(windowOf(d), "x4");
      EXPECT_STREQ(KelGetAttribute(codeField, "VALUE"), "12-34");
      focusField(part(record(d, 6), "CONTROL"));
      keltest::type(windowOf(d), "s");
      // Grabbed before OK closes the window. The picture belongs to the caller, who releases it
      // after saving.
      GdkPixbuf* p = keltest::grabWidget(windowOf(d));
      keltest::savePng(p, english ? "kelparamdlg_every_type_en.png" : "kelparamdlg_every_type_pt.png");
      g_object_unref(p);
      click(part(d, "OK"));
      return true;
    });
    EXPECT_EQ(KelParamDialog("Tudo", paramCallback, &log,
                             "Ligado: %b\nN: %i[0,10]\nX: %r\nÂngulo: %a\nEixo: %l|X|Y|Z|\nValores%t\n"
                             "Código: %s/d/d-/d/d\nNotas: %m\n",
                             &on, &n, &x, &a, &item, &code, &notes, nullptr),
              1);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(n, 7);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(a, 45.0f);
    EXPECT_EQ(item, 2);
    EXPECT_EQ(code, "12-34");
    EXPECT_EQ(notes, "linhas");
    // The step refers to variables of this pass of the loop, so it must not outlive them.
    keltest::endPendingSteps();
  }
}

} // namespace
