// The controls' mask pattern machine: compilation, the simulation with its completion, the
// backtracking matcher with captures, searches and the match list, and the limits that keep
// any pattern and any text safe.
#include "KelMaskMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Machine
{
  explicit Machine(const char* pattern) { code = kelMaskCompile(pattern, &table); }
  ~Machine() { kelMaskMachineFree(table); }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  int code = 0;
  KelMaskMachine* table = nullptr;
};

struct Capture
{
  int group, first, last;
  bool operator==(const Capture& o) const { return group == o.group && first == o.first && last == o.last; }
};

int collect(unsigned char group, int first, int last, const char*, void* user)
{
  static_cast<std::vector<Capture>*>(user)->push_back(Capture{group, first, last});
  return 0;
}

TEST(KelMaskEngine, MatchesTextsAsTheMasksNeed)
{
  struct Case
  {
    const char* pattern;
    const char* text;
    int ignoreCase;
    int want;
    const char* completion; // null: not asked
  };
  const Case cases[] = {
    // The integer mask.
    {"[+/-]?/d+", "-12", 0, 3, ""},
    {"[+/-]?/d+", "-", 0, -4, ""},
    {"[+/-]?/d+", "", 0, -4, ""},
    {"[+/-]?/d+", "1a", 0, 1, ""},
    {"[+/-]?/d+", "a", 0, -1, ""},
    // The real mask.
    {"[+/-]?(/d+/.?/d*|/./d+)", "3.", 0, 2, nullptr},
    {"[+/-]?(/d+/.?/d*|/./d+)", ".5", 0, 2, nullptr},
    {"[+/-]?(/d+/.?/d*|/./d+)", "-0.25", 0, 5, nullptr},
    {"[+/-]?(/d+/.?/d*|/./d+)", ".", 0, -4, ""},
    {"[+/-]?(/d+/.?/d*|/./d+)", "1.2.", 0, 3, nullptr},
    // Completion: one literal way on gives its fixed characters.
    {"abc", "a", 0, -4, "bc"},
    {"ab|ac", "a", 0, -4, ""},
    {"/d/d-/d/d", "12", 0, -4, "-"},
    {"/d/d-/d/d", "1", 0, -4, ""},
    {"ab$", "a", 0, -4, "b"},
    {"(ab)+", "aba", 0, -4, "b"},
    {"a*", "", 0, 0, nullptr},
    {"ab$", "ab", 0, 2, nullptr},
    {"a|abc", "ab", 0, -4, nullptr},
    {"a*", "aab", 0, 2, nullptr},
    // Sets.
    {"[a-e]", "b", 0, 1, nullptr},
    {"[^a-e]", "x", 0, 1, nullptr},
    {"[^a-e]", "b", 0, -1, nullptr},
    {"[/-a]", "-", 0, 1, nullptr},
    {"[a/]]", "]", 0, 1, nullptr},
    {"[/n]", "\n", 0, 1, nullptr},
    {"[A-C]x", "bX", 1, 2, nullptr},
    // Escapes.
    {"/065", "A", 0, 1, nullptr},
    {"/x41", "A", 0, 1, nullptr},
    {"/o101", "A", 0, 1, nullptr},
    {"/.", "x", 0, -1, nullptr},
    {"//", "/", 0, 1, nullptr},
    {"/-", "-", 0, 1, nullptr},
    {"/e", "\x1b", 0, 1, nullptr},
    // Classes and zero-width tests.
    {"/w+", "a_1!", 0, 3, nullptr},
    {"/W", "!", 0, 1, nullptr},
    {"/W", "", 0, -4, nullptr},
    {"/s/S", " x", 0, 2, nullptr},
    {"/s", "\xff", 0, 1, nullptr},
    {"/l+/L", "ab1", 0, 3, nullptr},
    {"/D", "5", 0, -1, nullptr},
    {"a/b", "a b", 0, 1, nullptr},
    {"a/bb", "ab", 0, -1, nullptr},
    {"/ba", "a", 0, 1, nullptr},
    {"a$", "a\nb", 0, 1, nullptr},
    {"a.b", "a\nb", 0, -1, nullptr},
    // Ignore-case reaches the simulation only.
    {"abc", "ABC", 1, 3, nullptr},
    {"abc", "ABC", 0, -1, nullptr},
    {"{abc}", "ABC", 1, -1, nullptr},
    {"{abc}", "abc", 1, 3, nullptr},
    // A ')' that closes nothing ends the pattern.
    {"a)b", "ab", 0, 1, nullptr},
    // Characters above 127 sort below the ASCII range.
    {"[\x80-a]", "A", 0, 1, nullptr},
    {"[a-z]", "\xe9", 0, -1, nullptr},
    // '?' and '-' begin a term as literals; '~' marks a term only the backtracking matcher walks.
    {"a*?", "aa?", 0, 3, nullptr},
    {"-a", "-a", 0, 2, nullptr},
    {"~a", "a", 0, -1, ""},
    {"~a", "", 0, -4, ""},
    {"{x}~a", "xa", 0, 2, nullptr},
  };
  for (const Case& c : cases)
  {
    Machine m(c.pattern);
    ASSERT_EQ(m.code, 0) << c.pattern;
    std::string completion = "junk";
    EXPECT_EQ(kelMaskMatch(c.text, m.table, 0, nullptr, nullptr, &completion, c.ignoreCase), c.want)
      << c.pattern << " / " << c.text;
    if (c.completion)
    {
      EXPECT_EQ(completion, c.completion) << c.pattern << " / " << c.text;
    }
  }
}

