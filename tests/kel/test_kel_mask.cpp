// Input masks: compiling patterns, matching texts, and the completion of fixed characters.
#include <gtest/gtest.h>

#include "KelMask.h"

#include <memory>
#include <string>

namespace
{

struct MaskFree
{
  void operator()(KelMask* m) const { kelMaskFree(m); }
};
using Mask = std::unique_ptr<KelMask, MaskFree>;

Mask compile(const char* pattern)
{
  return Mask(kelMaskCompile(pattern));
}

int match(const char* pattern, const char* text)
{
  Mask m = compile(pattern);
  EXPECT_NE(m, nullptr) << pattern;
  return kelMaskMatch(m.get(), text, nullptr);
}

} // namespace

TEST(KelMask, MatchesCompleteTextsAndBeginnings)
{
  struct Case
  {
    const char* pattern;
    const char* text;
    int result; // 0 no match, 1 complete, 2 a beginning
  };
  const Case cases[] = {
    {"#", "", 1},          {"#", "7", 1},          {"#", "a", 0},          {"#", "12", 0},
    {"\\(2-2)#", "1", 2},  {"\\(2-2)#", "12", 1},  {"\\(2-2)#", "123", 0}, {"\\(3-3)#", "", 2},
    {"##", "", 1},         {"##", "4", 1},         {"##", "45", 1},        {"##", "456", 0},
    {"[~0-9]", "a", 1},    {"[~0-9]", "%", 1},     {"[~0-9]", "5", 0},     {"[a-f#]", "c", 1},
    {"[a-f#]", "7", 1},    {"[a-f#]", "g", 0},     {"\\3@", "", 1},        {"\\3@", "abc", 1},
    {"\\3@", "abcd", 0},   {"\\3@", "ab1", 0},     {"\\(5-2)#", "1", 2},   {"\\(5-2)#", "12345", 1},
    {"\\(5-2)#", "123456", 0},                     {"*", "x", 1},          {"**", "é", 1},
    {"[~0-9]", "ç", 1},    {"abc", "ab", 2},       {"abc", "abd", 0},      {"a\\#b", "a#b", 1},
    {"[\\]]", "]", 1},     {"[*]", "*", 1},        {"[*]", "x", 0},        {"\\10*x", "yyyyx", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(match(c.pattern, c.text), c.result) << c.pattern << " / " << c.text;
  // A null mask matches every text.
  EXPECT_EQ(kelMaskMatch(nullptr, "anything", nullptr), 1);
}

TEST(KelMask, MalformedPatternsGiveNull)
{
  for (const char* p : {"[a[b]", "]", "\\(2-)#", "abc\\", "[abc", "\\(2-3", "\\(x-3)#", "\\3\\(1-2)#", "#\\2",
                        "[a\\", "\\5\\x"})
    EXPECT_EQ(compile(p), nullptr) << p;
  EXPECT_EQ(kelMaskCompile(nullptr), nullptr);
  // A count too large for a number is the largest.
  EXPECT_NE(compile("\\99999999999999999999#"), nullptr);
}

TEST(KelMask, CompletionOffersTheFixedCharactersThatMustFollow)
{
  struct Case
  {
    const char* pattern;
    const char* text;
    const char* completion;
    int result;
  };
  const Case cases[] = {
    {"##-##", "12", "-", 1},      // the separator once the digits before it are there
    {"##-##", "1", "", 2},        // a second digit may still come: nothing is certain
    {"##-##", "12-3", "", 1},
    {"$##-##", "12", "", 2},      // completion off
    {"(##)", "", "(", 2},
    {"#x", "5", "x", 1},          // the text then matches completely
    {"\\(2-2)#/\\(2-2)#/\\(4-4)#", "31", "/", 2},
    {"ab\\(3-3)c", "ab", "abccc" + 2, 1},
  };
  for (const Case& c : cases)
  {
    Mask m = compile(c.pattern);
    ASSERT_NE(m, nullptr) << c.pattern;
    std::string fill = "stale";
    EXPECT_EQ(kelMaskMatch(m.get(), c.text, &fill), c.result) << c.pattern << " / " << c.text;
    EXPECT_EQ(fill, c.completion) << c.pattern << " / " << c.text;
  }
}

TEST(KelMask, LongTextsAndCompletionsAreWhole)
{
  // Nothing is cut to a fixed buffer: a long fixed part is offered whole after a long text.
  const std::string fixedPart(300, 'z');
  const std::string pattern = "\\(200-200)#" + fixedPart + "#";
  Mask m = compile(pattern.c_str());
  ASSERT_NE(m, nullptr);
  const std::string digits(200, '7');
  std::string fill;
  EXPECT_EQ(kelMaskMatch(m.get(), digits.c_str(), &fill), 1);
  EXPECT_EQ(fill, fixedPart);
  EXPECT_EQ(kelMaskMatch(m.get(), (digits + fixedPart + "1").c_str(), &fill), 1);
  EXPECT_EQ(kelMaskMatch(m.get(), (digits + "z1").c_str(), nullptr), 0);
  // A class of many characters.
  const std::string many = "[" + std::string(100, 'q') + "x]";
  EXPECT_EQ(match(many.c_str(), "x"), 1);
}

TEST(KelMask, ManyOptionalElementsStayQuick)
{
  // Every optional element may take a character or not: the search must not try each of the
  // 2^60 ways one by one.
  const std::string pattern = std::string(60, '*') + "x";
  EXPECT_EQ(match(pattern.c_str(), std::string(70, 'a').c_str()), 0);
  EXPECT_EQ(match(pattern.c_str(), (std::string(59, 'a') + "x").c_str()), 1);
}

TEST(KelMask, ABeginningFoundWithFewerCharactersStands)
{
  // "a-12" may be up to three characters of any kind followed by "-" and three digits, of
  // which two have come: a valid beginning, though the variable part could also swallow "-1".
  EXPECT_EQ(match("\\3*-\\(3-3)#", "a-12"), 2);
  EXPECT_EQ(match("\\3*-\\(3-3)#", "a-123"), 1);
  EXPECT_EQ(match("\\3*-\\(3-3)#", "abcd"), 0);
}
