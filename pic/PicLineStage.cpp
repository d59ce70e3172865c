#include "PicLineStage.h"

#include "PicBase.h"
#include "PicFile.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct CFloat {
  float re, im;
};

template <typename T> T load(const unsigned char *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T> void store(unsigned char *p, T v) { std::memcpy(p, &v, sizeof v); }

// Where one line of the caller's buffer lies.
struct Geometry {
  int width, height;
  int fileDepth, userDepth;
  bool filePacked, userPacked;
  int line, plane;

  // Index of component k of pixel x of the line in the caller's buffer, in values.
  long long user(int x, int k) const {
    if (userPacked) return (static_cast<long long>(line) * width + x) * userDepth + k;
    return static_cast<long long>(k) * width * height + static_cast<long long>(line) * width + x;
  }
};

Geometry geometryOf(const PicFile *f, int line, int plane) {
  Geometry g;
  g.width = f->width;
  g.height = f->height;
  g.fileDepth = picPlaneCount(f->fileMode);
  g.userDepth = picPlaneCount(f->userMode);
  g.filePacked = (f->fileMode & PIC_PACKED) != 0;
  g.userPacked = (f->userMode & PIC_PACKED) != 0;
  g.line = line;
  g.plane = plane;
  return g;
}

// ---- values to bytes ----------------------------------------------------------------------

unsigned char byteFromUnit(float x) {
  if (!(x > 0)) return 0; // also NaN
  if (x >= 1) return 255;
  return static_cast<unsigned char>(static_cast<int>(x * 256.0f));
}

unsigned char toByte(uint8_t v) { return v; }
unsigned char toByte(uint16_t v) {
  if (v == 0) return 0;
  if (v == 65535) return 255;
  return byteFromUnit((static_cast<float>(v) + 0.5f) / 65536.0f);
}
unsigned char toByte(int32_t v) {
  if (v <= 0) return 0;
  if (v >= 16777215) return 255;
  return byteFromUnit((static_cast<float>(v) + 0.5f) / 16777216.0f);
}
unsigned char toByte(float v) { return byteFromUnit(v); }
unsigned char toByte(CFloat v) { return byteFromUnit(std::sqrt(v.re * v.re + v.im * v.im)); }

// ---- colour spaces to RGB -----------------------------------------------------------------

float clampUnit(float t) {
  if (!(t > 0)) return 0; // also NaN
  return t > 1 ? 1 : t;
}

float cube(float t) { return static_cast<float>(std::pow(static_cast<double>(t), 3.0)); }

float gammaEncode(float t) {
  if (t < 0.0031308f) return 12.92f * t;
  return 1.055f * static_cast<float>(std::pow(static_cast<double>(t), 0.41666666)) - 0.055f;
}

float yFromL(float L) {
  float fy = (L + 0.16f) / 1.16f;
  return fy > 0.20689f ? cube(fy) : (fy - 0.13793103f) * 0.1284f;
}

float fromF(float t) { return t > 0.20689f ? cube(t) : (t - 0.13793103f) * 0.1284f; }

void labToXYZ(float L, float a, float b, float xyz[3]) {
  float Y = yFromL(L);
  float f = Y > 0.008856f ? static_cast<float>(std::pow(static_cast<double>(Y), 0.33333334))
                          : 7.787f * Y + 0.13793103f;
  float fx = f + a / 2.5f;
  float fz = f - b;
  xyz[0] = 0.9505f * fromF(fx);
  xyz[1] = 1.0f * Y;
  xyz[2] = 1.089f * fromF(fz);
}

void luvToXYZ(float L, float u, float v, float xyz[3]) {
  float Y = yFromL(L) * 1.0f;
  float up = 0.1978f, vp = 0.4683f;
  if (L != 0) {
    up = u / (6.5f * L) + 0.1978f;
    vp = v / (6.5f * L) + 0.4683f;
  }
  xyz[0] = 9 * up / (4 * vp) * Y;
  xyz[1] = Y;
  xyz[2] = (12 - 3 * up - 20 * vp) / (4 * vp) * Y;
}

// Normalised XYZ to gamma-encoded RGB, each in 0..1.
void xyzToRGB(const float xyz[3], float rgb[3]) {
  float X = xyz[0], Y = xyz[1], Z = xyz[2];
  rgb[0] = clampUnit(3.2406f * X - 1.5372f * Y - 0.4986f * Z);
  rgb[1] = clampUnit(-0.9689f * X + 1.8758f * Y + 0.0415f * Z);
  rgb[2] = clampUnit(0.0557f * X - 0.204f * Y + 1.057f * Z);
  for (int i = 0; i < 3; i++) rgb[i] = gammaEncode(rgb[i]);
}

// The colorimetric spaces from normalised components to normalised RGB.
void colorimetricToRGB(int space, const float n[3], float rgb[3]) {
  float xyz[3];
  if (space == PIC_LAB)
    labToXYZ(n[0], n[1] - 0.5f, n[2] - 0.5f, xyz);
  else if (space == PIC_LUV)
    luvToXYZ(n[0], n[1] - 0.5f, n[2] - 0.5f, xyz);
  else
    std::memcpy(xyz, n, sizeof xyz);
  xyzToRGB(xyz, rgb);
}

bool isColorimetric(int space) { return space == PIC_XYZ || space == PIC_LAB || space == PIC_LUV; }

template <typename T> struct IntRange;
template <> struct IntRange<uint8_t> {
  static constexpr long long max = 255, offset = 128;
};
template <> struct IntRange<uint16_t> {
  static constexpr long long max = 65535, offset = 32768;
};
template <> struct IntRange<int32_t> {
  static constexpr long long max = 16777215, offset = 8388608;
};

long long clampInt(long long v, long long max) { return v < 0 ? 0 : (v > max ? max : v); }

// Clamped to 0..max and truncated toward zero (NaN gives 0).
long long clampTrunc(float v, long long max) {
  if (!(v > 0)) return 0;
  if (v >= static_cast<float>(max)) return max;
  return static_cast<long long>(v);
}

float normInt(long long v, long long max) {
  if (v <= 0) return 0;
  if (v >= max) return 1;
  return (static_cast<float>(v) + 0.5f) / static_cast<float>(max + 1);
}

long long backInt(float x, long long max) {
  if (!(x > 0)) return 0;
  if (x >= 1) return max;
  return static_cast<long long>(x * static_cast<float>(max + 1));
}

// One pixel of an integer file type to RGB in the same type.
template <typename T> void pixelToRGB(int space, const T c[4], T out[3]) {
  const long long max = IntRange<T>::max;
  const float o = static_cast<float>(IntRange<T>::offset);
  long long r[3];
  if (space == PIC_CMYK) {
    long long k = max - static_cast<long long>(c[3]);
    for (int i = 0; i < 3; i++) r[i] = clampInt((max - static_cast<long long>(c[i])) * k / max, max);
  } else if (space == PIC_YCBCR) {
    float Y = static_cast<float>(c[0]), Cb = static_cast<float>(c[1]), Cr = static_cast<float>(c[2]);
    r[0] = clampTrunc(Y + 1.402f * (Cr - o), max);
    r[1] = clampTrunc(Y - 0.344f * (Cb - o) - 0.714f * (Cr - o), max);
    r[2] = clampTrunc(Y + 1.772f * (Cb - o), max);
  } else if (isColorimetric(space)) {
    float n[3], rgb[3];
    for (int i = 0; i < 3; i++) n[i] = normInt(c[i], max);
    colorimetricToRGB(space, n, rgb);
    for (int i = 0; i < 3; i++) r[i] = backInt(rgb[i], max);
  } else {
    for (int i = 0; i < 3; i++) r[i] = c[i];
  }
  for (int i = 0; i < 3; i++) out[i] = static_cast<T>(r[i]);
}

template <> void pixelToRGB<float>(int space, const float c[4], float out[3]) {
  if (space == PIC_CMYK) {
    for (int i = 0; i < 3; i++) out[i] = (1 - c[i]) * (1 - c[3]);
  } else if (space == PIC_YCBCR) {
    out[0] = clampUnit(c[0] + 1.402f * (c[2] - 0.5f));
    out[1] = clampUnit(c[0] - 0.344f * (c[1] - 0.5f) - 0.714f * (c[2] - 0.5f));
    out[2] = clampUnit(c[0] + 1.772f * (c[1] - 0.5f));
  } else if (isColorimetric(space)) {
    colorimetricToRGB(space, c, out);
  } else {
    for (int i = 0; i < 3; i++) out[i] = c[i];
  }
}

// Complex samples are converted through their real parts with the float range; the bytes then
// come from the magnitude of each result.
template <> void pixelToRGB<CFloat>(int space, const CFloat c[4], CFloat out[3]) {
  float re[4] = {c[0].re, c[1].re, c[2].re, c[3].re};
  float rgb[3];
  pixelToRGB<float>(space, re, rgb);
  for (int i = 0; i < 3; i++) out[i] = CFloat{rgb[i], 0};
}

// ---- the line copies ----------------------------------------------------------------------

// Reading into bytes: another data type, or another colour space.
template <typename T>
void convertingCopy(const PicFile *f, const Geometry &g, unsigned char *user) {
  const unsigned char *buf = f->lineBuffer;
  const size_t ts = sizeof(T);
  int fileSpace = f->fileMode & PIC_SPACE_MASK, userSpace = f->userMode & PIC_SPACE_MASK;
  if (!g.filePacked) {
    if (g.plane >= g.userDepth) return;
    for (int x = 0; x < g.width; x++) user[g.user(x, g.plane)] = toByte(load<T>(buf + x * ts));
    return;
  }
  if (fileSpace == userSpace) {
    int n = g.fileDepth < g.userDepth ? g.fileDepth : g.userDepth;
    for (int x = 0; x < g.width; x++)
      for (int k = 0; k < n; k++)
        user[g.user(x, k)] = toByte(load<T>(buf + (static_cast<size_t>(x) * g.fileDepth + k) * ts));
    return;
  }
  if (userSpace != PIC_RGB) return;
  int spaceDepth = picPlaneCount(fileSpace);
  bool alpha = (f->fileMode & PIC_ALPHA) && (f->userMode & PIC_ALPHA);
  for (int x = 0; x < g.width; x++) {
    const unsigned char *px = buf + static_cast<size_t>(x) * g.fileDepth * ts;
    T c[4], rgb[3];
    // A one-component space gives its value to all three.
    for (int k = 0; k < 4; k++) c[k] = load<T>(px + (k < spaceDepth ? k : 0) * ts);
    pixelToRGB<T>(fileSpace, c, rgb);
    for (int k = 0; k < 3; k++) user[g.user(x, k)] = toByte(rgb[k]);
    if (alpha) user[g.user(x, 3)] = toByte(load<T>(px + (g.fileDepth - 1) * ts));
  }
}

template <typename T> T opaque();
template <> uint8_t opaque<uint8_t>() { return 255; }
template <> uint16_t opaque<uint16_t>() { return 65535; }
template <> int32_t opaque<int32_t>() { return 16777215; }
template <> float opaque<float>() { return 1.0f; }
template <> CFloat opaque<CFloat>() { return CFloat{1.0f, 0.0f}; }

// What a written file component the caller's data lacks gets: opaque alpha, else zero.
template <typename T> T missingValue(const PicFile *f, int k, int fileDepth) {
  if ((f->fileMode & PIC_ALPHA) && k == fileDepth - 1) return opaque<T>();
  T zero;
  std::memset(&zero, 0, sizeof zero);
  return zero;
}

// Same colour space and data type, another layout; toUser picks the direction.
template <typename T>
void layoutCopy(const PicFile *f, const Geometry &g, unsigned char *buf, unsigned char *user,
                bool toUser) {
  const size_t ts = sizeof(T);
  if (!g.filePacked) {
    if (g.plane >= g.userDepth) {
      if (!toUser) {
        T v = missingValue<T>(f, g.plane, g.fileDepth);
        for (int x = 0; x < g.width; x++) store<T>(buf + x * ts, v);
      }
      return;
    }
    for (int x = 0; x < g.width; x++) {
      unsigned char *l = buf + x * ts, *u = user + g.user(x, g.plane) * ts;
      toUser ? std::memcpy(u, l, ts) : std::memcpy(l, u, ts);
    }
    return;
  }
  int n = g.fileDepth < g.userDepth ? g.fileDepth : g.userDepth;
  for (int x = 0; x < g.width; x++) {
    for (int k = 0; k < n; k++) {
      unsigned char *l = buf + (static_cast<size_t>(x) * g.fileDepth + k) * ts;
      unsigned char *u = user + g.user(x, k) * ts;
      toUser ? std::memcpy(u, l, ts) : std::memcpy(l, u, ts);
    }
    if (!toUser)
      for (int k = n; k < g.fileDepth; k++)
        store<T>(buf + (static_cast<size_t>(x) * g.fileDepth + k) * ts,
                 missingValue<T>(f, k, g.fileDepth));
  }
}

template <typename F> void byFileType(int type, F &&f) {
  switch (type) {
  case PIC_BYTE: f(uint8_t{}); break;
  case PIC_USHORT: f(uint16_t{}); break;
  case PIC_INT: f(int32_t{}); break;
  case PIC_FLOAT: f(float{}); break;
  case PIC_CFLOAT: f(CFloat{}); break;
  default: break;
  }
}

// ---- bits and signs -----------------------------------------------------------------------

void expandBits(PicFile *f) {
  unsigned char *b = f->lineBuffer;
  int w = f->width, code = f->packedBits;
  switch (code) {
  case 1:
    for (int x = w - 1; x >= 0; x--) b[x] = (b[x / 8] >> (7 - x % 8)) & 1;
    break;
  case 4:
    for (int x = w - 1; x >= 0; x--) b[x] = (x % 2 == 0) ? (b[x / 2] >> 4) : (b[x / 2] & 15);
    break;
  case 2:
    for (int x = w - 1; x >= 0; x--) b[x] = (b[x / 4] >> (6 - 2 * (x % 4))) & 3;
    break;
  default:
    break;
  }
  // Gray levels are spread over 0..255; palette indices (also of a palette reported as gray)
  // stay indices.
  if ((f->fileMode & PIC_SPACE_MASK) != PIC_GRAY || f->grayFromMap) return;
  int scale = (code == 2 || code == -2) ? 85 : (code == 4 || code == -4) ? 17 : 1;
  if (scale == 1) return;
  for (int x = 0; x < w; x++) b[x] = static_cast<unsigned char>(b[x] * scale);
}

void packBits(PicFile *f) {
  unsigned char *b = f->lineBuffer;
  int w = f->width;
  for (int j = 0; j * 8 < w; j++) {
    unsigned char byte = 0;
    for (int i = 0; i < 8 && j * 8 + i < w; i++)
      if (b[j * 8 + i]) byte |= static_cast<unsigned char>(0x80 >> i);
    b[j] = byte;
  }
}

long long lineValues(const PicFile *f) {
  long long n = f->width;
  if (f->fileMode & PIC_PACKED) n *= picPlaneCount(f->fileMode);
  return f->fileType == PIC_CFLOAT ? n * 2 : n;
}

void signSwitch(PicFile *f, bool reading) {
  unsigned char *b = f->lineBuffer;
  long long n = lineValues(f);
  switch (f->fileType) {
  case PIC_BYTE:
    for (long long i = 0; i < n; i++) b[i] = static_cast<unsigned char>(b[i] + (reading ? 128 : -128));
    break;
  case PIC_USHORT:
    for (long long i = 0; i < n; i++) {
      uint16_t v = load<uint16_t>(b + i * 2);
      store<uint16_t>(b + i * 2, static_cast<uint16_t>(v + 32768u));
    }
    break;
  case PIC_INT:
    for (long long i = 0; i < n; i++) {
      uint32_t v = load<uint32_t>(b + i * 4);
      store<uint32_t>(b + i * 4, reading ? v - 8388608u : v + 8388608u);
    }
    break;
  case PIC_FLOAT:
  case PIC_CFLOAT:
    // Doubles in the file: shrink from the first value on, widen from the last one on, so that
    // the conversion runs inside the buffer.
    if (reading) {
      for (long long i = 0; i < n; i++) store<float>(b + i * 4, static_cast<float>(load<double>(b + i * 8)));
    } else {
      for (long long i = n - 1; i >= 0; i--) store<double>(b + i * 8, static_cast<double>(load<float>(b + i * 4)));
    }
    break;
  default:
    break;
  }
}

// False when the line cannot belong to the current image or the caller's buffer.
bool lineInRange(const PicFile *f, int &line, int plane) {
  if (!f->lineBuffer || f->width <= 0 || f->height <= 0) return false;
  if ((f->fileMode ^ f->userMode) & PIC_TOPDOWN) line = f->height - 1 - line;
  if (line < 0 || line >= f->height || plane < 0) return false;
  if (f->fileMode & PIC_PACKED) return plane == 0;
  return plane < picPlaneCount(f->fileMode);
}

bool identicalModes(const PicFile *f) {
  return (f->fileMode & PIC_LAYOUT_MASK) == (f->userMode & PIC_LAYOUT_MASK);
}

size_t wholeLineOffset(const PicFile *f, int line, int plane) {
  return static_cast<size_t>(f->lineSize) *
         (static_cast<size_t>(line) + static_cast<size_t>(plane) * f->height);
}

} // namespace

