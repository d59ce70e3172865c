// KelTable: growth, string and pointer keys, stored values and iteration.
#include <gtest/gtest.h>

#include "KelTable.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Frees the table through kelTableFree when the test leaves its scope, including an early return
// from a failed ASSERT.
struct TableDeleter
{
  void operator()(KelTable* t) const { kelTableFree(t); }
};
using TablePtr = std::unique_ptr<KelTable, TableDeleter>;

// The default index 1 starts with 101 buckets, index 0 with 31 and index 2 with 401.
TablePtr stringTable(unsigned sizeIndex = 1)
{
  return TablePtr(kelTableCreate(KEL_TABLE_STRING_KEYS, sizeIndex));
}

// Copies each key into a std::string, so the result stays usable after the table changes or is
// freed.
std::vector<std::string> keysOf(KelTable* t)
{
  std::vector<std::string> keys;
  // A null state starts a new iteration. kelTableNext fills it in, and it still has to be freed
  // here after the null key that ends the loop.
  void* state = nullptr;
  for (void* k = kelTableNext(t, &state); k; k = kelTableNext(t, &state))
    keys.emplace_back(static_cast<const char*>(k));
  std::free(state);
  return keys;
}

} // namespace

TEST(KelTable, HashIsTimes31OverSignedBytes)
{
  EXPECT_EQ(kelTableHashString(""), 0u);
  EXPECT_EQ(kelTableHashString("A"), 65u);
  // 65 * 31 + 97 = 2112, the same hash that "BB" gives below.
  EXPECT_EQ(kelTableHashString("Aa"), 65u * 31 + 97);
  // Bytes above 127 count as negative.
  EXPECT_EQ(kelTableHashString("\xe9"), static_cast<uint32_t>(-23));
  EXPECT_EQ(kelTableHashString("a\xff"), 97u * 31 - 1);
  // Wraps modulo 2^32.
  std::string longKey(40, 'z');
  // The expected value is built in uint32_t, where overflow wraps by definition. 'z' is positive,
  // so the signedness of char plays no part here.
  uint32_t h = 0;
  for (char c : longKey)
    h = h * 31u + static_cast<uint32_t>(c);
  EXPECT_EQ(kelTableHashString(longKey.c_str()), h);
}

// The counts fit a check made before each insert against half the buckets, rounded down. With 101
// buckets the limit is 50: the 51st key finds 50 entries and stays, the 52nd finds 51 and moves
// the table to 401.
TEST(KelTable, GrowsToTheNextPrimeWhenMoreThanHalfFull)
{
  struct Case
  {
    // keysBefore is the most keys the starting size takes without moving, so a single further key
    // must trigger the growth.
    unsigned sizeIndex, keysBefore, bucketsBefore, bucketsAfter;
  };
  // 101 buckets hold 51 keys and move to 401 at the 52nd; 31 move to 101 at the 17th.
  for (const Case& c : {Case{1, 51, 101, 401}, Case{0, 16, 31, 101}, Case{2, 201, 401, 1601}})
  {
    TablePtr t = stringTable(c.sizeIndex);
    // Each key is a temporary string that is gone after the call, so the lookups below only work
    // if the table keeps its own copy of the key text.
    for (unsigned i = 0; i < c.keysBefore; ++i)
      kelTableSet(t.get(), ("k" + std::to_string(i)).c_str(), "v", 1);
    EXPECT_EQ(t->bucketCount, c.bucketsBefore);
    EXPECT_EQ(t->entryCount, c.keysBefore);
    kelTableSet(t.get(), "one more", "v", 1);
    EXPECT_EQ(t->bucketCount, c.bucketsAfter);
    EXPECT_EQ(t->entryCount, c.keysBefore + 1);
    // Every key is still found after the move, with its value.
    for (unsigned i = 0; i < c.keysBefore; ++i)
      EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), ("k" + std::to_string(i)).c_str())), "v");
    // Walking the table also shows an entry lost or linked twice by the move, which entryCount
    // alone would not.
    EXPECT_EQ(keysOf(t.get()).size(), c.keysBefore + 1);
  }
}

