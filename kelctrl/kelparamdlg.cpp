// The parameter dialog: the format's records, the dialog built from them, its callbacks, and
// the values written back.
#include "kelparamdlg.h"

#include "kelcore.h"
#include "keldial.h"
#include "kelinputmask.h"
#include "kelnumbertext.h"
#include "kelvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Also bounds the pointer loop in KelParamDialog, which keeps at most 50 pointers: one more than a
// format can have lines, so an overlong list fails the count check.
const int kMaxLines = 49;
// Factor between a dial's value and the angle kept in the record: a dial value of 0.5 stands for
// 0.5 * 57.296 = 28.648.
const double kDegreesParamDlg = 57.296;

// Names that registerCallbacksParamDlg ties to functions and that the controls are created with.
// kOk and kCancel also serve as the handle names behind DEFAULTENTER and DEFAULTESC.
const char kOk[] = "paramdlgOkButton";
const char kCancel[] = "paramdlgCancelButton";
const char kToggle[] = "paramdlgToggle";
const char kText[] = "paramdlgbText";
const char kList[] = "paramdlgList";
const char kVal[] = "paramdlgVal";
const char kValPress[] = "paramdlgValPress";

// Keeps a bare pointer under an attribute name. pointerParamDlg reads it back from the same name,
// and its T must be the type that was put in.
void setPointer(KelElement* e, const char* name, const void* p)
{
  kelSetOwnAttribute(e, name, static_cast<const char*>(p));
}

template <typename T>
T* pointerParamDlg(KelElement* e, const char* name)
{
  return e ? reinterpret_cast<T*>(const_cast<char*>(static_cast<const char*>(kelTableGet(e->attributes, name))))
           : nullptr;
}

// A null element and a missing attribute both come back as "", so callers that must tell a missing
// attribute from an empty one use has().
std::string text(KelElement* e, const char* name)
{
  const char* v = e ? KelGetAttribute(e, name) : nullptr;
  return v ? v : "";
}

// Tests presence, not value: a MIN of "0" counts as present. The flags (ANGLE, INTERVAL, PARTIAL,
// MULTILINE, EXPAND) rely on this, so a flag is off only while its attribute is absent.
bool has(KelElement* record, const char* name)
{
  return kelTableGet(record->attributes, name) != nullptr;
}

void store(KelElement* e, const char* name, const std::string& value)
{
  KelStoreAttribute(e, name, value.c_str());
}

// A bracket pair "[first,second]": the fields found (0, 1 or 2).
int brackets(const std::string& extra, std::string* first, std::string* second)
{
  // "[0,10]" gives "0" and "10" and returns 2; "[5]" and "[5,]" return 1; "[,9]" returns 0 because
  // an empty first field ends the search. A missing ']' is accepted, so "[5,9" still returns 2.
  // Spaces are skipped before the '[' only, not inside the brackets.
  size_t i = extra.find_first_not_of(' ');
  if (i == std::string::npos || extra[i] != '[')
    return 0;
  ++i;
  const size_t end1 = extra.find_first_of(",]", i);
  *first = extra.substr(i, end1 == std::string::npos ? std::string::npos : end1 - i);
  if (first->empty())
    return 0;
  if (end1 == std::string::npos || extra[end1] == ']')
    return 1;
  const size_t end2 = extra.find(']', end1 + 1);
  *second = extra.substr(end1 + 1, end2 == std::string::npos ? std::string::npos : end2 - end1 - 1);
  return second->empty() ? 1 : 2;
}

