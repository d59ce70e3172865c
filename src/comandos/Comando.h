// A change that the user makes to a project: created by a popup action (or the slice insertion
// handler) with what it concerns, run once with executa, then deleted. A command owns nothing it
// points to; it tells the rest of the program what changed by notifying observers.
#ifndef COMANDO_H
#define COMANDO_H

#include <functional>
#include <memory>
#include <type_traits>

class Comando {
public:
  virtual ~Comando();
  // Does all its own dialogs and reports its own failures.
  virtual void executa() = 0;

  // The whole calling protocol of a popup action: cria makes the command (with new; a null
  // result, such as a failed new (std::nothrow), skips it), which runs once and is deleted.
  // No exception leaves: the command (and so what it made halfway) is deleted first, then a
  // program exception is shown under "Erro" with its message and any other with a fixed text.
  // Serves every command class, those without this base too.
  template <class Cria>
  static void executaUmaVez(Cria cria)
  {
    protege([&cria] {
      std::unique_ptr<std::remove_pointer_t<decltype(cria())>> comando(cria());
      if (comando)
        comando->executa();
    });
  }

  // Runs corpo; an exception that leaves it is shown as above.
  static void protege(const std::function<void()>& corpo);
};

#endif
