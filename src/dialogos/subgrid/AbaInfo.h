// The Info page, read-only: the file's name and size (volume mode) or the ray header's and the
// binary ray file's paths (ray mode), then the whole grid's inlines, crosslines and time range.
#ifndef ABA_INFO_H
#define ABA_INFO_H

#include "ParteDaJanelaSubGrid.h"

#include <string>

class AbaInfo : public ParteDaJanelaSubGrid {
public:
  explicit AbaInfo(JanelaSubGrid& janela);
  // Volume mode: the file's name as shown (texto), and its size: tamanhoDado when given, else
  // the grid's samples in Kbytes.
  void descreveVolume(const char* texto, const char* tamanhoDado);
  KelElement* cria();

private:
  std::string rotulo, tamanho;
};

#endif
