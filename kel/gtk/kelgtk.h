// The GTK 3 driver of the toolkit, as the core sees it: no GTK type appears here, native
// handles are plain pointers (a GtkWidget for every element that has a window of its own).
//
// The core reaches the driver only through the operations of the first block. The driver's
// files, one per concern:
//   kelgtkOpen.cpp      opening and closing, system information
//   kelgtkLoop.cpp      the loop, its step, flush, the idle function and the close effect
//   kelgtkShow.cpp      map, show, hide, placement by position codes, focus
//   kelgtkModal.cpp     modal popups with their stack, the shown-dialog table, popup menus
//   kelgtkGlobal.cpp    the driver's global attributes ("CURSORPOS", "SHIFTKEY" ...)
//   kelgtkKey.cpp       GDK key values and modifiers to key codes
//   kelgtkCreate.cpp    native creation and the window table
//   kelgtkDestroy.cpp   native destruction
//   kelgtkSetters.cpp   the attribute setters on live widgets, with kelgtkVisible.cpp
//                       (visibility), kelgtkList.cpp (list items and selections) and
//                       kelgtkTextSetters.cpp (values, carets and selections of text fields)
//   kelgtkGetters.cpp   the attribute getters and defaults
//   kelgtkSize.cpp      measures, natural sizes and moving widgets to the layout
//   kelgtkArea.cpp      the container of a dialog's controls (exact placement)
//   kelgtkMenu.cpp      menu bars, popup menus and menu command identifiers
//   kelgtkColor.cpp     colour texts, system colours, backgrounds and control colours
//   kelgtkFont.cpp      font texts ("WINFONT", named fonts) and the font cache
//   kelgtkCursor.cpp    cursor names
//   kelgtkTimer.cpp     the timer class
//   kelgtkImage.cpp     native image forms, drawing pictures, icons and image cursors;
//                       kelgtkImageButton.cpp paints buttons and image labels with them
//   kelgtkTip.cpp       tooltips
//   kelgtkMessage.cpp   the message box; kelgtkFileDialog.cpp the file and folder choosers,
//                       kelgtkRecentSave.cpp the recent-files list written as they close
//   kelgtkEvents.cpp    signal handlers that turn GTK events into callbacks: dialogs,
//                       buttons, toggles, lists, menus, focus; canvases in kelgtkCanvas.cpp,
//                       the dialogs' key handler in kelgtkHook.cpp, the editing protocol and
//                       masks of text fields in kelgtkText.cpp
#pragma once

struct KelElement;
struct KelClass;

// Operations the core calls.
void kelgtkAttributeChanged(KelElement* e, const char* name, const char* value);
char* kelgtkGetAttribute(KelElement* e, const char* name);
char* kelgtkGetDefault(KelElement* e, const char* name);
void kelgtkSetGlobal(const char* name, const char* value);
char* kelgtkGetGlobal(const char* name);
void kelgtkCreateNative(KelElement* e);
int kelgtkMapElement(KelElement* e);
int kelgtkMapUnder(KelElement* e, KelElement* parent);
// Hidden zbox children left without widgets while deferring is on (see KelDeferHiddenChildren).
int kelgtkIsDeferred(KelElement* e);
int kelgtkMapDeferredChild(KelElement* e); // its widgets now: 1, or 0 when it was not deferred
void kelgtkForgetDeferred(KelElement* e);
void kelgtkDestroyNative(KelElement* e);
void kelgtkElementFreed(KelElement* e); // the driver lets go of what it kept for the element
int kelgtkNaturalSize(KelElement* e, int* width, int* height); // by class; returns size flags
int kelgtkCanvasSize(KelElement* e, int* width, int* height);
void kelgtkUpdateLayout(KelElement* e);
int kelgtkCallMapCallback(KelElement* e);
// A control class that must prepare a canvas's drawing area before GTK realizes it (the OpenGL
// canvas gives the area its X visual) sets this hook around its default mapping; the driver calls
// it with the element and its new drawing area (a GtkWidget) as soon as the area exists.
typedef void (*KelgtkCanvasHook)(KelElement* canvas, void* drawingArea);
KelgtkCanvasHook kelgtkSetCanvasHook(KelgtkCanvasHook hook); // returns the previous hook

