// Makes FonteGlifos.inc, the 32 x 32 one-bit glyphs and the metrics of the 3D views' bitmap
// font, from a sans-serif TrueType face. Not part of the program: run it only to remake the
// table (cmake --build build --target gera_glifos, then
// build/src/dados/gera_glifos /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf > src/dados/FonteGlifos.inc).
//
// Layout of a glyph: 32 rows of 4 bytes, the bottom row first, the leftmost pixel in the most
// significant bit of a row's first byte; the baseline is row 4. Every glyph is fitted into its
// metrics: its ink spans exactly the rows lowest..highest and lies left of its advance.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int ALTA = 160; // pixel size of the high-resolution rendering that is sampled down

struct Metrica {
  int avanco, menor, maior;
};

// Advance / lowest ink row / highest ink row of the printable ASCII characters 32..126.
const Metrica ASCII[95] = {
    {0, 32, 0},  {6, 4, 13},  {9, 10, 13}, {11, 4, 13}, {10, 3, 13}, {14, 4, 13}, {11, 4, 13}, {6, 10, 13},
    {7, 1, 13},  {6, 1, 13},  {9, 9, 13},  {10, 5, 11}, {6, 3, 5},   {7, 8, 8},   {6, 4, 5},   {7, 2, 13},
    {10, 4, 13}, {8, 4, 13},  {10, 4, 13}, {10, 4, 13}, {10, 4, 13}, {10, 4, 13}, {10, 4, 13}, {10, 4, 13},
    {10, 4, 13}, {10, 4, 13}, {6, 4, 11},  {6, 3, 11},  {10, 4, 12}, {10, 7, 10}, {10, 4, 12}, {10, 4, 13},
    {16, 2, 14}, {11, 4, 13}, {12, 4, 13}, {11, 4, 13}, {12, 4, 13}, {11, 4, 13}, {11, 4, 13}, {12, 4, 13},
    {12, 4, 13}, {6, 4, 13},  {9, 4, 13},  {12, 4, 13}, {11, 4, 13}, {14, 4, 13}, {12, 4, 13}, {12, 4, 13},
    {12, 4, 13}, {12, 4, 13}, {13, 4, 13}, {11, 4, 13}, {11, 4, 13}, {12, 4, 13}, {11, 4, 13}, {17, 4, 13},
    {12, 4, 13}, {13, 4, 13}, {12, 4, 13}, {7, 1, 13},  {7, 2, 13},  {6, 1, 13},  {8, 11, 13}, {11, 1, 1},
    {8, 12, 14}, {10, 4, 10}, {10, 4, 13}, {10, 4, 10}, {10, 4, 13}, {10, 4, 10}, {7, 4, 13},  {10, 1, 10},
    {10, 4, 13}, {6, 4, 13},  {6, 1, 13},  {10, 4, 13}, {6, 4, 13},  {14, 4, 10}, {10, 4, 10}, {10, 4, 10},
    {10, 1, 10}, {10, 1, 10}, {8, 4, 10},  {10, 4, 10}, {7, 4, 12},  {10, 4, 10}, {11, 4, 10}, {13, 4, 10},
    {11, 4, 10}, {11, 1, 10}, {10, 4, 10}, {8, 1, 13},  {6, 1, 13},  {7, 1, 13},  {8, 12, 13}};

struct Imagem {
  int largura = 0, altura = 0; // ink box of the high-resolution rendering
  int esquerda = 0;            // left bearing of the ink, in high-resolution pixels
  int topo = 0;                // rows of ink above the baseline
  double avanco = 0;
  std::vector<unsigned char> cinza;
  bool vazia() const { return largura == 0 || altura == 0; }
};

Imagem renderiza(FT_Face face, unsigned long codigo)
{
  Imagem im;
  FT_UInt g = FT_Get_Char_Index(face, codigo);
  if (g == 0 || FT_Load_Glyph(face, g, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
    return im;
  FT_Bitmap& b = face->glyph->bitmap;
  im.avanco = face->glyph->advance.x / 64.0;
  int x0 = (int)b.width, x1 = -1, y0 = (int)b.rows, y1 = -1;
  for (int y = 0; y < (int)b.rows; ++y)
    for (int x = 0; x < (int)b.width; ++x)
      if (b.buffer[y * b.pitch + x] > 64) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0)
    return im;
  im.largura = x1 - x0 + 1;
  im.altura = y1 - y0 + 1;
  im.esquerda = face->glyph->bitmap_left + x0;
  im.topo = face->glyph->bitmap_top - y0;
  im.cinza.resize((size_t)im.largura * im.altura);
  for (int y = 0; y < im.altura; ++y)
    for (int x = 0; x < im.largura; ++x)
      im.cinza[(size_t)y * im.largura + x] = b.buffer[(y + y0) * b.pitch + (x + x0)];
  return im;
}

// Average coverage of a region of the high-resolution image, by 6 x 6 sample points.
double cobertura(const Imagem& im, double xa, double xb, double ya, double yb)
{
  double soma = 0;
  const int N = 6;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      int x = (int)(xa + (xb - xa) * (i + 0.5) / N);
      int y = (int)(ya + (yb - ya) * (j + 0.5) / N);
      x = std::clamp(x, 0, im.largura - 1);
      y = std::clamp(y, 0, im.altura - 1);
      soma += im.cinza[(size_t)y * im.largura + x] / 255.0;
    }
  return soma / (N * N);
}

void poePixel(unsigned char* glifo, int coluna, int linha)
{
  if (coluna < 0 || coluna > 31 || linha < 0 || linha > 31)
    return;
  glifo[linha * 4 + coluna / 8] |= (unsigned char)(0x80 >> (coluna % 8));
}

