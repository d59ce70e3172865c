#include "PicDriverSupport.h"

#include "PicAttributeTable.h"
#include "PicBase.h"
#include "PicBinaryFile.h"

#include <cstdint>
#include <cstring>
#include <string>

const char *picTextAttribute(const PicAttributeTable *table, const char *name, int *count) {
  int type = -1, n = 0;
  auto *text = static_cast<const char *>(table ? table->get(name, &type, &n) : nullptr);
  if (!text || type != PIC_BYTE || n <= 0)
    return nullptr;
  if (count)
    *count = n;
  return text;
}

namespace {

// The first value of the attribute, as a double: false when absent or not numeric.
bool firstValue(const PicAttributeTable *table, const char *name, double *value) {
  int type = -1, n = 0;
  const void *data = table ? table->get(name, &type, &n) : nullptr;
  if (!data || n <= 0)
    return false;
  switch (type) {
  case PIC_BYTE:
    *value = *static_cast<const uint8_t *>(data);
    return true;
  case PIC_USHORT: {
    uint16_t v;
    std::memcpy(&v, data, sizeof v);
    *value = v;
    return true;
  }
  case PIC_INT: {
    int32_t v;
    std::memcpy(&v, data, sizeof v);
    *value = v;
    return true;
  }
  case PIC_FLOAT:
  case PIC_CFLOAT: {
    float v;
    std::memcpy(&v, data, sizeof v);
    *value = v;
    return true;
  }
  default:
    return false;
  }
}

} // namespace

double picNumberAttribute(const PicAttributeTable *table, const char *name, double fallback) {
  double v = 0;
  return firstValue(table, name, &v) ? v : fallback;
}

int picHasNumberAttribute(const PicAttributeTable *table, const char *name) {
  double v = 0;
  return firstValue(table, name, &v) ? 1 : 0;
}

void picSetTextAttribute(PicAttributeTable *table, const char *name, const char *text, int length) {
  std::string copy(text, static_cast<size_t>(length));
  table->set(name, PIC_BYTE, length + 1, copy.c_str());
}

int picWriteTextLine(PicBinaryFile *f, const char *text, int count) {
  int n = 0;
  while (n < count - 1 && text[n] != '\0' && text[n] != '\r' && text[n] != '\n')
    n++;
  if (n == 0)
    return 1;
  return picBinWrite(f, const_cast<char *>(text), n, 1) == n ? 1 : 0;
}

int picReadByte(PicBinaryFile *f, int *byte) {
  unsigned char c;
  if (picBinRead(f, &c, 1, 1) != 1)
    return 0;
  *byte = c;
  return 1;
}

int picRead16(PicBinaryFile *f, int *value) {
  uint16_t v;
  if (picBinRead(f, &v, 1, 2) != 1)
    return 0;
  *value = v;
  return 1;
}

int picRead32(PicBinaryFile *f, long long *value) {
  uint32_t v;
  if (picBinRead(f, &v, 1, 4) != 1)
    return 0;
  *value = v;
  return 1;
}

int picWrite8(PicBinaryFile *f, int value) {
  unsigned char v = static_cast<unsigned char>(value);
  return picBinWrite(f, &v, 1, 1) == 1 ? 1 : 0;
}

int picWrite16(PicBinaryFile *f, int value) {
  uint16_t v = static_cast<uint16_t>(value);
  return picBinWrite(f, &v, 1, 2) == 1 ? 1 : 0;
}

int picWrite32(PicBinaryFile *f, long long value) {
  uint32_t v = static_cast<uint32_t>(value);
  return picBinWrite(f, &v, 1, 4) == 1 ? 1 : 0;
}

int picWriteBytes(PicBinaryFile *f, const void *bytes, int count) {
  return count <= 0 || picBinWrite(f, const_cast<void *>(bytes), count, 1) == count ? 1 : 0;
}

int picWriteZeros(PicBinaryFile *f, int count) {
  static const unsigned char zeros[64] = {};
  for (; count > 0; count -= 64)
    if (!picWriteBytes(f, zeros, count < 64 ? count : 64))
      return 0;
  return 1;
}