// Opening and closing (kelgtkOpen.cpp).
int kelgtkInit(void);      // GTK on the X11 backend, "C" numeric formatting; 0 done, 1 no display
void kelgtkDriverOpen(void);  // after the core's modules are open
void kelgtkDriverClose(void); // before the core's modules close

// Loop (kelgtkLoop.cpp). Step results:
enum
{
  KEL_STEP_NOTHING = 0, // nothing pending (a step that must not wait)
  KEL_STEP_HANDLED = 1, // an event was handled, or the loop goes on
  KEL_STEP_CLOSE = 2,   // the loop ends
  KEL_STEP_IDLE = 3     // the idle function ran
};
int kelgtkLoop(void);
int kelgtkLoopStep(int nonBlocking);
int kelgtkCallIdle(void);
void kelgtkCloseLoop(void* window);
int kelgtkLoopRunning(void);
void kelgtkLoopReset(void);

// Runs the toolkit's loop inside a callback until done(data) answers non-zero, making the main
// loop's passes (kelgtkLoop.cpp): an event when one waits, else one call of the idle function,
// else a wait in the main context when the idle function answered KEL_RESULT_WAIT or there is
// none. A close effect that comes meanwhile ends the run when closeEndsRun is set (a modal
// popup, closed by its own buttons); otherwise it is left to the loop that runs the caller, the
// idle function's taken once the run has ended. The one way every nested loop of the driver runs.
void kelgtkRunUntil(int (*done)(void*), void* data, int closeEndsRun);

// The toolkit's key handling steps aside while a system dialog (message box, file chooser)
// runs its own loop.
void kelgtkHookSuspend(void);
void kelgtkHookResume(void);
int kelgtkHookSuspended(void);

// Shown dialogs and modal popups (kelgtkModal.cpp).
enum
{
  KEL_MODAL_STACK_SIZE = 15,
  KEL_SHOWN_TABLE_SIZE = 100
};
int kelgtkPopupMenu(KelElement* menu, int x, int y);
int kelgtkPopupModal(KelElement* e, int x, int y);
int kelgtkModalPush(KelElement* dialog); // 0 pushed, 1 refused (the stack is full)
void kelgtkModalPop(void);
void kelgtkModalActivate(void);
void kelgtkModalDisablePrevious(void);
void kelgtkModalEnableTop(void);
int kelgtkModalDepth(void);       // number of modal popups running
KelElement* kelgtkModalTop(void); // innermost modal dialog, or null
KelElement* kelgtkModalAt(int index); // the dialog of the popup at the depth (0 the outermost), or null
int kelgtkModalFlag(void);
int kelgtkModalRunning(KelElement* dialog);
// The widgets of a menu's entries from first to its end, when the menu has its own, put in
// after the menu's other entries in time linear in the menu's size.
void kelgtkMenuAddEntries(KelElement* menu, KelElement* first);
void kelgtkMenuAddEntry(KelElement* entry); // the entry's widget, when its menu has its own // 1 when the dialog runs as a modal popup
// The window manager's buttons and functions of the dialog's window from its attributes; a
// dialog running as a modal popup offers no minimise.
void kelgtkDecorateDialog(KelElement* dialog);
void kelgtkDisableShownDialogs(void);
void kelgtkEnableShownDialogs(void);
void kelgtkShownDialogAdd(KelElement* dialog);
void kelgtkShownDialogRemove(KelElement* dialog);
void kelgtkShownDialogClear(void);
int kelgtkShownDialogContains(KelElement* dialog);
int kelgtkShownCount(void);
int kelgtkShownIncrement(void);
int kelgtkShownDecrement(void);
void kelgtkModalReset(void);
int kelgtkDialogEnabled(KelElement* dialog); // 1 when its window takes input

