// Helpers of the PNG, JPEG and GIF tests: images written and read through the library, peer
// programs run on the files, and netpbm output parsed.
#pragma once

#include "PicDriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

inline std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// One value of a tag as exiftool prints it with -n (numbers as numbers).
inline std::string exifTool(const std::string &path, const std::string &tag) {
  return trimmed(runCommand("exiftool -n -s -s -s -" + tag + " " + shellQuoted(path) + " 2>/dev/null"));
}

// Writes whole images into a file of the given format; each image with its own attributes.
inline int saveImages(const std::string &path, const char *format,
                      const std::vector<PicImage *> &images, const char *compression = nullptr) {
  int error = -1;
  PicFile *f = picFileCreate(path.c_str(), format, &error);
  if (!f) return error;
  picFileSetCompression(f, compression);
  int status = PIC_OK;
  for (PicImage *image : images) {
    f->attributes->clear();
    status = picFileSaveImage(f, image);
    if (status != PIC_OK) break;
  }
  picFileClose(f);
  return status;
}

// A top-down image of one plane (or packed planes) filled from the given bytes.
inline PicImage *imageOf(int width, int height, int mode, int type,
                         const std::vector<unsigned char> &bytes) {
  PicImage *image = picImageCreate(width, height, mode | PIC_TOPDOWN, type);
  if (image && !bytes.empty()) std::memcpy(image->planes[0], bytes.data(), std::min<size_t>(bytes.size(), image->size));
  return image;
}

inline std::vector<unsigned char> imageBytes(const PicImage *image) {
  return std::vector<unsigned char>(image->planes[0], image->planes[0] + image->size);
}

// Reads image index of a file in its own colour space and data type, top line first and the
// components of a pixel side by side; *status gets the read's result.
inline PicImage *readPacked(const std::string &path, int index = 0, int *status = nullptr,
                            bool bitmap = false) {
  int error = -1;
  PicFile *f = picFileOpen(path.c_str(), &error);
  if (status) *status = error;
  if (!f) return nullptr;
  int w, h, mode, type;
  error = picFileReadInfo(f, index, &w, &h, &mode, &type);
  PicImage *image = nullptr;
  if (error == PIC_OK) {
    int space = bitmap ? picBitmapSpace(mode) : (mode & PIC_SPACE_MASK);
    int flags = PIC_TOPDOWN | (picPlaneCount(space | (mode & PIC_ALPHA)) > 1 ? PIC_PACKED : 0) |
                (mode & PIC_ALPHA);
    image = picImageCreate(w, h, space | flags, bitmap ? PIC_BYTE : type);
    picAttributesCopy(f->attributes, image->attributes);
    error = picFileReadPixels(f, image->planes[0], bitmap ? 1 : 0, flags);
    if ((space == PIC_MAP) && image->palette) {
      std::memcpy(image->palette, f->palette, sizeof f->palette);
      image->paletteCount = f->paletteCount;
    }
  }
  if (status) *status = error;
  picFileClose(f);
  return image;
}

// Attribute access for expectations.
inline std::string textAttribute(const PicImage *image, const char *name) {
  int type = -1, count = 0;
  const char *data = static_cast<const char *>(picImageGetAttribute(image, name, &type, &count));
  if (!data || type != PIC_BYTE) return "<none>";
  return std::string(data, picStrLengthMax(data, count));
}

inline double numberAttribute(const PicImage *image, const char *name, int index = 0) {
  int type = -1, count = 0;
  const void *data = picImageGetAttribute(image, name, &type, &count);
  if (!data || index >= count) return -12345;
  switch (type) {
  case PIC_BYTE: return static_cast<const unsigned char *>(data)[index];
  case PIC_USHORT: return static_cast<const uint16_t *>(data)[index];
  case PIC_INT: return static_cast<const int32_t *>(data)[index];
  case PIC_FLOAT: return static_cast<const float *>(data)[index];
  default: return -12345;
  }
}

inline int attributeCount(const PicImage *image, const char *name) {
  int count = -1;
  return picImageGetAttribute(image, name, nullptr, &count) ? count : -1;
}

// Progress callback that asks to stop at the second step.
inline int stopAtSecondStep(int, void *user, const char *, int permille) {
  int *steps = static_cast<int *>(user);
  if (permille >= 0 && permille <= 1000) ++*steps;
  return *steps >= 2 ? 0 : 1;
}

// A stop asked by the progress callback ends writing and reading the image with PIC_E_ABORTED.
inline void expectStopsWhenAsked(PicImage *image, const char *format, const std::string &path) {
  int steps = 0;
  PicCounterCallback saved = picCounterSetCallback(&steps, stopAtSecondStep);
  EXPECT_EQ(saveImages(path, format, {image}), PIC_E_ABORTED);
  picCounterSetCallback(nullptr, nullptr);
  ASSERT_EQ(saveImages(path, format, {image}), PIC_OK);
  steps = 0;
  picCounterSetCallback(&steps, stopAtSecondStep);
  int status = -1;
  PicImage *back = readPacked(path, 0, &status);
  picCounterSetCallback(nullptr, saved);
  EXPECT_EQ(status, PIC_E_ABORTED);
  picImageDestroy(back);
}

// A large, highly compressed file made by convert (one colour) passes the size check and reads.
inline void expectHighlyCompressedFileReads(const std::string &name, const std::string &options) {
  std::string path = tempPath(name);
  runCommand("/usr/bin/convert " + options + " " + shellQuoted(path));
  int status = -1;
  PicFile *f = picFileOpen(path.c_str(), &status);
  ASSERT_NE(f, nullptr) << name;
  int w = 0, h = 0, mode = 0, type = 0;
  ASSERT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), PIC_OK) << name;
  std::vector<unsigned char> pixels(static_cast<size_t>(picImageDataSize(w, h, mode, type)));
  EXPECT_EQ(picFileReadPixels(f, pixels.data(), 0, -1), PIC_OK) << name;
  picFileClose(f);
}

// Describing and reading the image a second time in the same open file gives the same pixels.
inline void expectReadsTwice(const std::string &path) {
  PicFile *f = picFileOpen(path.c_str(), nullptr);
  ASSERT_NE(f, nullptr) << path;
  std::vector<std::vector<unsigned char>> reads;
  for (int pass = 0; pass < 2; pass++) {
    int w = 0, h = 0, mode = 0, type = 0;
    ASSERT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), PIC_OK) << path;
    std::vector<unsigned char> pixels(static_cast<size_t>(picImageDataSize(w, h, mode, type)));
    EXPECT_EQ(picFileReadPixels(f, pixels.data(), 0, -1), PIC_OK) << path;
    reads.push_back(pixels);
  }
  // A description without its pixels, then the pixels of a new description.
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  std::vector<unsigned char> third(reads[0].size());
  EXPECT_EQ(picFileReadPixels(f, third.data(), 0, -1), PIC_OK);
  picFileClose(f);
  EXPECT_EQ(reads[0], reads[1]) << path;
  EXPECT_EQ(reads[0], third) << path;
}