TEST(KelTable, TheLargestSizeOnlyLengthensItsBuckets)
{
  TablePtr t = stringTable(9); // above 8 is taken as 8
  ASSERT_EQ(t->sizeIndex, 8u);
  ASSERT_EQ(t->bucketCount, 64007u);
  // 40000 is well past half of 64007 (32003), where a smaller size would have grown.
  for (int i = 0; i < 40000; ++i)
    kelTableSet(t.get(), std::to_string(i).c_str(), "x", 0);
  EXPECT_EQ(t->bucketCount, 64007u);
  EXPECT_EQ(t->entryCount, 40000u);
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "39999")), "x");
}

TEST(KelTable, KeysWithTheSameHashStayTwoEntries)
{
  // An ASSERT, since without equal hashes the rest would not test a collision: 66 * 31 + 66 is
  // also 2112.
  ASSERT_EQ(kelTableHashString("Aa"), kelTableHashString("BB"));
  TablePtr t = stringTable();
  kelTableSet(t.get(), "Aa", "first", 1);
  kelTableSet(t.get(), "BB", "second", 1);
  EXPECT_EQ(t->entryCount, 2u);
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "Aa")), "first");
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "BB")), "second");
  // Same bucket: iteration keeps insertion order.
  EXPECT_EQ(keysOf(t.get()), (std::vector<std::string>{"Aa", "BB"}));
  // "Aa" comes first in the shared bucket, so removing it must leave "BB" reachable behind it.
  kelTableRemove(t.get(), "Aa");
  EXPECT_EQ(kelTableGet(t.get(), "Aa"), nullptr);
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "BB")), "second");
}

TEST(KelTable, PointerKeysCompareByAddress)
{
  TablePtr t(kelTableCreateDefault(KEL_TABLE_POINTER_KEYS));
  // Two arrays, because equal string literals may share one address and would then be a single
  // key.
  char a[] = "same", b[] = "same";
  int x = 1, y = 2;
  kelTableSet(t.get(), a, &x, 0);
  kelTableSet(t.get(), b, &y, 0);
  EXPECT_EQ(t->entryCount, 2u);
  EXPECT_EQ(kelTableGet(t.get(), a), &x);
  EXPECT_EQ(kelTableGet(t.get(), b), &y);
  kelTableRemove(t.get(), a);
  EXPECT_EQ(kelTableGet(t.get(), a), nullptr);
  EXPECT_EQ(kelTableGet(t.get(), b), &y);
  // A pointer table grows like a string table.
  std::vector<int> many(60);
  // With the entry left for b this makes 61, more than the 51 that 101 buckets take and fewer than
  // the 201 that 401 take. The vector is not resized afterwards, so the element addresses stay
  // valid as keys.
  for (int& m : many)
    kelTableSet(t.get(), &m, &m, 0);
  EXPECT_EQ(t->bucketCount, 401u);
  for (int& m : many)
    EXPECT_EQ(kelTableGet(t.get(), &m), &m);
}

TEST(KelTable, CopiesAndPointers)
{
  TablePtr t = stringTable();
  char caller[] = "mutable";
  // The last argument chooses how the value is held: 0 stores the caller's pointer, 1 stores a
  // copy of the text. Changing caller afterwards shows through the first only.
  kelTableSet(t.get(), "kept", caller, 0);
  kelTableSet(t.get(), "copied", caller, 1);
  caller[0] = 'M';
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "kept")), "Mutable");
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "copied")), "mutable");

  // An equal copied text keeps the first copy; a different one replaces it.
  void* firstCopy = kelTableGet(t.get(), "copied");
  kelTableSet(t.get(), "copied", "mutable", 1);
  // A pointer obtained earlier from kelTableGet therefore survives storing the same text again.
  EXPECT_EQ(kelTableGet(t.get(), "copied"), firstCopy);
  kelTableSet(t.get(), "copied", "other", 1);
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "copied")), "other");

  // A pointer stored in place of a copy, and a copy in place of a pointer.
  kelTableSet(t.get(), "copied", caller, 0);
  EXPECT_EQ(kelTableGet(t.get(), "copied"), caller);
  kelTableSet(t.get(), "copied", caller, 1);
  // The text matches caller, now "Mutable", so only the address tells a new copy from the pointer
  // stored before.
  EXPECT_NE(kelTableGet(t.get(), "copied"), caller);
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "copied")), "Mutable");
}

