// The toolkit's open dialog taking several files at once ("MULTIPLEFILES"), at the mouse
// position: its "STATUS" (-1 cancelled, also when the dialog could not be made) and the paths
// chosen, in the chooser's order (one path when one file was chosen).
#ifndef ESCOLHE_ARQUIVOS_H
#define ESCOLHE_ARQUIVOS_H

#include <string>
#include <vector>

int escolheArquivos(const char* titulo, const char* filtro, std::vector<std::string>* caminhos);

#endif
