// The native canvas drivers on a toolkit canvas under Xvfb: the toolkit-canvas driver's device
// facts, the double buffer's activation, flush and re-make, the server-image driver, and a
// picture of every primitive and fill style as the canvas widget paints it.
#include "NativeCanvasFixture.h"
#include "cairo/GrKelBacking.h"

#include <algorithm>
#include <cmath>

namespace {

using NativeCanvas = NativeCanvasFixture;

TEST_F(NativeCanvas, ToolkitCanvasTakesItsSizeFromTheElementAndResolutionFromTheScreen) {
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(KelGetAttribute(element, "DRAWSIZE"), "%dx%d", &w, &h), 2);
  ASSERT_EQ(grActivateCanvas(window), 0);
  int cw, ch;
  double mmw, mmh;
  grGetCanvasSize(&cw, &ch, &mmw, &mmh);
  EXPECT_EQ(cw, w);
  EXPECT_EQ(ch, h);
  double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  if (dpi <= 0) dpi = 96;
  int px = 0;
  grMillimetresToPixels(25.4, 0, &px, nullptr);
  EXPECT_NEAR(px, dpi, 1);
  EXPECT_NEAR(mmw, w * 25.4 / dpi, 0.01);
  EXPECT_NEAR(mmh, h * 25.4 / dpi, 0.01);
  EXPECT_EQ(grGetColorDepth(), gdk_visual_get_depth(gdk_screen_get_system_visual(gdk_screen_get_default())));
  // The double buffer has its target's size.
  ASSERT_EQ(grActivateCanvas(buffer), 0);
  EXPECT_EQ(width, w);
  EXPECT_EQ(height, h);
  EXPECT_EQ(reinterpret_cast<GrCanvas *>(KelGetAttribute(element, "_GR_CANVAS")), window);
}

TEST_F(NativeCanvas, ElementWithoutNativeWindowGivesNoCanvas) {
  KelElement *unmapped = keep(KelCanvas(nullptr));
  EXPECT_EQ(grCreateCanvas(grDriverKelCanvas(), unmapped), nullptr);
  EXPECT_EQ(KelGetAttribute(unmapped, "_GR_CANVAS"), nullptr);
  EXPECT_EQ(grCreateCanvas(grDriverKelCanvas(), nullptr), nullptr);
  EXPECT_EQ(grCreateCanvas(grDriverDoubleBuffer(), nullptr), nullptr);
  EXPECT_EQ(grCreateCanvas(grDriverServerImage(), nullptr), nullptr);
}

// A canvas made by its element's mapping callback, and the size it had then.
GrCanvas *madeAtMapping = nullptr;
int widthAtMapping = -1, heightAtMapping = -1;

int makeCanvasAtMapping(KelElement *e) {
  GrCanvas *previous = grGetActiveCanvas();
  madeAtMapping = grCreateCanvas(grDriverKelCanvas(), e);
  if (madeAtMapping && grActivateCanvas(madeAtMapping) == 0)
    grGetCanvasSize(&widthAtMapping, &heightAtMapping, nullptr, nullptr);
  grActivateCanvas(previous);
  return KEL_RESULT_DEFAULT;
}

// While its dialog is being mapped the element's window is placed but not yet sized by GTK; a
// canvas made then already has the client size the element gets on screen.
TEST_F(NativeCanvas, ToolkitCanvasMadeWhileItsElementIsMappedHasTheClientSize) {
  KelSetFunction("make_canvas_at_mapping", KelToCallback(makeCanvasAtMapping));
  KelElement *mapped = KelCanvas(nullptr);
  KelSetAttributes(mapped, "BORDER=YES, SCROLLBAR=YES, MAP_CB=make_canvas_at_mapping");
  KelElement *d = keep(KelDialog(mapped));
  KelSetAttribute(d, "RASTERSIZE", "230x170");
  showAndWait(d);
  ASSERT_NE(madeAtMapping, nullptr);
  own(madeAtMapping);
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(KelGetAttribute(mapped, "DRAWSIZE"), "%dx%d", &w, &h), 2);
  EXPECT_GT(w, 100);
  EXPECT_GT(h, 50);
  EXPECT_EQ(widthAtMapping, w);
  EXPECT_EQ(heightAtMapping, h);
}

