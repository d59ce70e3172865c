// Removes an object from the project and deletes it, by its type code: the kinds the user removes
// one at a time (GeneroDeObjeto::removivel: probe, seed, rays, slice, polygonal slice, well,
// horizon). The project's observers are told first (code 2), so
// that they can still read the object. A code the command cannot remove sends nothing and
// leaves the object where it is. Its creators call it through its own class.
#ifndef CMDREMOVEROBJ_H
#define CMDREMOVEROBJ_H

class Objeto;
class Projeto;

class CmdRemoverObj {
public:
  CmdRemoverObj(Objeto* objeto, Projeto* projeto, int tipo);
  virtual ~CmdRemoverObj();

  virtual void executa();

  // Whether the command removes objects of the type code (its kind's entry says so).
  static bool removeTipo(int tipo);

private:
  Objeto* objeto;
  Projeto* projeto;
  int tipo;
};

#endif
