#pragma once
// A driver of the tests' own: it logs every call it receives as one line of text
// ("<canvas name> <operation> <arguments>") and keeps an RGB picture that its pixel, image and
// read-back entries work on, so that tests can follow the core's calls and see their results.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gr.h"

struct RecordingSetup {
  std::string name = "A";
  int width = 200, height = 100;
  double xResolution = 4.0, yResolution = 4.0;
  int bitsPerPixel = 24;
  int invertY = 0;
  bool refuse = false;         // create leaves no driver canvas
  std::set<int> leaveOut;      // slots the driver does not fill (library default stays)
  std::set<int> fillNull;      // slots the driver sets to null (no default either)
  int activateResult = 0;
  int reactivateResult = 0;
  // Answer of the integer attribute slots (slot number, argument) -> value to store.
  std::function<int(int, int)> answer;
};

// The driver; the data given to grCreateCanvas is a RecordingSetup*.
GrDriver *recordingDriver();
// A driver with a play function and callback registration that log their calls.
GrDriver *recordingPlayDriver();

std::vector<std::string> &callLog();
void clearLog();
// Log lines that start with the given operation name (after the canvas name).
std::vector<std::string> logOf(const std::string &operation);
bool logged(const std::string &line);

// The picture of a canvas of this driver, 0xRRGGBB per device pixel, row y at index y * width.
std::vector<int> &pictureOf(GrCanvas *canvas);
// The picture value at a caller point (origin bottom left, as the core's callers see it).
int pixelAt(GrCanvas *canvas, int x, int y);
