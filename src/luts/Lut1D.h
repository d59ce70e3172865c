// The 1D colour/opacity transfer function: N entries of red, green, blue and opacity, indexed by
// the byte code of a quantised sample. The colours follow from a short list of colour marks,
// interpolated from black at entry 0 through the marks to white at entry 255; the opacity of
// each entry is set directly.
//
// Every table the program builds has 256 entries, and its users (slices, horizons, the volume
// renderer) read entries 0 to 255 of any table. A table of another size keeps to its own
// entries: reads beyond it answer zeros, writes beyond it do nothing, the colour rebuild stops
// at its last entry and its texture is padded with zeros.
//
// Text body (a ".lut" file, or what follows the Item lines in a project object file):
//   N
//   K
//   K lines "index r g b" (colour "%.3f")
//   N lines of opacity ("%f")
// Colours are not stored: reading rebuilds them from the marks.
//
// A table is observable for its life token alone (Observavel::getVida): the windows that keep a
// table they do not own let it go once the project has deleted it.
#ifndef LUT1D_H
#define LUT1D_H

#include "Item.h"
#include "MarcaCor.h"
#include "Observavel.h"
#include "TabelaEmTextura.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

class Lut1D : public Item, public Observavel, public TabelaEmTextura {
public:
  // The largest table a body may describe.
  static const int TAMANHO_MAXIMO = 65536;

  // An empty table: no entries, no marks.
  Lut1D();
  // N entries: a grey ramp i / (N - 1) from black to white, opacity 1.0, no marks.
  explicit Lut1D(int tamanho);
  // Reads a ".lut" file; a file that does not open or holds no valid body gives the empty table.
  explicit Lut1D(const char* caminho);
  // Reads a project object file: the Item lines, then the body. Missing Item lines or a body
  // that does not read throw ExcecaoCargaObjetoPersistente.
  explicit Lut1D(FILE* arquivo);
  // Same entries and marks; the Item part is new (id 0, "(sem nome)"): the caller names the copy.
  Lut1D(const Lut1D& outra);
  Lut1D& operator=(const Lut1D&) = delete;
  ~Lut1D() override;

  // The Item lines, then the body.
  void imprime(FILE* arquivo) override;
  // Writes the body into the path, whole or not at all (GravacaoArquivo): 1, or 0, with the
  // reason in erro when given, when the file could not be written; the old file is then
  // unchanged.
  int salva(const char* caminho, std::string* erro = nullptr);
  // 1, or 0 when the file does not open or its body does not read (the table is then unchanged).
  int carrega(const char* caminho);
  // Reads a body in place of the table's entries and marks and rebuilds the colours. A body
  // that does not read whole (N outside 1 to TAMANHO_MAXIMO, K outside 0 to N, a mark outside
  // the entries, a missing or unreadable line) leaves the table unchanged: false.
  bool le(FILE* arquivo);
  void escreve(FILE* arquivo);
  // Every value imprime writes from: the marks as memory, the opacities by the number of their
  // state (versaoDasOpacidades), which no other state of any table has.
  bool marcaDoTexto(MarcaDoTexto& marca) override;

  int getTamanho() const;
  // Entries: an index outside the table reads zeros and writes nothing. setOpacidade also
  // ignores indexes above 255, whatever N is.
  void setOpacidade(int i, float valor);
  void setOpacidadeByte(int i, unsigned char valor);
  // Sets the colour of an entry until the next rebuild.
  void setCor(int i, float r, float g, float b);
  void setCorBytes(int i, unsigned char r, unsigned char g, unsigned char b);
  void setCorOpacidade(int i, float r, float g, float b, float opacidade);
  void setCorOpacidadeBytes(int i, unsigned char r, unsigned char g, unsigned char b, unsigned char opacidade);
  float getOpacidade(int i) const;
  void getCorOpacidade(int i, float* r, float* g, float* b, float* opacidade) const;
  // Each component times 255, truncated toward zero (1.0 gives 255, 0.999 gives 254).
  void getCorOpacidadeBytes(int i, unsigned char* r, unsigned char* g, unsigned char* b,
                            unsigned char* opacidade) const;

  // Inserts a mark before the first mark whose index is not below its own and rebuilds the
  // colours: 1; 0 and no change when the list is full (K = N) or the index lies outside the
  // table.
  int insereMarca(int indice, float r, float g, float b);
  // Position of the first mark (in list order) at most 2 entries away from the index, or -1.
  int procuraMarca(int indice) const;
  // Removes the mark at position k and rebuilds the colours: 1; 0 when there is no such mark.
  int removeMarca(int k);
  int getNumMarcas() const;
  // The mark at position k; a position outside the list gives a mark of zeros.
  const MarcaCor& getMarca(int k) const;
  // Rebuilds the colours from the marks.
  void recalculaCores();

  // Loads entries 0 to 255 into the 1D texture the caller has bound (nearest filtering, clamped,
  // modulating); entries the table lacks are zeros. The drawings bind the table's own texture
  // through TexturasDeTabelas, which loads it only when the table changed.
  void carregaTextura1D() const override;
  // The number of the entries as they are now: a new one at every change of a colour or an
  // opacity, drawn from a sequence every table shares, so that a texture made from one state is
  // never taken for another, not even for a new table's at the address of one deleted.
  uint64_t getVersao() const override { return versao; }

private:
  struct Tabela;
  static const char* leCorpo(FILE* arquivo, Tabela& t);
  void adota(Tabela& t);
  void libera();
  bool dentro(int i) const;

  int n;
  float* r;
  float* g;
  float* b;
  float* opacidade;
  MarcaCor* marcas;
  int k;
  // The opacities are known to the mark by a number of their state, drawn once they changed (at
  // the next mark) from a sequence every table shares: a text kept for one state is never taken
  // for another, not even a new table's at the address of one deleted.
  uint64_t versaoDasOpacidades = 0;
  std::atomic<bool> opacidadesMudaram{true};
  uint64_t versao;
  // An entry changed: a new number for the entries.
  void entradasMudaram();
  // The opacities changed: told once (MudancasDoTexto) until the next mark takes their new state.
  void opacidadesAlteradas();
};

#endif
