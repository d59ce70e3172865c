// KelMask: compiling mask patterns and matching texts against them, with the completion of
// the fixed characters that must follow a text.
#include "KelMask.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace
{

// UTF-8 to code points; a byte that begins no valid sequence stands for itself.
std::u32string decode(const char* s)
{
  std::u32string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s ? s : "");
  while (*p)
  {
    const unsigned char b = *p;
    int extra = 0;
    char32_t c = b;
    if (b >= 0xC2 && b <= 0xDF)
    {
      extra = 1;
      c = b & 0x1F;
    }
    else if (b >= 0xE0 && b <= 0xEF)
    {
      extra = 2;
      c = b & 0x0F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
      extra = 3;
      c = b & 0x07;
    }
    bool valid = true;
    for (int i = 1; i <= extra; ++i)
    {
      if ((p[i] & 0xC0) != 0x80)
      {
        valid = false;
        break;
      }
      c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms and surrogates are no valid sequences either.
    if (valid && ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF))))
      valid = false;
    if (!valid)
    {
      out += static_cast<char32_t>(b);
      ++p;
      continue;
    }
    out += c;
    p += 1 + extra;
  }
  return out;
}

std::string encode(const std::u32string& s)
{
  std::string out;
  for (char32_t c : s)
  {
    if (c < 0x80)
      out += static_cast<char>(c);
    else if (c < 0x800)
    {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool isDigit(char32_t c)
{
  return c >= '0' && c <= '9';
}

// Digits at i, as many as there are; a number too large for an int counts as the largest.
bool readNumber(const std::u32string& p, size_t& i, int& out)
{
  if (i >= p.size() || !isDigit(p[i]))
    return false;
  long long v = 0;
  while (i < p.size() && isDigit(p[i]))
  {
    if (v < INT_MAX)
      v = v * 10 + (p[i] - '0');
    ++i;
  }
  out = v > INT_MAX ? INT_MAX : static_cast<int>(v);
  return true;
}

} // namespace

// The state of one match: the text, the results already known per node and position, and
// the fixed runs that completion gathers.
struct KelMask::Search
{
  std::u32string text;
  std::unordered_map<uint64_t, int> known;
  std::vector<bool> needs; // needs[i]: node i or a later one needs at least one character
  bool gather = false;
  int runs = 0; // different runs met, one after the other
  std::u32string lastRun;
  size_t runAfter = 0; // the node after the last run counted
};

KelMask* KelMask::compile(const char* pattern)
{
  if (!pattern)
    return nullptr;
  const std::u32string p = decode(pattern);
  std::unique_ptr<KelMask> m(new KelMask);
  size_t i = 0;
  if (!p.empty() && p[0] == '$')
  {
    m->completes = false;
    i = 1;
  }
  bool counted = false; // counts wait for the next element
  int countMin = 0, countMax = 0;
  auto add = [&](Node n) {
    if (counted)
    {
      n.minimum = countMin;
      n.maximum = countMax;
      counted = false;
    }
    m->nodes.push_back(std::move(n));
  };
  auto classNode = [](const std::u32string& set) { return Node{0, 1, true, false, set, 0}; };
  auto single = [](char32_t c, int minimum) { return Node{minimum, 1, false, false, std::u32string(), c}; };

  while (i < p.size())
  {
    const char32_t c = p[i++];
    if (c == '#')
      add(classNode(U"0-9"));
    else if (c == '@')
      add(classNode(U"a-zA-Z"));
    else if (c == '*')
      add(single(0, 0));
    else if (c == '[')
    {
      Node n = classNode(std::u32string());
      if (i < p.size() && p[i] == '~')
      {
        n.negated = true;
        ++i;
      }
      bool closed = false;
      while (i < p.size())
      {
        const char32_t d = p[i++];
        if (d == ']')
        {
          closed = true;
          break;
        }
        if (d == '[')
          return nullptr;
        if (d == '#')
          n.set += U"0-9";
        else if (d == '@')
          n.set += U"a-zA-Z";
        else if (d == '\\')
        {
          if (i >= p.size())
            return nullptr;
          n.set += p[i++];
        }
        else
          n.set += d; // "*" too: inside a class it is itself
      }
      if (!closed)
        return nullptr;
      add(std::move(n));
    }
    else if (c == ']')
      return nullptr;
    else if (c == '\\')
    {
      if (i >= p.size() || counted)
        return nullptr;
      const char32_t d = p[i];
      if (d == '(')
      {
        ++i;
        int a = 0, b = 0;
        if (!readNumber(p, i, a) || i >= p.size() || p[i] != '-')
          return nullptr;
        ++i;
        if (!readNumber(p, i, b) || i >= p.size() || p[i] != ')')
          return nullptr;
        ++i;
        countMin = a < b ? a : b;
        countMax = a < b ? b : a;
        counted = true;
      }
      else if (isDigit(d))
      {
        readNumber(p, i, countMax);
        countMin = 0;
        counted = true;
      }
      else
      {
        ++i;
        add(single(d, 1));
      }
    }
    else
      add(single(c, 1));
  }
  if (counted)
    return nullptr;
  return m.release();
}

bool KelMask::matchesChar(const Node& n, char32_t c) const
{
  if (c == 0)
    return false;
  if (!n.isClass)
    return n.ch == 0 || n.ch == c;
  bool in = false;
  const std::u32string& s = n.set;
  for (size_t i = 0; i < s.size() && !in; ++i)
  {
    if (i + 2 < s.size() && s[i + 1] == '-' && s[i + 2] >= s[i])
    {
      in = c >= s[i] && c <= s[i + 2];
      i += 2;
    }
    else
      in = c == s[i];
  }
  return n.negated ? !in : in;
}

bool KelMask::fixed(const Node& n) const
{
  return !n.isClass && n.ch != 0 && n.minimum == n.maximum;
}

void KelMask::gatherRun(Search& s, size_t node, int consumedOfFirst) const
{
  if (!s.gather)
    return;
  std::u32string run;
  size_t i = node;
  for (; i < nodes.size() && fixed(nodes[i]); ++i)
  {
    const int count = nodes[i].minimum - (i == node ? consumedOfFirst : 0);
    run.append(static_cast<size_t>(count > 0 ? count : 0), nodes[i].ch);
  }
  if (s.runs == 0 || run != s.lastRun)
  {
    ++s.runs;
    s.lastRun = run;
    s.runAfter = i;
  }
}

int KelMask::matchFrom(Search& s, size_t node, size_t pos) const
{
  const size_t len = s.text.size();
  if (node >= nodes.size())
    return pos == len ? COMPLETE : NO_MATCH;
  // A state met before gives what it gave then: the search stays polynomial whatever the
  // mask.
  const uint64_t key = (static_cast<uint64_t>(node) << 32) | static_cast<uint64_t>(pos);
  auto found = s.known.find(key);
  if (found != s.known.end())
    return found->second;

  int result = NO_MATCH;
  const Node& n = nodes[node];
  size_t p = pos;
  if (pos == len)
  {
    gatherRun(s, node, 0);
    result = s.needs[node] ? BEGINNING : COMPLETE;
    s.known[key] = result;
    return result;
  }
  for (int k = 0; k < n.minimum; ++k)
  {
    if (p == len)
    {
      gatherRun(s, node, k);
      s.known[key] = BEGINNING;
      return BEGINNING;
    }
    if (!matchesChar(n, s.text[p]))
    {
      s.known[key] = NO_MATCH;
      return NO_MATCH;
    }
    ++p;
  }
  int last = NO_MATCH;
  bool decided = false;
  for (int k = n.minimum; k < n.maximum; ++k)
  {
    const int r = matchFrom(s, node + 1, p);
    if (r == COMPLETE)
    {
      s.known[key] = COMPLETE;
      return COMPLETE;
    }
    // A valid beginning found with fewer characters stays one when taking more fails.
    if (r == BEGINNING)
      last = BEGINNING;
    if (p == len || !matchesChar(n, s.text[p]))
    {
      decided = true;
      break;
    }
    ++p;
  }
  if (decided)
    result = last;
  else
  {
    const int r = matchFrom(s, node + 1, p);
    result = r != NO_MATCH ? r : last;
  }
  s.known[key] = result;
  return result;
}

int KelMask::match(const char* text, std::string* completion) const
{
  Search s;
  s.text = decode(text);
  s.needs.assign(nodes.size() + 1, false);
  for (size_t i = nodes.size(); i-- > 0;)
    s.needs[i] = nodes[i].minimum > 0 || s.needs[i + 1];
  s.gather = completion && completes;
  int result = matchFrom(s, 0, 0);
  if (completion)
  {
    completion->clear();
    if (s.gather && s.runs == 1 && !s.lastRun.empty())
    {
      *completion = encode(s.lastRun);
      result = s.needs[s.runAfter] ? BEGINNING : COMPLETE;
    }
  }
  return result;
}

KelMask* kelMaskCompile(const char* pattern)
{
  try
  {
    return KelMask::compile(pattern);
  }
  catch (...)
  {
    return nullptr; // out of memory: as malformed, the text keeps no mask
  }
}

int kelMaskMatch(const KelMask* mask, const char* text, std::string* completion)
{
  if (!mask)
  {
    if (completion)
      completion->clear();
    return KelMask::COMPLETE;
  }
  try
  {
    return mask->match(text, completion);
  }
  catch (...)
  {
    // Out of memory: a mask that cannot be evaluated blocks no text.
    if (completion)
      completion->clear();
    return KelMask::COMPLETE;
  }
}

void kelMaskFree(KelMask* mask)
{
  delete mask;
}
