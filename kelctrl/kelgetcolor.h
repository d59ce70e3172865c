// The colour dialog: the toolkit's modal dialog for choosing one colour with a colour browser
// or by typing red, green and blue (0 to 255) or hue (0 to 359), lightness and saturation (0
// to 1), with a preview, OK and Cancel. It is built at its first use, in the language of that
// moment, and shown again at every later call.
#pragma once

struct KelElement;
struct GrCanvas;

enum
{
  KEL_GETCOLOR_PREVIEW_WIDTH = 80,
  KEL_GETCOLOR_PREVIEW_HEIGHT = 50
};

// The dialog's fields, in the order of its record.
enum
{
  KEL_GETCOLOR_RED,
  KEL_GETCOLOR_GREEN,
  KEL_GETCOLOR_BLUE,
  KEL_GETCOLOR_HUE,
  KEL_GETCOLOR_LUM,
  KEL_GETCOLOR_SAT
};

// The dialog's one record, kept under "_kel_getcolor_context_" of its top box, which every
// element of the dialog inherits.
struct KelGetColorData
{
  int tag; // 12321
  float hue, lightness, saturation;
  unsigned char r, g, b;
  unsigned char preview[4][KEL_GETCOLOR_PREVIEW_WIDTH * KEL_GETCOLOR_PREVIEW_HEIGHT]; // red, green, blue, index
  KelElement* fields[6]; // by KEL_GETCOLOR_RED ... KEL_GETCOLOR_SAT
  KelElement* previewCanvas;
  KelElement* browser;
  GrCanvas* previewDrawing; // from the preview's mapping on
  char text[100];           // every value the dialog writes into a field
  int confirmed;            // 1 once OK closed the dialog
};

// Registers the colour browser, the masks and the dialog's callbacks (once per toolkit
// session); the result means nothing.
int KelGetColorOpen(void);
// Shows the dialog at x, y (screen pixels or a position code) starting from the colour in
// red, green and blue. 1 when the user confirmed with OK (the bytes then hold the colour); 0
// otherwise, the bytes untouched.
int KelGetColor(int x, int y, unsigned char* red, unsigned char* green, unsigned char* blue);
// Destroys the dialog if it was built and forgets the registration, for a toolkit that is
// about to close; returns 0.
int KelGetColorClose(void);

// The dialog's text of a key ("red", "green", "blue", "hue", "lum", "sat", "ok", "cancel",
// "colorsel"): English when the language is exactly "ENGLISH", Portuguese otherwise; null for
// another key.
const char* kelColorLabel(const char* key);
// The record, from any element of the dialog; null elsewhere.
KelGetColorData* kelGetColorData(KelElement* e);