// A toolkit canvas's backing image is written with the element's colour only when a canvas first
// activates to draw (a window's canvases are made while it is built, before it is on screen), and
// what is drawn lies on that colour: at once, and after the image grew before any drawing.
TEST_F(NativeCanvas, BackingImageTakesTheElementsColourWhenFirstDrawnOn) {
  const unsigned colour = 0x0AC81E;  // "10 200 30"
  for (const bool grownFirst : {false, true}) {
    SCOPED_TRACE(grownFirst ? "grown, then drawn" : "drawn at once");
    KelElement *e = KelCanvas(nullptr);
    KelSetAttributes(e, "BORDER=NO, BGCOLOR=\"10 200 30\"");
    KelElement *d = keep(KelDialog(e));
    KelSetAttribute(d, "RASTERSIZE", "200x150");
    showAndWait(d);
    GrCanvas *made = own(grCreateCanvas(grDriverKelCanvas(), e));
    ASSERT_NE(made, nullptr);
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(KelGetAttribute(e, "DRAWSIZE"), "%dx%d", &w, &h), 2);
    if (grownFirst) {
      gtk_window_resize(GTK_WINDOW(kelgtkWidget(d)), 300, 220);
      const int before = w;
      for (int i = 0; i < 100 && w <= before; i++) {
        settle();
        std::sscanf(KelGetAttribute(e, "DRAWSIZE"), "%dx%d", &w, &h);
      }
      ASSERT_GT(w, before) << "the toolkit did not give the canvas the window's new size";
      // The canvas hears of the new size when it is next activated, before it draws.
    }
    GrKelBacking *backing = GrKelBacking::of(kelgtkWidget(e));
    ASSERT_NE(backing, nullptr);
    {
      cairo_surface_t *held = backing->heldSurface();
      cairo_surface_flush(held);
      const unsigned char *data = cairo_image_surface_get_data(held);
      const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(held)) *
                           static_cast<size_t>(cairo_image_surface_get_height(held));
      EXPECT_EQ(std::count(data, data + bytes, 0), static_cast<long>(bytes)) << "written before any drawing";
    }
    ASSERT_EQ(grActivateCanvas(made), 0);
    int cw = 0, ch = 0;
    grGetCanvasSize(&cw, &ch, nullptr, nullptr);
    EXPECT_EQ(cw, w);
    EXPECT_EQ(ch, h);
    grSetForeground(0xFF0000);
    grFillBox(5, 9, 5, 9);
    const Picture all = read(0, 0, cw, ch);
    EXPECT_EQ(all.at(7, 7), 0xFF0000u);
    EXPECT_EQ(all.count(colour), cw * ch - 25);
    grActivateCanvas(nullptr);
  }
}

TEST_F(NativeCanvas, DestroyingTheCanvasClearsTheElementsReference) {
  grActivateCanvas(nullptr);
  grDestroyCanvas(buffer);
  grDestroyCanvas(window);
  buffer = window = nullptr;
  EXPECT_EQ(KelGetAttribute(element, "_GR_CANVAS"), nullptr);
  // A second canvas on the same element works as the first did.
  window = grCreateCanvas(grDriverKelCanvas(), element);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(reinterpret_cast<GrCanvas *>(KelGetAttribute(element, "_GR_CANVAS")), window);
}

TEST_F(NativeCanvas, CreatingADoubleBufferLeavesTheActiveCanvasAsItWas) {
  ASSERT_EQ(grActivateCanvas(window), 0);
  GrCanvas *second = own(grCreateCanvas(grDriverDoubleBuffer(), window));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(grGetActiveCanvas(), window);
  grActivateCanvas(nullptr);
  GrCanvas *third = own(grCreateCanvas(grDriverDoubleBuffer(), window));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(grGetActiveCanvas(), nullptr);
  EXPECT_EQ(grGetDriverCaps(grDriverDoubleBuffer()), 0xFFF7FEB3u);
  EXPECT_EQ(grGetDriverCaps(grDriverKelCanvas()), 0xFFF7FEB2u);
  EXPECT_EQ(grGetDriverCaps(grDriverServerImage()), 0xFFF7FEB2u);
}

