// Kel, the GUI toolkit: the calls the application makes.
//
// Dialogs are trees of elements whose state travels as named text attributes; callbacks are
// functions registered under names, which elements name in attributes ("ACTION" = "x_act").
// The toolkit reports no errors: null or unknown arguments make a call do nothing and answer
// null or 0.
#pragma once

#include "KelElement.h"

// Callback results.
enum
{
  KEL_RESULT_IGNORE = -1,   // the event is refused (a close request, a keystroke)
  KEL_RESULT_DEFAULT = -2,  // default handling goes on
  KEL_RESULT_CLOSE = -3,    // the current loop level ends; the element's dialog is hidden
  KEL_RESULT_CONTINUE = -4, // a key goes on to the parent element
  KEL_RESULT_WAIT = -5      // idle function only: nothing to do (see below)
};

// A registered callback. Its first argument is the element; the further arguments depend on
// the event, so a callback is registered cast to this type and called through its own type.
typedef int (*KelCallback)(KelElement* e);

// Conversions between a callback's own type and KelCallback, without the compiler's warning
// on casts between function types: KelSetFunction("x_act", KelToCallback(myCallback)), and
// KelCallbackAs<int (*)(KelElement*, int)>(fn)(e, 1) to call one.
template <typename F>
inline KelCallback KelToCallback(F fn)
{
  return reinterpret_cast<KelCallback>(reinterpret_cast<void (*)(void)>(fn));
}
template <typename F>
inline F KelCallbackAs(KelCallback fn)
{
  return reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(fn));
}

// The idle function.
//
// One function may be registered under the reserved name "kel-idle". The loop looks it up on
// every pass and, while a dialog is shown or a modal popup runs, calls it (with no arguments:
// it has the type KelIdleFunction, registered cast to KelCallback) once in every pass in which
// no event waits. Its result:
//   KEL_RESULT_CLOSE  ends the current loop level, as a callback's -3 does (no dialog hidden);
//   KEL_RESULT_WAIT   it had nothing to do: the loop stops calling it and sleeps until the next
//                     event (any event handled), a call of KelIdleWake, or another function
//                     registered as "kel-idle"; then it calls it again;
//   anything else     (normally KEL_RESULT_DEFAULT) it did some work: the loop calls it again
//                     at the next pass in which no event waits.
// So a scheduler answers KEL_RESULT_WAIT when no process runs, and code that gives it new
// work outside an event callback (another thread, a timer of its own) calls KelIdleWake.
typedef int (*KelIdleFunction)(void);
void KelIdleWake(void); // may be called from any thread

// Position codes for showing dialogs and popups; other values are screen pixels.
enum
{
  KEL_POS_CENTER = -1,
  KEL_POS_LEFT = -2, // left or top
  KEL_POS_RIGHT = -3, // right or bottom
  KEL_POS_CURRENT = -4,
  KEL_POS_MOUSE = -5
};

// Life cycle and loop.
int KelOpen(void);  // 0, or 1 when the display cannot be opened
void KelClose(void);
int KelMainLoop(void);
int KelLoopStep(void); // one step that never waits: -3 when the loop must end, else -2
int KelFlush(void);    // handles what is pending; 0 nothing left, 1 ... 3 as the loop step
// How many of the loops' event dispatches are under way, one inside the other: 0 outside any
// callback, 1 in a callback of the main loop, more in a callback reached through a loop that a
// callback runs (a modal popup's, or KelFlush between the steps of a caller's own work). The
// close effect (-3) ends the innermost loop: only at 1 is that the main loop.
int KelLoopDepth(void);

// Showing.
int KelMap(KelElement* e);
// While on, mapping leaves the hidden children of zboxes (the pages not shown) without native
// widgets; each gets them when its zbox is to show it, or at KelMapDeferred. A program turns it
// on around the mapping of a window it wants on screen sooner, and calls KelMapDeferred once
// the window is shown. Off by default.
void KelDeferHiddenChildren(int on);
int KelMapDeferred(void); // the deferred children's widgets now; how many children got them
int KelShowAt(KelElement* e, int x, int y);
int KelShow(KelElement* e);
int KelHide(KelElement* e);
int KelPopup(KelElement* e, int x, int y);
KelElement* KelSetFocus(KelElement* e);
KelElement* KelGetFocus(void);
KelElement* KelNextField(KelElement* e);     // focus to the next field; null when none
KelElement* KelPreviousField(KelElement* e); // focus to the previous field; null when none

// Attributes.
void KelSetAttribute(KelElement* e, const char* name, const char* value);
void KelStoreAttribute(KelElement* e, const char* name, const char* value);
void KelSetAttributeFormatted(KelElement* e, const char* name, const char* format, ...)
  __attribute__((format(printf, 3, 4)));
KelElement* KelSetAttributes(KelElement* e, const char* list);
char* KelGetAttribute(KelElement* e, const char* name);
int KelGetInt(KelElement* e, const char* name);
float KelGetFloat(KelElement* e, const char* name);
int KelGetSecondInt(KelElement* e, const char* name);
int KelGetRGB(KelElement* e, const char* name, unsigned* red, unsigned* green, unsigned* blue);
char* KelGetAttributes(KelElement* e);