// Showing (kelgtkShow.cpp).
// popup: 1 when the dialog runs as a modal popup, 0 when it stays up beside the other windows.
int kelgtkShowDialog(KelElement* e, int x, int y, int* wasVisible, int popup = 0);
// A position code resolved for a window of the size, then kept inside the work area.
void kelgtkPlaceDialog(int* x, int* y, int width, int height);
void kelgtkSizeCanvases(KelElement* e);
void kelgtkCanvasesMapped(KelElement* e); // "MAP_CB" of the canvas, or of the canvases below
void kelgtkScreenRect(int* x, int* y, int* width, int* height); // the desktop
void kelgtkWorkArea(int* x, int* y, int* width, int* height); // the desktop less the panels
void kelgtkPointerPosition(int* x, int* y);

// Measures (kelgtkSize.cpp). Texts are measured in the element's font ("HFONT", else the
// default font).
int kelgtkDecorWidth(KelElement* dialog);
int kelgtkDecorHeight(KelElement* dialog);
void kelgtkGetCharSize(KelElement* e, int* width, int* height); // average width, height
int kelgtkTextWidth(KelElement* e, const char* text);           // one line
int kelgtkTextBlockWidth(KelElement* e, const char* text);      // widest line
int kelgtkScreenFractionWidth(KelElement* e, int n);
int kelgtkScreenFractionHeight(KelElement* e, int n);
int kelgtkScrollBarWidth(void);
// A canvas's client size in pixels (its window less border and scrollbars), known as soon as the
// layout placed it: also while its dialog is being mapped, when "DRAWSIZE" answers nothing. The
// native canvas driver of the 2D library reads it. 0 for an element that is not a canvas with a
// window.
int kelgtkCanvasClientSize(KelElement* e, int* width, int* height);
// The font text (face, styles, size) a portable font name such as "HELVETICA_BOLD_10" stands
// for, or null for a name the toolkit does not know.
const char* kelgtkMapFontName(const char* name);
// Lays a mapped dialog out again and moves its widgets (nothing when it has no window).
void kelgtkLayoutDialog(KelElement* dialog);
// Gives a dialog's window the layout's client size plus its decorations.
void kelgtkResizeDialog(KelElement* dialog);
// A dialog's client area took a new size (the user resized the window).
void kelgtkDialogResize(KelElement* dialog, int width, int height);

// Native windows (kelgtkCreate.cpp).
void kelgtkCreateOpen(void);  // when the driver opens
void kelgtkCreateClose(void); // when it closes
void kelgtkWindowTableOpen(void);
void kelgtkWindowTableClose(void);
void kelgtkRegisterWindow(void* window, KelElement* e);
void kelgtkUnregisterWindow(KelElement* e);
KelElement* kelgtkElementFromWindow(void* window);
char* kelgtkStringBuffer(int length);

// Setter dispatch (kelgtkSetters.cpp).
void kelgtkSetAttribute(KelElement* e, const char* name, const char* value);

// Keys (kelgtkKey.cpp): a GDK key value and modifier state to a key code, 0 for none.
int kelgtkTranslateKey(unsigned keyval, unsigned state);

// Timer (kelgtkTimer.cpp): the control class "timer" and its table of running timers.
enum
{
  KEL_TIMER_COUNT = 32
};
void kelTimerOpen(void);  // registers the class and empties the table
void kelTimerClose(void); // stops every timer and frees the class
KelElement* kelTimerCreate(KelClass* c, void** args);
void kelTimerSetAttr(KelElement* e, const char* name, const char* value);
void kelTimerRun(KelElement* e, const char* value); // "YES" starts (or restarts), anything else stops
void kelTimerStop(KelElement* e);
int kelTimerSlotAlloc(KelElement* e); // the first free entry, now the element's; -1 when none
int kelTimerTime(KelElement* e);      // "TIME" as a number, 0 when absent
int kelTimerIsTimer(KelElement* e);
KelElement* kelTimerEntry(int index); // the element running in the entry, or null

// The file dialog class "filedlg" (kelgtkFileDialog.cpp): its POPUP method runs the system's
// file or folder chooser and leaves the answer in the element's attributes.
void kelgtkFileDialogOpen(void);
void kelgtkFileDialogClose(void);
int kelgtkFileDialogPopup(KelElement* e, int x, int y);
