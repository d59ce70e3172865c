// Loads part of a one-byte volume file of the project into a new in-memory volume: the file
// from the chooser, the part from the sub-grid dialog over the project's and the file's common
// grid, then the name form. The volume joins the project, whose observers are told (code 1).
#ifndef CMDCARREGARVOLUME_H
#define CMDCARREGARVOLUME_H

#include "ComandoReversivel.h"

class Projeto;
class VolumeUChar;

class CmdCarregarVolume : public ComandoReversivel {
public:
  explicit CmdCarregarVolume(Projeto* projeto);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;
  // The loaded volume; null until loaded.
  VolumeUChar* getVolume() const;

private:
  Projeto* projeto;
  VolumeUChar* volume = nullptr;
};

#endif
