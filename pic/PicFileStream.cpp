/*
 * Converts items between a file's byte order and the machine's, around the raw read and write that
 * a derived stream supplies. setByteOrder compares the two orders and keeps the result in swap,
 * which readItems and writeItems consult on each call: reads swap after the transfer, writes
 * before it.
 */
#include "PicFileStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {
// Negative until the first query, since both order constants are 0 or above.
int machineOrder = -1;

// Reverses the order of the item's n bytes in place.
void reverseBytes(void *item, int n) {
  auto *b = static_cast<unsigned char *>(item);
  std::reverse(b, b + n);
}
} // namespace

int picMachineByteOrder() {
  if (machineOrder < 0) {
    // Only a little-endian machine stores the 1 in the first byte.
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    machineOrder = first == 1 ? PIC_LITTLE_ENDIAN : PIC_BIG_ENDIAN;
  }
  return machineOrder;
}

void picSwap16(void *item) { reverseBytes(item, 2); }

void picSwap32(void *item) { reverseBytes(item, 4); }

void picSwap64(void *item) { reverseBytes(item, 8); }

void picSwapItems(void *buffer, long long count, int itemSize) {
  auto *b = static_cast<unsigned char *>(buffer);
  switch (itemSize) {
  case 2:
    for (long long i = 0; i < count; i++) picSwap16(b + i * 2);
    break;
  case 4:
    for (long long i = 0; i < count; i++) picSwap32(b + i * 4);
    break;
  case 8:
    for (long long i = 0; i < count; i++) picSwap64(b + i * 8);
    break;
  default:
    break;
  }
}

int PicFileStream::setByteOrder(int order) {
  int previous = byteOrder;
  byteOrder = order;
  swap = order != picMachineByteOrder() ? 1 : 0;
  return previous;
}

long long PicFileStream::readItems(void *buffer, long long count, int itemSize) {
  // The division keeps count * itemSize from overflowing.
  if (count <= 0 || itemSize <= 0 || count > LLONG_MAX / itemSize) return 0;
  long long got = read(buffer, count * itemSize);
  if (itemSize != 1 && swap) picSwapItems(buffer, count, itemSize);
  // A partial last item is not counted: 10 bytes of 4-byte items give 2.
  return got < 0 ? 0 : got / itemSize;
}

long long PicFileStream::writeItems(void *buffer, long long count, int itemSize) {
  if (count <= 0 || itemSize <= 0 || count > LLONG_MAX / itemSize) return 0;
  if (itemSize != 1 && swap) picSwapItems(buffer, count, itemSize);
  long long put = write(buffer, count * itemSize);
  return put < 0 ? 0 : put / itemSize;
}
