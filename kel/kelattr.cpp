// Attributes of elements: setting with forwarding to the class or driver, look-up with
// inheritance and defaults, typed readings, colours, attribute lists and listings.
#include "kelcore.h"

#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Look-up by kelIsInheritable ignores case; a name found here is read from the element's own table
// and never from its parents' tables.
const char* const kNotInherited[] = {"SIZE", "RASTERSIZE", "X", "Y", "VALUE", "TITLE", "ALIGNMENT"};
// Values under these names are addresses: setOwn never asks the table to copy them, and
// KelGetAttributes prints them as numbers.
const char* const kPointerNames[] = {"CONID", "WID", "HFONT", "NATIVEPARENT", "PREVIEWDC", "HINSTANCE",
                                     "kelscript_object_table", "script_state_context", "_GR_CANVAS", "_scnCanvas_",
                                     "KELWIN_HBITMAP", "KELWIN_HBITMAP_INACTIVE", "KELWIN_HICON_ICON",
                                     "KELWIN_HICON_CURSOR", "_KEL_GL_INT_DATA", "GAUGE_DATA", "TREE_DATA",
                                     "kel_tree", "WRAPPER", "TABS_DATA",
                                     "kelmaskInternalOldACTION", "VALUATOR_DATA", "DIAL_DATA",
                                     "MATRIX_DATA", "MATRIX_HANDLE", "sbox_internal_data",
                                     "_kel_colorbrowser_context_", "_kel_getcolor_context_"};

// A null value removes the entry, so that a later look-up falls through to the parents or the
// default.
void setOwn(KelElement* e, const char* name, const char* value, int copy)
{
  if (!value)
  {
    kelTableRemove(e->attributes, name);
    return;
  }
  // A pointer-valued attribute is never copied as if it were a text.
  if (copy && kelIsPointerAttribute(name))
    copy = 0;
  kelTableSet(e->attributes, name, value, copy);
}

// The table is changed before the class or driver is called, so a look-up made from inside that
// call already finds the new state.
void setAndForward(KelElement* e, const char* name, const char* value, int copy)
{
  if (!e || !name)
    return;
  setOwn(e, name, value, copy);
  kelCallSetAttribute(e, name, value);
}

// The listing's buffer grows to its text, so no listing is ever cut or overrun; it stays valid
// until the next listing.
std::string listingBuffer;

} // namespace

// Orders like strcmp without regard to case: 0 means equal, so callers test for 0 or negate the
// result. Null sorts before any text. "Size" against "SIZEX" matches four letters, then compares
// the terminator with 'x' and gives -1.
int kelStrEqualNoCase(const char* a, const char* b)
{
  if (a == b)
    return 0;
  if (!a)
    return -1;
  if (!b)
    return 1;
  for (;; ++a, ++b)
  {
    // The cast is needed because tolower is undefined for negative values, which a plain char
    // above 127 may be.
    int ca = std::tolower(static_cast<unsigned char>(*a));
    int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (!ca)
      return 0;
  }
}

int kelIsInheritable(const char* name)
{
  if (!name)
    return 1;
  for (const char* n : kNotInherited)
  {
    if (kelStrEqualNoCase(name, n) == 0)
      return 0;
  }
  return 1;
}

int kelIsPointerAttribute(const char* name)
{
  if (!name)
    return 0;
  for (const char* n : kPointerNames)
  {
    if (kelStrEqualNoCase(name, n) == 0)
      return 1;
  }
  return 0;
}

// Changes the table only: unlike KelSetAttribute, it does not tell the class or driver.
void kelSetOwnAttribute(KelElement* e, const char* name, const char* value)
{
  if (e && name)
    setOwn(e, name, value, 0);
}

void kelStoreOwnAttribute(KelElement* e, const char* name, const char* value)
{
  if (e && name)
    setOwn(e, name, value, 1);
}

void KelSetAttribute(KelElement* e, const char* name, const char* value)
{
  setAndForward(e, name, value, 0);
}

void KelStoreAttribute(KelElement* e, const char* name, const char* value)
{
  setAndForward(e, name, value, 1);
}

void KelSetAttributeFormatted(KelElement* e, const char* name, const char* format, ...)
{
  if (!e || !name || !format)
    return;
  va_list ap;
  va_start(ap, format);
  va_list again;
  va_copy(again, ap);
  // This pass only measures, and it uses up ap; the copy made above serves the second pass.
  // "%dx%d" with 10 and 20 gives n = 5, hence a block of 6 bytes with the terminator.
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  if (n < 0)
  {
    va_end(again);
    return;
  }
  // Formatted to its full length (no fixed buffer), into a block of its own so that an
  // argument may be any text, even one the table owns.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, again);
  va_end(again);
  KelStoreAttribute(e, name, text.c_str());
}

