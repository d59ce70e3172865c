// A short text drawn at a 3D position with a GLUT bitmap font.
//
// glutInit must have run once in the program before the first label is drawn.
#ifndef SCN_LABEL_H
#define SCN_LABEL_H

class ScnLabel {
public:
  // White, GLUT's 10-point Helvetica, in screen space: the position is in normalised device
  // coordinates (-1 to 1) until setScreenSpace(false).
  ScnLabel(float x, float y, float z);

  // Components 0 to 1, each stored as the byte value * 255 truncated.
  void setColor(float r, float g, float b);
  // A GLUT bitmap font handle (GLUT_BITMAP_9_BY_15, GLUT_BITMAP_HELVETICA_18 ...).
  void setFont(void* font);
  void setPosition(float x, float y, float z);
  // While set, the label is drawn with identity projection and model-view matrices.
  void setScreenSpace(bool screen);
  bool isScreenSpace() const;
  void getColor(unsigned char* r, unsigned char* g, unsigned char* b) const;
  void* getFont() const;

  void draw(const char* text) const;
  // Formats into the labels' shared buffer of 1023 bytes (longer texts are cut) and draws.
  void drawf(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
  unsigned char r, g, b;
  void* font;
  float x, y, z;
  bool screenSpace;
};

#endif
