// A change that the user makes to a project: created by a popup action (or the slice insertion
// handler) with what it concerns, run once with executa, then deleted. A command owns nothing it
// points to; it tells the rest of the program what changed by notifying observers.
#ifndef COMANDO_H
#define COMANDO_H

class Comando {
public:
  virtual ~Comando();
  // Does all its own dialogs and reports its own failures.
  virtual void executa() = 0;

  // The whole calling protocol of a popup action: runs the command once and deletes it. No
  // exception leaves: a program exception is shown under "Erro" with its message, any other
  // with a fixed text. A null command (a failed creation) does nothing.
  static void executaUmaVez(Comando* comando);
};

#endif
