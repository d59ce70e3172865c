// Formatted input: a data-entry dialog described by a format text. The first line is the
// title; each further line is a field: its prompt, '%', the most characters it takes, '.', its
// width in characters, then one printf conversion ("Factor%10.12%f" plus a line feed). Each
// field takes one pointer argument; the pointed value is the field's default text, and after OK
// each text is read back into its pointer.
//
// Integers are int, short with 'h' and long with 'l'; reals are float, double with 'l' and
// long double with 'L'; 's' is a text of at most the field's length (its buffer has room for
// that and the terminator). A real written with a decimal comma is refused: it would
// otherwise read as its whole part.
#include "kelcore.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const int kMaxConversion = 31;
const int kMaxLength = 32767;

struct Field
{
  std::string prompt;
  int maxLength = 0;
  int width = 0;
  std::string conversion;
  char type = 0;
  char modifier = 0; // 'h', 'l', 'L' or 0
  void* target = nullptr;
};

bool isIntegerType(char t)
{
  return std::strchr("diouxX", t) != nullptr;
}

bool isRealType(char t)
{
  return std::strchr("eEfgG", t) != nullptr;
}

// One printf conversion and nothing else: '%', flags, width, precision, a size modifier that
// suits the type, and the type. A conversion that would take more arguments or none is refused.
bool validConversion(const std::string& c, char* type, char* modifier)
{
  size_t i = 1;
  if (c.size() < 2 || c[0] != '%')
    return false;
  while (i < c.size() && std::strchr("-+ #0", c[i]))
    ++i;
  while (i < c.size() && c[i] >= '0' && c[i] <= '9')
    ++i;
  if (i < c.size() && c[i] == '.')
  {
    ++i;
    while (i < c.size() && c[i] >= '0' && c[i] <= '9')
      ++i;
  }
  char m = 0;
  if (i < c.size() && std::strchr("hlL", c[i]))
    m = c[i++];
  if (i + 1 != c.size())
    return false;
  const char t = c[i];
  if (isIntegerType(t))
  {
    if (m == 'L')
      return false;
  }
  else if (isRealType(t))
  {
    if (m == 'h')
      return false;
  }
  else if (t != 's' || m != 0)
    return false;
  *type = t;
  *modifier = m;
  return true;
}

// One field line (without its line feed).
bool parseField(const std::string& line, Field* f)
{
  const size_t first = line.find('%');
  if (first == std::string::npos)
    return false;
  f->prompt = line.substr(0, first);
  int consumed = 0;
  if (std::sscanf(line.c_str() + first + 1, "%d.%d%n", &f->maxLength, &f->width, &consumed) != 2)
    return false;
  if (f->maxLength < 0 || f->maxLength > kMaxLength || f->width < 0 || f->width > kMaxLength)
    return false;
  const size_t second = line.find('%', first + 1 + static_cast<size_t>(consumed));
  if (second == std::string::npos)
    return false;
  f->conversion = line.substr(second, kMaxConversion);
  return validConversion(f->conversion, &f->type, &f->modifier);
}

// The default text: the pointed value through the field's own conversion, cut to the field's
// length.
std::string defaultText(const Field& f)
{
  std::vector<char> buf(static_cast<size_t>(f.maxLength) + 1, '\0');
  const char* conv = f.conversion.c_str();
  const size_t size = buf.size();
  if (isIntegerType(f.type))
  {
    if (f.modifier == 'h')
      std::snprintf(buf.data(), size, conv, *static_cast<short*>(f.target));
    else if (f.modifier == 'l')
      std::snprintf(buf.data(), size, conv, *static_cast<long*>(f.target));
    else
      std::snprintf(buf.data(), size, conv, *static_cast<int*>(f.target));
  }
  else if (isRealType(f.type))
  {
    if (f.modifier == 'l')
      std::snprintf(buf.data(), size, conv, *static_cast<double*>(f.target));
    else if (f.modifier == 'L')
      std::snprintf(buf.data(), size, conv, *static_cast<long double*>(f.target));
    else
      std::snprintf(buf.data(), size, conv, static_cast<double>(*static_cast<float*>(f.target)));
  }
  else
    std::snprintf(buf.data(), size, conv, f.target ? static_cast<const char*>(f.target) : "");
  return std::string(buf.data());
}

