// KelTable: chained hash table with prime bucket counts that grows at half load.
#include "KelTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const unsigned kelTableSizes[9] = {31, 101, 401, 1601, 4001, 8009, 16001, 32003, 64007};

namespace
{

const unsigned kMaxSizeIndex = 8;
const unsigned kBucketStep = 5;

struct IterState
{
  unsigned bucket;
  unsigned entry;
  int started;
};

char* copyTextTable(const void* text)
{
  size_t n = std::strlen(static_cast<const char*>(text)) + 1;
  char* c = static_cast<char*>(std::malloc(n));
  if (c)
    std::memcpy(c, text, n);
  return c;
}

uintptr_t hashOf(const KelTable* t, const void* key)
{
  if (t->keyKind == KEL_TABLE_STRING_KEYS)
    return kelTableHashString(static_cast<const char*>(key));
  return reinterpret_cast<uintptr_t>(key);
}

bool sameKey(const KelTable* t, const KelTableEntry& e, const void* key, uintptr_t hash)
{
  if (t->keyKind == KEL_TABLE_STRING_KEYS)
    return e.hash == hash && std::strcmp(static_cast<const char*>(e.key), static_cast<const char*>(key)) == 0;
  return e.key == key;
}

// Finds the key: its bucket, and its index there (the bucket's count when absent).
KelTableBucket* find(KelTable* t, const void* key, unsigned* index, uintptr_t* hash)
{
  uintptr_t h = hashOf(t, key);
  KelTableBucket* b = &t->buckets[h % t->bucketCount];
  unsigned i = 0;
  while (i < b->count && !sameKey(t, b->entries[i], key, h))
    ++i;
  *index = i;
  *hash = h;
  return b;
}

// Appends an entry to a bucket, growing it by five entries when full. False when out of memory.
bool append(KelTableBucket* b, const KelTableEntry& entry)
{
  if (b->count == b->capacity)
  {
    void* grown = std::realloc(b->entries, (b->capacity + kBucketStep) * sizeof(KelTableEntry));
    if (!grown)
      return false;
    b->entries = static_cast<KelTableEntry*>(grown);
    b->capacity += kBucketStep;
  }
  b->entries[b->count++] = entry;
  return true;
}

void freeEntry(const KelTable* t, KelTableEntry& e)
{
  if (t->keyKind == KEL_TABLE_STRING_KEYS)
    std::free(e.key);
  if (e.owned)
    std::free(e.value);
}

// Moves every entry into a table of the next size. A table that cannot get its new buckets
// keeps its size: it stays correct, only its buckets get longer.
void grow(KelTable* t)
{
  unsigned newIndex = t->sizeIndex + 1;
  unsigned newCount = kelTableSizes[newIndex];
  KelTableBucket* nb = static_cast<KelTableBucket*>(std::calloc(newCount, sizeof(KelTableBucket)));
  if (!nb)
    return;
  for (unsigned i = 0; i < t->bucketCount; ++i)
  {
    KelTableBucket& b = t->buckets[i];
    for (unsigned j = 0; j < b.count; ++j)
    {
      KelTableEntry e = b.entries[j];
      e.hash = hashOf(t, e.key);
      if (!append(&nb[e.hash % newCount], e))
      {
        // Out of memory half-way: undo by keeping the old buckets, whose entries are intact.
        for (unsigned k = 0; k < newCount; ++k)
          std::free(nb[k].entries);
        std::free(nb);
        return;
      }
    }
  }
  for (unsigned i = 0; i < t->bucketCount; ++i)
    std::free(t->buckets[i].entries);
  std::free(t->buckets);
  t->buckets = nb;
  t->bucketCount = newCount;
  t->sizeIndex = newIndex;
}

} // namespace

uint32_t kelTableHashString(const char* key)
{
  uint32_t h = 0;
  for (const signed char* p = reinterpret_cast<const signed char*>(key); *p; ++p)
    h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(*p));
  return h;
}

KelTable* kelTableCreate(int keyKind, unsigned sizeIndex)
{
  if (sizeIndex > kMaxSizeIndex)
    sizeIndex = kMaxSizeIndex;
  KelTable* t = static_cast<KelTable*>(std::malloc(sizeof(KelTable)));
  if (!t)
    return nullptr;
  t->bucketCount = kelTableSizes[sizeIndex];
  t->entryCount = 0;
  t->sizeIndex = sizeIndex;
  t->keyKind = keyKind;
  t->buckets = static_cast<KelTableBucket*>(std::calloc(t->bucketCount, sizeof(KelTableBucket)));
  if (!t->buckets)
  {
    std::free(t);
    return nullptr;
  }
  return t;
}

