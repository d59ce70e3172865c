// The steps that create, load, save and copy the project's transfer functions, one path per kind
// of table, shared by the project window's Luts pages and the tables' popup menus. Each step asks
// the user what it needs, reports its own failures in a message box and answers what it made.
#ifndef ACOESLUT_H
#define ACOESLUT_H

class Lut1D;
class Lut2D;
class Lut2DComEstatistica;
class Projeto;

class AcoesLut {
public:
  // How many of the project's first 1D tables are its default tables.
  static const int NUMERO_PADRAO = 10;

  // A grey ramp of 256 entries named with the form "Lut1D", appended to the project; null when
  // the form is cancelled.
  static Lut1D* criaLut1D(Projeto* projeto);
  // A table of 256 x 256 cells named with the form "Lut2D", appended to the project; null when
  // the form is cancelled or the table cannot be made ("Erro na criacao de Lut2D").
  static Lut2DComEstatistica* criaLut2D(Projeto* projeto);

  // A ".lut" chosen in the file dialog, read, named after its full path and appended; null when
  // cancelled, or when the file does not read as a table: then the message box "Lut1D" shows
  // textoInvalido and nothing is added.
  static Lut1D* carregaLut1D(Projeto* projeto, const char* textoInvalido);
  // A ".l2d" the same way; a file that cannot be opened, read or held is reported under "Erro
  // na criacao de Lut2D" with the reason, and nothing is added.
  static Lut2DComEstatistica* carregaLut2D(Projeto* projeto);

  // The save dialog proposing the table's name with ".lut" (".l2d"); a file the project holds
  // is refused by name, an existing file is overwritten only when the user agrees. A write that
  // fails is reported with the path and the reason under "Lut1D" ("Lut2D"), the old file left
  // whole. True when the file was written.
  static bool salvaLut1D(Projeto* projeto, Lut1D* lut);
  static bool salvaLut2D(Projeto* projeto, Lut2D* lut);

  // Whether the table is one of the project's default tables: the same object as one of its
  // first ten 1D tables.
  static bool ehPadrao(Projeto* projeto, Lut1D* lut);
  // The table the 1D editor may change: the table itself, or, for a default table, a copy that
  // the user agreed to and named (proposed "Cópia de <name>"), appended to the project. Null
  // when the user declines or cancels; a declined copy is not added.
  static Lut1D* tabelaEditavel(Projeto* projeto, Lut1D* lut);

private:
  // The form "<titulo>\nNome = ..." starting with the name; false when cancelled.
  static bool pedeNome(const char* titulo, const char* inicial, char* nome);
};

#endif
