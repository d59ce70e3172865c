// Fuzzes the metafile player over whole files of both encodings, played onto an RGB canvas.
//
// Random bytes rarely make a metafile, so each input is spliced into a seed: byte 0 picks the
// seed (0 for none) and, by its low bit, the encoding; byte 1 where the rest of the input
// overwrites the seed. Bit 1 of byte 0 plays onto a canvas whose driver leaves rectangle
// clipping to the library (the tests' recording driver with GR_SIM_CLIP_RECT), as a display
// driver may: texts then pass through the library's cut of a text to the clip rectangle, which
// the RGB canvas, clipping by itself, never reaches. The seeds are files our writer makes of a drawing of many kinds of
// element in both encodings, GNU plotutils' files (CgmPeerSeeds.h) and elements built byte by
// byte as the decoders' tests build them.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CgmElementBytes.h"
#include "CgmPeerSeeds.h"
#include "cgm/cgmplayer.h"
#include "gr.h"
#include "PastaTemporaria.h"
#include "RecordingDriver.h"

namespace {

using namespace cgmbytes;

std::string temporary(const char *suffix) {
  return pastaTemporaria() + "/fuzz_cgm_play_" + std::to_string(getpid()) + suffix;
}

std::string readAll(const std::string &path) {
  std::string s;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return s;
  int c;
  while ((c = getc(f)) != EOF) s += static_cast<char>(c);
  fclose(f);
  return s;
}

void drawing() {
  static const unsigned char r[6] = {255, 0, 0, 255, 255, 0}, g[6] = {0, 255, 0, 255, 0, 255},
                             b[6] = {0, 0, 255, 0, 255, 255};
  static const int pattern[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  grSetForeground(0x203040);
  grSetLineWidth(3);
  grDrawLine(10, 10, 390, 30);
  grSetLineWidth(1);
  grSetMarkType(2);
  grSetMarkSize(6);
  grDrawMark(20, 30);
  grBeginPolygon(0);
  grPolygonVertex(40, 40);
  grPolygonVertex(80, 40);
  grPolygonVertex(60, 70);
  grEndPolygon();
  grBeginPolygon(1);
  grPolygonVertex(90, 40);
  grPolygonVertex(130, 40);
  grPolygonVertex(110, 70);
  grEndPolygon();
  grSetHatch(4);
  grFillBox(140, 180, 40, 70);
  grSetPattern(2, 2, pattern);
  grFillBox(290, 330, 40, 70);
  grSetInteriorStyle(0);
  grDrawRect(190, 230, 40, 70);
  grDrawArc(60, 120, 60, 40, 30, 300);
  grFillSector(140, 120, 60, 40, 0, 135);
  grSetFont(3, 1, 14);
  grDrawText(250, 120, "Tarn");
  grDrawText(20, 300, "a text long enough to be written in pieces by the clear-text writer, "
                      "which keeps its lines short");
  grPutImageRectRGB(3, 2, r, g, b, 20, 150, 60, 40, 0, 0, 0, 0);
  grDrawPixel(30, 30, 0xFF0000);
}

// Our writer's files of the drawing, in both encodings.
std::vector<std::string> writerSeeds() {
  std::vector<std::string> out;
  for (const char *options : {"", " -t"}) {
    const std::string path = temporary(".seed");
    GrCanvas *c = grCreateCanvasFormatted(grDriverCGM(), "%s 100x100 4%s", path.c_str(), options);
    if (!c) continue;
    grActivateCanvas(c);
    drawing();
    grFlush();
    grActivateCanvas(nullptr);
    grDestroyCanvas(c);
    out.push_back(readAll(path));
    remove(path.c_str());
  }
  return out;
}

std::string text(const Bytes &b) { return std::string(b.begin(), b.end()); }

// Elements the decoders' tests build: precisions, cell arrays packed and run-length, colour
// and pattern tables, trace primitives, defaults replacement, texts in pieces, long forms.
std::vector<std::string> elementSeeds() {
  const Bytes point = cat({i32(10), i32(20)});
  const Bytes elements = cat({
      element(1, 6, i16(8)), element(1, 5, cat({i16(1), i16(32), i16(32)})),
      element(1, 4, i16(24)), element(3, 1, i24(32)), element(1, 9, i8(3)),
      element(5, 34, cat({i8(2), {255, 0, 0}, {0, 0, 255}})),
      element(4, 9, cat({point, point, point, i24(3), i24(2), i24(1), i16(1), {0xA0, 0, 0x40}})),
      element(4, 9, cat({point, point, point, i24(3), i24(1), i24(8), i16(0), i24(2), i8(2),
                         i24(5), i8(3)})),
      element(5, 32, cat({i24(1), i24(2), i24(1), i24(8), {3, 4}})),
      element(4, 10, cat({i24(-4), point, point, point, point, {0, 0}, Bytes(48, 0), i24(1), i24(0),
                          i24(3), Bytes(16, 0), Bytes(12, 0)})),
      element(4, 10, cat({i24(-5), i16(100), i16(-100), i16(5)})),
      element(1, 12, cat({element(5, 2, i8(3)), element(5, 6, i8(5))})),
      element(4, 4, cat({point, i16(0), str("one ")})), element(4, 6, cat({i16(1), str("two")})),
      element(4, 1, cat({point, point, point, point, point, point, point, point}), 7),
      element(9, 3, i16(1)),
  });
  const std::string clearText =
      "BEGMF 'x'; MFVERSION 1; MAXCOLRINDEX 3; COLRTABLE 2 255 0 0, 0 0 255;"
      "BEGPIC 'p'; VDCEXT 0 0 400 400; LINEWIDTHMODE abs; BEGPICBODY;"
      "CELLARRAY (0,20) (30,0) (30,20) 3 1 8 ((2 3 77));"
      "PATTABLE 1 2 1 8 (4 5); GDP -4 (5,6) (0,2) (3,0) (4,0), '1 1 1 0 2.5 -2 1 0 3 0 1 0 0 0 0';"
      "GDP -5, '10 -10 5'; TEXT 10 20 notfinal 'ab'; APNDTEXT final 'cd';"
      "POLYGONSET 0 0 vis 10 0 vis 10 10 closevis; TEXTALIGN ctr half 0 0; ENDPIC; ENDMF;";
  return {text(metafile(elements)), clearText};
}

const std::vector<std::string> &seeds() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> s = writerSeeds();
    for (const std::string &p : cgmPeerSeeds()) s.push_back(p);
    for (const std::string &e : elementSeeds()) s.push_back(e);
    return s;
  }();
  return all;
}

