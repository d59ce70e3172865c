// What a remote failure tells the user about the server. The client's own texts for a server
// that did not answer in time, or for a broken or silent connection, name no server; these
// sentences name it by host and port, as the connection does when it is first made.
#ifndef TEXTOFALHASERVIDOR_H
#define TEXTOFALHASERVIDOR_H

#include <string>

// The server message of a client exception said in words that name the server: "O servidor H
// (porta P) não respondeu em N segundos." for a request that timed out, a sentence saying that
// the server stopped answering or the connection broke for the broker's exception without
// details, and the service's own message otherwise (as "Galmora: \"...\"", after a line
// "Servidor: H (porta P)"). Without a host the client's texts are kept as they are.
std::string textoFalhaServidor(const std::string& mensagemServidor, const std::string& servidor,
                               const std::string& porta);
// Whether the server message is the client's for a request that timed out.
bool falhaPorTempo(const std::string& mensagemServidor);

#endif