// Fits the rendering into the rows menor..maior and the columns left of the advance.
void ajusta(const Imagem& im, double escala, const Metrica& m, unsigned char* glifo, int* largura)
{
  int alvoAltura = m.maior - m.menor + 1;
  int alvoLargura = std::max(1, (int)std::lround(im.largura * escala));
  if (m.avanco > 1)
    alvoLargura = std::min(alvoLargura, m.avanco - 1);
  int x0 = (int)std::lround(im.esquerda * escala);
  x0 = std::clamp(x0, 0, std::max(0, m.avanco - 1 - alvoLargura));
  for (int r = 0; r < alvoAltura; ++r) {
    for (int c = 0; c < alvoLargura; ++c) {
      double xa = (double)c * im.largura / alvoLargura, xb = (double)(c + 1) * im.largura / alvoLargura;
      double ya = (double)r * im.altura / alvoAltura, yb = (double)(r + 1) * im.altura / alvoAltura;
      if (cobertura(im, xa, xb, ya, yb) >= 0.38)
        poePixel(glifo, x0 + c, m.maior - r);
    }
  }
  *largura = alvoLargura;
}

// Unicode of a character code (Windows-1252 for 128..159); 0 for the codes without a
// printable character.
unsigned long unicode(int c)
{
  if (c < 32 || (c >= 127 && c <= 144) || (c >= 147 && c <= 159))
    return 0;
  if (c == 145)
    return 0x2018;
  if (c == 146)
    return 0x2019;
  return (unsigned long)c;
}

// The ASCII letter whose advance an accented Latin-1 letter takes, or 0.
int letraBase(int c)
{
  static const char* base = "AAAAAA CEEEEIIIIDNOOOOO OUUUUY  aaaaaa ceeeeiiiidnooooo ouuuuy y";
  if (c < 192)
    return 0;
  char b = base[c - 192];
  return b == ' ' ? 0 : b;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "uso: gera_glifos fonte.ttf > FonteGlifos.inc\n");
    return 2;
  }
  FT_Library ft;
  FT_Face face;
  if (FT_Init_FreeType(&ft) != 0 || FT_New_Face(ft, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "gera_glifos: nao abriu %s\n", argv[1]);
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, ALTA);
  // Capitals span rows 4..13: ten rows for the height of "H".
  Imagem h = renderiza(face, 'H');
  double escala = 10.0 / h.altura;

  // How much wider the table's advances are than the face's own, for the codes the table
  // does not give.
  std::vector<double> sobras;
  for (int c = 33; c < 127; ++c) {
    Imagem im = renderiza(face, (unsigned long)c);
    sobras.push_back(ASCII[c - 32].avanco - im.avanco * escala);
  }
  std::sort(sobras.begin(), sobras.end());
  double sobra = sobras[sobras.size() / 2];

  static unsigned char glifos[256][128];
  static int metricas[256][4];
  std::memset(glifos, 0, sizeof glifos);
  for (int c = 0; c < 256; ++c) {
    unsigned long u = unicode(c);
    if (c == 32 || c == 160) {
      metricas[c][0] = 0;
      metricas[c][1] = 32;
      metricas[c][2] = 0;
      metricas[c][3] = 0;
      continue;
    }
    if (u == 0) {
      // A two-pixel bar on rows 4..12.
      for (int r = 4; r <= 12; ++r) {
        poePixel(glifos[c], 2, r);
        poePixel(glifos[c], 3, r);
      }
      metricas[c][0] = 6;
      metricas[c][1] = 4;
      metricas[c][2] = 12;
      metricas[c][3] = 2;
      continue;
    }
    Imagem im = renderiza(face, u);
    Metrica m;
    if (c < 127) {
      m = ASCII[c - 32];
    } else {
      int base = letraBase(c);
      m.avanco = base ? ASCII[base - 32].avanco : (int)std::lround(im.avanco * escala + sobra);
      int alto = 4 + (int)std::lround(im.topo * escala) - 1;
      int baixo = 4 + (int)std::lround((im.topo - im.altura) * escala);
      m.maior = std::clamp(alto, 1, 31);
      m.menor = std::clamp(baixo, 0, m.maior);
      if (c >= 192 && c <= 221)
        m.maior = 16; // accented capitals reach row 16
    }
    int largura = 0;
    if (!im.vazia())
      ajusta(im, escala, m, glifos[c], &largura);
    metricas[c][0] = m.avanco;
    metricas[c][1] = m.menor;
    metricas[c][2] = m.maior;
    metricas[c][3] = largura;
  }

  std::printf("// Generated by src/dados/fonte/gera_glifos.cpp from %s; do not edit.\n", face->family_name);
  std::printf("// Glyph images of the 3D views' bitmap font: 32 rows of 4 bytes, bottom row first.\n");
  std::printf("static const unsigned char glifos[256][128] = {\n");
  for (int c = 0; c < 256; ++c) {
    std::printf("    {");
    for (int i = 0; i < 128; ++i)
      std::printf("%s0x%02x", i ? "," : "", glifos[c][i]);
    std::printf("},\n");
  }
  std::printf("};\n\n// Advance width, lowest ink row, highest ink row, ink width.\n");
  std::printf("static const int metricas[256][4] = {\n");
  for (int c = 0; c < 256; ++c)
    std::printf("    {%d, %d, %d, %d},%s", metricas[c][0], metricas[c][1], metricas[c][2], metricas[c][3],
                (c % 4 == 3) ? "\n" : "");
  std::printf("};\n");
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
  return 0;
}
