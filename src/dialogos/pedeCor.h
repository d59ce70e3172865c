// The colour dialog through which the editors ask for the colour of a new mark.
#ifndef PEDE_COR_H
#define PEDE_COR_H

// A modal colour dialog at (x, y) (KEL_POS_MOUSE twice: at the pointer) starting from the colour
// given: 1 with the chosen colour written back when the user confirms, 0 otherwise.
int pedeCor(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b);

// What answers pedeCor in place of the dialog (tests); null gives the dialog back. Answers the
// one it replaces.
typedef int (*RespostaCor)(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b);
RespostaCor setRespostaCor(RespostaCor resposta);

#endif
