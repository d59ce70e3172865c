// Helpers for the tests of the format drivers: bytes of hand-made files, images made in code,
// images written and read through the library's entry points, and the outside tools (netpbm,
// ImageMagick) that check our files.
#pragma once

#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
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


// Bytes of a hand-made file, items in either byte order.
class ByteWriter {
public:
  explicit ByteWriter(int order) : order_(order) {}
  ByteWriter &u8(unsigned v) {
    bytes.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  ByteWriter &u16(unsigned v) { return put(v, 2); }
  ByteWriter &u32(unsigned v) { return put(v, 4); }
  ByteWriter &text(const std::string &s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  ByteWriter &raw(const std::vector<unsigned char> &b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  ByteWriter &zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  std::vector<unsigned char> bytes;

private:
  ByteWriter &put(unsigned v, int n) {
    for (int i = 0; i < n; i++) {
      int shift = order_ == PIC_BIG_ENDIAN ? 8 * (n - 1 - i) : 8 * i;
      bytes.push_back(static_cast<unsigned char>(v >> shift));
    }
    return *this;
  }
  int order_;
};

inline unsigned be32At(const std::vector<unsigned char> &b, size_t at) {
  return static_cast<unsigned>(b[at]) << 24 | static_cast<unsigned>(b[at + 1]) << 16 |
         static_cast<unsigned>(b[at + 2]) << 8 | b[at + 3];
}
inline unsigned le32At(const std::vector<unsigned char> &b, size_t at) {
  return static_cast<unsigned>(b[at + 3]) << 24 | static_cast<unsigned>(b[at + 2]) << 16 |
         static_cast<unsigned>(b[at + 1]) << 8 | b[at];
}
inline std::vector<unsigned char> slice(const std::vector<unsigned char> &b, size_t at, size_t n) {
  if (at > b.size()) return {};
  if (n > b.size() - at) n = b.size() - at;
  return std::vector<unsigned char>(b.begin() + static_cast<long>(at),
                                    b.begin() + static_cast<long>(at + n));
}

// bytes stored under a fresh name ending in leaf: the path.
inline std::string storedFile(const std::string &leaf, const std::vector<unsigned char> &bytes) {
  std::string path = tempPath(leaf);
  writeWhole(path, bytes);
  return path;
}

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

// What picFormatCanWrite answers for a compression, colour mode and data type.
struct WritableCase {
  const char *compression;
  int mode, type, expected;
};

inline void expectWritable(const char *format, const std::vector<WritableCase> &cases) {
  for (const WritableCase &t : cases)
    EXPECT_EQ(picFormatCanWrite(format, t.compression, t.mode, t.type), t.expected)
        << format << " " << (t.compression ? t.compression : "(none)") << " mode " << t.mode
        << " type " << t.type;
}

// A palette of count distinct colours, none of them gray.
inline std::vector<int> colourPalette(int count) {
  std::vector<int> p;
  for (int i = 0; i < count; i++) p.push_back(picColorEncode(i * 7 + 1, 255 - i, ((i * 53) & 255) | 1));
  return p;
}

// An image with a pattern of every sample kind: indices below paletteCount for Map, 0 and 1 for
// Binary, varied values otherwise (alpha included: 0 on some pixels, 255 or 65535 on others).
inline PicImage *patternImage(int w, int h, int mode, int type, int paletteCount = 0) {
  PicImage *img = picImageCreate(w, h, mode, type);
  if (!img) return nullptr;
  int space = mode & PIC_SPACE_MASK;
  int planes = img->planeCount;
  bool packed = (mode & PIC_PACKED) != 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (int k = 0; k < planes; k++) {
        unsigned v = static_cast<unsigned>(x * 37 + y * 101 + k * 59 + (x ^ y) * 13);
        if (space == PIC_MAP) v %= static_cast<unsigned>(paletteCount);
        else if (space == PIC_BINARY) v = (x + y) % 3 == 0;
        else if ((mode & PIC_ALPHA) && k == planes - 1) v = (x + 2 * y) % 4 == 0 ? 0 : 65535;
        else if (type == PIC_USHORT) v = v * 257 + static_cast<unsigned>(x);
        int index = picSampleIndex(packed, w, h, planes, x, y, k);
        if (type == PIC_USHORT) {
          uint16_t s = static_cast<uint16_t>(v);
          std::memcpy(img->planes[0] + 2 * index, &s, 2);
        } else {
          img->planes[0][index] = static_cast<unsigned char>(v);
        }
      }
  if (space == PIC_MAP) {
    std::vector<int> p = colourPalette(paletteCount);
    std::memcpy(img->palette, p.data(), sizeof(int) * p.size());
    img->paletteCount = paletteCount;
  }
  return img;
}

// Sample k of pixel (x, y), y counted from the top whatever the image's orientation.
inline unsigned sampleAt(const PicImage *img, int x, int y, int k) {
  int row = (img->colorMode & PIC_TOPDOWN) ? y : img->height - 1 - y;
  int index = picSampleIndex((img->colorMode & PIC_PACKED) != 0, img->width, img->height,
                             img->planeCount, x, row, k);
  if (img->dataType == PIC_USHORT) {
    uint16_t s;
    std::memcpy(&s, img->planes[0] + 2 * index, 2);
    return s;
  }
  return img->planes[0][index];
}

// The colour a byte image shows at (x, y), from the top: 0xRRGGBB.
inline int shownColour(const PicImage *img, int x, int y) {
  int space = img->colorMode & PIC_SPACE_MASK;
  unsigned v = sampleAt(img, x, y, 0);
  switch (space) {
  case PIC_MAP: return img->palette ? img->palette[v] : -1;
  case PIC_GRAY: return picColorEncode(static_cast<int>(v), static_cast<int>(v), static_cast<int>(v));
  case PIC_BINARY: return v ? 0xFFFFFF : 0;
  default:
    return picColorEncode(static_cast<int>(v), static_cast<int>(sampleAt(img, x, y, 1)),
                          static_cast<int>(sampleAt(img, x, y, 2)));
  }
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

// The text of attribute name of image 0 of the file (its count in *count), or "<absent>" or
// "<not opened>".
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

// Saves a whole image through picFileCreate under the compression.
inline int saveImage(const std::string &path, const char *format, const char *compression,
                     const PicImage *img) {
  int error = 0;
  PicFile *f = picFileCreate(path.c_str(), format, &error);
  if (!f) return error;
  picFileSetCompression(f, compression);
  int status = picFileSaveImage(f, img);
  picFileClose(f);
  return status;
}

// Reads image 0 of path into a caller mode of the file's space with the given flags (-1: the
// file's own mode); answers the status, the file's mode and the samples.
struct ReadBack {
  int status = -1;
  int width = 0, height = 0, mode = 0, type = 0;
  std::vector<unsigned char> data;
  std::string format, compression;
};
inline ReadBack readBack(const std::string &path, int flags = -1, int asBitmap = 0) {
  ReadBack r;
  PicFile *f = picFileOpen(path.c_str(), &r.status);
  if (!f) return r;
  char name[PIC_TEXT_SIZE], comp[PIC_TEXT_SIZE];
  picFileGetInfo(f, name, comp, nullptr);
  r.format = name;
  r.compression = comp;
  r.status = picFileReadInfo(f, 0, &r.width, &r.height, &r.mode, &r.type);
  if (r.status == PIC_OK) {
    int mode = flags == -1 ? r.mode : (r.mode & PIC_SPACE_MASK) | flags;
    int type = asBitmap ? PIC_BYTE : r.type;
    if (asBitmap) mode = picBitmapSpace(r.mode) | (flags == -1 ? 0 : flags);
    r.data.assign(static_cast<size_t>(picImageDataSize(r.width, r.height, mode, type)), 0xEE);
    r.status = picFileReadPixels(f, r.data.data(), asBitmap, flags);
  }
  picFileClose(f);
  return r;
}

// Image index of path in the file's own mode and layout (the whole-image loaders give separate
// planes, bottom line first, and make black-and-white images binary), plus extraFlags, with its
// palette and attributes; null with the error in status.
inline PicImage *loadWhole(const std::string &path, int *status, int index = 0, int extraFlags = 0) {
  PicFile *f = picFileOpen(path.c_str(), status);
  if (!f) return nullptr;
  int w = 0, h = 0, mode = 0, type = 0;
  PicImage *img = nullptr;
  *status = picFileReadInfo(f, index, &w, &h, &mode, &type);
  if (*status == PIC_OK) {
    mode |= extraFlags;
    img = picImageCreate(w, h, mode, type);
    *status = picFileReadPixels(f, img->planes[0], 0, extraFlags ? mode & PIC_FLAG_MASK : -1);
    if (img->palette) picFileGetPalette(f, img->palette, &img->paletteCount);
    picAttributesCopy(f->attributes, img->attributes);
    if (*status != PIC_OK) {
      picImageDestroy(img);
      img = nullptr;
    }
  }
  picFileClose(f);
  return img;
}

// A damaged or odd file and the codes reading it gives: at open, at readInfo (when the open
// succeeded) and at readPixels into the file's own mode (when readInfo succeeded).
struct FileCase {
  const char *what;
  std::vector<unsigned char> bytes;
  int openError, infoError, pixelError;
};

// Checks the codes of t, stored under a name ending in leaf; answers the pixels when all
// succeeded.
inline std::vector<unsigned char> expectReadCodes(const FileCase &t, const std::string &leaf) {
  int error = -1;
  PicFile *f = picFileOpen(storedFile(leaf, t.bytes).c_str(), &error);
  EXPECT_EQ(error, t.openError);
  std::vector<unsigned char> data;
  if (!f) return data;
  int w = 0, h = 0, mode = 0, type = 0;
  EXPECT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), t.infoError);
  if (t.infoError == PIC_OK) {
    data.resize(static_cast<size_t>(picImageDataSize(w, h, mode, type)));
    EXPECT_EQ(picFileReadPixels(f, data.data(), 0, -1), t.pixelError);
  }
  picFileClose(f);
  return data;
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

// ---- outside tools ----------------------------------------------------------------------------

inline bool toolPresent(const std::string &path) { return access(path.c_str(), X_OK) == 0; }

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


// The standard output of a shell command (standard error dropped); empty when it failed.
inline std::vector<unsigned char> runTool(const std::string &command) {
  int status = 0;
  std::string out = runCommand(command + " 2>/dev/null", &status);
  if (status != 0) return {};
  return std::vector<unsigned char>(out.begin(), out.end());
}

inline std::string shellQuoted(const std::string &s) { return "'" + s + "'"; }

// A netpbm image (P4, P5, P6 or P7) as rows of samples, top line first; depth samples per pixel
// (1 gray, 2 gray-alpha, 3 RGB, 4 RGB-alpha); bitmaps come as gray 0 (black) and 1 (white).
struct NetpbmImage {
  int width = 0, height = 0, depth = 0, maxval = 0;
  std::vector<unsigned> samples;
  bool valid() const { return width > 0 && height > 0 && samples.size() == size_t(width) * height * depth; }
  unsigned at(int x, int y, int k) const { return samples[(size_t(y) * width + x) * depth + k]; }
  // 0xRRGGBB of a pixel with 8-bit samples.
  int colour(int x, int y) const {
    if (depth <= 2) {
      int g = static_cast<int>(at(x, y, 0) * 255 / maxval);
      return picColorEncode(g, g, g);
    }
    return picColorEncode(static_cast<int>(at(x, y, 0) * 255 / maxval),
                          static_cast<int>(at(x, y, 1) * 255 / maxval),
                          static_cast<int>(at(x, y, 2) * 255 / maxval));
  }
  bool hasAlpha() const { return depth == 2 || depth == 4; }
  unsigned alpha(int x, int y) const { return at(x, y, depth - 1); }
};

inline NetpbmImage parseNetpbm(const std::vector<unsigned char> &b) {
  NetpbmImage img;
  size_t pos = 2;
  if (b.size() < 3 || b[0] != 'P') return img;
  char kind = static_cast<char>(b[1]);
  auto token = [&]() {
    std::string t;
    while (pos < b.size()) {
      if (b[pos] == '#') {
        while (pos < b.size() && b[pos] != '\n') pos++;
      } else if (std::isspace(b[pos])) {
        if (!t.empty()) break;
        pos++;
      } else {
        t += static_cast<char>(b[pos++]);
      }
    }
    return t;
  };
  if (kind == '7') {
    for (std::string t = token(); !t.empty() && t != "ENDHDR"; t = token()) {
      if (t == "WIDTH") img.width = std::stoi(token());
      else if (t == "HEIGHT") img.height = std::stoi(token());
      else if (t == "DEPTH") img.depth = std::stoi(token());
      else if (t == "MAXVAL") img.maxval = std::stoi(token());
      else if (t == "TUPLTYPE") token();
    }
  } else if (kind >= '4' && kind <= '6') {
    img.width = std::stoi(token());
    img.height = std::stoi(token());
    img.depth = kind == '6' ? 3 : 1;
    img.maxval = kind == '4' ? 1 : std::stoi(token());
  } else {
    return NetpbmImage();
  }
  pos++; // the one blank after the header
  size_t count = size_t(img.width) * img.height * img.depth;
  if (kind == '4') {
    size_t rowBytes = (size_t(img.width) + 7) / 8;
    for (int y = 0; y < img.height; y++)
      for (int x = 0; x < img.width; x++) {
        size_t at = pos + y * rowBytes + x / 8;
        if (at >= b.size()) return NetpbmImage();
        img.samples.push_back(((b[at] >> (7 - x % 8)) & 1) ? 0 : 1);
      }
    return img;
  }
  int bytes = img.maxval > 255 ? 2 : 1;
  if (b.size() < pos + count * bytes) return NetpbmImage();
  for (size_t i = 0; i < count; i++)
    img.samples.push_back(bytes == 2 ? (unsigned(b[pos + 2 * i]) << 8 | b[pos + 2 * i + 1])
                                     : b[pos + i]);
  return img;
}

// What a peer command, which writes a Netpbm image on its output, makes of a file; not valid()
// when the command failed.
inline NetpbmImage peerPnm(const std::string &command) { return parseNetpbm(runTool(command)); }

// What ImageMagick makes of a file, as a PAM of 8- or 16-bit samples.
inline NetpbmImage convertRead(const std::string &path, int bits = 8) {
  return parseNetpbm(runTool("/usr/bin/convert " + shellQuoted(path) + " -depth " + std::to_string(bits) + " pam:-"));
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