KelTable* kelTableCreateDefault(int keyKind)
{
  return kelTableCreate(keyKind, 1);
}

void kelTableFree(KelTable* t)
{
  if (!t)
    return;
  for (unsigned i = 0; i < t->bucketCount; ++i)
  {
    KelTableBucket& b = t->buckets[i];
    for (unsigned j = 0; j < b.count; ++j)
      freeEntry(t, b.entries[j]);
    std::free(b.entries);
  }
  std::free(t->buckets);
  std::free(t);
}

void kelTableSet(KelTable* t, const void* key, const void* value, int copy)
{
  if (!t || !key || !value)
    return;
  unsigned i;
  uintptr_t h;
  KelTableBucket* b = find(t, key, &i, &h);
  if (i < b->count)
  {
    KelTableEntry& e = b->entries[i];
    // An owned copy stored again, by pointer or as a copy of an equal text, stays as it is:
    // freeing it here would leave the entry pointing at freed memory.
    if (e.owned && (e.value == value ||
                    (copy && std::strcmp(static_cast<const char*>(e.value), static_cast<const char*>(value)) == 0)))
      return;
    if (!e.owned && !copy && e.value == value)
      return;
    // The new value is made before the old one is freed, so a value that points into the old
    // text is still readable while it is copied.
    void* nv = copy ? copyTextTable(value) : const_cast<void*>(value);
    if (!nv)
      return;
    if (e.owned)
      std::free(e.value);
    e.value = nv;
    e.owned = copy ? 1 : 0;
    return;
  }

  if (t->entryCount > 0 && t->sizeIndex < kMaxSizeIndex && t->bucketCount / t->entryCount < 2)
  {
    grow(t);
    b = find(t, key, &i, &h);
  }
  KelTableEntry e;
  e.owned = copy ? 1 : 0;
  e.hash = h;
  e.key = t->keyKind == KEL_TABLE_STRING_KEYS ? copyTextTable(key) : const_cast<void*>(key);
  e.value = copy ? copyTextTable(value) : const_cast<void*>(value);
  if (!e.key || !e.value || !append(b, e))
  {
    freeEntry(t, e);
    return;
  }
  ++t->entryCount;
}

void kelTableRemove(KelTable* t, const void* key)
{
  if (!t || !key)
    return;
  unsigned i;
  uintptr_t h;
  KelTableBucket* b = find(t, key, &i, &h);
  if (i >= b->count)
    return;
  freeEntry(t, b->entries[i]);
  std::memmove(&b->entries[i], &b->entries[i + 1], (b->count - i - 1) * sizeof(KelTableEntry));
  --b->count;
  --t->entryCount;
}

void* kelTableGet(KelTable* t, const void* key)
{
  if (!t || !key)
    return nullptr;
  unsigned i;
  uintptr_t h;
  KelTableBucket* b = find(t, key, &i, &h);
  return i < b->count ? b->entries[i].value : nullptr;
}

void* kelTableNext(KelTable* t, void** state)
{
  if (!t || !state)
    return nullptr;
  IterState* s = static_cast<IterState*>(*state);
  if (!s)
  {
    s = static_cast<IterState*>(std::malloc(sizeof(IterState)));
    if (!s)
      return nullptr;
    s->bucket = 0;
    s->entry = 0;
    s->started = 0;
    *state = s;
  }
  else if (s->started)
    ++s->entry;
  s->started = 1;
  while (s->bucket < t->bucketCount && s->entry >= t->buckets[s->bucket].count)
  {
    ++s->bucket;
    s->entry = 0;
  }
  if (s->bucket >= t->bucketCount)
    return nullptr;
  return t->buckets[s->bucket].entries[s->entry].key;
}

void* kelTableGetCurrent(KelTable* t, void* state)
{
  if (!t || !state)
    return nullptr;
  IterState* s = static_cast<IterState*>(state);
  if (!s->started || s->bucket >= t->bucketCount || s->entry >= t->buckets[s->bucket].count)
    return nullptr;
  return t->buckets[s->bucket].entries[s->entry].value;
}

void kelTableOpen() {}

void kelTableClose() {}

int kelTableGetWidth(KelTable* t)
{
  int v = 0;
  const char* s = static_cast<const char*>(kelTableGet(t, "WIDTH"));
  if (!s || std::sscanf(s, "%d", &v) != 1)
    return 0;
  return v;
}

int kelTableGetHeight(KelTable* t)
{
  int v = 0;
  const char* s = static_cast<const char*>(kelTableGet(t, "HEIGHT"));
  if (!s || std::sscanf(s, "%d", &v) != 1)
    return 0;
  return v;
}
