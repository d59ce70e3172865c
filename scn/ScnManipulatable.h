// Interface of everything a 3D view can pick and move.
#ifndef SCN_MANIPULATABLE_H
#define SCN_MANIPULATABLE_H

class ScnMatrix4;

class ScnManipulatable {
public:
  // Takes the next value of the process-wide id counter (0 for the first object); ids are
  // never reused. A copy is a new object and takes a new id as well.
  ScnManipulatable();
  ScnManipulatable(const ScnManipulatable&);
  // Assignment keeps this object's own id.
  ScnManipulatable& operator=(const ScnManipulatable&);
  virtual ~ScnManipulatable();

  // The unique id: the first OpenGL selection name of the object's picking draw.
  int getId() const;

  // Box values are in the order xmin, ymin, zmin, xmax, ymax, zmax (scene axes: x time,
  // y crossline, z inline).
  virtual bool translate(double dx, double dy, double dz) = 0;
  virtual bool setBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) = 0;
  virtual void getBox(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) = 0;
  virtual bool scale(double sx, double sy, double sz) = 0;
  // Writes the object's own transform into the matrix and returns it.
  virtual ScnMatrix4* getTransform(ScnMatrix4* matriz) = 0;
  // Whether the object takes a manipulation of that mode along the enabled axes.
  virtual bool accepts(int mode, bool x, bool y, bool z);

private:
  int id;
};

#endif
