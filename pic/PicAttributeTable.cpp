/*
 * Keeps typed values under text names in a fixed array of buckets, each entry holding its own
 * copies of name and data. set() builds the new entry in full before it touches a chain, so a
 * failure leaves the table as it was. get() and getAt() hand out the table's own block, which is
 * good until that entry is replaced, removed or cleared. The same array has a second form,
 * addressed by index without hashing, in which entryCount_ starts as the number of slots; setAt()
 * and getAt() belong to it.
 */
#include "PicAttributeTable.h"

#include "PicBase.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

PicAttribute *makeEntry(const char *name, int dataType, int count, const void *data) {
  int itemSize = picDataTypeSize(dataType);
  // The size is tested for zero before it divides. The last test keeps the byte total within an
  // int: with items of 4 bytes, count may reach 536870911.
  if (!name || itemSize == 0 || count < 0 || count > INT_MAX / itemSize) return nullptr;
  size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(itemSize);
  auto *e = static_cast<PicAttribute *>(std::malloc(sizeof(PicAttribute)));
  if (!e) return nullptr;
  size_t nameLen = std::strlen(name);
  e->name = static_cast<char *>(std::malloc(nameLen + 1));
  // A zero-length block still gets an address, so that get() can tell "present" from "absent".
  e->data = std::malloc(bytes > 0 ? bytes : 1);
  if (!e->name || !e->data) {
    // Either pointer may be null here, which free() accepts.
    std::free(e->name);
    std::free(e->data);
    std::free(e);
    return nullptr;
  }
  std::memcpy(e->name, name, nameLen + 1);
  if (data && bytes > 0)
    std::memcpy(e->data, data, bytes);
  else
    std::memset(e->data, 0, bytes > 0 ? bytes : 1);
  e->dataType = dataType;
  e->count = count;
  e->next = nullptr;
  return e;
}

void freeEntry(PicAttribute *e) {
  std::free(e->name);
  std::free(e->data);
  std::free(e);
}

} // namespace

PicAttributeTable::PicAttributeTable(int buckets) : PicAttributeTable(buckets, false) {}

PicAttributeTable::PicAttributeTable(int slots, bool arrayForm) {
  if (slots <= 0) slots = arrayForm ? 0 : DEFAULT_BUCKETS;
  if (slots > 0) buckets_ = static_cast<PicAttribute **>(std::calloc(slots, sizeof(PicAttribute *)));
  // Without memory for the buckets the count becomes 0, and the methods then treat the table as
  // empty instead of reaching into a null array.
  bucketCount_ = buckets_ ? slots : 0;
  entryCount_ = arrayForm ? bucketCount_ : 0;
}

PicAttributeTable *PicAttributeTable::createArray(int slots) {
  // Null when the object itself cannot be allocated; when only its slots cannot, the caller gets a
  // table with none. The caller deletes the result.
  return new (std::nothrow) PicAttributeTable(slots, true);
}

PicAttributeTable::~PicAttributeTable() {
  clear();
  std::free(buckets_);
}

// "AB" gives 65 * 31 + 66 = 2081, and 2081 % 101 is bucket 61. Callers rule out a bucket count of
// 0 first, as it would be the divisor.
int PicAttributeTable::bucketOf(const char *name) const {
  unsigned int h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; p++)
    h = (h * 31 + *p) & 0xFFFF;
  return static_cast<int>(h % static_cast<unsigned int>(bucketCount_));
}

int PicAttributeTable::set(const char *name, int dataType, int count, const void *data) {
  if (bucketCount_ == 0 || !name) return 0;
  // The copy is made before an old entry is freed, so data may point into the very entry being
  // replaced.
  PicAttribute *fresh = makeEntry(name, dataType, count, data);
  if (!fresh) return 0;
  PicAttribute **link = &buckets_[bucketOf(name)];
  for (PicAttribute *e = *link; e; link = &e->next, e = e->next) {
    if (picStrEqual(e->name, name)) {
      // Take the old entry's place in the chain, so that its neighbours stay where they are.
      fresh->next = e->next;
      *link = fresh;
      freeEntry(e);
      return 1;
    }
  }
  int b = bucketOf(name);
  // New names go to the head of the chain, so a walk meets the latest addition to a bucket first.
  fresh->next = buckets_[b];
  buckets_[b] = fresh;
  entryCount_++;
  return 1;
}

