// Input masks: attaching, the edit callbacks with the key check and autofill, and reading a
// finished value.
#include "kelinputmask.h"

#include "KelMaskMachine.h"
#include "kelcore.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

// Holds an element's text to a pattern while it is edited, then checks and reads the finished
// value. Attaching compiles the pattern, records mask, type and limits as attributes, and puts
// textAction or matrixAction in place of the edit callback. An edit then goes through editKey:
// machineOf fetches the compiled table, keyCheck matches and perhaps completes the text, inRange
// tests numbers, and the earlier callback is asked last. Text fields and matrix cells share this
// path; the suffix in Names selects whose attributes are used. Compiled tables belong to this
// code, which tracks their elements in holders and frees them through an element hook.
const char kTextAction[] = "kelmaskACTION";
const char kMatrixAction[] = "kelmaskMATACTION";
// Used without a cell suffix, so a matrix keeps one previous callback for all its masked cells.
const char kOldAction[] = "kelmaskInternalOldACTION";
const char kMachine[] = "kelmaskInternalMachine";

const char kIntegerSigned[] = "[+/-]?/d+";
// Chosen when the minimum is not negative; a sign then already fails the pattern, before the range
// is looked at.
const char kInteger[] = "/d+";
// Reals also in the exponent form that "%g" gives (1.23457e+06), so that a shown value can be
// edited.
const char kRealSigned[] = "[+/-]?(/d+/.?/d*|/./d+)([eE][+/-]?/d+)?";
const char kReal[] = "(/d+/.?/d*|/./d+)([eE][+/-]?/d+)?";

typedef int (*TextAction)(KelElement*, int, char*);
typedef int (*MatrixAction)(KelElement*, int, int, int, int, char*);
typedef int (*MatchCallback)(KelElement*);

// Elements that hold compiled tables, which go with them.
std::unordered_set<KelElement*> holders;

// The attribute names of an element's mask, or of one matrix cell's ("kelmaskMASK2:3").
struct Names
{
  explicit Names(const char* suffix) : suffix(suffix) {}
  Names(int line, int column)
  {
    // Two ints of at most 11 characters, the colon and the terminator need 24 bytes, so the suffix
    // is never cut short.
    char b[32];
    std::snprintf(b, sizeof b, "%d:%d", line, column);
    suffix = b;
  }
  std::string operator()(const char* name) const { return name + suffix; }
  std::string suffix;
};

// Reads the element's own table and not its ancestors', so a mask set on a container does not
// reach the elements inside it.
const char* own(KelElement* e, const std::string& name)
{
  return static_cast<const char*>(kelTableGet(e->attributes, name.c_str()));
}

bool isYes(const char* v)
{
  return v && !std::strcmp(v, "YES");
}

bool isMatrix(KelElement* e)
{
  return e->controlClass && !std::strcmp(kelClassGetName(e->controlClass), "matrix");
}

// A function kept in an attribute of the element's own table.
void setFunction(KelElement* e, KelCallback fn)
{
  // The pointer itself is stored where a string would be, so this attribute must not be read as
  // text.
  kelSetOwnAttribute(e, kOldAction, reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(fn)));
}

KelCallback getFunction(KelElement* e)
{
  return reinterpret_cast<KelCallback>(reinterpret_cast<uintptr_t>(own(e, kOldAction)));
}

// The free hook: releases the table of the element's own mask and those of its matrix cells, which
// share the prefix kMachine and differ in the suffix. An element missing from holders has none and
// is left at once.
void freeTables(KelElement* e)
{
  if (!holders.erase(e))
    return;
  // The names are collected first and removed in a second loop, so that the table is not changed
  // while it is being walked.
  std::vector<std::string> names;
  void* state = nullptr;
  while (const char* key = static_cast<const char*>(kelTableNext(e->attributes, &state)))
  {
    if (!std::strncmp(key, kMachine, sizeof kMachine - 1))
      names.push_back(key);
  }
  // The walk's state is heap memory that the caller has to free.
  std::free(state);
  for (const std::string& n : names)
  {
    kelMaskMachineFree(reinterpret_cast<KelMaskMachine*>(const_cast<char*>(own(e, n))));
    kelTableRemove(e->attributes, n.c_str());
  }
}