// One line into its record; false when the line is not usable.
bool parseLine(const std::string& line, KelElement* r)
{
  // The last '%' is the mark, so a title may hold others: "Load in % of max: %i" keeps "Load in %
  // of max: " as its title. For the same reason the part after the type letter (bounds, mask, list
  // items) cannot contain a '%'.
  const size_t mark = line.rfind('%');
  // Needs at least one character of title before the mark and a type letter after it. This also
  // makes mark + 2 a valid start for substr below, even when nothing follows the letter.
  if (mark == std::string::npos || mark == 0 || mark + 1 >= line.size())
    return false;
  store(r, "TITLE", line.substr(0, mark));
  const char type = line[mark + 1];
  const std::string extra = line.substr(mark + 2);
  std::string first, second;
  // DATA_TYPE tells KelParamDialog what the caller's pointer points to: "0" a std::string, "1" an
  // int, "2" a float. "-1" marks a separator, which takes no pointer at all.
  switch (type)
  {
  case 'b': {
    KelSetAttribute(r, "TYPE", "BOOLEAN");
    KelSetAttribute(r, "DATA_TYPE", "1");
    const bool english = kelDialogEnglish() != 0;
    std::string no = english ? "False" : "Falso", yes = english ? "True" : "Verdadeiro";
    // "%b[No]" replaces only the false title and keeps the default true one; "%b[No,Yes]" replaces
    // both.
    const int n = brackets(extra, &first, &second);
    if (n >= 1)
      no = first;
    if (n == 2)
      yes = second;
    store(r, "_FALSE", no);
    store(r, "_TRUE", yes);
    return true;
  }
  case 'i':
  case 'r':
  case 'a': {
    KelSetAttribute(r, "TYPE", type == 'i' ? "INTEGER" : "REAL");
    KelSetAttribute(r, "DATA_TYPE", type == 'i' ? "1" : "2");
    if (type == 'a')
      KelSetAttribute(r, "ANGLE", "1");
    // Bounds stay as text here and are converted where they are used. Two bounds set INTERVAL, a
    // single one is a minimum and sets PARTIAL, and the two flags never occur together. A maximum
    // cannot be given alone, since "[,9]" counts as no bounds.
    const int n = brackets(extra, &first, &second);
    if (n >= 1)
      store(r, "MIN", first);
    if (n == 2)
    {
      store(r, "MAX", second);
      KelSetAttribute(r, "INTERVAL", "1");
    }
    else if (n == 1)
      KelSetAttribute(r, "PARTIAL", "1");
    return true;
  }
  case 's':
  case 'm':
    KelSetAttribute(r, "TYPE", "STRING");
    KelSetAttribute(r, "DATA_TYPE", "0");
    if (type == 'm')
      KelSetAttribute(r, "MULTILINE", "1");
    if (!extra.empty())
      store(r, "MASK", extra);
    return true;
  case 'l': {
    // The first '|' must directly follow the type letter, or the whole format is refused.
    if (extra.empty() || extra[0] != '|')
      return false;
    KelSetAttribute(r, "TYPE", "LIST");
    KelSetAttribute(r, "DATA_TYPE", "1");
    int n = 0;
    // "|Red|Green|" stores "Red" under "1" and "Green" under "2"; "|Red|Green" stores only "Red".
    // The numbers run without a gap, which rowParamDlg needs because it stops at the first missing
    // one.
    for (size_t i = 1;;)
    {
      const size_t bar = extra.find('|', i);
      if (bar == std::string::npos || bar == i)
        break; // an item not followed by '|', or an empty one, ends the list
      KelSetAttributeFormatted(r, std::to_string(++n).c_str(), "%s", extra.substr(i, bar - i).c_str());
      i = bar + 1;
    }
    return true;
  }
  case 't':
    KelSetAttribute(r, "TYPE", "SEPARATOR");
    KelSetAttribute(r, "DATA_TYPE", "-1");
    return true;
  default:
    return false;
  }
}

// Clearing the vector as well makes a second call harmless: KelParamDialog calls this again after
// kelParamParse has failed and already emptied it.
void destroyAll(std::vector<KelElement*>* records)
{
  for (KelElement* r : *records)
    KelDestroy(r);
  records->clear();
}

KelElement* dialogOf(KelElement* e)
{
  return KelGetDialog(e);
}

// Asks the caller's callback about an action: its answer, or 1 (keep) without a callback.
int ask(KelElement* dialog, int action)
{
  // The action is a parameter's index from 0 up when its value changes, -1 for OK, -2 once before
  // the dialog is shown and -3 for Cancel. The callback sits in the dialog's attributes as a
  // pointer turned into an integer and back.
  KelParamCallback cb =
    reinterpret_cast<KelParamCallback>(reinterpret_cast<uintptr_t>(kelTableGet(dialog->attributes, "PARAM_CB")));
  if (!cb)
    return 1;
  return cb(dialog, action, pointerParamDlg<void>(dialog, "USER_DATA"));
}

