// The metafile's keyword, name and precision tables.

#include "cgmtables.h"

namespace {

// In these class arrays the position is the element id, so inserting or removing an entry
// renumbers the ones after it. A null holds the place of an id without a keyword.
const char *const class0[] = {nullptr, "BEGMF", "ENDMF", "BEG_PIC", "BEG_PIC_BODY", "END_PIC"};
// Position 0 carries a keyword here, unlike in the other class arrays, so this list must not gain
// a leading null. BEG_MF_DEFAULTS stands at 12, apart from its END partner at 0.
const char *const class1[] = {"END_MF_DEFAULTS", "MF_VERSION",     "MF_DESC",        "VDC_TYPE",
                              "INTEGER_PREC",    "REAL_PREC",      "INDEX_PREC",     "COLR_PREC",
                              "COLR_INDEX_PREC", "MAX_COLR_INDEX", "COLR_VALUE_EXT", "MF_ELEM_LIST",
                              "BEG_MF_DEFAULTS", "FONT_LIST",      "CHAR_SET_LIST",  "CHAR_CODING"};
const char *const class2[] = {nullptr,           "SCALE_MODE",      "COLR_MODE",
                              "LINE_WIDTH_MODE", "MARKER_SIZE_MODE", "EDGE_WIDTH_MODE",
                              "VDC_EXT",         "BACK_COLR"};
const char *const class3[] = {nullptr,      "VDC_INTEGER_PREC", "VDC_REAL_PREC", "AUX_COLR",
                              "TRANSPARENCY", "CLIP_RECT",      "CLIP"};
const char *const class4[] = {nullptr,         "LINE",           "DISJT_LINE", "MARKER",
                              "TEXT",          "RESTR_TEXT",     "APND_TEXT",  "POLYGON",
                              "POLYGON_SET",   "CELL_ARRAY",     "GDP",        "RECT",
                              "CIRCLE",        "ARC_3_PT",       "ARC_3_PT_CLOSE", "ARC_CTR",
                              "ARC_CTR_CLOSE", "ELLIPSE",        "ELLIP_ARC",  "ELLIP_ARC_CLOSE"};
const char *const class5[] = {nullptr,          "LINE_INDEX",      "LINE_TYPE",     "LINE_WIDTH",
                              "LINE_COLR",      "MARKER_INDEX",    "MARKER_TYPE",   "MARKER_SIZE",
                              "MARKER_COLR",    "TEXT_INDEX",      "TEXT_FONT_INDEX", "TEXT_PREC",
                              "CHAR_EXPAN",     "CHAR_SPACE",      "TEXT_COLR",     "CHAR_HEIGHT",
                              "CHAR_ORI",       "TEXT_PATH",       "TEXT_ALIGN",    "CHAR_SET_INDEX",
                              "ALT_CHAR_SET_INDEX", "FILL_INDEX",  "INT_STYLE",     "FILL_COLR",
                              "HATCH_INDEX",    "PAT_INDEX",       "EDGE_INDEX",    "EDGE_TYPE",
                              "EDGE_WIDTH",     "EDGE_COLR",       "EDGE_VIS",      "FILL_REF_PT",
                              "PAT_TABLE",      "PAT_SIZE",        "COLR_TABLE",    "ASF"};
const char *const class6[] = {nullptr, "ESCAPE", "DOMAIN_RING"};
const char *const class7[] = {nullptr, "MESSAGE", "APPL_DATA"};
const char *const elementLists[] = {"drawing_set", "drawing_plus"};

// The length travels with the pointer because a null can sit inside a list, at position 0, and so
// cannot mark its end.
struct KeywordRow {
  const char *const *names;
  int count;
};

// Taking the array by reference lets the compiler deduce its length, so counts follow the lists:
// class0 gives 6.
template <int N>
constexpr KeywordRow row(const char *const (&names)[N]) {
  return {names, N};
}

// Indexed by element class, so the rows must stay in class order.
const KeywordRow keywords[] = {row(class0), row(class1), row(class2), row(class3),
                               row(class4), row(class5), row(class6), row(class7)};

}  // namespace

// Both numbers are checked before indexing, so values from a damaged file give null. For example,
// class 4 with id 11 gives "RECT", id 20 is past the end and gives null, and id 0 gives the null
// stored there.
const char *cgmKeyword(int elementClass, int id) {
  // The bound 2 is the length of elementLists, written by hand; it must change with that list.
  if (elementClass == -1) return id >= 0 && id < 2 ? elementLists[id] : nullptr;
  if (elementClass < 0 || elementClass > 7) return nullptr;
  const KeywordRow &r = keywords[elementClass];
  return id >= 0 && id < r.count ? r.names[id] : nullptr;
}

