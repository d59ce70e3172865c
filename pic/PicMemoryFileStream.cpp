#include "PicMemoryFileStream.h"

#include <cstdlib>
#include <cstring>

void PicMemoryFileStream::open(const void *desc) {
  desc_ = static_cast<PicMemoryFileDesc *>(const_cast<void *>(desc));
  start_ = desc_ ? static_cast<unsigned char *>(desc_->buffer) : nullptr;
  dataSize_ = capacity_ = (desc_ && desc_->size > 0) ? desc_->size : 0;
  growth_ = desc_ ? desc_->growth : 0;
  pos_ = 0;
  failed_ = 0;
  setByteOrder(picMachineByteOrder());
  mode = 0;
}

void PicMemoryFileStream::create(const void *desc) {
  desc_ = static_cast<PicMemoryFileDesc *>(const_cast<void *>(desc));
  start_ = nullptr;
  capacity_ = (desc_ && desc_->size > 0) ? desc_->size : 0;
  growth_ = desc_ ? desc_->growth : 0;
  dataSize_ = 0;
  if (desc_) {
    if (!desc_->buffer) {
      desc_->buffer = std::malloc(capacity_ > 0 ? static_cast<size_t>(capacity_) : 1);
      if (!desc_->buffer) capacity_ = 0;
    }
    start_ = static_cast<unsigned char *>(desc_->buffer);
  }
  pos_ = 0;
  failed_ = 0;
  setByteOrder(picMachineByteOrder());
  mode = 1;
}

// A written file tells its caller where its data ends: the block past it holds nothing of the
// file, and a caller that opens the descriptor again must not take it for data.
void PicMemoryFileStream::close() {
  if (mode == 1 && desc_ && start_) desc_->size = dataSize_;
}

long long PicMemoryFileStream::read(void *buffer, long long bytes) {
  failed_ = 0;
  if (!start_ || bytes < 0) {
    failed_ = 1;
    return 0;
  }
  if (bytes > dataSize_ - pos_) {
    failed_ = 1;
    bytes = dataSize_ - pos_;
  }
  if (bytes > 0) std::memcpy(buffer, start_ + pos_, static_cast<size_t>(bytes));
  pos_ += bytes;
  return bytes;
}

bool PicMemoryFileStream::grow(long long needed) {
  if (growth_ <= 0) return false;
  long long step = static_cast<long long>(static_cast<double>(capacity_) * growth_ + 0.5);
  long long fresh = capacity_;
  if (step < 1) {
    fresh = needed; // a step that rounds to nothing grows to exactly what is needed
  } else {
    while (fresh < needed) fresh += step;
  }
  void *block = std::realloc(start_, static_cast<size_t>(fresh));
  if (!block) return false; // the old block stays, with its data
  start_ = static_cast<unsigned char *>(block);
  capacity_ = fresh;
  if (desc_) {
    desc_->buffer = block;
    desc_->size = capacity_;
  }
  return true;
}

long long PicMemoryFileStream::write(const void *buffer, long long bytes) {
  failed_ = 0;
  if (!start_ || bytes < 0) {
    failed_ = 1;
    return 0;
  }
  if (bytes > capacity_ - pos_ && !grow(pos_ + bytes)) {
    failed_ = 1;
    bytes = capacity_ - pos_;
  }
  if (bytes > 0) std::memcpy(start_ + pos_, buffer, static_cast<size_t>(bytes));
  if (pos_ + bytes > dataSize_) dataSize_ = pos_ + bytes;
  pos_ += bytes;
  return bytes;
}

// Moves within the capacity; a position past the data makes the data longer, the gap zeroed
// (as a system file reads zeros there), never left as whatever the block held.
void PicMemoryFileStream::moveTo(long long target) {
  failed_ = 0;
  if (!start_ || target < 0 || target > capacity_) {
    failed_ = 1;
    return;
  }
  if (target > dataSize_) {
    std::memset(start_ + dataSize_, 0, static_cast<size_t>(target - dataSize_));
    dataSize_ = target;
  }
  pos_ = target;
}

void PicMemoryFileStream::seekTo(long long offset) { moveTo(offset); }
void PicMemoryFileStream::seekBy(long long offset) { moveTo(pos_ + offset); }
void PicMemoryFileStream::seekFromEnd(long long offset) { moveTo(dataSize_ + offset); }
