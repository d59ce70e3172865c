#include "PicFormat.h"

#include "PicBinaryFile.h"
#include "PicBmpFormat.h"
#include "PicGifFormat.h"
#include "PicIcoFormat.h"
#include "PicJpegFormat.h"
#include "PicKernelFormat.h"
#include "PicKovFormat.h"
#include "PicPcxFormat.h"
#include "PicPngFormat.h"
#include "PicPnmFormat.h"
#include "PicRasFormat.h"
#include "PicSgiFormat.h"
#include "PicTiffFormat.h"
#include "PicTgaFormat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PicFormat::PicFormat(const char *name, const char *description, const char *extensions,
                     const char *const *compressions, int compressionCount, int canHoldMany)
    : name(name), description(description), extensions(extensions), compressions(compressions),
      compressionCount(compressionCount), canHoldMany(canHoldMany) {}

namespace {

// Every format the library knows, in trial order. A driver that is not built yet has no
// creator: it is simply not registered, so it is never found and never tried. A driver
// developer puts the driver's creator next to its name.
struct Builtin {
  const char *name;
  PicCreator creator;
};
const Builtin builtins[] = {
    {"TIFF", picTiffCreate},
    {"JPEG", picJpegCreate},
    {"PNG", picPngCreate},
    {"GIF", picGifCreate},
    {"BMP", picBmpCreate},
    {"RAS", picRasCreate},
    {"KOV", picKovCreate},
    {"SGI", picSgiCreate},
    {"PCX", picPcxCreate},
    {"TGA", picTgaCreate},
    {"PNM", picPnmCreate},
    {"ICO", picIcoCreate},
    {"KRN", picKernelCreate},
};
constexpr int builtinCount = sizeof builtins / sizeof builtins[0];

PicCreator creators[PIC_FORMAT_SLOTS];
int creatorCount = 0;
bool registered = false;

constexpr int NAME_SLOTS = 60;
constexpr int NAME_SIZE = 50;
char formatNames[NAME_SLOTS][NAME_SIZE];
char compressionNames[NAME_SLOTS][NAME_SIZE];

void copyText(char *to, int size, const char *from) {
  std::snprintf(to, static_cast<size_t>(size), "%s", from ? from : "");
}

void ensureRegistered() {
  if (!registered) picFormatRegisterAll();
}

// The size of the file about to be tried, for the size check: -1 when it cannot be learnt.
long long measureSource(const char *fileName) {
  PicBinaryFile *f = picBinOpen(fileName);
  if (!f) return -1;
  long long size = picBinSize(f);
  if (picBinFailed(f)) size = -1;
  picBinClose(f);
  return size;
}

} // namespace

namespace {
int append(PicCreator creator) {
  if (!creator || creatorCount >= PIC_FORMAT_SLOTS) return -1;
  creators[creatorCount] = creator;
  return creatorCount++;
}
} // namespace

// The built-in formats always come first, so that a format registered by a caller is tried
// after them whenever it was registered.
int picFormatRegister(PicCreator creator) {
  ensureRegistered();
  return append(creator);
}

void picFormatRegisterAll() {
  if (registered) return;
  registered = true;
  for (const Builtin &b : builtins)
    if (b.creator) append(b.creator);
}

int picFormatBuiltinCount() { return builtinCount; }

const char *picFormatBuiltinName(int index) {
  return index >= 0 && index < builtinCount ? builtins[index].name : nullptr;
}

int picFormatBuiltinPresent(int index) {
  return index >= 0 && index < builtinCount && builtins[index].creator ? 1 : 0;
}

PicFormat *picFormatFind(const char *formatName) {
  ensureRegistered();
  for (int i = 0; i < creatorCount; i++) {
    PicFormat *f = creators[i]();
    if (!f) continue;
    if (picStrEqual(f->name, formatName)) return f;
    delete f;
  }
  return nullptr;
}

