// Canvas creation, activation, destruction, simulate flags, driver attributes, saved state.

#include <cstring>

#include "GrFixture.h"
#include "grsim.h"

using CanvasCore = GrTest;

// Creation has to activate the new canvas for a moment so that the defaults reach its driver, then
// deactivate it because no canvas was active before. The whole log is compared, so an added,
// missing or reordered default call fails here.
TEST_F(CanvasCore, CreationGivesTheDriverEveryDefaultInOrderAndLeavesTheActiveCanvas) {
  GrCanvas *c = make();
  // Stops the test on null, since the record is dereferenced below.
  ASSERT_NE(c, nullptr);
  const Lines expected = {"A create",       "A activate",        "A background FFFFFF",
                          "A foreground 000000", "A backOpacity 1", "A writeMode 0",
                          "A lineStyle 0",  "A lineWidth 1",     "A hatch 0",
                          "A interiorStyle 0", "A font 0 0 12",  "A textAlignment 9",
                          "A textOrientation 0", "A markType 1", "A markSize 10",
                          "A deactivate"};
  EXPECT_EQ(callLog(), expected);
  EXPECT_EQ(grGetActiveCanvas(), nullptr);

  // The record starts with the same defaults, the whole canvas as clip rectangle, and the
  // world window in millimetres.
  EXPECT_EQ(c->foreground, 0x000000);
  EXPECT_EQ(c->background, 0xFFFFFF);
  EXPECT_EQ(c->backOpacity, 1);
  EXPECT_EQ(c->markType, 1);
  EXPECT_EQ(c->markSize, 10);
  EXPECT_EQ(c->fontSize, 12);
  EXPECT_EQ(c->textAlignment, 9);
  EXPECT_EQ(c->clipMode, 0);
  EXPECT_EQ(c->clipXmin, 0);
  // Clip limits are inclusive: 199 and 99 are the last column and row of a canvas of 200 x 100
  // pixels.
  EXPECT_EQ(c->clipXmax, 199);
  EXPECT_EQ(c->clipYmin, 0);
  EXPECT_EQ(c->clipYmax, 99);
  EXPECT_EQ(c->windowXmax, 50.0);
  EXPECT_EQ(c->windowYmax, 25.0);
  EXPECT_EQ(grGetCanvasDriver(c), recordingDriver());

  // Created while another canvas is active: that one is active again afterwards.
  RecordingSetup b;
  b.name = "B";
  clearLog();
  // This call logs entry 0, which puts B's create at 1 and A's deactivate at 2. The defaults sent
  // to B follow and are not compared; only the last entry must be A's activation.
  grActivateCanvas(c);
  GrCanvas *d = make(b);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(grGetActiveCanvas(), c);
  EXPECT_EQ(callLog().at(1), "B create");
  EXPECT_EQ(callLog().at(2), "A deactivate");
  EXPECT_EQ(callLog().back(), "A activate");
}

TEST_F(CanvasCore, RefusedOrMissingDriverGivesNull) {
  RecordingSetup s;
  s.refuse = true;
  EXPECT_EQ(make(s), nullptr);
  // A refused create is the only call: no activation and no defaults follow it.
  EXPECT_EQ(callLog(), Lines{"A create"});
  EXPECT_EQ(grCreateCanvas(nullptr, &s), nullptr);
}

