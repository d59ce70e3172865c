// The mask pattern machine: the compiler, the parallel simulation and the backtracking
// matcher.
#include "KelMaskMachine.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// The special characters by their role; see the header for the positions.
char specials[17] = {'|', '*', '+', '(', ')', '[', ']', '-', '^', '/', '.', '?', '^', '$', '{', '}', '~'};

// These index specials. S_NOT and S_LINE_START begin with the same character, so the place decides
// which is meant: set() asks for S_NOT, atom() for S_LINE_START.
enum
{
  S_OR = 0,
  S_STAR = 1,
  S_PLUS = 2,
  S_OPEN = 3,
  S_CLOSE = 4,
  S_SET = 5,
  S_SET_END = 6,
  S_RANGE = 7,
  S_NOT = 8,
  S_ESCAPE = 9,
  S_ANY = 10,
  S_OPTIONAL = 11,
  S_LINE_START = 12,
  S_LINE_END = 13,
  S_CAPTURE = 14,
  S_CAPTURE_END = 15,
  S_MARK = 16
};

// A class node stores the position in this string and classMatches switches on it, so the two must
// change together. Up to index 7 an even position is a class and the odd one after it its
// negation.
const char kClasses[] = "wWdDsSlLb";
const int kBoundary = 8; // the index of 'b', the one zero-width class

const int kGrowth = 30;
// Capture groups open inside one another at most this deep.
const int kCaptureDepth = 29;
// Groups, sets of terms and markers nest at most this deep, so that the compiler's recursion
// stays far from the end of the stack whatever the pattern.
const int kNesting = 200;
// The backtracking matcher keeps its choice points, visited jumps and capture records within
// this many entries, and gives up (no match) after this many steps: a pattern whose
// alternatives overlap could otherwise take time exponential in the text's length.
const size_t kBacktrackEntries = 1u << 20;
const long kBacktrackSteps = 1L << 24;

// Thrown from any depth of the compiler's recursion and caught in kelMaskCompile, which frees the
// machine and returns the code.
struct Abort
{
  int code;
};

// A recursive descent: alternation() calls sequence(), which calls term(), which calls atom(), and
// atom() calls back into alternation() or term() for nested parts. Nodes are emitted in pattern
// order and a new node links to the number after its own, so adjacent pieces join by themselves.
// The entry node a piece returns need not be its lowest number; the way out is through the last
// node allocated for it.
class Compiler
{
public:
  explicit Compiler(const char* pattern) : p(pattern) {}

  // Expects m to own a node block already, since the header is written before the first alloc().
  // When an error is thrown, m and its nodes are left for the caller to free.
  void run(KelMaskMachine* m)
  {
    machine = m;
    m->nodes[0] = KelMaskNode{'e', KEL_MASK_JUMP, 0, 0};
    free = 1;
    const int start = alternation();
    // A ')' or '}' that closes nothing ends the pattern there.
    machine->nodes[0].next1 = start;
    // The accept node is about to get the number free, so the count is one more. For "a|b" the
    // nodes are 1 'a', 2 split, 3 'b', 4 join and 5 accept, which makes 6 with the header.
    machine->nodes[0].next2 = free + 1;
    const int accept = alloc(KEL_MASK_JUMP, 0);
    machine->nodes[accept].next1 = machine->nodes[accept].next2 = 0;
  }

private:
  // pos stops at the pattern's terminating zero, because it advances only after the character
  // there was found not to be zero.
  char at() const { return p[pos]; }
  // The zero test keeps the pattern's end from being taken for a role whose special character was
  // set to zero. Such a role is switched off.
  bool is(char c, int role) const { return c != 0 && c == specials[role]; }
  [[noreturn]] static void syntax() { throw Abort{KEL_MASK_SYNTAX}; }

  // May move the whole block, so no reference to a node may be kept across a call; callers index
  // machine->nodes afresh.
  int alloc(int kind, int value)
  {
    if (free + 1 >= machine->capacity)
    {
      const int capacity = machine->capacity + kGrowth;
      void* grown = std::realloc(machine->nodes, sizeof(KelMaskNode) * static_cast<size_t>(capacity));
      // A failed realloc leaves the old block in place and machine->nodes still points to it, so
      // it is freed with the machine.
      if (!grown)
        throw Abort{KEL_MASK_NO_MEMORY};
      machine->nodes = static_cast<KelMaskNode*>(grown);
      machine->capacity = capacity;
    }
    const int i = free++;
    machine->nodes[i] = KelMaskNode{static_cast<signed char>(value), kind, i + 1, i + 1};
    return i;
  }

