#pragma once
// A native font description of the native canvases, read and written with bounded fields.
//
// Two written forms are read:
//   "Face:WORD,WORD:size"  (or "Face::size"): the words BOLD, ITALIC, UNDERLINE and STRIKEOUT,
//                          compared exactly; other words are ignored; no size reads as 9.
//   "Face, size style -u -k": style 0 plain, 1 bold, 2 italic, 3 bold italic; "-u" underline and
//                          "-k" strike-out in either place; every part after the face optional.
// A size of 0 or more is in points, a negative one in pixels. A face name longer than
// GR_FACE_NAME_MAX characters, an empty face name, a style word longer than GR_STYLE_WORD_MAX
// characters or a number that does not fit an int refuses the whole description.
// The dialog form "-d" is the driver's business and is not read here.

#include <cstddef>

constexpr int GR_FACE_NAME_MAX = 63;
constexpr int GR_STYLE_WORD_MAX = 15;

class GrNativeFont {
 public:
  char face[GR_FACE_NAME_MAX + 1] = "";
  int size = 12;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;

  // Reads a description; false (and the fields as they were) when it is refused.
  bool parse(const char *description);
  // Writes "Face, size style" with " -u" and " -k" as they apply: the comma form, read back by
  // parse. Returns the length written, or -1 (and an empty text) when it does not fit.
  int format(char *out, size_t capacity) const;
  // 0 plain, 1 bold (any weight but 400), 2 italic, 3 both.
  int styleNumber() const;
  // The library's typeface the face name stands for (1 courier, 2 times, 3 helvetica,
  // 0 system), or -1 when it names none of them.
  int typeface() const;

 private:
  bool parseColonForm(const char *s);
  bool parseCommaForm(const char *s);
};
