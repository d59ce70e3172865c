// The modal dialog "Parâmetros de Leitura de Arquivo SEGY" that every SEG-Y file passes before
// it becomes a volume file: the user sets where the trace header keeps the inline, crossline,
// X and Y, whether the coordinate scalar is applied and whether bytes are swapped, and judges
// them on a colour preview of 256 traces and on a read-out of the last trace's keys. Beside them
// the dialog says what it found in the file: the sample format (code and name), the byte order,
// samples per trace, interval, whole traces, how many nodes of the grid the traces span have no
// trace (counted on the side while the dialog is open, with a reader of its own), the keys of the
// first and last traces, and why a file cannot be read as it stands. For a survey in several
// parts the reader, the format, the samples and the preview are those of the first part, and the
// frame says so; the traces, the nodes without a trace and the first and last traces are the
// survey's, over all its parts (ContagemTracosSegY, ContagemNosSegY), and a file or part that
// ends inside a trace is named.
//
// executa runs the dialog and answers 0 after "Ok", 1 otherwise; getSegY then gives the reader
// configured with the fields and standing at its first trace. The window never deletes the
// reader. A value the reader refuses under "Ok" ends the run and leaves executa as the reader's
// exception.
#ifndef JANELAARQUIVOSEGY_H
#define JANELAARQUIVOSEGY_H

#include "Janela.h"
#include "PreviaSegY.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class ArquivoSegY;
class ContagemNosSegY;
class SegY;
struct GrCanvas;

class JanelaArquivoSegY : public Janela {
public:
  // Opens the reader on the path (its exceptions leave the constructor, and then no window
  // exists) and builds the dialog over the first page of traces.
  explicit JanelaArquivoSegY(const char* caminho);
  // The parts of a survey, in order: the reader opens the first of them.
  explicit JanelaArquivoSegY(const std::vector<std::string>& partes);
  // Without a reader: an invalid window.
  JanelaArquivoSegY();
  explicit JanelaArquivoSegY(Janela* dono);
  ~JanelaArquivoSegY() override;

  // Runs the dialog modally at the pointer: 0 confirmed, 1 otherwise (always 1 for an invalid
  // window, which shows nothing).
  int executa();
  // False for an invalid window: no reader, or a file without a sample count in its binary
  // header or its first trace.
  bool isValido() const;
  SegY* getSegY() const;
  // The file built when a geometry scan reported its end, or null.
  ArquivoSegY* getArquivoSegY() const;
  // Hides the dialog (ending a modal run); -2.
  int esconde();
  // A process window of a finished geometry scan: it is deleted; a scan that found a 3D
  // geometry gives the resulting file and hides the dialog, one that did not makes the dialog
  // active again.
  void notifica(Janela* janela) override;

  // The dialog's actions.
  void aplica();
  void aplicar();
  void ok();
  void cancelar();
  void navega(const char* botao);
  void desenha();
  void redimensiona(int largura, int altura);
  // One batch of the count of nodes without a trace; the count's timer calls it.
  void contaNos();

private:
  void inicia();
  void criaDialogo();
  void atualizaLeitura();
  // What the reader found in the file: format, byte order, samples per trace, interval, the
  // whole traces and the keys of the first and last ones, a file cut short (read here; the
  // reader returns to the first trace).
  void atualizaInformacao();
  // What the key positions make of a sample of the trace headers, for the "Arquivo" frame: a
  // geometry no grid could be, or a single line, and the usual positions that make a regular
  // grid instead (the fields stay as the user set them); empty for a regular grid.
  std::string descreveChaves() const;
  // The "Arquivo" frame's text: what the reader found, with the count's line after the traces.
  void mostraInformacao();
  // Starts the count over with the reader's present settings (none for an invalid window).
  void iniciaContagem();
  // Stops a count under way; its line goes with it.
  void paraContagem();
  void leTracos(int quantidade, const char* tituloErro);

  SegY* segy;
  // Every part of a survey in several, the first one the reader's; empty for a single file.
  std::vector<std::string> partes;
  ArquivoSegY* arquivo;
  PreviaSegY previa;
  int valido;
  int resultado;
  int largura, altura;
  std::exception_ptr pendente;

  KelElement* canvas;
  KelElement* rotuloLeitura;
  KelElement* rotuloInformacao;
  KelElement* campos[5];
  KelElement* fatorCoord;
  KelElement* swap;
  GrCanvas* desenho;

  static const int TAMANHO_CAMPO = 32;
  static const int TAMANHO_LEITURA = 1024;
  char textoLeitura[TAMANHO_LEITURA];
  static const int TAMANHO_INFORMACAO = 2048;
  char textoInformacao[TAMANHO_INFORMACAO];
  char textoCampos[5][TAMANHO_CAMPO];
  char textoFatorCoord[TAMANHO_CAMPO];
  char textoSwap[TAMANHO_CAMPO];
  char textoRolagem[TAMANHO_CAMPO];

  // The count of nodes without a trace.
  size_t fimLinhaTracos; // where its line goes in textoInformacao
  KelElement* relogioContagem;
  std::unique_ptr<ContagemNosSegY> contagem; // under way, else null
  std::string linhaContagem;                 // its line in the frame, or empty
};

#endif