// Hangs a new compiled table on the element; the one it replaces is freed.
void setMachine(KelElement* e, const Names& n, KelMaskMachine* table, const char* pattern)
{
  // Repeated here so that no table hangs on an element without the hook that frees it.
  kelAddElementFreeHook(freeTables);
  const std::string name = n(kMachine);
  KelMaskMachine* old = reinterpret_cast<KelMaskMachine*>(const_cast<char*>(own(e, name)));
  // The new pointer goes in before the old table is freed, so the attribute never names freed
  // memory.
  kelSetOwnAttribute(e, name.c_str(), reinterpret_cast<const char*>(table));
  if (old != table)
    kelMaskMachineFree(old);
  // The source text is kept beside the table; machineOf compares it with the current mask to
  // notice a change.
  kelStoreOwnAttribute(e, n("kelmaskInternalMask").c_str(), pattern);
  holders.insert(e);
}

// The compiled table of the mask, compiled again when "kelmaskMASK" has changed; null when
// there is no mask or it does not compile.
KelMaskMachine* machineOf(KelElement* e, const Names& n)
{
  const char* mask = own(e, n("kelmaskMASK"));
  if (!mask)
    return nullptr;
  const char* made = own(e, n("kelmaskInternalMask"));
  KelMaskMachine* m = reinterpret_cast<KelMaskMachine*>(const_cast<char*>(own(e, n(kMachine))));
  // The table is reused while its source equals "kelmaskMASK". If the application changes that
  // attribute from "/d+" to "/d/d", the texts differ and the next edit or check compiles again.
  if (m && made && !std::strcmp(made, mask))
    return m;
  const std::string pattern = mask;
  KelMaskMachine* fresh = nullptr;
  // On failure the earlier table stays stored, to be replaced or freed later. The null result
  // makes editKey and check go on without a pattern.
  if (kelMaskCompile(pattern.c_str(), &fresh) != 0)
    return nullptr;
  setMachine(e, n, fresh, pattern.c_str());
  return fresh;
}

int match(const std::string& text, const KelMaskMachine* m, std::string* fill, bool ignoreCase)
{
  return kelMaskMatch(text.c_str(), m, 0, nullptr, nullptr, fill, ignoreCase ? 1 : 0);
}

// The match has to reach the end of the text or run out of text while still possible. For "12x"
// against "/d+" a match of length 2 differs from size 3, so the text is refused.
bool fits(int r, const std::string& text)
{
  return r == KEL_MASK_UNFINISHED || r == static_cast<int>(text.size());
}

struct Outcome
{
  bool accepted = false;
  // Stays false for a text that is only a possible beginning; editKey calls the match callback
  // only when it is true.
  bool complete = false;
  bool filled = false; // autofill added characters: the text and caret are written back
  size_t caret = 0;    // after the characters added, from 0
};

// The key check on the new text t, which receives what autofill adds.
Outcome keyCheck(KelElement* e, const Names& n, int key, std::string& t, bool withOld, const KelMaskMachine* m)
{
  Outcome o;
  const bool ignoreCase = isYes(own(e, n("kelmaskCASE")));
  // Deleting never fills fixed characters in again: they would come straight back.
  const bool deleting = key == 8 || key == 339 || key == 24;
  const bool autofill = isYes(own(e, n("kelmaskAUTOFILL"))) && !deleting;
  const char* oldValue = withOld ? KelGetAttribute(e, "VALUE") : nullptr;
  const std::string old = oldValue ? oldValue : "";

  std::string fill;
  const int r = match(t, m, autofill ? &fill : nullptr, ignoreCase);
  if (fits(r, t))
  {
    o.accepted = true;
    o.complete = r != KEL_MASK_UNFINISHED;
    if (!fill.empty())
    {
      t += fill;
      o.filled = true;
      o.caret = t.size();
    }
    return o;
  }
  // The repair needs the old value to find out what was typed; without one the refusal stands.
  if (!autofill || old.empty())
    return o;

  // Fixed characters may be missing before the typed text (the user removed them): the text
  // before the typing point is completed, then the typed text and the rest follow.
  size_t from = old.size() + 1, to = from;
  int a = 0, b = 0;
  if (const char* s = KelGetAttribute(e, "SELECTION"))
  {
    if (std::sscanf(s, "%d:%d", &a, &b) == 2 && a > 0 && b > 0)
    {
      from = static_cast<size_t>(a < b ? a : b);
      to = static_cast<size_t>(a < b ? b : a);
    }
  }
  // Both positions are clamped into the old text. With "abcde" and the selection "2:4", cut is 1
  // and rest is 3: "a" stays before the typing, "de" after it, and "bc" is replaced.
  const size_t cut = from - 1 < old.size() ? from - 1 : old.size();
  const size_t rest = to - 1 < old.size() ? (to - 1 < cut ? cut : to - 1) : old.size();
  const std::string before = old.substr(0, cut), tail = old.substr(rest);
  // The new text must still begin with before and end with tail, without the two overlapping.
  // Otherwise the change was not made at this selection and the typed part cannot be singled out.
  if (t.size() < before.size() + tail.size() || t.compare(0, before.size(), before) != 0 ||
      t.compare(t.size() - tail.size(), tail.size(), tail) != 0)
    return o;
  const std::string typed = t.substr(before.size(), t.size() - before.size() - tail.size());
  std::string first;
  // Nothing can be repaired unless the text before the typing point is possible and has fixed
  // characters due after it.
  if (!fits(match(before, m, &first, ignoreCase), before) || first.empty())
    return o;
  std::string candidate = before + first + typed;
  // The caret belongs after the typed text and before the tail. With before "12", a due "/" and a
  // typed "3", the candidate is "12/3" and the caret 4.
  size_t caret = candidate.size();
  candidate += tail;
  std::string second;
  const int r2 = match(candidate, m, &second, ignoreCase);
  if (!fits(r2, candidate))
    return o;
  o.complete = r2 != KEL_MASK_UNFINISHED;
  if (!second.empty())
  {
    candidate += second;
    // Characters added at the very end move the caret there, behind the tail as well.
    caret = candidate.size();
  }
  t = candidate;
  o.accepted = o.filled = true;
  o.caret = caret;
  return o;
}

