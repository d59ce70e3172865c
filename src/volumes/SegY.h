// Sequential access to one SEG-Y file: the 3200-byte text header, the 400-byte binary header and
// the traces (a 240-byte trace header followed by the samples), read trace by trace and converted
// to reals, or written trace by trace. Four trace-header positions are configurable (inline,
// crossline, X and Y), and so are the byte order and the use of the coordinate scalar.
//
// Trace headers are 240-byte buffers of the caller, kept in machine order: the reader reverses
// their words as it reads them and the writer as it writes them. Samples are delivered as reals
// (4 bytes each) for every sample format except code 6, the program's own one-byte format, whose
// bytes are delivered unchanged, one per sample.
#ifndef SEGY_H
#define SEGY_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "conversaoAmostras.h"

class SegY {
public:
  static const int TAMANHO_CABECALHO_TEXTO = 3200;
  static const int TAMANHO_CABECALHO_BINARIO = 400;
  static const int TAMANHO_HEADER_TRACO = 240;
  // Offset of the first trace header of a file without extended text headers.
  static const int64_t INICIO_TRACOS = 3600;
  static const int TAMANHO_CABECALHO_ESTENDIDO = 3200;

  // An empty reader: no file, swap off.
  SegY();
  // Opens the named file for reading (big-endian, default positions), measures it, reads both
  // headers and stands at the first trace header.
  explicit SegY(const char* nomeArquivo);
  // Creates the named file for writing: the text (at most 3200 chars are written) and the 400-byte
  // binary header (in machine order) are written at once, big-endian.
  SegY(const char* nomeArquivo, const char* texto, const char* cabecalhoBinario);
  // The same through a stream opened for writing, which it takes over (closed also when the
  // construction throws); nomeArquivo names the file in messages.
  SegY(FILE* stream, const char* nomeArquivo, const char* texto, const char* cabecalhoBinario);
  // Reads the headers from a stream that the caller opened and keeps owning.
  SegY(FILE* stream, bool swap);
  virtual ~SegY();

  SegY(const SegY&) = delete;
  SegY& operator=(const SegY&) = delete;

  // Headers.
  const char* getCabecalhoTexto() const; // 3201 chars, NUL-terminated
  const char* getCabecalhoBinario() const; // 400 bytes, the standard fields in machine order
  void setCabecalhoBinario(const char* cabecalho);
  // Writes the binary header again at offset 3200 (in the file's byte order) and returns the
  // stream to where it was: a writer that learned its value range at the end updates it this way.
  void gravaCabecalhoBinario();
  const char* getNomeArquivo() const;
  // A reader: the file's length. A writer: the bytes of traces written so far.
  int64_t getBytesArquivo() const;
  int getCodigoFormato() const;
  void setCodigoFormato(int codigo);
  // Bytes per sample in the file: 2 for codes 3 and 7, 1 for codes 6 and 8, 4 otherwise.
  int getBytesPorAmostra() const;
  // A name for a format code ("IBM ponto flutuante 4 bytes", ...; "invalido" for unknown ones).
  static const char* nomeFormato(int codigo);
  // A code that a binary header read in the right byte order can hold (1 to 16).
  static bool formatoPlausivel(int codigo);
  // Bytes per sample in the caller's array, as read and as given for writing: 1 for code 6,
  // 4 (a real) for every other code.
  int getBytesPorAmostraLida() const;
  // The binary header's samples per trace (unsigned, up to 65535), else its original
  // recording's count, else the first trace header's, else 0.
  int getNumAmostras() const;
  // The binary header's own count (bytes 3221-3222, unsigned) and the first trace header's
  // (bytes 115-116; 0 when the file has no whole trace header).
  int getNumAmostrasBinario() const;
  int getNumAmostrasPrimeiroTraco() const;
  // The count every trace is read with when the first trace header disagrees with the binary
  // header, the file's size fits the binary header's count and the headers at the places that
  // count gives (the second and the last) say the first's count or the binary header's (0: each
  // trace header's own count).
  int getAmostrasFixas() const;
  // The sample count of a trace: the fixed count when there is one, else the trace header's,
  // else the binary header's.
  int getNumAmostrasTraco(const char* header) const;
  // The trace's sample bytes in the file.
  int getBytesTraco(const char* header) const;

  // Extended text headers (bytes 3505-3506) and the offset of the first trace after them. A
  // variable count (-1) is refused when the file is opened.
  int getCabecalhosEstendidos() const;
  int64_t getInicioTracos() const;
  // Whole traces the file's size holds at the file's sample count (the fixed one, else the first
  // trace's, else the binary header's), and the bytes left after them.
  int64_t getNumTracosInteiros() const;
  int64_t getBytesRestantes() const;
  // Where those bytes hold a whole trace header, the trace they begin is cut short by the end of
  // the file: its offset; else -1.
  int64_t getTracoTruncado() const;
  // Throws ExcecaoSegY naming both counts and the size when the trace headers disagree with the
  // binary header and the file's size fits neither count, or fits the binary header's only with
  // headers at its places that say another (the traces' lengths vary from the first on).
  void verificaAmostras() const;

  // Trace-header key positions: the 1-based number of the first byte of a 32-bit integer.
  // Each setter refuses a position that overlaps the trace identification code (bytes 29-30)
  // or lies outside the header (below 1 or above 236) with ExcecaoBase.
  int getByteLine() const;
  void setByteLine(int posicao);
  int getByteCrossline() const;
  void setByteCrossline(int posicao);
  int getByteCoordX() const;
  void setByteCoordX(int posicao);
  int getByteCoordY() const;
  void setByteCoordY(int posicao);
  bool getTrataFatorCoord() const;
  void setTrataFatorCoord(bool trata);
  void setParametrosLeitura(int byteLine, int byteCrossline, int byteCoordX, int byteCoordY, bool trataFatorCoord);
  bool getSwap() const;
  // A reader reads the binary header again in the new order and stands at the first trace; a
  // writer writes it again in the new order and goes on where it was.
  void setSwap(bool swap);

