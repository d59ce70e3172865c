// Writes a file's bytes in order, from one thread, past the page cache: the bytes are gathered in
// a buffer and written PECA bytes at a time, at offsets and in lengths that are multiples of
// ALINHAMENTO, on a descriptor of the file of its own opened for direct writes (O_DIRECT); the
// bytes that fill no whole aligned block (before the first boundary, after the last) go through
// the file's own descriptor. The disk takes large ordered pieces, as it writes fastest, and the
// system has no pages to allocate, fill and write out later: a large output costs the disk's
// time, not the page cache's on top of it, nor its memory (which other work keeps). A whole piece
// is written on a thread of its own while the next one is gathered in a second buffer, so that
// the disk is kept at work and the writer waits for it only when it gathers faster than the disk
// writes.
//
// Where the file takes no direct writes (another file system, a device, an alignment refused at
// the first write), inicia or the first write says so and the bytes go through the file's own
// descriptor, the same bytes at the same places. A failure of the disk is answered (an error
// number) by the write that met it or the next one (a piece written meanwhile), or by termina.
#ifndef GRAVACAODIRETA_H
#define GRAVACAODIRETA_H

#include <cstdint>
#include <future>

class GravacaoDireta {
public:
  // Bytes of a direct write.
  static constexpr int64_t PECA = int64_t{8} << 20;
  // The offsets, lengths and memory of direct writes are multiples of this (every disk's sector).
  static constexpr int64_t ALINHAMENTO = 4096;

  GravacaoDireta() = default;
  GravacaoDireta(const GravacaoDireta&) = delete;
  GravacaoDireta& operator=(const GravacaoDireta&) = delete;
  ~GravacaoDireta();

  // Starts writing at byte inicio of the regular file open for writing at descritor (the caller
  // keeps it open until termina or abandona): false, with nothing started, when the file takes no
  // direct writes or memory is missing.
  bool inicia(int descritor, int64_t inicio);
  // Whether the bytes go past the page cache (false before inicia, after termina or abandona,
  // and once the system refused a direct write).
  bool ativa() const;
  // The offset the next bytes come at.
  int64_t getFim() const;
  // Appends n bytes at getFim(): 0, or the error number of a write that failed. Once the system
  // refuses direct writes, what was gathered is written through the file's own descriptor and
  // ativa() turns false; the bytes given are then written too.
  int grava(const void* dados, int64_t n);
  // Writes what is gathered and lets the direct descriptor go: 0, or the error number.
  int termina();
  // Drops what is gathered and lets the direct descriptor go.
  void abandona();

private:
  // What the writing of a piece came to: 0 or the error number, and whether the system refused
  // the direct write (the piece then went through the file's own descriptor).
  struct Resultado {
    int erro = 0;
    bool recusada = false;
  };
  // Writes the buffer's whole blocks (and, final, the rest): 0 or the error number. A whole
  // buffer's blocks go on a thread of their own (the writing switches to the other buffer); the
  // bytes after the last whole block start the buffer written next.
  int esvazia(bool final);
  // Waits for the piece on its way: 0 or its error number.
  int espera();
  // Takes what a piece's writing came to: its error number; a refusal ends the direct writes.
  int conclui(const Resultado& r);
  // Through the file's own descriptor: 0 or the error number.
  int gravaComum(const unsigned char* origem, int64_t n, int64_t deslocamento);
  // n bytes at deslocamento directly (direto) when it is given and the system takes it, else, or
  // for the rest, through the file's own descriptor.
  static Resultado escreve(int direto, int comum, const unsigned char* origem, int64_t n, int64_t deslocamento);
  void solta();

  int descritor = -1; // the file's own, not owned
  int direto = -1;    // the file opened again for direct writes
  unsigned char* buffers[2] = {nullptr, nullptr}; // PECA bytes each, aligned
  unsigned char* buffer = nullptr;                // the one being gathered
  std::future<Resultado> emCurso;                 // the piece on its way (from the other buffer)
  int64_t base = 0;   // the file offset of buffer[0], a multiple of ALINHAMENTO
  int64_t inicio = 0; // the first byte of the buffer that is the file's (before it: none yet)
  int64_t usados = 0; // bytes of the buffer up to the last gathered
};

#endif
