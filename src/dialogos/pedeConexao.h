// The modal dialog "Conexão com o Galmora": the server, port, user and password of the remote
// project repository. The password is typed blind: the field shows one asterisk per character
// while the characters go straight into the caller's password text, so the clear password never
// stands in a toolkit element. The dialog is not re-entrant.
#ifndef PEDE_CONEXAO_H
#define PEDE_CONEXAO_H

// The four texts are the caller's, 256 characters each; the dialog starts from their contents.
// 1 after "   Ok   " (server, port and user then hold the typed values, cut at 255 characters),
// 0 after "Cancel", -1 when closed by the close box. The password text holds the typed password
// whatever the answer.
int pedeConexao(char* servidor, char* porta, char* usuario, char* senha);

#endif
