// The toolkit's additional controls: their registration and the small drawing kit that gives
// them their three-dimensional look.
#pragma once

struct KelElement;

// Registers every additional control once (later calls return at once); returns 0.
int KelControlsOpen(void);
// Lets go of what the controls made for themselves and clears the opened flag; returns 0. The
// classes stay registered.
int KelControlsClose(void);

// Shared drawing. Colours are 0xRRGGBB; everything is drawn on the 2D library's active canvas
// in its pixel coordinates (origin at the bottom left); rectangles are given by their bottom-left
// and top-right corners, both inclusive.

// A colour text of the toolkit ("R G B", "TRANSPARENT", or the handle name of a colour element)
// as 0xRRGGBB; a text that names no colour gives the default base, 128 128 128.
int kelCtlStringToColor(const char* text);
// "BGCOLOR" of the element's parent, else of its dialog, else "128 128 128".
const char* kelCtlParentBgColor(KelElement* e);
// "BGCOLOR" of the element or of an ancestor, else kelCtlParentBgColor.
const char* kelCtlBgColor(KelElement* e);
// The light, mid and shadow colours of a base colour.
void kelCtlShadeColors(int base, int* light, int* mid, int* shadow);

// A line in one colour.
void kelCtlDrawLine(int colour, int x1, int y1, int x2, int y2);
// Two-pixel frames, light from the top left.
void kelCtlDrawSunkenFrame(int x1, int y1, int x2, int y2, int light, int mid, int shadow);
void kelCtlDrawRaisedFrame(int x1, int y1, int x2, int y2, int light, int mid, int shadow);
// Engraved lines: shadow to the left of (or above) the light line at x (or y).
void kelCtlDrawVerticalGroove(int x, int y1, int y2, int light, int shadow);
void kelCtlDrawHorizontalGroove(int x1, int x2, int y, int light, int shadow);
// A dotted outline inverted on the canvas: drawing it twice at the same place removes it.
void kelCtlDrawFocusRect(KelElement* e, int x1, int y1, int x2, int y2);

// Whether an attribute's value is exactly the word; a missing value is none.
bool kelCtlIsWord(const char* value, const char* word);
