// Native font descriptions: the colon and comma forms, read with bounded fields.

#include "GrNativeFont.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

const char *skipSpaces(const char *s) {
  while (isSpace(*s)) s++;
  return s;
}

// Reads an int as "%d" does (leading blanks, optional sign, digits). Returns the position after
// it, s itself when there is no number; sets overflow when the number does not fit an int.
const char *readInt(const char *s, int *value, bool *overflow) {
  const char *p = skipSpaces(s);
  const char *digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (*digits < '0' || *digits > '9') return s;
  errno = 0;
  char *end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    *overflow = true;
    return end;
  }
  *value = static_cast<int>(v);
  return end;
}

// Copies [begin, end) into face when it fits and is not empty.
bool takeFace(char *face, const char *begin, const char *end) {
  const size_t n = static_cast<size_t>(end - begin);
  if (n == 0 || n > static_cast<size_t>(GR_FACE_NAME_MAX)) return false;
  memcpy(face, begin, n);
  face[n] = '\0';
  return true;
}

}  // namespace

bool GrNativeFont::parse(const char *description) {
  if (!description) return false;
  GrNativeFont f;  // defaults: 12 points, weight 400, upright, no underline, no strike-out
  const bool ok = strchr(description, ':') ? f.parseColonForm(description) : f.parseCommaForm(description);
  if (ok) *this = f;
  return ok;
}

bool GrNativeFont::parseColonForm(const char *s) {
  const char *colon = strchr(s, ':');
  if (!takeFace(face, s, colon)) return false;
  const char *p = colon + 1;
  // Style words up to the next colon (or, when there is none, to the end).
  while (*p && *p != ':') {
    const char *end = p;
    while (*end && *end != ',' && *end != ':') end++;
    const size_t n = static_cast<size_t>(end - p);
    if (n > static_cast<size_t>(GR_STYLE_WORD_MAX)) return false;
    char word[GR_STYLE_WORD_MAX + 1];
    memcpy(word, p, n);
    word[n] = '\0';
    if (strcmp(word, "BOLD") == 0) weight = 700;
    else if (strcmp(word, "ITALIC") == 0) italic = true;
    else if (strcmp(word, "UNDERLINE") == 0) underline = true;
    else if (strcmp(word, "STRIKEOUT") == 0) strikeout = true;
    p = *end == ',' ? end + 1 : end;
  }
  size = 9;
  if (*p == ':') {
    bool overflow = false;
    readInt(p + 1, &size, &overflow);
    if (overflow) return false;
  }
  return true;
}

bool GrNativeFont::parseCommaForm(const char *s) {
  // "%[^,], %d %d -%c -%c", each part after the face optional.
  const char *comma = strchr(s, ',');
  const char *faceEnd = comma ? comma : s + strlen(s);
  if (!takeFace(face, s, faceEnd)) return false;
  if (!comma) return true;
  bool overflow = false;
  int value = 0;
  const char *p = readInt(comma + 1, &value, &overflow);
  if (overflow) return false;
  if (p == comma + 1) return true;
  size = value;
  const char *q = readInt(p, &value, &overflow);
  if (overflow) return false;
  if (q == p) return true;
  const int style = value;
  if (style == 1 || style == 3) weight = 700;
  if (style == 2 || style == 3) italic = true;
  for (int i = 0; i < 2; i++) {
    q = skipSpaces(q);
    if (q[0] != '-' || q[1] == '\0') break;
    if (q[1] == 'u') underline = true;
    else if (q[1] == 'k') strikeout = true;
    q += 2;
  }
  return true;
}

int GrNativeFont::styleNumber() const {
  const bool bold = weight != 400;
  return (bold ? 1 : 0) + (italic ? 2 : 0);
}

int GrNativeFont::typeface() const {
  int t = -1;
  if (strstr(face, "Times")) t = 2;
  if (strstr(face, "Courier")) t = 1;
  if (strstr(face, "Arial") || strstr(face, "Helv")) t = 3;
  if (strstr(face, "System")) t = 0;
  return t;
}

int GrNativeFont::format(char *out, size_t capacity) const {
  if (!out || capacity == 0) return -1;
  const int n = snprintf(out, capacity, "%s, %d %d%s%s", face, size, styleNumber(),
                         underline ? " -u" : "", strikeout ? " -k" : "");
  if (n < 0 || static_cast<size_t>(n) >= capacity) {
    out[0] = '\0';
    return -1;
  }
  return n;
}