// INDEX is given by evenOut and counts parameters only, so separators do not shift the numbers the
// callback sees.
int indexOfParamDlg(KelElement* record)
{
  return KelGetInt(record, "INDEX");
}

// An answer of 0 from the callback keeps the dialog open. STATUS is already "1" while the callback
// runs, and a later Cancel sets it back to "0".
int okButton(KelElement* button)
{
  KelElement* dialog = dialogOf(button);
  KelSetAttribute(dialog, "STATUS", "1");
  return ask(dialog, -1) != 0 ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT;
}

// The callback is told but cannot prevent the closing: its answer is dropped.
int cancelButton(KelElement* button)
{
  KelElement* dialog = dialogOf(button);
  KelSetAttribute(dialog, "STATUS", "0");
  ask(dialog, -3);
  return KEL_RESULT_CLOSE;
}

// The record takes the new value before the callback is asked, so the callback can read it there.
// On refusal both record and toggle go back; the title needs no undoing because it is changed only
// after acceptance.
int toggleAction(KelElement* toggle, int state)
{
  KelElement* record = pointerParamDlg<KelElement>(toggle, "_PARAM");
  if (!record)
    return KEL_RESULT_DEFAULT;
  const std::string old = text(record, "VALUE");
  KelSetAttribute(record, "VALUE", state ? "1" : "0");
  if (ask(dialogOf(toggle), indexOfParamDlg(record)) == 0)
  {
    store(record, "VALUE", old);
    KelSetAttribute(toggle, "VALUE", std::atoi(old.c_str()) ? "ON" : "OFF");
  }
  else
    store(toggle, "TITLE", text(record, state ? "_TRUE" : "_FALSE"));
  return KEL_RESULT_DEFAULT;
}

// Gets the text the field would have after the key. The record is updated first, so that the
// callback sees the new text; if it refuses, KEL_RESULT_IGNORE drops the key.
int textActionParamDlg(KelElement* field, int, char* after)
{
  KelElement* record = pointerParamDlg<KelElement>(field, "_PARAM");
  if (!record || !after)
    return KEL_RESULT_DEFAULT;
  const std::string value = after;
  // Keys that leave the text as it is (moving the caret, Enter and Escape heard after the
  // dialog took them) change nothing.
  if (value == text(record, "VALUE"))
    return KEL_RESULT_DEFAULT;
  store(record, "VALUE", value);
  if (ask(dialogOf(field), indexOfParamDlg(record)) == 0)
  {
    // While the key is being handled the field still reads its text from before the key.
    store(record, "VALUE", text(field, "VALUE"));
    return KEL_RESULT_IGNORE;
  }
  // Only a slider is kept under AUXCONTROL, so typing in an angle's field does not move its dial.
  if (KelElement* valuator = pointerParamDlg<KelElement>(record, "AUXCONTROL"))
    store(valuator, "VALUE", value);
  return KEL_RESULT_DEFAULT;
}

// The list counts items from 1 and the record from 0: choosing the third item stores "2". States
// other than 1 are passed over, so the callback is not asked about them.
int listAction(KelElement* list, char*, int item, int state)
{
  KelElement* record = pointerParamDlg<KelElement>(list, "_PARAM");
  if (!record || state != 1)
    return KEL_RESULT_DEFAULT;
  const int old = KelGetInt(record, "VALUE");
  KelSetAttributeFormatted(record, "VALUE", "%d", item - 1);
  if (ask(dialogOf(list), indexOfParamDlg(record)) == 0)
  {
    KelSetAttributeFormatted(record, "VALUE", "%d", old);
    KelSetAttributeFormatted(list, "VALUE", "%d", old + 1);
  }
  return KEL_RESULT_DEFAULT;
}

