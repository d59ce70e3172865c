// Helpers of the format drivers' tests: images written and read through the library's entry
// points, and the pictures that outside tools (netpbm, ImageMagick) make of files.
#pragma once

#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }

inline Bytes bytes(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values)
    b.push_back(static_cast<unsigned char>(v));
  return b;
}

inline void append(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

// Little-endian items, as TGA and PCX files hold them.
inline void put16(Bytes &b, int v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

inline int get16(const Bytes &b, size_t at) { return b[at] | b[at + 1] << 8; }

// Sets a text attribute of a file, its terminator counted.
inline void setText(PicFile *f, const char *name, const std::string &text) {
  picFileSetAttribute(f, name, PIC_BYTE, static_cast<int>(text.size()) + 1, text.c_str());
}

// The screen position attributes of a file.
inline void setScreen(PicFile *f, int x, int y) {
  uint16_t xs = static_cast<uint16_t>(x), ys = static_cast<uint16_t>(y);
  picFileSetAttribute(f, "XScreen", PIC_USHORT, 1, &xs);
  picFileSetAttribute(f, "YScreen", PIC_USHORT, 1, &ys);
}

// What a format's checkWritable answers for a compression, colour mode and data type.
struct WritableCase {
  const char *compression;
  int mode, type, expected;
};

inline void expectWritable(const char *format, std::initializer_list<WritableCase> cases) {
  for (const WritableCase &c : cases)
    EXPECT_EQ(picFormatCanWrite(format, c.compression, c.mode, c.type), c.expected)
        << format << " " << (c.compression ? c.compression : "null") << " " << c.mode << " "
        << c.type;
}

// Packed RGB bytes of w x h pixels given in a colour space (RGB packed, palette indices, gray
// levels or binary samples).
inline Bytes rgbOf(const unsigned char *data, int w, int h, int space, const int *palette) {
  Bytes rgb;
  for (int p = 0; p < w * h; p++) {
    unsigned char c[3];
    if (space == PIC_MAP)
      picColorDecode(palette[data[p]], &c[0], &c[1], &c[2]);
    else if (space == PIC_GRAY)
      c[0] = c[1] = c[2] = data[p];
    else if (space == PIC_BINARY)
      c[0] = c[1] = c[2] = data[p] ? 255 : 0;
    else
      std::memcpy(c, &data[3 * p], 3);
    rgb.insert(rgb.end(), c, c + 3);
  }
  return rgb;
}

// Writes one image through picFileCreate; setup may set palette and attributes first.
inline int writeImage(const std::string &path, const char *format, int w, int h, int mode, int type,
                      const void *data, const char *compression = nullptr,
                      const std::function<void(PicFile *)> &setup = nullptr) {
  int error = -1;
  PicFile *f = picFileCreate(path.c_str(), format, &error);
  if (!f)
    return error;
  picFileSetCompression(f, compression);
  if (setup)
    setup(f);
  int status = picFileWriteInfo(f, w, h, mode, type);
  if (status == PIC_OK)
    status = picFileWritePixels(f, data);
  picFileClose(f);
  return status;
}

// What the library reads of one image.
struct ReadImage {
  int error = -1;
  int width = 0, height = 0, mode = 0, type = 0;
  Bytes data;    // as asked for
  Bytes rgb;     // the same pixels as packed RGB bytes, top line first
  int alpha = 0; // with alpha: rgb holds RGBA
};

// Reads image index of the file: data in the file's own mode and type with the given flags
// (-1 keeps the file's), and rgb from a bitmap read through the file's palette.
inline ReadImage readImage(const std::string &path, int index = 0, int flags = -1) {
  ReadImage r;
  PicFile *f = picFileOpen(path.c_str(), &r.error);
  if (!f)
    return r;
  for (int i = 0; i <= index && r.error == PIC_OK; i++) {
    r.error = picFileReadInfo(f, i, &r.width, &r.height, &r.mode, &r.type);
    if (r.error != PIC_OK)
      break;
    int mode = flags == -1 ? r.mode : ((r.mode & PIC_SPACE_MASK) | flags);
    r.data.assign(static_cast<size_t>(picImageDataSize(r.width, r.height, mode, r.type)), 0);
    r.error = picFileReadPixels(f, r.data.data(), 0, flags);
  }
  // Described again: reading may have changed the file's palette (a gray map's levels).
  if (r.error == PIC_OK)
    r.error = picFileReadInfo(f, index, nullptr, nullptr, nullptr, nullptr);
  if (r.error == PIC_OK) {
    int space = picBitmapSpace(r.mode);
    r.alpha = (r.mode & PIC_ALPHA) ? 1 : 0;
    int bflags = PIC_PACKED | PIC_TOPDOWN | (r.alpha ? PIC_ALPHA : 0);
    Bytes bits(static_cast<size_t>(picImageDataSize(r.width, r.height, space | bflags, PIC_BYTE)));
    r.error = picFileReadPixels(f, bits.data(), 1, bflags);
    int pal[256], count = 0;
    picFileGetPalette(f, pal, &count);
    size_t n = static_cast<size_t>(r.width) * r.height;
    int depth = 3 + r.alpha;
    r.rgb.assign(n * depth, 0);
    for (size_t p = 0; p < n; p++) {
      unsigned char *out = &r.rgb[p * depth];
      if (space == PIC_RGB) {
        std::memcpy(out, &bits[p * depth], depth);
      } else if (space == PIC_MAP) {
        picColorDecode(pal[bits[p]], &out[0], &out[1], &out[2]);
      } else {
        unsigned char v = space == PIC_BINARY ? (bits[p] ? 255 : 0) : bits[p];
        out[0] = out[1] = out[2] = v;
      }
    }
  }
  picFileClose(f);
  return r;
}

inline std::string textAttribute(const std::string &path, const char *name, int *count = nullptr) {
  int error = 0;
  PicFile *f = picFileOpen(path.c_str(), &error);
  if (!f)
    return "<not opened>";
  std::string text = "<absent>";
  if (picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr) == PIC_OK) {
    int type = -1, n = 0;
    if (auto *v = static_cast<const char *>(picFileGetAttribute(f, name, &type, &n))) {
      text = std::string(v, strnlen(v, static_cast<size_t>(n)));
      if (count)
        *count = n;
    }
  }
  picFileClose(f);
  return text;
}

// Runs a shell command; its standard output, and its exit status in *status.
inline std::string runCommand(const std::string &command, int *status = nullptr) {
  std::string out;
  FILE *p = popen(command.c_str(), "r");
  if (!p) {
    if (status)
      *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    out.append(buf, n);
  int rc = pclose(p);
  if (status)
    *status = rc;
  return out;
}

// A picture in Netpbm's plain form, as a peer shows it.
struct PlainImage {
  char type = 0;
  int width = 0, height = 0, max = 1;
  std::vector<int> samples; // as in the file (bitmaps: 1 is black)
  std::vector<std::string> comments;

  // Packed RGB bytes, top line first, scaled to 0..255.
  Bytes rgb() const {
    Bytes out;
    int per = type == '3' ? 3 : 1;
    for (size_t i = 0; i + per <= samples.size(); i += per)
      for (int k = 0; k < 3; k++) {
        int v = samples[i + (per == 3 ? k : 0)];
        if (type == '1')
          v = v ? 0 : 255;
        else
          v = (v * 255 + max / 2) / max;
        out.push_back(static_cast<unsigned char>(v));
      }
    return out;
  }
};

// Parses a plain (P1, P2, P3) Netpbm text; type 0 when it is not one.
inline PlainImage parsePlain(const std::string &text) {
  PlainImage img;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size()) {
      if (text[i] == '#') {
        size_t e = text.find('\n', i);
        img.comments.push_back(
            text.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1));
        i = e == std::string::npos ? text.size() : e + 1;
      } else if (isspace(static_cast<unsigned char>(text[i]))) {
        i++;
      } else {
        break;
      }
    }
  };
  auto number = [&] {
    skip();
    int v = 0;
    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i])))
      v = v * 10 + (text[i++] - '0');
    return v;
  };
  if (text.size() < 2 || text[0] != 'P' || text[1] < '1' || text[1] > '3')
    return img;
  char type = text[1];
  i = 2;
  img.width = number();
  img.height = number();
  if (type != '1')
    img.max = number();
  size_t n = static_cast<size_t>(img.width) * img.height * (type == '3' ? 3 : 1);
  while (img.samples.size() < n) {
    skip();
    if (i >= text.size())
      return img;
    if (type == '1')
      img.samples.push_back(text[i++] - '0');
    else
      img.samples.push_back(number());
  }
  img.type = type;
  return img;
}

