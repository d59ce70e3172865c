// Lexer of KOV, the toolkit's dialog-description language: class names written as functions,
// attributes in brackets, names bound with an equals sign. Also the table of the lower-cased
// names of registered control classes, through which the language recognises them.
#include "kelcore.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const size_t kTextMax = 40959; // longest token text
const size_t kCallerTextMax = 255;
const int kNoChar = -2; // no character pushed back

// The single state behind all the kelKov functions, so only one description can be read at a time.
// Opening another input closes the current one.
struct Lexer
{
  FILE* file = nullptr;
  bool ownsFile = false;
  std::string fileName;
  int line = 1;
  int token = KEL_KOV_EOF;
  std::string text;
  // Changes only when a class word is read, so it still names that class while the parser works
  // through the brackets and parentheses after it.
  const char* lastClassName = KEL_CLASS_UNKNOWN;
  // Reset by each kelKovClassName call, and so by each word read. It is set only when the word
  // names a registered control class.
  KelClass* lastClass = nullptr;
  std::string errorText;
  // One character of lookahead. The end mark -1 can be pushed back too, which is why the empty
  // state is -2.
  int pushed = kNoChar;
};

Lexer lx;
KelTable* classNames = nullptr; // lower-cased control class name -> KelClass

struct Keyword
{
  const char* word;
  const char* className;
};

// The word in a description can differ from the name of its class constant, as "hotkeys" does.
const Keyword kKeywords[] = {
  {"user", KEL_CLASS_USER},       {"color", KEL_CLASS_COLOR},       {"image", KEL_CLASS_IMAGE},
  {"button", KEL_CLASS_BUTTON},   {"canvas", KEL_CLASS_CANVAS},     {"dialog", KEL_CLASS_DIALOG},
  {"fill", KEL_CLASS_FILL},       {"frame", KEL_CLASS_FRAME},       {"hbox", KEL_CLASS_HBOX},
  {"item", KEL_CLASS_ITEM},       {"hotkeys", KEL_CLASS_KEYACTION}, {"label", KEL_CLASS_LABEL},
  {"list", KEL_CLASS_LIST},       {"menu", KEL_CLASS_MENU},         {"radio", KEL_CLASS_RADIO},
  {"separator", KEL_CLASS_SEPARATOR}, {"submenu", KEL_CLASS_SUBMENU}, {"text", KEL_CLASS_TEXT},
  {"multiline", KEL_CLASS_MULTILINE}, {"toggle", KEL_CLASS_TOGGLE}, {"vbox", KEL_CLASS_VBOX},
  {"zbox", KEL_CLASS_ZBOX},
};