char *picFileExtension(const char *fileName) {
  if (!fileName) return nullptr;
  size_t n = std::strlen(fileName);
  // Walk back towards the second character; the first one is never examined.
  for (size_t i = n; i-- > 1;) {
    char c = fileName[i];
    if (c == '/' || c == '\\') return nullptr;
    if (c == '.') {
      size_t len = n - i - 1;
      char *ext = static_cast<char *>(std::malloc(len + 1));
      if (!ext) return nullptr;
      for (size_t k = 0; k < len; k++)
        ext[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(fileName[i + 1 + k])));
      ext[len] = '\0';
      return ext;
    }
  }
  return nullptr;
}

PicFormat *picFormatOpenByTrial(const char *fileName, int *error) {
  ensureRegistered();
  int status = PIC_E_FORMAT;
  bool tried[PIC_FORMAT_SLOTS] = {};
  // A name that is not a path (a memory descriptor, a parent handle) has no extension to read.
  char *ext = picBinModuleTakesPaths() ? picFileExtension(fileName) : nullptr;
  PicFormat *taken = nullptr;
  bool stop = false;
  long long sourceSize = measureSource(fileName);

  // Lets the format try the file: it is taken, or deleted. A file that cannot be opened or read
  // ends the trial, and so does, for a format named by the file's extension, a compression that
  // format does not know.
  auto attempt = [&](PicFormat *f, bool byExtension) {
    f->sourceSize = sourceSize;
    int r = f->openFile(fileName);
    if (r == PIC_OK) {
      taken = f;
      status = PIC_OK;
      return;
    }
    if (r == PIC_E_OPEN || r == PIC_E_ACCESS || (byExtension && r == PIC_E_COMPRESSION)) {
      status = r;
      stop = true;
    }
    delete f;
  };

  if (ext) {
    for (int i = 0; i < creatorCount && !taken && !stop; i++) {
      PicFormat *f = creators[i]();
      if (!f) continue;
      if (f->extensions && std::strstr(f->extensions, ext)) {
        tried[i] = true;
        attempt(f, true);
      } else {
        delete f;
      }
    }
    std::free(ext);
  }

  for (int i = 0; i < creatorCount && !taken && !stop; i++) {
    if (tried[i]) continue;
    PicFormat *f = creators[i]();
    if (f) attempt(f, false);
  }

  if (error) *error = taken ? PIC_OK : status;
  return taken;
}

int picFormatList(const char **names, int *count) {
  ensureRegistered();
  int n = 0;
  for (int i = 0; i < creatorCount && n < NAME_SLOTS; i++) {
    PicFormat *f = creators[i]();
    if (!f) continue;
    copyText(formatNames[n], NAME_SIZE, f->name);
    if (names) names[n] = formatNames[n];
    n++;
    delete f;
  }
  if (count) *count = n;
  return n;
}

int picFormatInfo(const char *formatName, char *description, char *extensions, int *canHoldMany) {
  PicFormat *f = picFormatFind(formatName);
  if (!f) return PIC_E_FORMAT;
  if (description) copyText(description, PIC_TEXT_SIZE, f->description);
  if (extensions) copyText(extensions, PIC_TEXT_SIZE, f->extensions);
  if (canHoldMany) *canHoldMany = f->canHoldMany;
  delete f;
  return PIC_OK;
}

int picFormatCompressions(const char *formatName, const char **names, int *count, int colorMode,
                          int dataType) {
  PicFormat *f = picFormatFind(formatName);
  if (!f) return PIC_E_FORMAT;
  int n = 0;
  for (int j = 0; j < f->compressionCount && n < NAME_SLOTS; j++) {
    const char *c = f->compressions[j];
    if (colorMode == -1 || dataType == -1 || f->checkWritable(c, colorMode, dataType) == PIC_OK) {
      copyText(compressionNames[n], NAME_SIZE, c);
      if (names) names[n] = compressionNames[n];
      n++;
    }
  }
  if (count) *count = n;
  delete f;
  return PIC_OK;
}

int picFormatCanWrite(const char *formatName, const char *compression, int colorMode,
                      int dataType) {
  PicFormat *f = picFormatFind(formatName);
  if (!f) return PIC_E_FORMAT;
  int r = f->checkWritable(compression, colorMode, dataType);
  delete f;
  return r;
}
