/*
 * Reads attributes as numbers or text, checking the type and count that get() reports before the
 * data is used. Returned bytes still belong to the table. Text is kept as PIC_BYTE items with its
 * closing zero counted.
 */
#include "PicAttributeValues.h"

#include "PicAttributeTable.h"
#include "PicBase.h"

#include <cstdint>
#include <cstring>

int picAttributeNumber(const PicAttributeTable *table, const char *name, int index,
                       double *value) {
  int type = 0, count = 0;
  const void *data = table ? table->get(name, &type, &count) : nullptr;
  if (!data || index < 0 || index >= count) return 0;
  double v = 0;
  switch (type) {
  case PIC_BYTE: v = static_cast<const unsigned char *>(data)[index]; break;
  case PIC_USHORT: v = static_cast<const uint16_t *>(data)[index]; break;
  case PIC_INT: v = static_cast<const int32_t *>(data)[index]; break;
  case PIC_FLOAT: v = static_cast<const float *>(data)[index]; break;
  // An item is a pair of floats and only the first is read: index 3 takes float 6.
  case PIC_CFLOAT: v = static_cast<const float *>(data)[2 * index]; break;
  default: return 0;
  }
  if (value) *value = v;
  return 1;
}

int picAttributeCount(const PicAttributeTable *table, const char *name) {
  int count = 0;
  return table && table->get(name, nullptr, &count) ? count : 0;
}

const char *picAttributeBytes(const PicAttributeTable *table, const char *name, int *count) {
  int type = 0, n = 0;
  const void *data = table ? table->get(name, &type, &n) : nullptr;
  if (!data || type != PIC_BYTE) return nullptr;
  if (count) *count = n;
  return static_cast<const char *>(data);
}

int picAttributeTextIs(const PicAttributeTable *table, const char *name, const char *text) {
  int count = 0;
  const char *bytes = picAttributeBytes(table, name, &count);
  if (!bytes) return 0;
  int n = picStrLengthMax(bytes, count);
  // The lengths must match before the bytes are compared, so "ab" does not pass for "abc".
  return n == static_cast<int>(std::strlen(text)) && std::memcmp(bytes, text, n) == 0 ? 1 : 0;
}

void picAttributeSetText(PicAttributeTable *table, const char *name, const char *text) {
  // The closing zero is stored too: "abc" gets a count of 4. table and text must not be null.
  table->set(name, PIC_BYTE, static_cast<int>(std::strlen(text)) + 1, text);
}
