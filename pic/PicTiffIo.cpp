#include "PicTiffIo.h"

namespace {

PicBinaryFile *binaryOf(thandle_t file) { return static_cast<PicBinaryFile *>(file); }

// The geographic tags that libtiff does not know by itself: without their descriptions it
// would neither hand them out nor write them.
const TIFFFieldInfo geoFields[] = {
    {33550, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char *>("GeoPixelScale")},
    {33920, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char *>("IntergraphMatrix")},
    {33922, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char *>("GeoTiePoints")},
    {34264, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char *>("GeoTransMatrix")},
    {34736, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char *>("GeoDoubleParams")},
    {34737, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_ASCII, FIELD_CUSTOM, 1, 1,
     const_cast<char *>("GeoASCIIParams")},
};

TIFFExtendProc previousExtender = nullptr;

void addGeoFields(TIFF *tiff) {
  TIFFMergeFieldInfo(tiff, geoFields, sizeof geoFields / sizeof geoFields[0]);
  if (previousExtender) previousExtender(tiff);
}

// Once per process: libtiff's messages never reach anyone (failures come back as results),
// and every TIFF opened knows the geographic tags.
void prepareLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  previousExtender = TIFFSetTagExtender(addGeoFields);
}

} // namespace

tmsize_t picTiffReadProc(thandle_t file, void *buffer, tmsize_t size) {
  return static_cast<tmsize_t>(picBinRead(binaryOf(file), buffer, size, 1));
}

tmsize_t picTiffWriteProc(thandle_t file, void *buffer, tmsize_t size) {
  return static_cast<tmsize_t>(picBinWrite(binaryOf(file), buffer, size, 1));
}

toff_t picTiffSeekProc(thandle_t file, toff_t offset, int origin) {
  PicBinaryFile *f = binaryOf(file);
  long long by = static_cast<long long>(offset);
  long long target;
  switch (origin) {
  case SEEK_SET: target = by; break;
  case SEEK_CUR: target = picBinTell(f) + by; break;
  case SEEK_END: target = picBinSize(f) + by; break;
  default: return static_cast<toff_t>(picBinTell(f));
  }
  long long size = picBinSize(f);
  if (target > size && picBinStream(f)->mode == 1) {
    // libtiff leaves gaps (word alignment) behind the end of a file it writes: they are
    // filled with zeros, since not every module can move past its end.
    picBinSeekFromEnd(f, 0);
    static const unsigned char zeros[256] = {};
    for (long long left = target - size; left > 0 && !picBinFailed(f);) {
      long long n = left < 256 ? left : 256;
      picBinWrite(f, const_cast<unsigned char *>(zeros), n, 1);
      left -= n;
    }
  } else {
    picBinSeekTo(f, target);
  }
  return static_cast<toff_t>(picBinTell(f));
}

int picTiffCloseProc(thandle_t file) {
  picBinClose(binaryOf(file));
  return 0;
}

toff_t picTiffSizeProc(thandle_t file) { return static_cast<toff_t>(picBinSize(binaryOf(file))); }

int picTiffMapProc(thandle_t, void **, toff_t *) { return 0; }

void picTiffUnmapProc(thandle_t, void *, toff_t) {}

TIFF *picTiffClientOpen(const char *name, const char *mode, PicBinaryFile *file) {
  prepareLibrary();
  // A memory descriptor or a parent handle is no text: libtiff keeps a copy of the name.
  const char *text = picBinModuleTakesPaths() && name ? name : "";
  TIFF *tiff = TIFFClientOpen(text, mode, file, picTiffReadProc, picTiffWriteProc,
                              picTiffSeekProc, picTiffCloseProc, picTiffSizeProc, picTiffMapProc,
                              picTiffUnmapProc);
  // libtiff leaves the client's file open when it refuses it.
  if (!tiff) picBinClose(file);
  return tiff;
}

TIFF *picTiffOpen(const char *name, const char *mode) {
  bool reading = mode && mode[0] == 'r' && mode[1] == '\0';
  PicBinaryFile *file = reading ? picBinOpen(name) : picBinCreate(name);
  if (!file) return nullptr;
  return picTiffClientOpen(name, reading ? "r" : "w", file);
}