// What a peer command (which writes a Netpbm image on its output) shows of a file.
inline PlainImage peerImage(const std::string &command) {
  return parsePlain(runCommand(command + " 2>/dev/null | pnmtoplainpnm 2>/dev/null"));
}

// The bytes of writing a file twice: written from the image read back.
inline Bytes rewritten(const std::string &path, const char *format, const char *compression,
                       const std::function<void(PicFile *)> &setup = nullptr) {
  int error = -1;
  PicFile *in = picFileOpen(path.c_str(), &error);
  if (!in)
    return {};
  int w, h, mode, type;
  Bytes data;
  int pal[256], count = 0;
  std::vector<std::string> names;
  PicFile *out = nullptr;
  std::string again = path + ".again";
  if (picFileReadInfo(in, 0, &w, &h, &mode, &type) == PIC_OK) {
    data.resize(static_cast<size_t>(picImageDataSize(w, h, mode, type)));
    if (picFileReadPixels(in, data.data(), 0, -1) == PIC_OK) {
      out = picFileCreate(again.c_str(), format, &error);
      picFileGetPalette(in, pal, &count);
      const char *attr[64];
      int n = 0;
      picFileListAttributes(in, nullptr, &n);
      if (n <= 64)
        picFileListAttributes(in, attr, &n);
      if (out) {
        for (int i = 0; i < n && n <= 64; i++) {
          int t, c;
          void *v = picFileGetAttribute(in, attr[i], &t, &c);
          picFileSetAttribute(out, attr[i], t, c, v);
        }
        picFileSetPalette(out, pal, count);
        picFileSetCompression(out, compression);
        if (setup)
          setup(out);
        if (picFileWriteInfo(out, w, h, mode, type) == PIC_OK)
          picFileWritePixels(out, data.data());
        picFileClose(out);
      }
    }
  }
  picFileClose(in);
  return readWhole(again);
}