void PicAttributeTable::unset(const char *name) {
  if (entryCount_ == 0 || bucketCount_ == 0 || !name) return;
  // link is the pointer that leads to e, either the bucket head or the previous entry's next, so
  // the first entry needs no special case.
  PicAttribute **link = &buckets_[bucketOf(name)];
  for (PicAttribute *e = *link; e; link = &e->next, e = e->next) {
    if (picStrEqual(e->name, name)) {
      *link = e->next;
      freeEntry(e);
      entryCount_--;
      return;
    }
  }
}

void *PicAttributeTable::get(const char *name, int *dataType, int *count) const {
  if (entryCount_ == 0 || bucketCount_ == 0 || !name) return nullptr;
  for (PicAttribute *e = buckets_[bucketOf(name)]; e; e = e->next) {
    if (picStrEqual(e->name, name)) {
      if (dataType) *dataType = e->dataType;
      if (count) *count = e->count;
      return e->data;
    }
  }
  return nullptr;
}

void PicAttributeTable::clear() {
  // Every chain is freed whatever the count says, so that nothing can leak.
  for (int b = 0; b < bucketCount_; b++) {
    PicAttribute *e = buckets_[b];
    while (e) {
      PicAttribute *next = e->next;
      freeEntry(e);
      e = next;
    }
    buckets_[b] = nullptr;
  }
  entryCount_ = 0;
}

// index numbers the entries met, not the buckets: entries in buckets 4 and 9 are given 0 and 1.
// e->next is read after the visitor returns, so a visitor must not free the entry it was called
// for.
void PicAttributeTable::forEach(void *user, PicAttributeVisitor visitor) const {
  if (entryCount_ == 0 || !visitor) return;
  int index = 0;
  for (int b = 0; b < bucketCount_; b++) {
    for (PicAttribute *e = buckets_[b]; e; e = e->next) {
      if (visitor(user, index, e->name, e->dataType, e->count, e->data) == 0) return;
      index++;
    }
    if (index >= entryCount_) return;
  }
}

namespace {
// Answers 1 whatever set() returned, so an entry that cannot be made is skipped and the rest still
// copied.
int copyVisitor(void *user, int, const char *name, int dataType, int count, const void *data) {
  static_cast<PicAttributeTable *>(user)->set(name, dataType, count, data);
  return 1;
}
int copyAtVisitor(void *user, int index, const char *name, int dataType, int count,
                  const void *data) {
  static_cast<PicAttributeTable *>(user)->setAt(index, name, dataType, count, data);
  return 1;
}
} // namespace

void PicAttributeTable::copyFrom(const PicAttributeTable &other) {
  // Copying onto itself would have set() free the entry that forEach() is standing on. Otherwise
  // this merges: names found only in the target stay.
  if (&other == this) return;
  other.forEach(this, copyVisitor);
}

void PicAttributeTable::setAt(int index, const char *name, int dataType, int count,
                              const void *data) {
  if (index < 0 || index >= entryCount_ || index >= bucketCount_) return;
  PicAttribute *fresh = makeEntry(name, dataType, count, data);
  if (!fresh) return;
  if (buckets_[index]) freeEntry(buckets_[index]);
  // makeEntry() left next null, so a slot is a chain of one, and clear() and forEach() handle it
  // like any bucket.
  buckets_[index] = fresh;
}

void *PicAttributeTable::getAt(int index, const char **nameOut, int *dataType, int *count) const {
  // An empty slot answers null and leaves the output arguments unwritten.
  if (entryCount_ == 0 || index < 0 || index >= bucketCount_ || !buckets_[index]) return nullptr;
  PicAttribute *e = buckets_[index];
  if (nameOut) *nameOut = e->name;
  if (dataType) *dataType = e->dataType;
  if (count) *count = e->count;
  return e->data;
}

void PicAttributeTable::copyAtFrom(const PicAttributeTable &other) {
  if (&other == this) return;
  other.forEach(this, copyAtVisitor);
}

void picAttributesCopy(const PicAttributeTable *source, PicAttributeTable *target) {
  if (source && target) target->copyFrom(*source);
}
