// Input masks of the controls: a text field (or one cell of a matrix) accepts, key by key,
// only the texts that a pattern of the mask pattern machine allows. A key that makes the text
// impossible is refused; an unfinished but possible text is accepted; with autofill the fixed
// characters that must follow are filled in at once. Integer and real masks add a range.
//
// A mask lives in attributes of the element ("kelmaskMASK", "kelmaskTYPE", "kelmaskMIN",
// "kelmaskMAX", "kelmaskAUTOFILL", "kelmaskCASE", "kelmaskMATCH_CB"; for a matrix cell each
// name followed by "line:column") and takes over the element's edit callback ("ACTION" becomes
// "kelmaskACTION", or "kelmaskMATACTION" for a matrix), which calls the previous one after the
// check.
#pragma once

struct KelElement;

// Registers the callbacks "kelmaskACTION" and "kelmaskMATACTION" (again, harmlessly); returns 0.
int KelMaskOpen(void);

// Attaching: 1, or 0 (nothing changed) when the pattern does not compile.
int KelMaskSet(KelElement* e, const char* mask, int autofill, int ignoreCase);
int KelMaskSetInt(KelElement* e, int autofill, int min, int max);
int KelMaskSetFloat(KelElement* e, int autofill, float min, float max);
// The pattern of the real masks, with or without a leading sign.
const char* kelMaskRealPattern(int withSign);
int KelMaskMatSet(KelElement* matrix, const char* mask, int autofill, int ignoreCase, int line, int column);
int KelMaskMatSetInt(KelElement* matrix, int autofill, int min, int max, int line, int column);
int KelMaskMatSetFloat(KelElement* matrix, int autofill, float min, float max, int line, int column);

// 1 when there is no mask, no value, or a value the pattern matches completely and, for an
// integer or real mask, within the range; else 0.
int KelMaskCheck(KelElement* e);
int KelMaskMatCheck(KelElement* matrix, int line, int column);

// The value (as the element holds it) and the check's answer.
int KelMaskGetStr(KelElement* e, char** value);
int KelMaskMatGetStr(KelElement* matrix, int line, int column, char** value);
// The value read as a number: 1; 0 (and the number 0) when it is absent, empty or fails the
// check.
int KelMaskGetDouble(KelElement* e, double* value);
int KelMaskGetFloat(KelElement* e, float* value);
int KelMaskGetInt(KelElement* e, int* value);
int KelMaskMatGetDouble(KelElement* matrix, int line, int column, double* value);
int KelMaskMatGetFloat(KelElement* matrix, int line, int column, float* value);
int KelMaskMatGetInt(KelElement* matrix, int line, int column, int* value);
