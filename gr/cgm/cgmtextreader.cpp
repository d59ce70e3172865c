// The clear-text reader: tokens of the clear-text encoding read straight from the player's
// file with one character of look-ahead, the element reader with its keyword lookup, and the
// progress report's callers' counterpart.

#include <locale.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cgmplayer.h"

namespace {

// Longest keyword or enumeration word kept; longer words are read whole and cut.
constexpr size_t WORD_SIZE = 255;
// Longest number text kept; further digits are read and dropped.
constexpr size_t NUMBER_SIZE = 1000;

FILE *in() { return cgmState().file; }

int next() { return in() ? getc(in()) : EOF; }

void back(int c) {
  if (c != EOF) ungetc(c, in());
}

int peek() {
  const int c = next();
  back(c);
  return c;
}

bool isSeparator(int c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\v' || c == '\f' || c == ',';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

void skipSeparatorRun() {
  int c;
  while ((c = next()) != EOF && isSeparator(c)) {
  }
  back(c);
}

// Separators, then comments: what comes before every parameter.
void skipToToken() {
  skipSeparatorRun();
  cgmSkipComments();
}

// The characters up to one of the stop characters (or a separator), cut to WORD_SIZE.
std::string word(const char *stops) {
  std::string w;
  int c;
  while ((c = next()) != EOF && !isSeparator(c) && !strchr(stops, c))
    if (w.size() < WORD_SIZE) w += static_cast<char>(c);
  back(c);
  return w;
}

// Runs past a quoted text whose opening quote was read; false at the end of the file.
bool skipQuoted(int quote) {
  int c;
  while ((c = next()) != EOF)
    if (c == quote) return true;
  return false;
}

// Passes over an element the reader has no handler for: everything up to and including its
// terminator, quoted texts and comments taken whole.
void passOver() {
  int c;
  while ((c = next()) != EOF) {
    if (c == '/' || c == ';') return;
    if (c == '"' || c == '\'') {
      if (!skipQuoted(c)) return;
    } else if (c == '%') {
      if (!skipQuoted('%')) return;
    }
  }
}

int (*handlerOf(const std::string &keyword))() {
  if (keyword.empty()) return nullptr;
  for (const CgmKeyword *k = cgmTextKeywords; k->name; k++)
    if (keyword == k->name) return k->handler;
  return nullptr;
}

}  // namespace

double cgmStrtod(const char *text, char **end) {
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text, end, c);
}

std::string cgmSkipSeparators() {
  std::string run;
  int c;
  while ((c = next()) != EOF && isSeparator(c)) run += static_cast<char>(c);
  back(c);
  return run;
}

void cgmSkipComments() {
  while (peek() == '%') {
    next();
    // The character after the opening "%" belongs to the comment, even another "%".
    if (next() == EOF || !skipQuoted('%')) return;
    skipSeparatorRun();
  }
}

void cgmSkipParentheses() {
  skipSeparatorRun();
  int c;
  while ((c = next()) == '(' || c == ')') {
  }
  back(c);
}

int cgmReadTerminator() {
  cgmSkipComments();
  skipSeparatorRun();
  const int c = next();
  if (c == '/' || c == ';') return 0;
  back(c);
  return 1;
}

int cgmReadInteger(int *value) {
  skipToToken();
  int c = next();
  if (c == EOF) return 0;
  const bool negative = c == '-';
  if (c == '+' || c == '-') c = next();
  if (!isDigit(c)) {
    back(c);
    return 1;
  }
  long long v = 0;
  for (; isDigit(c); c = next())
    if (v <= INT_MAX) v = v * 10 + (c - '0');
  back(c);
  if (negative) v = -v;
  *value = static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
  return 0;
}