TEST(KelTable, StoringTheOwnedCopyAgainKeepsItValid)
{
  TablePtr t = stringTable();
  kelTableSet(t.get(), "k", "value", 1);
  char* own = static_cast<char*>(kelTableGet(t.get(), "k"));
  // The value passed in is the table's own copy; freeing the old value before storing the new one
  // would leave the entry dangling.
  kelTableSet(t.get(), "k", own, 0); // by pointer
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "k")), "value");
  own = static_cast<char*>(kelTableGet(t.get(), "k"));
  kelTableSet(t.get(), "k", own, 1); // as a copy
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "k")), "value");
  // A value pointing into the owned text is read before the old text is freed.
  own = static_cast<char*>(kelTableGet(t.get(), "k"));
  // own + 2 skips "va", so the new copy must be "lue".
  kelTableSet(t.get(), "k", own + 2, 1);
  EXPECT_STREQ(static_cast<char*>(kelTableGet(t.get(), "k")), "lue");
}

TEST(KelTable, NullArgumentsChangeNothing)
{
  TablePtr t = stringTable();
  kelTableSet(nullptr, "k", "v", 1);
  kelTableSet(t.get(), nullptr, "v", 1);
  // A null value for an absent key adds no entry.
  kelTableSet(t.get(), "k", nullptr, 1);
  EXPECT_EQ(t->entryCount, 0u);
  EXPECT_EQ(kelTableGet(nullptr, "k"), nullptr);
  EXPECT_EQ(kelTableGet(t.get(), nullptr), nullptr);
  kelTableRemove(t.get(), "absent");
  kelTableRemove(nullptr, "k");
  kelTableFree(nullptr);
  void* state = nullptr;
  EXPECT_EQ(kelTableNext(t.get(), &state), nullptr); // empty table
  EXPECT_EQ(kelTableGetCurrent(t.get(), state), nullptr);
  // free accepts null, so this holds whether or not the empty iteration allocated a state.
  std::free(state);
  EXPECT_EQ(kelTableGetCurrent(nullptr, nullptr), nullptr);
}

TEST(KelTable, IterationVisitsEveryKeyOnceWithItsValue)
{
  // Starting from 31 buckets, 100 keys pass through 101 and end in 401, so the walk runs over a
  // table that has moved twice.
  TablePtr t = stringTable(0);
  std::map<std::string, std::string> expected;
  for (int i = 0; i < 100; ++i)
  {
    std::string k = "key" + std::to_string(i);
    expected[k] = "v" + std::to_string(i);
    kelTableSet(t.get(), k.c_str(), expected[k].c_str(), 1);
  }
  std::map<std::string, std::string> seen;
  void* state = nullptr;
  for (void* k = kelTableNext(t.get(), &state); k; k = kelTableNext(t.get(), &state))
  {
    std::string key(static_cast<const char*>(k));
    // Checked before storing, because the map would silently overwrite a key visited twice.
    EXPECT_EQ(seen.count(key), 0u);
    // The value belongs to the key that the last kelTableNext returned with this same state.
    seen[key] = static_cast<const char*>(kelTableGetCurrent(t.get(), state));
  }
  std::free(state);
  EXPECT_EQ(seen, expected);

  // An iteration left early is freed by the caller.
  state = nullptr;
  EXPECT_NE(kelTableNext(t.get(), &state), nullptr);
  std::free(state);
}

// Leading digits count and the rest is ignored, so "32px" gives 32. Both an absent attribute and
// text without a number give 0, so the result does not tell them apart.
TEST(KelTable, WidthAndHeightAttributes)
{
  TablePtr t = stringTable();
  EXPECT_EQ(kelTableGetWidth(t.get()), 0);
  kelTableSet(t.get(), "WIDTH", "256", 1);
  kelTableSet(t.get(), "HEIGHT", "32px", 1);
  EXPECT_EQ(kelTableGetWidth(t.get()), 256);
  EXPECT_EQ(kelTableGetHeight(t.get()), 32);
  kelTableSet(t.get(), "HEIGHT", "tall", 1);
  EXPECT_EQ(kelTableGetHeight(t.get()), 0);
}
