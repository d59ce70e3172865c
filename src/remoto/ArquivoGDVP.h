// A DVP volume whose description and samples file lie in a project of the remote repository.
// It is read exactly as the same DVP on disk (the description parser and the reading plan are
// the local reader's); it cannot be written. The description is read once, through a local
// temporary copy; samples are read on demand in requests of at most 8 MiB each, and every
// failure of the remote client leaves as an exception of the ExcecaoBase family.
//
// A request costs a round trip, so traces are not asked for one by one: a trace that is not at
// hand brings the traces after it along in the same request, up to 8 MiB, reading through the
// gaps between them that are shorter than what a request costs (a window of the samples file,
// kept until a trace lies outside it). A reading longer than a few windows has its windows read
// ahead, on threads with connections of their own (LeituraAntecipada), while the caller works on
// the window it has; its first window is short and the next ones double up to 4 MiB, so that
// the caller starts at once. Such a reading of real samples is also read at places, from the
// threads of a whole-volume run at once (leTracosEm), each copying its traces out of the windows.
// Otherwise runs of traces that lie side by side (the whole time range of consecutive
// crosslines) are read straight into the caller's buffer. Inlines and blocks are their traces,
// out of the windows.
//
// The samples file is addressed by the service with 32-bit offsets: a volume of 2 GB or more is
// refused when its reading starts.
//
// Given the server's host and port, its failures name the server and what was being read (the
// description, or the samples file with the inline), so that a server that stopped answering or
// went away mid-read is told apart from the service's own refusals.
//
// Opening the file, each reading (from iniciaLeitura to terminaLeitura, its threads included)
// and the file's end are each one action on the service (AcaoZep): a server that falls silent
// holds it for the call timeout at most, the closing of what it opened included.
#ifndef ARQUIVOGDVP_H
#define ARQUIVOGDVP_H

#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "LeituraAntecipada.h"

#include <memory>
#include <string>
#include <vector>

class AcaoZep;

namespace zepapi {
class ZEPFile;
class ZEPFileSystem;
class ZEPProject;
} // namespace zepapi

class ArquivoGDVP : public ArquivoDVP {
public:
  // Over an open project and its description file, both taken over: names the file
  // "[GM][id]path" and reads the description. The server's host and port serve the messages.
  ArquivoGDVP(zepapi::ZEPProject* projeto, zepapi::ZEPFile* descricao, const char* servidor = nullptr,
              const char* porta = nullptr);
  // Restores the object from its section of the project's object file, reopening the project
  // through the file system with the user and password.
  ArquivoGDVP(FILE* arquivo, zepapi::ZEPFileSystem* sistema, const char* usuario, const char* senha,
              const char* servidor = nullptr, const char* porta = nullptr);
  ArquivoGDVP& operator=(const ArquivoGDVP&) = delete;
  // Ends a reading still open; the description file and (with the last copy) the project are
  // deleted, which ends them on the service.
  ~ArquivoGDVP() override;

  // The DVP section, then the project's identifier and the description's path kept when the
  // file was opened: saving needs no server.
  void imprime(FILE* arquivo) override;
  bool ehRemoto() const override;
  // Its files are the remote project's: none on the local disk.
  std::vector<std::string> getArquivosLidos() const override;
  // A file reading the same remote files, sharing the project.
  ArquivoVolumetrico* criaCopia() override;
  // A local DVP file of the same description (the quantised copy is written on the disk).
  ArquivoVolumetrico* criaCopiaGravavel() override;
  // Size of the remote samples file; 0 when the service cannot give it.
  int64_t getTamanhoArquivo() override;

  bool iniciaLeitura(const GridVolumetrico& grid) override;
  bool iniciaLeitura() override;
  bool terminaLeitura() override;
  // Writing throws ExcecaoFuncionalidadeNaoImplementada.
  bool iniciaEscrita() override;
  bool terminaEscrita() override;
  bool gravaTraco(unsigned char* header, unsigned char* traco) override;
  bool gravaTraco(unsigned char* header, float* traco) override;
  bool gravaTraco(unsigned char* traco) override;
  bool gravaTraco(float* traco) override;
  bool gravaInline(unsigned char* headers, unsigned char* linha) override;
  bool gravaInline(unsigned char* headers, float* linha) override;
  bool gravaInline(unsigned char* linha) override;
  bool gravaInline(float* linha) override;
  bool gravaBloco(unsigned char* headers, unsigned char* bloco) override;
  bool gravaBloco(unsigned char* headers, float* bloco) override;
  bool gravaBloco(unsigned char* bloco) override;
  bool gravaBloco(float* bloco) override;

