// The colour dialog: its labels, its one-time construction, the preview, and the callbacks
// that keep the browser, the six fields and the preview showing one colour.
#include "kelgetcolor.h"

#include "gr.h"
#include "kelcolor.h"
#include "kelcolorbrowser.h"
#include "kelcore.h"
#include "kelinputmask.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// build() stores the record's pointer under this name and kelGetColorData() reads it back, so
// every callback reaches the record from the element it is given.
const char kDataNameGetColor[] = "_kel_getcolor_context_";
// The dialog finds its Enter and Esc buttons by these names, so build() registers them before it
// sets "DEFAULTENTER" and "DEFAULTESC".
const char kOkName[] = "KelGetColorOkButton";
const char kCancelName[] = "KelGetColorCancelButton";

const int kPw = KEL_GETCOLOR_PREVIEW_WIDTH, kPh = KEL_GETCOLOR_PREVIEW_HEIGHT;

// RED, GREEN and BLUE must stay 0, 1 and 2: the loops from RED to BLUE use one index both for the
// fields and for a three-entry byte array.
enum
{
  RED = KEL_GETCOLOR_RED,
  GREEN = KEL_GETCOLOR_GREEN,
  BLUE = KEL_GETCOLOR_BLUE,
  HUE = KEL_GETCOLOR_HUE,
  LUM = KEL_GETCOLOR_LUM,
  SAT = KEL_GETCOLOR_SAT
};

struct Label
{
  const char* key;
  const char* portuguese;
  const char* english;
};

const Label kLabels[] = {
  {"red", "Verm", "Red"},       {"green", "Verde", "Green"}, {"blue", "Azul", "Blue"},
  {"hue", "Matiz", "Hue"},      {"lum", "Lum", "Lum"},       {"ok", "Ok", "Ok"},
  {"sat", "Sat", "Sat"},        {"cancel", "Cancelar", "Cancel"},
  {"colorsel", "Seleção de cor", "Color selection"},
};

// One alternative for each run of numbers: 0-9, 00-99, 100-199, 200-249 and 250-255. The hue mask
// is built the same way and ends at 359.
const char kByteMask[] = "/d|/d/d|1/d/d|2(0|1|2|3|4)/d|25(0|1|2|3|4|5)";
const char kHueMask[] = "/d|/d/d|(1|2)/d/d|3(0|1|2|3|4|5)/d";
const char kUnitMask[] = "0|1|0/./d|0/./d/d";

// The one dialog's state. The two flags are separate because the dialog may be destroyed while the
// registration stands: forgetDialog() sets only notBuilt, so the next KelGetColor() builds again
// without registering again.
struct State
{
  KelElement* dialog = nullptr;
  KelGetColorData* record = nullptr;
  bool notBuilt = true;
  bool notOpened = true;
  // Set by paintPreview() when the canvas has 15 bits of colour or fewer; from then on
  // buildPreview() fills the index plane too.
  int previewPaletteMode = 0;
  int* palette = nullptr;
  int paletteCount = 0;
};

State state;

// ---- Preview -----------------------------------------------------------------------------

void buildPreview(KelGetColorData* d)
{
  // One byte per pixel in each plane: 80 x 50 = 4000.
  const size_t size = static_cast<size_t>(kPw) * kPh;
  std::memset(d->preview[0], d->r, size);
  std::memset(d->preview[1], d->g, size);
  std::memset(d->preview[2], d->b, size);
  // The frame goes over the flat colour, so it follows the fills, and it precedes the dithering so
  // that the index plane shows it too.
  kelColorFrame(kPw, kPh, d->preview[0], d->preview[1], d->preview[2]);
  if (state.previewPaletteMode)
    kelColorDither(kPw, kPh, d->preview[0], d->preview[1], d->preview[2], d->preview[3]);
}

