// Defining the named images: before it no name designates anything; after it each name gives
// an image element of its size whose colour attributes hold exactly its palette's texts.
#include "ImagesFixture.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Checks the named images against a hand-written table of names, sizes and palettes. The one test
// first looks every name up and expects null, then calls criaImagens, then walks the table and the
// program's own definitions side by side. Each element is compared with its table row for size,
// colours and attribute names, and with its definition for the pixels. The order matters: the
// lookups that expect null must run before the images are created.
const char* const BG = "BGCOLOR";
const char* const K = "000 000 000";
const char* const W = "255 255 255";
const char* const MG = "255 000 255";
const char* const CY = "000 255 255";
const char* const YE = "255 255 000";
const char* const TE = "000 128 128";
const char* const GR = "000 128 000";
const char* const G150 = "150 150 150";
const char* const G090 = "090 090 090";
const char* const G204 = "204 204 204";
const char* const G230 = "230 230 230";

// One row per image. A colour's position in the palette is also the name of its attribute, so the
// second text is expected under "1".
struct Expected
{
  const char* name;
  int width, height;
  std::vector<std::string> palette; // empty for the logos, whose colours are ours
  // Given apart from the palette because the logo rows leave that empty. In the other rows it must
  // equal the palette's length, since the test indexes the palette up to this count.
  int colours;
};

// The set as the main window expects it, in the order of definition.
const std::vector<Expected>& expectedSet()
{
  // Row k is compared with definition k, so a new image needs its row at the same position here.
  static const std::vector<Expected> set = {
      {"orthographic", 26, 26, {BG, K}, 2},
      {"perspective", 26, 26, {BG, K}, 2},
      {"isometricview", 26, 26, {BG, K, MG, TE, YE}, 5},
      {"rightview", 26, 26, {BG, K, YE}, 3},
      {"leftview", 26, 26, {BG, K, MG}, 3},
      {"topview", 26, 26, {BG, K, TE}, 3},
      {"fitview", 26, 26, {BG, K, W}, 3},
      {"zoomin", 26, 26, {BG, K, W}, 3},
      {"zoomout", 26, 26, {BG, K, W}, 3},
      {"zoomwindow", 26, 26, {BG, K, W}, 3},
      {"isometric_top", 26, 26, {BG, K, W, YE}, 4},
      {"isometric_left", 26, 26, {MG, K, CY, W}, 4},
      {"isometric_right", 26, 26, {BG, K, W, YE}, 4},
      {"isometric_isometric", 26, 26, {BG, K, YE}, 3},
      {"isometric_top_green", 26, 26, {BG, K, W, TE}, 4},
      {"isometric_left_green", 26, 26, {BG, K, TE, W}, 4},
      {"isometric_right_green", 26, 26, {BG, K, W, TE}, 4},
      {"isometric_isometric_green", 26, 26, {BG, K, TE}, 3},
      {"fatia_inline", 26, 26, {BG, K, W}, 3},
      {"fatia_crossline", 26, 26, {BG, K, W}, 3},
      {"fatia_tempo", 26, 26, {BG, K, W}, 3},
      {"fatia_poligonal", 26, 26, {BG, K, W}, 3},
      {"shift_left", 16, 16, {K, W, G150, BG}, 4},
      {"shift_left_ina", 16, 16, {K, W, G150, BG, G090}, 5},
      {"shift_left_press", 16, 16, {G204, K, G230, G150, BG}, 5},
      {"shift_right", 16, 16, {K, W, G150, BG}, 4},
      {"shift_right_ina", 16, 16, {K, W, G150, BG, G090}, 5},
      {"shift_right_press", 16, 16, {G204, K, G230, G150, BG}, 5},
      {"close", 16, 16, {K, W, G150, BG}, 4},
      {"close_ina", 16, 16, {K, W, G150, BG, G090}, 5},
      {"close_press", 16, 16, {G204, K, G230, G150, BG}, 5},
      {"brantwell", 27, 25, {}, 3},
      {"morvath", 60, 32, {}, 15},
      {"new", 26, 26, {BG, K, W}, 3},
      {"open", 26, 26, {BG, K, "255 255 150", YE}, 4},
      {"save", 26, 26, {BG, K, "080 080 080", G204, "255 255 150", "255 255 190"}, 6},
      {"cursor_arrow", 26, 26, {BG, K, W}, 3},
      {"tugboat", 26, 26, {BG, K, W}, 3},
      {"1d", 26, 26, {BG, K}, 2},
      {"2d", 26, 26, {BG, K}, 2},
      {"resize", 26, 26, {BG, GR, K, W}, 4},
      {"probe", 26, 26, {BG, K, GR, W}, 4},
      {"cursor_arrow_question", 26, 26, {BG, K, W}, 3},
  };
  return set;
}