// A real of the dialog as text: short where that is exact, and always read back to the same
// float, so that a value nobody edits comes back as it went in.
std::string realText(double v)
{
  // The float 0.1f widened to double is about 0.10000000149. Compared as a float, "0.1" already
  // reads back to it at six digits; compared as a double it would need all 17.
  return kelCtlExactText(v, true);
}

// Serves the slider's press and both controls' moves, and valPress ends here too. The value goes
// to the record, then the callback is asked, and only an accepted value reaches the text field.
int valAction(KelElement* control, double value)
{
  KelElement* record = pointerParamDlg<KelElement>(control, "_PARAM");
  if (!record)
    return KEL_RESULT_DEFAULT;
  const bool integer = text(record, "TYPE") == "INTEGER";
  const bool angle = has(record, "ANGLE");
  const std::string previous = text(record, "VALUE");
  double now;
  if (integer)
  {
    // Cuts toward zero, so 7.9 becomes 7 and -7.9 becomes -7.
    now = std::trunc(value);
    KelSetAttributeFormatted(record, "VALUE", "%d", static_cast<int>(now));
  }
  else
  {
    if (angle)
    {
      // The dial reports the turn since it was pressed (or, before any press, its whole
      // angle): it turns from the value the angle had at the press.
      now = std::atof(text(record, "_OLD_ANGLE").c_str()) + value * kDegreesParamDlg;
      // The dial is given no limits of its own, unlike the slider, so the bounds are applied here.
      // With an old angle of 30, a turn of 0.5 gives 58.648, and bounds of [0,45] bring it to 45.
      if (has(record, "INTERVAL"))
        now = std::max(std::atof(text(record, "MIN").c_str()), std::min(std::atof(text(record, "MAX").c_str()), now));
      else if (has(record, "PARTIAL"))
        now = std::max(std::atof(text(record, "MIN").c_str()), now);
    }
    else
      now = value;
    store(record, "VALUE", realText(now));
  }
  if (ask(dialogOf(control), indexOfParamDlg(record)) == 0)
  {
    store(record, "VALUE", previous);
    // A refused slider is moved back to the old value. A dial is left where it is: its next report
    // is added to _OLD_ANGLE, not to the refused angle.
    if (!angle)
      store(control, "VALUE", previous);
    return KEL_RESULT_DEFAULT;
  }
  if (KelElement* field = pointerParamDlg<KelElement>(record, "CONTROL"))
  {
    if (integer)
      KelSetAttributeFormatted(field, "VALUE", "%d", static_cast<int>(now));
    else
      store(field, "VALUE", realText(now));
  }
  return KEL_RESULT_DEFAULT;
}

// The press on an angle's dial: the angle turns from its value now. (A drag that comes back
// to where it began reports 0 too, so the press cannot be told by its value.)
int valPress(KelElement* dial, double value)
{
  // Must come before valAction, which adds the turn to _OLD_ANGLE; otherwise a second drag would
  // start from where the first one began. Reading VALUE also picks up an angle typed into the
  // field since the last drag.
  if (KelElement* record = pointerParamDlg<KelElement>(dial, "_PARAM"))
    store(record, "_OLD_ANGLE", text(record, "VALUE"));
  return valAction(dial, value);
}

void registerCallbacksParamDlg()
{
  KelSetFunction(kOk, KelToCallback(okButton));
  KelSetFunction(kCancel, KelToCallback(cancelButton));
  KelSetFunction(kToggle, KelToCallback(toggleAction));
  KelSetFunction(kText, KelToCallback(textActionParamDlg));
  KelSetFunction(kList, KelToCallback(listAction));
  KelSetFunction(kVal, KelToCallback(valAction));
  KelSetFunction(kValPress, KelToCallback(valPress));
}

KelElement* fillParamDlg(const char* size)
{
  KelElement* f = KelFill();
  if (size)
    KelSetAttribute(f, "SIZE", size);
  return f;
}

