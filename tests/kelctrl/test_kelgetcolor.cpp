// The colour dialog answered from inside its own modal loop with real keys, clicks and drags:
// its texts in both languages (built once), the six fields of a starting colour, typing into
// the HLS and RGB fields with Enter and Tab, the masks' refusals, drags in its browser, the
// preview read back, and the answers of OK, Cancel and the close box (pictures saved).
#include "KelCtlLeakSuppressions.h"
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"
#include "kelcolor.h"
#include "kelcolorbrowser.h"
#include "kelctrl.h"
#include "kelgetcolor.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using keltest::answerLater;
using keltest::key;
using keltest::shownPopup;

const int RED = KEL_GETCOLOR_RED, GREEN = KEL_GETCOLOR_GREEN, BLUE = KEL_GETCOLOR_BLUE, HUE = KEL_GETCOLOR_HUE,
          LUM = KEL_GETCOLOR_LUM, SAT = KEL_GETCOLOR_SAT;

std::string bytes(const unsigned char* rgb)
{
  return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
}

class KelGetColorTest : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelSetLanguage("PORTUGUESE");
    KelGetColorOpen();
  }

  void TearDown() override
  {
    keltest::endPendingSteps();
    KelGetColorClose();
    KelGuiFixture::TearDown();
  }

  // Runs KelGetColor on the colour, with the step answering the dialog once it is shown.
  int ask(unsigned char* rgb, std::function<void(KelElement* dialog, KelGetColorData* d)> step)
  {
    answerLater("the colour dialog", [step] {
      KelElement* dialog = shownPopup();
      if (!dialog)
        return false;
      settle();
      step(dialog, kelGetColorData(KelGetHandle("KelGetColorOkButton")));
      return true;
    });
    return KelGetColor(KEL_POS_CENTER, KEL_POS_CENTER, &rgb[0], &rgb[1], &rgb[2]);
  }

  static std::string value(KelGetColorData* d, int field) { return str(KelGetAttribute(d->fields[field], "VALUE")); }

  static std::vector<std::string> values(KelGetColorData* d)
  {
    std::vector<std::string> v;
    for (int i = RED; i <= SAT; ++i)
      v.push_back(value(d, i));
    return v;
  }

  static void press(const char* handle)
  {
    keltest::click(kelgtkWidget(KelGetHandle(handle)), 5, 5);
  }

  static void focusField(KelGetColorData* d, int field)
  {
    gtk_widget_grab_focus(kelgtkWidget(d->fields[field]));
    drain();
  }

  // Replaces a field's text by typing into it.
  static void typeInto(KelElement* dialog, KelGetColorData* d, int field, const char* text)
  {
    focusField(d, field);
    keltest::retype(kelgtkWidget(dialog), text);
  }

  // The preview's pixel at x, y (y downwards), as 0xRRGGBB.
  static unsigned previewAt(KelElement* dialog, KelGetColorData* d, int x, int y)
  {
    GdkPixbuf* p = grab(dialog);
    const GdkRectangle r = rectInWindow(kelgtkWidget(d->previewCanvas));
    const unsigned bgr = pixel(p, r.x + x, r.y + y);
    g_object_unref(p);
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16);
  }

  static void picture(KelElement* dialog, const char* name)
  {
    GdkPixbuf* p = grab(dialog);
    savePicture(p, name);
    g_object_unref(p);
  }

  static std::string titleOf(const char* handle) { return str(KelGetAttribute(KelGetHandle(handle), "TITLE")); }
};

using Texts = std::vector<std::string>;