int picFileLineCount(const PicFile *file) {
  if (file->fileMode & PIC_PACKED) return file->height;
  int planes = picPlaneCount(file->fileMode);
  if ((file->fileMode & PIC_ALPHA) && !(file->userMode & PIC_ALPHA)) planes--;
  return file->height * planes;
}

void picFileLineNext(const PicFile *file, int *line, int *plane) {
  *line += 1;
  if (!(file->fileMode & PIC_PACKED) && *line >= file->height) {
    *line = 0;
    *plane += 1;
  }
}

void picFileLineToUser(PicFile *file, void *data, int line, int plane) {
  if (!file || !data || !lineInRange(file, line, plane)) return;
  if (file->packedBits) expandBits(file);
  if (file->signShift) signSwitch(file, true);
  auto *user = static_cast<unsigned char *>(data);
  if (identicalModes(file) && file->fileType == file->userType) {
    std::memcpy(user + wholeLineOffset(file, line, plane), file->lineBuffer, file->lineSize);
    return;
  }
  Geometry g = geometryOf(file, line, plane);
  bool spacesDiffer = (file->fileMode & PIC_SPACE_MASK) != (file->userMode & PIC_SPACE_MASK);
  if (spacesDiffer || file->fileType != file->userType) {
    if (file->userType != PIC_BYTE) return; // the converting copy delivers bytes only
    byFileType(file->fileType, [&](auto v) { convertingCopy<decltype(v)>(file, g, user); });
  } else {
    byFileType(file->fileType,
               [&](auto v) { layoutCopy<decltype(v)>(file, g, file->lineBuffer, user, true); });
  }
}

