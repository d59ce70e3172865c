#include "PicLegacy.h"

#include "PicAttributeTable.h"
#include "PicBase.h"
#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicFile.h"
#include "PicImage.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char *const codeNames[] = {"BMP", "PCX", "GIF", "TIFF", "RAS", "SGI", "JPEG", "KOV", "TGA"};
constexpr int codeCount = sizeof codeNames / sizeof codeNames[0];
// The order in which picFormatCode compares the names.
const int lookupOrder[] = {0, 2, 1, 4, 5, 6, 7, 3, 8};

PicLegacyProgress progressCallback = nullptr;
PicLegacyResolution resolutionCallback = nullptr;
PicLegacyTransparency transparencyCallback = nullptr;
PicLegacyText descriptionCallback = nullptr;

// The file name the adapter reports, kept beyond the caller's call; and per counter whether
// its current pass writes.
std::string progressName;
int passWrites[PIC_COUNTER_SLOTS];

const char *formatOfCode(int code) {
  int low = code & 0xFF;
  return low < codeCount ? codeNames[low] : nullptr;
}

const char *compressionOfCode(int code) { return (code & 0xFF00) ? "" : "NONE"; }

// Installed before the file is opened or created, so that the file's counter reports to it.
void installProgress(const char *fileName) {
  if (!progressCallback) return;
  const void *user = fileName;
  if (picBinModuleTakesPaths() && fileName) {
    progressName = fileName;
    user = progressName.c_str();
  }
  picCounterSetCallback(const_cast<void *>(user), picLegacyCounterAdapter);
}

bool floatAttribute(PicFile *file, const char *name, double *value) {
  int type = 0, count = 0;
  const void *data = picFileGetAttribute(file, name, &type, &count);
  if (!data || type != PIC_FLOAT || count < 1) return false;
  *value = *static_cast<const float *>(data);
  return true;
}

// Hands the file's resolution, description and transparency index to the installed callbacks.
void reportAttributes(PicFile *file, const char *fileName) {
  int type = 0, count = 0;
  if (resolutionCallback) {
    double x = 0, y = 0;
    int unit = 0;
    floatAttribute(file, "XResolution", &x);
    floatAttribute(file, "YResolution", &y);
    const char *text = static_cast<const char *>(picFileGetAttribute(file, "ResolutionUnit", &type, &count));
    if (text && type == PIC_BYTE) {
      std::string u(text, static_cast<size_t>(picStrLengthMax(text, count)));
      unit = u == "DPI" ? 2 : u == "DPC" ? 3 : 0;
    }
    resolutionCallback(fileName, &x, &y, &unit);
  }
  if (descriptionCallback) {
    const char *text = static_cast<const char *>(picFileGetAttribute(file, "Description", &type, &count));
    if (text && type == PIC_BYTE) {
      // The callback gets a terminated copy: the file's text need not end within its count.
      std::string copy(text, static_cast<size_t>(picStrLengthMax(text, count)));
      descriptionCallback(fileName, &copy[0]);
    } else {
      descriptionCallback(fileName, nullptr);
    }
  }
  if (transparencyCallback) {
    unsigned char index = 0;
    const void *data = picFileGetAttribute(file, "TransparencyIndex", &type, &count);
    if (data && count > 0) index = *static_cast<const unsigned char *>(data);
    transparencyCallback(fileName, &index);
  }
}

// Asks the installed callbacks for the resolution, description and transparency index of a
// file being saved.
void storeAttributes(PicFile *file, const char *fileName) {
  if (resolutionCallback) {
    double x = 0, y = 0;
    int unit = 0;
    resolutionCallback(fileName, &x, &y, &unit);
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    picFileSetAttribute(file, "XResolution", PIC_FLOAT, 1, &fx);
    picFileSetAttribute(file, "YResolution", PIC_FLOAT, 1, &fy);
    if (unit == 2) picFileSetAttribute(file, "ResolutionUnit", PIC_BYTE, 4, "DPI");
    if (unit == 3) picFileSetAttribute(file, "ResolutionUnit", PIC_BYTE, 4, "DPC");
  }
  if (descriptionCallback) {
    char text[PIC_LEGACY_TEXT_SIZE] = {};
    descriptionCallback(fileName, text);
    text[PIC_LEGACY_TEXT_SIZE - 1] = '\0';
    picFileSetAttribute(file, "Description", PIC_BYTE, static_cast<int>(std::strlen(text)) + 1, text);
  }
  if (transparencyCallback) {
    unsigned char index = 0;
    transparencyCallback(fileName, &index);
    picFileSetAttribute(file, "TransparencyIndex", PIC_BYTE, 1, &index);
  }
}