  // Links of a node that lead to from are sent to to instead.
  void retarget(int node, int from, int to)
  {
    if (node <= 0)
      return; // the header is written at the end
    KelMaskNode& n = machine->nodes[node];
    switch (n.kind)
    {
    // Both links of a jump may lead to from, so both are checked; the kinds below go on through
    // next1 alone. A set header is not among them, because its next1 has to keep marking the end
    // of its members.
    case KEL_MASK_JUMP:
      if (n.next2 == from)
        n.next2 = to;
      [[fallthrough]];
    case KEL_MASK_ANY:
    case KEL_MASK_LITERAL:
    case KEL_MASK_CLASS:
    case KEL_MASK_LINE_START:
    case KEL_MASK_LINE_END:
    case KEL_MASK_OPEN:
    case KEL_MASK_CLOSE:
    case KEL_MASK_MARK:
    case KEL_MASK_MARK_END:
      if (n.next1 == from)
        n.next1 = to;
      break;
    default:
      break;
    }
  }

  // x|y|z nests to the right: x, split, [y, split, z, join], join. Each alternative's entry
  // is taken by its split; the end of each left side is sent to its join.
  int alternation()
  {
    struct Left
    {
      // first is the lowest node number of the side, start its entry, and split the node allocated
      // right after its last one.
      int first, start, split;
    };
    std::vector<Left> lefts;
    int first = free;
    int start = sequence();
    while (is(at(), S_OR))
    {
      ++pos;
      const int split = alloc(KEL_MASK_JUMP, 0);
      lefts.push_back(Left{first, start, split});
      first = free;
      start = sequence();
    }
    // Runs from right to left, so that start is already the entry of everything right of the split
    // being linked. In "x|y|z" the split after y gets y and z, then the split after x gets x and
    // that other split.
    for (size_t i = lefts.size(); i-- > 0;)
    {
      const Left& l = lefts[i];
      const int join = alloc(KEL_MASK_JUMP, 0);
      // The node before the side ran straight into it; it must now come through the split, or the
      // other alternatives could not be reached.
      retarget(l.first - 1, l.start, l.split);
      retarget(l.split - 1, l.split, join);
      machine->nodes[l.split].next1 = l.start;
      machine->nodes[l.split].next2 = start;
      start = l.split;
    }
    return start;
  }

  // The optional sign is not refused here, so one that follows a finished repetition is a literal:
  // "a*?" is a run of a and then a question mark.
  bool beginsTerm(char c) const
  {
    return c != 0 && !is(c, S_OR) && !is(c, S_CLOSE) && !is(c, S_STAR) && !is(c, S_SET_END) &&
           !is(c, S_CAPTURE_END) && !is(c, S_PLUS);
  }

  // At least one term is required: atom() refuses an end, a '|' or a closing sign, so an empty
  // alternative or an empty group is a syntax error.
  int sequence()
  {
    const int start = term();
    while (beginsTerm(at()))
      term();
    const char c = at();
    if (c != 0 && !is(c, S_OR) && !is(c, S_CLOSE) && !is(c, S_CAPTURE_END))
      syntax();
    return start;
  }

  // The split of a repetition comes after the atom, with next2 leading back to it and next1
  // leading on. For "a*" node 1 is 'a' and node 2 the split, and the entry is 2, so that the atom
  // can be skipped; "a+" has the same nodes but is entered at 1.
  int term()
  {
    const int first = free;
    const int start = atom();
    const char c = at();
    if (is(c, S_STAR) || is(c, S_OPTIONAL))
    {
      ++pos;
      const int split = alloc(KEL_MASK_JUMP, 0);
      machine->nodes[split].next2 = start;
      retarget(first - 1, start, split);
      if (is(c, S_OPTIONAL))
      {
        // The atom leaves past the split, so that it is not repeated.
        retarget(split - 1, split, split + 1);
        // The exits of the atom and of the split meet in this jump, because a later retarget()
        // reaches only the last node of a piece.
        alloc(KEL_MASK_JUMP, 0);
      }
      return split;
    }
    if (is(c, S_PLUS))
    {
      ++pos;
      const int split = alloc(KEL_MASK_JUMP, 0);
      machine->nodes[split].next2 = start;
    }
    return start;
  }