TEST_F(NativeCanvas, FlushCopiesTheBufferOntoTheCanvasAndItsWidget) {
  grSetForeground(0xFF0000);
  grFillBox(10, 20, 10, 20);
  grSetForeground(0x0000FF);
  grDrawLine(40, 5, 120, 60);
  const Picture drawn = readAll();

  // Nothing reaches the toolkit canvas before the flush.
  ASSERT_EQ(grActivateCanvas(window), 0);
  EXPECT_EQ(read(15, 15, 1, 1).px[0], 0xFFFFFFu);
  ASSERT_EQ(grActivateCanvas(buffer), 0);
  void *surfaceBefore = grGetDriverAttribute("HDC");
  grFlush();
  // The target did not change size: the same image is kept.
  EXPECT_EQ(grGetDriverAttribute("HDC"), surfaceBefore);
  ASSERT_EQ(grActivateCanvas(window), 0);
  EXPECT_EQ(readAll(), drawn);

  // The canvas widget paints what was flushed.
  settle();
  GdkPixbuf *shot = grab(dialog);
  const GdkRectangle r = rectInWindow(kelgtkWidget(element));
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 5) {
      const unsigned bgr = pixel(shot, r.x + x, r.y + height - 1 - y);
      const unsigned rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16);
      ASSERT_EQ(rgb, drawn.at(x, y)) << x << "," << y;
    }
  }
  g_object_unref(shot);
}

// A paint handler connected before the driver's, as the toolkit's "ACTION" is.
struct PaintWatch {
  int paints = 0;
  GrCanvas *drawOn = nullptr;  // drawn on during each paint when set
};

gboolean watchPaint(GtkWidget *, cairo_t *, gpointer data) {
  PaintWatch *w = static_cast<PaintWatch *>(data);
  w->paints++;
  if (w->drawOn) {
    GrCanvas *previous = grGetActiveCanvas();
    grActivateCanvas(w->drawOn);
    grSetForeground(0x00FF00);
    grFillBox(0, 9, 0, 9);
    grActivateCanvas(previous);
  }
  return FALSE;
}

TEST_F(NativeCanvas, DrawingOnTheCanvasShowsWithoutFlushAndPaintsDoNotRepeat) {
  GtkWidget *area = kelgtkWidget(element);
  PaintWatch watch;
  const gulong id = g_signal_connect(area, "draw", G_CALLBACK(watchPaint), &watch);
  auto waitForPaint = [&](int count) {
    for (int i = 0; i < 100 && watch.paints <= count; i++) settle();
  };
  // A repaint loop paints at every frame; a busy X server may add one stray expose at most.
  auto expectQuiet = [&](const char *what) {
    const int now = watch.paints;
    for (int i = 0; i < 10; i++) settle();
    EXPECT_LE(watch.paints, now + 1) << what;
  };
  settle();
  const int before = watch.paints;
  ASSERT_EQ(grActivateCanvas(window), 0);
  grSetForeground(0x0000FF);
  grFillBox(30, 40, 30, 40);
  waitForPaint(before);
  EXPECT_GT(watch.paints, before);  // the widget was asked to paint again
  expectQuiet("after drawing outside a paint");

  // Drawing while the widget paints is shown by that paint and asks for no other.
  watch.drawOn = window;
  const int after = watch.paints;
  gtk_widget_queue_draw(area);
  waitForPaint(after);
  EXPECT_GT(watch.paints, after);
  expectQuiet("after drawing during a paint");
  g_signal_handler_disconnect(area, id);
  // What the widget shows is what the canvas holds.
  GdkPixbuf *shot = grab(dialog);
  const GdkRectangle r = rectInWindow(area);
  EXPECT_EQ(pixel(shot, r.x + 35, r.y + height - 1 - 35), 0xFF0000u);  // 0x00BBGGRR: blue
  EXPECT_EQ(pixel(shot, r.x + 5, r.y + height - 1 - 5), 0x00FF00u);
  g_object_unref(shot);
}

