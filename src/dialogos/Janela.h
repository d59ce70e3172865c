// Base of every window of the program: its toolkit dialog, its name and the window it reports
// to. A derived window builds its dialog in its constructor and destroys it in its destructor.
#ifndef JANELA_H
#define JANELA_H

struct KelElement;

class Janela {
public:
  // Size of the name field (at most 255 bytes and the terminator).
  static const int TAMANHO_NOME = 256;

  // No owner, no dialog, an empty name.
  Janela();
  // The same, reporting to dono.
  explicit Janela(Janela* dono);
  virtual ~Janela();

  // Keeps at most 255 bytes of the text, cut at a whole UTF-8 character; null counts as empty.
  virtual void setNome(const char* nome);
  virtual const char* getNome();
  // The dialog's "CURSOR": "BUSY", then back to "ARROW".
  virtual void cursorOcupado();
  virtual void cursorNormal();
  // Called by a window this one owns when it has something to report; the base does nothing.
  virtual void notifica(Janela* janela);

protected:
  Janela* dono;
  KelElement* dialogo;
  char nome[TAMANHO_NOME];

private:
  Janela(const Janela&) = delete;
  Janela& operator=(const Janela&) = delete;
};

#endif
