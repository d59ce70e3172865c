// Dialog steps shared by the horizon commands: the file dialog, the "Formato" chooser, the
// refusal of the project's own files and the overwrite question, the first free horizon name
// and the hand-over of a new horizon.
#ifndef DIALOGOSHORIZONTE_H
#define DIALOGOSHORIZONTE_H

#include <string>

class Horizonte;
class Projeto;

// The file dialog of the given type ("OPEN" or "SAVE"), title and filter, proposing valor when
// it is not null, shown at the toolkit position code (centred unless told); false when cancelled.
bool escolheArquivoHorizonte(const char* tipo, const char* titulo, const char* filtro, const char* valor,
                             std::string* caminho, int posicao = -1);
// "Inline Crossline Z" (0) or "X Y Z" (1); -1 when cancelled.
int escolheFormatoHorizonte();
// True when nothing bears the path yet or the user agrees to overwrite what does (asked
// whenever the name exists, readable or not).
bool confirmaSobrescrita(const std::string& caminho);
// When the path names a file the project holds (ArquivosDoProjeto), shows the refusal naming it
// under the title and answers true; false otherwise.
bool recusaArquivoDoProjeto(Projeto* projeto, const std::string& caminho, const char* titulo);
// The checks of a save chooser, in order: a file the project holds is refused under the title,
// an existing one is replaced only when the user agrees. True when the save may go on.
bool aceitaArquivoDeSaida(Projeto* projeto, const std::string& caminho, const char* titulo);
// The first "horizonte%03d" (1 to 999) that no horizon of the project bears; the one of 999
// when all are taken.
std::string primeiroNomeLivreHorizonte(Projeto* projeto);
// Appends the horizon to the project and tells the project's observers (AvisoObjeto code 1).
void entregaHorizonte(Projeto* projeto, Horizonte* horizonte);

#endif
