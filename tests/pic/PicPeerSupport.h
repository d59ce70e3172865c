// Helpers of the TIFF, BMP and older-interface tests: images written and read through the
// library with their palette and compression; the peer tools come from the driver helpers.
#pragma once

#include "PicDriverTestSupport.h"

#include <string>
#include <vector>

// One image written through the library; PIC_OK or the first error.
inline int writeImageFile(const std::string &path, const char *format, const char *compression,
                          int w, int h, int mode, int type, const void *data,
                          const std::vector<int> &palette = {},
                          void (*attributes)(PicFile *) = nullptr) {
  return writeImage(path, format, w, h, mode, type, data, compression, [&](PicFile *f) {
    if (!palette.empty()) picFileSetPalette(f, palette.data(), static_cast<int>(palette.size()));
    if (attributes) attributes(f);
  });
}

// An image as read back: the description, the file's compression and palette, the pixels.
struct PicRead {
  int error = -1, mode = 0, type = 0, width = 0, height = 0, paletteCount = 0;
  std::string compression;
  std::vector<int> palette;
  std::vector<unsigned char> data;
};

// Image index of a file in the layout flags given (the file's own when flags is -1), in its
// own data type or as a byte bitmap.
inline PicRead readPicture(const std::string &path, int flags, int asBitmap = 0, int index = 0) {
  PicRead r;
  PicFile *f = picFileOpen(path.c_str(), &r.error);
  if (!f) return r;
  char compression[PIC_TEXT_SIZE];
  picFileGetInfo(f, nullptr, compression, nullptr);
  r.compression = compression;
  r.error = picFileReadInfo(f, index, &r.width, &r.height, &r.mode, &r.type);
  if (r.error == PIC_OK) {
    int space = asBitmap ? picBitmapSpace(r.mode) : (r.mode & PIC_SPACE_MASK);
    int type = asBitmap ? PIC_BYTE : r.type;
    int layout = flags == -1 ? (r.mode & PIC_FLAG_MASK) : flags;
    r.data.assign(static_cast<size_t>(picImageDataSize(r.width, r.height, space | layout, type)), 0);
    r.error = picFileReadPixels(f, r.data.data(), asBitmap, layout);
    r.palette.assign(256, 0);
    picFileGetPalette(f, r.palette.data(), &r.paletteCount);
  }
  picFileClose(f);
  return r;
}

// Every attribute of a table as name -> (type, count, bytes), for comparisons.
struct AttributeValue {
  int type, count;
  std::vector<unsigned char> bytes;
  bool operator==(const AttributeValue &o) const {
    return type == o.type && count == o.count && bytes == o.bytes;
  }
};
