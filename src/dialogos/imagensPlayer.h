// The 24 x 24 pictures of the slice players' buttons, one palette index per pixel: defined by
// name with the four colours "0" to "3" (index 0 the dialog's background). Shapes are lit on
// their upper and left edges and shaded on their lower and right ones.
#ifndef IMAGENSPLAYER_H
#define IMAGENSPLAYER_H

enum FiguraPlayer {
  FIGURA_VOLTA,    // a triangle pointing left
  FIGURA_PAUSA,    // two upright bars
  FIGURA_CONTINUA, // a triangle pointing right
  FIGURA_CANCELA,  // a filled square
  FIGURA_INICIO,   // an upright bar, then a triangle pointing left
  FIGURA_FIM,      // a triangle pointing right, then an upright bar
  FIGURA_ANTERIOR, // a minus sign and the digit one
  FIGURA_PROXIMO   // a plus sign and the digit one
};

// Side of the pictures, in pixels.
const int LADO_IMAGEM_PLAYER = 24;

// The indices of a picture, row by row from the top.
void desenhaFiguraPlayer(FiguraPlayer figura, unsigned char pixels[LADO_IMAGEM_PLAYER * LADO_IMAGEM_PLAYER]);
// Defines the picture under the handle name (again when it exists): the stop square in red
// tones ("128 30 30", "255 50 50", "80 10 10"), every other in green ("0 255 0", "0 128 0",
// "0 64 64").
void defineImagemPlayer(const char* nome, FiguraPlayer figura);

#endif