  // Values of a trace header in machine order.
  int getLine(const char* header) const;
  int getCrossline(const char* header) const;
  double getCoordX(const char* header) const;
  double getCoordY(const char* header) const;
  void setLine(char* header, int valor) const;
  void setCrossline(char* header, int valor) const;
  void setCoordX(char* header, double valor) const;
  void setCoordY(char* header, double valor) const;

  // Reading. leHeaderTraco answers 0, or -1 when the file ends before a whole header.
  int leHeaderTraco(char* header);
  // All samples of the trace whose header was just read; the array holds
  // getNumAmostrasTraco(header) x getBytesPorAmostraLida() bytes.
  void leAmostras(char* header, float* amostras);
  // quantidade samples from index primeira on; the others are skipped.
  void leAmostras(char* header, float* amostras, int primeira, int quantidade);
  // Checks the trace and the window as the windowed leAmostras does, then passes over the
  // trace's samples as pulaAmostras does: answers the file offset of the window's first sample,
  // for a reading that reads the samples elsewhere (at their place).
  int64_t localizaAmostras(char* header, int primeira, int quantidade);
  // Header and samples; -1 at the end of the file. capacidadeBytes is the size of the array:
  // a trace that needs more raises ExcecaoSegYBuffInsuficiente before anything is read into it.
  int leTraco(char* header, int capacidadeBytes, float* amostras, int* numAmostras);
  int pulaTraco(char* header);
  void pulaAmostras(char* header);
  // Offset of the current trace's header.
  int64_t posicao() const;
  // Moves to a trace header's offset.
  void posiciona(int64_t deslocamento);
  void posicionaPrimeiroTraco();
  bool fimDeArquivo() const;
  // The descriptor of the reader's stream (-1 without one): reads at given offsets (pread) leave
  // the stream where it is.
  int getDescritor() const;

  // Samples as the file holds them (format code, byte order reversed when troca) to reals in
  // destino, one per sample; code 6 copies the bytes. origem may be destino for the 4- and 1-byte
  // formats, and the start of destino for the 2-byte ones.
  static void converteAmostras(int codigo, bool troca, const void* origem, void* destino, int quantidade);
  // Reverses the words of a trace header as a reader with these key positions does.
  static void trocaHeader(char* header, int byteLine, int byteCrossline, int byteCoordX, int byteCoordY);

  // Writing: appends the header (machine order) and the samples, given as getBytesPorAmostraLida
  // bytes each. With swap off, code-1 samples are left in the caller's array as IBM words.
  void gravaTraco(char* header, void* amostras);
  // Flushes and closes a stream of its own (not synced): 0, or the number of the first error
  // met, a write that failed earlier included. The reader has no file afterwards.
  int fecha();

private:
  void iniciaPadroes();
  void leCabecalhos();
  // The extended headers, the first trace's sample count and which count the traces are read
  // with (after the headers were read, and whenever the byte order or the format changes).
  void analisaTracos();
  int campoBinario16(int deslocamento) const;
  void fechaSeDono();
  void exigeArquivo() const;
  void validaPosicao(int posicao, const char* nome) const;
  void trocaHeaderTraco(char* header) const;
  void verificaJanela(const char* header, int primeira, int quantidade) const;
  char* bufferAuxiliar(int bytes, const char* formato);
  void leConverte(float* amostras, int quantidade);
  // A read that came short: a system error carries its description, the end of the file only
  // the name (ExcecaoLerArquivo).
  [[noreturn]] static void falhaLeitura(FILE* arquivo, const char* texto, int erro);
  // tamanho bytes at the offset; a failure throws ExcecaoLerArquivo with the text.
  static void leBloco(FILE* arquivo, int64_t deslocamento, char* destino, size_t tamanho, const char* texto);
  void avanca(int64_t bytes);

  FILE* stream;
  std::string nomeArquivo;
  bool donoStream;
  bool gravacao;
  bool swap;
  int byteLine;
  int byteCrossline;
  int byteCoordX;
  int byteCoordY;
  bool trataFatorCoord;
  char cabecalhoTexto[TAMANHO_CABECALHO_TEXTO + 1];
  char cabecalhoBinario[TAMANHO_CABECALHO_BINARIO];
  char* buffer;
  int tamanhoBuffer;
  bool noHeader;
  int64_t bytesArquivo;
  int64_t inicioTracos;
  int cabecalhosEstendidos;
  int amostrasPrimeiroTraco;
  int amostrasFixas;
  bool conflitoAmostras;
  // The trace whose header, at the place the binary header's count gives it, says another count
  // (what it says, -1 for no whole header), when that is the conflict; else 0.
  int64_t tracoDiscordante;
  int contagemDiscordante;
  char* bufferStream; // of a stream the reader opened itself
};

// Fields of a header held in machine order (as the reader delivers them), at any offset:
// 16-bit signed and unsigned and 32-bit signed words, read and written.
inline int16_t le16(const void* p)
{
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline uint16_t leU16(const void* p)
{
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline int32_t le32(const void* p)
{
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void grava16(void* p, int16_t v)
{
  std::memcpy(p, &v, 2);
}

inline void grava32(void* p, int32_t v)
{
  std::memcpy(p, &v, 4);
}

#endif
