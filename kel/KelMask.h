// KelMask: a compiled input mask. A text field's "MASK" is a pattern that the text must keep
// matching while the user types; compiled once, it tells whether a text matches completely,
// is a valid beginning, or cannot match, and which fixed characters must come next.
//
// Pattern language: "#" zero or one digit, "@" zero or one letter, "*" zero or one character
// of any kind, "[...]" zero or one character of a class ("[~...]" negated; inside it "#" and
// "@" stand for 0-9 and a-zA-Z, "\x" is x itself, "a-f" a range), "\(m-n)" and "\n" the counts
// of the next element, "\x" the character x once, any other character itself once. A leading
// "$" turns completion off.
//
// A text is a valid beginning when some way of matching it leaves only characters to add.
//
// Characters are those of UTF-8 texts (code points); bytes that are no valid UTF-8 count as
// characters of their own value. No length is limited: classes, counts and completions may be
// of any size.
#pragma once

#include <string>
#include <vector>

class KelMask
{
public:
  // The compiled mask, or null for a null text or a malformed pattern.
  static KelMask* compile(const char* pattern);

  enum Result
  {
    NO_MATCH = 0,
    COMPLETE = 1,
    BEGINNING = 2 // a valid beginning that needs more characters
  };

  // Matches a text (null counts as empty). With a completion and a mask that allows
  // completion, the completion receives the fixed characters that must follow the text, or
  // an empty text.
  int match(const char* text, std::string* completion) const;

  bool completionAllowed() const { return completes; }

private:
  struct Node
  {
    int minimum;
    int maximum;
    bool isClass;       // else a single character
    bool negated;       // class: matches what the class does not hold
    std::u32string set; // class: its characters and ranges
    char32_t ch;        // single character: the character, 0 for any character
  };

  struct Search;

  KelMask() = default;
  bool matchesChar(const Node& n, char32_t c) const;
  bool fixed(const Node& n) const;
  int matchFrom(Search& s, size_t node, size_t pos) const;
  void gatherRun(Search& s, size_t node, int consumedOfFirst) const;

  bool completes = true;
  std::vector<Node> nodes; // the chain after the head, in order
};

// The toolkit's calls on masks.
KelMask* kelMaskCompile(const char* pattern);
int kelMaskMatch(const KelMask* mask, const char* text, std::string* completion); // null mask: 1
void kelMaskFree(KelMask* mask);