TEST(KelMaskEngine, SyntaxErrorsLeaveNoTable)
{
  const char* const bad[] = {
    "", "a|", "|a", "()", "a**", "[ab", "[-a]", "[a-]", "/300", "(a", "{a", "{a)", "a]", "+", "*a", "[a\nb]",
    // The pattern ends inside an escape or a range.
    "/", "a/", "/o12", "/o", "/o8", "/x4", "/x", "/xg1", "/12", "/1", "[a/", "[a-", "[a-/",
  };
  for (const char* p : bad)
  {
    KelMaskMachine* t = reinterpret_cast<KelMaskMachine*>(1);
    EXPECT_EQ(kelMaskCompile(p, &t), KEL_MASK_SYNTAX) << p;
    EXPECT_EQ(t, nullptr) << p;
  }
}

TEST(KelMaskEngine, HeaderAndNodeTable)
{
  struct Case
  {
    const char* pattern;
    char header;
    std::vector<KelMaskNode> nodes; // from node 1; value, kind, next1, next2 (next2 of non-jumps unchecked)
  };
  const Case cases[] = {
    {"ab", 'e', {{'a', 3, 2, 0}, {'b', 3, 3, 0}, {0, 1, 0, 0}}},
    // a|b: the split after the left side, the join after the right side.
    {"a|b", 'e', {{'a', 3, 4, 0}, {0, 1, 1, 3}, {'b', 3, 4, 0}, {0, 1, 5, 5}, {0, 1, 0, 0}}},
    // a*: the split takes the term's entry.
    {"a*b", 'e', {{'a', 3, 2, 0}, {0, 1, 3, 1}, {'b', 3, 4, 0}, {0, 1, 0, 0}}},
    // a?: the atom leaves past the split to a jump.
    {"a?", 'e', {{'a', 3, 3, 0}, {0, 1, 3, 1}, {0, 1, 4, 4}, {0, 1, 0, 0}}},
    {"a+", 'e', {{'a', 3, 2, 0}, {0, 1, 3, 1}, {0, 1, 0, 0}}},
    // A negated set: header, members, terminating jump.
    {"[^a-c/t]", 'e', {{0, 5, 4, 1}, {'a', 50, 'c', 0}, {'\t', 51, 0, 0}, {0, 1, 5, 5}, {0, 1, 0, 0}}},
    {"{a}", 'd', {{0, 71, 2, 0}, {'a', 3, 3, 0}, {0, 72, 4, 0}, {0, 1, 0, 0}}},
    {"~a", 'e', {{0, 81, 2, 3}, {'a', 3, 3, 0}, {0, 82, 4, 0}, {0, 1, 0, 0}}},
    {"^/d$", 'e', {{0, 6, 2, 0}, {2, 4, 3, 0}, {0, 7, 4, 0}, {0, 1, 0, 0}}},
  };
  for (const Case& c : cases)
  {
    Machine m(c.pattern);
    ASSERT_EQ(m.code, 0) << c.pattern;
    const KelMaskNode* n = m.table->nodes;
    EXPECT_EQ(n[0].value, c.header) << c.pattern;
    EXPECT_EQ(n[0].kind, 1) << c.pattern;
    EXPECT_EQ(n[0].next2, static_cast<int>(c.nodes.size()) + 1) << c.pattern;
    for (size_t i = 0; i < c.nodes.size(); ++i)
    {
      const KelMaskNode& want = c.nodes[i];
      const KelMaskNode& got = n[i + 1];
      EXPECT_EQ(got.value, want.value) << c.pattern << " node " << i + 1;
      EXPECT_EQ(got.kind, want.kind) << c.pattern << " node " << i + 1;
      if (got.kind != 51)
      {
        EXPECT_EQ(got.next1, want.next1) << c.pattern << " node " << i + 1;
      }
      if (got.kind == 1 || got.kind == 5 || got.kind == 81)
      {
        EXPECT_EQ(got.next2, want.next2) << c.pattern << " node " << i + 1;
      }
    }
  }
  // The first node of "a|b" is reached through its split.
  Machine alt("a|b");
  EXPECT_EQ(alt.table->nodes[0].next1, 2);
}

