// The named images as the main window shows them: the panel buttons' faces (normal, held down,
// inactive), the toolbar icons framed and centred on their buttons, and the logos on labels,
// read back pixel by pixel after real events. A demo dialog built like the window's parts is
// saved as images_demo.png in the test output folder.
#include "ImagesFixture.h"
#include "KelEventHelpers.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace keltest;

namespace
{

const char* const PANEL_BACKGROUND = "255 0 0";
const char* const TOOLBAR_BACKGROUND = "212 208 200";
const char* const LOGO_BACKGROUND = "255 0 0";

struct PanelButton
{
  const char* title;
  const char* face; // the normal face; "_ina" and "_press" name the others
};
const PanelButton PANEL[] = {{"<<", "shift_left"}, {">>", "shift_right"}, {"x", "close"}};

bool isIcon(const DefinicaoImagem& d)
{
  return d.largura == 26 && d.altura == 26;
}

class ImagePictures : public ImagesFixture
{
protected:
  void SetUp() override
  {
    ImagesFixture::SetUp();
    criaImagens();
  }

  // A push button as the main window makes them: a title it does not show once an image is
  // named, and a size of 80 by 20 (quarter character widths, eighth character heights).
  static KelElement* windowButton(const char* title)
  {
    KelElement* b = KelButton(title, nullptr);
    KelSetAttribute(b, "SIZE", "80x20");
    return b;
  }

  // A dialog built like the main window's parts: the three panel buttons, a row of toolbar
  // buttons with every icon, and the two logos side by side.
  KelElement* demo()
  {
    KelElement* panel = KelHbox(nullptr);
    for (const PanelButton& p : PANEL)
    {
      KelElement* b = windowButton(p.title);
      const std::string face = p.face;
      KelSetHandleName((std::string("painel ") + p.title).c_str(), b);
      KelStoreAttribute(b, "IMAGE", face.c_str());
      KelStoreAttribute(b, "IMINACTIVE", (face + "_ina").c_str());
      KelStoreAttribute(b, "IMPRESS", (face + "_press").c_str());
      KelSetAttribute(b, "BGCOLOR", PANEL_BACKGROUND);
      KelAppend(panel, b);
    }
    // Eight buttons to a bar, so that the dialog fits the screen.
    KelElement* toolbars = KelVbox(nullptr);
    KelElement* toolbar = nullptr;
    int n = 0, inBar = 0;
    const DefinicaoImagem* all = definicoesImagens(&n);
    for (int i = 0; i < n; ++i)
    {
      if (!isIcon(all[i]))
        continue;
      if (inBar++ % 8 == 0)
        KelAppend(toolbars, toolbar = KelHbox(nullptr));
      KelElement* b = windowButton(all[i].nome);
      KelSetHandleName((std::string("icone ") + all[i].nome).c_str(), b);
      KelSetAttribute(b, "IMAGE", all[i].nome);
      KelSetAttribute(b, "BGCOLOR", TOOLBAR_BACKGROUND);
      KelAppend(toolbar, b);
    }
    KelElement* logos = KelHbox(nullptr);
    for (const char* logo : {"brantwell", "morvath"})
    {
      KelElement* l = KelLabel(nullptr);
      KelSetHandleName((std::string("logo ") + logo).c_str(), l);
      KelSetAttribute(l, "IMAGE", logo);
      KelSetAttribute(l, "BGCOLOR", LOGO_BACKGROUND);
      KelAppend(logos, l);
    }
    KelElement* d = keep(KelDialog(KelVbox(panel, toolbars, logos, nullptr)));
    KelSetAttributes(d, "MARGIN=4x4, GAP=4, BGCOLOR=\"0 0 255\"");
    showAndWait(d);
    return d;
  }

  // The pixels of a control's rectangle, row after row.
  struct Picture
  {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  };
  Picture pictureOf(KelElement* dialog, KelElement* control, const char* file = nullptr)
  {
    const GdkRectangle r = rectInWindow(kelgtkWidget(control));
    GdkPixbuf* p = grab(dialog);
    if (file)
      savePicture(p, file);
    Picture out;
    out.width = r.width;
    out.height = r.height;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        out.pixels.push_back(pixel(p, r.x + x, r.y + y));
    g_object_unref(p);
    return out;
  }

