// Whole lines of an Arquivo for the text readers: the line without its end ("\n", "\r\n" or
// "\r"), of any length (a data line of a wide log keeps all its columns); false at the end of
// the file.
#ifndef LELINHAARQUIVO_H
#define LELINHAARQUIVO_H

#include <string>

class Arquivo;

bool leLinhaArquivo(Arquivo* arquivo, std::string* linha);

#endif
