// A buffer given to the SEG-Y reader is too small for a trace.
#ifndef EXCECAOSEGYBUFFINSUFICIENTE_H
#define EXCECAOSEGYBUFFINSUFICIENTE_H

#include "ExcecaoSegY.h"

class ExcecaoSegYBuffInsuficiente : public ExcecaoSegY {
public:
  ExcecaoSegYBuffInsuficiente();
};

#endif
