#pragma once
// The metafile player's state set up as a play sets it, around a white RGB image canvas, so that
// the element actions and readers can be driven one by one. Texts for the clear-text reader are
// written to files under the test output and opened as the player's file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CgmFiles.h"
#include "RecordingDriver.h"
#include "RgbFixture.h"
#include "cgm/cgmplayer.h"

class CgmPlayTest : public RgbTest {
 public:
  // A size x size canvas (pixels per millimetre in `extra`), played on as a whole, with a VDC
  // extent of 0..vdc on both axes: `size / vdc` pixels per VDC unit.
  GrCanvas *start(int size = 400, double vdc = 400.0, const char *extra = "") {
    GrCanvas *c = rgb(size, size, extra);
    EXPECT_EQ(cgmStartPlay(0, size, 0, size), 0);
    started_ = true;
    cgmActionVdcExtent(0.0, 0.0, vdc, vdc);
    return c;
  }
  // The same on a canvas of the recording driver, its log cleared.
  GrCanvas *startRecording(int size, double vdc) {
    recordingSetup_.width = recordingSetup_.height = size;
    recording_ = grCreateCanvas(recordingDriver(), &recordingSetup_);
    EXPECT_NE(recording_, nullptr);
    grActivateCanvas(recording_);
    EXPECT_EQ(cgmStartPlay(0, size, 0, size), 0);
    started_ = true;
    cgmActionVdcExtent(0.0, 0.0, vdc, vdc);
    clearLog();
    return recording_;
  }
  // Opens the text as the player's file.
  void text(const std::string &content, const std::string &name = "reader.txt") {
    const std::string path = cgmTestPath(name);
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
    openFile(path);
  }
  void openFile(const std::string &path) {
    closeFile();
    CgmPlayerState &s = cgmState();
    s.file = fopen(path.c_str(), "rb");
    ASSERT_NE(s.file, nullptr);
    fseeko(s.file, 0, SEEK_END);
    s.fileSize = ftello(s.file);
    fseeko(s.file, 0, SEEK_SET);
  }
  // What is left of the file.
  static std::string rest() {
    std::string r;
    int c;
    while ((c = getc(cgmState().file)) != EOF) r += static_cast<char>(c);
    return r;
  }
  static void closeFile() {
    CgmPlayerState &s = cgmState();
    if (s.file) fclose(s.file);
    s.file = nullptr;
  }
  void TearDown() override {
    closeFile();
    if (started_) cgmFinishPlay();
    started_ = false;
    RgbTest::TearDown();
    if (recording_) grDestroyCanvas(recording_);
    recording_ = nullptr;
  }

 private:
  bool started_ = false;
  RecordingSetup recordingSetup_;
  GrCanvas *recording_ = nullptr;
};
