// The matrix control's own functions, shared by its files: the class and the model
// (kelmatrix.cpp), the attributes (kelmatrixattr.cpp), the drawing (kelmatrixdraw.cpp) and the
// scrolling (kelmatrixscroll.cpp). Indices are 0-based unless named lin and col (1-based).
#pragma once

#include "kelmatrix.h"

// Axis codes of the scrolling and size functions.
enum
{
  KEL_MATRIX_COLUMNS = 1,
  KEL_MATRIX_LINES = 2
};

// Kinds of drawn text: a title, a cell, a marked cell.
enum
{
  KEL_MATRIX_TITLE = 0,
  KEL_MATRIX_CELL = 1,
  KEL_MATRIX_MARKED = 2
};

KelMatrixAxis* kelMatrixAxis(KelMatrixData* d, int axis);

// Model (kelmatrix.cpp).
void kelMatrixCharSize(KelMatrixData* d, int* cw, int* ch);
int kelMatrixTextHeight(KelMatrixData* d, const char* text);
int kelMatrixColumnWidth(KelMatrixData* d, int c);
int kelMatrixLineHeight(KelMatrixData* d, int l);
int kelMatrixTitleWidth(KelMatrixData* d);
int kelMatrixTitleHeight(KelMatrixData* d);
// A width in quarters of cw (a height in eighths of ch) as pixels; never below 0.
int kelMatrixWidthPixels(KelMatrixData* d, int value);
int kelMatrixHeightPixels(KelMatrixData* d, int value);
void kelMatrixSetItemSize(KelMatrixData* d, int axis, int index, int pixels);
const char* kelMatrixCellValue(KelMatrixData* d, int line, int column);
void kelMatrixSetCell(KelMatrixData* d, int lin, int col, const char* text);
const char* kelMatrixGetCell(KelMatrixData* d, int lin, int col);
int kelMatrixCellReserve(KelMatrixCell* cell, int length); // 0 done, -1 no memory (cell unchanged)
// The texts of the cells of lines l1..l2-1 and columns c1..c2-1 from their "%d:%d" attributes
// (nothing with VALUE_CB).
void kelMatrixLoadTexts(KelMatrixData* d, int l1, int l2, int c1, int c2);
// 1 when the matrix and its dialog are shown and the 2D canvas exists.
int kelMatrixCanDraw(KelMatrixData* d);
// Parses "%d:%d" (1), "%d:*" (2) or "*:%d" (3) filling the whole text; 0 for anything else.
int kelMatrixParseCell(const char* text, int* lin, int* col);
// The text of an attribute name with two numbers: "%s%d:%d".
const char* kelMatrixCellName(const char* name, int lin, int col);

// Attributes (kelmatrixattr.cpp).
void kelMatrixSetAttr(KelElement* e, const char* name, const char* value);
char* kelMatrixGetAttr(KelElement* e, const char* name);
char* kelMatrixGetDefaultAttr(KelElement* e, const char* name);

// Drawing (kelmatrixdraw.cpp). Every function activates the matrix's canvas and then the one
// active before.
int kel_matrix_repaint(KelElement* e);
void kelMatrixDrawAll(KelMatrixData* d, int which);
void kelMatrixDrawCells(KelMatrixData* d, int l1, int c1, int l2, int c2);
void kelMatrixDrawLineTitles(KelMatrixData* d, int from, int to);
void kelMatrixDrawColumnTitles(KelMatrixData* d, int from, int to);
void kelMatrixDrawCorner(KelMatrixData* d);
void kelMatrixDrawCellText(KelMatrixData* d, int x1, int x2, int y1, int y2, const char* text,
                           const char* alignment, int rightLimit, int kind, int lin, int col);
void kelMatrixDrawFocus(KelMatrixData* d, int line, int column, int on);
void kelMatrixDrawDropCheck(KelMatrixData* d, int right, int top, int bottom);
int kelMatrixTitleColour(KelMatrixData* d, int lin, int col);
int kelMatrixCellBgColour(KelMatrixData* d, int lin, int col, int kind, int darken);
int kelMatrixCellFgColour(KelMatrixData* d, int lin, int col, int kind, int darken);
// The x (y) of a visible column (line) and its drawn width (height).
int kelMatrixItemStart(KelMatrixData* d, int axis, int index);
int kelMatrixDrawnSize(KelMatrixData* d, int axis, int index);
// The titles and visible cells of one axis (everything else stays).
void kelMatrixDrawAxis(KelMatrixData* d, int axis);
// The grid colour ("FRAMECOLOR") and the empty-area colour (the dialog's "BGCOLOR").
int kelMatrixGridColour(KelMatrixData* d);
int kelMatrixEmptyColour(KelMatrixData* d);

