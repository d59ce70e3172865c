#pragma once
// The metafile's fixed tables: element keywords, the names of enumerated values, the real
// precisions and the integer ranges. The writer uses them; the player reads by the same ones.

// The keyword of an element by class (0 to 7) and id, or of a metafile element list entry
// (class -1: 0 "drawing_set", 1 "drawing_plus"); null for an element without one.
const char *cgmKeyword(int elementClass, int id);

// One row of the real-precision table (rows 0 to 3).
struct CgmRealPrecisionRow {
  int form;          // 0 floating point, 1 fixed point
  int wholeBits;     // exponent bits for floating point
  int fractionBits;
  int bytes;
  int digits;
  double smallest, largest;
};
constexpr int CGM_REAL_PRECISION_ROWS = 4;
extern const CgmRealPrecisionRow cgmRealPrecisions[CGM_REAL_PRECISION_ROWS];

// Smallest and largest signed integer of 1 to 4 bytes.
long cgmIntegerMinimum(int bytes);
long cgmIntegerMaximum(int bytes);

// Names of enumerated values, as the clear text writes them (null-terminated lists).
extern const char *const cgmVdcTypeNames[];
extern const char *const cgmScalingModeNames[];
extern const char *const cgmColourModeNames[];
extern const char *const cgmWidthModeNames[];
extern const char *const cgmOnOffNames[];
extern const char *const cgmFinalNames[];
extern const char *const cgmCloseTypeNames[];
extern const char *const cgmTextPrecisionNames[];
extern const char *const cgmTextPathNames[];
extern const char *const cgmHorizontalAlignmentNames[];
extern const char *const cgmVerticalAlignmentNames[];
extern const char *const cgmInteriorStyleNames[];
extern const char *const cgmAspectSourceTypeNames[];
extern const char *const cgmAspectSourceValueNames[];
extern const char *const cgmRealFormNames[];
extern const char *const cgmApplicationDataNames[];