void paintPreview(KelGetColorData* d)
{
  // Before the preview is mapped there is no canvas. Callers may still call; the planes they built
  // are shown by a later repaint.
  if (!d->previewDrawing)
    return;
  // The active canvas is global to the drawing library, so whatever was active is put back at the
  // end for the code that was using it.
  GrCanvas* previous = grGetActiveCanvas();
  if (grActivateCanvas(d->previewDrawing) == 0)
  {
    if (grGetColorDepth() > 15)
      state.previewPaletteMode = 0;
    else
    {
      grSetPalette(state.paletteCount, state.palette, 1);
      // The planes were built before the depth was known, without the index plane, so they are
      // built once more here. Later builds include it.
      if (!state.previewPaletteMode)
      {
        state.previewPaletteMode = 1;
        buildPreview(d);
      }
    }
    grSetWriteMode(0);
    if (state.previewPaletteMode)
      grPutImageRectMap(kPw, kPh, d->preview[3], state.palette, 0, 0, 0, 0, 0, 0, 0, 0);
    else
      grPutImageRectRGB(kPw, kPh, d->preview[0], d->preview[1], d->preview[2], 0, 0, 0, 0, 0, 0, 0, 0);
  }
  if (previous && previous != d->previewDrawing)
    grActivateCanvas(previous);
}

// ---- Fields ------------------------------------------------------------------------------

void setField(KelGetColorData* d, int which, const char* format, double value)
{
  std::snprintf(d->text, sizeof d->text, format, value);
  KelSetAttribute(d->fields[which], "VALUE", d->text);
}

// A field is written only when it reads otherwise, so that text being edited is left alone.
void updateRgbFields(KelGetColorData* d)
{
  const unsigned char bytes[3] = {d->r, d->g, d->b};
  for (int i = RED; i <= BLUE; ++i)
  {
    if (KelGetInt(d->fields[i], "VALUE") != bytes[i])
    {
      std::snprintf(d->text, sizeof d->text, "%d", bytes[i]);
      KelSetAttribute(d->fields[i], "VALUE", d->text);
    }
  }
}

void updateHlsFields(KelGetColorData* d)
{
  // The field shows the hue truncated, 359.7 as 359, while the record keeps the fraction until a
  // hue, lightness or saturation entry reads the fields back.
  const int hue = static_cast<int>(d->hue);
  if (KelGetInt(d->fields[HUE], "VALUE") != hue)
  {
    std::snprintf(d->text, sizeof d->text, "%d", hue);
    KelSetAttribute(d->fields[HUE], "VALUE", d->text);
  }
  // The comparison is with the unrounded value. A lightness of 0.5 equals its text "0.50" and is
  // left alone; 0.3333 never equals "0.33", so the same text is written again.
  if (KelGetFloat(d->fields[LUM], "VALUE") != d->lightness)
    setField(d, LUM, "%3.2f", d->lightness);
  if (KelGetFloat(d->fields[SAT], "VALUE") != d->saturation)
    setField(d, SAT, "%3.2f", d->saturation);
}

void setBrowser(KelGetColorData* d)
{
  std::snprintf(d->text, sizeof d->text, "%3d %3d %3d", d->r, d->g, d->b);
  KelSetAttribute(d->browser, "RGB", d->text);
}

void hlsFromRgb(KelGetColorData* d)
{
  kelRgbToHls(d->r / 255.0f, d->g / 255.0f, d->b / 255.0f, &d->hue, &d->lightness, &d->saturation);
}

// ---- Callbacks ---------------------------------------------------------------------------

int okCb(KelElement* e)
{
  // Only the flag is set here. KelGetColor() reads it once the popup has returned, and copies the
  // colour out then.
  if (KelGetColorData* d = kelGetColorData(e))
    d->confirmed = 1;
  return KEL_RESULT_CLOSE;
}

int cancelCb(KelElement* e)
{
  if (KelGetColorData* d = kelGetColorData(e))
    d->confirmed = 0;
  return KEL_RESULT_CLOSE;
}

int previewMapCb(KelElement* e)
{
  KelGetColorData* d = kelGetColorData(e);
  // The canvas is made at the first mapping and kept until the dialog is destroyed; a later
  // mapping finds it and makes no second one.
  if (d && !d->previewDrawing)
    d->previewDrawing = grCreateCanvas(grDriverKelCanvas(), e);
  return KEL_RESULT_DEFAULT;
}

