// The road from a path chosen by the user to a volume file of the right kind, by the path's
// extension: ".DVP" and ".MSY" (any case) are opened directly; ".SEGY", ".SGY" and the parts of
// a multi-part volume (an extension holding "PARTE") go through the reading-parameters dialog
// and, unless the program wrote the file itself, a geometry scan shown in a process window.
#ifndef CRIAARQUIVOVOLUMETRICO_H
#define CRIAARQUIVOVOLUMETRICO_H

class ArquivoVolumetrico;
class ObservadorVarredura;

// A new file that the caller owns; null for an unknown extension, when the user cancelled, or
// when opening failed (and was reported). The dialog's own exception (a SEG-Y file that cannot
// be opened) goes on to the caller. observador, when given, sees the geometry scan's thread.
ArquivoVolumetrico* criaArquivoVolumetrico(const char* caminho, ObservadorVarredura* observador = nullptr);

#endif
