// PNG files through the registry and the PNG driver: every colour type and depth, Adam7, the
// ancillary chunks, and libpng's errors turned into codes.
#include "PicFuzzCodec.h"

namespace {
void pngSeeds() {
  using picfuzz::writeSeed;
  float gamma = 0.45f, res = 28.35f, pos = 1.5f;
  int interlaced = 1;
  unsigned char alphas[3] = {0, 128, 255};
  writeSeed("PNG", "gray.png", 9, 7, PIC_GRAY, PIC_BYTE,
            {{"Gamma", PIC_FLOAT, 1, &gamma}, {"Comment", PIC_BYTE, 6, "hello"}});
  writeSeed("PNG", "gray16i.png", 9, 7, PIC_GRAY, PIC_USHORT, {{"Interlaced", PIC_INT, 1, &interlaced}});
  writeSeed("PNG", "rgba.png", 9, 7, PIC_RGB | PIC_ALPHA | PIC_PACKED, PIC_BYTE,
            {{"ResolutionUnit", PIC_BYTE, 4, "DPC"}, {"XResolution", PIC_FLOAT, 1, &res},
             {"YResolution", PIC_FLOAT, 1, &res}, {"XPosition", PIC_FLOAT, 1, &pos},
             {"YPosition", PIC_FLOAT, 1, &pos}, {"DateTimeModified", PIC_BYTE, 2, "x"}});
  writeSeed("PNG", "map.png", 9, 7, PIC_MAP, PIC_BYTE, {{"TransparencyIndex", PIC_BYTE, 3, alphas}});
  writeSeed("PNG", "binaryi.png", 17, 9, PIC_BINARY, PIC_BYTE, {{"Interlaced", PIC_INT, 1, &interlaced}});
  picfuzz::peerSeed("pnmtopng -interlace src.pgm > peer-gray4i.png");
  picfuzz::peerSeed("pnmtopng -gamma=0.5 -size='2835 2835 1' -transparent=rgb:00/ff/00 src.ppm > peer-rgb.png");
  picfuzz::peerSeed("/usr/bin/convert src.ppm -depth 16 peer-rgb16.png");
  picfuzz::peerSeed("/usr/bin/convert src.pgm -define png:bit-depth=2 -interlace PNG peer-gray2i.png");
}
} // namespace

PIC_FUZZ_TARGET(pngSeeds)