// Tests a number against the stored limits, both inclusive; a missing limit does not restrict.
// Types other than 'I' and 'F' pass.
bool inRange(KelElement* e, const Names& n, const char* type, const std::string& text)
{
  const char* low = own(e, n("kelmaskMIN"));
  const char* high = own(e, n("kelmaskMAX"));
  if (type[0] == 'I')
  {
    // Read with overflow detection: a number beyond the int range is out of every range, not
    // wrapped into one. A text without a number yet (empty, a lone sign) reads as 0.
    errno = 0;
    char* end = nullptr;
    // With a 32-bit int, "3000000000" is refused even when no maximum is set; wrapped, it would
    // become -1294967296 and could slip under one.
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
      v = 0;
    else if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
      return false;
    return !(low && v < std::atoi(low)) && !(high && v > std::atoi(high));
  }
  if (type[0] == 'F')
  {
    float v = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &v) != 1)
      v = 0.0f;
    // Both sides are compared as float. The float nearest 0.1 is slightly larger than the double
    // 0.1, so an unrounded limit would refuse a value equal to it.
    return !(low && v < static_cast<float>(std::atof(low))) && !(high && v > static_cast<float>(std::atof(high)));
  }
  return true;
}

// The common path of both edit callbacks; previous wraps the call to the callback that was there
// before. A refused text returns KEL_RESULT_IGNORE without that callback being asked.
template <typename Previous>
int editKey(KelElement* e, const Names& n, int key, const char* text, bool withOld, Previous previous)
{
  if (!e || !text)
    return KEL_RESULT_DEFAULT;
  // A private, writable copy: keyCheck may extend it, and the previous callback receives a char
  // pointer into it.
  std::string buffer = text;
  const char* typeValue = own(e, n("kelmaskTYPE"));
  const std::string type = typeValue ? typeValue : "";
  Outcome o;
  o.accepted = true;
  if (KelMaskMachine* m = machineOf(e, n))
  {
    o = keyCheck(e, n, key, buffer, withOld, m);
    // Masks with a type are not written back here; their completed text serves the range test and
    // the previous callback.
    if (o.accepted && o.filled && type.empty())
    {
      KelStoreAttribute(e, "VALUE", buffer.c_str());
      // The caret is counted from 0 internally and from 1 in the attribute.
      KelSetAttributeFormatted(e, "CARET", "%d", static_cast<int>(o.caret) + 1);
    }
  }
  if (o.accepted && !type.empty())
    o.accepted = inRange(e, n, type.c_str(), buffer);
  if (!o.accepted)
    return KEL_RESULT_IGNORE;
  const int r = previous(&buffer[0]);
  // The match callback runs only if the previous callback let the edit through, so it does not
  // report a text that the application has just turned down.
  if (r == KEL_RESULT_DEFAULT && o.complete)
  {
    const char* name = own(e, n("kelmaskMATCH_CB"));
    KelCallback fn = name ? KelGetFunction(name) : nullptr;
    if (fn)
      KelCallbackAs<MatchCallback>(fn)(e);
  }
  return r;
}

int textAction(KelElement* e, int key, char* text)
{
  return editKey(e, Names(""), key, text, true, [&](char* buffer) {
    KelCallback fn = getFunction(e);
    return fn ? KelCallbackAs<TextAction>(fn)(e, key, buffer) : static_cast<int>(KEL_RESULT_DEFAULT);
  });
}