  // Counts the atom() calls in progress. A group, a capture group or a marker takes one level and
  // the atom inside it the next; level 201 is refused.
  struct Depth
  {
    explicit Depth(int& d) : depth(d)
    {
      if (++depth > kNesting)
        syntax();
    }
    ~Depth() { --depth; }
    int& depth;
  };

  int atom()
  {
    Depth guard(nesting);
    const char c = at();
    if (is(c, S_OPEN))
    {
      ++pos;
      const int start = alternation();
      if (!is(at(), S_CLOSE))
        syntax();
      ++pos;
      return start;
    }
    if (is(c, S_CAPTURE))
    {
      ++pos;
      // The limit is on groups still open. Closing one gives its place back, so groups side by
      // side do not add up.
      if (openGroups >= kCaptureDepth)
        syntax();
      // A single capture group sends the whole pattern to backtrack() instead of simulate().
      machine->nodes[0].value = 'd';
      const int number = groups++;
      const int open = alloc(KEL_MASK_OPEN, number);
      ++openGroups;
      alternation();
      if (!is(at(), S_CAPTURE_END))
        syntax();
      ++pos;
      --openGroups;
      alloc(KEL_MASK_CLOSE, number);
      return open;
    }
    if (is(c, S_ANY))
    {
      ++pos;
      return alloc(KEL_MASK_ANY, 0);
    }
    if (is(c, S_MARK))
    {
      ++pos;
      const int mark = alloc(KEL_MASK_MARK, 0);
      const int start = term();
      machine->nodes[mark].next1 = start;
      // free is the number that the closing marker allocated next will get.
      machine->nodes[mark].next2 = free;
      alloc(KEL_MASK_MARK_END, 0);
      return mark;
    }
    if (is(c, S_LINE_START))
    {
      ++pos;
      return alloc(KEL_MASK_LINE_START, 0);
    }
    if (is(c, S_LINE_END))
    {
      ++pos;
      return alloc(KEL_MASK_LINE_END, 0);
    }
    if (is(c, S_SET))
      return set();
    if (is(c, S_ESCAPE))
      return escape();
    if (c == 0 || is(c, S_OR) || is(c, S_CLOSE) || is(c, S_STAR) || is(c, S_SET_END) || is(c, S_CAPTURE_END) ||
        is(c, S_PLUS))
      syntax();
    ++pos;
    return alloc(KEL_MASK_LITERAL, static_cast<unsigned char>(c));
  }

  // One character of a set: itself, or escaped ('e' escape, 'n' newline, 't' tab).
  int setChar()
  {
    // A raw newline is refused, so a set that is to hold one has to spell it "/n". Class escapes
    // do not exist inside a set: "[/d]" holds the letter d.
    char c = at();
    if (c == 0 || c == '\n')
      syntax();
    ++pos;
    if (!is(c, S_ESCAPE))
      return static_cast<unsigned char>(c);
    c = at();
    if (c == 0)
      syntax();
    ++pos;
    return c == 'e' ? 27 : c == 'n' ? '\n' : c == 't' ? '\t' : static_cast<unsigned char>(c);
  }