// Reads tables directly, without asking any class or driver. The nearest ancestor that has the
// name wins.
char* kelGetInheritedAttribute(KelElement* e, const char* name)
{
  if (!e || !name)
    return nullptr;
  char* v = static_cast<char*>(kelTableGet(e->attributes, name));
  if (v || !kelIsInheritable(name))
    return v;
  for (KelElement* p = e->parent; p; p = p->parent)
  {
    v = static_cast<char*>(kelTableGet(p->attributes, name));
    if (v)
      return v;
  }
  return nullptr;
}

// The class or driver answers first, then the tables of the element and its ancestors, and the
// default comes last.
char* KelGetAttribute(KelElement* e, const char* name)
{
  if (!e || !name)
    return nullptr;
  char* v = kelCallGetAttribute(e, name);
  if (v)
    return v;
  v = kelGetInheritedAttribute(e, name);
  if (v)
    return v;
  return kelCallGetDefault(e, name);
}

// Takes the leading number, so "10x20" reads as 10. Without a number, only upper-case "YES" and
// "ON" give 1; a missing attribute and other texts give 0.
int KelGetInt(KelElement* e, const char* name)
{
  const char* v = KelGetAttribute(e, name);
  if (!v)
    return 0;
  int i = 0;
  if (std::sscanf(v, "%d", &i) == 1)
    return i;
  return (!std::strcmp(v, "YES") || !std::strcmp(v, "ON")) ? 1 : 0;
}

float KelGetFloat(KelElement* e, const char* name)
{
  const char* v = KelGetAttribute(e, name);
  float f = 0.0f;
  if (!v || std::sscanf(v, "%f", &f) != 1)
    return 0.0f;
  return f;
}

// Both numbers must be present: "10x20" gives 20, while "10" alone gives 0.
int KelGetSecondInt(KelElement* e, const char* name)
{
  const char* v = KelGetAttribute(e, name);
  int a = 0, b = 0;
  if (!v || std::sscanf(v, "%dx%d", &a, &b) != 2)
    return 0;
  return b;
}

// Three answers: 1, 0, or -1 when the attribute is missing or holds another text, so a caller can
// apply its own default. Numbers are not read: "1" gives -1.
int kelGetBoolean(KelElement* e, const char* name)
{
  const char* v = KelGetAttribute(e, name);
  if (!v)
    return -1;
  if (!kelStrEqualNoCase(v, "YES") || !kelStrEqualNoCase(v, "ON"))
    return 1;
  if (!kelStrEqualNoCase(v, "NO") || !kelStrEqualNoCase(v, "OFF"))
    return 0;
  return -1;
}

// Returns 1 when a colour was read. "TRANSPARENT" returns 0 yet still sets the outputs to 255; any
// other failure leaves them untouched. Each output pointer may be null.
int kelParseRGB(const char* text, unsigned* red, unsigned* green, unsigned* blue)
{
  if (!text)
    return 0;
  unsigned r, g, b;
  if (!std::strcmp(text, "TRANSPARENT"))
  {
    r = g = b = 255;
    if (red)
      *red = r;
    if (green)
      *green = g;
    if (blue)
      *blue = b;
    return 0;
  }
  if (std::sscanf(text, "%u %u %u", &r, &g, &b) != 3)
  {
    // A text that is not three numbers is tried as the name of a colour element.
    KelElement* c = KelGetHandle(text);
    if (!c || c->className != KEL_CLASS_COLOR)
      return 0;
    // The component's own text, such as "255 0 0" for red, is the attribute name it is asked
    // under.
    r = static_cast<unsigned>(KelGetInt(c, "255 0 0"));
    g = static_cast<unsigned>(KelGetInt(c, "0 255 0"));
    b = static_cast<unsigned>(KelGetInt(c, "0 0 255"));
  }
  if (red)
    *red = r;
  if (green)
    *green = g;
  if (blue)
    *blue = b;
  return 1;
}

int KelGetRGB(KelElement* e, const char* name, unsigned* red, unsigned* green, unsigned* blue)
{
  return kelParseRGB(KelGetAttribute(e, name), red, green, blue);
}

