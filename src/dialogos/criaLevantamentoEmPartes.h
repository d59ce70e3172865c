// A survey from several SEG-Y files chosen together: the reading dialog on the files (its key
// positions, and the positions it proposes, apply to every part), the parts read and checked
// with those positions (a refusal names the file and why, and brings the dialog back), what they
// make shown before anything is written (the parts in the order of their inline ranges, the
// survey's ranges and traces), the one question before an existing description is replaced,
// then their multi-part description (.msy) written beside them through the set writer and
// opened as a hand-written description is, with the positions chosen.
#ifndef CRIALEVANTAMENTOEMPARTES_H
#define CRIALEVANTAMENTOEMPARTES_H

#include <string>
#include <vector>

class ArquivoVolumetrico;

// The new file, which the caller owns, its description's path in *descricao; null when the
// user cancelled or a step failed (and was reported).
ArquivoVolumetrico* criaLevantamentoEmPartes(std::vector<std::string> arquivos, std::string* descricao);

#endif