// The masked field of a number with its mask chosen by the bounds.
void numberMask(KelElement* field, KelElement* record, bool integer)
{
  // A missing MIN reads as 0, so a lone bound of 0 and no bound look alike here. The branches
  // below tell them apart by PARTIAL: "%i[0]" gives 0 to INT_MAX, "%i[5]" gives 5 to INT_MAX, and
  // "%i" gives the full int range.
  const double min = std::atof(text(record, "MIN").c_str());
  // Every integer field checks its range, the int range at least: a number beyond it is
  // refused, never wrapped into range.
  if (has(record, "INTERVAL"))
  {
    // Bounds of an integer are cut to int, so "[0.5,9.9]" allows 0 to 9.
    const double max = std::atof(text(record, "MAX").c_str());
    if (integer)
      KelMaskSetInt(field, 0, static_cast<int>(min), static_cast<int>(max));
    else
      KelMaskSetFloat(field, 0, static_cast<float>(min), static_cast<float>(max));
  }
  else if (has(record, "PARTIAL") && min != 0)
  {
    // With only a minimum, a real still needs some upper limit for the mask, and 1e10 is used.
    if (integer)
      KelMaskSetInt(field, 0, static_cast<int>(min), INT_MAX);
    else
      KelMaskSetFloat(field, 0, static_cast<float>(min), 1e10f);
  }
  else if (integer)
    KelMaskSetInt(field, 0, has(record, "PARTIAL") ? 0 : INT_MIN, INT_MAX);
  else if (has(record, "PARTIAL"))
    KelMaskSet(field, kelMaskRealPattern(false), 0, 0);
  else
    KelMaskSet(field, kelMaskRealPattern(true), 0, 0);
}

