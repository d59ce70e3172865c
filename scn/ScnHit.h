// One record of the OpenGL selection buffer: depth range and names. The names stay inside the
// handler's selection buffer and are valid until its next pick. By the program's convention
// the first name is the manipulatable id of the object drawn, the second its type code, the
// further ones its part.
#ifndef SCN_HIT_H
#define SCN_HIT_H

class ScnHit {
public:
  ScnHit();
  virtual ~ScnHit();

  void set(unsigned zmin, unsigned zmax, int nameCount, const unsigned* names);
  unsigned getZmin() const;
  unsigned getZmax() const;
  int getNameCount() const;
  const unsigned* getNames() const;
  // "[zmin, zmax] (name name )" and a newline, on the standard output.
  void print() const;

private:
  unsigned zmin;
  unsigned zmax;
  int nameCount;
  const unsigned* names;
};

#endif
