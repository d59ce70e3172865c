// Saves an in-memory volume as a DVP file chosen in the file dialog (".dvp" is added to a path
// that does not end in ".dvp" or ".DVP"). Neither a file the volume's own file reads nor one the
// project holds may be written; an existing file is overwritten only when the user says so. The
// file becomes the volume's and joins the project's files; the project's observers are told
// with code 7.
#ifndef CMDSALVARVOLUME_H
#define CMDSALVARVOLUME_H

#include "ComandoReversivel.h"

#include <string>

class Projeto;
class VolumeUChar;

class CmdSalvarVolume : public ComandoReversivel {
public:
  CmdSalvarVolume(Projeto* projeto, VolumeUChar* volume);
  void executa() override;
  void desfaz() override;

  // The path with ".dvp" appended unless it already ends in ".dvp" or ".DVP".
  static std::string comExtensaoDvp(const std::string& caminho);

private:
  Projeto* projeto;
  VolumeUChar* volume;
};

#endif