// The row of one record: a box with the label and the record's controls.
KelElement* rowParamDlg(KelElement* record)
{
  // Links record and controls in both directions: the record keeps LABEL and CONTROL for evenOut
  // and valAction, and each control keeps _PARAM so that its callback finds the record. The caller
  // appends the returned box to the dialog.
  const std::string type = text(record, "TYPE");
  KelElement* label = KelLabel("");
  store(label, "TITLE", text(record, "TITLE"));
  setPointer(record, "LABEL", label);
  // A separator gets a label and a line but no CONTROL, so code that walks the records must skip
  // it before using that pointer.
  if (type == "SEPARATOR")
  {
    KelElement* box = KelHbox(label, nullptr);
    KelSetAttributes(box, "ALIGNMENT=ACENTER, MARGIN=0x0");
    KelElement* line = KelLabel("");
    KelSetAttribute(line, "SEPARATOR", "HORIZONTAL");
    KelElement* both = KelVbox(box, line, nullptr);
    KelSetAttributes(both, "MARGIN=0x0");
    return both;
  }
  KelElement* box = KelHbox(fillParamDlg("5"), label, nullptr);
  KelSetAttributes(box, "ALIGNMENT=ACENTER, MARGIN=0x0");
  KelElement* result = box;
  KelElement* control = nullptr;
  if (type == "BOOLEAN")
  {
    // Any value other than 0 shows as on. The record keeps the caller's own number, so a 5 comes
    // back as 5 unless the toggle is used.
    const bool on = KelGetInt(record, "VALUE") != 0;
    control = KelToggle("", kToggle);
    store(control, "TITLE", text(record, on ? "_TRUE" : "_FALSE"));
    KelSetAttribute(control, "VALUE", on ? "ON" : "OFF");
    KelAppend(box, control);
  }
  else if (type == "LIST")
  {
    control = KelList(kList);
    KelSetAttribute(control, "DROPDOWN", "YES");
    for (int i = 1;; ++i)
    {
      const std::string key = std::to_string(i);
      const char* item = static_cast<const char*>(kelTableGet(record->attributes, key.c_str()));
      if (!item)
        break;
      KelStoreAttribute(control, key.c_str(), item);
    }
    // The record's index counts from 0 and the list's from 1; listAction does the reverse.
    KelSetAttributeFormatted(control, "VALUE", "%d", KelGetInt(record, "VALUE") + 1);
    KelAppend(box, control);
  }
  else if (type == "STRING")
  {
    const bool multi = has(record, "MULTILINE");
    control = multi ? KelMultiLine(kText) : KelText(kText);
    KelSetAttribute(control, "SIZE", multi ? "100x50" : "100x");
    KelSetAttribute(control, "EXPAND", multi ? "YES" : "HORIZONTAL");
    store(control, "VALUE", text(record, "VALUE"));
    if (has(record, "MASK"))
      KelMaskSet(control, text(record, "MASK").c_str(), 0, 0);
    // EXPAND on the record is a note to buildParamDlg, which lets the dialog be resized if at
    // least one record has it.
    KelSetAttribute(record, "EXPAND", "1");
    if (multi)
    {
      KelElement* field = KelHbox(fillParamDlg("5"), control, nullptr);
      KelSetAttributes(field, "ALIGNMENT=ACENTER, MARGIN=0x0");
      result = KelVbox(box, field, nullptr);
      KelSetAttributes(result, "ALIGNMENT=ALEFT, MARGIN=0x0");
    }
    else
      KelAppend(box, control);
  }
  else
  {
    const bool integer = type == "INTEGER";
    control = KelText(kText);
    KelSetAttribute(control, "SIZE", "50x");
    store(control, "VALUE", text(record, "VALUE"));
    numberMask(control, record, integer);
    KelAppend(box, control);
    KelElement* aux = nullptr;
    // ANGLE is tested before INTERVAL, so a bounded angle gets a dial, not a slider.
    if (has(record, "ANGLE"))
    {
      aux = KelDial("HORIZONTAL");
      KelSetAttribute(aux, "SIZE", "50x12");
      // The reverse of the conversion in valAction: an angle of 90 puts the dial at about 1.5708.
      KelStoreAttribute(aux, "VALUE", kelCtlExactText(std::strtod(text(record, "VALUE").c_str(), nullptr) / kDegreesParamDlg, false).c_str());
    }
    else if (has(record, "INTERVAL"))
    {
      aux = KelVal("HORIZONTAL");
      // For integer bounds [0,50] the step below becomes 1 / 50 = 0.02, a fraction of the whole
      // range.
      const double min = std::atof(text(record, "MIN").c_str()), max = std::atof(text(record, "MAX").c_str());
      store(aux, "MIN", text(record, "MIN"));
      store(aux, "MAX", text(record, "MAX"));
      store(aux, "VALUE", text(record, "VALUE"));
      KelSetAttribute(aux, "EXPAND", "HORIZONTAL");
      setPointer(record, "AUXCONTROL", aux);
      KelSetAttribute(record, "EXPAND", "1");
      // One step is one unit; an empty range has no step of its own.
      if (integer && max != min)
        KelSetAttributeFormatted(aux, "STEP", "%.17g", 1.0 / (max - min));
    }
    if (aux)
    {
      // A dial's press goes through valPress, because its moves are counted from the angle at the
      // press. A slider reports its value itself, so its press and its moves share valAction.
      KelSetAttribute(aux, "BUTTON_PRESS_CB", has(record, "ANGLE") ? kValPress : kVal);
      KelSetAttribute(aux, "MOUSEMOVE_CB", kVal);
      setPointer(aux, "_PARAM", record);
      setPointer(aux, "_TEXT", control);
      KelAppend(box, aux);
    }
  }
  setPointer(control, "_PARAM", record);
  setPointer(record, "CONTROL", control);
  return result;
}