  // The pixels at x0, y0 of the picture that differ from the image drawn on that background;
  // "x,y" texts, empty when the image shows exactly.
  static std::vector<std::string> differences(const Picture& p, const DefinicaoImagem& d, int x0, int y0,
                                              unsigned background)
  {
    std::vector<std::string> out;
    for (int y = 0; y < d.altura; ++y)
      for (int x = 0; x < d.largura; ++x)
      {
        const unsigned expected = colourOf(d.paleta[d.indice(x, y)], background);
        if (x0 + x >= p.width || y0 + y >= p.height || p.at(x0 + x, y0 + y) != expected)
          out.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    return out;
  }

  // The pixels of the colour inside the bevels of a panel button (rows and columns 2 to 13).
  static std::set<std::pair<int, int>> inside(const Picture& p, unsigned colour)
  {
    std::set<std::pair<int, int>> out;
    for (int y = 2; y <= 13; ++y)
      for (int x = 2; x <= 13; ++x)
        if (p.at(x, y) == colour)
          out.insert({x, y});
    return out;
  }

  static void press(KelElement* b, bool down)
  {
    button(kelgtkWidget(b), down ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE, 1, 8, 8, down ? 0 : GDK_BUTTON1_MASK);
  }
};

} // namespace

TEST_F(ImagePictures, PanelButtonsShowTheirThreeFaces)
{
  KelElement* d = demo();
  GdkPixbuf* shot = grab(d);
  savePicture(shot, "images_demo.png");
  g_object_unref(shot);
  const unsigned red = colourOf(PANEL_BACKGROUND, 0);
  for (const PanelButton& p : PANEL)
  {
    SCOPED_TRACE(p.title);
    KelElement* b = KelGetHandle((std::string("painel ") + p.title).c_str());
    ASSERT_NE(b, nullptr);
    const std::string face = p.face;
    // The face is the whole button, without a frame of the toolkit's.
    Picture normal = pictureOf(d, b);
    ASSERT_EQ(normal.width, 16);
    ASSERT_EQ(normal.height, 16);
    EXPECT_EQ(differences(normal, *definition(face), 0, 0, red), std::vector<std::string>{});

    press(b, true);
    Picture pressed = pictureOf(d, b);
    EXPECT_EQ(differences(pressed, *definition(face + "_press"), 0, 0, red), std::vector<std::string>{});
    press(b, false);
    EXPECT_EQ(pictureOf(d, b).pixels, normal.pixels) << "released, the normal face again";

    KelSetAttribute(b, "ACTIVE", "NO");
    settle();
    Picture inactive = pictureOf(d, b);
    EXPECT_EQ(differences(inactive, *definition(face + "_ina"), 0, 0, red), std::vector<std::string>{});
    KelSetAttribute(b, "ACTIVE", "YES");
    settle();

    // One glyph at the same pixels in the three faces: black, black held down, grey inactive.
    const std::set<std::pair<int, int>> glyph = inside(normal, 0);
    EXPECT_FALSE(glyph.empty());
    EXPECT_EQ(inside(pressed, 0), glyph);
    EXPECT_EQ(inside(inactive, rgb(90, 90, 90)), glyph);
  }

  // "<<" on red, as the window's panel shows it.
  KelElement* left = KelGetHandle("painel <<");
  Picture p = pictureOf(d, left);
  EXPECT_EQ(p.at(0, 0), rgb(255, 255, 255));
  EXPECT_EQ(p.at(5, 2), red);
  EXPECT_EQ(p.at(15, 15), 0u);
  const std::set<std::pair<int, int>> glyph = inside(p, 0);
  press(left, true);
  p = pictureOf(d, left, "images_panel_pressed.png");
  EXPECT_EQ(p.at(0, 0), 0u);
  EXPECT_EQ(p.at(1, 1), rgb(150, 150, 150));
  EXPECT_EQ(p.at(14, 14), rgb(230, 230, 230));
  EXPECT_EQ(p.at(15, 15), rgb(204, 204, 204));
  press(left, false);
  KelSetAttribute(left, "ACTIVE", "NO");
  settle();
  p = pictureOf(d, left);
  for (const auto& g : glyph)
    EXPECT_EQ(p.at(g.first, g.second), rgb(90, 90, 90)) << g.first << "," << g.second;
}

TEST_F(ImagePictures, TheCloseButtonStaysPressedWhileItsImageIsThePressedFace)
{
  KelElement* d = demo();
  KelElement* x = KelGetHandle("painel x");
  const unsigned red = colourOf(PANEL_BACKGROUND, 0);
  struct Step
  {
    const char* image;
    const char* face;
  } steps[] = {{"close_press", "close_press"}, {"close", "close"}, {"close_press", "close_press"}};
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.image);
    KelSetAttribute(x, "IMAGE", s.image);
    // Repainted at once: the next picture of the window shows the other face.
    EXPECT_EQ(differences(pictureOf(d, x), *definition(s.face), 0, 0, red), std::vector<std::string>{});
  }
}

