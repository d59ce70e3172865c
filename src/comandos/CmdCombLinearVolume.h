// Builds a volume as c1.A + c2.B of two volumes of the project: the form asks both
// coefficients (0.5 to start) and the result's name ("Comb_<A>_<B>" to start); the result
// joins the project (code 1) unless it has no samples.
#ifndef CMDCOMBLINEARVOLUME_H
#define CMDCOMBLINEARVOLUME_H

#include <string>

class Projeto;
class Volume;
class VolumeUChar;

class CmdCombLinearVolume {
public:
  CmdCombLinearVolume(Projeto* projeto, Volume* volumeA, Volume* volumeB);
  virtual ~CmdCombLinearVolume();
  virtual void executa();
  VolumeUChar* getResultado() const;

  // The form's text for the names of A and B (a '%' of a name shows as itself).
  static std::string formulario(const char* nomeA, const char* nomeB);

private:
  Projeto* projeto;
  Volume* volumeA;
  Volume* volumeB;
  VolumeUChar* resultado = nullptr;
};

#endif
