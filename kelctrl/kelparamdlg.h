// The parameter dialog: a modal dialog for a small set of typed values, described by a format
// text of one line per parameter, "label%<type><extra>\n":
//   b  boolean (int*), a toggle; extra "[false title,true title]"
//   i  integer (int*), a masked field; extra "[min]" or "[min,max]" (then also a valuator)
//   r  real (float*), a masked field; bounds as for i
//   a  angle in degrees (float*), a masked field and a dial; bounds as for i
//   s  one-line text (std::string*); extra: a mask pattern
//   m  multi-line text (std::string*); extra: a mask pattern
//   l  list (int*, the 0-based index), a drop-down list; extra "|item|item|...|"
//   t  a separator titled by the label (no pointer)
// The label is everything before the line's last '%'. One pointer follows the format per
// parameter line, in order, ended by a null pointer.
#pragma once

#include <vector>

struct KelElement;

// The caller's parameter callback: (dialog, action, user pointer). Actions: -2 once before the
// dialog is shown; an index from 0 when that parameter changed (0 undoes the change); -1 when
// confirmed (non-zero closes the dialog); -3 when cancelled. The records are the dialog's
// "PARAM%d", whose "VALUE" holds the current value as text.
typedef int (*KelParamCallback)(KelElement* dialog, int action, void* user);

// 1 when the user confirmed and the values were written back; 0 when cancelled or when the
// format is not usable (then nothing is written back).
int KelParamDialog(const char* title, KelParamCallback callback, void* user, const char* format, ...);

// The format's records, one per complete line (parameters and separators), in order: the
// number of parameter lines, or -1 when the format is not usable (no records are left then).
// Each record is a user element to be destroyed by the caller.
int kelParamParse(const char* format, std::vector<KelElement*>* records);
