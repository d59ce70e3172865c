/*
 * Forwards calls to the parent's stream, shifting absolute positions by origin_. Both streams
 * share one position, so moving either moves the other.
 */
#include "PicSubFileStream.h"

#include "PicBinaryFile.h"

void PicSubFileStream::attach(const void *parent) {
  auto *handle = static_cast<PicBinaryFile *>(const_cast<void *>(parent));
  // A null handle leaves parent_ null; reads then give 0 and failed() gives 1.
  parent_ = handle ? picBinStream(handle) : nullptr;
  origin_ = parent_ ? parent_->tell() : 0;
  setByteOrder(parent_ ? parent_->byteOrder : picMachineByteOrder());
}

void PicSubFileStream::open(const void *parent) {
  attach(parent);
  mode = 0;
}

void PicSubFileStream::create(const void *parent) {
  attach(parent);
  mode = 1;
}

long long PicSubFileStream::read(void *buffer, long long bytes) {
  return parent_ ? parent_->read(buffer, bytes) : 0;
}

long long PicSubFileStream::write(const void *buffer, long long bytes) {
  return parent_ ? parent_->write(buffer, bytes) : 0;
}

long long PicSubFileStream::size() { return parent_ ? parent_->size() : 0; }
int PicSubFileStream::failed() { return parent_ ? parent_->failed() : 1; }

void PicSubFileStream::seekTo(long long offset) {
  // With the part opened at parent position 1000, seekTo(18) goes to 1018 and tell() gives 18.
  if (parent_) parent_->seekTo(origin_ + offset);
}
void PicSubFileStream::seekBy(long long offset) {
  // A relative move is the same distance in both, so origin_ stays out.
  if (parent_) parent_->seekBy(offset);
}
void PicSubFileStream::seekFromEnd(long long offset) {
  if (parent_) parent_->seekFromEnd(offset);
}

long long PicSubFileStream::tell() { return parent_ ? parent_->tell() - origin_ : -1; }
int PicSubFileStream::atEnd() { return parent_ ? parent_->atEnd() : 1; }
