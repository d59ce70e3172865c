// Root of the program's exceptions: one message text, thrown by value, caught by reference.
#ifndef EXCECAOBASE_H
#define EXCECAOBASE_H

class ExcecaoBase {
public:
  // No message.
  ExcecaoBase();
  // A copy of the text; no message when the text is null or empty.
  explicit ExcecaoBase(const char* texto);
  // Each copy owns its own copy of the message.
  ExcecaoBase(const ExcecaoBase& outra);
  ExcecaoBase& operator=(const ExcecaoBase& outra);
  virtual ~ExcecaoBase();

  // The message, or "" when there is none.
  const char* getMensagem() const;
  // Replaces the message by a copy of the text (no message for a null or empty text);
  // false when the copy could not be allocated.
  bool setMensagem(const char* texto);
  // Appends the text (a null or empty text changes nothing and answers true); false when the
  // longer message could not be allocated (the old one stays).
  bool acrescentaMensagem(const char* texto);
  // Appends "\n\n" (only when a message exists), "Mensagem do sistema operacional:\n" and the
  // runtime library's description of the error number between double quotes.
  bool acrescentaMensagemSistema(int erro);

private:
  char* mensagem;
};

#endif
