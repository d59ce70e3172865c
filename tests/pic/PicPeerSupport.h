// Helpers of the driver tests: running the peer tools that check our files, reading the
// netpbm files they produce, and writing and reading images through the library.
#pragma once

#include "pic.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// Runs a shell command; its standard output, and its exit status in *status.
inline std::string runCommand(const std::string &command, int *status = nullptr) {
  std::string out;
  if (std::FILE *p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int rc = pclose(p);
    if (status) *status = rc;
  } else if (status) {
    *status = -1;
  }
  return out;
}

inline bool haveTool(const char *path) { return access(path, X_OK) == 0; }

// A netpbm image (P4, P5 or P6) as samples, top line first; PBM bits become 0 black, 1 white.
struct Pnm {
  int width = 0, height = 0, channels = 0, maxval = 0;
  std::vector<int> samples;
  int at(int x, int y, int c) const { return samples[(static_cast<size_t>(y) * width + x) * channels + c]; }
};

inline bool parsePnm(const std::string &bytes, Pnm *pnm) {
  size_t pos = 0;
  auto token = [&]() {
    while (pos < bytes.size()) {
      if (bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') pos++;
      } else if (std::isspace(static_cast<unsigned char>(bytes[pos]))) {
        pos++;
      } else {
        break;
      }
    }
    size_t start = pos;
    while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) pos++;
    return bytes.substr(start, pos - start);
  };
  std::string magic = token();
  if (magic != "P4" && magic != "P5" && magic != "P6") return false;
  pnm->width = std::stoi(token());
  pnm->height = std::stoi(token());
  pnm->maxval = magic == "P4" ? 1 : std::stoi(token());
  pnm->channels = magic == "P6" ? 3 : 1;
  pos++; // the single white space before the raster
  size_t n = static_cast<size_t>(pnm->width) * pnm->height * pnm->channels;
  pnm->samples.assign(n, 0);
  const auto *raw = reinterpret_cast<const unsigned char *>(bytes.data()) + pos;
  size_t available = bytes.size() - pos;
  if (magic == "P4") {
    size_t rowBytes = (static_cast<size_t>(pnm->width) + 7) / 8;
    if (available < rowBytes * pnm->height) return false;
    for (int y = 0; y < pnm->height; y++)
      for (int x = 0; x < pnm->width; x++)
        pnm->samples[static_cast<size_t>(y) * pnm->width + x] =
            (raw[y * rowBytes + x / 8] >> (7 - x % 8)) & 1 ? 0 : 1;
    return true;
  }
  size_t size = pnm->maxval > 255 ? 2 : 1;
  if (available < n * size) return false;
  for (size_t i = 0; i < n; i++)
    pnm->samples[i] = size == 2 ? raw[2 * i] << 8 | raw[2 * i + 1] : raw[i];
  return true;
}

// A tool's netpbm output for a file: "tifftopnm", "bmptopnm" or "convert" (to P5/P6).
inline bool peerPnm(const std::string &command, Pnm *pnm) {
  int status = 0;
  std::string out = runCommand(command + " 2>/dev/null", &status);
  return status == 0 && parsePnm(out, pnm);
}

// One image written through the library; PIC_OK or the first error.
inline int writeImageFile(const std::string &path, const char *format, const char *compression,
                          int w, int h, int mode, int type, const void *data,
                          const std::vector<int> &palette = {},
                          void (*attributes)(PicFile *) = nullptr) {
  int error = 0;
  PicFile *f = picFileCreate(path.c_str(), format, &error);
  if (!f) return error;
  picFileSetCompression(f, compression);
  if (!palette.empty()) picFileSetPalette(f, palette.data(), static_cast<int>(palette.size()));
  if (attributes) attributes(f);
  error = picFileWriteInfo(f, w, h, mode, type);
  if (error == PIC_OK) error = picFileWritePixels(f, data);
  picFileClose(f);
  return error;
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
