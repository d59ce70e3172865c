// Whole lines of an Arquivo for the text readers: the line without its end ("\n", "\r\n" or
// "\r"), at most maximo characters kept (the rest of a longer line is dropped); false at the end
// of the file.
#ifndef LELINHAARQUIVO_H
#define LELINHAARQUIVO_H

#include <cstddef>
#include <string>

class Arquivo;

bool leLinhaArquivo(Arquivo* arquivo, std::string* linha, size_t maximo = 1023);

#endif