  void leDescricao() override;
  bool gravaDescricao() override;
  bool leTracoBruto(unsigned char* traco) override;
  // Up to n traces of reals in whole requests (see the class comment).
  int leTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
               std::exception_ptr* falha) override;
  // A reading read ahead of real traces whose time span is whole (see the class comment) is
  // read at any place, from several threads at once: each copies its traces out of the windows.
  bool leituraPosicional() const override;
  int leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha) override;

  // The project's identifier and the description's path, as kept.
  const char* getIdProjeto() const;
  const char* getCaminhoDescricao() const;

protected:
  bool lendo() const override;

private:
  ArquivoGDVP(const ArquivoGDVP& outro);
  // The reading constructor's work: the project reopened, its description file, inicializa.
  void abreProjeto(FILE* arquivo, zepapi::ZEPFileSystem* sistema, const char* usuario, const char* senha);
  // Names the file, clears the values found and reads the description.
  void inicializa();
  // The description's bytes in an anonymous temporary file, at its start.
  FILE* copiaDescricao();
  // Opens the samples file and places it at the first sample.
  void abreDados();
  // One read of n bytes at the offset, after one move from the current position when the file
  // stands elsewhere (so no move follows the last read); the bytes read. A failure names the
  // server and the inline (the reading grid's inline number) being read.
  int leDados(unsigned char* destino, int n, int64_t posicao);
  // A failure of the service while reading: the first line, what was read, then the server.
  ExcecaoBase falhaServidor(const char* primeira, const std::string& lido, const std::string& mensagem) const;
  // The same, for a read of the samples of inline i of the reading (its index in the reading).
  ExcecaoBase falhaLeituraInline(int i, const std::string& mensagem) const;
  // Picks the output trace's samples out of a file trace's time span.
  void copiaTraco(const unsigned char* span, unsigned char* destino) const;
  // Offset in the samples file of the time span of trace j of inline i of the reading.
  int64_t posicaoTraco(int i, int j) const;
  // The time span of the next trace of the reading in the window, filling the window from it
  // when it is not there; throws ExcecaoLerArquivo when the file ends before it.
  const unsigned char* spanProximoTraco();
  // The bytes a window read from trace (i, j) holds: that trace and those after it up to
  // maximo bytes (at least the one trace), the gaps between them read through when short; the
  // next trace after the window is left in (i, j) (i past the last inline when none is).
  LeituraAntecipada::Janela janelaDesde(int* i, int* j, int64_t maximo) const;
  // The window from trace (i, j) on: read ahead when the reading is, else one request.
  void encheJanela(int i, int j);
  // Moves the reading on by n traces.
  void avanca(int n);
  // Releases the samples file and the buffers; the text of a failed close, or "".
  std::string liberaLeitura();

  std::shared_ptr<zepapi::ZEPProject> projeto;
  std::shared_ptr<zepapi::ZEPFile> descricao;
  zepapi::ZEPFile* dadosRemotos = nullptr;
  // The window: bytes janelaInicio to janelaFim - 1 of the samples file, at dadosJanela (in
  // janela, or in the reading ahead).
  std::vector<unsigned char> janela;
  const unsigned char* dadosJanela = nullptr;
  int64_t janelaInicio = 0, janelaFim = 0;
  std::unique_ptr<LeituraAntecipada> antecipada;
  // The reading's action on the service, shared with its threads.
  std::shared_ptr<AcaoZep> acaoLeitura;
  // Where the samples file stands: each read moves there first, from the current position.
  int64_t posicaoDados = 0;
  std::string idProjeto;
  std::string caminhoDescricao;
  std::string servidor;
  std::string porta;
};

#endif
