// Builds a volume as c1.A + c2.B of two volumes of the project: the form asks both
// coefficients (0.5 to start) and the result's name ("Comb_<A>_<B>" to start). The grids and
// quantisers are checked at once; the codes are then computed as a process (CargaCombinacao
// under CargaProcesso: a process window with progress, "Pausa" and "Cancela", the window's loop
// free), named "Combinar linearmente <A> com <B>". Once it has ended the result joins the project
// (code 1) unless it has no samples; a "Cancela" leaves the project as it was.
#ifndef CMDCOMBLINEARVOLUME_H
#define CMDCOMBLINEARVOLUME_H

#include <string>

class CargaProcesso;
class Janela;
class Projeto;
class Volume;
class VolumeUChar;

class CmdCombLinearVolume {
public:
  // dono: the process window's owner, which lets the window and the process go once the
  // process has ended (the project window).
  CmdCombLinearVolume(Projeto* projeto, Volume* volumeA, Volume* volumeB, Janela* dono = nullptr);
  virtual ~CmdCombLinearVolume();
  virtual void executa();
  // The process started by executa, null when none started; it belongs to the window's owner.
  CargaProcesso* getProcesso() const;

  // The form's text for the names of A and B (a '%' of a name shows as itself).
  static std::string formulario(const char* nomeA, const char* nomeB);

private:
  Projeto* projeto;
  Volume* volumeA;
  Volume* volumeB;
  Janela* dono;
  CargaProcesso* processo = nullptr;
};

#endif