int previewRepaintCb(KelElement* e)
{
  if (KelGetColorData* d = kelGetColorData(e))
    paintPreview(d);
  return KEL_RESULT_DEFAULT;
}

// Enter in (or the focus leaving) the hue, lightness or saturation field; as a key callback it
// is also given the key, which it does not need.
int hlsEnteredCb(KelElement* e, int)
{
  KelGetColorData* d = kelGetColorData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  // All three fields are read, whichever was edited, because the conversion needs the whole
  // triple.
  d->hue = KelGetFloat(d->fields[HUE], "VALUE");
  d->lightness = KelGetFloat(d->fields[LUM], "VALUE");
  d->saturation = KelGetFloat(d->fields[SAT], "VALUE");
  float r, g, b;
  kelHlsToRgb(d->hue, d->lightness, d->saturation, &r, &g, &b);
  d->r = kelColorByte(r);
  d->g = kelColorByte(g);
  d->b = kelColorByte(b);
  buildPreview(d);
  paintPreview(d);
  // The red, green and blue fields and the browser follow, but hue, lightness and saturation are
  // not derived again from the rounded bytes, so the typed text stays.
  updateRgbFields(d);
  setBrowser(d);
  return KEL_RESULT_DEFAULT;
}

int rgbEnteredCb(KelElement* e, int)
{
  KelGetColorData* d = kelGetColorData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  unsigned char* bytes[3] = {&d->r, &d->g, &d->b};
  for (int i = RED; i <= BLUE; ++i)
  {
    // Held to 0..255 before narrowing, so that 300 gives 255 and not 44.
    const int v = KelGetInt(d->fields[i], "VALUE");
    *bytes[i] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  hlsFromRgb(d);
  buildPreview(d);
  paintPreview(d);
  updateHlsFields(d);
  setBrowser(d);
  return KEL_RESULT_DEFAULT;
}

// Serves both the change and the drag callback. The browser is the source of the colour here, so
// it is the one view not written back.
int browserChangedCb(KelElement* e, unsigned char r, unsigned char g, unsigned char b)
{
  KelGetColorData* d = kelGetColorData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  d->r = r;
  d->g = g;
  d->b = b;
  hlsFromRgb(d);
  updateRgbFields(d);
  updateHlsFields(d);
  buildPreview(d);
  paintPreview(d);
  return KEL_RESULT_DEFAULT;
}

// ---- Construction ------------------------------------------------------------------------

KelElement* fill(const char* size)
{
  KelElement* f = KelFill();
  if (size)
    KelSetAttribute(f, "SIZE", size);
  return f;
}

KelElement* field(KelGetColorData* d, int which, const char* callbacks, const char* mask)
{
  KelElement* t = KelText("do_nothing");
  KelSetAttributes(t, callbacks);
  KelMaskSet(t, mask, 0, 0);
  d->fields[which] = t;
  return t;
}

KelElement* row(const char* key, KelElement* text)
{
  KelElement* label = KelLabel(kelColorLabel(key));
  KelSetAttribute(label, "SIZE", "28");
  KelElement* box = KelHbox(label, text, nullptr);
  KelSetAttribute(box, "ALIGNMENT", "ACENTER");
  return box;
}

KelElement* column(KelElement* first, KelElement* second, KelElement* third)
{
  return KelVbox(first, fill("2"), second, fill("2"), third, nullptr);
}

void build(KelGetColorData* d)
{
  // These callback names must match those KelGetColorOpen() registers. Enter and loss of focus
  // share one callback, so a value counts even when the user just moves on.
  const char rgb[] = "SIZE = 34x12,K_CR = kel_rgb_k_cr,KILLFOCUS_CB = kel_rgb_k_cr,K_ANY = do_nothing";
  const char hls[] = "SIZE = 34x12,K_CR = kel_hls_k_cr,KILLFOCUS_CB = kel_hls_k_cr,K_ANY = do_nothing";
  KelElement* rgbColumn = column(row("red", field(d, RED, rgb, kByteMask)), row("green", field(d, GREEN, rgb, kByteMask)),
                                 row("blue", field(d, BLUE, rgb, kByteMask)));
  KelElement* hlsColumn = column(row("hue", field(d, HUE, hls, kHueMask)), row("lum", field(d, LUM, hls, kUnitMask)),
                                 row("sat", field(d, SAT, hls, kUnitMask)));
  KelElement* fields = KelHbox(rgbColumn, fill("8"), hlsColumn, fill("5"), nullptr);

  d->previewCanvas = KelCanvas("kel_c_repaint_cb");
  char attributes[128];
  std::snprintf(attributes, sizeof attributes, "RASTERSIZE=%dx%d,BORDER = NO,EXPAND = NO,MAP_CB = kel_c_map_cb", kPw,
                kPh);
  KelSetAttributes(d->previewCanvas, attributes);
  KelElement* preview = KelHbox(fill(nullptr), d->previewCanvas, fill(nullptr), nullptr);

  KelElement* ok = KelButton(kelColorLabel("ok"), "kel_hls_ok_cb");
  KelElement* cancel = KelButton(kelColorLabel("cancel"), "kel_hls_cancel_cb");
  KelSetAttribute(ok, "SIZE", "45");
  KelSetAttribute(cancel, "SIZE", "45");
  KelSetHandleName(kOkName, ok);
  KelSetHandleName(kCancelName, cancel);
  KelElement* buttons = KelHbox(fill(nullptr), ok, fill("5"), cancel, fill(nullptr), nullptr);

  KelElement* right = KelVbox(fields, fill(nullptr), preview, fill(nullptr), buttons, nullptr);
  d->browser = KelColorBrowser();
  KelSetAttributes(d->browser, "CHANGE_CB = kel_hls_change_cb,DRAG_CB = kel_hls_drag_cb");
  KelElement* middle = KelHbox(fill("5"), d->browser, fill("10"), right, nullptr);
  KelElement* top = KelVbox(fill("5"), middle, fill("5"), nullptr);
  // The attribute carries the record's address, not text. It must be in place before KelMap()
  // below, because the preview's map callback looks the record up. The memory stays with
  // state.record.
  kelSetOwnAttribute(top, kDataNameGetColor, reinterpret_cast<const char*>(d));

  KelElement* dialog = KelDialog(top);
  KelSetAttribute(dialog, "TITLE", kelColorLabel("colorsel"));
  KelSetAttribute(dialog, "RESIZE", "NO");
  KelSetAttribute(dialog, "MAXBOX", "NO");
  KelSetAttribute(dialog, "DEFAULTENTER", kOkName);
  KelSetAttribute(dialog, "DEFAULTESC", kCancelName);
  if (const char* parent = KelGetGlobal("PARENTDIALOG"))
    KelStoreAttribute(dialog, "PARENTDIALOG", parent);
  // Set before mapping, so that forgetDialog() can recognise the dialog from then on.
  state.dialog = dialog;
  KelMap(dialog);
}

// The dialog leaving (its toolkit closing, or someone destroying it) takes the record, the
// preview's canvas and the construction with it.
void forgetDialog(KelElement* e)
{
  // The hook also hears of elements that are not this dialog; those are ignored.
  if (!e || e != state.dialog)
    return;
  if (state.record)
  {
    if (state.record->previewDrawing)
    {
      GrCanvas* previous = grGetActiveCanvas();
      grDestroyCanvas(state.record->previewDrawing);
      if (previous && previous != state.record->previewDrawing)
        grActivateCanvas(previous);
    }
    std::free(state.record);
  }
  // The null record is how KelGetColor() learns, after its popup, that the dialog has gone.
  state.record = nullptr;
  state.dialog = nullptr;
  state.notBuilt = true;
}

} // namespace