int progress(GrDriver *, double) { return 0; }

}  // namespace

// Fontconfig keeps what it caches for the fonts the texts select.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  static GrCanvas *canvas = [] {
    cgmRegisterCallback(CGM_CALLBACK_PROGRESS, reinterpret_cast<GrCallbackFunction>(progress));
    return grCreateCanvasFormatted(grDriverImageRGB(), "64x64");
  }();
  static GrCanvas *clipping = [] {
    static RecordingSetup setup;
    setup.width = 64;
    setup.height = 64;
    GrCanvas *c = grCreateCanvas(recordingDriver(), &setup);
    if (c) {
      grActivateCanvas(c);
      grSetSimulate(GR_SIM_CLIP_RECT);
      grActivateCanvas(nullptr);
    }
    return c;
  }();
  static const std::string path = [] {
    atexit([] { remove(temporary(".cgm").c_str()); });
    return temporary(".cgm");
  }();
  const std::vector<std::string> &all = seeds();
  const bool clearText = data[0] & 1;
  GrCanvas *target = data[0] & 2 ? clipping : canvas;
  const size_t pick = (data[0] >> 2) % (all.size() + 1);
  std::string file;
  if (pick > 0) {
    file = all[pick - 1];
    const size_t at = file.size() * data[1] / 256;
    file.replace(at, std::min(size - 2, file.size() - at),
                 reinterpret_cast<const char *>(data + 2), size - 2);
  } else {
    file.assign(reinterpret_cast<const char *>(data + 2), size - 2);
  }
  // The encoding is the first word's: a binary BEGIN METAFILE header, or anything else.
  const bool binaryStart = file.size() >= 2 && (static_cast<unsigned char>(file[0]) >> 4) == 0 &&
                           ((static_cast<unsigned char>(file[0]) * 256u +
                             static_cast<unsigned char>(file[1])) >> 5 & 0x7F) == 1;
  if (!clearText && !binaryStart) file.insert(0, std::string("\x00\x20", 2));
  if (clearText && binaryStart) file.insert(0, " ");
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  if (!target) return 0;
  grActivateCanvas(target);
  grPlay(grDriverCGM(), 0, 63, 0, 63, path.c_str());
  grActivateCanvas(nullptr);
  clearLog();
  return 0;
}