// Every label as wide as the widest; short lists and toggles whose other title is longer made
// wide enough.
void evenOut(KelElement* dialog, const std::vector<KelElement*>& records)
{
  // KelParamDialog maps the dialog before this runs, so SIZE is read from mapped labels.
  // Separators count here too: a long separator title widens every parameter's label, though its
  // own is not resized.
  int widest = 0;
  for (KelElement* r : records)
    widest = std::max(widest, KelGetInt(pointerParamDlg<KelElement>(r, "LABEL"), "SIZE"));
  int index = 0;
  for (KelElement* r : records)
  {
    if (text(r, "TYPE") == "SEPARATOR")
      continue;
    // PARAM0, PARAM1 and so on let the callback get from an action number to its record. For an
    // integer, a separator and a string, the integer is 0 and the string is 1, the order of the
    // caller's pointers.
    setPointer(dialog, ("PARAM" + std::to_string(index)).c_str(), r);
    KelSetAttributeFormatted(r, "INDEX", "%d", index++);
    KelSetAttributeFormatted(pointerParamDlg<KelElement>(r, "LABEL"), "SIZE", "%dx", widest);
    KelElement* control = pointerParamDlg<KelElement>(r, "CONTROL");
    const std::string type = text(r, "TYPE");
    if (type == "LIST" && KelGetInt(control, "SIZE") < 50)
      KelSetAttribute(control, "SIZE", "50x");
    else if (type == "BOOLEAN")
    {
      const bool on = KelGetInt(r, "VALUE") != 0;
      const size_t current = text(r, on ? "_TRUE" : "_FALSE").size();
      // Scales the width by the number of characters: a toggle 30 wide showing "False" whose other
      // title is "Verdadeiro" gets 30 * 10 / 5 + 8 = 68. An empty current title is left alone, as
      // it would divide by zero.
      const size_t other = text(r, on ? "_FALSE" : "_TRUE").size();
      if (other > current && current > 0)
        KelSetAttributeFormatted(control, "SIZE", "%dx",
                                 KelGetInt(control, "SIZE") * static_cast<int>(other) / static_cast<int>(current) + 8);
    }
  }
  KelSetAttribute(dialog, "SIZE", nullptr);
}

KelElement* buildParamDlg(const std::vector<KelElement*>& records)
{
  KelElement* rows = KelVbox(nullptr);
  bool expand = false;
  for (KelElement* r : records)
  {
    KelAppend(rows, rowParamDlg(r));
    expand = expand || has(r, "EXPAND");
  }
  KelElement* ok = KelButton(kelDialogText("OK", "Confirma"), kOk);
  KelElement* cancel = KelButton(kelDialogText("Cancel", "Cancela"), kCancel);
  KelSetAttribute(ok, "SIZE", "50x");
  KelSetAttribute(cancel, "SIZE", "50x");
  // DEFAULTENTER and DEFAULTESC below refer to the buttons by these names. KelParamDialog takes
  // the names back before it destroys the dialog.
  KelSetHandleName(kOk, ok);
  KelSetHandleName(kCancel, cancel);
  KelElement* stretch = KelFill();
  KelSetAttribute(stretch, "EXPAND", "HORIZONTAL");
  KelElement* buttons = KelHbox(stretch, ok, cancel, nullptr);
  KelSetAttribute(buttons, "MARGIN", "0x0");
  KelElement* outer = KelVbox(KelFrame(rows), fillParamDlg("1x"), buttons, nullptr);
  KelSetAttributes(outer, "MARGIN=10x10, GAP=5");
  KelElement* dialog = KelDialog(outer);
  KelSetAttributes(dialog, "MENUBOX=NO, MINBOX=NO, MAXBOX=NO, TITLE=ParamDlg");
  KelSetAttribute(dialog, "RESIZE", expand ? nullptr : "NO");
  KelSetAttribute(dialog, "DEFAULTENTER", kOk);
  KelSetAttribute(dialog, "DEFAULTESC", kCancel);
  if (const char* parent = KelGetGlobal("PARENTDIALOG"))
    KelStoreAttribute(dialog, "PARENTDIALOG", parent);
  setPointer(dialog, "OK", ok);
  setPointer(dialog, "CANCEL", cancel);
  return dialog;
}

} // namespace

// Returns the number of parameters, separators not counted, or -1 with no records left. On success
// the records belong to the caller, who must destroy them. An empty format gives 0.
int kelParamParse(const char* format, std::vector<KelElement*>* records)
{
  if (!format || !records)
    return -1;
  // Drops earlier entries without destroying them, so the vector should hold nothing that still
  // needs freeing.
  records->clear();
  int parameters = 0;
  int lines = 0;
  for (const char* p = format; *p;)
  {
    const char* end = std::strchr(p, '\n');
    if (!end)
      break; // a last line without its '\n' does not count
    // Separators count toward the limit as well. An empty line counts too, and then fails in
    // parseLine, which refuses the whole format.
    if (++lines > kMaxLines)
    {
      destroyAll(records);
      return -1;
    }
    KelElement* r = KelUser();
    // Added before parsing, so that destroyAll also frees the record of a line that turns out to
    // be unusable.
    records->push_back(r);
    if (!r || !parseLine(std::string(p, static_cast<size_t>(end - p)), r))
    {
      destroyAll(records);
      return -1;
    }
    if (text(r, "TYPE") != "SEPARATOR")
      ++parameters;
    p = end + 1;
  }
  return parameters;
}