// In each row the whole and fraction bits add up to the bytes: 9 + 23 = 32 bits, 4 bytes, the sign
// being counted in the 9. The smallest value is the most negative one, not the one nearest zero.
const CgmRealPrecisionRow cgmRealPrecisions[CGM_REAL_PRECISION_ROWS] = {
    {0, 9, 23, 4, 6, -3.4028234663852886e+38, 3.4028234663852886e+38},
    {0, 12, 52, 8, 15, -1.7976931348623157e+308, 1.7976931348623157e+308},
    {1, 16, 16, 4, 5, -32768.99998474121, 32767.99998474121},
    {1, 32, 32, 8, 9, -2147483649.0, 2147483648.0},
};

// Byte counts outside 1 to 4 are clamped, which keeps the shift between 7 and 31. Two bytes give
// -(1 << 15) = -32768.
long cgmIntegerMinimum(int bytes) {
  if (bytes < 1) bytes = 1;
  if (bytes > 4) bytes = 4;
  return -(1L << (8 * bytes - 1));
}

// Derived from the minimum, so it clamps alike: two bytes give 32768 - 1 = 32767.
long cgmIntegerMaximum(int bytes) { return -cgmIntegerMinimum(bytes) - 1; }

// In this and the following lists the position is the enumerated value, as cgmReadEnum returns it,
// and the closing null stops its search. Here "real" is 1, the value cgmReadVdc tests for.
const char *const cgmVdcTypeNames[] = {"integer", "real", nullptr};
const char *const cgmScalingModeNames[] = {"abstract", "metric", nullptr};
// "direct" must stay at 1: cgmReadColour reads three components for that mode and one otherwise.
const char *const cgmColourModeNames[] = {"indexed", "direct", nullptr};
// The width modes print as these two words (absolute shows as "abstract"); readers of our own
// files know them so.
const char *const cgmWidthModeNames[] = {"abstract", "scaled", nullptr};
const char *const cgmOnOffNames[] = {"OFF", "ON", nullptr};
// The leading blanks count in comparisons, since cgmNormaliseWord drops only "_" and "$".
const char *const cgmFinalNames[] = {"NOT_FINAL", "   FINAL", nullptr};
// These positions are one less than CGM_FORM_PIE and CGM_FORM_CHORD, so a close type is not itself
// a form.
const char *const cgmCloseTypeNames[] = {"pie", "chord", nullptr};
const char *const cgmTextPrecisionNames[] = {"STRING", "CHAR", "STROKE", nullptr};
const char *const cgmTextPathNames[] = {"RIGHT", "LEFT", "UP", "DOWN", nullptr};
const char *const cgmHorizontalAlignmentNames[] = {"NORMHORIZ", "LEFT",  "CTR",
                                                   "RIGHT",     "CONTHORIZ", nullptr};
const char *const cgmVerticalAlignmentNames[] = {"NORMVERT", "TOP",    "CAP",      "HALF",
                                                 "BASE",     "BOTTOM", "CONTVERT", nullptr};
const char *const cgmInteriorStyleNames[] = {"HOLLOW", "SOLID", "PAT", "HATCH", "EMPTY", nullptr};
// Positions 0 to 17 name single attributes; 18 to 23 name whole groups, starting with "ALL".
const char *const cgmAspectSourceTypeNames[] = {
    "LINE_TYPE",  "LINE_WIDTH", "LINE_COLR",   "MARKER_TYPE", "MARKER_SIZE", "MARKER_COLR",
    "TEXT_FONT_INDEX", "TEXT_PREC", "CHAR_EXP", "CHAR_SPACE", "TEXT_COLR", "INT_STYLE",
    "FILL_COLR",  "HATCH_INDEX", "PAT_INDEX",  "EDGE_TYPE",  "EDGE_WIDTH", "EDGE_COLR",
    "ALL",        "ALL_LINE",   "ALL_MARKER",  "ALL_TEXT",   "ALL_FILL",   "ALL_EDGE", nullptr};
const char *const cgmAspectSourceValueNames[] = {"INDIV", "BUNDLED", nullptr};
// Same numbering as the form field of CgmRealPrecisionRow.
const char *const cgmRealFormNames[] = {"floating", "fixed", nullptr};
const char *const cgmApplicationDataNames[] = {"NOACTION", "ACTION", nullptr};