// The names of an element's own attributes.
std::set<std::string> attributeNames(KelElement* e)
{
  std::set<std::string> names;
  // A null state starts the walk; kelTableNext keeps its place through the pointer, and the state
  // is freed once a null key ends the loop.
  void* state = nullptr;
  while (const void* key = kelTableNext(e->attributes, &state))
    names.insert(static_cast<const char*>(key));
  std::free(state);
  return names;
}

using ImageRegistry = ImagesFixture;

} // namespace

TEST_F(ImageRegistry, EachNameGivesItsImageWithItsSizeAndPalette)
{
  for (const Expected& x : expectedSet())
    EXPECT_EQ(KelGetHandle(x.name), nullptr) << x.name << " before the images are defined";

  criaImagens();

  int defined = 0;
  const DefinicaoImagem* definitions = definicoesImagens(&defined);
  // Stops the test on a different count, since the loop below indexes the definitions by the
  // table's length.
  ASSERT_EQ(static_cast<size_t>(defined), expectedSet().size());
  // Lives across all the images, so a text such as "000 000 000" must be the same pointer in
  // "perspective" as it was in "orthographic".
  std::map<std::string, const char*> pointerOfText;
  for (size_t k = 0; k < expectedSet().size(); ++k)
  {
    const Expected& x = expectedSet()[k];
    SCOPED_TRACE(x.name);
    EXPECT_STREQ(definitions[k].nome, x.name) << "the order of definition";
    KelElement* image = KelGetHandle(x.name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->className, KEL_CLASS_IMAGE);
    EXPECT_EQ(KelGetInt(image, "WIDTH"), x.width);
    EXPECT_EQ(KelGetInt(image, "HEIGHT"), x.height);
    // Grows with the colour indices: two colours give WIDTH, HEIGHT, 0 and 1.
    std::set<std::string> names = {"WIDTH", "HEIGHT"};
    for (int i = 0; i < x.colours; ++i)
    {
      const std::string index = std::to_string(i);
      names.insert(index);
      const char* text = KelGetAttribute(image, index.c_str());
      // Must stop here on null, because a std::string is built from the text below.
      ASSERT_NE(text, nullptr) << index;
      if (!x.palette.empty())
        EXPECT_EQ(std::string(text), x.palette[static_cast<size_t>(i)]) << index;
      else
        EXPECT_STRNE(text, "BGCOLOR") << "a logo is opaque";
      // Equal texts are one shared constant: the toolkit keeps the pointer it was given.
      auto seen = pointerOfText.emplace(text, text);
      EXPECT_EQ(seen.first->second, text) << "\"" << text << "\" is not shared";
    }
    // The first index past the palette, "2" for an image of two colours, must be unset.
    EXPECT_EQ(KelGetAttribute(image, std::to_string(x.colours).c_str()), nullptr);
    EXPECT_EQ(attributeNames(image), names) << "no other attribute is set";

    // The pixels are the palette indices of the drawing, row after row from the top.
    const DefinicaoImagem& d = definitions[k];
    // One byte per pixel, 26 * 26 = 676 for most images; a wrong size stops the test before the
    // loops read the data.
    ASSERT_EQ(image->dataSize, static_cast<size_t>(x.width * x.height));
    const unsigned char* pixels = static_cast<const unsigned char*>(image->data);
    // Counts the mismatches, so a bad image reports one failure instead of one per pixel.
    int wrong = 0;
    for (int y = 0; y < x.height; ++y)
      for (int c = 0; c < x.width; ++c)
        wrong += pixels[y * x.width + c] != d.indice(c, y);
    EXPECT_EQ(wrong, 0) << "pixels differ from the drawing";
  }
  // The std::string on the right makes this compare the characters, not the pointers.
  EXPECT_EQ(KelGetAttribute(KelGetHandle("isometric_left"), "0"), std::string("255 000 255"));
  EXPECT_EQ(KelGetInt(KelGetHandle("save"), "WIDTH"), 26);
  EXPECT_NE(KelGetAttribute(KelGetHandle("save"), "5"), nullptr);
  // Six colours take the indices 0 to 5, so 6 is the first one unset.
  EXPECT_EQ(KelGetAttribute(KelGetHandle("save"), "6"), nullptr);
}
