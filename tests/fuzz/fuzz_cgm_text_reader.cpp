// Fuzzes the metafile player's clear-text reader: every token reader in turn, then the element
// reader with its handlers, over arbitrary text until its end, within a play on a small canvas.
// The first byte picks integer or real VDC, indexed or direct colours and the reader to start
// with; with its high bit the element reader alone reads the text, element after element, as a
// play does, so that whole elements (marks, sectors, texts) reach their handlers.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cgm/cgmplayer.h"
#include "cgm/cgmtables.h"
#include "gr.h"

namespace {

void readOne(int which) {
  double x, y;
  int i;
  long c1 = 0, c2 = 0, c3 = 0;
  int16_t e;
  char *text = nullptr;
  switch (which) {
    case 0: cgmSkipSeparators(); break;
    case 1: cgmSkipComments(); break;
    case 2: cgmSkipParentheses(); break;
    case 3: cgmReadTerminator(); break;
    case 4: cgmReadInteger(&i); break;
    case 5: cgmReadReal(&x); break;
    case 6: cgmReadVdc(&x); break;
    case 7: cgmReadPoint(&x, &y); break;
    case 8: cgmReadColour(&c1, &c2, &c3); break;
    case 9: cgmReadEnum(&e, cgmVerticalAlignmentNames); break;
    case 10:
      if (cgmReadString(&text) == 0 && !text) __builtin_trap();
      free(text);
      break;
    default: cgmReadElementText(); break;
  }
}

}  // namespace

// Fontconfig keeps what it caches for the fonts the texts select.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  // The element reader plays what it reads: a play runs on a small canvas.
  static GrCanvas *canvas = grCreateCanvasFormatted(grDriverImageRGB(), "16x16");
  if (!canvas) return 0;
  grActivateCanvas(canvas);
  if (cgmStartPlay(0, 15, 0, 15) != 0) return 0;
  CgmPlayerState &s = cgmState();
  s.vdcType = data[0] & 1;
  s.colourMode = (data[0] >> 1) & 1;
  const bool elementsOnly = data[0] & 0x80;
  const int first = ((data[0] >> 2) & 0x1F) % 12;
  FILE *f = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
  if (!f) {
    cgmFinishPlay();
    return 0;
  }
  s.file = f;
  s.fileSize = static_cast<int64_t>(size - 1);
  for (;;) {
    const off_t before = ftello(f);
    if (elementsOnly) {
      readOne(11);
    } else {
      for (int k = 0; k < 12; k++) readOne((first + k) % 12);
    }
    const int c = getc(f);
    if (c == EOF) break;
    // A round that read nothing passes over one character.
    if (ftello(f) - 1 != before) ungetc(c, f);
  }
  // A text still waiting for its pieces is drawn as it stands, as a play ends.
  cgmFlushText();
  fclose(f);
  s.file = nullptr;
  cgmFinishPlay();
  grActivateCanvas(nullptr);
  return 0;
}
