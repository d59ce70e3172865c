// Opens for reading a file that another program or another user may have put at a name (a
// volume's files, a project's files, a file the user picked): without waiting for anything (a
// FIFO that no one writes, a device that waits for its line) and only when it is a regular file.
// A FIFO, a folder, a device or a socket at the name is refused, named, and nothing is read from
// it. The path is walked the one way every path is (PastaPresa): a link is followed only when it is
// the user's or the superuser's, or when no other user can write the folder it sits in; another
// user's link in a shared folder (/tmp, a team's folder) is refused by name.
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
// The same for the file at nome inside the folder held at pasta (a project's folder, held since
// its open): no link is followed there, not even a subfolder's, and ".." is refused.
int abreParaLeitura(int pasta, const std::string& nome, std::string* motivo = nullptr, struct stat* st = nullptr);
// The same as a buffered stream; null with the reason.
FILE* abreStreamParaLeitura(const std::string& caminho, std::string* motivo = nullptr, struct stat* st = nullptr);
FILE* abreStreamParaLeitura(int pasta, const std::string& nome, std::string* motivo = nullptr, struct stat* st = nullptr);
// The same, throwing ExcecaoAbrirArquivoLeitura with the path and the reason.
FILE* abreStreamParaLeituraOuFalha(const std::string& caminho, struct stat* st = nullptr);
// The refusal of the path with the reason, as ExcecaoAbrirArquivoLeitura words it.
std::string textoRecusaLeitura(const std::string& caminho, const std::string& motivo);

#endif