std::string lowered(const char* s)
{
  std::string r(s);
  // std::tolower is defined only for unsigned char values and EOF, so a negative char must be
  // converted first.
  for (char& c : r)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// One character of the input: a byte 0 to 255, or -1 at the end. A backslash followed by n is
// a line feed; a backslash followed by another character is that character.
int readChar()
{
  // A pushed-back character was already unescaped and its line counted when first read, so it is
  // returned as it is.
  if (lx.pushed != kNoChar)
  {
    int c = lx.pushed;
    lx.pushed = kNoChar;
    return c;
  }
  if (!lx.file)
    return -1;
  int c = std::getc(lx.file);
  if (c == EOF)
    return -1;
  if (c == '\n')
    ++lx.line;
  if (c != '\\')
    return c;
  int next = std::getc(lx.file);
  if (next == EOF)
    return -1;
  // A real line feed after a backslash still advances the line count; the two-character escape for
  // one does not.
  if (next == '\n')
    ++lx.line;
  return next == 'n' ? '\n' : next;
}

void keep(int c)
{
  // Characters beyond the limit are dropped but still consumed, so an overlong token is cut and
  // reading goes on after its real end.
  if (lx.text.size() < kTextMax)
    lx.text += static_cast<char>(c);
}

bool isBlank(int c)
{
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

bool endsWord(int c)
{
  // The test for 0 is needed because strchr also finds the terminating null of its list.
  return c == -1 || (c != 0 && std::strchr("=[](), \t\n\r\f\v", c) != nullptr);
}

// Reads the next token into the lexer; returns the error code of the step (0 when none).
int nextToken()
{
  // Punctuation and end-of-file tokens therefore have an empty text.
  lx.text.clear();
  int c;
  for (;;)
  {
    c = readChar();
    while (isBlank(c))
      c = readChar();
    // A comment runs to the end of its line; the outer loop then skips blanks again, so several
    // comment lines in a row are passed over.
    if (c != '#' && c != '%')
      break;
    while (c != -1 && c != '\n' && c != '\r')
      c = readChar();
  }
  // Character code 26 ends the input just as the real end of the file does.
  if (c == -1 || c == 26)
  {
    lx.token = KEL_KOV_EOF;
    return 0;
  }
  if (c == '"' || c == '\'')
  {
    // Only the same kind of quote closes the string, so "it's" keeps its apostrophe.
    const int quote = c;
    lx.token = KEL_KOV_STRING;
    for (c = readChar(); c != quote; c = readChar())
    {
      if (c == -1)
        return kelKovError(KEL_KOV_ERR_TEXT, "missing closing quote");
      keep(c);
    }
    return 0;
  }
  switch (c)
  {
  case '(':
    lx.token = KEL_KOV_OPEN;
    return 0;
  case ')':
    lx.token = KEL_KOV_CLOSE;
    return 0;
  case ',':
    lx.token = KEL_KOV_COMMA;
    return 0;
  case '=':
    lx.token = KEL_KOV_EQUALS;
    return 0;
  case ']':
    lx.token = KEL_KOV_CLOSE_BRACKET;
    return 0;
  case '[':
  {
    lx.token = KEL_KOV_BRACKET;
    // A closing bracket between double quotes belongs to the text. The quotes themselves are kept,
    // so the reader of the attributes still sees them.
    bool inQuotes = false;
    for (c = readChar(); c != ']' || inQuotes; c = readChar())
    {
      if (c == -1)
        return kelKovError(KEL_KOV_ERR_BRACKET);
      if (c == '"')
        inQuotes = !inQuotes;
      keep(c);
    }
    return 0;
  }
  default:
    break;
  }
  // A control character that is not a blank becomes a token with its own code, so no word starts
  // with one.
  if (c <= 32)
  {
    lx.token = c;
    return 0;
  }
  // Every character that ends a word was handled above, so the word has at least one character.
  // Quotes do not end it: ab"c is a single word.
  while (!endsWord(c))
  {
    keep(c);
    c = readChar();
  }
  // The character that ended the word may be a token itself, as the parenthesis in "hbox(" is, so
  // it is left for the next call.
  lx.pushed = c;
  const char* cls = kelKovClassName(lx.text.c_str());
  if (cls == KEL_CLASS_UNKNOWN)
    lx.token = KEL_KOV_IDENTIFIER;
  else
  {
    lx.token = KEL_KOV_FUNCTION;
    lx.lastClassName = cls;
  }
  return 0;
}

} // namespace

void kelKovNamesOpen(void)
{
  if (!classNames)
    classNames = kelTableCreateDefault(KEL_TABLE_STRING_KEYS);
}

// Clearing the pointer makes later registrations and removals do nothing until the table is opened
// again.
void kelKovNamesClose(void)
{
  kelTableFree(classNames);
  classNames = nullptr;
}

void kelKovRegisterName(const char* className, KelClass* c)
{
  if (!className || !classNames)
    return;
  kelTableSet(classNames, lowered(className).c_str(), c, 0);
}

void kelKovUnregisterName(const char* className, KelClass* c)
{
  if (!className || !classNames)
    return;
  const std::string key = lowered(className);
  // The entry is removed only while it still refers to this class, so a name since registered for
  // another class stays.
  if (kelTableGet(classNames, key.c_str()) == c)
    kelTableRemove(classNames, key.c_str());
}

// Built-in words are tried first, so a control class registered under one of them is not reached
// by it. A registered word yields KEL_CLASS_CONTROL for every control class; kelKovLastClass tells
// which one it was.
const char* kelKovClassName(const char* word)
{
  lx.lastClass = nullptr;
  if (!word)
    return KEL_CLASS_UNKNOWN;
  const std::string w = lowered(word);
  for (const Keyword& k : kKeywords)
  {
    if (w == k.word)
      return k.className;
  }
  KelClass* c = static_cast<KelClass*>(kelTableGet(classNames, w.c_str()));
  if (!c)
    return KEL_CLASS_UNKNOWN;
  lx.lastClass = c;
  return KEL_CLASS_CONTROL;
}

// The stream stays the caller's and is not closed here. The first token is read at once, so the
// result is that token's error code, and kelKovToken is valid straight after a successful open.
int kelKovOpenStream(FILE* stream, const char* name)
{
  kelKovClose();
  lx.fileName = name ? name : "";
  lx.line = 1;
  lx.file = stream;
  lx.ownsFile = false;
  return kelKovAdvance();
}

int kelKovOpen(const char* fileName)
{
  kelKovClose();
  // The name is stored before the file is opened because the error text for a failed open contains
  // it.
  lx.fileName = fileName ? fileName : "";
  lx.line = 1;
  FILE* f = fileName ? std::fopen(fileName, "rb") : nullptr;
  if (!f)
    return kelKovError(KEL_KOV_ERR_OPEN, lx.fileName.c_str());
  lx.file = f;
  lx.ownsFile = true;
  return kelKovAdvance();
}

// The file name, line and error text are kept, so an error can still be read after closing.
void kelKovClose(void)
{
  if (lx.file && lx.ownsFile)
    std::fclose(lx.file);
  lx.file = nullptr;
  lx.ownsFile = false;
  lx.pushed = kNoChar;
  lx.token = KEL_KOV_EOF;
  lx.text.clear();
}

int kelKovToken(void)
{
  return lx.token;
}

int kelKovAdvance(void)
{
  return nextToken();
}

int kelKovIs(int code)
{
  return lx.token == code ? 1 : 0;
}

// On a match the token is consumed, and the result is the error of reading the one after it. On a
// mismatch the current token stays in place.
int kelKovExpect(int code)
{
  if (lx.token == code)
    return kelKovAdvance();
  return kelKovError(KEL_KOV_ERR_EXPECTED, kelKovTokenName(code), kelKovTokenName(lx.token));
}

// Returns 1 when the token matched, even if reading the next one failed; that failure is seen only
// through error, which is left untouched when there is no match.
int kelKovAccept(int code, int* error)
{
  if (lx.token != code)
    return 0;
  int e = kelKovAdvance();
  if (error)
    *error = e;
  return 1;
}

// The pointer refers to the lexer's own text, which the next token overwrites; kelKovTextCopy
// gives a text that outlasts it.
const char* kelKovText(void)
{
  return lx.text.c_str();
}

// The copy comes from malloc and belongs to the caller; it is null when memory runs out.
char* kelKovTextCopy(void)
{
  char* c = static_cast<char*>(std::malloc(lx.text.size() + 1));
  if (c)
    std::memcpy(c, lx.text.c_str(), lx.text.size() + 1);
  return c;
}

// Reads a leading number, so "12abc" gives 12. A text without one gives 0, the same as a written
// 0.
int kelKovNumber(void)
{
  int n = 0;
  if (std::sscanf(lx.text.c_str(), "%d", &n) != 1)
    return 0;
  return n;
}

int kelKovLine(void)
{
  return lx.line;
}

const char* kelKovLastClassName(void)
{
  return lx.lastClassName;
}

KelClass* kelKovLastClass(void)
{
  return lx.lastClass;
}

const char* kelKovTokenName(int code)
{
  switch (code)
  {
  case KEL_KOV_EOF:
    return "end of file";
  case KEL_KOV_OPEN:
    return "(";
  case KEL_KOV_CLOSE:
    return ")";
  case KEL_KOV_BRACKET:
    return "[";
  case KEL_KOV_STRING:
    return "string";
  case KEL_KOV_IDENTIFIER:
    return "identifier";
  case KEL_KOV_NUMBER:
    return "number";
  case KEL_KOV_EQUALS:
    return "=";
  case KEL_KOV_COMMA:
    return ",";
  case KEL_KOV_FUNCTION:
    return "function name";
  case KEL_KOV_CLOSE_BRACKET:
    return "]";
  default:
    return "";
  }
}

// The code fixes the further arguments, all of type const char*: one for KEL_KOV_ERR_OPEN and
// KEL_KOV_ERR_TEXT, two for KEL_KOV_ERR_EXPECTED, none for the others. The code is handed back so
// that a caller can record the error and return it in one statement.
int kelKovError(int code, ...)
{
  std::string message;
  va_list ap;
  va_start(ap, code);
  switch (code)
  {
  case KEL_KOV_ERR_OPEN:
  {
    const char* name = va_arg(ap, const char*);
    message = std::string("cannot open file ") + (name ? name : "");
    break;
  }
  case KEL_KOV_ERR_EXPECTED:
  {
    const char* expected = va_arg(ap, const char*);
    const char* found = va_arg(ap, const char*);
    message = std::string("expected ") + (expected ? expected : "") + " but found " + (found ? found : "");
    break;
  }
  case KEL_KOV_ERR_BRACKET:
    message = "missing ']'";
    break;
  case KEL_KOV_ERR_TEXT:
  {
    const char* text = va_arg(ap, const char*);
    message = text ? std::string(text).substr(0, kCallerTextMax) : std::string();
    break;
  }
  default:
    break;
  }
  va_end(ap);
  lx.errorText = "kov(" + lx.fileName + "): bad input at line " + std::to_string(lx.line) + " - " + message + "\n";
  return code;
}

const char* kelKovErrorText(void)
{
  return lx.errorText.c_str();
}
