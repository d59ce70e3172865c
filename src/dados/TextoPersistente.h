// The line-oriented key and value text that every persistent class writes into, and reads back
// from, the project folder:
// - each line is a key, " = " and a value: integers "%d", reals "%f", words unquoted, names in
//   double quotes, yes/no as "SIM" / "NAO";
// - a reader reads the lines back in the same order and ignores the key text; a yes/no value is
//   true exactly when it is "SIM";
// - an optional line is recognised by its key; on another key the reader goes back;
// - a required line that cannot be read throws ExcecaoCargaObjetoPersistente naming the class and
//   the key.
// Numbers are always written and read in the "C" locale; line ends "\n" and "\r\n" are both
// accepted.
#ifndef TEXTOPERSISTENTE_H
#define TEXTOPERSISTENTE_H

#include <cstdio>
#include <string>

class TextoPersistente {
public:
  // Size of the key, word and name buffers that the readers fill (at most 255 characters).
  static const int TAMANHO_PALAVRA = 256;

  static void escreveInteiro(FILE* f, const char* chave, int valor);
  // "%f", six decimals.
  static void escreveReal(FILE* f, const char* chave, double valor);
  static void escrevePalavra(FILE* f, const char* chave, const char* palavra);
  // "chave = \"nome\"".
  static void escreveNome(FILE* f, const char* chave, const char* nome);
  static void escreveSimNao(FILE* f, const char* chave, bool valor);

  // Required lines; on failure they throw ExcecaoCargaObjetoPersistente(classe, chave).
  static int leInteiro(FILE* f, const char* classe, const char* chave);
  static float leReal(FILE* f, const char* classe, const char* chave);
  static double leRealDuplo(FILE* f, const char* classe, const char* chave);
  // The value word into a buffer of TAMANHO_PALAVRA bytes.
  static void lePalavra(FILE* f, char* palavra, const char* classe, const char* chave);
  static bool leSimNao(FILE* f, const char* classe, const char* chave);
  // A quoted value (see leValorTexto) into a buffer of TAMANHO_PALAVRA bytes.
  static void leNome(FILE* f, char* nome, const char* classe, const char* chave);
  // A quoted value of any length, as a path is kept whole (see leValorTexto for its bounds).
  static void leCaminho(FILE* f, std::string* caminho, const char* classe, const char* chave);

  // One "%s = %s" line: the key and the value word, each into a buffer of TAMANHO_PALAVRA
  // bytes; false when the line does not give both.
  static bool leChaveValor(FILE* f, char* chave, char* valor);
  // An optional line: when the next line's key equals chave, its value word goes into valor
  // (TAMANHO_PALAVRA bytes) and the answer is true; otherwise the stream goes back to where it
  // was and the answer is false.
  static bool leOpcional(FILE* f, const char* chave, char* valor);
  // A quoted-value line: the key word into chave, then the rest of the line (at most 259
  // characters); the value is the text between its first and its last double quote (at most
  // 255 characters). A line without a closing quote gives the text after the opening quote up to
  // the line end; one without any quote gives an empty value. False at the end of input.
  // Both buffers hold TAMANHO_PALAVRA bytes.
  static bool leValorTexto(FILE* f, char* chave, char* valor);
  // The same line, its value of any length.
  static bool leValorTexto(FILE* f, char* chave, std::string* valor);
  // One line without its line end ("\n" or "\r\n"), at most capacidade - 1 characters; the
  // rest of a longer line is skipped. Null at the end of input.
  static char* leLinha(FILE* f, char* buffer, int capacidade);

  // The decimal integer at the start of the text (0 when there is none), limited to the int
  // range.
  static int inteiroDoTexto(const char* texto);
  // The real number at the start of the text in the "C" locale (0 when there is none).
  static float realDoTexto(const char* texto);
  static double realDuploDoTexto(const char* texto);
  // Truncation toward zero that is defined for every input: NaN gives 0, values beyond the int
  // range give its limits.
  static int truncaInteiro(double valor);
};

#endif