// Builds text such as SIZE="10x20",GAP="2". An empty table gives an empty text; null comes back
// only without an element or table.
char* KelGetAttributes(KelElement* e)
{
  if (!e || !e->attributes)
    return nullptr;
  listingBuffer.clear();
  void* state = nullptr;
  bool firstEntry = true;
  for (void* key = kelTableNext(e->attributes, &state); key; key = kelTableNext(e->attributes, &state))
  {
    const char* name = static_cast<const char*>(key);
    if (!firstEntry)
      listingBuffer += ',';
    firstEntry = false;
    listingBuffer += name;
    listingBuffer += "=\"";
    // Names come from the table, but values go through the full look-up, so a class or driver's
    // answer takes precedence over the stored one.
    char* v = KelGetAttribute(e, name);
    if (kelIsPointerAttribute(name))
    {
      char num[32];
      std::snprintf(num, sizeof num, "%" PRIuPTR, reinterpret_cast<uintptr_t>(v));
      listingBuffer += num;
    }
    else if (v)
      listingBuffer += v;
    listingBuffer += '"';
  }
  std::free(state);
  return &listingBuffer[0];
}

// Attribute lists such as "ALIGNMENT=ATOP, GAP=2" or TITLE="a, b".
namespace
{

enum Token
{
  TOK_END,
  TOK_EQUALS,
  TOK_COMMA,
  TOK_WORD // a name or a quoted text
};

const size_t kTokenMax = 255;

// Walks the caller's text without copying it; text holds the latest word and is overwritten by
// each next(). Unsigned bytes keep those above 127 from comparing as negative.
struct ListLexer
{
  const unsigned char* p;
  std::string text;

  bool isNameEnd(unsigned char c)
  {
    return c == 0 || c == '=' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  }

  // Bytes beyond the limit are dropped but still consumed, so the lexer stays in step with the
  // list.
  void keep(unsigned char c)
  {
    if (text.size() < kTokenMax)
      text += static_cast<char>(c);
  }

  Token next()
  {
    text.clear();
    // Control characters and blanks separate tokens. Bytes above 127 begin a word: they are
    // the leading bytes of UTF-8 letters, which must not be dropped from unquoted values.
    while (*p >= 1 && *p <= 32)
      ++p;
    if (!*p)
      return TOK_END;
    if (*p == '=')
    {
      ++p;
      return TOK_EQUALS;
    }
    if (*p == ',')
    {
      ++p;
      return TOK_COMMA;
    }
    // Quoted text may hold commas, blanks and '='. A missing closing quote makes the word run to
    // the end of the list.
    if (*p == '"')
    {
      ++p;
      while (*p && *p != '"')
        keep(*p++);
      if (*p == '"')
        ++p;
      return TOK_WORD;
    }
    // The tests above leave a byte that cannot end a name, so at least one is consumed and the
    // lexer always advances.
    while (!isNameEnd(*p))
      keep(*p++);
    return TOK_WORD;
  }
};

// A name without a value, as in "GAP" or "GAP=", reaches the class or driver as null and leaves
// the table alone. An entry without a name is skipped.
void completeEntry(KelElement* e, const std::string& name, bool hasName, const std::string& value, bool hasValue)
{
  if (!hasName)
    return;
  if (hasValue)
  {
    setOwn(e, name.c_str(), value.c_str(), 1);
    // Forward the stored copy: it stays valid after this call, unlike a token buffer.
    kelCallSetAttribute(e, name.c_str(), static_cast<const char*>(kelTableGet(e->attributes, name.c_str())));
  }
  else
    kelCallSetAttribute(e, name.c_str(), nullptr);
}

} // namespace

// In "ALIGNMENT=ATOP, GAP=2" the comma completes the first entry and the end of the list the
// second. Returns e, so the call can be nested in an expression.
KelElement* KelSetAttributes(KelElement* e, const char* list)
{
  if (!e || !list)
    return e;
  ListLexer lex{reinterpret_cast<const unsigned char*>(list), std::string()};
  std::string name, value;
  // hasValue tells an empty quoted value, which is stored, from no value at all.
  bool hasName = false, hasValue = false, valueState = false;
  for (;;)
  {
    Token t = lex.next();
    if (t == TOK_END || t == TOK_COMMA)
    {
      completeEntry(e, name, hasName, value, hasValue);
      if (t == TOK_END)
        break;
      hasName = hasValue = valueState = false;
      name.clear();
      value.clear();
    }
    else if (t == TOK_EQUALS)
      valueState = true;
    else if (valueState)
    {
      // A later word replaces an earlier one: "SIZE=10 20" keeps "20".
      value = lex.text;
      hasValue = true;
    }
    else
    {
      name = lex.text;
      hasName = true;
    }
  }
  return e;
}
