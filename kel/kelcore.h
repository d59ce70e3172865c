// The toolkit's internal calls, shared by the core, its driver and the additional controls.
#pragma once

#include "KelClass.h"
#include "KelElement.h"
#include "KelMask.h"
#include "KelTable.h"
#include "kel.h"

#include <cstdarg>
#include <cstdio>

// Opening and closing of the core's modules (registries, global element). KelOpen and
// KelClose call them around the driver's own steps.
void kelCoreOpen(void);
void kelCoreClose(void);
void kelFunctionsOpen(void);
void kelFunctionsClose(void);
void kelNamesOpen(void);
void kelNamesClose(void);
void kelGlobalsOpen(void);
void kelGlobalsClose(void);
KelElement* kelGetGlobalElement(void);

// Attributes.
void kelSetOwnAttribute(KelElement* e, const char* name, const char* value);
void kelStoreOwnAttribute(KelElement* e, const char* name, const char* value);
char* kelGetInheritedAttribute(KelElement* e, const char* name);
int kelGetBoolean(KelElement* e, const char* name);
int kelParseRGB(const char* text, unsigned* red, unsigned* green, unsigned* blue);
int kelIsInheritable(const char* name);
int kelIsPointerAttribute(const char* name);
int kelStrEqualNoCase(const char* a, const char* b);

// Registries.
const char* kelGetLastFunctionName(void);

// Elements.
KelElement* kelNewElement(void);
void kelFreeElementRecord(KelElement* e); // the record, table and pixel buffer only
KelElement* kelGetFirstChild(KelElement* e);
KelElement* kelGetLastChild(KelElement* e);
KelElement* kelFindRadio(KelElement* e);
KelElement* kelFindDescendant(KelElement* root, int (*predicate)(KelElement* root, KelElement* candidate));
void kelRemoveNamesOf(KelElement* e);
// Functions called for every element the toolkit destroys, just before its record and its
// attributes go, so that libraries above the toolkit let go of what they hung on it. A function
// is added once however often it is given; at most 16.
typedef void (*KelElementFreeHook)(KelElement* e);
void kelAddElementFreeHook(KelElementFreeHook hook);
// Destroys the images (KelImage) not destroyed yet; the toolkit's close calls it.
void kelDestroyLiveImages(void);

// The list of every existing dialog, newest first.
void kelDialogListAdd(KelElement* dialog);
void kelDialogListRemove(KelElement* dialog);
KelElement* kelDialogListPop(void);
KelElement* kelDialogListFirst(void);
KelElement* kelDialogListNext(void);
// The newest dialog for which the predicate is non-zero; leaves the shared cursor alone.
KelElement* kelDialogListFind(int (*predicate)(KelElement* dialog, void* data), void* data);

// Record accessors (the element must exist).
const char* kelGetClassName(KelElement* e);
void* kelGetElementData(KelElement* e);
void* kelGetNativeHandle(KelElement* e);
KelElement* kelSetNativeHandle(KelElement* e, void* handle);
int kelGetX(KelElement* e);
KelElement* kelSetX(KelElement* e, int x);
int kelGetY(KelElement* e);
KelElement* kelSetY(KelElement* e, int y);
int kelGetNaturalWidth(KelElement* e);
KelElement* kelSetNaturalWidth(KelElement* e, int w);
int kelGetNaturalHeight(KelElement* e);
KelElement* kelSetNaturalHeight(KelElement* e, int h);
int kelGetCurrentWidth(KelElement* e);
KelElement* kelSetCurrentWidth(KelElement* e, int w);
int kelGetCurrentHeight(KelElement* e);
KelElement* kelSetCurrentHeight(KelElement* e, int h);

// Focus order: the controls that can take the focus, in tree order (a radio being one stop at
// its selected toggle).
int kelCanFocus(KelElement* e);
KelElement* kelFirstFocusable(KelElement* e); // in the subtree, or null
KelElement* kelNextFocusable(KelElement* e);  // after e, wrapping round the dialog

// Key codes and key names.
const char* kelKeyName(int code); // one-character text (shared buffer) for a code no row names
int kelKeyCode(const char* name);  // the name's first character when no row has the name
int kelKeyTableSize(void);         // rows of the key-name table
extern const int kelKeyAltLetterCodes[26]; // Alt with A ... Z

