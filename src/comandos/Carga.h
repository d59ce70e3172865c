// What a load that runs as a process (CargaProcesso) reads and hands over: the reading, made on
// the process's thread, keeps what it makes to itself; the hand-over, made on the window's loop
// once the whole reading is done, puts it into the project and tells whom it concerns. A load
// that is given up (cancelled, failed, or its hand-over never reached) is only deleted, off the
// loop, with what it read.
#ifndef CARGA_H
#define CARGA_H

class Item;

class Carga {
public:
  virtual ~Carga() = default;
  // On the reading thread: reads the files (through abreStreamParaLeitura, so that the process
  // follows the reading) into what the load makes. Touches nothing of the project; a failure
  // throws, and is shown as a command's failure is.
  virtual void le() = 0;
  // On the loop, once le returned: what was read joins the project (or a reading that gave
  // nothing usable is said); only its own entries change.
  virtual void entrega() = 0;
  // The project's object that must stay while the load runs (the well the logs go to); the base
  // holds none.
  virtual bool usa(const Item* objeto) const;
};

#endif