  // Lays out the header, one node for each member or range, and a closing jump. setMatches reads
  // the nodes between header and jump, while a matcher goes from the header straight to the jump,
  // whose links retarget() can change.
  int set()
  {
    ++pos;
    const int header = alloc(KEL_MASK_SET, 0);
    int negated = 0;
    if (is(at(), S_NOT))
    {
      negated = 1;
      ++pos;
    }
    if (is(at(), S_RANGE))
      syntax();
    int last = -1;
    for (;;)
    {
      const char c = at();
      if (c == 0 || c == '\n')
        syntax();
      if (is(c, S_SET_END))
      {
        ++pos;
        break;
      }
      if (is(c, S_RANGE))
      {
        ++pos;
        if (last < 0 || is(at(), S_SET_END))
          syntax();
        const int high = setChar();
        // The low bound was already stored as a plain member and is turned into a range in place:
        // "[a-f]" has one such node, with value 'a' and next1 'f'.
        machine->nodes[last].kind = KEL_MASK_RANGE;
        machine->nodes[last].next1 = static_cast<signed char>(high);
        continue;
      }
      if (is(c, S_NOT) || is(c, S_LINE_END))
      {
        ++pos; // adds no member
        continue;
      }
      last = alloc(KEL_MASK_MEMBER, setChar());
    }
    const int end = alloc(KEL_MASK_JUMP, 0);
    machine->nodes[header].next1 = end;
    machine->nodes[header].next2 = negated;
    return header;
  }

  // n digits of a base from the pattern; a short or malformed number is a syntax error.
  int number(int digits, int base)
  {
    int v = 0;
    for (int i = 0; i < digits; ++i)
    {
      const char c = at();
      int d = -1;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      if (d < 0 || d >= base)
        syntax();
      ++pos;
      // For "/x41" this gives 4 * 16 + 1 = 65, the same as "/o101" and "/065".
      v = v * base + d;
    }
    // Digits valid in their base can still exceed a byte: octal 777 is 511.
    if (v > 255)
      syntax();
    return v;
  }

  int escape()
  {
    ++pos;
    const char c = at();
    // Has to come before strchr, which also finds the terminating zero and would give a class
    // number past the last one.
    if (c == 0)
      syntax();
    if (const char* k = std::strchr(kClasses, c))
    {
      ++pos;
      return alloc(KEL_MASK_CLASS, static_cast<int>(k - kClasses));
    }
    int v;
    // pos stays on this digit, since it is the first of the three that number() reads.
    if (c >= '0' && c <= '9')
      v = number(3, 10);
    else
    {
      ++pos;
      if (c == 'e')
        v = 27;
      else if (c == 'n')
        v = '\n';
      else if (c == 't')
        v = '\t';
      else if (c == 'o')
        v = number(3, 8);
      else if (c == 'x')
        v = number(2, 16);
      else
        v = static_cast<unsigned char>(c);
    }
    return alloc(KEL_MASK_LITERAL, v);
  }

  const char* p;
  int pos = 0;
  KelMaskMachine* machine = nullptr;
  int free = 1;
  int groups = 0;
  int openGroups = 0;
  int nesting = 0;
};

signed char sc(int c)
{
  return static_cast<signed char>(c);
}