// Global settings (the attributes of the hidden global element).
void KelSetGlobal(const char* name, const char* value);
void KelStoreGlobal(const char* name, const char* value);
char* KelGetGlobal(const char* name);
void KelSetLanguage(const char* language);
const char* KelGetLanguage(void);

// Callbacks and handle names.
KelCallback KelSetFunction(const char* name, KelCallback fn);
KelCallback KelGetFunction(const char* name);
KelElement* KelSetHandleName(const char* name, KelElement* e);
KelElement* KelGetHandle(const char* name);
char* KelGetName(KelElement* e);
int KelGetAllNames(char** names, int n);
int KelGetAllDialogs(char** names, int n);

// Element constructors. Lists of children end with a null.
KelElement* KelColor(unsigned red, unsigned green, unsigned blue);
KelElement* KelImage(unsigned width, unsigned height, const unsigned char* pixels);
KelElement* KelButton(const char* title, const char* action);
KelElement* KelCanvas(const char* action);
KelElement* KelDialog(KelElement* child);
KelElement* KelFill(void);
KelElement* KelFrame(KelElement* child);
KelElement* KelUser(void);
KelElement* KelHbox(KelElement* child, ...);
KelElement* KelHboxFromArray(KelElement** children);
KelElement* KelItem(const char* title, const char* action);
KelElement* KelSubmenu(const char* title, KelElement* menu);
KelElement* KelKeyAction(int keyCode);
KelElement* KelLabel(const char* title);
KelElement* KelList(const char* action);
KelElement* KelMenu(KelElement* item, ...);
KelElement* KelMenuFromArray(KelElement** items);
KelElement* KelRadio(KelElement* child);
KelElement* KelText(const char* action);
KelElement* KelMultiLine(const char* action);
KelElement* KelToggle(const char* title, const char* action);
KelElement* KelSeparator(void);
KelElement* KelVbox(KelElement* child, ...);
KelElement* KelVboxFromArray(KelElement** children);
KelElement* KelZbox(KelElement* child, ...);
KelElement* KelZboxFromArray(KelElement** children);
KelElement* KelCreateFromArray(const char* className, void** args);
KelElement* KelCreate(const char* className);
KelElement* KelCreateWithArgs(const char* className, void* first, ...);

// The element tree.
KelElement* KelAppend(KelElement* parent, KelElement* child);
// The children (a null-terminated array) after the parent's last, in time linear in their number
// (and, for a menu that has its widgets, in the menu's size): a menu filled with an entry per
// object as it opens.
KelElement* KelAppendArray(KelElement* parent, KelElement** children);
void KelDetach(KelElement* e);
void KelDestroy(KelElement* e);
KelElement* KelGetParent(KelElement* e);
KelElement* KelGetNextSibling(KelElement* e);
KelElement* KelGetNextChild(KelElement* parent, KelElement* child);
KelElement* KelGetDialog(KelElement* e);

// Predefined dialogs. Each blocks until the user answers. They speak English when the
// language is exactly "ENGLISH", Portuguese otherwise.
void KelMessage(const char* title, const char* text); // the system's message box, one OK button
void KelMessagef(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The alarm: the number (1 to 3) of the button pressed, 0 without a first button or when the
// box was closed otherwise. Enter presses the first button, Escape the last one given.
int KelAlarm(const char* title, const char* message, const char* button1, const char* button2,
             const char* button3);
// A data-entry dialog from a format: a title line, then one line per field, "Prompt%max.width%conv"
// with a printf conversion; one pointer per field (int, short with 'h', long with 'l'; float,
// double with 'l', long double with 'L'; a text of max + 1 bytes for 's'). Returns the number
// of fields when every text was read, the number (from 0) of the first field that could not be
// read, or -1 when cancelled or when the format is not valid.
int KelFormattedInput(const char* format, ...);
// A list chooser of n items (at most 999). Type 1: the number (from 0) of the item chosen, -1
// when cancelled. Type 2: several items marked (marks, one per item, in and out); 1 for OK,
// -1 for Cancel, 0 when closed otherwise. The list is 5 x columns wide and shows lines lines.
int KelListDialog(int type, const char* title, int n, const char** items, int initial, int columns, int lines,
                  int* marks);
// A multi-line editor over text; OK (1) copies the edited text back, cut to size bytes with its
// terminator; -1 Cancel; 0 closed otherwise.
int KelGetText(const char* title, char* text, int size);
// The file dialog element (class "filedlg"): set its attributes, KelPopup it, read "VALUE",
// "STATUS", "FILEEXIST" and "FILTERUSED", and destroy it.
KelElement* KelFileDialog(void);
// A file chooser started from path ("/data/*.las": folder and filter); the chosen path is
// written back, cut to size bytes. Returns 0 (an existing file), 1 (a new one), -1 cancelled,
// -2 when the dialog cannot be made, -3 for a null path.
int KelGetFile(char* path, int size);

// The timer: "TIME" milliseconds, "ACTION_CB" called at each tick, "RUN" "YES" starts it.
KelElement* KelTimer(void);

// Version.
const char* KelVersion(void);
const char* KelVersionDate(void);
int KelVersionNumber(void);
void KelVersionShow(void);
