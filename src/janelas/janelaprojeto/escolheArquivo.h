// The toolkit's file dialog, for opening unless told otherwise, at the mouse position unless
// told otherwise: its "STATUS" (-1 cancelled, also when the dialog could not be made) and the
// chosen path. A value, when given, is the dialog's starting "VALUE"; a file, when given, the
// file the chooser starts at (its folder opened, its name in the name field). The dialog never
// asks about replacing a file: a save asks its own question about the files it will write.
#ifndef ESCOLHE_ARQUIVO_H
#define ESCOLHE_ARQUIVO_H

#include "kel.h"

#include <string>

int escolheArquivo(const char* titulo, const char* filtro, std::string* caminho, const char* tipo = "OPEN",
                   const char* valor = nullptr, int x = KEL_POS_MOUSE, int y = KEL_POS_MOUSE,
                   const char* arquivo = nullptr);

#endif
