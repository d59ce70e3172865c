// Base of every named object of a project: an id, a name, a mark and an object type code,
// saved and loaded as text.
#ifndef ITEM_H
#define ITEM_H

#include <cstdio>
#include <string>

class MarcaDoTexto;

class Item {
public:
  // Object type codes; codes 7 and 9 have names and no objects.
  enum {
    NENHUM = 0,
    PROBE = 1,
    SEMENTE = 2,
    RAIO = 3,
    FATIA = 4,
    FATIA_POLIGONAL = 5,
    POCO = 6,
    SUPERFICIE = 7,
    HORIZONTE = 8,
    CAMADA = 9,
    VOLUME = 10,
    LUT1D = 11,
    LUT2D = 12,
    ARQUIVO_VOLUMETRICO = 13
  };
  // Size of the name field (at most 255 characters and the terminator).
  static const int TAMANHO_NOME = 256;
  // Size of the caller's buffer that getDescricao and its overrides fill.
  static const int TAMANHO_DESCRICAO = 1024;

  // Id 0, name "(sem nome)", type NENHUM or the given code.
  Item();
  explicit Item(int tipo);
  // Read the Item block ("id = %d", then the quoted name line) and set the type; a line that
  // cannot be read throws ExcecaoCargaObjetoPersistente ("Item", "id" or "nome_do_item").
  explicit Item(FILE* arquivo);
  Item(FILE* arquivo, int tipo);
  // Copies the name, the mark and the type; the copy's id is 0.
  Item(const Item& outro);
  Item& operator=(const Item& outro);
  virtual ~Item();

  // Writes the item's text block: "id = %d\n", "nome = \"%s\"\n".
  virtual void imprime(FILE* arquivo);
  // A mark of what imprime writes, taken from the values it writes them from (MarcaDoTexto) and
  // far cheaper than the text: equal marks, the same text. For classes whose text is large; the
  // others (the default) answer false, and their text is written each time it is wanted.
  virtual bool marcaDoTexto(MarcaDoTexto& marca);
  // Writes a description into a buffer of TAMANHO_DESCRICAO bytes: "Nome: %s\n".
  virtual void getDescricao(char* descricao);

  int getId() const;
  void setId(int id);
  const char* getNome() const;
  // Copies the name as nomeGuardavel gives it.
  void setNome(const char* nome);
  // Why a typed name cannot be kept in the project's files (a double quote, a line end, more
  // than 255 bytes), as the message shown to the user; null for a name that can.
  static const char* motivoNomeRecusado(const char* nome);
  // The name as the project's files can hold it: double quotes become single ones, line ends
  // blanks, and it is cut to 255 bytes without splitting a UTF-8 character. Names that come
  // from outside (file names, imported texts) and old project files pass through it.
  static std::string nomeGuardavel(const char* nome);
  int getTipo() const;

  void marca();
  void desmarca();
  bool isMarcado() const;

  // Reads one quoted-value line: the key word into chave, the text between the line's double
  // quotes into valor (both buffers of TAMANHO_NOME bytes); false at the end of input.
  static bool leValorTexto(FILE* arquivo, char* chave, char* valor);
  // The project version being loaded (0 at start); the project loader sets it before it reads
  // any object, and readers choose their lines by it.
  static void setVersaoCarga(int versao);
  static int getVersaoCarga();

protected:
  // What Item::imprime writes from, into the mark.
  void marcaItem(MarcaDoTexto& marca) const;

private:
  void leBloco(FILE* arquivo);

  int id;
  char nome[TAMANHO_NOME];
  unsigned char marcado;
  int tipo;

  static int versaoCarga;
};

#endif
