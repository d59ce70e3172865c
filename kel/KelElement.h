// KelElement: the toolkit's element record. Every dialog, box, control, menu entry, image and
// colour is one; the elements of a dialog form a tree through parent, first child and next
// sibling. All state is exchanged as named text attributes kept in the element's own table.
#pragma once

#include "KelTable.h"

struct KelClass;

struct KelElement
{
  int slot;              // -1 at creation; the timer element keeps its timer index here
  const char* className; // one of the interned KEL_CLASS_* texts, compared by address
  KelTable* attributes;  // own attributes (string keys, 101 buckets at creation)
  KelClass* controlClass; // set for an element of a registered control class
  void* nativeHandle;    // the driver's native object once mapped (a GtkWidget for windows)
  unsigned expand;       // layout expand flags: 0x80, 0x40 horizontal; 0x20, 0x10 vertical
  int x, y;              // position in the dialog's client area, set by the layout
  int naturalWidth, naturalHeight;
  int currentWidth, currentHeight;
  void* data;            // image: its pixel buffer (owned); key action: its key code
  unsigned long dataSize; // image: the bytes of its pixel buffer
  KelElement* nextSibling;
  KelElement* firstChild;
  KelElement* parent;
};

// Interned class names: each built-in element points at one of these texts, so class names
// are compared by address.
extern const char KEL_CLASS_UNKNOWN[];
extern const char KEL_CLASS_COLOR[];
extern const char KEL_CLASS_IMAGE[];
extern const char KEL_CLASS_BUTTON[];
extern const char KEL_CLASS_CANVAS[];
extern const char KEL_CLASS_DIALOG[];
extern const char KEL_CLASS_FILL[];
extern const char KEL_CLASS_FRAME[];
extern const char KEL_CLASS_HBOX[];
extern const char KEL_CLASS_ITEM[];
extern const char KEL_CLASS_SEPARATOR[];
extern const char KEL_CLASS_SUBMENU[];
extern const char KEL_CLASS_KEYACTION[];
extern const char KEL_CLASS_LABEL[];
extern const char KEL_CLASS_LIST[];
extern const char KEL_CLASS_MENU[];
extern const char KEL_CLASS_RADIO[];
extern const char KEL_CLASS_TEXT[];
extern const char KEL_CLASS_TOGGLE[];
extern const char KEL_CLASS_VBOX[];
extern const char KEL_CLASS_ZBOX[];
extern const char KEL_CLASS_MULTILINE[];
extern const char KEL_CLASS_USER[];
extern const char KEL_CLASS_CONTROL[];