// The base of each integer type: decimal for d and u, any base for i, the base of the default
// text for o, x and X, so that an unchanged field reads back as it was.
int integerBase(char type)
{
  switch (type)
  {
  case 'd':
  case 'u':
    return 10;
  case 'o':
    return 8;
  case 'x':
  case 'X':
    return 16;
  default:
    return 0;
  }
}

// Reads an integer field with overflow detection: a number its type cannot hold is refused
// like any other text that does not read (scanf would wrap it into range).
bool readInteger(const Field& f, const char* text)
{
  const int base = integerBase(f.type);
  char* end = nullptr;
  errno = 0;
  if (base == 8 || base == 16)
  {
    // Bit patterns: any value of the type's unsigned width.
    const unsigned long long most = f.modifier == 'l' ? ULONG_MAX : (f.modifier == 'h' ? USHRT_MAX : UINT_MAX);
    const unsigned long long v = std::strtoull(text, &end, base);
    if (end == text || errno == ERANGE || v > most)
      return false;
    if (f.modifier == 'l')
      *static_cast<long*>(f.target) = static_cast<long>(static_cast<unsigned long>(v));
    else if (f.modifier == 'h')
      *static_cast<short*>(f.target) = static_cast<short>(static_cast<unsigned short>(v));
    else
      *static_cast<int*>(f.target) = static_cast<int>(static_cast<unsigned>(v));
    return true;
  }
  const long long least = f.modifier == 'l' ? LONG_MIN : (f.modifier == 'h' ? SHRT_MIN : INT_MIN);
  const long long most = f.modifier == 'l' ? LONG_MAX : (f.modifier == 'h' ? SHRT_MAX : INT_MAX);
  const long long v = std::strtoll(text, &end, base);
  if (end == text || errno == ERANGE || v < least || v > most)
    return false;
  if (f.modifier == 'l')
    *static_cast<long*>(f.target) = static_cast<long>(v);
  else if (f.modifier == 'h')
    *static_cast<short*>(f.target) = static_cast<short>(v);
  else
    *static_cast<int*>(f.target) = static_cast<int>(v);
  return true;
}

// Reads a field's text back into its pointer; false when nothing could be read.
bool readBack(const Field& f, const char* text)
{
  if (isIntegerType(f.type))
    return readInteger(f, text);
  if (isRealType(f.type))
  {
    const bool comma = std::strchr(text, ',') != nullptr;
    if (f.modifier == 'l')
    {
      if (comma)
      {
        *static_cast<double*>(f.target) = 0.0;
        return false;
      }
      return std::sscanf(text, "%lg", static_cast<double*>(f.target)) == 1;
    }
    if (f.modifier == 'L')
    {
      if (comma)
      {
        *static_cast<long double*>(f.target) = 0.0L;
        return false;
      }
      return std::sscanf(text, "%Lg", static_cast<long double*>(f.target)) == 1;
    }
    if (comma)
    {
      *static_cast<float*>(f.target) = 0.0f;
      return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text)
      return false;
    *static_cast<float*>(f.target) = static_cast<float>(v);
    return true;
  }
  // The caller's text has room for the field's length and the terminator.
  if (f.target)
    kelCopyText(static_cast<char*>(f.target), f.maxLength + 1, text);
  return true;
}

char* copyTextFormattedInput(const char* s)
{
  const size_t n = std::strlen(s ? s : "") + 1;
  char* c = static_cast<char*>(std::malloc(n));
  if (c)
    std::memcpy(c, s ? s : "", n);
  return c;
}

} // namespace

