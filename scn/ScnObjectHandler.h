// A selection handler that picks on button and motion events, resolves the nearest hit to the
// manipulatable whose id is its first name, and reports it to onPick and onPickMotion with the
// picked point in object coordinates (null and zeros when nothing was hit).
#ifndef SCN_OBJECT_HANDLER_H
#define SCN_OBJECT_HANDLER_H

#include "ScnSelectionHandler.h"

class ScnManipulatable;

typedef ScnManipulatable* (*ScnManipulatableGetter)(unsigned id, void* data);

class ScnObjectHandler : public ScnSelectionHandler {
public:
  ScnObjectHandler(ScnCanvas* canvas, int bufferSize, double pickWidth, double pickHeight);

  const char* className() const override; // "ObjectHandler"
  int button(int button, int pressed, float x, float y) override;
  int motion(int button, float x, float y) override;
  // The nearest hit: the first of the smallest zmin.
  int processHits(ScnHit* hits, int count) override;
  virtual int onPick(ScnManipulatable* m, ScnHit* hit, int button, int pressed, float x, float y, float z);
  virtual int onPickMotion(ScnManipulatable* m, ScnHit* hit, int button, float x, float y, float z);

  void setManipulatableGetter(ScnManipulatableGetter getter, void* data);
  void setPickOnMotion(bool on);
  bool getPickOnMotion() const;
  // Index of the nearest hit of the last pick, -1 for none.
  int getNearest() const;

protected:
  // For handlers that choose the hit by a rule of their own in processHits.
  void setNearest(int index);

private:
  // Picks at the point: the object (null without one), the hit (null without one) and the
  // point (zeros without a hit).
  ScnHit* pick(float x, float y, ScnManipulatable** m, float* point);

  bool pickOnMotion;
  int nearest;
  ScnManipulatableGetter getter;
  void* getterData;
};

#endif
