// Tab lengths and the fitting of the tabs along the strip: which run of tabs is drawn in full,
// whether partial tabs stand for those beyond its ends, and how much room they get. Nothing
// here draws or asks the toolkit: everything comes from the record's lengths, extent, current
// tab and the run shown before.
#include "keltabs.h"

namespace
{

// Room for the scroll buttons and the gap before them.
const int kButtonsAlongTopBottom = 51;
const int kButtonsAlongSides = 17;
const int kGap = 7;
// Least room of a leading overflow tab.
const int kOverflowTab = 8;

bool sideStripTabsFit(const KelTabsData* d)
{
  return d->type == KEL_TABS_LEFT || d->type == KEL_TABS_RIGHT;
}

void showNothing(KelTabsData* d)
{
  d->firstShown = 0;
  d->lastShown = -1;
  d->overflow = d->leadingTab = d->trailingTab = d->cut = 0;
  d->leadingLength = d->trailingLength = 0;
  d->spare = d->extent ? *d->extent : 0;
}

// The state of one placing pass.
struct Pass
{
  int first;    // F
  int room;     // r
  int last;     // the last tab placed
  int stop;     // the tab at which placing stopped cut, or -1
  bool leading; // a drop from the first tab made room for a leading overflow tab
};

// Places tabs from pass.first while they fit in pass.room (the room the pass starts with
// being start), keeping the current tab among them.
void placingPass(const KelTabsData* d, int start, Pass* s)
{
  const int n = d->count;
  const int c = d->current;
  const KelTabsTab* t = d->tabs;
  // Each repetition moves the first tab on or back; the bound only guards against a record
  // whose lengths were changed under the pass.
  for (int guard = 0; guard < 4 * n + 8; ++guard)
  {
    while (s->first < c && t[s->first].length > s->room)
      ++s->first;
    int j = s->first;
    s->stop = -1;
    while (j < n)
    {
      if (t[j].length <= s->room)
      {
        s->room -= t[j].length;
        ++j;
        continue;
      }
      if (j > c)
        break; // the current tab is placed: the run ends before j
      while (t[j].length > s->room && s->first < j)
      {
        s->room += t[s->first].length;
        if (s->first == 0)
        {
          s->room -= kOverflowTab;
          s->leading = true;
        }
        ++s->first;
      }
      if (t[j].length > s->room)
      {
        s->stop = j;
        break;
      }
      s->room -= t[j].length;
      ++j;
    }
    s->last = s->stop >= 0 ? s->stop : j - 1;
    if (s->stop >= 0 && s->stop < c)
      continue; // a tab before the current one never fits: go on past it
    if (s->first > 0 && s->stop < 0 && t[s->first - 1].length < s->room - kOverflowTab)
    {
      // Room is left for the tab before the run: take it in and place again. The pass starts
      // again with its own room, so that the pieces drawn never exceed the strip.
      --s->first;
      s->room = start;
      continue;
    }
    return;
  }
}

} // namespace

void kelTabsLengths(KelTabsData* d)
{
  if (!d)
    return;
  d->total = 0;
  const int n = d->count;
  for (int i = 0; i < n && d->tabs; ++i)
  {
    int extra = 0;
    if (i == d->current)
      extra = (i > 0 && i < n - 1) ? 3 : 2;
    else if (i == d->current - 1 || i == d->current + 1)
      extra = 1;
    d->tabs[i].length = d->tabs[i].base + extra;
    d->total += d->tabs[i].length;
  }
}

void kelTabsFit(KelTabsData* d)
{
  if (!d)
    return;
  const int n = d->count;
  if (n <= 0 || !d->tabs || d->current < 0 || d->current >= n)
  {
    showNothing(d);
    return;
  }
  const int c = d->current;
  const int extent = d->extent ? *d->extent : 0;
  if (d->firstShown < 0 || d->firstShown >= n)
    d->firstShown = 0;
  if (c < d->firstShown)
    d->firstShown = c;
  int total = 0;
  for (int i = 0; i < n; ++i)
    total += d->tabs[i].length;
  d->total = total;
  if (total <= extent)
  {
    d->firstShown = 0;
    d->lastShown = n - 1;
    d->overflow = d->leadingTab = d->trailingTab = d->cut = 0;
    d->leadingLength = d->trailingLength = 0;
    d->spare = extent - total;
    return;
  }
  d->overflow = 1;
  const int room = extent - (sideStripTabsFit(d) ? kButtonsAlongSides : kButtonsAlongTopBottom) - kGap;
  Pass s = {d->firstShown, room, -1, -1, false};
  placingPass(d, room, &s);
  bool leading = false;
  if (s.first > 0)
  {
    leading = true;
    s.room = room - kOverflowTab;
    s.leading = false;
    placingPass(d, room - kOverflowTab, &s);
  }
  int spare = s.room + (leading ? kOverflowTab : 0);
  int first = s.first, last;
  bool trailing = false, cut = false;
  if (s.stop >= 0 && s.first == s.stop)
  {
    // Only the current tab, cut to the whole room.
    last = first;
    cut = true;
    leading = false;
  }
  else
  {
    last = s.last;
    if (last < n - 1)
    {
      trailing = true;
      if (s.room < kOverflowTab)
      {
        if (first == last)
        {
          cut = true;
          leading = trailing = false;
          spare += d->tabs[first].length;
        }
        else if (last == c)
        {
          spare += d->tabs[first].length;
          ++first;
          leading = true;
        }
        else
        {
          spare += d->tabs[last].length;
          --last;
        }
      }
    }
  }
  if (first == 0)
    leading = false;
  // A strip too short for the scroll buttons leaves no room at all, never less.
  if (spare < 0)
    spare = 0;
  d->firstShown = first;
  d->lastShown = last;
  d->cut = cut ? 1 : 0;
  d->spare = spare;
  d->leadingTab = leading ? 1 : 0;
  d->trailingTab = trailing ? 1 : 0;
  if (leading && trailing)
  {
    d->leadingLength = (spare + 1) / 2;
    d->trailingLength = spare - d->leadingLength;
  }
  else
  {
    d->leadingLength = leading ? spare : 0;
    d->trailingLength = trailing ? spare : 0;
  }
}

int kelTabsRunLength(const KelTabsData* d)
{
  if (!d || d->count <= 0 || !d->tabs)
    return 0;
  int p = d->leadingTab ? d->leadingLength : 0;
  if (d->cut)
    p += d->spare;
  else
    for (int i = d->firstShown; i <= d->lastShown && i < d->count; ++i)
      p += d->tabs[i].length;
  return p + (d->trailingTab ? d->trailingLength : 0);
}
