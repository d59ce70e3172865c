// A file of the remote repository behind the program's byte-stream file interface, so that the
// text readers read it as they read a local file. Lines are read through a line buffer of
// 1,024 bytes; every other transfer is one request. No operation throws: a remote failure comes
// back as false, null or -1 (the client writes its own lines on standard error). Each opening,
// and the file's end, is one action on the service (AcaoZep): once a request has waited the
// call timeout for a silent server, the others of the opening, and the ending of the file and its
// project, fail at once.
//
// Under a followed reading (LeituraAcompanhada::vigente, a load run off the window's loop), an
// opening for reading asks the service once for the file's size, every read request tells the
// reading the bytes it brought, and a stopped reading makes no further request: the reads fail.
// A read that fails (the service's refusal, a broken connection, a silent server, a stopped
// reading) is kept until the next opening or rewind, with the server's words (getFalha), so that a
// reader tells it from the end of the file.
//
// The file holds no state shared with other files or with the window: it may be read on any one
// thread at a time.
#ifndef ARQUIVOGM_H
#define ARQUIVOGM_H

#include "Arquivo.h"

#include <memory>
#include <string>

class AcaoZep;

namespace zepapi {
class ZEPFile;
class ZEPProject;
} // namespace zepapi

class ArquivoGM : public Arquivo {
public:
  static const int CAPACIDADE_LINHA = 1024;

  // Takes the remote file over, and the project that holds it when given: the project stays
  // open on the service while the file is in use and is deleted after it.
  explicit ArquivoGM(zepapi::ZEPFile* arquivo, zepapi::ZEPProject* projeto = nullptr);
  ArquivoGM(const ArquivoGM&) = delete;
  ArquivoGM& operator=(const ArquivoGM&) = delete;
  // Deletes the remote file (which ends it on the service), then the project.
  ~ArquivoGM() override;

  // Where the file came from, for the failure's text: the remote project, the path chosen, and
  // the server and port that name the server in it (textoFalhaServidor). Without it the text
  // names the path the service gave, when it was asked for it.
  void setOrigem(const std::string& projeto, const std::string& caminho, const std::string& servidor,
                 const std::string& porta);

  // Mode 0 reads, 1 writes; any other mode changes nothing and answers false. A file still
  // open is closed first.
  bool abre(int modo) override;
  bool fecha() override;
  // True once the service reports the end and no line bytes are left; also when the file is
  // not open or the service cannot answer, so that a reading loop ends.
  bool fim() override;
  // The remote path, kept by the file; null when the service cannot give it.
  const char* getNome() const override;
  // Nothing is buffered for writing: false.
  bool esvazia() override;
  // One line through the line buffer; "\r\n" comes back as "\n", and a last line without a
  // newline gets one. Null at the end or on failure.
  char* leLinha(char* buffer, int capacidade) override;
  // False unless every byte was written.
  bool escreveTexto(const char* texto) override;
  // Whole elements in one request; -1 on failure. They neither use nor change the line buffer.
  int le(void* buffer, int tamanhoElemento, int quantidade) override;
  int escreve(const void* buffer, int tamanhoElemento, int quantidade) override;
  // Origin 0 the start, 1 the end, 2 the current position; another origin answers false.
  bool posiciona(int deslocamento, int origem) override;
  int posicao() override;
  void rebobina() override;
  // "Projeto: P\nArquivo: C\n" and what failed, as the other remote readings say it; asks the
  // service nothing.
  std::string getFalha() const override;

private:
  // A read request that failed: the server's message of the client's exception (empty for a
  // failure without one); only the first failure is kept.
  void notaFalha(const std::string& causa);
  // A read request with the failure noted: the count, or -1.
  int pedeLeitura(int tamanho, char* destino);

  // The next byte of the line buffer, refilled with one request when empty; -1 when the
  // remote data is exhausted, -2 when the request failed.
  int proximoByte();
  void esvaziaLinha();

  char* linha = nullptr;
  int capacidade = CAPACIDADE_LINHA;
  int contagem = 0;
  int posicaoLinha = 0;
  zepapi::ZEPFile* arquivo;
  zepapi::ZEPProject* projeto;
  std::shared_ptr<AcaoZep> acao;
  bool aberto = false;
  mutable std::string nome;
  mutable bool temNome = false;
  std::string projetoOrigem, caminhoOrigem, servidor, porta;
  bool falhou = false;
  std::string causaFalha;
};

#endif
