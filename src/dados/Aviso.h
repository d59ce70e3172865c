// Event record of a notification: 1 object added, 2 object removed, 4 log associated with a
// well, 7 the project's file list changed. Made on the stack by the notifier for the duration of
// the call; the observed object neither keeps nor frees it.
#ifndef AVISO_H
#define AVISO_H

class Aviso {
public:
  explicit Aviso(int codigo);
  virtual ~Aviso();

  int getCodigo() const;

private:
  int codigo;
};

#endif
