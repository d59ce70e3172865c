// A memory allocation failed; the text names what was being allocated.
#ifndef EXCECAOMEMORIAINSUFICIENTE_H
#define EXCECAOMEMORIAINSUFICIENTE_H

#include "ExcecaoBase.h"

class ExcecaoMemoriaInsuficiente : public ExcecaoBase {
public:
  ExcecaoMemoriaInsuficiente();
  explicit ExcecaoMemoriaInsuficiente(const char* texto);
};

#endif
