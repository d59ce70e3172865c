// A region of a 2D transfer function: a shape the user draws on the 2D editor's canvas to give
// opacity to an area of the table. Regions live in table coordinates (x the primary byte code,
// 0 to N1 - 1; y the secondary, 0 to N2 - 1) and carry a trapezoid opacity profile along y: the
// height of its flat top (0 to 1) and the width of that top as a fraction of the region's
// extent; -1 marks either as unset. The painting mode is 1 (replace) or 2 (multiply).
//
// Regions draw themselves, and their rubber bands while dragged, on the 2D library's active
// canvas, whose world window the editor maps onto table coordinates; nothing is drawn while no
// canvas is active. Rubber bands are dotted outlines in not-exclusive-or mode, so that drawing
// one twice erases it. Hit tests allow 3 table units.
//
// Text form, one value a line: type (1 rectangle, 2 polygon), N1, N2, selected (0 or 1), mode,
// then the shape's own lines (see Retangulo and Poligono).
#ifndef REGIAO_H
#define REGIAO_H

#include <cstdio>

class EditorRegiao;
class OpacidadeDaTabela;

class Regiao {
public:
  enum { RETANGULO = 1, POLIGONO = 2 };
  enum { SUBSTITUI = 1, MULTIPLICA = 2 };
  // How near, in table units, a point must lie to pick an outline, a corner or a vertex.
  static constexpr int TOLERANCIA = 3;

  // N1 = N2 = 0, not selected, mode 1, height and fraction unset.
  Regiao();
  Regiao(int n1, int n2);
  // N1, N2, the selected flag (any value but 0 selects) and the mode, each "%d" on its own line,
  // after the type line; reading stops at the first line that does not read. Sizes are kept
  // within 0 to the largest table side.
  explicit Regiao(FILE* arquivo);
  virtual ~Regiao();

  // The five lines of the text form: false when a write fails.
  virtual bool imprime(FILE* arquivo);
  virtual bool estaDentro(Regiao* outra) = 0;
  // The point picks the region.
  virtual bool contem(double x, double y) = 0;
  // The point grabs a handle (a corner, a vertex).
  virtual bool pertoDaBorda(double x, double y) = 0;
  // Draws the region on the active canvas and flushes it: true.
  virtual bool desenha() = 0;
  virtual bool iniciaArraste(double x, double y) = 0;
  virtual bool arrasta(double x, double y) = 0;
  // True when the region changed.
  virtual bool terminaArraste(double x, double y) = 0;
  virtual bool estaArrastando();
  virtual float getAltura();
  virtual float getFracao();
  // As given: only painting keeps them within 0 to 1.
  virtual void setAltura(float altura);
  virtual void setFracao(float fracao);
  // Paints the profile into the table's opacity: replacing it, or multiplied into it.
  virtual void aplicaOpacidade(OpacidadeDaTabela* tabela) = 0;
  virtual void multiplicaOpacidade(OpacidadeDaTabela* tabela) = 0;
  // Hands the region to the editor's trapezoid dialog and opens it.
  virtual void editaParametros(EditorRegiao* dialogo);
  // Arrow keys (up 328, left 331, right 333, down 336) move the region one unit while it stays
  // inside the table: true when it moved.
  virtual bool teclado(int tecla) = 0;

  int getTipo() const;
  void setTipo(int tipo);
  int getModo() const;
  void setModo(int modo);
  bool estaSelecionada() const;
  // Sets the flag, then draws the region.
  void setSelecionada(bool selecionada);

protected:
  // A coordinate read from a file that regions keep: a finite number within LIMITE_COORDENADA
  // of the origin, far beyond any table, so that every drawing of it stays in pixel range.
  static bool coordenadaValida(double v);
  static constexpr double LIMITE_COORDENADA = 1.0e6;
  // Height and fraction as painting uses them: within 0 to 1.
  float alturaPintada() const;
  float fracaoPintada() const;
  // A point clamped to the table.
  double limitaX(double x) const;
  double limitaY(double y) const;
  // Rubber bands: dotted, not-exclusive-or; the previous settings come back on destruction.
  struct Elastico {
    Elastico();
    ~Elastico();
    bool ativo;
    int estilo, modo;
  };
  static bool haCanvas();
  // The step of an arrow key for a region of that extent, kept inside the table: false for
  // another key, or when the region already touches that edge.
  bool passoDeTecla(int tecla, double xmin, double xmax, double ymin, double ymax, double* dx, double* dy) const;

  int tipo;
  int n1, n2;
  unsigned char selecionada;
  int modo;
  float altura, fracao;
  unsigned char arrastando, movendo;
  double ancoraX, ancoraY, ultimoX, ultimoY;
};

#endif
