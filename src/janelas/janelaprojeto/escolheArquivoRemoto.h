// A remote DVP file chosen by the user in a project of the repository (the list of the user's
// projects, then the repository's file chooser), opened as a volume file named
// "[GM][project]path"; null after a failure (shown by the project window, which keeps its text)
// or a cancel. tituloTipo titles the refusal of a file that is not a DVP. The requests run on
// the loop's thread under the window's busy cursor.
#ifndef ESCOLHE_ARQUIVO_REMOTO_H
#define ESCOLHE_ARQUIVO_REMOTO_H

class ArquivoVolumetrico;
class JanelaProjeto;
namespace zepapi {
class ZEPFileSystem;
}

ArquivoVolumetrico* escolheArquivoRemoto(JanelaProjeto& janela, zepapi::ZEPFileSystem* sistema, const char* servidor,
                                         const char* porta, const char* usuario, const char* senhaRemota,
                                         const char* tituloTipo);

#endif