TEST(KelMaskEngine, TableGrowsBy30WhenTheLastSlotWouldBeTaken)
{
  struct Case
  {
    int literals, capacity;
  };
  // Header, the literals and the accept node.
  const Case cases[] = {{1, 30}, {27, 30}, {28, 60}, {57, 60}, {58, 90}, {500, 510}};
  for (const Case& c : cases)
  {
    Machine m(std::string(static_cast<size_t>(c.literals), 'x').c_str());
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.table->capacity, c.capacity) << c.literals;
    EXPECT_EQ(m.table->nodes[0].next2, c.literals + 2);
    const std::string text(static_cast<size_t>(c.literals), 'x');
    EXPECT_EQ(kelMaskMatch(text.c_str(), m.table, 0, nullptr, nullptr, nullptr, 0), c.literals);
  }
}

TEST(KelMaskEngine, CapturesInTheOrderTheGroupsClose)
{
  struct Case
  {
    const char* pattern;
    const char* text;
    int want;
    std::vector<Capture> captures;
  };
  const Case cases[] = {
    {"{a+}b", "aab", 3, {{0, 0, 1}}},
    {"{{a}{b}}c", "abc", 3, {{1, 0, 0}, {2, 1, 1}, {0, 0, 1}}},
    {"{a*}b", "b", 1, {}},               // an empty group is not reported
    {"x{/d+}-{/d+}", "x12-345", 7, {{0, 1, 2}, {1, 4, 6}}},
    {"{a|b}+", "abba", 4, {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}}},
    // The split's second way is tried first: the right alternative wins here.
    {"{a|ab}", "ab", 2, {{0, 0, 1}}},
    {"{(a*)*}b", "aab", 3, {{0, 0, 1}}}, // a loop of zero width fails instead of spinning
    {"{a}b", "ac", -1, {}},
    {"{a}", "", -1, {}},
    {"^{a}$", "a", 1, {{0, 0, 0}}},
  };
  for (const Case& c : cases)
  {
    Machine m(c.pattern);
    ASSERT_EQ(m.code, 0) << c.pattern;
    EXPECT_EQ(m.table->nodes[0].value, 'd');
    std::vector<Capture> got;
    std::string completion = "junk";
    EXPECT_EQ(kelMaskMatch(c.text, m.table, 0, collect, &got, &completion, 0), c.want) << c.pattern;
    EXPECT_EQ(got, c.captures) << c.pattern;
    EXPECT_EQ(completion, "") << c.pattern;
  }
}