bool planesInOneBlock(const unsigned char *red, const unsigned char *green,
                      const unsigned char *blue, size_t n) {
  return green == red + n && blue == green + n;
}

// Opens a file and describes its first image; null (the error in *error) on failure.
PicFile *openFirstImage(const char *fileName, int *width, int *height, int *mode, int *error) {
  PicFile *file = picFileOpen(fileName, error);
  if (!file) return nullptr;
  *error = picFileReadInfo(file, 0, width, height, mode, nullptr);
  if (*error != PIC_OK) {
    picFileClose(file);
    return nullptr;
  }
  return file;
}

// Creates a file for code with its compression and the callbacks' attributes.
PicFile *createForCode(const char *fileName, int code, int *error) {
  const char *format = formatOfCode(code);
  if (!format) {
    *error = PIC_E_FORMAT;
    return nullptr;
  }
  installProgress(fileName);
  PicFile *file = picFileCreate(fileName, format, error);
  if (!file) return nullptr;
  picFileSetCompression(file, compressionOfCode(code));
  return file;
}

} // namespace

int picEncodeColor(int r, int g, int b) { return picColorEncode(r, g, b); }

void picDecodeColor(int color, unsigned char *r, unsigned char *g, unsigned char *b) {
  picColorDecode(color, r, g, b);
}

int picRegisterCallback(PicLegacyCallback callback, int which, int formatCode) {
  if (which == 0 && formatCode == -1) {
    progressCallback = reinterpret_cast<PicLegacyProgress>(callback);
  } else if (which == 1 && formatCode == -1) {
    resolutionCallback = reinterpret_cast<PicLegacyResolution>(callback);
  } else if (which == 0 && formatCode == 2) {
    transparencyCallback = reinterpret_cast<PicLegacyTransparency>(callback);
  } else if (which == 0 && formatCode == 3) {
    descriptionCallback = reinterpret_cast<PicLegacyText>(callback);
  } else {
    return 0;
  }
  return 1;
}

int picLegacyCounterAdapter(int id, void *user, const char *text, int permille) {
  if (permille == -1 || permille == 1001 || !progressCallback) return 1;
  int slot = id >= 0 && id < PIC_COUNTER_SLOTS ? id : 0;
  // Only the first step of a pass carries its text; the later steps keep its direction.
  if (text) passWrites[slot] = std::strncmp(text, "Writing", 7) == 0 ? 1 : 0;
  return progressCallback(static_cast<const char *>(user), permille / 10, passWrites[slot]) == 0
             ? 1
             : 0;
}

int picFormatCode(const char *formatName, const char *compression) {
  for (int code : lookupOrder) {
    if (picStrEqual(formatName, codeNames[code]))
      return picStrEqual(compression, "NONE") ? code : code + 256;
  }
  return -1;
}

int picFileFormatCode(const char *fileName, int *code) {
  if (code) *code = -1;
  int error = PIC_OK;
  PicFile *file = picFileOpen(fileName, &error);
  if (!file) return error;
  char format[PIC_TEXT_SIZE], compression[PIC_TEXT_SIZE];
  picFileGetInfo(file, format, compression, nullptr);
  picFileClose(file);
  int c = picFormatCode(format, compression);
  if (code) *code = c;
  return c == -1 ? PIC_E_FORMAT : PIC_OK;
}

int picFileImageInfo(const char *fileName, int *width, int *height, int *indexFlag,
                     int *paletteCount) {
  int error = PIC_OK, mode = 0;
  PicFile *file = openFirstImage(fileName, width, height, &mode, &error);
  if (!file) return error;
  int index = picIsIndexMode(mode);
  if (indexFlag) *indexFlag = index;
  if (index && paletteCount) picFileGetPalette(file, nullptr, paletteCount);
  picFileClose(file);
  return PIC_OK;
}

