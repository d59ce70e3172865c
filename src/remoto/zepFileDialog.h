// The remote file dialog: browses the directories of one project of the remote repository and
// answers the path chosen.
#ifndef ZEPFILEDIALOG_H
#define ZEPFILEDIALOG_H

// Opens its own file-system client on host:port (the broker must already run) and the project
// (with an owner, through openProject; without one, as another user's project), shows a modal
// dialog with the directory and file lists, and answers a new[] text the caller deletes: the
// current directory text (the separator at the root, then each directory followed by the
// separator) and the selection; "" when the user cancelled or closed the dialog. save 1 shows
// "Save" and an editable selection. Failures while opening and listing the root leave as
// zepapi::Exception*; failures while browsing are shown to the user and change nothing.
char* zepFileDialog(const char* host, const char* port, const char* user, const char* password, const char* project,
                    const char* owner, int save, const char* parentDialog);

#include <string>

// The dialog's path arithmetic. The directory text above a current directory text (each ends
// with the separator): the last part removed, its separator kept; the separator alone at the
// root and for a text that is not below it.
std::string zepDiretorioAcima(const std::string& atual, const std::string& separador);
// The name a list shows for an entry's path: the part after its last separator character, or
// the whole path.
std::string zepNomeNoCaminho(const char* caminho, char separador);

#endif
