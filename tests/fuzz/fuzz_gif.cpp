// GIF files through the registry and the GIF driver: the block walk, extensions, colour
// tables, interlacing and the LZW decoder on damaged code streams.
#include "PicFuzzCodec.h"

namespace {
void gifSeeds() {
  using picfuzz::writeSeed;
  uint16_t loops = 2, delay = 5;
  unsigned char index = 1;
  int interlaced = 1;
  writeSeed("GIF", "map.gif", 9, 7, PIC_MAP, PIC_BYTE,
            {{"Iterations", PIC_USHORT, 1, &loops}, {"Delay", PIC_USHORT, 1, &delay},
             {"Disposal", PIC_BYTE, 6, "RBACK"}, {"TransparencyIndex", PIC_BYTE, 1, &index},
             {"Description", PIC_BYTE, 5, "hello"}},
            3);
  writeSeed("GIF", "grayi.gif", 9, 7, PIC_GRAY, PIC_BYTE, {{"Interlaced", PIC_INT, 1, &interlaced}});
  writeSeed("GIF", "large.gif", 64, 64, PIC_GRAY, PIC_BYTE);
  picfuzz::peerSeed("pamtogif src.ppm > peer.gif");
  picfuzz::peerSeed("pamtogif -interlace src.pgm > peer-gray.gif");
  picfuzz::peerSeed("gifsicle --loopcount=3 --comment c --delay 4 peer.gif peer-gray.gif > peer-anim.gif");
  picfuzz::peerSeed("/usr/bin/convert src.ppm peer-convert.gif");
}
} // namespace

PIC_FUZZ_TARGET(gifSeeds)