int matrixAction(KelElement* matrix, int key, int line, int column, int editing, char* text)
{
  // Outside editing there is no old value to compare with, so keyCheck skips its repair of missing
  // characters.
  return editKey(matrix, Names(line, column), key, text, editing != 0, [&](char* buffer) {
    KelCallback fn = getFunction(matrix);
    return fn ? KelCallbackAs<MatrixAction>(fn)(matrix, key, line, column, editing, buffer)
              : static_cast<int>(KEL_RESULT_DEFAULT);
  });
}

// The element's edit callback passes through the mask from now on.
void takeOver(KelElement* e)
{
  const bool matrix = isMatrix(e);
  // A matrix needs its own ACTION for repainting; the application's callback is kept under this
  // other name.
  const char* name = KelGetAttribute(e, matrix ? "KEL_MATRIX_APP_ACTION" : "ACTION");
  KelCallback fn = name ? KelGetFunction(name) : nullptr;
  KelCallback mine = matrix ? KelToCallback(matrixAction) : KelToCallback(textAction);
  // On a second attach the current callback is already the mask's. Recording it as the previous
  // one would make it call itself without end.
  if (fn && fn != mine)
    setFunction(e, fn);
  KelSetAttribute(e, "ACTION", matrix ? kMatrixAction : kTextAction);
}

int attach(KelElement* e, const Names& n, const char* mask, int autofill, int ignoreCase)
{
  if (!e || !mask)
    return 0;
  KelMaskMachine* table = nullptr;
  // Compiling comes before any change, so a bad pattern leaves the element with its former mask
  // and callback.
  if (kelMaskCompile(mask, &table) != 0)
    return 0;
  KelMaskOpen();
  const std::string pattern = mask; // the caller's text may be an attribute replaced below
  takeOver(e);
  setMachine(e, n, table, pattern.c_str());
  kelStoreOwnAttribute(e, n("kelmaskMASK").c_str(), pattern.c_str());
  // Attaching resets the type, which turns off limits left from an earlier numeric mask: they are
  // read only when a type is set.
  kelSetOwnAttribute(e, n("kelmaskTYPE").c_str(), nullptr);
  kelSetOwnAttribute(e, n("kelmaskAUTOFILL").c_str(), autofill ? "YES" : nullptr);
  kelSetOwnAttribute(e, n("kelmaskCASE").c_str(), ignoreCase ? "YES" : nullptr);
  return 1;
}

int attachInt(KelElement* e, const Names& n, int autofill, int min, int max)
{
  // This has to come first, because attach clears the type that is set at the end.
  if (!attach(e, n, min < 0 ? kIntegerSigned : kInteger, autofill, 0))
    return 0;
  char b[32];
  std::snprintf(b, sizeof b, "%d", min);
  // Stored rather than set, because b is a local buffer that is used again for the maximum.
  kelStoreOwnAttribute(e, n("kelmaskMIN").c_str(), b);
  std::snprintf(b, sizeof b, "%d", max);
  kelStoreOwnAttribute(e, n("kelmaskMAX").c_str(), b);
  kelSetOwnAttribute(e, n("kelmaskTYPE").c_str(), "I");
  return 1;
}

int attachFloat(KelElement* e, const Names& n, int autofill, float min, float max)
{
  if (!attach(e, n, min < 0 ? kRealSigned : kReal, autofill, 0))
    return 0;
  // The largest float in "%f" form takes 39 digits, a sign, the point and six decimals, which
  // fits.
  char b[64];
  std::snprintf(b, sizeof b, "%f", static_cast<double>(min));
  kelStoreOwnAttribute(e, n("kelmaskMIN").c_str(), b);
  std::snprintf(b, sizeof b, "%f", static_cast<double>(max));
  kelStoreOwnAttribute(e, n("kelmaskMAX").c_str(), b);
  kelSetOwnAttribute(e, n("kelmaskTYPE").c_str(), "F");
  return 1;
}

// Stricter than the check during editing: an unfinished text passes there but fails here, since
// the match must return exactly the text's length.
int check(KelElement* e, const Names& n, const char* value)
{
  if (!e)
    return 1;
  KelMaskMachine* m = machineOf(e, n);
  if (!m || !value || !*value) // an empty field holds no value
    return 1;
  const std::string v = value;
  if (match(v, m, nullptr, isYes(own(e, n("kelmaskCASE")))) != static_cast<int>(v.size()))
    return 0;
  const char* type = own(e, n("kelmaskTYPE"));
  return !type || inRange(e, n, type, v) ? 1 : 0;
}