TEST_F(NativeCanvas, BufferFollowsItsGrownTargetAndKeepsItsAttributes) {
  grSetForeground(0x00FF00);
  grSetLineStyle(2);
  grSetFont(1, 1, 10);
  int typeface, style, size;
  grGetFont(&typeface, &style, &size);
  int textWidth = 0, textHeight = 0;
  grGetTextSize("Tarn", &textWidth, &textHeight);

  gtk_window_resize(GTK_WINDOW(kelgtkWidget(dialog)), 400, 300);
  for (int i = 0; i < 100; i++) {
    settle();
    int w = 0, h = 0;
    if (std::sscanf(KelGetAttribute(element, "DRAWSIZE"), "%dx%d", &w, &h) == 2 && w > width) break;
  }
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(KelGetAttribute(element, "DRAWSIZE"), "%dx%d", &w, &h), 2);
  ASSERT_GT(w, width) << "the toolkit did not give the canvas the window's new size";

  ASSERT_EQ(grActivateCanvas(buffer), 0);  // re-activation: the image follows the target
  int bw, bh;
  grGetCanvasSize(&bw, &bh, nullptr, nullptr);
  EXPECT_EQ(bw, w);
  EXPECT_EQ(bh, h);
  // The attributes survive the new image: a dotted green line and the same font.
  grSetBackground(0xFFFFFF);
  grClear();
  grDrawLine(0, 10, bw - 1, 10);
  const Picture row = read(0, 10, 12, 1);
  EXPECT_EQ(row.at(0, 10), 0x00FF00u);
  EXPECT_EQ(row.at(1, 10), 0x00FF00u);
  EXPECT_EQ(row.at(3, 10), 0xFFFFFFu);  // the dot pattern's gap
  int w2 = 0, h2 = 0;
  grGetTextSize("Tarn", &w2, &h2);
  EXPECT_EQ(w2, textWidth);
  EXPECT_EQ(h2, textHeight);
  int typeface2, style2, size2;
  grGetFont(&typeface2, &style2, &size2);
  EXPECT_EQ(size2, size);
  // The flush lands the whole new image.
  grSetForeground(0xFF0000);
  grFillBox(bw - 5, bw - 1, bh - 5, bh - 1);
  grFlush();
  ASSERT_EQ(grActivateCanvas(window), 0);
  EXPECT_EQ(read(bw - 1, bh - 1, 1, 1).px[0], 0xFF0000u);
}

TEST_F(NativeCanvas, ServerImageCanvasDrawsIntoItsImage) {
  GrServerImage *image = grCreateServerImage(40, 30);
  ASSERT_NE(image, nullptr);
  GrCanvas *onImage = own(grCreateCanvas(grDriverServerImage(), image));
  ASSERT_NE(onImage, nullptr);
  ASSERT_EQ(grActivateCanvas(onImage), 0);
  int w, h;
  grGetCanvasSize(&w, &h, nullptr, nullptr);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(read(0, 0, 1, 1).px[0], 0xFFFFFFu);  // a new image is white
  grSetForeground(0x112233);
  grFillBox(0, 9, 0, 4);
  ASSERT_EQ(grActivateCanvas(buffer), 0);
  grPutServerImage(image, 100, 50);
  const Picture p = read(100, 50, 40, 30);
  EXPECT_EQ(p.count(0x112233), 50);
  EXPECT_EQ(p.at(100, 50), 0x112233u);
  EXPECT_EQ(p.at(109, 54), 0x112233u);
  EXPECT_EQ(p.at(110, 54), 0xFFFFFFu);
  grActivateCanvas(nullptr);
  grDestroyCanvas(onImage);
  extra.clear();
  grDestroyServerImage(image);
  // A server image of another kind is refused.
  GrServerImage foreign = {4, 4, &foreign, nullptr, nullptr, nullptr};
  EXPECT_EQ(grCreateCanvas(grDriverServerImage(), &foreign), nullptr);
}

TEST_F(NativeCanvas, DriverReplacementSwitchesTheGetters) {
  GrDriver *own = grDriverDoubleBuffer();
  GrDriver *none[8] = {};
  GrDriver other = {1, nullptr, nullptr, nullptr, nullptr};
  GrDriver *table[8] = {nullptr, nullptr, &other};
  grSetReplacementDrivers(none);
  EXPECT_EQ(grUseDriverReplacement(1), 0);
  EXPECT_EQ(grDriverDoubleBuffer(), own);  // nothing registered for it
  grSetReplacementDrivers(table);
  EXPECT_EQ(grDriverDoubleBuffer(), &other);
  EXPECT_EQ(grGetReplacementDriver(8), nullptr);
  EXPECT_EQ(grUseDriverReplacement(-1), 1);
  EXPECT_EQ(grUseDriverReplacement(0), 1);
  EXPECT_EQ(grDriverDoubleBuffer(), own);
}

