// The simulation of the mask pattern machine against python3-regex, on generated patterns
// (no capture groups or markers) and random short texts: a complete answer agrees with a full
// match, -4 with a partial full match, any other answer with the leftmost-longest match.
#include "KelMaskMachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace
{

// A pattern in the machine's syntax and the same pattern in Python's.
struct Pattern
{
  std::string mask, python;
  // Both spellings grow in the same call, so the two strings stay the same pattern piece by piece.
  // A piece added to one side alone would make the comparison meaningless.
  void add(const std::string& m, const std::string& p)
  {
    mask += m;
    python += p;
  }
  void add(const Pattern& o) { add(o.mask, o.python); }
};

// Builds a pattern by recursive descent: alternation calls sequence, sequence calls term, term
// calls atom, and atom may open a group that calls alternation one level deeper.
class Generator
{
public:
  explicit Generator(unsigned seed) : rng(seed) {}

  Pattern pattern()
  {
    Pattern p = alternation(0);
    // One pattern in six gets the end anchor, and only after the outermost alternation, so it
    // never stands inside a group.
    if (pick(6) == 0)
      p.add("$", "$");
    return p;
  }

  std::string text()
  {
    static const char alphabet[] = "ab0-. A\n";
    std::string t;
    const int n = pick(7);
    // The bound leaves out the literal's closing NUL, which would cut the text short in the C
    // string passed to the matcher. A length of 0 is possible, so empty texts are tried too.
    for (int i = 0; i < n; ++i)
      t += alphabet[pick(sizeof alphabet - 1)];
    return t;
  }

private:
  // Returns 0 to n - 1. n must be at least 1, since n - 1 would wrap round for 0.
  int pick(size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); }

  Pattern alternation(int depth)
  {
    Pattern p = sequence(depth);
    const int more = pick(depth > 1 ? 1 : 3) == 0 ? 1 + pick(2) : 0;
    for (int i = 0; i < more; ++i)
    {
      p.add("|", "|");
      p.add(sequence(depth));
    }
    return p;
  }

  Pattern sequence(int depth)
  {
    Pattern p;
    const int n = 1 + pick(3);
    for (int i = 0; i < n; ++i)
      p.add(term(depth));
    return p;
  }

  Pattern term(int depth)
  {
    Pattern p = atom(depth);
    // At most one repetition sign follows an atom, so forms such as "a*+", which Python reads
    // differently, never arise.
    switch (pick(7))
    {
    case 0:
      p.add("*", "*");
      break;
    case 1:
      p.add("+", "+");
      break;
    case 2:
      p.add("?", "?");
      break;
    default:
      break;
    }
    return p;
  }

  Pattern atom(int depth)
  {
    Pattern p;
    static const char literals[] = "ab0- A";
    // From depth 3 on, the draw stops at 4 and the group case cannot be reached. This ends the
    // recursion: groups nest at most three deep.
    switch (pick(depth > 2 ? 5 : 6))
    {
    case 0:
    case 1: {
      const char c = literals[pick(sizeof literals - 1)];
      p.add(std::string(1, c), std::string(1, c));
      break;
    }
    case 2: {
      static const char* const classes[][2] = {
        {"/d", "\\d"}, {"/D", "\\D"}, {"/w", "\\w"}, {"/W", "\\W"}, {"/l", "[A-Za-z]"},
        {"/L", "[^A-Za-z]"}, {"/s", "[\\t \\n\\xff]"}, {"/S", "[^\\t \\n\\xff]"}, {".", "."},
        {"/.", "\\."}, {"//", "/"}, {"/-", "-"}, {"/n", "\\n"}, {"/097", "a"}, {"/x62", "b"},
      };
      const auto& c = classes[pick(sizeof classes / sizeof classes[0])];
      p.add(c[0], c[1]);
      break;
    }
    case 3:
    case 4: {
      static const char* const sets[][2] = {
        {"[ab]", "[ab]"}, {"[a-b0]", "[a-b0]"}, {"[^a]", "[^a]"}, {"[/-.]", "[\\-.]"}, {"[^ -/-]", "[^ -\\-]"},
        {"[A-a]", "[A-a]"}, {"[/n ]", "[\\n ]"},
      };
      const auto& s = sets[pick(sizeof sets / sizeof sets[0])];
      p.add(s[0], s[1]);
      break;
    }
    default:
      p.add("(", "(?:");
      p.add(alternation(depth + 1));
      p.add(")", ")");
      break;
    }
    return p;
  }

  std::mt19937 rng;
};

std::string hex(const std::string& s)
{
  static const char digits[] = "0123456789abcdef";
  std::string h;
  // The bytes are taken unsigned, because a negative char would give a negative index into digits.
  // The text "a\n" becomes "610a", so spaces and line ends cannot break the line's fields.
  for (unsigned char c : s)
  {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h.empty() ? "-" : h; // an empty field would vanish from the line
}

TEST(KelMaskEnginePeer, SimulationAgreesWithPythonRegex)
{
  const std::string input = std::string(TARN_TEST_OUTPUT) + "/mask_peer_input.txt";
  std::system(("mkdir -p '" + std::string(TARN_TEST_OUTPUT) + "'").c_str());
  std::ofstream out(input);
  ASSERT_TRUE(out.good());
  Generator g(20261212);
  int answered[6] = {0, 0, 0, 0, 0, 0}; // -4, -1, 0, partial lengths, whole lengths; to see the mix
  for (int i = 0; i < 1500; ++i)
  {
    const Pattern p = g.pattern();
    KelMaskMachine* table = nullptr;
    ASSERT_EQ(kelMaskCompile(p.mask.c_str(), &table), 0) << p.mask;
    for (int k = 0; k < 12; ++k)
    {
      const std::string t = g.text();
      const int r = kelMaskMatch(t.c_str(), table, 0, nullptr, nullptr, nullptr, 0);
      // For the text "ab", an answer of 1 counts in slot 3 and an answer of 2 in slot 4. An answer
      // of 0 goes to slot 2 even when the text is empty.
      ++answered[r == -4 ? 0 : r == -1 ? 1 : r == 0 ? 2 : r < static_cast<int>(t.size()) ? 3 : 4];
      out << hex(p.python) << ' ' << hex(t) << ' ' << r << '\n';
    }
    kelMaskMachineFree(table);
  }
  // Closing flushes the buffered lines; the script started below must find the whole file.
  out.close();
  // Every kind of answer occurs, so that each rule of the comparison is exercised.
  for (int i = 0; i < 5; ++i)
    EXPECT_GT(answered[i], 50) << "answer kind " << i;
  const std::string command = "/usr/bin/python3 '" + std::string(TARN_MASK_PEER) + "' '" + input + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string report;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe))
    report += buffer;
  // pclose waits for the script and gives its exit status. Its error output was joined to the
  // pipe, so a Python traceback appears in the failure message.
  EXPECT_EQ(pclose(pipe), 0) << report;
  EXPECT_EQ(report, "") << "disagreements (pattern in Python's syntax, text, answer)";
}

} // namespace
