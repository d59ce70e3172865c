// Dialog steps shared by the volume commands: the chooser of a one-byte volume file of the
// project, the sub-grid dialog in volume mode, and the volume name form.
#ifndef DIALOGOSVOLUME_H
#define DIALOGOSVOLUME_H

#include <memory>

class ArquivoVolumetrico;
class GridVolumetrico;
class Projeto;
class VolumeUChar;

// Room for the name form's text: its 256 characters and the terminator.
const int TAMANHO_NOME_VOLUME = 257;

// One of the project's volume files with one byte per sample, chosen in the list chooser
// "Arquivo"; null when none is chosen (cancelled, or no such file).
ArquivoVolumetrico* escolheArquivoUmByte(Projeto* projeto);
// The sub-grid dialog on area, labelled with the file's path; when valores is given, its nine
// values preset the choice. True, with the choice in escolhido, when the user confirmed.
bool escolheSubGridVolume(const GridVolumetrico& area, const char* rotulo, const GridVolumetrico* valores,
                          GridVolumetrico* escolhido);
// The name form "Volume" started empty; false when cancelled. nome holds TAMANHO_NOME_VOLUME
// bytes.
bool pedeNomeVolume(char* nome);

// Hands a new volume to the project and tells the project's observers (AvisoObjeto code 1);
// answers the volume, which the project now holds.
VolumeUChar* entregaVolume(Projeto* projeto, std::unique_ptr<VolumeUChar> volume);

#endif