// Every primitive and fill style, as the canvas widget shows it after a flush.
TEST_F(NativeCanvas, PictureOfEveryPrimitiveAndFillStyle) {
  grSetBackground(0xF0F0E8);
  grClear();
  const unsigned char stipple[16] = {1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1};
  const int pattern[9] = {0xCC0000, 0x00AA00, 0x0000CC, 0x00AA00, 0xFFCC00, 0x00AA00, 0x0000CC, 0x00AA00, 0xCC0000};
  // Row of boxes and sectors in each interior style.
  for (int style = 0; style < 5; style++) {
    const int x = 10 + style * 60;
    grSetForeground(0x203080);
    grSetBackOpacity(style == 1 ? 0 : 1);
    grSetBackground(0xFFFFA0);
    if (style == 1) grSetHatch(4);
    if (style == 2) grSetStipple(4, 4, stipple);
    if (style == 3) grSetPattern(3, 3, pattern);
    grSetInteriorStyle(style);
    grFillBox(x, x + 45, 190, 225);
    grFillSector(x + 22, 150, 44, 44, 30, 300);
  }
  // The six hatches.
  grSetBackOpacity(1);
  for (int hatch = 0; hatch < 6; hatch++) {
    grSetHatch(hatch);
    grFillBox(10 + hatch * 50, 50 + hatch * 50, 95, 120);
  }
  grSetInteriorStyle(0);
  // Lines in each style and width, a polyline, a filled polygon, outlines and arcs.
  for (int style = 0; style < 5; style++) {
    grSetForeground(0x000000);
    grSetLineStyle(style);
    grSetLineWidth(1);
    grDrawLine(10, 80 - style * 6, 150, 80 - style * 6);
    grSetLineWidth(3);
    grDrawLine(160, 80 - style * 6, 300, 80 - style * 6);
  }
  grSetLineStyle(0);
  grSetLineWidth(1);
  grSetForeground(0x008000);
  grBeginPolygon(1);
  for (int i = 0; i < 8; i++) grPolygonVertex(10 + i * 12, 40 + (i % 2) * 14);
  grEndPolygon();
  grSetForeground(0x800080);
  grBeginPolygon(0);
  grPolygonVertex(120, 20);
  grPolygonVertex(160, 50);
  grPolygonVertex(200, 20);
  grPolygonVertex(160, 35);
  grEndPolygon();
  grSetForeground(0xC04000);
  grDrawRect(210, 250, 15, 50);
  grDrawArc(280, 32, 40, 30, 0, 270);
  grSetLineWidth(2);
  grDrawArc(280, 32, 24, 18, 90, 360);
  grSetLineWidth(1);
  grDrawPixel(305, 10, 0xFF0000);
  // Text, turned text, exclusive-or text.
  grSetForeground(0x000000);
  grSetFont(3, 1, -14);
  grDrawText(10, 5, "Tarn 2D: ção");
  grSetTextOrientation(90);
  grDrawText(312, 60, "90°");
  grSetTextOrientation(0);
  grSetWriteMode(1);
  grSetForeground(0xFFFFFF);
  grSetFont(2, 2, -16);
  grDrawText(150, 5, "XOR");
  grSetWriteMode(0);
  grFlush();
  settle();

  GdkPixbuf *shot = grab(dialog);
  const GdkRectangle r = rectInWindow(kelgtkWidget(element));
  GdkPixbuf *canvasShot = gdk_pixbuf_new_subpixbuf(shot, r.x, r.y, width, height);
  savePng(canvasShot, "gr_native_primitives.png");
  // The picture is the buffer's: spot-check the solid box and the pattern's cells.
  ASSERT_EQ(grActivateCanvas(buffer), 0);
  const Picture drawn = readAll();
  int differing = 0;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const unsigned bgr = pixel(canvasShot, x, height - 1 - y);
      differing += (((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16)) != drawn.at(x, y);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(drawn.at(20, 200), 0x203080u);
  g_object_unref(canvasShot);
  g_object_unref(shot);
}

}  // namespace
