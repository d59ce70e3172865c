// The remote file chooser: through an open repository connection the user picks one of his
// remote projects, then a file inside it with the remote file dialog; the file is opened as a
// byte-stream file and handed to the caller. It runs the toolkit's list dialog and the remote
// file dialog; it has no dialog of its own. One instance serves the whole program.
#ifndef JANELAARQUIVOGM_H
#define JANELAARQUIVOGM_H

#include <string>

class ArquivoGM;
class ConexaoGM;

class JanelaArquivoGM {
public:
  // The single instance, made at the first call and kept until the program ends.
  static JanelaArquivoGM* instancia();
  virtual ~JanelaArquivoGM();

  // Runs the choice over the connection: the projects list titled "Projetos" (at least 32
  // characters wide, the longest name when longer, 8 lines), then the remote file dialog in
  // open mode. Keeps the connection and the file opened, or none when the user cancelled, the
  // user has no project or a remote request failed (no message is shown here).
  void escolheArquivoRemoto(ConexaoGM* conexao);
  // The file of the last choice, or null; the caller takes it and deletes it.
  ArquivoGM* getArquivo();
  // The file of the last choice handed over and forgotten here (null when none): a file read on
  // another thread is then no longer within reach of the chooser.
  ArquivoGM* tomaArquivo();
  // The remote path of the last choice's file, as chosen ("" when none was opened).
  const std::string& getCaminho() const;

private:
  JanelaArquivoGM();
  JanelaArquivoGM(const JanelaArquivoGM&) = delete;
  JanelaArquivoGM& operator=(const JanelaArquivoGM&) = delete;

  ConexaoGM* conexao;
  ArquivoGM* arquivo;
  std::string caminho;
  static JanelaArquivoGM* unica;
};

#endif