TEST_F(CanvasCore, ActivationCallsDeactivateActivateOrOnlyReactivate) {
  RecordingSetup sa, sb;
  sb.name = "B";
  GrCanvas *a = make(sa);
  GrCanvas *b = make(sb);
  // Drops the creation calls of both canvases, so the expected list starts at the first
  // activation.
  clearLog();

  EXPECT_EQ(grActivateCanvas(a), 0);
  EXPECT_EQ(grActivateCanvas(a), 0);
  EXPECT_EQ(grActivateCanvas(b), 0);
  EXPECT_EQ(grGetActiveCanvas(), b);
  // Null is the way to leave no canvas active: B is still deactivated, although the answer is -1.
  EXPECT_EQ(grActivateCanvas(nullptr), -1);
  EXPECT_EQ(grGetActiveCanvas(), nullptr);
  const Lines expected = {"A activate", "A reactivate", "A deactivate", "B activate",
                          "B deactivate"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(CanvasCore, AFailingActivateOrReactivateLeavesNoCanvasActive) {
  RecordingSetup s;
  // Affects only the second activation of the same canvas; the first goes through activate and
  // succeeds.
  s.reactivateResult = -1;
  GrCanvas *a = make(s);
  EXPECT_EQ(grActivateCanvas(a), 0);
  EXPECT_EQ(grActivateCanvas(a), -1);
  EXPECT_EQ(grGetActiveCanvas(), nullptr);

  RecordingSetup t;
  t.name = "B";
  // Set before make, so the activation inside creation already fails, as does the explicit one
  // below.
  t.activateResult = -1;
  GrCanvas *b = make(t);
  ASSERT_NE(b, nullptr);  // the canvas exists even though its device refused the defaults
  EXPECT_EQ(grActivateCanvas(b), -1);
  EXPECT_EQ(grGetActiveCanvas(), nullptr);
}

TEST_F(CanvasCore, DestroyingTheActiveCanvasKillsItWithoutDeactivate) {
  GrCanvas *a = makeActive();
  forget(a);
  grDestroyCanvas(a);
  // The kill stands alone in the log, so makeActive must hand over an empty log. Other tests that
  // compare the log right after makeActive rely on this too.
  EXPECT_EQ(callLog(), Lines{"A kill"});
  EXPECT_EQ(grGetActiveCanvas(), nullptr);
}

TEST_F(CanvasCore, VersionAndCapabilities) {
  EXPECT_STREQ(grVersion(), "2.1.0");
  EXPECT_STREQ(grVersionDate(), "2004/09/20");
  EXPECT_EQ(grVersionNumber(), 201000);
  EXPECT_EQ(grGetDriverCaps(recordingPlayDriver()), 0xF0F6CADDu);
  EXPECT_EQ(grGetDriverCaps(nullptr), 0u);
}

TEST_F(CanvasCore, YInversionOriginAndFlipY) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  grDrawLine(10, 20, 30, 40);
  grSetOrigin(5, 5);
  grDrawLine(10, 20, 30, 40);
  // The canvas is 100 pixels high, so y becomes 99 - y: 20 gives 79 and 40 gives 59. The origin is
  // added before the inversion: 10 + 5 = 15 across, and 99 - (20 + 5) = 74 down.
  const Lines expected = {"A line 10 79 30 59", "A line 15 74 35 54"};
  EXPECT_EQ(callLog(), expected);

  int y = 10;
  // Input and result both count from the origin, which is why it enters twice: 10 + 5 = 15,
  // inverted 84, less 5 gives 79.
  grFlipY(&y);
  EXPECT_EQ(y, 79);  // 100 - 10 - 1, less twice the origin's y
  grSetOrigin(0, 0);
  y = 10;
  // A null canvas stands for the active one. y is set again first because the functions overwrite
  // it.
  grCanvasFlipY(nullptr, &y);
  EXPECT_EQ(y, 89);
}

TEST_F(CanvasCore, FlipYLeavesACanvasThatCountsUpwards) {
  makeActive();
  int y = 10;
  grFlipY(&y);
  EXPECT_EQ(y, 10);
}

TEST_F(CanvasCore, CheckBox) {
  // Limits are inclusive, so a side measures max - min + 1 and must fit an int. 0 to 2147483646 is
  // 2147483647 pixels, the largest int; starting at -1 makes it one too many. The lowest int is
  // written as a subtraction because 2147483648 is no int literal.
  struct Case {
    int xmin, xmax, ymin, ymax, ok;
  } cases[] = {
      {0, 0, 0, 0, 1},
      {10, 0, 5, -5, 1},  // reordered
      {-2147483647 - 1, 2147483647, 0, 0, 0},  // a side of 2^32 pixels wraps
      {0, 2147483646, 0, 0, 1},
      {-1, 2147483646, 0, 0, 0},  // 2^31 pixels
  };
  for (const Case &k : cases) {
    EXPECT_EQ(grCheckBox(k.xmin, k.xmax, k.ymin, k.ymax), k.ok)
        << k.xmin << " " << k.xmax << " " << k.ymin << " " << k.ymax;
  }
}

TEST_F(CanvasCore, SizesInPixelsAndMillimetres) {
  RecordingSetup s;
  s.xResolution = 3.78;
  s.yResolution = 2.0;
  makeActive(s);
  int w = 0, h = 0;
  double wmm = 0, hmm = 0;
  grGetCanvasSize(&w, &h, &wmm, &hmm);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  EXPECT_DOUBLE_EQ(wmm, 200 / 3.78);
  EXPECT_DOUBLE_EQ(hmm, 50.0);
  // Each output is optional; this only has to return without writing.
  grGetCanvasSize(nullptr, nullptr, nullptr, nullptr);

  int dx = 0, dy = 0;
  grMillimetresToPixels(10.0, -10.0, &dx, &dy);
  EXPECT_EQ(dx, 37);   // 37.8 truncated
  EXPECT_EQ(dy, -20);
  double mx = 0, my = 0;
  grPixelsToMillimetres(378, 3, &mx, &my);
  EXPECT_DOUBLE_EQ(mx, 100.0);
  EXPECT_DOUBLE_EQ(my, 1.5);
}

// ---- Driver attributes -------------------------------------------------------------------------

namespace {
// Shared by both setters; the prefix tells which of them ran last.
std::string lastSet;
void setFirst(const void *data) { lastSet = std::string("first:") + static_cast<const char *>(data); }
void setSecond(const void *data) { lastSet = std::string("second:") + static_cast<const char *>(data); }
void *getValue() { return const_cast<char *>("value"); }
}  // namespace

TEST_F(CanvasCore, DriverAttributesRegisterReplaceInPlaceSetAndGet) {
  GrCanvas *c = makeActive();
  // The canvas keeps the pointer to a record, as the check on attributes[0] shows, so the records
  // are static to outlive it.
  static GrDriverAttribute first = {"HDC", setFirst, getValue};
  static GrDriverAttribute other = {"SIMXORTEXT", nullptr, nullptr};
  static GrDriverAttribute second = {"HDC", setSecond, nullptr};
  grRegisterDriverAttribute(c, &first);
  grRegisterDriverAttribute(c, &other);
  EXPECT_STREQ(static_cast<const char *>(grGetDriverAttribute("HDC")), "value");

  // Matched by name: the new record takes slot 0 of the old one and the count stays at 2.
  grRegisterDriverAttribute(c, &second);
  EXPECT_EQ(c->attributeCount, 2);
  EXPECT_EQ(c->attributes[0], &second);
  EXPECT_EQ(grGetDriverAttribute("HDC"), nullptr);  // the new record has no getter
  grSetDriverAttribute("HDC", "x");
  EXPECT_EQ(lastSet, "second:x");

  EXPECT_EQ(grGetDriverAttribute("NONE"), nullptr);
  grSetDriverAttribute("SIMXORTEXT", "1");  // no setter: ignored
  grSetDriverAttribute("NONE", "1");

  // The formatted form never writes past its buffer: a long text arrives cut to 1023 bytes.
  const std::string big(5000, 'z');
  // The full text would be 5002 bytes; the cut falls within the z's, so the 42 never arrives.
  grSetDriverAttributeFormatted("HDC", "%s%d", big.c_str(), 42);
  EXPECT_EQ(lastSet, "second:" + std::string(1023, 'z'));
}

TEST_F(CanvasCore, TheCanvasHoldsAtMostAHundredDriverAttributes) {
  GrCanvas *c = makeActive();
  // One more than the limit. Both arrays are static because the canvas points to the records and
  // the records point to the names.
  static char names[101][8];
  static GrDriverAttribute records[101];
  for (int i = 0; i < 101; i++) {
    snprintf(names[i], sizeof names[i], "A%d", i);
    records[i] = {names[i], nullptr, getValue};
    grRegisterDriverAttribute(c, &records[i]);
  }
  EXPECT_EQ(c->attributeCount, 100);
  // The record has a getter, so null can only mean that the 101st registration was dropped.
  EXPECT_EQ(grGetDriverAttribute("A100"), nullptr);
  EXPECT_NE(grGetDriverAttribute("A99"), nullptr);
}

namespace {
std::string createdWith;
void createRecordingData(GrCanvas *, const void *data) {
  // Copies the text so that it can be examined once the creating call has returned.
  createdWith = static_cast<const char *>(data);
}
GrDriver dataDriver = {0, createRecordingData, nullptr, nullptr, nullptr};
}  // namespace

TEST_F(CanvasCore, FormattedCreationNeverWritesPastItsBuffer) {
  const std::string big(3000, 'q');
  EXPECT_EQ(grCreateCanvasFormatted(&dataDriver, "%dx%d %s", 200, 100, big.c_str()), nullptr);
  // 8 bytes of size text and 3000 q's make 3008, of which 1023 arrive.
  EXPECT_EQ(createdWith.size(), 1023u);
  EXPECT_EQ(createdWith.substr(0, 8), "200x100 ");
}

TEST_F(CanvasCore, PlayAndCallbacksForwardToTheDriverOrFail) {
  // This driver has neither function, so the answer is -1 and nothing is logged.
  EXPECT_EQ(grPlay(recordingDriver(), 0, 10, 0, 10, "x.cgm"), -1);
  EXPECT_EQ(grRegisterCallback(recordingDriver(), 0, nullptr), -1);
  EXPECT_EQ(grPlay(nullptr, 0, 10, 0, 10, "x.cgm"), -1);
  EXPECT_TRUE(callLog().empty());

  EXPECT_EQ(grPlay(recordingPlayDriver(), 0, 10, 20, 30, "x.cgm"), 7);
  // The width overflows an int, so the call is turned down before the driver sees it: the log
  // below has no entry for it.
  EXPECT_EQ(grPlay(recordingPlayDriver(), -2147483647 - 1, 2147483647, 0, 1, "x.cgm"), -1);
  EXPECT_EQ(grRegisterCallback(recordingPlayDriver(), 6, nullptr), 0);
  // Here -1 is the driver's own answer, passed on: the call does appear in the log.
  EXPECT_EQ(grRegisterCallback(recordingPlayDriver(), 7, nullptr), -1);
  const Lines expected = {"play 0 10 20 30 x.cgm", "registerCallback 6", "registerCallback 7"};
  EXPECT_EQ(callLog(), expected);
}

// ---- Simulate flags ----------------------------------------------------------------------------

TEST_F(CanvasCore, SimulationRoutesToTheRasteriserAndTurningItOffRestoresTheDriver) {
  GrCanvas *c = makeActive();
  // A copy by value, taken before any flag changes the table.
  const GrFunctionTable own = c->table;

  EXPECT_EQ(grSetSimulate(GR_SIM_LINE | GR_SIM_MARK | GR_SIM_BOX), 0);
  // -1 asks for the flags without changing them; other values return the flags they replace.
  EXPECT_EQ(grSetSimulate(-1), GR_SIM_LINE | GR_SIM_MARK | GR_SIM_BOX);
  EXPECT_EQ(c->table.line, grSimLine);
  EXPECT_EQ(c->table.mark, grSimMark);
  EXPECT_EQ(c->table.box, grSimBox);
  // The world slots are emptied as well, otherwise world calls could still reach the driver's own
  // line and box.
  EXPECT_EQ(c->table.worldLine, nullptr);
  EXPECT_EQ(c->table.worldBox, nullptr);
  EXPECT_EQ(c->table.rect, own.rect);  // not simulated: still the driver's
  clearLog();
  grDrawLine(1, 2, 3, 4);
  EXPECT_TRUE(logOf("line").empty());

  EXPECT_EQ(grSetSimulate(0), GR_SIM_LINE | GR_SIM_MARK | GR_SIM_BOX);
  // Compares the whole table, so a slot left simulated is caught whichever it is.
  EXPECT_EQ(memcmp(&c->table, &own, sizeof own), 0);
  clearLog();
  grDrawLine(1, 2, 3, 4);
  EXPECT_EQ(logOf("line"), Lines{"A line 1 2 3 4"});
}

TEST_F(CanvasCore, SimulatedTextTakesTheFontAndGivesItBackWhenTurnedOff) {
  GrCanvas *c = makeActive();
  grSetFont(2, 1, 14);
  grSetSimulate(GR_SIM_TEXT);
  EXPECT_EQ(c->table.text, grSimText);
  EXPECT_EQ(c->table.font, grSimFont);
  EXPECT_EQ(c->table.worldText, nullptr);
  clearLog();
  // Differs from the font set before simulation, so the driver must later be given the current
  // font and not the one it last saw.
  grSetFont(3, 0, 10);
  grSetTextOrientation(45.0);
  EXPECT_TRUE(logOf("font").empty());
  EXPECT_TRUE(logOf("textOrientation").empty());

  grSetSimulate(0);
  EXPECT_EQ(logOf("font"), Lines{"A font 3 0 10"});
  EXPECT_EQ(logOf("textOrientation"), Lines{"A textOrientation 45"});
}

TEST_F(CanvasCore, SimulatedClippingTurnsTheDriversOffAndGivesItBack) {
  GrCanvas *c = makeActive();
  grSetClipArea(10, 20, 30, 40);
  grSetClipMode(1);
  clearLog();
  grSetSimulate(GR_SIM_CLIP_RECT);
  // Only the driver is told 0; the record keeps mode 1, which is what gets handed back later.
  EXPECT_EQ(logOf("clipMode"), Lines{"A clipMode 0"});
  EXPECT_EQ(c->clipMode, 1);
  EXPECT_EQ(c->table.worldClipArea, nullptr);

  // While simulated, a new clip rectangle is only kept by the core.
  clearLog();
  grSetClipArea(0, 50, 0, 60);
  EXPECT_TRUE(logOf("clipArea").empty());

  clearLog();
  grSetSimulate(0);
  // The rectangle goes out before the mode, so the driver never clips to its outdated one.
  const Lines expected = {"A clipArea 0 50 0 60", "A clipMode 1"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(CanvasCore, WorldAndStrokeTextFlagsEmptyTheirSlots) {
  GrCanvas *c = makeActive();
  grSetSimulate(GR_SIM_WORLD_OFF);
  EXPECT_EQ(c->table.worldLine, nullptr);
  EXPECT_EQ(c->table.worldWindow, nullptr);
  EXPECT_EQ(c->table.worldClipArea, nullptr);
  // Flags replace the earlier set instead of adding to it: worldLine returns and worldPolygon is
  // emptied.
  grSetSimulate(GR_SIM_POLYLINE);
  EXPECT_NE(c->table.worldLine, nullptr);
  EXPECT_EQ(c->table.worldPolygon, nullptr);
}

// ---- Saved state -------------------------------------------------------------------------------

TEST_F(CanvasCore, RestoringASavedStateSetsEverythingBackThroughTheSetters) {
  GrCanvas *c = makeActive();
  const unsigned char cells[4] = {1, 0, 0, 1};
  grSetForeground(0x112233);
  grSetLineWidth(3);
  // Also selects interior style 2, which is why that style is expected after the restore though no
  // call here names it.
  grSetStipple(2, 2, cells);
  grSetFont(1, 2, 9);
  grSetOrigin(4, 5);
  grSetClipArea(1, 2, 3, 4);
  // Mode 3 collects the clip polygon, which clip mode 2 then uses.
  grBeginPolygon(3);
  grPolygonVertex(0, 0);
  grPolygonVertex(10, 0);
  grPolygonVertex(10, 10);
  grEndPolygon();
  grSetClipMode(2);
  grSetWindow(0, 1, 0, 1);
  GrSavedState *saved = grSaveState();
  ASSERT_NE(saved, nullptr);

  // Values are moved away from the saved ones, so a setting that the restore skips shows up below.
  grSetForeground(0x445566);
  grSetLineWidth(1);
  grSetInteriorStyle(0);
  grSetFont(0, 0, 12);
  grSetOrigin(0, 0);
  grSetClipMode(0);
  grSetWindow(0, 50, 0, 25);
  clearLog();
  grRestoreState(saved);

  EXPECT_EQ(c->foreground, 0x112233);
  EXPECT_EQ(c->lineWidth, 3);
  EXPECT_EQ(c->interiorStyle, 2);
  EXPECT_EQ(c->typeface, 1);
  EXPECT_EQ(c->fontSize, 9);
  EXPECT_EQ(c->originY, 5);
  EXPECT_EQ(c->clipMode, 2);
  EXPECT_EQ(c->windowXmax, 1.0);
  int count = 0;
  const int *points = grGetClipPolygon(&count);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(count, 3);
  // Points lie as x, y pairs while count is in vertices, so index 2 is the second vertex's x. They
  // are kept without the origin.
  EXPECT_EQ(points[2], 10);
  // The driver receives the vertices with the origin (4, 5) added, so the restored origin must be
  // in force before the polygon is sent.
  EXPECT_EQ(logOf("polygon"), Lines{"A polygon 3 3 4,5 14,5 14,15"});
  EXPECT_EQ(logOf("foreground"), Lines{"A foreground 112233"});
  EXPECT_EQ(logOf("clipMode"), Lines{"A clipMode 2"});
}
