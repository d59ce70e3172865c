// Loading a rays object from its files, as the project window's "Carregar" and the rays list's
// menu do it: the header file chosen, the rays' grid met with the project's, the sub-grid
// chosen in its dialog; then the rays and fronts are read as a process (CargaProcesso) under a
// process window, off the window's loop. Once they are read, the rays take the table, join the
// project and are put into the main view; a "Cancela" leaves the project as it was. Every
// failure is shown in a message box (a failed reading of the fronts keeps the rays read before
// it, as before).
#ifndef CARREGA_RAIOS_H
#define CARREGA_RAIOS_H

#include <functional>

class CargaProcesso;
class Janela;
class JanelaVisualizacao;
class Lut1D;
class Projeto;
class Raios;

// The process that reads the rays, or null when none started (a choice cancelled, a failure
// shown). dono: the process window's owner, which lets the window and the process go once the
// process has ended (the project window). entregues, when given, runs on the loop once the rays
// joined the project (the caller refills its list of rays).
CargaProcesso* carregaRaios(Projeto* projeto, Lut1D* lut, JanelaVisualizacao* vista, Janela* dono,
                            std::function<void(Raios*)> entregues = nullptr);

#endif
