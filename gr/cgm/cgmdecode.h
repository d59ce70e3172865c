#pragma once
// Internals of the binary element decoders: the parameter readers over the current element's
// bytes, at the precisions the metafile has declared, and the dispatch table. A read past the
// element's data throws CgmShortRead, which the dispatch turns into a failed element.

#include <cstdint>
#include <string>

#include "cgmplayer.h"

struct CgmShortRead {};

// One decoder: 0 done, 1 failed (the rest of the element is skipped), -1 stop.
typedef int (*CgmDecoder)();

// The decoder of class and id, or null (class above 7, or no decoder for the id).
CgmDecoder cgmDecoderOf(int elementClass, int id);

// METAFILE DEFAULTS REPLACEMENT: walks the elements embedded in the current one.
int cgmDecodeDefaultsReplacement();

// Bytes left in the element.
int64_t cgmBinaryLeft();
void cgmBinarySkip(int64_t bytes);
uint64_t cgmBinaryUnsigned(int bytes);
int64_t cgmBinarySigned(int bytes);
long cgmBinaryInteger();   // I
long cgmBinaryIndex();     // IX
int cgmBinaryEnum();       // E
double cgmBinaryReal();    // R
double cgmBinaryRealAt(int code);
float cgmBinaryFloat();    // a 4-byte IEEE single, whatever the precision
double cgmBinaryDouble();  // an 8-byte IEEE double
double cgmBinaryVdc();     // VDC
CgmPoint cgmBinaryPoint(); // P
long cgmBinaryColourIndex();           // CI
void cgmBinaryDirect(long *rgb);       // RGB
void cgmBinaryColour(long *c);         // CO (three values; an index in the first)
std::string cgmBinaryString();         // S
// Local colour precision: the packed-value state restarts with the next byte.
void cgmBinaryRestartPacking();
// 1 when the local colour precision is one the decoders read.
int cgmBinaryLocalPrecisionValid(long bits);
// A colour at local precision bits (0: the metafile's colour or colour index precision).
void cgmBinaryLocalColour(int bits, long *c);
// The bits such a colour takes: three values of direct colour, one index otherwise.
int cgmBinaryLocalColourBits(int bits);
// The element's read position, and a return to one read before.
int cgmBinaryPosition();
void cgmBinaryReturnTo(int position);