// Scrolling (kelmatrixscroll.cpp).
void kelMatrixUpdateLast(KelMatrixData* d, int axis);
void kelMatrixUpdatePosition(KelMatrixData* d, int axis);
void kelMatrixUpdateScrollTexts(KelMatrixData* d, int axis);
// The steps of kelMatrixScroll.
enum
{
  KEL_MATRIX_STEP_BACK = 1,
  KEL_MATRIX_STEP_FORWARD = 2,
  KEL_MATRIX_PAGE_BACK = 3,
  KEL_MATRIX_PAGE_FORWARD = 4,
  KEL_MATRIX_STEP_TO = 5
};
// Ends an edition, runs the step (value: the position of KEL_MATRIX_STEP_TO), calls SCROLL_CB
// when the first visible line or column changed; 1 when the focus cell changed.
int kelMatrixScroll(KelMatrixData* d, int step, int mode, double value, int axis);
void kelMatrixScrollBack(KelMatrixData* d, int mode, int axis);
void kelMatrixScrollForward(KelMatrixData* d, int mode, int axis);
void kelMatrixPageBack(KelMatrixData* d, int mode, int axis);
void kelMatrixPageForward(KelMatrixData* d, int mode, int axis);
void kelMatrixScrollTo(KelMatrixData* d, double position, int axis);
void kelMatrixScrollCanvas(KelMatrixData* d, int kind, int from, int count);
int kel_matrix_scrollcb(KelElement* e, int operation, float x, float y);
// "ORIGIN": "%d:%d", "%d:*" or "*:%d".
void kelMatrixSetOrigin(KelMatrixData* d, const char* value);

// Lines and columns (kelmatrixlines.cpp): "NUMLIN", "NUMCOL", "ADDLIN", "DELLIN", "ADDCOL" and
// "DELCOL" after mapping; 0 when the name is none of them.
int kelMatrixChangeItems(KelMatrixData* d, const char* name, const char* value);

// The mouse and the marks (kelmatrixmark.cpp).
// The cell under a point of the canvas: 0-based indices, -1 the title, -2 beyond the last
// visible item; 0 (nothing written) when both are beyond.
int kelMatrixCellAt(KelMatrixData* d, int x, int y, int* line, int* column);
// Marks the cell (inverts it), or its whole line or column while a press marks those; redraws
// the old cell too with redrawOld.
void kelMatrixMarkCell(KelMatrixData* d, int redrawOld, int line, int column, int oldLine, int oldColumn);
void kelMatrixClearMarks(KelMatrixData* d);
void kelMatrixSetMarked(KelMatrixData* d, const char* value);
char* kelMatrixGetMarked(KelMatrixData* d);
// A repaint has wiped the resize guide line: it is drawn again where it was.
void kelMatrixRestoreGuide(KelMatrixData* d);
// A matrix going away leaves no drag or resize behind.
void kelMatrixForgetMouse(KelMatrixData* d);
int kel_matrix_botao(KelElement* e, int button, int pressed, int x, int y, char* status);
int kel_matrix_move(KelElement* e, int x, int y, char* status);

// Focus, editing and keys (kelmatrixkeys.cpp).
// The HOME and END presses in a row start again.
void kelMatrixResetKeyCounters(void);
// The program-wide switch of the focus callbacks; returns the previous state.
int kelMatrixFocusCallbacks(int on);
// LEAVEITEM_CB, ENTERITEM_CB or another callback of a cell (0-based indices, given 1-based).
int kelMatrixItemCallback(KelMatrixData* d, const char* name, int line, int column);
// The focus shown while the matrix has the keyboard focus and the focus cell is visible: the
// editor over the cell while editing, else the focus rectangle; hidden again.
void kelMatrixShowFocus(KelMatrixData* d);
void kelMatrixHideFocus(KelMatrixData* d);
// Starts (1) or ends (0) the edition of the focus cell: KEL_RESULT_DEFAULT when done,
// KEL_RESULT_IGNORE when refused or there was nothing to do.
int kelMatrixSetEditMode(KelMatrixData* d, int mode);
// KEL_RESULT_IGNORE when the edition may not start (1) or end (0), else EDITION_CB's answer.
int kelMatrixCanEdit(KelMatrixData* d, int mode);
void kelMatrixStoreEdited(KelMatrixData* d);
// Ends the edition, storing the text first; KEL_RESULT_IGNORE when refused.
int kelMatrixQuietEnd(KelMatrixData* d);
// "FOCUS_CELL" set: no callback, an edition is not ended.
void kelMatrixSetFocusCell(KelMatrixData* d, const char* value);
// The matrix's action on a key; a toolkit result.
int kelMatrixKey(KelMatrixData* d, int key);
// The focus to the next (previous) cell in reading order: the next column of the line, else
// the first cell of the next line (the last of the previous one), skipping hidden lines and
// columns.
void kelMatrixNextLine(KelMatrixData* d, int forward);
int kel_matrix_getfocus(KelElement* e);
int kel_matrix_killfocus(KelElement* e);
int kel_matrix_edit_killfocus(KelElement* editor);
int kel_matrix_tecla(KelElement* e, int key, int pressed);
int kel_matrix_textcb(KelElement* editor, int key, char* newText);
int kel_matrix_drop_tecla(KelElement* list, int key);
int kel_matrix_dropcb(KelElement* list, char* text, int item, int selected);
