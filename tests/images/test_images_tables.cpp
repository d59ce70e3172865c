// The tables of the named images themselves: every drawing fits its size and palette, the
// palettes keep the rules the toolkit and the windows rely on, and the faces of the panel
// buttons have exactly their bevels, with one glyph at the same pixels in the three faces.
#include "ImagesFixture.h"

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

std::vector<const DefinicaoImagem*> allImages()
{
  int n = 0;
  const DefinicaoImagem* all = definicoesImagens(&n);
  std::vector<const DefinicaoImagem*> out;
  for (int i = 0; i < n; ++i)
    out.push_back(&all[i]);
  return out;
}

bool isLogo(const DefinicaoImagem* d)
{
  return std::strcmp(d->nome, "brantwell") == 0 || std::strcmp(d->nome, "morvath") == 0;
}

std::string suffixOf(const std::string& name)
{
  for (const char* s : {"_ina", "_press"})
    if (name.size() > std::strlen(s) && name.compare(name.size() - std::strlen(s), std::string::npos, s) == 0)
      return s;
  return "";
}

// The colour text of the pixel at x, y.
std::string colourAt(const DefinicaoImagem* d, int x, int y)
{
  return d->paleta[d->indice(x, y)];
}

} // namespace

TEST(ImageTables, DrawingsFitTheirSizesAndPalettes)
{
  const std::regex colour("(\\d{3}) (\\d{3}) (\\d{3})");
  std::set<std::string> names;
  for (const DefinicaoImagem* d : allImages())
  {
    SCOPED_TRACE(d->nome);
    EXPECT_TRUE(names.insert(d->nome).second) << "a name used twice";
    const int n = d->numCores();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 15);
    EXPECT_EQ(std::set<char>(d->simbolos, d->simbolos + n).size(), static_cast<size_t>(n)) << "a symbol used twice";
    for (int i = 0; i < DefinicaoImagem::MAXIMO_CORES; ++i)
    {
      if (i >= n)
      {
        EXPECT_EQ(d->paleta[i], nullptr) << "an entry beyond the symbols: " << i;
        continue;
      }
      ASSERT_NE(d->paleta[i], nullptr) << i;
      std::cmatch m;
      if (std::strcmp(d->paleta[i], "BGCOLOR") != 0)
      {
        ASSERT_TRUE(std::regex_match(d->paleta[i], m, colour)) << d->paleta[i];
        for (int c = 1; c <= 3; ++c)
          EXPECT_LE(std::stoi(m[c].str()), 255) << d->paleta[i];
      }
    }
    // Every pixel is a symbol of the palette, and every entry of the palette is drawn.
    std::set<char> used;
    for (int y = 0; y < d->altura; ++y)
    {
      ASSERT_NE(d->linhas[y], nullptr) << "row " << y;
      ASSERT_EQ(std::strlen(d->linhas[y]), static_cast<size_t>(d->largura)) << "row " << y;
      for (int x = 0; x < d->largura; ++x)
      {
        EXPECT_NE(std::strchr(d->simbolos, d->linhas[y][x]), nullptr) << "pixel " << x << ", " << y;
        used.insert(d->linhas[y][x]);
      }
    }
    EXPECT_EQ(used, std::set<char>(d->simbolos, d->simbolos + n));
  }
}

TEST(ImageTables, TheTransparentIndexAndTheSharedColours)
{
  std::set<std::string> texts, iconColours, logoColours;
  for (const DefinicaoImagem* d : allImages())
  {
    SCOPED_TRACE(d->nome);
    const std::string name = d->nome;
    // Where "BGCOLOR" stands: -1 for none.
    int expected = -1;
    if (d->largura == 26 && d->altura == 26 && name != "isometric_left")
      expected = 0;
    else if (d->largura == 16 && d->altura == 16)
      expected = suffixOf(name) == "_press" ? 4 : 3;
    std::vector<int> found;
    for (int i = 0; i < d->numCores(); ++i)
    {
      texts.insert(d->paleta[i]);
      if (std::strcmp(d->paleta[i], "BGCOLOR") == 0)
        found.push_back(i);
      else
        (isLogo(d) ? logoColours : iconColours).insert(d->paleta[i]);
    }
    EXPECT_EQ(found, expected < 0 ? std::vector<int>{} : std::vector<int>{expected});
  }
  // 30 colours and "BGCOLOR"; the logos add 16 colours to the 14 of the other images.
  EXPECT_EQ(texts.size(), 31u);
  EXPECT_EQ(iconColours.size(), 14u);
  std::set<std::string> newInLogos;
  for (const std::string& c : logoColours)
    if (!iconColours.count(c))
      newInLogos.insert(c);
  EXPECT_EQ(newInLogos.size(), 16u);
}

TEST(ImageTables, PanelButtonFacesHaveTheirBevelsAndOneGlyph)
{
  // The bevels: the colour of each edge pixel, or "" inside (background or glyph).
  auto bevel = [](const std::string& face, int x, int y) -> std::string {
    const int lo = x < y ? x : y;
    if (x == 15 || y == 15)
      return face == "_press" ? "204 204 204" : "000 000 000";
    if (face != "_press")
    {
      if ((y == 0 && x <= 14) || (x == 0 && y <= 14))
        return "255 255 255";
      if ((y == 14 && x >= 1) || (x == 14 && y >= 1))
        return "150 150 150";
      return "";
    }
    if ((y == 0 && x <= 14) || (x == 0 && y <= 14))
      return "000 000 000";
    if ((y == 14 && x >= 1) || (x == 14 && y >= 1))
      return "230 230 230";
    if (lo == 1 && x <= 13 && y <= 13)
      return "150 150 150";
    return "";
  };
  for (const char* button : {"shift_left", "shift_right", "close"})
  {
    std::set<std::pair<int, int>> glyphs[3];
    int f = 0;
    for (const std::string face : {"", "_ina", "_press"})
    {
      const std::string name = button + face;
      SCOPED_TRACE(name);
      const DefinicaoImagem* d = definition(name);
      ASSERT_NE(d, nullptr);
      ASSERT_EQ(d->largura, 16);
      ASSERT_EQ(d->altura, 16);
      const std::string ink = face == "_ina" ? "090 090 090" : "000 000 000";
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
          const std::string edge = bevel(face, x, y);
          const std::string c = colourAt(d, x, y);
          if (!edge.empty())
            EXPECT_EQ(c, edge) << x << ", " << y;
          else if (c != "BGCOLOR")
          {
            EXPECT_EQ(c, ink) << x << ", " << y;
            EXPECT_GE(y, 4);
            EXPECT_LE(y, 10);
            glyphs[f].insert({x, y});
          }
        }
      ++f;
    }
    EXPECT_FALSE(glyphs[0].empty()) << button;
    EXPECT_EQ(glyphs[1], glyphs[0]) << button;
    EXPECT_EQ(glyphs[2], glyphs[0]) << button;
  }
}