// Layout of an element tree (natural sizes, current sizes, positions).
int kelLayoutCompute(KelElement* e);
int kelLayoutExpandFlags(KelElement* e);
int kelLayoutNaturalSize(KelElement* e);
void kelLayoutCurrentSize(KelElement* e, int width, int height);
void kelLayoutPosition(KelElement* e, int x, int y);
// The size an element gives itself by "RASTERSIZE" or "SIZE": flag 1 width given, 2 height.
int kelParseSize(KelElement* e, int* width, int* height);
int kelGetMarginX(KelElement* e);
int kelGetMarginY(KelElement* e);
int kelGetGap(KelElement* e);

// KOV description-language lexer.
enum
{
  KEL_KOV_EOF = -1,
  KEL_KOV_OPEN = 1,      // (
  KEL_KOV_CLOSE = 2,     // )
  KEL_KOV_BRACKET = 3,   // [ ... ] attribute text
  KEL_KOV_STRING = 4,
  KEL_KOV_IDENTIFIER = 5,
  KEL_KOV_NUMBER = 6,
  KEL_KOV_EQUALS = 7,
  KEL_KOV_COMMA = 8,
  KEL_KOV_FUNCTION = 9,  // a word that names an element class
  KEL_KOV_CLOSE_BRACKET = 10
};
enum
{
  KEL_KOV_ERR_OPEN = 1,
  KEL_KOV_ERR_EXPECTED = 2,
  KEL_KOV_ERR_BRACKET = 3,
  KEL_KOV_ERR_TEXT = 5
};
int kelKovOpen(const char* fileName);
int kelKovOpenStream(FILE* stream, const char* name); // reads an open stream (not closed by the lexer)
void kelKovClose(void);
int kelKovToken(void);
int kelKovAdvance(void);
int kelKovIs(int code);
int kelKovExpect(int code);
int kelKovAccept(int code, int* error);
const char* kelKovText(void);
char* kelKovTextCopy(void);
int kelKovNumber(void);
int kelKovLine(void);
const char* kelKovLastClassName(void);
KelClass* kelKovLastClass(void);
const char* kelKovClassName(const char* word);
const char* kelKovTokenName(int code);
void kelKovRegisterName(const char* className, KelClass* c);
void kelKovUnregisterName(const char* className, KelClass* c); // when the class is freed
void kelKovNamesOpen(void);
void kelKovNamesClose(void);
int kelKovError(int code, ...);
const char* kelKovErrorText(void);

// Predefined dialogs (kelpredef.cpp and one file per dialog).
int kelDialogEnglish(void); // 1 when the language is exactly "ENGLISH"
const char* kelDialogText(const char* english, const char* portuguese);
void kelDialogRegisterCallbacks(void); // the buttons' callback names, registered again
KelElement* kelDialogOkButton(const char* handle);
KelElement* kelDialogCancelButton(const char* action, const char* handle);
KelElement* kelDialogBody(KelElement* content, KelElement* ok, KelElement* cancel);
KelElement* kelDialogMake(KelElement* body, const char* title, const char* okHandle, const char* cancelHandle,
                          int resize);
int kelDialogRun(KelElement* dialog); // a modal popup at the screen's centre
// Copies text into out (size bytes with the terminator), cut at a character boundary of
// UTF-8; returns the bytes copied.
int kelCopyText(char* out, int size, const char* text);
int kel_cb_ok(KelElement* e);
int kel_cb_cancel(KelElement* e);
int kel_cb_button1(KelElement* e);
int okbuttonversion_cb(KelElement* e);
int kel_cb_lista(KelElement* list, char* text, int item, int state);
// The dialog under KelFormattedInput: values are heap texts (malloc), replaced by copies of
// what the fields hold afterwards; returns "STATUS" (1 OK, -1 Cancel, 0 closed otherwise) or
// -2 when the dialog cannot be made.
int kelDataEntry(int n, const int* maxLengths, const int* widths, const char* title, const char* const* prompts,
                 char** values);
int kelFormattedInputV(const char* format, va_list ap);