void picIndexToRGB(const unsigned char *indices, unsigned char *red, unsigned char *green,
                   unsigned char *blue, int n, const int *palette, int count) {
  unsigned char r[256] = {}, g[256] = {}, b[256] = {};
  for (int i = 0; i < count && i < 256; i++) picColorDecode(palette[i], &r[i], &g[i], &b[i]);
  for (int i = 0; i < n; i++) {
    unsigned char v = indices[i];
    red[i] = r[v];
    green[i] = g[v];
    blue[i] = b[v];
  }
}

int picLoadImageRGB(const char *fileName, unsigned char *red, unsigned char *green,
                    unsigned char *blue) {
  installProgress(fileName);
  int error = PIC_OK, width = 0, height = 0, mode = 0;
  PicFile *file = openFirstImage(fileName, &width, &height, &mode, &error);
  if (!file) return error;
  reportAttributes(file, fileName);
  size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  unsigned char *buffer = red;
  if (!planesInOneBlock(red, green, blue, n)) {
    buffer = static_cast<unsigned char *>(
        std::malloc(static_cast<size_t>(picImageDataSize(width, height, PIC_RGB, PIC_BYTE))));
    if (!buffer) {
      picFileClose(file);
      return PIC_E_MEMORY;
    }
  }
  error = picFileReadPixels(file, buffer, 1, 0);
  if (error == PIC_OK) {
    if (picIsIndexMode(mode)) {
      int palette[256], count = 0;
      picFileGetPalette(file, palette, &count);
      picIndexToRGB(buffer, red, green, blue, static_cast<int>(n), palette, count);
    } else if (buffer != red) {
      std::memcpy(red, buffer, n);
      std::memcpy(green, buffer + n, n);
      std::memcpy(blue, buffer + 2 * n, n);
    }
  }
  if (buffer != red) std::free(buffer);
  picFileClose(file);
  return error;
}

int picLoadImageMap(const char *fileName, unsigned char *indices, int *palette) {
  installProgress(fileName);
  int error = PIC_OK, width = 0, height = 0, mode = 0;
  PicFile *file = openFirstImage(fileName, &width, &height, &mode, &error);
  if (!file) return error;
  if (!picIsIndexMode(mode)) {
    picFileClose(file);
    return PIC_E_DATA;
  }
  reportAttributes(file, fileName);
  error = picFileReadPixels(file, indices, 1, 0);
  if (error == PIC_OK) picFileGetPalette(file, palette, nullptr);
  picFileClose(file);
  return error;
}

int picSaveImageRGB(int width, int height, int formatCode, const unsigned char *red,
                    const unsigned char *green, const unsigned char *blue, const char *fileName) {
  int error = PIC_OK;
  PicFile *file = createForCode(fileName, formatCode, &error);
  if (!file) return error;
  storeAttributes(file, fileName);
  error = picFileWriteInfo(file, width, height, PIC_RGB, PIC_BYTE);
  if (error != PIC_OK) {
    picFileClose(file);
    return error;
  }
  size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  const unsigned char *buffer = red;
  unsigned char *own = nullptr;
  if (!planesInOneBlock(red, green, blue, n)) {
    own = static_cast<unsigned char *>(std::malloc(3 * n));
    if (!own) {
      picFileClose(file);
      return PIC_E_MEMORY;
    }
    std::memcpy(own, red, n);
    std::memcpy(own + n, green, n);
    std::memcpy(own + 2 * n, blue, n);
    buffer = own;
  }
  error = picFileWritePixels(file, buffer);
  picFileClose(file);
  std::free(own);
  return error;
}

int picSaveImageMap(int width, int height, int formatCode, const unsigned char *indices,
                    int paletteCount, const int *palette, const char *fileName) {
  int error = PIC_OK;
  PicFile *file = createForCode(fileName, formatCode, &error);
  if (!file) return error;
  picFileSetPalette(file, palette, paletteCount);
  storeAttributes(file, fileName);
  error = picFileWriteInfo(file, width, height, PIC_MAP, PIC_BYTE);
  if (error == PIC_OK) error = picFileWritePixels(file, indices);
  picFileClose(file);
  return error;
}
