// Loading a rays object from its files, as the project window's "Carregar" and the rays list's
// menu do it: the header file chosen, the rays' grid met with the project's, the sub-grid
// chosen in its dialog and the rays and fronts read; the rays then take the table, join the
// project and are put into the main view. Every failure is shown in a message box.
#ifndef CARREGA_RAIOS_H
#define CARREGA_RAIOS_H

class Janela;
class JanelaVisualizacao;
class Lut1D;
class Projeto;
class Raios;

// The rays added to the project (and to the view, when there is one), or null when nothing was
// added. janelaCursor shows the busy cursor while the rays are read (null: none). The caller
// refills its list of rays.
Raios* carregaRaios(Projeto* projeto, Lut1D* lut, JanelaVisualizacao* vista, Janela* janelaCursor);

#endif
