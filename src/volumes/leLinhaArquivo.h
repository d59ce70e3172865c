// Whole lines of an Arquivo for the text readers: the line without its end ("\n", "\r\n" or
// "\r"), of any length (a data line of a wide log keeps all its columns); false at the end of
// the file. A last line without its end is a line. A read that fails is no end: it throws
// ExcecaoLerArquivo with the file's own account of the failure (Arquivo::getFalha), so that a
// file read in part is never taken for the whole file.
#ifndef LELINHAARQUIVO_H
#define LELINHAARQUIVO_H

#include <string>

class Arquivo;

bool leLinhaArquivo(Arquivo* arquivo, std::string* linha);

#endif
