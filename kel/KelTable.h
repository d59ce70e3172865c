// KelTable: the toolkit's hash table. It holds every element's attributes and every registry
// (callbacks, handle names, control classes, native windows). Keys are either texts or pointers;
// values are either private copies of texts (owned by the table) or the caller's pointers.
#pragma once

#include <cstdint>

enum
{
  KEL_TABLE_POINTER_KEYS = 10, // elements, native windows
  KEL_TABLE_STRING_KEYS = 11   // attribute, callback, handle and class names
};

struct KelTableEntry
{
  int owned;      // 1: the table owns a private copy of the value text and frees it
  uintptr_t hash; // string keys: the key's hash; pointer keys: the pointer's value
  void* key;      // string keys: a private copy of the key text; pointer keys: the pointer
  void* value;
};

struct KelTableBucket
{
  unsigned count;    // entries in use
  unsigned capacity; // entries allocated (grown 5 at a time)
  KelTableEntry* entries;
};

struct KelTable
{
  unsigned bucketCount;
  unsigned entryCount;
  unsigned sizeIndex; // 0 to 8, into the prime sizes 31 ... 64007
  int keyKind;        // KEL_TABLE_STRING_KEYS or KEL_TABLE_POINTER_KEYS
  KelTableBucket* buckets;
};

// The bucket counts of the nine table sizes.
extern const unsigned kelTableSizes[9];

// The hash of a string key: h = h * 31 + b over the bytes taken as signed chars, modulo 2^32.
uint32_t kelTableHashString(const char* key);

KelTable* kelTableCreate(int keyKind, unsigned sizeIndex);
KelTable* kelTableCreateDefault(int keyKind); // 101 buckets
void kelTableFree(KelTable* table);

// copy 1 stores a private copy of the value text, 0 keeps the pointer. Null table, key or value:
// nothing happens (removal is kelTableRemove).
void kelTableSet(KelTable* table, const void* key, const void* value, int copy);
void kelTableRemove(KelTable* table, const void* key);
void* kelTableGet(KelTable* table, const void* key);

// Iteration: *state is null before the first call, which creates it; the caller frees it with
// free() afterwards, whether or not the iteration ran to its end. Returns the next key or null.
void* kelTableNext(KelTable* table, void** state);
void* kelTableGetCurrent(KelTable* table, void* state);

void kelTableOpen();
void kelTableClose();

// "WIDTH" and "HEIGHT" of an attribute table read with "%d"; 0 when absent.
int kelTableGetWidth(KelTable* table);
int kelTableGetHeight(KelTable* table);
