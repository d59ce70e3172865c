// The split box ("sbox"): wraps one child element and adds a 5-pixel bar along one of its
// sides; dragging the bar makes the box, and so its child, wider or taller, never smaller than
// the child's natural size. Attributes: "DIRECTION" ("NORTH", "SOUTH", "WEST", "EAST"),
// "COLOR" (the bar's colour), "RASTERSIZE" and "SIZE" (applied once the box is mapped).
#pragma once

struct KelElement;

// Sides of the bar.
enum
{
  KEL_SBOX_NORTH = 1,
  KEL_SBOX_SOUTH = 2,
  KEL_SBOX_WEST = 4,
  KEL_SBOX_EAST = 8
};

// The box's record, kept under its own "sbox_internal_data".
struct KelSboxData
{
  KelElement* bar;      // the drag bar: a canvas that paints nothing
  KelElement* childBox; // a horizontal box holding the child
  KelElement* box;      // the split box itself: a canvas holding the child box and the bar
  int width, height;    // the box's size; -1 until known
  int childWidth, childHeight;
  int childX, childY;   // the child box's offset in the box
  int minWidth, minHeight;
  int direction;
  char* savedCursor;    // the bar's cursor before the resize cursor (owned), once saved
  int cursorSaved;
};

// Registers the class "sbox" (creation format "C") and its bar callbacks; later calls do
// nothing.
void KelSboxOpen(void);
// A split box around the child; null when it cannot be made.
KelElement* KelSbox(KelElement* child);

// The record of a split box element, or null for any other element.
KelSboxData* kelSboxData(KelElement* e);