// Copies the caller's variables into records, lets the dialog edit the records, and copies them
// back only after OK. The format is followed by one pointer per parameter, in line order and of
// the type its letter asks for, then by a null pointer. Returns 1 for OK and 0 for Cancel or bad
// arguments; with 0 the variables are untouched.
int KelParamDialog(const char* title, KelParamCallback callback, void* user, const char* format, ...)
{
  if (!title || !format)
    return 0;
  std::vector<void*> values;
  va_list ap;
  va_start(ap, format);
  // Ends at the null pointer, so the closing argument must be a real null pointer and not a plain
  // 0, which would be passed as an int.
  for (void* p = va_arg(ap, void*); p && values.size() <= kMaxLines; p = va_arg(ap, void*))
    values.push_back(p);
  va_end(ap);

  std::vector<KelElement*> records;
  const int parameters = kelParamParse(format, &records);
  // The counts must match exactly, as each pointer is later cast by its record's DATA_TYPE.
  if (parameters < 0 || static_cast<size_t>(parameters) != values.size())
  {
    destroyAll(&records);
    return 0;
  }
  // Moves on only for records that take a pointer. The loop that writes back steps in the same
  // way, so each record meets the same variable both times.
  size_t next = 0;
  for (KelElement* r : records)
  {
    const std::string dataType = text(r, "DATA_TYPE");
    if (dataType == "-1")
      continue;
    void* v = values[next++];
    if (dataType == "1")
      KelSetAttributeFormatted(r, "VALUE", "%d", *static_cast<int*>(v));
    else if (dataType == "2")
      store(r, "VALUE", realText(*static_cast<float*>(v)));
    else
      store(r, "VALUE", *static_cast<std::string*>(v));
  }

  registerCallbacksParamDlg();
  KelMaskOpen();
  KelValOpen();
  KelDialOpen();
  KelElement* dialog = buildParamDlg(records);
  KelMap(dialog);
  evenOut(dialog, records);
  store(dialog, "TITLE", title);
  // Until OK is pressed the result is a cancel.
  KelSetAttribute(dialog, "STATUS", "0");
  kelSetOwnAttribute(dialog, "PARAM_CB", reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(callback)));
  setPointer(dialog, "USER_DATA", user);
  // Comes after evenOut and the two attributes above, so the callback can already use PARAM0 and
  // the rest. Its answer is not used.
  ask(dialog, -2);
  KelPopup(dialog, KEL_POS_CENTER, KEL_POS_CENTER);

  const bool confirmed = text(dialog, "STATUS") == "1";
  if (confirmed)
  {
    next = 0;
    for (KelElement* r : records)
    {
      const std::string dataType = text(r, "DATA_TYPE");
      if (dataType == "-1")
        continue;
      void* v = values[next++];
      // Taken from the record, not the control, so it is the last value the callback accepted. An
      // emptied number field comes back as 0, which is what strtol and strtof give for "".
      const std::string value = text(r, "VALUE");
      if (dataType == "1")
        *static_cast<int*>(v) = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
      else if (dataType == "2")
        *static_cast<float*>(v) = std::strtof(value.c_str(), nullptr);
      else
        *static_cast<std::string*>(v) = value;
    }
  }
  // The names go first, so that they never refer to destroyed buttons.
  KelSetHandleName(kOk, nullptr);
  KelSetHandleName(kCancel, nullptr);
  // The controls hold _PARAM pointers to the records, so the dialog is destroyed before them. The
  // records were never appended to the dialog and have to be freed separately.
  KelDestroy(dialog);
  destroyAll(&records);
  return confirmed ? 1 : 0;
}
