// The bytes of a saved project file, read as the recovery copy needs them.
#ifndef LEARQUIVOSALVO_H
#define LEARQUIVOSALVO_H

#include <cstdint>
#include <string>

// The bytes of a regular file, opened without following a link and without waiting (a FIFO at a
// project file's name is no saved file), and its modification time in seconds when `data` is
// given; false without such a file or when it cannot be read whole.
bool leArquivoSalvo(const std::string& caminho, std::string* conteudo, int64_t* data = nullptr);
// The same for the file nome of the folder held by the descriptor pasta (AT_FDCWD: nome as a path).
bool leArquivoSalvo(int pasta, const std::string& nome, std::string* conteudo, int64_t* data = nullptr);

#endif
