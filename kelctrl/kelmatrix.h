// The matrix control ("matrix"): a spreadsheet of text cells under a title line, beside a title
// column, drawn with the 2D library on a toolkit canvas. Attributes number lines and columns
// from 1 (0 is the title line or column, "0:0" the corner); the record numbers them from 0 and
// keeps the titles apart.
#pragma once

#include "kel.h"

struct GrCanvas;

// One cell of the storage: its text (owned, null until first needed), the characters its buffer
// holds besides the terminating zero, and its mark.
struct KelMatrixCell
{
  char* text;
  int capacity;
  unsigned char marked;
};

// The lines, or the columns: sizes in pixels, 0 hiding an item.
struct KelMatrixAxis
{
  int* sizes;             // one per allocated item
  int lastPart;           // pixels shown of the last visible item
  int titleSize;          // the title line's height (title column's width); 0 hides it
  signed char* marks;     // per item: non-zero while the whole line (column) is marked
  unsigned char* inactive; // per item: 1 when set inactive
  int count;              // NUMLIN (NUMCOL)
  int allocated;          // entries of the arrays and of the storage on this axis (at least 5)
  int first;              // first visible item after the title
  int last;               // last visible item, possibly cut
  int total;              // sum of all sizes
  int position;           // sum of the sizes before the first visible item
  int visible;            // the canvas's extent less the title
  int focus;              // the focus line (column)
};

// Room for a scroll text: "%.5f" of any ratio of two ints.
enum
{
  KEL_MATRIX_SCROLL_TEXT = 40
};

// The control's record, kept under the element's own "MATRIX_DATA" (zero-filled at creation).
struct KelMatrixData
{
  KelMatrixCell** cells;    // allocated lines by allocated columns; texts used without VALUE_CB
  KelCallback valueCb;      // VALUE_CB, or null
  KelCallback valueEditCb;  // VALUE_EDIT_CB (only with VALUE_CB), or null
  KelElement* element;      // the canvas that is the matrix
  KelElement* textEditor;   // single-line text editor of a cell
  KelElement* listEditor;   // drop-down list editor of a cell
  KelElement* editor;       // the editor of the current or last edition
  GrCanvas* canvas;         // the 2D canvas, from the first mapping on
  KelMatrixAxis lines;
  KelMatrixAxis columns;
  short editing;            // 1 while a cell is edited
  short hasFocus;           // 1 while the matrix (or its editor) holds the focus
  int lastMarkKind;         // -1, or the kind of the last marking (2 lines, 3 columns)
  char posx[KEL_MATRIX_SCROLL_TEXT];
  char dx[KEL_MATRIX_SCROLL_TEXT];
  char posy[KEL_MATRIX_SCROLL_TEXT];
  char dy[KEL_MATRIX_SCROLL_TEXT];
  int height1;              // canvas height - 1: the top row in the 2D library's coordinates
  int width1;               // canvas width - 1
};

// Registers the class "matrix" (creation format "n": the action) and makes the cell cursor
// "matrx_img_cur_grelk"; a second call returns 0 at once.
int KelMatrixOpen(void);
// Destroys the cell cursor image.
int KelMatrixClose(void);
// A matrix whose application ACTION is the given name (may be null).
KelElement* KelMatrix(const char* action);

// Attributes named "%s%d:%d" from a name, a line and a column (an empty name: the cell text).
void KelSetAttributeCell(KelElement* e, const char* name, int lin, int col, const char* value);
void KelStoreAttributeCell(KelElement* e, const char* name, int lin, int col, const char* value);
char* KelGetAttributeCell(KelElement* e, const char* name, int lin, int col);
int KelGetIntCell(KelElement* e, const char* name, int lin, int col);
float KelGetFloatCell(KelElement* e, const char* name, int lin, int col);
void KelStoreAttributeCellFormatted(KelElement* e, const char* name, int lin, int col, const char* format, ...)
  __attribute__((format(printf, 5, 6)));

// The record of a matrix element, or null for any other element.
KelMatrixData* kelMatrixData(KelElement* e);