void picUserLineToFile(PicFile *file, const void *data, int line, int plane) {
  if (!file || !data || !lineInRange(file, line, plane)) return;
  if (file->fileType != file->userType) return; // writing never converts data types
  auto *user = static_cast<unsigned char *>(const_cast<void *>(data));
  if (identicalModes(file)) {
    std::memcpy(file->lineBuffer, user + wholeLineOffset(file, line, plane), file->lineSize);
  } else {
    Geometry g = geometryOf(file, line, plane);
    byFileType(file->fileType,
               [&](auto v) { layoutCopy<decltype(v)>(file, g, file->lineBuffer, user, false); });
  }
  if (file->packedBits == 1) {
    packBits(file);
  } else if (file->packedBits) {
    for (int x = 0; x < file->width; x++)
      if (file->lineBuffer[x]) file->lineBuffer[x] = 255;
  }
  if (file->signShift) signSwitch(file, false);
}

int picAlignedLineSize(int width, int bits, int alignment) {
  if (width <= 0 || bits <= 0) return 0;
  long long wb = static_cast<long long>(width) * bits;
  long long n;
  if (alignment == 4)
    n = ((wb + 31) / 32) * 4;
  else if (alignment == 2)
    n = ((wb + 15) / 16) * 2;
  else
    n = (wb + 7) / 8;
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

int picDataTypeMax(int dataType) {
  switch (dataType) {
  case PIC_BYTE: return 255;
  case PIC_USHORT: return 65535;
  case PIC_INT: return INT_MAX;
  default: return 0;
  }
}

int picDataTypeMin(int dataType) { return dataType == PIC_INT ? INT_MIN : 0; }