TEST_F(KelGetColorTest, PortugueseDialogShowsTheColourInSixFieldsAndCancelKeepsIt)
{
  unsigned char rgb[3] = {255, 0, 0};
  const int answer = ask(rgb, [](KelElement* dialog, KelGetColorData* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tag, 12321);
    EXPECT_EQ(str(KelGetAttribute(dialog, "TITLE")), "Seleção de cor");
    EXPECT_EQ(titleOf("KelGetColorOkButton"), "Ok");
    EXPECT_EQ(titleOf("KelGetColorCancelButton"), "Cancelar");
    EXPECT_EQ(values(d), (Texts{"255", "0", "0", "0", "0.50", "1.00"}));
    EXPECT_STREQ(KelGetAttribute(d->browser, "RGB"), "255 0 0");
    // The preview: the colour inside a frame, dark at the top and left, light at the right
    // and bottom.
    int* extras = nullptr;
    kelColorPaletteExtras(&extras, nullptr);
    EXPECT_EQ(previewAt(dialog, d, 40, 25), 0xFF0000u);
    EXPECT_EQ(previewAt(dialog, d, 40, 0), static_cast<unsigned>(extras[2]));
    EXPECT_EQ(previewAt(dialog, d, 0, 25), static_cast<unsigned>(extras[2]));
    EXPECT_EQ(previewAt(dialog, d, 79, 25), static_cast<unsigned>(extras[1]));
    EXPECT_EQ(previewAt(dialog, d, 40, 49), static_cast<unsigned>(extras[1]));
    picture(dialog, "kelgetcolor_pt.png");
    // Changing the colour and then cancelling leaves the caller's bytes.
    typeInto(dialog, d, GREEN, "200");
    key(kelgtkWidget(dialog), GDK_KEY_Tab);
    EXPECT_STREQ(KelGetAttribute(d->browser, "RGB"), "255 200 0");
    press("KelGetColorCancelButton");
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(bytes(rgb), "255 0 0");
}

TEST_F(KelGetColorTest, EnglishAtTheFirstCallStaysEnglish)
{
  KelSetLanguage("ENGLISH");
  unsigned char rgb[3] = {10, 20, 30};
  EXPECT_EQ(ask(rgb,
                [](KelElement* dialog, KelGetColorData* d) {
                  EXPECT_EQ(str(KelGetAttribute(dialog, "TITLE")), "Color selection");
                  EXPECT_EQ(titleOf("KelGetColorOkButton"), "Ok");
                  EXPECT_EQ(titleOf("KelGetColorCancelButton"), "Cancel");
                  EXPECT_EQ(values(d), (Texts{"10", "20", "30", "210", "0.08", "0.50"}));
                  picture(dialog, "kelgetcolor_en.png");
                  press("KelGetColorOkButton");
                }),
            1);
  EXPECT_EQ(bytes(rgb), "10 20 30"); // OK with nothing changed gives the colour back
  KelSetLanguage("PORTUGUESE");
  EXPECT_EQ(ask(rgb,
                [](KelElement* dialog, KelGetColorData*) {
                  EXPECT_EQ(str(KelGetAttribute(dialog, "TITLE")), "Color selection");
                  EXPECT_EQ(titleOf("KelGetColorCancelButton"), "Cancel");
                  keltest::closeBox(kelgtkWidget(dialog)); // neither button: not confirmed
                }),
            0);
  EXPECT_EQ(ask(rgb,
                [](KelElement* dialog, KelGetColorData* d) {
                  typeInto(dialog, d, RED, "99");
                  key(kelgtkWidget(dialog), GDK_KEY_Escape); // Cancel
                }),
            0);
  EXPECT_EQ(bytes(rgb), "10 20 30");
  const char* keys[] = {"red", "green", "blue", "hue", "lum", "sat", "ok", "cancel", "colorsel"};
  const char* portuguese[] = {"Verm", "Verde", "Azul", "Matiz", "Lum", "Sat", "Ok", "Cancelar", "Seleção de cor"};
  for (size_t i = 0; i < 9; ++i)
    EXPECT_STREQ(kelColorLabel(keys[i]), portuguese[i]);
  EXPECT_EQ(kelColorLabel("Red"), nullptr);
  EXPECT_EQ(kelColorLabel(nullptr), nullptr);
  KelSetLanguage("english"); // only exactly "ENGLISH" is English
  EXPECT_STREQ(kelColorLabel("cancel"), "Cancelar");
  KelSetLanguage("ENGLISH");
  EXPECT_STREQ(kelColorLabel("colorsel"), "Color selection");
  KelSetLanguage("PORTUGUESE");
}

TEST_F(KelGetColorTest, TypedLightnessKeepsItsTextAndEnterConfirms)
{
  unsigned char rgb[3] = {255, 0, 0};
  int answer = ask(rgb, [](KelElement* dialog, KelGetColorData* d) {
    typeInto(dialog, d, LUM, "0.25");
    key(kelgtkWidget(dialog), GDK_KEY_Return);
    // The colour follows; the field keeps what was typed; Enter is the dialog's OK.
    EXPECT_EQ(values(d), (Texts{"127", "0", "0", "0", "0.25", "1.00"}));
    EXPECT_STREQ(KelGetAttribute(d->browser, "RGB"), "127 0 0");
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(bytes(rgb), "127 0 0");

  // Leaving the field does the same, and the preview shows it; here Cancel ends.
  answer = ask(rgb, [](KelElement* dialog, KelGetColorData* d) {
    EXPECT_EQ(values(d), (Texts{"127", "0", "0", "0", "0.25", "1.00"}));
    typeInto(dialog, d, SAT, "0.5");
    key(kelgtkWidget(dialog), GDK_KEY_Tab);
    EXPECT_EQ(values(d), (Texts{"95", "31", "31", "0", "0.25", "0.5"}));
    EXPECT_STREQ(KelGetAttribute(d->browser, "RGB"), "95 31 31");
    EXPECT_EQ(previewAt(dialog, d, 40, 25), 0x5F1F1Fu);
    press("KelGetColorCancelButton");
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(rgb[0], 127);
}

TEST_F(KelGetColorTest, MasksRefuseKeysBeyondTheRanges)
{
  unsigned char rgb[3] = {0, 0, 0};
  ask(rgb, [](KelElement* dialog, KelGetColorData* d) {
    struct Case
    {
      int field;
      const char* typed;
      const char* kept;
    };
    const Case cases[] = {
      {HUE, "360", "36"}, {HUE, "359", "359"}, {HUE, "400", "40"},    {RED, "256", "25"},
      {RED, "255", "255"}, {BLUE, "-1", "1"},   {LUM, "0.255", "0.25"}, {LUM, "1.5", "1"},
      {SAT, "0.x7", "0.7"}, {SAT, "2", ""},
    };
    for (const Case& c : cases)
    {
      typeInto(dialog, d, c.field, c.typed);
      EXPECT_EQ(value(d, c.field), c.kept) << c.typed;
    }
    // The green field on its own: yellow, with its hue, lightness and saturation.
    typeInto(dialog, d, RED, "255");
    typeInto(dialog, d, GREEN, "255");
    typeInto(dialog, d, BLUE, "0");
    key(kelgtkWidget(dialog), GDK_KEY_Tab);
    EXPECT_EQ(values(d), (Texts{"255", "255", "0", "60", "0.50", "1.00"}));
    EXPECT_STREQ(KelGetAttribute(d->browser, "RGB"), "255 255 0");
    press("KelGetColorOkButton");
  });
  EXPECT_EQ(bytes(rgb), "255 255 0");
}

TEST_F(KelGetColorTest, DraggingInTheBrowserUpdatesEveryFieldAndThePreview)
{
  unsigned char rgb[3] = {255, 0, 0};
  const int answer = ask(rgb, [](KelElement* dialog, KelGetColorData* d) {
    GtkWidget* browser = kelgtkWidget(d->browser);
    const int top = KEL_HLS_SIZE - 1;
    // From the tip of the triangle up its upper edge, then round the ring to 120 degrees.
    keltest::button(browser, GDK_BUTTON_PRESS, 1, 150, top - 90);
    keltest::motion(browser, 100, top - 119, GDK_BUTTON1_MASK);
    EXPECT_EQ(values(d), (Texts{"255", "136", "136", "0", "0.77", "1.00"}));
    EXPECT_EQ(previewAt(dialog, d, 40, 25), 0xFF8888u);
    keltest::button(browser, GDK_BUTTON_RELEASE, 1, 100, top - 119, GDK_BUTTON1_MASK);
    keltest::button(browser, GDK_BUTTON_PRESS, 1, 171, top - 90);
    keltest::motion(browser, 50, top - 160, GDK_BUTTON1_MASK); // about 120 degrees
    const std::vector<std::string> v = values(d);
    EXPECT_EQ(v[HUE], "119");
    EXPECT_EQ(v[LUM], "0.77");
    EXPECT_EQ(previewAt(dialog, d, 40, 25),
              (static_cast<unsigned>(std::stoi(v[RED])) << 16) | (static_cast<unsigned>(std::stoi(v[GREEN])) << 8) |
                static_cast<unsigned>(std::stoi(v[BLUE])));
    keltest::button(browser, GDK_BUTTON_RELEASE, 1, 50, top - 160, GDK_BUTTON1_MASK);
    picture(dialog, "kelgetcolor_dragged.png");
    press("KelGetColorCancelButton");
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(bytes(rgb), "255 0 0");
}

TEST_F(KelGetColorTest, RegisteredWithTheOtherControls)
{
  KelGetColorClose();
  EXPECT_EQ(KelControlsOpen(), 0);
  EXPECT_NE(KelGetFunction("kel_hls_repaint_cb"), nullptr);
  EXPECT_NE(KelGetFunction("kel_hls_ok_cb"), nullptr);
  EXPECT_NE(keep(KelCreate("colorbrowser")), nullptr);
  KelControlsClose();
}

} // namespace
