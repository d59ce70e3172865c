// Texts of the remote service for the screen: names stored by older systems may be Latin-1.
#ifndef ZEPTEXTOUTF8_H
#define ZEPTEXTOUTF8_H

#include <string>

// The text itself when it is valid UTF-8; otherwise its bytes read as Latin-1, in UTF-8.
std::string zepTextoUtf8(const char* texto);

#endif