char* cellValue(KelElement* matrix, int line, int column)
{
  char name[32];
  std::snprintf(name, sizeof name, "%d:%d", line, column);
  return KelGetAttribute(matrix, name);
}

// Reads a value that is present and passes check into T. The caller's format must fit T, because
// sscanf writes through a pointer to it. out may be null when only the answer is wanted.
template <typename T>
int getNumber(KelElement* e, const Names& n, const char* value, const char* format, T* out)
{
  if (out)
    *out = 0;
  if (!value || !*value || !check(e, n, value))
    return 0;
  // Read into a local first, so a text from which no number can be read leaves the 0 already
  // stored in out.
  T v = 0;
  if (std::sscanf(value, format, &v) == 1 && out)
    *out = v;
  return 1;
}

} // namespace

int KelMaskOpen(void)
{
  KelSetFunction(kTextAction, KelToCallback(textAction));
  KelSetFunction(kMatrixAction, KelToCallback(matrixAction));
  // The hook is what frees the compiled tables together with their element.
  kelAddElementFreeHook(freeTables);
  return 0;
}

int KelMaskSet(KelElement* e, const char* mask, int autofill, int ignoreCase)
{
  return attach(e, Names(""), mask, autofill, ignoreCase);
}

const char* kelMaskRealPattern(int withSign)
{
  return withSign ? kRealSigned : kReal;
}

int KelMaskSetInt(KelElement* e, int autofill, int min, int max)
{
  return attachInt(e, Names(""), autofill, min, max);
}

int KelMaskSetFloat(KelElement* e, int autofill, float min, float max)
{
  return attachFloat(e, Names(""), autofill, min, max);
}

int KelMaskMatSet(KelElement* matrix, const char* mask, int autofill, int ignoreCase, int line, int column)
{
  return attach(matrix, Names(line, column), mask, autofill, ignoreCase);
}

int KelMaskMatSetInt(KelElement* matrix, int autofill, int min, int max, int line, int column)
{
  return attachInt(matrix, Names(line, column), autofill, min, max);
}

int KelMaskMatSetFloat(KelElement* matrix, int autofill, float min, float max, int line, int column)
{
  return attachFloat(matrix, Names(line, column), autofill, min, max);
}

int KelMaskCheck(KelElement* e)
{
  // Without an element there is nothing to violate, so the answer is 1.
  return e ? check(e, Names(""), KelGetAttribute(e, "VALUE")) : 1;
}

int KelMaskMatCheck(KelElement* matrix, int line, int column)
{
  return matrix ? check(matrix, Names(line, column), cellValue(matrix, line, column)) : 1;
}

int KelMaskGetStr(KelElement* e, char** value)
{
  // The value is handed out even when the check fails; the return value tells the two cases apart.
  if (value)
    *value = e ? KelGetAttribute(e, "VALUE") : nullptr;
  return KelMaskCheck(e);
}

int KelMaskMatGetStr(KelElement* matrix, int line, int column, char** value)
{
  if (value)
    *value = matrix ? cellValue(matrix, line, column) : nullptr;
  return KelMaskMatCheck(matrix, line, column);
}

int KelMaskGetDouble(KelElement* e, double* value)
{
  // A null element gives a null value, which getNumber answers with 0 before it looks at the
  // element.
  return getNumber(e, Names(""), e ? KelGetAttribute(e, "VALUE") : nullptr, "%lf", value);
}

int KelMaskGetFloat(KelElement* e, float* value)
{
  return getNumber(e, Names(""), e ? KelGetAttribute(e, "VALUE") : nullptr, "%f", value);
}

int KelMaskGetInt(KelElement* e, int* value)
{
  return getNumber(e, Names(""), e ? KelGetAttribute(e, "VALUE") : nullptr, "%d", value);
}

int KelMaskMatGetDouble(KelElement* matrix, int line, int column, double* value)
{
  return getNumber(matrix, Names(line, column), matrix ? cellValue(matrix, line, column) : nullptr, "%lf", value);
}

int KelMaskMatGetFloat(KelElement* matrix, int line, int column, float* value)
{
  return getNumber(matrix, Names(line, column), matrix ? cellValue(matrix, line, column) : nullptr, "%f", value);
}

int KelMaskMatGetInt(KelElement* matrix, int line, int column, int* value)
{
  return getNumber(matrix, Names(line, column), matrix ? cellValue(matrix, line, column) : nullptr, "%d", value);
}
