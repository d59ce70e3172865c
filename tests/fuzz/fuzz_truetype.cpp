// Fuzzes the TrueType loader: any bytes as a font file at any size either fill the glyph cache
// or leave it as it was; a filled cache holds bitmaps of the sizes it states.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GrGlyphCache.h"
#include "PastaTemporaria.h"

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static GrGlyphCache *cache = grCreateGlyphCache();
  // The font file lives only while it is loaded: the loader keeps nothing of it open.
  static const std::string path = pastaTemporaria() + "/fuzz_truetype_" + std::to_string(getpid()) + ".ttf";
  if (!cache || size < 2) return 0;
  const int points = 1 + data[0] % 72;
  const double resolution = 1.0 + data[1] % 8;
  // Half the inputs are a real font with the bytes laid over it at an offset, so that the loader
  // gets past the file's header; the others are the bytes alone.
  static const std::vector<uint8_t> real = [] {
    std::ifstream in("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  std::vector<uint8_t> bytes(data + 2, data + size);
  if ((data[0] & 0x80) && real.size() > 8 && size >= 6) {
    const size_t at = ((static_cast<size_t>(data[2]) << 16) | (data[3] << 8) | data[4]) % real.size();
    bytes = real;
    for (size_t i = 5; i < size; i++) bytes[(at + i - 5) % bytes.size()] ^= data[i];
  }
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  const GrGlyphCache before = *cache;
  const bool loaded = grLoadTrueTypeFont(cache, path.c_str(), points, resolution, resolution);
  unlink(path.c_str());
  if (loaded) {
    if (cache->notLoaded) __builtin_trap();
    for (const GrGlyph &g : cache->glyphs) {
      if (!g.hasBitmap) continue;
      if (g.width <= 0 || g.height <= 0 || g.width % 4 || static_cast<long>(g.width) * g.height > g.capacity) {
        __builtin_trap();
      }
      // Every byte of the bitmap is read: ink or background.
      for (long i = 0; i < static_cast<long>(g.width) * g.height; i++)
        if (g.bitmap[i] > 1) __builtin_trap();
    }
  } else {
    if (before.notLoaded != cache->notLoaded || before.lineHeight != cache->lineHeight ||
        before.ascent != cache->ascent || before.descent != cache->descent || before.maxWidth != cache->maxWidth) {
      __builtin_trap();
    }
    for (int i = 0; i < 256; i++) {
      const GrGlyph &a = before.glyphs[i], &b = cache->glyphs[i];
      if (a.bitmap != b.bitmap || a.width != b.width || a.height != b.height || a.advance != b.advance) __builtin_trap();
    }
  }
  return 0;
}
