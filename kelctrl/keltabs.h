// The tabs control ("tabs"): one page shown at a time beside a strip of tabs, one per page, on
// the top, bottom, left or right. The element is a toolkit canvas that draws the strip and the
// page area itself; the pages are the children of a stacked box mapped inside the canvas.
//
// Attributes of the element: "TABTYPE" ("TOP", "BOTTOM", "LEFT", "RIGHT"), "VALUE" (the handle
// name of the current page), "ALIGNMENT" (passed on to the page box), "FONT"/"WIN_FONT",
// "FONT_ACTIVE"/"WIN_FONT_ACTIVE", "FONT_INACTIVE"/"WIN_FONT_INACTIVE", "BGCOLOR", "FGCOLOR",
// "REPAINT" "YES", "TABSIZE"; the application's "TABCHANGE_CB" (tabs, new page, old page) is
// asked before the user changes the tab and refuses the change by answering -1. Attributes of
// each page: "TABTITLE", "TABSIZE" (least title length in pixels), "ACTIVE" "NO".
#pragma once

struct KelElement;
struct GrCanvas;
struct GrServerImage;

// One tab: its page, its length along the strip, and the part of that length that does not
// depend on which tab is current.
struct KelTabsTab
{
  KelElement* page;
  int length;
  int base;
};

enum
{
  KEL_TABS_TOP = 0,
  KEL_TABS_BOTTOM = 1,
  KEL_TABS_LEFT = 2,
  KEL_TABS_RIGHT = 3
};

// Scroll buttons (the pressed-button field): 1 next, 2 tab list, 3 previous; 4 to 6 the same
// after the release.
enum
{
  KEL_TABS_BUTTON_NEXT = 1,
  KEL_TABS_BUTTON_LIST = 2,
  KEL_TABS_BUTTON_PREVIOUS = 3
};

// The control's private record, kept under the element's own "TABS_DATA". Elements inside the
// pages find it too (the look-up is inherited): use kelTabsData to get it for the tabs element
// itself only.
struct KelTabsData
{
  int type;
  GrCanvas* canvas;
  GrCanvas* savedCanvas;
  GrCanvas* offscreenCanvas;
  GrServerImage* offscreenImage;
  KelElement* pageBox;
  KelElement* element;
  int count;
  int current;
  int firstShown, lastShown;
  int pressedButton;
  KelTabsTab* tabs;
  int overflow;
  int leadingTab, trailingTab;
  int cut;
  int spare;
  int leadingLength, trailingLength;
  int thickness;
  int total;
  int pageWidth, pageHeight;
  int pageX, pageY;
  int width, height;
  int* extent;
  int background;
  int textColor;
  int light, mid, shadow;
  char* font;
  char* activeFont;
  char* inactiveFont;
};

// Registers the class "tabs" (creation format "C"); a second call changes nothing.
void KelTabsOpen(void);
// A tabs control over the pages (a list ending with null), the first page current; null when
// the class is not registered.
KelElement* KelTabs(KelElement* page, ...);
KelElement* KelTabsFromArray(KelElement** pages);

// The record of a tabs element, or null for any other element.
KelTabsData* kelTabsData(KelElement* e);

// Sizes and fitting (keltabsfit.cpp), pure functions of the record's fields.
// Each tab's length from its base and the current tab (the current tab and its neighbours
// are a little longer), and the total.
void kelTabsLengths(KelTabsData* d);
// Chooses the run of tabs shown along the extent *d->extent: first and last shown, overflow,
// the partial tabs at the ends of the run and their lengths, the cut state and the spare room.
// The current tab is always shown. A control without tabs shows none.
void kelTabsFit(KelTabsData* d);
// The length along the strip of the run that the fit chose (overflow tabs included).
int kelTabsRunLength(const KelTabsData* d);

// Input (keltabsinput.cpp): makes tab index current through "TABCHANGE_CB" (refused for an
// inactive page or an index with no tab) and shows it; 1 when it changed.
int kelTabsChange(KelTabsData* d, int index);
// Repaints and shows the current page in the page box.
void kelTabsShowCurrent(KelTabsData* d);

// Drawing (keltabsdraw.cpp), on the active 2D canvas in its pixels (origin at the bottom left).
// kind of a tab: 0 normal, 1 leading overflow tab, 2 trailing overflow tab, 3 cut.
enum
{
  KEL_TABS_NORMAL = 0,
  KEL_TABS_LEADING = 1,
  KEL_TABS_TRAILING = 2,
  KEL_TABS_CUT = 3
};
// A light edge (side 0 top, 2 left) is one line in light; a dark one (1 bottom, 3 right) a line
// in shadow with a shorter mid line one pixel inside.
void kelTabsDrawEdge(KelTabsData* d, int x1, int y1, int x2, int y2, int side);
// One tab at position p along the strip: tab index (F - 1 for the leading overflow tab, E + 1 for
// the trailing one), its kind and its length.
void kelTabsDrawTab(KelTabsData* d, int p, int index, int kind, int length);
// A side from (x1, y1) to (x2, y2), vertical or horizontal, drawn torn in five parts.
void kelTabsDrawTornEdge(KelTabsData* d, int x1, int y1, int x2, int y2);
// The three scroll buttons with their block at position a along the strip.
void kelTabsDrawScrollButtons(KelTabsData* d, int a);
// The off-screen image at the control's size, when the control has a canvas and a size and no
// such image yet (keltabs.cpp); the canvas active before stays active.
void kelTabsMakeOffscreen(KelTabsData* d);
// The paint callback ("keltabs_repaint_cb"): draws the whole control; -2.
int keltabs_repaint_cb(KelElement* e);

// Callbacks registered by name (keltabsinput.cpp): the left button on the strip (x, y in
// window pixels from the top left; -2), the arrow keys (-1 for an arrow of the strip's
// direction, -4 for any other key), and an item of the tab-list menu (-2).
int keltabs_button_cb(KelElement* e, int button, int pressed, int x, int y, char* status);
int keltabs_k_any_cb(KelElement* e, int key);
int keltabs_popup_menu(KelElement* item);