const char* kelColorLabel(const char* key)
{
  if (!key)
    return nullptr;
  const char* language = KelGetLanguage();
  // A null language counts as not English and gives the Portuguese text.
  const bool english = language && !std::strcmp(language, "ENGLISH");
  for (const Label& l : kLabels)
  {
    if (!std::strcmp(l.key, key))
      return english ? l.english : l.portuguese;
  }
  return nullptr;
}

KelGetColorData* kelGetColorData(KelElement* e)
{
  return e ? reinterpret_cast<KelGetColorData*>(kelGetInheritedAttribute(e, kDataNameGetColor)) : nullptr;
}

int KelGetColorOpen(void)
{
  if (!state.notOpened)
    return 0;
  KelColorBrowserOpen();
  KelMaskOpen();
  kelColorPalette(&state.palette, &state.paletteCount);
  KelSetFunction("kel_hls_ok_cb", KelToCallback(okCb));
  KelSetFunction("kel_hls_cancel_cb", KelToCallback(cancelCb));
  KelSetFunction("kel_c_map_cb", KelToCallback(previewMapCb));
  KelSetFunction("kel_c_repaint_cb", KelToCallback(previewRepaintCb));
  KelSetFunction("kel_hls_k_cr", KelToCallback(hlsEnteredCb));
  KelSetFunction("kel_rgb_k_cr", KelToCallback(rgbEnteredCb));
  KelSetFunction("kel_hls_change_cb", KelToCallback(browserChangedCb));
  KelSetFunction("kel_hls_drag_cb", KelToCallback(browserChangedCb));
  kelAddElementFreeHook(forgetDialog);
  state.notOpened = false;
  return 0;
}

