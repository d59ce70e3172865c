// The pictures of the 2D horizon editor's controls (pen, eraser, erase area, fill, cut, pen
// sizes, navigation arrows, each with its grey form) and the pen cursor, drawn in code and
// defined under their toolkit names ("picImgDesenhaButton", "pen_cursor" ...).
#ifndef IMAGENSEDHORIZONTE_H
#define IMAGENSEDHORIZONTE_H

class ImagensEdHorizonte {
public:
  // Defines every picture; again replaces them with the same.
  static void define();
};

#endif
