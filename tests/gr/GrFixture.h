/*
 * Keeps a list of the canvases a test makes through it; TearDown deactivates, destroys them all
 * and empties the shared log, so no lines leak into the next test.
 */
#pragma once
// Canvases on the recording driver, destroyed after each test.

#include <gtest/gtest.h>

#include <vector>

#include "RecordingDriver.h"
#include "gr.h"

class GrTest : public ::testing::Test {
 protected:
  GrCanvas *make(const RecordingSetup &setup = RecordingSetup()) {
    GrCanvas *c = grCreateCanvas(recordingDriver(), &setup);
    if (c) canvases_.push_back(c);
    return c;
  }
  // A canvas made active, with the log cleared.
  GrCanvas *makeActive(const RecordingSetup &setup = RecordingSetup()) {
    GrCanvas *c = make(setup);
    grActivateCanvas(c);
    clearLog();
    return c;
  }
  // For a canvas the test destroys itself: without this, TearDown would destroy it a second time.
  void forget(GrCanvas *c) {
    for (auto it = canvases_.begin(); it != canvases_.end(); ++it)
      if (*it == c) {
        canvases_.erase(it);
        return;
      }
  }
  void TearDown() override {
    grActivateCanvas(nullptr);
    for (GrCanvas *c : canvases_) grDestroyCanvas(c);
    canvases_.clear();
    clearLog();
  }

 private:
  std::vector<GrCanvas *> canvases_;
};

using Lines = std::vector<std::string>;