int KelGetColor(int x, int y, unsigned char* red, unsigned char* green, unsigned char* blue)
{
  if (!red || !green || !blue)
    return 0;
  KelGetColorOpen();
  if (state.notBuilt)
  {
    // Zeroed memory matters: previewMapCb() and paintPreview() take a null previewDrawing to mean
    // that no canvas exists yet.
    KelGetColorData* d = static_cast<KelGetColorData*>(std::calloc(1, sizeof(KelGetColorData)));
    if (!d)
      return 0;
    d->tag = 12321;
    state.record = d;
    build(d);
    state.notBuilt = false;
  }
  KelGetColorData* d = state.record;
  std::snprintf(d->text, sizeof d->text, "%3d %3d %3d", *red, *green, *blue);
  KelSetAttribute(d->browser, "RGB", d->text);
  // Indexed by field. Text from the last call is cleared first; the updates below then write only
  // what differs. For the colour 0, 128, 255 the red field keeps its "0" and the other two are
  // written.
  const char* const resets[6] = {"0", "0", "0", "0", "0.0", "0.0"};
  for (int i : {HUE, LUM, SAT, RED, GREEN, BLUE})
    KelSetAttribute(d->fields[i], "VALUE", resets[i]);
  d->r = *red;
  d->g = *green;
  d->b = *blue;
  hlsFromRgb(d);
  updateHlsFields(d);
  updateRgbFields(d);
  buildPreview(d);
  // The record outlives each call, so an earlier OK must be cleared, or closing the dialog without
  // a button would count as confirmed.
  d->confirmed = 0;
  KelPopup(state.dialog, x, y);
  // The dialog may have gone while it was shown.
  d = state.record;
  if (!d || !d->confirmed)
    return 0;
  *red = d->r;
  *green = d->g;
  *blue = d->b;
  return 1;
}

int KelGetColorClose(void)
{
  if (state.dialog)
  {
    KelSetHandleName(kOkName, nullptr);
    KelSetHandleName(kCancelName, nullptr);
    // Destroying the dialog runs forgetDialog() through the free hook, which frees the record and
    // marks the dialog as not built; nothing is freed here directly.
    KelDestroy(state.dialog);
  }
  // The next KelGetColorOpen() registers everything anew, and the palette mode is found again at
  // the next paint.
  state.notOpened = true;
  state.previewPaletteMode = 0;
  return 0;
}