int kelDataEntry(int n, const int* maxLengths, const int* widths, const char* title, const char* const* prompts,
                 char** values)
{
  if (n <= 0 || !maxLengths || !widths || !prompts || !values)
    return -2;
  kelDialogRegisterCallbacks();
  std::vector<KelElement*> rows;
  std::vector<KelElement*> texts;
  for (int i = 0; i < n; ++i)
  {
    KelElement* text = KelText("do_nothing");
    KelElement* label = KelLabel(prompts[i] ? prompts[i] : "");
    if (!text || !label)
    {
      KelDestroy(text);
      KelDestroy(label);
      for (KelElement* r : rows)
        KelDestroy(r);
      return -2;
    }
    KelStoreAttribute(text, "VALUE", values[i] ? values[i] : "");
    KelSetAttributeFormatted(text, "SIZE", "%d", 4 * widths[i] + 4);
    KelSetAttributeFormatted(text, "NC", "%d", maxLengths[i]);
    KelElement* row = KelHbox(label, KelFill(), text, nullptr);
    if (!row)
    {
      KelDestroy(text);
      KelDestroy(label);
      for (KelElement* r : rows)
        KelDestroy(r);
      return -2;
    }
    KelSetAttributes(row, "MARGIN=0x0, ALIGNMENT=ACENTER");
    rows.push_back(row);
    texts.push_back(text);
  }
  rows.push_back(nullptr);
  KelElement* content = KelFrame(KelVboxFromArray(rows.data()));
  KelElement* ok = kelDialogOkButton("kelDataEntryOkButton");
  KelElement* cancel = kelDialogCancelButton("kel_cb_cancel", "kelDataEntryCancelButton");
  KelElement* d = kelDialogMake(kelDialogBody(content, ok, cancel), title, "kelDataEntryOkButton",
                                "kelDataEntryCancelButton", 0);
  if (!d)
    return -2;

  kelDialogRun(d);

  for (int i = 0; i < n; ++i)
  {
    char* copy = copyTextFormattedInput(KelGetAttribute(texts[static_cast<size_t>(i)], "VALUE"));
    if (copy)
    {
      std::free(values[i]);
      values[i] = copy;
    }
  }
  const int status = KelGetInt(d, "STATUS");
  KelDestroy(d);
  return status;
}

int kelFormattedInputV(const char* format, va_list ap)
{
  if (!format)
    return -1;
  int lineFeeds = 0;
  for (const char* p = format; *p; ++p)
    lineFeeds += *p == '\n';
  const int n = lineFeeds - 1;
  if (n <= 0)
    return -1;

  const char* p = std::strchr(format, '\n');
  const std::string title(format, static_cast<size_t>(p - format));
  std::vector<Field> fields(static_cast<size_t>(n));
  for (Field& f : fields)
  {
    const char* start = p + 1;
    p = std::strchr(start, '\n');
    if (!parseField(std::string(start, static_cast<size_t>(p - start)), &f))
      return -1;
    f.target = va_arg(ap, void*);
    if (!f.target && f.type != 's')
      return -1;
  }

  std::vector<int> maxLengths, widths;
  std::vector<const char*> prompts;
  std::vector<char*> values;
  bool memory = true;
  for (const Field& f : fields)
  {
    maxLengths.push_back(f.maxLength);
    widths.push_back(f.width);
    prompts.push_back(f.prompt.c_str());
    values.push_back(copyTextFormattedInput(defaultText(f).c_str()));
    memory = memory && values.back();
  }
  int status = memory ? kelDataEntry(n, maxLengths.data(), widths.data(), title.c_str(), prompts.data(),
                                     values.data())
                      : -2;
  int result = status > 0 ? n : -1;
  for (int i = 0; status > 0 && i < n; ++i)
  {
    const Field& f = fields[static_cast<size_t>(i)];
    if (!readBack(f, values[static_cast<size_t>(i)] ? values[static_cast<size_t>(i)] : ""))
    {
      result = i;
      break;
    }
  }
  for (char* v : values)
    std::free(v);
  return result;
}

int KelFormattedInput(const char* format, ...)
{
  va_list ap;
  va_start(ap, format);
  const int r = kelFormattedInputV(format, ap);
  va_end(ap);
  return r;
}