TEST_F(ImagePictures, IconsAreFramedAndCentredOnTheirButtons)
{
  KelElement* d = demo();
  const unsigned face = colourOf(TOOLBAR_BACKGROUND, 0);
  int n = 0;
  const DefinicaoImagem* all = definicoesImagens(&n);
  for (int i = 0; i < n; ++i)
  {
    if (!isIcon(all[i]))
      continue;
    SCOPED_TRACE(all[i].nome);
    KelElement* b = KelGetHandle((std::string("icone ") + all[i].nome).c_str());
    Picture p = pictureOf(d, b);
    // The raised frame: its light outer line in the button's colour, the dark one outside.
    EXPECT_EQ(p.at(0, 0), face);
    EXPECT_EQ(p.at(p.width - 1, p.height - 1), rgb(64, 64, 64));
    const int x0 = (p.width - 9 - 26) / 2 + 4, y0 = (p.height - 9 - 26) / 2 + 4;
    EXPECT_EQ(differences(p, all[i], x0, y0, face), std::vector<std::string>{});
  }
  // isometric_left keeps its magenta where the other icons show the button's colour.
  Picture opaque = pictureOf(d, KelGetHandle("icone isometric_left"));
  Picture clear = pictureOf(d, KelGetHandle("icone isometric_top"));
  const int x0 = (opaque.width - 9 - 26) / 2 + 4, y0 = (opaque.height - 9 - 26) / 2 + 4;
  for (const auto& corner : std::vector<std::pair<int, int>>{{0, 0}, {25, 0}, {0, 25}, {25, 25}})
  {
    EXPECT_EQ(opaque.at(x0 + corner.first, y0 + corner.second), rgb(255, 0, 255));
    EXPECT_EQ(clear.at(x0 + corner.first, y0 + corner.second), face);
  }
}

TEST_F(ImagePictures, OneIconOnButtonsOfDifferentBackgrounds)
{
  // The polygonal slice is on two buttons of the mode toolbar at once.
  KelElement* insert = KelButton(nullptr, nullptr);
  KelElement* edit = KelButton(nullptr, nullptr);
  KelSetAttributes(insert, "IMAGE=fatia_poligonal, BGCOLOR=\"200 100 50\"");
  KelSetAttributes(edit, "IMAGE=fatia_poligonal, BGCOLOR=\"50 100 200\"");
  KelElement* d = keep(KelDialog(KelHbox(insert, edit, nullptr)));
  KelSetAttribute(d, "BGCOLOR", "0 0 255");
  showAndWait(d);
  const DefinicaoImagem& slice = *definition("fatia_poligonal");
  for (const auto& b : std::vector<std::pair<KelElement*, unsigned>>{{insert, rgb(200, 100, 50)}, {edit, rgb(50, 100, 200)}})
  {
    Picture p = pictureOf(d, b.first);
    const int x0 = (p.width - 9 - 26) / 2 + 4, y0 = (p.height - 9 - 26) / 2 + 4;
    EXPECT_EQ(differences(p, slice, x0, y0, b.second), std::vector<std::string>{});
    EXPECT_EQ(p.at(x0, y0), b.second);
  }
}

TEST_F(ImagePictures, LogosAreOpaque)
{
  KelElement* d = demo();
  const unsigned red = colourOf(LOGO_BACKGROUND, 0);
  for (const char* logo : {"brantwell", "morvath"})
  {
    SCOPED_TRACE(logo);
    const DefinicaoImagem& def = *definition(logo);
    Picture p = pictureOf(d, KelGetHandle((std::string("logo ") + logo).c_str()));
    ASSERT_GE(p.width, def.largura);
    ASSERT_GE(p.height, def.altura);
    EXPECT_EQ(differences(p, def, 0, 0, red), std::vector<std::string>{});
    bool background = false;
    for (int y = 0; y < def.altura; ++y)
      for (int x = 0; x < def.largura; ++x)
        background = background || p.at(x, y) == red;
    EXPECT_FALSE(background) << "a background pixel shows through";
  }
  // Side by side, the client company's logo first.
  EXPECT_LT(rectInWindow(kelgtkOuter(KelGetHandle("logo brantwell"))).x,
            rectInWindow(kelgtkOuter(KelGetHandle("logo morvath"))).x);
}