bool isWord(char c)
{
  // The character functions of the C library need a value in the range of unsigned char; a
  // negative char would be undefined.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isBlank(char c)
{
  return c == '\t' || c == ' ' || c == '\n' || static_cast<unsigned char>(c) == 255;
}

// Outside the text counts as no word. In "ab c" the boundaries are at 0, 2, 3 and 4.
bool boundary(const char* text, int i, int length)
{
  const bool here = i < length && isWord(text[i]);
  if (i == 0)
    return here;
  return isWord(text[i - 1]) != here;
}

// A consuming class against a character.
bool classMatches(int index, char c)
{
  const unsigned char u = static_cast<unsigned char>(c);
  switch (index)
  {
  case 0:
    return isWord(c);
  case 1:
    return !isWord(c);
  case 2:
    return std::isdigit(u) != 0;
  case 3:
    return !std::isdigit(u);
  case 4:
    return isBlank(c);
  case 5:
    return !isBlank(c);
  case 6:
    return std::isalpha(u) != 0;
  case 7:
    return !std::isalpha(u);
  default:
    return false;
  }
}

char lower(char c)
{
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool literalMatches(signed char value, char c, int ignoreCase)
{
  return ignoreCase ? lower(static_cast<char>(value)) == lower(c) : static_cast<char>(value) == c;
}

bool setMatches(const KelMaskNode* nodes, int header, char c, int ignoreCase)
{
  const KelMaskNode& h = nodes[header];
  bool member = false;
  const signed char ch = ignoreCase ? sc(lower(c)) : sc(c);
  for (int i = header + 1; i < h.next1 && !member; ++i)
  {
    const KelMaskNode& m = nodes[i];
    if (m.kind == KEL_MASK_MEMBER)
      member = ignoreCase ? sc(lower(static_cast<char>(m.value))) == ch : m.value == ch;
    else if (m.kind == KEL_MASK_RANGE)
    {
      // Bounds and character are all compared as signed, so bytes from 128 up sort below the
      // others. Ignoring case lowers both bounds, which makes A to Z the range a to z.
      signed char low = m.value, high = sc(m.next1);
      if (ignoreCase)
      {
        low = sc(lower(static_cast<char>(low)));
        high = sc(lower(static_cast<char>(high)));
      }
      member = low <= ch && ch <= high;
    }
  }
  // Unlike '.', a negated set also matches a newline that it does not list.
  return member != (h.next2 != 0);
}

// A list of node numbers, each at most once.
class StateList
{
public:
  explicit StateList(size_t nodes) : seen(nodes, 0) { items.reserve(nodes); }
  void clear()
  {
    items.clear();
    // A new stamp makes all marks in seen out of date at once, without clearing the array.
    ++stamp;
  }
  void add(int node)
  {
    if (node < 0 || static_cast<size_t>(node) >= seen.size() || seen[static_cast<size_t>(node)] == stamp)
      return;
    seen[static_cast<size_t>(node)] = stamp;
    items.push_back(node);
  }
  std::vector<int> items;

private:
  std::vector<unsigned> seen;
  unsigned stamp = 1;
};

// Follows all paths at once: current holds the nodes reachable before character i, next those
// reachable after it. Nodes that consume nothing add to current while it is being walked, so the
// size is read again on each turn. As a node enters a list only once, loops that consume nothing
// end by themselves and the work per character is bounded by the node count.
int simulate(const char* text, const KelMaskMachine* table, int start, std::string* completion, int ignoreCase)
{
  const KelMaskNode* nodes = table->nodes;
  const int count = nodes[0].next2;
  const int length = static_cast<int>(std::strlen(text));
  StateList current(static_cast<size_t>(count)), next(static_cast<size_t>(count));
  current.add(nodes[0].next1);
  int result = -1;
  int i = start;
  for (;;)
  {
    next.clear();
    const bool more = i < length;
    const char c = more ? text[i] : 0;
    for (size_t k = 0; k < current.items.size(); ++k)
    {
      const int s = current.items[k];
      if (s == 0)
      {
        // i only grows, so a later acceptance replaces a shorter one.
        result = i - start;
        continue;
      }
      const KelMaskNode& n = nodes[s];
      switch (n.kind)
      {
      case KEL_MASK_JUMP:
        current.add(n.next2);
        if (n.next1 != n.next2)
          current.add(n.next1);
        break;
      case KEL_MASK_LINE_START:
        if (i == 0 || text[i - 1] == '\n')
          current.add(n.next1);
        break;
      case KEL_MASK_LINE_END:
        if (!more || c == '\n')
          current.add(n.next1);
        break;
      case KEL_MASK_CLASS:
        if (n.value == kBoundary)
        {
          if (boundary(text, i, length))
            current.add(n.next1);
        }
        else if (more && classMatches(n.value, c))
          next.add(n.next1);
        break;
      case KEL_MASK_LITERAL:
        if (more && literalMatches(n.value, c, ignoreCase))
          next.add(n.next1);
        break;
      case KEL_MASK_ANY:
        if (more && c != '\n')
          next.add(n.next1);
        break;
      case KEL_MASK_SET:
        if (more && setMatches(nodes, s, c, ignoreCase))
          next.add(n.next1);
        break;
      default:
        break; // markers have no rule here
      }
    }
    if (!more)
      break;
    ++i;
    // No path survives this character, so the longest acceptance up to here stands.
    if (next.items.empty())
      return result >= 0 ? result : KEL_MASK_NO_MATCH;
    std::swap(current, next);
  }
  // The text ended with paths still open, so a shorter match met on the way does not count:
  // "a|abc" against "ab" gives KEL_MASK_UNFINISHED, not 1.
  if (result == length - start)
    return result;
  if (completion)
  {
    // The fixed characters that follow when exactly one literal is the only way on.
    int literal = -1, literals = 0;
    bool other = false;
    // The last pass left current with every node reachable at the text's end. With "/d/d-/d" and
    // "12" the only one is the literal '-', which is the completion; with "ab|ac" and "a" there
    // are two literals and nothing is given.
    for (int s : current.items)
    {
      if (s == 0 || nodes[s].kind == KEL_MASK_JUMP)
        continue;
      if (nodes[s].kind == KEL_MASK_LITERAL)
      {
        literal = s;
        ++literals;
      }
      else
        other = true;
    }
    if (!other && literals == 1)
    {
      // Collects literals along plain jumps and stops at a split or any other kind of node, where
      // the text is no longer fixed.
      for (int s = literal, steps = 0; s != 0 && steps < count; ++steps)
      {
        const KelMaskNode& n = nodes[s];
        if (n.kind == KEL_MASK_LITERAL)
          completion->push_back(static_cast<char>(n.value));
        else if (n.kind != KEL_MASK_JUMP || n.next1 != n.next2)
          break;
        s = n.next1;
      }
    }
  }
  return KEL_MASK_UNFINISHED;
}

struct Record
{
  int group;
  int position;
  bool opens;
};

// Pairs each closing record with the latest one still open. Every pass through a repeated group
// has its own records, so "{a}+" on "aa" calls back twice, for 0 to 0 and for 1 to 1.
void reportCaptures(const std::vector<Record>& records, const char* text, KelMaskCapture capture, void* user)
{
  kelMaskListClear();
  std::vector<const Record*> open;
  for (const Record& r : records)
  {
    if (r.opens)
    {
      open.push_back(&r);
      continue;
    }
    if (open.empty())
      continue;
    const Record* o = open.back();
    open.pop_back();
    // An empty group closes one position before it opens, since backtrack() records pos - 1 for
    // the close, and is left out here.
    if (r.position >= o->position)
      capture(static_cast<unsigned char>(r.group), o->position, r.position, text, user);
  }
}

bool consumes(const KelMaskNode* nodes, int s, const char* text, int pos, int length)
{
  if (pos >= length)
    return false;
  const KelMaskNode& n = nodes[s];
  const char c = text[pos];
  switch (n.kind)
  {
  case KEL_MASK_ANY:
    return c != '\n';
  case KEL_MASK_LITERAL:
    return n.value == sc(c);
  case KEL_MASK_CLASS:
    return classMatches(n.value, c);
  case KEL_MASK_SET:
    return setMatches(nodes, s, c, 0);
  default:
    return false;
  }
}

// Follows one path at a time, taking next2 first and keeping next1 as a choice. A repetition
// therefore tries another round before leaving, and an alternation tries its right side before its
// left. The first path to reach the accept node decides the length, even where another would be
// longer.
int backtrack(const char* text, const KelMaskMachine* table, int start, KelMaskCapture capture, void* user)
{
  const KelMaskNode* nodes = table->nodes;
  const int length = static_cast<int>(std::strlen(text));
  struct Choice
  {
    int node, pos;
    size_t records, visited, window;
  };
  std::vector<Choice> choices;
  std::vector<Record> records;
  std::vector<int> visited; // jumps passed since the last consumed character, from window on
  size_t window = 0;
  int node = nodes[0].next1, pos = start;
  for (long steps = 0;; ++steps)
  {
    if (steps > kBacktrackSteps || choices.size() + visited.size() + records.size() > kBacktrackEntries)
      return KEL_MASK_NO_MATCH;
    bool ok = true;
    if (node == 0)
      ok = false; // only the accept node leads here, and it is handled below
    else
    {
      const KelMaskNode& n = nodes[node];
      switch (n.kind)
      {
      case KEL_MASK_JUMP:
        if (n.next1 == 0 && n.next2 == 0)
        {
          if (capture)
            reportCaptures(records, text, capture, user);
          return pos - start;
        }
        for (size_t v = window; v < visited.size() && ok; ++v)
          ok = visited[v] != node; // a loop that consumes nothing
        if (!ok)
          break;
        visited.push_back(node);
        // The sizes are saved so that a failure can undo what came after: the lists have only
        // grown since, and the resize() calls below cut them back.
        if (n.next1 != n.next2)
          choices.push_back(Choice{n.next1, pos, records.size(), visited.size(), window});
        node = n.next2;
        break;
      case KEL_MASK_ANY:
      case KEL_MASK_LITERAL:
      case KEL_MASK_SET:
      case KEL_MASK_CLASS:
        if (n.kind == KEL_MASK_CLASS && n.value == kBoundary)
        {
          ok = boundary(text, pos, length);
          node = n.next1;
          break;
        }
        ok = consumes(nodes, node, text, pos, length);
        if (ok)
        {
          ++pos;
          // The window moves instead of visited being cleared, because a choice saved before this
          // character needs the older jumps back.
          window = visited.size();
          node = n.next1;
        }
        break;
      case KEL_MASK_LINE_START:
        ok = pos == 0 || text[pos - 1] == '\n';
        node = n.next1;
        break;
      case KEL_MASK_LINE_END:
        ok = pos >= length || text[pos] == '\n';
        node = n.next1;
        break;
      case KEL_MASK_OPEN:
      case KEL_MASK_CLOSE:
        records.push_back(Record{static_cast<unsigned char>(n.value), n.kind == KEL_MASK_OPEN ? pos : pos - 1,
                                 n.kind == KEL_MASK_OPEN});
        node = n.next1;
        break;
      case KEL_MASK_MARK:
      case KEL_MASK_MARK_END:
        node = n.next1;
        break;
      default:
        ok = false;
        break;
      }
    }
    if (ok)
      continue;
    if (choices.empty())
      return KEL_MASK_NO_MATCH;
    const Choice c = choices.back();
    choices.pop_back();
    node = c.node;
    pos = c.pos;
    records.resize(c.records);
    visited.resize(c.visited);
    window = c.window;
  }
}

} // namespace

int kelMaskCompile(const char* pattern, KelMaskMachine** table)
{
  if (table)
    *table = nullptr;
  if (!pattern || !table)
    return KEL_MASK_SYNTAX;
  KelMaskMachine* m = static_cast<KelMaskMachine*>(std::calloc(1, sizeof(KelMaskMachine)));
  KelMaskNode* nodes = static_cast<KelMaskNode*>(std::malloc(sizeof(KelMaskNode) * kGrowth));
  if (!m || !nodes)
  {
    std::free(m);
    std::free(nodes);
    return KEL_MASK_NO_MEMORY;
  }
  m->capacity = kGrowth;
  m->nodes = nodes;
  // No exception leaves this function. Besides Abort, the vector in alternation() can throw
  // bad_alloc.
  try
  {
    Compiler(pattern).run(m);
  }
  catch (const Abort& a)
  {
    kelMaskMachineFree(m);
    return a.code;
  }
  catch (const std::bad_alloc&)
  {
    kelMaskMachineFree(m);
    return KEL_MASK_NO_MEMORY;
  }
  *table = m;
  return 0;
}

void kelMaskMachineFree(KelMaskMachine* table)
{
  if (!table)
    return;
  std::free(table->nodes);
  std::free(table);
}

int kelMaskMatch(const char* text, const KelMaskMachine* table, int start, KelMaskCapture capture, void* user,
                 std::string* completion, int ignoreCase)
{
  if (completion)
    completion->clear();
  // A start equal to the text's length is allowed: nothing is left to consume there, but a pattern
  // that can be empty still matches with length 0.
  if (!text || !table || !table->nodes || start < 0 || static_cast<size_t>(start) > std::strlen(text))
    return KEL_MASK_NO_MATCH;
  try
  {
    // backtrack() is given neither completion nor ignoreCase, so on this way the completion stays
    // empty.
    if (table->nodes[0].value == 'd')
      return backtrack(text, table, start, capture, user);
    return simulate(text, table, start, completion, ignoreCase);
  }
  catch (const std::bad_alloc&)
  {
    return KEL_MASK_NO_MATCH;
  }
}

// The matchers never read specials, so a table compiled earlier keeps its meaning.
int kelMaskSetSpecial(int position, char c)
{
  if (position < 0 || position >= static_cast<int>(sizeof specials))
    return 0;
  specials[position] = c;
  kelMaskSearchForget();
  return 1;
}
