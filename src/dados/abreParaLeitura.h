// Opens for reading a file that another program or another user may have put at a name (a
// volume's files, a project's files, a file the user picked): without waiting for anything (a
// FIFO that no one writes, a device that waits for its line) and only when it is a regular file.
// A FIFO, a folder, a device or a socket at the name is refused, named, and nothing is read from
// it. Links are followed as a folder's path is walked (PastaPresa): in a folder everyone may
// write, with or without the sticky bit (/tmp, a shared folder), only a link of the user or of the
// folder's owner, another user's link there being refused by name.
#ifndef ABREPARALEITURA_H
#define ABREPARALEITURA_H

#include <cstdio>
#include <string>

#include <sys/stat.h>

// The descriptor (close-on-exec; its reads wait as usual) and, when st is given, the file's
// status. -1 when the name does not open or is no regular file: the reason goes to *motivo, to be
// shown after the path ("Mensagem do sistema operacional:" and the system's text, or what the
// name is instead: "Não é um arquivo comum: é um FIFO.") and the error number to errno (ENOENT,
// EACCES ...; EINVAL for what is no regular file).
int abreParaLeitura(const std::string& caminho, std::string* motivo = nullptr, struct stat* st = nullptr);
// The same as a buffered stream; null with the reason.
FILE* abreStreamParaLeitura(const std::string& caminho, std::string* motivo = nullptr, struct stat* st = nullptr);
// The same, throwing ExcecaoAbrirArquivoLeitura with the path and the reason.
FILE* abreStreamParaLeituraOuFalha(const std::string& caminho, struct stat* st = nullptr);
// The refusal of the path with the reason, as ExcecaoAbrirArquivoLeitura words it.
std::string textoRecusaLeitura(const std::string& caminho, const std::string& motivo);

#endif
