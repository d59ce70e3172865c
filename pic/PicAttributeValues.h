// Typed reads of attribute values for the format drivers: a number whatever numeric type the
// caller stored it with, and texts compared within their count.
#pragma once

class PicAttributeTable;

// Value index of a numeric attribute (byte, ushort, int, float; the real part of a complex
// value): 1 and *value set, or 0 when the attribute is absent, not numeric or shorter.
int picAttributeNumber(const PicAttributeTable *table, const char *name, int index,
                       double *value);
// Number of values of an attribute, 0 when absent.
int picAttributeCount(const PicAttributeTable *table, const char *name);
// The bytes of a byte attribute and their count, or null when absent or of another type.
const char *picAttributeBytes(const PicAttributeTable *table, const char *name, int *count);
// 1 when a byte attribute holds text (up to its terminator or count), 0 otherwise.
int picAttributeTextIs(const PicAttributeTable *table, const char *name, const char *text);
// A text attribute: the text and its terminator, count = length + 1.
void picAttributeSetText(PicAttributeTable *table, const char *name, const char *text);
