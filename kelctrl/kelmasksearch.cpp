// Searching with the mask pattern machine: anchored, first and every match, with a one-entry
// cache of the last compiled pattern and the list of matches found.
#include "KelMaskMachine.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{

struct Match
{
  int kind, start, length;
};

// Entries are handed out once each, in the order in which they were found.
std::deque<Match> matches;

// Patterns shorter than this are kept compiled for the next search.
const size_t kCachedLength = 200;

std::string cachedPattern;
KelMaskMachine* cached = nullptr;
// Tables no longer cached while a search that uses them runs; freed when the outermost search
// returns.
std::vector<KelMaskMachine*> retired;
int running = 0;

void retire(KelMaskMachine* table)
{
  if (!table)
    return;
  if (running > 0)
    retired.push_back(table);
  else
    kelMaskMachineFree(table);
}

void dropCache()
{
  retire(cached);
  cached = nullptr;
  cachedPattern.clear();
}

struct Running
{
  Running() { ++running; }
  ~Running()
  {
    if (--running > 0)
      return;
    for (KelMaskMachine* t : retired)
      kelMaskMachineFree(t);
    retired.clear();
  }
};

} // namespace

void kelMaskListClear()
{
  matches.clear();
}

void kelMaskSearchForget()
{
  dropCache();
}

int kelMaskNextMatch(int* kind, int* start, int* length)
{
  if (matches.empty())
    return 0;
  const Match m = matches.front();
  matches.pop_front();
  if (kind)
    *kind = m.kind;
  if (start)
    *start = m.start;
  if (length)
    *length = m.length;
  return 1;
}

int kelMaskSearch(int* position, const char* text, const char* pattern, int start, KelMaskCapture capture,
                  void* user, std::string* completion, int ignoreCase)
{
  if (position)
    *position = start;
  if (!pattern)
    return KEL_MASK_SYNTAX;
  const char mode = pattern[0] == '@' || pattern[0] == '%' ? pattern[0] : 0;
  const char* body = mode ? pattern + 1 : pattern;

  // A search from inside another's capture callback compiles its own table and leaves the
  // cache empty; the running search keeps its table until it returns.
  KelMaskMachine* table = nullptr;
  bool own = false;
  if (running > 0 || std::strlen(body) >= kCachedLength)
  {
    if (running > 0)
      dropCache();
    const int r = kelMaskCompile(body, &table);
    if (r != 0)
      return r;
    own = true;
  }
  else if (cached && cachedPattern == body)
    table = cached;
  else
  {
    const int r = kelMaskCompile(body, &table);
    if (r != 0)
      return r;
    dropCache();
    cached = table;
    cachedPattern = body;
  }

  Running guard;
  const size_t length = text ? std::strlen(text) : 0;
  const bool listed = mode != '@' && table->nodes[0].value == 'e';
  int result = KEL_MASK_NO_MATCH;
  if (text && start >= 0 && static_cast<size_t>(start) <= length)
  {
    auto at = [&](size_t p) {
      // An unfinished text is no match: the scans never go back.
      const int r = kelMaskMatch(text, table, static_cast<int>(p), capture, user, completion, ignoreCase);
      return r < 0 ? KEL_MASK_NO_MATCH : r;
    };
    if (mode == '@')
      result = at(static_cast<size_t>(start));
    else
    {
      for (size_t p = static_cast<size_t>(start); p <= length;)
      {
        const int r = at(p);
        if (r < 0)
        {
          ++p;
          continue;
        }
        if (listed)
          matches.push_back(Match{0, static_cast<int>(p), r});
        if (result < 0)
        {
          result = r;
          if (position)
            *position = static_cast<int>(p);
          if (mode != '%')
            break;
        }
        p += static_cast<size_t>(r) + 1;
      }
    }
  }
  if (own)
    kelMaskMachineFree(table);
  return result;
}