int cgmReadReal(double *value) {
  skipToToken();
  int c = next();
  if (c == EOF) return 0;
  std::string text;
  auto keep = [&text](int ch) {
    if (text.size() < NUMBER_SIZE) text += static_cast<char>(ch);
  };
  if (c == '+' || c == '-') {
    keep(c);
    c = next();
  }
  int digits = 0;
  for (; isDigit(c); c = next(), digits++) keep(c);
  if (c == '.') {
    keep(c);
    for (c = next(); isDigit(c); c = next(), digits++) keep(c);
  }
  if (digits == 0) {
    back(c);
    return 1;
  }
  if (c == 'e' || c == 'E') {
    std::string exponent = "e";
    c = next();
    if (c == '+' || c == '-') {
      exponent += static_cast<char>(c);
      c = next();
    }
    if (isDigit(c)) {
      for (; isDigit(c); c = next())
        if (exponent.size() < 12) exponent += static_cast<char>(c);
      text += exponent;
    }
  }
  back(c);
  *value = cgmStrtod(text.c_str(), nullptr);
  return 0;
}

int cgmReadVdc(double *value) {
  if (cgmState().vdcType == 1) return cgmReadReal(value);
  int v = 0;
  const bool atEnd = (skipToToken(), peek() == EOF);
  if (cgmReadInteger(&v)) return 1;
  if (!atEnd) *value = v;
  return 0;
}

int cgmReadPoint(double *x, double *y) {
  cgmSkipParentheses();
  if (cgmReadVdc(x) || cgmReadVdc(y)) return 1;
  cgmSkipParentheses();
  return 0;
}

int cgmReadColour(long *c1, long *c2, long *c3) {
  long *c[3] = {c1, c2, c3};
  const int n = cgmState().colourMode == 1 ? 3 : 1;
  for (int i = 0; i < n; i++) {
    int v = static_cast<int>(*c[i]);
    if (cgmReadInteger(&v)) return 1;
    *c[i] = v;
  }
  return 0;
}

std::string cgmNormaliseWord(const std::string &w) {
  std::string out;
  size_t i = 0;
  for (; i < w.size() && (w[i] == '_' || w[i] == '$'); i++) out += w[i];
  for (; i < w.size(); i++)
    if (w[i] != '_' && w[i] != '$')
      out += static_cast<char>(tolower(static_cast<unsigned char>(w[i])));
  return out;
}

int cgmReadEnum(int16_t *value, const char *const *words) {
  skipToToken();
  const std::string w = cgmNormaliseWord(word("/;%\"'"));
  if (w.empty() || !words) return 1;
  for (int i = 0; words[i]; i++)
    if (cgmNormaliseWord(words[i]) == w) {
      *value = static_cast<int16_t>(i);
      return 0;
    }
  return 1;
}

int cgmReadString(char **text) {
  skipToToken();
  const int quote = next();
  if (quote != '"' && quote != '\'') {
    back(quote);
    return 1;
  }
  size_t size = 80, length = 0;
  char *s = static_cast<char *>(malloc(size));
  if (!s) return 1;
  for (;;) {
    int c = next();
    if (c == EOF) {
      free(s);
      return 1;
    }
    if (c == quote) {
      c = next();
      if (c != quote) {
        back(c);
        break;
      }
    }
    if (length + 2 > size) {
      char *grown = static_cast<char *>(realloc(s, size * 2));
      if (!grown) {
        free(s);
        return 1;
      }
      s = grown;
      size *= 2;
    }
    s[length++] = static_cast<char>(c);
  }
  s[length] = '\0';
  *text = s;
  return 0;
}

int cgmReadElementText() {
  skipToToken();
  if (peek() == EOF) return 1;
  const std::string keyword = cgmNormaliseWord(word("/;%\"'()"));
  int (*handler)() = handlerOf(keyword);
  // Pieces of a text end at the first element that is not one of them.
  if (keyword != "apndtext") cgmFlushText();
  if (!handler) {
    passOver();
    return 0;
  }
  const int answer = handler();
  if (answer == 1 && keyword != "endmf") cgmState().failedElements++;
  cgmReportProgress();
  return answer;
}
