// The 2D colour/opacity transfer function: N1 x N2 cells of red, green, blue and opacity bytes,
// indexed by the byte code i of a primary volume and j of a secondary one; cell (i, j) lies at
// i + j x N1. Its colours follow from colour marks along the primary axis (interpolated as in
// the 1D table, on the 0 to 255 scale), its opacity from a base opacity per primary code and
// the regions painted over it, which the table owns in painting order.
//
// Every table the program builds is 256 x 256; the colour rebuilds address columns and rows 0 to
// 255 and stop at a smaller table's edge. Cell operations outside the table read zeros and
// write nothing.
//
// Text body (a ".l2d" file, or what follows the Item lines in a project object file):
//   N1
//   N2
//   K1, then K1 lines "index r g b"        (axis-1 marks, colours 0.0 to 255.0)
//   K2, then K2 lines "index r g b"        (axis-2 marks)
//   one line: N1 x N2 opacities "%f " (byte / 255; i outer, j inner), N1 base opacity bytes
//   "%d ", and the region count R
//   R regions in their own text form
// Colours are not stored: reading rebuilds them from the marks. Opacities read back as
// trunc(v x 255 + 0.5), so every byte survives any number of saves.
//
// A table is observable for its life token alone (Observavel::getVida): the windows that keep a
// table they do not own let it go once the project has deleted it.
#ifndef LUT2D_H
#define LUT2D_H

#include "Item.h"
#include "MarcaCor.h"
#include "Observavel.h"
#include "OpacidadeDaTabela.h"
#include "lista/tvector.h"

#include <cstdio>
#include <functional>
#include <string>

class Lut1D;
class Regiao;

class Lut2D : public Item, public Observavel, public OpacidadeDaTabela {
public:
  // 0 x 0 cells, no marks, no regions.
  Lut2D();
  // N1 x N2 cells; column i is the grey trunc(i x 255 / (N1 - 1) + 0.5) in every row (grey 0
  // when N1 is 1), opacity and base opacity 0. Sizes below 1 give the empty table; a buffer that
  // cannot be allocated throws ExcecaoMemoriaInsuficiente.
  Lut2D(int n1, int n2);
  // N x N cells filled from the 1D table (copiaLut1D).
  Lut2D(Lut1D* tabela, int n);
  // A project object file: the Item lines, then the body. A body that does not read whole throws
  // ExcecaoCargaObjetoPersistente ("Lut2D", the value that failed).
  explicit Lut2D(FILE* arquivo);
  // A ".l2d" body; a path that does not open or a body that does not read leaves the table
  // empty.
  explicit Lut2D(const char* caminho);
  // The same cells, base opacity and marks; the regions are not copied and the Item part is new
  // (id 0, "(sem nome)").
  Lut2D(const Lut2D& outra);
  Lut2D& operator=(const Lut2D&) = delete;
  ~Lut2D() override;

  // Writes the body into the path, whole or not at all (GravacaoArquivo): false, with the
  // reason in erro when given, when the file could not be written; the old file is then
  // unchanged.
  virtual bool salva(const char* caminho, std::string* erro = nullptr);
  // Reads a body in place of sizes, buffers, marks and regions: false when a value does not
  // read or lies outside its range (the table then holds what was read so far, always
  // consistent). Throws ExcecaoMemoriaInsuficiente when a buffer cannot be allocated.
  virtual bool le(FILE* arquivo);
  // The Item lines, then the body.
  void imprime(FILE* arquivo) override;
  // Writes the body: false when a write fails.
  bool escreveCorpo(FILE* arquivo);
  // Every value imprime writes from, the cells taken as memory: the buffers and lists handed out
  // for writing (getBufferRGBA, the marks, the regions) change the mark only when their contents
  // do, so a window that keeps asking for them costs a snapshot no text. False when a region's
  // text could not be taken (the table's text is then written each time).
  bool marcaDoTexto(MarcaDoTexto& marca) override;

  int getTamanho1() const override;
  int getTamanho2() const override;
  // Components 0.0 to 1.0 times 255, truncated and kept within 0 to 255.
  void setCor(int i, int j, float r, float g, float b);
  void setCorBytes(int i, int j, unsigned char r, unsigned char g, unsigned char b);
  void setOpacidade(int i, int j, float valor) override;
  void setOpacidadeByte(int i, int j, unsigned char valor);
  void setCorOpacidade(int i, int j, float r, float g, float b, float opacidade);
  void setCorOpacidadeBytes(int i, int j, unsigned char r, unsigned char g, unsigned char b,
                            unsigned char opacidade);
  // Each byte / 255; any pointer may be null.
  void getCorOpacidade(int i, int j, float* r, float* g, float* b, float* opacidade) const;
  void getCorOpacidadeBytes(int i, int j, unsigned char* r, unsigned char* g, unsigned char* b,
                            unsigned char* opacidade) const;
  float getOpacidade(int i, int j) const override;
  // The cells themselves: N1 x N2 quadruples red, green, blue, opacity.
  unsigned char* getBufferRGBA();
  // Every cell's opacity becomes its base opacity.
  void restauraOpacidadeBase();

  // The mark lists, changed in place by the editor.
  TVector<MarcaCor>& getMarcas1();
  TVector<MarcaCor>& getMarcas2();
  // Rebuilds the colours from the marks of axis 1 (whole columns) or axis 2 (the cells of
  // primary code 0 only; nothing without axis-2 marks).
  void recalculaCores(int eixo);
  // The region list, changed in place by the editor; the table deletes its regions.
  TVector<Regiao*>& getRegioes();
  // The region whose type line comes next in the stream (a rectangle or a polygon, in its text
  // form), or null when that line does not read or names another type.
  static Regiao* leRegiao(FILE* arquivo);

  // An edit of the regions and marks through references: the table tells of its change (to the
  // recovery copy's snapshot, MudancasDoTexto) when the edit ends, after the caller has written.
  // The getters above tell when they answer, before the writes: a caller whose writes go on past
  // a snapshot (a dialog's loop runs in between, a region kept across the loop's turns) edits
  // within one of these, so that what it writes last is in the next snapshot.
  class Edicao {
  public:
    explicit Edicao(Lut2D& tabela) : tabela(tabela) {}
    Edicao(const Edicao&) = delete;
    Edicao& operator=(const Edicao&) = delete;
    ~Edicao();
    TVector<Regiao*>& regioes() { return tabela.regioes; }
    TVector<MarcaCor>& marcas1() { return tabela.marcas1; }
    TVector<MarcaCor>& marcas2() { return tabela.marcas2; }

  private:
    Lut2D& tabela;
  };
  // Cells, base opacity and axis-1 marks from a 1D table of N1 entries: true; false and nothing
  // changed for a table of another size.
  bool copiaLut1D(Lut1D* tabela);

protected:
  // Writes the path through escreve with GravacaoArquivo: false (the reason in erro) when the
  // path is null, or the file could not be written whole.
  static bool gravaArquivo(const char* caminho, const std::function<bool(FILE*)>& escreve, std::string* erro);
  // The value that did not read, or null when the whole body read.
  const char* leCorpo(FILE* arquivo);
  void aloca(int n1, int n2, const char* prefixo);
  void libera();
  bool dentro(int i, int j) const;

  int n1, n2;
  unsigned char* celulas;
  unsigned char* opacidadeBase;
  TVector<MarcaCor> marcas1, marcas2;
  TVector<Regiao*> regioes;
};

#endif