TEST(KelMaskEngine, StartPositionAnchorsTheMatch)
{
  Machine m("/d+");
  const char* text = "ab123";
  const int want[] = {-1, -1, 3, 2, 1, -4};
  for (int start = 0; start <= 5; ++start)
    EXPECT_EQ(kelMaskMatch(text, m.table, start, nullptr, nullptr, nullptr, 0), want[start]) << start;
  EXPECT_EQ(kelMaskMatch(text, m.table, 6, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(kelMaskMatch(text, m.table, -1, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(kelMaskMatch(nullptr, m.table, 0, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(kelMaskMatch(text, nullptr, 0, nullptr, nullptr, nullptr, 0), -1);
  // Start of line and word boundaries look at the whole text.
  Machine line("^b");
  EXPECT_EQ(kelMaskMatch("ab", line.table, 1, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(kelMaskMatch("a\nb", line.table, 2, nullptr, nullptr, nullptr, 0), 1);
  Machine word("/bb");
  EXPECT_EQ(kelMaskMatch("ab", word.table, 1, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(kelMaskMatch("a b", word.table, 2, nullptr, nullptr, nullptr, 0), 1);
}

TEST(KelMaskEngine, LimitsHoldForAnyPatternAndText)
{
  // 29 capture groups may open inside one another, not 30.
  auto nested = [](int n, const char* open, const char* close) {
    std::string p;
    for (int i = 0; i < n; ++i)
      p += open;
    p += "a";
    for (int i = 0; i < n; ++i)
      p += close;
    return p;
  };
  {
    Machine ok(nested(29, "{", "}").c_str());
    ASSERT_EQ(ok.code, 0);
    std::vector<Capture> got;
    EXPECT_EQ(kelMaskMatch("a", ok.table, 0, collect, &got, nullptr, 0), 1);
    EXPECT_EQ(got.size(), 29u);
    EXPECT_EQ(got.front(), (Capture{28, 0, 0}));
    EXPECT_EQ(got.back(), (Capture{0, 0, 0}));
  }
  KelMaskMachine* t = nullptr;
  EXPECT_EQ(kelMaskCompile(nested(30, "{", "}").c_str(), &t), KEL_MASK_SYNTAX);
  // Many groups one after another are fine; nesting without end is refused.
  std::string many;
  for (int i = 0; i < 100; ++i)
    many += "{a}";
  Machine sequence(many.c_str());
  EXPECT_EQ(sequence.code, 0);
  Machine deepOk(nested(150, "(", ")").c_str());
  EXPECT_EQ(deepOk.code, 0);
  EXPECT_EQ(kelMaskCompile(nested(100000, "(", ")").c_str(), &t), KEL_MASK_SYNTAX);
  EXPECT_EQ(kelMaskCompile(std::string(100000, '~').append("a").c_str(), &t), KEL_MASK_SYNTAX);

  // More states than a fixed list would hold.
  std::string wide = "(";
  for (int i = 0; i < 3000; ++i)
    wide += i ? "|a" : "a";
  wide += ")+b";
  Machine w(wide.c_str());
  ASSERT_EQ(w.code, 0);
  EXPECT_EQ(kelMaskMatch("aaab", w.table, 0, nullptr, nullptr, nullptr, 0), 4);
  std::string alternatives;
  for (int i = 0; i < 20000; ++i)
    alternatives += i ? "|x" : "x";
  Machine a(alternatives.c_str());
  ASSERT_EQ(a.code, 0);
  EXPECT_EQ(kelMaskMatch("x", a.table, 0, nullptr, nullptr, nullptr, 0), 1);

  // A long text: the simulation runs through it; the backtracking matcher either matches or
  // gives up cleanly, never overflowing.
  const std::string longText(2000000, 'a');
  Machine star("a*");
  EXPECT_EQ(kelMaskMatch(longText.c_str(), star.table, 0, nullptr, nullptr, nullptr, 0), 2000000);
  Machine captured("{a*}");
  EXPECT_EQ(kelMaskMatch(longText.c_str(), captured.table, 0, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(kelMaskMatch(longText.c_str() + 1900000, captured.table, 0, nullptr, nullptr, nullptr, 0), 100000);
  // Overlapping alternatives take exponential time to refuse: the matcher stops first.
  Machine overlap("{(a|a)*}b");
  EXPECT_EQ(kelMaskMatch(std::string(60, 'a').c_str(), overlap.table, 0, nullptr, nullptr, nullptr, 0), -1);
}

TEST(KelMaskEngine, SpecialCharactersCanBeReplaced)
{
  EXPECT_EQ(kelMaskSetSpecial(17, '!'), 0);
  EXPECT_EQ(kelMaskSetSpecial(-1, '!'), 0);
  ASSERT_EQ(kelMaskSetSpecial(9, '\\'), 1);
  {
    Machine m("\\d+/");
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(kelMaskMatch("12/", m.table, 0, nullptr, nullptr, nullptr, 0), 3);
    int pos = 0;
    EXPECT_EQ(kelMaskSearch(&pos, "ab12", "\\d+", 0, nullptr, nullptr, nullptr, 0), 2);
    EXPECT_EQ(pos, 2);
  }
  ASSERT_EQ(kelMaskSetSpecial(9, '/'), 1);
  // The search compiles again after the change: the cached table is not reused.
  int pos = 0;
  EXPECT_EQ(kelMaskSearch(&pos, "ab12", "\\d+", 0, nullptr, nullptr, nullptr, 0), -1);
  ASSERT_EQ(kelMaskSetSpecial(16, '!'), 1);
  {
    Machine m("~a");
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(kelMaskMatch("~a", m.table, 0, nullptr, nullptr, nullptr, 0), 2);
  }
  ASSERT_EQ(kelMaskSetSpecial(16, '~'), 1);
}

std::vector<std::vector<int>> drain()
{
  std::vector<std::vector<int>> all;
  int kind = -1, start = -1, length = -1;
  while (kelMaskNextMatch(&kind, &start, &length))
    all.push_back({kind, start, length});
  return all;
}

TEST(KelMaskEngine, SearchesAndTheMatchList)
{
  drain();
  struct Case
  {
    const char* pattern;
    const char* text;
    int start;
    int want, position;
    std::vector<std::vector<int>> listed;
  };
  const Case cases[] = {
    {"/d+", "ab12 3", 0, 2, 2, {{0, 2, 2}}},
    {"/d+", "ab12 3", 3, 1, 3, {{0, 3, 1}}},
    {"@/d+", "ab12", 2, 2, 2, {}},
    {"@/d+", "ab12", 0, -1, 0, {}},
    {"%/d+", "a12 345 6", 0, 2, 1, {{0, 1, 2}, {0, 4, 3}, {0, 8, 1}}},
    {"%/d+", "abc", 1, -1, 1, {}},
    // The scan resumes one past each match.
    {"%a*", "aab", 0, 2, 0, {{0, 0, 2}, {0, 3, 0}}},
    // An unfinished text is no match: the scan goes on forward and finds nothing.
    {"%ab", "xa", 0, -1, 0, {}},
    {"ab", "xa", 0, -1, 0, {}},
    {"@ab", "a", 0, -1, 0, {}},
    // Errors of the compiler come back as they are.
    {"a**", "aa", 0, -3, 0, {}},
    {"%", "aa", 0, -3, 0, {}},
    {"a", "aa", 9, -1, 9, {}},
  };
  for (const Case& c : cases)
  {
    int pos = -7;
    EXPECT_EQ(kelMaskSearch(&pos, c.text, c.pattern, c.start, nullptr, nullptr, nullptr, 0), c.want) << c.pattern;
    EXPECT_EQ(pos, c.position) << c.pattern;
    EXPECT_EQ(drain(), c.listed) << c.pattern;
  }
  // Entries are kept until read, across searches.
  int pos = 0;
  kelMaskSearch(&pos, "1 2", "%/d", 0, nullptr, nullptr, nullptr, 0);
  kelMaskSearch(&pos, "x3", "/d", 0, nullptr, nullptr, nullptr, 0);
  int start = -1;
  ASSERT_EQ(kelMaskNextMatch(nullptr, &start, nullptr), 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(drain(), (std::vector<std::vector<int>>{{0, 2, 1}, {0, 1, 1}}));
  // Reporting captures empties the list.
  kelMaskSearch(&pos, "1 2", "%/d", 0, nullptr, nullptr, nullptr, 0);
  std::vector<Capture> got;
  EXPECT_EQ(kelMaskSearch(&pos, "x7", "{/d}", 0, collect, &got, nullptr, 0), 1);
  EXPECT_EQ(got, (std::vector<Capture>{{0, 1, 1}}));
  EXPECT_TRUE(drain().empty());
}

struct Nested
{
  std::vector<Capture> outer;
  std::vector<int> inner;
};

int searchInside(unsigned char group, int first, int last, const char*, void* user)
{
  Nested* n = static_cast<Nested*>(user);
  n->outer.push_back(Capture{group, first, last});
  int pos = 0;
  // Another pattern, then the running one: the running search's table must stay valid.
  n->inner.push_back(kelMaskSearch(&pos, "zz99", "/d+", 0, nullptr, nullptr, nullptr, 0));
  n->inner.push_back(kelMaskSearch(&pos, "q5", "%{/d+}", 0, nullptr, nullptr, nullptr, 0));
  return 0;
}

TEST(KelMaskEngine, SearchFromInsideACaptureCallback)
{
  Nested n;
  int pos = 0;
  EXPECT_EQ(kelMaskSearch(&pos, "1 22 333", "%{/d+}", 0, searchInside, &n, nullptr, 0), 1);
  EXPECT_EQ(n.outer, (std::vector<Capture>{{0, 0, 0}, {0, 2, 3}, {0, 5, 7}}));
  EXPECT_EQ(n.inner, (std::vector<int>{2, 1, 2, 1, 2, 1}));
  // The cache works again afterwards.
  EXPECT_EQ(kelMaskSearch(&pos, "1 22 333", "%{/d+}", 3, nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(pos, 3);
  drain();
}

} // namespace
